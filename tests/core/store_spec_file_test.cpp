// Reading test files, engine and vehicle spec files, and the conversions.

#include "core/store/spec_file.h"

#include <gtest/gtest.h>

#include "core/store/history_copy.h"
#include "store_spec_file_support.h"

namespace vnx::store::testing {
namespace {

using common::Answer;

// The one message expected whenever a file is refused as not a test.
constexpr std::string_view kNotSpec =
    "This is not a Varnix Data Analyzer file, and can not be used by the program";

// The current test as a comparable value.
struct Snapshot {
  SpecTable specs;
  channels::ChannelTable channels;
  // All five comments are joined with | into one string and the three paths into another, so one
  // comparison covers them.
  std::string comments, paths;
  int changed;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const shell::AppState& s) {
  const auto& c = s.comments;
  return {s.specs, s.channels,
          c.TestComments + "|" + c.EngineComments + "|" + c.VehicleComments + "|" +
              c.UserRecordComments + "|" + c.ExtraComments,
          s.CurrentTestPath + "|" + s.VehicleSpecPath + "|" + s.EngineSpecPath, s.TestChanged};
}

// Puts recognisable values everywhere, as if another test were current.
void fillWithOtherTest(shell::AppState& s) {
  // Every spec, channel, comment and the test path get values no fixture uses, so anything a
  // failed or partial read leaves behind shows up as "other".
  for (auto& v : s.specs) v = "other";
  for (auto& row : s.channels) row = {3, 1, "other", "other"};
  s.comments = {"other", "other", "other", "other", "other"};
  s.CurrentTestPath = "/elsewhere/Other.CFG";
  s.TestChanged = 1;
}

TEST_F(SpecFileTest, CurrentFileFillsTheWholeTest) {
  const fs::path file = install("current.CFG", "vnxdata/Club/Race1.CFG");
  fillWithOtherTest(state);
  const auto r = OpenSpecFile(state, OpenMode::Named, "Club/Race1.CFG", prompts);

  ASSERT_FALSE(r.failed);
  EXPECT_FALSE(r.converted);
  EXPECT_EQ(r.path, file.string());
  EXPECT_TRUE(prompts.asked.empty());
  EXPECT_EQ(state.specs[0], "1");
  EXPECT_EQ(state.specs[130], "Vee Special");
  EXPECT_EQ(state.specs[700], "seven hundred");
  EXPECT_EQ(state.specs[1500], "last");
  EXPECT_EQ(state.specs[5], "");  // a list choice is taken as the file has it
  EXPECT_EQ(state.channels[1], (channels::ChannelSpec{0, 1, "EngRPM", "4 Cylinder,  4 Stroke"}));
  // Blanks around numbers are accepted.
  EXPECT_EQ(state.channels[2], (channels::ChannelSpec{2, 1, "Oil Press", "Sensor 100 PSI"}));
  // Channel rows are indexed from 1; the fixture leaves the last row, 149, empty.
  EXPECT_EQ(state.channels[149], channels::ChannelSpec{});
  EXPECT_EQ(state.comments.TestComments, "Dry track, 24 C\r\nSecond paragraph\r\n");
  EXPECT_EQ(state.comments.EngineComments, "Engine fresh\r\n");
  EXPECT_EQ(state.comments.VehicleComments, "Soft tyres\r\n");
  EXPECT_EQ(state.comments.UserRecordComments, "Record A\r\n");
  EXPECT_EQ(state.comments.ExtraComments, "Sent to team\r\n");
  EXPECT_EQ(state.CurrentTestPath, file.string());
  EXPECT_EQ(state.CurrentTestName, "Race1.CFG");
  EXPECT_EQ(state.CurrentTestFolder, "Club");
  // Stored Windows paths land under the program folder.
  EXPECT_EQ(state.VehicleSpecPath, prog("Vehicle/Vee.CFG").string());
  EXPECT_EQ(state.EngineSpecPath, prog("Engine/E1.CFG").string());
  EXPECT_EQ(state.vehicleName, "Vee.CFG");
  EXPECT_EQ(state.testTime, "10:15");
  EXPECT_EQ(state.testDate, "06/14/2023");
  EXPECT_EQ(state.TestChanged, 0);
  EXPECT_TRUE(state.testLoaded);
}

TEST_F(SpecFileTest, OlderFileOfThisEditionIsReadShortWithoutQuestion) {
  // older_ct.CFG is read unconverted, without a question and without being rewritten, though it
  // holds positions only up to 285.
  const fs::path file = install("older_ct.CFG", "vnxdata/Club/Old.CFG");
  const std::string before = readBytes(file);
  fillWithOtherTest(state);
  const auto r = OpenSpecFile(state, OpenMode::Named, file.string(), prompts);

  ASSERT_FALSE(r.failed);
  EXPECT_FALSE(r.converted);
  EXPECT_TRUE(prompts.asked.empty());
  EXPECT_EQ(state.specs[285], "pos285");
  EXPECT_EQ(state.specs[87], "2");  // the Test/Race type is kept
  // Positions and rows the file does not hold are cleared, not the other test's.
  EXPECT_EQ(state.specs[286], "");
  // Positions the file lacks are reset rather than kept from the other test, to "" at 286 and "-1"
  // at (8, 9).
  EXPECT_EQ(state.specs[specPos(8, 9)], "-1");
  EXPECT_EQ(state.specs[1500], "");
  EXPECT_EQ(state.channels[2].name, "Oil Press");
  EXPECT_EQ(state.channels[50], channels::ChannelSpec{});
  EXPECT_EQ(state.comments.TestComments, "Older test\r\n");
  EXPECT_EQ(state.comments.VehicleComments, "Old tyres\r\n");
  EXPECT_EQ(state.VehicleSpecPath, prog("Vehicle/Vee.CFG").string());
  EXPECT_EQ(readBytes(file), before);  // not rewritten
}

// Builds the whole conversion question for an edition name, so each case compares the full text.
std::string conversionText(const std::string& name) {
  return "This file was saved by a " + name +
         " version of Varnix Analyzer.  It can NOT reliably be analyzed by this Road Race "
         "version of Varnix Analyzer.\r\n\r\nThe Test/Race type will be converted to:\r\n\r\n"
         "    Custom\r\n\r\nThe raw data will not be changed, but how the data is broken up "
         "into runs MAY be changed, which can completely change the way the data looks.\r\n\r\n"
         "Do you want to continue converting this file to this new data format?";
}

TEST_F(SpecFileTest, DynoFileConvertedOnYesAndRewrittenInLongForm) {
  const fs::path file = install("dyno.CFG", "vnxdata/Dyno/Pull.CFG");
  fillWithOtherTest(state);
  // Yes is queued as the answer to the single conversion question.
  prompts.answers.push_back(Answer::Yes);
  const auto r = OpenSpecFile(state, OpenMode::Named, file.string(), prompts);

  ASSERT_FALSE(r.failed);
  EXPECT_TRUE(r.converted);
  ASSERT_EQ(prompts.questions().size(), 1u);
  EXPECT_EQ(prompts.questions()[0].title, "Program Can NOT Analyze as Dyno");
  EXPECT_EQ(prompts.questions()[0].text, conversionText("Dyno"));
  EXPECT_EQ(prompts.questions()[0].buttons, common::Buttons::YesNo);
  // The conversion puts "4" at (3, 7); positions the file does not hold, such as 700, are cleared.
  EXPECT_EQ(state.specs[specPos(3, 7)], "4");
  EXPECT_EQ(state.specs[285], "pos285");
  EXPECT_EQ(state.specs[700], "");
  EXPECT_EQ(state.comments.EngineComments, "Dyno engine\r\n");
  EXPECT_EQ(state.comments.VehicleComments, "");
  EXPECT_EQ(state.VehicleSpecPath, prog("Vehicle/Untitled").string());
  EXPECT_EQ(state.EngineSpecPath, prog("Engine/Untitled").string());
  EXPECT_EQ(state.TestChanged, 0);

  // Written back at once, with the values just read.
  const auto lines = linesOf(file);
  // Rewritten in the full layout: header, 1501 positions, 596 channel lines, "Dyno pull" and
  // -9999, "Dyno engine" and -9999, a lone -9999 for the empty vehicle block, three paths, then a
  // lone -9999 each for the empty record and extra blocks.
  ASSERT_EQ(lines.size(), 1u + 1501 + 149 * 4 + 5 + 3 + 2);
  EXPECT_EQ(lines[0], "VNX-QRL*2.01CT");
  EXPECT_EQ(lines[1 + 285], "pos285");
  EXPECT_EQ(lines[1 + specPos(3, 7)], "4");
  EXPECT_EQ(lines[1 + 1501 + 4], "2");  // channel row 2 kind
  EXPECT_EQ(lines[1 + 1501 + 596], "Dyno pull");
  EXPECT_EQ(lines[1 + 1501 + 596 + 5], file.string());
  EXPECT_TRUE(fs::exists(state.settingsPath()));  // entered in the history

  // The rewritten file opens as a current one.
  shell::AppState again;
  again.programFolder = state.programFolder;
  test::FakePrompts quiet;
  ASSERT_FALSE(OpenSpecFile(again, OpenMode::Named, file.string(), quiet).failed);
  EXPECT_TRUE(quiet.asked.empty());
  EXPECT_EQ(again.specs, state.specs);
  EXPECT_EQ(again.channels, state.channels);
}

TEST_F(SpecFileTest, DecliningTheConversionChangesNothing) {
  const fs::path file = install("dyno.CFG", "vnxdata/Dyno/Pull.CFG");
  const std::string before = readBytes(file);
  fillWithOtherTest(state);
  const Snapshot other = snapshot(state);
  prompts.answers.push_back(Answer::No);

  // Answering No fails the open after one question, leaving both the state and the file untouched.
  const auto r = OpenSpecFile(state, OpenMode::Named, file.string(), prompts);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(snapshot(state), other);
  EXPECT_EQ(readBytes(file), before);
}

TEST_F(SpecFileTest, EditionNamesInTheQuestion) {
  struct Case {
    std::string header, name;
  };
  // Each header is paired with the edition name expected in the question's title and text; the
  // last case carries an unlisted suffix.
  for (const Case& c :
       {Case{"VNX-QRL*2.01DR", "Drag Racing"}, Case{"VNX-QRL*2.00DR", "Drag Racing"},
        Case{"VNX-QRL*2.01", "Dyno"}, Case{"VNX-QRL*2.01XY", "should not happen"}}) {
    SCOPED_TRACE(c.header);
    const fs::path file = prog("vnxdata/Other/" + c.name + ".CFG");
    // A header and one more line are enough to draw the question.
    writeBytes(file, crlf({c.header, "1"}));
    prompts.clearRecords();
    // No answer is queued here, and each open fails after exactly one question.
    EXPECT_TRUE(OpenSpecFile(state, OpenMode::Named, file.string(), prompts).failed);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].title, "Program Can NOT Analyze as " + c.name);
    EXPECT_EQ(prompts.asked[0].text, conversionText(c.name));
  }
}

