/*
 * Implements the command-line tool's shared pieces: argument splitting, a hand-built JSON writer,
 * prompt answering, a signal-driven abort, and one funnel for everything sent to stderr. note()
 * keeps lines, fail() and usage() print only the first failure, and finish() at the end either
 * prints the kept notes or turns the last one into the failure line. A single global flag is set
 * by the signal handler and read and cleared through CtrlCAbort. The spec helpers open tests
 * through OpenSpecFile and report any failure through fail() using the prompt's last message.
 */
#include "cli/cli.h"

#include <csignal>
#include <iostream>

#include "core/channels/master_specs.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/shell/program_folder.h"
#include "core/reduction/lap_file.h"
#include "core/store/spec_file.h"

namespace vnx::cli {

namespace {
// The standard allows a signal handler to write a volatile sig_atomic_t. The handler only sets it;
// CtrlCAbort reads and clears it.
volatile std::sig_atomic_t gInterrupted = 0;
void onInterrupt(int) { gInterrupted = 1; }
}  // namespace

// With --specs, the named file is opened as a Test spec, and the result is an error text or an
// empty string. Without it, the master file is read; if none is read, nothing is stored and the
// result is still success.
std::string loadCarriedSpecs(shell::AppState& state, const std::optional<std::string>& specs,
                             common::Prompts& prompts) {
  if (specs) {
    const std::string path = commandLinePath(*specs);
    const auto read = store::OpenSpecFile(state, store::OpenMode::Named, path, prompts,
                                          store::SpecFileKind::Test, false, false);
    return read.failed ? path + ": can't be read as a spec file" : std::string();
  }
  const auto master =
      channels::readMasterFile(channels::masterFilePath(state), channels::loggerSpecsOf(state));
  if (master) channels::storeLoggerSpecs(state, *master);
  return {};
}

// A logout or shutdown (SIGTERM, SIGHUP) is an Abort too: a test being put in
// place is finished or undone, never left half-way.
constexpr int kAbortSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Clears any stale flag so an interrupt that came before this object existed does not abort at
// once, then installs the handler for all three signals.
CtrlCAbort::CtrlCAbort() {
  gInterrupted = 0;
  for (const int s : kAbortSignals) std::signal(s, onInterrupt);
}

// Restores default handling, so a later Ctrl+C ends the process again.
CtrlCAbort::~CtrlCAbort() {
  for (const int s : kAbortSignals) std::signal(s, SIG_DFL);
}

// Consumes the request: a second call returns false until a new signal arrives.
bool CtrlCAbort::abortRequested() {
  if (!gInterrupted) return false;
  gInterrupted = 0;
  return true;
}

bool CtrlCAbort::pending() const { return gInterrupted != 0; }

// A word counts as an option only when it starts with "--" and has more after it, so "--" alone
// and "-x" are positional. "--out=a=b" splits at the first '=' into out and "a=b". A valued name
// without '=' takes the next word. A missing value records the error and stops, leaving the later
// words unparsed. Other flags get an empty value.
Args::Args(const std::vector<std::string>& words, const std::set<std::string>& valued) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.size() > 2 && w.rfind("--", 0) == 0) {
      std::string name = w.substr(2);
      std::string value;
      if (auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
      } else if (valued.count(name) || kCommonValued.count(name)) {
        if (i + 1 >= words.size()) {
          error_ = "--" + name + " needs a value";
          return;
        }
        value = words[++i];
      }
      options_.emplace_back(std::move(name), std::move(value));
    } else {
      positional_.push_back(w);
    }
  }
}

// True for any occurrence, including valued options.
bool Args::flag(std::string_view name) const {
  for (const auto& [n, v] : options_)
    if (n == name) return true;
  return false;
}

// The last occurrence wins: "--program-folder a --program-folder b" gives "b". A flag given
// without a value yields an empty string, not nullopt.
std::optional<std::string> Args::value(std::string_view name) const {
  std::optional<std::string> last;
  for (const auto& [n, v] : options_)
    if (n == name) last = v;
  return last;
}

// first_ has one entry per open container, true until its first element is written. A value that
// follows a key needs no comma. For example, key a finds first true (no comma) and sets it false;
// its str is after a key, so it is skipped; key b then finds false and writes ", ".
void Json::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ", ";
    first_.back() = false;
  }
}

Json& Json::beginObject() {
  separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

// Pops the state pushed by beginObject, so each end must pair with a begin.
Json& Json::endObject() {
  out_ += '}';
  first_.pop_back();
  return *this;
}

// With a key, the key is written first and the array becomes its value. An empty key is for an
// array placed inside an array or at the top level.
Json& Json::beginArray(std::string_view k) {
  if (!k.empty()) key(k);
  separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

Json& Json::endArray() {
  out_ += ']';
  first_.pop_back();
  return *this;
}

Json& Json::key(std::string_view k) {
  separate();
  quoted(k);
  out_ += ": ";
  afterKey_ = true;
  return *this;
}

Json& Json::str(std::string_view bytes) {
  separate();
  quoted(bytes);
  return *this;
}

void Json::quoted(std::string_view bytes) {
  out_ += '"';
  for (char c : common::cp1252ToUtf8(bytes)) {
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char* hex = "0123456789abcdef";
          out_ += "\\u00";
          out_ += hex[(c >> 4) & 0xF];
          out_ += hex[c & 0xF];
        } else {
          out_ += c;
        }
    }
  }
  out_ += '"';
}

