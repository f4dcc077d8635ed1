/*
 * Shows a graph of one or more prepared tests in a main window. The chart and legend share a row,
 * with a hidden panel strip and a row of information labels under them. The constructor gives each
 * source an id, wires the chart's mouse signals, the legend's clicks and the strip's buttons, and
 * ends with rebuild(). rebuild() turns the sources and spec_ into graph_, using buildGraph with
 * the series cache or the lap-difference graph; restyle() and updateLegend() then push graph_ to
 * the chart. Scale changes edit graph_ through applyScales and applyAxes without rebuilding, while
 * background, multiplier and timing changes rebuild. updateLegend() shows the cursor state
 * (cursorOn_, dual_, cursorX_, stats_) and runs after every cursor change; most scale and timing
 * actions turn the cursor off first.
 */
#include "ui/graphs/frm_graphx.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"
#include "core/reduction/lap_file.h"
#include "core/store/spec_file.h"
#include "core/trackmap/lap_difference.h"
#include "ui/graphs/frm_graph_formats.h"
#include "ui/help/frm_help.h"

namespace vnx::graphs {

namespace {
// The title of every message box this screen shows through prompts_.
constexpr std::string_view kTitle = "Varnix Analyzer";
}  // namespace

std::optional<GraphSource> openGraphSource(const std::filesystem::path& cfg, shell::AppState& state,
                                           common::Prompts& prompts) {
  // When the test's .CFG file exists, its specs are read into state first, and a failed read gives
  // nullopt. A failed preparation also gives nullopt. The comment is copied from state after the
  // read.
  std::error_code ec;
  if (std::filesystem::is_regular_file(reduction::testFile(cfg, ".CFG"), ec)) {
    const auto read = store::OpenSpecFile(state, store::OpenMode::Named, cfg.string(), prompts,
                                          store::SpecFileKind::Test, false, false);
    if (read.failed) return std::nullopt;
  }
  auto test = reduction::PREPMAKEOUT(cfg, state, prompts);
  if (!test) return std::nullopt;
  GraphSource s;
  s.test = std::make_unique<reduction::OutputTest>(std::move(*test));
  s.label = cfg.stem().string();
  s.comment = state.comments.TestComments;
  return s;
}

FrmGraphx::FrmGraphx(std::vector<GraphSource> tests, GraphSpec spec,
                     std::vector<DataTypeEntry> types, common::Prompts& prompts, QWidget* parent)
    : QMainWindow(parent),
      sources_(std::move(tests)),
      spec_(std::move(spec)),
      types_(std::move(types)),
      prompts_(prompts) {
  setObjectName(QStringLiteral("frmGraphx"));
  // Ids come from a per-window counter, so each source keeps a distinct series cache key.
  for (auto& source : sources_) source.id = nextSourceId_++;
  // The window title shows the first source's file name, or nothing when there are no tests.
  const QString name =
      sources_.empty() ? QString()
                       : QString::fromStdString(sources_.front().test->path().filename().string());
  setWindowTitle(QStringLiteral("Varnix Analyzer v3.2  [ ") + name + QStringLiteral(" ] "));
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  column->addLayout(layout, 1);
  strip_ = new GraphPanelStrip(central);
  strip_->hide();
  column->addWidget(strip_, 0);
  // The information area: the test's blocks side by side.
  info_ = new QWidget(central);
  info_->setObjectName(QStringLiteral("graphInfo"));
  auto* infoRow = new QHBoxLayout(info_);
  infoRow->setContentsMargins(6, 2, 6, 2);
  for (auto& label : infoLabels_) {
    label = new QLabel(info_);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An ignored horizontal size hint keeps long info texts from widening the window; the five
    // labels share the row with equal stretch.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    infoRow->addWidget(label, 1);
  }
  column->addWidget(info_, 0);
  chart_ = new chart::ChartWidget(central);
  chart_->setObjectName(QStringLiteral("graphChart"));
  legend_ = new GraphLegend(central);
  legend_->setObjectName(QStringLiteral("graphLegend"));
  layout->addWidget(chart_, 1);
  layout->addWidget(legend_, 0);
  setCentralWidget(central);
  setFocusPolicy(Qt::StrongFocus);
  buildMenus();
  buildToolbar();
  // Only left-button presses and releases reach the handlers, while moves pass the buttons on for
  // dragging.
  connect(chart_, &chart::ChartWidget::plotPressed, this,
          [this](QPointF pixel, QPointF data, Qt::MouseButton b, Qt::KeyboardModifiers) {
            if (b == Qt::LeftButton) onPressed(pixel, data);
          });
  connect(chart_, &chart::ChartWidget::plotMoved, this,
          [this](QPointF, QPointF data, Qt::MouseButtons b, Qt::KeyboardModifiers) {
            onMoved(data, b);
          });
  connect(chart_, &chart::ChartWidget::plotReleased, this,
          [this](QPointF, QPointF data, Qt::MouseButton b, Qt::KeyboardModifiers) {
            if (b == Qt::LeftButton) onReleased(data);
          });
  // Clicking a point moves a cursor to that point's x. Ctrl moves the second cursor when two are
  // shown. Clicks do nothing in keep mode or with the cursor off.
  connect(chart_, &chart::ChartWidget::pointClicked, this, [this](int curve, int point) {
    if (keepMode_ || !cursorOn_) return;
    if (const auto p = chart_->model().point(curve, static_cast<std::size_t>(point)))
      setCursorX(dual_ && (QApplication::keyboardModifiers() & Qt::ControlModifier) ? 1 : 0,
                 p->x());
  });
  connect(legend_, &GraphLegend::itemClicked, this, [this](int item) { onLegendClicked(item); });
  connect(legend_, &GraphLegend::zoneClicked, this, [this](int zone) { onCursorZone(zone); });
  connect(this, &FrmGraphx::cursorMoved, this, [this] { updatePanels(); });
  connect(strip_, &GraphPanelStrip::picked, this, [this](int sample) { onPanelPicked(sample); });
  connect(strip_, &GraphPanelStrip::offClicked, this, [this] { hidePanels(); });
  connect(strip_, &GraphPanelStrip::runClicked, this, [this] { runPanels(); });
  connect(strip_, &GraphPanelStrip::optionsClicked, this, [this] { openTrackMapOptions(); });
  connect(strip_, &GraphPanelStrip::helpClicked, this, [this] { showTrackMapHelp(); });
  resize(1100, 720);
  // Runs last, once the strip, chart and legend exist, because rebuild() reads strip_ and draws
  // into chart_ and legend_.
  rebuild();
}

FrmGraphx::~FrmGraphx() = default;

void FrmGraphx::setHelpFolder(std::filesystem::path folder) {
  helpFolder_ = std::move(folder);
  helpAction_->setEnabled(!helpFolder_.empty());
}

void FrmGraphx::setFormatsFolder(std::filesystem::path folder) {
  formatsFolder_ = std::move(folder);
  formatAction_->setEnabled(!formatsFolder_.empty());
}

void FrmGraphx::openFormatPanel() {
  if (formatsFolder_.empty()) return;
  // The cursor goes off before the dialog, and the graph is rebuilt only when the dialog is
  // accepted.
  cursorOff();
  FrmGraphFormats panel(formatsFolder_, spec_, prompts_, this);
  if (panel.exec() == QDialog::Accepted) rebuild();
}

void FrmGraphx::rebuild() {
  std::vector<GraphTest> tests;
  for (std::size_t k = 0; k < sources_.size(); ++k) {
    // In single-test mode only the first source is drawn.
    if (!spec_.multiple && k > 0) break;
    tests.push_back({sources_[k].id, sources_[k].test.get(), sources_[k].label,
                     sources_[k].lapList.empty() ? spec_.lapList : sources_[k].lapList});
  }
  GraphOptions options;
  options.autoMultipliers = autoMultipliers_;
  options.background = style_.background;
  // The preferences' curve colours, when the user switched them on.
  const GraphColours colours =
      state_ ? loadGraphColours(state_->prefs, style_.background) : GraphColours{};
  options.colours = &colours;
  options.timing = &timing_;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The lap-difference graph uses the first source only. Its curves are coloured by position from
  // 1, so curve 0 takes colour 1.
  if (const auto ref = lapDifferenceRef(); ref && !sources_.empty()) {
    graph_ = lapDifference(*ref);
    for (std::size_t c = 0; c < graph_.curves.size(); ++c)
      graph_.curves[c].colour = colours.curveColour(static_cast<int>(c) + 1, style_.background);
  } else
    graph_ = buildGraph(tests, spec_, types_, options, cache_, prompts_);
  QApplication::restoreOverrideCursor();
  // Build messages are shown after the wait cursor is restored.
  for (const auto& m : graph_.messages) prompts_.message(kTitle, m);
  // Tests beyond the curve limits lose their history mark and leave the graph.
  for (std::size_t k = graph_.testsDrawn.size(); k-- > 1;) {
    if (graph_.testsDrawn[k] || sources_[k].historyRow <= 0) continue;
    if (state_)
      state_->settings.history[static_cast<std::size_t>(sources_[k].historyRow)].graphMark = 0;
    sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(k));
  }
  // Each build refreshes the standard names and takes the tests' comments before the chart and
  // info area are redrawn.
  takeStandardNames(*titles_, graph_);
  takeComments();
  restyle();
  updateInfo();
  // Another lap chosen in the graph menu: the panels follow it.
  if (strip_->isVisible()) showPanels();
}

