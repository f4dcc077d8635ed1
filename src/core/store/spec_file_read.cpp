// OpenSpecFile: the single reader of test files, engine and vehicle spec files.
// A file is read into a scratch copy first; the current test or the comparison
// state changes only when the whole read succeeded.

#include <algorithm>
#include <climits>
#include <system_error>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/store/spec_file_internal.h"

namespace vnx::store {

namespace {

using namespace detail;

bool isMainRead(OpenMode mode) {
  switch (mode) {
    case OpenMode::Library:
    case OpenMode::WorkingCopy:
    case OpenMode::Named:
    case OpenMode::History:
    case OpenMode::CurrentFolder:
      return true;
    default:
      return false;
  }
}

bool isKnownMode(OpenMode mode) {
  switch (mode) {
    case OpenMode::Library:
    case OpenMode::WorkingCopy:
    case OpenMode::Preview:
    case OpenMode::Named:
    case OpenMode::History:
    case OpenMode::HistoryPreview:
    case OpenMode::CurrentFolder:
    case OpenMode::SearchList:
    case OpenMode::SearchFull:
    case OpenMode::Partial441:
      return true;
  }
  return false;
}

// The search and report reads go through many files; they never stop for a message.
bool isQuietRead(OpenMode mode) {
  return mode == OpenMode::SearchList || mode == OpenMode::SearchFull ||
         mode == OpenMode::Partial441;
}

bool isPartialRead(OpenMode mode) {
  return mode == OpenMode::SearchList || mode == OpenMode::Partial441;
}

int lastPositionRead(OpenMode mode) {
  if (mode == OpenMode::SearchList) return 131;
  if (mode == OpenMode::Partial441) return 441;
  return kSpecTableSize - 1;
}

std::optional<std::string> loadBytes(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec || size > kMaxSpecFileBytes) return std::nullopt;
  auto bytes = common::readFileBytes(file);
  if (!bytes || bytes->size() > kMaxSpecFileBytes) return std::nullopt;
  return bytes;
}

struct ReadOutcome;
std::optional<common::LineReader> openLines(const fs::path& file, ReadOutcome& out);

int toInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A comment block: lines up to "-9999" or the end of the file. Blank lines are
// dropped; a last line of the file that is not "-9999" comes without a line end.
std::string readBlock(common::LineReader& reader) {
  std::string text;
  while (auto line = reader.next()) {
    if (*line == kBlockEnd) break;
    if (common::trimBlanks(*line).empty()) continue;
    text += *line;
    if (reader.atEnd()) break;
    text += kLineBreak;
  }
  return text;
}

// Returns the number of rows the file held.
int readChannelRows(common::LineReader& reader, channels::ChannelTable& rows, int count) {
  for (int row = 1; row <= count; ++row) {
    channels::ChannelSpec& spec = rows[row];
    auto kind = reader.next();
    if (!kind) return row - 1;
    // An unreadable number keeps its default; the next line is the next item.
    if (auto v = common::readInt(*kind)) spec.kind = toInt(*v);
    auto used = reader.next();
    if (!used) return row - 1;
    if (auto v = common::readInt(*used)) spec.used = toInt(*v);
    auto name = reader.next();
    if (!name) return row - 1;
    spec.name = std::move(*name);
    auto sensor = reader.next();
    if (!sensor) return row - 1;
    spec.sensor = std::move(*sensor);
  }
  return count;
}

// A stored path line, the whole line: a comma is part of a path, not its end.
// Quotes around it (a quoted field) are removed.
std::string pathLine(std::string_view line) {
  std::string flat(line);
  std::replace(flat.begin(), flat.end(), '\r', ' ');  // a stray CR is no part of a path
  std::string_view text = common::trimBlanks(flat);
  if (text.size() >= 2 && text.front() == '"') {
    const std::size_t close = text.find('"', 1);
    if (close != std::string_view::npos) text = common::trimBlanks(text.substr(1, close - 1));
  }
  return std::string(text);
}

SpecFileResult failedResult() {
  SpecFileResult r;
  r.failed = true;
  return r;
}

struct TestScratch {
  SpecTable specs{};
  channels::ChannelTable channels{};
  shell::CommentBlocks comments;
};

struct ReadOutcome {
  SpecFileResult result;
  bool notSpec = false;  // the file is not a spec file of the kind asked for
  bool rewrite = false;  // accepted edition conversion: write back in the current format
};

void commitMain(shell::AppState& state, TestScratch& s, TestPaths& paths, OpenMode mode) {
  state.specs = std::move(s.specs);
  state.channels = std::move(s.channels);
  state.comments = std::move(s.comments);
  state.CurrentTestPath = std::move(paths.test);
  state.VehicleSpecPath = std::move(paths.vehicle);
  state.EngineSpecPath = std::move(paths.engine);
  setNames(state);
  state.testTime = state.specs[specPos(3, 24)];
  state.testDate = state.specs[specPos(3, 25)];
  state.TestChanged = mode == OpenMode::History ? 1 : 0;
  state.engineChanged = false;
  state.vehicleChanged = false;
  state.testLoaded = true;
}

void commitCompare(shell::AppState& state, TestScratch& s, TestPaths& paths) {
  state.compare.specs = std::move(s.specs);
  state.compare.comments = std::move(s.comments);
  state.compare.testPath = std::move(paths.test);
  state.compare.vehiclePath = std::move(paths.vehicle);
  state.compare.enginePath = std::move(paths.engine);
}

// The lines of the file a read works on; nullopt, with the read failed, when it can't be had.
std::optional<common::LineReader> openLines(const fs::path& file, ReadOutcome& out) {
  out.result.path = file.string();
  auto bytes = loadBytes(file);
  if (!bytes) {
    out.result.failed = true;
    return std::nullopt;
  }
  return common::LineReader(std::move(*bytes));
}

ReadOutcome notSpecFile(ReadOutcome out, OpenMode mode, common::Prompts& prompts) {
  out.result.failed = true;
  out.notSpec = true;
  if (!isQuietRead(mode)) showMessage(prompts, kNotSpecFile);
  return out;
}

bool storedTestPathUsed(OpenMode mode) {
  return mode == OpenMode::WorkingCopy || mode == OpenMode::History;
}

ReadOutcome readLegacyFile(shell::AppState& state, OpenMode mode, const fs::path& file,
                           common::LineReader& reader, common::Prompts& prompts, ReadOutcome out) {
  auto L = readLegacyLines(reader);
  if (!L) return notSpecFile(std::move(out), mode, prompts);
  TestScratch s;
  clearSpecs(s.specs, 0, kSpecTableSize - 1, state.edition);
  s.comments.TestComments = legacyComments(*L);
  TestPaths paths;
  if (!storedTestPathUsed(mode)) paths.test = file.string();
  settlePaths(state, paths);
  if (isMainRead(mode)) {
    buildLegacyTest(*L, s.specs, s.channels);
    commitMain(state, s, paths, mode);
  } else {
    // Previews show only the comments of a first-generation file.
    commitCompare(state, s, paths);
  }
  out.result.converted = true;
  return out;
}

ReadOutcome readTestFile(shell::AppState& state, OpenMode mode, const fs::path& file,
                         common::Prompts& prompts) {
  ReadOutcome out;
  auto opened = openLines(file, out);
  if (!opened) return out;
  common::LineReader& reader = *opened;
  const auto line1 = reader.next();
  if (!line1) return notSpecFile(std::move(out), mode, prompts);
  out.result.firstLine = *line1;

  const bool historyMode = mode == OpenMode::History || mode == OpenMode::HistoryPreview;
  const HeaderInfo header = classifyTestHeader(*line1, state.edition, historyMode);
  if (header.kind == HeaderKind::NotSpec ||
      (header.kind == HeaderKind::Legacy && isPartialRead(mode))) {
    if (isPartialRead(mode)) {
      out.result.failed = true;  // the search skips it without a word
      return out;
    }
    return notSpecFile(std::move(out), mode, prompts);
  }
  if (header.kind == HeaderKind::Legacy)
    return readLegacyFile(state, mode, file, reader, prompts, std::move(out));

  const bool converted = header.kind == HeaderKind::OtherEdition;
  bool accepted = false;
  if (converted && mode != OpenMode::SearchList && mode != OpenMode::SearchFull) {
    if (!askEditionConversion(prompts, header.editionName)) {
      out.result.failed = true;
      return out;
    }
    accepted = true;
  }

  // Start from a cleared table: a shorter file must not inherit another test's values.
  TestScratch s;
  clearSpecs(s.specs, 0, kSpecTableSize - 1, state.edition);
  const int last = std::min(header.longForm ? kSpecTableSize - 1 : 285, lastPositionRead(mode));
  for (int i = 0; i <= last; ++i) {
    auto line = reader.next();
    if (!line) break;
    s.specs[i] = std::move(*line);
    out.result.positionsRead = i + 1;
  }

  TestPaths paths;
  if (isPartialRead(mode)) {
    paths.test = file.string();
    state.compare.specs = std::move(s.specs);
    state.compare.testPath = std::move(paths.test);
    out.result.converted = converted;
    return out;
  }

  // Preview reads pass over the channel rows; only main reads keep them.
  out.result.channelRowsRead =
      readChannelRows(reader, s.channels, header.longForm ? channels::kChannelRows : 49);
  s.comments.TestComments = readBlock(reader);
  s.comments.EngineComments = readBlock(reader);
  s.comments.VehicleComments = readBlock(reader);
  if (auto line = reader.next()) paths.test = pathLine(*line);
  if (auto line = reader.next()) paths.vehicle = pathLine(*line);
  if (auto line = reader.next()) paths.engine = pathLine(*line);
  if (converted) {
    // Only the stored test path of a converted file is used.
    paths.vehicle.clear();
    paths.engine.clear();
    s.comments.VehicleComments.clear();
  } else {
    s.comments.UserRecordComments = readBlock(reader);
    s.comments.ExtraComments = readBlock(reader);
  }
  if (!storedTestPathUsed(mode)) paths.test = file.string();
  settlePaths(state, paths);

  if (isMainRead(mode)) {
    if (converted) s.specs[specPos(3, 7)] = "4";  // Test/Race type: Custom
    commitMain(state, s, paths, mode);
  } else {
    commitCompare(state, s, paths);
  }
  out.result.converted = converted;
  // A retrieved history copy is only marked changed; the user decides whether to save it.
  out.rewrite = accepted && isMainRead(mode) && mode != OpenMode::History;
  return out;
}

ReadOutcome readSpecSetFile(shell::AppState& state, OpenMode mode, const fs::path& file,
                            common::Prompts& prompts, SpecFileKind kind) {
  ReadOutcome out;
  auto opened = openLines(file, out);
  if (!opened) return out;
  common::LineReader& reader = *opened;
  const auto line1 = reader.next();
  if (line1) out.result.firstLine = *line1;
  const std::string magic =
      std::string(shell::EditionMagic(state.edition)) + std::string(kindSuffix(kind));
  if (!line1 || common::trimBlanks(*line1) != magic)
    return notSpecFile(std::move(out), mode, prompts);

  const SpecRange range = specRange(kind);
  SpecTable values{};
  clearSpecs(values, range.first, range.last, state.edition);
  const int last = std::min(range.last, lastPositionRead(mode));
  for (int i = range.first; i <= last; ++i) {
    auto line = reader.next();
    if (!line) break;
    values[i] = std::move(*line);
    out.result.positionsRead = i - range.first + 1;
  }
  const std::string comment = isPartialRead(mode) ? std::string() : readBlock(reader);

  const bool main = isMainRead(mode);
  SpecTable& dest = main ? state.specs : state.compare.specs;
  for (int i = range.first; i <= range.last; ++i) dest[i] = std::move(values[i]);
  const bool engine = kind == SpecFileKind::Engine;
  if (main) {
    (engine ? state.comments.EngineComments : state.comments.VehicleComments) = comment;
    (engine ? state.EngineSpecPath : state.VehicleSpecPath) = file.string();
    setNames(state);
    (engine ? state.engineChanged : state.vehicleChanged) = false;
    state.TestChanged = 1;  // the test's specs changed with it
  } else {
    if (!isPartialRead(mode))
      (engine ? state.compare.comments.EngineComments : state.compare.comments.VehicleComments) =
          comment;
    (engine ? state.compare.enginePath : state.compare.vehiclePath) = file.string();
  }
  return out;
}

ReadOutcome readFile(shell::AppState& state, OpenMode mode, const fs::path& file,
                     common::Prompts& prompts, SpecFileKind kind) {
  return kind == SpecFileKind::Test ? readTestFile(state, mode, file, prompts)
                                    : readSpecSetFile(state, mode, file, prompts, kind);
}

}  // namespace

