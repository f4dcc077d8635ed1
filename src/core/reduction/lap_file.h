#pragma once
// The .LAP file: the division of a recording into runs or laps.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/reduction/dat_file.h"

namespace vnx::reduction {

// First and last sample of a run, counted from the start of the data area.
struct SamplePair {
  std::int32_t first = 0;
  std::int32_t last = 0;
  bool operator==(const SamplePair&) const = default;
};

struct Run {
  double start = 0;  // seconds; the run finders write 0
  double end = 0;    // seconds; duration = end - start
  // Second generation: one pair for every channel. First generation: one per
  // block, block k's numbers offset by the sizes of the blocks before it.
  std::vector<SamplePair> pairs;
  double duration() const { return end - start; }
  bool operator==(const Run&) const = default;
};

struct RunTable {
  std::vector<Run> runs;
  int count() const { return static_cast<int>(runs.size()); }
};

// Pairs per run stored for a .DAT: 1 for the second generation, Channels for the first.
int pairsPerRun(const DatInfo& dat);

// The runs of a .LAP text; pairs is the number of pairs per run. The text must
// be the writer's: a whole count from 0, then exactly that many runs of
// numbers (sample numbers whole); anything else sets damaged with the problem
// named, and the complete runs before it are kept.
struct LapText {
  RunTable table;
  bool damaged = false;
  std::string problem;
};
LapText parseLapText(std::string_view bytes, int pairs);
std::string lapText(const RunTable& table, std::int32_t shift = 0);

// What is wrong with runs read for this recording, empty when nothing: a run
// must last from 0 up to the recording's length, and its sample numbers lie in
// the recording, first not after last (pair k of a first-generation file in
// block k). Unchecked against a .DAT without data.
std::string runsProblem(const RunTable& table, const DatInfo& dat);
// The samples the runs of a recording are numbered in: EngPts, or the longer
// group of a second-generation file.
std::int64_t recordingSamples(const DatInfo& dat);

struct LapFileResult {
  DatInfo dat;            // ReadDatHeader of the test's .DAT
  bool found = false;     // false: message holds "Lap File not found for:" ...
  // The .LAP is not the writer's text or does not fit the recording, or the
  // .DAT is damaged: message holds the damaged-file message and the table is empty.
  bool damaged = false;
  std::string message;
  RunTable table;         // empty unless found: the caller keeps its previous one
  // The rates: second generation, the RPM slot 1 rate in all three;
  // first generation, FreqHz1..3 as stored.
  int rates[3] = {0, 0, 0};
  int count() const { return table.count(); }
};
// test: the test's path with any of its three extensions (or none).
LapFileResult ReadLapFile(const std::filesystem::path& test);

struct LapWriteResult {
  common::FileResult file;
  double shortest = 0;  // the shortest and longest run time (end - start)
  double longest = 0;
};
// Writes the .LAP atomically; shift is added to every sample number written.
// The runs are not changed.
LapWriteResult WriteLapFile(const std::filesystem::path& path, const RunTable& table,
                            std::int32_t shift = 0);

// The three files of a test: the path with its extension replaced, spelt as the
// file on disk is when it exists in another case.
std::filesystem::path testFile(const std::filesystem::path& test, std::string_view extension);

}  // namespace vnx::reduction
