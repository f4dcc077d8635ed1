// The run list of the main screen and the run number offered for a new test.
#include <string>

#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/store/run_index.h"

namespace vnx::store {

namespace {

// Both separators are accepted, so stored paths written with either slash are recognised.
bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// With programFolder /p, "/p/vnxdata/R/A.CFG" shows as "/R/A", keeping its leading separator. A
// path of 31 or more characters outside the data folder shows as "..." plus its last 30
// characters. The extension is then dropped whatever its case.
std::string runGridFileName(std::string_view path, const std::filesystem::path& programFolder) {
  std::string shown;
  // Normalising drops a trailing separator and dot parts, so the prefix test compares folder names
  // only.
  const std::string data = (programFolder / "vnxdata").lexically_normal().string();
  // Only a whole folder name counts: "vnxdata2" is not under "vnxdata".
  if (!data.empty() && common::startsWithIgnoreCase(path, data) &&
      (path.size() == data.size() || isSeparator(path[data.size()]))) {
    shown = std::string(path.substr(data.size()));
  } else if (path.size() >= 31) {
    shown = "..." + std::string(path.substr(path.size() - 30));
  } else {
    shown = std::string(path);
  }
  if (common::endsWithIgnoreCase(shown, ".cfg")) shown.resize(shown.size() - 4);
  return shown;
}

RunGrid FillRunGrid(const std::optional<RunIndex>& index,
                    const std::filesystem::path& programFolder,
                    std::string_view currentTestPath, std::string_view folderWord) {
  RunGrid grid;
  grid.titles = {"Run #", std::string(folderWord) + " \\ File Name", "Time", "Date",
                 "Run Desc.", "Track", "Seq #"};
  grid.widths = {600, 1900, 800, 1000, 2100, 2100, 800};
  if (index) {
    grid.rows.reserve(index->records.size());
    for (const auto& r : index->records) {
      RunGridRow row;
      row.cells = {r.runNumber, runGridFileName(r.path, programFolder), r.time, r.date,
                   r.description, r.track, r.sequenceText};
      row.path = r.path;
      row.sequence = r.sequence;
      // Paths keep their case on disk; the same test may be written either way.
      if (!grid.currentRow && !currentTestPath.empty() &&
          common::equalsIgnoreCase(r.path, currentTestPath))
        grid.currentRow = grid.rows.size();
      grid.rows.push_back(std::move(row));
    }
  }
  // The count is of rows shown, so a missing index gives "0 Runs".
  grid.label = std::to_string(grid.rows.size()) + " Runs";
  return grid;
}

std::string proposeRunNumber(const std::filesystem::path& programFolder,
                             common::Prompts& prompts) {
  const auto latest = LatestRun(programFolder);
  if (!latest) {
    prompts.message("",
                    "Currently, there are no Run Numbers stored, probably because you have just "
                    "started using the program.  You can type in most any Number up to 99999 for "
                    "a New Number.");
    return "1";
  }
  // An empty index has no run number and counts as 0, so it offers 1 formatted by the picture. A
  // newest run number of "41" offers 42.
  const double newest = latest->runNumber ? common::leadingNumber(*latest->runNumber) : 0.0;
  return common::formatPicture(newest + 1, "#####0");
}

}  // namespace vnx::store
