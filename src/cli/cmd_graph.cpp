// varnix graph: draws a test's graph as the graph screen would, into a PNG or PDF.

#include <algorithm>
#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/graph_options.h"
#include "core/common/number_text.h"
#include "core/graphs/graph_build.h"
#include "core/reduction/lap_file.h"
#include "core/trackmap/lap_difference.h"
#ifdef VNX_GRAPH_DRAW
#include "cli/graph_draw/graph_draw.h"
#endif

namespace vnx::cli {

namespace {

// Maps the `--x` word, in any letter case, to the graph's x-axis code: rpm 0, time 1, distance 2,
// speed 3. Codes 0 and 3 are the ones that the "all" lap choice refuses below.
std::optional<int> axisOf(std::string_view text) {
  if (common::equalsIgnoreCase(text, "time")) return 1;
  if (common::equalsIgnoreCase(text, "distance")) return 2;
  if (common::equalsIgnoreCase(text, "rpm")) return 0;
  if (common::equalsIgnoreCase(text, "speed")) return 3;
  return std::nullopt;
}

// Every --type value, in order (Args keeps one value per name).
std::vector<std::string> typeNames(const std::vector<std::string>& words) {
  // Accepts both "--type NAME" and "--type=NAME"; `substr(7)` drops the seven characters of
  // "--type=". A final "--type" with nothing after it adds no name.
  std::vector<std::string> names;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (words[k] == "--type" && k + 1 < words.size())
      names.push_back(words[++k]);
    else if (words[k].rfind("--type=", 0) == 0)
      names.push_back(words[k].substr(7));
  }
  return names;
}

// Splits at the first 'x' or 'X'. For example, "1280x800" gives 1280 by 800. Either side missing,
// not whole, or outside 64 to 10000 makes the size nullopt.
std::optional<std::pair<int, int>> sizeOf(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = common::parseWholeNumber(text.substr(0, x));
  const auto h = common::parseWholeNumber(text.substr(x + 1));
  if (!w || !h || *w < 64 || *h < 64 || *w > 10000 || *h > 10000) return std::nullopt;
  return std::pair{static_cast<int>(*w), static_cast<int>(*h)};
}

// Writes one axis as an object under `key`: its scale (minimum, maximum, step, divisions) plus its
// number format and title.
void axisJson(Json& json, std::string_view key, const graphs::GraphAxis& a) {
  json.key(key)
      .beginObject()
      .field("minimum", a.scale.minimum)
      .field("maximum", a.scale.maximum)
      .field("step", a.scale.step)
      .field("divisions", a.scale.divisions)
      .field("format", a.format)
      .field("title", a.title)
      .endObject();
}

}  // namespace

// Built once and kept for the life of the program. Options not in this set are read as flags, such
// as `--histogram` and `--json`.
const std::set<std::string>& graphValuedOptions() {
  static const std::set<std::string> valued = {"program-folder", "type", "lap",        "x",
                                               "size",           "png",  "pdf",        "background",
                                               "grid",           "ref-lap"};
  return valued;
}

