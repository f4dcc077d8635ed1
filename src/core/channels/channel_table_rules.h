#pragma once
// The rules of the channel grid: what a click on a cell does, the data-name
// rules, copying a calibration between channels, the record-time estimate and
// the check of a typed spec field. The screen only forwards clicks here.

#include <optional>
#include <string>
#include <string_view>

#include "core/channels/master_specs.h"
#include "core/common/prompts.h"

namespace vnx::channels {

// The grid's columns, in order.
enum class GridColumn : int { Number = 0, Channel = 1, Used = 2, DataName = 3, Sensor = 4 };
inline constexpr int kGridColumns = 5;
// "#", "Channel", "Used?", "Data Name", "Sensor and Calibration".
std::string_view gridColumnTitle(GridColumn column);
// Widths in twips; the "Channel" column is wider for the second generation's
// wire colours.
int gridColumnTwips(GridColumn column, int loggerType);
// The texts of one cell as the grid shows them.
std::string gridCellText(const LoggerSpecs& specs, int row, GridColumn column);

inline constexpr int kMaxDataName = 16;

// A name containing "Exh #", "Head Temp" or "Eng Intake Air" (any case):
// those name the channels the special analyses look for.
bool isReservedDataName(std::string_view name);
// Rows above 5 with a standard thermocouple (not "Std Thermocouple, Misc")
// carry the name the program gave them.
bool hasProgramThermocoupleName(int row, std::string_view sensor);

// The calculation menu that edits a row's sensor: frequency 7, analog 20,
// switch 21, timer 22, engine RPM 6 (39 on a Varnix EZ); 0 for none.
int sensorMenuNumber(int loggerType, int row);

struct CellClick {
  bool changed = false;  // the specs changed: redraw the grid
  int sensorMenu = 0;    // open this calculation menu for the row's sensor
};

// A click (or Enter/Space) on a cell of row `row`.
CellClick clickCell(LoggerSpecs& specs, int row, GridColumn column, common::Prompts& prompts);

// "Used?": toggles, except on row 1.
bool toggleUsed(LoggerSpecs& specs, int row, common::Prompts& prompts);
// "Data Name": the input box with its rules; true when the name changed.
bool editDataName(LoggerSpecs& specs, int row, common::Prompts& prompts);

// File / "Copy Calibration to Another Channel"; true when something was copied.
bool copyCalibration(LoggerSpecs& specs, common::Prompts& prompts);

// What the box is known to have; the screen does not ask the box.
struct BoxFacts {
  bool thermocoupleRateLimit = true;  // internal thermocouples are recorded at 25/s at most
  bool largeMemory = false;           // 2,094,000 samples instead of 1,047,000
};
// Varnix II samples per second for the rate choice of position 5 (200, 100,
// 50, 25, 10), and segments for the choice of position 6 (8, 4, 2, 1); 0 when
// no choice is made.
int samplesPerSecondOfChoice(std::string_view position5);
int segmentsOfChoice(std::string_view position6);
// "Approx. Record time/segment: 17 min,  27 sec" or "... unknown".
std::string recordTimeText(int usedRows, int thermocoupleRows, int samplesPerSecond, int segments,
                           BoxFacts box = {});
// The note under the grid for these specs (Varnix II only; "" otherwise).
std::string recordTimeNote(const LoggerSpecs& specs, BoxFacts box = {});

// A typed spec field's caption, help and limits (from the help file).
struct SpecFieldDefinition {
  std::string caption;
  std::string help;
  std::string upper;  // limits as written: "3.001" means whole numbers up to 3
  std::string lower;
};
// On leaving a typed field: the value to put back into it, or nullopt after
// the "Warning" box when it is out of limits (the field keeps its old value).
std::optional<std::string> checkSpecField(const SpecFieldDefinition& field, std::string_view typed,
                                          common::Prompts& prompts);

}  // namespace vnx::channels
