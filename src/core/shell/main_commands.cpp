#include "core/shell/main_commands.h"

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/store/spec_file.h"

namespace vnx::shell {

bool isExampleTest(const std::string& path) {
  const auto parts = common::SplitPath(path);
  return common::equalsIgnoreCase(parts.lastFolder, "EXAMPLES") &&
         common::toUpperAscii(common::nativePath(path).generic_string()).find("/VNXDATA/") !=
             std::string::npos;
}

bool saveToOwnFile(AppState& state, common::Prompts& prompts) {
  if (!state.testLoaded || state.CurrentTestPath.empty()) return false;
  if (isExampleTest(state.CurrentTestPath)) {
    const std::string customer = state.prefs.customerLabel();
    prompts.message(kProgramName,
                    "You can NOT save a test file to the 'Examples' " + customer +
                        ".  Use the 'Save As' command and save this test to a new " + customer +
                        " not called 'Examples'.",
                    common::Icon::Warning);
    return false;
  }
  return !store::SaveSpecFile(state, store::SaveMode::OwnFile, "", prompts).failed;
}

}  // namespace vnx::shell
