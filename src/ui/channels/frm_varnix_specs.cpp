/*
 * Edits the logger spec fields and the channel grid of a specs session opened on the test or on
 * the master specs. Each `refresh` function redraws a part of the window from the session's specs.
 * Field edits, list choices and grid clicks go through the `channels` rules and then redraw. Menu
 * commands open calculation menus whose `read` and `write` closures reach into the specs or
 * settings, or they run configuration and port screens. Every way of closing ends in `done`, which
 * runs the session's leave step once, and that step can ask to send the configuration.
 */
#include "ui/print/print_window.h"
#include "ui/channels/frm_varnix_specs.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/calcmenus/calc_hooks.h"
#include "core/channels/channel_table_rules.h"
#include "core/common/number_text.h"
#include "core/logger/ports.h"
#include "core/store/spec_table.h"
#include "platform/serial_devices.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/logger/frm_check_com_port.h"
#include "ui/logger/frm_live.h"
#include "ui/logger/frm_read_com_port.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

using channels::GridColumn;

// Shown only on sensor cells that open a sensor menu.
const QString kSensorTip = QStringLiteral("Click to change this channel's sensor and calibration.");

int pixelsOfTwips(const QWidget* w, int twips) {
  // 1440 twips per inch at the widget's logical DPI, truncated: 9000 twips at 96 dpi give 600 px.
  return twips * w->logicalDpiX() / 1440;
}

}  // namespace

frmVarnixSpecs::frmVarnixSpecs(shell::AppState& state, common::Prompts& prompts, QWidget* parent,
                               channels::SpecsTarget target)
    : QDialog(parent),
      state_(state),
      prompts_(prompts),
      session_(target == channels::SpecsTarget::Test
                   ? channels::VarnixSpecsSession::forTest(state)
                   : channels::VarnixSpecsSession::forMaster(state)) {
  setObjectName(QStringLiteral("frmVarnixSpecs"));
  setWindowTitle(QStringLiteral("Varnix Specs"));
  // Must come before `buildFields`, which reads a caption for each field from `definitions_`.
  loadFieldDefinitions();
  // The device names are shown next to the port list items in `refreshFields`.
  comDevices_ = logger::portDevices(platform::comPorts(state_.programFolder));

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  buildMenus(bar);
  layout->setMenuBar(bar);
  layout->addWidget(buildFields());

  helpLabel_ = new QLabel(this);
  helpLabel_->setObjectName(QStringLiteral("lblHelp"));
  helpLabel_->setWordWrap(true);
  helpLabel_->setTextFormat(Qt::PlainText);
  // Reserves two lines, so switching between help texts does not change the layout.
  helpLabel_->setMinimumHeight(helpLabel_->fontMetrics().lineSpacing() * 2);
  layout->addWidget(helpLabel_);

  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("grdChannels"));
  grid_->setColumnCount(channels::kGridColumns);
  QStringList titles;
  for (int c = 0; c < channels::kGridColumns; ++c)
    titles << fromCp1252(channels::gridColumnTitle(static_cast<GridColumn>(c)));
  grid_->setHorizontalHeaderLabels(titles);
  grid_->verticalHeader()->setVisible(false);
  // Cells are never edited in place. Clicks and keys go to `activateCell`.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Tab leaves the grid instead of moving from cell to cell.
  grid_->setTabKeyNavigation(false);
  grid_->setWordWrap(false);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // Lets Return, Enter and Space activate the current cell.
  grid_->installEventFilter(this);
  connect(grid_, &QTableWidget::cellClicked, this, &frmVarnixSpecs::activateCell);
  layout->addWidget(grid_, 1);

  noteLabel_ = new QLabel(this);
  noteLabel_->setObjectName(QStringLiteral("lblRecordTime"));
  noteLabel_->setTextFormat(Qt::PlainText);
  layout->addWidget(noteLabel_);

  masterLabel_ = new QLabel(this);
  masterLabel_->setObjectName(QStringLiteral("lblMasterSpecs"));
  masterLabel_->setTextFormat(Qt::PlainText);
  masterLabel_->setWordWrap(true);
  masterLabel_->setVisible(false);
  layout->addWidget(masterLabel_);

  // Starts at 9000 by 8000 twips.
  resize(pixelsOfTwips(this, 9000), pixelsOfTwips(this, 8000));
  // Runs only after every widget and menu exists, since `refreshMenus` uses the menus built above.
  refreshAll();
}

