// Power against engine RPM: bins, gaps, where the series starts and data
// that must not get into the averages.

#include <gtest/gtest.h>

#include <vector>

#include "core/reduction/vehicle_power_rpm.h"

namespace vnx::reduction {
namespace {

TEST(AgainstEngineRpm, BinsAveragesGapsAndStart) {
  // Bins of 500 RPM: 2400 and 2600 share bin 5, bin 9 stays empty, bin 2 is
  // below the kept bins; missing values or RPMs stay out of every bin.
  const std::vector<double> rpm = {1000, 2400, 2600, 3000, 3500, 4000, 4000, 5000, 5500, -99, -300};
  const std::vector<double> value = {99, 10, 20, 30, 40, 50, -99, 70, 80, 1000, 5};
  const RpmPoints p = againstEngineRpm(value, rpm, 500, 2);
  // Bins 5, 6, 7 are the first three filled in a row: the series starts at bin 8.
  EXPECT_EQ(p.rpm, (std::vector<double>{4000, 4500, 5000, 5500}));
  EXPECT_EQ(p.value, (std::vector<double>{100, 120, 140, 160}));
}

TEST(AgainstEngineRpm, NothingToShow) {
  const std::vector<double> rpm = {2500, 3000, 4000, 4500};  // bins 5, 6, 8, 9: no three in a row
  const std::vector<double> value = {1, 2, 3, 4};
  EXPECT_TRUE(againstEngineRpm(value, rpm, 500).rpm.empty());
  EXPECT_TRUE(againstEngineRpm(value, rpm, 0).rpm.empty());
  EXPECT_TRUE(againstEngineRpm(value, rpm, -500).rpm.empty());
  EXPECT_TRUE(againstEngineRpm({}, {}, 500).rpm.empty());
}

TEST(AgainstEngineRpm, AWildRpmNeitherJoinsNorStretchesTheSeries) {
  std::vector<double> rpm, value;
  for (int b = 5; b <= 12; ++b) {
    rpm.push_back(b * 100.0);
    value.push_back(b);
  }
  rpm.push_back(1e12);
  value.push_back(1);
  const RpmPoints p = againstEngineRpm(value, rpm, 100);
  ASSERT_EQ(p.rpm.size(), 5u);  // bins 8 to 12
  EXPECT_EQ(p.rpm.back(), 1200);
  EXPECT_EQ(p.value.back(), 12);
}

}  // namespace
}  // namespace vnx::reduction
