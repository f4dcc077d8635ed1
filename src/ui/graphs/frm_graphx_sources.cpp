// The graph screen's tests: the current test alone or with the tests marked in
// the history log, "Add Test" from the library, and the graph menu reopened on
// the graph's spec. Other tests are read into copies of the program's state,
// so the current test in memory stays as it was.

#include <QApplication>

#include <algorithm>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/shell/history_log.h"
#include "core/shell/history_log_model.h"
#include "core/shell/startup.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/graphs/graph_launch.h"
#include "ui/store/frm_history.h"
#include "ui/store/frm_open_test.h"

namespace vnx::graphs {

namespace {
constexpr std::string_view kTitle = "Varnix Analyzer";
}  // namespace

void FrmGraphx::setProgram(shell::AppState& state) {
  state_ = &state;
  for (QAction* a : programActions_) a->setEnabled(true);
  const bool menuFile = common::findIgnoringCase(state.programFolder, "CALC/graph.CLC").has_value();
  for (QAction* a : graphTypeActions_)
    if (a) a->setEnabled(menuFile);
  if (spec_.multiple)
    reloadMarkedTests();
  else
    takeProgramDecorations();
}

void FrmGraphx::setMultiple(bool on) {
  cursorOff();
  spec_.multiple = on;
  if (on && state_)
    reloadMarkedTests();  // marks may have changed since the last look
  else
    rebuild();
}

void FrmGraphx::reloadMarkedTests() {
  if (!state_) {
    rebuild();
    return;
  }
  auto& rows = state_->settings.history;
  const int considered =
      std::min(static_cast<int>(rows.size()), std::max(25, shell::historyRowsInUse(*state_)));
  std::vector<GraphSource> next;
  if (!sources_.empty() && sources_.front().historyRow == 0)
    next.push_back(std::move(sources_.front()));  // the current test
  for (int r = 1; r < considered; ++r) {
    auto& row = rows[static_cast<std::size_t>(r)];
    if (row.graphMark == 0 || row.testPath.empty()) continue;
    const std::filesystem::path cfg = row.testPath;
    // A test already read keeps its prepared data and its cached series.
    const auto kept = std::find_if(sources_.begin(), sources_.end(), [&](const GraphSource& s) {
      return s.historyRow > 0 && s.test &&
             common::equalsIgnoreCase(s.test->path().string(), cfg.string());
    });
    if (kept != sources_.end()) {
      GraphSource s = std::move(*kept);
      s.historyRow = r;
      s.lapList = row.lapList;
      next.push_back(std::move(s));
      continue;
    }
    std::error_code ec;
    std::optional<GraphSource> read;
    if (std::filesystem::is_regular_file(cfg, ec)) {
      shell::AppState copy = *state_;
      read = openGraphSource(cfg, copy, prompts_);
    }
    if (!read) {
      prompts_.message(kTitle, "This test was not found for graphing:\r\n    " + cfg.string());
      row.graphMark = 0;
      continue;
    }
    read->historyRow = r;
    read->lapList = row.lapList;
    read->id = nextSourceId_++;
    next.push_back(std::move(*read));
  }
  sources_ = std::move(next);
  rebuild();
}

void FrmGraphx::addTest() {
  if (!state_) return;
  cursorOff();
  // The library screen opens into a copy: the current test is not replaced,
  // and there is nothing of it to save first.
  shell::AppState copy = *state_;
  copy.TestChanged = 0;
  ui::LibrarySession session;
  ui::frmOpenTest open(copy, prompts_, session, store::SpecFileKind::Test, this);
  bool opened = false;
  connect(&open, &ui::frmOpenTest::opened, this, [&opened] { opened = true; });
  open.exec();
  if (opened && !copy.CurrentTestPath.empty()) enterAddedTest(copy);
}

void FrmGraphx::enterAddedTest(shell::AppState& added) {
  if (common::equalsIgnoreCase(added.CurrentTestPath, state_->CurrentTestPath)) {
    shell::WriteSettings(*state_);
    prompts_.message(kTitle, "This test is already on the graph as the current test.");
    return;
  }
  // Opening entered the test as if it were the current one; it goes in below
  // the current test instead, marked for the graph.
  added.settings.history = state_->settings.history;
  shell::AddToHistory(added, 0, true);
  state_->settings.history = added.settings.history;
  shell::WriteSettings(*state_);
  spec_.multiple = true;
  reloadMarkedTests();
}

void FrmGraphx::openHistoryLog() {
  if (!state_) return;
  cursorOff();
  const auto marked = [this] {
    std::vector<std::string> paths;
    const auto& rows = state_->settings.history;
    for (std::size_t r = 1; r < rows.size(); ++r)
      if (rows[r].graphMark != 0 && !rows[r].testPath.empty())
        paths.push_back(rows[r].testPath + "|" + rows[r].lapList);
    return paths;
  };
  const auto before = marked();
  ui::frmHistory history(*state_, prompts_, this, shell::HistoryAction::Graph,
                         QStringLiteral("Graph"));
  history.exec();
  const auto after = marked();
  if (after == before && !spec_.multiple) return;
  // Marking tests there asks for them on the graph.
  if (!after.empty()) spec_.multiple = true;
  reloadMarkedTests();
}

void FrmGraphx::openGraphType() {
  if (!state_) return;
  cursorOff();
  const int laps =
      sources_.empty() || !sources_.front().test ? 0 : sources_.front().test->runs().count();
  graphs::openGraphMenu(
      this, state_->programFolder, spec_, laps, types_,
      [this] {
        if (spec_.multiple)
          reloadMarkedTests();
        else
          rebuild();
      },
      prompts_);
}

}  // namespace vnx::graphs
