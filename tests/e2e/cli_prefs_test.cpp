// varnix prefs: the preferences shown and stored through the command line, in
// a program folder of the test's own.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;

// The folder name joins the process id and the test name, so tests in one run don't share pref
// files; SetUp only clears the folder, so only the program can create it.
class PrefsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("vnx-prefs-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Puts the subcommand in front and the folder option after the caller's own arguments.
  test::ProgramRun prefs(std::vector<std::string> args) {
    args.insert(args.begin(), "prefs");
    args.push_back("--program-folder");
    args.push_back(folder_.string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  // Returns a stored file's exact bytes, or "<missing>" when it can't be opened, so a
  // before-and-after comparison also catches a file that appears.
  std::string bytes(const char* name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path folder_;
};

TEST_F(PrefsCli, ShowsEveryRowAndWritesNothingWithoutASetting) {
  const auto run = prefs({"--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string& out = run.out;
  // The JSON opens with row 0; each row gives its number, caption, chosen item, that item's text
  // and whether this edition shows it.
  EXPECT_EQ(out.rfind(R"({"preferences": [{"number": 0, "caption": "Default Floppy Disk Drive", )"
                      R"("item": 0, "text": "A:", "visible": true}, )",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find(R"({"number": 2, "caption": "# Tests Kept in History Log", "item": 0, )"
                     R"("text": "25", "visible": true})"),
            std::string::npos);
  EXPECT_NE(out.find(R"({"number": 16, "caption": "Match Time Slip", "item": 0, )"
                     R"("text": "Don't do correction", "visible": false})"),
            std::string::npos);
  EXPECT_NE(out.find(R"("text": "100", "visible": true})"), std::string::npos);  // wheelbase
  EXPECT_NE(out.find(R"({"number": 35, "caption": "", "item": 0, "text": "", "visible": false}])"),
            std::string::npos);
  EXPECT_NE(out.find(R"(], "titles": ["", ""], "folder_word": "Customer"})"), std::string::npos);
  // Rows 0 to 35 make 36 objects, and the outer object makes 37 braces, so no row may be missing
  // or doubled.
  EXPECT_EQ(std::count(out.begin(), out.end(), '{'), 37);
  // Only showing the preferences must create neither stored file.
  EXPECT_FALSE(fs::exists(folder_ / "pref"));
  EXPECT_FALSE(fs::exists(folder_ / "pref2"));

  // The plain listing shows the rows of this edition only.
  const auto plain = prefs({});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(plain.out.find("2 # Tests Kept in History Log: 25 (0)\n"), std::string::npos);
  // Row 16 has visible false, so the plain listing leaves it out.
  EXPECT_EQ(plain.out.find("Match Time Slip"), std::string::npos);
}

TEST_F(PrefsCli, SettingsAreStoredAsOkStoresThem) {
  // --set takes N=ITEM either as the next word or after '=', here row 2 to item 3 and row 15 to
  // item 1, together with both titles and the folder word.
  const auto run = prefs({"--set", "2=3", "--set=15=1", "--title1", "Quick Cars Ltd", "--title2",
                          "555-0100", "--folder-word", "Team", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Row 2 at item 3 reads "100", and the JSON already reflects the settings of this same run.
  EXPECT_NE(run.out.find(R"("item": 3, "text": "100", "visible": true})"), std::string::npos);
  EXPECT_NE(run.out.find(R"("text": "Nm and kW")"), std::string::npos);
  EXPECT_NE(run.out.find(R"("titles": ["Quick Cars Ltd", "555-0100"], "folder_word": "Team"})"),
            std::string::npos);
  const std::string pref = bytes("pref");
  // pref opens with the two titles and then CRLF lines of numbers; the 3 after two zero lines
  // matches the item just set for row 2.
  EXPECT_EQ(pref.rfind("Quick Cars Ltd\r\n555-0100\r\n0\r\n0\r\n3\r\n", 0), 0u) << pref;
  const std::string pref2 = bytes("pref2");
  // pref2 must hold exactly 20 lines.
  EXPECT_EQ(std::count(pref2.begin(), pref2.end(), '\n'), 20);

  // Read back by the next run; an empty folder word reads "Customer".
  const auto again = prefs({"--folder-word", "", "--json"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find(R"("item": 3, "text": "100")"), std::string::npos);
  EXPECT_NE(again.out.find(R"("folder_word": "Customer"})"), std::string::npos);
}

TEST_F(PrefsCli, RefusedSettingsAreUsageErrorsAndWriteNothing) {
  // A first good run writes both files, so each refused run below can be checked for leaving them
  // byte for byte.
  ASSERT_EQ(prefs({"--set", "2=1", "--title1", "Kept"}).exitCode, 0);
  const std::string pref = bytes("pref");
  const std::string pref2 = bytes("pref2");
  // Row 2 offers items 0 to 3, rows 16 and 34 are hidden, 36 is past the last row, and the title
  // and folder-word values exceed their fields (29 and 10 characters).
  const std::vector<std::vector<std::string>> refused{
      {"--set", "2=4"},                    // outside the list
      {"--set", "2=-1"},                   //
      {"--set", "16=1"},                   // hidden in this edition
      {"--set", "34=1"},                   //
      {"--set", "36=0"},                   // not a row
      {"--set", "2"},                      // not N=ITEM
      {"--set", "x=1"},                    //
      {"--set", "3=1", "--set", "2=9"},    // one bad setting stops them all
      {"--title1", std::string(29, 'x')},  // longer than the field
      {"--folder-word", "Customers1"},     //
      {"--titel1", "typo"},                // unknown option
      {"--set"},                           // no value
      {"extra"},                           // no positional words
  };
  for (const auto& args : refused) {
    const auto run = prefs(args);
    // Every refusal exits with 2, writes nothing to stdout and exactly one stderr line prefixed
    // "varnix: ", and it leaves both files as they were.
    EXPECT_EQ(run.exitCode, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(run.err.rfind("varnix: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(bytes("pref"), pref);
    EXPECT_EQ(bytes("pref2"), pref2);
  }
  // The out-of-range message names the allowed items, 0 to 3 for row 2.
  EXPECT_NE(prefs({"--set", "2=4"}).err.find("from 0 to 3"), std::string::npos);
}

}  // namespace
}  // namespace vnx
