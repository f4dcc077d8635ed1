/*
 * Runs the main window's recording edits. startTrimming saves the test and opens a modal graph
 * screen in keep-section mode on one channel. When a section is kept, a zero-delay timer calls
 * trimCurrentTest once the screen has closed. trimCurrentTest hands the cut to the journalled core
 * trim, together with a save callback and a run finder that re-reads the cut .DAT; both share one
 * progress window whose Cancel the core polls. EditDataMenu enables the items from the loaded test
 * and its recorded channels, and wireEditDataMenu connects them to these functions.
 */
#include "ui/graphs/graph_trim.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QProgressDialog>
#include <QTimer>

#include <filesystem>

#include "core/common/number_text.h"
#include "core/reduction/find_runs.h"
#include "core/reduction/lap_file.h"
#include "core/reduction/noise_spikes.h"
#include "core/reduction/noise_trim.h"
#include "core/reduction/output_series.h"
#include "core/reduction/redetermine_runs.h"
#include "core/reduction/trim_journal.h"
#include "core/shell/main_commands.h"
#include "core/store/spec_table.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/graphs/graph_launch.h"
#include "ui/store/library_menu.h"

namespace vnx::graphs {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTitle = "Varnix Analyzer";
constexpr int kPrefNoiseSpikes = 4;  // 0 check, 1 edit

// The progress window of a long edit; its button asks the core to stop.
class ProgressWindow final : public common::Progress {
 public:
  // Autoclose and autoreset are off, so reaching the maximum neither hides nor rewinds the dialog.
  // The 500 ms minimum duration keeps a short edit from flashing a window.
  ProgressWindow(std::string_view caption, std::string_view button, QWidget* parent)
      : dialog_(QString(), QString::fromStdString(std::string(button)), 0, 100, parent) {
    dialog_.setWindowTitle(QString::fromStdString(std::string(caption)));
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setMinimumDuration(500);
  }
  // Progress is scaled to per-mille so large counts fit an int. For example, done 250 of total
  // 4000 gives 62. done is clamped into 0..total first, and a total of zero or less leaves the bar
  // unchanged. processEvents keeps the dialog painted and its Cancel clickable during the core's
  // blocking loop.
  void step(long long done, long long total, std::string_view what) override {
    if (!what.empty()) dialog_.setLabelText(QString::fromStdString(std::string(what)));
    if (total > 0) {
      dialog_.setMaximum(1000);
      dialog_.setValue(static_cast<int>(1000 * std::clamp(done, 0LL, total) / total));
    }
    QCoreApplication::processEvents();
  }
  bool abortRequested() override {
    QCoreApplication::processEvents();
    return dialog_.wasCanceled();
  }

 private:
  QProgressDialog dialog_;
};

// The run finder of "Redetermine Beg./End of Laps" on a freshly cut .DAT.
reduction::RunFinder runFinder(shell::AppState& state, common::Prompts& prompts,
                               common::Progress* progress) {
  // The finder captures state and prompts by reference, so it must not outlive them. It yields
  // nullopt for a .DAT without data or when no run is found.
  return
      [&state, &prompts, progress](const fs::path& datPath) -> std::optional<reduction::RunTable> {
        const reduction::DatInfo dat = reduction::ReadDatHeader(datPath);
        if (!dat.hasData()) return std::nullopt;
        const auto kind = reduction::runKindOf(reduction::typeOfRunName(state));
        const reduction::RunData data = reduction::loadRunData(state, dat, kind);
        reduction::RunOptions options;
        if (kind == reduction::RunKind::CircleTrack) {
          // As when laps are found again: the test's lap time tells one peak a lap from two.
          const double lapTime =
              common::leadingNumber(state.specs[static_cast<std::size_t>(store::specPos(3, 9))]);
          // A lap time outside the shortest..longest range is ignored, and the finder runs without
          // a typical lap time.
          if (lapTime >= reduction::kShortestLapTime && lapTime <= reduction::kLongestLapTime)
            options.typicalLapTime = lapTime;
        }
        auto found = reduction::FindRuns(data, options, prompts, progress);
        if (found.table.runs.empty()) return std::nullopt;
        return std::move(found.table);
      };
}

// Only rows 2..row are checked, so row 1 always counts as recorded. Row 3, for example, needs
// channels 2 and 3 both with a kind of 0 or more and marked used, so a gap at an earlier row
// disables every later row.
bool channelRecorded(const shell::AppState& state, int row) {
  // The graph's data-type list holds the channels up to the first unused one.
  for (int r = 2; r <= row; ++r) {
    const auto& c = state.channels[static_cast<std::size_t>(r)];
    if (c.kind < 0 || !c.used) return false;
  }
  return true;
}

}  // namespace

