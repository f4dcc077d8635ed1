// Line 1 of a test file, the edition conversion question, and the conversion
// of first-generation test files.

#include "core/common/number_text.h"
#include "core/store/history_copy.h"
#include "core/store/spec_file_internal.h"

namespace vnx::store::detail {

// Engine files cover spec set 2 up to just before set 3, and vehicle files set 4 up to just before
// set 5. Test files cover the whole table, positions 0 to kSpecTableSize - 1.
SpecRange specRange(SpecFileKind kind) {
  switch (kind) {
    case SpecFileKind::Engine:
      return {SpecSetStart(2), SpecSetStart(3) - 1};
    case SpecFileKind::Vehicle:
      return {SpecSetStart(4), SpecSetStart(5) - 1};
    case SpecFileKind::Test:
      break;
  }
  return {0, kSpecTableSize - 1};
}

// Test files carry no suffix. The other two kinds match the suffixes that describeSpecFileHeader
// appends to the edition magic.
std::string_view kindSuffix(SpecFileKind kind) {
  switch (kind) {
    case SpecFileKind::Engine:
      return "-ENGINE";
    case SpecFileKind::Vehicle:
      return "-VEHICLE";
    case SpecFileKind::Test:
      break;
  }
  return {};
}

// The range first..last is inclusive. Each position whose entry kind for the edition is 1 gets
// "-1", and every other position gets an empty string.
void clearSpecs(SpecTable& specs, int first, int last, shell::Edition edition) {
  const SpecEntryKinds& kinds = SpecEntryKind(edition);
  for (int i = first; i <= last; ++i) specs[i] = kinds[i] == 1 ? "-1" : "";
}

void showMessage(common::Prompts& prompts, std::string_view text) {
  prompts.message(shell::kProgramName, text, common::Icon::Warning);
}

// The order matters. An exact current magic, or the history magic when historyCopy is set, counts
// as current long form. Otherwise the first 12 characters must be one of the two version prefixes,
// or the text is sorted into Legacy or NotSpec. Among prefixed headers, an ending of "CT" marks an
// older header of this edition, a bare prefix means Dyno, and an ending of "DR" means Drag Racing.
HeaderInfo classifyTestHeader(std::string_view line1, shell::Edition edition, bool historyCopy) {
  const std::string_view text = common::trimBlanks(line1);
  HeaderInfo info;
  if (text == shell::EditionMagic(edition) || (historyCopy && text == kHistoryMagic)) {
    info.kind = HeaderKind::Current;
    info.longForm = true;
    return info;
  }
  const std::string_view version = text.substr(0, 12);
  if (version != "VNX-QRL*2.00" && version != "VNX-QRL*2.01") {
    info.kind = text.starts_with(kLegacyMagic) ? HeaderKind::Legacy : HeaderKind::NotSpec;
    return info;
  }
  // Engine and vehicle spec files share the prefix but are not tests.
  if (text.ends_with("-ENGINE") || text.ends_with("-VEHICLE")) return info;
  info.longForm = version == "VNX-QRL*2.01";
  if (text.ends_with("CT")) {
    info.kind = HeaderKind::OlderThisEdition;
  } else {
    info.kind = HeaderKind::OtherEdition;
    if (text == "VNX-QRL*2.00" || text == "VNX-QRL*2.01")
      info.editionName = "Dyno";
    else if (text.ends_with("DR"))
      info.editionName = "Drag Racing";
    else
      info.editionName = "should not happen";
  }
  return info;
}

}  // namespace vnx::store::detail

namespace vnx::store {

std::string describeSpecFileHeader(std::string_view line1) {
  using namespace detail;
  const std::string_view text = common::trimBlanks(line1);
  const std::string magic(shell::EditionMagic(shell::kEdition));
  // Engine, vehicle and history headers are tested first, because classifyTestHeader is called
  // without historyCopy and does not name the spec-file suffixes.
  if (text == magic + "-ENGINE") return "engine spec file";
  if (text == magic + "-VEHICLE") return "vehicle spec file";
  if (text == kHistoryMagic) return "history copy of a test file";
  const HeaderInfo h = classifyTestHeader(text, shell::kEdition, false);
  switch (h.kind) {
    case HeaderKind::Current: return "test file, Road Race & Circle Track edition (current)";
    case HeaderKind::OlderThisEdition:
      return std::string("test file, Road Race & Circle Track edition (older, ") +
             (h.longForm ? "long form)" : "short form)");
    case HeaderKind::OtherEdition:
      return "test file, " + h.editionName + " edition (needs conversion)";
    case HeaderKind::Legacy: return "first-generation test file (needs conversion)";
    case HeaderKind::NotSpec: break;
  }
  return "not a spec file";
}

}  // namespace vnx::store

