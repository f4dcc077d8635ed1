/*
 * Runs one of three exchanges with a second-generation box through its text menus: checking the
 * box's configuration block against the program's settings, sending a newly built block, or
 * running the box's memory test. ConfigurationTransfer wraps the link, options, prompts and one
 * shared ConfigResult in a Transfer, dispatches on the mode, then leaves the menu and sends abort
 * bytes whatever the outcome. Check and send both begin with readImage, which opens the
 * configuration menu, asks for the block with "U", parses the announced length, acknowledges it
 * and collects exactly that many bytes. Every failure goes through fail, which keeps only the
 * first error, so later messages never overwrite the cause. RunConfigurationTransfer comes first:
 * it identifies the box and reads its segment count.
 */
#include "core/logger/config_transfer.h"

#include <cctype>
#include <cmath>

#include "core/common/number_text.h"

namespace vnx::logger {

namespace {

// Single-byte commands that open the configuration menu and the memory menu.
constexpr std::uint8_t kConfigMenu = 0x98;
constexpr std::uint8_t kMemoryMenu = 0x9B;
constexpr int kSendAttempts = 4;
constexpr int kSegmentAttempts = 5;

// What readImage hands back: image is meaningful only when ok is true, and error explains an empty
// result.
struct ImageRead {
  bool ok = false;
  LoggerImage image;
  std::string error;  // why nothing can be built from it
};

// All members are references to the caller's objects, so a Transfer must not outlive the
// ConfigurationTransfer call that builds it; results accumulate directly in the caller's
// ConfigResult.
class Transfer {
 public:
  Transfer(LoggerLink& link, const ConfigOptions& options, common::Prompts& prompts,
           ConfigResult& result)
      : link_(link), options_(options), prompts_(prompts), result_(result) {}

  void status(int line, const std::string& text) {
    if (options_.status) options_.status(line, text);
  }
  // Always returns false so callers can write "return fail(...)"; the first error recorded wins,
  // and an abort seen on the link is carried into the result as well.
  bool fail(std::string error) {
    if (result_.error.empty()) result_.error = std::move(error);
    if (link_.aborted()) result_.aborted = true;
    return false;
  }
  ImageRead readImage();
  bool check(int boxSegments, const ProgramConfig& program);
  bool send(int boxSegments, const ProgramConfig& program);
  bool memory();

 private:
  bool openMenu(std::uint8_t command, std::size_t moreThan);
  bool changeSegments(int segments);
  bool download(const LoggerImage& image);