// Returns an exit code once a failure has been reported. It returns nullopt on success, with
// `out`'s state, model, background, grid and size all filled.
std::optional<int> makeCliGraph(const Args& args, const std::vector<std::string>& words,
                                CliGraph& out) {
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().size() != 1) return fail("graph needs one test file (varnix graph --help)");
  const auto names = typeNames(words);
  if (names.empty()) return fail("graph needs at least one --type NAME");
  if (names.size() > graphs::kMaxDataTypes) return fail("at most 8 --type");
  const auto axis = axisOf(args.value("x").value_or("time"));
  if (!axis) return fail("--x takes time, distance, rpm or speed");
  const auto png = args.value("png"), pdf = args.value("pdf");
  // Exactly one of `--png` and `--pdf` must be given: both or neither is refused.
  if (png.has_value() == pdf.has_value()) return fail("graph needs --png FILE or --pdf FILE");
  if (common::trimBlanks(png ? *png : *pdf).empty())
    return usage(png ? "--png needs a file name" : "--pdf needs a file name");
  const auto size = sizeOf(args.value("size").value_or("1280x800"));
  if (!size) return fail("--size takes WxH, 64 to 10000 pixels each");
  const std::string back = args.value("background").value_or("black");
  // Background colour codes: white 15, grey 7, black 0. The -1 marks an unknown word and is
  // refused just below.
  const int background = common::equalsIgnoreCase(back, "white")   ? 15
                         : common::equalsIgnoreCase(back, "grey")  ? 7
                         : common::equalsIgnoreCase(back, "black") ? 0
                                                                   : -1;
  if (background < 0) return fail("--background takes black, grey or white");
  const std::string gridText = args.value("grid").value_or("standard");
  // Grid codes: standard 0, fine 1, none 2. As with the background, -1 marks an unknown word.
  const int grid = common::equalsIgnoreCase(gridText, "fine")       ? 1
                   : common::equalsIgnoreCase(gridText, "none")     ? 2
                   : common::equalsIgnoreCase(gridText, "standard") ? 0
                                                                    : -1;
  if (grid < 0) return fail("--grid takes standard, fine or none");

  graphs::GraphSpec spec;
  spec.xAxis = *axis;
  const std::string lapText(common::trimBlanks(args.value("lap").value_or("1")));
  if (common::equalsIgnoreCase(lapText, "all")) {
    if (*axis == 0 || *axis == 3)
      return fail("can't graph all data against engine RPM or speed: pick a lap (--lap N)");
    // `runChoice` 0 graphs all the test's data. Value 1, set below, graphs the parsed lap list
    // instead. A list that is empty or reported as too many is refused.
    spec.runChoice = 0;
  } else {
    const auto list = graphs::parseLapListAnswer(lapText, 1000000);
    if (list.list.empty() || list.tooMany)
      return fail("--lap takes a lap number from 1, all, or up to five laps as \"1,3\"");
    spec.lapList = list.list;
    spec.runChoice = 1;
  }

  const std::string cfg = commandLinePath(args.positional()[0]);
  auto opened = openProgramFolder(args, false);
  if (!opened) return 1;
  // The opened state is moved into `out`, so it stays alive after this function returns. `state`
  // points into that copy from here on.
  out.state = std::make_unique<shell::AppState>(std::move(*opened));
  auto* state = out.state.get();
  CliPrompts prompts(common::Answer::No, false);
  auto test = openOutputTest(*state, cfg, prompts);
  if (!test) return 1;

  const bool timeDiff = std::any_of(names.begin(), names.end(), [](const std::string& n) {
    return common::equalsIgnoreCase(common::trimBlanks(n), trackmap::kTimeDiffType);
  });
  std::optional<graphs::GraphModel> diffModel;
  if (timeDiff) {
    if (names.size() != 1)
      return fail("\"Time Diff vs Ref Lap\" is drawn on its own: give no other --type");
    const auto ref =
        common::parseWholeNumber(common::trimBlanks(args.value("ref-lap").value_or("")));
    // The reference lap must be a whole number from 1 to the test's run count. For example, with 6
    // runs, --ref-lap 7 is refused.
    if (!ref || *ref < 1 || *ref > test->runs().count())
      return fail("\"Time Diff vs Ref Lap\" needs --ref-lap N, a lap of " + cfg + " (1 to " +
                  std::to_string(test->runs().count()) + ")");
    std::vector<int> laps;
    // With `--lap all` or no `--lap` at all, every run is compared with the reference. For
    // example, 5 runs gives laps 1 to 5. Otherwise `RunChoice` turns the lap list into run
    // numbers.
    if (spec.runChoice == 0 || !args.value("lap"))
      for (int r = 1; r <= test->runs().count(); ++r) laps.push_back(r);
    else
      laps = reduction::RunChoice({false, graphs::lapsOf(spec.lapList)}, test->runs().count(),
                                  prompts);
    diffModel = trackmap::lapDifferenceGraph(*test, std::filesystem::path(cfg).stem().string(),
                                             static_cast<int>(*ref), laps, background, prompts);
  } else if (args.value("ref-lap")) {
    return fail("--ref-lap goes with --type \"Time Diff vs Ref Lap\"");
  }

  std::vector<graphs::DataTypeEntry> types;
  bool shock = false;
  // When the time-difference model was built, this loop goes over an empty list. `types` then
  // stays empty and `buildGraph` is never called.
  for (const auto& name : diffModel ? std::vector<std::string>{} : names) {
    graphs::DataTypeEntry e;
    e.name = name;
    // A numeric name is clamped to -1000..1000. Zero or below names a channel row `1 - quantity`:
    // for example, 0 is row 1 and -4 is row 5. A positive code takes its label from
    // `quantityName`.
    if (const auto code = common::parseWholeNumber(name)) {
      e.quantity = static_cast<int>(std::clamp<long long>(*code, -1000, 1000));
      const auto q = reduction::quantityName(e.quantity);
      e.name = e.quantity <= 0 ? test->channelLabel(1 - e.quantity) : std::string(q);
    } else if (const auto named = reduction::quantityCodeFor(*test, name)) {
      e.quantity = *named;
    } else {
      return fail("no data type named " + name + " in " + cfg);
    }
    // A channel whose label contains "Shock Vel" switches the histogram below to shock velocity. A
    // name given as something else gets that label added, so the legend shows it.
    if (e.quantity <= 0 &&
        test->channelLabel(1 - e.quantity).find("Shock Vel") != std::string::npos) {
      shock = true;
      if (e.name.find("Shock Vel") == std::string::npos) e.name += " (Shock Vel)";
    }
    // Each data type's `selected` slot is its position in `types`. The eight-type limit checked
    // above keeps the index within the slots.
    spec.selected[types.size()] = true;
    types.push_back(std::move(e));
  }
  if (args.flag("histogram")) {
    // A shock-velocity channel gives the velocity histogram, else percent time at engine RPM.
    spec.graphType = shock ? 5 : 3;
    // For example, the shock histogram spans -10 to 10 with increment 0. The RPM histogram spans 0
    // to 10000 in increments of 4.
    spec.histIncrement = shock ? 0 : 4;
    spec.histStart = shock ? -10 : 0;
    spec.histEnd = shock ? 10 : 10000;
  }

  graphs::SeriesCache cache;
  graphs::GraphOptions options;
  options.background = background;

  // The single test is given index 0 and its file stem as its name, with the parsed lap list.
  graphs::GraphTest one{0, &*test, std::filesystem::path(cfg).stem().string(), spec.lapList};
  out.model =
      diffModel ? *diffModel : graphs::buildGraph({one}, spec, types, options, cache, prompts);
  const auto& model = out.model;
  // Every model message is passed on as a note. Only the first one is repeated in the failure text
  // when there is no data.
  for (const auto& m : model.messages) note("varnix: " + m);
  if (!model.anyData)
    return fail("nothing to graph for " + cfg +
                (model.messages.empty() ? "" : ": " + model.messages.front()));
  out.background = background;
  out.grid = grid;
  out.size = *size;
  return std::nullopt;

}

