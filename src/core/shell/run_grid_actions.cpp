/*
 * Carries out the run grid's open and delete commands, asking the user through Prompts before any
 * change. Opening may first save the current test with saveToOwnFile, then goes through
 * openAsCurrentTest, which restores the whole AppState if the spec file fails to open. Deleting
 * asks once for a whole range and passes the two end rows' sequence numbers to store::DeleteRange.
 */
#include "core/shell/run_grid_actions.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/shell/edition.h"
#include "core/shell/history_log.h"
#include "core/shell/main_commands.h"
#include "core/store/spec_file.h"

namespace vnx::shell {

using common::Answer;
using common::Buttons;
using common::Icon;

bool openFromRunGrid(AppState& state, common::Prompts& prompts, const store::RunGrid& grid,
                     std::size_t row) {
  // An out-of-range row does nothing and asks nothing.
  if (row >= grid.rows.size()) return false;
  const store::RunGridRow& r = grid.rows[row];
  std::string question = "Do you want to open:";
  for (std::size_t c = 0; c < grid.titles.size(); ++c)
    question += "\r\n" + grid.titles[c] + " = " + r.cells[c];
  if (prompts.ask("Open Run # " + r.cells[0], question, Buttons::YesNo, Icon::Question) !=
      Answer::Yes)
    return false;

  // Only a loaded test with TestChanged above zero asks about saving; answering No opens the run
  // and drops the changes.
  if (state.testLoaded && state.TestChanged > 0) {
    const std::string& name = state.CurrentTestName;
    const Answer save = prompts.ask(
        kProgramName,
        "Save your changes to " + name + " ?\r\n\r\nChanges you have made to " + name +
            " since you Opened it will be lost unless you save them now by clicking on Yes.",
        Buttons::YesNoCancel, Icon::Question);
    if (save == Answer::Cancel) return false;
    // A test that could not be saved (an example, a full disk) is not given up.
    if (save == Answer::Yes && !saveToOwnFile(state, prompts)) return false;
  }

  // The stored path as written, not one rebuilt from the shown file name: on
  // this system the case of every folder and file name matters.
  return openAsCurrentTest(state, prompts, r.path);
}

bool openAsCurrentTest(AppState& state, common::Prompts& prompts, const std::string& path) {
  // A full copy of the state, held on the heap, so a failed open can put back every field the open
  // may have changed.
  const auto before = std::make_unique<AppState>(state);
  if (store::OpenSpecFile(state, store::OpenMode::Named, path, prompts).failed) {
    state = *before;
    return false;
  }
  state.testLoaded = true;
  AddToHistory(state, 1);
  return true;
}

bool deleteFromRunGrid(AppState& state, common::Prompts& prompts, const store::RunGrid& grid,
                       std::size_t first, std::size_t last) {
  // Rows may be given in either order; after the swap only last needs the range check.
  if (first > last) std::swap(first, last);
  if (last >= grid.rows.size()) return false;
  const store::RunGridRow& a = grid.rows[first];
  const store::RunGridRow& b = grid.rows[last];
  const std::string text =
      "Do you want to delete:\r\n    Run # " + a.cells[0] + "\r\n    File " + a.cells[1] +
      "\r\nThrough:\r\n    Run # " + b.cells[0] + "\r\n    File " + b.cells[1] +
      "\r\n\r\nNote that these runs are not permanently delete, just removed from this Log "
      "Sheet.  You can still open them by clicking on File, then 'Open (from all saved runs)'.";
  if (prompts.ask("Delete Runs from Log", text, Buttons::YesNo, Icon::Question) != Answer::Yes)
    return false;
  // The range is given by the rows' sequence numbers, not by their grid positions.
  const auto result = store::DeleteRange(state.programFolder, a.sequence, b.sequence);
  if (!result) {
    prompts.message(kProgramName, "The Run Log could not be changed.\r\n\r\n" + result.error,
                    Icon::Warning);
    return false;
  }
  return true;
}

}  // namespace vnx::shell
