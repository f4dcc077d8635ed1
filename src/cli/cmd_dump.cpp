// varnix dump: one channel of a test as CSV.

#include <iostream>

#include "cli/cli.h"
#include "cli/cmd_dat.h"
#include "cli/commands.h"
#include "core/channels/sensor_conversion.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/lap_file.h"

namespace vnx::cli {

namespace {

// A whole-number option; nullopt (after the message) when it is malformed.
std::optional<long long> wholeOption(const Args& args, std::string_view name, long long fallback,
                                     long long least) {
  const auto text = args.value(name);
  // When the option is absent the fallback comes back without the `least` check, so `count`'s
  // fallback of -1 gets through. The code below reads a negative count as "no limit".
  if (!text) return fallback;
  const auto v = common::parseWholeNumber(*text);
  // The message from `fail` is printed here but its return value is dropped. The caller sees
  // `nullopt` and returns 1 itself.
  if (!v || *v < least) {
    fail("--" + std::string(name) + " needs a whole number of at least " + plainNumber(static_cast<double>(least)));
    return std::nullopt;
  }
  return v;
}

}  // namespace

std::filesystem::path datFileOf(const std::string& cfg) { return reduction::testFile(cfg, ".DAT"); }

int runDump(const std::vector<std::string>& words) {
  const Args args(words, {"program-folder", "row", "first", "count"});
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().size() != 1) return fail("dump needs one test file (varnix dump --help)");
  const auto rowText = args.value("row");
  if (!rowText) return fail("dump needs --row N");
  const auto row = common::parseWholeNumber(*rowText);
  // Only rows 1 to `channels::kChannelRows` are accepted. `row` is then used as a direct index
  // into `state->channels`, with no offset.
  if (!row || *row < 1 || *row > channels::kChannelRows) return fail("--row needs a channel row from 1 to 149");
  // `--first` defaults to 0, the start of the data. `--count` defaults to -1, which means every
  // row from `first` to the end.
  const auto first = wholeOption(args, "first", 0, 0);
  if (!first) return 1;
  const auto count = wholeOption(args, "count", -1, 0);
  if (!count) return 1;
  const bool raw = args.flag("raw");
  const std::string cfg = commandLinePath(args.positional()[0]);

  const auto datPath = datFileOf(cfg);
  const reduction::DatInfo dat = reduction::ReadDatHeader(datPath);
  if (!dat.opened) return fail("can't read " + datPath.string());
  if (dat.damaged) return fail(oneLine(dat.message));
  const int channelRow = static_cast<int>(*row);
  // A row that has no slot group or no samples is refused here, before any program folder or spec
  // file is read.
  if (reduction::slotOf(dat, channelRow).group == reduction::SlotGroup::None ||
      reduction::sampleCount(dat, channelRow) == 0)
    return fail("row " + plainNumber(channelRow) + " has no data in " + datPath.string());

  channels::SensorConversion conversion;
  // With `--raw` no specs are read at all. The stored 16-bit readings are printed as they stand,
  // just widened to double.
  if (!raw) {
    auto state = openProgramFolder(args, false);
    if (!state) return 1;
    CliPrompts prompts(common::Answer::Yes, true);
    if (!readTestSpecs(*state, cfg, prompts)) return 1;
    channels::SensorContext context;
    context.kind = state->channels[static_cast<std::size_t>(channelRow)].kind;
    context.row = channelRow;
    // `specs[0]` holds the logger type code. If it is not a number, type 2 is assumed.
    context.loggerType = static_cast<int>(common::readInt(state->specs[0]).value_or(2));
    context.textCorrections = state->prefs.prefs[20] != 0;
    conversion = channels::ParseSensor(state->channels[static_cast<std::size_t>(channelRow)].sensor, context);
  }

  const auto column = reduction::LoadChannel(dat, channelRow, *first, *count);
  if (column.timer) {
    std::cout << "event,time,value\n";
    // `from` is clamped to the event count, so a start past the end prints nothing. For example,
    // with 10 events and `--first 12`, `from` is 10 and the loop is empty. `to` is cut to `from +
    // count` only when a count was given.
    const auto from = static_cast<std::size_t>(std::min<long long>(*first, static_cast<long long>(column.events.size())));
    std::size_t to = column.events.size();
    if (*count >= 0) to = std::min(to, from + static_cast<std::size_t>(*count));
    for (std::size_t i = from; i < to; ++i) {
      const double t = column.events[i];
      // A timer row has no separate value, so the event time is written in both the time and value
      // columns.
      std::cout << plainNumber(static_cast<double>(i + 1)) << ',' << plainNumber(t) << ',' << plainNumber(t) << '\n';
    }
    return 0;
  }
  std::vector<double> values(column.samples.begin(), column.samples.end());
  if (!raw) values = channels::ConvertSeries(conversion, std::span<const std::int16_t>(column.samples));
  std::cout << "sample,time,value\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Sample numbers continue from `column.first`, not from zero. For example, with `first` 100
    // and `SampleRate` 50, the row for i = 0 is sample 100 at time 2. A rate of 0 or less writes
    // -99 as the time.
    const long long n = column.first + static_cast<long long>(i);
    const double t = column.SampleRate > 0 ? static_cast<double>(n) / column.SampleRate : -99;
    std::cout << plainNumber(static_cast<double>(n)) << ',' << plainNumber(t) << ',' << plainNumber(values[i]) << '\n';
  }
  return 0;
}

}  // namespace vnx::cli
