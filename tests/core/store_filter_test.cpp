// The search conditions: each relation, the connectors, the date rules and the
// field list read from the definition files.

#include "test_paths.h"
#include <gtest/gtest.h>

#include "core/store/filter.h"
#include "core/store/spec_table.h"
#include "store_spec_file_support.h"

namespace vnx::store {
namespace {

namespace fs = std::filesystem;

// Builds a CompareState whose specs hold the given strings at the given positions, usually from
// specPos(set, row), and whose test comments are set.
shell::CompareState testWith(std::initializer_list<std::pair<int, std::string>> specs,
                             std::string comments = {}) {
  shell::CompareState t;
  for (const auto& [pos, value] : specs) t.specs[static_cast<std::size_t>(pos)] = value;
  t.comments.TestComments = std::move(comments);
  return t;
}

// Fills the condition in field order: group, item, kind, relation, text, then the two numbers.
FilterCondition cond(int group, int item, FilterKind kind, int relation, std::string text = {},
                     double v1 = 0, double v2 = 0) {
  return {group, item, kind, relation, std::move(text), v1, v2};
}

TEST(PassesFilter, EachKindOfCondition) {
  // " 92.5" has a leading space, the engine number ends in digits after text, and the time and
  // date are stored as text. Together they exercise how each kind reads stored strings.
  const auto t = testWith({{specPos(3, 9), " 92.5"},
                           {specPos(3, 7), "2"},
                           {specPos(5, 0), "Road America"},
                           {specPos(2, 24), "Eng-4711"},
                           {specPos(3, 24), "14:30:00"},
                           {specPos(3, 25), "07/04/02"}},
                          "Rain in turn 3\r\n");
  struct Case {
    FilterCondition c;
    bool passes;
    const char* what;
  };
  // The rules these cases pin down are as follows. Greater-than passes on an equal value, and
  // between accepts its bounds in either order. 14:30 counts as after 14 hours but not after
  // "14:45" typed as hours and minutes. Date conditions carry their date in text rather than v1,
  // so year 02 ranks after 99. An invalid month (13), or relation -1, makes the condition fail.
  const Case cases[] = {
      {cond(5, 0, FilterKind::Text, kStartsWith, "road am"), true, "starts with, any case"},
      {cond(5, 0, FilterKind::Text, kStartsWith, "Road America Grand Prix"), false,
       "starts with a longer text"},
      {cond(kGroupTestComments, 1, FilterKind::Text, kContains, "TURN"), true, "comments contain"},
      {cond(kGroupEngineComments, 1, FilterKind::Text, kIsBlank), true, "blank comments"},
      {cond(5, 0, FilterKind::Text, kIsNotBlank), true, "not blank"},
      {cond(3, 7, FilterKind::List, kMatches, {}, 2), true, "list matches"},
      {cond(3, 7, FilterKind::List, kDoesNotMatch, {}, 2), false, "list does not match"},
      {cond(3, 9, FilterKind::Number, kGreaterThan, {}, 92.5), true, "greater includes equal"},
      {cond(3, 9, FilterKind::Number, kLessThan, {}, 90), false, "less than"},
      {cond(3, 9, FilterKind::Number, kBetween, {}, 95, 90), true, "between, either order"},
      {cond(3, 9, FilterKind::Number, kBetween, {}, 90, 92), false, "outside"},
      {cond(2, 24, FilterKind::Number, kEquals, {}, 4711), true, "engine number at the end"},
      {cond(kGroupTestTime, 1, FilterKind::Number, kGreaterThan, {}, 14), true, "test time"},
      {cond(kGroupTestTime, 1, FilterKind::Number, kGreaterThan, {},
            typedFilterNumber(kGroupTestTime, "14:45")),
       false, "test time typed as hours and minutes"},
      {cond(kGroupTestDate, 1, FilterKind::Number, kGreaterThan, "12/31/99"), true,
       "02 is after 99"},
      {cond(kGroupTestDate, 1, FilterKind::Number, kEquals, "7/4/2002"), true, "same date"},
      {cond(kGroupTestDate, 1, FilterKind::Number, kBetween, "07/10/02 + 07/01/02"), true,
       "date between, either order"},
      {cond(kGroupTestDate, 1, FilterKind::Number, kLessThan, "13/01/02"), false, "bad date"},
      {cond(3, 9, FilterKind::Number, -1), false, "no relation"},
  };
  // Each case gets a fresh FilterState and sets only the first condition, so nothing carries over
  // between cases.
  for (const auto& c : cases) {
    FilterState f;
    f.conditions[0] = c.c;
    EXPECT_EQ(PassesFilter(f, t), c.passes) << c.what;
  }
  // An empty engine number fails whatever the relation.
  FilterState f;
  // With no engine number stored, even "does not equal 1" fails.
  f.conditions[0] = cond(2, 24, FilterKind::Number, kDoesNotEqual, {}, 1);
  EXPECT_FALSE(PassesFilter(f, testWith({})));
}

TEST(PassesFilter, ConnectorsAndIncludedConditions) {
  // The stored value 90 makes yes pass and no fail.
  const auto t = testWith({{specPos(3, 9), "90"}});
  const auto yes = cond(3, 9, FilterKind::Number, kEquals, {}, 90);
  const auto no = cond(3, 9, FilterKind::Number, kEquals, {}, 1);
  struct Case {
    FilterCondition c1, c2, c3;
    bool include2, include3;
    int con1, con2;
    bool passes;
  };
  // The third condition counts only when the second is included. And binds tighter than or: (no,
  // no, yes, And, Or) passes as (c1 and c2) or c3. (yes, no, no, Or, And) passes as c1 or (c2 and
  // c3).
  const Case cases[] = {
      {yes, no, no, false, true, kAnd, kAnd, true},  // 3 ignored without 2
      {yes, no, no, true, false, kAnd, kAnd, false}, {no, yes, no, true, false, kOr, kAnd, true},
      {yes, yes, no, true, true, kAnd, kAnd, false}, {no, no, yes, true, true, kOr, kOr, true},
      {no, no, yes, true, true, kAnd, kOr, true},  // (c1 and c2) or c3
      {yes, no, no, true, true, kOr, kAnd, true},  // c1 or (c2 and c3)
      {no, yes, no, true, true, kOr, kAnd, false},
  };
  // An index loop lets a failure report which case it was.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    FilterState f;
    f.conditions = {c.c1, c.c2, c.c3};
    f.include2 = c.include2;
    f.include3 = c.include3;
    f.connectors = {c.con1, c.con2};
    EXPECT_EQ(PassesFilter(f, t), c.passes) << "case " << i;
  }
}

TEST(FilterDates, RulesAndMessages) {
  // Short parts are padded to two digits.
  EXPECT_EQ(checkFilterDate("7/4/02").date->text, "07/04/02");
  // The number is year*1000 + 31*(month-1) + day, so 7/4/02 gives 2002000+186+4 = 2002190.
  // 12/31/99 gives 1999000+341+31 = 1999372, which is why 02 sorts after 99.
  EXPECT_EQ(checkFilterDate("7/4/02").date->number, 2002000LL + 31 * 6 + 4);
  EXPECT_EQ(checkFilterDate("12/31/99").date->number, 1999000LL + 31 * 11 + 31);
  // A four-digit year is kept as written.
  EXPECT_EQ(checkFilterDate("02/29/2024").date->text, "02/29/2024");
  EXPECT_NE(checkFilterDate("04/31/02").message.find("Days must be from 01 to 31"),
            std::string::npos);
  EXPECT_NE(checkFilterDate("04/30/1850").message.find("Years must be from 00 to 99"),
            std::string::npos);
  EXPECT_NE(checkFilterDate("07/04/2").message.find("Month numbers"), std::string::npos);
  // Dashes are rejected: the message shows the expected form and no date is returned.
  EXPECT_NE(checkFilterDate("07-04-02").message.find("      07/04/02"), std::string::npos);
  EXPECT_FALSE(checkFilterDate("07-04-02").date);
}

TEST(FilterFields, FixedEntriesThenTheDefinitionFiles) {
  const auto root = testing::uniqueTempFolder("vnx-filter-");
  fs::create_directories(root / "TEXT");
  // Rows 0..8 of SpecSet 3; row 7 gets " of Test"; row 1 is empty and skipped.
  std::string help3;
  // Each record is three lines: caption, help text and a "10, 0" line. Row 1's caption is left
  // empty.
  for (int r = 0; r <= 8; ++r)
    help3 += (r == 1 ? std::string() : "Cap&&" + std::to_string(r)) + "\r\nhelp\r\n10, 0\r\n";
  testing::writeBytes(root / "TEXT/help3dr.txt", help3);
  std::string help2;
  for (int r = 0; r <= 12; ++r) help2 += "Eng" + std::to_string(r) + "\r\nhelp\r\n10, 0\r\n";
  testing::writeBytes(root / "TEXT/help2.txt", help2);

  // Fixed entries come first (Test Comments at 0, Test Date at 4), then set 3's rows prefixed
  // "TrackConds-", then set 2's prefixed "Engine-".
  const auto fields = filterFields(root);
  ASSERT_GE(fields.size(), 6u);
  EXPECT_EQ(fields[0], (FilterField{"Test Comments", kGroupTestComments, 1, FilterKind::Text}));
  EXPECT_EQ(fields[4].caption, "Test Date");
  // The doubled "&&" in the file shows as a single "&".
  EXPECT_EQ(fields[6].caption, "TrackConds-Cap&0");
  // Row 1, whose caption is empty, is skipped, so the entry after row 0 is item 2.
  EXPECT_EQ(fields[7].item, 2);
  const auto it = std::find_if(fields.begin(), fields.end(),
                               [](const FilterField& f) { return f.group == 3 && f.item == 7; });
  ASSERT_NE(it, fields.end());
  EXPECT_EQ(it->caption, "TrackConds-Cap&7 of Test");
  // SpecSet 2's numbering jumps from row 11 to 14.
  EXPECT_EQ(fields.back().caption, "Engine-Eng12");
  // The thirteenth engine row (r = 12) gets item 14.
  EXPECT_EQ(fields.back().item, 14);
  // For the date field the third number relation reads "Is After".
  EXPECT_EQ(relationNames(FilterKind::Number, kGroupTestDate)[2], "Is After");
  std::error_code ec;
  fs::remove_all(root, ec);
}

TEST(FilterFields, ShippedLogBookRowsAreOfferedWithTheirKinds) {
  // The program's own data folder, as a new installation has it.
  const fs::path seed = fs::path(VNX_TEST_DATA_DIR).parent_path().parent_path() / "data";
  const auto fields = filterFields(seed);
  const auto find = [&](int set, int item) {
    return std::find_if(fields.begin(), fields.end(),
                        [&](const FilterField& f) { return f.group == set && f.item == item; });
  };
  struct Case {
    int item;
    const char* caption;
    FilterKind kind;
  };
  // Remembered lists and notes are kept as text in the log book, not as item numbers.
  for (const Case c : {Case{0, "LogBook-Track / Event", FilterKind::Text},
                       Case{1, "LogBook-Run #", FilterKind::Number},
                       Case{3, "LogBook-Track Length, ft", FilterKind::Text},
                       Case{4, "LogBook-Lap Time, sec", FilterKind::Number},
                       Case{9, "LogBook-Race Notes", FilterKind::Text},
                       Case{11, "LogBook-Opponent Name", FilterKind::Text},
                       Case{14, "LogBook-Opponent Notes", FilterKind::Text}}) {
    const auto it = find(5, c.item);
    ASSERT_NE(it, fields.end()) << c.item;
    EXPECT_EQ(it->caption, c.caption);
    EXPECT_EQ(it->kind, c.kind) << c.item;
  }
  // The hidden row has no caption and is not offered; the track conditions' rows are.
  EXPECT_EQ(find(5, 10), fields.end());
  EXPECT_EQ(find(5, 15), fields.end());
  EXPECT_NE(find(3, 1), fields.end());
}

}  // namespace
}  // namespace vnx::store
