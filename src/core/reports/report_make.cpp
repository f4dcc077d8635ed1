/*
 * Builds the report grid for one test from the reduction series. makeReport picks the report by
 * the spec's type text and row choices: a segment time analysis, a lap summary, a refusal for
 * types 1 and 2, or otherwise the plain report. Every report asks BuildSeries for its series
 * through the same OutputTest and Prompts. A plain report turns each series into a column of
 * values at evenly spaced x with incrementValues. A lap summary keeps each lap's average, maximum
 * and minimum, and a segment analysis cuts each lap's time against distance at the segment ends.
 */
#include "core/reports/report_make.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/reduction/segment_finder.h"
#include "core/reduction/segment_times.h"
#include "core/reports/report_menu.h"

namespace vnx::reports {

namespace rd = reduction;

namespace {

// A value counts only when it is neither the kNone marker nor NaN or infinite.
bool usable(double v) {
  return v != kNone && std::isfinite(v);
}

bool has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Each sample's run (1..N), or a negative number per gap between runs, so
// that an increment never averages samples of two laps or of a gap.
std::vector<int> samplePieces(const rd::OutputTest& test, std::size_t samples) {
  // Samples start at 0 and the runs overwrite theirs with their run number. The second pass below
  // makes every remaining 0 negative.
  std::vector<int> piece(samples, 0);
  std::vector<std::pair<std::int64_t, int>> starts;  // first sample, run
  for (int r = 1; r <= test.runs().count(); ++r) {
    const auto s = test.runSpan(r);
    // The bound on samples keeps a run span that reaches past the series from writing outside
    // piece.
    for (std::int64_t k = s.first; k < s.first + s.count && k < static_cast<std::int64_t>(samples);
         ++k)
      piece[static_cast<std::size_t>(k)] = r;
  }
  // Gaps: numbered by the run before them.
  int lastRun = 0;
  // Example: run 1 holds samples 0-2 and run 2 holds samples 5-6. Samples 3-4 become -2, the gap
  // after run 1. Samples before run 1 would become -1.
  for (std::size_t k = 0; k < samples; ++k) {
    if (piece[k] > 0)
      lastRun = piece[k];
    else
      piece[k] = -1 - lastRun;
  }
  return piece;
}

// xChoice is clamped to 0..3 by the caller, so 2 and 3 both mean distance.
rd::XAxis axisOf(int xChoice) {
  return xChoice == 0 ? rd::XAxis::EngineRpm : xChoice == 1 ? rd::XAxis::Time : rd::XAxis::Distance;
}

XKind kindOf(int xChoice) {
  return xChoice == 0 ? XKind::EngineRpm : xChoice == 1 ? XKind::Time : XKind::Distance;
}

// Keeps the order of selectedPositions and drops any position past the end of request.types.
std::vector<graphs::DataTypeEntry> chosenTypes(const ReportRequest& request) {
  std::vector<graphs::DataTypeEntry> out;
  for (int p : request.spec.selectedPositions())
    if (static_cast<std::size_t>(p) < request.types.size())
      out.push_back(request.types[static_cast<std::size_t>(p)]);
  return out;
}

// Negative smoothing becomes 0 and the count of series in the request is at least 1 before
// BuildSeries sees them.
std::optional<rd::OutputSeries> series(rd::OutputTest& test, int quantity, int run, rd::XAxis x,
                                       int smoothing, int inRequest, common::Prompts& prompts) {
  rd::OutputRequest req;
  req.quantity = quantity;
  req.run = run;
  req.x = x;
  req.smoothing = std::max(0, smoothing);
  req.seriesInRequest = std::max(1, inRequest);
  return rd::BuildSeries(test, req, prompts);
}

ReportResult plainReport(rd::OutputTest& test, const ReportRequest& request,
                         common::Prompts& prompts) {
  ReportResult result;
  const ReportSpec& spec = request.spec;
  // Row choices outside 0..3 are clamped, so an unset choice (negative) becomes engine RPM.
  const int xChoice = std::clamp(spec.choice(row::kXType), 0, 3);
  const auto types = chosenTypes(request);
  const int run = reportRun(spec);
  const double step = spec.number(row::kStep);
  double start = spec.number(row::kStart);
  const double end = spec.number(row::kEnd);
  // The negated comparisons also reject a NaN step or range.
  if (!(step > 0) || !(end > start)) {
    result.messages.emplace_back("The report's range or increment is not usable.");
    return result;
  }
  // Rows are start, start+step, and so on, rounded and capped at 100000. Example: start 0, end 10,
  // step 0.5 gives 20 rows, the last at x = 9.5.
  const auto count = static_cast<int>(std::min(100000.0, std::llround((end - start) / step) * 1.0));
  PlainReport report;
  report.kind = kindOf(xChoice);
  report.seconds = spec.choice(row::kShowTime) != 0;
  report.step = step;
  // Choice 0 of the averaged row means averaging is on.
  report.averaged = spec.choice(row::kAveraged) == 0;
  report.averageFrom = spec.number(row::kAverageFrom);
  report.averageTo = spec.number(row::kAverageTo);

  std::vector<std::optional<rd::OutputSeries>> made;
  // The largest usable x over all series. It stays at -1e300 when no series has a usable x, and
  // then the start is left alone.
  double xMax = -1e300;
  for (const auto& t : types) {
    made.push_back(series(test, t.quantity, run, axisOf(xChoice), spec.choice(row::kSmoothing),
                          static_cast<int>(types.size()), prompts));
    if (made.back())
      for (double x : made.back()->x)
        if (usable(x)) xMax = std::max(xMax, x);
  }
  // Only a start past every series' data is reset to 0. The message speaks of seconds whichever x
  // axis is chosen.
  if (xMax > -1e300 && start > xMax) {
    const std::string s = common::numberText(start);
    result.messages.push_back(
        "The time for this test is shorter than the 'Starting Time' you requested in the Report "
        "Options menu of " +
        s + " seconds.  Instead of starting at " + s +
        " seconds, the report will start at Time = 0.0 seconds.");
    start = 0;
  }
  report.xStart = start;
  // Distance axes (choices 2 and 3) report spot values, not averages.
  const bool spot = xChoice >= 2;
  for (std::size_t k = 0; k < types.size(); ++k) {
    // A column starts as count kNone cells, so a type whose series could not be built still fills
    // its rows with blanks.
    ReportColumn column{types[k].name, std::vector<double>(static_cast<std::size_t>(count), kNone)};
    if (const auto& s = made[k]) {
      std::vector<int> pieces;
      // Run pieces are needed only for all-data time reports, where runs and the gaps between them
      // sit on one time axis. Otherwise pieces stays empty and every point counts as piece 0.
      if (run == 0 && xChoice == 1) pieces = samplePieces(test, s->x.size());
      column.values = incrementValues(s->x, s->y, start, step, count, spot, pieces);
    }
    report.columns.push_back(std::move(column));
  }
  result.grid = plainReportGrid(report);
  result.kind = report.kind;
  result.firstX = start;
  result.step = step;
  result.ok = true;
  return result;
}

ReportResult lapSummary(rd::OutputTest& test, const ReportRequest& request,
                        common::Prompts& prompts) {
  ReportResult result;
  const std::string& text = request.spec.reportTypeText;
  // "Avg+Max+Min" is tested first. Any text without the three markers gives averages.
  const Summary summary = has(text, "Avg+Max+Min") ? Summary::All
                          : has(text, "Maximums")  ? Summary::Maximums
                          : has(text, "Minimums")  ? Summary::Minimums
                                                   : Summary::Averages;
  const auto types = chosenTypes(request);
  LapSummaryInput input;
  for (const auto& t : types) input.names.push_back(t.name);
  input.stats.resize(types.size());
  // Lap time is samples times seconds per sample: 1200 samples at 0.01 s gives 12 s. An empty span
  // or a non-positive h gives kNone.
  const double h = test.secondsPerSample();
  for (int lap = 1; lap <= test.runs().count(); ++lap) {
    input.laps.push_back(lap);
    const auto span = test.runSpan(lap);
    input.lapTimes.push_back(span.count > 0 && h > 0 ? static_cast<double>(span.count) * h : kNone);
    for (std::size_t k = 0; k < types.size(); ++k) {
      LapStats stats;
      // When no series comes back, the lap's stats stay as default-constructed.
      if (const auto s =
              series(test, types[k].quantity, lap, rd::XAxis::Time,
                     request.spec.choice(row::kSmoothing), static_cast<int>(types.size()), prompts))
        stats = {s->average, s->maximum, s->minimum};
      input.stats[k].push_back(stats);
    }
  }
  // This happens only when the test has no runs, since every run adds a lap above.
  if (input.laps.empty()) {
    result.messages.emplace_back("This test has no laps to summarise.");
    return result;
  }
  result.grid = lapSummaryGrid(input, summary);
  result.kind = XKind::Lap;
  result.firstX = 1;
  result.step = 1;
  result.ok = true;
  return result;
}

ReportResult segmentAnalysis(rd::OutputTest& test, const ReportRequest& request,
                             common::Prompts& prompts) {
  ReportResult result;
  // The ends come from the request, so a test with no segments set is refused before any series is
  // built.
  if (request.segmentEnds.empty()) {
    result.messages.emplace_back(kNoSegments);
    return result;
  }
  std::vector<int> laps;
  std::vector<std::vector<double>> times;
  for (int lap = 1; lap <= test.runs().count(); ++lap) {
    laps.push_back(lap);
    // Run time against distance, unsmoothed, as the only series of the request. y is time and x is
    // distance, hence the swapped order in the call below.
    const auto s = series(test, rd::quantity::kRunTime, lap, rd::XAxis::Distance, 0, 1, prompts);
    // A lap with no series gets one kNone per segment end, so every lap row has the same length.
    times.push_back(s ? lapSegmentTimes(s->y, s->x, request.segmentEnds)
                      : std::vector<double>(request.segmentEnds.size(), kNone));
  }
  if (laps.empty()) {
    result.messages.emplace_back("This test has no laps to analyse.");
    return result;
  }
  result.grid = segmentAnalysisGrid(laps, times);
  result.kind = XKind::Lap;
  result.firstX = 1;
  result.step = 1;
  result.ok = true;
  return result;
}

}  // namespace

// Returns the file's list merged with the channel names, or, when the file is missing or empty,
// the computed quantities with the channels inserted after the first one.
std::vector<graphs::DataTypeEntry> reportDataTypes(const std::filesystem::path& programFolder,
                                                   const channels::ChannelTable& channels) {
  std::vector<std::string> lines;
  // The file is found regardless of letter case. An unreadable file leaves lines empty, just as a
  // missing one does.
  if (const auto file = common::findIgnoringCase(programFolder, "CALC/REPTSPC.CLC"))
    lines = common::readLines(*file).value_or(std::vector<std::string>{});
  std::vector<graphs::DataTypeEntry> fallback;
  if (lines.empty()) {
    // The fallback holds the computed quantities 1..kFuelFlow, skipping codes with no name.
    for (int code = 1; code <= rd::quantity::kFuelFlow; ++code) {
      const std::string name(rd::quantityName(code));
      if (!name.empty()) fallback.push_back({name, name, 0, code});
    }
  }
  std::vector<std::string> names;
  // Row 1 is always taken. From row 2 on, the first row with a negative kind or marked unused ends
  // the list.
  for (int row = 1; row <= channels::kChannelRows; ++row) {
    const auto& c = channels[static_cast<std::size_t>(row)];
    if (row > 1 && (c.kind < 0 || !c.used)) break;
    names.push_back(c.name);
  }
  if (lines.empty()) {
    // The same order as the file would give: the first entry, the channels, the rest.
    std::vector<graphs::DataTypeEntry> all;
    if (!fallback.empty()) all.push_back(fallback.front());
    // names[0] is channel row 1 and is skipped. names[k] is row k+1, so names[1] becomes channel 2
    // with rawCode(2).
    for (std::size_t k = 1; k < names.size(); ++k) {
      const int channel = static_cast<int>(k) + 1;
      const std::string name(common::trimBlanks(names[k]));
      // A channel with a blank name is shown as "Channel N".
      const std::string shown = name.empty() ? "Channel " + std::to_string(channel) : name;
      all.push_back({shown, shown, 0, rd::quantity::rawCode(channel)});
    }
    for (std::size_t k = 1; k < fallback.size(); ++k) all.push_back(fallback[k]);
    return all;
  }
  return graphs::buildDataTypeList(lines, names);
}

// A negative choice is read as 0, meaning all data.
int reportRun(const ReportSpec& spec) {
  return std::max(0, spec.choice(row::kWhat));
}

std::vector<double> incrementValues(const std::vector<double>& x, const std::vector<double>& y,
                                    double x0, double step, int count, bool spot,
                                    const std::vector<int>& piece) {
  // Every increment starts as kNone, and a negative count gives an empty result.
  std::vector<double> out(static_cast<std::size_t>(std::max(0, count)), kNone);
  // The usable points, in order of x (series against RPM need not be).
  std::vector<std::size_t> idx;
  for (std::size_t k = 0; k < x.size() && k < y.size(); ++k)
    if (usable(x[k]) && usable(y[k])) idx.push_back(k);
  // stable_sort keeps sample order among points with equal x, so the first point of a piece stays
  // first.
  std::stable_sort(idx.begin(), idx.end(),
                   [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
  // Points past the end of piece count as piece 0, so an empty piece puts every point in one
  // piece.
  const auto pieceOf = [&](std::size_t k) { return k < piece.size() ? piece[k] : 0; };
  // lower gives the position in idx of the first point whose x is at least v.
  const auto lower = [&](double v) {
    return static_cast<std::size_t>(
        std::lower_bound(idx.begin(), idx.end(), v,
                         [&](std::size_t a, double t) { return x[a] < t; }) -
        idx.begin());
  };
  // The tolerance lets a point lying exactly on an increment's edge fall inside it, even when x0 +
  // i*step rounds slightly high.
  const double eps = std::fabs(step) * 1e-9;
  for (int i = 0; i < count; ++i) {
    // Each x is computed from i rather than summed step by step, so rounding does not build up
    // over many rows.
    const double xi = x0 + i * step;
    const std::size_t from = lower(xi - eps);
    // In spot mode, the first point at or beyond xi is used. With no such point the row stays
    // kNone.
    if (spot) {
      if (from < idx.size()) out[static_cast<std::size_t>(i)] = y[idx[from]];
      continue;
    }
    // The window is [xi, xi+step), both edges pulled back by eps.
    const std::size_t to = lower(xi + step - eps);
    double sum = 0;
    int n = 0;
    // Only points of the window's first piece are averaged. Example: step 1, xi = 10, points at
    // 10.2 (run 1) and 10.6 (gap -2) give the value at 10.2 alone.
    if (from < to) {
      const int own = pieceOf(idx[from]);
      for (std::size_t j = from; j < to; ++j)
        if (pieceOf(idx[j]) == own) sum += y[idx[j]], ++n;
    }
    // n is 0 only when the window is empty, since the first point always matches its own piece.
    // Then the last point before xi is used, but only when some point also lies beyond xi. Rows
    // before the first point or past the last stay kNone.
    if (n > 0) {
      out[static_cast<std::size_t>(i)] = sum / n;
    } else if (from > 0 && from < idx.size()) {
      // An increment finer than the samples: the sample in force at xi.
      out[static_cast<std::size_t>(i)] = y[idx[from - 1]];
    }
  }
  return out;
}

std::vector<double> lapSegmentTimes(const std::vector<double>& time,
                                    const std::vector<double>& distance,
                                    const std::vector<double>& ends) {
  // With no ends there are no segments.
  if (ends.empty()) return {};
  // The last end is dropped, because the lap's own end closes the last segment.
  std::vector<double> inner(ends.begin(), ends.end() - 1);
  std::vector<double> elapsed = rd::elapsedTimesAt(time, distance, inner);
  // The last segment ends where the lap ends, whatever distance this lap measured.
  double lapEnd = kNone;
  // lapEnd is the time of the last usable pair in sample order, and stays kNone when there is
  // none.
  for (std::size_t k = 0; k < time.size() && k < distance.size(); ++k)
    if (usable(time[k]) && usable(distance[k])) lapEnd = time[k];
  elapsed.push_back(lapEnd);
  return rd::segmentTimesOf(elapsed);
}

std::vector<double> findTestSegments(rd::OutputTest& test, common::Prompts& prompts) {
  const int laps = test.runs().count();
  // With no laps, lap stays 0 and all the data is searched.
  int lap = 0;
  if (laps > 0) {
    // The lap nearest the median lap time: not an out-lap or a part lap.
    std::vector<std::pair<std::int64_t, int>> lengths;
    for (int r = 1; r <= laps; ++r) lengths.emplace_back(test.runSpan(r).count, r);
    auto sorted = lengths;
    // The median is sorted[size/2], the upper middle for an even count: lengths 100, 120, 130, 500
    // give 130. min_element then picks the earliest run among the closest lengths.
    std::sort(sorted.begin(), sorted.end());
    const std::int64_t median = sorted[sorted.size() / 2].first;
    lap = std::min_element(lengths.begin(), lengths.end(), [&](const auto& a, const auto& b) {
            return std::llabs(a.first - median) < std::llabs(b.first - median);
          })->second;
  }
  // A logger channel with the longitudinal-acceleration role is preferred over the computed
  // acceleration.
  const int row = test.role(rd::ChannelRole::LongitudinalAccel);
  const int quantity = row > 0 ? rd::quantity::rawCode(row) : rd::quantity::kAcceleration;
  const auto g = series(test, quantity, lap, rd::XAxis::Distance, 0, 1, prompts);
  // Without a series there are no ends.
  if (!g) return {};
  return rd::findSegmentEnds(g->x, g->y);
}

ReportResult makeReport(rd::OutputTest& test, const ReportRequest& request,
                        common::Prompts& prompts) {
  // Order matters: segment and lap-summary texts win over the type row's choice, and only the rest
  // reach the plain report.
  const std::string& text = request.spec.reportTypeText;
  if (isSegmentAnalysis(text)) return segmentAnalysis(test, request, prompts);
  if (has(text, "Lap Summary")) return lapSummary(test, request, prompts);
  const int type = request.spec.choice(row::kType);
  if (type == 1 || type == 2) {
    ReportResult r;
    r.messages.emplace_back("This report type is made by the drag race and dyno programs only.");
    return r;
  }
  return plainReport(test, request, prompts);
}

}  // namespace vnx::reports
