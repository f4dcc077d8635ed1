// Trimming under the journal: a trim cut short at any step is finished or
// undone at the next start, so a .CFG always goes with its own recording and
// no copy of the only data is lost.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/store/install_journal.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/trim_journal.h"
#include "reduction_support.h"

namespace vnx::reduction {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::TempFolder;
using testing::writeBytes;

// The last step a trim got through before the crash.
enum class Step { JournalWritten, BackupsKept, DatCut, LapWritten, CfgSaved, JournalEnded };

struct Files {
  std::string dat, lap, cfg;
};

class TrimCrash : public ::testing::Test {
 protected:
  TempFolder folder;
  fs::path cfg() const { return folder / "RACE.CFG"; }
  Files files() const {
    return {bytesOf(folder / "RACE.DAT"), bytesOf(folder / "RACE.LAP"), bytesOf(cfg())};
  }
  std::vector<std::string> hiddenFiles() const {
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(folder.path()))
      if (e.path().filename().string().front() == '.') hidden.push_back(e.path().filename());
    return hidden;
  }
  void makeTest(bool withLap) {
    ASSERT_TRUE(writeDatFile(folder / "RACE.DAT", testing::varnixTwo(200)).ok);
    if (withLap) {
      RunTable runs;
      runs.runs.push_back({0, 0.6, {{20, 80}}});
      ASSERT_TRUE(WriteLapFile(folder / "RACE.LAP", runs).file.ok);
    }
    writeBytes(cfg(), "old cfg\r\n");
  }
  // Replays a trim's steps, in the real order, up to `stop`; returns the
  // files as the finished trim would leave them.
  Files trimUntil(Step stop) {
    Files trimmed;
    TrimJournal journal(cfg());
    if (stop == Step::JournalWritten) {
      EXPECT_EQ(store::beginInstall(cfg(), store::JournalKind::Trim), "");
      return trimmed;
    }
    EXPECT_EQ(journal.begin(), "");
    if (stop == Step::BackupsKept) return trimmed;
    if (stop == Step::DatCut) {
      EXPECT_TRUE(CutDatFile(folder / "RACE.DAT", std::nullopt, 0.5, 1.5, false).ok);
      return trimmed;
    }
    const TrimResult r = TrimTest({cfg(), 0.5, 1.5, std::nullopt});
    EXPECT_TRUE(r.ok) << r.message;
    trimmed = {bytesOf(folder / "RACE.DAT"), bytesOf(folder / "RACE.LAP"), "new cfg\r\n"};
    if (stop == Step::LapWritten) return trimmed;
    writeBytes(cfg(), trimmed.cfg);
    if (stop == Step::CfgSaved) return trimmed;
    store::endInstall(cfg());  // the crash comes before the backups go
    return trimmed;
  }
};

TEST_F(TrimCrash, EveryStepRecoversToOneWholeTest) {
  struct Case {
    Step stop;
    bool trimKept;
  };
  const Case cases[] = {
      {Step::JournalWritten, false}, {Step::BackupsKept, false}, {Step::DatCut, false},
      {Step::LapWritten, false},     {Step::CfgSaved, true},     {Step::JournalEnded, true},
  };
  for (const bool withLap : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "step " << static_cast<int>(c.stop) << " lap " << withLap);
      for (const auto& e : fs::directory_iterator(folder.path())) fs::remove(e.path());
      makeTest(withLap);
      const Files before = files();
      const Files trimmed = trimUntil(c.stop);
      store::recoverInterruptedInstalls(folder.path());
      const Files after = files();
      if (c.trimKept) {
        EXPECT_EQ(after.dat, trimmed.dat);
        EXPECT_NE(after.dat, before.dat);
        EXPECT_EQ(after.lap, trimmed.lap);
        EXPECT_EQ(after.cfg, trimmed.cfg);
      } else {
        EXPECT_EQ(after.dat, before.dat);
        EXPECT_EQ(after.lap, before.lap);  // "<missing>" again when there was none
        EXPECT_EQ(after.cfg, before.cfg);
      }
      EXPECT_TRUE(hiddenFiles().empty()) << ::testing::PrintToString(hiddenFiles());
    }
  }
}

