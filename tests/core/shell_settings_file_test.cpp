/*
 * Checks the settings file codec: SettingsFile::toBytes writes 41 items as a fixed sequence of CR
 * LF lines, and readSettingsFile parses such bytes back into a SettingsFile. Most tests write a
 * file, split it into lines, change the line at an item's offset found by itemLine, join the lines
 * again and compare what is read. The cases cover default and full round trips, raw text kept for
 * reserved and kept lines, short files, values out of range, the variable-length graph comment in
 * item 22, arbitrary input and a write through a real file.
 */
#include "core/shell/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/text_file.h"

namespace vnx::shell {
namespace {

// Lines per item of the file, items 1 to 41, with an empty graph comment.
constexpr std::array<int, 41> kItemLines{1, 1, 8, 1,  1,   1700, 8, 40, 1, 1, 11, 3, 4,   2,
                                         8, 2, 2, 10, 100, 100,  6, 1,  4, 1, 12, 4, 100, 18,
                                         3, 8, 3, 2,  1,   1,    3, 1,  1, 2, 10, 3, 20};

// First line (0-based) of an item (1-based) in a file with an empty comment.
int itemLine(int item) {
  // Sums the lengths of items 1 to item-1, so itemLine(3) is 1 + 1 = 2, and itemLine(42) is the
  // length of the whole default file, 2208 lines.
  return std::accumulate(kItemLines.begin(), kItemLines.begin() + (item - 1), 0);
}

// Splits only at CR LF, so a lone LF or CR stays inside a line; a trailing fragment without CR LF
// is dropped and flagged by the check below.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  EXPECT_EQ(start, bytes.size()) << "every line ends with CR LF";
  return lines;
}

// Inverse of splitLines: every line, the last included, gets CR LF, so joinLines(splitLines(b))
// gives b back for bytes made only of CR LF lines.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) bytes += l + "\r\n";
  return bytes;
}

// Puts non-default values into many items, including numbers such as 1e22, 1e-7 and 123456.789 and
// texts with blanks or empty lines, so a round trip shows any item lost or reformatted.
SettingsFile fullSettings() {
  SettingsFile s;
  s.reservedText = "reserved";
  s.reservedNumber = "2.5";
  for (int i = 0; i < 20; ++i) s.printOptions[i] = i % 2;
  s.beginnerLevel = 1;
  s.liveUpdateOption = 4;
  s.history[0] = {"Yes",
                  "12",
                  "1,2",
                  "1.5 mi",
                  "7",
                  "1200",
                  "88.5",
                  "",
                  "/data/Club/Race1.CFG",
                  1,
                  0,
                  "Race1",
                  "Spring cup",
                  "3",
                  "2",
                  "1:32.5",
                  "05-04-2024"};
  s.history[99].testPath = "/data/last.CFG";
  s.history[99].graphMark = 1;
  s.graphOptions = {1, 1, 1, 0, 6, 0, 3, 1};
  s.keptGraphOption = "9";
  s.InfoPageOff[0] = 2;
  s.InfoPageOff[39] = 2;
  s.useFileDialog = 1;
  s.CurrentTestFolder = "Club";
  s.currentGraphFormat = 3;
  s.trackMapOption = 1;
  s.reportFormat = 2;
  s.graphViewOption = -1;
  s.dotMatrixPrinter = 1;
  s.historyLength = 75;
  s.commentBox = {0, 1, 1, 1};
  s.testLoaded = 1;
  s.summaryShown = 1;
  s.graphScales = {8000, 2000, 350, 0, 0.1, -2.5, 1e-7, 123456.789, 1e22, -3, 0.3, 42};
  for (int i = 0; i < 11; ++i) s.reportSpecTexts[i] = "text " + std::to_string(i);
  s.graphFormatFlags[5] = 1;
  s.reportSpecFlags[99] = 1;
  s.liveGauges[0] = {9000, 1000, 2};
  s.liveGauges[7] = {250.5, -40, 1};
  s.graphComment = {"First line", "", "  third, with blanks  "};
  s.sendFileName = "send.txt";
  s.peakResults = {"Peak 431 HP", "", "x", "y"};
  s.sensorRowSettings[0] = {1, 2};
  s.sensorRowSettings[49] = {-1, 7};
  s.liveFiltering = 3;
  s.graphMultipliersFlag = 1;
  s.traceRecorderSpeed = 500;
  s.folderPreferences[7] = "/media/usb";
  s.outputSeriesSettings = {1, 2, 3};
  s.exhaustGaugeScale = {300, 2500};
  s.currentGraphFormatName = "RPM vs time";
  s.liveMaximised = 1;
  s.graphWindow = {7230, 100, 200};
  s.frictionSegmentFlag = 1;
  s.keptWebAddress = "www.example.com";
  s.readerProgramPath = "/usr/bin/xdg-open";
  s.trackMapSettings[3] = "20";
  s.printerOrientation = 2;
  s.downloadOptions = {1, 0};
  s.digitalOutputs[0] = "1";
  s.digitalOutputs[19] = "3";
  return s;
}