  LoggerLink& link_;
  const ConfigOptions& options_;
  common::Prompts& prompts_;
  ConfigResult& result_;
};

// The number that follows " BYTES" in the box's answer; -1 when there is none.
long long announcedLength(const std::string& reply) {
  // Only the search is made case-insensitive; the digits are read from the same positions.
  const std::string upper = common::toUpperAscii(reply);
  const auto at = upper.find(" BYTES");
  if (at == std::string::npos) return -1;
  std::size_t i = at + 6;
  // Spaces or punctuation between " BYTES" and the number are skipped, but any letter ends the
  // search: "BYTES = 324" gives 324, while "BYTES OK 324" gives -1.
  while (i < upper.size() && !std::isdigit(static_cast<unsigned char>(upper[i]))) {
    if (std::isalpha(static_cast<unsigned char>(upper[i]))) return -1;
    ++i;
  }
  long long n = 0;
  std::size_t digits = 0;
  // At most nine digits are read, so n stays below 10^9 and cannot overflow; any further digits
  // are ignored.
  for (; i < upper.size() && std::isdigit(static_cast<unsigned char>(upper[i])) && digits < 9;
       ++i, ++digits)
    n = n * 10 + (upper[i] - '0');
  return digits == 0 ? -1 : n;
}

// The menu text is collected only to wait for it, up to moreThan + 1 bytes within 1 s. A shorter
// menu is still accepted; only a null result from collect fails, and that is reported as an abort.
// The quiet drains before and after keep stray bytes out of the next reply.
bool Transfer::openMenu(std::uint8_t command, std::size_t moreThan) {
  link_.drainQuiet();
  link_.writeByte(command);
  const auto menu = link_.collect(moreThan + 1, 1.0);
  if (!menu) return fail("aborted");
  link_.drainQuiet();
  return true;
}

ImageRead Transfer::readImage() {
  ImageRead r;
  if (!openMenu(kConfigMenu, 44)) return r;
  link_.write("U\r");
  const auto reply = link_.collectUntil(
      [](const std::string& text) {
        // Complete once the number after " BYTES" is followed by something else.
        const auto at = common::toUpperAscii(text).find(" BYTES");
        // Needs at least five characters after " BYTES" before it looks for the number, so a reply
        // cut off in the middle of the digits is not taken as complete.
        if (at == std::string::npos || text.size() < at + 6 + 5) return false;
        std::size_t i = at + 6;
        while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i < text.size();
      },
      1.0);
  if (!reply) {
    r.error = "aborted";
    return r;
  }
  const long long length = announcedLength(*reply);
  if (length < 0) {
    r.error = "The Varnix II did not say how long its configuration is.  Nothing was changed.";
    return r;
  }
  // Refused before the box is asked for the block: nothing is read, built or sent.
  if (length > kMaxImageBytes || length < 40) {
    r.error = "The Varnix II announced a configuration of " + std::to_string(length) +
              " bytes; a Varnix II holds " + std::to_string(kMaxImageBytes) +
              " bytes at most.  Nothing was changed.";
    return r;
  }
  result_.bytes = static_cast<int>(length);
  // The ACK goes out only after the line is quiet, and it is what makes the box start sending the
  // block.
  link_.drainQuiet(0.05, 0.5);
  link_.writeByte(kAck);
  // 10 bit times a byte at the slowest speed, with room to spare.
  const double limit = 2.0 + static_cast<double>(length) * 10.0 / 9600.0 * 2;
  const auto block = link_.collect(static_cast<std::size_t>(length), limit);
  if (!block) {
    r.error = "aborted";
    return r;
  }
  // Bytes past the announced length are dropped when the image is built, but a short block is
  // refused.
  if (block->size() < static_cast<std::size_t>(length)) {
    r.error = "The Varnix II sent " + std::to_string(block->size()) + " of the " +
              std::to_string(length) + " configuration bytes it announced.  Nothing was changed.";
    return r;
  }
  r.image = LoggerImage(std::vector<std::uint8_t>(block->begin(), block->begin() + length));
  r.ok = true;
  return r;
}

// With force set, forcedImage may replace the box's block with the standard file before the
// checks, so what is compared is whatever it returns. Any note from forcedImage appears in lines
// ahead of the comparison lines.
bool Transfer::check(int boxSegments, const ProgramConfig& program) {
  ImageRead read = readImage();
  if (!read.ok) return fail(read.error);
  const LoggerImage image =
      forcedImage(read.image, options_.force, options_.programFolder, result_.lines);
  if (!image.sound() || !image.layoutFits())
    return fail("Current Config in Varnix is corrupted or blank.  Comparison not possible.");
  result_.comparison = compareImage(image, boxSegments, program);
  result_.lines.insert(result_.lines.end(), result_.comparison.lines.begin(),
                       result_.comparison.lines.end());
  return true;
}

// Sends the whole key sequence (leave, enter C, set S to n, exit) on each try and succeeds once
// "Main" appears within 6 s. It makes five tries, then the user decides.
bool Transfer::changeSegments(int segments) {
  for (int attempt = 1; attempt <= kSegmentAttempts; ++attempt) {
    link_.flushInput();
    link_.write("\rC\rS " + std::to_string(segments) + "\rX\r");
    const auto reply = link_.collectUntil(
        [](const std::string& text) { return text.find("Main") != std::string::npos; }, 6.0);
    if (!reply) return fail("aborted");
    if (reply->find("Main") != std::string::npos) return true;
  }
  const std::string text =
      "Failure to change # Segments.\r\n\r\nDo you want to continue downloading the "
      "configuration?\r\n\r\nTypically what works best is to answer 'No' now, then power down "
      "and power back up the Varnix II.  Then try again to send the Configuration to the Varnix.";
  // A Yes returns true even though the change was not confirmed, so send goes on to download the
  // block.
  if (prompts_.ask("Continue Downloading Configuration ?", text, common::Buttons::YesNo,
                   common::Icon::Question) == common::Answer::Yes)
    return true;
  return fail("Failure to change # Segments.");
}

// The block goes out as raw bytes in one write. Each of the four attempts first asks with "D" and
// waits 2 s for the "Edge Config V" prompt; a missing prompt uses up that attempt without sending
// anything.
bool Transfer::download(const LoggerImage& image) {
  const std::string bytes(image.bytes().begin(), image.bytes().end());
  std::string last;
  for (int attempt = 1; attempt <= kSendAttempts; ++attempt) {
    // The attempt number is written directly in front of the text, so the first status line reads
    // "1Download attempt".
    status(2, std::to_string(attempt) + "Download attempt");
    status(3, "May take up to 30 sec");
    link_.drainQuiet(0.05, 0.5);
    link_.write("D\r");
    const auto ready = link_.collectUntil(
        [](const std::string& text) { return text.find("Edge Config V") != std::string::npos; },
        2.0);
    if (!ready) return fail("aborted");
    if (ready->find("Edge Config V") == std::string::npos) {
      last = *ready;
      continue;
    }
    // The short pause and the flush drop the rest of the prompt, so the ACK/NAK search sees only
    // the box's answer to the block.
    link_.pause(0.1);
    link_.flushInput();
    link_.write(bytes);
    std::string dots;
    const auto answer = link_.collectUntil(
        [&](const std::string& text) {
          dots += " .";
          if (dots.size() > 60) dots = " .";
          status(4, dots);
          // An ACK accepts; a NAK or the menu's prompt without an ACK refuses.
          return text.find(static_cast<char>(kAck)) != std::string::npos ||
                 text.find(static_cast<char>(kNak)) != std::string::npos ||
                 text.find('>') != std::string::npos;
        },
        30.0);
    if (!answer) return fail("aborted");
    // Only an ACK counts as success; a NAK or a bare '>' leaves the reply in last and moves on to
    // the next attempt.
    if (answer->find(static_cast<char>(kAck)) != std::string::npos) return true;
    last = *answer;
  }
  std::string bytesText;
  // The last failed reply is logged as decimal byte values, so "A>" appears as " 65 62".
  for (char c : last) bytesText += " " + std::to_string(static_cast<unsigned char>(c));
  result_.lines.push_back("Length =" + common::numberText(static_cast<double>(last.size())) +
                          "   " + bytesText);
  result_.lines.push_back("Configuration download NOT successful.");
  return fail("Configuration download NOT successful.");
}

// The order matters. The block is read and checked, repaired or replaced, the segment change is
// agreed, the new block is built and its checksums verified, and only then is the box changed.
// Nothing reaches the box until every checksum is zero.
bool Transfer::send(int boxSegments, const ProgramConfig& program) {
  ImageRead read = readImage();
  if (!read.ok) return fail(read.error);
  LoggerImage image =
      forcedImage(read.image, options_.force, options_.programFolder, result_.lines);
  if (!image.sound() || !image.layoutFits()) {
    // Once more from the box before offering to start from the standard block.
    link_.quitTextMenu();
    // This second read bypasses forcedImage, so the box's own block is tried even when force is
    // set.
    read = readImage();
    if (!read.ok) return fail(read.error);
    image = read.image;
  }
  if (!image.sound() || !image.layoutFits()) {
    if (prompts_.ask("Varnix Config Corrupted, Continue ?",
                     "The configuration in the Varnix box seems corrupted.  Should the program "
                     "construct a new one based on your settings in the program?",
                     common::Buttons::YesNo, common::Icon::Question) != common::Answer::Yes)
      return fail("The configuration in the Varnix box seems corrupted; nothing was sent.");
    // The standard file is chosen by the size of the box's block, so it must match that size
    // exactly; 324 bytes, for example, needs VNXIIConfig.324.
    const auto standard =
        readStandardImage(standardImagePath(options_.programFolder, image.size()), image.size());
    if (!standard || !standard->layoutFits())
      return fail("No standard config file available for Number of Bytes = " +
                  std::to_string(image.size()));
    image = *standard;
  }
  // Stays at the box's count unless the user agrees to the change. Without agreement, and unless
  // refuseUnagreedSegmentChange is set, the send goes on with the segments unchanged.
  int segments = boxSegments;
  if (program.segments != boxSegments) {
    const std::string text = "You have requested to change the number of recording segments from " +
                             std::to_string(boxSegments) + " to " +
                             std::to_string(program.segments) +
                             " .\r\n\r\nThis process may take up to 30 seconds.  Do you want to "
                             "continue, and erase the box's recorded data?";
    if (prompts_.ask("Erase Varnix II's Recorded Data ?", text, common::Buttons::YesNo,
                     common::Icon::Warning) == common::Answer::Yes)
      segments = program.segments;
    else if (options_.refuseUnagreedSegmentChange)
      return fail("Nothing was sent: the specs ask for " + std::to_string(program.segments) +
                  " segments and the box has " + std::to_string(boxSegments) +
                  "; changing that erases the box's recorded data and needs a Yes.");
  }
  const LoggerImage built = buildImage(image, program);
  // Each of the four sections and the whole block must sum to zero, modulo 256, before anything is
  // written to the box.
  for (int s = 0; s < 4; ++s)
    if (built.sectionSum(s) != 0)
      return fail("#" + std::to_string(s + 1) + " Checksum error before downloading.");
  if (built.totalSum() != 0) return fail("Total Checksum error before downloading.");
  status(0, "May take up to 60 seconds.");
  status(1, "Settings configured, starting download...");
  // The segment change comes before the download and only when it was agreed; a failed change
  // without the user's Yes stops the send before the block is sent.
  if (segments != boxSegments && !changeSegments(segments)) return false;
  if (!download(built)) return false;
  result_.sent = true;
  // The box is taken out of its menu here, and ConfigurationTransfer leaves the menu again
  // afterwards.
  link_.quitTextMenu();
  for (const char* line :
       {"Configuration download successful.",
        "Note:  You should now 'Reset' the Varnix by:", " -  Power it down, then power it back up.",
        " -  Record a small amount of data by pressing the Yellow",
        "     button and then the Red button about 10 seconds later.", "     on the Control Panel.",
        "   This will ERASE ALL DATA in the box!", "This may not be necessary in future versions."})
    result_.lines.push_back(line);
  return true;
}

// Opens the memory menu expecting more than 22 bytes, then starts the test with "M 1" and "S". The
// report is gathered until a whole memoryQuietSeconds passes with no byte; the default is 20 s.
bool Transfer::memory() {
  if (!openMenu(kMemoryMenu, 22)) return false;
  link_.write("M 1\rS\r");
  status(1, "May take up to 60 sec");
  const double started = link_.now();
  std::string report;
  double shown = -1;
  // Until the box has been quiet for the whole quiet time; never more than five minutes.
  while (link_.now() - started < 300) {
    // An empty result means the quiet time ran out with nothing new, which ends the report. A null
    // result is an abort.
    const auto more = link_.collectUntil([](const std::string& t) { return !t.empty(); },
                                         options_.memoryQuietSeconds);
    if (!more) return fail("aborted");
    if (more->empty()) break;
    report += *more;
    // The status is shown in whole seconds and rewritten only when the number changes, not for
    // every chunk.
    const double seconds = std::floor(link_.now() - started);
    if (seconds != shown) status(2, common::numberText(seconds) + " sec");
    shown = seconds;
  }
  result_.lines.push_back("Results of Memory Check:");
  std::string line;
  // Carriage returns and the menu's '>' prompts are dropped, and the report is split at line
  // feeds; empty lines are skipped.
  for (char c : report) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!line.empty()) result_.lines.push_back(line);
      line.clear();
    } else if (c != '>') {
      line += c;
    }
  }
  if (!line.empty()) result_.lines.push_back(line);
  // Leaving the menu and aborting ten times puts the box back in a known state after the test; for
  // that reason ConfigurationTransfer does not leave the menu again after a successful memory
  // test.
  for (int i = 0; i < 10; ++i) {
    link_.quitTextMenu();
    link_.abortTransfer();
  }
  result_.lines.push_back(
      "You MUST turn Off power to the Varnix II for about 5 seconds, then turn power back On "
      "before recording new data.");
  return true;
}

}  // namespace

