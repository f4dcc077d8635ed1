#pragma once
// The graph as `varnix graph` builds it from its options, shared with
// `varnix print --what graph`.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "core/graphs/graph_build.h"
#include "core/shell/app_state.h"

namespace vnx::cli {

struct CliGraph {
  std::unique_ptr<shell::AppState> state;  // the program folder with the test's specs
  graphs::GraphModel model;
  int background = 0;  // 0 black, 7 grey, 15 white
  int grid = 0;        // 0 standard, 1 fine, 2 none
  std::pair<int, int> size{1280, 800};
};

const std::set<std::string>& graphValuedOptions();

// Checks the options, opens the test and builds its graph; an exit code when
// something is wrong (already reported). Needs --png or --pdf.
std::optional<int> makeCliGraph(const Args& args, const std::vector<std::string>& words,
                                CliGraph& out);

}  // namespace vnx::cli