TEST_F(SpecFileTest, SearchReadsSkipTheQuestionAndNeverRewrite) {
  const fs::path file = install("drag.CFG", "vnxdata/Drag/Pass1.CFG");
  const std::string before = readBytes(file);
  fillWithOtherTest(state);
  const Snapshot current = snapshot(state);
  // A stale value in the comparison shows whether a search read clears positions it does not fill.
  state.compare.specs[700] = "stale";

  // SearchList converts without asking and fills the comparison only up to position 131, so 285
  // becomes "-1" and 700 becomes "".
  auto r = OpenSpecFile(state, OpenMode::SearchList, file.string(), prompts);
  ASSERT_FALSE(r.failed);
  EXPECT_TRUE(r.converted);
  EXPECT_EQ(state.compare.specs[130], "Vee Special");
  EXPECT_EQ(state.compare.specs[131], "1150");
  EXPECT_EQ(state.compare.specs[285], "-1");  // past position 131: cleared
  EXPECT_EQ(state.compare.specs[700], "");
  EXPECT_EQ(state.compare.testPath, file.string());

  // SearchFull fills every position and the comments.
  r = OpenSpecFile(state, OpenMode::SearchFull, file.string(), prompts);
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(state.compare.specs[700], "seven hundred");
  EXPECT_EQ(state.compare.comments.TestComments, "Quarter mile\r\n");
  EXPECT_EQ(state.compare.specs[specPos(3, 7)], "2");  // previews keep the type

  // Partial441 does ask, so Yes is queued; it leaves 441 empty but reads 285 from the file.
  prompts.answers.push_back(Answer::Yes);
  r = OpenSpecFile(state, OpenMode::Partial441, file.string(), prompts);
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(prompts.asked.size(), 1u);  // mode 16 is not a search list: it asks
  EXPECT_EQ(state.compare.specs[441], "");
  EXPECT_EQ(state.compare.specs[285], "pos285");

  // None of the three modes touches the current test or rewrites the file.
  EXPECT_EQ(snapshot(state), current);
  EXPECT_EQ(readBytes(file), before);
}

