/*
 * Runs the "Starting a New Test" dialog, keeping its widgets and a NewTestForm (form_) in step:
 * fillFromForm copies the form into the widgets and readIntoForm copies them back before any form
 * call that needs current input. Get Data asks form_.start for the new test's .CFG path, then
 * either opens the download screen or saves a recording that the Current Readings screen handed
 * back. If that fails, form_.restore puts the current test back. busy_ blocks re-entry from menus,
 * buttons and Esc while a child window or the transfer is open. downloadNewTest builds the ordered
 * list of ports the download screen tries.
 */
#include "ui/logger/frm_new_test.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/number_text.h"
#include "core/logger/new_test.h"
#include "core/logger/ports.h"
#include "core/store/run_index.h"
#include "platform/local_time.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "ui/channels/frm_varnix_specs.h"
#include "ui/help/frm_help.h"
#include "ui/logger/frm_live.h"
#include "ui/logger/frm_read_com_port.h"
#include "ui/logger/frm_weather.h"
#include "ui/specs/spec_windows.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

// These values index keep_, lines_, kGroupNames and kGroupLines, and the loops run g over 0..4, so
// all four must keep this order and count.
enum Group { kVarnix, kVehicle, kLogBook, kTrackConds, kComments };

constexpr const char* kGroupNames[] = {"Varnix", "Vehicle", "Log Book", "Track Conds",
                                       "Test Comments"};
constexpr const char* kGroupLines[] = {
    "Logger specs: the Master Varnix Specs of your logger",
    "Vehicle specs: weight, gear ratios, tires, aerodynamics",
    "Engine and chassis settings, jetting, run details",
    "Weather, track and wind for corrected results",
    "The comments below go with the new test"};
// Topic number that the Help menu hands to ShowHelp.
constexpr int kNewTestHelpTopic = 1000;

// Long work on this screen runs on the UI thread: events keep flowing.
class PumpEvents final : public common::Progress {
 public:
  // The counts and text are ignored; pumping events is only there so the window repaints and stays
  // responsive while completeProgramSideTest runs.
  void step(long long, long long, std::string_view) override {
    QCoreApplication::processEvents();
  }
  // Always answers false, so saving a recording from this screen cannot be aborted through this
  // progress object.
  bool abortRequested() override {
    QCoreApplication::processEvents();
    return false;
  }
};

// Clears and refills the list, then sets the edit text, so an editable combo shows the current
// value even when it is not one of the listed items.
void fillCombo(QComboBox* box, const std::vector<std::string>& items, const std::string& current) {
  box->clear();
  for (const auto& item : items) box->addItem(fromCp1252(item));
  box->setEditText(fromCp1252(current));
}

}  // namespace

