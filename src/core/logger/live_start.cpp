// The start sequence of live readings for each box family.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/channels/logger_types.h"
#include "core/common/number_text.h"
#include "core/logger/live_session.h"

namespace vnx::logger {

namespace {

std::string upper(std::string_view s) {
  return common::toUpperAscii(s);
}

// Reads 0 for positions past the end of s, so a short reply yields zero bits rather than an
// out-of-range read.
std::uint8_t byteOf(const std::string& s, std::size_t i) {
  return i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0;
}

constexpr int kStatusTries = 4;

// A command for the user: control bytes as their hex codes.
std::string printable(std::string_view command) {
  // Printable ASCII passes through; any other byte becomes its two hex digits between blanks, so
  // the command 'S','S',0x05,0x00 shows as "SS 05h  00h ".
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : command) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += ' ';
      out += kHex[b >> 4];
      out += kHex[b & 15];
      out += "h ";
    }
  }
  return out;
}

}  // namespace

// The result becomes the byte of the second SS command; choice 2, warned about in startUmbraxII,
// falls through to 50 like any choice other than 3 or 4.
int umbraxRateCode(int rateChoice) {
  if (rateChoice == 3) return 25;
  if (rateChoice == 4) return 10;
  return 50;
}

LiveStart LiveSession::Impl::startFirstGeneration() {
  // Nothing is sent: the box answers a blank with its readings at any time.
  liveClock = kFirstGenLiveClock;
  LiveStart result;
  result.ok = true;
  return result;
}

