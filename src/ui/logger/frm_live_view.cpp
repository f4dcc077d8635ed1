// The menus, panels and the showing of a reading on the live screen.

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/chart/chart_model.h"
#include "ui/logger/frm_live.h"

#include "core/common/number_text.h"
#include "ui/logger/live_gauges.h"

namespace vnx::ui {

namespace {

// A value outside its warning limits: level 1 and level 2 colours.
constexpr int kWarningColours[] = {-1, 9, 2};
// Rows fill one column of eight before a new column starts, and each column of rows takes three
// grid columns (name, value, unit). For example, the tenth row shown has index 9, so it goes in
// grid row 9 % 8 = 1 and grid columns (9 / 8) * 3 = 3 to 5.
constexpr int kRowsPerColumn = 8;

// Turns a row's warning level into a palette index from kWarningColours. Only levels 1 and 2 give
// an index. Level 0 and any other level give -1, which showRows draws as plain black.
int warningColour(int level) {
  return level >= 1 && level <= 2 ? kWarningColours[level] : -1;
}

// Core text is read byte for byte as Latin-1, not decoded as UTF-8. Because c_str is passed, the
// text stops at the first zero byte.
QString latin1(const std::string& text) {
  return QString::fromLatin1(text.c_str());
}

// Searches the rows in order and returns the first one with this row number. It returns null when
// the reading has no such row, and showGauges treats that as no data.
const logger::LiveRow* rowOf(const logger::LiveReading& reading, int row) {
  for (const auto& r : reading.rows)
    if (r.row == row) return &r;
  return nullptr;
}

// A flat button with a hand cursor, used as a clickable caption. The parent widget owns it.
QPushButton* linkButton(const QString& caption, const char* name, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

void frmLive::buildMenus(QMenuBar* bar) {
  // Actions without a key appear only in their menu. Actions with a key are also added to the
  // dialog.
  const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                           const QKeySequence& key = {}) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      addAction(a);  // the key works while the menu is closed
    }
    return a;
  };
  // The six commands never talk to the logger directly. Each one raises a LiveRequest through
  // raiseRequest, and updateCommands decides which of them are visible.
  mnuCommands_ = bar->addMenu(QStringLiteral("Varnix Commands"));
  mnuCommands_->setObjectName(QStringLiteral("mnuVarnixCommands"));
  mnuStart_ = item(mnuCommands_, "mnuStartRecording", QStringLiteral("Start Recording <F1>"),
                   QKeySequence(Qt::Key_F1));
  mnuStop_ = item(mnuCommands_, "mnuStopRecording", QStringLiteral("Stop Recording <F2>"),
                  QKeySequence(Qt::Key_F2));
  mnuErase_ = item(mnuCommands_, "mnuEraseMemory", QStringLiteral("Erase Memory <F3>"),
                   QKeySequence(Qt::Key_F3));
  mnuSetup_ = item(mnuCommands_, "mnuSetupMode", QStringLiteral("Setup Mode (check signals) <F4>"),
                   QKeySequence(Qt::Key_F4));
  mnuNextChannel_ = item(mnuCommands_, "mnuNextSetupChannel", QStringLiteral("Next Setup Channel"),
                         QKeySequence(Qt::Key_F5));
  mnuExitSetup_ =
      item(mnuCommands_, "mnuExitSetup", QStringLiteral("Exit Setup"), QKeySequence(Qt::Key_F6));
  connect(mnuStart_, &QAction::triggered, this,
          [this] { raiseRequest(logger::LiveRequest::Start); });
  connect(mnuStop_, &QAction::triggered, this, [this] { raiseRequest(logger::LiveRequest::Stop); });
  connect(mnuErase_, &QAction::triggered, this,
          [this] { raiseRequest(logger::LiveRequest::Erase); });
  connect(mnuSetup_, &QAction::triggered, this,
          [this] { raiseRequest(logger::LiveRequest::Setup); });
  connect(mnuNextChannel_, &QAction::triggered, this,
          [this] { raiseRequest(logger::LiveRequest::NextChannel); });
  connect(mnuExitSetup_, &QAction::triggered, this,
          [this] { raiseRequest(logger::LiveRequest::ExitSetup); });

