#pragma once
// Small recordings written as real .DAT files in a temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/common/text_file.h"
#include "core/reduction/dat_file.h"

namespace vnx::reduction::testing {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    for (;;) {
      path_ = fs::temp_directory_path() / ("vnx-reduction-" + std::to_string(rd()));
      std::error_code ec;
      if (fs::create_directory(path_, ec)) break;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string bytesOf(const fs::path& path) { return common::readFileBytes(path).value_or("<missing>"); }

inline void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::int16_t> ramp(int n, int start, int by) {
  std::vector<std::int16_t> v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<std::int16_t>(start + i * by));
  return v;
}

// A Varnix II recording at 100 samples per second: engine RPM, a second RPM
// channel, one analog channel, switch 1 and a lap-beacon timer.
inline SecondGenRecording varnixTwo(int n = 200) {
  SecondGenRecording rec;
  rec.notice = "test notice";
  rec.rpm[0] = slotAtRate(100, ramp(n, 1000, 10), 2.0f);
  rec.rpm[1] = slotAtRate(100, ramp(n, 50, 1), 4.0f);
  rec.analog[0] = slotAtRate(100, ramp(n, 0, 3));
  std::vector<std::int16_t> sw(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) sw[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i / 10) % 2);
  rec.analog[20] = slotAtRate(100, sw);
  rec.timers[0] = {0.25f, 0.75f, 1.25f, 1.75f};
  return rec;
}

// A four-block first-generation recording at 10 samples per second; block k
// holds k * 1000 + stored index.
inline FirstGenRecording varnixOne(int n = 50, bool lapMarks = false) {
  FirstGenRecording rec;
  rec.notice = "old box";
  rec.freqHz1 = 10;
  rec.freqHz3 = lapMarks ? kLapMarkBlock : 0;
  rec.clock1 = 1000;
  rec.enginePPR = 2.0f;
  rec.ppr = {4, 0, 1};
  for (int k = 1; k <= 4; ++k) rec.blocks.push_back(ramp(n, k * 1000, 1));
  return rec;
}

}  // namespace vnx::reduction::testing