LiveStart LiveSession::Impl::startVarnixII() {
  LiveStart result;
  const auto& table = setup.specs.channels;
  // The first used row of 26..29 whose sensor contains "RECORDING SWITCH" in any case becomes
  // switchRow; without one it keeps its value.
  for (int row = 26; row <= 29; ++row)
    if (table[row].used && upper(table[row].sensor).find("RECORDING SWITCH") != std::string::npos) {
      switchRow = row;
      break;
    }
  link.flushInput();

  // Each status request gets a few tries: a box that was streaming may drop the first.
  auto ask = [&](std::uint8_t command, std::size_t n) -> std::optional<std::string> {
    for (int i = 0; i < kStatusTries; ++i) {
      const auto reply = link.sendAndWait(command, n);
      if (!reply) return std::nullopt;
      if (reply->size() >= n) return reply;
      if (link.lost()) break;
      link.abortTransfer();
    }
    return std::string();
  };
  auto failed = [&](const std::optional<std::string>& reply, std::size_t n) {
    if (!reply) {
      result.aborted = true;
      result.error = "aborted";
      return true;
    }
    if (reply->size() < n) {
      result.error = "Lost (or never established) Communications.";
      return true;
    }
    return false;
  };

  const auto segments = ask(0xE0, 4);
  if (failed(segments, 4)) return result;
  // Byte 2 of the 0xE0 reply is the analog channel count; only 19 and 20 are accepted as sent.
  int analogChannels = byteOf(*segments, 2);
  if (analogChannels < 19 || analogChannels > 20) {
    // Reported as the memory and segment record reports it, then taken as 19.
    message("Varnix II",
            "NumMaxAnalogChannels% = " + std::to_string(analogChannels) + ", but was set to 19.",
            nullptr);
    analogChannels = 19;
  }
  const auto rpm = ask(0xE2, 1);
  if (failed(rpm, 1)) return result;
  const auto a1 = ask(0xE3, 1);
  if (failed(a1, 1)) return result;
  const auto a3 = ask(0xE6, 3);
  if (failed(a3, 3)) return result;
  layout.rpmBits = static_cast<std::uint8_t>(byteOf(*rpm, 0) & 0x1F);
  // Builds the analog mask low byte first from the one byte of 0xE3 and the three of 0xE6, then
  // keeps 20 bits, one per analog channel.
  std::uint32_t analog = byteOf(*a1, 0) | (static_cast<std::uint32_t>(byteOf(*a3, 0)) << 8) |
                         (static_cast<std::uint32_t>(byteOf(*a3, 1)) << 16) |
                         (static_cast<std::uint32_t>(byteOf(*a3, 2)) << 24);
  analog &= 0xFFFFFu;

  // Bit 19 is analog channel 20 (battery voltage); on a 19-channel box it is cleared, so both the
  // stored layout and the mask written back with 0xEE leave it off.
  if (analogChannels == 19 && (analog & (1u << 19))) {
    message("Battery Voltage",
            "This version of Firmware does not support Battery Voltage.  Data being displayed can "
            "be in error until you turn Off 'Analog Channel 20, Battery Voltage - Used' and save "
            "this change to the Varnix II box's configuration.",
            nullptr);
    message("Battery Voltage",
            "You may also be able to update the Varnix II box firmware to a later version which "
            "can record Batter Voltage.",
            nullptr);
    result.notices.push_back("battery voltage not supported by the firmware");
    analog &= ~(1u << 19);
  }
  layout.analogBits = analog;

  // The box's channel status against the channel table, rows 1..21.
  std::string differing;
  // Rows 1..5 test rpmBits bits 0..4, rows 6..21 analogBits bits 0..15; a row whose table use
  // differs from the box is listed, e.g. "8, 12, ".
  for (int row = 1; row <= 21; ++row) {
    const bool boxOn = row <= 5 ? (layout.rpmBits & (1u << (row - 1))) != 0
                                : (layout.analogBits & (1u << (row - 6))) != 0;
    if (boxOn != (table[row].used != 0)) differing += std::to_string(row) + ", ";
  }
  if (!differing.empty()) {
    const std::string br(common::kLineBreak);
    const std::string text =
        "Channels " + differing +
        " status in the Varnix II box are not matching status of the current configuration." + br +
        "To correct this problem:" + br + "  Power down and then power up the Varnix II box." + br +
        "  Record a small data segment." + br +
        "  Try to display the Current Readings again to see if this problem has been corrected.";
    message("Channel Status", text, nullptr);
    result.notices.push_back(text);
  }

  // The live clock.
  link.flushInput();
  link.writeByte(0xDE);
  const PacketResult packet = link.receivePacket();
  if (packet.status == LinkStatus::Aborted) {
    result.aborted = true;
    result.error = "aborted";
    return result;
  }
  if (packet.status != LinkStatus::Ok) {
    result.error = "Lost (or never established) Communications.";
    return result;
  }
  std::vector<double> n;
  // Splits the packet at commas into numbers; pos may equal the size, so a trailing comma or empty
  // data adds a last field of 0.
  for (std::size_t pos = 0; pos <= packet.data.size();) {
    const std::size_t comma = std::min(packet.data.find(',', pos), packet.data.size());
    n.push_back(std::strtod(packet.data.substr(pos, comma - pos).c_str(), nullptr));
    pos = comma + 1;
  }
  if (n.size() < 4 || n[0] <= 0 || n[1] <= 0 || n[3] <= 0) {
    result.error = "The Varnix II sent no usable clock for live readings (" + packet.data + ").";
    return result;
  }
  // Example: fields "2000000,2,0,4" give 2000000 / 2 / 4 = 250000 ticks per second; the third
  // field is not used.
  liveClock = n[0] / n[1] / n[3];

  // Which channels go into a live frame.
  for (int i = 0; i < 3; ++i) link.flushInput();
  link.writeByte(0xEB);
  link.writeByte(0x00);
  const auto sw = ask(0xE5, 1);
  if (failed(sw, 1)) return result;
  layout.switchBits = static_cast<std::uint8_t>(byteOf(*sw, 0) & 0x0F);
  link.write(std::string{static_cast<char>(0xEC), static_cast<char>(layout.switchBits)});
  link.write(std::string{static_cast<char>(0xED), static_cast<char>(layout.rpmBits)});
  // The analog mask goes out low byte first, already without the battery bit on a 19-channel box.
  link.write(std::string{static_cast<char>(0xEE), static_cast<char>(analog & 0xFF),
                         static_cast<char>((analog >> 8) & 0xFF),
                         static_cast<char>((analog >> 16) & 0xFF),
                         static_cast<char>((analog >> 24) & 0xFF)});
  identity.bytes[4] = 2;  // a second-generation box for RecordingControl
  result.ok = true;
  return result;
}

