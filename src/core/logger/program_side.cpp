#include "core/logger/program_side.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/logger/download_decode.h"

namespace vnx::logger {

namespace {

constexpr int kFlags = 14;
constexpr int kMaxRepairs = 10;
// Every restart cuts the stream, so the loop ends anyway; this is a backstop.
constexpr int kMaxRestarts = 100000;
constexpr std::string_view kUnusual = "Unusual data recorded.  Can not analyze.";
constexpr std::string_view kUnusable = "Data appears to be corrupted and can not be used.";
constexpr std::string_view kTitle = "Download";

std::uint8_t at(const std::string& s, std::int64_t i) {
  return static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)]);
}

bool markerAt(const std::string& s, std::int64_t i) {
  return i >= 0 && i + 2 <= static_cast<std::int64_t>(s.size()) && at(s, i) == 0xFF &&
         at(s, i + 1) == 0xFF;
}

// The winning run of markers: the first longest one.
struct Run {
  std::int64_t firstMarker = -1;  // 0-based positions of its first and last markers
  std::int64_t lastMarker = -1;
  std::int64_t count = 0;
};

Run longestRun(const std::string& s, std::string_view marker) {
  Run best, current;
  std::size_t pos = s.find(marker);
  while (pos != std::string::npos) {
    const std::size_t after = pos + marker.size();
    const bool starts =
        current.count == 0 || (after < s.size() && static_cast<std::uint8_t>(s[after]) == 0xFF);
    if (starts) current = Run{static_cast<std::int64_t>(pos), -1, 0};
    current.lastMarker = static_cast<std::int64_t>(pos);
    ++current.count;
    if (current.count > best.count) best = current;
    pos = s.find(marker, pos + 2);
  }
  return best;
}

// A value that reads FFFFh (an RPM too slow for the box's counter) looks like a
// marker and counts in the run. When such a value is the run's last occurrence,
// the grid would be laid off it: the run's last occurrence at the offset within
// a frame that most of its occurrences share is the true last marker.
std::int64_t lastGridMarker(const std::string& s, std::string_view marker, const Run& run,
                            std::int64_t L) {
  std::vector<std::int64_t> at;
  for (std::size_t pos = s.find(marker, static_cast<std::size_t>(run.firstMarker));
       pos != std::string::npos && static_cast<std::int64_t>(pos) <= run.lastMarker;
       pos = s.find(marker, pos + 2))
    at.push_back(static_cast<std::int64_t>(pos));
  std::map<std::int64_t, std::int64_t> shared;
  for (const std::int64_t p : at) ++shared[p % L];
  const std::int64_t lastOffset = run.lastMarker % L;
  std::int64_t offset = lastOffset;
  for (const auto& [o, n] : shared)
    if (n > shared[offset]) offset = o;
  if (offset == lastOffset) return run.lastMarker;
  for (auto it = at.rbegin(); it != at.rend(); ++it)
    if (*it % L == offset) return *it;
  return run.lastMarker;
}

struct Grid {
  bool found = false;
  std::int64_t phase = 0;     // 0-based start of frame 0
  std::int64_t frames = 0;    // F
  std::int64_t runStart = 0;  // 1-based start of the winning run (at least 10)
};

Grid findGrid(const std::string& s, std::int64_t L) {
  static const std::string shortMarker("\xFF\xFF", 2);
  static const std::string longMarker("\xFE\xFF\xFF\xFF", 4);
  Run run = longestRun(s, shortMarker);
  std::int64_t frameOffset = 0;
  std::string_view marker = shortMarker;
  if (run.count <= 2) {
    run = longestRun(s, longMarker);
    marker = longMarker;
    frameOffset = 2;
    if (run.count <= 2) return {};
  }
  run.lastMarker = lastGridMarker(s, marker, run, L);
  const std::int64_t p = run.lastMarker + 1 + frameOffset;  // 1-based frame start
  std::int64_t phase = p - L * roundHalfEven(static_cast<double>(p) / static_cast<double>(L));
  if (phase < 1) phase += L;
  const std::int64_t len = static_cast<std::int64_t>(s.size());
  Grid g;
  g.found = true;
  g.phase = phase - 1;
  g.frames = roundHalfEven(static_cast<double>(len) / static_cast<double>(L) - 1.0);
  // The rounding can reach past the end of the stream: only whole frames count.
  g.frames = std::clamp<std::int64_t>(g.frames, 0, (len - g.phase) / L);
  g.runStart = std::max<std::int64_t>(10, run.lastMarker + 1 - run.count * L);
  return g;
}

