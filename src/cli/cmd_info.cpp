// varnix info: what a spec file holds.

#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/store/spec_file.h"

namespace vnx::cli {

namespace {

using store::SpecFileKind;

// Channel kind codes 0 to 4 have names. Any other value, including a negative one, is shown as
// "not available".
const char* channelKindName(int kind) {
  switch (kind) {
    case 0: return "engine RPM";
    case 1: return "frequency";
    case 2: return "analog";
    case 3: return "switch";
    case 4: return "timer";
    default: return "not available";
  }
}

// Reads the logger type code from the spec field. A field that is not a number becomes -1 and is
// shown as "not set".
const char* loggerTypeName(std::string_view field) {
  switch (common::readInt(field).value_or(-1)) {
    case 0: return "3 channel Varnix";
    case 1: return "4 Channel Varnix";
    case 2: return "Varnix II";
    case 3: return "Umbrax II";
    case 4: return "Varnix EZ";
    default: return "not set";
  }
}

// Chooses how the file is opened from the start of its header description. Anything that does not
// begin with "engine" or "vehicle" is read as a test, including first-generation files.
SpecFileKind kindOf(std::string_view description) {
  if (description.starts_with("engine")) return SpecFileKind::Engine;
  if (description.starts_with("vehicle")) return SpecFileKind::Vehicle;
  return SpecFileKind::Test;
}

// One comment block: `key` is the JSON field name and `title` the text heading. `text` points into
// `state->comments`, so a Block is only usable while that state lives.
struct Block {
  const char* key;
  const char* title;
  const std::string* text;
};

// Each line of the comment text is printed behind the indent and converted from cp1252 to UTF-8.
void printIndented(const std::string& text, std::string_view indent) {
  common::LineReader lines(text);
  while (auto line = lines.next()) std::cout << indent << common::cp1252ToUtf8(*line) << '\n';
}

}  // namespace

int runInfo(const std::vector<std::string>& words) {
  // No option takes a value here. `--json` is read as a flag.
  const Args args(words, {});
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().size() != 1) return fail("info needs one spec file (varnix info --help)");
  auto state = openProgramFolder(args, false);
  if (!state) return 1;
  const std::string file = commandLinePath(args.positional()[0]);

  auto bytes = common::readFileBytes(file);
  if (!bytes) return fail("can't read " + file);
  // Only the first line decides the file's kind. An empty file gives an empty line, which
  // `describeSpecFileHeader` then classifies.
  const std::string line1 = common::LineReader(*bytes).next().value_or("");
  const std::string description = store::describeSpecFileHeader(line1);
  // The description must match "not a spec file" exactly for the file to be refused here.
  if (description == "not a spec file")
    return fail(file + ": This is not a Varnix Data Analyzer file, and can not be used by the program");

  // Read as the program reads it, answering Yes to the conversion, but write nothing.
  CliPrompts prompts(common::Answer::Yes, true);
  const SpecFileKind kind = kindOf(description);
  const auto read =
      store::OpenSpecFile(*state, store::OpenMode::Named, file, prompts, kind, false, false);
  if (read.failed) return fail(file + ": " + (prompts.lastMessage().empty() ? "can't be read" : prompts.lastMessage()));

  const bool isTest = kind == SpecFileKind::Test;
  const bool legacy = description.starts_with("first-generation");
  // `specs[0]` holds the logger type code after the read. It is shown only when the file is a
  // test.
  const std::string& loggerField = state->specs[0];
  std::vector<int> used;
  // Used channels are listed only for tests: rows 1 to `kChannelRows` whose `used` flag is exactly
  // 1, in row order.
  if (isTest)
    for (int row = 1; row <= channels::kChannelRows; ++row)
      if (state->channels[row].used == 1) used.push_back(row);
  const auto& c = state->comments;
  const std::vector<Block> blocks = {{"test", "Test comments", &c.TestComments},
                                     {"engine", "Engine comments", &c.EngineComments},
                                     {"vehicle", "Vehicle comments", &c.VehicleComments},
                                     {"user_records", "User record comments", &c.UserRecordComments},
                                     {"extra", "Extra comments", &c.ExtraComments}};

  // The JSON form writes all five comment blocks, even empty ones, and returns before any text
  // output.
  if (args.flag("json")) {
    Json j;
    j.beginObject().field("file", file).field("first_line", line1).field("kind", description);
    j.field("positions_read", read.positionsRead).field("channel_rows_read", read.channelRowsRead);
    if (isTest) {
      j.field("logger_type", static_cast<double>(common::readInt(loggerField).value_or(-1)));
      j.field("logger_type_name", loggerTypeName(loggerField));
      j.beginArray("channels");
      for (int row : used) {
        const auto& ch = state->channels[row];
        j.beginObject().field("row", row).field("kind", ch.kind);
        j.field("kind_name", channelKindName(ch.kind)).field("name", ch.name).field("sensor", ch.sensor);
        j.endObject();
      }
      j.endArray();
    }
    j.key("comments").beginObject();
    for (const auto& b : blocks) j.field(b.key, *b.text);
    j.endObject();
    j.key("paths").beginObject();
    // The test path is written as an empty string when the file is not a test, so the key is
    // always present.
    j.field("test", isTest ? state->CurrentTestPath : "");
    j.field("vehicle", state->VehicleSpecPath).field("engine", state->EngineSpecPath);
    j.endObject().endObject();
    std::cout << j.text() << '\n';
    return 0;
  }

  std::cout << "File:         " << common::cp1252ToUtf8(file) << '\n'
            << "First line:   " << common::cp1252ToUtf8(line1) << '\n'
            << "Kind:         " << description << '\n';
  // A first-generation file has a fixed layout, so fixed text replaces the position and row
  // counts.
  if (legacy) {
    std::cout << "Read:         the 37 lines of the first-generation layout\n";
  } else {
    std::cout << "Read:         " << read.positionsRead << " spec positions";
    if (isTest) std::cout << ", " << read.channelRowsRead << " channel rows";
    std::cout << '\n';
  }
  if (isTest) {
    std::cout << "Logger type:  " << common::cp1252ToUtf8(common::trimBlanks(loggerField)) << " ("
              << loggerTypeName(loggerField) << ")\n"
              << "Used channels: " << used.size() << '\n';
    for (int row : used) {
      const auto& ch = state->channels[row];
      std::cout << "  row " << row << "  " << channelKindName(ch.kind) << "  \""
                << common::cp1252ToUtf8(ch.name) << "\"  " << common::cp1252ToUtf8(ch.sensor) << '\n';
    }
  }
  for (const auto& b : blocks) {
    // In the text form, empty comment blocks are left out entirely, heading included.
    if (b.text->empty()) continue;
    std::cout << b.title << ":\n";
    printIndented(*b.text, "  ");
  }
  std::cout << "Paths:\n";
  // The test path is printed only for test files. The vehicle and engine paths are always printed.
  if (isTest) std::cout << "  test:     " << common::cp1252ToUtf8(state->CurrentTestPath) << '\n';
  std::cout << "  vehicle:  " << common::cp1252ToUtf8(state->VehicleSpecPath) << '\n'
            << "  engine:   " << common::cp1252ToUtf8(state->EngineSpecPath) << '\n';
  return 0;
}

}  // namespace vnx::cli
