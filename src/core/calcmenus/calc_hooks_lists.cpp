// The pickers and settings menus: test time and date, operator, engine number,
// weather station calibration, track-map and digital-output settings.

#include <algorithm>

#include "core/calcmenus/calc_hooks_internal.h"
#include "core/calcmenus/calculators.h"
#include "core/calcmenus/calculators_text.h"
#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"

namespace vnx::calcmenus::detail {
namespace {

// Lists in the program folder are a few kilobytes; a huge one is not ours.
constexpr std::size_t kMaxListBytes = 1024 * 1024;

// Returns nullopt when there is no program folder, no file of that name (matched ignoring case), a
// failed read, or a file over kMaxListBytes; otherwise it returns each line the LineReader yields.
// Callers can therefore tell an absent list (nullopt) from a present one, even one with no
// entries.
std::optional<std::vector<std::string>> readListFile(const CalcMenuContext& context,
                                                     std::string_view name) {
  if (context.programFolder.empty()) return std::nullopt;
  const auto path = common::findIgnoringCase(context.programFolder, name);
  if (!path) return std::nullopt;
  const auto bytes = common::readFileBytes(*path);
  if (!bytes || bytes->size() > kMaxListBytes) return std::nullopt;
  common::LineReader reader(*bytes);
  std::vector<std::string> lines;
  while (auto line = reader.next()) lines.push_back(std::move(*line));
  return lines;
}

// A list that is there but could not be read (too large, no permission) must
// not be replaced by one holding only the new entry.
bool listFileUnreadable(const CalcMenuContext& context, std::string_view name,
                        const std::optional<std::vector<std::string>>& read) {
  // True only when the read failed yet a file of that name exists. A missing folder or missing
  // file counts as readable because nothing would be lost, so the first entry may create the list.
  return !read && !context.programFolder.empty() &&
         common::findIgnoringCase(context.programFolder, name).has_value();
}

bool writeListFile(const CalcMenuContext& context, std::string_view name,
                   const std::vector<std::string>& lines) {
  // With writing turned off or no program folder this reports success without touching disk, so
  // callers go on as if the list were saved.
  if (!context.writeFiles || context.programFolder.empty()) return true;
  common::LineWriter writer;
  for (const std::string& line : lines) writer.line(line);
  // The file is written atomically at the name resolved under the program folder, and the write
  // result's ok flag is what callers see.
  return common::writeFileAtomic(common::resolveUnder(context.programFolder, name), writer.bytes())
      .ok;
}

// A row's text as it is stored: accepted numbers carry a leading blank on screen.
std::string rowText(const CalcMenu& menu, int r) {
  // A row index the menu does not have yields an empty string rather than failing.
  const CalcMenuRow* row = menu.row(r);
  return row ? std::string(common::trimBlanks(row->text)) : std::string();
}

// Rows 1 to 6 pick hour, minute, am/pm, month, day and year. Result 1 shows the stored time and
// date; result 0 holds the new text that apply splits and writes.
class TestTimeHooks : public CalcMenuHooks {
 public:
  explicit TestTimeHooks(Context context) : context_(std::move(context)) {}
  void setUp(CalcMenu& menu) override {
    menu.setResult(1, readValue(*context_, CalcTarget::TestTime, 0) + "  " +
                          readValue(*context_, CalcTarget::TestDate, 0));
    const CivilTime& n = context_->now;
    // The pickers start at the current clock time from the context, not at the stored test time,
    // which is only displayed in result 1.
    const TestTimeChoices c = testTimeChoices(n.hour, n.minute, n.month, n.day, n.year);
    setRowChoice(menu, 1, c.hour);
    setRowChoice(menu, 2, c.minute);
    setRowChoice(menu, 3, c.amPm);
    setRowChoice(menu, 4, c.month);
    setRowChoice(menu, 5, c.day);
    setRowChoice(menu, 6, c.year);
  }
  void recalculate(CalcMenu& menu) override {
    for (int r = 1; r <= 6; ++r) {
      // Result 0 stays empty until every one of the six rows has a choice; a row with no choice
      // has an index below 0.
      if (rowChoice(menu, r) < 0) {
        menu.setResult(0, "");
        return;
      }
    }
    menu.setResult(
        0, testTimeText(rowChoiceText(menu, 1), rowChoiceText(menu, 2), rowChoiceText(menu, 3),
                        rowChoiceText(menu, 4), rowChoiceText(menu, 5), rowChoiceText(menu, 6)));
  }
  bool apply(CalcMenu& menu, common::Prompts&) override {
    const auto [time, date] = splitTestTimeText(menu.resultText(0));
    // Time and date are written together in one writeAll call.
    writeAll(*context_, {{CalcTarget::TestTime, 0, time}, {CalcTarget::TestDate, 0, date}});
    return true;
  }

