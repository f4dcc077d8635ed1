#pragma once
// The help window: pages of a help topic read from the program's TEXT
// folder, with "Next Screen" and "Last (previous) Screen". It closes as soon
// as it loses the focus, so it never hides the screen it explains.

#include <QDialog>

#include <filesystem>

class QLabel;
class QPushButton;

namespace vnx::ui {

class frmHelp : public QDialog {
  Q_OBJECT

 public:
  frmHelp(std::filesystem::path programFolder, int topic, int page, int specSet,
          QWidget* parent = nullptr);

  int page() const { return page_; }
  bool loaded() const { return loaded_; }
  void showPage(int page);

 protected:
  bool event(QEvent* e) override;

 private:
  std::filesystem::path folder_;
  int topic_;
  int specSet_;
  int page_ = 0;
  int lastPage_ = 0;
  bool loaded_ = false;
  QLabel* text_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* previous_ = nullptr;
};

// ShowHelp: opens the topic's page; nullptr (and nothing shown) for a topic
// the program has no help for.
frmHelp* ShowHelp(const std::filesystem::path& programFolder, int topic, int page, QWidget* parent,
                  int specSet = 0);

}  // namespace vnx::ui