TEST(SettingsFile, DefaultFileHasEveryItemInPlace) {
  const std::string bytes = SettingsFile{}.toBytes();
  const auto lines = splitLines(bytes);
  // The default file is exactly the sum of all 41 item lengths, and it reads back equal to a
  // default SettingsFile.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(itemLine(42)));
  EXPECT_EQ(lines[itemLine(7) + kLineThickness], "2");
  EXPECT_EQ(lines[itemLine(7) + kBackgroundColour], "15");
  EXPECT_EQ(lines[itemLine(7) + kGridStyle], "0");
  EXPECT_EQ(lines[itemLine(11) + 7], "1");  // the value start-up sets
  EXPECT_EQ(lines[itemLine(17)], "");
  EXPECT_EQ(lines[itemLine(17) + 1], "");
  // With an empty graph comment, item 22 is only its -9999 line.
  EXPECT_EQ(lines[itemLine(22)], "-9999");
  EXPECT_EQ(lines[itemLine(21)], "6000");  // a gauge maximum
  EXPECT_EQ(lines[itemLine(29) + 2], "10");
  EXPECT_EQ(readSettingsFile(bytes), SettingsFile{});
}

TEST(SettingsFile, WrittenFileReadsBackAndIsWrittenIdentically) {
  const SettingsFile s = fullSettings();
  const std::string bytes = s.toBytes();
  const SettingsFile back = readSettingsFile(bytes);
  EXPECT_EQ(back, s);
  EXPECT_EQ(back.toBytes(), bytes);

  const auto lines = splitLines(bytes);
  EXPECT_EQ(lines[itemLine(15) + 4], "0.1");
  EXPECT_EQ(lines[itemLine(15) + 5], "-2.5");
  EXPECT_EQ(lines[itemLine(22) + 3], "-9999");  // three comment lines before it
  // Item 36 lies past item 22, so the +3 makes up for the three graph comment lines; this line
  // holds reportSpecTexts[0].
  EXPECT_EQ(lines[itemLine(36) + 3], "text 0");
}

TEST(SettingsFile, ReservedAndKeptLinesGoBackAsTheyCame) {
  auto lines = splitLines(SettingsFile{}.toBytes());
  // Blanks, -0, an exponent form and an empty line are all values a parser could normalise; the
  // last check requires toBytes to give back every one of these lines unchanged.
  lines[itemLine(1)] = "  some text ";
  lines[itemLine(2)] = " 3.50 ";
  lines[itemLine(7) + kGraphOptionKept] = " 4";
  lines[itemLine(11)] = "x";
  lines[itemLine(11) + 2] = "-0";
  lines[itemLine(11) + 10] = " 8 ";
  lines[itemLine(12)] = "1.0E+2";
  lines[itemLine(12) + 2] = "";
  lines[itemLine(16) + 1] = " 7 ";
  lines[itemLine(38)] = "http://example.org/ a";
  const std::string handMade = joinLines(lines);
  const SettingsFile s = readSettingsFile(handMade);
  EXPECT_EQ(s.reservedNumber, " 3.50 ");
  EXPECT_EQ(s.keptNumbers[0], "1.0E+2");
  EXPECT_EQ(s.toBytes(), handMade);
}

