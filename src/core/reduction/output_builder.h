#pragma once
// The output builder: a test prepared for output (PREPMAKEOUT) and the
// OutputSeries of one request (BuildSeries). A prepared OutputTest loads each
// channel it is asked for once, whole, and keeps it converted, so that a graph
// of many laps and data types reads the file once per channel.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "core/channels/channel_spec.h"
#include "core/channels/sensor_conversion.h"
#include "core/common/prompts.h"
#include "core/reduction/dat_file.h"
#include "core/reduction/lap_file.h"
#include "core/reduction/output_roles.h"
#include "core/reduction/output_series.h"
#include "core/shell/app_state.h"

namespace vnx::reduction {

// The specs of the test the series are made for.
struct TestSpecs {
  store::SpecTable specs{};
  channels::ChannelTable channels{};
  std::array<long long, 40> prefs{};
};
TestSpecs testSpecsOf(const shell::AppState& state);

class OutputTest {
 public:
  OutputTest(std::filesystem::path test, DatInfo dat, RunTable runs, TestSpecs specs);

  const std::filesystem::path& path() const { return path_; }
  const DatInfo& dat() const { return dat_; }
  const RunTable& runs() const { return runs_; }
  const TestSpecs& specs() const { return specs_; }
  const VehicleSetup& vehicle() const { return vehicle_; }
  int role(ChannelRole r) const { return roles_[static_cast<std::size_t>(r)]; }

  // Samples of the recording (of engine RPM, row 1) and seconds per sample (0 when unknown).
  std::int64_t samples() const { return samples_; }
  double secondsPerSample() const { return secondsPerSample_; }

  // A row's stored samples and converted values over the whole recording,
  // -99 beyond what the row holds; loaded on first use.
  std::span<const std::int16_t> stored(int row);
  std::span<const double> converted(int row);
  // The row's conversion and the label it gives (data name and unit).
  channels::SensorConversion conversionOf(int row) const;
  std::string channelLabel(int row) const;

  // First and last sample of a run (0: all data); empty when the run has none.
  struct Span {
    std::int64_t first = 0;
    std::int64_t count = 0;
  };
  Span runSpan(int run) const;

  // The "critical Vehicle Specs" message is shown once per prepared test.
  bool specsWarned = false;

 private:
  struct Column {
    std::vector<std::int16_t> stored;
    std::vector<double> values;
  };
  Column& column(int row);

  std::filesystem::path path_;
  DatInfo dat_;
  RunTable runs_;
  TestSpecs specs_;
  VehicleSetup vehicle_;
  std::array<int, 14> roles_{};
  std::int64_t samples_ = 0;
  double secondsPerSample_ = 0;
  std::map<int, Column> columns_;
};

// Checks the test's .DAT, .CFG and .LAP (in that order, with the program's
// messages and questions) and reads the .DAT header and the runs. state holds
// the test's specs; a .LAP that is missing is made again (on Yes) from them.
// nullopt when no results can be made.
std::optional<OutputTest> PREPMAKEOUT(const std::filesystem::path& test, shell::AppState& state,
                                      common::Prompts& prompts);

// The run numbers of a selection: {0} for all data; a number above the test's
// count becomes the count (" Lap # reduced to " + N + "."), below 1 is dropped.
std::vector<int> RunChoice(const RunSelection& selection, int runCount, common::Prompts& prompts);

// One OutputSeries (or histogram) for the request; nullopt, after the
// program's message, when the quantity cannot be made for this test.
std::optional<OutputSeries> BuildSeries(OutputTest& test, const OutputRequest& request,
                                        common::Prompts& prompts);

// The quantity code a data-type name stands for in this test: a channel's data
// name (any case) gives its raw code, else a computed quantity's name.
std::optional<int> quantityCodeFor(const OutputTest& test, std::string_view name);

}  // namespace vnx::reduction
