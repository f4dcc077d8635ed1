// Writing the three files of an example test.

#include "make-example/example_test.h"

#include <system_error>

#include "core/channels/channel_pprs.h"
#include "core/common/number_text.h"
#include "core/reduction/dat_file.h"
#include "core/reduction/lap_file.h"
#include "core/store/spec_file.h"
#include "make-example/example_specs.h"

namespace vnx::make_example {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNotice = "Simulated recording";
// Timer clock of a first-generation box, ticks per second.
constexpr std::int32_t kFirstGenClock = 2000000;

// Questions the writer might ask are answered cautiously and kept for the error text.
class QuietPrompts : public common::Prompts {
 public:
  common::Answer ask(std::string_view, std::string_view text, common::Buttons buttons,
                     common::Icon) override {
    if (!last.empty()) last += " ";
    last += std::string(text);
    return common::cautiousAnswer(buttons);
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }
  std::string last;
};

channels::ChannelPPRs pprsOf(const ChannelPlan& plan) {
  channels::ChannelTable table{};
  for (const PlannedChannel& c : plan.channels)
    table[static_cast<std::size_t>(c.row)] = {c.kind, c.used ? 1 : 0, c.name, c.sensor};
  return channels::GetChannelPPRs(table, false);
}

reduction::SecondGenRecording secondGenDat(Recording& r) {
  reduction::SecondGenRecording d;
  d.firmware = r.plan.family == Family::Umbrax2 ? "21.4"
               : r.plan.family == Family::Ez    ? "22.1"
                                                : "2.38";
  d.notice = kNotice;
  const channels::ChannelPPRs pprs = pprsOf(r.plan);
  const bool umbrax = r.plan.family == Family::Umbrax2;
  for (std::size_t i = 0; i < r.plan.channels.size(); ++i) {
    const PlannedChannel& c = r.plan.channels[i];
    if (!c.used) continue;
    if (c.storage == Storage::Timer) {
      auto& times = d.timers[static_cast<std::size_t>(c.row - 30)];
      for (double t : r.outcome.crossings) times.push_back(static_cast<float>(t));
      continue;
    }
    const int rpmSlots = umbrax ? 2 : 5;
    if (c.row <= rpmSlots) {
      const double ppr = c.row == 1 ? pprs.engine : pprs.rows[static_cast<std::size_t>(c.row)];
      d.rpm[static_cast<std::size_t>(c.row - 1)] =
          reduction::slotAtRate(r.rate, std::move(r.columns[i]), static_cast<float>(ppr));
    } else {
      d.analog[static_cast<std::size_t>(c.row - rpmSlots - 1)] =
          reduction::slotAtRate(r.rate, std::move(r.columns[i]));
    }
  }
  return d;
}

// Each block starts with one value the loader skips, as the box's download leaves it.
reduction::FirstGenRecording firstGenDat(Recording& r) {
  reduction::FirstGenRecording f;
  f.notice = kNotice;
  f.freqHz1 = static_cast<std::int16_t>(r.rate);
  f.freqHz2 = 0;
  f.freqHz3 = r.plan.beacon ? reduction::kLapMarkBlock : 0;
  f.clock1 = f.clock2 = f.clock3 = kFirstGenClock;
  const channels::ChannelPPRs pprs = pprsOf(r.plan);
  f.enginePPR = static_cast<float>(pprs.engine);
  for (int k = 0; k < 3; ++k)
    f.ppr[static_cast<std::size_t>(k)] =
        static_cast<std::int16_t>(pprs.rows[static_cast<std::size_t>(k + 2)]);
  for (std::size_t i = 0; i < r.plan.channels.size(); ++i) {
    auto& column = r.columns[i];
    std::vector<std::int16_t> block;
    block.reserve(column.size() + 1);
    block.push_back(column.empty() ? 0 : column.front());
    block.insert(block.end(), column.begin(), column.end());
    if (r.plan.channels[i].storage == Storage::Marks)
      for (std::int16_t v : column) f.laps = static_cast<std::int16_t>(f.laps + (v != 0));
    f.blocks.push_back(std::move(block));
    column.clear();
  }
  return f;
}

reduction::RunTable runTable(const Recording& r, const std::vector<LapBounds>& laps) {
  const bool second = secondGeneration(r.plan.family);
  const std::int64_t blockSize = r.outcome.samples + 1;  // EngPts of a first-generation file
  const std::size_t pairs = second ? 1 : r.plan.channels.size();
  reduction::RunTable table;
  for (const LapBounds& lap : laps) {
    reduction::Run run;
    run.start = 0;
    run.end = lap.time;
    for (std::size_t k = 0; k < pairs; ++k) {
      const auto offset = static_cast<std::int64_t>(k) * blockSize;
      run.pairs.push_back({static_cast<std::int32_t>(lap.firstSample + offset),
                           static_cast<std::int32_t>(lap.lastSample + offset)});
    }
    table.runs.push_back(std::move(run));
  }
  return table;
}

std::string failure(const fs::path& path, const std::string& why) {
  return "can not write " + path.string() + (why.empty() ? "" : ": " + why);
}

// A scratch folder beside the test, on the same file system so that the
// finished .CFG can be renamed into place.
std::optional<fs::path> makeScratch(const fs::path& folder) {
  for (int n = 0; n < 1000; ++n) {
    const fs::path p = folder / (".make-example-" + std::to_string(n));
    std::error_code ec;
    if (fs::create_directory(p, ec)) return p;
    if (ec) return std::nullopt;
  }
  return std::nullopt;
}

// The path a test file stores for itself. One inside a library folder stores
// it from the program folder on, so that a seed folder copied anywhere still
// holds the same bytes (readers re-root such paths under the program folder).
std::string storedPath(const fs::path& cfg) {
  for (fs::path p = cfg.parent_path(); p.has_relative_path(); p = p.parent_path())
    if (common::equalsIgnoreCase(p.filename().string(), "vnxdata"))
      return cfg.lexically_relative(p.parent_path()).string();
  return cfg.string();
}

// The .CFG goes through the program's own writer. It is written as the
// WorkingCopy of a scratch program folder (a test file that stores the path
// we give it, entered in no history) and then renamed over the target.
std::string writeSpecFile(const fs::path& cfg, const Recording& r,
                          const std::vector<LapBounds>& laps) {
  const auto scratch = makeScratch(cfg.parent_path());
  if (!scratch) return failure(cfg, "no scratch folder could be made beside it");
  shell::AppState state;
  state.programFolder = *scratch;
  fillTestSpecs(state, r, laps);
  state.CurrentTestPath = storedPath(cfg);
  QuietPrompts prompts;
  const store::SpecFileResult saved =
      store::SaveSpecFile(state, store::SaveMode::WorkingCopy, "", prompts);
  std::string error;
  std::error_code ec;
  if (saved.failed)
    error = failure(cfg, prompts.last);
  else if (fs::rename(state.workingCopyPath(), cfg, ec); ec)
    error = failure(cfg, ec.message());
  fs::remove_all(*scratch, ec);
  return error;
}

}  // namespace

