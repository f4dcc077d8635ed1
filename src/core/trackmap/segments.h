#pragma once
// Segments of the map lap as sample indices: found by the automatic finder,
// edited by clicks on the map, kept with the test as distances (the segment
// text the segment report reads) and saved as named layouts in the program
// folder's Segments folder (the lap's sample count, then the ends as samples).

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/spec_table.h"
#include "core/trackmap/track_map.h"

namespace vnx::trackmap {

inline constexpr std::string_view kNoSegments = "No Segments have been set.";

// The automatic finder on the map lap, as sample indices ascending; the last is N.
std::vector<int> findSegmentSamples(const MapData& data);

// Sample ends <-> the distances kept with the test (feet from the lap start).
std::vector<double> distancesOfEnds(const MapData& data, std::span<const int> ends);
// Each distance becomes the sample nearest to it where the lap reaches it (the
// stored text is rounded to a tenth of a foot); N when it lies beyond the lap's
// end. Duplicates are dropped.
std::vector<int> endsOfDistances(const MapData& data, std::span<const double> distances);

// The test's segments on the map lap, and storing them (the caller saves the test).
std::vector<int> testSegmentEnds(const store::SpecTable& specs, const MapData& data);
void storeTestSegments(store::SpecTable& specs, const MapData& data, std::span<const int> ends);

// "  " + first + "  ~  " + next ... of sample indices, and its reading (split
// at "~", pieces trimmed); nullopt when a piece is no whole number above 0 or
// the ends do not rise.
std::string sampleText(std::span<const int> ends);
std::optional<std::vector<int>> parseSampleText(std::string_view text);

// The segment list: one line per segment, n + "=" + the end's distance ("#########.0").
std::vector<std::string> segmentListLines(const MapData& data, std::span<const int> ends);

// Editor: the ends within 3 % of N samples of picked (the search wraps around
// the lap ends), nearest first; empty when none (a right click then does nothing).
std::vector<int> endsNear(std::span<const int> ends, int picked, int lastSample);
// The picked sample inserted as an end, keeping the list ascending; unchanged
// when it already is one or lies outside 1..N.
std::vector<int> insertEnd(std::vector<int> ends, int picked, int lastSample);
std::string deleteEndQuestion(int n, double distance);  // "Delete Segment Point " + n ...

// Saved layouts.
std::filesystem::path layoutFolder(const std::filesystem::path& programFolder);
std::vector<std::string> listLayouts(const std::filesystem::path& folder);
enum class LayoutSave { Saved, EmptyName, BadName, Exists, WriteFailed };
LayoutSave saveLayout(const std::filesystem::path& folder, std::string_view name, int samples,
                      std::span<const int> ends, bool overwrite);
bool layoutExists(const std::filesystem::path& folder, std::string_view name);
bool deleteLayout(const std::filesystem::path& folder, std::string_view name);

struct LayoutOpen {
  std::vector<int> ends;  // rescaled to the current lap; empty with message
  std::string message;    // the refusal shown to the user
};
// Reads a layout and rescales it to a lap of currentSamples: end x (current /
// saved) + 0.5, cut to a whole number; the last end becomes currentSamples.
LayoutOpen openLayout(const std::filesystem::path& folder, std::string_view name,
                      int currentSamples);
std::vector<int> rescaleEnds(std::span<const int> ends, int savedSamples, int currentSamples);

// The texts of the layout flows.
inline constexpr std::string_view kLayoutNameTitle = "Name for Segment Settings";
inline constexpr std::string_view kLayoutNamePrompt =
    "Under what name should these current Segment Settings be saved?";
inline constexpr std::string_view kLayoutEmpty =
    "No segments were saved in this file, or the file has become corrupted.";
std::string layoutExistsText(std::string_view name);
std::string layoutPickTitle(std::string_view word, std::string_view name);
std::string layoutPickText(std::string_view word, std::string_view name);
std::string layoutCorruptText(std::string_view name);

}  // namespace vnx::trackmap
