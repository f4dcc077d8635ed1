#pragma once
// Graph formats: a whole GraphSpec with its scales saved under a name in the
// program folder's GraphFormats folder (one value per line, no extension).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/graphs/graph_spec.h"

namespace vnx::graphs {

// The 112 lines of a format file.
std::vector<std::string> formatLines(const GraphSpec& spec);
// A format's values; nullopt when the file is too short or a line is not a number.
std::optional<GraphSpec> parseFormatLines(const std::vector<std::string>& lines);

// The file of a typed name inside folder, or nullopt when the name could
// leave it or is not usable as a file name (empty, ".", "..", separators,
// control characters, a leading dot).
std::optional<std::filesystem::path> formatFile(const std::filesystem::path& folder,
                                                std::string_view name);

// The names in a folder of named settings (formats, scale sets), sorted; hidden
// names are our temporary files. The folder is created when missing.
std::vector<std::string> listFormats(const std::filesystem::path& folder);

enum class FormatSave { Saved, EmptyName, BadName, Exists, WriteFailed };
// Writes spec as name; an existing file is replaced only with overwrite.
FormatSave saveFormat(const std::filesystem::path& folder, std::string_view name,
                      const GraphSpec& spec, bool overwrite);

// The panel's scale boxes for a picked format.
struct FormatScaleBoxes {
  bool yEnabled = false, xEnabled = false;
  std::string note;
};
FormatScaleBoxes formatScaleBoxes(const GraphSpec& current, const GraphSpec& picked,
                                  bool useFormatAutoScale);

// Opening a format into current: what the boxes allow is kept (keepY, keepX:
// the boxes' ticks).
void applyFormat(GraphSpec& current, const GraphSpec& picked, std::string_view name,
                 const FormatScaleBoxes& boxes, bool keepY, bool keepX, bool useFormatAutoScale);

}  // namespace vnx::graphs
