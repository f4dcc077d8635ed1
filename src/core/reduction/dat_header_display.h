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
// first generation: one box. A damaged file shows the fields of its header as
// they stand; empty when the file has no whole header.
std::vector<HeaderBox> headerDisplay(const DatInfo& dat);

}  // namespace vnx::reduction
