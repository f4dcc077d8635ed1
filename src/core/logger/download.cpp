/*
 * Downloads a recording from either generation of box and writes it as a .DAT file.
 * DownloadRecording runs a Downloader on a copy of the channel table and copies the changes back
 * only on success. For a second-generation box, secondGeneration picks a segment and then, group
 * by group, reads a channel mask, decides with wantChannel which slots to take, and fetches each
 * one through fetch2. For a first-generation box, firstGeneration fetches each channel in the
 * identity's mask through fetch1 and lines up the blocks on the engine block. Both fetch functions
 * share receiveSamples, which reads a byte count and then feeds sample packets to a SampleDecoder
 * while updating the progress meter.
 */
#include "core/logger/download.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/common/crash_point.h"
#include "core/logger/download_decode.h"
#include "core/reduction/dat_file.h"

namespace vnx::logger {

namespace {

// The box's notice after byte 26, as the header keeps it.
constexpr const char* kNotice = "Varnix data";

// One channel's decoded data: samples for sampled channels, times and odd for timers and lap
// timers. pre2 is filled by fetch2 and pre1 by fetch1; ok stays false when a failure has already
// been recorded.
struct Fetched {
  bool ok = false;
  std::string error;
  std::vector<std::int16_t> samples;
  std::vector<double> times;
  std::vector<bool> odd;
  Preamble2 pre2;
  Preamble1 pre1;
};

// Lives for one download. The match flags make the "Match Configurations" question come up at most
// once, and the warned flags let each corruption note appear only once. packetNumber_ counts
// packets across all channels.
class Downloader {
 public:
  Downloader(LoggerLink& link, const LoggerIdentity& id, channels::ChannelTable& table,
             const channels::ChannelPPRs& pprs, const DownloadOptions& options,
             common::Prompts& prompts, DownloadResult& result)
      : link_(link),
        id_(id),
        table_(table),
        pprs_(pprs),
        options_(options),
        prompts_(prompts),
        result_(result) {}

  bool secondGeneration(const std::filesystem::path& dat);
  bool firstGeneration(const std::filesystem::path& dat);
  void finished() {
    meter_.finish();
    showProgress();
  }

 private:
  void status(int line, const std::string& text) {
    if (options_.status) options_.status(line, text);
  }
  // Always returns false. The first error recorded is kept, and an abort on the link is marked in
  // the result.
  bool failWith(std::string error) {
    if (result_.error.empty()) result_.error = std::move(error);
    if (link_.aborted()) result_.aborted = true;
    return false;
  }
  void note(const std::string& text) { result_.notes += text + "\n"; }
  void showProgress() {
    if (options_.progress) options_.progress(meter_.progress());
  }
  // Channels of group g (RPM, analog, switch, timer) expected: first from the
  // program's table, then from the box's mask once it is known.
  void expectGroup(std::size_t g, std::size_t channels) {
    groupChannels_[g] = static_cast<int>(channels);
    int all = 0;
    for (int n : groupChannels_) all += n;
    meter_.expectChannels(all);
  }
  // Counts used rows from first through first + count − 1; usedRows(26, 4), for example, looks at
  // rows 26 to 29.
  int usedRows(int first, int count) const {
    int n = 0;
    for (int row = first; row < first + count; ++row)
      n += table_[static_cast<std::size_t>(row)].used != 0;
    return n;
  }
  void preambleLost(const PacketResult& pre) {
    failWith(link_.aborted()
                 ? "aborted"
                 : "Communications Stopped.  (Communications failed or Aborted by user: " +
                       pre.error + ")");
  }
  // The preamble packet, the byte count and the sample packets of one channel.
  bool receiveSamples(std::uint8_t command, Fetched& f,
                      const std::function<SampleDecoder(Fetched&)>& decoderFor, bool timer);
  Fetched fetch2(std::uint8_t command, int slotRow, ChannelKind groupKind, int switchBit,
                 double ppr);
  Fetched fetch1(std::uint8_t command);
  std::optional<std::uint32_t> mask(std::uint8_t command, std::size_t bytes);
  bool wantChannel(int row, bool bitSet);

