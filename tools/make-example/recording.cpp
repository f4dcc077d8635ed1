// Simulating a session and turning it into the samples a logger stores.

#include <algorithm>
#include <cmath>

#include "make-example/example_test.h"
#include "make-example/prng.h"

namespace vnx::make_example {

namespace {

// Rng streams: one per purpose, so a change in one never shifts another.
constexpr std::uint64_t kWeatherStream = 2;
constexpr std::uint64_t kFaultStream = 3;
constexpr std::uint64_t kNoiseStream = 100;  // + row

// The observed (station) barometer for a barometer corrected to sea level.
double stationBarometer(double corrected, double elevation) {
  const double d = 0.0354 * elevation - 0.004296 * elevation;
  return (corrected - 0.0141 * d) / (1 + 0.000704 * d);
}

Weather weatherFor(TrackKind track, std::uint64_t seed) {
  Rng rng(seed, kWeatherStream);
  Weather w;
  const bool road = track == TrackKind::RoadCourse;
  w.elevation = road ? 650 : 420;
  const double corrected = (road ? 29.92 : 30.02) + rng.uniform(-0.15, 0.15);
  w.barometer = stationBarometer(corrected, w.elevation);
  w.airTemp = road ? rng.uniform(72, 88) : rng.uniform(64, 78);
  w.humidity = road ? rng.uniform(32, 58) : rng.uniform(48, 75);
  return w;
}

// A few single-sample spikes and short drop-outs (0 = no pulse) on the RPM
// channels, where the engine or the wheel is turning: what ignition noise and
// a loose sensor gap leave in real recordings. Spikes fall below the top of
// the range, so that even unfiltered they do not outgrow the lap peaks the
// RPM-pattern lap finder looks for.
void addFaults(Recording& r) {
  std::vector<std::size_t> rpmColumns;
  for (std::size_t i = 0; i < r.plan.channels.size(); ++i)
    if (r.plan.channels[i].used && r.plan.channels[i].storage == Storage::Rpm &&
        !r.columns[i].empty())
      rpmColumns.push_back(i);
  if (rpmColumns.empty()) return;
  Rng rng(r.options.seed, kFaultStream);
  const double minutes = r.outcome.duration / 60.0;
  const int spikes = 2 + static_cast<int>(minutes / 3);
  const int drops = 1 + static_cast<int>(minutes / 4);
  for (int k = 0; k < spikes + drops; ++k) {
    const bool spike = k < spikes;
    // Most spikes hit the engine channel (ignition noise).
    const std::size_t col = spike && rng.uniform() < 0.6 ? rpmColumns.front()
                                                         : rpmColumns[rng.below(rpmColumns.size())];
    auto& samples = r.columns[col];
    const double top = *std::max_element(samples.begin(), samples.end());
    for (int attempt = 0; attempt < 60; ++attempt) {
      const std::size_t at = rng.below(samples.size());
      if (samples[at] < (spike ? 1000 : 300) || (spike && samples[at] > 0.6 * top)) continue;
      if (spike) {
        samples[at] =
            static_cast<std::int16_t>(std::min(32767.0, samples[at] * rng.uniform(1.6, 2.4)));
      } else {
        const std::size_t len = 1 + rng.below(3);
        for (std::size_t j = at; j < std::min(samples.size(), at + len); ++j) samples[j] = 0;
      }
      break;
    }
  }
}

// First-generation lap marks: the sample the pass falls in, and the fraction
// of a sample after that sample's own time in 0.1 ms.
struct Mark {
  std::int64_t sample;
  std::int16_t value;
};
Mark markFor(double time, int rate) {
  const auto n = static_cast<std::int64_t>(std::floor(time * rate));
  const auto v = std::llround((time - static_cast<double>(n) / rate) * 10000.0);
  return {n, static_cast<std::int16_t>(std::clamp<long long>(v, 1, 32767))};  // 0 would be no mark
}

}  // namespace

int defaultRate(Family family) {
  switch (family) {
    case Family::Varnix2:
      return 100;
    case Family::Varnix3ch:
    case Family::Varnix4ch:
      return 25;
    case Family::Umbrax2:
    case Family::Ez:
      return 50;
  }
  return 100;
}

std::string checkOptions(const ExampleOptions& o) {
  if (o.rate < 0 || o.rate > kMaxRate)
    return "the rate must be 1 to " + std::to_string(kMaxRate) + " samples per second";
  if (o.laps == 0 || o.laps < -1 || o.laps > kMaxLaps)
    return "the laps must be 1 to " + std::to_string(kMaxLaps);
  if (!(o.minutes >= 0) || o.minutes > kMaxMinutes)
    return "the minutes must be above 0 and at most " +
           std::to_string(static_cast<int>(kMaxMinutes));
  const int rate = o.rate > 0 ? o.rate : defaultRate(o.family);
  if (o.minutes > 0 && std::llround(o.minutes * 60 * rate) < 2)
    return "the recording must hold at least 2 samples";
  return {};
}

Recording record(const ExampleOptions& options) {
  Recording r;
  r.options = options;
  r.rate = options.rate > 0 ? options.rate : defaultRate(options.family);
  const bool road = options.track == TrackKind::RoadCourse;
  r.circuit = road ? roadCourse() : ovalTrack();
  r.car = road ? roadCar() : ovalCar();
  r.weather = weatherFor(options.track, options.seed);
  r.plan = channelPlan(options.family, road);
  r.columns.resize(r.plan.channels.size());

  SimSettings settings;
  settings.rate = r.rate;
  settings.seconds = options.minutes * 60;
  settings.laps = options.laps > 0 ? options.laps : (options.minutes > 0 ? 0 : kDefaultLaps);
  settings.weather = r.weather;

  struct Live {
    const PlannedChannel* channel;
    std::vector<std::int16_t>* column;
    Rng noise;
  };
  std::vector<Live> live;
  for (std::size_t i = 0; i < r.plan.channels.size(); ++i) {
    const PlannedChannel& c = r.plan.channels[i];
    if (!c.used || c.storage == Storage::Timer || c.storage == Storage::Marks) continue;
    live.push_back(
        {&c, &r.columns[i], Rng(options.seed, kNoiseStream + static_cast<std::uint64_t>(c.row))});
  }
  const auto reserve = static_cast<std::size_t>(
      settings.seconds > 0 ? settings.seconds * r.rate + 1 : 200.0 * r.rate * (settings.laps + 2));
  for (Live& l : live) l.column->reserve(std::min<std::size_t>(reserve, 50'000'000));

  r.engagedGear.reserve(std::min<std::size_t>(reserve, 50'000'000));
  r.outcome = simulate(r.circuit, r.car, settings, options.seed, [&](const CarSample& s) {
    r.engagedGear.push_back(static_cast<std::uint8_t>(s.shifting ? 0 : s.gear));
    for (Live& l : live) {
      double v = quantityValue(l.channel->quantity, s);
      if (l.channel->storage == Storage::Rpm)
        v *= 1 + l.channel->noise * l.noise.noise();
      else if (l.channel->storage == Storage::Analog)
        v += l.channel->noise * l.noise.noise();
      l.column->push_back(l.channel->stored(v));
    }
  });
  addFaults(r);

  // The lap-mark block: zeros with a mark in the sample of each pass.
  for (std::size_t i = 0; i < r.plan.channels.size(); ++i) {
    if (r.plan.channels[i].storage != Storage::Marks) continue;
    auto& marks = r.columns[i];
    marks.assign(static_cast<std::size_t>(r.outcome.samples), 0);
    for (double t : r.outcome.crossings) {
      const Mark m = markFor(t, r.rate);
      if (m.sample < r.outcome.samples) marks[static_cast<std::size_t>(m.sample)] = m.value;
    }
  }
  return r;
}

std::vector<LapBounds> lapBounds(const Recording& r) {
  struct Pass {
    double time;
    std::int64_t sample;
  };
  std::vector<Pass> passes;
  const bool marks = r.plan.beacon && !secondGeneration(r.plan.family);
  const bool timer = r.plan.beacon && secondGeneration(r.plan.family);
  for (double t : r.outcome.crossings) {
    if (marks) {
      // As the lap finder reads them back: the mark's sample plus its offset.
      const Mark m = markFor(t, r.rate);
      passes.push_back({static_cast<double>(m.sample) / r.rate + m.value / 10000.0, m.sample});
    } else {
      // Timer values are stored as 4-byte floats.
      const double time = timer ? static_cast<double>(static_cast<float>(t)) : t;
      passes.push_back({time, std::llround(time * r.rate)});
    }
  }
  std::vector<LapBounds> laps;
  for (std::size_t i = 1; i < passes.size(); ++i) {
    LapBounds lap;
    lap.start = passes[i - 1].time;
    lap.time = passes[i].time - passes[i - 1].time;
    lap.firstSample = std::max<std::int64_t>(1, passes[i - 1].sample);
    lap.lastSample = std::min(passes[i].sample, r.outcome.samples - 1);
    laps.push_back(lap);
  }
  return laps;
}

}  // namespace vnx::make_example