std::optional<int> FrmGraphx::lapDifferenceRef() const {
  // Histogram mode never draws the lap difference. Otherwise the first selected position whose
  // type has the lap-difference quantity makes spec_.refLap the reference.
  if (spec_.histogramMode() != 0) return std::nullopt;
  for (int p : spec_.selectedPositions())
    if (static_cast<std::size_t>(p) < types_.size() &&
        types_[static_cast<std::size_t>(p)].quantity == kLapDifferenceQuantity)
      return spec_.refLap;
  return std::nullopt;
}

GraphModel FrmGraphx::lapDifference(int refLap) {
  auto& test = *sources_.front().test;
  const int count = test.runs().count();
  std::vector<int> laps;
  // runChoice 0 draws every run from 1 to count; any other choice goes through RunChoice with the
  // spec's lap list.
  if (spec_.runChoice == 0)
    for (int r = 1; r <= count; ++r) laps.push_back(r);
  else
    laps = reduction::RunChoice({false, lapsOf(spec_.lapList)}, count, prompts_);
  // The reference is drawn first, a flat line at 0.
  laps.erase(std::remove(laps.begin(), laps.end(), refLap), laps.end());
  laps.insert(laps.begin(), refLap);
  GraphModel g = trackmap::lapDifferenceGraph(test, sources_.front().label, refLap, laps,
                                              style_.background, prompts_);
  applyScales(g, spec_, {});
  return g;
}

