#pragma once
// The master specs: the logger the user owns, kept in "stdVNX.qrl" in the
// program folder and carried into every new test. Also the comparison of a
// test's logger specs with them.

#include <filesystem>
#include <optional>
#include <string>

#include "core/channels/channel_spec.h"
#include "core/channels/logger_types.h"
#include "core/common/atomic_file.h"
#include "core/shell/app_state.h"

namespace vnx::channels {

// The master file holds channel rows 1..49.
inline constexpr int kMasterRows = 49;

// The logger SpecSet (positions 0..29) and the channel table: what the
// "Varnix Specs" screen edits.
struct LoggerSpecs {
  LoggerSpecFields fields{};
  ChannelTable channels{};
  int type() const { return loggerTypeOf(fields); }
  bool operator==(const LoggerSpecs&) const = default;
};

LoggerSpecs loggerSpecsOf(const shell::AppState& state);
// Positions 0..29 and every channel row go back into the current test.
void storeLoggerSpecs(shell::AppState& state, const LoggerSpecs& specs);

std::filesystem::path masterFilePath(const shell::AppState& state);

// Reads the master file over base: a short file leaves the values it lacks as
// base has them, and a line that is not a number leaves that kind or used flag.
// nullopt when the file cannot be read.
std::optional<LoggerSpecs> readMasterFile(const std::filesystem::path& path,
                                          const LoggerSpecs& base = {});
// Positions 0..29, then rows 1..49 as kind, used, name, sensor; CR LF lines.
std::string masterFileBytes(const LoggerSpecs& specs);
common::FileResult writeMasterFile(const std::filesystem::path& path, const LoggerSpecs& specs);

// What the recorded data says about the logger, when a .DAT was read.
struct RecordedFamily {
  bool known = false;
  bool secondGeneration = false;
};

struct MasterComparison {
  bool masterExists = false;
  int differences = 0;
  std::string title;  // the result box
  std::string text;
};

// The comparison shown when the screen opens on a test's specs. master is
// nullopt when no master file could be read. recorded: the .DAT's family
// (unknown without a .DAT: then the test's own type stands for it).
MasterComparison compareWithMaster(const LoggerSpecs& test,
                                   const std::optional<LoggerSpecs>& master,
                                   std::string_view testName, RecordedFamily recorded);

// The comparison in one line for the screen, which keeps saying it after the
// box has gone (or when the box is not shown again).
std::string masterStatusLine(const MasterComparison& comparison);

}  // namespace vnx::channels
