/*
 * Manages the customer folders of the test library: it finds the library root ("vnxdata" in any
 * case) under the program folder, lists the customers, and adds, copies, renames and deletes them
 * through user prompts. Each customer path comes from customerFolder, which refuses names that
 * fail nameFault and matches an existing folder in any case, so a name differing only in case
 * finds that folder. Links are never followed, whether listing, copying, checking or deleting. A
 * rename carries the current test's path in state along with its folder, and a delete refuses the
 * current test's folder and the two fixed folders.
 */
#include "core/store/library_folders.h"

#include <algorithm>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/store/check_name.h"

namespace vnx::store {

namespace fs = std::filesystem;

namespace {

using common::kParagraph;

// Compares upper-cased forms first and falls back to the exact bytes only on a tie, so "b" sorts
// before "C", and "ABC" before "abc" ('A' < 'a'), giving a stable order.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string ua = common::toUpperAscii(a);
  const std::string ub = common::toUpperAscii(b);
  return ua != ub ? ua < ub : a < b;
}

// A real folder, not a link to one.
bool isPlainFolder(const fs::path& path) {
  // symlink_status describes a link itself, so a link to a folder is not a directory here; on an
  // error the status is not-found and the answer is false.
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

// A dangling link still counts as existing, so its name is taken.
bool existsNoFollow(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// With an error code, equivalent gives false when either path is missing; both paths must exist
// and be non-empty.
bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

// The folder holding the current test, when there is one on disk.
fs::path currentTestFolder(const shell::AppState& state) {
  // Empty when no test is current.
  if (state.CurrentTestPath.empty()) return {};
  return common::nativePath(state.CurrentTestPath).parent_path();
}

// A customer name typed by the user, tested by the name rule (no extension).
std::optional<std::string> checkedCustomerName(const shell::AppState& state,
                                               common::Prompts& prompts, const std::string& typed) {
  // An empty result or kNameRejected both count as refusal; the existence check matches any case,
  // so "acme" is refused when "ACME" exists.
  const std::string name = CheckName(typed, customerWord(state), false, prompts);
  if (name.empty() || name == kNameRejected) return std::nullopt;
  if (existsNoFollow(customerFolder(state, name))) {
    prompts.message("Add New " + customerWord(state),
                    "This " + customerWord(state) + " Name already exists.");
    return std::nullopt;
  }
  return name;
}

void reportMade(const shell::AppState& state, common::Prompts& prompts, const std::string& name) {
  prompts.message("Add New " + customerWord(state), name + " Added to end of list.");
}

}  // namespace

// Test breaks out of the switch to the return below, so every path returns a word.
std::string kindWord(SpecFileKind kind) {
  switch (kind) {
    case SpecFileKind::Engine:
      return "Engine";
    case SpecFileKind::Vehicle:
      return "Vehicle";
    case SpecFileKind::Test:
      break;
  }
  return "Test";
}

std::string customerWord(const shell::AppState& state) {
  return state.prefs.customerLabel();
}

// The first entry named "vnxdata" in any case, otherwise programFolder/vnxdata, which may not
// exist yet.
fs::path libraryRoot(const shell::AppState& state) {
  return common::findIgnoringCase(state.programFolder, "vnxdata")
      .value_or(state.programFolder / "vnxdata");
}

fs::path customerFolder(const shell::AppState& state, const std::string& customer) {
  // A name that breaks the rule could name a folder outside the library.
  if (nameFault(customer)) return {};
  const fs::path root = libraryRoot(state);
  return common::findIgnoringCase(root, customer).value_or(root / customer);
}

// Engine with examples gives "XEngine"; any other kind names the Vehicle folder.
fs::path specFileFolder(const shell::AppState& state, SpecFileKind kind, bool examples) {
  std::string name = kind == SpecFileKind::Engine ? "Engine" : "Vehicle";
  if (examples) name.insert(0, "X");
  return common::findIgnoringCase(state.programFolder, name).value_or(state.programFolder / name);
}

std::vector<std::string> listCustomers(const shell::AppState& state) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing root or an error while listing ends the loop quietly, giving what was gathered so
  // far.
  for (fs::directory_iterator it(libraryRoot(state), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!isPlainFolder(it->path()) || nameFault(name)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), lessIgnoringCase);
  return names;
}

std::string currentCustomer(const shell::AppState& state) {
  const fs::path folder = currentTestFolder(state);
  // Only a folder directly inside the library root is a customer; a test opened from anywhere else
  // reports "My-Tests".
  if (!folder.empty() && sameFolder(folder.parent_path(), libraryRoot(state)))
    return folder.filename().string();
  return "My-Tests";
}

bool isExamplesFolder(const std::string& customer) {
  return common::equalsIgnoreCase(customer, "EXAMPLES");
}
bool isMyTestsFolder(const std::string& customer) {
  return common::equalsIgnoreCase(customer, "My-Tests");
}

std::optional<std::string> addCustomer(shell::AppState& state, common::Prompts& prompts) {
  const std::string word = customerWord(state);
  const auto typed = prompts.input("Add New " + word,
                                   "Enter a New " + word + " Name, to be added to this list.", "");
  // Cancel or blank input makes nothing.
  if (!typed || common::trimBlanks(*typed).empty()) return std::nullopt;
  return makeCustomerFolder(state, prompts, *typed);
}

std::optional<std::string> makeCustomerFolder(shell::AppState& state, common::Prompts& prompts,
                                              const std::string& typed) {
  const auto name = checkedCustomerName(state, prompts, typed);
  if (!name) return std::nullopt;
  std::error_code ec;
  // The library root is made first when missing.
  fs::create_directories(libraryRoot(state), ec);
  // create_directory returns false without an error when the folder already exists, hence the
  // fallback text.
  if (!fs::create_directory(customerFolder(state, *name), ec) || ec) {
    prompts.message("Add New " + customerWord(state),
                    "Error encountered making new " + customerWord(state) + ".  " +
                        (ec ? ec.message() : std::string("The folder already exists.")),
                    common::Icon::Warning);
    return std::nullopt;
  }
  reportMade(state, prompts, *name);
  return name;
}

std::optional<std::string> copyCustomer(shell::AppState& state, common::Prompts& prompts,
                                        const std::string& customer) {
  const std::string word = customerWord(state);
  const fs::path from = customerFolder(state, customer);
  // A faulty name gives an empty path, and a link is not a real folder: nothing is copied.
  if (from.empty() || !isPlainFolder(from)) return std::nullopt;
  const auto typed = prompts.input("Add New " + word,
                                   "Enter a New " + word + " Name to call this copy of " + customer,
                                   "Copy of " + customer);
  if (!typed || common::trimBlanks(*typed).empty()) return std::nullopt;
  const auto name = checkedCustomerName(state, prompts, *typed);
  if (!name) return std::nullopt;
  const fs::path to = customerFolder(state, *name);
  std::error_code ec;
  if (!fs::create_directory(to, ec) || ec) {
    prompts.message("Add New " + word,
                    "Error encountered making new " + word + ".  " + ec.message(),
                    common::Icon::Warning);
    return std::nullopt;
  }
  // Every file of the folder; links and sub-folders are not part of a customer.
  std::vector<fs::path> copied;
  std::string failure;
  // The copy stops at the first file that fails to copy.
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    if (!fs::is_regular_file(fs::symlink_status(it->path(), sec))) continue;
    const fs::path target = to / it->path().filename();
    const auto result = common::copyFileAtomic(it->path(), target);
    if (!result) {
      failure = it->path().filename().string() + ": " + result.error;
      break;
    }
    copied.push_back(target);
  }
  // An error while listing counts as a failure too.
  if (ec && failure.empty()) failure = ec.message();
  if (!failure.empty()) {
    // No half copy is left behind: only what this copy made is removed.
    std::error_code rec;
    // Only the files this copy made are removed, then the new folder.
    for (const auto& file : copied) fs::remove(file, rec);
    fs::remove(to, rec);
    prompts.message("Add New " + word, "Error encountered making new " + word + ".  " + failure,
                    common::Icon::Warning);
    return std::nullopt;
  }
  reportMade(state, prompts, *name);
  return name;
}

