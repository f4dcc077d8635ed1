/*
 * Rewrites a .DAT in place or to a new path. CutDatFile keeps the samples between two limits, and
 * CheckANDModifyDAT rescales channels whose recorded ppr differs from the wanted one. Both read
 * and check the header with ReadDatHeader first and send every change through one BinaryReplace.
 * Each writes the new header at offset 0 after its data and commits only when no step failed, so a
 * failure leaves the target file as it was.
 */
#include "core/reduction/dat_edit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "core/common/number_text.h"
#include "core/reduction/binary_file.h"

namespace vnx::reduction {

namespace {

// integer(x + 0.5) of a stretch limit, kept within 0 .. total.
std::int64_t sampleAt(double x, std::int64_t total) {
  // NaN gives 0; 99.5 rounds to 100; zero or negative results give 0; anything at or past total
  // gives total.
  if (std::isnan(x)) return 0;
  const double v = std::floor(x + 0.5);
  if (v <= 0) return 0;
  return v >= static_cast<double>(total) ? total : static_cast<std::int64_t>(v);
}

std::int64_t recordedCount(const DatInfo& dat) {
  if (dat.family == DatFamily::First) return dat.header1.engPts;
  const auto& h = dat.header2;
  // Uses RPM slot 1's count when that slot is recorded and positive, else analog slot 1's count,
  // and 0 when neither is recorded.
  if (h.rpm[0].strt != 0 && h.rpm[0].pts > 0) return h.rpm[0].pts;
  return h.analog[0].strt != 0 ? h.analog[0].pts : 0;
}

int recordingRate(const DatInfo& dat) {
  // FreqHz1 for the first generation; otherwise the same rule as the loaders' base rate.
  if (dat.family == DatFamily::First) return dat.header1.freqHz1;
  const int rpm = dat.header2.rpm[0].strt != 0 ? slotSampleRate(dat.header2.rpm[0]) : 0;
  return rpm > 0 ? rpm : slotSampleRate(dat.header2.analog[0]);
}

bool aborted(common::Progress* progress, BinaryReplace& out) {
  if (progress && progress->abortRequested()) {
    out.fail(ECANCELED, "Aborted");
    return true;
  }
  // Also true once out has failed, so callers stop on either condition.
  return !out.ok();
}

// Copies one group's slots; slots without data become "not recorded".
void cutGroup(const DatInfo& dat, DatSlot* slots, int n, std::int64_t first, std::int64_t keep,
              std::int64_t& pos, BinaryReplace& out, common::Progress* progress) {
  const std::int64_t group = slots[0].pts;
  for (int i = 0; i < n; ++i) {
    DatSlot& s = slots[i];
    // Unrecorded or empty slots are written as not recorded in the new header.
    if (s.strt == 0 || s.pts <= 0) {
      s.strt = 0;
      s.pts = 0;
      continue;
    }
    // Counts stored samples the way the checker allows them: with 1000 stored and keep 500, first
    // 200 copies 500, first 900 copies 100, and first 1200 copies none.
    const std::int64_t stored = group > 0 ? std::max<std::int64_t>(group, s.pts) : s.pts;
    const std::int64_t m = std::clamp<std::int64_t>(stored - first, 0, keep);
    if (progress) progress->step(i, n, "Processing");
    if (aborted(progress, out)) return;
    // Positions are 1-based; pos is where the next slot's data goes in the new file.
    out.copyFrom(dat.path, static_cast<std::uint64_t>(s.strt - 1 + 2 * first), 2 * static_cast<std::uint64_t>(m),
                 static_cast<std::uint64_t>(pos - 1));
    s.strt = static_cast<std::int32_t>(pos);
    s.pts = static_cast<std::int32_t>(m);
    // Slots are packed one after another: the RPM group first, then analog, then the timers.
    pos += 2 * m;
  }
}

void cutTimers(const DatInfo& dat, DatHeader2& h, std::int64_t first, std::int64_t last, std::int64_t& pos,
               BinaryReplace& out) {
  const int rate = recordingRate(dat);
  // Sample limits become seconds: rate 100 with first 200 and last 700 keeps events from 2 s up
  // to, but not including, 7 s.
  const double t0 = rate > 0 ? static_cast<double>(first) / rate : 0;
  const double t1 = rate > 0 ? static_cast<double>(last) / rate : 0;
  for (int t = 0; t < kTimerSlots; ++t) {
    const std::int32_t strt = h.timerStrt[t];
    const std::int32_t count = h.timerCount[t];
    // Cleared first, so any timer skipped below ends up not recorded.
    h.timerStrt[t] = 0;
    h.timerCount[t] = 0;
    if (strt == 0 || count <= 0 || rate <= 0) continue;
    const auto bytes = readFileSpan(dat.path, static_cast<std::uint64_t>(strt - 1), 4 * static_cast<std::uint64_t>(count));
    if (!bytes) {
      out.fail(EIO, "the timer data can't be read");
      return;
    }
    std::string kept;
    for (std::size_t i = 0; i + 4 <= bytes->size(); i += 4) {
      const double v = getF32(*bytes, i);
      // Kept times are shifted so the cut starts at 0: 3.5 s becomes 1.5 s.
      if (v >= t0 && v < t1) putF32(kept, static_cast<float>(v - t0));
    }
    if (kept.empty()) continue;
    // A failed write stays in out and is caught before commit.
    out.write(static_cast<std::uint64_t>(pos - 1), kept);
    h.timerStrt[t] = static_cast<std::int32_t>(pos);
    h.timerCount[t] = static_cast<std::int32_t>(kept.size() / 4);
    pos += static_cast<std::int64_t>(kept.size());
  }
}

}  // namespace

CutResult CutDatFile(const std::filesystem::path& dat, const std::optional<std::filesystem::path>& newDat,
                     double begin, double end, bool sampleNumbers, common::Progress* progress) {
  CutResult result;
  const DatInfo info = ReadDatHeader(dat);
  if (!info.hasData()) {
    result.message = info.damaged ? info.message : "Error reading from file " + dat.stem().string();
    return result;
  }
  const std::int64_t total = recordedCount(info);
  // begin and end are seconds unless sampleNumbers is set: 2.0 s at 100 per second is sample 200.
  const double scale = sampleNumbers ? 1.0 : recordingRate(info);
  result.first = sampleAt(scale * begin, total);
  result.last = sampleAt(scale * end, total);
  const std::int64_t keep = result.last - result.first;
  if (keep <= 0) {
    result.message = "There are no samples between the start and the end of the cut.";
    return result;
  }

  // Writes go to a temporary file; the target is replaced only by commit.
  BinaryReplace out(newDat ? *newDat : dat);
  if (info.family == DatFamily::Second) {
    DatHeader2 h = info.header2;
    std::int64_t pos = kData2Start;
    cutGroup(info, h.rpm.data(), kRpmSlots, result.first, keep, pos, out, progress);
    cutGroup(info, h.analog.data(), kAnalogSlots, result.first, keep, pos, out, progress);
    cutTimers(info, h, result.first, result.last, pos, out);
    // The header goes last, at offset 0, with the new positions and counts.
    out.write(0, serializeHeader2(h));
  } else {
    DatHeader1 h = info.header1;
    const auto start = static_cast<std::uint64_t>(h.dataStartByteCh1 - 1);
    for (int k = 0; k < h.channels && !aborted(progress, out); ++k) {
      if (progress) progress->step(k, h.channels, "Processing");
      // Blocks keep their start but shrink to keep samples each: block 1 is copied from start + 2
      // × (EngPts + first) to start + 2 × keep.
      const std::uint64_t from = start + 2 * (static_cast<std::uint64_t>(k) * static_cast<std::uint64_t>(h.engPts) +
                                              static_cast<std::uint64_t>(result.first));
      out.copyFrom(dat, from, 2 * static_cast<std::uint64_t>(keep), start + 2 * static_cast<std::uint64_t>(k * keep));
    }
    // All three counts become keep, matching the exact file size the checker asks for.
    h.engPts = h.axlePts = h.wheelPts = static_cast<std::int32_t>(keep);
    out.write(0, serializeHeader1(h));
  }
  // No commit on failure; out's destructor removes the temporary file.
  if (!out.ok()) {
    result.file = out.error();
    result.file.ok = false;
    result.message = result.file.error;
    return result;
  }
  result.file = out.commit();
  result.ok = result.file.ok;
  if (!result.ok) result.message = result.file.error;
  return result;
}

namespace {

// A ppr of 0 or less is taken as 60.
float effectivePpr(float x) { return x > 0 ? x : 60.0f; }

struct Rescale {
  int index = 0;  // slot or block, 0 = engine
  double factor = 1;
  std::uint64_t offset = 0;  // 0-based file offset of the first sample
  std::int64_t count = 0;
};

// Missing samples are kept as they are; others are scaled, held within ±32000 and rounded, so 1200
// × 0.5 becomes 600.
std::string rescaled(std::string bytes, double factor) {
  for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) {
    const std::int16_t v = getI16(bytes, i);
    if (v == kMissing) continue;
    const double x = std::clamp(v * factor, -32000.0, 32000.0);
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x)));
    bytes[i] = static_cast<char>(u & 0xFF);
    bytes[i + 1] = static_cast<char>(u >> 8);
  }
  return bytes;
}

}  // namespace

