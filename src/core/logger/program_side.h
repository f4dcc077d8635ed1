#pragma once
// Turning a recording that the program itself kept from a box's live stream
// (Umbrax II, Varnix EZ) into a test's .DAT. The box sends frames of
// FFh FFh + payload (counter low/high, then each used channel's 16-bit value,
// low byte first); the line can garble or drop bytes, so the frame grid is
// found, repaired and the lost frames are filled by holding the last value.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/prompts.h"
#include "core/reduction/dat_file.h"

namespace vnx::logger {

enum class ProgramSideBox { UmbraxII, VarnixEZ };

struct ProgramSideInput {
  // Umbrax II: the chunks as recorded. Varnix EZ: its one-channel frame stream
  // (payload 4 bytes, 50 frames a second) already built from the recording.
  std::vector<std::string> chunks;
  std::string channelUse = "YNNNNNNNNNNNNN";  // 14 flags "Y"/"N", flag 1 always "Y"
  int rate = 25;                              // frames per second (Umbrax II: 25, 10 or 50)
  ProgramSideBox box = ProgramSideBox::UmbraxII;
  double enginePpr = 1;  // flag 1; below 0.5 counts as 1
  double row2Ppr = 60;   // flag 2 (channel row 2); not positive counts as 60
};

enum class ProgramSideOutcome {
  Converted,  // recording holds the test (messages may tell of salvage)
  Unusual,    // no frame grid: "Unusual data recorded.  Can not analyze."
  Unusable,   // corrupted early: "Data appears to be corrupted and can not be used."
  BadInput,   // channel-use text or rate cannot serve (error says why)
};

struct ProgramSideResult {
  ProgramSideOutcome outcome = ProgramSideOutcome::BadInput;
  std::vector<std::string> messages;  // for the user, in order
  std::string error;                  // BadInput only
  reduction::SecondGenRecording recording;
  std::int64_t frames = 0;       // F after repair and salvage
  std::int64_t frameLength = 0;  // L
  std::size_t streamLength = 0;  // length of the joined stream before any cut
  bool converted() const { return outcome == ProgramSideOutcome::Converted; }
};

// The whole conversion; touches no file and asks nothing.
ProgramSideResult convertProgramSide(const ProgramSideInput& input);

// The diagnostic dump text: stream length, P, chunk count, R, channel-use text,
// then one byte value per line (CR LF).
std::string programSideDump(const ProgramSideInput& input);

struct ProgramSideFile {
  ProgramSideResult conversion;
  bool written = false;
  std::string error;  // a failed write
};

// Converts, shows the messages, writes `dumpFile` (when not empty; failures
// there are ignored, it is only a diagnostic) and, when converted, the .DAT at
// `datFile` through a temporary name. Nothing is written for a refused recording.
ProgramSideFile writeProgramSideTest(const ProgramSideInput& input,
                                     const std::filesystem::path& datFile,
                                     const std::filesystem::path& dumpFile,
                                     common::Prompts& prompts);

}  // namespace vnx::logger
