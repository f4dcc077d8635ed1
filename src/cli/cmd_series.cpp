// varnix series: one output series of a test, as the graphs and reports get it.

#include <algorithm>
#include <iostream>

#include "cli/cli.h"
#include "cli/cmd_dat.h"
#include "cli/commands.h"
#include "core/common/number_text.h"
#include "core/reduction/lap_file.h"
#include "core/reduction/output_builder.h"

namespace vnx::cli {

namespace {

// The --x name is matched with any case. An unknown name gives nullopt, which the caller reports.
std::optional<reduction::XAxis> axisOf(std::string_view text) {
  if (common::equalsIgnoreCase(text, "time")) return reduction::XAxis::Time;
  if (common::equalsIgnoreCase(text, "distance")) return reduction::XAxis::Distance;
  if (common::equalsIgnoreCase(text, "rpm")) return reduction::XAxis::EngineRpm;
  if (common::equalsIgnoreCase(text, "speed")) return reduction::XAxis::Speed;
  return std::nullopt;
}

// This is a case-sensitive substring test. Any channel label containing "Shock Vel" counts.
bool isShockVelocity(const std::string& label) {
  return label.find("Shock Vel") != std::string::npos;
}

}  // namespace

int runSeries(const std::vector<std::string>& words) {
  const Args args(words, {"program-folder", "type", "lap", "x"});
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().size() != 1)
    return fail("series needs one test file (varnix series --help)");
  const auto typeText = args.value("type");
  if (!typeText || common::trimBlanks(*typeText).empty())
    return fail("series needs --type NAME|CODE");
  // With no --x the axis is time.
  const auto axis = axisOf(args.value("x").value_or("time"));
  if (!axis) return fail("--x takes time, distance, rpm or speed");
  // With no --lap, lap 1 is used. "all" leaves selection at its default.
  const std::string lapText = args.value("lap").value_or("1");
  reduction::RunSelection selection;
  if (!common::equalsIgnoreCase(lapText, "all")) {
    const auto lap = common::parseWholeNumber(lapText);
    if (!lap || *lap < 1) return fail("--lap takes a lap number from 1, or all");
    // The lap is capped at 1000000 before the int cast, so a huge --lap such as 5000000000 cannot
    // overflow. It becomes 1000000.
    selection = {false, {static_cast<int>(std::min<long long>(*lap, 1000000))}};
  }
  const std::string cfg = commandLinePath(args.positional()[0]);

  auto state = openProgramFolder(args, false);
  if (!state) return 1;
  CliPrompts prompts(common::Answer::No, false);
  auto test = openOutputTest(*state, cfg, prompts);
  if (!test) return 1;

  reduction::OutputRequest request;
  request.x = *axis;
  const auto runs = reduction::RunChoice(selection, test->runs().count(), prompts);
  // Only the first run of the choice is drawn.
  request.run = runs.front();
  // A whole number is taken as the quantity code, clamped to -1000..1000. Any other text is looked
  // up as a data type name of this test.
  if (const auto code = common::parseWholeNumber(*typeText)) {
    request.quantity = static_cast<int>(std::clamp<long long>(*code, -1000, 1000));
  } else if (const auto named = reduction::quantityCodeFor(*test, *typeText)) {
    request.quantity = *named;
  } else {
    return fail("no data type named " + *typeText + " in " + cfg);
  }
  if (args.flag("histogram")) {
    // Codes of 0 or below name a channel, numbered 1 - code. For example, 0 is channel 1 and -3 is
    // channel 4. Only such a channel whose label says "Shock Vel" gets the shock velocity
    // histogram.
    const bool shock =
        request.quantity <= 0 && isShockVelocity(test->channelLabel(1 - request.quantity));
    request.kind =
        shock ? reduction::GraphKind::ShockVelocityHistogram : reduction::GraphKind::PercentAtRpm;
    request.bins =
        shock ? reduction::HistogramBins{1, -10, 10} : reduction::HistogramBins{500, 0, 10000};
  }

  const auto series = reduction::BuildSeries(*test, request, prompts);
  // BuildSeries gives nothing when this type can't be made for the test.
  if (!series) return fail("data type " + *typeText + " can't be made for " + cfg);

  if (args.flag("json")) {
    Json json;
    json.beginObject()
        .field("label", series->label)
        .field("code", series->quantity)
        .field("multiplier", series->multiplier)
        .field("minimum", series->minimum)
        .field("maximum", series->maximum)
        .field("average", series->average)
        .beginArray("points");
    // Points are paired by index and stop at the shorter of x and y.
    for (std::size_t k = 0; k < series->x.size() && k < series->y.size(); ++k)
      json.beginArray().num(series->x[k]).num(series->y[k]).endArray();
    json.endArray().endObject();
    std::cout << json.text() << '\n';
    return 0;
  }
  std::string out = "x,y\n";
  // This reserves about 16 characters per "x,y" line so the string grows less often.
  out.reserve(series->y.size() * 16);
  for (std::size_t k = 0; k < series->x.size() && k < series->y.size(); ++k)
    out += plainNumber(series->x[k]) + ',' + plainNumber(series->y[k]) + '\n';
  std::cout << out;
  return 0;
}

}  // namespace vnx::cli
