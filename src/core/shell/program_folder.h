#pragma once
// The program folder: a writable folder holding the settings, the library of
// tests and the files supplied with the program.

#include <filesystem>
#include <optional>
#include <string>

namespace vnx::shell {

// The folder to use: the one given, else $XDG_DATA_HOME/varnix-analyzer, else
// ~/.local/share/varnix-analyzer.
std::filesystem::path programFolderFor(const std::optional<std::filesystem::path>& given);

// The data seed of this installation or build tree, or nullopt when none is found.
std::optional<std::filesystem::path> findSeedFolder();

// Creates the program folder when missing and copies every seed file it lacks
// (existing files are never overwritten). Returns an error text on failure.
std::optional<std::string> prepareProgramFolder(const std::filesystem::path& folder,
                                                const std::optional<std::filesystem::path>& seed);

}  // namespace vnx::shell
