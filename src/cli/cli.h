#pragma once
// Shared pieces of the command-line tool: arguments, JSON output, and the
// answers the tool gives to the program's questions.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/reduction/output_builder.h"
#include "core/shell/app_state.h"

namespace vnx::cli {

// Options of the form --name VALUE (when listed as valued) or --name; the rest are positional.
class Args {
 public:
  Args(const std::vector<std::string>& words, const std::set<std::string>& valued);
  bool flag(std::string_view name) const;
  std::optional<std::string> value(std::string_view name) const;
  const std::vector<std::string>& positional() const { return positional_; }
  // Empty when the words were well-formed.
  const std::string& error() const { return error_; }

 private:
  std::vector<std::pair<std::string, std::string>> options_;
  std::vector<std::string> positional_;
  std::string error_;
};

// A JSON text built by hand; strings are given as the program's Windows-1252 bytes.
class Json {
 public:
  Json& beginObject();
  Json& endObject();
  Json& beginArray(std::string_view key = {});
  Json& endArray();
  Json& key(std::string_view k);
  Json& str(std::string_view bytes);
  Json& num(double v);
  Json& boolean(bool v);
  Json& field(std::string_view k, std::string_view bytes) { return key(k).str(bytes); }
  Json& field(std::string_view k, double v) { return key(k).num(v); }
  const std::string& text() const { return out_; }

 private:
  void separate();
  void quoted(std::string_view bytes);
  std::string out_;
  std::vector<bool> first_;
  bool afterKey_ = false;
};

// Loads the specs a new test carries into state: the test named by --specs, or
// else the master specs. The error for the user, empty on success.
std::string loadCarriedSpecs(shell::AppState& state, const std::optional<std::string>& specs,
                             common::Prompts& prompts);

// Ctrl+C is the Abort button while one of these lives: the link or the reading
// loop asks, and the tool answers Yes. The default handling comes back after.
class CtrlCAbort final : public common::Progress {
 public:
  CtrlCAbort();
  ~CtrlCAbort() override;
  CtrlCAbort(const CtrlCAbort&) = delete;
  CtrlCAbort& operator=(const CtrlCAbort&) = delete;
  void step(long long, long long, std::string_view) override {}
  bool abortRequested() override;  // takes a pending Ctrl+C
  bool pending() const;            // looks without taking it
};

// Questions and messages are printed on stderr (unless quiet); a yes/no question
// is answered by `answer`, and the questions asked are counted.
class CliPrompts : public common::Prompts {
 public:
  explicit CliPrompts(common::Answer answer, bool quiet = false) : answer_(answer), quiet_(quiet) {}
  common::Answer ask(std::string_view title, std::string_view text, common::Buttons buttons,
                     common::Icon icon) override;
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }
  int questionsAsked() const { return questions_; }
  const std::string& lastMessage() const { return lastMessage_; }
  const std::string& lastTitle() const { return lastTitle_; }

 private:
  common::Answer answer_;
  bool quiet_;
  int questions_ = 0;
  std::string lastMessage_;
  std::string lastTitle_;
};

// An AppState on the program folder given by --program-folder (or the default).
// With prepare, the folder is made and seeded when needed; returns nullopt after
// printing the reason when it cannot be.
std::optional<shell::AppState> openProgramFolder(const Args& args, bool prepare);

// A path named on the command line, made absolute against the current folder.
std::string commandLinePath(std::string_view path);

// A number as the tool prints it: the plain number text without its leading blank.
std::string plainNumber(double v);

// Everything a command says on stderr goes through these, so that a failure
// is reported as exactly one line "varnix: ..." and nothing else.
// fail: the failure, printed at once as one line (only the first failure of the
// run is printed); returns 1. usage: the same for a malformed command line; returns 2.
int fail(std::string_view message);
int usage(std::string_view message);
// A message or question of the program (any line breaks are joined): kept until
// the command ends and printed then, one line each, only if it succeeded.
void note(std::string_view text);
// Called by main with the command's exit code: prints the kept notes after a
// success; after a failure that printed nothing, the last note as the failure line.
int finish(int code);

// A program message (lines broken with CR LF) on one line, for stderr.
std::string oneLine(std::string_view text);

// Reads the test's specs as the program reads them, writing nothing; false
// after printing why the file can't be read.
bool readTestSpecs(shell::AppState& state, const std::string& cfg, CliPrompts& prompts);

// The test prepared for output series (its specs read first when its .CFG
// exists); nullopt after printing why not.
std::optional<reduction::OutputTest> openOutputTest(shell::AppState& state, const std::string& cfg,
                                                    CliPrompts& prompts);

inline const std::set<std::string> kCommonValued = {"program-folder"};

}  // namespace vnx::cli
