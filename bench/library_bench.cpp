// Listing and filtering a library folder of 10,000 tests against `grep -rl`
// over the same files.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "core/common/atomic_file.h"
#include "core/common/text_file.h"
#include "core/store/library_tests.h"
#include "make-example/example_test.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTests = 10000;

// One real test written by the example generator, then 10,000 spec files made
// from it with their own dates and a comment line ("rain" in every third).
const fs::path& library() {
  // Generation is skipped when T09999.CFG, the last file written, already exists. Later runs then
  // reuse the library left in the temporary folder.
  static const fs::path folder = [] {
    const fs::path root = fs::temp_directory_path() / "vnx-bench-library";
    const fs::path club = root / "vnxdata" / "Club";
    if (fs::exists(club / "T09999.CFG")) return club;
    fs::create_directories(club);
    const fs::path seed = root / "seed" / "Seed.CFG";
    fs::create_directories(seed.parent_path());
    vnx::make_example::ExampleOptions options;
    // A single lap keeps the seed test, and so each of the 10,000 copies, small.
    options.laps = 1;
    if (!vnx::make_example::writeExampleTest(seed, options).ok) std::abort();
    const auto bytes = vnx::common::readFileBytes(seed);
    if (!bytes) std::abort();
    std::vector<std::string> lines;
    vnx::common::LineReader reader(*bytes);
    while (auto line = reader.next()) lines.emplace_back(*line);
    constexpr std::size_t kDateLine = 1 + 80 + 25;        // SpecSet 3 field 25
    constexpr std::size_t kCommentLine = 1 + 1501 + 596;  // first line of the test comments
    // The seed must reach the comment line, or the indexing below would run past its end.
    if (lines.size() <= kCommentLine) std::abort();
    for (int i = 0; i < kTests; ++i) {
      auto copy = lines;
      char date[16];
      // Gives each copy its own date. For example, i = 13 gives "02/14/13".
      std::snprintf(date, sizeof date, "%02d/%02d/%02d", 1 + i % 12, 1 + i % 28, i % 30);
      copy[kDateLine] = date;
      // Inserts a line rather than replacing one. Multiples of three from 0 to 9999 make 3334
      // files that mention rain.
      copy.insert(copy.begin() + kCommentLine,
                  i % 3 == 0 ? "Session " + std::to_string(i) + " in the rain" : "Dry session");
      std::string out;
      // Joins the lines with CRLF endings.
      for (const auto& l : copy) out += l + "\r\n";
      char name[16];
      std::snprintf(name, sizeof name, "T%05d.CFG", i);
      vnx::common::writeFileAtomic(club / name, out);
    }
    return club;
  }();
  return folder;
}

void BM_ListAndFilter(benchmark::State& state) {
  vnx::shell::AppState app;
  // Two levels above Club, the root that holds vnxdata.
  app.programFolder = library().parent_path().parent_path();
  vnx::store::FilterState filter;
  filter.active = true;
  // The first condition keeps tests whose comments contain "rain". The second compares the date
  // with "01/01/10".
  filter.conditions[0] = {vnx::store::kGroupTestComments,
                          1,
                          vnx::store::FilterKind::Text,
                          vnx::store::kContains,
                          "rain",
                          0,
                          0};
  filter.conditions[1] = {vnx::store::kGroupTestDate,
                          1,
                          vnx::store::FilterKind::Number,
                          vnx::store::kGreaterThan,
                          "01/01/10",
                          0,
                          0};
  filter.include2 = true;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto list = vnx::store::listTests(app, library(), vnx::store::SpecFileKind::Test,
                                            vnx::store::ListOption::ByName, &filter);
    found = list.entries.size();
    // The figure is only valid if the lister saw all 10,000 files, whatever the filter kept.
    if (list.total != kTests) state.SkipWithError("not all tests listed");
  }
  // Reports how many tests passed the filter in the last iteration.
  state.counters["passing"] = static_cast<double>(found);
}
// MinTime(2) adds "/min_time:2.000" to the reported name, which main's ratio pair must match
// exactly.
BENCHMARK(BM_ListAndFilter)->Unit(benchmark::kMillisecond)->MinTime(2);

// grep -rl rain FOLDER, started with an argument list, its output discarded.
void BM_GrepBaseline(benchmark::State& state) {
  const std::string folder = library().string();
  for (auto _ : state) {
    // The child sends its output to /dev/null and runs grep. If exec fails, it exits with 127,
    // which the parent's status check catches.
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, STDOUT_FILENO);
      char* const argv[] = {const_cast<char*>("grep"), const_cast<char*>("-rl"),
                            const_cast<char*>("rain"), const_cast<char*>(folder.c_str()), nullptr};
      execvp("grep", argv);
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // grep exits with 0 only when it finds a match. Any other exit, or death by signal, marks the
    // run as failed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("grep failed");
  }
}
BENCHMARK(BM_GrepBaseline)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  // Names carry the min_time suffix because both benchmarks set MinTime.
  return vnx::bench::runWithRatios(
      argc, argv, {{"BM_ListAndFilter/min_time:2.000", "BM_GrepBaseline/min_time:2.000"}});
}