frmNewTest::frmNewTest(shell::AppState& state, common::Prompts& prompts, QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts), form_(state, prompts) {
  setObjectName(QStringLiteral("frmNewTest"));
  setWindowTitle(QStringLiteral("Starting a New Test"));
  // The new test has no file yet: spec windows opened from here keep their
  // changes in memory, so Cancel leaves the current test's files as they were.
  state_.CurrentTestPath.clear();

  auto* bar = new QMenuBar(this);
  // Kept as a member so offerRecording can rename it to "Save Data" once a recording is waiting.
  getData_ = bar->addAction(QStringLiteral("&Get Data (start new test  Ctrl+N)"));
  getData_->setObjectName(QStringLiteral("mnuGetData"));
  getData_->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
  connect(getData_, &QAction::triggered, this, &frmNewTest::getData);
  QAction* cancel = bar->addAction(QStringLiteral("&Cancel (don't start new test <Esc>)"));
  cancel->setObjectName(QStringLiteral("mnuCancel"));
  connect(cancel, &QAction::triggered, this, &frmNewTest::reject);
  QAction* readings = bar->addAction(QStringLiteral("Current &Readings"));
  readings->setObjectName(QStringLiteral("mnuCurrentReadings"));
  connect(readings, &QAction::triggered, this, &frmNewTest::currentReadings);
  weather_ = bar->addAction(QStringLiteral("&Weather"));
  weather_->setObjectName(QStringLiteral("mnuWeather"));
  // Weather appears only when the form reports a named weather station; this is decided once, at
  // construction.
  weather_->setVisible(form_.weatherStationNamed());
  connect(weather_, &QAction::triggered, this, &frmNewTest::openWeather);
  QAction* help = bar->addAction(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  connect(help, &QAction::triggered, this,
          [this] { ShowHelp(state_.programFolder, kNewTestHelpTopic, 0, this); });

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  auto* top = new QHBoxLayout;
  top->addWidget(buildFields(), 1);
  top->addWidget(buildKeepBoxes(), 1);
  layout->addLayout(top);
  auto* commentsLabel = new QLabel(QStringLiteral("Test &Comments"), this);
  comments_ = new QPlainTextEdit(this);
  comments_->setObjectName(QStringLiteral("txtComments"));
  commentsLabel->setBuddy(comments_);
  layout->addWidget(commentsLabel);
  layout->addWidget(comments_, 1);
  // The widgets get the form's values before focus goes to the name, so selectAll selects the
  // proposed name and typing replaces it.
  fillFromForm();
  name_->setFocus();
  name_->selectAll();
}

QWidget* frmNewTest::buildFields() {
  auto* box = new QGroupBox(QStringLiteral("New Test"), this);
  auto* grid = new QGridLayout(box);
  int row = 0;
  // Places the label in column 0 and the field in column 1; the field spans columns 1-2 unless an
  // extra widget takes column 2. row is captured by reference, so each call moves down one row.
  auto add = [&](const QString& caption, QWidget* field, QWidget* extra = nullptr) {
    auto* label = new QLabel(caption, box);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, 1, extra ? 1 : 2);
    if (extra) grid->addWidget(extra, row, 2);
    ++row;
  };
  name_ = new QLineEdit(box);
  name_->setObjectName(QStringLiteral("txtTestName"));
  add(QStringLiteral("&File Name for New Test"), name_);
  folder_ = new QComboBox(box);
  folder_->setObjectName(QStringLiteral("cboFolder"));
  auto* addFolder = new QPushButton(QStringLiteral("&Add"), box);
  addFolder->setObjectName(QStringLiteral("cmdAddFolder"));
  connect(addFolder, &QPushButton::clicked, this, [this] {
    // The widgets are read into the form first, so a refill after the folder is added does not
    // lose what the user has typed. The refill happens only when addFolder returns true.
    readIntoForm();
    if (form_.addFolder()) fillFromForm();
  });
  add(fromCp1252(form_.folderWord()) + QStringLiteral(" &Name for New Test"), folder_, addFolder);
  run_ = new QLineEdit(box);
  run_->setObjectName(QStringLiteral("txtRunNumber"));
  // The run number is limited to five characters.
  run_->setMaxLength(5);
  add(QStringLiteral("&Run #"), run_);
  type_ = new QComboBox(box);
  type_->setObjectName(QStringLiteral("cboTypeOfTest"));
  add(QStringLiteral("&Type of Test"), type_);
  track_ = new QComboBox(box);
  track_->setObjectName(QStringLiteral("cboTrack"));
  track_->setEditable(true);
  add(QStringLiteral("Trac&k/Event"), track_);
  description_ = new QComboBox(box);
  description_->setObjectName(QStringLiteral("cboDescription"));
  description_->setEditable(true);
  add(QStringLiteral("Run &Description"), description_);
  // Stretch below the last row keeps the fields packed at the top of the group box.
  grid->setRowStretch(row, 1);
  return box;
}

