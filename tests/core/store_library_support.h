#pragma once
// Test files for the library tests: a .CFG of this edition written line by
// line, with chosen spec positions and test comments.

#include <map>
#include <string>

#include "core/store/spec_table.h"
#include "store_spec_file_support.h"

namespace vnx::store::testing {

inline std::string cfgBytes(const std::map<int, std::string>& specs,
                            const std::string& testComments = {}) {
  std::string s = "VNX-QRL*2.01CT\r\n";
  for (int p = 0; p < kSpecTableSize; ++p) {
    const auto it = specs.find(p);
    s += (it == specs.end() ? std::string() : it->second) + "\r\n";
  }
  for (int r = 0; r < 149; ++r) s += "-1\r\n0\r\n\r\n\r\n";
  s += testComments + "\r\n-9999\r\n-9999\r\n-9999\r\nx\r\n\r\n\r\n-9999\r\n-9999\r\n";
  return s;
}

// A test in folder: NAME.CFG with the date (SpecSet 3 field 25) and comments,
// and, unless cfgOnly, NAME.DAT and NAME.LAP holding their names.
inline fs::path writeTest(const fs::path& folder, const std::string& base, const std::string& date,
                          const std::string& comments = {}, bool cfgOnly = false,
                          std::map<int, std::string> specs = {}) {
  fs::create_directories(folder);
  specs[specPos(3, 25)] = date;
  writeBytes(folder / (base + ".CFG"), cfgBytes(specs, comments));
  if (!cfgOnly) {
    writeBytes(folder / (base + ".DAT"), "dat of " + base);
    writeBytes(folder / (base + ".LAP"), "lap of " + base);
  }
  return folder / (base + ".CFG");
}

}  // namespace vnx::store::testing
