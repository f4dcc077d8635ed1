#pragma once
// The graph screen: the curves of a GraphSpec on the chart component, with
// single and dual cursors, readouts and statistics in the legend, zoom, pan,
// the scale dialog, time alignment, blinking and the keep-section outline.

#include <QMainWindow>

#include <memory>
#include <optional>
#include <vector>

#include "core/common/prompts.h"
#include "core/graphs/graph_build.h"
#include "core/graphs/graph_titles.h"
#include "core/shell/app_state.h"
#include "ui/chart/chart_widget.h"
#include "ui/graphs/graph_chart.h"
#include "ui/graphs/graph_legend.h"
#include "ui/graphs/graph_panel_strip.h"

class QAction;
class QLabel;
class QTimer;
class QToolBar;

namespace vnx::graphs {

// A test to draw, prepared for output.
struct GraphSource {
  std::unique_ptr<reduction::OutputTest> test;
  std::string label;
  std::string lapList;  // empty: the GraphSpec's
  int historyRow = 0;   // the history log row it was marked in (0: the current test)
  std::string comment;  // the test's comments when it was read
  int id = 0;           // the series cache's key, kept while the source lives
};
// Reads a test's specs into state and prepares it; nullopt after the
// program's message when it cannot be drawn.
std::optional<GraphSource> openGraphSource(const std::filesystem::path& cfg, shell::AppState& state,
                                           common::Prompts& prompts);

class FrmGraphx : public QMainWindow {
  Q_OBJECT

 public:
  FrmGraphx(std::vector<GraphSource> tests, GraphSpec spec, std::vector<DataTypeEntry> types,
            common::Prompts& prompts, QWidget* parent = nullptr);
  ~FrmGraphx() override;

  const GraphSpec& spec() const { return spec_; }
  const GraphModel& graph() const { return graph_; }
  chart::ChartWidget* chart() const { return chart_; }
  GraphLegend* legend() const { return legend_; }
  int seriesComputed() const { return cache_.computed(); }

  // Cursors. cursorOn places one (or two) cursors; false (after the message)
  // when no point lies inside the axes.
  bool cursorOn(bool dual);
  void cursorOff();
  bool cursorShown() const { return cursorOn_; }
  bool dualCursors() const { return dual_; }
  double cursorX(int which) const { return cursorX_[which & 1]; }
  void setCursorX(int which, double x);
  // Steps the cursor (which: 0 first, 1 second) to the next point; false when none.
  bool stepCursor(int which, int direction, bool fast);
  // Readout texts of every curve at a cursor ("@" beyond a curve).
  std::vector<QString> readouts(int which) const;
  // The picture of a curve's readouts (torque and power: the preferences' decimals).
  std::string curveFormat(const GraphCurve& c) const;
  void showStatistic(StatKind kind);
  std::vector<QString> statistics() const { return stats_; }

  // Scales.
  void zoomTo(QPointF corner1, QPointF corner2);
  void fullView();
  void stepScales(const ScaleSteps& steps);
  void setManualScales(double xMin, double xMax, double yMin, double yMax);

  // The program's state: the history log, "Add Test" and the graph menu work
  // on it (they stay off until it is set). Its current test is never replaced:
  // other tests are read into copies of the state.
  void setProgram(shell::AppState& state);

  // Tests to draw: "Single Test" the current test only; "Multiple Tests" also
  // the tests marked in the history log.
  void setMultiple(bool on);
  // The tests drawn or waiting to be, the current test first.
  const std::vector<GraphSource>& sources() const { return sources_; }
  // Reads the history log's marked tests again (a test that cannot be read
  // loses its mark after a message) and redraws.
  void reloadMarkedTests();
  // "Add Test": the library's open screen; the test opened there joins the
  // history log marked for the graph, and Multiple Tests mode draws it.
  void addTest();
  // "History Log": the history screen, where tests are marked; then redraws.
  void openHistoryLog();
  // "Graph Type": the graph menu on this graph's spec; "Make Graph" redraws here.
  void openGraphType();

  // Where graph formats are kept (the format panel is disabled until set).
  void setFormatsFolder(std::filesystem::path folder);
  void openFormatPanel();
  // The program folder whose help pages Help (F1) opens (Help is off until set).
  void setHelpFolder(std::filesystem::path folder);

  // Style.
  void setStyle(const ChartStyle& style);
  const ChartStyle& style() const { return style_; }
  void setAutoMultipliers(bool on);
  bool autoMultipliers() const { return autoMultipliers_; }

  // Time alignment.
  void shiftTiming(int direction, bool fast);
  void showAdjustedTiming(bool adjusted);
  void resetTiming();
  const TimeAlignment& timing() const { return timing_; }