QAction* frmVarnixSpecs::command(QMenu* menu, const char* name, const QString& caption,
                                 bool enabled) {
  // A disabled command is given no connection by its caller.
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  // Commands whose screens do not exist yet stay disabled.
  action->setEnabled(enabled);
  return action;
}

void frmVarnixSpecs::buildMenus(QMenuBar* bar) {
  QAction* back = bar->addAction(QStringLiteral("Back"));
  back->setObjectName(QStringLiteral("mnuBack"));
  connect(back, &QAction::triggered, this, &frmVarnixSpecs::Back);

  QMenu* file = bar->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  connect(command(file, "mnuOpenMaster", QStringLiteral("Open Master Varnix Specs"), true),
          &QAction::triggered, this, [this] {
            // Redraws only when a master was actually opened.
            if (session_.openMaster(state_, prompts_)) refreshAll();
          });
  connect(command(file, "mnuSaveMaster", QStringLiteral("Save As Master Varnix Specs"), true),
          &QAction::triggered, this, [this] {
            const auto saved = session_.saveAsMaster(state_, prompts_);
            refreshAll();
            // The window is redrawn before the configuration screen runs, when the save asks for
            // it.
            if (saved.sendConfiguration) runConfiguration(2);
          });
  // The table being edited prints as the window shows it.
  connect(command(file, "mnuPrint", QStringLiteral("Print"), true), &QAction::triggered, this,
          [this] { ui::printWindow(this, &state_); });
  connect(command(file, "mnuCopyCal", QStringLiteral("Copy Calibration to Another Channel"), true),
          &QAction::triggered, this, [this] {
            // Redraws the grid only when a copy was made.
            if (channels::copyCalibration(session_.specs(), prompts_)) refreshGrid();
          });

  varnixIIMenu_ = bar->addMenu(QStringLiteral("Varnix II Options"));
  varnixIIMenu_->setObjectName(QStringLiteral("mnuVarnixII"));
  // The three commands are indices 0 to 2 in the connections below. The memory check is added
  // later as index 3. `refreshMenus` enables all of them only for type 2.
  varnixIIOnly_ = {
      command(varnixIIMenu_, "mnuCompareVarnixII", QStringLiteral("Compare to Varnix II"), true),
      command(varnixIIMenu_, "mnuSaveVarnixII", QStringLiteral("Save to Varnix II"), true),
      command(varnixIIMenu_, "mnuForceReconfig", QStringLiteral("Force a ReConfiguration"), true)};
  connect(varnixIIOnly_[0], &QAction::triggered, this, [this] { runConfiguration(1); });
  connect(varnixIIOnly_[1], &QAction::triggered, this, [this] { runConfiguration(2); });
  // The same mode as Save to Varnix II, with force set.
  connect(varnixIIOnly_[2], &QAction::triggered, this, [this] { runConfiguration(2, true); });
  QMenu* outputs = varnixIIMenu_->addMenu(QStringLiteral("Digital Outputs"));
  outputs->menuAction()->setObjectName(QStringLiteral("mnuDigitalOutputs"));
  command(outputs, "mnuNoDigitalOutputs", QStringLiteral("Do Not Use Digital Outputs"), false);
  command(outputs, "mnuUseDigitalOutputs", QStringLiteral("Use Digital Outputs"), false);
  connect(command(outputs, "mnuDigitalSettings", QStringLiteral("Digital Output Settings"), true),
          &QAction::triggered, this,
          [this] { openSettingsMenu(calcmenus::CalcMenuType::DigitalOut, false); });
  command(outputs, "mnuDigitalPort", QStringLiteral("Digital Output Com Port"), false);
  command(outputs, "mnuDigitalTest", QStringLiteral("Test Digital Outputs"), false);

  QAction* readings = bar->addAction(QStringLiteral("Current Readings"));
  readings->setObjectName(QStringLiteral("mnuCurrentReadings"));
  // Live readings use the specs as they stand on this screen.
  connect(readings, &QAction::triggered, this,
          [this] { runCurrentReadings(this, state_, prompts_, session_.specs()); });
  QMenu* weather = bar->addMenu(QStringLiteral("Weather Station Cal."));
  // The submenu's action is kept so that `refreshMenus` can hide the whole menu.
  weatherCal_ = weather->menuAction();
  weatherCal_->setObjectName(QStringLiteral("mnuWeatherCal"));
  connect(command(weather, "mnuWeatherCalMaster",
                  QStringLiteral("Master Calibration for All Future Testing"), true),
          &QAction::triggered, this,
          [this] { openSettingsMenu(calcmenus::CalcMenuType::WeatherCalib, false); });
  connect(command(weather, "mnuWeatherCalTest",
                  QStringLiteral("Calibration Specs for This Test Only"), true),
          &QAction::triggered, this,
          [this] { openSettingsMenu(calcmenus::CalcMenuType::WeatherCalib, true); });

  QMenu* trouble = bar->addMenu(QStringLiteral("Troubleshoot"));
  trouble->setObjectName(QStringLiteral("mnuTroubleshoot"));
  command(trouble, "mnuBootQuick", QStringLiteral("Check Boot Message (quick)"), false);
  command(trouble, "mnuBootExtended", QStringLiteral("Check Boot Message (extended)"), false);
  // The same screen as Help > Test Com Ports on the main screen.
  connect(command(trouble, "mnuCheckPorts", QStringLiteral("Check Com Ports"), true),
          &QAction::triggered, this, [this] {
            // Runs modally on the stack and is destroyed when it returns.
            frmCheckComPort screen(state_, prompts_, this);
            screen.exec();
          });
  // Enabled once, from whether a current test path exists when the window is built. `refreshMenus`
  // does not change it.
  QAction* header = command(trouble, "mnuReadHeader", QStringLiteral("Read Current File Header"),
                            !state_.CurrentTestPath.empty());
  connect(header, &QAction::triggered, this,
          [this] { channels::showFileHeader(state_, prompts_); });
  QAction* memory =
      command(trouble, "mnuCheckMemory", QStringLiteral("Check Varnix II Memory (erases data)"), true);
  varnixIIOnly_.push_back(memory);
  connect(memory, &QAction::triggered, this, [this] {
    // The box's memory test overwrites everything it has recorded.
    if (prompts_.ask("Check Varnix II Memory ?",
                     "The memory check ERASES ALL DATA recorded in the Varnix II.  Do you want to "
                     "check its memory now?",
                     common::Buttons::YesNo, common::Icon::Warning) == common::Answer::Yes)
      runConfiguration(3);
  });
  command(trouble, "mnuCheckRpm", QStringLiteral("Check Varnix II RPM Signals"), false);
  command(trouble, "mnuFirmware", QStringLiteral("Update Varnix II Firmware"), false);
  command(trouble, "mnuStreaming", QStringLiteral("Watch Streaming Data"), false);

  QAction* help = bar->addAction(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("mnuSpecsHelp"));
  help->setEnabled(false);
}

