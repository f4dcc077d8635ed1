#include "core/reduction/lap_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"

namespace vnx::reduction {

namespace {

constexpr int kMostRuns = 32767;  // the count is a 16-bit number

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

std::int32_t sampleNumber(std::string_view field) {
  const double v = std::trunc(common::leadingNumber(field));
  return static_cast<std::int32_t>(std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                              static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

std::int32_t shifted(std::int32_t value, std::int32_t shift) {
  const std::int64_t v = static_cast<std::int64_t>(value) + shift;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// A number in free print form: its plain text and one blank after it.
std::string field(double value) { return common::numberText(value) + " "; }

}  // namespace

int pairsPerRun(const DatInfo& dat) {
  if (dat.family == DatFamily::First && dat.hasData()) return dat.header1.channels;
  return 1;
}

LapText parseLapText(std::string_view bytes, int pairs) {
  LapText result;
  pairs = std::clamp(pairs, 1, 4);
  const auto fields = numberFields(bytes);
  if (fields.empty()) return result;
  const double counted = common::leadingNumber(fields[0]);
  const long long wanted = counted < 0 ? 0 : static_cast<long long>(std::min<double>(counted, kMostRuns));
  const std::size_t perRun = 2 + 2 * static_cast<std::size_t>(pairs);
  // Never more runs than the text holds, whatever the count says.
  const std::size_t present = (fields.size() - 1) / perRun;
  const auto runs = static_cast<std::size_t>(std::min<long long>(wanted, static_cast<long long>(present)));
  result.damaged = static_cast<long long>(runs) < wanted || counted != std::trunc(counted);
  result.table.runs.reserve(runs);
  std::size_t f = 1;
  for (std::size_t i = 0; i < runs; ++i) {
    Run run;
    run.start = common::leadingNumber(fields[f++]);
    run.end = common::leadingNumber(fields[f++]);
    for (int j = 0; j < pairs; ++j) {
      SamplePair p;
      p.first = sampleNumber(fields[f++]);
      p.last = sampleNumber(fields[f++]);
      run.pairs.push_back(p);
    }
    result.table.runs.push_back(std::move(run));
  }
  return result;
}

std::string lapText(const RunTable& table, std::int32_t shift) {
  common::LineWriter out;
  const auto n = std::min<std::size_t>(table.runs.size(), kMostRuns);
  out.line(field(static_cast<double>(n)));
  for (std::size_t i = 0; i < n; ++i) {
    const Run& run = table.runs[i];
    std::string line = field(run.start) + "," + field(run.end) + ",";
    for (const auto& p : run.pairs)
      line += field(shifted(p.first, shift)) + "," + field(shifted(p.last, shift));
    out.line(line + " ");
  }
  return out.take();
}

std::filesystem::path testFile(const std::filesystem::path& test, std::string_view extension) {
  std::filesystem::path p = test;
  p.replace_extension(extension);
  // Tests copied from other systems spell their extensions in any case.
  std::error_code ec;
  if (!std::filesystem::exists(p, ec))
    if (auto found = common::findIgnoringCase(p.parent_path(), p.filename().string())) return *found;
  return p;
}

LapFileResult ReadLapFile(const std::filesystem::path& test) {
  LapFileResult result;
  result.dat = ReadDatHeader(testFile(test, ".DAT"));
  const auto lapPath = testFile(test, ".LAP");
  if (result.dat.family == DatFamily::Second) {
    const int rate = slotSampleRate(result.dat.header2.rpm[0]);
    result.rates[0] = result.rates[1] = result.rates[2] = rate;
  } else if (result.dat.family == DatFamily::First) {
    result.rates[0] = result.dat.header1.freqHz1;
    result.rates[1] = result.dat.header1.freqHz2;
    result.rates[2] = result.dat.header1.freqHz3;
  }
  const auto bytes = common::readFileBytes(lapPath);
  if (!bytes) {
    result.message = "Lap File not found for:\r\n\r\n    " + lapPath.string();
    return result;
  }
  result.found = true;
  LapText parsed = parseLapText(*bytes, pairsPerRun(result.dat));
  result.table = std::move(parsed.table);
  result.damaged = parsed.damaged;
  return result;
}

LapWriteResult WriteLapFile(const std::filesystem::path& path, const RunTable& table, std::int32_t shift) {
  LapWriteResult result;
  bool any = false;
  for (const Run& run : table.runs) {
    const double t = run.duration();
    result.shortest = any ? std::min(result.shortest, t) : t;
    result.longest = any ? std::max(result.longest, t) : t;
    any = true;
  }
  result.file = common::writeFileAtomic(path, lapText(table, shift));
  return result;
}

}  // namespace vnx::reduction