// Uses the same number text as the tool's plain output.
Json& Json::num(double v) {
  separate();
  out_ += plainNumber(v);
  return *this;
}

Json& Json::boolean(bool v) {
  separate();
  out_ += v ? "true" : "false";
  return *this;
}

// Title and text are kept even when quiet. An Ok-only message returns Ok and is not counted as a
// question. For OkCancel, a Yes answer gives Ok and any other answer gives Cancel. Every other
// button set returns answer_ unchanged.
common::Answer CliPrompts::ask(std::string_view title, std::string_view text,
                               common::Buttons buttons, common::Icon) {
  lastMessage_ = std::string(text);
  lastTitle_ = std::string(title);
  if (!quiet_) note(std::string(title) + ": " + std::string(text));
  if (buttons == common::Buttons::Ok) return common::Answer::Ok;
  ++questions_;
  if (buttons == common::Buttons::OkCancel)
    return answer_ == common::Answer::Yes ? common::Answer::Ok : common::Answer::Cancel;
  return answer_;
}

std::optional<shell::AppState> openProgramFolder(const Args& args, bool prepare) {
  std::optional<std::filesystem::path> given;
  if (auto v = args.value("program-folder")) given = *v;
  shell::AppState state;
  state.programFolder = shell::programFolderFor(given);
  // Without prepare, the folder is not checked or created.
  if (!prepare) return state;
  if (auto err = shell::prepareProgramFolder(state.programFolder, shell::findSeedFolder())) {
    fail(*err);
    return std::nullopt;
  }
  return state;
}

std::string commandLinePath(std::string_view path) {
  std::error_code ec;
  auto p = std::filesystem::absolute(std::filesystem::path(path), ec);
  // If absolute() fails, the path is used as given. Both cases are then normalised lexically, so
  // "a/../b" becomes "b".
  return (ec ? std::filesystem::path(path) : p).lexically_normal().string();
}

std::string plainNumber(double v) { return std::string(common::trimBlanks(common::numberText(v))); }

namespace {

// notes holds the kept lines until finish(). failed makes sure only the first failure of the run
// is printed.
struct StderrFunnel {
  std::vector<std::string> notes;
  bool failed = false;
};

StderrFunnel& funnel() {
  static StderrFunnel f;
  return f;
}

}  // namespace

// Only the first call prints; later calls just return 1. Line breaks are joined by oneLine before
// control bytes become '?', and an empty message prints "failed".
int fail(std::string_view message) {
  if (!funnel().failed) {
    funnel().failed = true;
    // Bytes from a damaged file may be control characters: they must not break the line.
    std::string line = oneLine(message);
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = '?';
    std::cerr << "varnix: " << common::cp1252ToUtf8(line.empty() ? std::string("failed") : line)
              << std::endl;
  }
  return 1;
}

// Shares the failed flag with fail(), so a usage error after a failure prints nothing.
int usage(std::string_view message) {
  fail(message);
  return 2;
}

void note(std::string_view text) {
  funnel().notes.push_back(oneLine(text));
}

// On success the kept notes are printed. On a failure that printed nothing, the last note becomes
// the failure line, or "failed" if there are no notes. Notes are cleared in every case; failed is
// not reset.
int finish(int code) {
  StderrFunnel& f = funnel();
  if (code == 0) {
    for (const auto& n : f.notes) std::cerr << common::cp1252ToUtf8(n) << '\n';
  } else if (!f.failed) {
    fail(f.notes.empty() ? std::string("failed") : f.notes.back());
  }
  f.notes.clear();
  return code;
}

// CR is dropped and LF becomes a single space, so "Can't open\r\nfile\r\n" gives "Can't open
// file". A leading LF adds nothing, and trailing spaces are trimmed.
std::string oneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool readTestSpecs(shell::AppState& state, const std::string& cfg, CliPrompts& prompts) {
  const auto read = store::OpenSpecFile(state, store::OpenMode::Named, cfg, prompts,
                                        store::SpecFileKind::Test, false, false);
  if (!read.failed) return true;
  fail(cfg + ": " +
       (prompts.lastMessage().empty() ? "can't be read" : oneLine(prompts.lastMessage())));
  return false;
}

std::optional<reduction::OutputTest> openOutputTest(shell::AppState& state, const std::string& cfg,
                                                    CliPrompts& prompts) {
  std::error_code ec;
  // Specs are read only when the .CFG exists as a regular file. The error_code keeps the check
  // from throwing. The builder runs in either case.
  if (std::filesystem::is_regular_file(reduction::testFile(cfg, ".CFG"), ec) &&
      !readTestSpecs(state, cfg, prompts))
    return std::nullopt;
  auto test = reduction::PREPMAKEOUT(cfg, state, prompts);
  // The builder's own message says why (a damaged or missing file).
  if (!test) fail(prompts.lastMessage().empty() ? "no results for " + cfg : prompts.lastMessage());
  return test;
}

}  // namespace vnx::cli