void frmVarnixSpecs::openSettingsMenu(calcmenus::CalcMenuType type, bool testOnly) {
  // The context is shared with the calculator hooks. Its closures reach back into this screen.
  auto context = std::make_shared<calcmenus::CalcMenuContext>();
  context->programFolder = state_.programFolder;
  context->weatherTestOnly = testOnly;
  context->now = localNow();
  context->prompts = &prompts_;
  // The menu is a child of this screen, so these never outlive it.
  context->read = [this](calcmenus::CalcTarget target, int field) -> std::string {
    // Only weather channel fields 12 to 14 and digital outputs 0 to 19 are answered. Everything
    // else reads as an empty string.
    if (target == calcmenus::CalcTarget::WeatherChannel && field >= 12 && field <= 14)
      return session_.specs().channels[static_cast<std::size_t>(field)].sensor;
    if (target == calcmenus::CalcTarget::DigitalOutput && field >= 0 && field < 20)
      return state_.settings.digitalOutputs[static_cast<std::size_t>(field)];
    return {};
  };
  // Writes in the same ranges as `read`. Others are dropped, and the grid is redrawn once after
  // the batch.
  context->write = [this](const std::vector<calcmenus::CalcWrite>& writes) {
    for (const calcmenus::CalcWrite& w : writes) {
      if (w.target == calcmenus::CalcTarget::WeatherChannel && w.field >= 12 && w.field <= 14)
        session_.specs().channels[static_cast<std::size_t>(w.field)].sensor = w.value;
      else if (w.target == calcmenus::CalcTarget::DigitalOutput && w.field >= 0 && w.field < 20)
        state_.settings.digitalOutputs[static_cast<std::size_t>(w.field)] = w.value;
    }
    refreshGrid();
  };
  // Opening discards any calculation menu already open.
  openCalculatorMenu(this, type, std::move(context), prompts_);
}

