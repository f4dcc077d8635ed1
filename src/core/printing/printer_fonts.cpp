#include "core/printing/printer_fonts.h"

#include <string_view>


namespace vnx::printing {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool begins(const std::string& name, std::string_view prefix) {
  return name.rfind(prefix, 0) == 0;
}

// Each searched name with the fontconfig families that stand in for it on a
// Linux desktop, where the Windows fonts are rarely installed:
//   Arial -> Liberation Sans, Times New Roman -> Liberation Serif,
//   MS Sans Serif and Universal -> DejaVu Sans,
//   Courier -> Liberation Mono, DejaVu Sans Mono, Nimbus Mono, FreeMono.
bool arial(const std::string& n) {
  return begins(n, "ARIAL") || (begins(n, "LIBERATION SANS") && !begins(n, "LIBERATION SANS N"));
}
bool msSans(const std::string& n) {
  return begins(n, "MSSANS") || begins(n, "MS SANS") ||
         (begins(n, "DEJAVU SANS") && n.find("MONO") == std::string::npos &&
          n.find("CONDENSED") == std::string::npos);
}
bool universal(const std::string& n) {
  return begins(n, "UNIVE") || (n == "DEJAVU SANS");
}
bool times(const std::string& n) {
  return n.find("TIMES NEW ROMAN") != std::string::npos || begins(n, "LIBERATION SERIF");
}
bool courier(const std::string& n) {
  return begins(n, "COURIER") || begins(n, "LIBERATION MONO") || begins(n, "DEJAVU SANS MONO") ||
         begins(n, "NIMBUS MONO") || begins(n, "FREEMONO");
}

using Match = bool (*)(const std::string&);

std::optional<std::string> firstMatch(const std::vector<std::string>& families,
                                      std::initializer_list<Match> order) {
  for (const auto match : order)
    for (const auto& family : families)
      if (match(upper(family))) return family;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ChooseReportFont(int preference,
                                            const std::vector<std::string>& families) {
  switch (preference) {
    case 0: return firstMatch(families, {arial, msSans, universal, times});
    case 3: return firstMatch(families, {universal, arial, msSans, times});
    case 4: return firstMatch(families, {times, arial, msSans, universal});
    default: return firstMatch(families, {msSans, arial, universal, times});
  }
}

std::optional<std::string> ChooseFixedFont(const std::vector<std::string>& families) {
  return firstMatch(families,
                    {courier, [](const std::string& n) { return n.find("FIXEDSYS") != n.npos; },
                     [](const std::string& n) { return n == "TERMINAL"; },
                     [](const std::string& n) { return n == "SYSTEM"; },
                     [](const std::string& n) { return n == "MONOSPACE"; }});
}

}  // namespace vnx::printing
