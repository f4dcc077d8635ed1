/*
 * Tests for the path helpers. SplitPath and nativePath accept both backslash and slash as
 * separators, so stored paths from either system can be split and rewritten. findIgnoringCase and
 * resolveUnder map a relative name onto real entries below a root folder whatever their letter
 * case. CheckFileAccess sorts a path into a usable file, no such file, or an unusable name. The
 * fixture makes a fresh temporary folder for each test and removes it afterwards.
 */
#include "core/common/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vnx::common {
namespace {

namespace fs = std::filesystem;

struct SplitCase {
  const char* path;
  const char* folder;
  const char* fileName;
  const char* baseName;
  const char* lastFolder;
};

// baseName drops one final .CFG, matched in any case, so Race1.DAT and Race1.CFGX keep their whole
// name. lastFolder is the text after the last separator inside folder, so it is empty when folder
// has no separator ("C:", "Club") or ends in one ("a/"). A path with only a leading separator
// gives an empty folder.
TEST(SplitPath, Table) {
  const SplitCase cases[] = {
      {"D:\\old\\Club\\Race1.CFG", "D:\\old\\Club", "Race1.CFG", "Race1", "Club"},
      {"/home/u/vnxdata/Club/Race1.cfg", "/home/u/vnxdata/Club", "Race1.cfg", "Race1", "Club"},
      {"Race1.CFG", "", "Race1.CFG", "Race1", ""},
      {"", "", "", "", ""},
      {"C:\\Race1.Cfg", "C:", "Race1.Cfg", "Race1", ""},
      {"Club\\Race1.CFG", "Club", "Race1.CFG", "Race1", ""},
      {"\\Club\\Race1.CFG", "\\Club", "Race1.CFG", "Race1", "Club"},
      {"D:\\vnxdata/Club\\Race1.DAT", "D:\\vnxdata/Club", "Race1.DAT", "Race1.DAT", "Club"},
      {"a/b/c/Race1.CFG.CFG", "a/b/c", "Race1.CFG.CFG", "Race1.CFG", "c"},
      {"a/b/", "a/b", "", "", "b"},
      {"a//Race1.CFG", "a/", "Race1.CFG", "Race1", ""},
      {"x/.cfg", "x", ".cfg", "", ""},
      {"/Race1.CFG", "", "Race1.CFG", "Race1", ""},
      {"Race1.CFGX", "", "Race1.CFGX", "Race1.CFGX", ""},
  };
  for (const auto& c : cases) {
    const SplitPathResult r = SplitPath(c.path);
    EXPECT_EQ(r.folder, c.folder) << c.path;
    EXPECT_EQ(r.fileName, c.fileName) << c.path;
    EXPECT_EQ(r.baseName, c.baseName) << c.path;
    EXPECT_EQ(r.lastFolder, c.lastFolder) << c.path;
  }
}

struct NativeCase {
  const char* stored;
  const char* native;
};

// Every backslash becomes a slash, runs of separators collapse to one, and a trailing separator is
// dropped unless it is the whole path. A drive letter stays as an ordinary first component.
TEST(NativePath, Table) {
  const NativeCase cases[] = {
      {"D:\\old\\Club\\Race1.CFG", "D:/old/Club/Race1.CFG"},
      {"\\vnxdata\\EXAMPLES", "/vnxdata/EXAMPLES"},
      {"/home/u/x.cfg", "/home/u/x.cfg"},
      {"a\\\\b//c\\", "a/b/c"},
      {"Race1.CFG", "Race1.CFG"},
      {"", ""},
      {"\\", "/"},
      {"\\\\server\\share\\f", "/server/share/f"},
  };
  for (const auto& c : cases) EXPECT_EQ(nativePath(c.stored).native(), c.native) << c.stored;
}

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, and
    // afterwards it holds the created folder's name.
    char pattern[] = "/tmp/vnx-paths-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The access test takes every permission away from "locked", and remove_all could not enter it
    // again without them. Errors go to ec because most tests never create that folder.
    fs::permissions(root_ / "locked", fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
  }
  void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    // Writing one byte makes the file exist and keeps it from being empty.
    std::ofstream(path) << "x";
  }
  fs::path root_;
};

// Each component is matched ignoring case, and either separator may be used. "." and empty
// components are skipped, but ".." is refused rather than followed. A missing entry, or a path
// that runs through a file, gives nullopt. An empty name yields the root itself.
TEST_F(PathsTest, FindIgnoringCase) {
  touch(root_ / "vnxdata" / "EXAMPLES" / "Race1.CFG");
  touch(root_ / "TEXT" / "help1");
  fs::create_directories(root_ / "CALC");

  struct Case {
    const char* relative;
    std::optional<fs::path> found;
  };
  const Case cases[] = {
      {"vnxdata/EXAMPLES/Race1.CFG", root_ / "vnxdata/EXAMPLES/Race1.CFG"},
      {"\\VNXDATA\\examples\\race1.cfg", root_ / "vnxdata/EXAMPLES/Race1.CFG"},
      {"Vnxdata\\Examples", root_ / "vnxdata/EXAMPLES"},
      {"./text//HELP1", root_ / "TEXT/help1"},
      {"calc", root_ / "CALC"},
      {"", root_},
      {"vnxdata/EXAMPLES/Race2.CFG", std::nullopt},
      {"nothing/Race1.CFG", std::nullopt},
      {"vnxdata/../TEXT/help1", std::nullopt},
      {"..", std::nullopt},
      {"TEXT/help1/more", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findIgnoringCase(root_, c.relative), c.found) << c.relative;
  }
  EXPECT_EQ(findIgnoringCase(root_ / "missing", "x"), std::nullopt);
  // The string is built with length 12, so it keeps the NUL and the "x" after it, and the lookup
  // must fail instead of stopping at the NUL.
  EXPECT_EQ(findIgnoringCase(root_, std::string("TEXT/help1\0x", 12)), std::nullopt);
}