void frmVarnixSpecs::openSensorMenu(int row, int menuNumber) {
  auto context = std::make_shared<calcmenus::CalcMenuContext>();
  context->programFolder = state_.programFolder;
  context->channelRow = row;
  // Inverted from the second-generation test on the specs type.
  context->firstGenerationSensors = !channels::isSecondGeneration(session_.specs().type());
  context->prompts = &prompts_;
  // The menu is a child of this screen, so these never outlive it.
  context->read = [this](calcmenus::CalcTarget target, int r) -> std::string {
    // Answers only for rows 1 to size - 1 of the channel list.
    if (r < 1 || r >= static_cast<int>(session_.specs().channels.size())) return {};
    const auto& spec = session_.specs().channels[static_cast<std::size_t>(r)];
    if (target == calcmenus::CalcTarget::ChannelSensor) return spec.sensor;
    if (target == calcmenus::CalcTarget::ChannelName) return spec.name;
    return {};
  };
  context->write = [this](const std::vector<calcmenus::CalcWrite>& writes) {
    for (const calcmenus::CalcWrite& w : writes) {
      // A write for a row outside the range that `read` accepts is skipped.
      if (w.field < 1 || w.field >= static_cast<int>(session_.specs().channels.size())) continue;
      auto& spec = session_.specs().channels[static_cast<std::size_t>(w.field)];
      if (w.target == calcmenus::CalcTarget::ChannelSensor) spec.sensor = w.value;
      // The grid's own name rules (length, reserved names) apply here too.
      if (w.target == calcmenus::CalcTarget::ChannelName && !channels::isReservedDataName(w.value))
        spec.name = w.value.substr(0, channels::kMaxDataName);
    }
    refreshGrid();
    // The note is derived from the specs, so it is redrawn with the grid.
    refreshNote();
  };
  // The menu number given by the grid click becomes the calculation menu type.
  openCalculatorMenu(this, static_cast<calcmenus::CalcMenuType>(menuNumber), std::move(context),
                     prompts_);
}

void frmVarnixSpecs::loadFieldDefinitions() {
  definitions_ = channels::readSpecFieldDefinitions(state_.programFolder, "help1.txt",
                                                    channels::kLoggerSpecFieldsShown);
}