TEST_F(SpecFileTest, PreviewFillsOnlyTheComparison) {
  const fs::path file = install("current.CFG", "vnxdata/Club/Race1.CFG");
  fillWithOtherTest(state);
  const Snapshot current = snapshot(state);
  // Preview fills state.compare, including comments and testPath, and nothing of the current test.
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Preview, file.string(), prompts).failed);
  EXPECT_EQ(snapshot(state), current);
  EXPECT_EQ(state.compare.specs[1500], "last");
  EXPECT_EQ(state.compare.comments.TestComments, "Dry track, 24 C\r\nSecond paragraph\r\n");
  EXPECT_EQ(state.compare.comments.VehicleComments, "Soft tyres\r\n");
  EXPECT_EQ(state.compare.testPath, file.string());

  // A failed preview leaves the comparison as it was.
  const SpecTable compared = state.compare.specs;
  writeBytes(prog("vnxdata/Club/Junk.CFG"), "junk\r\n");
  // Junk is refused, and compare keeps the specs and path of the earlier preview.
  EXPECT_TRUE(OpenSpecFile(state, OpenMode::Preview, "Club/Junk.CFG", prompts).failed);
  EXPECT_EQ(state.compare.specs, compared);
  EXPECT_EQ(state.compare.testPath, file.string());
}

