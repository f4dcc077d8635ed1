#include "ui/graphs/frm_graphx.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <cmath>

#include "core/common/number_text.h"
#include "core/reduction/lap_file.h"
#include "core/store/spec_file.h"
#include "ui/graphs/frm_graph_formats.h"
#include "ui/help/frm_help.h"

namespace vnx::graphs {

namespace {
constexpr std::string_view kTitle = "Varnix Analyzer";
}  // namespace

std::optional<GraphSource> openGraphSource(const std::filesystem::path& cfg, shell::AppState& state,
                                           common::Prompts& prompts) {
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
  const QString name =
      sources_.empty() ? QString()
                       : QString::fromStdString(sources_.front().test->path().filename().string());
  setWindowTitle(QStringLiteral("Varnix Analyzer v3.2  [ ") + name + QStringLiteral(" ] "));
  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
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
  connect(chart_, &chart::ChartWidget::pointClicked, this, [this](int curve, int point) {
    if (keepMode_ || !cursorOn_) return;
    if (const auto p = chart_->model().point(curve, static_cast<std::size_t>(point)))
      setCursorX(dual_ && (QApplication::keyboardModifiers() & Qt::ControlModifier) ? 1 : 0,
                 p->x());
  });
  connect(legend_, &GraphLegend::itemClicked, this, [this](int item) { onLegendClicked(item); });
  resize(1100, 720);
  rebuild();
}

FrmGraphx::~FrmGraphx() = default;

void FrmGraphx::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->addAction(tr("Back"), this, &QWidget::close);
  QMenu* file = bar->addMenu(tr("&File"));
  file->addAction(tr("Exit"), this, &QWidget::close);

  QMenu* format = bar->addMenu(tr("F&ormat"));
  formatAction_ =
      format->addAction(tr("Save/Open/Edit Current Format"), this, [this] { openFormatPanel(); });
  formatAction_->setShortcut(QKeySequence(Qt::Key_F3));
  formatAction_->setEnabled(false);
  QMenu* mult = format->addMenu(tr("Data Multipliers"));
  mult->addAction(tr("Let Program Pick (easiest)"), this, [this] { setAutoMultipliers(true); });
  mult->addAction(tr("No Multipliers"), this, [this] { setAutoMultipliers(false); });
  QMenu* line = format->addMenu(tr("Line Style"));
  line->addAction(tr("Thin Lines"), this, [this] {
    auto s = style_;
    s.thickness = 1;
    setStyle(s);
  });
  QMenu* thick = line->addMenu(tr("Thick Lines"));
  for (auto [text, width] : {std::pair{"Thick", 2}, {"Thicker", 4}, {"Thickest", 6}})
    thick->addAction(tr(text), this, [this, w = width] {
      auto s = style_;
      s.thickness = w;
      setStyle(s);
    });
  QMenu* grid = format->addMenu(tr("Grid Style"));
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
      cursorOff();
      auto s = style_;
      s.background = c;
      setStyle(s);
    });

  QMenu* view = bar->addMenu(tr("&View"));
  view->addAction(tr("Full View"), this, [this] { fullView(); });
  view->addAction(tr("Specify Scales (axes)"), this, [this] { openScaleDialog(); });
  view->addSeparator();
  view->addAction(tr("Show Adjusted Timing"), this, [this] { showAdjustedTiming(true); });
  view->addAction(tr("Show Original Timing"), this, [this] { showAdjustedTiming(false); });
  view->addAction(tr("Reset Timing to Original Timing"), this, [this] { resetTiming(); });
  QMenu* size = view->addMenu(tr("Timing Shift Size"));
  for (auto [text, v] : {std::pair{".001 Seconds", 0.001},
                         {".01 Seconds", 0.01},
                         {".1 Seconds", 0.1},
                         {"1.0 Seconds", 1.0}})
    size->addAction(tr(text), this, [this, v = v] { timing_.shiftSize = v; });
  view->addSeparator();
  cursorAction_ = view->addAction(tr("Turn Cursor On"), this, [this] {
    if (cursorOn_)
      cursorOff();
    else
      cursorOn(false);
  });
  view->addAction(tr("Zoom"), this, [this] {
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
    if (spec_.xMax > spec_.xMin && spec_.yMax > spec_.yMin)
      setManualScales(spec_.xMin, spec_.xMax, spec_.yMin, spec_.yMax);
  });
  const auto normal = bar->actions();
  normalMenus_.assign(normal.begin(), normal.end());

  // Keep-section mode has its own bar.
  keepActions_.push_back(
      bar->addAction(tr("OK (keep this section)"), this, [this] { keepSectionAndClose(); }));
  keepActions_.push_back(bar->addAction(tr("Cancel"), this, [this] {
    closeConfirmed_ = true;
    close();
  }));
  keepActions_.push_back(bar->addAction(tr("Erase Outline"), this, [this] { eraseOutline(); }));
  for (QAction* a : keepActions_) a->setVisible(false);

  // Help belongs to both bars: the graph's topic, or keep-section's.
  helpAction_ = bar->addAction(tr("Help"), this, [this] {
    if (!helpFolder_.empty()) ui::ShowHelp(helpFolder_, keepMode_ ? 801 : 800, 0, this);
  });
  helpAction_->setShortcut(QKeySequence(Qt::Key_F1));
  helpAction_->setEnabled(false);
}

