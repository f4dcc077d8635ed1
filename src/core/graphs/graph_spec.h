#pragma once
// What the user asked to graph (GraphSpec), the data-type list it picks from,
// and the rules that turn lap choices and test counts into curves.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::graphs {

inline constexpr int kMaxDataTypes = 8;
inline constexpr int kSelectedFlags = 100;
// The data-type entry of the lap time difference against a reference lap:
// not a series of the output builder, drawn on its own against distance.
inline constexpr int kLapDifferenceQuantity = 100000;

struct GraphSpec {
  int graphType = 0;  // 0 data; 1..4 RPM histograms; 5 shock velocity histogram
  int xAxis = 1;      // 0 engine RPM, 1 time, 2 distance (3 speed: our addition)
  int runChoice = 0;  // 0 all data, n the n-th lap, one past the last a lap list
  std::string lapList;
  bool multiple = false;
  int smoothing = 0;
  int histIncrement = 4;
  long histStart = 0, histEnd = 10000;
  bool autoScale = true;
  double xMax = 0, xMin = 0, yMax = 0, yMin = 0;
  // The scale dialog's boxes: x max, x min, y max, y min for RPM, time and
  // distance graphs in turn (0 = not given).
  std::array<double, 12> scaleBoxes{};
  std::array<bool, kSelectedFlags> selected{};  // by list position, index 0 = position 1
  std::string formatName;
  int refLap = 1;  // the reference lap of the lap time difference

  // 0 none, 1 engine-RPM histogram (types 1..4), 2 shock-velocity histogram (type 5).
  int histogramMode() const {
    return graphType >= 1 && graphType <= 4 ? 1 : graphType == 5 ? 2 : 0;
  }
  // The first (at most 8) selected positions, from 0.
  std::vector<int> selectedPositions() const;
};

// One line of a data-type list file.
struct DataTypeEntry {
  std::string code;
  std::string name;
  int scaleExponent = 0;
  int quantity = 0;  // <= 0: raw logger channel row 1 - quantity
};

// One line of the list file: lines longer than 45 characters are parsed by
// columns, shorter ones keep their text as the name.
DataTypeEntry parseDataTypeLine(std::string_view line);

// The list offered: the file's first line, then one entry per logger channel
// from channel 2 on, then the file's other lines; blank entries and "End"
// lines are left out, at most 49 file lines are read.
std::vector<DataTypeEntry> buildDataTypeList(const std::vector<std::string>& fileLines,
                                             const std::vector<std::string>& channelNames);

// Row 3 of the graph menu for a test of n laps: "All Data", "Just Lap # 1",
// "Just Lap #2", ...; empty when n < 2 (the definition file's choices stay).
std::vector<std::string> lapChoices(int lapCount);

// Which row-3 choice shows a stored runChoice and lap list. A lap list of
// several laps adds the choice "Laps " + list (returned in added). A single
// lap k selects choice k when 1 <= k <= n, else choice 1.
struct RunChoicePick {
  int index = 0;
  std::optional<std::string> added;
};
RunChoicePick pickRunChoice(int runChoice, std::string_view lapList, int choiceCount, int lapCount);

// The run-number entry: the accepted laps (each rounded, 1..lapCount) joined
// by ", "; tooMany when more than five pieces were given (the rest ignored).
struct LapListAnswer {
  std::string list;
  bool tooMany = false;
};
LapListAnswer parseLapListAnswer(std::string_view answer, int lapCount);

// The laps a lap list names, in order ("1, 3" -> {1, 3}); empty or zero gives {1}.
std::vector<int> lapsOf(std::string_view lapList);

// How many curves each data type gets: tests count their laps (at most 5,
// an empty list counting 1); at most 8 curves; with types x curves >= 31 the
// curves are cut to 30 / types. shown tells which tests still fit.
struct CurveLimits {
  int typesDrawn = 0;
  int curvesPerType = 0;
  std::vector<bool> shown;
};
CurveLimits curveLimits(int typesSelected, const std::vector<int>& lapsPerTest);

// The histogram bins check of the graph menu: empty when the bins are fine,
// else the program's message. unit "RPM" or "Velocity".
std::string histogramBinsMessage(double start, double end, double increment, std::string_view unit);
// Increment choices of row 5 for the graph type.
double histogramIncrement(int graphType, int choice);

// The texts of the graph menu's refusals.
inline constexpr std::string_view kNoShockVelocity =
    "You must select at least 1 Shock Velocity from the list of channels if you do a Shock "
    "Velocity Histogram.";
inline constexpr std::string_view kNothingSelected =
    "You must select at least 1 type of data to report.";
inline constexpr std::string_view kTooManyLaps = "Only 5 segments allowed.";
inline constexpr std::string_view kNoTestsPicked =
    "Any data you see graphed here is meaningless.\r\nNo tests picked to graph.  Click on 'History "
    "Log' or 'Add Test' at the top of the Graph Screen, then pick a test or tests to graph.";

}  // namespace vnx::graphs