QWidget* frmNewTest::buildKeepBoxes() {
  auto* box = new QGroupBox(QStringLiteral("Keep from the current test"), this);
  auto* grid = new QGridLayout(box);
  // Each group takes two grid rows: its checkbox at 2g and its description at 2g+1. Groups
  // therefore use rows 0-9, Keep ALL goes in row 10 and the stretch in row 11.
  for (int g = 0; g < 5; ++g) {
    const auto i = static_cast<std::size_t>(g);
    keep_[i] = new QCheckBox(QString::fromLatin1(kGroupNames[g]), box);
    keep_[i]->setObjectName(QStringLiteral("chkKeep%1").arg(g));
    keep_[i]->setChecked(true);
    grid->addWidget(keep_[i], 2 * g, 0);
    // The comments group has no See Specs button; in seeSpecs that group would only fall to the
    // default case.
    if (g != kComments) {
      auto* see = new QPushButton(QStringLiteral("See Specs"), box);
      see->setObjectName(QStringLiteral("cmdSeeSpecs%1").arg(g));
      see->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      connect(see, &QPushButton::clicked, this, [this, g] { seeSpecs(g); });
      grid->addWidget(see, 2 * g, 1);
    }
    lines_[i] = new QLabel(QString::fromLatin1(kGroupLines[g]), box);
    lines_[i]->setObjectName(QStringLiteral("lblKeep%1").arg(g));
    // Kept on one line: a narrow window must not cut them off.
    lines_[i]->setIndent(20);
    grid->addWidget(lines_[i], 2 * g + 1, 0, 1, 2);
  }
  keepAllLogBook_ = new QCheckBox(QStringLiteral("Keep ALL Log Book inputs"), box);
  keepAllLogBook_->setObjectName(QStringLiteral("chkKeepAllLogBook"));
  keepAllLogBook_->setChecked(true);
  grid->addWidget(keepAllLogBook_, 10, 0, 1, 2);
  grid->setRowStretch(11, 1);
  grid->setColumnStretch(0, 1);

  // The box is set to whatever setKeepVarnix returns, so if the form refuses the change, the click
  // is undone. fillFromForm never sets this box, so only this handler changes it.
  connect(keep_[kVarnix], &QCheckBox::clicked, this, [this](bool on) {
    keep_[kVarnix]->setChecked(form_.setKeepVarnix(on));
  });
  connect(keep_[kVehicle], &QCheckBox::clicked, this, [this](bool on) {
    keep_[kVehicle]->setChecked(form_.setKeepVehicle(on));
    updateGroupLines();
  });
  connect(keep_[kLogBook], &QCheckBox::clicked, this, [this](bool on) {
    form_.setKeepLogBook(on);
    updateGroupLines();
  });
  connect(keep_[kTrackConds], &QCheckBox::clicked, this, [this](bool on) {
    form_.fields.keepTrackConds = on;
    updateGroupLines();
  });
  // Typed comments go into the form before setKeepComments, so it works on the current text. The
  // form's comments are then shown again, in whatever state setKeepComments left them.
  connect(keep_[kComments], &QCheckBox::clicked, this, [this](bool on) {
    form_.fields.comments = toCp1252Lines(comments_->toPlainText());
    form_.setKeepComments(on);
    comments_->setPlainText(fromCp1252Lines(form_.fields.comments));
    updateGroupLines();
  });
  connect(keepAllLogBook_, &QCheckBox::clicked, this,
          [this](bool on) { form_.fields.keepAllLogBook = on; });
  return box;
}

void frmNewTest::fillFromForm() {
  const auto& f = form_.fields;
  name_->setText(fromCp1252(f.testName));
  folder_->clear();
  for (const auto& name : form_.folders()) folder_->addItem(fromCp1252(name));
  // MatchFixedString compares without regard to case, so a folder stored in different letter case
  // still selects its list entry.
  const int at = folder_->findText(fromCp1252(f.folder), Qt::MatchFixedString);
  if (at >= 0) {
    folder_->setCurrentIndex(at);
  } else if (!f.folder.empty()) {
    // The current test's folder (the examples) is shown though it is not offered.
    folder_->insertItem(0, fromCp1252(f.folder));
    folder_->setCurrentIndex(0);
  }
  run_->setText(fromCp1252(f.runNumber));
  type_->clear();
  for (const auto& t : form_.typesOfRun()) type_->addItem(fromCp1252(t));
  // typeOfRun is used as an index into the list from typesOfRun.
  type_->setCurrentIndex(f.typeOfRun);
  fillCombo(track_, form_.tracks(), f.track);
  fillCombo(description_, form_.descriptions(), f.description);
  comments_->setPlainText(fromCp1252Lines(f.comments));
  // The Varnix box is not refreshed here; its state comes only from the setKeepVarnix result in
  // its click handler.
  keep_[kVehicle]->setChecked(f.keepVehicle);
  keep_[kLogBook]->setChecked(f.keepLogBook);
  keep_[kTrackConds]->setChecked(f.keepTrackConds);
  keep_[kComments]->setChecked(f.keepComments);
  keepAllLogBook_->setChecked(f.keepAllLogBook);
  updateGroupLines();
}

