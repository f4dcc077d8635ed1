// Reading a .DAT header and checking every position, count and timer value in
// it against the file, so that a damaged file is refused before anything in
// it is read as samples. The first problem found is named in the message.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/common/number_text.h"
#include "core/reduction/binary_file.h"
#include "core/reduction/dat_file.h"

namespace vnx::reduction {

namespace {

// Up to `length` bytes from a 0-based offset; fewer at the end, nullopt when unreadable.
using ReadSpan = std::function<std::optional<std::string>(std::uint64_t, std::uint64_t)>;

// Text fields are padded with spaces or NULs; both are cut from the end before a name goes into a
// message.
std::string trimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return std::string(text);
}

std::string num(std::int64_t v) {
  return std::to_string(v);
}
std::string num(double v) {
  return std::string(common::trimBlanks(common::numberText(v)));
}

// Bytes [begin, end) of the file (1-based positions) that one slot or timer owns.
struct Owned {
  // end is one past the last byte, so a span that ends where the next begins does not overlap it.
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::string name;
};

// Keeps only the first problem, and each check does nothing once a problem is known, so the
// message names the earliest failure in check order. It also gathers the owned spans for a single
// overlap test at the end.
class Checker {
 public:
  explicit Checker(std::uint64_t size) : size_(size) {}
  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  void fail(std::string text) {
    if (problem_.empty()) problem_ = std::move(text);
  }