void FrmGraphx::restyle() {
  chart::ChartModel m = toChartModel(graph_, style_);
  m.legend.clear();  // the legend has its own strip
  m.title = QString::fromStdString(titles_->title());
  chart_->setModel(std::move(m));
  strip_->setBackground(style_.background);
  updateLegend();
}

void FrmGraphx::applyAxes() {
  auto& m = chart_->editModel();
  // At least one division, so a scale with 0 divisions is drawn with 1.
  auto set = [](chart::Axis& a, const GraphAxis& g) {
    a.minimum = g.scale.minimum;
    a.maximum = g.scale.maximum;
    a.divisions = std::max(1, g.scale.divisions);
    a.labelFormat = g.format;
  };
  set(m.xAxis, graph_.x);
  set(m.yAxis, graph_.y);
  // Fine-grid subdivisions apply only with the Fine grid style; 0 turns them off.
  m.fineGrid = style_.grid == GridStyle::Fine ? fineGridParts(graph_.y.scale.step) : 0;
  m.fineGridX = style_.grid == GridStyle::Fine ? fineGridParts(graph_.x.scale.step) : 0;
  // Edits the existing chart model in place and redraws it, unlike restyle(), which builds a new
  // model.
  chart_->redraw();
  updateLegend();
}

// The axes' current ranges, the area the cursor searches stay inside.
Window FrmGraphx::window() const {
  return {graph_.x.scale.minimum, graph_.x.scale.maximum, graph_.y.scale.minimum,
          graph_.y.scale.maximum};
}

std::vector<CursorCurve> FrmGraphx::cursorCurves() const {
  std::vector<CursorCurve> out;
  for (const auto& c : graph_.curves) out.push_back(c.cursorCurve());
  return out;
}

std::string FrmGraphx::curveFormat(const GraphCurve& c) const {
  // Without the program state, default preferences choose the torque and power units and the
  // results format.
  const shell::PreferenceFiles prefs = state_ ? state_->prefs : shell::PreferenceFiles{};
  const auto units = prefs.torquePowerUnits();
  const std::string_view name =
      c.type >= 0 && c.type < static_cast<int>(graph_.typeNames.size())
          ? std::string_view(graph_.typeNames[static_cast<std::size_t>(c.type)])
          : std::string_view();
  // A multiplier is passed only when it is not 1; a type index out of range gives an empty name.
  return curveReadoutFormat(c.multiplier != 1 ? std::optional<double>(c.multiplier) : std::nullopt,
                            graph_.y.format, name, c.series ? c.series->quantity : 0,
                            prefs.resultsFormat(), units.torque, units.power);
}