void frmNewTest::readIntoForm() {
  auto& f = form_.fields;
  f.testName = toCp1252(name_->text());
  f.folder = toCp1252(folder_->currentText());
  f.runNumber = toCp1252(run_->text());
  f.typeOfRun = type_->currentIndex();
  f.track = toCp1252(track_->currentText());
  f.description = toCp1252(description_->currentText());
  // Comments are read only while kept. Otherwise the box is read-only and disabled, and the form
  // keeps the comments as setKeepComments left them.
  if (f.keepComments) f.comments = toCp1252Lines(comments_->toPlainText());
}

void frmNewTest::updateGroupLines() {
  const auto& f = form_.fields;
  // Varnix is listed as always kept, so its description line is never greyed, whatever its
  // checkbox shows.
  const bool kept[] = {true, f.keepVehicle, f.keepLogBook, f.keepTrackConds, f.keepComments};
  for (int g = 0; g < 5; ++g)
    lines_[static_cast<std::size_t>(g)]->setEnabled(kept[g]);  // grey when not kept
  // Keep ALL Log Book inputs can be changed only while the Log Book group is kept.
  keepAllLogBook_->setEnabled(f.keepLogBook);
  comments_->setReadOnly(!f.keepComments);
  comments_->setEnabled(f.keepComments);
}

void frmNewTest::seeSpecs(int group) {
  // busy_ and the disabled dialog block a second window and Get Data. They stay in place until
  // closed runs, and closed also brings this dialog back to the front.
  if (busy_) return;
  busy_ = true;
  setEnabled(false);
  auto closed = [this] {
    busy_ = false;
    setEnabled(true);
    activateWindow();
  };
  switch (group) {
    case kVarnix: {
      // The master specs themselves: what every new test carries.
      frmVarnixSpecs specs(state_, prompts_, this, channels::SpecsTarget::Master);
      specs.exec();
      closed();
      return;
    }
    case kVehicle:
      openVehicleSpecs(state_, prompts_, this, closed);
      return;
    case kLogBook:
      openLogBook(state_, prompts_, this, closed);
      return;
    case kTrackConds:
      openTrackConds(state_, prompts_, this, closed);
      return;
    // The comments group and any unknown index undo the busy state at once.
    default:
      closed();
  }
}

void frmNewTest::openWeather() {
  if (busy_) return;
  // The window stays enabled here, but busy_ makes the other menu actions and Esc do nothing until
  // the weather screen closes.
  busy_ = true;
  const channels::LoggerSpecs specs = channels::loggerSpecsOf(state_);
  // When the weather station shares the logger's port, this message is shown before the weather
  // screen opens.
  if (logger::weatherSharesLoggerPort(specs)) prompts_.message("", logger::kSharedPortBefore);
  platform::SerialPort serial;
  frmWeather weather(state_, prompts_, serial, specs,
                     logger::portDevices(platform::comPorts(state_.programFolder)), true, this);
  weather.exec();
  busy_ = false;
}

void frmNewTest::currentReadings() {
  if (busy_) return;
  busy_ = true;
  platform::SerialPort serial;
  frmLive live(state_, prompts_, serial, channels::loggerSpecsOf(state_),
               logger::portDevices(platform::comPorts(state_.programFolder)), this);
  // Asks the live screen to keep what it records and hand it back instead of saving it;
  // takeHandedOver collects it afterwards.
  live.handOverRecording();
  live.exec();
  // busy_ must be cleared before offerRecording, because a Yes at "Save Data?" calls getData,
  // which returns at once while busy_ is set.
  busy_ = false;
  if (auto recording = live.takeHandedOver()) offerRecording(std::move(*recording));
}

void frmNewTest::offerRecording(logger::LiveRecording recording) {
  // The recording stays here until the dialog closes, so with it present, Get Data saves it rather
  // than downloading.
  recording_ = std::move(recording);
  getData_->setText(QStringLiteral("&Save Data"));
  askSaveData();
}

