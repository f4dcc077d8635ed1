/*
 * Chooses the program folder, finds the data seed installed with the program, and prepares the
 * folder by creating its fixed subfolders and copying in any seed files it lacks.
 * prepareProgramFolder takes a folder from programFolderFor and a seed from findSeedFolder, and
 * reports a failed step as an error text.
 */
#include "core/shell/program_folder.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace vnx::shell {

fs::path programFolderFor(const std::optional<fs::path>& given) {
  if (given && !given->empty()) return fs::absolute(*given);
  // An empty or relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "varnix-analyzer";
  const char* home = std::getenv("HOME");
  // Without HOME the folder is relative to the working directory.
  return fs::path(home && *home ? home : ".") / ".local" / "share" / "varnix-analyzer";
}

std::optional<fs::path> findSeedFolder() {
  std::error_code ec;
  std::vector<fs::path> candidates;
  // An installed program finds its seed beside its own bin folder, wherever it was installed.
  if (fs::path exe = fs::read_symlink("/proc/self/exe", ec); !ec)
    candidates.push_back(exe.parent_path().parent_path() / "share" / "varnix-analyzer" / "seed");
  candidates.emplace_back(VNX_INSTALL_SEED_DIR);
  candidates.emplace_back(VNX_BUILD_SEED_DIR);
  // The first existing directory wins, so the one beside the executable comes before the
  // configured install path, and that before the build tree.
  for (const auto& c : candidates)
    if (fs::is_directory(c, ec)) return c;
  return std::nullopt;
}

std::optional<std::string> prepareProgramFolder(const fs::path& folder,
                                                const std::optional<fs::path>& seed) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder))
    return "Can't make the program folder " + folder.string() + ": " + ec.message();
  // The library and spec-file folders every program folder has, even when empty.
  for (const char* sub : {"vnxdata/EXAMPLES", "vnxdata/My-Tests", "Vehicle", "Engine"}) {
    fs::create_directories(folder / sub, ec);
    if (ec) return "Can't make the folder " + (folder / sub).string() + ": " + ec.message();
  }
  if (!seed) return std::nullopt;
  // Only what is missing is copied: the user's own files and changes are never replaced.
  for (auto it = fs::recursive_directory_iterator(*seed, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::path target = folder / fs::relative(it->path(), *seed);
    if (it->is_symlink()) continue;
    if (it->is_directory()) {
      fs::create_directories(target, ec);
      if (ec) return "Can't make the folder " + target.string() + ": " + ec.message();
    } else if (it->is_regular_file() && !fs::exists(fs::symlink_status(target))) {
      fs::copy_file(it->path(), target, ec);
      if (ec) return "Can't copy " + target.string() + ": " + ec.message();
    }
  }
  // Reached when the loop stops on an iteration error; every other error has already returned.
  if (ec) return "Can't read the program's data folder " + seed->string() + ": " + ec.message();
  return std::nullopt;
}

}  // namespace vnx::shell