  QMenu* options = bar->addMenu(QStringLiteral("Options"));
  options->setObjectName(QStringLiteral("mnuOptions"));
  connect(item(options, "mnuGaugeSettings", QStringLiteral("Gauge Settings")), &QAction::triggered,
          this, [this] { openGaugeMenu(logger::LiveMenuPage::Dials); });
  connect(item(options, "mnuBarGaugeSettings", QStringLiteral("Bar Gauge Settings")),
          &QAction::triggered, this, [this] { openGaugeMenu(logger::LiveMenuPage::Bars); });
  // The trace recorder is not drawn on this screen yet: nothing to set up for it.
  item(options, "mnuTraceRecorder", QStringLiteral("Trace Recorder Data"))->setEnabled(false);
  connect(item(options, "mnuColorWarnings", QStringLiteral("Color Warning Settings")),
          &QAction::triggered, this, &frmLive::openWarningMenu);
  options->addSeparator();
  QMenu* filtering = options->addMenu(QStringLiteral("Analog Filtering"));
  filtering->menuAction()->setObjectName(QStringLiteral("mnuAnalogFiltering"));
  // The action group makes the four filter levels exclusive. The first check mark follows
  // filterLevel_, and each choice calls setFilter with its index, 0 for None up to 3 for Heavy.
  filterGroup_ = new QActionGroup(this);
  const char* levels[] = {"None", "Light", "Medium", "Heavy"};
  for (int level = 0; level < 4; ++level) {
    QAction* a = filtering->addAction(QString::fromLatin1(levels[level]));
    a->setObjectName(QStringLiteral("mnuFilter%1").arg(level));
    a->setCheckable(true);
    a->setChecked(level == filterLevel_);
    filterGroup_->addAction(a);
    connect(a, &QAction::triggered, this, [this, level] { setFilter(level); });
  }
  QMenu* rate = options->addMenu(QStringLiteral("Screen Updates/Second"));
  rate->menuAction()->setObjectName(QStringLiteral("mnuScreenUpdates"));
  // The caption is built from updateRate_. updateCommands rebuilds it, so a rate changed through
  // askUpdateRate shows up the next time the commands are refreshed.
  mnuUpdateRate_ = item(rate, "mnuUpdateRate", latin1(logger::updateRateCaption(updateRate_)));
  connect(mnuUpdateRate_, &QAction::triggered, this, &frmLive::askUpdateRate);
  options->addSeparator();
  mnuDemo_ = item(options, "mnuShowDemo", QStringLiteral("Show Demo"));
  mnuDemo_->setCheckable(true);
  // Switching demo readings on or off goes through afterCycle, so the session is never changed in
  // the middle of a cycle.
  connect(mnuDemo_, &QAction::toggled, this,
          [this](bool on) { afterCycle([this, on] { session_.setDemo(on); }); });

  QAction* weather = bar->addAction(QStringLiteral("Weather"));
  weather->setObjectName(QStringLiteral("mnuWeather"));
  // Weather is offered only when the leading number of specs field 1 is greater than zero. Opening
  // it is also deferred until no cycle is running.
  weather->setVisible(common::leadingNumber(specs_.fields[1]) > 0);
  connect(weather, &QAction::triggered, this, [this] { afterCycle([this] { openWeather(); }); });
  QAction* back = bar->addAction(QStringLiteral("Close (back)"));
  back->setObjectName(QStringLiteral("mnuClose"));
  // Close (back) goes through done(), the same path as Esc and the close button, so live readings
  // end before the screen closes.
  connect(back, &QAction::triggered, this, [this] { done(QDialog::Accepted); });
}

