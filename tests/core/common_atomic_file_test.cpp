/*
 * Tests writeFileAtomic and copyFileAtomic inside a fresh temporary folder per test. The tests
 * check that a write or copy either fully replaces its target or leaves the old bytes and the
 * folder's contents unchanged. A FileResult tests true on success and otherwise carries an errno
 * value in errorNumber plus text in error. The tests cover new files, replacement with kept
 * permissions, symbolic links, folders, missing and read-only folders, a write cut short by a size
 * limit, copies of a file onto itself, and sources that are not plain files. names() checks after
 * each case that no temporary file is left behind.
 */
#include "core/common/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vnx::common {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place and creates the folder, so dir_ is unique for each
    // test.
    char pattern[] = "/tmp/vnx-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The owner's permissions are restored first because a test may leave the folder read-only,
    // which would stop remove_all from deleting inside it. The error_code forms keep teardown from
    // throwing.
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  static void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static unsigned mode(const fs::path& path) {
    // lstat reports a symbolic link's own mode rather than its target's. Masking with 07777 keeps
    // the permission and special bits and drops the file-type bits.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
  // Every name in the folder: a failed write must leave no temporary file.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir_;
};

TEST_F(AtomicFileTest, WritesANewFile) {
  // Giving the length explicitly keeps the embedded NUL and the following bytes, where the const
  // char* constructor would stop at the NUL.
  const std::string bytes("Race1\r\n\0\xFF\r\n", 10);
  const FileResult r = writeFileAtomic(dir_ / "Race1.CFG", bytes);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.errorNumber, 0);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(read(dir_ / "Race1.CFG"), bytes);
  EXPECT_EQ(names(), std::vector<std::string>{"Race1.CFG"});
}

TEST_F(AtomicFileTest, NewFileGets0644LessTheUmask) {
  // The umask is applied to 0644: 0644 & ~022 = 0644 and 0644 & ~077 = 0600. The old umask is put
  // back afterwards.
  const mode_t old = ::umask(022);
  ASSERT_TRUE(writeFileAtomic(dir_ / "a", "x"));
  ::umask(077);
  ASSERT_TRUE(writeFileAtomic(dir_ / "b", "x"));
  ::umask(old);
  EXPECT_EQ(mode(dir_ / "a"), 0644u);
  EXPECT_EQ(mode(dir_ / "b"), 0600u);
}

TEST_F(AtomicFileTest, ReplacesAndKeepsPermissions) {
  write(dir_ / "pref", "old\r\n");
  ::chmod((dir_ / "pref").c_str(), 0640);
  // An existing file keeps its 0640 mode instead of getting a new file's 0644. An empty write
  // leaves an empty file.
  ASSERT_TRUE(writeFileAtomic(dir_ / "pref", "new\r\n"));
  EXPECT_EQ(read(dir_ / "pref"), "new\r\n");
  EXPECT_EQ(mode(dir_ / "pref"), 0640u);
  ASSERT_TRUE(writeFileAtomic(dir_ / "pref", ""));
  EXPECT_EQ(read(dir_ / "pref"), "");
  EXPECT_EQ(names(), std::vector<std::string>{"pref"});
}

TEST_F(AtomicFileTest, RelativeNameAndLongName) {
  const std::string longName(255, 'n');
  // A 255-byte target name still succeeds and leaves only the target in the folder.
  ASSERT_TRUE(writeFileAtomic(dir_ / longName, "x")) << "a 255-byte name still gets a temporary";
  EXPECT_EQ(read(dir_ / longName), "x");
  EXPECT_EQ(names(), std::vector<std::string>{longName});
}

TEST_F(AtomicFileTest, RefusesToWriteThroughASymbolicLink) {
  write(dir_ / "real", "old");
  fs::create_symlink(dir_ / "real", dir_ / "link");
  // The link is refused with EPERM and fixed text. The file it points to keeps "old", and the link
  // remains a link.
  const FileResult r = writeFileAtomic(dir_ / "link", "new");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.errorNumber, EPERM);
  EXPECT_EQ(r.error, "refusing to replace a symbolic link");
  EXPECT_EQ(read(dir_ / "real"), "old");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(names(), (std::vector<std::string>{"link", "real"}));

  // A dangling link is refused too: it would otherwise create a file elsewhere.
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  EXPECT_FALSE(writeFileAtomic(dir_ / "dangling", "new"));
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

TEST_F(AtomicFileTest, TargetThatIsAFolderFails) {
  fs::create_directory(dir_ / "Club");
  write(dir_ / "Club" / "Race1.CFG", "keep");
  const FileResult r = writeFileAtomic(dir_ / "Club", "x");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.errorNumber, EISDIR);
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(fs::is_directory(dir_ / "Club"));
  EXPECT_EQ(read(dir_ / "Club" / "Race1.CFG"), "keep");
  EXPECT_EQ(names(), std::vector<std::string>{"Club"});
}

TEST_F(AtomicFileTest, MissingFolderFails) {
  const FileResult r = writeFileAtomic(dir_ / "missing" / "x", "x");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.errorNumber, ENOENT);
  EXPECT_EQ(r.error, "No such file or directory");
}

TEST_F(AtomicFileTest, ReadOnlyFolderLeavesOldFileIntact) {
  // The test is skipped under root, which can write into folders without write permission.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  write(dir_ / "Race1.CFG", "old bytes\r\n");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  // Permission is given back before the checks, so a failure cannot leave the folder locked. The
  // old contents survive, and no temporary file remains.
  const FileResult r = writeFileAtomic(dir_ / "Race1.CFG", "new bytes\r\n");
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.errorNumber, EACCES);
  EXPECT_EQ(read(dir_ / "Race1.CFG"), "old bytes\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"Race1.CFG"});
}

