// varnix: the command-line tool over the analyzer's core.

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/commands.h"

namespace {

void printUsage(std::ostream& out) {
  out << "usage: varnix COMMAND [options]\n\n"
         "Commands:\n";
  // Each command gets its usage line, with its summary indented on the line below.
  for (const auto& c : vnx::cli::commands()) out << "  " << c.usage << "\n      " << c.summary << '\n';
  out << "\nEvery command takes --program-folder DIR and --help.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  // Only a first word of --help, -h or help lists the commands; after a command name, --help gives
  // that command's help instead.
  if (!words.empty() && (words[0] == "--help" || words[0] == "-h" || words[0] == "help")) {
    printUsage(std::cout);
    return 0;
  }
  if (words.empty())
    return vnx::cli::usage(
        "a command is needed: varnix COMMAND [options] (varnix --help lists them)");
  for (const auto& c : vnx::cli::commands()) {
    if (c.name != words[0]) continue;
    // The command name is dropped so that run sees only its own options.
    words.erase(words.begin());
    // --help or -h anywhere in the command's words wins over running it.
    for (const auto& w : words)
      if (w == "--help" || w == "-h") {
        std::cout << "usage: varnix " << c.usage << "\n\n" << c.help;
        return 0;
      }
    // A failure nobody foresaw still ends as one line, never as an abort.
    try {
      return vnx::cli::finish(c.run(words));
    } catch (const std::bad_alloc&) {
      return vnx::cli::finish(vnx::cli::fail("not enough memory for " + c.name));
    } catch (const std::exception& e) {
      return vnx::cli::finish(vnx::cli::fail(c.name + " failed: " + e.what()));
    }
  }
  // Reached when no table entry has the first word as its name.
  return vnx::cli::usage("unknown command '" + words[0] + "' (varnix --help lists them)");
}