// A missing or unreadable standard file is not an error: a note is added and the box's own block
// is used.
LoggerImage forcedImage(const LoggerImage& box, bool force,
                        const std::filesystem::path& programFolder,
                        std::vector<std::string>& lines) {
  if (!force) return box;
  const auto standard = readStandardImage(standardImagePath(programFolder, box.size()), box.size());
  if (standard) return *standard;
  lines.push_back("No standard config file available for Number of Bytes = " +
                  std::to_string(box.size()));
  return box;
}

ConfigResult ConfigurationTransfer(LoggerLink& link, ConfigMode mode, int boxSegments,
                                   const ProgramConfig& program, const ConfigOptions& options,
                                   common::Prompts& prompts) {
  ConfigResult result;
  Transfer t(link, options, prompts, result);
  bool ok = false;
  switch (mode) {
    case ConfigMode::Check:
      ok = t.check(boxSegments, program);
      break;
    case ConfigMode::Send:
      ok = t.send(boxSegments, program);
      break;
    case ConfigMode::Memory:
      ok = t.memory();
      break;
  }
  // Whatever happened, the box leaves its menu and the line is settled.
  if (!link.lost()) {
    if (mode != ConfigMode::Memory || !ok) link.quitTextMenu();
    for (int i = 0; i < (ok ? 1 : 3); ++i) link.abortTransfer();
  }
  if (link.aborted()) result.aborted = true;
  result.ok = ok && !result.aborted;
  // An abort turns a success into a failure, and a failure with no message is reported as
  // "aborted".
  if (!result.ok && result.error.empty()) result.error = "aborted";
  return result;
}

// Every path closes the link. A first-generation box and a failed segment query both get an abort
// byte before the close, and the result from ConfigurationTransfer replaces the empty one
// entirely.
ConfigResult RunConfigurationTransfer(LoggerLink& link, const IdentifyOptions& identify,
                                      ConfigMode mode, const ProgramConfig& program,
                                      const ConfigOptions& options, common::Prompts& prompts) {
  ConfigResult result;
  const auto id = IdentifyLogger(link, identify);
  if (!id.ok) {
    link.close();
    result.aborted = id.aborted;
    result.error = id.aborted ? "aborted" : "No Varnix II answered (" + id.error + ")";
    return result;
  }
  if (!id.identity.secondGeneration()) {
    link.abortTransfer();
    link.close();
    result.error = "This box is a first-generation Varnix; only a Varnix II holds a configuration.";
    return result;
  }
  const SegmentRecord segments = QuerySegments(link);
  if (!segments.ok) {
    link.abortTransfer();
    link.close();
    result.error =
        segments.error.empty() ? "The Varnix II did not report its segments." : segments.error;
    return result;
  }
  result = ConfigurationTransfer(link, mode, segments.segments, program, options, prompts);
  link.close();
  return result;
}

}  // namespace vnx::logger