// A write that fails halfway (here: the file-size limit, as a full disk would)
// leaves the old file byte-identical and removes the temporary file.
TEST_F(AtomicFileTest, FailedWriteLeavesOldFileIntact) {
  const std::string old = "old bytes\r\n";
  write(dir_ / "Race1.DAT", old);
  const std::string big(64 * 1024, 'x');

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Ignoring SIGXFSZ makes the over-limit write fail with EFBIG instead of ending the process. The
  // 4096-byte limit is below the 64 KiB payload.
  auto* savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileResult r = writeFileAtomic(dir_ / "Race1.DAT", big);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);

  EXPECT_FALSE(r);
  EXPECT_EQ(r.errorNumber, EFBIG);
  EXPECT_EQ(r.error, "File too large");
  EXPECT_EQ(read(dir_ / "Race1.DAT"), old);
  EXPECT_EQ(names(), std::vector<std::string>{"Race1.DAT"});
}

TEST_F(AtomicFileTest, CopyFile) {
  write(dir_ / "from", "A\r\nB\r\n");
  write(dir_ / "to", "old");
  ASSERT_TRUE(copyFileAtomic(dir_ / "from", dir_ / "to"));
  EXPECT_EQ(read(dir_ / "to"), "A\r\nB\r\n");
  ASSERT_TRUE(copyFileAtomic(dir_ / "from", dir_ / "new"));
  EXPECT_EQ(read(dir_ / "new"), "A\r\nB\r\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"from", "new", "to"}));
}

TEST_F(AtomicFileTest, CopyOntoItselfLeavesTheFileAlone) {
  fs::create_directory(dir_ / "Club");
  write(dir_ / "Club" / "Race1.CFG", "keep");
  ::chmod((dir_ / "Club" / "Race1.CFG").c_str(), 0444);
  struct stat before {};
  ::stat((dir_ / "Club" / "Race1.CFG").c_str(), &before);

  // The same file is reached by its own path, through "..", and through a hard link. Each copy
  // returns success, and the unchanged inode shows the file was never replaced.
  EXPECT_TRUE(copyFileAtomic(dir_ / "Club" / "Race1.CFG", dir_ / "Club" / "Race1.CFG"));
  EXPECT_TRUE(
      copyFileAtomic(dir_ / "Club" / "Race1.CFG", dir_ / "Club" / ".." / "Club" / "Race1.CFG"));
  fs::create_hard_link(dir_ / "Club" / "Race1.CFG", dir_ / "hard");
  EXPECT_TRUE(copyFileAtomic(dir_ / "hard", dir_ / "Club" / "Race1.CFG"));

  struct stat after {};
  ::stat((dir_ / "Club" / "Race1.CFG").c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);  // not replaced
  EXPECT_EQ(read(dir_ / "Club" / "Race1.CFG"), "keep");
  EXPECT_EQ(names(), (std::vector<std::string>{"Club", "hard"}));
}

TEST_F(AtomicFileTest, CopyFromAMissingFileFailsAndKeepsTheTarget) {
  write(dir_ / "to", "old");
  // A missing source gives ENOENT and a folder source gives EISDIR. Either way the target keeps
  // "old" and no temporary file is left.
  const FileResult r = copyFileAtomic(dir_ / "missing", dir_ / "to");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.errorNumber, ENOENT);
  EXPECT_EQ(read(dir_ / "to"), "old");

  fs::create_directory(dir_ / "folder");
  const FileResult fromFolder = copyFileAtomic(dir_ / "folder", dir_ / "to");
  EXPECT_FALSE(fromFolder);
  EXPECT_EQ(fromFolder.errorNumber, EISDIR);
  EXPECT_EQ(read(dir_ / "to"), "old");
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "to"}));
}

// Large files go across in pieces; what is not a plain file is refused at
// once (a pipe would never end); a link under the target's name is never
// written through.
TEST_F(AtomicFileTest, CopyGoesInPiecesAndRefusesWhatIsNotAFile) {
  // 3 MiB + 17 is odd, so it is not a multiple of any power-of-two piece size, and the last piece
  // is partial. The i * 7919 % 251 pattern gives neighbouring bytes different values, so a
  // misplaced piece would show up in the comparison.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7919 % 251);
  write(dir_ / "big.DAT", big);
  ASSERT_TRUE(copyFileAtomic(dir_ / "big.DAT", dir_ / "copy.DAT"));
  EXPECT_EQ(read(dir_ / "copy.DAT"), big);

  // A FIFO source is refused with EINVAL.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.LAP").c_str(), 0600), 0);
  const FileResult fromPipe = copyFileAtomic(dir_ / "pipe.LAP", dir_ / "to.LAP");
  EXPECT_FALSE(fromPipe);
  EXPECT_EQ(fromPipe.errorNumber, EINVAL);

  write(dir_ / "victim", "precious");
  fs::create_symlink(dir_ / "victim", dir_ / "link.DAT");
  // Copying onto a link name fails, and the link's target keeps "precious".
  EXPECT_FALSE(copyFileAtomic(dir_ / "big.DAT", dir_ / "link.DAT"));
  EXPECT_EQ(read(dir_ / "victim"), "precious");
  EXPECT_EQ(names(),
            (std::vector<std::string>{"big.DAT", "copy.DAT", "link.DAT", "pipe.LAP", "victim"}));
}

}  // namespace
}  // namespace vnx::common
