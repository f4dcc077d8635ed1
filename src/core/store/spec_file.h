#pragma once
// The single reader and writer of spec files: test files (.CFG), engine and
// vehicle spec files, the WorkingCopy, and the conversion of older files.

#include <string>
#include <string_view>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::store {

enum class SpecFileKind { Test, Engine, Vehicle };

enum class OpenMode : int {
  Library = 0,         // the library's open screen (or the open dialog with `dialog`)
  WorkingCopy = 1,     // VNCURDAT.QRL into the current test
  Preview = 2,         // named file into the CompareSpecTable
  Named = 3,           // named file into the current test
  History = 4,         // history-folder copy into the current test (marked changed)
  HistoryPreview = 5,  // history-folder copy into the CompareSpecTable
  CurrentFolder = 6,   // named file in the current folder into the current test
  SearchList = 12,     // positions 0 to 131 only, into the CompareSpecTable
  SearchFull = 13,     // full read into the CompareSpecTable and comparison comments
  Partial441 = 16,     // positions 0 to 441 only, into the CompareSpecTable
};

enum class SaveMode : int {
  Library = 0,      // the library's save screen names the target
  WorkingCopy = 1,  // VNCURDAT.QRL
  OwnFile = 2,      // CurrentTestPath (EngineSpecPath / VehicleSpecPath)
  Named = 3,        // a target named by the library's save screen or the dialog
  History = 4,      // the copy in the history folder
};

struct SpecFileResult {
  bool failed = false;
  // Mode 0 without the dialog: the caller must show the library screen.
  bool needsLibraryScreen = false;
  bool converted = false;  // the file went through the edition or legacy conversion
  std::string path;        // the file actually read or written
  // What a read found: line 1 as it stands, and how many SpecTable positions
  // and channel rows the file held (short files hold fewer).
  std::string firstLine;
  int positionsRead = 0;
  int channelRowsRead = 0;
};

// What line 1 says a file is, in words: "test file, Road Race & Circle Track edition",
// "engine spec file, …", "first-generation test file", "not a spec file", …
std::string describeSpecFileHeader(std::string_view line1);

// path: for Named, a full path, or one relative to programFolder/vnxdata (tests) or to
// programFolder (engine and vehicle files); for
// Preview/SearchList/SearchFull/Partial441/CurrentFolder a named file; for the
// history modes the history-folder file; ignored for WorkingCopy.
SpecFileResult OpenSpecFile(shell::AppState& state, OpenMode mode, std::string_view path,
                            common::Prompts& prompts, SpecFileKind kind = SpecFileKind::Test,
                            bool dialog = false, bool writeBack = true);

// writeBack false: a file that went through the edition conversion is not
// rewritten in the current form at once (for tools that only look or write elsewhere).

// target: for Named the chosen file; ignored for the other modes.
SpecFileResult SaveSpecFile(shell::AppState& state, SaveMode mode, std::string_view target,
                            common::Prompts& prompts, SpecFileKind kind = SpecFileKind::Test,
                            bool dialog = false, bool floppy = false);

}  // namespace vnx::store