QWidget* frmVarnixSpecs::buildFields() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  // A kind of 1 gives a drop-down list. Any other kind gives a typed field.
  const auto& kinds = store::SpecEntryKind();
  for (int f = 0; f < channels::kLoggerSpecFieldsShown; ++f) {
    Field& field = fields_[static_cast<std::size_t>(f)];
    const auto& def = definitions_[static_cast<std::size_t>(f)];
    field.caption = new QLabel(fromCp1252(def.caption), box);
    field.caption->setTextFormat(Qt::PlainText);
    QWidget* editor = nullptr;
    if (kinds[static_cast<std::size_t>(f)] == 1) {
      field.list = new QComboBox(box);
      field.list->setObjectName(QStringLiteral("cboSpec%1").arg(f));
      // An unreadable list leaves the base items empty. `afterOpen` warns about it once the window
      // is up.
      if (auto items = channels::readComboList(state_.programFolder, 1, f))
        field.baseItems = std::move(*items);
      else
        field.listReadable = false;
      // `activated` fires only on a user choice, not on the index changes made by `refreshFields`.
      connect(field.list, &QComboBox::activated, this,
              [this, f](int index) { onListChosen(f, index); });
      editor = field.list;
    } else {
      field.text = new QLineEdit(box);
      field.text->setObjectName(QStringLiteral("txtSpec%1").arg(f));
      // Checked when editing finishes, through `onTextLeft`.
      connect(field.text, &QLineEdit::editingFinished, this, [this, f] { onTextLeft(f); });
      editor = field.text;
    }
    field.caption->setBuddy(editor);
    // FocusIn on each editor shows that field's help in `eventFilter`.
    editor->installEventFilter(this);
    // Two columns of caption and value, like the program's other spec screens.
    const int row = f % 4;
    const int column = (f / 4) * 2;
    grid->addWidget(field.caption, row, column);
    grid->addWidget(editor, row, column + 1);
  }
  return box;
}

void frmVarnixSpecs::refreshAll() {
  refreshFields();
  refreshGrid();
  refreshNote();
  refreshMenus();
}

void frmVarnixSpecs::refreshFields() {
  // Blocks `onListChosen` and `onTextLeft` while values are written into the widgets.
  filling_ = true;
  const auto& specs = session_.specs();
  for (int f = 0; f < channels::kLoggerSpecFieldsShown; ++f) {
    Field& field = fields_[static_cast<std::size_t>(f)];
    // Visibility and the enabled state come from the specs and the preferences for each field.
    const auto view = channels::loggerFieldView(specs, f, state_.prefs);
    QWidget* editor = field.list ? static_cast<QWidget*>(field.list) : field.text;
    field.caption->setVisible(view.visible);
    editor->setVisible(view.visible);
    editor->setEnabled(view.enabled);
    const std::string& value = specs.fields[static_cast<std::size_t>(f)];
    if (field.list) {
      // The items depend on the base list, the field and the specs type, so they are rebuilt from
      // scratch each time.
      const auto items = channels::loggerFieldItems(field.baseItems, f, specs.type());
      QStringList shown;
      for (const auto& item : items) shown << fromCp1252(item);
      // The logger's and the weather station's port: "Com 1" is the first device listed.
      if (f == 2 || f == 3)
        for (int i = 0; i < shown.size() && i < static_cast<int>(comDevices_.size()); ++i)
          if (!comDevices_[static_cast<std::size_t>(i)].empty())
            shown[i] += QStringLiteral("  (%1)").arg(
                QString::fromStdString(comDevices_[static_cast<std::size_t>(i)]));
      QStringList current;
      for (int i = 0; i < field.list->count(); ++i) current << field.list->itemText(i);
      // The items are replaced only when they differ, so an unchanged list is not cleared.
      if (current != shown) {
        field.list->clear();
        field.list->addItems(shown);
      }
      // The stored value is the item index as text. A non-number or an index past the list, such
      // as "3" with two items, shows no selection.
      const auto choice = common::parseWholeNumber(value);
      const int index =
          choice && *choice >= 0 && *choice < field.list->count() ? static_cast<int>(*choice) : -1;
      field.list->setCurrentIndex(index);
    } else {
      field.text->setText(fromCp1252(value));
    }
  }
  filling_ = false;
}

