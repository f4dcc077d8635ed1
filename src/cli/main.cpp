// varnix: the command-line tool over the analyzer's core.

#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

void printUsage(std::ostream& out) {
  out << "usage: varnix COMMAND [options]\n\n"
         "Commands:\n";
  for (const auto& c : vnx::cli::commands()) out << "  " << c.usage << "\n      " << c.summary << '\n';
  out << "\nEvery command takes --program-folder DIR and --help.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    printUsage(words.empty() ? std::cerr : std::cout);
    return words.empty() ? 2 : 0;
  }
  for (const auto& c : vnx::cli::commands()) {
    if (c.name != words[0]) continue;
    words.erase(words.begin());
    for (const auto& w : words)
      if (w == "--help" || w == "-h") {
        std::cout << "usage: varnix " << c.usage << "\n\n" << c.help;
        return 0;
      }
    return c.run(words);
  }
  std::cerr << "varnix: unknown command '" << words[0] << "' (varnix --help lists them)\n";
  return 2;
}
