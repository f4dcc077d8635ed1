// The help pages and message texts shipped in the program folder seed: each
// file must be one the program can ask for, each topic complete, and each
// file readable by the help and message windows.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "core/common/text_file.h"
#include "core/shell/help_texts.h"

namespace fs = std::filesystem;
using namespace vnx;

namespace {

// The program folder seed sits beside the test fixtures' folder.
const fs::path kSeed = fs::path(VNX_TEST_DATA_DIR).parent_path().parent_path() / "data";
const fs::path kTextFolder = kSeed / "TEXT";

std::string lower(std::string s) {
  std::ranges::transform(s, s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
std::string upper(std::string s) {
  std::ranges::transform(s, s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}
bool hasText(const std::string& s) {
  return s.find_first_not_of(" \r\n") != std::string::npos;
}

struct PageRef {
  int topic = 0;
  int specSet = 0;
  int page = 0;
};

// Every file name a help request can open, lower case, with the request.
std::map<std::string, PageRef> helpPageNames() {
  std::map<std::string, PageRef> names;
  auto add = [&](int topic, int specSet) {
    const auto t = shell::helpTopic(topic, specSet);
    if (!t) return;
    for (int p = 0; p <= t->lastPage; ++p)
      names.emplace(lower(t->base + std::to_string(p) + ".txt"), PageRef{topic, specSet, p});
  };
  for (int topic = 1; topic <= 2000; ++topic)
    if (topic != 570) add(topic, 0);
  for (int specSet = 1; specSet <= 9; ++specSet) add(570, specSet);
  return names;
}

std::set<std::string> messageNames() {
  std::set<std::string> names;
  for (int n = 1; n <= 200; ++n)
    if (auto name = shell::messageName(n); !name.empty()) names.insert(name);
  // Listed in the message table at numbers 40 to 42, which the colour-help
  // texts take over; the files are still the program's own texts.
  names.insert({"DRIVERPM", "EDITNOIS", "FLTRNOS2"});
  return names;
}

// Files of the folder that are neither help pages nor message texts: the spec
// screens' definition files ("help" + SpecSet [+ "rr" or "dr"]), documents and the
// track map's own help.
bool isOtherFile(const std::string& lowerName) {
  if (lowerName == "trackmaphelp.txt") return true;
  if (!lowerName.ends_with(".txt")) return true;
  if (lowerName.starts_with("help") && lowerName.size() > 8 &&
      std::isdigit(static_cast<unsigned char>(lowerName[4]))) {
    const std::string rest = lowerName.substr(5, lowerName.size() - 9);
    return rest.empty() || rest == "rr" || rest == "dr";
  }
  return false;
}

}  // namespace

TEST(ShellHelpFiles, EveryShippedFileIsOneTheProgramOpensAndReads) {
  ASSERT_TRUE(fs::is_directory(kTextFolder)) << kTextFolder;
  const auto pages = helpPageNames();
  const auto messages = messageNames();
  std::set<std::pair<int, int>> topicsWithPage0;
  std::set<std::string> shipped;
  int helpFiles = 0;
  for (const auto& entry : fs::directory_iterator(kTextFolder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    const std::string key = lower(name);
    if (isOtherFile(key)) continue;
    const auto bytes = common::readFileBytes(entry.path());
    ASSERT_TRUE(bytes) << name;
    SCOPED_TRACE(name);
    // The windows read CR LF lines; a file saved with bare LF ends would come
    // out as one line.
    for (std::size_t i = bytes->find('\n'); i != std::string::npos; i = bytes->find('\n', i + 1))
      if (i == 0 || (*bytes)[i - 1] != '\r') {
        ADD_FAILURE() << "line end without CR at byte " << i;
        break;
      }

    if (const auto page = pages.find(key); page != pages.end()) {
      ++helpFiles;
      shipped.insert(key);
      if (page->second.page == 0)
        topicsWithPage0.insert({page->second.topic, page->second.specSet});
      const auto parsed = shell::parseHelpPage(*bytes);
      EXPECT_TRUE(hasText(parsed.caption));
      EXPECT_TRUE(hasText(parsed.text));
      continue;
    }
    const std::string stem = upper(entry.path().stem().string());
    if (!messages.contains(stem)) {
      ADD_FAILURE() << "neither a page of a help topic (within its last page) nor a message text";
      continue;
    }
    const auto text = shell::parseMessageText(*bytes);
    EXPECT_TRUE(hasText(text.caption));
    EXPECT_TRUE(hasText(text.text));
  }
  EXPECT_GT(helpFiles, 0);

  // A topic that is there at all is there to its last page, so "Next Screen"
  // never opens an empty window.
  for (const auto& [topic, specSet] : topicsWithPage0) {
    const auto t = shell::helpTopic(topic, specSet);
    ASSERT_TRUE(t);
    for (int p = 0; p <= t->lastPage; ++p)
      EXPECT_TRUE(shipped.contains(lower(t->base + std::to_string(p) + ".txt")))
          << "topic " << topic << " (SpecSet " << specSet << ") lacks page " << p;
  }
}

// The message window is sized for a fixed number of lines per text; lines
// beyond it would fall outside the window.
TEST(ShellHelpFiles, MessageTextsFitTheirWindow) {
  struct Case {
    int number;
    int lines;
  };
  for (const Case c : {Case{1, 23}, Case{2, 13}, Case{12, 10}}) {
    const auto text = shell::readMessageText(kSeed, c.number);
    if (!text) continue;  // not shipped yet
    const auto lineCount = std::ranges::count(text->text, '\n') + 1;
    EXPECT_LE(lineCount, c.lines) << shell::messageName(c.number);
  }
}
