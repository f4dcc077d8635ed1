#include "ui/graphs/graph_launch.h"

#include <QComboBox>
#include <QPushButton>
#include <QWidget>

#include <cstdio>

#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/graphs/graph_menu.h"
#include "core/reduction/output_builder.h"
#include "core/trackmap/lap_difference.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/graphs/frm_graphx.h"

namespace vnx::graphs {

namespace {

// The spec lives as long as the window that opens graphs (the session).
class GraphSession : public QObject {
 public:
  explicit GraphSession(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("graphSession"));
    spec.selected[0] = true;  // engine RPM
    spec.runChoice = 1;
    spec.lapList.push_back('1');
  }
  GraphSpec spec;
  GraphStyleChoices style;
  // Program-wide: kept while the program runs; the graph comment and the
  // include flags also in the settings file.
  GraphTitles titles;
  GraphComments comments;
  bool commentsRead = false;
};

GraphSession* sessionOf(QWidget* parent) {
  if (auto* s = parent->findChild<GraphSession*>(QStringLiteral("graphSession"),
                                                 Qt::FindDirectChildrenOnly))
    return s;
  return new GraphSession(parent);
}

ChartStyle chartStyleOf(const GraphStyleChoices& s) {
  ChartStyle c;
  c.background = s.background;
  c.grid = s.grid > 0 ? GridStyle::Fine : s.grid < 0 ? GridStyle::None : GridStyle::Standard;
  c.thickness = s.thickness;
  return c;
}

GraphStyleChoices styleChoicesOf(const ChartStyle& c, bool autoMultipliers) {
  GraphStyleChoices s;
  s.background = c.background;
  s.grid = c.grid == GridStyle::Fine ? 1 : c.grid == GridStyle::None ? -1 : 0;
  s.thickness = c.thickness;
  s.autoMultipliers = autoMultipliers;
  return s;
}

}  // namespace

GraphSpec& graphSessionSpec(QWidget* parent) {
  return sessionOf(parent)->spec;
}

GraphStyleChoices& graphSessionStyle(QWidget* parent) {
  GraphSession* session = sessionOf(parent);
  // A graph screen still open (the program closing under it) has the newest style.
  const auto open = parent->findChildren<FrmGraphx*>(Qt::FindDirectChildrenOnly);
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if ((*it)->isVisible()) {
      session->style = styleChoicesOf((*it)->style(), (*it)->autoMultipliers());
      break;
    }
  return session->style;
}

std::vector<DataTypeEntry> graphDataTypes(const shell::AppState& state) {
  std::vector<std::string> lines;
  if (const auto file = common::findIgnoringCase(state.programFolder, "CALC/EZPLOT.CLC"))
    lines = common::readLines(*file).value_or(std::vector<std::string>{});
  if (lines.empty()) {
    // No list file: the computed quantities, engine RPM first.
    for (int code = 1; code <= reduction::quantity::kFuelFlow; ++code) {
      const std::string name(reduction::quantityName(code));
      if (name.empty()) continue;
      // Columns: code 1-14, name 15-43, exponent 44-49, quantity from 50.
      char line[96];
      std::snprintf(line, sizeof line, "%-14.13s%-29.28s%-6s%d", name.c_str(), name.c_str(), "0",
                    code);
      lines.emplace_back(line);
    }
  }
  std::vector<std::string> channels;
  for (int row = 1; row <= channels::kChannelRows; ++row) {
    const auto& c = state.channels[static_cast<std::size_t>(row)];
    if (row > 1 && (c.kind < 0 || !c.used)) break;
    channels.push_back(c.name);
  }
  auto types = buildDataTypeList(lines, channels);
  // The lap time difference joins the list at its end.
  if (types.size() < static_cast<std::size_t>(kSelectedFlags))
    types.push_back({"TimeDiff", std::string(trackmap::kTimeDiffType), 0, kLapDifferenceQuantity});
  return types;
}