TEST_F(SpecFileTest, LegacyVariantOneFromLineThirty) {
  const fs::path file = install("legacy_v1.CFG", "vnxdata/Old/First.CFG");
  const std::string before = readBytes(file);
  fillWithOtherTest(state);
  const auto r = OpenSpecFile(state, OpenMode::Named, file.string(), prompts);

  ASSERT_FALSE(r.failed);
  EXPECT_TRUE(r.converted);
  EXPECT_TRUE(prompts.asked.empty());
  // The old file's last comment line comes without CR LF.
  EXPECT_EQ(state.comments.TestComments, "Club race\r\nHot day");
  // Seventeen vehicle values land in order from specPos(4, 0); the last is empty.
  const int v = specPos(4, 0);
  const std::vector<std::string> vehicle(state.specs.begin() + v, state.specs.begin() + v + 17);
  EXPECT_EQ(vehicle,
            (std::vector<std::string>{"Vee Special", "24.5", "80", "3.9", "0", "0", "1150", "1200",
                                      "3", "0", "0", "3.2", "2.1", "1.5", "0", "1.1", ""}));
  const int c = specPos(3, 0);
  EXPECT_EQ(state.specs[c], "3");
  EXPECT_EQ(state.specs[c + 1], "29.92");
  EXPECT_EQ(state.specs[c + 4], "1200");
  EXPECT_EQ(state.specs[c + 7], "2");  // "Road Course"
  EXPECT_EQ(state.specs[0], "0");
  EXPECT_EQ(state.specs[1], "-1");  // cleared list choice
  EXPECT_EQ(state.specs[286], "");  // cleared, not the other test's
  // Three channel rows come from the file, and row 4 onward stays at default.
  EXPECT_EQ(state.channels[1], (channels::ChannelSpec{0, 1, "EngRPM", "4 Cylinder,  4 Stroke"}));
  EXPECT_EQ(state.channels[2], (channels::ChannelSpec{1, 1, "Chnl #2", "Driveshaft"}));
  EXPECT_EQ(state.channels[3], (channels::ChannelSpec{1, 0, "Chnl #3", "Not used"}));
  EXPECT_EQ(state.channels[4], channels::ChannelSpec{});
  EXPECT_EQ(state.CurrentTestPath, file.string());
  EXPECT_EQ(state.EngineSpecPath, prog("Engine/Untitled").string());
  EXPECT_EQ(state.comments.EngineComments, "");
  EXPECT_EQ(readBytes(file), before);  // first-generation files are only read
}

TEST_F(SpecFileTest, LegacyVariantTwoHasThreeChannelRows) {
  const fs::path file = install("legacy_v2.CFG", "vnxdata/Old/Second.CFG");
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, file.string(), prompts).failed);
  const int c = specPos(3, 0);
  EXPECT_EQ(state.specs[c], "1");  // line 32 "Y"
  EXPECT_EQ(state.specs[c + 1], "29.80");
  EXPECT_EQ(state.specs[c + 4], "900");
  EXPECT_EQ(state.specs[0], "1");
  // This variant fills channel rows through 4, leaving row 5 at default.
  EXPECT_EQ(state.channels[4], (channels::ChannelSpec{1, 1, "Chnl #4", "Wheel speed"}));
  EXPECT_EQ(state.channels[5], channels::ChannelSpec{});
}

