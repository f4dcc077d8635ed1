// Where spec files are read from and written to, and how paths stored inside
// them are brought onto this machine.

#include <system_error>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/store/history_copy.h"
#include "core/store/spec_file_internal.h"

namespace vnx::store {

namespace {

using namespace detail;

// Paths handed in by callers are native when they start with "/"; anything else
// (a relative name, a stored "\vnxdata\..." or "D:\...") is taken relative to a
// folder of the program, never to the current directory.
bool isNativeAbsolute(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

// A path starting with "/" is taken as it stands, made native; any other text is resolved under
// root, so a stored Windows path never depends on the current directory.
fs::path underOrAbsolute(const fs::path& root, std::string_view path) {
  if (isNativeAbsolute(path)) return common::nativePath(path);
  return common::resolveUnder(root, path);
}

bool pathExists(const fs::path& path) {
  // The error_code overload turns a permission or I/O error into "does not exist" instead of an
  // exception.
  std::error_code ec;
  return fs::exists(path, ec);
}

fs::path normalised(const fs::path& path) {
  std::error_code ec;
  // weakly_canonical resolves the existing part of the path through links; when it fails, the
  // lexical normal form is used so that comparisons still work.
  fs::path result = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : result;
}

// One stored path as a path here. An absolute path that exists, or that already
// lies in the program folder, stays; others move to root/<last folder>/<file>.
std::string settleOne(const shell::AppState& state, std::string_view stored, std::string_view root,
                      std::string_view untitled, bool fromMasterFolder) {
  // Example: with root "vnxdata", a stored "C:\old\vnxdata\Race1.CFG" whose last folder is
  // "vnxdata" becomes state.file("vnxdata/Race1.CFG"), since the folder is not repeated. With root
  // "", a last folder "Vehicle" is kept, giving "Vehicle/Car.CFG".
  const std::string_view text = common::trimBlanks(stored);
  if (text.empty()) return state.file(untitled).string();
  // A path from the master folder skips this check and is always moved under the program folder.
  if (!fromMasterFolder && isNativeAbsolute(text)) {
    const fs::path native = common::nativePath(text);
    if (pathExists(native) || isInsideFolder(native, state.programFolder)) return native.string();
  }
  const auto parts = common::SplitPath(text);
  // A stored path with no file name gets the same "Untitled" default as an empty one.
  if (parts.fileName.empty()) return state.file(untitled).string();
  std::string relative(root);
  if (!relative.empty()) relative += '/';
  // The case-insensitive compare keeps a last folder equal to root from appearing twice.
  if (!parts.lastFolder.empty() && !common::equalsIgnoreCase(parts.lastFolder, root))
    relative += parts.lastFolder + '/';
  relative += parts.fileName;
  return state.file(relative).string();
}

// Control characters, DEL, separators and ':' become '_', as does a leading '.'; for example
// ".a:b" becomes "_a_b". The result is one file-name part.
std::string safeNamePart(std::string_view text) {
  std::string name(text);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') c = '_';
  }
  if (!name.empty() && name.front() == '.') name.front() = '_';
  return name;
}

}  // namespace

namespace detail {

fs::path openPathFor(const shell::AppState& state, OpenMode mode, std::string_view path,
                     SpecFileKind kind) {
  // WorkingCopy ignores the path. CurrentFolder resolves it beside the current test, or in the
  // library when no test is loaded. Every mode not listed goes through namedTargetPath.
  switch (mode) {
    case OpenMode::WorkingCopy:
      return state.workingCopyPath();
    case OpenMode::CurrentFolder: {
      const fs::path folder = state.CurrentTestPath.empty()
                                  ? state.file("vnxdata")
                                  : common::nativePath(state.CurrentTestPath).parent_path();
      return underOrAbsolute(folder, path);
    }
    case OpenMode::History:
    case OpenMode::HistoryPreview:
      return underOrAbsolute(state.file("KQHISTRY"), path);
    default:
      return namedTargetPath(state, path, kind);
  }
}

fs::path namedTargetPath(const shell::AppState& state, std::string_view target, SpecFileKind kind) {
  // Tests live in the library; engine and vehicle files in their own program folders.
  const fs::path root = kind == SpecFileKind::Test ? state.file("vnxdata") : state.programFolder;
  return underOrAbsolute(root, target);
}

void settlePaths(const shell::AppState& state, TestPaths& paths) {
  // The master check looks only at the test path, but it applies to all three paths, so a master
  // test's vehicle and engine files move as well.
  const bool master = common::startsWithIgnoreCase(common::trimBlanks(paths.test), kMasterFolder);
  paths.test = settleOne(state, paths.test, "vnxdata", "vnxdata/Untitled", master);
  paths.vehicle = settleOne(state, paths.vehicle, "", "Vehicle/Untitled", master);
  paths.engine = settleOne(state, paths.engine, "", "Engine/Untitled", master);
}

std::optional<fs::path> examplesRedirect(const fs::path& target) {
  // A redirect happens only when the direct parent folder is "EXAMPLES" in any case and the
  // generic path contains a "/VNXDATA/" folder. For example, ".../vnxdata/Examples/R.CFG" becomes
  // ".../vnxdata/My-Tests/R.CFG", using an existing folder of any spelling.
  const fs::path folder = target.parent_path();
  if (!common::equalsIgnoreCase(folder.filename().string(), "EXAMPLES")) return std::nullopt;
  if (common::toUpperAscii(target.generic_string()).find("/VNXDATA/") == std::string::npos)
    return std::nullopt;
  const fs::path library = folder.parent_path();
  const fs::path myTests =
      common::findIgnoringCase(library, "My-Tests").value_or(library / "My-Tests");
  return myTests / target.filename();
}

// The paths are compared element by element, not as strings: "/opt/vnxold/a" is not inside
// "/opt/vnx". The path must also have at least one element beyond the folder, so a folder is not
// inside itself.
bool isInsideFolder(const fs::path& path, const fs::path& folder) {
  if (folder.empty()) return false;
  const fs::path p = normalised(path);
  const fs::path f = normalised(folder);
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;  // the trailing "" of a folder written with a final "/"
    if (pi == p.end() || *pi != *fi) return false;
  }
  return pi != p.end();
}

bool samePath(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // When both files exist, filesystem equivalence also matches links. Otherwise, or when the two
  // don't both exist, the normalised forms are compared.
  if (pathExists(a) && pathExists(b)) return fs::equivalent(a, b, ec) && !ec;
  return normalised(a) == normalised(b);
}

std::string folderOf(std::string_view path) {
  if (path.empty()) return {};
  return common::nativePath(path).parent_path().string();
}

void setNames(shell::AppState& state) {
  // The four names are derived from the stored paths and must be set again after any of those
  // paths changes.
  state.CurrentTestName = common::SplitPath(state.CurrentTestPath).fileName;
  state.CurrentTestFolder = common::SplitPath(state.CurrentTestPath).lastFolder;
  state.vehicleName = common::SplitPath(state.VehicleSpecPath).fileName;
  state.engineName = common::SplitPath(state.EngineSpecPath).fileName;
}

const std::string& currentFileOf(const shell::AppState& state, SpecFileKind kind) {
  switch (kind) {
    case SpecFileKind::Engine:
      return state.EngineSpecPath;
    case SpecFileKind::Vehicle:
      return state.VehicleSpecPath;
    case SpecFileKind::Test:
      break;
  }
  return state.CurrentTestPath;
}

bool acceptableFileName(std::string_view name) {
  // The leading-'.' test also rejects "." and ".."; unlike safeNamePart, this check accepts ':'.
  if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

}  // namespace detail

fs::path historyCopyPath(const shell::AppState& state, std::string_view testPath) {
  const auto parts = common::SplitPath(testPath);
  // The name is lastFolder_baseName.CFG, so tests with the same folder name and base name share
  // one history copy. An empty base name is written as "Untitled".
  std::string name = safeNamePart(parts.lastFolder) + "_" +
                     safeNamePart(parts.baseName.empty() ? "Untitled" : parts.baseName) + ".CFG";
  return state.file("KQHISTRY") / name;
}

}  // namespace vnx::store
