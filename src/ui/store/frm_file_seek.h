#pragma once
// "File Seek": searches a folder tree (standing in for a drive) for a program
// file and returns the occurrence the user picks.

#include <QDialog>
#include <QString>

#include "core/common/prompts.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vnx::ui {

class frmFileSeek : public QDialog {
  Q_OBJECT

 public:
  frmFileSeek(common::Prompts& prompts, const QString& fileName, const QString& startFolder,
              QWidget* parent = nullptr);

  QString chosenPath() const { return chosen_; }
  void search();

 protected:
  // Esc or closing the window during a search halts it first.
  void reject() override;

 private:
  void use();
  void cancelOrHalt();

  common::Prompts& prompts_;
  QString fileName_;
  QString chosen_;
  bool searching_ = false;
  bool haltRequested_ = false;
  QLineEdit* folder_ = nullptr;
  QListWidget* found_ = nullptr;
  QLabel* counter_ = nullptr;
  QLabel* folders_ = nullptr;
  QLabel* hint_ = nullptr;
  QPushButton* searchButton_ = nullptr;
};

// SeekFile: the screen, modal; the full path picked, or empty when cancelled.
QString SeekFile(common::Prompts& prompts, const QString& fileName, QWidget* parent = nullptr);

}  // namespace vnx::ui
