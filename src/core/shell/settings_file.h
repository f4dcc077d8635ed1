#pragma once
// The SettingsFile "VNConFig.QRL": the program-wide settings kept between runs,
// one value per line in a fixed order (41 items). Conversion between the file's
// bytes and the struct only; the caller reads and writes the file.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/history_entry.h"

namespace vnx::shell {

// A dial, bar or exhaust gauge of the live readings: its scale and kind.
// 0..6000 is what an unassigned gauge shows, so a fresh install starts there.
struct LiveGauge {
  double maximum = 6000;
  double minimum = 0;
  long long kind = 0;
  bool operator==(const LiveGauge&) const = default;
};

// The graph options of item 7, by position in the file.
enum GraphOption : int {
  kGridStyle = 0,  // 1 fine, 0 standard, -1 none
  kGraphFileOption = 1,
  kSeveralTestsOnGraph = 2,
  kGraphOptionKept = 3,   // unused here; its line is kept in keptGraphOption
  kLineThickness = 4,     // 2, 4 or 6
  kBackgroundColour = 5,  // palette index: 0 black, 7 grey, 15 white
  kGraphType = 6,
  kTdcMarks = 7,  // top-dead-centre marks
};

// The include flags of the graph's comment box (item 13).
struct CommentBoxOptions {
  long long dataTable = 0;
  long long graphComment = 0;
  long long testComments = 0;
  long long testSummaries = 0;
  bool operator==(const CommentBoxOptions&) const = default;
};

// InfoPageOff values: a page is offered only while its flag is kInfoPageNotShown.
inline constexpr long long kInfoPageNotShown = 0;
inline constexpr long long kInfoPageShown = 1;        // for this run only
inline constexpr long long kInfoPageSwitchedOff = 2;  // "Don't show this again"

struct SettingsFile {
  // Reserved and kept values are held as their lines so that they go back
  // exactly as they came (other versions of the program give them a meaning).
  std::string reservedText;          // item 1
  std::string reservedNumber = "0";  // item 2

  // Print options 0-16 are the ticks of "Print Reports Options"; 17-19 spare.
  // A fresh install prints the test comments, track conditions and summary.
  std::array<long long, 20> printOptions{0, 1, 1, 0, 1};
  long long beginnerLevel = 0;
  long long liveUpdateOption = 10;  // readings per second; 10 is the live display's default
  std::array<HistoryEntry, kHistoryRows> history{};

  // Item 7 by GraphOption index; a fresh graph has the standard grid, thin
  // lines (2) on white.
  std::array<long long, 8> graphOptions{0, 0, 0, 0, 2, 15, 0, 0};
  std::string keptGraphOption = "0";

  std::array<long long, 40> InfoPageOff{};
  long long useFileDialog = 0;
  std::string CurrentTestFolder;

  // Item 11.
  std::array<std::string, 3> keptItem11{"0", "0", "0"};
  long long currentGraphFormat = 0;
  long long trackMapOption = 0;
  long long reportFormat = 0;
  long long graphViewOption = 0;
  long long startupValue = 1;  // not read back: start-up always sets it to 1
  long long dotMatrixPrinter = 0;
  long long historyLength = 25;  // recomputed from the preferences at start-up
  // The item has 11 lines but names only 10 values; the last line is kept as read.
  std::string keptItem11Last = "0";

  std::array<std::string, 3> keptNumbers{"0", "0", "0"};  // item 12
  CommentBoxOptions commentBox;
  long long testLoaded = 0;  // both set again by start-up
  long long summaryShown = 0;

  // Scale boxes of the graph: x max, x min, y max, y min for RPM, time and
  // distance graphs in turn (items 15 and 23). 0 leaves the scales to the program.
  std::array<double, 12> graphScales{};
  std::array<std::string, 2> keptInts{"0", "0"};  // item 16

  std::array<std::string, 11> reportSpecTexts{};  // 0 from item 36, 1-10 from item 18
  std::array<long long, 100> graphFormatFlags{};
  std::array<long long, 100> reportSpecFlags{};
  std::array<LiveGauge, 8> liveGauges{};  // 0-1 item 21, 2-7 item 28
  std::vector<std::string> graphComment;  // its lines
  std::string sendFileName;
  std::array<std::string, 4> peakResults{};
  std::array<std::array<long long, 2>, 50> sensorRowSettings{};  // sensor rows 1-50

  long long liveFiltering = 0;         // 0 none, 1 light, 2 medium, 3 heavy
  long long graphMultipliersFlag = 0;  // 1 none, 0 chosen by the program
  long long traceRecorderSpeed = 10;   // trace span = 3 x this in seconds; at least 5

  std::array<std::string, 8> folderPreferences{};
  std::array<long long, 3> outputSeriesSettings{};
  std::array<long long, 2> exhaustGaugeScale{0, 1500};  // low, high end (°F)
  std::string currentGraphFormatName;
  long long liveMaximised = 0;
  // Height, left, top in twips, as the graph window was last left (0 before it ever was).
  std::array<long long, 3> graphWindow{};
  long long frictionSegmentFlag = 0;
  std::string keptWebAddress;
  std::string readerProgramPath;
  std::array<std::string, 10> trackMapSettings{};  // empty = unset
  long long printerOrientation = 0;                // 0 not chosen, 1 portrait, 2 landscape
  std::array<long long, 2> downloadOptions{};
  std::array<std::string, 20> digitalOutputs{};

  // The whole file, CR LF line ends.
  std::string toBytes() const;

  bool operator==(const SettingsFile&) const = default;
};

// Reads the file's bytes item by item. The file may end anywhere (older
// versions wrote fewer items): what is missing keeps its default. A line that
// cannot be read as its item's type keeps the default too.
SettingsFile readSettingsFile(std::string_view bytes);

}  // namespace vnx::shell