void frmVarnixSpecs::refreshGrid() {
  const auto& specs = session_.specs();
  const int type = specs.type();
  const int rows = channels::rowsShown(type);
  // Saved because `setItem` replaces every cell. The cell is restored at the end if it is still in
  // range.
  const int currentRow = grid_->currentRow();
  const int currentColumn = grid_->currentColumn();
  grid_->setRowCount(rows);
  const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < channels::kGridColumns; ++c) {
      const auto column = static_cast<GridColumn>(c);
      // Grid rows count from 0 and channels from 1.
      auto* item = new QTableWidgetItem(fromCp1252(channels::gridCellText(specs, r + 1, column)));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      // A sensor cell that opens a menu gets the tip. Any other sensor cell is drawn in the
      // disabled text color.
      if (column == GridColumn::Sensor && channels::sensorMenuNumber(type, r + 1) != 0)
        item->setToolTip(kSensorTip);
      else if (column == GridColumn::Sensor)
        item->setForeground(grey);
      grid_->setItem(r, c, item);
    }
  }
  // The widths the grid has always had, wider where this font needs it.
  for (int c = 0; c < channels::kGridColumns; ++c) {
    // The width is the larger of the content width and the column's twips width at this DPI.
    grid_->resizeColumnToContents(c);
    grid_->setColumnWidth(
        c,
        std::max(pixelsOfTwips(grid_, channels::gridColumnTwips(static_cast<GridColumn>(c), type)),
                 grid_->columnWidth(c)));
  }
  grid_->resizeRowsToContents();
  // Restored only when the row still exists under the new row count.
  if (currentRow >= 0 && currentRow < rows) grid_->setCurrentCell(currentRow, currentColumn);
}

void frmVarnixSpecs::refreshNote() {
  const std::string note = channels::recordTimeNote(session_.specs());
  noteLabel_->setText(fromCp1252(note));
  // The label is hidden when there is no note.
  noteLabel_->setVisible(!note.empty());
}

void frmVarnixSpecs::refreshMenus() {
  // The whole Varnix II menu shows only for second-generation types.
  varnixIIMenu_->menuAction()->setVisible(channels::isSecondGeneration(session_.specs().type()));
  // Only a Varnix II has a configuration and a memory test to run.
  for (QAction* a : varnixIIOnly_) a->setEnabled(session_.specs().type() == 2);
  // The weather calibration menu is offered only when the specs allow it.
  weatherCal_->setVisible(channels::weatherCalOffered(session_.specs()));
}

void frmVarnixSpecs::onListChosen(int field, int index) {
  // Index -1 (no item) is ignored.
  if (filling_ || index < 0) return;
  // Stored as decimal text, the same form `refreshFields` parses back into an index.
  channels::setLoggerField(session_.specs(), field, std::to_string(index));
  refreshAll();
}

void frmVarnixSpecs::onTextLeft(int field) {
  if (filling_) return;
  QLineEdit* edit = fields_[static_cast<std::size_t>(field)].text;
  // Returns the value to store, or nothing when the check rejects the text.
  const auto value = channels::checkSpecField(definitions_[static_cast<std::size_t>(field)],
                                              toCp1252(edit->text()), prompts_);
  if (value) {
    channels::setLoggerField(session_.specs(), field, *value);
    refreshAll();
  } else {
    // On rejection the stored value is shown again, and the focus returns after the current focus
    // change.
    edit->setText(fromCp1252(session_.specs().fields[static_cast<std::size_t>(field)]));
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
  }
}

void frmVarnixSpecs::showHelp(int field) {
  helpLabel_->setText(fromCp1252(definitions_[static_cast<std::size_t>(field)].help));
}