// The first grid row holds the lamp, the text, the record caption and its F-key button. The memory
// row below spans all four columns. showIndicators hides the whole panel, or only the memory row,
// as the reading's indicators require.
QWidget* frmLive::buildRecordingPanel() {
  recordingPanel_ = new QGroupBox(this);
  recordingPanel_->setObjectName(QStringLiteral("recordingPanel"));
  auto* grid = new QGridLayout(recordingPanel_);
  recordingLamp_ = new RoundLamp(recordingPanel_);
  recordingLamp_->setObjectName(QStringLiteral("lampRecording"));
  recordingText_ = new QLabel(QStringLiteral("Recording: No"), recordingPanel_);
  recordingText_->setObjectName(QStringLiteral("lblRecording"));
  recordLabel_ = linkButton(QStringLiteral("Record"), "lblRecord", recordingPanel_);
  recordButton_ = new QPushButton(QStringLiteral("F1"), recordingPanel_);
  recordButton_->setObjectName(QStringLiteral("cmdRecord"));
  recordButton_->setFocusPolicy(Qt::NoFocus);  // F-keys and Esc stay with the screen
  grid->addWidget(recordingLamp_, 0, 0);
  grid->addWidget(recordingText_, 0, 1);
  grid->addWidget(recordLabel_, 0, 2);
  grid->addWidget(recordButton_, 0, 3);

  memoryRow_ = new QWidget(recordingPanel_);
  auto* memory = new QHBoxLayout(memoryRow_);
  memory->setContentsMargins(0, 0, 0, 0);
  memoryLamp_ = new RoundLamp(memoryRow_);
  memoryLamp_->setObjectName(QStringLiteral("lampMemory"));
  memoryText_ = new QLabel(memoryRow_);
  memoryText_->setObjectName(QStringLiteral("lblMemory"));
  clearLabel_ = linkButton(QStringLiteral("Clear Memory"), "lblClearMemory", memoryRow_);
  eraseButton_ = new QPushButton(QStringLiteral("F3"), memoryRow_);
  eraseButton_->setObjectName(QStringLiteral("cmdErase"));
  eraseButton_->setFocusPolicy(Qt::NoFocus);
  memory->addWidget(memoryLamp_);
  memory->addWidget(memoryText_, 1);
  memory->addWidget(clearLabel_);
  memory->addWidget(eraseButton_);
  grid->addWidget(memoryRow_, 1, 0, 1, 4);

  // The F1 button and the record caption both toggle recording. Both erase controls raise the same
  // Erase request.
  connect(recordButton_, &QPushButton::clicked, this, &frmLive::toggleRecording);
  connect(recordLabel_, &QPushButton::clicked, this, &frmLive::toggleRecording);
  connect(eraseButton_, &QPushButton::clicked, this,
          [this] { raiseRequest(logger::LiveRequest::Erase); });
  connect(clearLabel_, &QPushButton::clicked, this,
          [this] { raiseRequest(logger::LiveRequest::Erase); });
  return recordingPanel_;
}

// The panel starts hidden. showIndicators shows it only while the reading's setup panel is marked
// shown.
QWidget* frmLive::buildSetupPanel() {
  setupPanel_ = new QGroupBox(QStringLiteral("Setup Mode Checking Channel"), this);
  setupPanel_->setObjectName(QStringLiteral("setupPanel"));
  auto* row = new QHBoxLayout(setupPanel_);
  setupChannel_ = new QLabel(setupPanel_);
  setupChannel_->setObjectName(QStringLiteral("lblSetupChannel"));
  setupChannelBig_ = new QLabel(setupPanel_);
  setupChannelBig_->setObjectName(QStringLiteral("lblSetupChannelBig"));
  QFont big = setupChannelBig_->font();
  // The channel number is shown twice: once at normal size, and once bold at 2.2 times the font
  // size.
  big.setPointSizeF(big.pointSizeF() * 2.2);
  big.setBold(true);
  setupChannelBig_->setFont(big);
  setupLamp_ = new RoundLamp(setupPanel_);
  setupLamp_->setObjectName(QStringLiteral("lampSignal"));
  auto* next = new QPushButton(QStringLiteral("Next Channel <F5>"), setupPanel_);
  next->setObjectName(QStringLiteral("cmdNextChannel"));
  // These buttons take no focus, like the recording buttons, so F5, F6 and Esc stay with the
  // screen.
  next->setFocusPolicy(Qt::NoFocus);
  auto* exit = new QPushButton(QStringLiteral("Exit Setup Mode <F6>"), setupPanel_);
  exit->setObjectName(QStringLiteral("cmdExitSetup"));
  exit->setFocusPolicy(Qt::NoFocus);
  row->addWidget(setupChannel_);
  row->addWidget(setupChannelBig_);
  row->addWidget(setupLamp_);
  row->addStretch();
  row->addWidget(next);
  row->addWidget(exit);
  connect(next, &QPushButton::clicked, this,
          [this] { raiseRequest(logger::LiveRequest::NextChannel); });
  connect(exit, &QPushButton::clicked, this,
          [this] { raiseRequest(logger::LiveRequest::ExitSetup); });
  setupPanel_->hide();
  return setupPanel_;
}