ui::frmCalcData* openGraphMenu(QWidget* opener, const std::filesystem::path& programFolder,
                               GraphSpec& spec, int lapCount, std::vector<DataTypeEntry> types,
                               std::function<void()> makeGraph, common::Prompts& prompts) {
  if (!common::findIgnoringCase(programFolder, "CALC/graph.CLC")) return nullptr;
  auto hooks =
      std::make_unique<GraphMenuHooks>(spec, lapCount, std::move(types), std::move(makeGraph));
  ui::frmCalcData* menu = ui::openCalcMenu(opener, programFolder, calcmenus::CalcMenuType::Graph,
                                           std::move(hooks), prompts);
  QComboBox* runs = menu->rowList(3);
  if (!runs) return menu;
  // "Pick" at the right of the run choices.
  auto* pick = new QPushButton(QObject::tr("Pick"), runs->parentWidget());
  pick->setObjectName(QStringLiteral("btnPickRuns"));
  const QRect at = runs->geometry();
  // Narrow: the run choices keep most of their row.
  const int width = pick->fontMetrics().horizontalAdvance(pick->text()) + 14;
  pick->setGeometry(at.right() + 5, at.top(), width, at.height());
  if (QWidget* frame = runs->parentWidget(); pick->geometry().right() >= frame->width()) {
    // No room beside the list: the list gives up the space.
    runs->setGeometry(at.adjusted(0, 0, -(width + 4), 0));
    pick->move(at.right() - width + 1, at.top());
  }
  pick->show();
  QObject::connect(pick, &QPushButton::clicked, menu, [menu] {
    // The lap-list box is the menu's own: the menu stays open under it.
    menu->runHook(
        [](calcmenus::CalcMenu& m, calcmenus::CalcMenuHooks& hooks, common::Prompts& boxes) {
          auto* graph = dynamic_cast<GraphMenuHooks*>(&hooks);
          // The picked laps enter row 3 in the recalculation.
          if (graph && graph->pickRuns(m, boxes)) graph->recalculate(m);
        });
  });
  return menu;
}

namespace {

void showGraph(GraphSession* session, std::unique_ptr<reduction::OutputTest> test,
               std::string label, shell::AppState& state, common::Prompts& prompts,
               QWidget* parent) {
  std::vector<GraphSource> sources(1);
  sources[0].test = std::move(test);
  sources[0].label = std::move(label);
  sources[0].comment = state.comments.TestComments;
  auto* screen =
      new FrmGraphx(std::move(sources), session->spec, graphDataTypes(state), prompts, parent);
  screen->setFormatsFolder(state.programFolder / "GraphFormats");
  screen->setHelpFolder(state.programFolder);
  screen->setProgram(state);
  if (!session->commentsRead) {
    session->comments = loadGraphComments(state.settings);
    session->commentsRead = true;
  }
  screen->setDecorations(session->titles, session->comments);
  screen->setWindowFlag(Qt::Window);
  screen->setAttribute(Qt::WA_DeleteOnClose);
  // Each rebuild costs little (the series are cached), but skip the ones
  // that change nothing.
  if (screen->autoMultipliers() != session->style.autoMultipliers)
    screen->setAutoMultipliers(session->style.autoMultipliers);
  if (styleChoicesOf(screen->style(), session->style.autoMultipliers) != session->style)
    screen->setStyle(chartStyleOf(session->style));
  shell::AppState* st = &state;
  QObject::connect(screen, &FrmGraphx::closing, session,
                   [session, screen, st](const GraphSpec& spec) {
                     session->spec = spec;
                     session->style = styleChoicesOf(screen->style(), screen->autoMultipliers());
                     putGraphComments(session->comments, st->settings);
                   });
  screen->show();
}

}  // namespace

void openGraphScreen(shell::AppState& state, common::Prompts& prompts, QWidget* parent) {
  if (!state.testLoaded || state.CurrentTestPath.empty()) return;
  auto prepared = reduction::PREPMAKEOUT(state.CurrentTestPath, state, prompts);
  if (!prepared) return;
  GraphSession* session = sessionOf(parent);
  auto test = std::make_shared<std::unique_ptr<reduction::OutputTest>>(
      std::make_unique<reduction::OutputTest>(std::move(*prepared)));
  const std::string label = std::filesystem::path(state.CurrentTestPath).stem().string();
  const int laps = (*test)->runs().count();
  if (laps < 1) session->spec.runChoice = 0;

  // The graph menu first, when its definition is in the program folder.
  shell::AppState* st = &state;
  if (openGraphMenu(
          parent, state.programFolder, session->spec, laps, graphDataTypes(state),
          [session, test, label, st, &prompts, parent] {
            if (*test) showGraph(session, std::move(*test), label, *st, prompts, parent);
          },
          prompts))
    return;
  showGraph(session, std::move(*test), label, state, prompts, parent);
}

}  // namespace vnx::graphs
