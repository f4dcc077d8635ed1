#pragma once
// frmCalcData: the calculation menu window. Results at the top, one or two
// framed groups of rows, the notes panel (or the data-type list of the graph
// and report menus) and OK, Help, Cancel, Print. Every rule is the core's
// CalcMenu; this window draws the model and forwards focus, keys and clicks.
// At most one exists: opening another discards the first with its entries.

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/calcmenus/calc_hooks.h"
#include "core/calcmenus/calc_menu.h"
#include "core/common/prompts.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vnx::ui {

class frmCalcData : public QDialog {
  Q_OBJECT

 public:
  // The menu is built from CALC/<key>.CLC under the program folder; hooks
  // carry the opener's values and where OK writes.
  frmCalcData(std::filesystem::path programFolder, calcmenus::CalcMenuType type,
              std::unique_ptr<calcmenus::CalcMenuHooks> hooks, common::Prompts& prompts,
              QWidget* parent = nullptr);
  ~frmCalcData() override;

  const calcmenus::CalcMenu& menu() const { return menu_; }
  // The widgets of a row (1-based) for tests and openers; nullptr when absent.
  QLineEdit* rowEdit(int row) const;
  QComboBox* rowList(int row) const;
  QLineEdit* resultBox(int i) const;
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* helpButton() const { return help_; }
  // How the last OK ended (for tests); nullopt before the first OK.
  std::optional<calcmenus::OkOutcome> lastOkOutcome() const { return lastOk_; }

  // OK as the button does: the row being edited is validated first.
  void pressOk();

  // Runs an opener's extra button (the graph menu's "Pick") on the menu's
  // model, hooks and prompts as a child of the menu: the menu stays open while
  // its boxes are up, and the model and hooks outlive the window for the call.
  // Redraws the menu after; false when the window went away meanwhile.
  using HookCall =
      std::function<void(calcmenus::CalcMenu&, calcmenus::CalcMenuHooks&, common::Prompts&)>;
  bool runHook(const HookCall& call);

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  struct RowWidgets {
    QLabel* caption = nullptr;
    QLineEdit* edit = nullptr;
    QComboBox* list = nullptr;
  };
  struct ResultWidgets {
    QLabel* name = nullptr;
    QLineEdit* value = nullptr;
  };

  class GuardedPrompts;
  // The model, hooks and prompts: shared with every hook call in progress.
  struct Shared;

  // Runs fn(shared) with the window kept alive until it returns (a close
  // meanwhile deletes it afterwards); false when it is gone after the call.
  bool guarded(const std::function<void(Shared&)>& fn);
  // The deactivation rule, once the activation has settled.
  void closeIfLeft();
  void takeActivationBack();

  void build();
  int layoutRows(int resultCount);
  void refresh();
  int rowOf(QObject* widget) const;
  bool leaveEdit(int row);
  void onChoice(int row, int index);
  void showHelp();
  void listClicked();

  std::filesystem::path folder_;
  std::shared_ptr<Shared> shared_;
  calcmenus::CalcMenu& menu_;
  std::vector<RowWidgets> rows_;
  std::vector<ResultWidgets> results_;
  std::vector<QGroupBox*> groups_;
  QLabel* notes_ = nullptr;
  QGroupBox* notesFrame_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* help_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* focusSink_ = nullptr;  // takes the focus so the row being edited is validated
  bool refreshing_ = false;
  bool validating_ = false;
  int busy_ = 0;                // hook calls in progress
  bool deletePending_ = false;  // deleted once they have returned
  std::optional<calcmenus::OkOutcome> lastOk_;
};

// Opens calculation menu `type` modelessly above `opener` with the given hooks,
// discarding any menu already open. The window deletes itself when it closes.
frmCalcData* openCalcMenu(QWidget* opener, const std::filesystem::path& programFolder,
                          calcmenus::CalcMenuType type,
                          std::unique_ptr<calcmenus::CalcMenuHooks> hooks,
                          common::Prompts& prompts);

// The same for the calculators and pickers (types 10 to 19, 25, 31, 32, 37,
// 50, 51, 55): their hooks bound to the opener's context.
frmCalcData* openCalculatorMenu(QWidget* opener, calcmenus::CalcMenuType type,
                                std::shared_ptr<const calcmenus::CalcMenuContext> context,
                                common::Prompts& prompts);

// The menu open now, if any.
frmCalcData* currentCalcMenu();

// The local date and time, for the menus that stamp or propose them.
calcmenus::CivilTime localNow();

}  // namespace vnx::ui
