// The noise-spike editor on real .DAT files: check changes nothing, edit
// repairs exactly the spikes and nothing else, a failed write changes nothing.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/reduction/channel_data.h"
#include "core/reduction/noise_spikes.h"
#include "fake_prompts.h"
#include "reduction_support.h"

namespace vnx::reduction {
namespace {

using testing::bytesOf;
using testing::TempFolder;
using vnx::test::FakePrompts;

// Builds a triangle wave: within each 20 samples the offset climbs 0 to 9, then falls 10 to 1,
// times swing. With swing 10 on level 5000 the wave stays within 5000 to 5100, and i = 15 gives
// 5000 + 5 × 10 = 5050.
std::vector<std::int16_t> wavy(int n, int level, int swing) {
  std::vector<std::int16_t> v;
  for (int i = 0; i < n; ++i)
    v.push_back(static_cast<std::int16_t>(level + (i % 20 < 10 ? i % 10 : 10 - i % 10) * swing));
  return v;
}

// Engine RPM with a spike at 120 and a drop-out at 300..302, a wheel with a
// spike at 200, an analog ramp, a brake application (a second at twice the
// level) and a switch: 500 samples at 100 per second.
SecondGenRecording spiky() {
  SecondGenRecording rec = testing::varnixTwo(500);
  auto engine = wavy(500, 5000, 10);
  engine[120] = 9000;
  engine[300] = engine[301] = engine[302] = 0;
  auto wheel = wavy(500, 1500, 5);
  wheel[200] = 3000;
  // Rows 1 and 2 hold the engine and wheel waves. rec.analog[1] is analog slot 2, row 7, with 100
  // samples at 2000 from index 250.
  rec.rpm[0] = slotAtRate(100, engine, 2.0f);
  rec.rpm[1] = slotAtRate(100, wheel, 4.0f);
  std::vector<std::int16_t> brake(500, 1000);
  std::fill(brake.begin() + 250, brake.begin() + 350, 2000);
  rec.analog[1] = slotAtRate(100, brake);
  return rec;
}

struct Fixture {
  TempFolder folder;
  std::filesystem::path dat = folder / "RUN.DAT";
  channels::ChannelTable table{};
  Fixture() { EXPECT_TRUE(writeDatFile(dat, spiky()).ok); }
  // Rereads the header on each call, so it sees the file as it is after an edit.
  std::vector<std::int16_t> row(int r) const { return LoadChannel(ReadDatHeader(dat), r).samples; }
};

TEST(NoiseSpikes, ChannelsInOrderWithTheirNames) {
  Fixture f;
  // With true as the third argument the list includes analog rows; without it only the two RPM
  // rows come back.
  const auto list = noiseChannels(ReadDatHeader(f.dat), f.table, true);
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[0].row, 1);
  EXPECT_EQ(list[0].name, "Engine RPM");
  EXPECT_EQ(list[0].status, "Checking RPM Channel 1");
  EXPECT_EQ(list[1].name, "Freq Channel # 2");
  EXPECT_EQ(list[2].row, 6);
  EXPECT_EQ(list[2].name, "Channel # 6   (Analog Channel # 1)");
  EXPECT_EQ(list[2].status, "Checking Analog Channel 1");
  EXPECT_EQ(noiseChannels(ReadDatHeader(f.dat), f.table).size(), 2u);
}

TEST(NoiseSpikes, AnalogChannelsOnlyWhenAskedFor) {
  // The brake application is real; the rise pass would flatten it.
  Fixture f;
  FakePrompts prompts;
  NoiseOptions options;
  options.analog = true;
  const NoiseResult r = EditNoiseSpikes(f.dat, f.table, options, prompts);
  bool brakeFlagged = false;
  // Row 7 is the brake channel, whose one-second doubling is flagged once analog checks are on.
  for (const auto& ch : r.channels) brakeFlagged = brakeFlagged || (ch.row == 7 && ch.spikes() > 0);
  EXPECT_TRUE(brakeFlagged);
  FakePrompts plain;
  // Without the analog option, no row beyond the RPM rows 1 to 5 appears.
  for (const auto& ch : EditNoiseSpikes(f.dat, f.table, {}, plain).channels) EXPECT_LE(ch.row, 5);
}

TEST(NoiseSpikes, CheckModeCountsAndLeavesTheFileByteIdentical) {
  Fixture f;
  const std::string before = bytesOf(f.dat);
  FakePrompts prompts;  // No to "Edit them out now?"
  // The .CFG path leads to RUN.DAT beside it.
  const NoiseResult r = EditNoiseSpikes(f.folder / "RUN.CFG", f.table, {}, prompts);
  EXPECT_EQ(bytesOf(f.dat), before);
  EXPECT_FALSE(r.written);
  ASSERT_GE(r.channels.size(), 2u);
  // The engine counts two: the spike at 120, and the three-sample drop-out as one.
  EXPECT_EQ(r.channels[0].spikes(), 2);
  EXPECT_EQ(r.channels[1].spikes(), 1);
  EXPECT_EQ(r.total(), 3);
  ASSERT_EQ(prompts.questions().size(), 1u);
  EXPECT_EQ(prompts.questions()[0].title, "Edit Out 'Noise Spikes' ?");
  EXPECT_EQ(prompts.questions()[0].text.rfind(" 3 'Noise Spikes' have been found", 0), 0u);
}

TEST(NoiseSpikes, EditRepairsExactlyTheSpikes) {
  Fixture f;
  std::map<int, std::vector<std::int16_t>> before;
  for (int r = 1; r <= 31; ++r) before[r] = f.row(r);
  FakePrompts prompts;
  NoiseOptions options;
  options.edit = true;
  options.preference = 1;  // no warning, and fewer than 5 % spikes: no message
  const NoiseResult r = EditNoiseSpikes(f.dat, f.table, options, prompts);
  EXPECT_TRUE(r.written);
  EXPECT_TRUE(prompts.asked.empty());

  const auto engine = f.row(1);
  // The single spike becomes the rounded mean of its neighbours, (a + b + 1) / 2.
  EXPECT_EQ(engine[120], (before[1][119] + before[1][121] + 1) / 2);
  for (int i = 300; i <= 302; ++i) EXPECT_GT(engine[static_cast<std::size_t>(i)], 4900) << i;
  EXPECT_EQ(f.row(2)[200], (before[2][199] + before[2][201] + 1) / 2);
  std::set<std::pair<int, int>> changed;
  for (const auto& [row, old] : before) {
    const auto now = f.row(row);
    ASSERT_EQ(now.size(), old.size());
    for (std::size_t i = 0; i < now.size(); ++i)
      if (now[i] != old[i]) changed.insert({row, static_cast<int>(i)});
  }
  // Only these five samples may differ across all 31 rows, and the drop-out accounts for three of
  // them.
  EXPECT_EQ(changed,
            (std::set<std::pair<int, int>>{{1, 120}, {1, 300}, {1, 301}, {1, 302}, {2, 200}}));
  // The result names the same samples with their old values.
  ASSERT_EQ(r.channels[0].changes.size(), 4u);
  EXPECT_EQ(r.channels[0].changes[0].index, 120);
  EXPECT_EQ(r.channels[0].changes[0].before, 9000);
  // Nothing left to repair.
  FakePrompts again;
  // A second check on the repaired file finds nothing.
  EXPECT_EQ(EditNoiseSpikes(f.dat, f.table, {}, again).total(), 0);
  EXPECT_TRUE(again.wasShown("No noise spikes found."));
}

TEST(NoiseSpikes, EditAsksFirstAndTellsPerChannel) {
  Fixture f;
  const std::string before = bytesOf(f.dat);
  NoiseOptions options;
  options.edit = true;
  FakePrompts no;
  // Without a preference the warning is asked first. With no answer queued the edit is declined
  // and the file stays as it was.
  EXPECT_TRUE(EditNoiseSpikes(f.dat, f.table, options, no).declined);
  EXPECT_EQ(bytesOf(f.dat), before);
  ASSERT_EQ(no.questions().size(), 1u);
  EXPECT_EQ(no.questions()[0].title, "!!!  Warning  !!!");
  EXPECT_EQ(no.questions()[0].icon, common::Icon::Warning);

  FakePrompts yes;
  yes.answers.push_back(common::Answer::Yes);
  EXPECT_TRUE(EditNoiseSpikes(f.dat, f.table, options, yes).written);
  EXPECT_TRUE(yes.wasShown(" 2 Noise spikes found in Engine RPM"));
  EXPECT_TRUE(yes.wasShown(" 1 Noise spikes found in Freq Channel # 2"));
}

TEST(NoiseSpikes, YesToTheClosingQuestionEdits) {
  Fixture f;
  FakePrompts prompts;
  prompts.answers = {common::Answer::Yes, common::Answer::Yes};  // edit now; then the warning
  const NoiseResult r = EditNoiseSpikes(f.dat, f.table, {}, prompts);
  // A yes to the closing question turns the check into an edit.
  EXPECT_TRUE(r.edit);
  EXPECT_TRUE(r.written);
  EXPECT_EQ(f.row(1)[120], r.channels[0].changes[0].after);
}

TEST(NoiseSpikes, FailedWriteLeavesTheFileAndSaysSo) {
  Fixture f;
  // The test's .DAT reached through a link: the rewrite refuses to replace it.
  const auto real = f.folder / "REAL.DAT";
  // RUN.DAT becomes a symlink to REAL.DAT, so the rewrite must fail and leave both the link and
  // its target as they were.
  std::filesystem::rename(f.dat, real);
  std::filesystem::create_symlink(real, f.dat);
  const std::string before = bytesOf(real);
  FakePrompts prompts;
  NoiseOptions options;
  options.edit = true;
  options.preference = 1;
  const NoiseResult r = EditNoiseSpikes(f.dat, f.table, options, prompts);
  EXPECT_TRUE(r.failed);
  EXPECT_FALSE(r.written);
  EXPECT_FALSE(r.file.ok);
  EXPECT_EQ(bytesOf(real), before);
  EXPECT_TRUE(std::filesystem::is_symlink(f.dat));
  EXPECT_TRUE(prompts.wasShown("The file is unchanged."));
  // No temporary file with ".tmp-" in its name may remain in the folder.
  for (const auto& e : std::filesystem::directory_iterator(f.folder.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos);
}

TEST(NoiseSpikes, DamagedOrMissingFileIsReported) {
  TempFolder folder;
  FakePrompts prompts;
  // A missing file fails, and the failure is reported through a prompt.
  const NoiseResult r = EditNoiseSpikes(folder / "NONE.CFG", {}, {}, prompts);
  EXPECT_TRUE(r.failed);
  EXPECT_FALSE(prompts.asked.empty());
}

class AbortNow : public common::Progress {
 public:
  std::vector<std::string> labels;
  void step(long long, long long, std::string_view what) override { labels.emplace_back(what); }
  // Asks for an abort once two progress labels have arrived.
  bool abortRequested() override { return labels.size() >= 2; }
};

TEST(NoiseSpikes, AbortWritesNothing) {
  Fixture f;
  const std::string before = bytesOf(f.dat);
  FakePrompts prompts;
  NoiseOptions options;
  options.edit = true;
  options.preference = 1;
  AbortNow abort;
  const NoiseResult r = EditNoiseSpikes(f.dat, f.table, options, prompts, &abort);
  EXPECT_TRUE(r.aborted);
  EXPECT_FALSE(r.written);
  EXPECT_EQ(bytesOf(f.dat), before);
  // The first progress label is the status text of the first channel listed.
  EXPECT_EQ(abort.labels.front(), "Checking RPM Channel 1");
}

TEST(NoiseSpikes, FirstGenerationLapMarksAreNeverEdited) {
  TempFolder folder;
  // Block index 2 is row 3, the lap marks. It is set to zeros with a short pattern that the passes
  // would take for spikes.
  FirstGenRecording rec = testing::varnixOne(200, true);
  for (auto& block : rec.blocks) block = wavy(200, 5000, 10);
  rec.blocks[0][50] = 9000;
  // Lap marks look like spikes to the passes.
  rec.blocks[2] = std::vector<std::int16_t>(200, 0);
  rec.blocks[2][80] = 5000;
  rec.blocks[2][81] = 5000;
  rec.blocks[2][82] = 1200;
  rec.blocks[2][83] = 5000;
  const auto dat = folder / "OLD.DAT";
  ASSERT_TRUE(writeDatFile(dat, rec).ok);
  const auto marks = LoadChannel(ReadDatHeader(dat), 3).samples;
  FakePrompts prompts;
  NoiseOptions options;
  options.edit = true;
  options.preference = 1;
  const NoiseResult r = EditNoiseSpikes(dat, {}, options, prompts);
  ASSERT_TRUE(r.written);
  // Row 3 is left out of the channels checked, and its samples must stay as they were.
  for (const auto& ch : r.channels) EXPECT_NE(ch.row, 3);
  const DatInfo info = ReadDatHeader(dat);
  EXPECT_EQ(LoadChannel(info, 3).samples, marks);
  const auto engine = LoadChannel(info, 1).samples;
  EXPECT_LT(engine[49], 5100);  // stored sample 50 is loaded sample 49
}

}  // namespace
}  // namespace vnx::reduction