  LoggerLink& link_;
  const LoggerIdentity& id_;
  channels::ChannelTable& table_;
  const channels::ChannelPPRs& pprs_;
  const DownloadOptions& options_;
  common::Prompts& prompts_;
  DownloadResult& result_;
  bool matchAsked_ = false;
  bool matchYes_ = false;
  bool preambleWarned_ = false;
  bool configWarned_ = false;
  int packetNumber_ = 0;
  DownloadMeter meter_;
  std::array<int, 4> groupChannels_{};
};

// The count packet is little-endian: bytes 10h 27h 00h 00h mean 10000. That count plus everything
// already downloaded is checked against the box's capacity, and a non-timer channel under 80 bytes
// is refused. Each packet is asked for with the bytes still due as its limit, and is decoded as it
// comes in.
bool Downloader::receiveSamples(std::uint8_t command, Fetched& f,
                                const std::function<SampleDecoder(Fetched&)>& decoderFor,
                                bool timer) {
  const PacketResult count = link_.receivePacket(4);
  if (count.status != LinkStatus::Ok || count.data.size() != 4)
    return failWith(link_.aborted() ? "aborted"
                                    : "Communication failure. Total bytes Abort. (" +
                                          (count.error.empty()
                                               ? "a byte count of " +
                                                     std::to_string(count.data.size()) + " bytes"
                                               : count.error) +
                                          ")");
  const auto* b = reinterpret_cast<const std::uint8_t*>(count.data.data());
  const std::uint32_t total =
      b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  // The box's own count is checked against what it can hold before anything is read.
  if (static_cast<long long>(total) + result_.dataBytes > id_.capacityBytes())
    return failWith("The box reported " + std::to_string(total) +
                    " bytes for one channel, more than its memory holds.  Aborting download.");
  status(2, std::to_string(total) + " bytes");
  meter_.startChannel(total, link_.now());
  showProgress();
  if (!timer && total < 80) return failWith(" Not enough data.  Aborting download.");
  SampleDecoder decoder = decoderFor(f);
  std::size_t remaining = total;
  while (remaining > 0) {
    const PacketResult p = link_.receivePacket(remaining);
    if (p.status != LinkStatus::Ok)
      return failWith(link_.aborted()
                          ? "aborted"
                          : "Communications interupted.  Aborting download. (" + p.error + ")");
    if (p.data.size() > remaining)
      return failWith("The box sent more data than it announced (channel command " +
                      std::to_string(command) + ").  Aborting download.");
    // Adding to dataBytes here makes the capacity check for the next channel include this
    // channel's bytes.
    remaining -= p.data.size();
    result_.dataBytes += static_cast<long long>(p.data.size());
    status(3, std::to_string(++packetNumber_) + " Packet number");
    meter_.received(static_cast<long long>(p.data.size()), link_.now());
    showProgress();
    decoder.feed(p.data);
  }
  common::crashPoint();
  // The decoded data is moved into f only after every announced byte has arrived, so f.ok is never
  // set for a partial channel.
  f.samples = std::move(decoder.samples());
  f.times = std::move(decoder.times());
  f.odd = std::move(decoder.odd());
  f.ok = true;
  return true;
}

// Failures are recorded through failWith and leave f.ok false. An unparsable preamble stops the
// download, while a preamble marked corrupted or of unknown kind only adds a one-time note and
// goes on.
Fetched Downloader::fetch2(std::uint8_t command, int slotRow, ChannelKind groupKind, int switchBit,
                           double ppr) {
  Fetched f;
  link_.flushInput();
  link_.writeByte(command);
  const PacketResult pre = link_.receivePacket();
  if (pre.status != LinkStatus::Ok) {
    preambleLost(pre);
    return f;
  }
  // The second argument tells the parser the channel is RPM slot 1.
  const auto p = parsePreamble2(pre.data, slotRow == 1);
  if (!p) {
    failWith(
        "Preamble to this channel looks corrupted.  You may have to Force a Reconfiguration "
        "of the Varnix II box.  Buffer:  " +
        pre.data);
    return f;
  }
  f.pre2 = *p;
  if (p->corrupted && !preambleWarned_) {
    preambleWarned_ = true;
    note(
        "Preamble to this channel looks corrupted.  You may have to Force a Reconfiguration of "
        "the Varnix II box.");
  }
  ChannelKind kind = p->kind;
  if (kind == ChannelKind::Unknown && !configWarned_) {
    configWarned_ = true;
    note(
        "The configuration of your Varnix II box appears to be corrupted.  The program will "
        "continue downloading this data set, but it is likely to be unusable.");
  }
  (void)groupKind;
  const std::int32_t k = rpmConstant2(*p, ppr);
  const bool timer = kind == ChannelKind::Timer;
  // The label comes from the kind in the box's preamble, not from the group that asked for the
  // channel.
  status(1, std::string(kind == ChannelKind::EngineRpm ? "Engine RPM Data, Channel"
                        : kind == ChannelKind::Rpm     ? "RPM Data, Channel"
                        : kind == ChannelKind::Switch  ? "Switch Data, Channel"
                        : timer                        ? "Timer Data, Channel"
                                : (p->thermocouple ? "Analog Data (T/C), Channel"
                                                   : "Analog Data, Channel")) +
                " " + std::to_string(slotRow));
  // The return value is not used; on failure f.ok stays false, and that is what the callers check.
  receiveSamples(
      command, f,
      [&](Fetched&) {
        // The first sample of a channel is not part of the recording; timer values all are.
        return SampleDecoder(kind, k, false, switchBit, timer ? 0 : 1, p->tickRate());
      },
      timer);
  return f;
}

// Puts the reply's first `bytes` bytes together little-endian. A short or missing reply gives
// nullopt, so the caller can tell the difference between no answer and an empty mask.
std::optional<std::uint32_t> Downloader::mask(std::uint8_t command, std::size_t bytes) {
  const auto reply = link_.sendAndWait(command, bytes);
  if (!reply || reply->size() < bytes) return std::nullopt;
  std::uint32_t m = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    m |= static_cast<std::uint32_t>(static_cast<std::uint8_t>((*reply)[i])) << (8 * i);
  return m;
}

// A clear bit turns the row off in the table, noting a change if it was on, and skips the channel.
// A set bit on a used row fetches it. A set bit on an unused row asks the user once; that answer
// then applies to every later row of the same kind, and a Yes also turns the row on.
bool Downloader::wantChannel(int row, bool bitSet) {
  channels::ChannelSpec& spec = table_[static_cast<std::size_t>(row)];
  if (!bitSet) {
    if (spec.used != 0) result_.tableChanged = true;
    spec.used = 0;
    return false;
  }
  if (spec.used != 0) return true;
  if (!matchAsked_) {
    matchAsked_ = true;
    const std::string text =
        "The Varnix II's configuration has 1 or more channels turned On for recording while the "
        "program's configuration has these channels turned Off.  Do you want the program's "
        "configuration changed to match the Varnix II's configuration ?" +
        std::string(common::kParagraph) +
        "It is recommended you answer Yes or you will loose data which has been recorded.";
    matchYes_ = prompts_.ask("Match Configurations ?", text, common::Buttons::YesNo,
                             common::Icon::Question) == common::Answer::Yes;
  }
  if (!matchYes_) return false;
  spec.used = 1;
  result_.tableChanged = true;
  return true;
}

bool Downloader::secondGeneration(const std::filesystem::path& dat) {
  const SegmentRecord seg = QuerySegments(link_);
  if (!seg.ok) return failWith(seg.error == "aborted" ? "aborted" : seg.error);
  if (!seg.note.empty()) note(seg.note);
  status(0, "Download this segment");
  status(1, "Segment " + std::to_string(seg.lastRecorded) + " is last one recorded.");
  // An explicit segment comes first, then the chooser callback, and otherwise the last segment
  // recorded. A chooser that returns nothing cancels the download after an abort byte.
  std::optional<int> chosen = options_.segment;
  if (!chosen)
    chosen = options_.chooseSegment ? options_.chooseSegment(seg.segments, seg.lastRecorded)
                                    : std::optional<int>(seg.lastRecorded);
  if (!chosen) {
    link_.abortTransfer();
    result_.cancelled = true;
    return failWith("cancelled");
  }
  if (*chosen < 1 || *chosen > seg.segments)
    return failWith("The box has " + std::to_string(seg.segments) +
                    " segments; there is no segment " + std::to_string(*chosen) + ".");
  link_.flushInput();
  // 0xE4 followed by the segment number as one raw byte selects the segment for all the fetches
  // that follow.
  link_.write(std::string{static_cast<char>(0xE4), static_cast<char>(*chosen)});

  reduction::SecondGenRecording rec;
  rec.firmware = id_.versionText();
  rec.notice = kNotice;
  int fetched = 0;
  const reduction::SlotRecording* rpmReference = nullptr;
  // First estimates come from the program's table: rows 1..5 are RPM, rows from 6 are analog, rows
  // 26..29 are switches and rows 30..31 are timers. The masks replace them one group at a time.
  expectGroup(0, static_cast<std::size_t>(usedRows(1, 5)));
  expectGroup(1, static_cast<std::size_t>(usedRows(6, seg.analogChannels)));
  expectGroup(2, static_cast<std::size_t>(usedRows(26, 4)));
  expectGroup(3, static_cast<std::size_t>(usedRows(30, 2)));
  // RPM slots 1..5.
  const auto rpmMask = mask(0xE2, 1);
  if (!rpmMask)
    return failWith(link_.aborted() ? "aborted" : "The box did not send its RPM channel mask.");
  std::vector<int> rpmSlots;
  for (int k = 0; k < 5; ++k)
    if (wantChannel(1 + k, (*rpmMask >> k) & 1)) rpmSlots.push_back(k);
  expectGroup(0, rpmSlots.size());
  for (int k : rpmSlots) {
    const int row = 1 + k;
    // Slot 1 uses the engine PPR and the other slots use their row's PPR.
    const double ppr = k == 0 ? pprs_.engine : pprs_.rows[static_cast<std::size_t>(row)];
    Fetched f = fetch2(static_cast<std::uint8_t>(0xA0 + k), row, ChannelKind::Rpm, 0, ppr);
    if (!f.ok) return false;
    rec.rpm[static_cast<std::size_t>(k)] = {std::move(f.samples), f.pre2.freq(), f.pre2.clock(),
                                            static_cast<float>(ppr)};
    // RPM channels 2..5 run at the box's general rate; channel 1 may not.
    if (k > 0 || !rpmReference) rpmReference = &rec.rpm[static_cast<std::size_t>(k)];
    ++fetched;
  }
  // Analog slots 1..19 or 20.
  const auto lowMask = mask(0xE3, 1);
  // The high mask is asked for only after the low one arrives. Its three bytes sit above the low
  // byte: low 01h with high 000002h gives 201h, which is slots 1 and 10. Only the first
  // analogChannels bits are looked at.
  const auto highMask = lowMask ? mask(0xE6, 3) : std::nullopt;
  if (!lowMask || !highMask)
    return failWith(link_.aborted() ? "aborted" : "The box did not send its analog channel mask.");
  const std::uint32_t analogMask = *lowMask | (*highMask << 8);
  std::vector<std::pair<std::size_t, Preamble2>> slowThermocouples;
  std::optional<std::size_t> ordinaryAnalog;  // the group's rate and length for thermocouples
  std::vector<int> analogSlots;
  for (int k = 0; k < seg.analogChannels; ++k)
    if (wantChannel(6 + k, (analogMask >> k) & 1)) analogSlots.push_back(k);
  expectGroup(1, analogSlots.size());
  for (int k : analogSlots) {
    const int row = 6 + k;
    Fetched f = fetch2(static_cast<std::uint8_t>(0xB0 + k), row, ChannelKind::Analog, 0, 0);
    if (!f.ok) return false;
    const auto slot = static_cast<std::size_t>(k);
    // A thermocouple whose preamble has n[4] equal to 8 is set aside to be stretched later. The
    // first other analog slot fetched sets the group's rate and length.
    if (f.pre2.thermocouple && f.pre2.n[4] == 8)
      slowThermocouples.emplace_back(slot, f.pre2);
    else if (!ordinaryAnalog)
      ordinaryAnalog = slot;
    rec.analog[slot] = {std::move(f.samples), f.pre2.freq(), f.pre2.clock(), 0};
    ++fetched;
  }
  // The analog group shares one rate and length: a slow thermocouple's values
  // are repeated over the samples each stands for.
  const reduction::SlotRecording* group =
      ordinaryAnalog ? &rec.analog[*ordinaryAnalog] : rpmReference;
  for (const auto& [slot, pre] : slowThermocouples) {
    auto& tc = rec.analog[slot];
    const int factor =
        group ? thermocoupleRepeat(pre, tc.samples.size(), group->samples.size()) : 1;
    if (factor == 1) continue;
    // After the values are repeated, the slot takes the group's frequency and clock so that it
    // matches the group's timing.
    repeatSamples(tc.samples, factor, group->samples.size());
    tc.freq = group->freq;
    tc.clock = group->clock;
  }
  // Switches in analog slots 21..24.
  const auto switchMask = mask(0xE5, 1);
  if (!switchMask)
    return failWith(link_.aborted() ? "aborted" : "The box did not send its switch mask.");
  // Only the low four bits count. Switches do not go through wantChannel, so their table rows are
  // neither checked nor changed. Switch k is decoded with bit 1 << k and stored in analog slot 20
  // + k.
  expectGroup(2, static_cast<std::size_t>(std::popcount(*switchMask & 0x0Fu)));
  for (int k = 0; k < 4; ++k) {
    if (!((*switchMask >> k) & 1)) continue;
    Fetched f = fetch2(static_cast<std::uint8_t>(0xC8 + k), 26 + k, ChannelKind::Switch, 1 << k, 0);
    if (!f.ok) return false;
    rec.analog[static_cast<std::size_t>(20 + k)] = {std::move(f.samples), f.pre2.freq(),
                                                    f.pre2.clock(), 0};
    ++fetched;
  }
  // Timers.
  const auto timerMask = mask(0xE7, 1);
  if (!timerMask)
    return failWith(link_.aborted() ? "aborted" : "The box did not send its timer mask.");
  // Only the low two bits count, and as with switches the table is not consulted. Timer times are
  // kept as floats in the recording.
  expectGroup(3, static_cast<std::size_t>(std::popcount(*timerMask & 0x03u)));
  for (int k = 0; k < 2; ++k) {
    if (!((*timerMask >> k) & 1)) continue;
    Fetched f = fetch2(static_cast<std::uint8_t>(0xD0 + k), 30 + k, ChannelKind::Timer, 0, 0);
    if (!f.ok) return false;
    for (double t : f.times)
      rec.timers[static_cast<std::size_t>(k)].push_back(static_cast<float>(t));
    ++fetched;
  }
  // Channels turned down in wantChannel and masks of zero both leave fetched at 0, and that is
  // reported as no data rather than written out as an empty file.
  if (fetched == 0) {
    result_.noChannels = true;
    return failWith(
        "There appears to be no valid data recorded for this Segment.  You might want to try "
        "again, selecting a different segment.");
  }
  const auto written = reduction::writeDatFile(dat, rec);
  if (!written) return failWith("can't write " + dat.string() + ": " + written.error);
  return true;
}

// Asks for the preamble up to three times. A lost packet stops the download at once, while an
// unparsable one is drained and asked for again. After three bad preambles the channel is noted
// and skipped (ok true, kind Unknown); the number in the note is the command minus A0h plus 1, so
// A2h reads as Channel3.
Fetched Downloader::fetch1(std::uint8_t command) {
  Fetched f;
  std::optional<Preamble1> p;
  std::string last;
  for (int attempt = 0; attempt < 3 && !p; ++attempt) {
    link_.flushInput();
    link_.writeByte(command);
    const PacketResult pre = link_.receivePacket();
    if (pre.status != LinkStatus::Ok) {
      preambleLost(pre);
      return f;
    }
    last = pre.data;
    p = parsePreamble1(pre.data);
    if (!p) link_.drainQuiet();
  }
  if (!p) {
    note("This channel's data may not be correct.  Unexpected result from Channel" +
         std::to_string(command - 0xA0 + 1) + "  Buffer = " + last);
    f.ok = true;  // skipped, not failed
    f.pre1.kind = ChannelKind::Unknown;
    return f;
  }
  f.pre1 = *p;
  const bool lap = p->kind == ChannelKind::LapTimer;
  status(1, lap                  ? "Getting lap timer data"
            : p->kindNumber == 1 ? "Getting Engine RPM data"
                                 : "Getting Channel " + std::to_string(p->kindNumber) + " data");
  double ppr = 0;
  // Kind number 1 is the engine and uses the engine PPR; 2 and above use the PPR of that row; 0
  // uses none.
  if (p->kindNumber == 1)
    ppr = pprs_.engine;
  else if (p->kindNumber >= 2)
    ppr = pprs_.rows[static_cast<std::size_t>(p->kindNumber)];
  const std::int32_t k = rpmConstant1(p->clock, ppr, p->kindNumber == 1);
  // The box starts each channel with one second of samples that are not part of the recording.
  receiveSamples(
      command, f,
      [&](Fetched&) {
        return SampleDecoder(lap ? ChannelKind::LapTimer : p->kind, k, true, 0,
                             lap ? 0 : static_cast<std::size_t>(p->rate) + 1, p->clock);
      },
      lap);
  return f;
}

// Bit k of the identity's mask asks for channel A0h + k (a mask of 05h gives A0h and A2h), and B0h
// is added when the identity reports the extra channel. A mask of zero fails, listing the
// identity's bytes.
bool Downloader::firstGeneration(const std::filesystem::path& dat) {
  const std::uint8_t bits = id_.channelMask();
  if (bits == 0) {
    std::string text;
    for (std::uint8_t b : id_.bytes) text += std::to_string(b) + "\n";
    return failWith(text + "IDResponse%(6) invalid = " + std::to_string(bits));
  }
  std::vector<std::uint8_t> commands;
  for (int k = 0; k < 8; ++k)
    if ((bits >> k) & 1) commands.push_back(static_cast<std::uint8_t>(0xA0 + k));
  if (id_.extraChannel()) commands.push_back(0xB0);
  expectGroup(0, commands.size());

  std::array<std::vector<std::int16_t>, 4> blocks;
  std::array<bool, 4> present{};
  std::vector<double> lapTimes;
  std::vector<bool> lapOdd;
  int rate = 0;
  std::int32_t clock = 0;
  std::int32_t lapClock = 0;
  for (std::uint8_t command : commands) {
    Fetched f = fetch1(command);
    if (!f.ok) return false;
    if (f.pre1.kind == ChannelKind::Unknown) continue;
    // The lap timer sets bit 80h of kinds. Its times and odd flags are kept to be turned into
    // marks once the engine block's rate is known.
    if (f.pre1.kind == ChannelKind::LapTimer) {
      result_.kinds |= 0x80;
      lapTimes = std::move(f.times);
      lapOdd = std::move(f.odd);
      lapClock = f.pre1.clock;
      continue;
    }
    const int block = f.pre1.kindNumber;  // 1..4
    result_.kinds |= 1 << (block - 1);
    // The first block seen sets rate and clock until block 1 arrives, and block 1 then overrides
    // them. A block number that comes up twice keeps the later samples.
    if (block == 1 || rate == 0) {
      rate = f.pre1.rate;
      clock = f.pre1.clock;
    }
    blocks[static_cast<std::size_t>(block - 1)] = std::move(f.samples);
    present[static_cast<std::size_t>(block - 1)] = true;
  }
  if (result_.kinds == 0) {
    // No channel came with a kind the program knows: the recording is all but empty.
    if (prompts_.ask("Varnix",
                     "More than 98 percent zeros detected.  Do you want to keep the file?",
                     common::Buttons::YesNo, common::Icon::Question) != common::Answer::Yes)
      return failWith("More than 98 percent zeros detected; the file was not kept.");
    // Kept as it came: four channels without samples.
    reduction::FirstGenRecording empty;
    // The rate of 1 and the four empty blocks let the file be written and read back even though it
    // has no samples.
    empty.notice = kNotice;
    empty.freqHz1 = 1;
    empty.enginePPR = static_cast<float>(pprs_.engine);
    empty.blocks.assign(4, {});
    const auto written = reduction::writeDatFile(dat, empty);
    if (!written) return failWith("can't write " + dat.string() + ": " + written.error);
    return true;
  }
  if (!present[0])
    return failWith("The box sent no engine channel, so the recording has no time base.");
  reduction::FirstGenRecording rec;
  rec.notice = kNotice;
  rec.freqHz1 = static_cast<std::int16_t>(rate);
  rec.clock1 = rec.clock2 = rec.clock3 = clock;
  rec.enginePPR = static_cast<float>(pprs_.engine);
  for (int k = 0; k < 3; ++k)
    rec.ppr[static_cast<std::size_t>(k)] =
        static_cast<std::int16_t>(pprs_.rows[static_cast<std::size_t>(k + 2)]);
  const std::size_t length = blocks[0].size();
  // Blocks up to the highest one present are written; with blocks 1 and 3, for example, block 2 is
  // written filled with zeros.
  int highest = 1;
  for (int k = 1; k < 4; ++k)
    if (present[static_cast<std::size_t>(k)]) highest = k + 1;
  if (result_.kinds & 0x80) {
    // A lap timer always makes at least three blocks, and block 3 becomes the marks, replacing any
    // recorded block 3.
    highest = std::max(highest, 3);
    rec.freqHz3 = reduction::kLapMarkBlock;
    rec.clock2 = lapClock;
    // Lap values become marks in the sample they fall in: 10000 x the fraction of
    // the sample after its start; odd tick counts are kept as negative marks.
    std::vector<std::int16_t> marks(length, 0);
    for (std::size_t i = 0; i < lapTimes.size(); ++i) {
      // At a rate of 100, a lap at 12.3456 s falls at 1234.56, so it lands in sample 1234 with a
      // mark of about 5600, or −5600 when its tick count is odd. Laps past the end are dropped,
      // and a later lap in the same sample overwrites an earlier one.
      const double at = lapTimes[i] * rate;
      const auto n = static_cast<std::size_t>(std::floor(at));
      if (n >= length) continue;
      auto v = static_cast<std::int16_t>(roundHalfEven((at - std::floor(at)) * 10000));
      if (v == 0) v = 1;  // 0 would read as no mark
      if (lapOdd[i]) v = static_cast<std::int16_t>(-v);
      if (v == -99) v = -100;
      marks[n] = v;
    }
    blocks[2] = std::move(marks);
    present[2] = true;
    // The count is capped at 32767 to fit its 16-bit field.
    rec.laps = static_cast<std::int16_t>(std::min<std::size_t>(lapTimes.size(), 32767));
  }
  for (int k = 0; k < highest; ++k) {
    auto& b = blocks[static_cast<std::size_t>(k)];
    // Every block as long as the engine block: shorter ones hold their last value.
    const std::int16_t fill = (k == 2 && (result_.kinds & 0x80)) ? 0 : (b.empty() ? 0 : b.back());
    // resize also cuts longer blocks down to the engine block's length. With 1000 engine samples
    // and a block 2 of 990, the last 10 repeat block 2's final value.
    b.resize(length, fill);
    rec.blocks.push_back(b);
  }
  const auto written = reduction::writeDatFile(dat, rec);
  if (!written) return failWith("can't write " + dat.string() + ": " + written.error);
  return true;
}

}  // namespace

// The Downloader works on a copy of the table, so a failed or cancelled download leaves the
// caller's table as it was. Failure sends an abort byte and always leaves an error message;
// success copies the table back and completes the progress meter.
DownloadResult DownloadRecording(LoggerLink& link, const LoggerIdentity& identity,
                                 const std::filesystem::path& datPath,
                                 channels::ChannelTable& table, const channels::ChannelPPRs& pprs,
                                 const DownloadOptions& options, common::Prompts& prompts) {
  DownloadResult result;
  channels::ChannelTable work = table;
  Downloader d(link, identity, work, pprs, options, prompts, result);
  const bool ok =
      identity.secondGeneration() ? d.secondGeneration(datPath) : d.firstGeneration(datPath);
  if (!ok) {
    link.abortTransfer();
    if (link.aborted()) result.aborted = true;
    if (result.error.empty()) result.error = "the download failed";
    return result;
  }
  table = work;
  d.finished();
  result.ok = true;
  return result;
}

}  // namespace vnx::logger
