#pragma once
// frmCalcData: the calculation menu window. Results at the top, one or two
// framed groups of rows, the notes panel (or the data-type list of the graph
// and report menus) and OK, Help, Cancel, Print. Every rule is the core's
// CalcMenu; this window draws the model and forwards focus, keys and clicks.
// At most one exists: opening another discards the first with its entries.

#include <QDialog>

#include <filesystem>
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

 protected:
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

  void build();
  int layoutRows(int resultCount);
  void refresh();
  int rowOf(QObject* widget) const;
  bool leaveEdit(int row);
  void onChoice(int row, int index);
  void showHelp();
  void listClicked();

  std::filesystem::path folder_;
  std::unique_ptr<calcmenus::CalcMenuHooks> hooks_;
  std::unique_ptr<GuardedPrompts> prompts_;
  calcmenus::CalcMenu menu_;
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
