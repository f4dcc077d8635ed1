/*
 * Prepares a test for output and answers the builder's questions about it. PREPMAKEOUT checks the
 * .DAT, .CFG and .LAP in turn, prompting where needed, then reads the header and laps into an
 * OutputTest. The constructor resolves channel roles, the sample count and the sample rate once.
 * Channels load on first use into a map shared by stored() and converted(), and runSpan cuts runs
 * out of those columns. RunChoice turns a lap selection into run numbers, and quantityCodeFor maps
 * a data-type name to its code.
 */
#include "core/reduction/output_builder.h"

#include <algorithm>
#include <string>

#include "core/common/number_text.h"
#include "core/common/prompts.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/redetermine_runs.h"

namespace vnx::reduction {

namespace {

using common::kParagraph;
constexpr std::string_view kMissingFilesTitle = "Can't Find All Required Files";
constexpr std::string_view kResultsTitle = "Results not available";

std::string fileMessage(const std::filesystem::path& path, std::string_view what) {
  return "File:" + std::string(kParagraph) + "    " + path.string() + std::string(kParagraph) +
         std::string(what);
}

// The error_code overload turns an unreadable path into false instead of an exception.
bool fileExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Samples in every RPM and analog slot together (second generation), EngPts (first).
std::int64_t recordedSamples(const DatInfo& dat) {
  // Second-generation slots count only when strt is nonzero; a negative pts adds nothing.
  if (dat.family == DatFamily::First) return dat.header1.engPts;
  std::int64_t total = 0;
  for (const DatSlot& s : dat.header2.rpm)
    if (s.strt != 0) total += std::max(s.pts, 0);
  for (const DatSlot& s : dat.header2.analog)
    if (s.strt != 0) total += std::max(s.pts, 0);
  return total;
}

// Asks whether a missing .CFG or .LAP should be made; true for Yes.
bool askToCreate(const std::filesystem::path& test, std::string_view kind,
                 common::Prompts& prompts) {
  const std::string text = test.stem().string() + "'s " + std::string(kind) +
                           " File not found.  Should one be created for it";
  return prompts.ask(kMissingFilesTitle, text, common::Buttons::YesNo, common::Icon::Question) ==
         common::Answer::Yes;
}

}  // namespace

TestSpecs testSpecsOf(const shell::AppState& state) {
  TestSpecs t;
  t.specs = state.specs;
  t.channels = state.channels;
  t.prefs = state.prefs.prefs;
  return t;
}

// Sample count and rate come from row 1. When row 1 gives none, they come from the driven-wheel
// row. A rate still unknown leaves secondsPerSample at 0.
OutputTest::OutputTest(std::filesystem::path test, DatInfo dat, RunTable runs, TestSpecs specs)
    : path_(std::move(test)),
      dat_(std::move(dat)),
      runs_(std::move(runs)),
      specs_(std::move(specs)) {
  vehicle_ = vehicleSetupOf(specs_.specs);
  for (std::size_t r = 0; r < roles_.size(); ++r)
    roles_[r] = FindRole(specs_.channels, static_cast<ChannelRole>(r), vehicle_.frontWheelDrive());
  samples_ = sampleCount(dat_, 1);
  int rate = SampleRate(dat_, 1);
  const int driven = role(ChannelRole::DrivenWheel);
  if (samples_ <= 0 && driven > 0) samples_ = sampleCount(dat_, driven);
  if (rate <= 0 && driven > 0) rate = SampleRate(dat_, driven);
  // A negative count becomes 0, so later columns and spans are empty rather than invalid.
  samples_ = std::max<std::int64_t>(samples_, 0);
  secondsPerSample_ = rate > 0 ? 1.0 / rate : 0;
}

channels::SensorConversion OutputTest::conversionOf(int row) const {
  // A row outside the channel table gets a default conversion.
  if (row < 1 || row > channels::kChannelRows) return {};
  const channels::ChannelSpec& spec = specs_.channels[static_cast<std::size_t>(row)];
  channels::SensorContext context;
  context.kind = spec.kind;
  context.row = row;
  // The logger type is the leading number of spec 0; preference 20 switches text corrections on.
  context.loggerType = static_cast<int>(common::leadingNumber(specs_.specs[0]));
  context.textCorrections = specs_.prefs[20] != 0;
  return channels::ParseSensor(spec.sensor, context);
}

std::string OutputTest::channelLabel(int row) const {
  if (row < 1 || row > channels::kChannelRows) return {};
  return channels::seriesLabel(specs_.channels[static_cast<std::size_t>(row)].name,
                               conversionOf(row));
}

// Each row is loaded and converted once. Map references stay valid as other rows are added, so the
// returned spans do not dangle.
OutputTest::Column& OutputTest::column(int row) {
  auto it = columns_.find(row);
  if (it != columns_.end()) return it->second;
  Column c;
  const auto n = static_cast<std::size_t>(samples_);
  // Rows outside the channel table load nothing and become all missing.
  if (row >= 1 && row <= channels::kChannelRows) {
    ChannelColumn loaded = LoadChannel(dat_, row, 0, samples_);
    c.stored = std::move(loaded.samples);
  }
  // Resizing also cuts off samples beyond the recording's count.
  c.stored.resize(n, kMissing);  // a row that holds fewer samples is missing beyond them
  c.values = channels::ConvertSeries(conversionOf(row), std::span<const std::int16_t>(c.stored));
  return columns_.emplace(row, std::move(c)).first->second;
}

std::span<const std::int16_t> OutputTest::stored(int row) {
  return column(row).stored;
}
std::span<const double> OutputTest::converted(int row) {
  return column(row).values;
}

// A run number above the count uses the last run, and only the run's first pair is used. For
// example, pair 90 .. 120 with 100 samples gives first 90, count 10.
OutputTest::Span OutputTest::runSpan(int run) const {
  if (run <= 0 || runs_.runs.empty()) return {0, samples_};
  const Run& r = runs_.runs[static_cast<std::size_t>(std::min(run, runs_.count()) - 1)];
  if (r.pairs.empty()) return {};
  const std::int64_t first = std::max<std::int64_t>(r.pairs[0].first, 0);
  const std::int64_t last = std::min<std::int64_t>(r.pairs[0].last, samples_ - 1);
  // A pair wholly past the end gives an empty span, with first clamped to the sample count.
  if (last < first) return {std::min(first, samples_), 0};
  return {first, last - first + 1};
}

std::optional<OutputTest> PREPMAKEOUT(const std::filesystem::path& test, shell::AppState& state,
                                      common::Prompts& prompts) {
  const std::filesystem::path datPath = testFile(test, ".DAT");
  if (!fileExists(datPath)) {
    prompts.message(kResultsTitle, fileMessage(datPath, "Not Found.  Results not available."));
    return std::nullopt;
  }
  if (!fileExists(testFile(test, ".CFG"))) {
    // A missing .CFG always ends preparation; on Yes it only shows the message.
    if (askToCreate(test, "CFG", prompts)) prompts.message(kResultsTitle, "Message #98");
    return std::nullopt;
  }
  if (!fileExists(testFile(test, ".LAP"))) {
    if (!askToCreate(test, "LAP", prompts)) return std::nullopt;
    // The runs are found again from the .CFG; the .LAP is read after the header checks and must
    // then exist.
    redetermineRuns(state, testFile(test, ".CFG"), {}, prompts);
  }
  DatInfo dat = ReadDatHeader(datPath);
  if (!dat.hasData()) {
    if (!dat.message.empty())
      prompts.message(kResultsTitle, dat.message);
    else
      prompts.message(kResultsTitle, fileMessage(datPath, "Not Found.  Results not available."));
    return std::nullopt;
  }
  // Fewer than 5 recorded samples counts as an empty file.
  if (recordedSamples(dat) < 5) {
    prompts.message(kResultsTitle,
                    fileMessage(datPath, "Appears to be empty.  Results not available."));
    return std::nullopt;
  }
  // Without good laps a lap's series would silently be the whole recording.
  LapFileResult lap = ReadLapFile(test);
  if (!lap.found || lap.damaged) {
    prompts.message(kResultsTitle, lap.message);
    return std::nullopt;
  }
  return OutputTest(test, std::move(dat), std::move(lap.table), testSpecsOf(state));
}

std::vector<int> RunChoice(const RunSelection& selection, int runCount, common::Prompts& prompts) {
  // All data, or a test without runs, gives {0}.
  if (selection.all || runCount <= 0) return {0};
  std::vector<int> runs;
  for (int r : selection.runs) {
    if (r < 1) continue;
    // Each number above the count prompts and is clamped; duplicates are kept.
    if (r > runCount) {
      prompts.message(kResultsTitle, " Lap # reduced to " + std::to_string(runCount) + ".");
      r = runCount;
    }
    runs.push_back(r);
  }
  // A selection with no number of 1 or more falls back to all data.
  if (runs.empty()) runs.push_back(0);
  return runs;
}

std::optional<int> quantityCodeFor(const OutputTest& test, std::string_view name) {
  const std::string_view wanted = common::trimBlanks(name);
  if (wanted.empty()) return std::nullopt;
  // Channel names win over computed quantity names; rows whose kind is negative are skipped.
  for (int row = 1; row <= channels::kChannelRows; ++row) {
    const auto& c = test.specs().channels[static_cast<std::size_t>(row)];
    if (c.kind >= 0 && common::equalsIgnoreCase(common::trimBlanks(c.name), wanted))
      return quantity::rawCode(row);
  }
  const int code = quantityCodeOfName(wanted);
  // quantityCodeOfName returns 0 for a name it does not know.
  if (code != 0) return code;
  return std::nullopt;
}

}  // namespace vnx::reduction
