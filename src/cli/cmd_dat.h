#pragma once
// Shared by the commands that read a test's .DAT (dump, header).

#include <filesystem>
#include <string>

namespace vnx::cli {

// The test's own .DAT beside its .CFG, in whatever case it was written.
std::filesystem::path datFileOf(const std::string& cfg);

}  // namespace vnx::cli
