#include "cli/commands.h"

namespace vnx::cli {

const std::vector<Command>& commands() {
  static const std::vector<Command> list = {
      {"info", "info TEST.CFG [--json]", "what a spec file holds",
       "Shows a spec file's first line, its kind and edition, how many spec positions and\n"
       "channel rows it holds, the logger type, the used channels, the comment blocks and\n"
       "the three paths. Nothing is written.\n\n"
       "  --json                 print one JSON object\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runInfo},
      {"convert", "convert IN.CFG --out OUT.CFG [--yes]",
       "rewrite any spec-file version in the current long form",
       "Reads a test file of any version (current, another edition, an older file of this\n"
       "edition, a first-generation file) and writes it to OUT.CFG in the current form, with\n"
       "copies of its .DAT and .LAP files. IN.CFG is never changed. A file of another\n"
       "edition needs --yes, the answer to the conversion question; without it the question\n"
       "is printed and nothing is written.\n\n"
       "  --out OUT.CFG          the file to write\n"
       "  --yes                  answer Yes to the conversion question\n"
       "  --program-folder DIR   the program folder (default ~/.local/share/varnix-analyzer)\n",
       runConvert},
  };
  return list;
}

}  // namespace vnx::cli
