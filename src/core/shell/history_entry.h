#pragma once
// One row of the HistoryLog of recently used tests (17 fields, in file order).

#include <string>

namespace vnx::shell {

struct HistoryEntry {
  std::string logBookField4;
  std::string runNumber;
  std::string lapList;
  std::string trackLength;
  std::string numberOfRuns;
  std::string densityAltitude;
  std::string averageMph;
  std::string spare;
  std::string testPath;
  long long saveMark = 0;
  long long graphMark = 0;
  std::string title;
  std::string trackAndEvent;
  std::string typeOfRun;
  std::string finishPosition;
  std::string lapTime;
  std::string testDate;
  bool operator==(const HistoryEntry&) const = default;
};

inline constexpr int kHistoryRows = 100;

}  // namespace vnx::shell