TEST_F(SpecFileTest, LegacyPreviewsAndShortFiles) {
  const fs::path file = install("legacy_v1.CFG", "vnxdata/Old/First.CFG");
  fillWithOtherTest(state);
  const Snapshot current = snapshot(state);

  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Preview, file.string(), prompts).failed);
  EXPECT_EQ(state.compare.comments.TestComments, "Club race\r\nHot day");
  EXPECT_EQ(state.compare.specs[specPos(4, 0)], "");  // previews take only the comments

  // The search list skips first-generation files without a word.
  EXPECT_TRUE(OpenSpecFile(state, OpenMode::SearchList, file.string(), prompts).failed);
  EXPECT_TRUE(prompts.asked.empty());

  // Cut to its first 30 lines, the file is refused with the not-a-test message and the state stays
  // as it was.
  auto lines = linesOf(file);
  lines.resize(30);
  writeBytes(file, crlf(lines));
  EXPECT_TRUE(OpenSpecFile(state, OpenMode::Named, file.string(), prompts).failed);
  EXPECT_TRUE(prompts.wasShown(kNotSpec));
  EXPECT_EQ(snapshot(state), current);
}

TEST_F(SpecFileTest, FilesThatAreNotTestsChangeNothing) {
  struct Case {
    std::string name, bytes;
  };
  std::string binary;
  // 4096 bytes of a fixed repeating pattern form the binary case.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37) & 0xFF);
  // The cases include the engine and vehicle fixtures, which are spec files but not tests, and a
  // header differing only in its number.
  const std::vector<Case> cases = {
      {"engine file", readBytes(fixturePath("engine.CFG"))},
      {"vehicle file", readBytes(fixturePath("vehicle.CFG"))},
      {"empty", ""},
      {"text", "Shopping list\r\nmilk\r\n"},
      {"other version", crlf({"VNX-QRL*2.02CT", "1"})},
      {"binary", binary},
  };
  const fs::path file = prog("vnxdata/Club/Bad.CFG");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(file, c.bytes);
    fillWithOtherTest(state);
    const Snapshot current = snapshot(state);
    prompts.clearRecords();
    // A Named open raises the single refusal message, and neither state nor file changes.
    EXPECT_TRUE(OpenSpecFile(state, OpenMode::Named, file.string(), prompts).failed);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, kNotSpec);
    EXPECT_EQ(snapshot(state), current);
    EXPECT_EQ(readBytes(file), c.bytes);

    prompts.clearRecords();
    // The search and partial modes refuse the same files without any message.
    for (OpenMode quiet : {OpenMode::SearchList, OpenMode::SearchFull, OpenMode::Partial441})
      EXPECT_TRUE(OpenSpecFile(state, quiet, file.string(), prompts).failed);
    EXPECT_TRUE(prompts.asked.empty());
  }
  // A missing file fails quietly.
  prompts.clearRecords();
  EXPECT_TRUE(OpenSpecFile(state, OpenMode::Named, "Club/Missing.CFG", prompts).failed);
  EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(SpecFileTest, ShortFileClearsWhatItDoesNotHold) {
  // truncated.CFG ends early; everything past its end is reset rather than kept: later positions
  // to "-1" or "", channel rows to default, comments to empty and the vehicle path to Untitled.
  const fs::path file = install("truncated.CFG", "vnxdata/Club/Short.CFG");
  fillWithOtherTest(state);
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, file.string(), prompts).failed);
  EXPECT_EQ(state.specs[0], "1");
  EXPECT_EQ(state.specs[2], "2");
  EXPECT_EQ(state.specs[3], "-1");
  EXPECT_EQ(state.specs[4], "-1");
  EXPECT_EQ(state.specs[8], "");
  EXPECT_EQ(state.channels[1], channels::ChannelSpec{});
  EXPECT_EQ(state.comments.TestComments, "");
  EXPECT_EQ(state.comments.ExtraComments, "");
  EXPECT_EQ(state.CurrentTestPath, file.string());
  EXPECT_EQ(state.VehicleSpecPath, prog("Vehicle/Untitled").string());
}