 private:
  Context context_;
};

// Row 1 the list, row 2 new (0) or from the list (1), row 3 a new name.
class OperatorHooks : public CalcMenuHooks {
 public:
  explicit OperatorHooks(Context context) : context_(std::move(context)) {}
  void setUp(CalcMenu& menu) override {
    const std::string current = readValue(*context_, CalcTarget::NewTestOperator, 0);
    menu.setResult(1, current);
    const auto list = readListFile(*context_, kOperatorList);
    // lines_ keeps the list for apply. An absent list becomes empty, while listUnreadable_ records
    // whether a file exists that could not be read.
    lines_ = list.value_or(std::vector<std::string>{});
    listUnreadable_ = listFileUnreadable(*context_, kOperatorList, list);
    if (CalcMenuRow* row = menu.row(1)) row->items = lines_;
    setRowChoice(menu, 1, operatorIndex(lines_, current));
    // The source row's starting choice depends only on whether the list was read.
    setRowChoice(menu, 2, operatorSourceChoice(list.has_value()));
  }
  void recalculate(CalcMenu& menu) override {
    // Choice 0 means a typed name: row 3 is enabled and the list row disabled. Otherwise the
    // result is the picked list entry.
    const bool fresh = rowChoice(menu, 2) == 0;
    setRowEnabled(menu, 3, fresh);
    setRowEnabled(menu, 1, !fresh);
    menu.setResult(
        0, fresh ? std::string(common::trimBlanks(rowText(menu, 3))) : rowChoiceText(menu, 1));
  }
  bool apply(CalcMenu& menu, common::Prompts& prompts) override {
    const std::string name = menu.resultText(0);
    // When a new name is typed but the existing list is unreadable, the file write is skipped so
    // the list is not replaced by one holding only the new name. The user is warned, and the
    // operator is still written.
    if (rowChoice(menu, 2) == 0 && listUnreadable_) {
      prompts.message(" ", "The operator list could not be read, so it was left as it is.",
                      common::Icon::Warning);
    } else if (rowChoice(menu, 2) == 0 &&
               !writeListFile(*context_, kOperatorList, operatorListWithNew(name, lines_))) {
      prompts.message(" ", "The operator list could not be saved.", common::Icon::Warning);
      return false;
    }
    writeAll(*context_, {{CalcTarget::NewTestOperator, 0, name}});
    return true;
  }

 private:
  Context context_;
  std::vector<std::string> lines_;
  bool listUnreadable_ = false;
};

// Row 1 the listed numbers, row 2 same (0) or next (1), row 3 new (0) or from
// the list (1), row 4 a new number.
class EngineNumberHooks : public CalcMenuHooks {
 public:
  // newTest_ selects the target: NewTestEngineNumber field 0 when true, EngineNote field 41 when
  // false. The same choice applies when reading and when writing.
  EngineNumberHooks(Context context, bool newTest)
      : context_(std::move(context)), newTest_(newTest) {}
  void setUp(CalcMenu& menu) override {
    // The original notes text is kept so recalculate can start from it each time, rather than from
    // a summary or recommendation shown earlier.
    if (menu.notes) notesText_ = menu.notes->text;
    const std::string current = newTest_ ? readValue(*context_, CalcTarget::NewTestEngineNumber, 0)
                                         : readValue(*context_, CalcTarget::EngineNote, 41);
    const auto lines = readListFile(*context_, kEngineNumberList);
    records_ = engineRecords(lines.value_or(std::vector<std::string>{}));
    if (CalcMenuRow* row = menu.row(1)) {
      row->items.clear();
      for (const EngineRecord& r : records_) row->items.push_back(engineNumberItem(r.number));
    }
    setRowChoice(menu, 1, engineRecordIndex(records_, current));
    // Row 2 starts at 1, so a number picked from the list defaults to the next number.
    setRowChoice(menu, 2, 1);
    if (!lines) {
      // Without a list file, row 3 is cut to its first item so "from the list" cannot be chosen,
      // and the menu starts on a new number.
      if (CalcMenuRow* row = menu.row(3); row && row->items.size() > 1) row->items.resize(1);
      setRowChoice(menu, 3, 0);
    } else {
      menu.setResult(1, current);
      setRowChoice(menu, 3, 1);
    }
  }
  void choiceChanged(CalcMenu& menu, int r) override {
    // Choosing "from the list" when no records were parsed shows a message and switches back to a
    // new number.
    if (r == 3 && rowChoice(menu, 3) == 1 && records_.empty()) {
      if (context_->prompts) context_->prompts->message(" ", kNoOldEngineNumbers);
      setRowChoice(menu, 3, 0);
    }
  }
  void recalculate(CalcMenu& menu) override {
    const bool fromList = rowChoice(menu, 3) == 1 && !records_.empty();
    setRowEnabled(menu, 4, !fromList);
    setRowEnabled(menu, 1, fromList);
    setRowEnabled(menu, 2, fromList);
    std::string notes = notesText_;
    std::string number, picked;  // picked: the number as listed or typed
    if (!fromList) {
      number = picked = rowText(menu, 4);
    } else if (const int i = rowChoice(menu, 1); i >= 0 && i < static_cast<int>(records_.size())) {
      const EngineRecord& record = records_[static_cast<std::size_t>(i)];
      picked = record.number;
      // Row 2 choice 1 takes nextEngineNumber of the listed number; choice 0 reuses it as listed.
      number = rowChoice(menu, 2) == 1 ? nextEngineNumber(record.number) : record.number;
      notes = engineNumberSummary(notesText_, record);
    }
    // Shown in the notes panel rather than a box so it does not pop up on every entry.
    if (!picked.empty() && engineNumberNeedsDigits(picked)) notes = engineNumberRecommendation();
    if (menu.notes) menu.notes->text = notes;
    menu.setResult(0, number);
  }
  bool apply(CalcMenu& menu, common::Prompts& prompts) override {
    const std::string number = menu.resultText(0);
    // Reusing a listed number needs a Yes; any other answer cancels apply without writing.
    if (engineNumberIsListed(records_, number)) {
      const auto answer =
          prompts.ask(reuseEngineNumberTitle(number), reuseEngineNumberQuestion(number),
                      common::Buttons::YesNo, common::Icon::Question);
      if (answer != common::Answer::Yes) return false;
    }
    writeAll(*context_, {newTest_ ? CalcWrite{CalcTarget::NewTestEngineNumber, 0, number}
                                  : CalcWrite{CalcTarget::EngineNote, 41, number}});
    return true;
  }

