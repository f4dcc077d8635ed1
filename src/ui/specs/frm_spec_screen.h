#pragma once
// frmSpecScreen: the window of one spec screen. Framed groups of rows (caption,
// text box or list, a small calculator button), the help box of the row with
// the focus, and the menus. Every value and rule is the SpecScreen model's:
// the window forwards entering and leaving rows, list choices and calculator
// results, and redraws everything from the model's rows after each call.
//
// The window goes away when it loses the activation to anything other than a
// window it opened itself (help, calculators, library screens, its boxes).

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "core/calcmenus/calc_hooks.h"
#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/specs/spec_screen.h"

class QAction;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vnx::ui {

class frmSpecScreen : public QDialog {
  Q_OBJECT

 public:
  using Factory = std::function<std::unique_ptr<specs::SpecScreen>(common::Prompts&)>;
  // helpTopic and specSet: the Help menu's topic (disabled when the program
  // folder has no page for it).
  frmSpecScreen(shell::AppState& state, common::Prompts& prompts, const Factory& make,
                int helpTopic, int specSet, QWidget* parent = nullptr);
  ~frmSpecScreen() override;

  specs::SpecScreen& model() { return *model_; }
  const specs::SpecScreen& model() const { return *model_; }

  // The widgets of a row (its SpecSet field number); nullptr when absent.
  QWidget* rowEditor(int field) const;
  QLineEdit* rowEdit(int field) const;   // text and shown rows
  QComboBox* rowList(int field) const;   // list and remembered-list rows
  QLabel* rowCaption(int field) const;
  QToolButton* calculatorButton(int field) const;
  QLabel* helpBox() const { return help_; }
  QMenuBar* menus() const { return bar_; }

  // The size that shows every row without scrolling.
  QSize contentSizeHint() const;

  // "Back" as the menu does.
  void Back();
  // The row's calculator button.
  void openCalculator(int field);
  // Everything shown again from the model.
  void redraw();

 protected:
  // Every way out (Back, Esc, the close box, losing the activation) runs the
  // model's closing rules once; the window stays when they keep it open.
  void done(int result) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

  // For the screens built on this one.
  QMenu* fileMenu() const { return file_; }
  // The File items before the print items.
  QAction* printItems() const { return printItems_; }
  // Frames a screen adds below the rows (the vehicle comments).
  void addFrame(QWidget* frame);
  // Redraws what a screen shows besides the rows.
  virtual void redrawExtra() {}
  // The calculator context's read and write of what is not a row.
  virtual std::string readOther(calcmenus::CalcTarget target, int field);
  virtual bool writeOther(const calcmenus::CalcWrite& write);
  // Runs a model call that may show boxes: the window stays while they are up,
  // and is redrawn after. False when the window went away meanwhile.
  bool call(const std::function<void()>& fn);
  // For a screen that lays out its frames itself (pages of tabs, grids):
  // the frames leave the columns, `body` takes their place above the help
  // box, and the row captions are no longer widened to one width.
  std::vector<QWidget*> takeFrames(QWidget* body);
  // Brings a row into view before it gets the focus (its tab, its scrolling).
  virtual void showRow(int field);
  // A calculator button the screen handles itself (a question first, or a
  // screen instead of a menu): true when nothing more is to be opened.
  virtual bool ownCalculator(int /*field*/) { return false; }
  // Whether a row's button works without a calculation menu of its own.
  virtual bool hasOwnCalculator(int /*field*/) const { return false; }

  shell::AppState& state_;
  // Prompts that mark a box of this screen as one of its own windows.
  std::unique_ptr<common::Prompts> prompts_;

 private:
  struct Row {
    int field = 0;
    QLabel* caption = nullptr;
    QLineEdit* edit = nullptr;
    QComboBox* list = nullptr;
    QToolButton* calculator = nullptr;
  };
  class GuardedPrompts;
  class ChildWatcher;

  void build();
  QGroupBox* buildFrame(const std::string& title, const std::vector<const specs::SpecRow*>& rows);
  Row* rowOf(const QObject* widget);
  Row* rowFor(int field);
  QWidget* editorOf(const Row& row) const;
  std::string editorText(const Row& row) const;
  void enter(Row& row);
  // The typed text of a row handed to the model; false when it was refused
  // (the focus then goes back to the row).
  bool leave(Row& row);
  void move(Row& row, int step);
  void focusRow(int field);
  void closeIfLeft();
  void childHidden(QWidget* window);
  // Runs the model's closing rules; false when they kept the screen open.
  bool leaveScreen();

  std::unique_ptr<specs::SpecScreen> model_;
  int helpTopic_ = 0;
  int specSet_ = 0;
  std::vector<Row> rows_;
  QMenuBar* bar_ = nullptr;
  QMenu* file_ = nullptr;
  QAction* printItems_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  struct Frame {
    QWidget* widget = nullptr;
    int column = 0;  // in two columns
    int rows = 0;
  };
  void arrangeFrames(int columns, bool force = false);
  void fitRows();
  std::vector<Frame> frames_;
  std::vector<QVBoxLayout*> columns_;
  QHBoxLayout* columnsBox_ = nullptr;
  QWidget* body_ = nullptr;  // the screen's own layout of the frames, if any
  bool twoColumns_ = false;  // enough rows for two columns when the window is wide
  int columnCount_ = 0;
  QLabel* help_ = nullptr;
  QObject* watcher_ = nullptr;
  int busy_ = 0;            // model calls and boxes in progress
  bool redrawing_ = false;  // programmatic changes of the editors
  bool left_ = false;
  bool childClosing_ = false;  // a window of ours just went; the activation comes back
};

}  // namespace vnx::ui
