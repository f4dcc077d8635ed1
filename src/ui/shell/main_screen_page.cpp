/*
 * Lays out the centre of the main window for the current test. The top row holds the lap tabs and
 * four navigation buttons. Below it are the Run Log grid on the left, the conditions frame
 * (summary, comments, help), and the run data frame. refresh re-reads the lap file of the current
 * test, then updates the tabs, the summary, the run data and the grid. A tab click or a navigation
 * button goes through moveTo, which rebuilds only the tabs and the run data. Each resize calls
 * applyLayout, which converts the width to twips and sizes the frames from shell::mainLayout.
 */
#include "ui/shell/main_screen_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <system_error>

#include "core/reduction/lap_file.h"
#include "core/reduction/redetermine_runs.h"
#include "core/shell/run_grid_actions.h"
#include "core/store/run_index.h"
#include "ui/shell/lap_panel.h"
#include "ui/shell/main_summary.h"
#include "ui/shell/run_grid_panel.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

namespace fs = std::filesystem;

// On a failed lookup, such as a missing file, this returns the default time. A missing file then
// gives the same value at each refresh, so the run-data key still compares equal.
fs::file_time_type writeTime(const fs::path& p) {
  std::error_code ec;
  const auto t = fs::last_write_time(p, ec);
  return ec ? fs::file_time_type{} : t;
}

constexpr int kMainScreenGraphLinesPref = 9;  // 1: thick
constexpr int kGridShiftTwips = 1000;

}  // namespace

