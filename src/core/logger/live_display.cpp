/*
 * Converts the live screen's gauge assignment between the settings' gauge records and a
 * LiveDisplay, and fills any slot left without a channel. It also reads, writes and parses the
 * per-row colour-warning file. Parsing runs each line through splitCommas and parseLimit into
 * LiveWarnings::set, which keeps channels sorted by row with no empty entries, and
 * liveWarningsBytes writes the same five-field form back. warningLimitsOf flattens the stored
 * limits into the list the reading loop checks, and liveChannelChoices lists the rows a menu may
 * offer.
 */
#include "core/logger/live_display.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/channels/logger_types.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/shell/startup.h"

namespace vnx::logger {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Row 0 and anything above kChannelRows are rejected, so a stray gauge kind or file row reads as
// no channel.
bool isChannelRow(long long row) {
  return row >= 1 && row <= channels::kChannelRows;
}

std::string plain(double v) {
  return std::string(common::trimBlanks(common::numberText(v)));
}

// A limit field: empty is off; anything but a finite number refuses the line.
bool parseLimit(std::string_view field, std::optional<double>& out) {
  // Blanks around the number are allowed, and a field of blanks only counts as empty, which turns
  // the limit off.
  field = common::trimBlanks(field);
  if (field.empty()) {
    out.reset();
    return true;
  }
  double v = 0;
  // from_chars must consume the whole field, so "12x" is refused. It can also yield nan or inf,
  // which isfinite then refuses.
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Every comma makes a field boundary, empty fields included: "7,,," gives four fields, and a line
// without commas gives one.
std::vector<std::string_view> splitCommas(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

}  // namespace

LiveDisplay liveDisplayOf(const shell::SettingsFile& settings) {
  LiveDisplay display;
  for (int i = 0; i < kLiveSlots; ++i) {
    const shell::LiveGauge& g = settings.liveGauges[static_cast<std::size_t>(i)];
    LiveSlot& slot = display.gauges[static_cast<std::size_t>(i)];
    // A kind outside the channel rows is stored as row 0, which withLiveDefaults later replaces.
    slot.row = isChannelRow(g.kind) ? static_cast<int>(g.kind) : 0;
    slot.low = g.minimum;
    slot.high = g.maximum;
  }
  // The stored speed is clamped to 5..500 and tripled, giving a span of 15..1500 s; a speed of 10
  // gives 30 s.
  display.traceSpan = static_cast<int>(std::clamp(settings.traceRecorderSpeed, 5LL, 500LL) * 3);
  return display;
}

void storeLiveDisplay(shell::SettingsFile& settings, const LiveDisplay& display) {
  for (int i = 0; i < kLiveSlots; ++i) {
    const LiveSlot& slot = display.gauges[static_cast<std::size_t>(i)];
    // Only gauges 0..kLiveSlots-1 are written, as high, low, row, so the later gauges keep their
    // values.
    settings.liveGauges[static_cast<std::size_t>(i)] = {slot.high, slot.low, slot.row};
  }
  // The span is kept as a third of itself; 15 s is the least the recorder shows.
  settings.traceRecorderSpeed = std::max(display.traceSpan, 15) / 3;
}

LiveDisplay withLiveDefaults(LiveDisplay display) {
  for (int i = 0; i < kLiveSlots; ++i) {
    LiveSlot& slot = display.gauges[static_cast<std::size_t>(i)];
    if (slot.row != 0) continue;
    // Slots 0..5 get rows 1, 2, 3, 4, 1, 2, so the two trace slots show rows 1 and 2, each on the
    // scale 0..6000.
    slot = LiveSlot{i % 4 + 1, 0, 6000};
  }
  return display;
}

common::FileResult saveLiveDisplay(shell::AppState& state, const LiveDisplay& display) {
  // The settings in state are changed before writing, so they hold the new display even when the
  // write fails.
  storeLiveDisplay(state.settings, display);
  return shell::WriteSettings(state);
}

// A row with no entry yields a value with every limit off but carrying the row that was asked for.
LiveChannelLimits LiveWarnings::of(int row) const {
  for (const auto& c : channels)
    if (c.row == row) return c;
  LiveChannelLimits none;
  none.row = row;
  return none;
}

void LiveWarnings::set(const LiveChannelLimits& limits) {
  // Any existing entry for the row is erased first, so a row never appears twice. An all-off entry
  // stops here, which is how a row is removed.
  std::erase_if(channels, [&](const LiveChannelLimits& c) { return c.row == limits.row; });
  if (limits.empty()) return;
  // Inserting before the first larger row keeps channels in increasing row order.
  const auto at = std::find_if(channels.begin(), channels.end(),
                               [&](const LiveChannelLimits& c) { return c.row > limits.row; });
  channels.insert(at, limits);
}

std::string liveWarningsBytes(const LiveWarnings& warnings) {
  common::LineWriter w;
  const auto field = [](const std::optional<double>& v) {
    // Row 7 with only a high alarm of 90 comes out as "7,,,,90".
    return v ? "," + plain(*v) : std::string(",");
  };
  for (const auto& c : warnings.channels) {
    // Empty entries are skipped here too, so a hand-built list writes no blank rows.
    if (c.empty()) continue;
    w.line(std::to_string(c.row) + field(c.lowWarning) + field(c.highWarning) + field(c.lowAlarm) +
           field(c.highAlarm));
  }
  return w.take();
}

LiveWarnings parseLiveWarnings(std::string_view bytes) {
  LiveWarnings warnings;
  common::LineReader reader{std::string(bytes)};
  while (const auto line = reader.next()) {
    const std::vector<std::string_view> fields = splitCommas(*line);
    // A line needs exactly five fields, so one with extra commas or too few fields is dropped
    // whole.
    if (fields.size() != 5) continue;
    const auto row = common::parseWholeNumber(fields[0]);
    if (!row || !isChannelRow(*row)) continue;
    LiveChannelLimits c;
    c.row = static_cast<int>(*row);
    // One malformed limit drops the whole line, leaving any earlier line for that row in place.
    if (!parseLimit(fields[1], c.lowWarning) || !parseLimit(fields[2], c.highWarning) ||
        !parseLimit(fields[3], c.lowAlarm) || !parseLimit(fields[4], c.highAlarm))
      continue;
    // set replaces an earlier line for the same row, and a line with all four limits empty removes
    // it.
    warnings.set(c);
  }
  return warnings;
}

LiveWarnings readLiveWarnings(const std::filesystem::path& programFolder) {
  // Each failure gives no limits rather than an error: no folder, no file, an unreadable file, or
  // one over 1 MiB.
  if (programFolder.empty()) return {};
  const auto path = common::findIgnoringCase(programFolder, kLiveWarningsFile);
  if (!path) return {};
  const auto bytes = common::readFileBytes(*path);
  // A few hundred channel rows at most; anything far larger is not this file.
  if (!bytes || bytes->size() > 1024 * 1024) return {};
  return parseLiveWarnings(*bytes);
}

common::FileResult writeLiveWarnings(const std::filesystem::path& programFolder,
                                     const LiveWarnings& warnings) {
  // An existing file is rewritten under its own spelling of the name; otherwise the standard name
  // is created in the folder.
  const auto existing = common::findIgnoringCase(programFolder, kLiveWarningsFile);
  return common::writeFileAtomic(existing ? *existing : programFolder / kLiveWarningsFile,
                                 liveWarningsBytes(warnings));
}

std::vector<LiveWarningLimit> warningLimitsOf(const LiveWarnings& warnings) {
  std::vector<LiveWarningLimit> limits;
  for (const auto& c : warnings.channels) {
    // Each row gives up to two entries, level 1 for warnings and level 2 for alarms. A side that
    // is off becomes an infinite bound no reading can cross, so a low alarm of 5 alone gives {row,
    // 2, 5, +inf}.
    if (c.lowWarning || c.highWarning)
      limits.push_back(
          {c.row, 1, c.lowWarning.value_or(-kInfinity), c.highWarning.value_or(kInfinity)});
    if (c.lowAlarm || c.highAlarm)
      limits.push_back(
          {c.row, 2, c.lowAlarm.value_or(-kInfinity), c.highAlarm.value_or(kInfinity)});
  }
  return limits;
}

std::vector<LiveChannelChoice> liveChannelChoices(const channels::LoggerSpecs& specs) {
  std::vector<LiveChannelChoice> choices;
  const int type = specs.type();
  // Rows run from 1 to the rows this logger type shows, capped at kMaxShownRows. specs.channels is
  // indexed by row, so index 0 is not read.
  const int count = std::min(channels::rowsShown(type), channels::kMaxShownRows);
  for (int row = 1; row <= count; ++row) {
    const channels::ChannelSpec& spec = specs.channels[static_cast<std::size_t>(row)];
    // Unused rows, and rows given a negative kind for this logger type, are not offered.
    if (spec.used == 0 || channels::rowKind(type, row) < 0) continue;
    std::string label(common::trimBlanks(spec.name));
    if (label.empty()) label = "Channel " + std::to_string(row);
    choices.push_back({row, std::move(label)});
  }
  return choices;
}

}  // namespace vnx::logger
