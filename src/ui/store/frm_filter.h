#pragma once
// "Filter Files": up to three conditions on a saved test's specs, comments and
// date; the library lists only the tests that pass while the filter is on.

#include <QDialog>
#include <vector>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/reports/report_screen.h"
#include "core/store/filter.h"
#include "ui/store/library_session.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace vnx::ui {

class frmFilter : public QDialog {
  Q_OBJECT

 public:
  frmFilter(shell::AppState& state, common::Prompts& prompts, LibrarySession& session,
            QWidget* parent = nullptr);

  // The conditions as the screen shows them.
  store::FilterState collect() const;

 signals:
  // A test of the Filtered File List became the current test.
  void testOpened();

 private:
  struct ConditionWidgets {
    QLabel* caption = nullptr;
    QComboBox* field = nullptr;
    QComboBox* relation = nullptr;
    QLabel* valueCaption = nullptr;
    QLineEdit* value = nullptr;
    QLabel* andLabel = nullptr;
    QLineEdit* value2 = nullptr;
    QComboBox* listValue = nullptr;
    QCheckBox* include = nullptr;       // conditions 2 and 3
    QRadioButton* andButton = nullptr;  // before conditions 2 and 3
    QRadioButton* orButton = nullptr;
  };

  void buildCondition(int i, QWidget* box);
  void onFieldChanged(int i, bool clearRelation);
  void updateValueBoxes(int i);
  void updateIncluded();
  void checkDate(QLineEdit* box);
  void restore();
  const store::FilterField* fieldOf(int i) const;
  void close(bool active, bool keepConditions);
  void printList();
  // "Open This Highlighted File" of the list: asks, then opens the test as the current one.
  bool openListedTest(const reports::HighlightedFile& file);

  shell::AppState& state_;
  common::Prompts& prompts_;
  LibrarySession& session_;
  std::vector<store::FilterField> fields_;
  ConditionWidgets c_[3];
  QListWidget* customers_ = nullptr;
  QCheckBox* searchAll_ = nullptr;
};

}  // namespace vnx::ui
