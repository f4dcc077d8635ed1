// An install of a new test cut short by a crash is finished or undone at the
// next start, so a .CFG is never left paired with another recording's data.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/common/atomic_file.h"
#include "core/store/install_journal.h"

namespace fs = std::filesystem;
using namespace vnx::store;

namespace {

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void write(const fs::path& p, const std::string& bytes) {
  ASSERT_TRUE(vnx::common::writeFileAtomic(p, bytes));
}

// Where the install stopped.
enum class Stop { BeforeBackups, AfterDatRenamed, AfterBothRenamed, AfterCfgSaved };

class InstallJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vnx-journal-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path at(const std::string& name) const { return dir / name; }

  // Replays the steps of an install up to `stop`, as the real one orders them.
  void crash(bool earlierTest, Stop stop) {
    if (earlierTest) {
      write(at("Session.DAT"), "old dat");
      write(at("Session.LAP"), "old lap");
      write(at("Session.CFG"), "old cfg");
    }
    write(at(".~dl-Session.DAT"), "new dat");
    write(at(".~dl-Session.LAP"), "new lap");
    ASSERT_EQ(beginInstall(at("Session.CFG")), "");
    if (stop == Stop::BeforeBackups) return age();
    if (earlierTest)
      for (const char* ext : {".DAT", ".LAP"})
        fs::create_hard_link(at(std::string("Session") + ext),
                             at(std::string(".~bk-Session") + ext));
    fs::rename(at(".~dl-Session.DAT"), at("Session.DAT"));
    if (stop == Stop::AfterDatRenamed) return age();
    fs::rename(at(".~dl-Session.LAP"), at("Session.LAP"));
    if (stop == Stop::AfterBothRenamed) return age();
    write(at("Session.CFG"), "new cfg");
    age();
  }
  // The marker of a crashed process is older than a running install's.
  void age() {
    fs::last_write_time(at(".~in-Session"),
                        fs::file_time_type::clock::now() - std::chrono::minutes(1));
  }
  std::string state() const {
    std::string out;
    for (const char* name :
         {"Session.DAT", "Session.LAP", "Session.CFG", ".~dl-Session.DAT", ".~dl-Session.LAP"})
      out += std::string(name) + "=" + (fs::exists(at(name)) ? read(at(name)) : "-") + " ";
    for (const char* name : {".~bk-Session.DAT", ".~bk-Session.LAP", ".~in-Session"})
      if (fs::exists(at(name))) out += std::string(name) + " left ";
    return out;
  }

  fs::path dir;
};

TEST_F(InstallJournal, ACrashIsUndoneUntilTheCfgIsSavedAndFinishedAfter) {
  const std::string kOldTestBack = "Session.DAT=old dat Session.LAP=old lap Session.CFG=old cfg ";
  // The box still holds the recording: an undone download leaves nothing behind.
  const std::string kNoScratch = ".~dl-Session.DAT=- .~dl-Session.LAP=- ";
  struct Case {
    bool earlierTest;
    Stop stop;
    std::string expected;
  } cases[] = {
      {true, Stop::BeforeBackups, kOldTestBack + kNoScratch},
      {true, Stop::AfterDatRenamed, kOldTestBack + kNoScratch},
      {true, Stop::AfterBothRenamed, kOldTestBack + kNoScratch},
      {true, Stop::AfterCfgSaved,
       "Session.DAT=new dat Session.LAP=new lap Session.CFG=new cfg .~dl-Session.DAT=- "
       ".~dl-Session.LAP=- "},
      // A test that did not exist before leaves no visible half of one.
      {false, Stop::AfterBothRenamed, "Session.DAT=- Session.LAP=- Session.CFG=- " + kNoScratch},
      {false, Stop::AfterCfgSaved,
       "Session.DAT=new dat Session.LAP=new lap Session.CFG=new cfg .~dl-Session.DAT=- "
       ".~dl-Session.LAP=- "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stop) + 10 * c.earlierTest);
    fs::remove_all(dir);
    fs::create_directories(dir);
    crash(c.earlierTest, c.stop);
    EXPECT_EQ(recoverInterruptedInstalls(dir), std::vector<std::string>{"Session"});
    EXPECT_EQ(state(), c.expected);
  }
}

// A running install holds the folder, however long it waits (a question on
// screen); a crashed one does not, however recent its marker.
TEST_F(InstallJournal, AnInstallRunningInAnotherProcessIsLeftAlone) {
  crash(true, Stop::AfterBothRenamed);
  {
    const InstallLock running(dir);
    ASSERT_TRUE(running.held());
    EXPECT_TRUE(recoverInterruptedInstalls(dir).empty());
    EXPECT_TRUE(fs::exists(at(".~bk-Session.DAT")));
    EXPECT_EQ(read(at("Session.DAT")), "new dat");
  }
  fs::last_write_time(at(".~in-Session"), fs::file_time_type::clock::now());
  EXPECT_EQ(recoverInterruptedInstalls(dir), std::vector<std::string>{"Session"});
  EXPECT_EQ(read(at("Session.DAT")), "old dat");
  EXPECT_EQ(read(at("Session.CFG")), "old cfg");
}

