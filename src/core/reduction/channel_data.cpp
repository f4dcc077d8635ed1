/*
 * Maps a channel row of a .DAT to the place where its samples are stored, and reads them. slotOf
 * turns a row into a group and index by file family and logger model. sampleCount and SampleRate
 * read the header for that place. LoadChannel combines all three to work out one byte span, reads
 * it once with readFileSpan and picks every step-th sample from it. Timer rows are read as float
 * event times instead of 16-bit samples.
 */
#include "core/reduction/channel_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/reduction/binary_file.h"

namespace vnx::reduction {

SlotRef slotOf(const DatInfo& dat, int row) {
  // Rows are 1-based; a row below 1, or a file without data, maps to None.
  if (!dat.hasData() || row < 1) return {};
  if (dat.family == DatFamily::First) {
    if (row > dat.header1.channels) return {};
    return {SlotGroup::Block, row - 1};
  }
  // For the second generation, by logger model: 1 holds RPM rows 1–2 and analog rows 3–14; 2 holds
  // only RPM row 1; any other model holds RPM 1–5, analog 6–29 and timers 30–31. Row 7 on the last
  // gives Analog index 1.
  switch (dat.LoggerModel) {
    case 1:  // Umbrax II
      if (row <= 2) return {SlotGroup::Rpm, row - 1};
      if (row <= 14) return {SlotGroup::Analog, row - 3};
      return {};
    case 2:  // Varnix EZ
      if (row == 1) return {SlotGroup::Rpm, 0};
      return {};
    default:  // Varnix II
      if (row <= 5) return {SlotGroup::Rpm, row - 1};
      if (row <= 29) return {SlotGroup::Analog, row - 6};
      if (row <= 31) return {SlotGroup::Timer, row - 30};
      return {};
  }
}

namespace {

const DatSlot* slotFor(const DatInfo& dat, SlotRef ref) {
  // Only RPM and analog places have a DatSlot; any other group gives null.
  if (ref.group == SlotGroup::Rpm) return &dat.header2.rpm[static_cast<std::size_t>(ref.index)];
  if (ref.group == SlotGroup::Analog) return &dat.header2.analog[static_cast<std::size_t>(ref.index)];
  return nullptr;
}

const DatSlot* groupFirst(const DatInfo& dat, SlotRef ref) {
  return ref.group == SlotGroup::Rpm ? &dat.header2.rpm[0] : &dat.header2.analog[0];
}

// Uses RPM slot 1's rate when that slot is recorded and has one, else analog slot 1's rate.
int baseRate(const DatInfo& dat) {
  const int rpm = dat.header2.rpm[0].strt != 0 ? slotSampleRate(dat.header2.rpm[0]) : 0;
  return rpm > 0 ? rpm : slotSampleRate(dat.header2.analog[0]);
}

std::int16_t clamp16(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

}  // namespace

std::int64_t sampleCount(const DatInfo& dat, int row) {
  const SlotRef ref = slotOf(dat, row);
  switch (ref.group) {
    case SlotGroup::None: return 0;
    case SlotGroup::Block: return dat.header1.engPts;
    case SlotGroup::Timer: {
      const auto t = static_cast<std::size_t>(ref.index);
      return dat.header2.timerStrt[t] != 0 ? dat.header2.timerCount[t] : 0;
    }
    default: {
      const DatSlot* slot = slotFor(dat, ref);
      if (slot->strt == 0) return 0;
      // Every slot of a group shares its first slot's count; a slot's own count is used only when
      // that count is 0 or less.
      const std::int32_t group = groupFirst(dat, ref)->pts;
      return group > 0 ? group : slot->pts;
    }
  }
}

int SampleRate(const DatInfo& dat, int row) {
  const SlotRef ref = slotOf(dat, row);
  switch (ref.group) {
    case SlotGroup::None: return 0;
    case SlotGroup::Block: {
      const auto& h = dat.header1;
      // Row 3 has FreqHz3, rows 2 and 4 have FreqHz2, and the rest have FreqHz1; an own rate of 0
      // or less falls back to FreqHz1.
      const std::int16_t own = row == 3 ? h.freqHz3 : (row == 2 || row == 4) ? h.freqHz2 : h.freqHz1;
      return own > 0 ? own : h.freqHz1;
    }
    case SlotGroup::Timer: return baseRate(dat);
    default: {
      const DatSlot* first = groupFirst(dat, ref);
      if (first->strt != 0 && slotSampleRate(*first) > 0) return slotSampleRate(*first);
      const int own = slotSampleRate(*slotFor(dat, ref));
      return own > 0 ? own : baseRate(dat);
    }
  }
}

ChannelColumn LoadChannel(const DatInfo& dat, int row, std::int64_t first, std::int64_t count, int step) {
  ChannelColumn col;
  col.row = row;
  // A step below 1 becomes 1, and a negative first becomes 0.
  col.step = std::max(step, 1);
  col.first = std::max<std::int64_t>(first, 0);
  col.SampleRate = SampleRate(dat, row);
  const SlotRef ref = slotOf(dat, row);
  if (ref.group == SlotGroup::None) return col;

  if (ref.group == SlotGroup::Timer) {
    col.timer = true;
    const auto t = static_cast<std::size_t>(ref.index);
    const std::int64_t n = sampleCount(dat, row);
    if (n <= 0) return col;
    // Stored positions are 1-based, hence the -1; each event is a 4-byte float.
    const auto bytes = readFileSpan(dat.path, static_cast<std::uint64_t>(dat.header2.timerStrt[t] - 1),
                                    4 * static_cast<std::uint64_t>(n));
    if (!bytes) return col;
    col.events.reserve(bytes->size() / 4);
    for (std::size_t i = 0; i + 4 <= bytes->size(); i += 4) col.events.push_back(getF32(*bytes, i));
    return col;
  }

  const std::int64_t total = sampleCount(dat, row);
  if (col.first >= total) return col;
  const std::int64_t s = col.step;
  // Ceiling division: total 10, first 3 and step 4 give 2 samples, stored samples 3 and 7.
  const std::int64_t available = (total - col.first + s - 1) / s;
  const std::int64_t n = count < 0 ? available : std::min(count, available);
  if (n <= 0) return col;

  // 0-based file offset of stored sample `first`. The first generation skips
  // each block's first stored value.
  std::uint64_t base = 0;
  if (ref.group == SlotGroup::Block) {
    const auto& h = dat.header1;
    // Blocks lie one after another, EngPts samples each. With EngPts 1000 and first 0, block index
    // 1 starts 2 × 1001 bytes past DataStartByteCh1 − 1.
    base = static_cast<std::uint64_t>(h.dataStartByteCh1 - 1) +
           2 * (static_cast<std::uint64_t>(ref.index) * static_cast<std::uint64_t>(h.engPts) +
                static_cast<std::uint64_t>(col.first) + 1);
  } else {
    base = static_cast<std::uint64_t>(slotFor(dat, ref)->strt - 1) + 2 * static_cast<std::uint64_t>(col.first);
  }
  const bool lapMarks = ref.group == SlotGroup::Block && row == 3 &&
                        dat.header1.freqHz3 == kLapMarkBlock && s > 1;
  // Every stored sample the request covers: the whole last group for lap marks.
  const std::int64_t stored = lapMarks ? std::min(n * s, total - col.first) : (n - 1) * s + 1;
  // For n 3 and step 4, the plain read covers 9 stored samples and the lap-mark read covers 12
  // (fewer at the end).
  const auto bytes = readFileSpan(dat.path, base, 2 * static_cast<std::uint64_t>(stored));
  if (!bytes) return col;
  // A sample past the end of the file (the last block's one-past read) is missing.
  auto at = [&](std::int64_t i) -> std::int16_t {
    const auto off = 2 * static_cast<std::size_t>(i);
    return off + 2 <= bytes->size() ? getI16(*bytes, off) : kMissing;
  };

  col.samples.resize(static_cast<std::size_t>(n));
  if (!lapMarks) {
    for (std::int64_t k = 0; k < n; ++k) col.samples[static_cast<std::size_t>(k)] = at(k * s);
    return col;
  }
  // Each output sample carries the marks of the s stored samples it covers,
  // each moved by its distance (in 0.1 ms) from the output sample's time.
  const auto u = static_cast<std::int32_t>(std::lround(10000.0 / dat.header1.freqHz1));
  for (std::int64_t k = 0; k < n; ++k) {
    std::int32_t out = 0;
    bool separator = false;
    for (std::int64_t m = 0; m < s && k * s + m < stored; ++m) {
      const std::int32_t v = at(k * s + m);
      if (v == kMissing) {
        separator = true;
      } else if (v != 0) {
        // The last nonzero mark of a group wins and keeps its sign: a mark of 5 at m 2 with u 10
        // becomes 25.
        const std::int64_t moved = std::abs(static_cast<std::int64_t>(v)) + m * static_cast<std::int64_t>(u);
        const auto limited = static_cast<std::int32_t>(std::min<std::int64_t>(moved, 32767));
        out = v < 0 ? -limited : limited;
        if (out == kMissing) out = kMissing - 1;  // a mark never reads as a separator
      }
    }
    // One missing stored sample makes the whole output sample missing.
    col.samples[static_cast<std::size_t>(k)] = separator ? kMissing : clamp16(out);
  }
  return col;
}

}  // namespace vnx::reduction