ExampleResult writeExampleTest(const fs::path& cfgPath, const ExampleOptions& options) {
  ExampleResult result;
  if (std::string why = checkOptions(options); !why.empty()) {
    result.error = why;
    return result;
  }
  if (cfgPath.stem().empty() || !common::equalsIgnoreCase(cfgPath.extension().string(), ".CFG")) {
    result.error = "the test must be named NAME.CFG";
    return result;
  }
  std::error_code ec;
  const fs::path cfg = fs::absolute(cfgPath, ec).lexically_normal();
  fs::create_directories(cfg.parent_path(), ec);
  if (!fs::is_directory(cfg.parent_path())) {
    result.error = "can not make the folder " + cfg.parent_path().string();
    return result;
  }
  result.cfg = cfg;
  result.dat = reduction::testFile(cfg, ".DAT");
  result.lap = reduction::testFile(cfg, ".LAP");

  Recording r = record(options);
  result.rate = r.rate;
  result.samples = r.outcome.samples;
  result.duration = r.outcome.duration;
  result.laps = lapBounds(r);
  for (const LapBounds& lap : result.laps)
    if (result.fastestLap == 0 || lap.time < result.fastestLap) result.fastestLap = lap.time;
  result.maxEngineRpm = r.outcome.maxEngineRpm;
  result.minDrivingRpm = r.outcome.minDrivingRpm;
  result.maxMph = mph(r.outcome.maxSpeed);
  result.minLapMph = mph(r.outcome.minLapSpeed);

  // Data first: a .CFG only ever appears beside the data it describes.
  const common::FileResult dat = secondGeneration(r.plan.family)
                                     ? reduction::writeDatFile(result.dat, secondGenDat(r))
                                     : reduction::writeDatFile(result.dat, firstGenDat(r));
  if (!dat) {
    result.error = failure(result.dat, dat.error);
    return result;
  }
  const reduction::LapWriteResult lap =
      reduction::WriteLapFile(result.lap, runTable(r, result.laps));
  if (!lap.file) {
    result.error = failure(result.lap, lap.file.error);
    return result;
  }
  result.error = writeSpecFile(cfg, r, result.laps);
  result.ok = result.error.empty();
  return result;
}

}  // namespace vnx::make_example
