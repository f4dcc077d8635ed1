#pragma once
// The message window: one longer text from the program's TEXT folder with a
// single OK button (the space bar clears it too).

#include <QDialog>

#include <filesystem>

namespace vnx::ui {

class frmMessage : public QDialog {
  Q_OBJECT

 public:
  frmMessage(const QString& caption, const QString& text, QWidget* parent = nullptr);
};

// ShowMessage: shows text `number` modally; texts 12 to 14 follow one another.
// Returns false when the text file is missing.
bool ShowMessage(const std::filesystem::path& programFolder, int number, QWidget* parent);

}  // namespace vnx::ui
