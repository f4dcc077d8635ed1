/*
 * Checks the name of a test a command is about to write and, when it can be used, gives back the
 * full path of its .CFG file; otherwise it gives a one-line refusal. checkOutputTestName runs its
 * checks in a fixed order: the name as typed, then the folder, then lengths, then links on the
 * test's files. Each refusal goes through refused, so a result holds either a path or an error.
 * resolveFolder resolves the folder through the system and keeps any missing part as typed.
 * nameMax gives the file-name limit for a folder, and the same limit is then used to judge both
 * the name and the longest scratch name.
 */
#include "core/store/output_test_name.h"

#include <unistd.h>

#include <climits>
#include <optional>
#include <system_error>

#include "core/common/number_text.h"
#include "core/store/check_name.h"
#include "core/store/install_journal.h"

namespace vnx::store {

namespace fs = std::filesystem;

namespace {

// The longest decoration of a test's name on its way into place: ".~dl-NAME.DAT".
constexpr std::size_t kScratchDecoration = 5 + 4;

OutputTestName refused(std::string error) {
  OutputTestName result;
  result.error = std::move(error);
  return result;
}

bool isLink(const fs::path& p) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(p, ec));
}

// The longest file name the folder's file system takes.
std::size_t nameMax(const fs::path& folder) {
  const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 on error or when there is no fixed limit, and 0 is not a usable limit
  // either, so both fall back to 255.
  return max > 0 ? static_cast<std::size_t>(max) : 255;
}

// The deepest existing folder of path resolved by the system, and the rest
// as given. nullopt when the rest holds ".." (the system would not find it).
std::optional<fs::path> resolveFolder(const fs::path& folder, bool& exists) {
  std::error_code ec;
  fs::path existing = folder;
  fs::path rest;
  while (!fs::exists(existing, ec)) {
    if (!existing.has_relative_path()) return std::nullopt;
    rest = rest.empty() ? existing.filename() : existing.filename() / rest;
    existing = existing.parent_path();
  }
  exists = rest.empty();
  for (const auto& part : rest)
    if (part == "..") return std::nullopt;
  fs::path real = fs::canonical(existing, ec);
  if (ec) return std::nullopt;
  return rest.empty() ? real : real / rest;
}

}  // namespace

OutputTestName checkOutputTestName(std::string_view given, const fs::path& base, bool makeFolders) {
  if (given.empty()) return refused("no test name was given");
  const std::string shown(given);
  // A relative name is taken from base, never from the process's working folder.
  const fs::path typed = fs::path(shown).is_absolute() ? fs::path(shown) : base / shown;
  const std::string last = typed.filename().string();
  std::error_code ec;
  // A trailing slash, an empty last part, "." or "..", or an existing folder all mean a folder was
  // named rather than a test.
  if (given.back() == '/' || last.empty() || last == "." || last == ".." ||
      fs::is_directory(typed, ec))
    return refused(shown + " names a folder; give the test's name (FOLDER/NAME.CFG)");
  if (isLink(typed)) return refused(shown + " is a symbolic link; give the test's own name");

  // A bare name gets ".CFG". Any other extension is refused, while ".cfg" in any case is accepted
  // as typed. Either way the extension is 4 characters, so the stem is the name less 4.
  std::string name = last;
  const std::string ext = fs::path(name).extension().string();
  if (ext.empty())
    name += ".CFG";
  else if (!common::equalsIgnoreCase(ext, ".CFG"))
    return refused(shown + ": the test must be named NAME.CFG");
  const std::string stem = name.substr(0, name.size() - 4);
  if (const auto fault = nameFault(name)) {
    if (fault->kind == NameFault::ForbiddenCharacter)
      return refused(name + ": a test's name may not hold the character " +
                     std::string(1, fault->character));
    if (name.front() == '.')
      return refused(name +
                     ": a test's name may not begin with a dot (the library would not list it)");
    // A name that is too long for the file system skips this generic refusal and falls through to
    // the length check below, which states the limit.
    if (name.size() <= nameMax(typed.parent_path()))
      return refused(name +
                     " is not a usable test name (no control characters, no final dot or blank)");
  }

  bool folderExists = false;
  const auto folder = resolveFolder(typed.parent_path(), folderExists);
  // nullopt covers a ".." in the missing part and a folder the system cannot resolve. A missing
  // folder is accepted only when the caller makes it.
  if (!folder || (!folderExists && !makeFolders))
    return refused("the folder " + typed.parent_path().string() + " does not exist");
  if (folderExists && !fs::is_directory(*folder, ec))
    return refused("can not put a test in " + typed.parent_path().string() +
                   ": it is not a folder");
  // Checked where the files go: a folder that does not exist yet takes its parent's limit.
  fs::path measured = *folder;
  while (!fs::exists(measured, ec) && measured.has_relative_path())
    measured = measured.parent_path();
  const std::size_t longest = nameMax(measured);
  if (stem.size() + kScratchDecoration > longest)
    return refused(name + " is too long for this file system (at most " +
                   std::to_string(longest - kScratchDecoration) + " characters before .CFG)");
  const fs::path cfg = *folder / name;
  // The longest scratch path must stay below PATH_MAX, not just the .CFG path itself.
  if (cfg.native().size() + kScratchDecoration >= PATH_MAX)
    return refused(cfg.string() + " is too long a path for this system");

  // A test file under the name that is a link would send the writes elsewhere.
  const fs::path testBase = *folder / stem;
  // Both cases of each extension are checked, because on a case-sensitive file system either
  // spelling may exist beside the test.
  for (const char* e : {".CFG", ".DAT", ".LAP", ".cfg", ".dat", ".lap"})
    if (isLink(withExtension(testBase, e)))
      return refused(withExtension(testBase, e).string() +
                     " is a symbolic link; the test's files must be its own");
  OutputTestName result;
  result.cfg = cfg;
  return result;
}

}  // namespace vnx::store