SpecFileResult OpenSpecFile(shell::AppState& state, OpenMode mode, std::string_view path,
                            common::Prompts& prompts, SpecFileKind kind, bool dialog,
                            bool writeBack) {
  // The WorkingCopy and the history copies are always tests.
  if (mode == OpenMode::WorkingCopy || mode == OpenMode::History ||
      mode == OpenMode::HistoryPreview)
    kind = SpecFileKind::Test;
  if (!isKnownMode(mode)) return failedResult();

  if (dialog && (mode == OpenMode::Library || mode == OpenMode::Named)) {
    common::FileDialogRequest request{"Open a File", "Config Files (*.cfg)|*.cfg",
                                      folderOf(currentFileOf(state, kind)), "", false};
    for (;;) {
      const auto picked = prompts.pickFile(request);
      if (!picked || picked->empty()) return failedResult();
      const fs::path file = namedTargetPath(state, *picked, kind);
      ReadOutcome out = readFile(state, OpenMode::Named, file, prompts, kind);
      // A wrong engine or vehicle file: the dialog opens again at that file.
      if (out.notSpec && kind != SpecFileKind::Test) {
        request.startFolder = file.parent_path().string();
        request.proposedName = file.filename().string();
        continue;
      }
      if (out.rewrite && writeBack) SaveSpecFile(state, SaveMode::OwnFile, "", prompts);
      return out.result;
    }
  }
  if (mode == OpenMode::Library) {
    SpecFileResult r;
    r.needsLibraryScreen = true;
    return r;
  }

  ReadOutcome out = readFile(state, mode, openPathFor(state, mode, path, kind), prompts, kind);
  // Written back only now that the whole file is in memory.
  if (out.rewrite && writeBack) SaveSpecFile(state, SaveMode::OwnFile, "", prompts);
  return out.result;
}

}  // namespace vnx::store
