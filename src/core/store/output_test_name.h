#pragma once
// The test a command is about to write, checked before any work: a name the
// library can list, in a folder that exists, that no link redirects, and short
// enough for every name the test passes through on its way into place.

#include <filesystem>
#include <string>
#include <string_view>

namespace vnx::store {

struct OutputTestName {
  std::filesystem::path cfg;  // the folder as the system resolves it / NAME.CFG
  std::string error;          // one line; empty when the name may be used
};

// given: the name as typed (relative names are taken from base). A name
// without an extension gets ".CFG"; another extension is refused. ".." is
// resolved as the system resolves it, through links. With makeFolders a
// missing folder is acceptable (the caller makes it); otherwise it must exist.
OutputTestName checkOutputTestName(std::string_view given, const std::filesystem::path& base,
                                   bool makeFolders = false);

}  // namespace vnx::store
