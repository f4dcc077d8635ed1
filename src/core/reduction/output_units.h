#pragma once
// The unit a value of an output series is in, for the screens that show
// numbers (graph readouts, the run data table): a logger channel's comes from
// its sensor conversion, a computed quantity's is its own (US units, KPH
// where chosen).

#include <string>
#include <string_view>

#include "core/reduction/output_builder.h"

namespace vnx::reduction {

// Of a computed quantity; empty for one without a unit (gear, ratios) or a channel row.
std::string_view quantityUnit(int code, bool metric = false);
// Of a data series of `code` on this test.
std::string seriesUnit(const OutputTest& test, int code, bool metric = false);
// Torque and power follow the "Torque/HP Output" preference (0 ft-lb and HP,
// 1 Nm and kW, 2 Nm and HP, 3 oz-in and HP): the factor that turns the
// builder's ft-lb or HP into those units; 1 for every other code.
double torquePowerFactor(int code, long long unitsPreference);
bool isTorqueCode(int code);
bool isPowerCode(int code);

// Of a histogram of this kind: seconds or percent.
std::string_view histogramUnit(GraphKind kind);

}  // namespace vnx::reduction
