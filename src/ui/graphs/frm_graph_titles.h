#pragma once
// "Edit Graph Title and Legend": the standard title, test titles and legend
// names of the graph beside the user's alternates, edited one line at a time.

#include <QDialog>

#include <filesystem>
#include <vector>

#include "core/graphs/graph_titles.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace vnx::graphs {

class FrmGraphTitles : public QDialog {
  Q_OBJECT

 public:
  // sets and typesPerSet: the graph's curve sets and data types; helpFolder
  // the program folder (Help is off without it).
  FrmGraphTitles(GraphTitles& titles, int sets, int typesPerSet, std::filesystem::path helpFolder,
                 QWidget* parent = nullptr);

  QListWidget* list() const { return list_; }
  QLineEdit* editBox() const { return edit_; }
  QLabel* standardLabel() const { return std_; }
  // Picks line k (its standard name shown, its alternate in the edit box).
  void pick(int k);
  int current() const { return current_; }

  // The buttons' actions.
  void copyAllStandard();
  void blankAll();
  void copyStandard();
  void blankOne();
  void useTitles(bool alternate);
  void cancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void store();    // the edit box into the picked line's alternate
  void refresh();  // the list's texts
  void move(int by);

  GraphTitles& titles_;
  GraphTitles before_;
  std::vector<TitleEntry> entries_;
  std::filesystem::path helpFolder_;
  QListWidget* list_ = nullptr;
  QLabel* std_ = nullptr;
  QLineEdit* edit_ = nullptr;
  int current_ = -1;
};

}  // namespace vnx::graphs