// Visibility is taken from the session's current indicators, not from a stored reading. While the
// session is not running, every command is hidden.
void frmLive::updateCommands() {
  const logger::LiveIndicators ind = session_.indicators();
  const logger::LiveSetupPanel panel = session_.setupPanel();
  const bool known = session_.running();
  mnuStart_->setVisible(known && ind.controlsShown);
  mnuStop_->setVisible(known && ind.controlsShown);
  mnuErase_->setVisible(known && ind.eraseShown);
  mnuSetup_->setVisible(known && ind.setupOffered);
  mnuNextChannel_->setVisible(known && panel.shown);
  mnuExitSetup_->setVisible(known && panel.shown);
  // A menu with nothing to offer stays on the bar, greyed, so the screen keeps its shape.
  mnuCommands_->menuAction()->setEnabled(known && ind.controlsShown);
  // Show Demo appears only for the VarnixII family. It stays enabled while demo readings are on
  // even if the session is not running, so demo can still be switched off.
  mnuDemo_->setVisible(family_ == logger::LiveFamily::VarnixII);
  mnuDemo_->setEnabled(known || session_.demo());
  mnuUpdateRate_->setText(latin1(logger::updateRateCaption(updateRate_)));
}

// The order matters: rows first, then gauges, then indicators. The indicators step ends by
// refreshing the menu commands.
void frmLive::showReading(const logger::LiveReading& reading) {
  showRows(reading);
  showGauges(reading);
  showIndicators(reading);
  QString status = latin1(reading.status);
  // A demo reading with no status of its own gets a default status text.
  if (reading.demo && status.isEmpty()) status = QStringLiteral("Demo readings");
  // The port search may have switched to demo readings by itself.
  if (mnuDemo_->isChecked() != reading.demo) {
    // Blocking signals keeps the toggled handler from firing. Without the blocker, matching the
    // check mark to the reading would queue a setDemo call back into the session.
    const QSignalBlocker quiet(mnuDemo_);
    mnuDemo_->setChecked(reading.demo);
  }
  status_->setText(status);
}

// Only used rows are shown. Labels made for a row that is no longer used keep the text they last
// showed.
void frmLive::showRows(const logger::LiveReading& reading) {
  for (const logger::LiveRow& r : reading.rows) {
    if (!r.used) continue;
    auto it = rowLabels_.find(r.row);
    if (it == rowLabels_.end()) {
      // Rows appear as the box names them; a new row goes after those shown.
      const int index = static_cast<int>(rowLabels_.size());
      auto* name = new QLabel(numbers_->parentWidget());
      name->setObjectName(QStringLiteral("lblName%1").arg(r.row));
      name->setTextFormat(Qt::PlainText);
      auto* value = new QLabel(numbers_->parentWidget());
      value->setObjectName(QStringLiteral("lblValue%1").arg(r.row));
      value->setTextFormat(Qt::PlainText);
      value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The minimum width fits "-00000.00", so the column does not change width as the values
      // change.
      value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00")));
      QFont bold = value->font();
      bold.setBold(true);
      value->setFont(bold);
      // The unit in a column of its own keeps the numbers lined up.
      auto* unit = new QLabel(numbers_->parentWidget());
      unit->setObjectName(QStringLiteral("lblUnit%1").arg(r.row));
      unit->setTextFormat(Qt::PlainText);
      const int column = (index / kRowsPerColumn) * 3;
      numbers_->addWidget(name, index % kRowsPerColumn, column);
      numbers_->addWidget(value, index % kRowsPerColumn, column + 1);
      numbers_->addWidget(unit, index % kRowsPerColumn, column + 2);
      it = rowLabels_.emplace(r.row, std::array<QLabel*, 3>{name, value, unit}).first;
    }
    it->second[0]->setText(latin1(r.name));
    it->second[2]->setText(latin1(r.unit));
    QLabel* value = it->second[1];
    value->setText(latin1(r.text));
    // The colour is set again on every reading. When a warning ends, the value goes back to black.
    const int colour = warningColour(r.warning);
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText,
                     colour < 0 ? QColor(Qt::black) : chart::paletteColour(colour));
    value->setPalette(palette);
  }
}