 private:
  Context context_;
  bool newTest_;
  std::vector<EngineRecord> records_;
  std::string notesText_;
};

// Rows 1..3: barometer, temperature and humidity corrections.
class WeatherCalibrationHooks : public CalcMenuHooks {
 public:
  explicit WeatherCalibrationHooks(Context context) : context_(std::move(context)) {}
  void setUp(CalcMenu& menu) override {
    // In weather-test mode the corrections come from weather channels 12 to 14. Their texts are
    // kept in channels_ so apply can merge the edited corrections back into them.
    if (context_->weatherTestOnly) {
      for (int i = 0; i < 3; ++i)
        channels_[static_cast<std::size_t>(i)] =
            readValue(*context_, CalcTarget::WeatherChannel, 12 + i);
      const auto rows = correctionRowsFromChannels(channels_);
      for (int r = 1; r <= 3; ++r) setRowText(menu, r, rows[static_cast<std::size_t>(r - 1)]);
      return;
    }
    const auto lines = readListFile(*context_, kWeatherCalibrationFile);
    if (!lines) return;
    std::vector<std::string> l = *lines;
    l.resize(4);
    menu.setResult(0, l[0]);
    for (int r = 1; r <= 3; ++r)
      setRowText(menu, r, std::string(common::trimBlanks(l[static_cast<std::size_t>(r)])));
  }
  bool apply(CalcMenu& menu, common::Prompts& prompts) override {
    const std::array<std::string, 3> rows{rowText(menu, 1), rowText(menu, 2), rowText(menu, 3)};
    // A humidity entry that calls for the question must be confirmed with Yes before anything is
    // written.
    if (humidityCorrectionNeedsQuestion(rows[2]) &&
        prompts.ask(kHumidityFactorTitle, kHumidityFactorQuestion, common::Buttons::YesNo,
                    common::Icon::Question) != common::Answer::Yes)
      return false;
    if (context_->weatherTestOnly) {
      const auto texts = channelTextsWithCorrections(channels_, rows);
      // The three channel texts are written together, at the same field numbers they were read
      // from.
      writeAll(*context_, {{CalcTarget::WeatherChannel, 12, texts[0]},
                           {CalcTarget::WeatherChannel, 13, texts[1]},
                           {CalcTarget::WeatherChannel, 14, texts[2]}});
      return true;
    }
    const CivilTime& n = context_->now;
    if (!writeListFile(*context_, kWeatherCalibrationFile,
                       calibrationFileLines(n.month, n.day, n.year, rows))) {
      prompts.message(" ", "The weather station calibration could not be saved.",
                      common::Icon::Warning);
      return false;
    }
    prompts.message(" ", kCalibrationSaved);
    return true;
  }

