#pragma once
// The boxes' live side: what each family sends while the program shows
// current readings. Values step through the loaded recording sample by sample.

#include <cstdint>
#include <functional>
#include <string>

#include "box_recording.h"
#include "sim_line.h"

namespace sim {

// Sends one checksummed packet and waits for its acknowledgement.
using SendPacket = std::function<bool(const std::string&)>;

// The stored sample `index` of a channel, going round the recording.
std::int16_t sampleAtIndex(const BoxChannel& c, std::size_t index);

// Second generation: the live clock text, the channel selection and frames.
class Varnix2Live {
 public:
  // packetNumber is the session's packet count: frames are numbered with it.
  Varnix2Live(Line& line, const BoxRecording& rec, const Faults& faults, int& packetNumber);
  // True when b was a live command (it has been served).
  bool handle(int b, const SendPacket& packet);

 private:
  void frame();
  std::string values() const;

  Line& line_;
  const BoxRecording& rec_;
  const Faults& faults_;
  int& packetNumber_;
  std::uint32_t switchOn_ = 0, rpmOn_ = 0, analogOn_ = 0;
  std::string clockText_;
  double tick_ = 0;  // live clock, ticks per second
  std::size_t index_ = 0;
  bool started_ = false;
  bool resend_ = false;  // the last frame went out bad: the next request repeats it
  int badLeft_ = 0;
};

// Second generation: the tachometer test of the port check screen.
class TachDebug {
 public:
  TachDebug(Line& line, const BoxRecording& rec) : line_(line), rec_(rec) {}
  // True when b was taken; a CR or "Q" outside debug mode is left to the caller.
  bool handle(int b);

 private:
  void stream();

  Line& line_;
  const BoxRecording& rec_;
  std::string text_;
  bool debug_ = false;
  std::size_t index_ = 0;
};

// First generation: one line of raw values per space, and setup mode.
class FirstGenLive {
 public:
  FirstGenLive(Line& line, const BoxRecording& rec, int channels, bool setup)
      : line_(line), rec_(rec), channels_(channels), setup_(setup) {}
  // True when b was served here; recording follows setup mode.
  bool handle(int b, bool& recording);
  bool inSetup() const { return setup_; }

 private:
  std::string valuesLine();

  Line& line_;
  const BoxRecording& rec_;
  int channels_;
  std::size_t index_ = 0;
  bool started_ = false;
  bool setup_ = false;
  int setupChannel_ = 1;
};

// Umbrax II: the text command set and the frame stream; runs until stopped.
void serveUmbrax(Line& line, const BoxRecording& rec, const Faults& faults);

}  // namespace sim
