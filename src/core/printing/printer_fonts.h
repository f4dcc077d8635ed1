#pragma once
// Which installed font family prints the reports and which the fixed-width
// text: a pure search over the family names the platform lists.

#include <optional>
#include <string>
#include <vector>

namespace vnx::printing {

// The printer-font preference (6): 0 "Arial Font", 1 "Typical Dot Matrix",
// 2 "MSSansSerif Font", 3 "Universal Font", 4 "Times New Roman Font".
// Searches families in the preference's order of stand-ins and returns the
// first family that matches; nullopt keeps the printer's own font.
std::optional<std::string> ChooseReportFont(int preference,
                                            const std::vector<std::string>& families);

// The fixed-width family: Courier (or its stand-ins), else Fixedsys, Terminal,
// System; nullopt when none is installed.
std::optional<std::string> ChooseFixedFont(const std::vector<std::string>& families);

}  // namespace vnx::printing
