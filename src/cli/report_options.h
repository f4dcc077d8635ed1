#pragma once
// The report as `varnix report` makes it from its options, shared with
// `varnix print --what report` so both read the same options the same way.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/reports/report_make.h"
#include "core/shell/app_state.h"

namespace vnx::cli {

struct CliReport {
  std::unique_ptr<shell::AppState> state;  // the program folder with the test's specs
  std::string cfg;
  reports::ReportSpec spec;
  reports::ReportRequest request;
  reports::ReportResult result;
  int lapCount = 0;
  std::string typeOfRunName;
};

// The options `varnix report` takes a value for.
const std::set<std::string>& reportValuedOptions();

// Opens the program folder and the test and makes its report; an exit code
// when something is wrong (already reported).
std::optional<int> makeCliReport(const Args& args, const std::vector<std::string>& words,
                                 CliReport& out);

}  // namespace vnx::cli