// When several entries match ignoring case, the exact spelling is taken first. Otherwise the first
// match in byte order wins.
TEST_F(PathsTest, ExactSpellingWinsThenNameOrder) {
  fs::create_directories(root_ / "club");
  fs::create_directories(root_ / "Club");
  fs::create_directories(root_ / "CLUB");
  EXPECT_EQ(findIgnoringCase(root_, "Club"), root_ / "Club");
  EXPECT_EQ(findIgnoringCase(root_, "club"), root_ / "club");
  EXPECT_EQ(findIgnoringCase(root_, "cLuB"), root_ / "CLUB");  // "CLUB" < "Club" < "club"
}

// Symbolic links to folders or files are never matched, even when spelled exactly, so a lookup
// cannot leave the root through them.
TEST_F(PathsTest, LinksAreNotFollowedOutOfRoot) {
  char pattern[] = "/tmp/vnx-outside-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path outside = pattern;
  touch(outside / "secret.CFG");
  fs::create_directory_symlink(outside, root_ / "escape");
  fs::create_symlink(outside / "secret.CFG", root_ / "link.CFG");

  EXPECT_EQ(findIgnoringCase(root_, "escape/secret.CFG"), std::nullopt);
  EXPECT_EQ(findIgnoringCase(root_, "ESCAPE/secret.CFG"), std::nullopt);
  EXPECT_EQ(findIgnoringCase(root_, "link.CFG"), std::nullopt);
  EXPECT_EQ(findIgnoringCase(root_, "LINK.cfg"), std::nullopt);

  // A real folder under another spelling is found even when the exact name is a link.
  fs::create_directories(root_ / "ESCAPE");
  EXPECT_EQ(findIgnoringCase(root_, "escape"), root_ / "ESCAPE");
  // The outside folder is not under root_, so TearDown would not remove it.
  fs::remove_all(outside);
}

// resolveUnder always yields a path. It reuses the real spelling of each existing component and
// keeps the given spelling for the rest, so a new file lands inside the existing folder. ".." and
// "." are dropped, and a leading separator or drive is stripped, so every result here stays below
// the root.
TEST_F(PathsTest, ResolveUnder) {
  fs::create_directories(root_ / "vnxdata" / "EXAMPLES");
  touch(root_ / "vnxdata" / "EXAMPLES" / "Race1.CFG");

  struct Case {
    const char* relative;
    fs::path resolved;
  };
  const Case cases[] = {
      {"\\VNXDATA\\examples\\NEW.CFG", root_ / "vnxdata/EXAMPLES/NEW.CFG"},
      {"vnxdata/examples/race1.cfg", root_ / "vnxdata/EXAMPLES/Race1.CFG"},
      {"VnxData/Club/Race1.CFG", root_ / "vnxdata/Club/Race1.CFG"},
      {"New/Sub/x", root_ / "New/Sub/x"},
      {"../../etc/passwd", root_ / "etc/passwd"},
      {"vnxdata/./../examples", root_ / "vnxdata/EXAMPLES"},
      {"D:\\old\\Club\\Race1.CFG", root_ / "old/Club/Race1.CFG"},
      {"/etc/passwd", root_ / "etc/passwd"},
      {"", root_},
      {"..", root_},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveUnder(root_, c.relative), c.resolved) << c.relative;
  }
}

// A link that matches only ignoring case is not borrowed: the given spelling is kept instead of
// the link's name.
TEST_F(PathsTest, ResolveUnderDoesNotReuseALinkSpelling) {
  char pattern[] = "/tmp/vnx-outside-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path outside = pattern;
  fs::create_directory_symlink(outside, root_ / "Escape");
  EXPECT_EQ(resolveUnder(root_, "escape/x"), root_ / "escape/x");
  fs::remove_all(outside);
}

// 0 means a readable regular file. 2 means the name is usable but no readable file is there: it is
// missing, a folder, a FIFO or locked. 1 means the name itself cannot be used.
TEST_F(PathsTest, CheckFileAccess) {
  touch(root_ / "Race1.CFG");
  fs::create_directories(root_ / "folder");
  touch(root_ / "locked" / "f");
  fs::permissions(root_ / "locked", fs::perms::none);
  ::mkfifo((root_ / "fifo").c_str(), 0600);

  struct Case {
    fs::path path;
    int result;
  };
  const Case cases[] = {
      {root_ / "Race1.CFG", 0},
      {root_ / "Race2.CFG", 2},               // not found in an existing folder
      {root_ / "folder", 2},                  // a folder is not a file
      {root_ / "fifo", 2},                    // nor is a FIFO (and no hang)
      {"", 1},                                // empty name
      {root_ / "nofolder" / "Race1.CFG", 1},  // a folder on the way is missing
      {root_ / "Race1.CFG" / "x", 1},         // a file used as a folder
      {root_ / std::string(300, 'a'), 1},     // a name the system refuses
      {fs::path(std::string("a\0b", 3)), 1},  // a NUL in the name
      {"Race1.CFG-surely-not-in-the-current-folder", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckFileAccess(c.path), c.result) << c.path;
  }
  // Permission bits do not stop root, so the locked case is checked only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(CheckFileAccess(root_ / "locked" / "f"), 2);  // no permission
  }
}

}  // namespace
}  // namespace vnx::common