// A test file with the given tail after the positions and channel rows.
std::string currentWithTail(const std::vector<std::string>& tail) {
  std::vector<std::string> lines{"VNX-QRL*2.01CT"};
  lines.resize(1 + 1501 + 149 * 4);
  for (int row = 0; row < 149; ++row) {
    lines[1 + 1501 + row * 4] = "-1";
    lines[1 + 1501 + row * 4 + 1] = "0";
  }
  lines.insert(lines.end(), tail.begin(), tail.end());
  return crlf(lines);
}

TEST_F(SpecFileTest, CommentBlockRules) {
  const fs::path file = prog("vnxdata/Club/Comments.CFG");
  // Blank lines are dropped; a bare "-9999" inside a comment ends its block early
  // and everything after it moves one block on.
  writeBytes(file, currentWithTail({"Note", "", "   ", "-9999", "more", "-9999", "Engine", "-9999",
                                    "Vehicle", "-9999", "/a/T.CFG", "/a/V.CFG", "/a/E.CFG", "-9999",
                                    "-9999"}));
  // Traced: "Note" keeps the test block, dropping the empty and blank lines, until the first
  // -9999; "more" fills the engine block and "Engine" the vehicle block; "Vehicle", -9999 and
  // /a/T.CFG take the three path lines; the next two paths fill the record block and the extra
  // block is empty.
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, file.string(), prompts).failed);
  EXPECT_EQ(state.comments.TestComments, "Note\r\n");
  EXPECT_EQ(state.comments.EngineComments, "more\r\n");
  EXPECT_EQ(state.comments.VehicleComments, "Engine\r\n");
  EXPECT_EQ(state.comments.UserRecordComments, "/a/V.CFG\r\n/a/E.CFG\r\n");
  EXPECT_EQ(state.comments.ExtraComments, "");

  // A file that ends inside a block: its last line comes without a line end.
  std::string bytes = currentWithTail({"Only", "Last words"});
  writeBytes(file, bytes);
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, file.string(), prompts).failed);
  EXPECT_EQ(state.comments.TestComments, "Only\r\nLast words");
  // Dropping the final CR LF gives the same text, so the reader needs no line end after the last
  // line.
  bytes.resize(bytes.size() - 2);
  writeBytes(file, bytes);
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, file.string(), prompts).failed);
  EXPECT_EQ(state.comments.TestComments, "Only\r\nLast words");
}

TEST_F(SpecFileTest, UnreadableNumbersKeepTheirDefault) {
  std::vector<std::string> lines{"VNX-QRL*2.01CT"};
  lines.resize(1 + 1501);
  // Three rows follow the positions: kind "x" keeps -1; kind " 4 " is trimmed to 4 while used
  // "yes" gives 0; kind "1.0" reads as 1 and used " 1 " as 1.
  lines.insert(lines.end(),
               {"x", "1", "Name1", "S1", " 4 ", "yes", "Name2", "S2", "1.0", " 1 ", "Name3", "S3"});
  const fs::path file = prog("vnxdata/Club/Numbers.CFG");
  writeBytes(file, crlf(lines));
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, file.string(), prompts).failed);
  EXPECT_EQ(state.channels[1], (channels::ChannelSpec{-1, 1, "Name1", "S1"}));
  EXPECT_EQ(state.channels[2], (channels::ChannelSpec{4, 0, "Name2", "S2"}));
  EXPECT_EQ(state.channels[3], (channels::ChannelSpec{1, 1, "Name3", "S3"}));
}

