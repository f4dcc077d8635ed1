#pragma once
// Documents shown in the desktop's own viewer for their type (text, word
// processor, PDF). Outside programs are started with argument lists only.

#include <filesystem>

namespace vnx::platform {

// Opens file with the desktop's default application; false when none started.
bool openWithDesktop(const std::filesystem::path& file);

}  // namespace vnx::platform
