// The Umbrax II: text commands ended by CR, each answered with its echo and
// "> ", and after "RCRA" a stream of frames: FFh FFh, a 16-bit counter and
// one 16-bit value per channel on, all low byte first.

#include <array>
#include <cmath>

#include "live.h"
#include "weather_sim.h"

namespace sim {

namespace {

// Channel rows 1..14: rows 1 and 2 are RPM slots 1 and 2, rows 3..14 analog slots 1..12.
std::size_t channelOfRow(int row) {
  return static_cast<std::size_t>(row <= 2 ? row - 1 : 5 + row - 3);
}

// The raw value the program turns back into the stored sample: an RPM row
// carries a period that K / period (integer division) gives back, K from the
// row's PPR; an analog row its count.
std::uint16_t rawOf(const BoxChannel& c, int row, std::int16_t v) {
  if (row > 2) return static_cast<std::uint16_t>(v);
  if (v <= 0) return 0;
  double ppr = c.ppr;
  if (row == 1 && ppr < 0.5) ppr = 1;
  if (row == 2 && ppr == 0) ppr = 60;
  const auto k = static_cast<std::int64_t>(std::llround(444444.44 / ppr * 60));
  const std::int64_t period = k / v;
  if (period > 65533) return 0xFFFF;  // too slow for the counter: reads as nothing
  return static_cast<std::uint16_t>(std::max<std::int64_t>(1, period));
}

class Umbrax {
 public:
  Umbrax(Line& line, const BoxRecording& rec, const Faults& faults)
      : line_(line), rec_(rec), faults_(faults) {
    on_[0] = true;
    for (int row = 2; row <= 14; ++row)
      on_[static_cast<std::size_t>(row - 1)] = rec.channels[channelOfRow(row)].present;
  }

  void serve() {
    while (!gStop && !line_.gone) {
      int wait = 200;
      if (streaming_) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(due_ - Clock::now()).count();
        wait = static_cast<int>(std::max<long long>(0, left));
      }
      const int b = line_.get(wait);
      if (faults_.silence) continue;
      if (b >= 0) take(b);
      if (streaming_ && Clock::now() >= due_) sendFrame();
    }
  }

 private:
  void take(int b) {
    // "SS" carries two raw bytes that may be anything, a CR or LF among them
    // (a rate of 10 is LF): they are data, not the end of the line.
    const bool rawByte = text_.size() >= 2 && text_.size() < 4 && text_.rfind("SS", 0) == 0;
    if (!rawByte && (b == '\r' || b == '\n')) {
      if (!text_.empty()) command();
      text_.clear();
      return;
    }
    text_ += static_cast<char>(b);
    // "SS" carries two raw bytes that may be anything; "RCRA" starts the
    // stream without waiting for CR, as the streaming window sends it bare.
    if ((text_.size() == 4 && text_.rfind("SS", 0) == 0) || text_ == "RCRA") {
      command();
      text_.clear();
    }
    if (text_.size() > 64) text_.clear();
  }

  void command() {
    streaming_ = false;  // any command ends the stream
    std::string echo;
    for (char c : text_)
      if (c >= 0x20 && c < 0x7F) echo += c;
    if (++commands_ <= faults_.unknownCommands) return line_.put(echo + "\r\nUnknown\r\n> ");
    const std::string name = text_.substr(0, 2);
    if (name == "SS" && text_.size() == 4) {
      rate_ = std::max(1, static_cast<int>(static_cast<unsigned char>(text_[2])));
    } else if (name == "CD" && text_.size() == 4) {
      for (int i = 0; i < 2; ++i) on_[static_cast<std::size_t>(i)] = text_[2 + i] == 'Y';
    } else if (name == "CA" && (text_.size() == 14 || text_.size() == 2)) {
      // A bare "CA" (the weather station's) leaves the channel choice alone.
      for (std::size_t i = 0; i < 12 && text_.size() == 14; ++i) on_[2 + i] = text_[2 + i] == 'Y';
    } else if (text_ == "RCRA") {
      line_.put(echo + "\r\n> ");
      streaming_ = true;
      counter_ = 0;
      index_ = 0;
      due_ = Clock::now();
      return;
    } else if (text_ == "!0RA2") {
      // Asked which kind of built-in station this is: the later kind answers
      // like any command.
    } else if (text_ == "RA") {
      // The three weather channels, then the prompt.
      return line_.put(echo + "\r\n" + umbraxWeatherCounts(umbraxWeather(), weatherReadings_++) +
                       "> ");
    } else if (!(name == "CP" && text_.size() > 2) && text_ != "RP") {
      return line_.put(echo + "\r\nUnknown\r\n> ");
    }
    line_.put(echo + "\r\n> ");
  }

  // Frames are numbered from 1 over the session for the faults.
  void sendFrame() {
    const int number = ++frames_;
    due_ += std::chrono::microseconds(1'000'000 / rate_);
    if (due_ < Clock::now() - std::chrono::seconds(1)) due_ = Clock::now();
    if (faults_.unplugPacket == number) {
      line_.gone = true;
      return;
    }
    std::string out = "\xFF\xFF";
    out += static_cast<char>(counter_ & 0xFF);
    out += static_cast<char>(counter_ >> 8);
    for (int row = 1; row <= 14; ++row) {
      if (!on_[static_cast<std::size_t>(row - 1)]) continue;
      const BoxChannel& c = rec_.channels[channelOfRow(row)];
      const std::uint16_t v = c.present ? rawOf(c, row, sampleAtIndex(c, index_)) : 0;
      out += static_cast<char>(v & 0xFF);
      out += static_cast<char>(v >> 8);
    }
    ++counter_;
    ++index_;
    if (faults_.dropFrame == number)
      out.erase(4, static_cast<std::size_t>(std::max(0, faults_.dropCount)));
    if (faults_.garbagePacket == number) {
      std::string g;
      for (int i = 0; i < 20; ++i) g += static_cast<char>(0x41 + (i * 7) % 26);
      out = g + out;
    }
    line_.put(out);
  }

  Line& line_;
  const BoxRecording& rec_;
  const Faults& faults_;
  std::array<bool, 14> on_{};
  std::string text_;
  int commands_ = 0;
  int rate_ = 5;
  bool streaming_ = false;
  std::uint16_t counter_ = 0;
  std::size_t index_ = 0;
  int frames_ = 0;
  int weatherReadings_ = 0;
  Clock::time_point due_ = Clock::now();
};

}  // namespace

void serveUmbrax(Line& line, const BoxRecording& rec, const Faults& faults) {
  Umbrax box(line, rec, faults);
  box.serve();
}

}  // namespace sim
