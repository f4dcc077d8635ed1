#pragma once
// "Printed Graph Comments": per drawn test its title (standard or the user's)
// and comment, the graph's own comment, what is printed with the graph and
// which titles the graph uses.

#include <QDialog>

#include <functional>
#include <vector>

#include "core/common/prompts.h"
#include "core/graphs/graph_titles.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace vnx::graphs {

class FrmGraphComments : public QDialog {
  Q_OBJECT

 public:
  // tests: the drawn tests (up to 15 offered); comments.testComment is sized
  // to them. seeTitles opens the title editor; helpFolder may be empty.
  FrmGraphComments(GraphComments& comments, GraphTitles& titles, int tests,
                   std::function<void()> seeTitles, std::filesystem::path helpFolder,
                   common::Prompts& prompts, QWidget* parent = nullptr);

  void chooseTest(int k);
  int chosenTest() const { return test_; }
  QPlainTextEdit* testComment() const { return comment_; }
  QPlainTextEdit* graphComment() const { return graphComment_; }
  QLineEdit* altTitle() const { return altTitle_; }
  QCheckBox* include(int k) const { return include_[k]; }  // summaries, comments, graph comment
  QRadioButton* altTitles() const { return useAlt_; }

 signals:
  // The current test's comment (test 0) was edited: the main screen shows it.
  void currentTestCommentEdited(const std::string& text);

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void storeTest();  // the shown test's title and comment
  void showTitles();
  void updateEnabled();

  GraphComments& comments_;
  GraphTitles& titles_;
  common::Prompts& prompts_;
  int test_ = -1;
  QLineEdit* stdTitle_ = nullptr;
  QLineEdit* altTitle_ = nullptr;
  QPlainTextEdit* comment_ = nullptr;
  QPlainTextEdit* graphComment_ = nullptr;
  QCheckBox* include_[3] = {};
  QLabel* commentLabels_[3] = {};
  QRadioButton* useStd_ = nullptr;
  QRadioButton* useAlt_ = nullptr;
};

}  // namespace vnx::graphs
