/*
 * Checks reading and writing of the two preference files, pref and pref2, through PreferenceFiles:
 * byte-exact round trips, a pref file with no colour table or a damaged one, values dropped for
 * being out of range, the accessors that map preference codes, and stability on garbage input.
 * prefHead builds the pref lines that come before the colour table. fullPreferences fills every
 * field with non-default values. Reading pref2 on top of a base value keeps whatever the file
 * cannot supply.
 */
#include "core/shell/preference_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/text_file.h"

namespace vnx::shell {
namespace {

std::string joinLines(const std::vector<std::string>& lines) {
  std::string bytes;
  // Every line ends with \r\n, the last one included, which matches what the writers produce.
  for (const auto& l : lines) bytes += l + "\r\n";
  return bytes;
}

// "pref" up to the colour table: two titles, preferences 0-19, a text, the
// customer word, the colours flag.
std::vector<std::string> prefHead() {
  std::vector<std::string> lines{"Title one", "Title two"};
  // Preferences 0-19 alternate between 0 and 1, so lines[2], the first preference, is "0".
  for (int i = 0; i < 20; ++i) lines.push_back(std::to_string(i % 2));
  lines.push_back("kept");
  lines.push_back("Driver");
  lines.push_back("1");
  return lines;
}

PreferenceFiles fullPreferences() {
  PreferenceFiles p;
  p.titleLines = {"Fast Racing Ltd", "555-0100"};
  // Every list has at least two items.
  for (int i = 0; i < 40; ++i) p.prefs[i] = (i * 3) % 2;
  // The drive letter and wheelbase get values outside 0/1, so they check that wider ranges survive
  // the round trip.
  p.prefs[kPrefDriveLetter] = 3;
  p.prefs[kPrefWheelbase] = 20;
  p.keptText = " as read ";
  p.customerWord = "Team";
  p.useUserColours = 1;
  GraphColourTable table = defaultGraphColourTable();
  // Two entries move away from the default table, so the written table cannot be taken for the
  // defaults.
  table[kWhiteBackground][0] = 4;
  table[kGreyBackground][47] = 0;
  p.graphColours = table;
  return p;
}

TEST(PreferenceFiles, WrittenFilesReadBackAndAreWrittenIdentically) {
  // Both the default and the full value have to read back equal and rewrite to identical bytes.
  for (const PreferenceFiles& p : {PreferenceFiles{}, fullPreferences()}) {
    const std::string pref = p.prefBytes();
    const std::string pref2 = p.pref2Bytes();
    const PreferenceFiles back = readPreferenceFiles(pref, pref2);
    EXPECT_EQ(back, p);
    EXPECT_EQ(back.prefBytes(), pref);
    EXPECT_EQ(back.pref2Bytes(), pref2);
  }
  EXPECT_EQ(PreferenceFiles{}.pref2Bytes(), joinLines(std::vector<std::string>(20, "0")));
  // Without a colour table the file stops after the colours flag.
  auto head = prefHead();
  EXPECT_EQ(readPrefFile(joinLines(head)).prefBytes(), joinLines(head));
  const std::string full = fullPreferences().prefBytes();
  // Head lines are 2 titles + 20 preferences + text + word + flag = 25; three background blocks of
  // 48 colours add 144, for 169 lines.
  EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 25 + 3 * 48);
}

TEST(PreferenceFiles, ColourTableMissingCutShortOrDamaged) {
  auto lines = prefHead();
  EXPECT_FALSE(readPrefFile(joinLines(lines)).graphColours);

  // Black block complete, then three white entries, one of them unreadable
  // and one outside the palette; the rest takes the program's colours.
  for (int i = 0; i < 48; ++i) lines.push_back("1");
  lines.push_back("3");
  lines.push_back("x");
  lines.push_back("16");
  const PreferenceFiles p = readPrefFile(joinLines(lines));
  ASSERT_TRUE(p.graphColours);
  const GraphColourTable& t = *p.graphColours;
  EXPECT_EQ(t[kBlackBackground][47], 1);
  EXPECT_EQ(t[kWhiteBackground][0], 3);
  EXPECT_EQ(t[kWhiteBackground][1], defaultGraphColour(kWhiteBackground, 2));
  EXPECT_EQ(t[kWhiteBackground][2], defaultGraphColour(kWhiteBackground, 3));
  EXPECT_EQ(t[kGreyBackground], defaultGraphColourTable()[kGreyBackground]);
  EXPECT_EQ(p.useUserColours, 1);
}

TEST(PreferenceFiles, DefaultColourRule) {
  for (int line = 1; line <= 6; ++line)
    EXPECT_EQ(defaultGraphColour(kWhiteBackground, line), 8 + line);
  EXPECT_EQ(defaultGraphColour(kWhiteBackground, 7), 1);
  EXPECT_EQ(defaultGraphColour(kGreyBackground, 13), 8);
  EXPECT_EQ(defaultGraphColour(kGreyBackground, 14), 9);
  EXPECT_EQ(defaultGraphColour(kBlackBackground, 7), 15);
  EXPECT_EQ(defaultGraphColour(kBlackBackground, 14), 7);
  EXPECT_EQ(defaultGraphColour(kBlackBackground, 15), 9);
  EXPECT_EQ(defaultGraphColour(kBlackBackground, 50), 0);
}

TEST(PreferenceFiles, DriveLetterOutsideTheListBecomesA) {
  struct Case {
    std::string line;
    long long drive;
  };
  for (const Case& c : std::vector<Case>{
           {"0", 0}, {"3", 3}, {"25", 25}, {"26", 0}, {"-1", 0}, {"999", 0}, {"x", 0}}) {
    auto lines = prefHead();
    // lines[2] is the first preference, which this test reads back as the drive letter: 0 to 25
    // are kept, and anything else, non-numeric text included, becomes 0.
    lines[2] = c.line;
    EXPECT_EQ(readPrefFile(joinLines(lines)).prefs[kPrefDriveLetter], c.drive) << c.line;
  }
}

TEST(PreferenceFiles, Accessors) {
  PreferenceFiles p;
  const std::vector<std::pair<long long, int>> lengths{
      {0, 25}, {1, 50}, {2, 75}, {3, 100}, {-1, 25}, {4, 100}, {1LL << 40, 100}};
  for (auto [code, length] : lengths) {
    p.prefs[kPrefHistoryLength] = code;
    EXPECT_EQ(p.historyLength(), length) << code;
  }

  const std::vector<std::pair<long long, std::string_view>> formats{
      {0, "######0"}, {1, "######.0"}, {2, "######.00"}, {-1, "######.00"}, {7, "######.00"}};
  for (auto [code, format] : formats) {
    p.prefs[kPrefDecimals] = code;
    EXPECT_EQ(p.resultsFormat(), format) << code;
  }

  struct Units {
    long long code;
    std::string_view torque, power;
  };
  for (const Units& u : std::vector<Units>{
           {0, "Tq", "HP"}, {1, "Nm", "kW"}, {2, "Nm", "HP"}, {3, "OzIn", "HP"}, {9, "Tq", "HP"}}) {
    p.prefs[kPrefTorquePowerUnits] = u.code;
    EXPECT_EQ(p.torquePowerUnits().torque, u.torque) << u.code;
    EXPECT_EQ(p.torquePowerUnits().power, u.power) << u.code;
  }

  EXPECT_EQ(p.customerLabel(), "Customer");
  auto lines = prefHead();
  // lines[23] is the customer word; when it is empty the label falls back to "Customer", and
  // prefHead's "Driver" is used as it stands.
  lines[23] = "";
  const PreferenceFiles read = readPrefFile(joinLines(lines));
  EXPECT_EQ(read.customerWord, "");
  EXPECT_EQ(read.customerLabel(), "Customer");
  EXPECT_EQ(readPrefFile(joinLines(prefHead())).customerLabel(), "Driver");
}

TEST(PreferenceFiles, ShortOrDamagedFilesKeepWhatTheyCannotGive) {
  PreferenceFiles base = fullPreferences();
  // pref2 with five values, one unreadable and two outside their No/Yes
  // lists: those stay as they were.
  const PreferenceFiles p = readPref2File("1\r\n x \r\n 4 \r\n3.7\r\n0", base);
  EXPECT_EQ(p.prefs[20], 1);
  EXPECT_EQ(p.prefs[21], base.prefs[21]);
  EXPECT_EQ(p.prefs[22], base.prefs[22]);
  EXPECT_EQ(p.prefs[23], base.prefs[23]);
  EXPECT_EQ(p.prefs[24], 0);
  // Preferences the five pref2 values do not reach, and all the pref-file preferences 0-19, keep
  // the base's values.
  for (int i = 25; i < 40; ++i) EXPECT_EQ(p.prefs[i], base.prefs[i]) << i;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(p.prefs[i], base.prefs[i]) << i;

  // A missing pref file: the fresh-install values.
  const PreferenceFiles fresh = readPreferenceFiles("", "");
  EXPECT_EQ(fresh, PreferenceFiles{});
  EXPECT_EQ(fresh.prefs[kPrefWheelbase], 12);  // 100 inches
  EXPECT_EQ(fresh.historyLength(), 25);
}

TEST(PreferenceFiles, GarbageReadsWithoutHarmAndSettlesAfterOneWrite) {
  std::string binary;
  for (int i = 0; i < 2048; ++i) binary.push_back(static_cast<char>((i * 131) & 0xFF));
  // The inputs are empty, binary, only newlines, one very long number and mixed line ends; a first
  // read may change anything, but once written the bytes must read and rewrite unchanged.
  for (const std::string& in : {std::string(), binary, std::string(200, '\n'),
                                std::string(100000, '9'), std::string("a\nb\r\n\r\r\n")}) {
    const PreferenceFiles p = readPreferenceFiles(in, in);
    const PreferenceFiles again = readPreferenceFiles(p.prefBytes(), p.pref2Bytes());
    EXPECT_EQ(again.prefBytes(), p.prefBytes());
    EXPECT_EQ(again.pref2Bytes(), p.pref2Bytes());
  }
}

TEST(PreferenceFiles, RoundTripThroughRealFiles) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("vnx-prefs-test-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const PreferenceFiles p = fullPreferences();
  ASSERT_TRUE(common::writeFileAtomic(dir / "pref", p.prefBytes()));
  ASSERT_TRUE(common::writeFileAtomic(dir / "pref2", p.pref2Bytes()));
  const auto pref = common::readFileBytes(dir / "pref");
  const auto pref2 = common::readFileBytes(dir / "pref2");
  ASSERT_TRUE(pref && pref2);
  EXPECT_EQ(readPreferenceFiles(*pref, *pref2), p);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vnx::shell
