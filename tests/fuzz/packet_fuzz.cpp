// Any bytes as what a box sends: the packet receiver must end (the fake clock
// bounds every wait), accept only frames whose checksum holds, and the
// preamble and sample decoders must take whatever a packet holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/logger/download_decode.h"
#include "core/logger/logger_link.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Time moves only when Line::waitForBytes adds to t, so every receiver timeout runs in simulated
// time and no fuzz input really sleeps.
class FakeClock final : public vnx::logger::Clock {
 public:
  double t = 0;
  double seconds() override { return t; }
};

// A port that hands out the fuzz bytes once. Writes, opening and line settings all succeed and do
// nothing, and it never reports a lost link.
class Line final : public vnx::logger::BytePort {
 public:
  Line(std::string bytes, FakeClock& clock) : in_(std::move(bytes)), clock_(clock) {}
  bool open(const std::string&, int) override { return true; }
  void close() override {}
  bool isOpen() const override { return true; }
  bool write(std::string_view) override { return true; }
  // At most 7 bytes are reported as waiting, even when more remain. For a 20-byte input this gives
  // 7, 7 and then 6, so a receiver reading by this count has to assemble frames across several
  // reads.
  std::size_t bytesWaiting() override { return std::min<std::size_t>(in_.size(), 7); }
  // The bytes handed out are erased from the front, so each byte is delivered once. After the
  // input runs out, read returns an empty string.
  std::string read(std::size_t max) override {
    std::string out = in_.substr(0, max);
    in_.erase(0, out.size());
    return out;
  }
  // Each wait advances the fake clock by ms/1000 seconds; a 250 ms wait adds 0.25.
  void waitForBytes(int ms) override { clock_.t += ms / 1000.0; }
  void setLines(bool, bool) override {}
  bool lost() const override { return false; }
  std::string errorText() const override { return {}; }

 private:
  std::string in_;
  FakeClock& clock_;
};

// Answers No to every question and cancels every input and file dialog, so no prompt the link
// raises can block a run.
class NoPrompts final : public vnx::common::Prompts {
 public:
  vnx::common::Answer ask(std::string_view, std::string_view, vnx::common::Buttons,
                          vnx::common::Icon) override {
    return vnx::common::Answer::No;
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const vnx::common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FakeClock clock;
  Line line(std::string(reinterpret_cast<const char*>(data), size), clock);
  NoPrompts prompts;
  vnx::common::NoProgress progress;
  vnx::logger::LoggerLink link(line, prompts, progress, clock);
  // At most 64 packets are read, and the loop stops at the first status other than Ok. The
  // preamble parsers get a true first-packet flag only for packet 0.
  for (int i = 0; i < 64; ++i) {
    const auto p = link.receivePacket();
    if (p.status != vnx::logger::LinkStatus::Ok) break;
    check(!p.data.empty() && p.data.size() <= vnx::logger::kMaxPacketData);
    (void)vnx::logger::parsePreamble2(p.data, i == 0);
    (void)vnx::logger::parsePreamble1(p.data);
    for (auto kind : {vnx::logger::ChannelKind::Rpm, vnx::logger::ChannelKind::Analog,
                      vnx::logger::ChannelKind::Switch, vnx::logger::ChannelKind::Timer}) {
      // A fresh decoder per kind, with the boolean argument alternating between packets. No
      // decoder may produce more samples than the packet has bytes.
      vnx::logger::SampleDecoder d(kind, 7500000, i % 2 == 0, 1, 1, 250000);
      d.feed(p.data);
      check(d.samples().size() <= p.data.size());
    }
  }
  // Under an hour of simulated waiting in total: once the bytes run out, the receiver gives up
  // rather than waiting without end.
  check(clock.t < 3600);
  return 0;
}