void frmVarnixSpecs::activateCell(int gridRow, int column) {
  // Clicks outside the cells are ignored.
  if (gridRow < 0 || column < 0 || column >= channels::kGridColumns) return;
  const auto click =
      channels::clickCell(session_.specs(), gridRow + 1, static_cast<GridColumn>(column), prompts_);
  // Grid rows are 0-based and spec rows 1-based, so the row passed is `gridRow + 1`.
  if (click.sensorMenu != 0) openSensorMenu(gridRow + 1, click.sensorMenu);
  // The grid and note are redrawn only when the click changed the specs.
  if (click.changed) {
    refreshGrid();
    refreshNote();
  }
}

bool frmVarnixSpecs::eventFilter(QObject* watched, QEvent* e) {
  if (watched == grid_ && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // These keys activate the current cell as a click would, and are consumed.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      activateCell(grid_->currentRow(), grid_->currentColumn());
      return true;
    }
  }
  if (e->type() == QEvent::FocusIn) {
    for (int f = 0; f < channels::kLoggerSpecFieldsShown; ++f) {
      const Field& field = fields_[static_cast<std::size_t>(f)];
      // The help line follows whichever field editor takes the focus.
      if (watched == field.list || watched == field.text) showHelp(f);
    }
  }
  return QDialog::eventFilter(watched, e);
}

void frmVarnixSpecs::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Runs once per window, not on every show.
  if (opened_) return;
  opened_ = true;
  // After the window is up, so that its boxes stand over it.
  QTimer::singleShot(0, this, &frmVarnixSpecs::afterOpen);
}

void frmVarnixSpecs::afterOpen() {
  // One warning per list whose items could not be read.
  for (int f = 0; f < channels::kLoggerSpecFieldsShown; ++f)
    if (fields_[static_cast<std::size_t>(f)].list &&
        !fields_[static_cast<std::size_t>(f)].listReadable)
      prompts_.message("Varnix Specs", channels::comboUnreadableText(1, f), common::Icon::Warning);
  // The master comparison and box check run only for the specs of a loaded test.
  if (!state_.testLoaded || session_.target() != channels::SpecsTarget::Test) return;
  const auto comparison = session_.showMasterComparison(state_, prompts_);
  masterLabel_->setText(fromCp1252(channels::masterStatusLine(comparison)));
  masterLabel_->setVisible(true);
  // The first time in a run that the screen opens on a Varnix II.
  static bool boxCheckOffered = false;
  if (boxCheckOffered || session_.specs().type() != 2) return;
  boxCheckOffered = true;
  if (prompts_.ask("Check Varnix II Box Configuration?",
                   "Do you want the program to see if the configuration in the Varnix II Box "
                   "matches the program's configuration?\r\n(If you answer Yes, you must hook up "
                   "the Varnix II box to your computer.)",
                   common::Buttons::YesNo, common::Icon::Question) == common::Answer::Yes)
    runConfiguration(1);
}

void frmVarnixSpecs::runConfiguration(int mode, bool force) {
  // Mode 1 comes from Compare, 2 from Save and Force, 3 from the memory check.
  runConfigurationScreen(this, state_, prompts_, session_.specs(),
                         static_cast<logger::ConfigMode>(mode), force);
}

void frmVarnixSpecs::leave() {
  // `done` can run more than once, but the leave step runs only once.
  if (left_) return;
  left_ = true;
  // A typed field still being edited counts as left.
  for (int f = 0; f < channels::kLoggerSpecFieldsShown; ++f) {
    const Field& field = fields_[static_cast<std::size_t>(f)];
    // A field still being typed in is validated before the session leaves.
    if (field.text && field.text->hasFocus()) onTextLeft(f);
  }
  leaveResult_ = session_.leave(state_, prompts_);
  // Runs while the window is still up, before `QDialog::done` hides it.
  if (leaveResult_.sendConfiguration) runConfiguration(2);
}

void frmVarnixSpecs::Back() {
  // Goes through `done`, like every other way of closing.
  accept();
}

void frmVarnixSpecs::done(int result) {
  // Runs the leave step before the dialog ends.
  leave();
  QDialog::done(result);
}

}  // namespace vnx::ui