  // A span of `bytes` bytes from 1-based position `strt`, after the header and inside the file.
  void span(const std::string& name, std::int64_t strt, std::int64_t bytes, std::int64_t dataStart,
            const std::string& what) {
    if (!ok() || bytes <= 0) return;
    // dataStart is the first byte after the header; a start below 1 is no file position at all.
    if (strt < dataStart) {
      fail(name + " starts at position " + num(strt) +
           (strt < 1 ? ", which is no position in a file" : ", inside the header"));
    } else if (static_cast<std::uint64_t>(strt - 1) + static_cast<std::uint64_t>(bytes) > size_) {
      fail(name + "'s " + what + " from position " + num(strt) + " run past the end of the file (" +
           num(static_cast<std::int64_t>(size_)) + " bytes)");
    }
  }
  void own(std::int64_t strt, std::int64_t bytes, std::string name) {
    // Empty or negative spans own nothing.
    if (bytes > 0) owned_.push_back({strt, strt + bytes, std::move(name)});
  }
  // No two slots or timers may share a byte: one would read the other's data.
  void noOverlap() {
    if (!ok()) return;
    // Checking neighbours is enough once the spans are sorted by begin: if a span overlaps any
    // later one, it also overlaps the span right after it.
    std::stable_sort(owned_.begin(), owned_.end(),
                     [](const Owned& a, const Owned& b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < owned_.size(); ++i) {
      const Owned& before = owned_[i - 1];
      if (owned_[i].begin < before.end) {
        fail(owned_[i].name + " and " + before.name + " share the bytes from position " +
             num(owned_[i].begin));
        return;
      }
    }
  }

 private:
  std::uint64_t size_;
  std::string problem_;
  std::vector<Owned> owned_;
};

std::string slotName(bool rpm, int i) {
  return std::string(rpm ? "RPM slot " : "analog slot ") + num(std::int64_t{i + 1});
}

void checkGroup(Checker& c, const DatSlot* slots, int n, bool rpm) {
  // The group's count is slot 1's, and it is checked even when slot 1 itself is not recorded.
  const std::int64_t group = slots[0].pts;
  if (group < 0) c.fail(slotName(rpm, 0) + " has a negative sample count (" + num(group) + ")");
  for (int i = 0; i < n && c.ok(); ++i) {
    const DatSlot& s = slots[i];
    // A start of 0 marks a slot as not recorded.
    if (s.strt == 0) continue;
    if (s.pts < 0) {
      c.fail(slotName(rpm, i) + " has a negative sample count (" + num(std::int64_t{s.pts}) + ")");
      return;
    }
    // Loaders take the group's first count (the slot's own when that is 0).
    const std::int64_t used = group > 0 ? group : s.pts;
    // The span must hold the larger of what a loader reads and the slot's own count. Group 1000
    // with own 800 needs 1000 samples (2000 bytes); group 0 with own 800 needs 800.
    const std::int64_t read = std::max<std::int64_t>(used, s.pts);
    c.span(slotName(rpm, i), s.strt, 2 * read, kData2Start, num(read) + " samples");
    // Ownership covers only the slot's own count.
    c.own(s.strt, 2 * static_cast<std::int64_t>(s.pts), slotName(rpm, i) + "'s samples");
  }
}

// Seconds the longest channel recorded; 0 when no channel says.
double recordedSeconds(const DatHeader2& h) {
  double longest = 0;
  auto take = [&](const DatSlot& s) {
    const int rate = slotSampleRate(s);
    // A channel counts only when it is recorded with a positive count and rate: 5000 samples at
    // 100 per second give 50 s.
    if (s.strt != 0 && s.pts > 0 && rate > 0)
      longest = std::max(longest, static_cast<double>(s.pts) / rate);
  };
  for (const DatSlot& s : h.rpm) take(s);
  for (const DatSlot& s : h.analog) take(s);
  return longest;
}

// Timer values are times of passes: numbers from 0 on, in order, within the recording.
void checkTimerValues(Checker& c, const DatHeader2& h, const ReadSpan& read) {
  const double seconds = recordedSeconds(h);
  for (int t = 0; t < kTimerSlots && c.ok(); ++t) {
    if (h.timerStrt[t] == 0 || h.timerCount[t] <= 0) continue;
    const std::string name = "timer " + num(std::int64_t{t + 1});
    // Stored positions are 1-based; each value is a 4-byte float.
    const auto bytes = read(static_cast<std::uint64_t>(h.timerStrt[t] - 1),
                            4 * static_cast<std::uint64_t>(h.timerCount[t]));
    // A short read means the values run past what the file holds.
    if (!bytes || bytes->size() < 4 * static_cast<std::size_t>(h.timerCount[t])) {
      c.fail(name + "'s values can't be read");
      return;
    }
    // Values may repeat but may not decrease.
    double before = 0;
    for (std::size_t i = 0; i + 4 <= bytes->size(); i += 4) {
      const double v = getF32(*bytes, i);
      const std::string which = name + " value " + num(static_cast<std::int64_t>(i / 4 + 1));
      if (!std::isfinite(v)) {
        c.fail(which + " is no time (not a number)");
      } else if (v < 0) {
        c.fail(which + " is no time (" + num(v) + ")");
      } else if (v < before) {
        c.fail(which + " (" + num(v) + " s) comes before the value ahead of it (" + num(before) +
               " s)");
      } else if (seconds > 0 && v > seconds + kTimerSlackSeconds) {
        // The end is checked only when some channel gives a length, and it allows
        // kTimerSlackSeconds beyond that length.
        c.fail(which + " (" + num(v) + " s) lies beyond the end of the " + num(seconds) +
               " s recording");
      }
      if (!c.ok()) return;
      before = v;
    }
  }
}

void checkHeader2(Checker& c, const DatHeader2& h, const ReadSpan& read) {
  // Both groups are checked first, then the timers, in the order their problems are reported.
  checkGroup(c, h.rpm.data(), kRpmSlots, true);
  checkGroup(c, h.analog.data(), kAnalogSlots, false);
  for (int t = 0; t < kTimerSlots && c.ok(); ++t) {
    if (h.timerStrt[t] == 0) continue;
    const std::string name = "timer " + num(std::int64_t{t + 1});
    // A negative count fails here; span and own then ignore its negative length.
    if (h.timerCount[t] < 0)
      c.fail(name + " has a negative count (" + num(std::int64_t{h.timerCount[t]}) + ")");
    c.span(name, h.timerStrt[t], 4 * static_cast<std::int64_t>(h.timerCount[t]), kData2Start,
           num(std::int64_t{h.timerCount[t]}) + " values");
    c.own(h.timerStrt[t], 4 * static_cast<std::int64_t>(h.timerCount[t]), name + "'s values");
  }
  // Times come from the rate of the first recorded group.
  for (const auto* first : {&h.rpm[0], &h.analog[0]}) {
    // Only the first group whose slot 1 is recorded and non-empty must have a rate: the break ends
    // the loop after it.
    if (!c.ok() || first->strt == 0 || first->pts <= 0) continue;
    if (slotSampleRate(*first) <= 0)
      c.fail(slotName(first == &h.rpm[0], 0) + " has no sample rate (Clock " +
             num(std::int64_t{first->clock}) + ", Freq " + num(std::int64_t{first->freq}) + ")");
    break;
  }
  // Timer values are read only after every span is known to lie inside the file without overlap.
  c.noOverlap();
  if (c.ok()) checkTimerValues(c, h, read);
}

void checkHeader1(Checker& c, const DatHeader1& h, std::uint64_t size) {
  // Each check returns on failure, so only the first problem is named.
  if (h.channels < 1 || h.channels > 4)
    return c.fail("Channels is " + num(std::int64_t{h.channels}) +
                  ", where a file holds 1 to 4 blocks");
  if (h.engPts < 0) return c.fail("EngPts is negative (" + num(std::int64_t{h.engPts}) + ")");
  // A rate is needed only when a block holds samples.
  if (h.engPts > 0 && h.freqHz1 <= 0)
    return c.fail("FreqHz1 is " + num(std::int64_t{h.freqHz1}) + ", so the samples have no rate");
  if (h.dataStartByteCh1 < kData1Start)
    return c.fail("DataStartByteCh1 is " + num(std::int64_t{h.dataStartByteCh1}) +
                  ", inside the header");
  // The blocks follow each other to the end of the file: a size that differs
  // means EngPts no longer says where each block begins.
  const std::int64_t blocks = 2 * static_cast<std::int64_t>(h.channels) * h.engPts;
  // Two blocks of 1000 samples from DataStartByteCh1 513 need exactly 512 + 4000 = 4512 bytes;
  // fewer or more both fail.
  const auto needed =
      static_cast<std::uint64_t>(h.dataStartByteCh1 - 1) + static_cast<std::uint64_t>(blocks);
  const std::string what =
      num(std::int64_t{h.channels}) + " blocks of " + num(std::int64_t{h.engPts}) + " samples";
  if (size < needed)
    c.fail("the " + what + " run past the end of the file (" +
           num(static_cast<std::int64_t>(size)) + " bytes)");
  else if (size > needed)
    c.fail("the file holds " + num(static_cast<std::int64_t>(size - needed)) +
           " bytes more than its " + what);
  if (!c.ok()) return;
  // AxlePts and WheelPts must each lie between 0 and EngPts.
  for (const auto& [label, v] :
       {std::pair{"AxlePts", h.axlePts}, std::pair{"WheelPts", h.wheelPts}})
    if (v < 0 || v > h.engPts)
      return c.fail(std::string(label) + " is " + num(std::int64_t{v}) + ", more than the " +
                    num(std::int64_t{h.engPts}) + " samples of a block or negative");
}

DatInfo decode(std::string_view head, std::uint64_t fileSize, const std::filesystem::path& path,
               const ReadSpan& read) {
  DatInfo info;
  info.path = path;
  info.opened = true;
  info.fileSize = fileSize;
  // The first 15 bytes name the product, which picks the family.
  const std::string_view product = head.substr(0, std::min<std::size_t>(head.size(), 15));
  const ProductKind kind = classifyProduct(product);
  Checker c(fileSize);
  if (kind.family == DatFamily::None) {
    c.fail("product name = " + trimRight(product));
  } else if (kind.family == DatFamily::Second) {
    // A header cut short by the end of the file is refused before it is parsed.
    if (head.size() < kHeader2Size) {
      c.fail("the file ends inside its header (" + num(static_cast<std::int64_t>(head.size())) +
             " of " + num(static_cast<std::int64_t>(kHeader2Size)) + " bytes)");
    } else {
      info.header2 = parseHeader2(head);
      checkHeader2(c, info.header2, read);
    }
  } else if (head.size() < kHeader1Size) {
    c.fail("the file ends inside its header (" + num(static_cast<std::int64_t>(head.size())) +
           " of " + num(static_cast<std::int64_t>(kHeader1Size)) + " bytes)");
  } else {
    info.header1 = parseHeader1(head);
    checkHeader1(c, info.header1, fileSize);
  }
  // headerFamily is set even for a damaged file; family, SecondGeneration and LoggerModel are set
  // only when every check passed.
  info.headerFamily = kind.family;
  if (!c.ok()) {
    info.damaged = true;
    info.problem = c.problem();
    info.message = damagedFileMessage(path, info.problem);
    return info;
  }
  info.family = kind.family;
  info.SecondGeneration = kind.SecondGeneration;
  info.LoggerModel = kind.LoggerModel;
  return info;
}

}  // namespace

std::string damagedFileMessage(const std::filesystem::path& path, std::string_view problem) {
  // Lines are broken with CR LF.
  return "The file:\r\n\r\n" + path.string() + "\r\n\r\nHas been damaged and is not usable (" +
         std::string(problem) + ").";
}

DatInfo readDatHeaderBytes(std::string_view bytes, const std::filesystem::path& path) {
  const ReadSpan read = [bytes](std::uint64_t offset,
                                std::uint64_t length) -> std::optional<std::string> {
    // Mirrors readFileSpan on the given bytes: empty past the end, cut at the end, never nullopt.
    if (offset >= bytes.size()) return std::string();
    return std::string(bytes.substr(
        static_cast<std::size_t>(offset),
        static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes.size() - offset))));
  };
  // The header is at most kHeader2Size bytes; decode checks the length its family needs.
  return decode(bytes.substr(0, std::min(bytes.size(), kHeader2Size)), bytes.size(), path, read);
}

DatInfo ReadDatHeader(const std::filesystem::path& path) {
  DatInfo info;
  info.path = path;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A size or header that can't be read returns only the path, with opened left unset.
  if (ec) return info;
  const auto head = readFileSpan(path, 0, kHeader2Size);
  if (!head) return info;
  // Captures path by reference; the lambda is used only during the decode call.
  const ReadSpan read = [&path](std::uint64_t offset, std::uint64_t length) {
    return readFileSpan(path, offset, length);
  };
  return decode(*head, size, path, read);
}

}  // namespace vnx::reduction
