// varnix header: the .DAT header display, one block per message box.

#include <iostream>

#include "cli/cli.h"
#include "cli/cmd_dat.h"
#include "cli/commands.h"
#include "core/common/encoding.h"
#include "core/reduction/dat_header_display.h"

namespace vnx::cli {

int runHeader(const std::vector<std::string>& words) {
  const Args args(words, {"program-folder"});
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().size() != 1) return fail("header needs one test file (varnix header --help)");
  const auto datPath = datFileOf(commandLinePath(args.positional()[0]));
  const reduction::DatInfo dat = reduction::ReadDatHeader(datPath);
  if (!dat.opened) return fail("can't read " + datPath.string());
  // A damaged header is shown as it stands: that is when it is looked at.
  bool firstBox = true;
  for (const auto& box : reduction::headerDisplay(dat)) {
    if (!firstBox) std::cout << '\n';
    firstBox = false;
    std::cout << "[" << box.title << "]";
    // The box text starts each line with a line break.
    std::string line;
    for (char c : box.text) {
      if (c == '\r') continue;
      if (c == '\n') {
        std::cout << common::cp1252ToUtf8(line) << '\n';
        line.clear();
        continue;
      }
      line += c;
    }
    std::cout << common::cp1252ToUtf8(line) << '\n';
  }
  if (dat.damaged) return fail(dat.message);
  return 0;
}

}  // namespace vnx::cli
