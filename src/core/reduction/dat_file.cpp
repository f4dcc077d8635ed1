/*
 * Converts between the two .DAT header families and their fixed byte layouts, tells the family
 * from the Product text, and writes whole recordings. serializeHeader1/2 and parseHeader1/2 walk
 * the same field order at fixed offsets, so a change to one must be matched in the other and in
 * kHeader1Size/kHeader2Size. A write goes from the recording through headerFor, which lays the
 * slots out one after another from the first data position and fills Strt and # Pts. writeDatFile
 * then checks limits, writes each block at its header position minus one, writes the header at
 * offset 0 and commits.
 */
#include "core/reduction/dat_file.h"

#include <cerrno>
#include <cmath>
#include <limits>

#include "core/reduction/binary_file.h"

namespace vnx::reduction {

namespace {

// noticeText puts this byte before the notice text; the header display strips it again.
constexpr char kNoticeMark = '\x1A';  // the notice field begins with byte 26

// Writes one field of n slots as a run of 4-byte values, picked by the pointer-to-member, so a
// group is stored column by column rather than slot by slot.
void putSlotColumn(std::string& b, const DatSlot* slots, int n, std::int32_t DatSlot::*field) {
  for (int i = 0; i < n; ++i) putI32(b, slots[i].*field);
}

// Reads back what putSlotColumn writes: value i of the column sits at at + 4 * i.
void getSlotColumn(std::string_view b, std::size_t at, DatSlot* slots, int n,
                   std::int32_t DatSlot::*field) {
  for (int i = 0; i < n; ++i) slots[i].*field = getI32(b, at + 4 * static_cast<std::size_t>(i));
}

// A group table: Strt, Freq, Clock, # Pts, PPR, each a column of n values.
void putGroup(std::string& b, const DatSlot* slots, int n) {
  putSlotColumn(b, slots, n, &DatSlot::strt);
  putSlotColumn(b, slots, n, &DatSlot::freq);
  putSlotColumn(b, slots, n, &DatSlot::clock);
  putSlotColumn(b, slots, n, &DatSlot::pts);
  for (int i = 0; i < n; ++i) putF32(b, slots[i].ppr);
}

// Mirror of putGroup; returns the offset just past the group. Each column is 4n bytes, so the RPM
// group (n = 10) spans 200 bytes: read from 48, it returns 248.
std::size_t getGroup(std::string_view b, std::size_t at, DatSlot* slots, int n) {
  const std::size_t column = 4 * static_cast<std::size_t>(n);
  getSlotColumn(b, at, slots, n, &DatSlot::strt);
  getSlotColumn(b, at + column, slots, n, &DatSlot::freq);
  getSlotColumn(b, at + 2 * column, slots, n, &DatSlot::clock);
  getSlotColumn(b, at + 3 * column, slots, n, &DatSlot::pts);
  for (int i = 0; i < n; ++i) slots[i].ppr = getF32(b, at + 4 * column + 4 * static_cast<std::size_t>(i));
  return at + 5 * column;
}

}  // namespace

// Fields go in file order and their sizes add to 1634: 48 bytes of text and count, 200 for the RPM
// group, 2 + 1000 for analog, 2 + 200 for switches, 2 + 40 + 40 for timers and 100 reserved.
std::string serializeHeader2(const DatHeader2& h) {
  std::string b;
  b.reserve(kHeader2Size);
  putText(b, h.product, 15);
  putText(b, h.notice, 31);
  putI16(b, h.numRpmChannels);
  putGroup(b, h.rpm.data(), kRpmSlots);
  putI16(b, h.numAnalogChannels);
  putGroup(b, h.analog.data(), kAnalogSlots);
  putI16(b, h.numSwitchChannels);
  // The switch table is copied byte for byte, exactly as parseHeader2 read it.
  b.append(reinterpret_cast<const char*>(h.switchTable.data()), h.switchTable.size());
  putI16(b, h.numTimerChannels);
  for (auto v : h.timerStrt) putI32(b, v);
  for (auto v : h.timerCount) putI32(b, v);
  putText(b, h.reserved, 100);
  return b;
}

DatHeader2 parseHeader2(std::string_view b) {
  DatHeader2 h;
  h.product = std::string(b.substr(0, 15));
  h.notice = std::string(b.substr(15, 31));
  h.numRpmChannels = getI16(b, 46);
  // Each group starts right after its 2-byte count: RPM at 48, analog at 250.
  std::size_t at = getGroup(b, 48, h.rpm.data(), kRpmSlots);
  h.numAnalogChannels = getI16(b, at);
  at = getGroup(b, at + 2, h.analog.data(), kAnalogSlots);
  h.numSwitchChannels = getI16(b, at);
  at += 2;
  for (std::size_t i = 0; i < h.switchTable.size(); ++i)
    h.switchTable[i] = static_cast<std::uint8_t>(b[at + i]);
  at += h.switchTable.size();
  h.numTimerChannels = getI16(b, at);
  at += 2;
  for (int i = 0; i < kTimerSlots; ++i) h.timerStrt[i] = getI32(b, at + 4 * static_cast<std::size_t>(i));
  // Each timer column is ten 4-byte values (40 bytes), so reserved starts 40 bytes past the count
  // column, at 1534.
  at += 40;
  for (int i = 0; i < kTimerSlots; ++i) h.timerCount[i] = getI32(b, at + 4 * static_cast<std::size_t>(i));
  h.reserved = std::string(b.substr(at + 40, 100));
  return h;
}

// Same layout as parseHeader1: 43 bytes of text, five 2-byte fields to 53, seven 4-byte fields to
// 81, EnginePPR at 81, three 2-byte PPRs at 85, reserved at 91, 102 bytes in all.
std::string serializeHeader1(const DatHeader1& h) {
  std::string b;
  b.reserve(kHeader1Size);
  putText(b, h.product, 15);
  putText(b, h.notice, 28);
  for (auto v : {h.laps, h.channels, h.freqHz1, h.freqHz2, h.freqHz3}) putI16(b, v);
  for (auto v : {h.clock1, h.clock2, h.clock3, h.dataStartByteCh1, h.engPts, h.axlePts, h.wheelPts})
    putI32(b, v);
  putF32(b, h.enginePPR);
  for (auto v : h.ppr) putI16(b, v);
  putText(b, h.reserved, 11);
  return b;
}

DatHeader1 parseHeader1(std::string_view b) {
  DatHeader1 h;
  h.product = std::string(b.substr(0, 15));
  h.notice = std::string(b.substr(15, 28));
  h.laps = getI16(b, 43);
  h.channels = getI16(b, 45);
  h.freqHz1 = getI16(b, 47);
  h.freqHz2 = getI16(b, 49);
  h.freqHz3 = getI16(b, 51);
  h.clock1 = getI32(b, 53);
  h.clock2 = getI32(b, 57);
  h.clock3 = getI32(b, 61);
  h.dataStartByteCh1 = getI32(b, 65);
  h.engPts = getI32(b, 69);
  h.axlePts = getI32(b, 73);
  h.wheelPts = getI32(b, 77);
  h.enginePPR = getF32(b, 81);
  for (int i = 0; i < 3; ++i) h.ppr[i] = getI16(b, 85 + 2 * static_cast<std::size_t>(i));
  h.reserved = std::string(b.substr(91, 11));
  return h;
}

// A text without "Var-nix" gives family None; with it, the family is First unless a version marker
// says otherwise. Example: "Var-nix v3.10" matches none of the fixed markers, then the scan reads
// major 3 followed by '.' and returns Second with model 0; "Var-nix v1.1" reads major 1 and stays
// First.
ProductKind classifyProduct(std::string_view product) {
  ProductKind kind;
  const auto maker = product.find("Var-nix");
  if (maker == std::string_view::npos) return kind;
  kind.family = DatFamily::First;
  // Sets family, generation flag and model in one place for each second-generation match.
  auto second = [&](int model) {
    kind.family = DatFamily::Second;
    kind.SecondGeneration = 1;
    kind.LoggerModel = model;
    return kind;
  };
  if (product.find("v21.") != std::string_view::npos) return second(1);
  if (product.find("v22.") != std::string_view::npos) return second(2);
  if (product.find("v2.") != std::string_view::npos) return second(0);
  // Later firmware (3.x, 10.x ...) is second generation too: only a major
  // version of 1 (or none) means the first-generation box.
  const auto v = product.find('v', maker + 7);
  if (v != std::string_view::npos) {
    long major = 0;
    std::size_t i = v + 1;
    // Digits are read only while major is below 1000, which keeps the sum small; a match needs at
    // least one digit followed directly by '.'.
    while (i < product.size() && product[i] >= '0' && product[i] <= '9' && major < 1000)
      major = major * 10 + (product[i++] - '0');
    if (i > v + 1 && i < product.size() && product[i] == '.' && major >= 2) return second(0);
  }
  return kind;
}

// Rounds Clock / Freq half up. Clock 16000000 with Freq 5333333 gives 3.0000002, so 3; Clock 1000
// with Freq 400 gives 2.5, so 3.
int slotSampleRate(const DatSlot& slot) {
  if (slot.freq <= 0 || slot.clock <= 0) return 0;
  return static_cast<int>(std::floor(static_cast<double>(slot.clock) / slot.freq + 0.5));
}

// ---- Writing ----

SlotRecording slotAtRate(int rate, std::vector<std::int16_t> samples, float ppr) {
  SlotRecording slot;
  slot.samples = std::move(samples);
  slot.clock = kImportClock;
  // Integer division: rate 1000 gives Freq 16000, and rate 3 gives 5333333, which slotSampleRate
  // still rounds back to 3. A rate of 0 or less leaves Freq 0, which slotSampleRate reads as rate
  // 0.
  slot.freq = rate > 0 ? kImportClock / rate : 0;
  slot.ppr = ppr;
  return slot;
}

namespace {

std::string noticeText(std::string_view notice) { return std::string(1, kNoticeMark) + std::string(notice); }

// Fills one group's slots and advances pos, the 1-based file position of the next free byte, by
// two bytes per sample. Empty slots keep Strt and # Pts at 0, which marks them as not recorded,
// but still take Freq, Clock and PPR. Values past the 32-bit range are clamped here; writeDatFile
// refuses such recordings before writing.
void layOut(const SlotRecording* rec, DatSlot* slots, int n, std::int64_t& pos) {
  for (int i = 0; i < n; ++i) {
    slots[i].freq = rec[i].freq;
    slots[i].clock = rec[i].clock;
    slots[i].ppr = rec[i].ppr;
    if (rec[i].samples.empty()) continue;
    slots[i].strt = static_cast<std::int32_t>(std::min<std::int64_t>(pos, std::numeric_limits<std::int32_t>::max()));
    slots[i].pts = static_cast<std::int32_t>(std::min<std::size_t>(rec[i].samples.size(), std::numeric_limits<std::int32_t>::max()));
    pos += 2 * static_cast<std::int64_t>(rec[i].samples.size());
  }
}

std::string sampleBytes(const std::vector<std::int16_t>& samples) {
  std::string b;
  b.reserve(2 * samples.size());
  for (auto v : samples) putI16(b, v);
  return b;
}

// A FileResult for a write that was refused before any file was touched.
common::FileResult refused(int errorNumber, std::string text) {
  common::FileResult r;
  r.errorNumber = errorNumber;
  r.error = std::move(text);
  return r;
}

}  // namespace

// Data is laid out with RPM slots first, then analog slots, then timer tables of 4 bytes per
// event. Example: an RPM slot 0 with 100 samples gets Strt 1635 and # Pts 100, and the next
// recorded slot starts at 1835.
DatHeader2 headerFor(const SecondGenRecording& rec) {
  DatHeader2 h;
  h.product = "Var-nix v" + rec.firmware;
  h.notice = noticeText(rec.notice);
  h.numRpmChannels = rec.numRpmChannels;
  h.numAnalogChannels = rec.numAnalogChannels;
  h.numSwitchChannels = rec.numSwitchChannels;
  h.numTimerChannels = rec.numTimerChannels;
  std::int64_t pos = kData2Start;
  layOut(rec.rpm.data(), h.rpm.data(), kRpmSlots, pos);
  layOut(rec.analog.data(), h.analog.data(), kAnalogSlots, pos);
  for (int t = 0; t < kTimerSlots; ++t) {
    if (rec.timers[t].empty()) continue;
    h.timerStrt[t] = static_cast<std::int32_t>(std::min<std::int64_t>(pos, std::numeric_limits<std::int32_t>::max()));
    h.timerCount[t] = static_cast<std::int32_t>(rec.timers[t].size());
    pos += 4 * static_cast<std::int64_t>(rec.timers[t].size());
  }
  h.reserved = std::string(100, ' ');
  return h;
}

// All three point counts are the length of block 0; writeDatFile has already checked that every
// block has that length.
DatHeader1 headerFor(const FirstGenRecording& rec) {
  DatHeader1 h;
  h.product = "Var-nix v1.1";
  h.notice = noticeText(rec.notice);
  h.laps = rec.laps;
  h.channels = static_cast<std::int16_t>(rec.blocks.size());
  h.freqHz1 = rec.freqHz1;
  h.freqHz2 = rec.freqHz2;
  h.freqHz3 = rec.freqHz3;
  h.clock1 = rec.clock1;
  h.clock2 = rec.clock2;
  h.clock3 = rec.clock3;
  h.dataStartByteCh1 = kData1Start;
  const std::size_t pts = rec.blocks.empty() ? 0 : rec.blocks[0].size();
  h.engPts = h.axlePts = h.wheelPts = static_cast<std::int32_t>(std::min<std::size_t>(pts, 0x7FFFFFFF));
  h.enginePPR = rec.enginePPR;
  h.ppr = rec.ppr;
  h.reserved = std::string(11, ' ');
  return h;
}

common::FileResult writeDatFile(const std::filesystem::path& path, const SecondGenRecording& rec) {
  const DatHeader2 header = headerFor(rec);
  // The Product text is cut to its 15 stored bytes and classified as a reader would see it.
  // Firmware "1.5", for example, reads back as first generation and is refused with EINVAL.
  if (classifyProduct(header.product.substr(0, 15)).family != DatFamily::Second)
    return refused(EINVAL, "firmware text \"" + rec.firmware + "\" would not read back as second generation");
  // end is the 1-based position just past the last data byte, summed the same way headerFor lays
  // it out; past the 32-bit range a stored Strt could not hold it.
  std::int64_t end = kData2Start;
  for (const auto& s : rec.rpm) end += 2 * static_cast<std::int64_t>(s.samples.size());
  for (const auto& s : rec.analog) end += 2 * static_cast<std::int64_t>(s.samples.size());
  for (const auto& t : rec.timers) end += 4 * static_cast<std::int64_t>(t.size());
  if (end > std::numeric_limits<std::int32_t>::max()) return refused(EFBIG, "recording too large for a .DAT");

  BinaryReplace out(path);
  // Strt is 1-based, so each block goes to offset Strt - 1; slots without samples are skipped.
  auto writeGroup = [&](const auto& recs, const auto& slots) {
    for (std::size_t i = 0; i < recs.size(); ++i)
      if (!recs[i].samples.empty()) out.write(static_cast<std::uint64_t>(slots[i].strt - 1), sampleBytes(recs[i].samples));
  };
  writeGroup(rec.rpm, header.rpm);
  writeGroup(rec.analog, header.analog);
  for (int t = 0; t < kTimerSlots; ++t) {
    if (rec.timers[t].empty()) continue;
    std::string b;
    for (float v : rec.timers[t]) putF32(b, v);
    out.write(static_cast<std::uint64_t>(header.timerStrt[t] - 1), b);
  }
  // The header is written last, at offset 0; commit returns the outcome of the whole replacement.
  out.write(0, serializeHeader2(header));
  return out.commit();
}

common::FileResult writeDatFile(const std::filesystem::path& path, const FirstGenRecording& rec) {
  if (rec.blocks.empty() || rec.blocks.size() > 4) return refused(EINVAL, "a first-generation recording has 1 to 4 blocks");
  for (const auto& b : rec.blocks)
    if (b.size() != rec.blocks[0].size()) return refused(EINVAL, "first-generation blocks differ in length");
  // This allows at most 268435455 samples per block, so four blocks take at most 2147483640 data
  // bytes.
  if (rec.blocks[0].size() > 0x3FFFFFFF / 4) return refused(EFBIG, "recording too large for a .DAT");
  const DatHeader1 header = headerFor(rec);
  BinaryReplace out(path);
  // Blocks follow one another from 0-based offset 102, the byte after the 102-byte header.
  std::uint64_t at = kData1Start - 1;
  for (const auto& b : rec.blocks) {
    out.write(at, sampleBytes(b));
    at += 2 * b.size();
  }
  out.write(0, serializeHeader1(header));
  return out.commit();
}

}  // namespace vnx::reduction
