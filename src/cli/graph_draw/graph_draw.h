#pragma once
// Drawing a built graph into a PNG or PDF file with the chart painter. Kept in
// its own small library so only the graph command brings Qt Gui into `varnix`.

#include <string>

#include "core/graphs/graph_build.h"

namespace vnx::cli {

struct GraphFile {
  std::string path;
  bool pdf = false;
  int width = 1280, height = 800;  // PNG pixels
  int background = 0;              // 0 black, 7 grey, 15 white
  int grid = 0;                    // 0 standard, 1 fine, 2 none
};

// Writes the graph; an empty string on success, else what went wrong.
std::string drawGraphFile(const graphs::GraphModel& model, const GraphFile& file);

}  // namespace vnx::cli
