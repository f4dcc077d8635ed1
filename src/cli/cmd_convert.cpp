// varnix convert: any spec-file version in, the current long form out.

#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/paths.h"
#include "core/store/spec_file.h"

namespace vnx::cli {

int runConvert(const std::vector<std::string>& words) {
  const Args args(words, {"out"});
  if (!args.error().empty()) return fail(args.error());
  const auto out = args.value("out");
  if (args.positional().size() != 1 || !out || out->empty())
    return fail("convert needs IN.CFG and --out OUT.CFG (varnix convert --help)");
  auto state = openProgramFolder(args, true);
  if (!state) return 1;
  const std::string in = commandLinePath(args.positional()[0]);
  const std::string target = commandLinePath(*out);
  if (common::CheckFileAccess(in) != 0) return fail("can't read " + in);

  const bool yes = args.flag("yes");
  CliPrompts prompts(yes ? common::Answer::Yes : common::Answer::No);
  // The source stays as it is: the converted test is written to OUT only.
  const auto read = store::OpenSpecFile(*state, store::OpenMode::Named, in, prompts,
                                        store::SpecFileKind::Test, false, false);
  if (read.failed) {
    if (!yes && prompts.questionsAsked() > 0)
      return fail("not converted: " + prompts.lastTitle() + ": " + prompts.lastMessage() +
                  " (answer Yes with --yes to convert " + in + ")");
    return fail(in + ": " + (prompts.lastMessage().empty() ? "can't be read" : prompts.lastMessage()));
  }
  const auto saved = store::SaveSpecFile(*state, store::SaveMode::Named, target, prompts);
  if (saved.failed) return fail("can't write " + target);
  std::cout << saved.path << '\n';
  return 0;
}

}  // namespace vnx::cli