std::vector<QString> FrmGraphx::readouts(int which) const {
  std::vector<QString> out;
  for (const auto& c : graph_.curves) {
    const auto fmt = curveFormat(c);
    out.push_back(QString::fromStdString(
        readoutText(valueAt(c.cursorCurve(), cursorX_[which & 1]), c.multiplier, fmt)));
  }
  return out;
}

void FrmGraphx::updateLegend() {
  LegendExtras extras;
  if (cursorOn_) {
    // Computed statistics replace the readouts; every cursor move clears stats_, so the readouts
    // come back.
    extras.perCurve = !stats_.empty() ? stats_ : readouts(0);
    // Each number with its curve's unit.
    for (std::size_t c = 0; c < extras.perCurve.size() && c < graph_.curves.size(); ++c)
      extras.perCurve[c] = QString::fromStdString(
          readoutWithUnit(extras.perCurve[c].toStdString(), graph_.curves[c].unit));
    // An x axis whose title contains "Time" is shown with three decimals.
    const std::string xFmt =
        graph_.x.title.find("Time") != std::string::npos ? "#####.000" : graph_.x.format;
    auto x = [&](int k) {
      return QString::fromStdString(
          std::string(common::trimBlanks(common::formatPicture(cursorX_[k], xFmt))));
    };
    // With two cursors the footer reads "> x0   x1"; with one it shows the single x.
    extras.footer = dual_ ? QStringLiteral("> ") + x(0) + QStringLiteral("   ") + x(1) : x(0);
  }
  if (timing_.adjustedShown) {
    // Curves come in groups of typesDrawn per test, and each group gets one offset. Example: 6
    // curves with 3 types give offsets at c = 0 and 3. The max with 1 keeps the step from being 0.
    const std::size_t types = static_cast<std::size_t>(std::max(1, graph_.typesDrawn));
    for (std::size_t c = 0; c < graph_.curves.size(); c += types) {
      const int test = graph_.curves[c].test;
      std::string offset(
          common::trimBlanks(common::formatPicture(timing_.offsetOf(test), "####.000")));
      if (offset.empty() || offset.front() == '.') offset = "0" + offset;  // "0.200", not ".200"
      // "-.200" becomes "-0.200".
      if (offset.rfind("-.", 0) == 0) offset = "-0" + offset.substr(1);
      extras.perSet.push_back(QString::fromStdString(offset));
      // Only the first set of the highlighted test is marked.
      if (test == timing_.highlightedTest && extras.highlightedSet < 0)
        extras.highlightedSet = static_cast<int>(c / types);
    }
  }
  const std::size_t sets = graph_.testLabels.size();
  for (std::size_t k = 0; k < sets; ++k)
    extras.setTitles.push_back(QString::fromStdString(titles_->testTitle(static_cast<int>(k))));
  for (std::size_t c = 0; c < graph_.curves.size(); ++c)
    extras.curveNames.push_back(QString::fromStdString(titles_->itemName(static_cast<int>(c))));
  // The stepping zones under the legend work only with the cursor on and outside keep mode.
  legend_->setCursorZones(cursorOn_ && !keepMode_);
  legend_->setItems(legendItems(graph_, style_, extras), style_.background);
  if (cursorOn_) {
    chart_->setCursors(
        dual_ ? std::vector<double>{cursorX_[0], cursorX_[1]} : std::vector<double>{cursorX_[0]},
        13);
  } else {
    chart_->clearCursors();
  }
  updateMenus();
}

bool FrmGraphx::cursorOn(bool dual) {
  const auto curves = cursorCurves();
  // The cursor starts at the first point inside the window. With no such point, the message is
  // shown and the cursor stays off.
  const auto first = firstCursorX(curves, window(), false);
  if (!first) {
    prompts_.message(kTitle, kNoPointsForCursor);
    return false;
  }
  cursorOn_ = true;
  dual_ = dual;
  cursorX_[0] = *first;
  // The second cursor comes from the search with its flag set and falls back to the first's x when
  // that search finds nothing.
  cursorX_[1] = dual ? firstCursorX(curves, window(), true).value_or(*first) : *first;
  stats_.clear();
  updateLegend();
  emit cursorMoved();
  return true;
}

