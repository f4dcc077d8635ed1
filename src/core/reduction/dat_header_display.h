#pragma once
// The header display of a .DAT ("Read Current File Header"): one text per
// message box.

#include <string>
#include <vector>

#include "core/reduction/dat_file.h"

namespace vnx::reduction {

struct HeaderBox {
  std::string title;
  std::string text;  // every line preceded by a line break
};

// Second generation: "RPM Channels", "Analog Channels", "Analog Channels, cont";
// first generation: one box. Empty for a file without a readable header.
std::vector<HeaderBox> headerDisplay(const DatInfo& dat);

}  // namespace vnx::reduction
