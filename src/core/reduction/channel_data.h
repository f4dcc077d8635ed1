#pragma once
// Channel arrays: the samples of a test's channels, loaded from its .DAT.

#include <cstdint>
#include <map>
#include <vector>

#include "core/reduction/dat_file.h"

namespace vnx::reduction {

// One loaded ChannelRow.
struct ChannelColumn {
  int row = 0;
  std::vector<std::int16_t> samples;  // sample n = stored sample first + n * step
  std::vector<float> events;          // timer rows: event times in seconds
  int SampleRate = 0;                 // stored samples per second of this row
  std::int64_t first = 0;
  int step = 1;
  bool timer = false;
};

struct ChannelData {
  std::map<int, ChannelColumn> columns;  // by ChannelRow
  void put(ChannelColumn column) { columns[column.row] = std::move(column); }
  const ChannelColumn* find(int row) const {
    auto it = columns.find(row);
    return it == columns.end() ? nullptr : &it->second;
  }
};

// Where a ChannelRow lives in a .DAT.
enum class SlotGroup { None, Rpm, Analog, Timer, Block };
struct SlotRef {
  SlotGroup group = SlotGroup::None;
  int index = 0;  // 0-based slot or block
};
SlotRef slotOf(const DatInfo& dat, int row);

// Samples stored for a row: the group's first slot count (RPM slot 1 or analog
// slot 1), the row's own count when that is 0; EngPts for the first generation;
// the number of events for a timer row. 0 for a row that is not recorded.
std::int64_t sampleCount(const DatInfo& dat, int row);

// Stored samples per second of a row (0 when unknown).
int SampleRate(const DatInfo& dat, int row);

// Reads `count` samples of a row from `first` on, every `step`-th stored
// sample (count < 0: to the end). One read of the needed bytes per call. A
// first-generation lap-mark block read with a step > 1 carries every mark of
// the samples each output sample covers. Timer rows read all their events.
// A row without data gives an empty column.
ChannelColumn LoadChannel(const DatInfo& dat, int row, std::int64_t first = 0,
                          std::int64_t count = -1, int step = 1);

}  // namespace vnx::reduction