TEST(SettingsFile, OlderShortFileKeepsDefaultsForTheRest) {
  SettingsFile written = fullSettings();
  const auto lines = splitLines(written.toBytes());
  // Keeps items 1 to 8 only, the first itemLine(9) = 1760 lines, so the file ends before item 9.
  const std::vector<std::string> head(lines.begin(), lines.begin() + itemLine(9));
  const SettingsFile s = readSettingsFile(joinLines(head));

  SettingsFile expected;
  expected.reservedText = written.reservedText;
  expected.reservedNumber = written.reservedNumber;
  // Item 3 holds eight lines (kItemLines[2] is 8), so only the first 8 of the 20 print options set
  // in fullSettings survive.
  std::copy_n(written.printOptions.begin(), 8, expected.printOptions.begin());
  expected.beginnerLevel = written.beginnerLevel;
  expected.liveUpdateOption = written.liveUpdateOption;
  expected.history = written.history;
  expected.graphOptions = written.graphOptions;
  expected.keptGraphOption = written.keptGraphOption;
  expected.InfoPageOff = written.InfoPageOff;
  EXPECT_EQ(s, expected);

  // Cut inside a line with no line end: the partial line is still read.
  std::string cut = joinLines(head) + "1";
  // The lone "1" is item 9's only line and is read as useFileDialog; item 10 is absent, so
  // CurrentTestFolder keeps its empty default.
  EXPECT_EQ(readSettingsFile(cut).useFileDialog, 1);
  EXPECT_EQ(readSettingsFile(cut).CurrentTestFolder, "");
}

TEST(SettingsFile, InfoPageSwitchedOffStaysOffAndOtherValuesStartAgain) {
  struct Case {
    std::string line;
    long long flag;
  };
  // Only a value that reads as 2 keeps the page switched off; 0, 1, 3, -1, text and an empty line
  // all read as 0.
  const std::vector<Case> cases{{"0", 0}, {"1", 0},  {"2", 2}, {" 2 ", 2}, {"2.0", 2},
                                {"3", 0}, {"-1", 0}, {"x", 0}, {"", 0}};
  auto lines = splitLines(SettingsFile{}.toBytes());
  for (std::size_t i = 0; i < cases.size(); ++i) lines[itemLine(8) + i] = cases[i].line;
  const SettingsFile s = readSettingsFile(joinLines(lines));
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(s.InfoPageOff[i], cases[i].flag) << "line \"" << cases[i].line << '"';

  // A page closed with OK during this run is written as not shown yet.
  SettingsFile running;
  running.InfoPageOff[4] = kInfoPageShown;
  running.InfoPageOff[5] = kInfoPageSwitchedOff;
  const auto written = splitLines(running.toBytes());
  EXPECT_EQ(written[itemLine(8) + 4], "0");
  EXPECT_EQ(written[itemLine(8) + 5], "2");
}

TEST(SettingsFile, UnreadableOrImpossibleValuesKeepDefaultsAndReadingGoesOn) {
  SettingsFile full = fullSettings();
  full.graphComment.clear();  // so that itemLine() holds past item 22
  auto lines = splitLines(full.toBytes());
  lines[itemLine(4)] = "abc";  // beginner level
  lines[itemLine(7) + kGridStyle] = "2";
  lines[itemLine(7) + kLineThickness] = "5";
  lines[itemLine(7) + kBackgroundColour] = "99";
  lines[itemLine(11) + 7] = "0";       // ignored: start-up sets 1
  lines[itemLine(11) + 9] = "100000";  // history length
  lines[itemLine(15)] = "x";
  lines[itemLine(15) + 1] = " 12.5abc";  // leading number is read
  lines[itemLine(17)] = "not empty";     // ignored
  lines[itemLine(29)] = "7";             // filtering 0..3
  lines[itemLine(29) + 1] = "-1";        // multipliers flag 0/1
  lines[itemLine(29) + 2] = "2";         // trace speed at least 5
  const SettingsFile s = readSettingsFile(joinLines(lines));

  // An unreadable number falls back to the default 0, and reading carries on with item 5.
  EXPECT_EQ(s.beginnerLevel, 0);
  EXPECT_EQ(s.liveUpdateOption, full.liveUpdateOption);  // the next line still read
  // Values outside each graph option's range go back to the defaults seen in the default file, 0,
  // 2 and 15, while the untouched graph type keeps its written value.
  EXPECT_EQ(s.graphOptions[kGridStyle], 0);
  EXPECT_EQ(s.graphOptions[kLineThickness], 2);
  EXPECT_EQ(s.graphOptions[kBackgroundColour], 15);
  EXPECT_EQ(s.graphOptions[kGraphType], full.graphOptions[kGraphType]);
  EXPECT_EQ(s.startupValue, 1);
  // An impossible history length gives 25, not the 75 that fullSettings wrote.
  EXPECT_EQ(s.historyLength, 25);
  EXPECT_EQ(s.graphScales[0], 0);
  EXPECT_EQ(s.graphScales[1], 12.5);
  EXPECT_EQ(s.reportSpecTexts[1], full.reportSpecTexts[1]);
  EXPECT_EQ(s.liveFiltering, 0);
  EXPECT_EQ(s.graphMultipliersFlag, 0);
  // A speed below the floor is raised to 5, unlike the default of 10 that a missing line gives.
  EXPECT_EQ(s.traceRecorderSpeed, 5);
  EXPECT_EQ(s.digitalOutputs, full.digitalOutputs);  // the end is still in step
}

