// varnix specs: the Track/Race Conditions screen driven from the command line
// on a copy of a shipped example test.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/text_file.h"
#include "run_program.h"
#include "store_spec_file_support.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;

// The example tests the build generates beside the programs.
fs::path examples() {
  // Three levels up from the CLI binary, then seed/vnxdata/EXAMPLES. This works only with the
  // build's folder layout.
  return fs::path(VNX_CLI_BIN).parent_path().parent_path().parent_path() / "seed" / "vnxdata" /
         "EXAMPLES";
}

std::string bytesOf(const fs::path& path) {
  // A missing file reads as "<missing>", so comparisons fail visibly instead of throwing.
  return common::readFileBytes(path).value_or("<missing>");
}

// The "value" (or another key) of row N in the --json output.
std::string rowField(const std::string& json, int row, const std::string& key = "value") {
  // The row needle ends in ", ", while the other fixtures' needle ends in ",". Both stop row 1
  // from matching row 10.
  const std::size_t at = json.find("{\"row\": " + std::to_string(row) + ", ");
  if (at == std::string::npos) return "<no row>";
  const std::size_t end = json.find('}', at);
  const std::string quoted = "\"" + key + "\": ";
  // A key found past this row's closing brace belongs to a later row and is reported as "<no
  // key>".
  const std::size_t k = json.find(quoted, at);
  if (k == std::string::npos || k > end) return "<no key>";
  std::size_t from = k + quoted.size();
  // Values without quotes, such as true, false or numbers, run up to the next comma or closing
  // brace.
  if (json[from] != '"') return json.substr(from, json.find_first_of(",}", from) - from);
  std::string value;
  for (std::size_t i = from + 1; i < json.size() && json[i] != '"'; ++i) {
    // A backslash is skipped and the next character kept as is. For example, `"Corr. Barometer,
    // \"Hg"` reads back as `Corr. Barometer, "Hg`.
    if (json[i] == '\\') ++i;
    value += json[i];
  }
  return value;
}

class CliSpecsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh root. prog_ is named but not created here, so the command works from
    // an empty program folder.
    root_ = store::testing::uniqueTempFolder("vnx-specs-cli-");
    prog_ = root_ / "prog";
    fs::create_directories(root_ / "tests");
    // The example is copied under a new name, so the test's stored paths no longer match its
    // location until it is saved.
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      fs::copy_file(examples() / (std::string("Road Course Practice") + ext),
                    root_ / "tests" / (std::string("Practice") + ext));
    cfg_ = root_ / "tests" / "Practice.CFG";
  }
  // The whole root is removed, including whatever the command wrote into prog_.
  void TearDown() override { fs::remove_all(root_); }

  test::ProgramRun specs(std::vector<std::string> more, bool json = true) {
    std::vector<std::string> args = {"specs", cfg_.string(), "--program-folder", prog_.string()};
    args.insert(args.end(), more.begin(), more.end());
    // JSON is added last by default. Passing false gives the plain text output instead.
    if (json) args.push_back("--json");
    return test::runProgram(VNX_CLI_BIN, args);
  }

  // A save that changes no value: the copy then holds its own path, as any
  // saved test does, and later saves can be compared byte for byte.
  void saveUnchanged() {
    const auto run = specs({"--screen", "conditions", "--set", "10=3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The command's own output confirms that row 10 still reads 3 after the save.
    ASSERT_EQ(rowField(run.out, 10), "3");
  }

  fs::path root_, prog_, cfg_;
};

TEST_F(CliSpecsTest, ShowsTheScreenAndWritesNothingWithoutASetting) {
  const std::string before = bytesOf(cfg_);
  const auto run = specs({"--screen", "conditions"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The output must start with the screen object and row 0, with nothing printed before it.
  EXPECT_EQ(run.out.rfind("{\"screen\": \"conditions\", \"caption\": \"Track/Race Conditions\", "
                          "\"rows\": [{\"row\": 0, \"caption\": ",
                          0),
            0u)
      << run.out;
  EXPECT_EQ(rowField(run.out, 1, "caption"), "Corr. Barometer, \"Hg");
  EXPECT_EQ(rowField(run.out, 0, "item_text"), "Corrected Barometer & Relative Humidity");
  EXPECT_EQ(rowField(run.out, 7, "value"), "2");
  EXPECT_EQ(rowField(run.out, 12, "enabled"), "false");
  EXPECT_EQ(rowField(run.out, 14, "visible"), "false");
  // Row 2 is a plain value row, so its object has no item_text key at all.
  EXPECT_EQ(rowField(run.out, 2, "item_text"), "<no key>");
  EXPECT_NE(run.out.find("\"shown\": {\"density_altitude\": \""), std::string::npos);
  EXPECT_NE(run.out.find("\"messages\": []}"), std::string::npos);
  // Showing the screen, with density altitudes computed, still writes nothing.
  EXPECT_EQ(bytesOf(cfg_), before);

  // Back without a change rewrites the shipped example as it was, apart from
  // the paths at its end (the copy's own): its density altitudes are the ones
  // the screen computes.
  saveUnchanged();
  // Splits the bytes into lines using the program's own reader, so line endings are treated the
  // same way as in the files.
  const auto lines = [](const std::string& bytes) {
    std::vector<std::string> out;
    common::LineReader reader(bytes);
    while (auto line = reader.next()) out.push_back(*line);
    return out;
  };
  auto shipped = lines(before);
  auto saved = lines(bytesOf(cfg_));
  ASSERT_EQ(saved.size(), shipped.size());
  ASSERT_GT(saved.size(), 5u);
  // The last five lines hold the paths that saving replaced, so only the lines before them are
  // compared.
  saved.resize(saved.size() - 5);
  shipped.resize(shipped.size() - 5);
  EXPECT_EQ(saved, shipped);
  // A save that types no new track length leaves the track-length list uncreated.
  EXPECT_FALSE(fs::exists(prog_ / "TrackLen.qrl"));

  const auto text = specs({"--screen", "conditions"}, false);
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // The text form prints the caption, then "row caption: item" lines.
  EXPECT_EQ(text.out.rfind("Track/Race Conditions\n0 Weather Entry Type: Corrected Barometer", 0),
            0u)
      << text.out;
}

TEST_F(CliSpecsTest, WorkedExamplesOfTheWeatherAndTheRaceSummary) {
  // Flags apply in order, so the barometer and elevation are entered before the entry type changes
  // to 2. After the change, row 1 reads 28.85 and row 4 reads 0 and is closed.
  auto run =
      specs({"--screen", "conditions", "--set", "1=29.92", "--set", "4=1000", "--set", "0=2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(rowField(run.out, 1), "28.85");
  EXPECT_EQ(rowField(run.out, 4), "0");
  EXPECT_EQ(rowField(run.out, 4, "enabled"), "false");

  // Switching back to type 0 asks for the elevation. 10001 is refused and the question is asked
  // again, and the second reply, 1000, restores 29.92.
  run = specs({"--screen", "conditions", "--set", "0=0", "--answer", "10001", "--answer", "1000"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(rowField(run.out, 1), "29.92");
  EXPECT_EQ(rowField(run.out, 4), "1000");
  EXPECT_NE(run.out.find("\"messages\": [\"What is this track's actual elevation in feet above sea "
                         "level?\", \"Elevation must be between -1000 and 10000 feet.  Try "
                         "again.\", \"What is"),
            std::string::npos)
      << run.out;

  // 1320 ft at 100 mph: 100 mph is 146.67 ft/s, and 1320 / 146.67 gives the 9.00 s in row 9.
  run = specs({"--screen", "conditions", "--set", "8=1320 ft", "--set", "11=100"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(rowField(run.out, 9), "9.00");
  // Entering the time instead recomputes the speed as 100.00.
  run = specs({"--screen", "conditions", "--set", "9=9.00"});
  EXPECT_EQ(rowField(run.out, 11), "100.00");
  // The typed track length is added to the program folder's list with a CRLF line ending.
  EXPECT_EQ(bytesOf(prog_ / "TrackLen.qrl").rfind("1320 ft\r\n", 0), 0u);

  // What was typed is in the test now.
  run = specs({"--screen", "conditions"});
  EXPECT_EQ(rowField(run.out, 8), "1320 ft");
  EXPECT_EQ(rowField(run.out, 1), "29.92");
}

TEST_F(CliSpecsTest, ARefusedValueExitsOneAndWritesNothing) {
  const std::string before = bytesOf(cfg_);
  // Row 10 is accepted before row 2 is refused. Even so, the refusal discards the whole run, and
  // nothing is written.
  const auto run = specs({"--screen", "conditions", "--set", "10=2", "--set", "2=300"});
  EXPECT_EQ(run.exitCode, 1);
  // The refusal goes to stderr with the "varnix: " prefix and is also echoed in the JSON messages.
  EXPECT_NE(run.err.find("varnix: Air Temperature, deg F you entered = 300.  Value must be between "
                         "-40 and 140 ."),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("\"messages\": [\"Air Temperature, deg F you entered = 300."),
            std::string::npos);
  EXPECT_EQ(bytesOf(cfg_), before);

  // A conversion the search cannot make is refused the same way.
  const auto far = specs({"--screen", "conditions", "--set", "0=2", "--set", "1=35", "--set", "0=0",
                          "--answer", "10000"});
  EXPECT_EQ(far.exitCode, 1);
  EXPECT_NE(far.err.find("lies outside 15 to 40"), std::string::npos) << far.err;
  EXPECT_EQ(bytesOf(cfg_), before);
}

TEST_F(CliSpecsTest, UsageErrorsExitTwo) {
  // In order: no flags at all, an unknown screen, a row that is not a number, a row past the
  // screen, --set with no value, and a reply that matches no button.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--screen", "brakes"},
      {"--screen", "conditions", "--set", "two=3"},
      {"--screen", "conditions", "--set", "99=3"},
      {"--screen", "conditions", "--set"},
      {"--screen", "conditions", "--set", "7=1", "--answer", "maybe"},
  };
  // After this save the copy already holds its own paths. Any run that wrote the same values would
  // then leave the bytes unchanged.
  saveUnchanged();
  const std::string before = bytesOf(cfg_);
  for (const auto& c : cases) {
    const auto run = specs(c);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err.rfind("varnix: ", 0), 0u) << run.err;
  }
  // The command with no test file is also a usage error.
  const auto noFile = test::runProgram(VNX_CLI_BIN, {"specs", "--screen", "conditions"});
  EXPECT_EQ(noFile.exitCode, 2);
  // The reply that fit no button took the cautious one: the old type stays.
  EXPECT_EQ(bytesOf(cfg_), before);
}

TEST_F(CliSpecsTest, TypeOfRunKeptOrChangedDividesTheRecordingAgain) {
  saveUnchanged();
  const std::string cfgBefore = bytesOf(cfg_);
  const std::string lapBefore = bytesOf(root_ / "tests" / "Practice.LAP");
  // Row 7 is the type of data. Declining the change keeps both the CFG and the recording byte for
  // byte.
  auto run = specs({"--screen", "conditions", "--set", "7=4", "--answer", "no"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("You have changed the 'Type of Data' from:"), std::string::npos);
  EXPECT_EQ(bytesOf(cfg_), cfgBefore);
  EXPECT_EQ(bytesOf(root_ / "tests" / "Practice.LAP"), lapBefore);

  // No reply takes the first button: Yes.
  run = specs({"--screen", "conditions", "--set", "7=4"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(bytesOf(root_ / "tests" / "Practice.LAP"), lapBefore);
  run = specs({"--screen", "conditions"});
  EXPECT_EQ(rowField(run.out, 7), "4");
  // Type 4 is shown with its item text when the test is read again.
  EXPECT_EQ(rowField(run.out, 7, "item_text"), "Custom (no laps/runs)");
}

}  // namespace
}  // namespace vnx
