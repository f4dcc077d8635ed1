#pragma once
// The message window: one longer text from the program's TEXT folder with a
// single OK button (the space bar clears it too).

#include <QDialog>

#include <filesystem>

class QCheckBox;

namespace vnx::ui {

class frmMessage : public QDialog {
  Q_OBJECT

 public:
  // offerSwitchOff adds "Don't show this again" (for a text shown at every start).
  frmMessage(const QString& caption, const QString& text, QWidget* parent = nullptr,
             bool offerSwitchOff = false);
  // "Don't show this again" was ticked.
  bool switchedOff() const;

 private:
  QCheckBox* dontShow_ = nullptr;
};

// ShowMessage: shows text `number` modally; texts 12 to 14 follow one another.
// Returns false when the text file is missing. With switchedOff the window
// offers "Don't show this again" and reports the tick there.
bool ShowMessage(const std::filesystem::path& programFolder, int number, QWidget* parent,
                 bool* switchedOff = nullptr);

}  // namespace vnx::ui
