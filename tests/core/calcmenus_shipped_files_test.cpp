// The menu definitions shipped in data/CALC: every menu type has one, each
// reads cleanly, and its rows are where the program's logic expects them.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/calcmenus/calc_hooks.h"
#include "core/calcmenus/clc_file.h"
#include "core/common/text_file.h"
#include "core/graphs/graph_spec.h"
#include "core/reduction/output_series.h"

namespace vnx::calcmenus {
namespace {

namespace fs = std::filesystem;
const fs::path kSeed = fs::path(VNX_TEST_DATA_DIR).parent_path().parent_path() / "data";

constexpr int kAllTypes[] = {1,  2,  4,  6,  7,  10, 11, 12, 13, 14, 15, 17, 18,
                             19, 20, 21, 22, 25, 26, 31, 32, 37, 39, 50, 51, 55};

// Row kinds the program relies on: 'n' number (or text) row, or the number of
// choices of a choice row (0: filled by the program).
struct Shape {
  std::vector<int> rows;  // -1 number row, else the choice count
  std::size_t results;
};

const std::map<int, Shape>& shapes() {
  static const std::map<int, Shape> s = {
      {1, {{6, 3, -2, -2, 6, -1, -1}, 0}},
      {2, {{-2, 4, -2, -2, -1, -1, -1, -2, -2, -1, -1}, 0}},
      {10, {{-1, -1, -1, -1}, 5}},
      {11, {{4, -1, 13, -1, -1, -1, -1}, 2}},
      {13, {{-1, -1}, 1}},
      {14, {{6, -1, -1, -1, -1}, 1}},
      {15, {{12, 60, 2, 12, 31, 81}, 2}},
      {17, {{0, 2, -1}, 2}},
      {18, {{0, 2, 2, -1}, 2}},
      {25, {{-1, -1}, 1}},
      {31, {{-1, -1, -1}, 1}},
      {32, {{2, -1, 2, 9}, 0}},
      {37, {{16, -1, -1}, 1}},
      {50, {{2, -1, -1, -1, -1}, 1}},
      {51, {{2, -1, -1, -1, -1}, 1}},
      {55, {{-1, 2, 2, -1, 2, -1, 2, 2, -1, 2}, 0}},
  };
  return s;
}

TEST(ShippedClcFiles, EveryMenuTypeHasACleanDefinition) {
  for (const int number : kAllTypes) {
    SCOPED_TRACE(number);
    const auto info = calcMenuTypeInfo(static_cast<CalcMenuType>(number));
    ASSERT_TRUE(info);
    const ClcReadResult read = readClcFile(kSeed, info->key);
    ASSERT_EQ(read.status, ClcStatus::Ok) << read.problem;
    const ClcDefinition& d = read.definition;
    EXPECT_FALSE(d.caption.empty());
    EXPECT_LE(d.resultMin, d.resultMax);
    EXPECT_GE(d.rows.size(), 1u);
    EXPECT_LE(d.rows.size(), static_cast<std::size_t>(kMaxRows));
    EXPECT_GE(d.bottomRow, 1);
    EXPECT_LE(d.bottomRow, static_cast<int>(d.rows.size()));
    for (const ClcRow& row : d.rows) {
      if (!row.choice) {
        EXPECT_LE(row.min, row.max) << row.caption;
      }
    }
    // Menus accepted with result 0 empty read it as 0, which must be normal.
    if (acceptsEmptyResult(info->type) || d.resultNames.empty()) {
      EXPECT_TRUE(d.resultMin <= 0 && 0 <= d.resultMax);
    }
  }
}

TEST(ShippedClcFiles, RowsAreWhereTheProgramLooksForThem) {
  for (const auto& [number, shape] : shapes()) {
    SCOPED_TRACE(number);
    const auto info = calcMenuTypeInfo(static_cast<CalcMenuType>(number));
    const ClcDefinition d = readClcFile(kSeed, info->key).definition;
    EXPECT_EQ(d.resultNames.size(), shape.results);
    ASSERT_EQ(d.rows.size(), shape.rows.size());
    for (std::size_t i = 0; i < shape.rows.size(); ++i) {
      const int want = shape.rows[i];
      if (want == -2) continue;  // either kind will do
      EXPECT_EQ(d.rows[i].choice, want >= 0) << "row " << i + 1;
      if (want >= 0) {
        EXPECT_EQ(d.rows[i].items.size(), static_cast<std::size_t>(want)) << "row " << i + 1;
      }
    }
  }
  // The graph menu's velocity histogram is found by the words of choice 5.
  const auto graph = readClcFile(kSeed, "graph").definition;
  const std::string& velocity = graph.rows.at(0).items.at(5);
  for (const char* word : {"Shock", "Vel", "Hist"})
    EXPECT_NE(velocity.find(word), std::string::npos) << velocity;
  // Track map: index 5 is the fallback step and must be the default 20.
  EXPECT_EQ(readClcFile(kSeed, "TrackMap").definition.rows.at(3).items.at(5), "20");
  // Tire letters in the order of the formula's index (A = 1).
  EXPECT_EQ(readClcFile(kSeed, "TireDia").definition.rows.at(2).items.front(), "A");
  // The final drive's pinion row admits an 11-tooth pinion as its own limits.
  const auto drive = readClcFile(kSeed, "fnldrvdr").definition;
  EXPECT_LE(drive.rows.at(1).min, 11);
  EXPECT_GE(drive.rows.at(1).max, 41);
}

// Every entry of the graph and report lists names a quantity the output
// builder computes, engine RPM first (the logger channels follow it).
TEST(ShippedClcFiles, DataTypeListsNameComputedQuantities) {
  for (const char* name : {"EZPLOT.CLC", "REPTSPC.CLC"}) {
    SCOPED_TRACE(name);
    const auto lines = common::readLines(kSeed / "CALC" / name);
    ASSERT_TRUE(lines);
    const auto list = graphs::buildDataTypeList(*lines, {"Engine RPM", "Oil Press"});
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].quantity, 1);
    EXPECT_EQ(list[1].quantity, -1);  // channel 2
    for (std::size_t i = 2; i < list.size(); ++i) {
      EXPECT_GT(list[i].quantity, 0) << list[i].name;
      EXPECT_FALSE(reduction::quantityName(list[i].quantity).empty()) << list[i].name;
    }
  }
}

TEST(ShippedClcFiles, PsychrometricTableIsComplete) {
  const auto table = readPsychroTable(kSeed);
  ASSERT_TRUE(table);
  for (const auto& row : *table) {
    EXPECT_EQ(row[0], 100);  // no depression: saturated
    for (std::size_t i = 1; i < row.size(); ++i) EXPECT_LE(row[i], row[i - 1]);
  }
}

}  // namespace
}  // namespace vnx::calcmenus