TEST(SettingsFile, GraphCommentCannotCutTheFileShort) {
  SettingsFile s;
  s.graphComment = {"before", "-9999", "after"};
  s.CurrentTestFolder = "ok";
  s.digitalOutputs[19] = "last";
  const SettingsFile back = readSettingsFile(s.toBytes());
  // A comment line equal to the -9999 end mark is written with a trailing blank, so it cannot end
  // the comment early.
  EXPECT_EQ(back.graphComment, (std::vector<std::string>{"before", "-9999 ", "after"}));
  EXPECT_EQ(back.digitalOutputs[19], "last");

  // A line feed inside a text would shift every later item.
  s.sendFileName = "two\nlines";
  // The LF is written as a blank, which keeps the text on one line.
  EXPECT_EQ(readSettingsFile(s.toBytes()).sendFileName, "two lines");
  EXPECT_EQ(readSettingsFile(s.toBytes()).digitalOutputs[19], "last");
}

TEST(SettingsFile, FileEndingInsideTheCommentKeepsItsLines) {
  auto lines = splitLines(SettingsFile{}.toBytes());
  // Cuts the file just after item 21, then adds two comment lines and no -9999 end mark.
  lines.resize(itemLine(22));
  lines.push_back("comment 1");
  lines.push_back("comment 2");
  const SettingsFile s = readSettingsFile(joinLines(lines));
  EXPECT_EQ(s.graphComment, (std::vector<std::string>{"comment 1", "comment 2"}));
  // Every item after the comment is absent, so each keeps its default: 0 for the scale and 10 for
  // the trace speed.
  EXPECT_EQ(s.graphScales[8], 0);
  EXPECT_EQ(s.traceRecorderSpeed, 10);
}

TEST(SettingsFile, GarbageReadsWithoutHarmAndSettlesAfterOneWrite) {
  std::string binary;
  // A fixed 4096-byte pattern of mixed byte values, starting with NUL at i = 0.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  const std::vector<std::string> inputs{
      "",
      "\r\n",
      binary,
      std::string(1 << 20, 'x'),
      std::string(30000, '\n'),
      std::string(5000, '\r'),
      "1e999\r\n-1e999\r\n99999999999999999999999\r\n-9999\r\n.\r\n-\r\n+.5\r\n",
  };
  for (const auto& in : inputs) {
    // One read and write may change garbage, but the output must already be a fixed point, so
    // reading and writing it again gives the same bytes.
    const std::string once = readSettingsFile(in).toBytes();
    EXPECT_EQ(readSettingsFile(once).toBytes(), once);
  }
}

TEST(SettingsFile, RoundTripThroughARealFile) {
  // The random suffix keeps repeated or parallel runs from sharing a folder.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("vnx-settings-test-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "VNConFig.QRL";
  const SettingsFile s = fullSettings();
  // Writes with writeFileAtomic and reads back raw bytes, so any change to the bytes on disk
  // breaks the equality.
  ASSERT_TRUE(common::writeFileAtomic(path, s.toBytes()));
  const auto bytes = common::readFileBytes(path);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(readSettingsFile(*bytes), s);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vnx::shell
