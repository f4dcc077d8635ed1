// varnix noise on a generated example: --check changes nothing, --edit
// repairs exactly the spikes and drop-outs the generator seeded.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "core/reduction/channel_data.h"
#include "make-example/example_test.h"
#include "reduction_support.h"
#include "run_program.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
using reduction::testing::bytesOf;
using reduction::testing::TempFolder;

// The generator multiplies single samples by 1.6 .. 2.4 and zeroes runs of
// one to three samples where the channel reads at least 300; simulated RPM
// never moves like that on its own.
std::set<std::int64_t> seededFaults(const std::vector<std::int16_t>& s) {
  // The thresholds are looser than the generator's: 1.5 against its smallest factor of 1.6, and
  // 250 against its 300. Seeded faults still pass, while ordinary RPM changes stay below them.
  std::set<std::int64_t> at;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] > 1.5 * s[i - 1] && s[i] > 1.5 * s[i + 1] && s[i - 1] > 0)
      at.insert(static_cast<std::int64_t>(i));
    if (s[i] == 0 && s[i - 1] >= 250) {
      // A run of zeros after a level of at least 250 counts only if it ends within three samples
      // on a value of at least 250. The j - i < 4 bound stops the scan at four zeros, which then
      // fail the length check. Example: 3000, 0, 0, 3100 marks the two zeros.
      std::size_t j = i;
      while (j < s.size() && s[j] == 0 && j - i < 4) ++j;
      if (j < s.size() && j - i <= 3 && s[j] >= 250)
        for (std::size_t k = i; k < j; ++k) at.insert(static_cast<std::int64_t>(k));
    }
  }
  return at;
}

TEST(NoiseCli, CheckChangesNothingAndEditRepairsTheSeededFaults) {
  TempFolder dir;
  // The default options apply; the faults the generator seeds are what the edit must undo.
  const auto example = make_example::writeExampleTest(dir / "Practice.CFG", {});
  ASSERT_TRUE(example.ok) << example.error;
  auto varnix = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--program-folder", (dir / "prog").string()});
    return test::runProgram(VNX_CLI_BIN, args);
  };

  const reduction::DatInfo before = reduction::ReadDatHeader(example.dat);
  std::map<int, std::vector<std::int16_t>> rows;
  std::map<int, std::set<std::int64_t>> seeded;
  std::size_t faults = 0;
  // All 29 rows are kept, but faults are only looked for on rows 1 to 5. operator[] leaves the
  // other rows with empty sets, so they must come through the edit unchanged.
  for (int row = 1; row <= 29; ++row) {
    rows[row] = reduction::LoadChannel(before, row).samples;
    if (row <= 5) seeded[row] = seededFaults(rows[row]);
    faults += seeded[row].size();
  }
  ASSERT_GT(faults, 0u);
  // The raw .DAT bytes are kept to show that the check runs write nothing.
  const std::string bytes = bytesOf(example.dat);

  auto run = varnix({"noise", example.cfg.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("row 1  Engine RPM: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("spikes and drop-outs found"), std::string::npos);
  run = varnix({"noise", example.cfg.string(), "--check", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // rfind at position 0 tests whether the output starts with this text.
  EXPECT_EQ(run.out.rfind(
                "{\"mode\": \"check\", \"channels\": [{\"row\": 1, \"name\": \"Engine RPM\"", 0),
            0u)
      << run.out;
  EXPECT_NE(run.out.find("\"repaired\": 0"), std::string::npos);
  EXPECT_EQ(bytesOf(example.dat), bytes);

  run = varnix({"noise", example.cfg.string(), "--edit", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"mode\": \"edit\"", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\"written\": true"), std::string::npos) << run.out;

  const reduction::DatInfo after = reduction::ReadDatHeader(example.dat);
  for (const auto& [row, old] : rows) {
    const auto now = reduction::LoadChannel(after, row).samples;
    ASSERT_EQ(now.size(), old.size()) << row;
    std::set<std::int64_t> changed;
    for (std::size_t i = 0; i < now.size(); ++i)
      if (now[i] != old[i]) changed.insert(static_cast<std::int64_t>(i));
    // The edit must change exactly the seeded samples and no others.
    EXPECT_EQ(changed, seeded[row]) << "row " << row;
    // Each repaired stretch lies on the line between its real neighbours.
    for (auto i : changed) {
      // a and b widen to the ends of the changed stretch. The samples just outside it are
      // untouched, and each repaired value must lie between them.
      auto a = static_cast<std::size_t>(i);
      auto b = a;
      while (changed.count(static_cast<std::int64_t>(a) - 1)) --a;
      while (changed.count(static_cast<std::int64_t>(b) + 1)) ++b;
      const int lo = std::min(old[a - 1], old[b + 1]);
      const int hi = std::max(old[a - 1], old[b + 1]);
      EXPECT_GE(now[static_cast<std::size_t>(i)], lo) << row << " at " << i;
      EXPECT_LE(now[static_cast<std::size_t>(i)], hi) << row << " at " << i;
    }
  }

  // A second check finds nothing left to repair.
  run = varnix({"noise", example.cfg.string(), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Any nonzero spike count in the JSON means a fault survived the edit.
  EXPECT_FALSE(std::regex_search(run.out, std::regex("\"spikes\": [1-9]"))) << run.out;

  // A missing test and the conflicting --check --edit pair must both fail.
  run = varnix({"noise", (dir / "Missing.CFG").string()});
  EXPECT_NE(run.exitCode, 0);
  run = varnix({"noise", example.cfg.string(), "--check", "--edit"});
  EXPECT_NE(run.exitCode, 0);
}

}  // namespace
}  // namespace vnx
