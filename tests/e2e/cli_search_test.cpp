// varnix search over a small library of real files.

#include "test_paths.h"
#include <gtest/gtest.h>

#include "run_program.h"
#include "store_library_support.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
using store::specPos;
using store::testing::writeTest;

// The library holds three tests in two customer folders, one .CFG that isn't a test, and a
// directory link named Loop back to Club.
class CliSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = store::testing::uniqueTempFolder("vnx-search-");
    lib_ = root_ / "vnxdata";
    // The conditions below address the values written at specPos(3, 9), specPos(6, 28) and
    // specPos(6, 0) as 3.9, 6.28 and 6.0.
    writeTest(lib_ / "Club", "Wet", "07/04/02", "Rain in turn 3", true,
              {{specPos(3, 9), "95.5"}, {specPos(6, 28), "3100"}});
    writeTest(lib_ / "Club", "Dry", "07/05/02", "Sunny", true, {{specPos(3, 9), "91.2"}});
    writeTest(lib_ / "Team", "Late", "12/31/99", "Rain at night", true,
              {{specPos(3, 9), "93.0"}, {specPos(6, 0), "Koni 8611"}});
    store::testing::writeBytes(lib_ / "Team/broken.CFG", "not a test\r\n");
    // If this link were followed, Club's tests would be listed twice.
    fs::create_directory_symlink(lib_ / "Club", root_ / "vnxdata/Loop");
  }
  void TearDown() override { fs::remove_all(root_); }

  test::ProgramRun search(std::vector<std::string> args) {
    args.insert(args.begin(), {"search", lib_.string()});
    args.push_back("--program-folder");
    args.push_back((root_ / "prog").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  // One expected output line: the full path of a test in the library, followed by a newline.
  std::string p(const std::string& relative) { return (lib_ / relative).string() + "\n"; }

  fs::path root_, lib_;
};

TEST_F(CliSearch, ConditionsAndConnectors) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Each --where is FIELD|RELATION|VALUE; several are joined by and unless --connect or; field and
  // relation names match in any case, and text matches ignore case ("RAIN" starts "Rain in turn
  // 3").
  const Case cases[] = {
      {{"--where", "Test Comments|Contains|rain"}, p("Club/Wet.CFG") + p("Team/Late.CFG")},
      {{"--where", "test date|is after|1/1/00", "--where", "Test Comments|Starts With|RAIN"},
       p("Club/Wet.CFG")},
      {{"--where=Test Date|Is Before|12/31/99", "--where", "3.9|Is Between|92 + 91", "--connect",
        "or"},
       p("Club/Dry.CFG") + p("Team/Late.CFG")},
      {{"--where", "Test Comments|Is Blank"}, ""},
      // Fields of the screens the field list leaves out: suspension weight and shocks.
      {{"--where", "6.28|Is Greater Than|3000"}, p("Club/Wet.CFG")},
      {{"--where", "6.0|Contains|koni"}, p("Team/Late.CFG")},
  };
  for (const auto& c : cases) {
    const auto r = search(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The second argument of each case is its first condition, printed to identify a failing case.
    EXPECT_EQ(r.out, c.out) << c.args[1];
  }
  // Without a condition every .CFG file is listed, the broken one too; the link is not followed.
  EXPECT_EQ(search({}).out,
            p("Club/Dry.CFG") + p("Club/Wet.CFG") + p("Team/Late.CFG") + p("Team/broken.CFG"));
}

TEST_F(CliSearch, JsonAndErrors) {
  const auto r = search({"--where", "Test Comments|Contains|sunny", "--json"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("\"count\": 1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"customer\": \"Club\""), std::string::npos);
  // lap_time shows the value stored at specPos(3, 9) for Dry, and customer shows its folder name.
  EXPECT_NE(r.out.find("\"lap_time\": \"91.2\""), std::string::npos);

  struct Bad {
    std::vector<std::string> args;
    const char* message;
  };
  // Each bad input exits with 1 and a message: an unknown field, a relation the field doesn't
  // allow, month 13, Is Between without two bounds, or an unknown connector.
  const Bad bad[] = {
      {{"--where", "Nonsense|Contains|x"}, "no field called"},
      {{"--where", "Test Comments|Equals|x"}, "the relations of Test Comments are"},
      {{"--where", "Test Date|Is After|13/01/02"}, "Month numbers"},
      {{"--where", "3.9|Is Between|92"}, "LOW + HIGH"},
      {{"--where", "Test Comments|Is Blank", "--connect", "maybe"}, "--connect"},
  };
  for (const auto& b : bad) {
    const auto run = search(b.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace vnx