 private:
  Context context_;
  std::array<std::string, 3> channels_;
};

class TrackMapHooks : public CalcMenuHooks {
 public:
  explicit TrackMapHooks(Context context) : context_(std::move(context)) {}
  void setUp(CalcMenu& menu) override {
    const auto setting = [&](int i) {
      return readValue(*context_, CalcTarget::TrackMapSetting, i);
    };
    // Settings 1 and 3 are stored as numbers whose leading value becomes the row's choice index.
    // Setting 2 is plain text, and setting 4 is matched against row 4's items.
    setRowChoice(menu, 1, static_cast<int>(common::leadingNumber(setting(1))));
    setRowText(menu, 2, setting(2));
    setRowChoice(menu, 3, static_cast<int>(common::leadingNumber(setting(3))));
    if (const CalcMenuRow* row = menu.row(4))
      setRowChoice(menu, 4, trackMapStepIndex(row->items, setting(4)));
  }
  bool apply(CalcMenu& menu, common::Prompts& prompts) override {
    // This is the reverse of setUp: indices are written as numbers and row 4 as its chosen item's
    // text.
    writeAll(*context_, {{CalcTarget::TrackMapSetting, 1, std::to_string(rowChoice(menu, 1))},
                         {CalcTarget::TrackMapSetting, 2, rowText(menu, 2)},
                         {CalcTarget::TrackMapSetting, 3, std::to_string(rowChoice(menu, 3))},
                         {CalcTarget::TrackMapSetting, 4, rowChoiceText(menu, 4)}});
    if (rowChoice(menu, 1) == 1) prompts.message(" ", kEngineSoundNote);
    return true;
  }

 private:
  Context context_;
};

// These rows are pickers stored as a choice index; all other rows from 1 to 10 are free text.
constexpr std::array kDigitalChoiceRows{2, 3, 5, 7, 8, 10};

bool isDigitalChoiceRow(int r) {
  return std::find(kDigitalChoiceRows.begin(), kDigitalChoiceRows.end(), r) !=
         kDigitalChoiceRows.end();
}

class DigitalOutHooks : public CalcMenuHooks {
 public:
  explicit DigitalOutHooks(Context context) : context_(std::move(context)) {}
  void setUp(CalcMenu& menu) override {
    for (int r = 1; r <= 10; ++r) {
      const std::string value = readValue(*context_, CalcTarget::DigitalOutput, r);
      // A blank stored value gives choice -1 (nothing chosen); otherwise its leading number is the
      // index.
      if (isDigitalChoiceRow(r))
        setRowChoice(menu, r,
                     common::trimBlanks(value).empty()
                         ? -1
                         : static_cast<int>(common::leadingNumber(value)));
      else
        setRowText(menu, r, value);
    }
  }
  void recalculate(CalcMenu& menu) override {
    // Row 8's choice alone decides whether rows 9 and 10 can be edited.
    const bool on = digitalOutputRows9And10Enabled(rowChoice(menu, 8));
    setRowEnabled(menu, 9, on);
    setRowEnabled(menu, 10, on);
  }
  bool apply(CalcMenu& menu, common::Prompts& prompts) override {
    std::vector<CalcWrite> writes;
    for (int r = 1; r <= 10; ++r)
      writes.push_back(
          {CalcTarget::DigitalOutput, r,
           isDigitalChoiceRow(r) ? std::to_string(rowChoice(menu, r)) : rowText(menu, r)});
    writeAll(*context_, writes);
    prompts.message(" ", kDigitalOutputsNote);
    return true;
  }

 private:
  Context context_;
};

}  // namespace

// Each factory captures the shared context, so every menu opening gets a new hooks object while
// all of them read the same context. HeadNumber and NewTestHeadNumber share one class and differ
// only in the newTest flag.
void addListHooks(CalcMenuHookTable& table, const Context& c) {
  using T = CalcMenuType;
  table.add(T::TestTime, [c] { return std::make_unique<TestTimeHooks>(c); });
  table.add(T::Operator, [c] { return std::make_unique<OperatorHooks>(c); });
  table.add(T::HeadNumber, [c] { return std::make_unique<EngineNumberHooks>(c, false); });
  table.add(T::NewTestHeadNumber, [c] { return std::make_unique<EngineNumberHooks>(c, true); });
  table.add(T::WeatherCalib, [c] { return std::make_unique<WeatherCalibrationHooks>(c); });
  table.add(T::TrackMap, [c] { return std::make_unique<TrackMapHooks>(c); });
  table.add(T::DigitalOut, [c] { return std::make_unique<DigitalOutHooks>(c); });
}

}  // namespace vnx::calcmenus::detail
