/*
 * Identifies a logger on one of several serial ports, reads its memory and segment record, decodes
 * its status byte and starts, stops or erases recording, all through a LoggerLink. IdentifyLogger
 * opens ports in turn and, on success, leaves the link open on the port that gave a valid model
 * code. The LoggerIdentity it returns then picks the command set in RecordingControl: second
 * generation means version 2.0 or above. QuerySegments and RecordingControl expect that open,
 * identified link, and RecordingControl reads the status through readStatus before and after any
 * command.
 */
#include "core/logger/logger_box.h"

#include <algorithm>

namespace vnx::logger {

namespace {
// Seconds each identification attempt waits for the 7-byte reply.
constexpr double kIdentifyWait = 1.4;
// Busy or menu replies make identification start over; not for ever.
constexpr int kMaxRestarts = 5;

// Only the first three bytes are looked at, so a SYN later in the text does not count; an empty
// reply gives false.
bool hasSyn(const std::string& reply) {
  for (std::size_t i = 0; i < std::min<std::size_t>(3, reply.size()); ++i)
    if (static_cast<std::uint8_t>(reply[i]) == kSyn) return true;
  return false;
}

}  // namespace

// Exactly these ten codes are accepted; IdentifyLogger treats any other first byte as a busy box,
// a menu or an unknown model.
bool isValidModelCode(int code) {
  switch (code) {
    case 1:
    case 2:
    case 33:
    case 34:
    case 41:
    case 42:
    case 64:
    case 65:
    case 66:
    case 67:
      return true;
    default:
      return false;
  }
}

// Worked values: bytes[4]=2 with bytes[5]=5 gives "2.05", with 10 gives "2.1", with 150 gives
// "3.5" and with 200 gives "4", which matches version().
std::string LoggerIdentity::versionText() const {
  std::string text = std::to_string(bytes[4]);
  if (bytes[5] != 0) {
    const int h = bytes[5] % 100;
    const int carry = bytes[5] / 100;
    // Whole hundreds in bytes[5] move into the integer part, as version() adds bytes[5]/100.
    text = std::to_string(bytes[4] + carry);
    if (h != 0) {
      std::string frac = (h < 10 ? "0" : "") + std::to_string(h);
      if (frac.back() == '0') frac.pop_back();
      text += "." + frac;
    }
  }
  return text;
}

// A second-generation 22MHz or 4MB model gets "Data from ..." with its suffixes; every other box
// gets "Getting data from ..." with a trailing blank.
std::string LoggerIdentity::statusLine() const {
  const std::string model = "Varnix V" + versionText() + " Model " + std::to_string(this->model());
  if (secondGeneration() && (mhz22() || memory4MB()))
    return "Data from " + model + (mhz22() ? " 22MHz" : "") + (memory4MB() ? " 4Meg" : "");
  return "Getting data from " + model + " ";
}

IdentifyResult IdentifyLogger(LoggerLink& link, const IdentifyOptions& options) {
  IdentifyResult result;
  if (options.devices.empty()) {
    result.error = "no port to try";
    return result;
  }
  auto say = [&](const std::string& text) {
    if (options.status) options.status(text);
  };
  // With fixedPort only the first device is tried; otherwise at most four are tried.
  const std::size_t ports =
      options.fixedPort ? 1 : std::min<std::size_t>(options.devices.size(), 4);
  // This is shared by all ports, so busy or menu replies on several ports add up toward
  // kMaxRestarts.
  int restarts = 0;
  // Every port tried is named in the error, the one the user chose first.
  auto failed = [&](const std::string& text) {
    // Failures are joined with "; " in the order the ports were tried.
    result.error += (result.error.empty() ? "" : "; ") + text;
  };
  for (std::size_t p = 0; p < ports; ++p) {
    const std::string& device = options.devices[p];
    const std::string& name =
        p < options.names.size() && !options.names[p].empty() ? options.names[p] : device;
    if (device.empty()) {
      failed(name);
      continue;
    }
    bool opened = false;
    // Set when this port's failure is already in the error, so "no answer" is not added as well.
    bool told = false;
    int attempt = 1;
    // Only short replies use up an attempt; SYN and menu retries repeat the same attempt number
    // and are bounded by restarts instead.
    while (attempt <= options.attemptsPerPort) {
      if (!opened) {
        opened = link.open(device, options.baud, options.handshakeLines);
        if (!opened) {
          failed("can't open " + name + ": " + link.port().errorText());
          told = true;
          break;
        }
        // Discards stale input after opening: it waits for 50 ms of quiet, at most 1 s.
        link.drainQuiet(0.05, 1.0);
      }
      say("Trying " + (name == device ? "Com Port " + device : name) + ", Attempt # " +
          std::to_string(attempt));
      for (std::uint8_t b : {0xE0, 0xE1, 0xE2}) link.writeByte(b);
      const auto reply = link.collect(7, kIdentifyWait);
      // nullopt means the user confirmed Abort: the error is replaced by "aborted" and no further
      // port is tried.
      if (!reply) {
        link.close();
        result.aborted = true;
        result.error = "aborted";
        return result;
      }
      if (link.lost()) {
        failed("the connection on " + name + " was lost");
        told = true;
        break;
      }
      // The box is sent back to idle and the input is flushed, so the next attempt starts from a
      // clean line.
      if (reply->size() < 7) {
        ++attempt;
        link.abortTransfer();
        link.flushInput();
        continue;
      }
      // A full reply: give the box a moment to finish whatever else it sends.
      std::string text = *reply;
      // Up to 20 reads of at most 30 ms each collect trailing bytes, so a SYN or menu text after
      // the first 7 bytes is still seen below.
      for (int more = 0; more < 20; ++more) {
        const auto rest = link.collect(1, 0.03);
        if (!rest || rest->empty()) break;
        text += *rest;
      }
      LoggerIdentity id;
      // Safe to copy 7 bytes because reply held at least 7; only they form the identity.
      std::copy_n(text.begin(), 7, reinterpret_cast<char*>(id.bytes.data()));
      if (isValidModelCode(id.model())) {
        result.ok = true;
        // Errors from ports tried earlier are dropped once one port answers properly.
        result.error.clear();
        result.identity = id;
        result.portIndex = p;
        return result;
      }
      if (++restarts > kMaxRestarts) {
        failed("the box on " + name + " stays busy or in its menu");
        told = true;
        break;
      }
      // A SYN among the first bytes: drain and send the box to idle, then ask again.
      if (hasSyn(text)) {
        link.drainQuiet();
        link.abortTransfer();
        continue;
      }
      // The reply contains menu text, so the box's text menu is left before the next request.
      if (text.find("ain #") != std::string::npos) {
        link.quitTextMenu();
        link.abortTransfer();
        continue;
      }
      // An unknown code ends the whole search; the remaining ports are not tried.
      failed("the box on " + name + " answered with an unknown model code " +
             std::to_string(id.model()));
      link.close();
      return result;
    }
    link.close();
    // A port whose attempts all gave short replies is reported as silent.
    if (!told) failed("no answer on " + name);
  }
  if (result.error.empty()) result.error = "no answer";
  return result;
}

// Flushes the input, sends one byte and expects 4 back. A failed write returns an empty text,
// which the length check reports as a missing record.
SegmentRecord QuerySegments(LoggerLink& link) {
  SegmentRecord record;
  link.flushInput();
  const auto reply = link.sendAndWait(0xE0, 4);
  if (!reply) {
    record.error = "aborted";
    return record;
  }
  if (reply->size() < 4) {
    record.error = "the box did not send its memory and segment record";
    return record;
  }
  const int analog = static_cast<std::uint8_t>((*reply)[2]);
  record.analogChannels = analog;
  // Only 19 or 20 are kept; anything else becomes 19 and the replaced value goes into note.
  if (analog < 19 || analog > 20) {
    record.note = "NumMaxAnalogChannels% = " + std::to_string(analog) + ", but was set to 19.";
    record.analogChannels = 19;
  }
  const auto seg = static_cast<std::uint8_t>((*reply)[3]);
  // For example 0x35 gives lastRecorded 3 and segments 5; 0x75 gives 7, which is then clamped to
  // 5; 0x30 gives no segments and fails.
  record.lastRecorded = seg >> 4;
  record.segments = seg & 0x0F;
  if (record.segments < 1) {
    record.error = "the box reports no recording segments";
    return record;
  }
  if (record.lastRecorded < 1 || record.lastRecorded > record.segments)
    record.lastRecorded = record.segments;
  record.ok = true;
  return record;
}

// Scans every byte and stops at the first that matches one of the four memory codes, ignoring bit
// 0. For example 0x11 gives memory Low while recording, and 0x21 gives Full while recording. With
// no match, known stays false.
BoxStatus decodeStatus(const std::string& reply) {
  BoxStatus status;
  for (char c : reply) {
    const auto b = static_cast<std::uint8_t>(c);
    const char* memory = nullptr;
    switch (b & 0xFE) {
      case 0x00:
        memory = "OK";
        break;
      case 0x10:
        memory = "Low";
        break;
      case 0x20:
        memory = "Full";
        break;
      case 0x40:
        memory = "Bad";
        break;
      default:
        break;
    }
    if (!memory || (b & 0x0E) != 0) continue;
    status.known = true;
    status.recording = (b & 1) != 0;
    status.memory = memory;
    return status;
  }
  return status;
}

namespace {

// Collects until a '>' has arrived and there is more than one character, or until 2 s pass; only
// the text before the first '>' is decoded. Without a '>' the status is unknown.
BoxStatus readStatus(LoggerLink& link) {
  link.flushInput();
  link.write(std::string("\x97\r"));
  const auto reply = link.collectUntil(
      [](const std::string& t) { return t.find('>') != std::string::npos && t.size() > 1; }, 2.0);
  if (!reply || reply->find('>') == std::string::npos) return {};
  return decodeStatus(reply->substr(0, reply->find('>')));
}

}  // namespace

ControlResult RecordingControl(LoggerLink& link, const LoggerIdentity& identity,
                               RecordingAction action, common::Prompts& prompts) {
  ControlResult result;
  // An unreadable status stops here with nothing sent.
  result.before = readStatus(link);
  if (!result.before.known) {
    result.message = "The box did not report its status.";
    return result;
  }
  result.after = result.before;
  const bool second = identity.secondGeneration();
  if (action == RecordingAction::Status) {
    result.ok = true;
    return result;
  }
  if (action == RecordingAction::Erase) {
    if (second) {
      result.message = "A Varnix II's memory is not erased from here.";
      return result;
    }
    const std::string text =
        "(Any data in the box you have not downloaded to the computer will be erased and lost.)" +
        std::string(common::kParagraph) +
        "Do you want to erase memory and start recording at the beginning of memory?";
    // Declining counts as a completed exchange with nothing sent.
    if (prompts.ask("Erase Memory, Start Recording Again?", text, common::Buttons::YesNo,
                    common::Icon::Question) != common::Answer::Yes) {
      result.ok = true;
      result.message = "Nothing was erased.";
      return result;
    }
    link.flushInput();
    // The box gets 1 s before its status is read again; ok then says only whether that status was
    // read.
    link.write(std::string("\x95\r"));
    link.pause(1.0);
    result.sent = true;
    result.after = readStatus(link);
    result.ok = result.after.known;
    return result;
  }
  const bool wantRecording = action == RecordingAction::Start;
  // A first-generation box refuses to start when its memory is Full or Bad.
  if (!second && wantRecording) {
    if (result.before.memory == "Full") {
      result.message =
          "Memory is full of recorded data.  You must press <F3> or click on 'Clear Memory' to "
          "erase the recorded data and start recording new data.";
      return result;
    }
    if (result.before.memory == "Bad") {
      result.message =
          "Memory does not 'check out'.  Power down the Varnix box, then power it back up and see "
          "if this 'Memory Bad' state is corrected.";
      return result;
    }
  }
  // Both families: a command is sent only when the box is in the other state
  // (a first-generation box toggles, so a second press would undo the first).
  if (result.before.recording == wantRecording) {
    result.ok = true;
    return result;
  }
  link.flushInput();
  // The second generation has separate start and stop bytes; the first generation uses one byte,
  // which toggles.
  if (second)
    link.write(std::string(wantRecording ? "\x95\r" : "\x96\r"));
  else
    link.write(std::string("\x96\r"));
  result.sent = true;
  // Waits for one reply byte, 2 s for the second generation and 0.1 s for the first; its content
  // is not checked.
  link.collect(1, second ? 2.0 : 0.1);
  link.pause(0.1);
  result.after = readStatus(link);
  if (!result.after.known) {
    result.message = "The box did not report its status after the command.";
    return result;
  }
  // Success needs the recording state read after the command to match the request.
  if (result.after.recording != wantRecording) {
    result.message =
        "Since the Recording State of the Box did not change as you requested, try powering down "
        "the Varnix and then power it back up to Reset it.";
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace vnx::logger
