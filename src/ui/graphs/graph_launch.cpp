#include "ui/graphs/graph_launch.h"

#include <QWidget>

#include <cstdio>

#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/graphs/graph_menu.h"
#include "core/reduction/output_builder.h"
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
};

GraphSession* sessionOf(QWidget* parent) {
  if (auto* s = parent->findChild<GraphSession*>(QStringLiteral("graphSession"),
                                                 Qt::FindDirectChildrenOnly))
    return s;
  return new GraphSession(parent);
}

}  // namespace

GraphSpec& graphSessionSpec(QWidget* parent) {
  return sessionOf(parent)->spec;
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
  return buildDataTypeList(lines, channels);
}

namespace {

void showGraph(GraphSession* session, std::unique_ptr<reduction::OutputTest> test,
               std::string label, const shell::AppState& state, common::Prompts& prompts,
               QWidget* parent) {
  std::vector<GraphSource> sources(1);
  sources[0].test = std::move(test);
  sources[0].label = std::move(label);
  auto* screen =
      new FrmGraphx(std::move(sources), session->spec, graphDataTypes(state), prompts, parent);
  screen->setFormatsFolder(state.programFolder / "GraphFormats");
  screen->setHelpFolder(state.programFolder);
  screen->setWindowFlag(Qt::Window);
  screen->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(screen, &FrmGraphx::closing, session,
                   [session](const GraphSpec& spec) { session->spec = spec; });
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
  if (common::findIgnoringCase(state.programFolder, "CALC/graph.CLC")) {
    const shell::AppState* st = &state;
    auto hooks = std::make_unique<GraphMenuHooks>(
        session->spec, laps, graphDataTypes(state), [session, test, label, st, &prompts, parent] {
          if (*test) showGraph(session, std::move(*test), label, *st, prompts, parent);
        });
    ui::openCalcMenu(parent, state.programFolder, calcmenus::CalcMenuType::Graph, std::move(hooks),
                     prompts);
    return;
  }
  showGraph(session, std::move(*test), label, state, prompts, parent);
}

}  // namespace vnx::graphs
