#pragma once
// The temporary files that atomic replacement leaves when its process dies
// between creating one and renaming it: ".NAME.tmp-XXXXXX" beside NAME.

#include <filesystem>
#include <string>
#include <string_view>

namespace vnx::common {

// NAME for a temporary file name ".NAME.tmp-XXXXXX" (letters and digits after
// ".tmp-"), else empty.
std::string temporaryTarget(std::string_view fileName);

// Removes file when it is such a temporary file and no running writer holds
// it (a writer keeps it locked until it is renamed). True when it was removed.
bool removeIfAbandoned(const std::filesystem::path& file);

}  // namespace vnx::common