  // The panel strip under the graph (track map, friction circle, dashboard
  // of the map lap at the cursor's sample). showPanels turns the cursor on;
  // false, with the strip hidden, when no map can be made.
  bool showPanels();
  void hidePanels();
  GraphPanelStrip* panelStrip() const { return strip_; }
  // "Run": steps the cursor to the lap's end and back to where it started;
  // pressed again ("Stop"), ends the run.
  void runPanels();
  bool panelsRunning() const;
  // "Options": the track-map settings menu.
  void openTrackMapOptions();

  // The program-wide titles and printed comments the dialogs edit (the
  // screen's own until set; they must outlive it).
  void setDecorations(GraphTitles& titles, GraphComments& comments);
  GraphTitles& titles() { return *titles_; }
  GraphComments& comments() { return *comments_; }
  // "Edit Titles/Legend" and "Edit Printed Comments and Data Output".
  void editTitles();
  void editComments();
  // Redraws with the titles as they are now (after the title editor).
  void applyTitles();
  // The information area: the blocks of the highlighted test, else the
  // current test's.
  QStringList infoTexts() const;

  // Blinks a curve (hidden and shown six times, 0.2 s each).
  void blinkCurve(int curve);

  // Keep-section mode: dragging outlines the part of the test to keep.
  void setKeepSectionMode(bool on);
  std::optional<Section> keptSection() const { return kept_; }
  void outlineSection(double fromSeconds, double toSeconds);
  void eraseOutline();
  // Checks the outline (false, after the message, when too small).
  bool acceptSection();
  // "OK (keep this section)": the check, the save question, then sectionKept and close.
  void keepSectionAndClose();

 signals:
  void cursorMoved();
  // The spec as the screen leaves it (scales, zoom), for the next graph.
  void closing(const vnx::graphs::GraphSpec& spec);
  // Keep-section mode ended with a section to keep; saveAsNew: "No" to the
  // current name, the caller asks for the new one.
  void sectionKept(vnx::graphs::Section section, bool saveAsNew);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenus();
  void buildToolbar();
  void rebuild();  // the graph from the (cached) series
  // The reference lap when the lap time difference is graphed.
  std::optional<int> lapDifferenceRef() const;
  GraphModel lapDifference(int refLap);
  void restyle();       // the chart model from the graph
  void applyAxes();     // the chart's axes from the graph's scales
  void updateLegend();  // readouts and statistics only
  void openScaleDialog();
  void onPressed(QPointF pixel, QPointF data);
  void onMoved(QPointF data, Qt::MouseButtons buttons);
  void onReleased(QPointF data);
  void onLegendClicked(int item);
  void onCursorZone(int zone);
  void enterAddedTest(shell::AppState& added);
  void updateMenus();
  void updateInfo();
  void takeComments();            // each build: the tests' comments until edited
  void takeProgramDecorations();  // once the program's state is known
  void updatePanels();            // the strip at the cursor's sample
  void onPanelPicked(int sample);
  void stepPanelRun();
  void showTrackMapHelp();
  const GraphCurve* mapLapCurve() const;
  Window window() const;
  std::vector<CursorCurve> cursorCurves() const;

  std::vector<GraphSource> sources_;
  GraphSpec spec_;
  std::vector<DataTypeEntry> types_;
  common::Prompts& prompts_;
  SeriesCache cache_;
  GraphModel graph_;
  ChartStyle style_;
  bool autoMultipliers_ = true;
  TimeAlignment timing_;

  chart::ChartWidget* chart_ = nullptr;
  GraphLegend* legend_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  std::vector<QAction*> dualOnly_, timeActions_, timeMenuActions_, programActions_;
  std::vector<std::pair<QAction*, double>> shiftSizes_;
  QAction* modeAction_ = nullptr;
  QAction* graphTypeActions_[2] = {};
  QAction* zoomAction_ = nullptr;
  QAction* fullViewAction_ = nullptr;
  shell::AppState* state_ = nullptr;
  int nextSourceId_ = 0;
  QAction* cursorAction_ = nullptr;
  QAction* formatAction_ = nullptr;
  QAction* helpAction_ = nullptr;
  QAction* panelsAction_ = nullptr;
  GraphTitles ownTitles_;
  GraphComments ownComments_;
  GraphTitles* titles_ = &ownTitles_;
  GraphComments* comments_ = &ownComments_;
  QWidget* info_ = nullptr;
  std::array<QLabel*, 5> infoLabels_{};
  GraphPanelStrip* strip_ = nullptr;
  QTimer* runTimer_ = nullptr;
  double runStartX_ = 0;
  std::filesystem::path formatsFolder_, helpFolder_;

  bool cursorOn_ = false, dual_ = false;
  double cursorX_[2] = {0, 0};
  StatKind statKind_ = StatKind::None;
  std::vector<QString> stats_;

  std::vector<QAction*> normalMenus_, keepActions_;
  bool closeConfirmed_ = false;
  bool zoomExplained_ = false;
  bool keepMode_ = false;
  std::optional<QPointF> pressCorner_;
  std::optional<Section> outline_, kept_;
};

}  // namespace vnx::graphs
