/*
 * Writes a table of text cells as an ASCII data file. asciiExportText builds the whole text: it
 * can swap rows and columns, trims cells and drops empty lines. Unless text is kept, it also drops
 * lines headed by a word and turns word cells into 0. It then joins cells with commas or
 * right-aligns them in 14-character columns, ending each line with CR LF. ExportTableAscii checks
 * the typed name, resolves it against the program folder, asks before replacing a file, writes
 * atomically and reports where the file went.
 */
#include "core/store/ascii_export.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"

namespace vnx::store {

namespace fs = std::filesystem;

namespace {

using common::kParagraph;

// Shorter cells are padded on the left; longer ones are not cut, so they run into the previous
// cell with no blank between.
constexpr int kCellWidth = 14;

// Only ASCII letters count, so a cell starting with a digit, sign, dot or blank is treated as a
// number.
bool startsWithLetter(std::string_view cell) {
  if (cell.empty()) return false;
  const char c = cell.front();
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string asciiExportText(const AsciiTable& table, const AsciiExportOptions& options) {
  std::vector<std::vector<std::string>> lines;
  if (options.transpose) {
    std::size_t columns = 0;
    // Output has as many lines as the longest row has cells; shorter rows leave empty cells past
    // their end.
    for (const auto& row : table.rows) columns = std::max(columns, row.size());
    lines.assign(columns, std::vector<std::string>(table.rows.size()));
    for (std::size_t r = 0; r < table.rows.size(); ++r)
      for (std::size_t c = 0; c < table.rows[r].size(); ++c) lines[c][r] = table.rows[r][c];
  } else {
    lines = table.rows;
  }
  std::string out;
  for (auto& cells : lines) {
    for (auto& cell : cells) cell = std::string(common::trimBlanks(cell));
    // A line whose every cell is blank after trimming is left out.
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); }))
      continue;
    // Without keepText, a line whose first cell starts with a letter, such as a heading, is
    // dropped whole.
    if (!options.keepText && !cells.empty() && startsWithLetter(cells.front())) continue;
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      std::string cell = cells[i];
      const bool text = startsWithLetter(cell);
      if (!options.keepText) {
        // Without keepText, word cells become 0 and a trailing * is dropped from the others, so
        // 12.5* becomes 12.5.
        if (text)
          cell = "0";
        else if (!cell.empty() && cell.back() == '*')
          cell.pop_back();
      }
      if (options.commas) {
        if (i > 0) line += ',';
        line += cell;
      } else {
        // Blanks inside kept text become underscores so each cell stays one word in the
        // fixed-width layout, e.g. Gear 1 becomes Gear_1.
        if (text && options.keepText) std::replace(cell.begin(), cell.end(), ' ', '_');
        if (static_cast<int>(cell.size()) < kCellWidth)
          line.append(static_cast<std::size_t>(kCellWidth) - cell.size(), ' ');
        line += cell;
      }
    }
    out += line;
    out += "\r\n";
  }
  return out;
}

ExportOutcome ExportTableAscii(const shell::AppState& state, common::Prompts& prompts,
                               const AsciiTable& table, const AsciiExportOptions& options,
                               std::string_view typedName) {
  const std::string name(common::trimBlanks(typedName));
  const fs::path typed(name);
  const bool hasFolder = typed.has_parent_path();
  const bool control = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  const std::string fileName = typed.filename().string();
  // Control characters, an empty name, or a name ending in a folder, . or .. send the user back to
  // the screen.
  if (name.empty() || control || fileName.empty() || fileName == "." || fileName == "..") {
    prompts.message("Save as ASCII File", "You must enter a valid file name first.");
    return ExportOutcome::BackToScreen;
  }
  // A relative folder is taken from the program folder, never from wherever the program started.
  const fs::path file = typed.is_absolute() ? typed : state.programFolder / typed;
  std::error_code ec;
  // symlink_status counts a link as existing even when its target does not.
  if (fs::exists(fs::symlink_status(file, ec))) {
    const auto answer = prompts.ask("Data File Already Exists",
                                    "This data file already exists.  Do you want to replace it?",
                                    common::Buttons::YesNoCancel, common::Icon::Question);
    // No returns to the screen to type another name; Cancel or any other answer closes it.
    if (answer == common::Answer::No) return ExportOutcome::BackToScreen;
    if (answer != common::Answer::Yes) return ExportOutcome::CloseScreen;
  }
  const auto written = common::writeFileAtomic(file, asciiExportText(table, options));
  if (!written) {
    prompts.message("Save as ASCII File", written.error, common::Icon::Warning);
    return ExportOutcome::BackToScreen;
  }
  std::string text = "ASCII Data File:" + std::string(kParagraph) + "    " + name +
                     std::string(kParagraph) + "Written";
  // With a folder in the typed name the message ends there; a bare name also shows the program
  // folder it was written into.
  if (hasFolder)
    text += ".";
  else
    text += " to disk in directory (folder):" + std::string(kParagraph) + "    " +
            state.programFolder.string();
  prompts.message("Save as ASCII File", text);
  return ExportOutcome::Written;
}

}  // namespace vnx::store