std::int32_t rpmK(double ppr) {
  double k = 444444.44 / ppr * 60.0;
  if (!(k < 2.0e9)) k = 2.0e9;  // K ÷ v above 32000 reads 0 anyway
  return static_cast<std::int32_t>(roundHalfEven(k));
}

ProgramSideResult refuse(ProgramSideResult r, ProgramSideOutcome outcome, std::string_view text) {
  r.outcome = outcome;
  r.messages.emplace_back(text);
  return r;
}

}  // namespace

ProgramSideResult convertProgramSide(const ProgramSideInput& input) {
  ProgramSideResult r;
  const bool ez = input.box == ProgramSideBox::VarnixEZ;
  const std::string use = ez ? std::string("Y") + std::string(kFlags - 1, 'N') : input.channelUse;
  const int rate = ez ? 50 : input.rate;
  if (use.size() != kFlags || use[0] != 'Y' || use.find_first_not_of("YN") != std::string::npos) {
    r.error = "the channel-use text must be 14 flags Y/N, the first Y";
    return r;
  }
  if (rate <= 0) {
    r.error = "the stream rate must be positive";
    return r;
  }
  std::vector<int> used;  // flag numbers 1..14
  for (int f = 0; f < kFlags; ++f)
    if (use[static_cast<std::size_t>(f)] == 'Y') used.push_back(f + 1);
  const std::int64_t P = 2 * static_cast<std::int64_t>(used.size()) + 2;
  const std::int64_t L = P + 2;
  r.frameLength = L;

  std::string s;
  for (const auto& c : input.chunks) s += c;
  r.streamLength = s.size();

  // Find the grid, repair garbled markers, cut a bad beginning and try again.
  Grid grid;
  bool corrupted = false;
  for (int restart = 0;; ++restart) {
    if (restart > kMaxRestarts)
      return refuse(std::move(r), ProgramSideOutcome::Unusable, kUnusable);
    grid = findGrid(s, L);
    if (!grid.found) return refuse(std::move(r), ProgramSideOutcome::Unusual, kUnusual);
    auto start = [&](std::int64_t k) { return grid.phase + k * L; };
    int repairs = 0;
    std::int64_t badAt = -1;
    for (std::int64_t k = 0; k < grid.frames;) {
      if (markerAt(s, start(k))) {
        ++k;
        continue;
      }
      // A next frame past the end of the stream cannot speak against a repair.
      const bool nextFits = start(k + 1) + 2 <= static_cast<std::int64_t>(s.size());
      if ((nextFits && !markerAt(s, start(k + 1))) || repairs >= kMaxRepairs) {
        badAt = k;
        break;
      }
      s[static_cast<std::size_t>(start(k))] = '\xFF';
      s[static_cast<std::size_t>(start(k)) + 1] = '\xFF';
      ++repairs;
      k = 0;
    }
    if (badAt < 0) break;
    corrupted = true;
    if (badAt == 0 && s.size() > 50) {
      const std::size_t cut = static_cast<std::size_t>(grid.runStart + L - 1);
      s.erase(0, std::min(cut, s.size()));
      continue;
    }
    if (10 * badAt > grid.frames) {
      r.messages.push_back(
          "Data seems to be corrupted.  Only the first " +
          common::formatPicture(
              100.0 * static_cast<double>(badAt) / static_cast<double>(grid.frames), "###0") +
          " % can be used.");
      grid.frames = badAt;
      break;
    }
    return refuse(std::move(r), ProgramSideOutcome::Unusable, kUnusable);
  }
  r.frames = grid.frames;
  if (corrupted && r.streamLength > 0)
    r.messages.push_back("Data was corrupted and only " +
                         common::formatPicture(static_cast<double>(grid.frames * L) /
                                                   static_cast<double>(r.streamLength) * 100.0,
                                               "##0") +
                         " % could be salvaged.");

  // Frames 0, 1 and F - 1 are not used; holding needs two entries to write anything.
  const std::int64_t first = 2, last = grid.frames - 2;
  if (last - first + 1 < 2) return refuse(std::move(r), ProgramSideOutcome::Unusual, kUnusual);
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  auto payload = [&](std::size_t j) {
    return grid.phase + (first + static_cast<std::int64_t>(j)) * L + 2;
  };
  auto word = [&](std::size_t j, std::int64_t offset) {
    const std::int64_t i = payload(j) + offset;  // whole frames only, so i + 1 is inside s
    return static_cast<std::int64_t>(at(s, i)) | (static_cast<std::int64_t>(at(s, i + 1)) << 8);
  };

  // Counter clean-up: single bad counters are smoothed, a fall to a low value that
  // the next frame continues is the 16-bit counter wrapping.
  std::vector<std::int64_t> raw(n), stored(n);
  for (std::size_t j = 0; j < n; ++j) raw[j] = word(j, 0);
  std::int64_t a = 0, b = 0, wrap = 0;
  for (std::size_t j = 0; j < n; ++j) {
    std::int64_t c = raw[j];
    if (c >= b) {
      // in order
    } else if (c >= a) {
      // The previous counter was too high. With no frame before it, it is taken
      // as one frame earlier than this one rather than halfway to zero.
      stored[j - 1] = j >= 2 ? roundHalfEven(static_cast<double>(c + wrap + stored[j - 2]) / 2.0)
                             : c + wrap - 1;
    } else if (c < a) {
      if (j + 1 < n) {
        const std::int64_t d = raw[j + 1];
        if (std::llabs(d + 2 * a - 3 * b) < 10)
          c = roundHalfEven(static_cast<double>(d + b) / 2.0);
        else if (d >= c)
          wrap += 65536;
      } else {
        c = b + 1;  // the last entry has no next counter to tell a wrap from a glitch
      }
    }
    stored[j] = c + wrap;
    a = b;
    b = c;
  }
  std::int64_t total = 0;
  for (std::size_t j = 1; j < n; ++j) total += std::max<std::int64_t>(0, stored[j] - stored[j - 1]);
  const std::int64_t room = (std::numeric_limits<std::int32_t>::max() - reduction::kData2Start) /
                            2 / static_cast<std::int64_t>(used.size());
  if (total > room) return refuse(std::move(r), ProgramSideOutcome::Unusual, kUnusual);

  auto& rec = r.recording;
  rec.firmware = ez ? "22.1 " : "21.1 ";
  rec.numRpmChannels = 2;
  rec.numAnalogChannels = 12;
  rec.numSwitchChannels = 0;
  rec.numTimerChannels = 0;
  const auto freq = static_cast<std::int32_t>(roundHalfEven(16000800.0 / rate));
  auto clear = [&](reduction::SlotRecording& slot) {
    slot.clock = 16000000;
    slot.freq = freq;
    slot.ppr = 1;
  };
  for (int i = 0; i < 5; ++i) clear(rec.rpm[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 20; ++i) clear(rec.analog[static_cast<std::size_t>(i)]);

  for (std::size_t ord = 0; ord < used.size(); ++ord) {
    const int flag = used[ord];
    const bool rpm = flag <= 2;
    double ppr = 0;
    if (flag == 1) ppr = input.enginePpr < 0.5 ? 1.0 : input.enginePpr;
    if (flag == 2) ppr = input.row2Ppr > 0 ? input.row2Ppr : 60.0;
    const std::int32_t k = rpm ? rpmK(ppr) : 0;
    std::vector<std::int16_t> values(n);
    for (std::size_t j = 0; j < n; ++j) {
      std::int64_t v = word(j, 2 * static_cast<std::int64_t>(ord + 1));
      if (v >= 0xFFFE) v = 0;
      if (rpm && v != 0) {
        v = k / v;
        if (v > 32000) v = 0;
      }
      values[j] = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    }
    if (flag == 14) {
      std::int64_t zeros = 0, sum = 0;
      for (auto v : values) {
        if (v == 0) ++zeros;
        sum += v;
      }
      const auto nonZero = static_cast<std::int64_t>(n) - zeros;
      if (nonZero > 0 && 20 * zeros > static_cast<std::int64_t>(n)) {
        const auto mean = static_cast<std::int16_t>(
            roundHalfEven(static_cast<double>(sum) / static_cast<double>(nonZero)));
        for (auto& v : values)
          if (v == 0) v = mean;
      }
    }
    // Lost frames hold the value of the frame that follows the gap.
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(total));
    for (std::size_t j = 1; j < n; ++j)
      samples.insert(samples.end(),
                     static_cast<std::size_t>(std::max<std::int64_t>(0, stored[j] - stored[j - 1])),
                     values[j]);
    auto& slot = rpm ? rec.rpm[static_cast<std::size_t>(flag - 1)]
                     : rec.analog[static_cast<std::size_t>(flag - 3)];
    slot.samples = std::move(samples);
    if (rpm) slot.ppr = static_cast<float>(ppr);
  }
  r.outcome = ProgramSideOutcome::Converted;
  return r;
}

