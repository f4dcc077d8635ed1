// SaveSpecFile: the single writer of test files, engine and vehicle spec files,
// the WorkingCopy and history copies. Every file is built whole in memory and
// replaced atomically, so a failed save leaves the old file as it was.

#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/shell/history_log.h"
#include "core/store/history_copy.h"
#include "core/store/install_journal.h"
#include "core/store/spec_file_internal.h"

namespace vnx::store {

namespace {

using namespace detail;

constexpr std::string_view kFloppyProblem =
    "Problem writing to Floppy Disk.  Be sure a formatted disk with plenty of unused space is "
    "installed and the disk drive door is closed.";
constexpr std::string_view kCopyProblem =
    "Problem copying either the '.DAT' and '.LAP' file for this file.";

// One value is one line: a line break inside a value would shift every later item.
std::string singleLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

// A comment block and its end mark. Blank lines are left out, as reading drops
// them anyway. A comment line that reads "-9999" would end the block early on the
// next read and shift the rest of the file, so it gets a trailing blank.
void writeBlock(common::LineWriter& w, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    std::string_view line =
        text.substr(start, lf == std::string_view::npos ? text.npos : lf - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == kBlockEnd)
      w.line("-9999 ");
    else if (!common::trimBlanks(line).empty())
      w.line(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  w.line(kBlockEnd);
}

std::string testBytes(const shell::AppState& state, std::string_view header,
                      std::string_view ownPath) {
  common::LineWriter w;
  w.line(header);
  for (const std::string& value : state.specs) w.line(singleLine(value));
  // This edition always writes the long form.
  for (int row = 1; row <= channels::kChannelRows; ++row) {
    const channels::ChannelSpec& spec = state.channels[row];
    w.number(spec.kind);
    w.number(spec.used);
    w.line(singleLine(spec.name));
    w.line(singleLine(spec.sensor));
  }
  writeBlock(w, state.comments.TestComments);
  writeBlock(w, state.comments.EngineComments);
  writeBlock(w, state.comments.VehicleComments);
  w.line(singleLine(ownPath));
  w.line(singleLine(state.VehicleSpecPath));
  w.line(singleLine(state.EngineSpecPath));
  writeBlock(w, state.comments.UserRecordComments);
  writeBlock(w, state.comments.ExtraComments);
  return w.take();
}

std::string specSetBytes(const shell::AppState& state, SpecFileKind kind,
                         std::string_view ownPath) {
  const bool engine = kind == SpecFileKind::Engine;
  common::LineWriter w;
  w.line(std::string(shell::EditionMagic(state.edition)) + std::string(kindSuffix(kind)));
  const SpecRange range = specRange(kind);
  for (int i = range.first; i <= range.last; ++i) w.line(singleLine(state.specs[i]));
  writeBlock(w, engine ? state.comments.EngineComments : state.comments.VehicleComments);
  w.line(singleLine(state.CurrentTestPath));
  w.line(singleLine(engine ? state.VehicleSpecPath : ownPath));
  w.line(singleLine(engine ? ownPath : state.EngineSpecPath));
  return w.take();
}

// Test time and date come from memory; the dyno edition's peak results never
// belong to a test of this edition.
void refreshWrittenFields(shell::AppState& state) {
  state.specs[specPos(3, 24)] = state.testTime;
  state.specs[specPos(3, 25)] = state.testDate;
  for (int f = 45; f <= 48; ++f) state.specs[specPos(3, f)] = "-99";
}

bool isFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool writeTarget(const shell::AppState& state, common::Prompts& prompts, const fs::path& file,
                 std::string_view bytes, bool floppy) {
  const fs::path folder = file.parent_path();
  common::FileResult written = common::writeFileAtomic(file, bytes);
  bool folderMissing = !written && !isFolder(folder);
  if (folderMissing && !floppy &&
      common::equalsIgnoreCase(folder.lexically_normal().string(),
                               state.file("vnxdata/My-Tests").lexically_normal().string())) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    written = common::writeFileAtomic(file, bytes);
    folderMissing = !written && !isFolder(folder);
  }
  if (written) return true;
  if (floppy)
    showMessage(prompts, kFloppyProblem);
  else if (folderMissing)
    showMessage(prompts, written.error + std::string(kParagraph) +
                             "Can't find this folder (directory):" + std::string(kLineBreak) +
                             folder.string());
  else
    showMessage(prompts, written.error);
  showMessage(prompts, "Error number: " + intText(written.errorNumber));
  return false;
}

// Copies oldFolder/oldBase + ext to newFolder/newBase + ext, extensions in any case.
bool copyCompanion(const fs::path& oldFolder, const std::string& oldBase, const fs::path& newFolder,
                   const std::string& newBase, const std::string& ext, bool anyCase) {
  if (oldBase.empty() || newBase.empty()) return false;
  const fs::path source =
      common::findIgnoringCase(oldFolder, oldBase + ext).value_or(oldFolder / (oldBase + ext));
  const std::string sourceExt = source.extension().string();
  // The new base name exactly as given: a test whose name differs only in case
  // is another test, with its own files.
  // (Removable media ignore case: there the test's file under any spelling is replaced.)
  fs::path target = anyCase ? common::findIgnoringCase(newFolder, newBase + ext).value_or(fs::path())
                            : existingTestFile(newFolder / newBase, ext.c_str());
  if (target.empty()) target = newFolder / (newBase + (sourceExt.empty() ? ext : sourceExt));
  std::error_code linkEc;
  if (target != source && fs::equivalent(source, target, linkEc)) {
    // A second name of the source (a hard link): the new test gets a file of
    // its own, copied aside and renamed over that name only.
    const fs::path aside = newFolder / ("." + target.filename().string() + ".tmp-Linked");
    if (!common::copyFileAtomic(source, aside)) return false;
    fs::rename(aside, target, linkEc);
    if (!linkEc) return true;
    fs::remove(aside, linkEc);
    return false;
  }
  if (common::copyFileAtomic(source, target)) return true;
  // Once more after removing the target, which is never the source itself.
  if (!samePath(source, target)) {
    std::error_code ec;
    fs::remove(target, ec);
  }
  return static_cast<bool>(common::copyFileAtomic(source, target));
}

// The three files of a test travel together: .DAT and .LAP follow the .CFG.
void copyCompanions(shell::AppState& state, common::Prompts& prompts, const fs::path& file,
                    bool floppy) {
  const fs::path oldPath = common::nativePath(state.CurrentTestPath);
  const fs::path oldFolder = oldPath.parent_path();
  const std::string oldBase = common::SplitPath(oldPath.string()).baseName;
  const fs::path newFolder = file.parent_path();
  const std::string newBase = common::SplitPath(file.string()).baseName;
  bool copied = copyCompanion(oldFolder, oldBase, newFolder, newBase, ".DAT", floppy);
  copied = copyCompanion(oldFolder, oldBase, newFolder, newBase, ".LAP", floppy) && copied;
  if (!copied) {
    showMessage(prompts, kCopyProblem);
    return;
  }
  auto& pageOff = state.settings.InfoPageOff[8];
  if (pageOff != shell::kInfoPageNotShown) return;
  const std::string text = "Copied '.DAT' and '.LAP' files also from:" + std::string(kLineBreak) +
                           (oldFolder / oldBase).string() + std::string(kParagraph) +
                           "To:" + std::string(kLineBreak) + (newFolder / newBase).string() +
                           std::string(kParagraph) +
                           "This is done each time a test is saved because each test is made "
                           "up of 3 files.";
  if (prompts.infoPage(8, text)) pageOff = shell::kInfoPageSwitchedOff;
}

bool hasCfgExtension(const fs::path& path) {
  return common::equalsIgnoreCase(path.extension().string(), ".CFG");
}

}  // namespace

SpecFileResult SaveSpecFile(shell::AppState& state, SaveMode mode, std::string_view target,
                            common::Prompts& prompts, SpecFileKind kind, bool dialog, bool floppy) {
  // The WorkingCopy and the history copies are always tests.
  if (mode == SaveMode::WorkingCopy || mode == SaveMode::History) kind = SpecFileKind::Test;
  const bool test = kind == SpecFileKind::Test;
  SpecFileResult result;
  std::string chosen(target);
  int m = static_cast<int>(mode);

  if (dialog) {
    const std::string& current = currentFileOf(state, kind);
    const auto picked = prompts.pickFile({"Save a File", "All Files (*.*)|*.*",
                                          floppy ? state.driveRoot : folderOf(current),
                                          common::SplitPath(current).fileName, true});
    if (!picked || !acceptableFileName(common::SplitPath(*picked).fileName)) {
      result.failed = true;
      return result;
    }
    chosen = *picked;
    m = static_cast<int>(SaveMode::Named);
  } else if (m <= 0) {
    result.needsLibraryScreen = true;
    return result;
  }

  fs::path file;
  switch (static_cast<SaveMode>(m)) {
    case SaveMode::WorkingCopy:
      file = state.workingCopyPath();
      break;
    case SaveMode::OwnFile: {
      const std::string& own = currentFileOf(state, kind);
      if (common::trimBlanks(own).empty()) {
        result.failed = true;
        return result;
      }
      file = namedTargetPath(state, own, kind);
      // Engine and vehicle paths come from test files: written only where such
      // files belong, whatever a test file says.
      if (!test && !floppy &&
          !(hasCfgExtension(file) && isInsideFolder(file, state.programFolder))) {
        showMessage(prompts, "Can not save the spec file to:" + std::string(kLineBreak) +
                                 file.string() + std::string(kParagraph) +
                                 "Engine and vehicle spec files are saved here only as .CFG "
                                 "files in the program folder.  Use Save As to choose the file.");
        result.failed = true;
        return result;
      }
      break;
    }
    case SaveMode::Named:
      if (common::trimBlanks(chosen).empty()) {
        result.failed = true;
        return result;
      }
      file = namedTargetPath(state, chosen, kind);
      break;
    case SaveMode::History: {
      file = historyCopyPath(state, state.CurrentTestPath);
      std::error_code ec;
      fs::create_directories(file.parent_path(), ec);
      break;
    }
    default:
      result.failed = true;
      return result;
  }

  if (floppy) {
    if (common::trimBlanks(state.driveRoot).empty()) {
      showMessage(prompts, kFloppyProblem);
      result.failed = true;
      return result;
    }
    file = common::nativePath(state.driveRoot) / file.filename();
  } else if (m == 2 || m == 3) {
    if (auto redirected = examplesRedirect(file)) {
      file = *redirected;
      std::error_code ec;
      fs::create_directory(file.parent_path(), ec);
    }
  }

  std::string bytes;
  if (test) {
    refreshWrittenFields(state);
    const bool ownPathStored = m == 1 || m == 4;
    bytes = testBytes(state, m == 4 ? kHistoryMagic : shell::EditionMagic(state.edition),
                      ownPathStored ? state.CurrentTestPath : file.string());
  } else {
    bytes = specSetBytes(state, kind, file.string());
  }
  if (!writeTarget(state, prompts, file, bytes, floppy)) {
    result.failed = true;
    return result;
  }
  result.path = file.string();

  if (test && (m == 2 || m == 3)) {
    if (floppy || !samePath(file, common::nativePath(state.CurrentTestPath)))
      copyCompanions(state, prompts, file, floppy);
    if (!floppy) {
      state.TestChanged = 0;
      state.engineChanged = false;
      state.vehicleChanged = false;
      state.CurrentTestPath = file.string();
      setNames(state);
      shell::AddToHistory(state, 1);
    }
  } else if (!test && !floppy) {
    const bool engine = kind == SpecFileKind::Engine;
    (engine ? state.engineChanged : state.vehicleChanged) = false;
    std::string& own = engine ? state.EngineSpecPath : state.VehicleSpecPath;
    // After a save-as the test refers to the new file.
    if (!samePath(file, common::nativePath(own))) {
      own = file.string();
      setNames(state);
      state.TestChanged = 1;
    }
  }
  return result;
}

}  // namespace vnx::store