MainScreenPage::MainScreenPage(shell::AppState& state, common::Prompts& prompts, QWidget* parent)
    : QWidget(parent), state_(state), prompts_(prompts) {
  setObjectName(QStringLiteral("MainScreenPage"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 6);
  buildTabs(grid);

  runGrid_ = new RunGridPanel(this);
  // The Run Log spans rows 1 and 2 of column 0, beside both frames.
  grid->addWidget(runGrid_, 1, 0, 2, 1);
  connect(runGrid_, &RunGridPanel::detailsToggled, this, &MainScreenPage::onDetails);
  connect(runGrid_, &RunGridPanel::openRequested, this, &MainScreenPage::onOpenRun);
  connect(runGrid_, &RunGridPanel::deleteRequested, this, &MainScreenPage::onDeleteRuns);

  buildConditions();
  grid->addWidget(conditionsFrame_, 1, 1, Qt::AlignLeft | Qt::AlignTop);

  runFrame_ = new QGroupBox(QStringLiteral("Run Data"), this);
  runFrame_->setObjectName(QStringLiteral("fraRunData"));
  auto* runLayout = new QVBoxLayout(runFrame_);
  lapPanel_ = new LapPanel(runFrame_);
  runLayout->addWidget(lapPanel_);
  grid->addWidget(runFrame_, 2, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);
  // Sizing once here means the frames have their widths before the first resize event.
  applyLayout();
}

void MainScreenPage::buildTabs(QGridLayout* grid) {
  auto* strip = new QHBoxLayout;
  tabBar_ = new QTabBar(this);
  tabBar_->setObjectName(QStringLiteral("tabLaps"));
  tabBar_->setExpanding(false);
  tabBar_->setDrawBase(false);
  strip->addWidget(tabBar_);
  // The index is -1 when the click misses every tab. Otherwise it is the visible position, which
  // shell::clickTab turns into a new tab state.
  connect(tabBar_, &QTabBar::tabBarClicked, this, [this](int k) {
    if (k >= 0) moveTo(shell::clickTab(tabs_, runs_, k));
  });
  const char* names[] = {"cmdFirstLap", "cmdBackLap", "cmdNextLap", "cmdLastLap"};
  const QString captions[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                              QStringLiteral(">|")};
  const shell::TabMove moves[] = {shell::TabMove::First, shell::TabMove::Back,
                                  shell::TabMove::Forward, shell::TabMove::Last};
  // The three local arrays hold four entries each, so navigation_ must not be longer than four.
  for (std::size_t i = 0; i < navigation_.size(); ++i) {
    auto* b = new QPushButton(captions[i], this);
    b->setObjectName(QString::fromLatin1(names[i]));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    // Each lambda copies its own move, so every button keeps its direction after the loop ends.
    const shell::TabMove move = moves[i];
    connect(b, &QPushButton::clicked, this,
            [this, move] { moveTo(shell::navigate(tabs_, runs_, move)); });
    navigation_[i] = b;
    strip->addWidget(b);
  }
  strip->addStretch();
  grid->addLayout(strip, 0, 0, 1, 2);
}

void MainScreenPage::buildConditions() {
  // "&&" is how a caption shows a single "&".
  conditionsFrame_ = new QGroupBox(QStringLiteral("Race && Vehicle Conditions"), this);
  conditionsFrame_->setObjectName(QStringLiteral("fraConditions"));
  conditionsGrid_ = new QGridLayout(conditionsFrame_);
  summary_ = new MainSummary(conditionsFrame_);
  conditionsGrid_->addWidget(summary_, 0, 0, 1, 2);
  connect(summary_, &MainSummary::labelClicked, this, &MainScreenPage::summaryClicked);

  commentFrame_ = new QGroupBox(QStringLiteral("Race Comments"), conditionsFrame_);
  commentFrame_->setObjectName(QStringLiteral("fraComments"));
  auto* commentLayout = new QVBoxLayout(commentFrame_);
  commentLayout->setContentsMargins(4, 4, 4, 4);
  commentBox_ = new QPlainTextEdit(commentFrame_);
  commentBox_->setObjectName(QStringLiteral("txtComments"));
  commentLayout->addWidget(commentBox_);

  helpBox_ = new QLabel(conditionsFrame_);
  helpBox_->setObjectName(QStringLiteral("lblHelpBox"));
  helpBox_->setTextFormat(Qt::PlainText);
  helpBox_->setWordWrap(true);
  helpBox_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  helpBox_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  helpBox_->setText(
      QStringLiteral("Help:  Move the mouse over a box above to see what it shows; "
                     "click it to change the value."));
  connect(summary_, &MainSummary::helpChanged, helpBox_, &QLabel::setText);
}

// Twips to pixels at the widget's DPI: 1440 twips are 96 pixels at 96 dpi.
int MainScreenPage::toPixels(int twips) const {
  return logicalDpiX() * twips / 1440;
}

void MainScreenPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void MainScreenPage::applyLayout() {
  // Converts pixels back to twips; the max guards against a zero DPI. At 96 dpi, a width of 960
  // pixels is 14400 twips.
  const int widthTwips = width() * 1440 / std::max(1, logicalDpiX());
  const shell::MainLayout l = shell::mainLayout(widthTwips);
  // The Run Log takes 1000 twips at the left: the frames shrink by as much.
  const int frameWidth = toPixels(l.frameWidth - kGridShiftTwips);
  conditionsFrame_->setFixedWidth(frameWidth);
  runFrame_->setFixedWidth(frameWidth);
  auto* grid = static_cast<QGridLayout*>(layout());
  // A positive height fixes the run frame and pins it to the top. Zero or less selects the branch
  // where it grows.
  if (l.runFrameHeight > 0) {
    runFrame_->setFixedHeight(toPixels(l.runFrameHeight));
    grid->setAlignment(runFrame_, Qt::AlignLeft | Qt::AlignTop);
  } else {
    // The widest layout: the run frame fills the height of the window.
    runFrame_->setMinimumHeight(toPixels(4000));
    // Resetting the maximum clears any fixed height that an earlier narrower layout set.
    runFrame_->setMaximumHeight(QWIDGETSIZE_MAX);
    grid->setAlignment(runFrame_, Qt::AlignLeft);
  }
  commentBox_->setFixedSize(toPixels(l.commentWidth), toPixels(l.commentHeight));
  // Sizes are applied at every resize, but the comment and help boxes are moved only when the
  // width class changes.
  if (l.widthClass == widthClass_) return;
  widthClass_ = l.widthClass;
  // Both widgets come out of the grid first, so each one sits in exactly one cell after re-adding.
  conditionsGrid_->removeWidget(commentFrame_);
  conditionsGrid_->removeWidget(helpBox_);
  conditionsGrid_->addWidget(commentFrame_, 1, 0, Qt::AlignLeft);
  if (l.helpBoxBelow) {
    // Below the comments, the help box is 5415 by 615 twips, about 361 by 41 pixels at 96 dpi.
    helpBox_->setFixedSize(toPixels(5415), toPixels(615));
    conditionsGrid_->addWidget(helpBox_, 2, 0);
  } else {
    // Clears the fixed size from the other branch so the help box can fill its cell beside the
    // comments.
    helpBox_->setMinimumSize(0, 0);
    helpBox_->setMaximumSize(QWIDGETSIZE_MAX, toPixels(1350) + 24);
    conditionsGrid_->addWidget(helpBox_, 1, 1);
  }
}

void MainScreenPage::onDetails(bool shown) {
  // While the details are shown, both frames are hidden and column 0 takes the stretch.
  conditionsFrame_->setVisible(!shown);
  runFrame_->setVisible(!shown);
  // The Run Log takes the whole width while the frames are away.
  auto* grid = static_cast<QGridLayout*>(layout());
  grid->setColumnStretch(0, shown ? 1 : 0);
  grid->setColumnStretch(1, shown ? 0 : 1);
}

void MainScreenPage::refresh() {
  const reduction::LapFileResult laps = reduction::ReadLapFile(state_.CurrentTestPath);
  // runs_ is at least 1: a missing lap file, or a count of zero, still gives one tab.
  runs_ = std::max(1, laps.found ? laps.count() : 1);
  // A damaged .DAT or .LAP is said once per damage, not at every activation.
  const std::string damaged = laps.dat.damaged ? laps.dat.message
                              : laps.damaged   ? laps.message
                                               : std::string();
  if (damaged != damagedShown_) {
    damagedShown_ = damaged;  // first: the message box brings another activation
    // An empty message only clears the record, so the box appears again if damage comes back
    // later.
    if (!damaged.empty()) prompts_.message("Damaged File", damaged, common::Icon::Warning);
  }
  state_.numberOfRuns = runs_;
  // The tabs are clamped after the run count changes, so the selection stays within the laps that
  // exist.
  tabs_ = shell::clampTabs(tabs_, runs_);
  fillTabs();
  summary_->setLabels(shell::summaryLabels(state_, reduction::typeOfRunName(state_)));
  updateRunData();
  runGrid_->setGrid(store::FillRunGrid(store::readRunIndex(state_.programFolder),
                                       state_.programFolder, state_.CurrentTestPath,
                                       state_.prefs.customerLabel()));
}

void MainScreenPage::fillTabs() {
  const auto captions = shell::tabCaptions(tabs_, runs_);
  // Signals are blocked while the bar is rebuilt, so removeTab, addTab and setCurrentIndex emit
  // nothing.
  const QSignalBlocker quiet(tabBar_);
  // Existing tabs are reused and only the surplus is removed from the end.
  while (tabBar_->count() > static_cast<int>(captions.size()))
    tabBar_->removeTab(tabBar_->count() - 1);
  for (int k = 0; k < static_cast<int>(captions.size()); ++k) {
    const QString text = fromCp1252(captions[static_cast<std::size_t>(k)]);
    if (k < tabBar_->count())
      tabBar_->setTabText(k, text);
    else
      tabBar_->addTab(text);
    // The selected lap's caption is black, the others dark grey.
    tabBar_->setTabTextColor(
        k, k == tabs_.selected - tabs_.offset ? QColor(Qt::black) : QColor(Qt::darkGray));
  }
  // Tab positions are relative to the offset: with lap 7 selected and an offset of 5, tab 2 is
  // current.
  tabBar_->setCurrentIndex(tabs_.selected - tabs_.offset);
  const bool nav = shell::showNavigation(runs_);
  for (QPushButton* b : navigation_) b->setVisible(nav);
  // Only the last button's caption depends on the number of runs.
  navigation_[3]->setText(fromCp1252(shell::lastRunCaption(runs_)));
}

void MainScreenPage::moveTo(shell::TabState tabs) {
  tabs_ = tabs;
  fillTabs();
  updateRunData();
}

void MainScreenPage::updateRunData() {
  const fs::path test(state_.CurrentTestPath);
  RunDataKey key{
      state_.CurrentTestPath, tabs_.selected, writeTime(reduction::testFile(test, ".DAT")),
      writeTime(reduction::testFile(test, ".LAP")), writeTime(reduction::testFile(test, ".CFG"))};
  // The run data is rebuilt only when the test, the lap or a write time of its .DAT, .LAP or .CFG
  // file has changed.
  if (key == runDataKey_) return;
  runDataKey_ = key;
  // The run data is made on every refresh; questions of the output builder
  // would come back at every activation, so they get their cautious answer
  // and the table shows what could be made.
  common::SilentPrompts quiet;
  // The selection counts from zero, but computeRunData gets it plus one: tab state 0 asks for
  // number 1.
  const shell::RunData data = shell::computeRunData(state_, tabs_.selected + 1, quiet);
  lapPanel_->setRunData(data, state_.prefs.prefs[kMainScreenGraphLinesPref] == 1);
}

void MainScreenPage::onOpenRun(std::size_t row) {
  const store::RunGrid grid = runGrid_->grid();
  // On a successful open, the tabs and the cached key are reset. The new test then gets fresh tabs
  // and rebuilt run data. On failure, the grid's row is selected again.
  if (shell::openFromRunGrid(state_, prompts_, grid, row)) {
    tabs_ = {};
    runDataKey_ = {};
    emit currentTestChanged();
  } else {
    runGrid_->SelectRunGridRow();
  }
}

void MainScreenPage::onDeleteRuns(std::size_t first, std::size_t last) {
  // A refresh runs only when rows were actually deleted.
  if (shell::deleteFromRunGrid(state_, prompts_, runGrid_->grid(), first, last)) refresh();
}

}  // namespace vnx::ui
