// varnix info and varnix convert on every kind of spec file.

#include "test_paths.h"
#include <gtest/gtest.h>

#include "core/common/text_file.h"
#include "run_program.h"
#include "store_spec_file_support.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
using store::testing::readBytes;

// Each test gets its own temporary root; inputs are copied under in/, and the conversions write
// under out/ and again/.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = store::testing::uniqueTempFolder("vnx-cli-"); }
  void TearDown() override { fs::remove_all(root_); }

  test::ProgramRun varnix(std::vector<std::string> args) {
    args.push_back("--program-folder");
    args.push_back((root_ / "prog").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  // A fixture copied where the test may change it, with a .DAT beside it.
  fs::path copy(const std::string& fixture) {
    const fs::path to = root_ / "in" / fixture;
    fs::create_directories(to.parent_path());
    fs::copy_file(store::testing::fixturePath(fixture), to, fs::copy_options::overwrite_existing);
    // A .DAT of the same name is written beside the copy, so convert can be checked for carrying
    // the test's data along.
    store::testing::writeBytes(fs::path(to).replace_extension(".DAT"), "samples");
    return to;
  }
  fs::path root_;
};

struct InfoCase {
  const char* fixture;
  const char* kind;
  const char* read;
};

TEST_F(CliTest, InfoDescribesEveryKindOfSpecFile) {
  // Each case gives a fixture, the kind that info must report and its summary of what was read.
  const InfoCase cases[] = {
      {"current.CFG", "(current)", "1501 spec positions, 149 channel rows"},
      {"older_ct.CFG", "(older, short form)", "286 spec positions, 49 channel rows"},
      {"dyno.CFG", "Dyno edition (needs conversion)", "286 spec positions, 49 channel rows"},
      {"drag.CFG", "Drag Racing edition (needs conversion)", "1501 spec positions"},
      {"legacy_v1.CFG", "first-generation test file", "first-generation layout"},
      {"engine.CFG", "engine spec file", "50 spec positions"},
      {"vehicle.CFG", "vehicle spec file", "20 spec positions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const fs::path in = copy(c.fixture);
    const std::string before = readBytes(in);
    const auto run = varnix({"info", in.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(c.kind), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.read), std::string::npos) << run.out;
    EXPECT_EQ(readBytes(in), before);  // looking never converts or rewrites
  }
  const auto json = varnix({"info", copy("current.CFG").string(), "--json"});
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_EQ(json.out.front(), '{');
  for (const char* broken : {"{,", "[,", ", ,", ",,", ": ,"})  // separators written twice
    EXPECT_EQ(json.out.find(broken), std::string::npos) << broken << " in " << json.out;
  EXPECT_NE(json.out.find("\"positions_read\": 1501"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"name\": \"EngRPM\""), std::string::npos) << json.out;
}

TEST_F(CliTest, InfoFailsWithOneLineOnBadInput) {
  // The explicit length of 12 keeps the embedded NUL bytes, at which the string's C-string
  // constructor would otherwise stop.
  store::testing::writeBytes(root_ / "junk.CFG", std::string("\x7f" "ELF\0\0binary", 12));
  // A file that isn't a spec file and a path that doesn't exist must both fail with exit 1 and a
  // single "varnix: " line.
  for (const fs::path& p : {root_ / "junk.CFG", root_ / "missing.CFG"}) {
    const auto run = varnix({"info", p.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("varnix: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(CliTest, ConvertOfAnotherEditionNeedsYesAndNeverTouchesTheSource) {
  const fs::path in = copy("dyno.CFG");
  const fs::path out = root_ / "out" / "Converted.CFG";
  fs::create_directories(out.parent_path());
  const std::string before = readBytes(in);

  // Without --yes, converting another edition is refused with its message, and no output is
  // created.
  const auto refused = varnix({"convert", in.string(), "--out", out.string()});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("Program Can NOT Analyze as Dyno"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(out));

  const auto done = varnix({"convert", in.string(), "--out", out.string(), "--yes"});
  ASSERT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(readBytes(in), before);
  const auto lines = store::testing::linesOf(out);
  // The converted file must exceed 1502 + 149×4 = 2098 lines.
  ASSERT_GT(lines.size(), 1502u + 149 * 4);
  EXPECT_EQ(lines[0], "VNX-QRL*2.01CT");
  // Index 1 + 80 + 7 = 88 must now read "4".
  EXPECT_EQ(lines[1 + 80 + 7], "4");  // Test/Race type becomes Custom
  EXPECT_EQ(readBytes(fs::path(out).replace_extension(".DAT")), "samples");  // the test travels whole
}

TEST_F(CliTest, ConvertWritesOlderAndFirstGenerationFilesInTheLongForm) {
  for (const char* fixture : {"older_ct.CFG", "legacy_v2.CFG", "current.CFG"}) {
    SCOPED_TRACE(fixture);
    const fs::path out = root_ / "out" / fixture;
    fs::create_directories(out.parent_path());
    const auto run = varnix({"convert", copy(fixture).string(), "--out", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = store::testing::linesOf(out);
    EXPECT_EQ(lines[0], "VNX-QRL*2.01CT");
    // Converting the result again changes nothing but the file's own path line.
    const fs::path again = root_ / "again" / fixture;
    fs::create_directories(again.parent_path());
    // Converting the converted file again must give the same number of lines.
    ASSERT_EQ(varnix({"convert", out.string(), "--out", again.string()}).exitCode, 0);
    auto second = store::testing::linesOf(again);
    ASSERT_EQ(second.size(), lines.size());
    // Only the line where the first output holds its own path and the second holds its own may
    // differ.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] != second[i] && !(lines[i] == out.string() && second[i] == again.string()))
        ADD_FAILURE() << "line " << i << ": " << lines[i] << " | " << second[i];
  }
}

TEST_F(CliTest, HelpAndUsageErrors) {
  // --help exits with 0 both for the program and for a subcommand, while an unknown subcommand is
  // a usage error with exit 2.
  EXPECT_EQ(varnix({"--help"}).exitCode, 0);
  EXPECT_EQ(varnix({"convert", "--help"}).exitCode, 0);
  EXPECT_EQ(varnix({"nonsense"}).exitCode, 2);
  EXPECT_NE(varnix({"convert", "x.CFG"}).exitCode, 0);  // no --out
}

}  // namespace
}  // namespace vnx
