#pragma once
// Histograms of a run: time or percent of time at engine RPMs or at shock velocities.

#include <span>
#include <vector>

#include "core/reduction/output_series.h"

namespace vnx::reduction {

struct Histogram {
  std::vector<double> lowerEdge;  // one per bin
  std::vector<double> value;      // seconds, or percent of the counted samples
  double binnedPercent = 0;       // share of the run's samples inside the bins, whole percent
};

// The bins run from start rounded down to a bin edge up to end (at least one
// bin); a sample counts in the first bin whose upper edge is at or above it,
// samples below the first bin or above the last are not counted, nor -99.
// accelerationsOnly skips samples where the engine RPM falls (the next one
// below the previous). seconds: count × h per bin, else 100 × count / counted.
// Empty (no bins) for an increment not above 0.
Histogram makeHistogram(std::span<const double> values, std::span<const double> engineRpm,
                        const HistogramBins& bins, bool accelerationsOnly, bool seconds,
                        double secondsPerSample);

// The bin size of the graph spec's increment index 0..5.
double rpmBinSize(int index);
double shockVelocityBinSize(int index);

}  // namespace vnx::reduction
