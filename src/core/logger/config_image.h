#pragma once
// The Varnix II configuration block (LoggerImage): four equal sections, each
// ending in a checksum byte. The program reads and edits the first section;
// every byte it does not edit goes back to the box as it came.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/channels/channel_spec.h"

namespace vnx::logger {

// The block sizes a box holds, and the largest the program accepts.
inline constexpr std::array<int, 3> kStandardImageSizes{316, 324, 984};
inline constexpr int kMaxImageBytes = 984;

struct TimerField {
  int mode = 0, edge = 0, first = 0, second = 0;
};
struct RpmField {
  int divisor = 0, ppr = 0, type = 0;  // channel 1's type carries 64 for engine RPM filtering
};
struct AnalogField {
  int divisor = 0, type = 0;
};

// The fields of the first section.
struct ImageFields {
  int timerMask = 0;   // rows 30, 31
  int switchMask = 0;  // rows 26..29
  int switchDivisor = 0;
  int rpmMask = 0;               // rows 1..5
  std::uint32_t analogMask = 0;  // rows 6..25, bit k = analog channel k + 1
  std::array<TimerField, 2> timers{};
  std::array<RpmField, 5> rpm{};
  std::vector<AnalogField> analog;  // 19 or 20
  bool engineFilter() const { return (rpm[0].type & 64) != 0; }
};

bool isThermocoupleType(int type);
// 200 / divisor as "####.#" ("25" for 8); "0" for a divisor of 0.
std::string samplesPerSecondText(int divisor);

class LoggerImage {
 public:
  LoggerImage() = default;
  explicit LoggerImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  std::size_t sectionSize() const { return bytes_.size() / 4; }
  // Analog channels the layout has room for: 19 in a 316-byte block, else 20.
  int analogChannels() const;
  // Holds four sections with room for every field.
  bool layoutFits() const { return bytes_.size() % 4 == 0 && sectionSize() >= 41 + 2 * 19; }
  // The 8-bit sum of section s (0..3); 0 when it is sound.
  std::uint8_t sectionSum(int s) const;
  std::uint8_t totalSum() const;
  // Whole-block sum 0 and at least 40 bytes: what the box's block must show to be used.
  bool sound() const { return bytes_.size() >= 40 && totalSum() == 0; }

  // The first section's fields; bytes outside 1..8 (pulses) or 0..16 (types)
  // are corrected to 1 and noted ("Freq 1 PPR changed to 1").
  ImageFields fields(std::vector<std::string>* notes = nullptr) const;
  // Writes the fields into the first section (its checksum is not touched).
  void setFields(const ImageFields& f);
  // Byte 1 of sections 2..4 becomes 80h and every checksum is made again.
  void sealForSending();

 private:
  std::vector<std::uint8_t> bytes_;
};

// A standard block from a file of one decimal byte value per line; nullopt
// when it cannot be read or does not hold `size` values 0..255.
std::optional<LoggerImage> readStandardImage(const std::filesystem::path& file, std::size_t size);
// "VNXIIConfig.<size>" in the TEXT folder of the program folder.
std::filesystem::path standardImagePath(const std::filesystem::path& programFolder,
                                        std::size_t size);
// One decimal byte value per line, CR LF.
std::string standardImageText(const LoggerImage& image);

}  // namespace vnx::logger