TEST_F(SpecFileTest, StoredPathsComeUnderTheProgramFolder) {
  struct Case {
    std::string test, vehicle, engine;  // stored
    std::string wantTest, wantVehicle, wantEngine;
  };
  // A real file outside the program folder, used below as a stored test path and as a stored
  // engine path.
  const fs::path existing = outside("lib/Real.CFG");
  writeBytes(existing, "x");
  // Cases: Windows paths with a D:\VNXMASTER\MASTER prefix in upper or lower case, empty and blank
  // paths that become Untitled defaults, a path with .. parts, and a quoted path with a comma; the
  // outside file keeps its path as a test path but goes under the program folder as an engine
  // path.
  const std::vector<Case> cases = {
      {"D:\\VNXMASTER\\MASTER\\Club\\Race1.CFG", "D:\\VNXMASTER\\MASTER\\Vehicle\\Vee.CFG",
       existing.string(), prog("vnxdata/Club/Race1.CFG").string(), prog("Vehicle/Vee.CFG").string(),
       prog("lib/Real.CFG").string()},
      {"d:\\vnxmaster\\master\\Club\\Race1.CFG", "", "", prog("vnxdata/Club/Race1.CFG").string(),
       prog("Vehicle/Untitled").string(), prog("Engine/Untitled").string()},
      {"", "  ", "", prog("vnxdata/Untitled").string(), prog("Vehicle/Untitled").string(),
       prog("Engine/Untitled").string()},
      {existing.string(), "C:\\VNX\\..\\..\\etc\\passwd", "\"/nowhere/Engine/Big, Block.CFG\"",
       existing.string(), prog("etc/passwd").string(), prog("Engine/Big, Block.CFG").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.test);
    // Three empty comment blocks, the three stored paths and two empty blocks, so only the paths
    // differ from case to case.
    writeBytes(state.workingCopyPath(), currentWithTail({"-9999", "-9999", "-9999", c.test,
                                                         c.vehicle, c.engine, "-9999", "-9999"}));
    ASSERT_FALSE(OpenSpecFile(state, OpenMode::WorkingCopy, "", prompts).failed);
    EXPECT_EQ(state.CurrentTestPath, c.wantTest);
    EXPECT_EQ(state.VehicleSpecPath, c.wantVehicle);
    EXPECT_EQ(state.EngineSpecPath, c.wantEngine);
    EXPECT_EQ(state.TestChanged, 0);
  }
}

TEST_F(SpecFileTest, HistoryCopyReadsBackAsChangedTest) {
  const fs::path test = install("current.CFG", "vnxdata/Club/Race1.CFG");
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, test.string(), prompts).failed);
  // A History save writes to historyCopyPath, naming the copy from folder and file as
  // Club_Race1.CFG and giving it a header of its own.
  const SpecFileResult saved = SaveSpecFile(state, SaveMode::History, "", prompts);
  ASSERT_FALSE(saved.failed);
  EXPECT_EQ(saved.path, historyCopyPath(state, test.string()).string());
  EXPECT_EQ(fs::path(saved.path).filename(), "Club_Race1.CFG");
  EXPECT_EQ(linesOf(saved.path).at(0), "KQ-QRL*3.00");

  const SpecTable specs = state.specs;
  fillWithOtherTest(state);
  // HistoryPreview takes a bare copy name and fills only the comparison.
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::HistoryPreview, "Club_Race1.CFG", prompts).failed);
  EXPECT_EQ(state.compare.specs, specs);
  EXPECT_EQ(state.CurrentTestPath, "/elsewhere/Other.CFG");

  // History mode loads the copy as the current test, restores the path stored inside it and marks
  // the test changed.
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::History, saved.path, prompts).failed);
  EXPECT_EQ(state.specs, specs);
  EXPECT_EQ(state.CurrentTestPath, test.string());  // the path stored inside
  EXPECT_EQ(state.TestChanged, 1);
  EXPECT_TRUE(prompts.asked.empty());

  // The history header is only a test file in the history modes.
  EXPECT_TRUE(OpenSpecFile(state, OpenMode::Named, saved.path, prompts).failed);
  EXPECT_TRUE(prompts.wasShown(kNotSpec));
}

