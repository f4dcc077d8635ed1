#pragma once
// Progress over a whole download: every channel's bytes, the channel being
// fetched, and the time left at the rate measured so far. The box announces
// each channel's byte count only when that channel starts, so the total is an
// estimate until the last channel has begun.

#include <optional>
#include <string>

namespace vnx::logger {

struct DownloadProgress {
  int channel = 0;   // 1-based channel being fetched; 0 before the first
  int channels = 0;  // channels expected in all; never below `channel`
  long long bytesDone = 0;
  long long bytesTotal = 0;  // announced counts + their mean for the channels still to come
  int percent = 0;           // 0..100; never goes back, 100 only once finished
  std::optional<double> secondsLeft;
  bool finished = false;
};

class DownloadMeter {
 public:
  // The channels expected in all (the box's masks refine it group by group).
  void expectChannels(int channels);
  // A channel begins and announces its byte count.
  void startChannel(long long bytes, double now);
  void received(long long bytes, double now);
  void finish();
  const DownloadProgress& progress() const { return p_; }

 private:
  void update(double now);

  DownloadProgress p_;
  long long announced_ = 0;  // bytes announced by the channels started
  double startedAt_ = -1;    // when the first channel announced its count
};

// "Channel 3 of 12"; empty before the first channel.
std::string channelOfText(const DownloadProgress& p);
// "About 2 min 10 s left", "About 40 s left"; empty while the rate is not known yet.
std::string timeLeftText(const DownloadProgress& p);

}  // namespace vnx::logger
