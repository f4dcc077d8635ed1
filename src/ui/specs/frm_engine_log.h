#pragma once
// frmEngineLog: the engine log book. The spec-screen window with its rows on
// three tabs: the jets of each carburettor column side by side (shown as the
// fuel system's barrels and carburettors ask), the comparison run and the
// suggested jets in their colours; the mechanical checks as a grid of
// cylinders; ignition, temperatures and the charger. The engine comments sit
// below the tabs.

#include <QColor>

#include <string>
#include <vector>

#include "core/specs/engine_log_screen.h"
#include "ui/specs/frm_spec_screen.h"

class QFrame;
class QGridLayout;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QTabBar;

namespace vnx::ui {

// The text colour of a suggested jet.
QColor suggestionColour(specs::JetColour colour);

class frmEngineLog : public frmSpecScreen {
  Q_OBJECT

 public:
  frmEngineLog(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr);

  specs::EngineLogScreen& engine();
  QTabBar* tabBar() const { return tabs_; }
  QPlainTextEdit* commentBox() const { return comments_; }
  // A label beside the rows by its name in the model's shown() ("compare_file", ...).
  QLabel* shownLabel(const std::string& name) const;
  // The frame of jet column 1..4.
  QFrame* jetColumn(int column) const;

  // File menu New.
  void New();
  void chooseTab(int tab);

 protected:
  void redrawExtra() override;
  void showRow(int field) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildBody();
  QWidget* fuelPage(QWidget* delivery, QWidget* other);
  QWidget* mechanicalPage(QWidget* checks);
  QWidget* otherPage(const std::vector<QWidget*>& frames);
  QScrollArea* page(QWidget* inside);
  void addRow(QGridLayout* grid, int line, int field, int column = 0);
  void arrangeColumns();
  void focusFirstRowOfTab();

  QTabBar* tabs_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QPlainTextEdit* comments_ = nullptr;
  QWidget* holder_ = nullptr;  // captions the grids show as headings instead
  std::vector<QFrame*> jetColumns_;
  QGridLayout* jetGrid_ = nullptr;
  int jetsPerLine_ = 0;
  std::vector<QWidget*> otherFrames_;
  QGridLayout* otherGrid_ = nullptr;
  int otherColumns_ = 0;
  std::vector<QLabel*> cylinderHeads_;  // "Cyl 1" .. "Cyl 10"
  std::vector<QLabel*> checkHeads_;     // the five checks
  std::vector<std::pair<std::string, QLabel*>> shown_;
};

}  // namespace vnx::ui
