#pragma once
// The .DAT channel data file: its two header families, reading the header and
// writing a whole recording. Positions stored in a header are 1-based file
// positions; all numbers are little-endian.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"

namespace vnx::reduction {

inline constexpr std::size_t kHeader1Size = 102;
inline constexpr std::size_t kHeader2Size = 1634;
inline constexpr std::int32_t kData1Start = 103;   // DataStartByteCh1 as the download writes it
inline constexpr std::int32_t kData2Start = 1635;  // first data position after DatHeader2
inline constexpr int kRpmSlots = 10;
inline constexpr int kAnalogSlots = 50;
inline constexpr int kTimerSlots = 10;
inline constexpr std::int16_t kMissing = -99;  // a sample that does not exist
inline constexpr std::int32_t kImportClock = 16000000;  // ticks per second of imported data

// One slot of a second-generation group table.
struct DatSlot {
  std::int32_t strt = 0;   // position of the first sample; 0 = not recorded
  std::int32_t freq = 0;   // clock ticks per sample
  std::int32_t clock = 0;  // clock ticks per second
  std::int32_t pts = 0;    // number of samples
  float ppr = 0;           // pulses per revolution the stored RPM was computed with
};

// DatHeader2, 1634 bytes. Text fields hold the field's bytes as read (padding
// included); the writer pads or cuts them to the field width.
struct DatHeader2 {
  std::string product;  // 15: "Var-nix v" + firmware version
  std::string notice;   // 31: byte 26 + notice
  std::int16_t numRpmChannels = 0;
  std::array<DatSlot, kRpmSlots> rpm{};
  std::int16_t numAnalogChannels = 0;
  std::array<DatSlot, kAnalogSlots> analog{};
  std::int16_t numSwitchChannels = 0;
  std::array<std::uint8_t, 200> switchTable{};  // reserved: kept as it stands
  std::int16_t numTimerChannels = 0;
  std::array<std::int32_t, kTimerSlots> timerStrt{};
  std::array<std::int32_t, kTimerSlots> timerCount{};  // 4-byte values per timer slot
  std::string reserved;  // 100
};

// DatHeader1, 102 bytes.
struct DatHeader1 {
  std::string product;  // 15: "Var-nix v1.1"
  std::string notice;   // 28: byte 26 + notice
  std::int16_t laps = 0;
  std::int16_t channels = 0;  // blocks, 1..4
  std::int16_t freqHz1 = 0;
  std::int16_t freqHz2 = 0;  // 0 = FreqHz1
  std::int16_t freqHz3 = 0;  // 0 = FreqHz1, -99 = block 3 holds lap marks
  std::int32_t clock1 = 0;
  std::int32_t clock2 = 0;
  std::int32_t clock3 = 0;
  std::int32_t dataStartByteCh1 = kData1Start;
  std::int32_t engPts = 0;
  std::int32_t axlePts = 0;
  std::int32_t wheelPts = 0;
  float enginePPR = 0;
  std::array<std::int16_t, 3> ppr{};  // blocks 2..4
  std::string reserved;               // 11
};

inline constexpr std::int16_t kLapMarkBlock = -99;  // FreqHz3 value: block 3 holds lap marks

// Exact byte layouts (packed, little-endian).
std::string serializeHeader2(const DatHeader2& header);
std::string serializeHeader1(const DatHeader1& header);
// bytes must hold at least kHeader2Size / kHeader1Size bytes.
DatHeader2 parseHeader2(std::string_view bytes);
DatHeader1 parseHeader1(std::string_view bytes);

enum class DatFamily { None, First, Second };

// The family and model a Product text stands for: "v21." Umbrax II (model 1),
// "v22." Varnix EZ (model 2), any other major version of 2 or more Varnix II
// (model 0), else first generation. Empty when the text lacks "Var-nix".
struct ProductKind {
  DatFamily family = DatFamily::None;
  int SecondGeneration = 0;
  int LoggerModel = 0;
};
ProductKind classifyProduct(std::string_view product);

// What ReadDatHeader found. A file that could not be opened, or one that is
// damaged, has no data (the loaders give nothing).
struct DatInfo {
  std::filesystem::path path;
  bool opened = false;
  bool damaged = false;
  std::string message;  // the damaged-file message when damaged
  std::string problem;  // what is wrong, when damaged (also inside message)
  DatFamily family = DatFamily::None;
  // The family the Product text names, also for a damaged file: its header
  // fields (as far as the file holds them) are then kept for display only.
  DatFamily headerFamily = DatFamily::None;
  int SecondGeneration = 0;
  int LoggerModel = 0;
  std::uint64_t fileSize = 0;
  DatHeader1 header1;  // filled for the first generation
  DatHeader2 header2;  // filled for the second generation
  bool hasData() const { return opened && !damaged && family != DatFamily::None; }
};

DatInfo ReadDatHeader(const std::filesystem::path& path);
// The same checks on bytes already in memory (the fuzz target uses it).
DatInfo readDatHeaderBytes(std::string_view bytes, const std::filesystem::path& path = {});

// "The file:" ... "Has been damaged and is not usable (" + problem + ")."; a
// file that is not ours has the problem "product name = " + its Product text.
std::string damagedFileMessage(const std::filesystem::path& path, std::string_view problem);

// How far past the last sample a timer value may lie and still be a time of
// the recording (a pass can be stamped just after the last sample was stored).
inline constexpr double kTimerSlackSeconds = 2;

// SampleRate of a second-generation slot: integer part of Clock / Freq + 0.5;
// 0 when either is not positive.
int slotSampleRate(const DatSlot& slot);

// ---- Writing a recording ----

// One slot of a second-generation recording. Empty samples = slot not recorded.
struct SlotRecording {
  std::vector<std::int16_t> samples;
  std::int32_t freq = 0;   // clock ticks per sample
  std::int32_t clock = 0;  // clock ticks per second
  float ppr = 0;           // RPM slots only
};
// freq/clock for `rate` samples per second on the import clock.
SlotRecording slotAtRate(int rate, std::vector<std::int16_t> samples, float ppr = 0);

struct SecondGenRecording {
  std::string firmware = "2.38";  // version text after "Var-nix v"; "21.x" Umbrax II, "22.x" EZ
  std::string notice;             // written after byte 26
  std::int16_t numRpmChannels = 5;
  std::int16_t numAnalogChannels = 21;
  std::int16_t numSwitchChannels = 4;
  std::int16_t numTimerChannels = 2;
  std::array<SlotRecording, kRpmSlots> rpm{};
  std::array<SlotRecording, kAnalogSlots> analog{};  // switches are analog slots 21..24
  std::array<std::vector<float>, kTimerSlots> timers{};  // event times in seconds
};

// Blocks hold the values exactly as stored; note that the loader skips each
// block's first stored value, so block k's sample n is stored value n + 1.
struct FirstGenRecording {
  std::string notice;
  std::int16_t laps = 0;
  std::int16_t freqHz1 = 0;
  std::int16_t freqHz2 = 0;
  std::int16_t freqHz3 = 0;  // kLapMarkBlock when block 3 holds lap marks
  std::int32_t clock1 = 0;
  std::int32_t clock2 = 0;
  std::int32_t clock3 = 0;
  float enginePPR = 0;
  std::array<std::int16_t, 3> ppr{};
  std::vector<std::vector<std::int16_t>> blocks;  // 1..4 blocks of equal length
};

// The headers a writer would produce for a recording (positions laid out
// one slot after another from the first data position).
DatHeader2 headerFor(const SecondGenRecording& recording);
DatHeader1 headerFor(const FirstGenRecording& recording);

// Writes the whole .DAT (data, then header) to a temporary file in the
// target's folder and renames it into place; the old file stays until then.
common::FileResult writeDatFile(const std::filesystem::path& path, const SecondGenRecording& recording);
common::FileResult writeDatFile(const std::filesystem::path& path, const FirstGenRecording& recording);

}  // namespace vnx::reduction
