/*
 * Builds the log book screen over SpecSet 5 of the shared spec table. On open, LogBook loads 15
 * rows, makes five of them remembered lists and the rest free text, copies the race summary (track
 * length, lap time, finish, average mph) in from the track conditions set, and records the run
 * number it started with. While open, edits keep average mph and lap time derived from each other
 * through the track length. On close it copies the summary back to the conditions set and saves
 * the test unless it was opened from a new test.
 */
#include "core/specs/logbook_screen.h"

#include <cmath>

#include "core/common/number_text.h"
#include "core/shell/main_commands.h"
#include "core/specs/conditions_screen.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::specs {

namespace {

// kConditionsTrackLength is the first of four consecutive conditions fields that pair with fields
// kTrackLength to kAverageMph here (3 to 6 with 8 to 11).
constexpr int kSet = 5;
constexpr int kRows = 15;
constexpr int kConditions = 3;
constexpr int kConditionsTrackLength = 8;
// New Log Book blanks fields 0 to 58 of the set, which is more than the 15 rows the screen shows.
constexpr int kErasedFields = 59;

// Row numbers within set 5; fields 8 and 9 have no name of their own.
enum Field {
  kTrack = 0,
  kRunNumber = 1,
  kRunName = 2,
  kTrackLength = 3,
  kLapTime = 4,
  kFinish = 5,
  kAverageMph = 6,
  kTrackCondition = 7,
  kHiddenRow = 10,
  kWinner = 11,
  kFirstFreeNote = 12,
};

bool blank(std::string_view text) {
  return common::trimBlanks(text).empty();
}

// Drops one leading space from numberText so the number reads cleanly inside a message or row.
std::string plainNumber(double value) {
  std::string text = common::numberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// A minimum written as "1.001" asks for whole numbers from 1.
bool wholeMinimum(double minimum) {
  // 1.001 gives |1.001 - 1| - 0.001 = 0, so true; -2.001 also gives true; 1.5 gives 0.499, so
  // false.
  return std::fabs(std::fabs(minimum - std::trunc(minimum)) - 0.001) < 1e-7;
}

class LogBook final : public LogBookScreen {
 public:
  LogBook(shell::AppState& state, common::Prompts& prompts, bool fromNewTest)
      : LogBookScreen(state, prompts, fromNewTest) {}

  void open() {
    setCaption("Log Book");
    // Five rows offer remembered lists; rows 12 to 14 and the hidden row 10 take free text.
    std::vector<std::pair<int, RowKind>> kinds;
    for (const int field : {kTrack, kRunName, kTrackLength, kTrackCondition, kWinner})
      kinds.emplace_back(field, RowKind::RememberedList);
    for (int field = kFirstFreeNote; field < kRows; ++field)
      kinds.emplace_back(field, RowKind::FreeText);
    kinds.emplace_back(kHiddenRow, RowKind::FreeText);
    loadRows(kSet, kRows, kinds);
    for (int field = 0; field < kRows; ++field) {
      SpecRow* r = mutableRow(field);
      // Rows 0 to 9 go under "Race Details" and rows 10 to 14 under the winner frame.
      r->frame = field < kHiddenRow ? "Race Details" : "Wining Driver";
      // Row 10 belongs to another edition's layout.
      if (field == kHiddenRow) r->visible = false;
    }
    // The race summary is kept in the track conditions as well.
    for (int k = 0; k < 4; ++k) {
      // A blank conditions field leaves the log book's own value in place, so both sets are only
      // merged, never blanked, on open.
      const std::string& condition = spec(kConditions, kConditionsTrackLength + k);
      if (!blank(condition)) spec(kSet, kTrackLength + k) = condition;
    }
    // Taken after the copy and before the fill; mayClose compares the edited row with this value.
    startRun_ = spec(kSet, kRunNumber);
    fillFromSpecs();
  }

  std::string_view name() const override { return "logbook"; }

  std::vector<LogBookLink> links() const override {
    return {{LogBookTarget::EngineDetails, "Engine", "Engine Details"},
            {LogBookTarget::GeneralDescriptions, "Engine", "General Descriptions"},
            {LogBookTarget::Suspension, "Suspension", "Suspension"},
            {LogBookTarget::UserDefined, "User Defined", "User Defined"}};
  }

  void prepareLink() override {
    // The rows are written to the specs first so the linked screen reads the current edits.
    if (!closed()) collectIntoSpecs();
  }

  void refresh() override {
    if (!closed()) fillFromSpecs();
  }

  bool newLogBook() override {
    const std::string p(common::kParagraph);
    const auto answer =
        prompts_.ask("Erase All Specs",
                     "Do you want to erase all these Log Book entries?" + p +
                         "If you answer Yes, all specs in this menu will be blanked out.  ",
                     common::Buttons::YesNoCancel, common::Icon::Question);
    // No and Cancel both leave every spec untouched.
    if (answer != common::Answer::Yes) return false;
    for (int field = 0; field < kErasedFields; ++field) spec(kSet, field).clear();
    fillFromSpecs();
    state_.TestChanged = 1;
    state_.engineChanged = true;
    return true;
  }

  const std::string& startingRunNumber() const override { return startRun_; }

 protected:
  std::string rememberedListName(int field) const override {
    switch (field) {
      case kTrack:
        return "tracks";
      case kRunName:
        return "runtype";
      case kTrackLength:
        return "TrackLen";
      case kTrackCondition:
        return "TrackCnd";
      case kWinner:
        return "Opponent";
      default:
        return {};
    }
  }

  // Rows without limits are notes and keep their words; a minimum such as
  // 1.001 asks for whole numbers and lets 1 itself pass.
  Validation validateRow(int, std::string_view text, const RowDefinition& d) const override {
    // With minimum 1.001 and maximum 99, "3.6" rounds to floor(4.1) = 4 and is accepted as "4";
    // "0.4" rounds to 0, and 0 + 0.1 < 1.001, so it is refused with "between 1 and 99". The +0.1
    // lets exactly 1 pass.
    if (!d.limited || blank(text)) return {true, std::string(text), {}};
    if (!wholeMinimum(d.minimum)) return validateTyped(text, d);
    Validation v;
    const double value = std::floor(common::leadingNumber(text) + 0.5);
    v.text = plainNumber(value);
    if (value > d.maximum || value + 0.1 < d.minimum) {
      v.accepted = false;
      v.warning = d.caption + " you entered = " + v.text + ".  Value must be between " +
                  plainNumber(std::trunc(d.minimum)) + " and " + plainNumber(d.maximum) + " .";
    }
    return v;
  }

  void afterFill() override {
    // A track length of 0 leaves the average mph row as it is.
    if (const double length = trackLength(); length != 0)
      setRowText(kAverageMph, averageMphText(length, number(kLapTime)));
  }

  // Any edit marks the engine as changed. An average mph edit recomputes lap time; lap time,
  // finish or track length edits recompute average mph from lap time.
  bool afterEdit(int field, const std::string&) override {
    state_.engineChanged = true;
    const double length = trackLength();
    if (length == 0) return true;
    if (field == kAverageMph)
      setRowText(kLapTime, lapTimeText(length, number(kAverageMph)));
    else if (field == kLapTime || field == kFinish || field == kTrackLength)
      setRowText(kAverageMph, averageMphText(length, number(kLapTime)));
    return true;
  }

  // Yes closes with the new number. No restores the starting number but still keeps the screen
  // open. Cancel keeps the edited number and stays open.
  bool mayClose() override {
    const std::string now = row(kRunNumber)->text;
    if (common::trimBlanks(now) == common::trimBlanks(startRun_)) return true;
    const std::string p(common::kParagraph);
    const auto answer = prompts_.ask(
        "Change Run # ?",
        "You have changed the Run # from " + startRun_ + " to " + now +
            " .  In this version there are No checks to see if there is already a Run with this # "
            "or other checks.  It is strongly recommended you don't change the Run #." +
            p + "Do you still want to change the Run #?",
        common::Buttons::YesNoCancel, common::Icon::Question);
    if (answer == common::Answer::Yes) return true;
    if (answer == common::Answer::No) setRowText(kRunNumber, startRun_);
    return false;
  }

  // The summary goes back to the conditions set even when the screen came from a new test; only
  // the save is skipped then.
  void onClose() override {
    for (int k = 0; k < 4; ++k)
      spec(kConditions, kConditionsTrackLength + k) = spec(kSet, kTrackLength + k);
    if (fromNewTest_) return;
    saveTestOnClose();
  }

 private:
  // Returns a reference into the shared spec array, so assignments change state directly.
  std::string& spec(int set, int field) {
    return state_.specs[static_cast<std::size_t>(store::specPos(set, field))];
  }
  double number(int field) const { return common::leadingNumber(row(field)->text); }
  double trackLength() const { return trackLengthFeet(row(kTrackLength)->text); }

  std::string startRun_;
};

}  // namespace

std::unique_ptr<LogBookScreen> openLogBookScreen(shell::AppState& state, common::Prompts& prompts,
                                                 bool fromNewTest) {
  // open() loads and fills the rows before the screen is handed out.
  auto screen = std::make_unique<LogBook>(state, prompts, fromNewTest);
  screen->open();
  return screen;
}

}  // namespace vnx::specs