int runGraph(const std::vector<std::string>& words) {
  const Args args(words, graphValuedOptions());
  CliGraph made;
  // A returned code means `makeCliGraph` has already reported the failure; nothing more is printed
  // here.
  if (const auto code = makeCliGraph(args, words, made)) return *code;
  const auto& model = made.model;
  const auto png = args.value("png"), pdf = args.value("pdf");
  const auto* size = &made.size;
  const int background = made.background, grid = made.grid;
#ifdef VNX_GRAPH_DRAW
  GraphFile file;
  file.path = commandLinePath(png ? *png : *pdf);
  file.pdf = pdf.has_value();
  file.width = size->first;
  file.height = size->second;
  file.background = background;
  file.grid = grid;
  if (const auto error = drawGraphFile(model, file); !error.empty()) return fail(error);
#else
  // In a build without drawing, the command fails after the graph is built. The `--json` output is
  // therefore never written.
  return fail("this varnix was built without the drawing library");
#endif

  // The JSON summary is written only after the file was drawn without error.
  if (args.flag("json")) {
    Json json;
    json.beginObject().field("title", model.title).field("file", png ? *png : *pdf);
    axisJson(json, "x", model.x);
    axisJson(json, "y", model.y);
    json.beginArray("curves");
    for (std::size_t c = 0; c < model.curves.size(); ++c) {
      const auto& curve = model.curves[c];
      // The curve's type indexes the legend names. A type beyond that list gets an empty label.
      const auto t = static_cast<std::size_t>(curve.type);
      json.beginObject()
          .field("label", t < model.legendNames.size() ? model.legendNames[t] : "")
          .field("lap", curve.lap)
          .field("multiplier", curve.multiplier)
          .field("points", static_cast<double>(curve.size()))
          .field("readoutPoints", static_cast<double>(curve.x.size()))
          .endObject();
    }
    json.endArray().endObject();
    std::cout << json.text() << '\n';
  }
  return 0;
}

}  // namespace vnx::cli
