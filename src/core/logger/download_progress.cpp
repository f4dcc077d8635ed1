#include "core/logger/download_progress.h"

#include <algorithm>
#include <cmath>

namespace vnx::logger {

namespace {
// The rate is trusted once it has been measured over this long.
constexpr double kRateSettle = 2.0;
}  // namespace

void DownloadMeter::expectChannels(int channels) {
  p_.channels = std::max(channels, p_.channel);
}

void DownloadMeter::startChannel(long long bytes, double now) {
  if (startedAt_ < 0) startedAt_ = now;
  ++p_.channel;
  p_.channels = std::max(p_.channels, p_.channel);
  announced_ += std::max(0LL, bytes);
  update(now);
}

void DownloadMeter::received(long long bytes, double now) {
  p_.bytesDone += std::max(0LL, bytes);
  update(now);
}

void DownloadMeter::finish() {
  p_.finished = true;
  p_.channels = p_.channel;
  p_.bytesTotal = p_.bytesDone;
  p_.percent = 100;
  p_.secondsLeft = 0.0;
}

void DownloadMeter::update(double now) {
  if (p_.finished) return;
  const long long mean = p_.channel > 0 ? announced_ / p_.channel : 0;
  p_.bytesTotal = std::max(announced_ + (p_.channels - p_.channel) * mean, p_.bytesDone);
  if (p_.bytesTotal > 0) {
    // 99 at most until the download has really ended: the estimate can be short.
    const auto share = static_cast<int>(100 * p_.bytesDone / p_.bytesTotal);
    p_.percent = std::max(p_.percent, std::min(share, 99));
  }
  const double elapsed = now - startedAt_;
  if (startedAt_ >= 0 && elapsed >= kRateSettle && p_.bytesDone > 0) {
    const double rate = static_cast<double>(p_.bytesDone) / elapsed;
    p_.secondsLeft = static_cast<double>(p_.bytesTotal - p_.bytesDone) / rate;
  }
}

std::string channelOfText(const DownloadProgress& p) {
  if (p.channel < 1) return {};
  return "Channel " + std::to_string(p.channel) + " of " + std::to_string(p.channels);
}

std::string timeLeftText(const DownloadProgress& p) {
  if (p.finished || !p.secondsLeft) return {};
  // Whole seconds below a minute, then minutes and tens of seconds: the rate wanders.
  const auto s = static_cast<long long>(std::ceil(*p.secondsLeft));
  if (s < 60) return "About " + std::to_string(std::max(1LL, s)) + " s left";
  const long long tens = (s % 60) / 10 * 10;
  return "About " + std::to_string(s / 60) + " min" +
         (tens > 0 ? " " + std::to_string(tens) + " s" : std::string()) + " left";
}

}  // namespace vnx::logger
