// Progress over a whole download: the estimate of all channels' bytes, the
// measured rate and the texts the download screen shows.

#include <gtest/gtest.h>

#include "core/logger/download_progress.h"

namespace vnx::logger {
namespace {

TEST(DownloadMeter, EstimatesTheWholeDownloadFromTheChannelsAnnounced) {
  DownloadMeter m;
  m.expectChannels(3);
  EXPECT_EQ(channelOfText(m.progress()), "");
  m.startChannel(1000, 10.0);
  EXPECT_EQ(m.progress().bytesTotal, 3000);  // the two still to come taken as the mean
  EXPECT_EQ(channelOfText(m.progress()), "Channel 1 of 3");
  m.received(500, 11.0);
  EXPECT_EQ(m.progress().percent, 16);
  EXPECT_FALSE(m.progress().secondsLeft) << "the rate is not settled after 1 s";
  EXPECT_EQ(timeLeftText(m.progress()), "");
  m.received(500, 12.0);  // 1000 bytes in 2 s
  ASSERT_TRUE(m.progress().secondsLeft);
  EXPECT_DOUBLE_EQ(*m.progress().secondsLeft, 4.0);
  EXPECT_EQ(timeLeftText(m.progress()), "About 4 s left");
  // The second channel is larger than the first: the total grows.
  m.startChannel(3000, 12.5);
  EXPECT_EQ(m.progress().bytesTotal, 6000);
  EXPECT_EQ(channelOfText(m.progress()), "Channel 2 of 3");
}

TEST(DownloadMeter, NeverGoesBackAndReaches100OnlyWhenFinished) {
  DownloadMeter m;
  m.expectChannels(1);
  m.startChannel(100, 0);
  m.received(100, 1);
  EXPECT_EQ(m.progress().percent, 99) << "the estimate may be short of what the box has left";
  // The box has more channels than the table said, and a larger one.
  m.expectChannels(2);
  m.startChannel(10000, 2);
  EXPECT_EQ(m.progress().percent, 99);
  m.received(50, 3);
  EXPECT_EQ(m.progress().percent, 99);
  EXPECT_EQ(channelOfText(m.progress()), "Channel 2 of 2");
  m.expectChannels(1);  // never below the channel being fetched
  EXPECT_EQ(m.progress().channels, 2);
  m.finish();
  EXPECT_EQ(m.progress().percent, 100);
  EXPECT_EQ(timeLeftText(m.progress()), "");
}

TEST(DownloadMeter, TimeLeftTexts) {
  const std::pair<double, const char*> cases[] = {
      {0.2, "About 1 s left"},        {40, "About 40 s left"},        {59.5, "About 1 min left"},
      {60, "About 1 min left"},       {130, "About 2 min 10 s left"}, {125, "About 2 min left"},
      {339, "About 5 min 30 s left"},
  };
  for (const auto& [seconds, text] : cases) {
    DownloadProgress p;
    p.secondsLeft = seconds;
    EXPECT_EQ(timeLeftText(p), text) << seconds;
  }
}

}  // namespace
}  // namespace vnx::logger