std::optional<std::string> renameCustomer(shell::AppState& state, common::Prompts& prompts,
                                          const std::string& customer) {
  const std::string word = customerWord(state);
  const fs::path from = customerFolder(state, customer);
  if (from.empty() || !isPlainFolder(from)) return std::nullopt;
  const auto typed = prompts.input("Rename " + word,
                                   "Enter a New " + word + " Name to call this " + word, customer);
  if (!typed || common::trimBlanks(*typed).empty()) return std::nullopt;
  const std::string name = CheckName(*typed, word, false, prompts);
  // An identical name does nothing; a change of case alone passes.
  if (name.empty() || name == kNameRejected || name == customer) return std::nullopt;
  // The typed spelling is used as it stands, so a case-only rename gives the folder the new case.
  const fs::path to = libraryRoot(state) / name;
  // A folder of the same name in any case is another customer; only a change
  // of case may name the folder itself.
  const fs::path existing = customerFolder(state, name);
  // In a case-only rename the match found is the folder itself, which sameFolder lets through.
  if (existsNoFollow(existing) && !sameFolder(from, existing)) {
    prompts.message("Rename " + word, "This " + word + " Name already exists.");
    return std::nullopt;
  }
  // Decided before the rename: afterwards the old path is gone and equivalent would fail.
  const bool holdsCurrent = sameFolder(currentTestFolder(state), from);
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    prompts.message("Rename " + word, "Error encountered making new " + word + ".  " + ec.message(),
                    common::Icon::Warning);
    return std::nullopt;
  }
  if (holdsCurrent) {
    // The current test moved with its folder.
    const fs::path moved = to / common::nativePath(state.CurrentTestPath).filename();
    // Only the path and folder change; the file name and CurrentTestName stay as they were.
    state.CurrentTestPath = moved.string();
    state.CurrentTestFolder = to.string();
  }
  prompts.message("Rename " + word,
                  customer + " Renamed as " + name + " and added to end of list.");
  return name;
}