// Entries at kSelectedFlags or beyond are never returned. Row 1 looks for engine RPM first and,
// failing that, for quantity 0. Any other row looks for quantity 1 - row, so row 3 looks for -2.
// Returns nullopt when nothing matches.
std::optional<int> channelPosition(const std::vector<DataTypeEntry>& types, int row) {
  auto find = [&](int quantity) -> std::optional<int> {
    for (std::size_t k = 0; k < types.size() && k < kSelectedFlags; ++k)
      if (types[k].quantity == quantity) return static_cast<int>(k);
    return std::nullopt;
  };
  if (row == 1)
    if (const auto engine = find(reduction::quantity::kEngineRpm)) return engine;
  return find(1 - row);
}

FrmGraphx* startTrimming(shell::AppState& state, common::Prompts& prompts, int row, QWidget* parent,
                         std::function<void()> done) {
  if (!state.testLoaded || state.CurrentTestPath.empty()) return nullptr;
  // The screen reads the test from its files, so they must hold what the user sees.
  if (!shell::saveToOwnFile(state, prompts)) return nullptr;
  // types is moved into the screen below, so the channel position is found first.
  auto types = graphDataTypes(state);
  const auto position = channelPosition(types, row);
  if (!position) {
    prompts.message(kTitle, "This test has no data for channel #" + std::to_string(row) + ".",
                    common::Icon::Warning);
    return nullptr;
  }
  auto source = openGraphSource(state.CurrentTestPath, state, prompts);
  if (!source) return nullptr;

  // Exactly one channel is selected, the one found above, shown over the whole recording with
  // autoscale.
  GraphSpec spec;
  spec.graphType = 0;
  spec.xAxis = 1;
  spec.runChoice = 0;  // the whole recording
  spec.autoScale = true;
  spec.selected[static_cast<std::size_t>(*position)] = true;
  std::vector<GraphSource> sources;
  sources.push_back(std::move(*source));
  // The screen has parent as its Qt parent but opens as its own application-modal window and
  // deletes itself on close.
  auto* screen = new FrmGraphx(std::move(sources), spec, std::move(types), prompts, parent);
  screen->setHelpFolder(state.programFolder);
  screen->setWindowFlag(Qt::Window);
  screen->setAttribute(Qt::WA_DeleteOnClose);
  screen->setWindowModality(Qt::ApplicationModal);
  screen->setKeepSectionMode(true);

  // Without a parent, the connection's context is the application object, so it lasts as long as
  // the program.
  QObject* context = parent ? static_cast<QObject*>(parent) : qApp;
  QObject::connect(screen, &FrmGraphx::sectionKept, context,
                   [&state, &prompts, parent, context, done](Section section, bool saveAsNew) {
                     // After the screen has closed and let go of the test.
                     QTimer::singleShot(
                         0, context, [&state, &prompts, parent, done, section, saveAsNew] {
                           // trimCurrentTest's result is dropped, and done runs whether or not the
                           // trim happened.
                           trimCurrentTest(state, prompts, section, saveAsNew, parent);
                           if (done) done();
                         });
                   });
  screen->show();
  return screen;
}