// Slots 0 and 1 feed the dials, and slots 2 and 3 feed the bars. A missing row, an unused row, or
// a row without data puts the gauge at its slot's low end with the text "n/a" and warning -1. The
// title is empty unless the row is used.
void frmLive::showGauges(const logger::LiveReading& reading) {
  for (std::size_t i = 0; i < 4; ++i) {
    const logger::LiveSlot& slot = display_.gauges[i];
    const logger::LiveRow* row = rowOf(reading, slot.row);
    const bool has = row && row->used && row->hasData;
    const double value = has ? row->value : slot.low;
    // The unit is added after a space only when it is not empty. For example, text "12.5" with
    // unit "psi" gives "12.5 psi".
    const QString text = has ? latin1(row->unit.empty() ? row->text : row->text + " " + row->unit)
                             : QStringLiteral("n/a");
    const int warning = has ? warningColour(row->warning) : -1;
    QString title = row && row->used ? latin1(row->name) : QString();
    if (i < 2) {
      dials_[i]->setTitle(title);
      dials_[i]->setReading(dialNeedleAngle(value, slot.low, slot.high), text);
      dials_[i]->setWarning(warning);
    } else {
      // In demo readings the two bars get fixed titles, whatever rows their slots point to.
      if (reading.demo) title = i == 2 ? QStringLiteral("Fuel Pres") : QStringLiteral("Oil Pres");
      // Both the bar fraction and the dial needle angle are worked out from the slot's own low and
      // high scale, as set in the gauge menus.
      const double fraction = barFraction(value, slot.low, slot.high);
      bars_[i - 2]->setTitle(title);
      bars_[i - 2]->setReading(fraction, text);
      bars_[i - 2]->setWarning(warning);
    }
  }
}

// Both panels follow the indicators carried by the reading. When the memory text is empty, the row
// shows "Memory" instead.
void frmLive::showIndicators(const logger::LiveReading& reading) {
  const logger::LiveIndicators& ind = reading.indicators;
  recordingPanel_->setVisible(ind.controlsShown);
  recordingText_->setText(latin1(ind.recordingText));
  recordingLamp_->setColour(ind.recordingLamp);
  recordLabel_->setText(latin1(ind.recordLabel));
  recordButton_->setText(latin1(ind.button));
  memoryRow_->setVisible(ind.eraseShown);
  memoryText_->setText(ind.memoryText.empty() ? QStringLiteral("Memory") : latin1(ind.memoryText));
  memoryLamp_->setColour(ind.memoryLamp);
  const logger::LiveSetupPanel& panel = reading.setup;
  setupPanel_->setVisible(panel.shown);
  if (panel.shown) {
    // A channel of zero or less shows as blank in both labels. These labels and the lamp are
    // updated only while the panel is shown.
    const QString channel = panel.channel > 0 ? QString::number(panel.channel) : QString();
    setupChannel_->setText(channel);
    setupChannelBig_->setText(channel);
    setupLamp_->setColour(panel.lamp);
  }
  // Refreshes the menu commands from the session's current state, right after the panels have been
  // updated.
  updateCommands();
}

}  // namespace vnx::ui