// One command of the Umbrax II: written with CR, answered by its echo and "> ".
// `keep` is how much of the command the echo must begin with.
bool LiveSession::Impl::umbraxCommands(LiveStart& result) {
  struct Command {
    std::string text;
    std::size_t keep;
  };
  const auto& table = setup.specs.channels;
  // Row 1 is always marked used; rows 2..14 follow the table, giving 14 letters, e.g.
  // "YYNYNNNNNNNNNN" when only rows 2 and 4 are used.
  channelUse = "Y";
  for (int row = 2; row <= kUmbraxRows; ++row) channelUse += table[row].used ? 'Y' : 'N';
  // PPRs are rounded and at least 1, and CP joins them with no separator: engine 2 and row-2 60
  // give "CP260".
  const long long engine = std::llround(std::max(1.0, setup.pprs.engine));
  const long long row2 = std::max(1, setup.pprs.rows[2]);
  // SS commands carry a raw byte and a NUL, so only their first character is compared with the
  // echo.
  const std::string ss1{'S', 'S', '\x05', '\0'};
  const std::string ss2{'S', 'S', static_cast<char>(rateCode), '\0'};
  const std::string cd = "CD" + channelUse.substr(0, 2);
  const std::string cp = "CP" + std::to_string(engine) + std::to_string(row2);
  const std::string ca = "CA" + channelUse.substr(2);
  // CD, CP and CA must be echoed up to their last character; SS and RP only in their first.
  const std::vector<Command> commands{{ss1, 1},  {cd, cd.size() - 1}, {cp, cp.size() - 1},
                                      {"RP", 1}, {ca, ca.size() - 1}, {ss2, 1}};
  std::string previous;
  for (const auto& command : commands) {
    // Each command gets up to three rounds of up to five attempts; between rounds the user is
    // asked to power-cycle the box, and any answer but Yes ends the start.
    for (int round = 1;; ++round) {
      bool answered = false;
      for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
        link.flushInput();
        link.write(command.text + "\r");
        const auto reply = link.collectUntil(
            [](const std::string& t) { return t.find("> ") != std::string::npos; }, 2.0);
        if (!reply) {
          result.aborted = true;
          result.error = "aborted";
          return false;
        }
        if (umbraxLog) {
          log("DebugUX2.txt", printable(command.text));
          log("DebugUX2.txt", printable(*reply));
        }
        std::string text = *reply;
        // Leading CR and LF are dropped so the echo comparison starts at the reply's first real
        // character.
        const std::size_t first = text.find_first_not_of("\r\n");
        text.erase(0, first == std::string::npos ? text.size() : first);
        answered = text.find("> ") != std::string::npos &&
                   text.find("Unknown") == std::string::npos &&
                   text.compare(0, command.keep, command.text, 0, command.keep) == 0;
        // A lost link ends the attempts early, and the check below then gives up without asking
        // the user.
        if (link.lost()) break;
      }
      if (answered) break;
      const std::string br(common::kLineBreak);
      const std::string commands = "Current Command: " + printable(command.text) + br +
                                   "Previous Command: " + printable(previous) + br + br;
      if (round >= 3 || link.lost()) {
        result.error =
            "Umbrax II not responding.  Check your serial cable connections.  Restart your "
            "computer and the Umbrax II (power both down, then power back up) and try again.";
        message("Umbrax II", commands + result.error, nullptr);
        return false;
      }
      const std::string text =
          commands +
          "Power down Umbrax II to restart it, wait 2 seconds and then power it back up.  Wait 5 "
          "seconds after powering up and then click on 'Yes' to continue." +
          br + "Click on 'No' to stop." + br + br + "Did you want to try to connect again?";
      if (prompts.ask("Try Again?", text, common::Buttons::YesNo, common::Icon::Question) !=
          common::Answer::Yes) {
        result.error = "Umbrax II not responding.";
        return false;
      }
    }
    // Kept for the failure text, which shows the last accepted command next to the failing one; it
    // is empty for the first command.
    previous = command.text;
  }
  return true;
}

LiveStart LiveSession::Impl::startUmbraxII() {
  LiveStart result;
  // Field 5's leading number is the rate choice; choice 2 is only warned about here and then
  // becomes 50 in umbraxRateCode.
  const int choice = static_cast<int>(common::leadingNumber(setup.specs.fields[5]));
  if (choice == 2)
    message("Sampling Rate",
            "Highest Sampling Frequency for Umbrax is limited to 50 and will be changed "
            "accordingly.",
            nullptr);
  rateCode = umbraxRateCode(choice);
  liveClock = kUmbraxLiveClock;
  const auto& table = setup.specs.channels;
  for (int row = 1; row <= kUmbraxRows; ++row)
    if (table[row].used && upper(common::trimBlanks(table[row].sensor)) == "RECORDING SWITCH") {
      switchRow = row;
      break;
    }
  if (!umbraxCommands(result)) return result;
  // Rows marked Y in channelUse, in order and always starting with row 1, say which row each value
  // of a frame belongs to; the finder is told that many values per frame.
  umbraxRows.clear();
  for (int row = 1; row <= kUmbraxRows; ++row)
    if (channelUse[static_cast<std::size_t>(row - 1)] == 'Y') umbraxRows.push_back(row);
  finder.reset(static_cast<int>(umbraxRows.size()));
  link.flushInput();
  link.write("RCRA\r");
  result.ok = true;
  return result;
}

}  // namespace vnx::logger