bool trimCurrentTest(shell::AppState& state, common::Prompts& prompts, Section section,
                     bool saveAsNew, QWidget* parent) {
  if (!state.testLoaded || state.CurrentTestPath.empty()) return false;
  // Save As copies the whole test; the copy is then trimmed and the original kept.
  if (saveAsNew && !ui::ShowSaveScreen(state, prompts, store::SpecFileKind::Test, parent))
    return false;
  reduction::TrimRequest request;
  request.test = state.CurrentTestPath;
  request.begin = section.start;
  request.end = section.end;
  // The files change under the journal: a crash at any point is finished or
  // undone at the next start, and a failure here is undone at once.
  std::optional<ProgressWindow> progress(std::in_place, "Delete Beginning or End of File", "Cancel",
                                         parent);
  // The core calls this after the cut and the run search; returning false makes it undo the cut.
  // numberOfRuns is set before saving so the saved test carries the new count.
  const auto save = [&](const reduction::TrimResult& trimmed) {
    // Cancel while the runs were found again: the cut is taken back, not kept
    // with runs the user never let the finder settle.
    const bool stopped = progress->abortRequested();
    progress.reset();
    if (stopped) return false;
    const int runsBefore = state.numberOfRuns;
    state.numberOfRuns = trimmed.runs.count();
    state.TestChanged = 1;
    if (shell::saveToOwnFile(state, prompts)) return true;
    state.numberOfRuns = runsBefore;  // the saving has said why; the recording goes back
    return false;
  };
  // The finder and the save share the one progress window; its address is taken while the optional
  // still holds it.
  const reduction::SafeTrimResult result =
      reduction::TrimTestSafely(request, save, runFinder(state, prompts, &*progress), &*progress);
  // This closes the window when save never ran because the core failed or stopped earlier. After
  // save, the reset has nothing left to do.
  progress.reset();
  if (result.trimmed) state.numberOfRuns = result.trim.runs.count();
  if (!result.message.empty()) prompts.message(kTitle, result.message, common::Icon::Warning);
  return result.trimmed;
}

bool editNoiseSpikes(shell::AppState& state, common::Prompts& prompts, QWidget* parent) {
  if (!state.testLoaded || state.CurrentTestPath.empty()) return false;
  reduction::NoiseOptions options;
  // Only a stored 1 means edit; any other value runs a check pass, with options.edit false.
  options.preference = state.prefs.prefs[kPrefNoiseSpikes] == 1 ? 1 : 0;
  options.edit = options.preference == 1;
  reduction::NoiseResult result;
  {
    ProgressWindow progress(reduction::kNoiseCaption, reduction::kNoiseAbortButton, parent);
    result = reduction::EditNoiseSpikes(state.CurrentTestPath, state.channels, options, prompts,
                                        &progress);
  }
  // A failure leaves the file as it was; saying so beats a silent nothing.
  if (result.failed && !result.message.empty())
    prompts.message(kTitle, result.message, common::Icon::Warning);
  return result.written;
}

EditDataMenu::EditDataMenu(QMainWindow* window, shell::AppState& state, common::Prompts& prompts,
                           std::function<void()> refresh)
    : QObject(window),
      window_(window),
      state_(state),
      prompts_(prompts),
      refresh_(std::move(refresh)) {
  setObjectName(QStringLiteral("editDataMenu"));
}

// findChild searches the whole window tree by object name; an item the window lacks is skipped.
void EditDataMenu::update() {
  const bool test = state_.testLoaded && !state_.CurrentTestPath.empty();
  auto item = [this](const QString& name) { return window_->findChild<QAction*>(name); };
  if (QAction* trim = item(QStringLiteral("mnuEditTrim"))) trim->setEnabled(test);
  for (int row = 1; row <= 4; ++row)
    if (QAction* a = item(QStringLiteral("mnuTrimChannel%1").arg(row)))
      a->setEnabled(test && channelRecorded(state_, row));
  if (QAction* noise = item(QStringLiteral("mnuEditNoise"))) noise->setEnabled(test);
}

// The menu object is parented to the window and is the context of every connection, so they end
// with it. mnuEditTrim only has its enabled state set and gets no handler here.
EditDataMenu* wireEditDataMenu(QMainWindow* window, shell::AppState& state,
                               common::Prompts& prompts, std::function<void()> refresh) {
  auto* menu = new EditDataMenu(window, state, prompts, refresh);
  for (int row = 1; row <= 4; ++row)
    if (QAction* a = window->findChild<QAction*>(QStringLiteral("mnuTrimChannel%1").arg(row)))
      QObject::connect(a, &QAction::triggered, menu, [&state, &prompts, row, window, refresh] {
        startTrimming(state, prompts, row, window, refresh);
      });
  if (QAction* noise = window->findChild<QAction*>(QStringLiteral("mnuEditNoise")))
    QObject::connect(noise, &QAction::triggered, menu, [&state, &prompts, window, refresh] {
      // refresh runs after every noise pass, whether or not the file was written.
      editNoiseSpikes(state, prompts, window);
      if (refresh) refresh();
    });
  menu->update();
  return menu;
}

}  // namespace vnx::graphs
