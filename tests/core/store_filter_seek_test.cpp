// File Seek over a real folder tree: the ".qrl" rule, links and unreadable
// folders, halting.

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/store/file_seek.h"
#include "store_spec_file_support.h"

namespace vnx::store {
namespace {

namespace fs = std::filesystem;

// Progress sink that asks the search to halt once it has been told of at least n finished steps.
// step keeps only the done count and ignores the total and the text.
class StopAfter final : public common::Progress {
 public:
  explicit StopAfter(long long n) : n_(n) {}
  void step(long long done, long long, std::string_view) override { last_ = done; }
  bool abortRequested() override { return last_ >= n_; }

 private:
  long long n_;
  long long last_ = 0;
};

TEST(FileSeek, FindsTheFileOnlyBesideProgramFiles) {
  const fs::path root = testing::uniqueTempFolder("vnx-seek-");
  testing::writeBytes(root / "a/prog/VIEWER.EXE", "x");
  testing::writeBytes(root / "a/prog/setup.QRL", "x");
  testing::writeBytes(root / "b/viewer.exe", "x");  // no .qrl beside it
  testing::writeBytes(root / "c/deep/er/Viewer.exe", "x");
  testing::writeBytes(root / "c/deep/er/x.qrl", "x");
  testing::writeBytes(root / "d/AcroRd32.exe", "x");
  fs::create_directory_symlink(root / "a", root / "link");
  fs::create_directories(root / "locked");
  testing::writeBytes(root / "locked/viewer.exe", "x");
  testing::writeBytes(root / "locked/x.qrl", "x");
  // With every permission removed the folder cannot be read by an ordinary user. Its files are
  // therefore expected only when the test runs as root (euid 0).
  fs::permissions(root / "locked", fs::perms::none);

  // Only a and c have a .qrl file beside the program, and the name matches in any case. b is
  // skipped because it lacks one. The link to a adds nothing, so the list holds each hit once, in
  // the order a then c.
  const auto r = seekFile(root, "viewer.exe");
  std::vector<std::string> expected = {(root / "a/prog/VIEWER.EXE").string(),
                                       (root / "c/deep/er/Viewer.exe").string()};
  if (::geteuid() == 0) expected.push_back((root / "locked/viewer.exe").string());
  EXPECT_EQ(r.found, expected);
  EXPECT_FALSE(r.halted);
  // AcroRd32.exe in d is found once even though no .qrl file sits beside it.
  EXPECT_EQ(seekFile(root, "ACRORD32.EXE").found.size(), 1u);
  // The wildcard "*.exe" finds only the expected files: viewer.exe in b and AcroRd32.exe in d are
  // both left out.
  EXPECT_EQ(seekFile(root, "*.exe").found.size(), expected.size());
  // The text is compared exactly, leading space and spelling included.
  EXPECT_EQ(seekCounterText(2, "viewer.exe"), " 2 Occurances Found of viewer.exe");

  StopAfter stop(2);
  const auto halted = seekFile(root, "viewer.exe", &stop);
  EXPECT_TRUE(halted.halted);
  // The halt takes effect once the reported count reaches 2, so exactly two folders are visited.
  EXPECT_EQ(halted.foldersVisited, 2u);

  SeekLimits few;
  few.maxFound = 1;
  // A limit of one hit, against two or three matches, sets tooMany.
  EXPECT_TRUE(seekFile(root, "viewer.exe", nullptr, few).tooMany);

  // Access is restored first so remove_all can enter the folder; ec takes any removal error so
  // cleanup never fails the test.
  fs::permissions(root / "locked", fs::perms::owner_all);
  std::error_code ec;
  fs::remove_all(root, ec);
}

TEST(FileSeek, PatternsIgnoreCase) {
  // Wildcards ignore case and must cover the whole name: "*.qrl" rejects "setup.qrlx", and "abc"
  // rejects the shorter "ab".
  EXPECT_TRUE(seekPatternMatches("*.QRL", "setup.qrl"));
  EXPECT_TRUE(seekPatternMatches("a?c*", "ABCdef"));
  EXPECT_FALSE(seekPatternMatches("*.qrl", "setup.qrlx"));
  EXPECT_FALSE(seekPatternMatches("abc", "ab"));
}

}  // namespace
}  // namespace vnx::store
