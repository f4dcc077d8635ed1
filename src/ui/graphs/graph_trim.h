#pragma once
// The main window's Edit items that change a test's recording: "Delete
// Beginning or End of File" (the graph screen in keep-section mode on one
// channel, then the cut and the runs found again) and "Edit Out 'Noise'
// Spikes".

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

#include "core/common/prompts.h"
#include "core/graphs/graph_cursor.h"
#include "core/graphs/graph_spec.h"
#include "core/shell/app_state.h"

class QMainWindow;
class QWidget;

namespace vnx::graphs {

class FrmGraphx;

// The position in a data-type list of channel row `row` (1 = engine RPM).
std::optional<int> channelPosition(const std::vector<DataTypeEntry>& types, int row);

// Saves the current test, then opens the graph screen in keep-section mode on
// channel `row` against time (modal, deleted on close). A kept section trims
// the test (trimCurrentTest) and then done runs. nullptr when the screen could
// not open (the reason was shown).
FrmGraphx* startTrimming(shell::AppState& state, common::Prompts& prompts, int row, QWidget* parent,
                         std::function<void()> done);

// Keeps seconds section.start .. section.end of the current test's recording:
// with saveAsNew the save-as screen first (the trimmed test is the new one;
// nothing happens when it is cancelled), then the .DAT is cut, the runs are
// found again into the .LAP and the test saved. On any failure (or Cancel in
// the progress window) the test's files are as they were; a failure's reason
// is shown. True when trimmed.
bool trimCurrentTest(shell::AppState& state, common::Prompts& prompts, Section section,
                     bool saveAsNew, QWidget* parent);

// "Edit Out 'Noise' Spikes" on the current test, in the progress window;
// true when the .DAT was rewritten.
bool editNoiseSpikes(shell::AppState& state, common::Prompts& prompts, QWidget* parent);

// Wires the window's items "mnuEditTrim" (its sub-menu), "mnuTrimChannel1" to
// "mnuTrimChannel4" and "mnuEditNoise"; refresh runs after a test changed.
class EditDataMenu : public QObject {
  Q_OBJECT

 public:
  EditDataMenu(QMainWindow* window, shell::AppState& state, common::Prompts& prompts,
               std::function<void()> refresh);
  // Enables the items a current test allows (a channel item only when the
  // test has that channel).
  void update();

 private:
  QMainWindow* window_;
  shell::AppState& state_;
  common::Prompts& prompts_;
  std::function<void()> refresh_;
};

EditDataMenu* wireEditDataMenu(QMainWindow* window, shell::AppState& state,
                               common::Prompts& prompts, std::function<void()> refresh);

}  // namespace vnx::graphs