CheckDatResult CheckANDModifyDAT(const std::filesystem::path& path, const channels::ChannelPPRs& pprs) {
  CheckDatResult result;
  result.dat = ReadDatHeader(path);
  const DatInfo& dat = result.dat;
  if (!dat.hasData()) return result;

  const bool second = dat.family == DatFamily::Second;
  // The second generation checks the RPM slots its model has; the first generation checks its
  // blocks, at most 4.
  const int channels = second ? (dat.LoggerModel == 1 ? 2 : dat.LoggerModel == 2 ? 1 : 5)
                              : std::min<int>(dat.header1.channels, 4);
  std::vector<Rescale> jobs;
  for (int i = 0; i < channels; ++i) {
    const float recorded = second ? dat.header2.rpm[static_cast<std::size_t>(i)].ppr
                                  : (i == 0 ? dat.header1.enginePPR : dat.header1.ppr[static_cast<std::size_t>(i - 1)]);
    double factor = 0;
    // An engine spec of 0 that differs from the recorded value leaves factor 0, so the engine is
    // skipped.
    if (i == 0) {
      // Compared as stored: a float header value against the spec's double.
      if (static_cast<float>(pprs.engine) == recorded) factor = 1;
      else if (pprs.engine != 0) factor = static_cast<double>(recorded) / pprs.engine;
    } else {
      const int wanted = pprs.rows[static_cast<std::size_t>(i + 1)];
      // A recorded 0 (taken as 60) with 30 wanted gives factor 2.
      factor = recorded == static_cast<float>(wanted)
                   ? 1.0
                   : static_cast<double>(effectivePpr(recorded)) / effectivePpr(static_cast<float>(wanted));
      // A lap-mark block is never rescaled.
      if (!second && i == 2 && dat.header1.freqHz3 == kLapMarkBlock) factor = 1;
    }
    // A factor of 1, 0 or a non-finite value means there is nothing to do.
    if (factor == 1 || factor == 0 || !std::isfinite(factor)) continue;
    Rescale job{i, factor, 0, 0};
    if (second) {
      const DatSlot& s = dat.header2.rpm[static_cast<std::size_t>(i)];
      if (s.strt == 0) continue;
      job.offset = static_cast<std::uint64_t>(s.strt - 1);
      job.count = s.pts;
    } else {
      job.offset = static_cast<std::uint64_t>(dat.header1.dataStartByteCh1 - 1) +
                   2 * static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(dat.header1.engPts);
      job.count = dat.header1.engPts;
    }
    jobs.push_back(job);
  }
  if (jobs.empty()) return result;

  DatHeader2 h2 = dat.header2;
  DatHeader1 h1 = dat.header1;
  BinaryReplace out(path);
  // The whole file is copied first, so only the rescaled spans and the header differ from it.
  out.copyFrom(path, 0, dat.fileSize, 0);
  for (const Rescale& job : jobs) {
    if (!out.ok()) break;
    const auto bytes = readFileSpan(path, job.offset, 2 * static_cast<std::uint64_t>(job.count));
    if (!bytes || bytes->size() != 2 * static_cast<std::size_t>(job.count)) {
      out.fail(EIO, "the channel data can't be read");
      break;
    }
    out.write(job.offset, rescaled(*bytes, job.factor));
    const auto at = static_cast<std::size_t>(job.index);
    if (second) {
      // The header then records the wanted ppr, so a second run finds the values equal and changes
      // nothing.
      h2.rpm[at].ppr = at == 0 ? static_cast<float>(pprs.engine) : static_cast<float>(pprs.rows[at + 1]);
    } else if (at == 0) {
      h1.enginePPR = static_cast<float>(pprs.engine);
    } else {
      h1.ppr[at - 1] = static_cast<std::int16_t>(std::clamp(pprs.rows[at + 1], -32768, 32767));
    }
  }
  // Written even after a failed job; the ok test below keeps a failed file from being committed.
  out.write(0, second ? serializeHeader2(h2) : serializeHeader1(h1));
  const common::FileResult written = out.ok() ? out.commit() : out.error();
  if (!written.ok) {
    result.failed = true;
    result.error = written.error;
    result.errorMessage = result.error + "Error in CheckANDModifyDAT Sub:  ";
    return result;
  }
  std::string list;
  for (const Rescale& job : jobs) {
    // Channels are reported 1-based, and index 0 is reported as Engine.
    result.changed.push_back(job.index + 1);
    list += job.index == 0 ? std::string("Engine ") : "Channel" + std::string(common::trimBlanks(common::numberText(job.index + 1))) + " ";
  }
  result.message = "Updated these data channels:\r\n\r\n    " + list;
  return result;
}

}  // namespace vnx::reduction