// A trimmed .DAT whose backup has gone is the only copy of that data: it stays,
// and so does the journal, rather than leave nothing.
TEST_F(TrimCrash, ChangedDataWithoutItsBackupIsKept) {
  makeTest(true);
  trimUntil(Step::LapWritten);
  const std::string cut = bytesOf(folder / "RACE.DAT");
  fs::remove(store::backupFile(cfg(), ".DAT"));
  EXPECT_TRUE(store::recoverInterruptedInstalls(folder.path()).empty());
  EXPECT_EQ(bytesOf(folder / "RACE.DAT"), cut);
  EXPECT_TRUE(fs::exists(folder / ".~in-RACE"));
}

TEST_F(TrimCrash, TrimTestSafelyUndoesAFailedSaveAndKeepsASavedOne) {
  makeTest(true);
  const Files before = files();
  // Cancel or a save that wrote nothing: everything goes back.
  SafeTrimResult r =
      TrimTestSafely({cfg(), 0.5, 1.5, std::nullopt}, [](const TrimResult&) { return false; });
  EXPECT_FALSE(r.trimmed);
  EXPECT_EQ(files().dat, before.dat);
  EXPECT_EQ(files().lap, before.lap);
  EXPECT_TRUE(hiddenFiles().empty());

  // A save that wrote the .CFG but then said it failed: the .CFG describes the
  // trimmed recording, so the trim stands.
  r = TrimTestSafely({cfg(), 0.5, 1.5, std::nullopt}, [&](const TrimResult&) {
    writeBytes(cfg(), "new cfg\r\n");
    return false;
  });
  EXPECT_TRUE(r.trimmed);
  EXPECT_NE(files().dat, before.dat);
  EXPECT_EQ(files().cfg, "new cfg\r\n");
  EXPECT_TRUE(hiddenFiles().empty());

  // A failed cut: the reason, and nothing changed.
  const Files trimmed = files();
  r = TrimTestSafely({cfg(), 90000, 90001, std::nullopt}, [](const TrimResult&) { return true; });
  EXPECT_FALSE(r.trimmed);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(files().dat, trimmed.dat);
  EXPECT_EQ(files().lap, trimmed.lap);
  EXPECT_TRUE(hiddenFiles().empty());
}

// A journal a crash left in a folder no start has seen is put right before the
// next trim of that test begins, not overwritten.
TEST_F(TrimCrash, AnEarlierCrashedTrimIsRecoveredFirst) {
  makeTest(true);
  const Files before = files();
  trimUntil(Step::LapWritten);
  const SafeTrimResult r = TrimTestSafely({cfg(), 0.2, 1.8, std::nullopt}, [&](const TrimResult&) {
    // The earlier cut was undone: this trim starts from the whole recording.
    EXPECT_EQ(bytesOf(store::backupFile(cfg(), ".DAT")), before.dat);
    writeBytes(cfg(), "trimmed cfg\r\n");
    return true;
  });
  EXPECT_TRUE(r.trimmed) << r.message;
  EXPECT_EQ(LoadChannel(ReadDatHeader(folder / "RACE.DAT"), 1).samples.size(), 160u);
  EXPECT_TRUE(hiddenFiles().empty());
}

// A running trim holds the folder: a start in another process leaves it alone.
TEST_F(TrimCrash, ARunningTrimIsLeftAlone) {
  makeTest(true);
  TrimJournal journal(cfg());
  ASSERT_EQ(journal.begin(), "");
  ASSERT_TRUE(CutDatFile(folder / "RACE.DAT", std::nullopt, 0.5, 1.5, false).ok);
  const std::string cut = bytesOf(folder / "RACE.DAT");
  EXPECT_TRUE(store::recoverInterruptedInstalls(folder.path()).empty());
  EXPECT_EQ(bytesOf(folder / "RACE.DAT"), cut);
  EXPECT_EQ(journal.rollBack(), store::Recovery::Undone);
  EXPECT_NE(bytesOf(folder / "RACE.DAT"), cut);
  EXPECT_TRUE(hiddenFiles().empty());
}

}  // namespace
}  // namespace vnx::reduction