std::string programSideDump(const ProgramSideInput& input) {
  const bool ez = input.box == ProgramSideBox::VarnixEZ;
  std::size_t length = 0;
  for (const auto& c : input.chunks) length += c.size();
  const auto used =
      static_cast<std::size_t>(std::count(input.channelUse.begin(), input.channelUse.end(), 'Y'));
  const std::size_t p = ez ? 4 : 2 * used + 2;
  std::string out;
  out.reserve(32 + 5 * length);
  auto line = [&](std::string_view t) {
    out += t;
    out += "\r\n";
  };
  line(std::to_string(length));
  line(std::to_string(p));
  line(std::to_string(input.chunks.size()));
  line(std::to_string(ez ? 50 : input.rate));
  line(ez ? std::string("Y") + std::string(kFlags - 1, 'N') : input.channelUse);
  for (const auto& c : input.chunks)
    for (char ch : c) line(std::to_string(static_cast<unsigned>(static_cast<unsigned char>(ch))));
  return out;
}

ProgramSideFile writeProgramSideTest(const ProgramSideInput& input,
                                     const std::filesystem::path& datFile,
                                     const std::filesystem::path& dumpFile,
                                     common::Prompts& prompts) {
  ProgramSideFile out;
  if (!dumpFile.empty()) (void)common::writeFileAtomic(dumpFile, programSideDump(input));
  out.conversion = convertProgramSide(input);
  const auto& c = out.conversion;
  if (c.outcome == ProgramSideOutcome::BadInput) {
    out.error = c.error;
    return out;
  }
  for (const auto& m : c.messages)
    prompts.message(kTitle, m, c.converted() ? common::Icon::Warning : common::Icon::Critical);
  if (!c.converted()) return out;
  const auto written = reduction::writeDatFile(datFile, c.recording);
  out.written = written.ok;
  if (!written.ok) {
    out.error = written.error;
    prompts.message(kTitle, "Could not write " + datFile.string() + ": " + written.error,
                    common::Icon::Critical);
  }
  return out;
}

}  // namespace vnx::logger
