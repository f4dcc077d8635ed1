#pragma once
// The export of a report table as an ASCII file ("Save as ASCII File").

#include <string>
#include <string_view>
#include <vector>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::store {

// The cells of a table, row by row (rows may differ in length).
struct AsciiTable {
  std::vector<std::vector<std::string>> rows;
};

struct AsciiExportOptions {
  bool commas = false;     // cells joined by ","; else right-aligned in 14 characters
  bool keepText = false;   // else text cells become "0" and lines of text are left out
  bool transpose = false;  // column by column
};

// The file's bytes (CR LF line ends).
std::string asciiExportText(const AsciiTable& table, const AsciiExportOptions& options);

enum class ExportOutcome { Written, BackToScreen, CloseScreen };

// OK on the export screen: the name (with a folder, or into the program
// folder), the question before replacing a file, the write and the closing message.
ExportOutcome ExportTableAscii(const shell::AppState& state, common::Prompts& prompts,
                               const AsciiTable& table, const AsciiExportOptions& options,
                               std::string_view typedName);

}  // namespace vnx::store
