/*
 * Serves the library screens for tests and spec files: listing a folder with optional run dates
 * and filter, previewing, deleting, opening and saving, with the program's questions. listTests
 * gathers and case-sorts file names, and when dates or a filter are wanted reads each file into
 * state.compare, either through readForSearch (a one-pass reader for current-form files that falls
 * back to OpenSpecFile) or through OpenSpecFile's list mode. previewOf formats what such a read
 * left in state.compare, so the list and the preview share that comparison state and each read
 * replaces the last. Reads for lists and previews use silent prompts; open and save speak to the
 * user.
 */
#include "core/store/library_tests.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "core/channels/logger_spec_fields.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/shell/history_log.h"
#include "core/store/check_name.h"
#include "core/store/library_folders.h"
#include "core/store/spec_table.h"

namespace vnx::store {

namespace fs = std::filesystem;

namespace {

using common::kParagraph;

// A first line starting with this marks a legacy file: the list shows "v1.x" for its date and a
// filter always leaves it out.
constexpr std::string_view kLegacyMagic = "VNX1100CFG-QRL";

// Compares upper-case copies so "abc" and "ABC" sort together; only when they match ignoring case
// does the plain comparison decide, which keeps the order strict, e.g. "Abc" before "abc".
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  const std::string ua = common::toUpperAscii(a);
  const std::string ub = common::toUpperAscii(b);
  return ua != ub ? ua < ub : a < b;
}

// Needs at least one character before the extension, so a name that is just ".cfg" is not taken.
bool isCfg(const std::string& name) {
  return name.size() > 4 && common::equalsIgnoreCase(name.substr(name.size() - 4), ".cfg");
}

// symlink_status looks at a link itself, so a dangling link still counts as present; an error
// reads as absent.
bool existsNoFollow(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// The compare state's SpecTable value of a set and item; specPos must give a position inside
// specs.
const std::string& field(const shell::CompareState& c, int set, int item) {
  return c.specs[static_cast<std::size_t>(specPos(set, item))];
}

// The name used in the unsaved-changes question: the engine or vehicle file name, else the current
// test's name.
std::string changedName(const shell::AppState& state, SpecFileKind kind) {
  switch (kind) {
    case SpecFileKind::Engine:
      return state.engineName;
    case SpecFileKind::Vehicle:
      return state.vehicleName;
    case SpecFileKind::Test:
      break;
  }
  return state.CurrentTestName;
}

// The lines of a file's bytes without copying them. Lines are short (most
// hold a number or nothing), so a plain loop beats a library search per line.
class LineCursor {
 public:
  explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}
  bool atEnd() const { return pos_ >= bytes_.size(); }
  // Returns the text up to the next LF, without it; a last line without LF is returned too, an
  // empty view stands for an empty line, and nullopt comes only once past the end.
  std::optional<std::string_view> next() {
    const std::size_t size = bytes_.size();
    if (pos_ >= size) return std::nullopt;
    const char* data = bytes_.data();
    const std::size_t start = pos_;
    std::size_t end = start;
    while (end < size && data[end] != '\n') ++end;
    pos_ = end < size ? end + 1 : size;
    // Only a CR just before an LF is dropped, so a last line ending in a bare CR keeps it; end >
    // start stops it looking at the byte before an empty line.
    if (end < size && end > start && data[end - 1] == '\r') --end;
    return bytes_.substr(start, end - start);
  }
  // Passes over n lines; false when the bytes end first. Counts line ends a
  // block of bytes at a time, which the compiler turns into vector code.
  bool skip(std::size_t n) {
    const std::size_t size = bytes_.size();
    const char* data = bytes_.data();
    constexpr std::size_t kBlock = 64;
    // A whole block is passed only while it holds fewer line ends than still needed, so the line
    // where the count stops is finished byte by byte below, e.g. n = 3 with two LFs in the block
    // moves pos_ 64 on with n = 1.
    while (n > 0 && pos_ + kBlock <= size) {
      std::size_t ends = 0;
      for (std::size_t j = 0; j < kBlock; ++j) ends += data[pos_ + j] == '\n' ? 1 : 0;
      if (ends >= n) break;
      n -= ends;
      pos_ += kBlock;
    }
    while (n > 0 && pos_ < size) {
      if (data[pos_++] == '\n') --n;
    }
    // Running out one line short still succeeds when the bytes end in an unterminated line, which
    // the byte loop passed as the last line.
    return n == 0 || (n == 1 && pos_ == size && size > 0 && data[size - 1] != '\n');
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// A comment block as the general reader takes it: lines up to "-9999", blank
// lines dropped, each kept line followed by CR LF unless the file ends on it.
std::string readBlock(LineCursor& lines) {
  // Stops at the "-9999" line, which is consumed, or at the end of the bytes, e.g. lines "a", "",
  // "b", "-9999" give "a", a break, "b", a break.
  std::string text;
  while (auto line = lines.next()) {
    if (*line == "-9999") break;
    if (common::trimBlanks(*line).empty()) continue;
    text += *line;
    // Being at the end after this line means it was the file's last, so no break follows it.
    if (lines.atEnd()) break;
    text += common::kLineBreak;
  }
  return text;
}

// The one-pass read of a current-form file; false for anything else.
bool quickSearchRead(shell::AppState& state, const fs::path& file, const std::string& bytes,
                     const SearchNeeds* needs) {
  LineCursor lines(bytes);
  const auto first = lines.next();
  // Only a first line exactly equal to this edition's magic takes the quick path; any other, a
  // legacy one included, is left to the caller's OpenSpecFile fallback.
  if (!first || *first != shell::EditionMagic(state.edition)) return false;
  auto& c = state.compare;
  std::size_t pending = 0;  // lines not needed, passed over together
  for (int i = 0; i < kSpecTableSize; ++i) {
    auto& value = c.specs[static_cast<std::size_t>(i)];
    if (needs && !needs->positions[static_cast<std::size_t>(i)]) {
      value.clear();
      ++pending;
      continue;
    }
    // A failure leaves state.compare part-filled; readForSearch then passes the file to
    // OpenSpecFile.
    if (pending > 0 && !lines.skip(pending)) return false;
    pending = 0;
    const auto line = lines.next();
    if (!line) return false;  // a short file keeps the general reader's defaults
    value.assign(*line);
  }
  // The comparison paths become this file and no engine or vehicle file, and earlier comments are
  // cleared before the blocks are read.
  c.testPath = file.string();
  c.vehiclePath.clear();
  c.enginePath.clear();
  c.comments = {};
  // The rest of the positions and the channel rows, which the search never reads.
  if (!lines.skip(pending + 4 * channels::kChannelRows)) return false;
  // Without the comment need the blocks stay empty; a null needs reads them all.
  if (needs && !needs->comments) return true;
  c.comments.TestComments = readBlock(lines);
  c.comments.EngineComments = readBlock(lines);
  c.comments.VehicleComments = readBlock(lines);
  // Three lines between the vehicle block and the user-record block are passed unread.
  for (int i = 0; i < 3; ++i) lines.next();
  c.comments.UserRecordComments = readBlock(lines);
  c.comments.ExtraComments = readBlock(lines);
  return true;
}

}  // namespace

// Parses the trimmed value as a whole number and indexes the list from
// readComboList(programFolder, 3, 7), or the built-in five names when that gives nothing;
// negative, unparsable or past-the-end numbers give nullopt, e.g. "2" gives the third name, "Road
// Race Laps" in the built-in list.
std::optional<std::string> typeOfRunName(const fs::path& programFolder, std::string_view value) {
  static const std::vector<std::string> kOwn = {"Type Not Used", "Circle Track Laps",
                                                "Road Race Laps", "Accel to Measure Tq/HP",
                                                "Custom (no laps/runs)"};
  const auto index = common::parseWholeNumber(common::trimBlanks(value));
  if (!index || *index < 0) return std::nullopt;
  const auto items = channels::readComboList(programFolder, 3, 7).value_or(kOwn);
  if (*index >= static_cast<long long>(items.size())) return std::nullopt;
  return items[static_cast<std::size_t>(*index)];
}

SearchNeeds searchNeeds(const FilterState& filter, std::initializer_list<int> extra) {
  SearchNeeds needs;
  // The first condition always counts, the second with include2, the third only when include2 and
  // include3 are both set.
  const int count = filter.include2 ? (filter.include3 ? 3 : 2) : 1;
  for (int i = 0; i < count; ++i) {
    const auto& c = filter.conditions[static_cast<std::size_t>(i)];
    // Only spec groups 2 through kLastSearchableSet map straight to a position; the date and time
    // groups map to set 3 items 25 and 24, and the four comment groups only raise the comment
    // flag.
    if (c.group >= 2 && c.group <= kLastSearchableSet && c.item >= 0 &&
        specPos(c.group, c.item) < kSpecTableSize)
      needs.positions[static_cast<std::size_t>(specPos(c.group, c.item))] = true;
    if (c.group == kGroupTestDate) needs.positions[static_cast<std::size_t>(specPos(3, 25))] = true;
    if (c.group == kGroupTestTime) needs.positions[static_cast<std::size_t>(specPos(3, 24))] = true;
    if (c.group == kGroupTestComments || c.group == kGroupEngineComments ||
        c.group == kGroupVehicleComments || c.group == kGroupClutchComments)
      needs.comments = true;
  }
  // Extra positions outside the table are ignored; listTests asks for the date's position this way
  // so a filtered dated list still gets its date from the quick read.
  for (int p : extra)
    if (p >= 0 && p < kSpecTableSize) needs.positions[static_cast<std::size_t>(p)] = true;
  return needs;
}

SpecFileResult readForSearch(shell::AppState& state, const fs::path& file,
                             const SearchNeeds* needs) {
  // A file far larger than any test is left to the general reader, unread here.
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  // A size or file that cannot be read also falls back to the general reader.
  if (const auto bytes = !ec && size < (1u << 20) ? common::readFileBytes(file) : std::nullopt;
      bytes && quickSearchRead(state, file, *bytes, needs)) {
    // The quick path reports a whole table and every channel row as read, with the edition's magic
    // as first line, so listTests never takes it for a legacy file.
    SpecFileResult result;
    result.path = file.string();
    result.firstLine = std::string(shell::EditionMagic(state.edition));
    result.positionsRead = kSpecTableSize;
    result.channelRowsRead = channels::kChannelRows;
    return result;
  }
  // The fallback uses silent prompts so a bad file raises no dialog during a search.
  common::SilentPrompts silent;
  return OpenSpecFile(state, OpenMode::SearchFull, file.string(), silent, SpecFileKind::Test);
}

std::string dateSortText(std::string_view date) {
  const auto first = date.find('/');
  const auto second = first == std::string_view::npos ? first : date.find('/', first + 1);
  // Splits at the second "/": "07/04/02" gives "02" + "/" + "07/04".
  if (second == std::string_view::npos) return std::string(date);
  return std::string(date.substr(second + 1)) + "/" + std::string(date.substr(0, second));
}

LibraryList listTests(shell::AppState& state, const fs::path& folder, SpecFileKind kind,
                      ListOption option, const FilterState* filter, common::Progress* progress) {
  LibraryList list;
  std::vector<std::string> names;
  std::error_code ec;
  // Iteration stops quietly at the first error, keeping what was gathered; a missing folder gives
  // an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    // The entry's own type (no extra system call); a link is not a regular file here.
    if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
    std::string name = it->path().filename().string();
    // Names starting with "." count as hidden; engine and vehicle folders keep every other regular
    // file.
    if (name.front() == '.' || (kind == SpecFileKind::Test && !isCfg(name))) continue;
    names.push_back(std::move(name));
  }
  // Sorted before any reading, so progress steps follow the list order.
  std::sort(names.begin(), names.end(), lessIgnoringCase);
  list.total = static_cast<int>(names.size());
  // Files are read only for a test list that is filtered or shows dates; every other list takes
  // the names straight from the folder.
  const bool filtering = kind == SpecFileKind::Test && filter && filter->active;
  const bool dated = kind == SpecFileKind::Test && option != ListOption::ByName;
  list.filtered = filtering;
  common::SilentPrompts silent;
  // The filter's needs plus the test date's position, so a filtered dated list has field 3,25
  // filled.
  const SearchNeeds needs = filtering ? searchNeeds(*filter, {specPos(3, 25)}) : SearchNeeds{};
  long long done = 0;
  for (const auto& name : names) {
    if (progress) {
      // Progress is stepped before each file; an abort keeps the entries gathered so far and sets
      // aborted.
      progress->step(done++, list.total, name);
      if (progress->abortRequested()) {
        list.aborted = true;
        break;
      }
    }
    if (!filtering && !dated) {
      list.entries.push_back({name, name});
      continue;
    }
    // A filtered list reads through readForSearch; an unfiltered dated one through OpenSpecFile's
    // SearchList mode.
    const auto read = filtering
                          ? readForSearch(state, folder / name, &needs)
                          : OpenSpecFile(state, OpenMode::SearchList, (folder / name).string(),
                                         silent, SpecFileKind::Test);
    const bool legacy = read.firstLine.starts_with(kLegacyMagic);
    // A filtered list drops files that fail to read, legacy files and files PassesFilter rejects,
    // judged on the values just read into state.compare.
    if (filtering && (read.failed || legacy || !PassesFilter(*filter, state.compare))) continue;
    if (!dated) {
      list.entries.push_back({name, name});
      continue;
    }
    // A legacy file shows "v1.x", a failed read an empty date, else the year-first date so the
    // text sort below orders DateAndName lists by date.
    const std::string date = legacy        ? "v1.x"
                             : read.failed ? ""
                                           : dateSortText(field(state.compare, 3, 25));
    // E.g. "RUN1.CFG" dated "07/04/02" shows "RUN1.CFG  (02/07/04)" with NameAndDate and "02/07/04
    // (RUN1.CFG)" with DateAndName.
    list.entries.push_back({name, option == ListOption::NameAndDate ? name + "  (" + date + ")"
                                                                    : date + "  (" + name + ")"});
  }
  // Sorting the shown text gives date order for DateAndName; stable_sort keeps the name order
  // among texts that compare equal.
  std::stable_sort(list.entries.begin(), list.entries.end(),
                   [](const LibraryEntry& a, const LibraryEntry& b) {
                     return lessIgnoringCase(a.text, b.text);
                   });
  return list;
}

std::string countCaption(const LibraryList& list, SpecFileKind kind) {
  // The count is the entries listed, which after an abort can be fewer than the files; total is
  // always the folder's file count.
  const std::string count = std::to_string(list.entries.size());
  if (list.filtered)
    return count + " " + kindWord(kind) + "s of " + std::to_string(list.total) +
           " Fit Filter Specs";
  return count + " " + kindWord(kind) + "s in Library";
}

std::string filterStatusText(bool filtered) {
  return filtered ? "Files Filtered (all files not listed)  Click on Filter to list all files."
                  : "Files Not Filtered (all files listed)";
}

Preview previewOf(const shell::AppState& state, SpecFileKind kind) {
  const auto& c = state.compare;
  Preview p;
  if (kind == SpecFileKind::Vehicle) {
    // The converter field must parse as a whole number: 1 shows Tq Conv, 0 Clutch, anything else
    // "none".
    const auto converter = common::parseWholeNumber(common::trimBlanks(field(c, 4, 9)));
    p.heading = "Preview: ";
    p.lines = {"Veh Wt: " + field(c, 4, 0),
               "Fnl Drv: " + field(c, 4, 1),
               "F Tr Radius: " + field(c, 4, 2),
               "R Tr Radius: " + field(c, 4, 3),
               "Drag Coef: " + field(c, 4, 6),
               "Frntl Area: " + field(c, 4, 7),
               std::string("Cltch/Conv: ") + (!converter        ? "none"
                                              : *converter == 1 ? " Tq Conv"
                                              : *converter == 0 ? " Clutch"
                                                                : "none"),
               "1st Gear: " + field(c, 4, 11)};
    p.comments = c.comments.VehicleComments;
    return p;
  }
  if (kind == SpecFileKind::Engine) {
    const double bore = common::leadingNumber(field(c, 2, 1));
    const double stroke = common::leadingNumber(field(c, 2, 3));
    const double cylinders = common::leadingNumber(field(c, 2, 2));
    // Displacement: 0.7854 is π/4, so bore 4, stroke 3 and 8 cylinders give 0.7854 × 16 × 3 × 8 ≈
    // 301.6. A result of zero or less is shown empty.
    const double cid = 0.7854 * bore * bore * stroke * cylinders;
    p.heading = "Preview: ";
    p.lines = {"Bore: " + field(c, 2, 1),
               "Stroke: " + field(c, 2, 3),
               "# Cyl: " + field(c, 2, 2),
               "C.R.: " + field(c, 2, 5),
               "CID: " + (cid > 0 ? common::formatPicture(cid, "####0.0") : std::string()),
               "Cust: " + field(c, 2, 40),
               "Eng #: " + field(c, 2, 41)};
    p.comments = c.comments.EngineComments;
    return p;
  }
  // The track length is shown rounded to whole feet.
  const double trackLength = common::leadingNumber(field(c, 3, 8));
  // A test without a known type is reduced as a custom one.
  p.heading = "Preview: " + typeOfRunName(state.programFolder, field(c, 3, 7))
                                .value_or(typeOfRunName(state.programFolder, "4").value_or(""));
  p.lines = {"Air Temp: " + field(c, 3, 2),
             "Air Densty: " + field(c, 3, 5),
             "D Air Dnsty: " + field(c, 3, 6),
             "Wind MPH: " + field(c, 3, 12),
             "Time: " + field(c, 3, 24),
             "Track Len: " + common::formatPicture(std::round(trackLength), "0") + " ft",
             "Lap Time: " + field(c, 3, 9),
             "Finish Position: " + field(c, 3, 10),
             "Avg MPH: " + field(c, 3, 11),
             "Date: " + field(c, 3, 25)};
  p.comments = c.comments.TestComments;
  return p;
}

std::optional<Preview> previewFile(shell::AppState& state, const fs::path& file,
                                   SpecFileKind kind) {
  // Reads in OpenSpecFile's Preview mode with silent prompts, so an unreadable file gives nullopt
  // without a dialog; previewOf then formats what the read left in state.compare.
  common::SilentPrompts silent;
  const auto read = OpenSpecFile(state, OpenMode::Preview, file.string(), silent, kind);
  if (read.failed) return std::nullopt;
  return previewOf(state, kind);
}

bool deleteTestFile(shell::AppState& state, common::Prompts& prompts, const fs::path& folder,
                    const std::string& fileName, SpecFileKind kind) {
  const std::string word = customerWord(state);
  const std::string kindText = kindWord(kind);
  const std::string folderName = folder.filename().string();
  // The Examples refusal holds for test lists only.
  if (kind == SpecFileKind::Test && isExamplesFolder(folderName)) {
    prompts.message("Delete a Test File", "You can not delete files from Examples.");
    return false;
  }
  if (fileName.empty()) {
    prompts.message("Delete a Test File", "No test selected to delete");
    return false;
  }
  // The name comes from the list; it still must not name anything outside the folder.
  if (nameFault(fileName)) return false;
  const fs::path file = folder / fileName;
  const auto answer = prompts.ask("Delete a Test File",
                                  "Permanently delete " + kindText + " " + std::string(kParagraph) +
                                      "    " + fileName + std::string(kParagraph) + "From " + word +
                                      std::string(kParagraph) + "    " + folderName + " !" +
                                      std::string(kParagraph) + "If you are not sure, choose No.",
                                  common::Buttons::YesNo, common::Icon::Warning);
  if (answer != common::Answer::Yes) return false;
  std::error_code ec;
  // The type is checked without following a link, so a link is removed itself, while a folder or a
  // missing name is refused without a message.
  const auto status = fs::symlink_status(file, ec);
  if (!fs::is_regular_file(status) && !fs::is_symlink(status)) return false;
  // A false return and an error code both count as failure, reported with the system's message.
  if (!fs::remove(file, ec) || ec) {
    prompts.message("Delete a Test File", ec.message(), common::Icon::Warning);
    return false;
  }
  return true;
}

common::Answer askSaveChanges(const shell::AppState& state, common::Prompts& prompts,
                              SpecFileKind kind, std::string_view title) {
  // A test counts as changed only while one is loaded and TestChanged is above zero; engine and
  // vehicle files use their own flags.
  const bool changed = kind == SpecFileKind::Test     ? state.testLoaded && state.TestChanged > 0
                       : kind == SpecFileKind::Engine ? state.engineChanged
                                                      : state.vehicleChanged;
  if (!changed) return common::Answer::No;
  const std::string name = changedName(state, kind);
  return prompts.ask(title,
                     "Save your changes to " + name + " ?" + std::string(kParagraph) +
                         "Changes you have made to " + name +
                         " since you Opened it will be lost unless you save them now by "
                         "clicking on Yes.",
                     common::Buttons::YesNoCancel, common::Icon::Question);
}

bool openFromLibrary(shell::AppState& state, common::Prompts& prompts, const fs::path& folder,
                     const std::string& fileName, SpecFileKind kind, bool addToGraph) {
  const std::string kindText = kindWord(kind);
  if (fileName.empty()) {
    prompts.message("Open a " + kindText + " File",
                    "You must choose (click on) a " + kindText + " before you can open it.");
    return false;
  }
  if (nameFault(fileName)) return false;
  const fs::path file = folder / fileName;
  // The .DAT with the .CFG's base name is looked for in any case, e.g. "Run1.cfg" is satisfied by
  // "RUN1.DAT".
  if (kind == SpecFileKind::Test) {
    const std::string base = common::SplitPath(fileName).baseName;
    if (!common::findIgnoringCase(folder, base + ".dat")) {
      prompts.message("Open a Test File",
                      "This test is missing the required data file, and can not be opened.");
      return false;
    }
  }
  const auto read = OpenSpecFile(state, OpenMode::Named, file.string(), prompts, kind);
  if (read.failed) return false;
  // Mode 0 with addToGraph, mode 1 otherwise; engine and vehicle opens leave the history alone.
  if (kind == SpecFileKind::Test) shell::AddToHistory(state, addToGraph ? 0 : 1, addToGraph);
  return true;
}

bool testFilesExist(const fs::path& folder, const std::string& cfgName) {
  const std::string base = common::SplitPath(cfgName).baseName;
  for (const std::string& name : {cfgName, base + ".DAT", base + ".LAP"})
    if (existsNoFollow(folder / name) || common::findIgnoringCase(folder, name)) return true;
  return false;
}

SaveOutcome saveToLibrary(shell::AppState& state, common::Prompts& prompts, SpecFileKind kind,
                          const std::string& customer, const std::string& typedName) {
  const bool test = kind == SpecFileKind::Test;
  const std::string kindText = kindWord(kind);
  // Engine and vehicle spec files are .CFG files too: their own Save finds them by it.
  const std::string name = CheckName(typedName, kindText, true, prompts);
  // An empty name or kNameRejected from CheckName keeps the save screen open.
  if (name.empty() || name == kNameRejected) return SaveOutcome::BackToScreen;
  fs::path folder;
  if (test) {
    if (common::trimBlanks(customer).empty()) {
      prompts.message("Save a Test File", "You must choose a " + customerWord(state) + " first.");
      return SaveOutcome::BackToScreen;
    }
    folder = customerFolder(state, customer);
    if (folder.empty()) return SaveOutcome::BackToScreen;
  } else {
    folder = specFileFolder(state, kind, false);
  }
  std::error_code ec;
  // A creation error is ignored here and the save below goes ahead.
  fs::create_directories(folder, ec);
  // An existing file keeps its spelling (a case-insensitive match is the same test).
  const fs::path target = common::findIgnoringCase(folder, name).value_or(folder / name);
  const bool exists =
      test ? testFilesExist(folder, target.filename().string()) : existsNoFollow(target);
  if (exists) {
    const auto answer = prompts.ask(kindText + " Name Already Exists",
                                    "This " + kindText +
                                        " file already exists.  Do you want to replace it with "
                                        "the current " +
                                        kindText + " specs?",
                                    common::Buttons::YesNoCancel, common::Icon::Question);
    // No returns to the screen for another name; Cancel or any other answer closes it without
    // saving.
    if (answer == common::Answer::No) return SaveOutcome::BackToScreen;
    if (answer != common::Answer::Yes) return SaveOutcome::CloseScreen;
  }
  const auto saved = SaveSpecFile(state, SaveMode::Named, target.string(), prompts, kind);
  // A failed save returns to the screen so the user can try again.
  return saved.failed ? SaveOutcome::BackToScreen : SaveOutcome::Saved;
}

}  // namespace vnx::store
