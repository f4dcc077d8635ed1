#include "ui/graphs/graph_trim.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QProgressDialog>
#include <QTimer>

#include <filesystem>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/reduction/find_runs.h"
#include "core/reduction/lap_file.h"
#include "core/reduction/noise_spikes.h"
#include "core/reduction/noise_trim.h"
#include "core/reduction/output_series.h"
#include "core/reduction/redetermine_runs.h"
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
  ProgressWindow(std::string_view caption, std::string_view button, QWidget* parent)
      : dialog_(QString(), QString::fromStdString(std::string(button)), 0, 100, parent) {
    dialog_.setWindowTitle(QString::fromStdString(std::string(caption)));
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setMinimumDuration(500);
  }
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

// A file's second name while it is replaced: the old contents stay reachable
// under it until the whole trim has succeeded.
struct KeptFile {
  fs::path file, kept;
  bool existed = false;
  bool held = false;
};

KeptFile keep(const fs::path& file) {
  KeptFile k{file, file.parent_path() / (".~tr-" + file.filename().string()), false, false};
  std::error_code ec;
  k.existed = fs::exists(file, ec);
  if (!k.existed) return k;
  fs::remove(k.kept, ec);
  // A hard link costs nothing; the cut and the .LAP write replace the name by a
  // rename, so the link keeps the old contents.
  fs::create_hard_link(file, k.kept, ec);
  k.held = !ec || common::copyFileAtomic(file, k.kept).ok;
  return k;
}

void putBack(const KeptFile& k) {
  std::error_code ec;
  if (k.held)
    fs::rename(k.kept, k.file, ec);
  else if (!k.existed)
    fs::remove(k.file, ec);  // made by the failed trim
}

void release(const KeptFile& k) {
  std::error_code ec;
  if (k.held) fs::remove(k.kept, ec);
}

// The run finder of "Redetermine Beg./End of Laps" on a freshly cut .DAT.
reduction::RunFinder runFinder(shell::AppState& state, common::Prompts& prompts,
                               common::Progress* progress) {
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
          if (lapTime >= reduction::kShortestLapTime && lapTime <= reduction::kLongestLapTime)
            options.typicalLapTime = lapTime;
        }
        auto found = reduction::FindRuns(data, options, prompts, progress);
        if (found.table.runs.empty()) return std::nullopt;
        return std::move(found.table);
      };
}

bool channelRecorded(const shell::AppState& state, int row) {
  // The graph's data-type list holds the channels up to the first unused one.
  for (int r = 2; r <= row; ++r) {
    const auto& c = state.channels[static_cast<std::size_t>(r)];
    if (c.kind < 0 || !c.used) return false;
  }
  return true;
}

}  // namespace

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
  auto types = graphDataTypes(state);
  const auto position = channelPosition(types, row);
  if (!position) {
    prompts.message(kTitle, "This test has no data for channel #" + std::to_string(row) + ".",
                    common::Icon::Warning);
    return nullptr;
  }
  auto source = openGraphSource(state.CurrentTestPath, state, prompts);
  if (!source) return nullptr;

  GraphSpec spec;
  spec.graphType = 0;
  spec.xAxis = 1;
  spec.runChoice = 0;  // the whole recording
  spec.autoScale = true;
  spec.selected[static_cast<std::size_t>(*position)] = true;
  std::vector<GraphSource> sources;
  sources.push_back(std::move(*source));
  auto* screen = new FrmGraphx(std::move(sources), spec, std::move(types), prompts, parent);
  screen->setHelpFolder(state.programFolder);
  screen->setWindowFlag(Qt::Window);
  screen->setAttribute(Qt::WA_DeleteOnClose);
  screen->setWindowModality(Qt::ApplicationModal);
  screen->setKeepSectionMode(true);

  QObject* context = parent ? static_cast<QObject*>(parent) : qApp;
  QObject::connect(screen, &FrmGraphx::sectionKept, context,
                   [&state, &prompts, parent, context, done](Section section, bool saveAsNew) {
                     // After the screen has closed and let go of the test.
                     QTimer::singleShot(
                         0, context, [&state, &prompts, parent, done, section, saveAsNew] {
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
  const fs::path test = state.CurrentTestPath;
  const KeptFile dat = keep(reduction::testFile(test, ".DAT"));
  const KeptFile lap = keep(reduction::testFile(test, ".LAP"));
  const KeptFile cfg = keep(reduction::testFile(test, ".CFG"));
  auto undo = [&] {
    for (const KeptFile* k : {&dat, &lap, &cfg}) putBack(*k);
  };
  auto finish = [&] {
    for (const KeptFile* k : {&dat, &lap, &cfg}) release(*k);
  };
  if (!dat.held) {
    prompts.message(kTitle, "The data file can not be read: " + dat.file.string(),
                    common::Icon::Warning);
    finish();
    return false;
  }
  // Without a way back for every file, nothing is touched.
  for (const KeptFile* k : {&lap, &cfg}) {
    if (k->existed && !k->held) {
      prompts.message(
          kTitle,
          "The test was not trimmed: no safety copy of " + k->file.string() + " could be made.",
          common::Icon::Warning);
      finish();
      return false;
    }
  }

  reduction::TrimRequest request;
  request.test = test;
  request.begin = section.start;
  request.end = section.end;
  reduction::TrimResult result;
  bool stopped = false;
  {
    ProgressWindow progress("Delete Beginning or End of File", "Cancel", parent);
    result = reduction::TrimTest(request, runFinder(state, prompts, &progress), &progress);
    stopped = progress.abortRequested();
  }
  if (result.ok && stopped) {
    // Cancel while the runs were found again: the cut is taken back, not kept
    // with runs the user never let the finder settle.
    undo();
    finish();
    return false;
  }
  if (!result.ok) {
    if (result.cut.ok) undo();
    finish();
    prompts.message(kTitle, result.message, common::Icon::Warning);
    return false;
  }
  state.numberOfRuns = result.runs.count();
  state.TestChanged = 1;
  if (!shell::saveToOwnFile(state, prompts)) {
    // The saving has said why; the recording goes back with its runs.
    undo();
    finish();
    return false;
  }
  finish();
  return true;
}

bool editNoiseSpikes(shell::AppState& state, common::Prompts& prompts, QWidget* parent) {
  if (!state.testLoaded || state.CurrentTestPath.empty()) return false;
  reduction::NoiseOptions options;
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

void EditDataMenu::update() {
  const bool test = state_.testLoaded && !state_.CurrentTestPath.empty();
  auto item = [this](const QString& name) { return window_->findChild<QAction*>(name); };
  if (QAction* trim = item(QStringLiteral("mnuEditTrim"))) trim->setEnabled(test);
  for (int row = 1; row <= 4; ++row)
    if (QAction* a = item(QStringLiteral("mnuTrimChannel%1").arg(row)))
      a->setEnabled(test && channelRecorded(state_, row));
  if (QAction* noise = item(QStringLiteral("mnuEditNoise"))) noise->setEnabled(test);
}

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
      editNoiseSpikes(state, prompts, window);
      if (refresh) refresh();
    });
  menu->update();
  return menu;
}

}  // namespace vnx::graphs