void FrmGraphx::buildToolbar() {
  toolbar_ = addToolBar(tr("Graph"));
  toolbar_->setObjectName(QStringLiteral("graphToolbar"));
  auto add = [this](const QString& text, const char* tip, auto slot) {
    QAction* a = toolbar_->addAction(text);
    a->setToolTip(QString::fromLatin1(tip));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  auto shift = [] { return (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0; };
  auto steps = [this, shift](int px, int py, int zx, int zy) {
    const int k = shift() ? 4 : 1;
    stepScales({px * k, py * k, zx * k, zy * k, false});
  };
  timeActions_.push_back(add(QStringLiteral("◀T"),
                             "Time Align.  Move test highlighted in Legend to left.",
                             [this, shift] { shiftTiming(-1, shift()); }));
  timeActions_.push_back(add(QStringLiteral("T▶"),
                             "Time Align.  Move test highlighted in Legend to right.",
                             [this, shift] { shiftTiming(1, shift()); }));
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
  cursorOff();
  FrmGraphFormats panel(formatsFolder_, spec_, prompts_, this);
  if (panel.exec() == QDialog::Accepted) rebuild();
}

void FrmGraphx::rebuild() {
  std::vector<GraphTest> tests;
  for (std::size_t k = 0; k < sources_.size(); ++k) {
    if (!spec_.multiple && k > 0) break;
    tests.push_back({static_cast<int>(k), sources_[k].test.get(), sources_[k].label,
                     sources_[k].lapList.empty() ? spec_.lapList : sources_[k].lapList});
  }
  GraphOptions options;
  options.autoMultipliers = autoMultipliers_;
  options.background = style_.background;
  options.timing = &timing_;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  graph_ = buildGraph(tests, spec_, types_, options, cache_, prompts_);
  QApplication::restoreOverrideCursor();
  for (const auto& m : graph_.messages) prompts_.message(kTitle, m);
  restyle();
}

void FrmGraphx::restyle() {
  chart::ChartModel m = toChartModel(graph_, style_);
  m.legend.clear();  // the legend has its own strip
  chart_->setModel(std::move(m));
  updateLegend();
}

void FrmGraphx::applyAxes() {
  auto& m = chart_->editModel();
  auto set = [](chart::Axis& a, const GraphAxis& g) {
    a.minimum = g.scale.minimum;
    a.maximum = g.scale.maximum;
    a.divisions = std::max(1, g.scale.divisions);
    a.labelFormat = g.format;
  };
  set(m.xAxis, graph_.x);
  set(m.yAxis, graph_.y);
  m.fineGrid = style_.grid == GridStyle::Fine ? fineGridParts(graph_.y.scale.step) : 0;
  m.fineGridX = style_.grid == GridStyle::Fine ? fineGridParts(graph_.x.scale.step) : 0;
  chart_->redraw();
  updateLegend();
}

Window FrmGraphx::window() const {
  return {graph_.x.scale.minimum, graph_.x.scale.maximum, graph_.y.scale.minimum,
          graph_.y.scale.maximum};
}

std::vector<CursorCurve> FrmGraphx::cursorCurves() const {
  std::vector<CursorCurve> out;
  for (const auto& c : graph_.curves) out.push_back(c.cursorCurve());
  return out;
}

std::vector<QString> FrmGraphx::readouts(int which) const {
  std::vector<QString> out;
  for (const auto& c : graph_.curves) {
    const auto fmt = readoutFormat(
        c.multiplier != 1 ? std::optional<double>(c.multiplier) : std::nullopt, graph_.y.format);
    out.push_back(QString::fromStdString(
        readoutText(valueAt(c.cursorCurve(), cursorX_[which & 1]), c.multiplier, fmt)));
  }
  return out;
}

void FrmGraphx::updateLegend() {
  LegendExtras extras;
  if (cursorOn_) {
    extras.perCurve = !stats_.empty() ? stats_ : readouts(0);
    const std::string xFmt =
        graph_.x.title.find("Time") != std::string::npos ? "#####.000" : graph_.x.format;
    auto x = [&](int k) {
      return QString::fromStdString(
          std::string(common::trimBlanks(common::formatPicture(cursorX_[k], xFmt))));
    };
    extras.footer = dual_ ? QStringLiteral("> ") + x(0) + QStringLiteral("   ") + x(1) : x(0);
  }
  if (timing_.adjustedShown) {
    const std::size_t types = static_cast<std::size_t>(std::max(1, graph_.typesDrawn));
    for (std::size_t c = 0; c < graph_.curves.size(); c += types) {
      const int test = graph_.curves[c].test;
      std::string offset(
          common::trimBlanks(common::formatPicture(timing_.offsetOf(test), "####.000")));
      if (offset.empty() || offset.front() == '.') offset = "0" + offset;  // "0.200", not ".200"
      if (offset.rfind("-.", 0) == 0) offset = "-0" + offset.substr(1);
      extras.perSet.push_back(QString::fromStdString(offset));
      if (test == timing_.highlightedTest && extras.highlightedSet < 0)
        extras.highlightedSet = static_cast<int>(c / types);
    }
  }
  legend_->setItems(legendItems(graph_, style_, extras), style_.background);
  if (cursorOn_) {
    chart_->setCursors(
        dual_ ? std::vector<double>{cursorX_[0], cursorX_[1]} : std::vector<double>{cursorX_[0]},
        13);
  } else {
    chart_->clearCursors();
  }
  if (cursorAction_)
    cursorAction_->setText(cursorOn_ ? tr("Turn Cursor Off") : tr("Turn Cursor On"));
  for (QAction* a : dualOnly_) a->setVisible(dual_);
  // Time alignment: overlaid tests against time or distance only.
  const bool alignable =
      spec_.multiple && !graph_.histogram && (spec_.xAxis == 1 || spec_.xAxis == 2);
  for (QAction* a : timeActions_) a->setVisible(alignable);
}

bool FrmGraphx::cursorOn(bool dual) {
  const auto curves = cursorCurves();
  const auto first = firstCursorX(curves, window(), false);
  if (!first) {
    prompts_.message(kTitle, kNoPointsForCursor);
    return false;
  }
  cursorOn_ = true;
  dual_ = dual;
  cursorX_[0] = *first;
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
  cursorX_[dual_ ? which & 1 : 0] = x;
  stats_.clear();
  updateLegend();
  emit cursorMoved();
}

bool FrmGraphx::stepCursor(int which, int direction, bool fast) {
  if (!cursorOn_ && !cursorOn(false)) return false;
  const int k = dual_ ? which & 1 : 0;
  const auto curves = cursorCurves();
  std::optional<double> to;
  if (fast)
    to = jumpCursor(curves, window(), cursorX_[k], direction);
  else
    to = graphs::stepCursor(curves, window(), cursorX_[k], direction);
  if (!to || *to == cursorX_[k]) {
    QApplication::beep();
    return false;
  }
  setCursorX(k, *to);
  return true;
}

void FrmGraphx::showStatistic(StatKind kind) {
  if (!dual_) return;
  statKind_ = kind;
  stats_.clear();
  static const char* kNames[] = {"", "Avg", "Max", "Min"};
  for (const auto& c : graph_.curves) {
    const auto v = statistic(c.cursorCurve(), cursorX_[0], cursorX_[1], kind);
    const auto fmt = readoutFormat(
        c.multiplier != 1 ? std::optional<double>(c.multiplier) : std::nullopt, graph_.y.format);
    stats_.push_back(QString::fromStdString(readoutText(v, c.multiplier, fmt)) +
                     QString::fromLatin1(kNames[static_cast<int>(kind)]));
  }
  updateLegend();
}

void FrmGraphx::zoomTo(QPointF a, QPointF b) {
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
  auto* timer = new QTimer(this);
  timer->setInterval(200);
  auto* left = new int(12);
  connect(timer, &QTimer::timeout, this, [this, timer, left, curve] {
    if (curve >= chart_->model().curveCount()) *left = 0;
    if (*left > 0) {
      auto& c = chart_->editModel().curves[static_cast<std::size_t>(curve)];
      c.visible = !c.visible;
      chart_->redraw();
    }
    if (--*left <= 0) {
      if (curve < chart_->model().curveCount()) {
        chart_->editModel().curves[static_cast<std::size_t>(curve)].visible = true;
        chart_->redraw();
      }
      delete left;
      timer->deleteLater();
      timer->stop();
    }
  });
  timer->start();
}

void FrmGraphx::onLegendClicked(int item) {
  if (keepMode_ || item < 0) return;
  // Map the legend line back to its curve: test titles take a line each.
  int curve = -1, line = 0;
  for (std::size_t c = 0; c < graph_.curves.size(); ++c) {
    if (graph_.curves[c].type == 0) ++line;
    if (line == item) return;  // a test title
    if (line++ == item) {
      curve = static_cast<int>(c);
      break;
    }
  }
  if (curve < 0) return;
  if (timing_.adjustedShown) {
    timing_.highlightedTest = graph_.curves[static_cast<std::size_t>(curve)].test;
    return;
  }
  cursorOff();
  blinkCurve(curve);
}

void FrmGraphx::closeEvent(QCloseEvent* event) {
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
