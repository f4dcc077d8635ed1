#pragma once
// frmPreferences: the "Preferences" window. The lists and texts are edited on
// the core's PreferencesScreen; OK stores and writes them, Cancel drops them.
// The window has no close box: it leaves by OK or Cancel, or when another
// window of the program that it did not open takes the focus (as Cancel).

#include <QDialog>

#include <map>
#include <vector>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/specs/preferences.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vnx::ui {

class frmPreferences : public QDialog {
  Q_OBJECT

 public:
  frmPreferences(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr);

  // The list of preference n (nullptr for a row this edition hides).
  QComboBox* list(int number) const;
  QLineEdit* titleLine(int line) const { return titles_[line]; }
  QLineEdit* folderWord() const { return folderWord_; }
  QTabWidget* tabs() const { return tabs_; }

  void ok();
  // "Set Graph Colors": the colour screen; its OK stores the colours at once
  // (the preference files too), and the screen's own OK keeps them.
  void setGraphColours();

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* buildTab(const std::vector<int>& rows, bool newDataFrame);
  QComboBox* addList(QGridLayout* grid, int row, int number);
  QWidget* buildTextsTab();
  QWidget* buildButtons();
  void moveFocus(QWidget* from, int direction);
  void closeIfFocusLeft();

  shell::AppState& state_;
  common::Prompts& prompts_;
  specs::PreferencesScreen screen_;
  QTabWidget* tabs_ = nullptr;
  std::map<int, QComboBox*> lists_;
  QLineEdit* titles_[2] = {nullptr, nullptr};
  QLineEdit* folderWord_ = nullptr;
  // The rows in the order Up and Down go through them, tab by tab.
  std::vector<QWidget*> order_;
};

}  // namespace vnx::ui
