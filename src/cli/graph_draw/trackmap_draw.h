#pragma once
// The track map and friction circle of `varnix trackmap` and `varnix friction`
// drawn into PNG files with the windows' painter.

#include <string>
#include <vector>

#include "core/trackmap/track_map.h"

namespace vnx::cli {

// An empty string on success, else what went wrong.
std::string drawTrackMapFile(const trackmap::TrackMap& map, const std::vector<int>& segmentEnds,
                             const std::string& path, int width, int height);
std::string drawFrictionFile(const std::vector<double>& lateral,
                             const std::vector<double>& longitudinal, double gmax, int lap,
                             const std::string& path, int width, int height);

}  // namespace vnx::cli
