/*
 * Reads and writes the .LAP run table that sits beside a test's .DAT. ReadLapFile finds both files
 * by the test's path, even where the extension's case differs, and takes sample rates and counts
 * from the DAT header. It parses the lap text with parseLapText, then checks the runs against the
 * recording with runsProblem. The text holds a run count and then, for each run, its start and end
 * time and one first/last sample pair per block. WriteLapFile records the shortest and longest
 * durations and writes lapText atomically, with every sample number moved by a shift. Problems are
 * reported through damaged and message, not thrown.
 */
#include "core/reduction/lap_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/reduction/channel_data.h"

namespace vnx::reduction {

namespace {

// The cap applies both to the count read and to the number of runs written.
constexpr int kMostRuns = 32767;  // the count is a 16-bit number

// Commas and whitespace are interchangeable, and runs of them collapse: "1,,2" gives two fields
// and never an empty one.
bool isSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::vector<std::string_view> numberFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    if (i > start) fields.push_back(text.substr(start, i - start));
  }
  return fields;
}

// A field that is one number as the writer writes it ("12", "-4", " 12.5",
// ".5", "1E+21"); nullopt for anything else or a number beyond a double.
std::optional<double> fullNumber(std::string_view field) {
  std::string text(field);
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'E';  // an old writer's exponent letter
  // from_chars takes no leading '+', so one is dropped. "+-5" and "++5" keep theirs and are then
  // refused.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.erase(0, 1);
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole field must be read, so "12x" is refused, as is a value from_chars reports out of
  // range.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::optional<std::int32_t> sampleNumber(std::string_view field) {
  const auto v = fullNumber(field);
  // Whole values within 32 bits are accepted, so "12.0" passes and "12.5" does not.
  if (!v || *v != std::trunc(*v) || *v < std::numeric_limits<std::int32_t>::min() ||
      *v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

std::string num(double v) {
  return std::string(common::trimBlanks(common::numberText(v)));
}

// Added in 64 bits and clamped, so 2147483000 shifted by 1000 gives 2147483647 instead of
// wrapping.
std::int32_t shifted(std::int32_t value, std::int32_t shift) {
  const std::int64_t v = static_cast<std::int64_t>(value) + shift;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// A number in free print form: its plain text and one blank after it.
std::string field(double value) { return common::numberText(value) + " "; }

}  // namespace

int pairsPerRun(const DatInfo& dat) {
  // A first-generation file with data holds one pair per channel; every other file holds one pair.
  if (dat.family == DatFamily::First && dat.hasData()) return dat.header1.channels;
  return 1;
}

LapText parseLapText(std::string_view bytes, int pairs) {
  LapText result;
  pairs = std::clamp(pairs, 1, 4);
  const auto fields = numberFields(bytes);
  // The returned result keeps the runs parsed before the problem.
  auto damaged = [&](std::string problem) {
    result.damaged = true;
    result.problem = std::move(problem);
    return result;
  };
  if (fields.empty()) return damaged("it holds no lap count");
  const auto counted = fullNumber(fields[0]);
  if (!counted || *counted != std::trunc(*counted) || *counted < 0 || *counted > kMostRuns)
    return damaged("its count of laps is not a whole number from 0 to " +
                   std::to_string(kMostRuns));
  const auto wanted = static_cast<std::size_t>(*counted);
  // Two times and two numbers per pair: 2 pairs make 6 fields per run.
  const std::size_t perRun = 2 + 2 * static_cast<std::size_t>(pairs);
  // Bounded by the fields actually present, so a large count cannot reserve more than the text
  // could fill.
  result.table.runs.reserve(std::min(wanted, (fields.size() - 1) / perRun));
  std::size_t f = 1;
  for (std::size_t i = 0; i < wanted; ++i) {
    const std::string lap = "lap " + std::to_string(i + 1);
    // With a count of 2 and 1 pair, the text needs 1 + 2×4 = 9 fields.
    if (f + perRun > fields.size())
      return damaged("it ends inside " + lap + " of the " + std::to_string(wanted) + " it counts");
    Run run;
    const auto start = fullNumber(fields[f++]);
    const auto end = fullNumber(fields[f++]);
    if (!start || !end) return damaged(lap + " has a time that is no number");
    run.start = *start;
    run.end = *end;
    for (int j = 0; j < pairs; ++j) {
      const auto first = sampleNumber(fields[f++]);
      const auto last = sampleNumber(fields[f++]);
      if (!first || !last) return damaged(lap + " has a sample number that is no whole number");
      run.pairs.push_back({*first, *last});
    }
    result.table.runs.push_back(std::move(run));
  }
  // Fields left after the counted laps make the text damaged; the count must match exactly.
  if (f < fields.size())
    return damaged("it holds more than the " + std::to_string(wanted) + " laps it counts");
  return result;
}

std::int64_t recordingSamples(const DatInfo& dat) {
  if (dat.family == DatFamily::First) return dat.header1.engPts;
  // A group's count is slot 0's points when that slot is started and has points; otherwise it is
  // the most points of any started slot.
  auto group = [](const auto& slots) {
    std::int64_t n = 0;
    for (const DatSlot& s : slots)
      if (s.strt != 0) n = std::max<std::int64_t>(n, s.pts);
    return slots[0].strt != 0 && slots[0].pts > 0 ? std::int64_t{slots[0].pts} : n;
  };
  return std::max(group(dat.header2.rpm), group(dat.header2.analog));
}

std::string runsProblem(const RunTable& table, const DatInfo& dat) {
  if (!dat.hasData()) return {};
  const std::int64_t samples = recordingSamples(dat);
  const int rate = SampleRate(dat, 1);
  // With no rate the length is 0 s, which turns off the duration checks below.
  const double seconds = rate > 0 ? static_cast<double>(samples) / rate : 0;
  // A drag race run may start up to two seconds before the recording does.
  constexpr double kEarliestStart = -2 - kTimerSlackSeconds;
  for (std::size_t i = 0; i < table.runs.size(); ++i) {
    const Run& run = table.runs[i];
    const std::string lap = "lap " + std::to_string(i + 1);
    const double d = run.duration();
    if (!std::isfinite(d) || d < 0) return lap + " lasts " + num(d) + " s";
    if (run.start < kEarliestStart) return lap + " starts at " + num(run.start) + " s";
    // Both the duration and the end may pass the recording's length by at most kTimerSlackSeconds.
    if (seconds > 0 && (d > seconds + kTimerSlackSeconds || run.end > seconds + kTimerSlackSeconds))
      return lap + " lasts " + num(d) + " s in a recording of " + num(seconds) + " s";
    for (std::size_t k = 0; k < run.pairs.size(); ++k) {
      // Block k's numbers follow the blocks before it; only the first pair is
      // read, the others need only lie in the data.
      const std::int64_t high =
          k == 0 ? samples : samples * static_cast<std::int64_t>(run.pairs.size());
      const SamplePair& p = run.pairs[k];
      if (p.first > p.last)
        return lap + " begins at sample " + std::to_string(p.first) + ", after its last sample " +
               std::to_string(p.last);
      if (p.first < 0 || p.last > high)
        return lap + "'s samples " + std::to_string(p.first) + " to " + std::to_string(p.last) +
               " lie outside the " + std::to_string(high) + " samples recorded";
    }
  }
  return {};
}

std::string lapText(const RunTable& table, std::int32_t shift) {
  common::LineWriter out;
  const auto n = std::min<std::size_t>(table.runs.size(), kMostRuns);
  // Every number is followed by a blank, and the count gets a line of its own.
  out.line(field(static_cast<double>(n)));
  for (std::size_t i = 0; i < n; ++i) {
    const Run& run = table.runs[i];
    std::string line = field(run.start) + "," + field(run.end) + ",";
    for (const auto& p : run.pairs)
      line += field(shifted(p.first, shift)) + "," + field(shifted(p.last, shift));
    // Each run line ends with one more blank after the last field's own.
    out.line(line + " ");
  }
  return out.take();
}

std::filesystem::path testFile(const std::filesystem::path& test, std::string_view extension) {
  std::filesystem::path p = test;
  p.replace_extension(extension);
  // Tests copied from other systems spell their extensions in any case.
  std::error_code ec;
  // When no file matches even ignoring case, the built path is returned unchanged.
  if (!std::filesystem::exists(p, ec))
    if (auto found = common::findIgnoringCase(p.parent_path(), p.filename().string())) return *found;
  return p;
}

LapFileResult ReadLapFile(const std::filesystem::path& test) {
  LapFileResult result;
  result.dat = ReadDatHeader(testFile(test, ".DAT"));
  const auto lapPath = testFile(test, ".LAP");
  if (result.dat.family == DatFamily::Second) {
    // A second-generation file uses its first RPM slot's rate for all three rates.
    const int rate = slotSampleRate(result.dat.header2.rpm[0]);
    result.rates[0] = result.rates[1] = result.rates[2] = rate;
  } else if (result.dat.family == DatFamily::First) {
    result.rates[0] = result.dat.header1.freqHz1;
    result.rates[1] = result.dat.header1.freqHz2;
    result.rates[2] = result.dat.header1.freqHz3;
  }
  const auto bytes = common::readFileBytes(lapPath);
  if (!bytes) {
    // The result stays not found, with the rates and header already filled in.
    result.message = "Lap File not found for:\r\n\r\n    " + lapPath.string();
    return result;
  }
  result.found = true;
  // Runs can't be trusted against a recording that is itself damaged.
  if (result.dat.damaged) {
    result.damaged = true;
    result.message = result.dat.message;
    return result;
  }
  LapText parsed = parseLapText(*bytes, pairsPerRun(result.dat));
  // Parse problems are reported first; the range checks run only on a fully parsed table.
  const std::string problem =
      parsed.damaged ? parsed.problem : runsProblem(parsed.table, result.dat);
  if (!problem.empty()) {
    result.damaged = true;
    result.message = damagedFileMessage(lapPath, problem);
    return result;
  }
  result.table = std::move(parsed.table);
  return result;
}

LapWriteResult WriteLapFile(const std::filesystem::path& path, const RunTable& table, std::int32_t shift) {
  LapWriteResult result;
  bool any = false;
  for (const Run& run : table.runs) {
    const double t = run.duration();
    // With no runs, shortest and longest keep their default values.
    result.shortest = any ? std::min(result.shortest, t) : t;
    result.longest = any ? std::max(result.longest, t) : t;
    any = true;
  }
  // An empty table is still written, as a count of 0.
  result.file = common::writeFileAtomic(path, lapText(table, shift));
  return result;
}

}  // namespace vnx::reduction