// After a restart the files may carry new inode numbers and times (FAT
// numbers them at each mount): the test's own files must still be known as
// its own, not taken for the download or for a saved .CFG.
TEST_F(InstallJournal, FilesRenumberedByARestartKeepTheirIdentity) {
  for (const Stop stop : {Stop::BeforeBackups, Stop::AfterBothRenamed}) {
    SCOPED_TRACE(static_cast<int>(stop));
    fs::remove_all(dir);
    fs::create_directories(dir);
    crash(true, stop);
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().rfind(".~in-", 0) == 0) continue;
      const std::string bytes = read(e.path());
      fs::remove(e.path());
      write(e.path(), bytes);
    }
    EXPECT_EQ(recoverInterruptedInstalls(dir), std::vector<std::string>{"Session"});
    EXPECT_EQ(state(),
              "Session.DAT=old dat Session.LAP=old lap Session.CFG=old cfg "
              ".~dl-Session.DAT=- .~dl-Session.LAP=- ");
  }
}

// An earlier test whose extensions were spelt in lower case: a finished
// install leaves no stale twin beside the new files, an undone one leaves
// the earlier files as they were.
TEST_F(InstallJournal, LowerCaseEarlierFilesAreReplacedOrKept) {
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved" : "not saved");
    fs::remove_all(dir);
    fs::create_directories(dir);
    write(at("Session.dat"), "old dat");
    write(at("Session.lap"), "old lap");
    write(at("Session.cfg"), "old cfg");
    write(at(".~dl-Session.DAT"), "new dat");
    write(at(".~dl-Session.LAP"), "new lap");
    ASSERT_EQ(beginInstall(at("Session.CFG")), "");
    fs::create_hard_link(at("Session.dat"), at(".~bk-Session.DAT"));
    fs::create_hard_link(at("Session.lap"), at(".~bk-Session.LAP"));
    fs::rename(at(".~dl-Session.DAT"), at("Session.DAT"));
    fs::rename(at(".~dl-Session.LAP"), at("Session.LAP"));
    if (saved) write(at("Session.CFG"), "new cfg");
    EXPECT_EQ(recoverInterruptedInstalls(dir), std::vector<std::string>{"Session"});
    std::string names;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n.rfind(".~dl-", 0) != 0) names += n + "=" + read(e.path()) + " ";
    }
    std::vector<std::string> expected =
        saved ? std::vector<std::string>{"Session.CFG=new cfg", "Session.DAT=new dat",
                                         "Session.LAP=new lap"}
              : std::vector<std::string>{"Session.cfg=old cfg", "Session.dat=old dat",
                                         "Session.lap=old lap"};
    for (const std::string& e : expected)
      EXPECT_NE(names.find(e + " "), std::string::npos) << names;
    EXPECT_EQ(std::count(names.begin(), names.end(), '='), 3) << names;
  }
}

// A backup left from some other time is not this install's: undoing a new
// test's install never puts it in place as the test's recording.
TEST_F(InstallJournal, AStaleBackupIsNeverPutInPlace) {
  write(at(".~bk-Session.DAT"), "stale dat");
  crash(false, Stop::AfterBothRenamed);
  EXPECT_EQ(recoverInterruptedInstalls(dir), std::vector<std::string>{"Session"});
  EXPECT_FALSE(fs::exists(at("Session.DAT")));
  EXPECT_FALSE(fs::exists(at(".~dl-Session.DAT")));
}

// A pipe under a test's name is never read: the journal is written and a
// recovery finishes instead of waiting on it for ever.
TEST_F(InstallJournal, APipeUnderATestsNameIsNotRead) {
  ASSERT_EQ(::mkfifo(at("Session.DAT").c_str(), 0600), 0);
  write(at("Session.CFG"), "old cfg");
  ASSERT_EQ(beginInstall(at("Session.CFG")), "");
  EXPECT_EQ(recoverInterruptedInstalls(dir), std::vector<std::string>{"Session"});
  EXPECT_FALSE(fs::exists(at(".~in-Session")));
  EXPECT_TRUE(fs::is_fifo(at("Session.DAT")));
}

TEST_F(InstallJournal, BackupsThatOutlivedAFinishedInstallGo) {
  write(at("Session.DAT"), "dat");
  fs::create_hard_link(at("Session.DAT"), at(".~bk-Session.DAT"));
  EXPECT_TRUE(recoverInterruptedInstalls(dir).empty());
  EXPECT_FALSE(fs::exists(at(".~bk-Session.DAT")));
  EXPECT_EQ(read(at("Session.DAT")), "dat");
}

// A writer that died leaves its temporary file; one still writing holds its
// own, and files that are not a test's are none of the recovery's business.
TEST_F(InstallJournal, HalfWrittenFilesOfADeadWriterGo) {
  crash(true, Stop::AfterBothRenamed);
  const char* dead[] = {".Session.CFG.tmp-a1B2c3", "..~in-Session.tmp-Zz9999",
                        "..~dl-Session.DAT.tmp-000000", ".Other.lap.tmp-qwerty"};
  for (const char* name : dead) write(at(name), "half");
  write(at(".notes.txt.tmp-abcdef"), "not a test's");
  write(at(".Live.DAT.tmp-LIVE01"), "being written");
  const int writer = ::open(at(".Live.DAT.tmp-LIVE01").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  EXPECT_EQ(recoverInterruptedInstalls(dir), std::vector<std::string>{"Session"});
  for (const char* name : dead) EXPECT_FALSE(fs::exists(at(name))) << name;
  EXPECT_TRUE(fs::exists(at(".notes.txt.tmp-abcdef")));
  EXPECT_TRUE(fs::exists(at(".Live.DAT.tmp-LIVE01")));
  ::close(writer);
  EXPECT_EQ(state(),
            "Session.DAT=old dat Session.LAP=old lap Session.CFG=old cfg "
            ".~dl-Session.DAT=- .~dl-Session.LAP=- ");
}

}  // namespace
