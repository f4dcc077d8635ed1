/*
 * Moves a test's runs onto a recording cut by CutDatFile and writes the cut test's .LAP. TrimTest
 * reads the old .DAT header and .LAP before cutting, and stops early if the .LAP is damaged or the
 * cut fails. After a successful cut it rereads the header of the written .DAT. It takes runs from
 * the finder when one is given and returns a table; otherwise it shifts the old laps with
 * shiftRuns. The .LAP is written last, and ok is set only after that write succeeds.
 */
#include "core/reduction/noise_trim.h"

#include <algorithm>

#include "core/reduction/channel_data.h"

namespace vnx::reduction {

RunTable shiftRuns(const RunTable& runs, std::int64_t first, std::int64_t last,
                   std::int64_t oldPoints, std::int64_t newPoints, int rate) {
  RunTable out;
  // keep is the number of samples kept (first .. last - 1); with none kept the table comes back
  // empty.
  const std::int64_t keep = last - first;
  if (keep <= 0) return out;
  for (const Run& run : runs.runs) {
    Run moved;
    // A run with no pairs never enters the loop and is dropped.
    bool inside = !run.pairs.empty();
    for (std::size_t k = 0; k < run.pairs.size() && inside; ++k) {
      const auto block = static_cast<std::int64_t>(k);
      // First-generation pair k sits after k blocks of oldPoints samples, so that offset is
      // removed before the cut start. For example, with oldPoints 1000, first 200 and k 1, first
      // 1300 gives a = 100. With newPoints 800 it is stored as 900.
      const std::int64_t a = run.pairs[k].first - block * oldPoints - first;
      const std::int64_t b = run.pairs[k].last - block * oldPoints - first;
      // One pair wholly outside the kept stretch drops the whole run, not just that pair.
      if (b < 0 || a >= keep) {
        inside = false;
        break;
      }
      const std::int64_t offset = block * newPoints;
      // Pairs that straddle an edge are clipped to 0 .. keep - 1 within their block.
      moved.pairs.push_back({static_cast<std::int32_t>(std::max<std::int64_t>(a, 0) + offset),
                             static_cast<std::int32_t>(std::min(b, keep - 1) + offset)});
    }
    if (!inside) continue;
    // Times follow the first pair, which is the engine block or the whole group.
    const std::int64_t a = moved.pairs.front().first;
    const std::int64_t b = moved.pairs.front().last;
    // The run starts at 0 and lasts as long as its first pair. For example, 100 .. 600 at 50
    // samples a second gives 10 s. A zero rate keeps the old run's duration.
    moved.start = 0;
    moved.end = rate > 0 ? static_cast<double>(b - a) / rate : run.duration();
    out.runs.push_back(std::move(moved));
  }
  return out;
}

TrimResult TrimTest(const TrimRequest& request, const RunFinder& findRuns,
                    common::Progress* progress) {
  TrimResult result;
  // The old header is read before the cut because its family and EngPts are needed to shift the
  // old pairs.
  const std::filesystem::path oldDat = testFile(request.test, ".DAT");
  const DatInfo before = ReadDatHeader(oldDat);
  const LapFileResult oldLaps = ReadLapFile(request.test);
  // Laps carried over from a damaged .LAP would be written into the new one.
  if (oldLaps.damaged) {
    result.message = oldLaps.message;
    return result;
  }
  std::optional<std::filesystem::path> newDat;
  if (request.newTest) newDat = testFile(*request.newTest, ".DAT");
  // Without a new name, newDat is empty and the results point at the original .DAT.
  result.dat = newDat ? *newDat : oldDat;
  result.lap = testFile(request.newTest ? *request.newTest : request.test, ".LAP");

  result.cut = CutDatFile(oldDat, newDat, request.begin, request.end, false, progress);
  if (!result.cut.ok) {
    result.message = result.cut.message;
    return result;
  }
  // The header is reread from the written file to get the cut recording's EngPts and sample rate.
  const DatInfo after = ReadDatHeader(result.dat);
  std::optional<RunTable> found;
  // A finder that returns nullopt falls back to the old laps, just as having no finder does.
  if (findRuns) found = findRuns(result.dat);
  if (found) {
    result.runs = std::move(*found);
  } else if (oldLaps.found) {
    // Only first-generation pairs carry block offsets; second generation passes 0, so only the cut
    // start is subtracted.
    const bool firstGen = before.family == DatFamily::First;
    result.runs = shiftRuns(oldLaps.table, result.cut.first, result.cut.last,
                            firstGen ? before.header1.engPts : 0,
                            firstGen ? after.header1.engPts : 0, SampleRate(after, 1));
  }
  // With neither found runs nor old laps, result.runs stays empty and an empty table is written.
  result.laps = WriteLapFile(result.lap, result.runs);
  if (!result.laps.file.ok) {
    result.message = "The runs of the trimmed file could not be written to " + result.lap.string() +
                     ": " + result.laps.file.error;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace vnx::reduction
