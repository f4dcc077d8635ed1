#pragma once
// The spec sections of the printed report, from the test's SpecTable, the
// captions of the spec screens' definition files and their list files.

#include <vector>

#include "core/printing/report_printout.h"
#include "core/shell/app_state.h"

namespace vnx::printing {

// The sections the ticks ask for, in the printed order.
std::vector<SpecSection> reportSpecSections(const shell::AppState& state,
                                            const PrintOptions& options);

// The channel table of the test's logger type: title row first.
std::vector<std::vector<std::string>> channelTableRows(const shell::AppState& state);
inline const std::vector<double> kChannelTableColumns = {0.02, 0.07, 0.22, 0.32, 0.5};

// A SpecSet as caption/value lines, two captions to a line; empty captions skipped.
std::vector<SpecLine> specSetLines(const shell::AppState& state, int specSet, int firstField,
                                   int lastField);

}  // namespace vnx::printing

namespace vnx::printing {

// The printed report of the current test: heading from the state and the
// preferences, the given report grid and information blocks, and the spec
// sections the ticks ask for. date is mm-dd-yy, time h:mm am/pm.
ReportPrintout makeReportPrintout(const shell::AppState& state, const PrintOptions& options,
                                  std::vector<std::vector<std::string>> grid,
                                  std::vector<std::string> infoBlocks, std::string date,
                                  std::string time);

// PrintOptions from the settings' print options.
PrintOptions printOptionsOf(const shell::SettingsFile& settings);

}  // namespace vnx::printing