bool deleteCustomer(shell::AppState& state, common::Prompts& prompts, const std::string& customer) {
  const std::string word = customerWord(state);
  const fs::path folder = customerFolder(state, customer);
  // The fixed folders are refused by name in any case, before any disk check.
  if (isExamplesFolder(customer) || isMyTestsFolder(customer)) {
    prompts.message("Delete " + customer,
                    "You can not delete the " + word + " called " + customer + ".");
    return false;
  }
  if (sameFolder(currentTestFolder(state), folder)) {
    prompts.message("Delete " + customer,
                    "You can not delete the " + word + " called " + customer + ", as this is the " +
                        word + " where the current test " + state.CurrentTestName + " is stored.");
    return false;
  }
  // Only a real folder of the library; a link is never followed.
  if (folder.empty() || !isPlainFolder(folder)) return false;
  const auto answer = prompts.ask(
      "Delete " + customer,
      "Permanently Delete the " + word + " called " + customer + " ?" + std::string(kParagraph) +
          "Note that this will delete all tests contained in this " + word + " .",
      common::Buttons::YesNoCancel, common::Icon::Question);
  if (answer != common::Answer::Yes) return false;
  std::error_code ec;
  std::vector<fs::path> files;
  // Entries are gathered first and removed after the listing ends, not during it.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    const auto status = fs::symlink_status(it->path(), sec);
    // Files and links themselves; a sub-folder is not the library's and stays.
    if (fs::is_regular_file(status) || fs::is_symlink(status)) files.push_back(it->path());
  }
  // Each remove overwrites ec, so the folder's removal decides the outcome; a sub-folder left
  // inside makes it fail and the delete is reported as failed.
  for (const auto& file : files) fs::remove(file, ec);
  fs::remove(folder, ec);
  if (ec) {
    prompts.message("Delete " + customer, ec.message(), common::Icon::Warning);
    return false;
  }
  prompts.message("Delete " + customer, customer + " Deleted.");
  return true;
}

}  // namespace vnx::store
