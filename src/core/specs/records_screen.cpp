/*
 * Runs the user-defined records screen over SpecSet 9: free-text rows whose values stay in the
 * test, while their titles are kept in one text file in the program folder for every test.
 * readTitles and writeTitles move the titles between that file and a vector. Records loads the
 * rows with the titles as captions, lets the user rename a title, and on close writes the titles
 * and then saves the test unless it was opened from a new test.
 */
#include "core/specs/records_screen.h"

#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/shell/main_commands.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::specs {

namespace {

constexpr int kSet = 9;
constexpr std::string_view kCaption = "User Defined Records";
constexpr std::string_view kHelp =
    "Enter most any type of data you want, either numbers or words.  If you right click on a title "
    "box (originally marked 'User Defined'), you can enter a Title for that particular data type, "
    "which will be now used for this and all past and future records.";

bool blank(std::string_view text) {
  return common::trimBlanks(text).empty();
}

std::string cutTitle(std::string_view title) {
  return std::string(title.substr(0, std::min(title.size(), kTitleLength)));
}

}  // namespace

// Looks up names ignoring case. It prefers the existing file, then an existing TEXT folder, and
// otherwise falls back to the plain path.
std::filesystem::path titlesFilePath(const std::filesystem::path& programFolder) {
  if (auto found = common::findIgnoringCase(programFolder, "TEXT/UserDefn.qrl")) return *found;
  if (auto text = common::findIgnoringCase(programFolder, "TEXT")) return *text / "UserDefn.qrl";
  return programFolder / "TEXT" / "UserDefn.qrl";
}

// Pads previous to kUserRecordRows with kUntitled. Lines beyond the row count are ignored, and
// rows past the file's last line keep their previous title. With lines "Oil" and "", row 0 becomes
// "Oil" and row 1 becomes kUntitled. An unreadable file leaves the padded previous titles.
std::vector<std::string> readTitles(const std::filesystem::path& programFolder,
                                    std::vector<std::string> previous) {
  // Each line becomes one title: a blank line reads as kUntitled, and others are cut to
  // kTitleLength.
  previous.resize(kUserRecordRows, std::string(kUntitled));
  const auto lines = common::readLines(titlesFilePath(programFolder));
  if (!lines) return previous;
  for (std::size_t k = 0; k < lines->size() && k < previous.size(); ++k)
    previous[k] = blank((*lines)[k]) ? std::string(kUntitled) : cutTitle((*lines)[k]);
  return previous;
}

bool writeTitles(const std::filesystem::path& programFolder,
                 const std::vector<std::string>& titles) {
  const auto path = titlesFilePath(programFolder);
  std::error_code ec;
  // A failure to create the folder is ignored here; it shows up as the write's false result.
  std::filesystem::create_directories(path.parent_path(), ec);
  common::LineWriter out;
  for (const auto& title : titles) out.line(title);
  return static_cast<bool>(common::writeFileAtomic(path, out.bytes()));
}

namespace {

class Records final : public RecordsScreen {
 public:
  Records(shell::AppState& state, common::Prompts& prompts, bool fromNewTest)
      : RecordsScreen(state, prompts, fromNewTest) {}

  void open() {
    setCaption(std::string(kCaption));
    std::vector<std::pair<int, RowKind>> kinds;
    for (int field = 0; field < kUserRecordRows; ++field)
      kinds.emplace_back(field, RowKind::FreeText);
    loadRows(kSet, kUserRecordRows, kinds);
    // Starts from no titles, so every row missing from the file reads kUntitled.
    titles_ = readTitles(state_.programFolder, {});
    for (int field = 0; field < kUserRecordRows; ++field) {
      SpecRow* r = mutableRow(field);
      r->frame = std::string(kCaption);
      r->caption = titles_[static_cast<std::size_t>(field)];
      r->help = std::string(kHelp);
    }
    fillFromSpecs();
  }

  std::string_view name() const override { return "records"; }

  std::string renamePrompt(int field) const override {
    std::string prompt = "Enter a title for this Data Record, a name from 1 to 25 characters.";
    const std::string& old = title(field);
    // The warning is added only when the row already has a real title.
    if (old != kUntitled)
      prompt += "  Important.  All previous data recorded with the name " + old +
                " will now use the new name you enter here.";
    return prompt;
  }

  bool renameTitle(int field) override {
    if (!row(field) || closed()) return false;
    const std::string& old = title(field);
    const auto answer =
        prompts_.input("Enter a Title", renamePrompt(field), old == kUntitled ? " " : old);
    // A cancelled prompt or a blank answer leaves the title unchanged and returns false.
    return answer && setTitle(field, *answer);
  }

  bool setTitle(int field, std::string_view text) override {
    SpecRow* r = mutableRow(field);
    // A blank text is refused. Otherwise the text is cut to kTitleLength and shown at once as the
    // row caption; it reaches the file only on close.
    if (!r || closed() || blank(text)) return false;
    titles_[static_cast<std::size_t>(field)] = cutTitle(text);
    r->caption = titles_[static_cast<std::size_t>(field)];
    return true;
  }

 protected:
  // Every edit is accepted and no other row depends on it.
  bool afterEdit(int, const std::string&) override { return true; }

  void onClose() override {
    // A failed title write only warns; the close goes on, and the test is still saved.
    if (!writeTitles(state_.programFolder, titles_))
      prompts_.message("Warning",
                       "The titles of the User Defined Records could not be saved (" +
                           titlesFilePath(state_.programFolder).string() +
                           ").  The titles saved before are kept; the values are kept in the test.",
                       common::Icon::Warning);
    if (fromNewTest_) return;
    saveTestOnClose();
  }

 private:
  const std::string& title(int field) const {
    // An out-of-range field gets this shared empty title.
    static const std::string none;
    return field >= 0 && field < kUserRecordRows ? titles_[static_cast<std::size_t>(field)] : none;
  }

  std::vector<std::string> titles_;
};

}  // namespace

std::unique_ptr<RecordsScreen> openRecordsScreen(shell::AppState& state, common::Prompts& prompts,
                                                 bool fromNewTest) {
  auto screen = std::make_unique<Records>(state, prompts, fromNewTest);
  screen->open();
  return screen;
}

}  // namespace vnx::specs