void FrmGraphx::cursorOff() {
  cursorOn_ = dual_ = false;
  stats_.clear();
  updateLegend();
}

void FrmGraphx::setCursorX(int which, double x) {
  if (!cursorOn_) return;
  // With one cursor, which is ignored and index 0 always moves.
  cursorX_[dual_ ? which & 1 : 0] = x;
  stats_.clear();
  updateLegend();
  emit cursorMoved();
}

bool FrmGraphx::stepCursor(int which, int direction, bool fast) {
  // A step with the cursor off first turns on a single cursor and fails when that cannot be done.
  if (!cursorOn_ && !cursorOn(false)) return false;
  const int k = dual_ ? which & 1 : 0;
  const auto curves = cursorCurves();
  std::optional<double> to;
  if (fast)
    to = jumpCursor(curves, window(), cursorX_[k], direction);
  else
    to = graphs::stepCursor(curves, window(), cursorX_[k], direction);
  // A beep when no point is found or the cursor would not move.
  if (!to || *to == cursorX_[k]) {
    QApplication::beep();
    return false;
  }
  setCursorX(k, *to);
  return true;
}

void FrmGraphx::showStatistic(StatKind kind) {
  // Statistics need two cursors and cover the span between them. The suffix is picked by the
  // kind's integer value, and the first entry is empty.
  if (!dual_) return;
  statKind_ = kind;
  stats_.clear();
  static const char* kNames[] = {"", "Avg", "Max", "Min"};
  for (const auto& c : graph_.curves) {
    const auto v = statistic(c.cursorCurve(), cursorX_[0], cursorX_[1], kind);
    const auto fmt = curveFormat(c);
    stats_.push_back(QString::fromStdString(readoutText(v, c.multiplier, fmt)) +
                     QString::fromLatin1(kNames[static_cast<int>(kind)]));
  }
  updateLegend();
}

void FrmGraphx::zoomTo(QPointF a, QPointF b) {
  // The corners are ordered, so a drag in any direction works: (5,10) and (2,3) give x 2..5 and y
  // 3..10.
  cursorOff();
  setManualScales(std::min(a.x(), b.x()), std::max(a.x(), b.x()), std::min(a.y(), b.y()),
                  std::max(a.y(), b.y()));
}

void FrmGraphx::setManualScales(double xMin, double xMax, double yMin, double yMax) {
  spec_.autoScale = false;
  spec_.xMin = xMin;
  spec_.xMax = xMax;
  spec_.yMin = yMin;
  spec_.yMax = yMax;
  // A non-empty message from applyScales is shown, and the axes are still applied.
  if (const auto m = applyScales(graph_, spec_, {}); !m.empty()) prompts_.message(kTitle, m);
  applyAxes();
}

void FrmGraphx::fullView() {
  cursorOff();
  spec_.autoScale = true;
  applyScales(graph_, spec_, {});
  applyAxes();
}

void FrmGraphx::stepScales(const ScaleSteps& steps) {
  cursorOff();
  // Leaving auto-scale seeds the manual limits from the ranges on screen, so the step starts from
  // what is shown. After the step, spec_ copies the resulting ranges for the next step and for
  // closing().
  if (spec_.autoScale) {
    spec_.autoScale = false;
    spec_.xMin = graph_.x.scale.minimum;
    spec_.xMax = graph_.x.scale.maximum;
    spec_.yMin = graph_.y.scale.minimum;
    spec_.yMax = graph_.y.scale.maximum;
  }
  applyScales(graph_, spec_, steps);
  spec_.xMin = graph_.x.scale.minimum;
  spec_.xMax = graph_.x.scale.maximum;
  spec_.yMin = graph_.y.scale.minimum;
  spec_.yMax = graph_.y.scale.maximum;
  applyAxes();
}

void FrmGraphx::setStyle(const ChartStyle& style) {
  // A new background changes the curve colours, so only that case rebuilds the graph.
  const bool coloursChange = style.background != style_.background;
  style_ = style;
  if (coloursChange)
    rebuild();  // curve colours follow the background
  else
    restyle();
}

void FrmGraphx::setAutoMultipliers(bool on) {
  autoMultipliers_ = on;
  cursorOff();
  rebuild();
}

