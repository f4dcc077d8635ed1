/*
 * Converts segment ends between map sample numbers and distances counted from the map's first
 * usable distance, and stores or reads them in the spec table through the reduction module. Sample
 * ends travel as text such as "  12  ~  40": sampleText writes it and parseSampleText reads it. A
 * saved layout file holds the sample count on its first line and that text on its second.
 * openLayout rescales saved ends to the current sample count with rescaleEnds, while endsNear and
 * insertEnd work on a sorted end list.
 */
#include "core/trackmap/segments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/graphs/graph_format.h"
#include "core/reduction/segment_finder.h"
#include "core/store/check_name.h"

namespace vnx::trackmap {

namespace {

bool usable(double v) {
  return v != kNone && std::isfinite(v);
}

// Distances from the first usable sample, as the finder measures them.
double origin(const MapData& d) {
  for (double v : d.distance)
    if (usable(v)) return v;
  return 0;
}

std::optional<std::filesystem::path> layoutFile(const std::filesystem::path& folder,
                                                std::string_view name) {
  // Blanks around the name are dropped, and a name that store::nameFault rejects gives no path.
  const auto n = common::trimBlanks(name);
  if (store::nameFault(n)) return std::nullopt;
  return folder / std::filesystem::path(std::string(n));
}

}  // namespace

std::vector<int> findSegmentSamples(const MapData& data) {
  // The finder works in distances, which are turned into sample numbers here.
  return endsOfDistances(data, reduction::findSegmentEnds(data.distance, data.longG));
}

std::vector<double> distancesOfEnds(const MapData& data, std::span<const int> ends) {
  std::vector<double> out;
  const double o = origin(data);
  for (int e : ends) {
    // An end outside 0..lastSample is clamped, and an end at an unusable distance gives 0.
    const auto k = static_cast<std::size_t>(std::clamp(e, 0, data.lastSample()));
    out.push_back(k < data.distance.size() && usable(data.distance[k]) ? data.distance[k] - o : 0);
  }
  return out;
}

std::vector<int> endsOfDistances(const MapData& data, std::span<const double> distances) {
  std::vector<int> ends;
  const int last = data.lastSample();
  const double o = origin(data);
  for (double d : distances) {
    int sample = last;
    // Takes the first sample from 1 whose distance from the origin reaches d (within 1e-6); if
    // none does, it takes the last sample.
    for (int k = 1; k <= last; ++k) {
      const double v = data.distance[static_cast<std::size_t>(k)];
      if (usable(v) && v - o >= d - 1e-6) {
        // The text keeps a tenth of a foot: the nearer of the two samples around it.
        const double before = data.distance[static_cast<std::size_t>(k - 1)];
        // E.g. samples 4 and 5 lie at 99.8 and 100.3 from the origin, with d = 100.0. Sample 5 is
        // reached first, but 4 is nearer (0.2 against 0.3), so 4 is taken.
        sample = k > 1 && usable(before) && d - (before - o) < (v - o) - d ? k - 1 : k;
        break;
      }
    }
    // Ends are kept only in rising order, so a distance mapping to the same or an earlier sample
    // is dropped.
    if (ends.empty() || sample > ends.back()) ends.push_back(sample);
  }
  return ends;
}

std::vector<int> testSegmentEnds(const store::SpecTable& specs, const MapData& data) {
  return endsOfDistances(data, reduction::segmentEndsOf(specs));
}

void storeTestSegments(store::SpecTable& specs, const MapData& data, std::span<const int> ends) {
  reduction::storeSegmentEnds(specs, distancesOfEnds(data, ends));
}

std::string sampleText(std::span<const int> ends) {
  std::string out;
  for (std::size_t k = 0; k < ends.size(); ++k)
    out += (k == 0 ? "  " : "  ~  ") + std::to_string(ends[k]);
  return out;
}

std::optional<std::vector<int>> parseSampleText(std::string_view text) {
  std::vector<int> ends;
  // A blank text is an empty list, not a failure.
  if (common::trimBlanks(text).empty()) return ends;
  std::size_t start = 0;
  for (;;) {
    const auto bar = text.find('~', start);
    const auto piece = common::trimBlanks(
        text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    const auto v = common::parseWholeNumber(piece);
    // Each piece must be a whole number from 1 to 10,000,000 and above the one before, or the
    // whole text fails.
    if (!v || *v < 1 || *v > 10000000 || (!ends.empty() && *v <= ends.back())) return std::nullopt;
    ends.push_back(static_cast<int>(*v));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return ends;
}

std::vector<std::string> segmentListLines(const MapData& data, std::span<const int> ends) {
  std::vector<std::string> lines;
  const auto d = distancesOfEnds(data, ends);
  for (std::size_t k = 0; k < d.size(); ++k)
    lines.push_back(std::to_string(k + 1) + "=" +
                    std::string(common::trimBlanks(common::formatPicture(d[k], "#########.0"))));
  return lines;
}

std::vector<int> endsNear(std::span<const int> ends, int picked, int lastSample) {
  std::vector<std::pair<int, int>> near;  // (distance in samples, end)
  if (lastSample < 1) return {};
  // Example: 1000 samples gives a reach of 30. Picked 990 and end 5 are 985 apart one way but 15
  // around the lap, so end 5 counts as near.
  const int reach = static_cast<int>(0.03 * lastSample);
  for (int e : ends) {
    int gap = std::abs(e - picked);
    gap = std::min(gap, lastSample - gap);  // around the lap ends
    if (gap <= reach) near.emplace_back(gap, e);
  }
  // Nearest first; on equal gaps the lower end comes first.
  std::sort(near.begin(), near.end());
  std::vector<int> out;
  for (const auto& [gap, e] : near) out.push_back(e);
  return out;
}

std::vector<int> insertEnd(std::vector<int> ends, int picked, int lastSample) {
  // ends must be sorted; a pick out of range or already present leaves them unchanged.
  if (picked < 1 || picked > lastSample) return ends;
  const auto at = std::lower_bound(ends.begin(), ends.end(), picked);
  if (at != ends.end() && *at == picked) return ends;
  ends.insert(at, picked);
  return ends;
}

std::string deleteEndQuestion(int n, double distance) {
  return "Delete Segment Point " + std::to_string(n) + "  at  " +
         std::string(common::trimBlanks(common::formatPicture(distance, "#########.0"))) + " feet?";
}

std::filesystem::path layoutFolder(const std::filesystem::path& programFolder) {
  return programFolder / "Segments";
}

std::vector<std::string> listLayouts(const std::filesystem::path& folder) {
  return graphs::listFormats(folder);
}

bool layoutExists(const std::filesystem::path& folder, std::string_view name) {
  const auto file = layoutFile(folder, name);
  std::error_code ec;
  return file && std::filesystem::is_regular_file(*file, ec);
}

LayoutSave saveLayout(const std::filesystem::path& folder, std::string_view name, int samples,
                      std::span<const int> ends, bool overwrite) {
  // The checks run in order: empty name, rejected name, then an existing file without overwrite.
  if (common::trimBlanks(name).empty()) return LayoutSave::EmptyName;
  const auto file = layoutFile(folder, name);
  if (!file) return LayoutSave::BadName;
  std::error_code ec;
  // Errors here are not reported; a write that then fails returns WriteFailed.
  std::filesystem::create_directories(folder, ec);
  if (std::filesystem::exists(*file, ec) && !overwrite) return LayoutSave::Exists;
  common::LineWriter out;
  // Two lines: the sample count the ends belong to, then the ends in sampleText form.
  out.line(std::to_string(samples));
  out.line(sampleText(ends));
  return common::writeFileAtomic(*file, out.bytes()) ? LayoutSave::Saved : LayoutSave::WriteFailed;
}

bool deleteLayout(const std::filesystem::path& folder, std::string_view name) {
  const auto file = layoutFile(folder, name);
  if (!file) return false;
  std::error_code ec;
  std::filesystem::remove(*file, ec);
  // Success means no file is left, so a name that had no file also returns true.
  return !std::filesystem::exists(*file, ec);
}

std::vector<int> rescaleEnds(std::span<const int> ends, int savedSamples, int currentSamples) {
  std::vector<int> out;
  if (savedSamples < 1 || currentSamples < 1) return out;
  const double ratio = static_cast<double>(currentSamples) / savedSamples;
  for (std::size_t k = 0; k < ends.size(); ++k) {
    // Rounded half up. E.g. ends 100, 200, 400 saved with 400 samples and opened with 600 give
    // 150, 300, 600.
    int e = static_cast<int>(ends[k] * ratio + 0.5);
    // The last end moves to the current last sample.
    if (k + 1 == ends.size()) e = currentSamples;
    e = std::clamp(e, 1, currentSamples);
    // Ends that rescaling brings together are one end.
    if (out.empty() || e > out.back()) out.push_back(e);
  }
  return out;
}

LayoutOpen openLayout(const std::filesystem::path& folder, std::string_view name,
                      int currentSamples) {
  LayoutOpen r;
  const auto file = layoutFile(folder, name);
  const auto lines = file ? common::readLines(*file) : std::nullopt;
  if (!lines || lines->empty()) {
    r.message = layoutCorruptText(name);
    return r;
  }
  const auto saved = common::parseWholeNumber(common::trimBlanks((*lines)[0]));
  if (!saved) {
    r.message = layoutCorruptText(name);
    return r;
  }
  const auto ends = parseSampleText(lines->size() > 1 ? (*lines)[1] : std::string());
  // A sample count below 1 or a layout with no ends reports kLayoutEmpty, even before a bad end
  // list is noticed; a missing second line parses as empty.
  if (*saved < 1 || (ends && ends->empty())) {
    r.message = std::string(kLayoutEmpty);
    return r;
  }
  // An unparsable end list, or an end past the saved sample count, counts as corrupt.
  if (!ends || ends->back() > *saved) {
    r.message = layoutCorruptText(name);
    return r;
  }
  r.ends =
      rescaleEnds(*ends, static_cast<int>(std::min<long long>(*saved, 10000000)), currentSamples);
  return r;
}

std::string layoutExistsText(std::string_view name) {
  return "This name:\r\n\r\n      " + std::string(name) +
         "\r\n\r\nAlready exists.  Do you want to use this name anyway and overwrite the current "
         "Segment Settings saved to this name?";
}

std::string layoutPickTitle(std::string_view word, std::string_view name) {
  return std::string(word) + " Settings From " + std::string(name) + "?";
}

std::string layoutPickText(std::string_view word, std::string_view name) {
  std::string t = std::string(word) + " the Segments saved under the name:\r\n\r\n      " +
                  std::string(name) + "\r\n\r\n";
  // Only "Use" adds the overwrite warning.
  if (word == "Use")
    t += "Answer Yes and the current Segment settings will be overwritten by these saved Segment "
         "settings.";
  return t;
}

std::string layoutCorruptText(std::string_view name) {
  return "Segments saved to '" + std::string(name) +
         "' seem to be corrupted and can not be Opened.";
}

}  // namespace vnx::trackmap