void frmNewTest::askSaveData() {
  const std::string p(common::kParagraph);
  const auto answer = prompts_.ask(
      "Save Data?",
      "Answer No if you want to change something on the 'Starting a New Test' screen.  Then you "
      "can click on the 'Save Data' command at the upper left corner to save this data with "
      "your changes.  (You could also then click on Cancel at the top of the 'Starting a New "
      "Test' screen to not save this data at all.)" +
          p +
          "Answer Yes to save the recorded data using all the settings you see on the 'Starting "
          "a New Test' screen behind this one." +
          p + "Do you want to save this data set?",
      common::Buttons::YesNo, common::Icon::Question);
  // Answering No leaves the screen open with the recording kept, so the user can still Save Data
  // or Cancel.
  if (answer == common::Answer::Yes) getData();
}

void frmNewTest::getData() {
  if (busy_) return;
  readIntoForm();
  // start returns no path when a check fails; the user stays on the screen with the form's
  // corrected values.
  const auto cfg = form_.start(platform::nowMoment());
  if (!cfg) {
    fillFromForm();  // a check may have put a value or a box back
    return;
  }
  busy_ = true;
  // A recording takes priority: the logger is not read when recorded frames are waiting.
  const bool made = recording_ ? saveRecording(*cfg) : download(*cfg);
  busy_ = false;
  if (!made) {
    // Nothing of the current test changed: it is back as it was.
    form_.restore();
    if (recording_) {
      // The recorded frames exist only here: stay, so they can be saved or cancelled.
      state_.CurrentTestPath.clear();
      return;
    }
    // Calls QDialog::reject directly, because frmNewTest::reject would run form_.restore a second
    // time.
    QDialog::reject();
    return;
  }
  // started_ becomes true only after a successful download or save, and runNewTest reports that
  // value to its caller.
  started_ = true;
  accept();
}

bool frmNewTest::download(const std::filesystem::path& cfg) {
  // The screen is hidden before the download opens. The download screen is parented to this
  // dialog's parent, because a child of a hidden dialog would not be shown properly.
  hide();
  return downloadNewTest(parentWidget(), state_, prompts_, cfg, form_.replace(),
                         store::sameRunNumber(form_.fields.runNumber,
                                                   form_.suggestedRunNumber()));
}

bool frmNewTest::saveRecording(const std::filesystem::path& cfg) {
  PumpEvents progress;
  const logger::NewTestResult result = logger::completeProgramSideTest(
      state_, *recording_, cfg, form_.replace(), prompts_, progress,
      store::sameRunNumber(form_.fields.runNumber, form_.suggestedRunNumber()));
  // A warning is shown only for a failure that was not an abort and that has an error text.
  if (!result.ok && !result.aborted && !result.error.empty())
    prompts_.message("Save Data", result.error, common::Icon::Warning);
  return result.ok;
}

void frmNewTest::reject() {
  // Esc and Cancel are ignored while a child window or transfer is open, so the form cannot be
  // restored underneath it.
  if (busy_) return;
  form_.restore();
  QDialog::reject();
}

bool runNewTest(QWidget* parent, shell::AppState& state, common::Prompts& prompts) {
  frmNewTest screen(state, prompts, parent);
  screen.exec();
  return screen.started();
}

bool downloadNewTest(QWidget* parent, shell::AppState& state, common::Prompts& prompts,
                     const std::filesystem::path& cfg, bool replace, bool runNumberOffered) {
  // The specs' port is derived from the leading number of specs[2] through portNumberOf. all is
  // indexed by port - 1.
  const long long item = static_cast<long long>(common::leadingNumber(state.specs[2]));
  const int port = logger::portNumberOf(item);
  const auto all = logger::portDevices(platform::comPorts(state.programFolder));
  // The specs' port first (named in the error even without a device), then
  // those of ports 1..4 that have one.
  std::vector<std::string> devices{all[static_cast<std::size_t>(port - 1)]};
  std::vector<int> numbers{port};
  // Example: specs port 2, with devices on ports 1 and 3 only: devices becomes {all[1], all[0],
  // all[2]} and numbers {2, 1, 3}. The specs' port is always first, which offerPortChange relies
  // on.
  for (int p = 1; p <= 4; ++p)
    if (p != port && !all[static_cast<std::size_t>(p - 1)].empty()) {
      devices.push_back(all[static_cast<std::size_t>(p - 1)]);
      numbers.push_back(p);
    }
  platform::SerialPort serial;
  frmReadComPort screen(state, prompts, serial, cfg, devices, parent, numbers);
  screen.setNewTestOptions(replace, runNumberOffered);
  screen.exec();
  return screen.downloaded();
}

}  // namespace vnx::ui