void FrmGraphx::shiftTiming(int direction, bool fast) {
  // Timing shifts do nothing on a histogram or when spec_.xAxis is 0.
  if (graph_.histogram || spec_.xAxis == 0) return;
  cursorOff();
  timing_.shift(direction, fast);
  rebuild();
}

void FrmGraphx::showAdjustedTiming(bool adjusted) {
  cursorOff();
  timing_.adjustedShown = adjusted;
  rebuild();
}

void FrmGraphx::resetTiming() {
  cursorOff();
  timing_.reset();
  rebuild();
}

void FrmGraphx::blinkCurve(int curve) {
  if (curve < 0 || curve >= chart_->model().curveCount()) return;
  // Twelve ticks of 200 ms toggle the curve's visibility, giving six hide-and-show cycles. The
  // counter lives in a shared_ptr held by the lambda.
  auto* timer = new QTimer(this);
  timer->setInterval(200);
  // Goes with the connection, also when the window closes mid-blink.
  auto left = std::make_shared<int>(12);
  connect(timer, &QTimer::timeout, this, [this, timer, left, curve] {
    // If a rebuild has left fewer curves, the blink ends early.
    if (curve >= chart_->model().curveCount()) *left = 0;
    if (*left > 0) {
      auto& c = chart_->editModel().curves[static_cast<std::size_t>(curve)];
      c.visible = !c.visible;
      chart_->redraw();
    }
    if (--*left <= 0) {
      // The curve is left visible at the end if it still exists; the timer then deletes itself.
      if (curve < chart_->model().curveCount()) {
        chart_->editModel().curves[static_cast<std::size_t>(curve)].visible = true;
        chart_->redraw();
      }
      timer->deleteLater();
      timer->stop();
    }
  });
  timer->start();
}

void FrmGraphx::onLegendClicked(int item) {
  if (keepMode_ || item < 0) return;
  // The legend's lines: each curve set's title, then its curves.
  std::optional<std::size_t> curve;
  int test = -1, line = 0;
  for (std::size_t c = 0; c < graph_.curves.size() && test < 0; ++c) {
    const auto& gc = graph_.curves[c];
    if (gc.type == 0 && line++ == item) test = gc.test;
    if (test < 0 && line++ == item) curve = c, test = gc.test;
  }
  if (test < 0) return;  // below the items (the cursor's x)
  cursorOff();
  // With adjusted timing, a click highlights that test's set. Otherwise only a curve line blinks
  // its curve, and a title line does nothing.
  if (timing_.adjustedShown) {
    timing_.highlightedTest = test;
    updateLegend();
    updateInfo();
  } else if (curve) {
    blinkCurve(static_cast<int>(*curve));
  }
}

void FrmGraphx::onCursorZone(int zone) {
  if (!cursorOn_ || keepMode_) return;
  const auto mods = QApplication::keyboardModifiers();
  // Ctrl picks the second cursor when two are shown. Zone 2 turns the cursor off, zone 0 steps
  // left and any other zone steps right; Shift makes the step fast.
  const int which = dual_ && (mods & Qt::ControlModifier) ? 1 : 0;
  if (zone == 2)
    cursorOff();
  else
    stepCursor(which, zone == 0 ? -1 : 1, (mods & Qt::ShiftModifier) != 0);
}

void FrmGraphx::closeEvent(QCloseEvent* event) {
  // In keep mode, closing needs a Yes unless closeConfirmed_ is set; otherwise the window stays
  // open. closing() carries spec_ for the next graph.
  if (keepMode_ && !closeConfirmed_ &&
      prompts_.ask("Cancel Your Changes ?", "Do you want to Cancel any changes you have made ?",
                   common::Buttons::YesNo, common::Icon::Question) != common::Answer::Yes) {
    event->ignore();
    return;
  }
  emit closing(spec_);
  QMainWindow::closeEvent(event);
}

void FrmGraphx::keyPressEvent(QKeyEvent* event) {
  // Left and Right step a cursor: Shift jumps, and Ctrl picks the second cursor. A step turns the
  // cursor on when it is off.
  const bool fast = event->modifiers() & Qt::ShiftModifier;
  const int which = event->modifiers() & Qt::ControlModifier ? 1 : 0;
  if (event->key() == Qt::Key_Left)
    stepCursor(which, -1, fast);
  else if (event->key() == Qt::Key_Right)
    stepCursor(which, 1, fast);
  else
    QMainWindow::keyPressEvent(event);
}

}  // namespace vnx::graphs
