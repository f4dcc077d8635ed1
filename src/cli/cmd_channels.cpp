// varnix channels: the channel table of a test, row by row, with what the
// program makes of each sensor text and what the .DAT holds for it.

#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/channels/channel_pprs.h"
#include "core/channels/channel_table_session.h"
#include "core/channels/logger_types.h"
#include "core/channels/sensor_conversion.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/dat_file.h"

namespace vnx::cli {

namespace {

// Index into prefs.prefs; a nonzero value there turns on text corrections when sensor texts are
// parsed.
constexpr int kPrefTextCorrections = 20;

// One row of the report. kind stays -1 until filled, and each optional field is empty when the
// value does not apply or is not known.
struct RowReport {
  int row = 0;
  int kind = -1;
  bool used = false;
  std::string channel;  // the grid's "Channel" text
  std::string name, sensor, rule, unit;
  std::optional<double> ppr;
  std::optional<long long> rate, samples;
};

// Unknown values print as empty cells, and known ones in the tool's plain number form.
std::string optionalText(const std::optional<double>& v) {
  return v ? plainNumber(*v) : "";
}
std::string optionalText(const std::optional<long long>& v) {
  return v ? plainNumber(static_cast<double>(*v)) : "";
}

// A value that is not known or does not apply is an empty string.
template <typename T>
void numberOrEmpty(Json& j, std::string_view key, const std::optional<T>& v) {
  // The field becomes either a JSON number or an empty string, so readers must accept both types.
  if (v)
    j.field(key, static_cast<double>(*v));
  else
    j.field(key, "");
}

// Counts only UTF-8 lead bytes, skipping 10xxxxxx continuations. "Café" is 5 bytes but 4
// characters, so width 6 adds 2 spaces. Text at or over the width gets one space so columns stay
// apart.
std::string padded(const std::string& utf8, std::size_t width) {
  // Widths count characters, not the bytes of the UTF-8 text.
  std::size_t chars = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++chars;
  return chars >= width ? utf8 + " " : utf8 + std::string(width - chars, ' ');
}

}  // namespace

int runChannels(const std::vector<std::string>& words) {
  // Only program-folder takes a value. The folder is opened without preparing, so nothing is
  // created.
  const Args args(words, {"program-folder"});
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().size() != 1)
    return fail("channels needs one test file (varnix channels --help)");
  auto state = openProgramFolder(args, false);
  if (!state) return 1;
  const std::string cfg = commandLinePath(args.positional()[0]);

  // Read as the program reads it, answering Yes to a conversion, writing nothing.
  CliPrompts prompts(common::Answer::Yes, true);
  if (!readTestSpecs(*state, cfg, prompts)) return 1;

  // The logger type from the first spec line decides how many rows are shown, their labels and
  // their kinds.
  const int type = channels::loggerTypeOf(state->specs[0]);
  const auto datPath = channels::datPathOf(cfg);
  // The header is read even when no .DAT exists; hasData() and damaged decide what is reported.
  const reduction::DatInfo dat = reduction::ReadDatHeader(datPath);
  const channels::ChannelPPRs pprs = channels::GetChannelPPRs(*state);

  std::vector<RowReport> rows;
  for (int row = 1; row <= channels::rowsShown(type); ++row) {
    // The table is indexed directly by row number, starting from 1.
    const channels::ChannelSpec& spec = state->channels[static_cast<std::size_t>(row)];
    RowReport r;
    r.row = row;
    r.kind = spec.kind;
    r.used = spec.used == 1;
    r.channel = channels::channelLabel(type, row);
    r.name = spec.name;
    r.sensor = spec.sensor;
    channels::SensorContext context;
    context.kind = spec.kind;
    context.row = row;
    context.loggerType = type;
    context.textCorrections = state->prefs.prefs[kPrefTextCorrections] != 0;
    const auto described =
        channels::describeConversion(channels::ParseSensor(spec.sensor, context));
    r.rule = described.rule;
    r.unit = described.unit;
    const int kind = channels::rowKind(type, row);
    // Kind 0 rows show the engine PPR. Kind 1 rows show a per-row PPR only for rows 1 to 5. All
    // other rows have none.
    if (kind == 0)
      r.ppr = pprs.engine;
    else if (kind == 1 && row <= 5)
      r.ppr = pprs.rows[static_cast<std::size_t>(row)];
    // Samples are shown only when the .DAT has data, the row has a slot and the count is positive.
    // The rate is shown only when it is also positive.
    if (dat.hasData() && reduction::slotOf(dat, row).group != reduction::SlotGroup::None) {
      const long long samples = reduction::sampleCount(dat, row);
      if (samples > 0) {
        r.samples = samples;
        if (const int rate = reduction::SampleRate(dat, row); rate > 0) r.rate = rate;
      }
    }
    rows.push_back(std::move(r));
  }

  // The JSON form leaves out the grid's channel label. logger_type is given as a number.
  if (args.flag("json")) {
    Json j;
    j.beginObject().field("logger_type", type).beginArray("rows");
    for (const auto& r : rows) {
      j.beginObject().field("row", r.row).field("kind", r.kind).key("used").boolean(r.used);
      j.field("name", r.name).field("sensor", r.sensor).field("rule", r.rule).field("unit", r.unit);
      numberOrEmpty(j, "ppr", r.ppr);
      numberOrEmpty(j, "rate", r.rate);
      numberOrEmpty(j, "samples", r.samples);
      j.endObject();
    }
    std::cout << j.endArray().endObject().text() << "\n";
    return 0;
  }

  const std::string typeName(channels::loggerTypeName(type));
  // The data-file line shows the path, "damaged" or "none", checked in that order.
  std::cout << "Test:        " << common::cp1252ToUtf8(cfg) << '\n'
            << "Logger type: " << common::cp1252ToUtf8(common::trimBlanks(state->specs[0])) << " ("
            << (typeName.empty() ? "not set" : typeName) << ")\n"
            << "Data file:   "
            << (dat.hasData() ? datPath.string()
                : dat.damaged ? "damaged"
                              : "none")
            << "\n\n";
  if (rows.empty()) return 0;
  std::cout << padded("Row", 5) << padded("Kind", 6) << padded("Channel", 24) << padded("Used", 6)
            << padded("Data Name", 18) << padded("PPR", 6) << padded("Rate", 6)
            << padded("Samples", 9) << "Sensor and Calibration\n";
  for (const auto& r : rows) {
    std::cout << padded(plainNumber(r.row), 5) << padded(plainNumber(r.kind), 6) << padded(r.channel, 24)
              << padded(r.used ? "Yes" : "", 6) << padded(common::cp1252ToUtf8(r.name), 18)
              << padded(optionalText(r.ppr), 6) << padded(optionalText(r.rate), 6)
              << padded(optionalText(r.samples), 9) << common::cp1252ToUtf8(r.sensor) << '\n';
    // A second line per row: the conversion rule, with the unit in brackets when there is one.
    std::cout << "     " << common::cp1252ToUtf8(r.rule);
    if (!r.unit.empty()) std::cout << "  [" << common::cp1252ToUtf8(r.unit) << "]";
    std::cout << '\n';
  }
  return 0;
}

}  // namespace vnx::cli
