/*
 * Checks a name the user typed against the naming rule and, through Prompts, either explains why
 * it is refused or asks the user to accept a name changed by an added ".CFG". nameFault is the
 * silent test. CheckName trims the text and calls nameFault, then tests the name again after
 * appending the extension, so the longer name must also pass.
 */
#include "core/store/check_name.h"

#include "core/common/number_text.h"

namespace vnx::store {

namespace {

using common::kParagraph;

// Compared with std::string size, which counts bytes, so a name written in multi-byte characters
// reaches this limit with fewer characters.
constexpr std::size_t kLongestName = 255;  // bytes a Linux file name may take

void showInvalid(common::Prompts& prompts) {
  prompts.message("Invalid File Name",
                  "You have entered an invalid file name." + std::string(kParagraph) +
                      "File names must be from 1 to 40 characters long." + std::string(kParagraph) +
                      "Names must not include spaces or these characters:" +
                      std::string(kParagraph) + "/ \\ [ ] : | < > + = ; , * ?",
                  common::Icon::Warning);
}

// The comparison ignores case, so "test.cfg" keeps its own extension and gets no ".CFG" added.
bool endsWithCfg(std::string_view name) {
  return name.size() >= 4 && common::equalsIgnoreCase(name.substr(name.size() - 4), ".CFG");
}

}  // namespace

// Forbidden characters are looked for first, across the whole name. A name that is both too long
// and holds a "/" therefore reports the "/". The first forbidden character in the name is the one
// reported.
std::optional<NameFault> nameFault(std::string_view name) {
  for (char c : name)
    if (kForbiddenNameCharacters.find(c) != std::string_view::npos)
      return NameFault{NameFault::ForbiddenCharacter, c};
  if (name.empty() || name.size() > kLongestName) return NameFault{};
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes below 0x20 and DEL are refused; bytes of 0x80 and above pass, so UTF-8 names are
    // allowed.
    if (u < 0x20 || u == 0x7F) return NameFault{};
  }
  // A leading dot hides the file (and covers "." and ".."); a trailing dot or
  // blank is silently dropped by other systems, so the name would change on a copy.
  if (name.front() == '.' || name.back() == '.' || name.back() == ' ') return NameFault{};
  return std::nullopt;
}

std::string CheckName(std::string_view typed, std::string_view kindWord, bool addExtension,
                      common::Prompts& prompts) {
  // The name is trimmed before it is tested, and the trimmed form is what gets returned.
  std::string name(common::trimBlanks(typed));
  if (const auto fault = nameFault(name)) {
    if (fault->kind == NameFault::ForbiddenCharacter)
      prompts.message("Invalid Name",
                      "The name you entered:" + std::string(kParagraph) + "      " + name +
                          std::string(kParagraph) +
                          "Can not be used because it contains this character:" +
                          std::string(kParagraph) + "      " + std::string(1, fault->character) +
                          std::string(kParagraph) + "Enter a different name.",
                      common::Icon::Warning);
    else
      showInvalid(prompts);
    // Callers can tell a refused name (kNameRejected) from a changed name the user declined (the
    // empty string).
    return std::string(kNameRejected);
  }
  if (addExtension && !endsWithCfg(name)) {
    name += ".CFG";
    // Tested again because the four added bytes can push a valid name over the limit: 252 bytes
    // pass, but 252 + 4 = 256 exceeds kLongestName.
    if (nameFault(name)) {
      showInvalid(prompts);
      return std::string(kNameRejected);
    }
    const auto answer = prompts.ask(
        std::string(kindWord) + " Name",
        "To possibly be a valid " + std::string(kindWord) +
            " Name, your entry had to have a '.CFG' extension added, which changed it to:" +
            std::string(kParagraph) + "      " + name + std::string(kParagraph) +
            "Do you want to use this name?",
        common::Buttons::YesNo, common::Icon::Question);
    // Any answer other than Yes returns the empty string, not kNameRejected.
    if (answer != common::Answer::Yes) return {};
  }
  return name;
}

}  // namespace vnx::store
