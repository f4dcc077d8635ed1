// The graph screen's menus and toolbar, and which of their entries show.

#include <QActionGroup>
#include <QApplication>
#include <QMenuBar>
#include <QToolBar>

#include "ui/print/print_graph.h"
#include "ui/print/print_report.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/help/frm_help.h"

namespace vnx::graphs {

namespace {
// Caption for the toolbar's notices about the cursor and dual cursors.
constexpr std::string_view kTitle = "Varnix Analyzer";

// An entry whose screen this program does not have yet: shown, but off.
QAction* addUnavailable(QMenu* menu, const QString& text) {
  QAction* a = menu->addAction(text);
  // Disabled when it is created. Nothing in these files enables it again, and the callers here
  // discard the returned pointer.
  a->setEnabled(false);
  return a;
}
}  // namespace

// Builds one menu bar that holds two sets of entries. Everything added before the snapshot into
// normalMenus_ forms the normal bar. The keep-section entries follow it, hidden. Help comes last,
// so neither set's visibility loop touches it. Entries that need a program state start disabled,
// and setProgram enables them.
void FrmGraphx::buildMenus() {
  QMenuBar* bar = menuBar();
  // A top-level bar action rather than a menu. It closes the window, as Exit does.
  bar->addAction(tr("Back"), this, &QWidget::close);
  QMenu* file = bar->addMenu(tr("&File"));
  // Collected in programActions_ so that setProgram can enable them together once a program state
  // is set. Until then, the loop below keeps them disabled.
  programActions_.push_back(file->addAction(tr("Add Test to Graph"), this, [this] { addTest(); }));
  file->addSeparator();
  // Shared by both print entries. With colour true it prints the chart's model as it is; with
  // false it prints what ui::blackAndWhite makes of it. Each entry's lambda captures a copy of it.
  const auto printNow = [this](bool colour) {
    ui::printGraph(this, state_, colour ? chart_->model() : ui::blackAndWhite(chart_->model()),
                   nullptr, ui::printedComments(comments()));
  };
  file->addAction(tr("Print Color (solid lines)"), this, [printNow] { printNow(true); })
      ->setObjectName(QStringLiteral("mnuPrintColor"));
  // In Qt action text, "&&" shows one literal ampersand instead of marking a mnemonic.
  file->addAction(tr("Print Black && White (dashed lines)"), this, [printNow] { printNow(false); });
  file->addAction(tr("Windows Print Options"), this, [this] {
    // state_ stays null until setProgram runs, so this entry does nothing before then.
    if (state_) ui::windowsPrinterSetup(this, *state_);
  });
  addUnavailable(file, tr("Using Dot Matrix Printer"));
  file->addSeparator();
  file->addAction(tr("Exit"), this, &QWidget::close);

  QMenu* format = bar->addMenu(tr("F&ormat"));
  formatAction_ =
      format->addAction(tr("Save/Open/Edit Current Format"), this, [this] { openFormatPanel(); });
  formatAction_->setShortcut(QKeySequence(Qt::Key_F3));
  // Starts disabled, so F3 does nothing until something enables formatAction_.
  formatAction_->setEnabled(false);
  // The menu twin of graphTypeActions_[1] on the bar. setProgram enables both only if
  // CALC/graph.CLC is found in the program folder.
  graphTypeActions_[0] =
      format->addAction(tr("Data To Graph (graph type)"), this, [this] { openGraphType(); });
  programActions_.push_back(format->addAction(tr("Which Tests to Graph (history log)"), this,
                                              [this] { openHistoryLog(); }));
  QMenu* mult = format->addMenu(tr("Data Multipliers"));
  mult->addAction(tr("Let Program Pick (easiest)"), this, [this] { setAutoMultipliers(true); });
  mult->addAction(tr("No Multipliers"), this, [this] { setAutoMultipliers(false); });
  QMenu* line = format->addMenu(tr("Line Style"));
  line->addAction(tr("Thin Lines"), this, [this] {
    // Each style entry copies style_, changes one field and passes the whole copy to setStyle, so
    // the other style settings carry over.
    auto s = style_;
    s.thickness = 1;
    setStyle(s);
  });
  QMenu* thick = line->addMenu(tr("Thick Lines"));
  // Widths 2, 4 and 6. The init-capture copies each width, so each entry keeps its own value.
  for (auto [text, width] : {std::pair{"Thick", 2}, {"Thicker", 4}, {"Thickest", 6}})
    thick->addAction(tr(text), this, [this, w = width] {
      auto s = style_;
      s.thickness = w;
      setStyle(s);
    });
  format->addAction(tr("Edit Titles/Legend"), this, [this] { editTitles(); });
  format->addAction(tr("Edit Printed Comments and Data Output"), this, [this] { editComments(); });
  QMenu* grid = format->addMenu(tr("Grid Style"));
  // Built the same way as the thick-line entries: each entry captures its own GridStyle.
  for (auto [text, g] : {std::pair{"Standard Grid", GridStyle::Standard},
                         {"Fine Grid", GridStyle::Fine},
                         {"No Grid", GridStyle::None}})
    grid->addAction(tr(text), this, [this, g = g] {
      auto s = style_;
      s.grid = g;
      setStyle(s);
    });
  QMenu* back = format->addMenu(tr("Back Color"));
  for (auto [text, c] : {std::pair{"Black", 0}, {"Grey", 7}, {"White", 15}})
    back->addAction(tr(text), this, [this, c = c] {
      // Unlike the other style entries, this one turns the cursor off before restyling.
      cursorOff();
      auto s = style_;
      s.background = c;
      setStyle(s);
    });

  QMenu* view = bar->addMenu(tr("&View"));
  // Turns the cursor off first, because onPressed will not start a drag-zoom while the cursor is
  // on. The instructions are shown once per session through zoomExplained_.
  zoomAction_ = view->addAction(tr("Zoom"), this, [this] {
    cursorOff();
    if (!zoomExplained_) {
      zoomExplained_ = true;
      prompts_.message(
          "Instructions for Zooming                    ",
          "After you click off this message, the graph will be drawn to the last 'Zoomed' scale "
          "used.\r\n\r\nMove the mouse to upper left corner of an area you want to zoom in on.  "
          "Hold down the left mouse button while dragging the mouse to the lower right corner of "
          "the area to be zoomed.  Then release the mouse button to zoom in on this area.\r\n\r\n"
          "If the zoomed area is too small, click on View and then on Full View.  Then click and "
          "drag the mouse to define the new area to zoom in on.  Zooming is possible most any "
          "time the vertical Cursor line is not on the graph.\r\n\r\nThis message is displayed "
          "only once for each new program session.");
    }
    // Reapplies the last stored range only if both axes span something. With xMin 0 and xMax 0 it
    // is skipped, and the graph stays as it is.
    if (spec_.xMax > spec_.xMin && spec_.yMax > spec_.yMin)
      setManualScales(spec_.xMin, spec_.xMax, spec_.yMin, spec_.yMax);
    // Re-ticks Zoom or Full View from spec_.autoScale.
    updateMenus();
  });
  fullViewAction_ = view->addAction(tr("Full View"), this, [this] { fullView(); });
  // The ticked one of the two tells whether the program picks the scales.
  zoomAction_->setCheckable(true);
  // updateMenus sets both ticks from spec_.autoScale, so exactly one of the two is ticked.
  fullViewAction_->setCheckable(true);
  view->addAction(tr("Specify Scales (axes)"), this, [this] { openScaleDialog(); });
  // The separator is kept with the timing entries so that it hides and shows along with them.
  timeMenuActions_.push_back(view->addSeparator());
  timeMenuActions_.push_back(
      view->addAction(tr("Show Adjusted Timing"), this, [this] { showAdjustedTiming(true); }));
  timeMenuActions_.push_back(
      view->addAction(tr("Show Original Timing"), this, [this] { showAdjustedTiming(false); }));
  timeMenuActions_.push_back(
      view->addAction(tr("Reset Timing to Original Timing"), this, [this] { resetTiming(); }));
  QMenu* size = view->addMenu(tr("Timing Shift Size"));
  // Storing the submenu's menuAction lets updateMenus hide the whole Timing Shift Size submenu.
  timeMenuActions_.push_back(size->menuAction());
  // A QActionGroup is exclusive by default, so ticking one size unticks the others. It is parented
  // to the window.
  auto* sizes = new QActionGroup(this);
  for (auto [text, v] : {std::pair{".001 Seconds", 0.001},
                         {".01 Seconds", 0.01},
                         {".1 Seconds", 0.1},
                         {"1.0 Seconds", 1.0}}) {
    QAction* a = size->addAction(tr(text), this, [this, v = v] { timing_.shiftSize = v; });
    a->setCheckable(true);
    // Ticked only on exact equality. If timing_.shiftSize holds none of the four values, no size
    // is ticked.
    a->setChecked(v == timing_.shiftSize);
    sizes->addAction(a);
    // updateMenus uses these pairs to re-tick the size after shiftSize changes elsewhere.
    shiftSizes_.emplace_back(a, v);
  }
  view->addSeparator();
  // One entry both turns the cursor on and turns it off. updateMenus keeps its caption in step
  // with cursorOn_.
  cursorAction_ = view->addAction(tr("Turn Cursor On"), this, [this] {
    if (cursorOn_)
      cursorOff();
    else
      cursorOn(false);
  });
  addUnavailable(view, tr("Correction Factors"));
  addUnavailable(view, tr("Test Comments"));
  panelsAction_ =
      view->addAction(tr("Track Map/Friction Circle/more"), this, [this] { showPanels(); });

  // The bar twin of graphTypeActions_[0]. Both open the same graph-type menu.
  graphTypeActions_[1] = bar->addAction(tr("Graph Type"), this, [this] { openGraphType(); });
  programActions_.push_back(bar->addAction(tr("Add Test"), this, [this] { addTest(); }));
  programActions_.push_back(bar->addAction(tr("History Log"), this, [this] { openHistoryLog(); }));
  // Captioned with the mode not in effect.
  modeAction_ =
      bar->addAction(tr("Multiple Tests"), this, [this] { setMultiple(!spec_.multiple); });
  // Disabled until setProgram. The graph-type entries have null checks there, but none here.
  for (QAction* a : programActions_) a->setEnabled(false);
  for (QAction* a : graphTypeActions_) a->setEnabled(false);
  // The snapshot covers every bar action so far, including each menu's own action.
  // setKeepSectionMode hides all of them in keep mode.
  const auto normal = bar->actions();
  normalMenus_.assign(normal.begin(), normal.end());

  // Keep-section mode has its own bar.
  keepActions_.push_back(
      bar->addAction(tr("OK (keep this section)"), this, [this] { keepSectionAndClose(); }));
  // Sets closeConfirmed_ before close(), just as keepSectionAndClose does after a section is kept.
  keepActions_.push_back(bar->addAction(tr("Cancel"), this, [this] {
    closeConfirmed_ = true;
    close();
  }));
  keepActions_.push_back(bar->addAction(tr("Erase Outline"), this, [this] { eraseOutline(); }));
  // These stay hidden until setKeepSectionMode(true).
  for (QAction* a : keepActions_) a->setVisible(false);

  // Help belongs to both bars: the graph's topic, or keep-section's.
  helpAction_ = bar->addAction(tr("Help"), this, [this] {
    // Topic 801 in keep mode and 800 otherwise. Nothing happens while helpFolder_ is empty.
    if (!helpFolder_.empty()) ui::ShowHelp(helpFolder_, keepMode_ ? 801 : 800, 0, this);
  });
  helpAction_->setShortcut(QKeySequence(Qt::Key_F1));
  // Starts disabled, so F1 does nothing until something enables helpAction_.
  helpAction_->setEnabled(false);
}

void FrmGraphx::buildToolbar() {
  toolbar_ = addToolBar(tr("Graph"));
  toolbar_->setObjectName(QStringLiteral("graphToolbar"));
  // Adds a toolbar action with a Latin-1 tooltip and connects triggered to the given slot. The
  // action is returned so callers can keep it in a list or name it.
  auto add = [this](const QString& text, const char* tip, auto slot) {
    QAction* a = toolbar_->addAction(text);
    a->setToolTip(QString::fromLatin1(tip));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  // Reads the modifiers when the button is clicked, so holding Shift during a click changes that
  // step.
  auto shift = [] { return (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0; };
  auto steps = [this, shift](int px, int py, int zx, int zy) {
    // Shift multiplies every field by 4. For example, Shift with "←" sends {4, 0, 0, 0, false}.
    const int k = shift() ? 4 : 1;
    stepScales({px * k, py * k, zx * k, zy * k, false});
  };
  // updateMenus shows the two align buttons only on a timed graph with several tests.
  timeActions_.push_back(add(QStringLiteral("◀T"),
                             "Time Align.  Move test highlighted in Legend to left.",
                             [this, shift] { shiftTiming(-1, shift()); }));
  timeActions_.push_back(add(QStringLiteral("T▶"),
                             "Time Align.  Move test highlighted in Legend to right.",
                             [this, shift] { shiftTiming(1, shift()); }));
  // Passes false for a single cursor. The "||" button passes true.
  add(QStringLiteral("|"), "Display cursor to find values on graph lines.", [this] {
    if (cursorOn_)
      prompts_.message(kTitle, "The cursor is already turned On");
    else
      cursorOn(false);
  });
  add(QStringLiteral("×"), "Turn Off cursor.", [this] {
    if (!cursorOn_)
      prompts_.message(kTitle, "The cursor is already turned Off");
    else
      cursorOff();
  });
  add(QStringLiteral("◀"), "Move cursor to left.  Hold down <Shift> key to move faster.",
      [this, shift] { stepCursor(0, -1, shift()); });
  add(QStringLiteral("▶"), "Move cursor to right.  Hold down <Shift> key to move faster.",
      [this, shift] { stepCursor(0, 1, shift()); });
  // The sign picks the direction: moving data left or up sends +1 or -1 in the first two fields.
  // In the last two, +1 zooms out and -1 zooms in.
  add(QStringLiteral("←"), "Change graph scales to move graphed data to the left.",
      [steps] { steps(1, 0, 0, 0); });
  add(QStringLiteral("→"), "Change graph scales to move graphed data to the right.",
      [steps] { steps(-1, 0, 0, 0); });
  add(QStringLiteral("↑"), "Change graph scales to move graphed data to the up.",
      [steps] { steps(0, -1, 0, 0); });
  add(QStringLiteral("↓"), "Change graph scales to move graphed data to the down.",
      [steps] { steps(0, 1, 0, 0); });
  add(QStringLiteral("↔-"), "Shrink graph (zoom out) in horizontal direction.",
      [steps] { steps(0, 0, 1, 0); });
  add(QStringLiteral("↔+"), "Enlarge graph (zoom in) in horizontal direction.",
      [steps] { steps(0, 0, -1, 0); });
  add(QStringLiteral("↕-"), "Shrink graph (zoom out) in vertical direction.",
      [steps] { steps(0, 0, 0, 1); });
  add(QStringLiteral("↕+"), "Enlarge graph (zoom in) in vertical direction.",
      [steps] { steps(0, 0, 0, -1); });
  add(QStringLiteral("Full"), "Let program autoscale graph to fill screen.",
      [this] { fullView(); });
  add(QStringLiteral("Scales"), "Display menu to let you set scales manually.",
      [this] { openScaleDialog(); });
  // Always prints the chart's model in colour, just like printNow(true) in the File menu.
  add(QStringLiteral("Print"), "Print in Color.  Click on File for other Print Options.", [this] {
    ui::printGraph(this, state_, chart_->model(), nullptr, ui::printedComments(comments()));
  })->setObjectName(QStringLiteral("btnPrint"));
  QAction* history =
      add(QStringLiteral("Tests"), "Display History Log to pick which tests to overlay in graph.",
          [this] { openHistoryLog(); });
  history->setObjectName(QStringLiteral("btnHistoryLog"));
  // Joins programActions_ apart from the disabling loop in buildMenus, so it is disabled here
  // directly. setProgram enables it along with the others.
  programActions_.push_back(history);
  history->setEnabled(false);
  // Max, Min and Avg go into dualOnly_. updateMenus shows them only while dual_ is set.
  dualOnly_.push_back(add(QStringLiteral("Max"),
                          "Display the Maximum values between the Dual cursors.",
                          [this] { showStatistic(StatKind::Maximum); }));
  dualOnly_.push_back(add(QStringLiteral("Min"),
                          "Display the Minimum values between the Dual cursors.",
                          [this] { showStatistic(StatKind::Minimum); }));
  add(QStringLiteral("||"), "Display dual cursors to bracket section of graph to be analyzed.",
      [this] {
        if (dual_)
          prompts_.message(
              kTitle,
              "2 Cursors for Analyzing Data (average, max, min) are already being displayed");
        else
          cursorOn(true);
      });
  dualOnly_.push_back(add(QStringLiteral("Avg"),
                          "Display the Average values between the Dual cursors.",
                          [this] { showStatistic(StatKind::Average); }));
  for (QAction* a : dualOnly_) a->setVisible(false);
}

// Brings captions, ticks, visibility and enablement back in line with cursorOn_, dual_, spec_,
// timing_ and keepMode_. The null checks let it run before buildMenus has created the actions.
void FrmGraphx::updateMenus() {
  if (cursorAction_)
    cursorAction_->setText(cursorOn_ ? tr("Turn Cursor Off") : tr("Turn Cursor On"));
  for (QAction* a : dualOnly_) a->setVisible(dual_);
  // Timing: time and distance graphs; the align buttons also need several tests.
  const bool timed = !graph_.histogram && (spec_.xAxis == 1 || spec_.xAxis == 2);
  // The timing menu also hides in keep mode. The align buttons need no such check, because
  // setKeepSectionMode hides the whole toolbar.
  for (QAction* a : timeMenuActions_) a->setVisible(timed && !keepMode_);
  for (QAction* a : timeActions_) a->setVisible(timed && spec_.multiple);
  // Ticks the entry whose value equals timing_.shiftSize exactly.
  for (auto [a, v] : shiftSizes_) a->setChecked(v == timing_.shiftSize);
  if (zoomAction_) {
    zoomAction_->setChecked(!spec_.autoScale);
    fullViewAction_->setChecked(spec_.autoScale);
  }
  // The panels need the current test's map: data graphs of a program's test.
  if (panelsAction_)
    panelsAction_->setEnabled(state_ && !graph_.histogram && !keepMode_ && !sources_.empty());
  // The caption names the mode a click would switch to, not the current one.
  if (modeAction_) modeAction_->setText(spec_.multiple ? tr("Single Test") : tr("Multiple Tests"));
}

}  // namespace vnx::graphs
