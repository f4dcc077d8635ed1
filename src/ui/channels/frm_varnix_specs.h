#pragma once
// frmVarnixSpecs: the "Varnix Specs" screen. The logger spec fields at the
// top, the channel grid, the record-time note and the menus. Every rule and
// question is the core's (VarnixSpecsSession, clickCell, ...); this window
// shows the specs and forwards clicks, keys and menu commands.

#include <QDialog>

#include <array>
#include <vector>

#include "core/calcmenus/calc_menu_types.h"
#include "core/channels/channel_table_session.h"
#include "core/channels/logger_spec_fields.h"
#include "core/common/prompts.h"
#include "core/shell/app_state.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTableWidget;

namespace vnx::ui {

class frmVarnixSpecs : public QDialog {
  Q_OBJECT

 public:
  frmVarnixSpecs(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr,
                 channels::SpecsTarget target = channels::SpecsTarget::Test);

  // The specs being edited (for the screen tests).
  const channels::LoggerSpecs& specs() const { return session_.specs(); }
  const channels::LeaveResult& leaveResult() const { return leaveResult_; }

  // "Back": the leave flow of the core, then the window closes.
  void Back();
  // A click (or Enter/Space) on a cell of the grid; gridRow counts from 0.
  void activateCell(int gridRow, int column);

 protected:
  void showEvent(QShowEvent* e) override;
  // Every way out (Back, the close button, Escape) leaves through the core's flow.
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Field {
    QLabel* caption = nullptr;
    QComboBox* list = nullptr;  // list fields
    QLineEdit* text = nullptr;  // typed fields
    std::vector<std::string> baseItems;
    bool listReadable = true;
  };

  void buildMenus(QMenuBar* bar);
  QAction* command(QMenu* menu, const char* name, const QString& caption, bool enabled);
  QWidget* buildFields();
  void loadFieldDefinitions();
  void refreshAll();
  void refreshFields();
  void refreshGrid();
  void refreshNote();
  void refreshMenus();
  void onListChosen(int field, int index);
  void onTextLeft(int field);
  void showHelp(int field);
  void afterOpen();
  void leave();
  // The weather-calibration and digital-output menus of this screen.
  void openSettingsMenu(calcmenus::CalcMenuType type, bool testOnly);
  // The calibration menu of a channel row's sensor.
  void openSensorMenu(int row, int menuNumber);
  // Compare, send or memory-test through the download screen (1..3); force starts
  // the send from the standard configuration.
  void runConfiguration(int mode, bool force = false);

  shell::AppState& state_;
  common::Prompts& prompts_;
  channels::VarnixSpecsSession session_;
  channels::LeaveResult leaveResult_;
  std::vector<channels::SpecFieldDefinition> definitions_;
  std::vector<std::string> comDevices_;  // of Com 1..20, shown beside the port choices
  std::array<Field, channels::kLoggerSpecFieldsShown> fields_{};
  bool filling_ = false;
  bool opened_ = false;
  bool left_ = false;

  QLabel* helpLabel_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLabel* noteLabel_ = nullptr;
  QLabel* masterLabel_ = nullptr;  // how the specs compare with the master specs
  QMenu* varnixIIMenu_ = nullptr;
  std::vector<QAction*> varnixIIOnly_;  // commands that talk to a Varnix II
  QAction* weatherCal_ = nullptr;
};

}  // namespace vnx::ui