namespace vnx::store::detail {

// Only a Yes answer gives true. Any other answer, or a closed prompt, leaves the file unconverted.
bool askEditionConversion(common::Prompts& prompts, std::string_view editionName) {
  const std::string name(editionName);
  std::string text = "This file was saved by a " + name +
                     " version of Varnix Analyzer.  It can NOT reliably be analyzed by this " +
                     "Road Race" + " version of Varnix Analyzer.";
  text += kParagraph;
  text += "The Test/Race type will be converted to:";
  text += kParagraph;
  text += "    Custom";
  text += kParagraph;
  text +=
      "The raw data will not be changed, but how the data is broken up into runs MAY be changed, "
      "which can completely change the way the data looks.";
  text += kParagraph;
  text += "Do you want to continue converting this file to this new data format?";
  return prompts.ask("Program Can NOT Analyze as " + name, text, common::Buttons::YesNo,
                     common::Icon::Question) == common::Answer::Yes;
}

std::optional<std::vector<std::string>> readLegacyLines(common::LineReader& reader) {
  std::vector<std::string> L(38);
  for (int i = 2; i <= 37; ++i) {
    auto line = reader.next();
    if (!line) return std::nullopt;
    L[i] = std::move(*line);
  }
  return L;
}

std::string legacyComments(const std::vector<std::string>& L) {
  std::string text;
  for (int i = 2; i <= 8; ++i) {
    if (common::trimBlanks(L[i]).empty()) continue;
    if (!text.empty()) text += kLineBreak;
    text += L[i];
  }
  return text;
}

void buildLegacyTest(const std::vector<std::string>& L, SpecTable& specs,
                     channels::ChannelTable& channels) {
  auto code = [&](int i) { return common::trimBlanks(L[i]); };
  const int t = (code(30) == "Y" || code(30) == "N") ? 1 : 2;

  const int v = SpecSetStart(4);
  specs[v + 0] = L[9];
  specs[v + 1] = L[12];
  specs[v + 2] = L[13];
  specs[v + 3] = L[14];
  specs[v + 4] = code(17) == "R" ? "0" : code(17) == "F" ? "1" : "2";
  specs[v + 5] = "0";
  specs[v + 6] = L[11];
  specs[v + 7] = L[10];
  specs[v + 9] = code(15) == "C" ? "0" : "1";
  specs[v + 10] = "0";
  int gears = 0;
  bool leading = true;
  // All six gear lines are copied, but only the unbroken run of leading values above zero is
  // counted. For example, 3.2, 2.1, 0, 1.1 gives 2.
  for (int g = 0; g < 6; ++g) {
    specs[v + 11 + g] = L[18 + g];
    if (leading && common::leadingNumber(L[18 + g]) > 0)
      ++gears;
    else
      leading = false;
  }
  specs[v + 8] = intText(gears);

  const int c = SpecSetStart(3);
  specs[c + 0] = code(30 + t) == "N" ? "3" : "1";
  for (int f = 1; f <= 4; ++f) specs[c + f] = L[30 + t + f];
  const std::string_view type = code(25);
  specs[c + 7] = type.starts_with("Dra")   ? "0"
                 : type.starts_with("Cir") ? "1"
                 : type.starts_with("Roa") ? "2"
                 : type.starts_with("Mea") ? "3"
                                           : "4";
  specs[SpecSetStart(1)] = t == 1 ? "0" : "1";

  channels[1] = {0, 1, "EngRPM", L[26] + " Cylinder,  " + L[27] + " Stroke"};
  for (int row = 2; row <= t + 2; ++row) {
    const std::string& sensor = L[row + 26];
    // A sensor line beginning "Not" after trimming gets 0 in the second field, and every other
    // line gets 1.
    channels[row] = {1, common::trimBlanks(sensor).starts_with("Not") ? 0 : 1,
                     "Chnl #" + intText(row), sensor};
  }
}

}  // namespace vnx::store::detail
