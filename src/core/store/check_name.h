#pragma once
// The rule for names the user types for tests, spec files and customer folders:
// a name never leaves its folder and never names something other than a file.

#include <optional>
#include <string>
#include <string_view>

#include "core/common/prompts.h"

namespace vnx::store {

// What CheckName returns for a refused name ("" means the user declined the
// changed name).
inline constexpr std::string_view kNameRejected = "-~~~999";

// The ten characters a name may not hold.
inline constexpr std::string_view kForbiddenNameCharacters = "\\/:|><*?\",";

struct NameFault {
  enum Kind { ForbiddenCharacter, Invalid } kind = Invalid;
  char character = 0;  // for ForbiddenCharacter
};

// The rule without questions: nullopt for a usable name. Invalid covers an
// empty name, "." and "..", a leading dot, a trailing dot or blank, control
// characters and names longer than a file system takes.
std::optional<NameFault> nameFault(std::string_view name);

// CheckName: the name trimmed and tested; with addExtension ".CFG" is appended
// when missing and the user is asked to accept the changed name. Returns the
// accepted name, "" when the user declined it, or kNameRejected after telling why.
std::string CheckName(std::string_view name, std::string_view kindWord, bool addExtension,
                      common::Prompts& prompts);

}  // namespace vnx::store
