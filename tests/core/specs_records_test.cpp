// The User Defined Records as a model: titles shared by every test in
// "TEXT/UserDefn.qrl", renaming, and values kept exactly as typed.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/common/atomic_file.h"
#include "core/common/text_file.h"
#include "core/specs/records_screen.h"
#include "core/store/spec_table.h"
#include "fake_prompts.h"
#include "store_spec_file_support.h"

namespace vnx::specs {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary program folder, removed in TearDown, so a titles file written
// by one test never shows up in another.
class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = store::testing::uniqueTempFolder("vnx-records-");
    state_.programFolder = root_ / "prog";
    fs::create_directories(state_.programFolder);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Returns a reference into state_.specs at the slot store::specPos gives for set 9, so a test
  // can seed a value before open() or read what close() wrote back.
  std::string& spec(int field) {
    return state_.specs[static_cast<std::size_t>(store::specPos(9, field))];
  }
  // Replaces any earlier screen. Tests seed specs before calling it because the screen reads them
  // when it opens.
  void open() { screen_ = openRecordsScreen(state_, prompts_); }
  std::string titlesFile() const {
    return common::readFileBytes(state_.programFolder / "TEXT" / "UserDefn.qrl").value_or("<none>");
  }

  fs::path root_;
  shell::AppState state_;
  test::FakePrompts prompts_;
  std::unique_ptr<RecordsScreen> screen_;
};

TEST_F(RecordsTest, RenamedTitleIsCutAndSharedByLaterTests) {
  open();
  // With no titles file, every row falls back to the same default caption.
  for (const auto& r : screen_->rows()) EXPECT_EQ(r.caption, "User Defined");
  // Opening alone writes no titles file.
  EXPECT_EQ(titlesFile(), "<none>");

  // The typed title is longer than the 25-character limit the prompt states.
  prompts_.inputs = {std::string("Rear Sway Bar Link Position 2")};  // 30 characters
  EXPECT_TRUE(screen_->renameTitle(3));
  ASSERT_EQ(prompts_.inputRequests.size(), 1u);
  EXPECT_EQ(prompts_.inputRequests[0].title, "Enter a Title");
  EXPECT_EQ(prompts_.inputRequests[0].prompt,
            "Enter a title for this Data Record, a name from 1 to 25 characters.");
  // A row that still has the default caption offers a single space as its default text, not the
  // caption.
  EXPECT_EQ(prompts_.inputRequests[0].defaultText, " ");
  // 30 characters are cut to their first 25, which ends the title at "Positi".
  EXPECT_EQ(screen_->row(3)->caption, "Rear Sway Bar Link Positi");
  EXPECT_TRUE(screen_->close());

  // Another test opened afterwards shows the same titles.
  shell::AppState other;
  // A fresh AppState that shares only the program folder still sees the title. Titles therefore
  // come from the folder's file, not from the per-test specs.
  other.programFolder = state_.programFolder;
  screen_ = openRecordsScreen(other, prompts_);
  EXPECT_EQ(screen_->row(3)->caption, "Rear Sway Bar Link Positi");
  EXPECT_EQ(screen_->row(4)->caption, "User Defined");

  // A named title warns that past records follow it; Cancel changes nothing.
  EXPECT_FALSE(screen_->renameTitle(3));
  // Once a row has a title, renaming warns that earlier records under that name will follow the
  // new one. The one queued input has already been used, so this rename returns false.
  EXPECT_NE(prompts_.inputRequests.back().prompt.find(
                "  Important.  All previous data recorded with the name Rear Sway Bar Link Positi "
                "will now use the new name you enter here."),
            std::string::npos);
  // The current title becomes the default text.
  EXPECT_EQ(prompts_.inputRequests.back().defaultText, "Rear Sway Bar Link Positi");
  // A title of only spaces is refused.
  EXPECT_FALSE(screen_->setTitle(3, "  "));
  EXPECT_EQ(screen_->row(3)->caption, "Rear Sway Bar Link Positi");
}

TEST_F(RecordsTest, ValuesAreKeptExactlyAsTyped) {
  // Seeded before open() so the row shows it. Opening must not count as a change.
  spec(2) = "old";
  open();
  EXPECT_EQ(screen_->row(2)->text, "old");
  EXPECT_EQ(state_.TestChanged, 0);
  // The values include a comma, an empty string, and spaces around a leading zero. Each must be
  // stored byte for byte, with no number parsing or trimming.
  const std::pair<int, const char*> typed[] = {
      {0, "12.50"}, {1, "soft, then 2 clicks"}, {2, ""}, {13, " 007 "}};
  // Focus moves into each row before it leaves with the typed text.
  for (const auto& [row, value] : typed) {
    screen_->enterRow(row);
    EXPECT_TRUE(screen_->leaveRow(row, value));
  }
  EXPECT_TRUE(screen_->close());
  for (const auto& [row, value] : typed) EXPECT_EQ(spec(row), value);
  // Four edits in one session leave TestChanged at 1, not at the number of edits.
  EXPECT_EQ(state_.TestChanged, 1);
}

TEST_F(RecordsTest, ShortTitlesFileKeepsTheOtherRowsAndIsRewrittenWhole) {
  fs::create_directories(state_.programFolder / "TEXT");
  const fs::path file = state_.programFolder / "TEXT" / "UserDefn.qrl";
  // Three lines: a title, an empty line, and a title over 25 characters. Rows after the third have
  // no line at all.
  ASSERT_TRUE(common::writeFileAtomic(file, "Fuel Load\r\n\r\nA very long title that goes on\r\n"));
  open();
  EXPECT_EQ(screen_->row(0)->caption, "Fuel Load");
  // An empty line gives the default caption, not an empty caption.
  EXPECT_EQ(screen_->row(1)->caption, "User Defined");
  EXPECT_EQ(screen_->row(2)->caption, "A very long title that go");
  EXPECT_EQ(screen_->row(13)->caption, "User Defined");
  // Closing writes the file back in full. A 3-line file comes back with 14 lines, one per row 0 to
  // 13, and the long title is stored already cut.
  EXPECT_TRUE(screen_->close());
  const auto lines = common::readLines(file);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 14u);
  EXPECT_EQ((*lines)[2], "A very long title that go");
}

TEST_F(RecordsTest, TitlesFileThatCannotBeReplacedIsLeftWhole) {
  // The titles file is a link, which is never replaced: the write fails.
  fs::create_directories(state_.programFolder / "TEXT");
  // The real file lives outside TEXT and is reached only through the symlink made below.
  const fs::path real = root_ / "titles.txt";
  ASSERT_TRUE(common::writeFileAtomic(real, "Fuel Load\r\nGear\r\n"));
  fs::create_symlink(real, state_.programFolder / "TEXT" / "UserDefn.qrl");
  spec(0) = "10";
  open();
  EXPECT_EQ(screen_->row(1)->caption, "Gear");
  // The rename still succeeds on the screen; only the later save fails.
  EXPECT_TRUE(screen_->setTitle(1, "Final Gear"));
  EXPECT_TRUE(screen_->close());
  // The file behind the link keeps its original bytes after close().
  EXPECT_EQ(common::readFileBytes(real).value_or(""), "Fuel Load\r\nGear\r\n");
  // The failure is reported through the prompts, while close() itself still returns true.
  EXPECT_TRUE(prompts_.wasShown("The titles of the User Defined Records could not be saved"));
  // The failed titles write leaves the seeded spec value untouched.
  EXPECT_EQ(spec(0), "10");
}

}  // namespace
}  // namespace vnx::specs
