// varnix trackmap and varnix friction: the track map of one lap with its
// segments, and the lap's friction circle, as the Track Map and Friction
// Circle windows make them.

#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/number_text.h"
#include "core/store/spec_file.h"
#include "core/trackmap/segments.h"
#include "core/trackmap/track_map.h"
#ifdef VNX_GRAPH_DRAW
#include "cli/graph_draw/trackmap_draw.h"
#endif

namespace vnx::cli {

namespace {

namespace tm = trackmap;

// These are the pixel size of every PNG written by both commands.
constexpr int kPngWidth = 900, kPngHeight = 700;

// A test opened on one lap. The state and the test are optional because openLap fills them one
// step at a time.
struct Opened {
  std::optional<shell::AppState> state;
  std::optional<reduction::OutputTest> test;
  std::string cfg;
  tm::MapData data;
};

// The test, its lap checked, and the lap's map data set; nullopt after the failure line.
std::optional<Opened> openLap(const Args& args, const std::string& command, CliPrompts& prompts,
                              int& code) {
  // The code starts at 1, so a failure reported by openProgramFolder or openOutputTest keeps exit
  // code 1 without a second message.
  code = 1;
  if (args.positional().size() != 1) {
    code = fail(command + " needs one test file (varnix " + command + " --help)");
    return std::nullopt;
  }
  const auto lapText = args.value("lap");
  if (!lapText) {
    code = fail(command + " needs --lap N");
    return std::nullopt;
  }
  const auto lap = common::parseWholeNumber(common::trimBlanks(*lapText));
  if (!lap || *lap < 1) {
    code = fail("--lap takes a lap number from 1");
    return std::nullopt;
  }
  Opened o;
  o.cfg = commandLinePath(args.positional()[0]);
  o.state = openProgramFolder(args, false);
  if (!o.state) return std::nullopt;
  o.test = openOutputTest(*o.state, o.cfg, prompts);
  if (!o.test) return std::nullopt;
  // Laps are counted from 1 up to the test's run count. For example, --lap 5 on a 4-lap test fails
  // here.
  if (*lap > o.test->runs().count()) {
    code = fail("lap " + std::to_string(*lap) + " is not a lap of " + o.cfg + " (it has " +
                std::to_string(o.test->runs().count()) + ")");
    return std::nullopt;
  }
  auto data = tm::requestMapData(*o.test, static_cast<int>(*lap), prompts);
  // A missing map data set is reported in one line, through the text that goes with its error.
  if (!data.data) {
    code = fail(oneLine(tm::makeMapErrorText(data.error)));
    return std::nullopt;
  }
  o.data = std::move(*data.data);
  return o;
}

void numbers(Json& json, std::string_view key, const std::vector<double>& values) {
  json.beginArray(key);
  for (double v : values) json.num(v);
  json.endArray();
}

void wholeNumbers(Json& json, std::string_view key, const std::vector<int>& values) {
  json.beginArray(key);
  for (int v : values) json.num(v);
  json.endArray();
}

}  // namespace

int runTrackmap(const std::vector<std::string>& words) {
  const Args args(words, {"program-folder", "lap", "layout", "png"});
  if (!args.error().empty()) return fail(args.error());
  const auto png = args.value("png");
  // --png must name a file if given. A name of only blanks is refused before the test is opened.
  if (png && common::trimBlanks(*png).empty()) return usage("--png needs a file name");
  const auto layout = args.value("layout");
  if (layout && args.flag("find-segments"))
    return fail("--find-segments and --layout both set the segments: give one");
  CliPrompts prompts(common::Answer::No, true);
  int code = 1;
  auto o = openLap(args, "trackmap", prompts, code);
  if (!o) return code;
  const auto made = tm::makeMap(o->data);
  if (!made.map) return fail(oneLine(tm::makeMapErrorText(made.error)));
  // lastSample is the highest sample index of the lap. It bounds layout ends and is printed as the
  // sample count.
  const int last = o->data.lastSample();

  // By default the segments are those already stored in the test. --find-segments or --layout
  // replace them and cause the result to be saved.
  std::vector<int> ends = tm::testSegmentEnds(o->state->specs, o->data);
  bool store = false;
  if (args.flag("find-segments")) {
    ends = tm::findSegmentSamples(o->data);
    store = true;
  } else if (layout) {
    const auto opened = tm::openLayout(tm::layoutFolder(o->state->programFolder), *layout, last);
    if (!opened.message.empty()) return fail(oneLine(opened.message));
    ends = opened.ends;
    store = true;
  }
  if (store) {
    // The segments are stored and saved before any PNG is drawn. A failing --png afterwards still
    // leaves them saved.
    tm::storeTestSegments(o->state->specs, o->data, ends);
    // The test is saved onto itself: no companion files to copy.
    o->state->CurrentTestPath = o->cfg;
    const auto saved = store::SaveSpecFile(*o->state, store::SaveMode::Named, o->cfg, prompts);
    if (saved.failed)
      return fail("could not store the segments in " + o->cfg +
                  (prompts.lastMessage().empty() ? "" : ": " + oneLine(prompts.lastMessage())));
  }
  // No segments is only a note, and the map is still given.
  if (ends.empty()) note("varnix: " + std::string(tm::kNoSegments));

  if (png) {
#ifdef VNX_GRAPH_DRAW
    if (const auto error =
            drawTrackMapFile(*made.map, ends, commandLinePath(*png), kPngWidth, kPngHeight);
        !error.empty())
      return fail(error);
#else
    return fail("this varnix was built without the drawing library");
#endif
  }
  if (args.flag("json")) {
    Json json;
    // segment_ends are sample indexes and segment_distances are their distances along the lap, in
    // the same order.
    json.beginObject().field("lap", o->data.lap).field("samples", last);
    numbers(json, "x", made.map->x);
    numbers(json, "y", made.map->y);
    wholeNumbers(json, "segment_ends", ends);
    numbers(json, "segment_distances", tm::distancesOfEnds(o->data, ends));
    json.endObject();
    std::cout << json.text() << '\n';
  } else {
    // The size is the map's x and y extent.
    std::cout << "lap " << o->data.lap << ": " << last << " samples, map "
              << plainNumber(made.map->xMax - made.map->xMin) << " x "
              << plainNumber(made.map->yMax - made.map->yMin) << " ft\n";
    for (const auto& line : tm::segmentListLines(o->data, ends)) std::cout << line << '\n';
  }
  return 0;
}

int runFriction(const std::vector<std::string>& words) {
  const Args args(words, {"program-folder", "lap", "gmax", "png"});
  if (!args.error().empty()) return fail(args.error());
  const auto png = args.value("png");
  if (png && common::trimBlanks(*png).empty()) return usage("--png needs a file name");
  CliPrompts prompts(common::Answer::No, true);
  int code = 1;
  auto o = openLap(args, "friction", prompts, code);
  if (!o) return code;
  // The range as the track-map settings give it, unless given here.
  const double gmax =
      tm::frictionRange(args.value("gmax").value_or(o->state->settings.trackMapSettings[2]));
  if (png) {
#ifdef VNX_GRAPH_DRAW
    if (const auto error = drawFrictionFile(o->data.latG, o->data.longG, gmax, o->data.lap,
                                            commandLinePath(*png), kPngWidth, kPngHeight);
        !error.empty())
      return fail(error);
#else
    return fail("this varnix was built without the drawing library");
#endif
  }
  // Samples 1..N, as the circle draws them.
  const std::vector<double> lateral(o->data.latG.begin() + 1, o->data.latG.end());
  const std::vector<double> longitudinal(o->data.longG.begin() + 1, o->data.longG.end());
  if (args.flag("json")) {
    Json json;
    json.beginObject().field("lap", o->data.lap).field("gmax", gmax);
    numbers(json, "lateral", lateral);
    numbers(json, "longitudinal", longitudinal);
    json.endObject();
    std::cout << json.text() << '\n';
  } else {
    std::cout << "lap " << o->data.lap << ": " << lateral.size() << " points, gmax "
              << plainNumber(gmax) << " g\n";
  }
  return 0;
}

}  // namespace vnx::cli
