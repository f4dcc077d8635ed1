/*
 * Fills the new-test form from the command-line options and starts it, answering the form's
 * questions in place of a screen. FormPrompts answers or refuses each question and keeps the first
 * refusal and the last message shown. ReplaceAnswers sits in front of it and adds the --replace
 * answer. prepareNewTest applies the options, switches to these answers only for start, and turns
 * a failed start into one error line.
 */
#include "cli/new_test_options.h"

#include <chrono>
#include <ctime>
#include <sstream>

#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/logger/new_test_form.h"
#include "core/store/run_index.h"

namespace vnx::cli {

const char* const kNewTestHelp =
    "  --run N                the run number (default: the next one in the run index)\n"
    "  --type ITEM            the Type of Run, its item number or its name (default: carried over)\n"
    "  --track TEXT           the track or event (default: carried over)\n"
    "  --description TEXT     the run description (default: carried over)\n"
    "  --comments TEXT        the test comments (default: carried over)\n"
    "  --blank GROUPS         start these groups blank, comma-separated: vehicle, logbook,\n"
    "                         logbook-inputs (only those likely to change), conditions, comments\n"
    "  --yes                  answer Yes to the new-test screen's questions (without it a\n"
    "                         question is refused with its text and exit 1)\n";

namespace {

// The form's questions: Yes with --yes (for the Type of Run question, the
// answer that goes on), else refused and remembered.
class FormPrompts final : public CliPrompts {
 public:
  explicit FormPrompts(bool yes) : CliPrompts(common::Answer::Yes, true), yes_(yes) {}
  common::Answer ask(std::string_view title, std::string_view text, common::Buttons buttons,
                     common::Icon icon) override {
    CliPrompts::ask(title, text, buttons, icon);
    const std::string line = std::string(title) + ": " + oneLine(text);
    // An OK-only message is accepted. While nothing has been refused, it is kept as the last one
    // shown, which becomes the failure reason when start fails without a refusal.
    if (buttons == common::Buttons::Ok) {
      if (refused_.empty()) shown_ = line;
      return common::Answer::Ok;
    }
    // For this question Yes goes back to choose another type, so --yes answers No to go on, and a
    // refusal answers Yes.
    const bool goesBack = title == "Choose a Different 'Type of Run'?";
    if (yes_) {
      note(line + " -- answered " + (goesBack ? "No" : "Yes") + " (--yes)");
      return goesBack ? common::Answer::No : common::Answer::Yes;
    }
    // Only the first refusal is kept as the reason reported.
    if (refused_.empty()) refused_ = line;
    return goesBack ? common::Answer::Yes : common::Answer::No;
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  const std::string& refused() const { return refused_; }
  const std::string& lastShown() const { return shown_; }

 private:
  bool yes_;
  std::string refused_;
  std::string shown_;
};

// --replace answers the existing-name question as --yes does.
class ReplaceAnswers final : public common::Prompts {
 public:
  ReplaceAnswers(FormPrompts& inner, bool replace) : inner_(inner), replace_(replace) {}
  common::Answer ask(std::string_view title, std::string_view text, common::Buttons buttons,
                     common::Icon icon) override {
    // Only the Yes/No form of the existing-name question is answered here; everything else, and
    // everything without --replace, goes to FormPrompts.
    if (replace_ && title == "File Name Already Exists" && buttons == common::Buttons::YesNo)
      return common::Answer::Yes;
    return inner_.ask(title, text, buttons, icon);
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }

 private:
  FormPrompts& inner_;
  bool replace_;
};

store::TestMoment now() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // tm_year counts years from 1900 and tm_mon counts months from 0, hence the offsets below.
  localtime_r(&t, &local);
  store::TestMoment m;
  m.year = local.tm_year + 1900;
  m.month = local.tm_mon + 1;
  m.day = local.tm_mday;
  m.hour = local.tm_hour;
  m.minute = local.tm_min;
  m.second = local.tm_sec;
  return m;
}

}  // namespace

PreparedNewTest prepareNewTest(shell::AppState& state, const Args& args,
                               const std::filesystem::path& cfg) {
  PreparedNewTest out;
  FormPrompts prompts(args.flag("yes"));
  common::SilentPrompts silent;  // the form's opening says nothing here
  // The answering prompts replace these only just before start, so only start's questions reach
  // FormPrompts.
  logger::NewTestForm form(state, silent);
  auto& f = form.fields;
  if (const auto run = args.value("run")) f.runNumber = *run;
  if (const auto type = args.value("type")) {
    const auto item = common::parseWholeNumber(*type);
    const auto types = form.typesOfRun();
    int found = -1;
    // A name match ignores case after conversion to the form's CP-1252 text; the loop does not
    // stop, so with duplicate names the last one wins.
    for (std::size_t i = 0; i < types.size(); ++i)
      if (common::equalsIgnoreCase(types[i], common::utf8ToCp1252(*type)))
        found = static_cast<int>(i);
    // A whole number inside the list overrides any name match: with four types, --type 2 picks
    // item 2, while --type 4 falls back to the name search.
    if (item && *item >= 0 && *item < static_cast<long long>(types.size()))
      found = static_cast<int>(*item);
    if (found < 0) {
      std::string list;
      for (std::size_t i = 0; i < types.size(); ++i)
        list += (i ? ", " : "") + std::to_string(i) + " " + common::cp1252ToUtf8(types[i]);
      out.error = "--type must be one of: " + list;
      return out;
    }
    f.typeOfRun = found;
  }
  if (const auto v = args.value("track")) f.track = common::utf8ToCp1252(*v);
  if (const auto v = args.value("description")) f.description = common::utf8ToCp1252(*v);
  if (const auto v = args.value("comments")) f.comments = common::utf8ToCp1252(*v);
  if (const auto blank = args.value("blank")) {
    std::stringstream words(*blank);
    std::string w;
    // Blanks around each word are trimmed and empty pieces are skipped, so "vehicle, ,logbook"
    // blanks two groups; the first unknown word ends with an error.
    while (std::getline(words, w, ',')) {
      w = std::string(common::trimBlanks(w));
      if (w == "vehicle") f.keepVehicle = false;
      else if (w == "logbook") f.keepLogBook = false;
      else if (w == "logbook-inputs") f.keepAllLogBook = false;
      else if (w == "conditions") f.keepTrackConds = false;
      else if (w == "comments") form.setKeepComments(false);
      else if (!w.empty()) {
        out.error = "--blank takes vehicle, logbook, logbook-inputs, conditions, comments; not " + w;
        return out;
      }
    }
  }
  // The name and folder are those of the target; the rest is the screen's.
  f.testName = cfg.stem().string();
  ReplaceAnswers answering(prompts, args.flag("replace"));
  form.setPrompts(answering);
  out.ok = form.start(now(), cfg).has_value();
  if (!out.ok) {
    // The first refusal is the reason, else the last OK message shown, else a generic line. A
    // reason that starts with the existing-name title gets the --replace hint instead of the --yes
    // one.
    std::string why = !prompts.refused().empty() ? prompts.refused() : prompts.lastShown();
    if (why.empty()) why = "the new test was refused";
    if (why.rfind("File Name Already Exists", 0) == 0)
      why += " (a test of that name already exists; --yes or --replace replaces it)";
    else if (!prompts.refused().empty())
      why += " (refused; --yes answers Yes)";
    out.error = why;
    return out;
  }
  out.replace = form.replace();
  // True when the run number left in the fields matches what the form suggested, as judged by
  // store::sameRunNumber.
  out.runNumberOffered = store::sameRunNumber(f.runNumber, form.suggestedRunNumber());
  return out;
}

}  // namespace vnx::cli