TEST_F(SpecFileTest, EngineAndVehicleFilesFillTheirSpecSet) {
  fillWithOtherTest(state);
  // The engine fixture fills positions 30 to 79 and the engine comment only; 29, 80 and the test
  // comment keep "other".
  const fs::path engine = install("engine.CFG", "Engine/E1.CFG");
  ASSERT_FALSE(
      OpenSpecFile(state, OpenMode::Named, engine.string(), prompts, SpecFileKind::Engine).failed);
  EXPECT_EQ(state.specs[29], "other");
  EXPECT_EQ(state.specs[30], "2");
  EXPECT_EQ(state.specs[31], "Small block");
  EXPECT_EQ(state.specs[35], "");
  EXPECT_EQ(state.specs[79], "last engine");
  EXPECT_EQ(state.specs[80], "other");
  EXPECT_EQ(state.comments.EngineComments, "Rebuilt in May\r\n");
  EXPECT_EQ(state.comments.TestComments, "other");
  EXPECT_EQ(state.EngineSpecPath, engine.string());
  EXPECT_EQ(state.engineName, "E1.CFG");
  // Loading an engine set marks the test as changed.
  EXPECT_EQ(state.TestChanged, 1);

  // Cleared so that the vehicle load must set it again.
  state.TestChanged = 0;
  const fs::path vehicle = install("vehicle.CFG", "Vehicle/Vee.CFG");
  // A name relative to the program folder finds the vehicle file, which fills positions 130 to
  // 149.
  ASSERT_FALSE(
      OpenSpecFile(state, OpenMode::Named, "Vehicle/Vee.CFG", prompts, SpecFileKind::Vehicle)
          .failed);
  EXPECT_EQ(state.specs[129], "other");
  EXPECT_EQ(state.specs[130], "Vee Special");
  EXPECT_EQ(state.specs[149], "last vehicle");
  EXPECT_EQ(state.specs[150], "other");
  EXPECT_EQ(state.comments.VehicleComments, "New springs\r\n");
  EXPECT_EQ(state.VehicleSpecPath, vehicle.string());
  EXPECT_EQ(state.TestChanged, 1);
  EXPECT_TRUE(prompts.asked.empty());

  // Previews fill the comparison only.
  ASSERT_FALSE(
      OpenSpecFile(state, OpenMode::Preview, engine.string(), prompts, SpecFileKind::Engine)
          .failed);
  EXPECT_EQ(state.compare.specs[31], "Small block");
  EXPECT_EQ(state.compare.comments.EngineComments, "Rebuilt in May\r\n");
  EXPECT_EQ(state.compare.enginePath, engine.string());
}

TEST_F(SpecFileTest, WrongEngineFileReopensTheDialogAtIt) {
  const fs::path test = install("current.CFG", "Engine/NotAnEngine.CFG");
  const fs::path engine = install("engine.CFG", "Engine/E1.CFG");
  const fs::path vehicle = install("vehicle.CFG", "Engine/Vee.CFG");
  fillWithOtherTest(state);
  state.EngineSpecPath = prog("Engine/Old.CFG").string();
  // The dialog is scripted to return a test file, then a vehicle file, then the engine file, all
  // in the Engine folder.
  prompts.pickedFiles = {test.string(), vehicle.string(), engine.string()};

  // Each wrong pick raises one message and reopens the dialog proposing that file's name, so three
  // requests and two messages come before the engine file loads.
  const auto r = OpenSpecFile(state, OpenMode::Library, "", prompts, SpecFileKind::Engine, true);
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(r.path, engine.string());
  ASSERT_EQ(prompts.fileRequests.size(), 3u);
  EXPECT_EQ(prompts.fileRequests[0].title, "Open a File");
  EXPECT_EQ(prompts.fileRequests[0].filter, "Config Files (*.cfg)|*.cfg");
  EXPECT_EQ(prompts.fileRequests[0].startFolder, prog("Engine").string());
  EXPECT_EQ(prompts.fileRequests[1].proposedName, "NotAnEngine.CFG");
  EXPECT_EQ(prompts.fileRequests[2].proposedName, "Vee.CFG");
  EXPECT_EQ(prompts.asked.size(), 2u);
  EXPECT_EQ(state.EngineSpecPath, engine.string());

  // Cancelling the dialog fails quietly.
  prompts.clearRecords();
  EXPECT_TRUE(OpenSpecFile(state, OpenMode::Library, "", prompts, SpecFileKind::Test, true).failed);
  EXPECT_TRUE(prompts.asked.empty());
  // Without the dialog the library's open screen takes over.
  const auto library = OpenSpecFile(state, OpenMode::Library, "", prompts);
  EXPECT_TRUE(library.needsLibraryScreen);
  EXPECT_FALSE(library.failed);
}

TEST_F(SpecFileTest, CurrentFolderAndRelativeNamesStayInTheirFolder) {
  const fs::path file = install("current.CFG", "vnxdata/Club/Race1.CFG");
  install("older_ct.CFG", "vnxdata/Club/Old.CFG");
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, file.string(), prompts).failed);
  // CurrentFolder looks in the current test's folder, Club, and matches old.cfg to Old.CFG
  // regardless of case.
  const auto r = OpenSpecFile(state, OpenMode::CurrentFolder, "old.cfg", prompts);
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(r.path, prog("vnxdata/Club/Old.CFG").string());
  // ".." never climbs out of the folder a relative name belongs to.
  writeBytes(outside("Escape.CFG"), readBytes(file));
  EXPECT_TRUE(OpenSpecFile(state, OpenMode::Named, "../../../Escape.CFG", prompts).failed);
}

}  // namespace
}  // namespace vnx::store::testing
