#pragma once
// "Analysis Report": a scrolling read-only page of text. Three modes: a plain
// text display (a graph's test comments, any document such as the
// correlation results), the feature-description file, and the Filtered File
// List, from which the highlighted test can be opened.

#include <QDialog>

#include <functional>
#include <string>

#include "core/common/prompts.h"
#include "core/reports/report_screen.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vnx::reports {

enum class AnalysisMode { TextDisplay, FeatureFile, FilteredFileList };

class FrmAnalysisReport : public QDialog {
  Q_OBJECT

 public:
  // Opens the file of a picked line; true when it became the current test.
  // Given only in the Filtered File List mode.
  using OpenFile = std::function<bool(const HighlightedFile&)>;

  FrmAnalysisReport(AnalysisMode mode, const std::string& text, common::Prompts& prompts,
                    QWidget* parent = nullptr, OpenFile openFile = {});

  QPlainTextEdit* textBox() const { return text_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* printButton() const { return print_; }

  // "Open This Highlighted File" on the line holding the text cursor.
  void openHighlighted();

 private:
  AnalysisMode mode_;
  common::Prompts& prompts_;
  OpenFile openFile_;
  QPlainTextEdit* text_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* print_ = nullptr;
};

// The window's caption in each mode.
QString analysisCaption(AnalysisMode mode);

// A document shown in the text window under its own caption ("Correlation
// Results"), non-modal, deleted on close.
FrmAnalysisReport* showDocumentText(const QString& caption, const std::string& text,
                                    common::Prompts& prompts, QWidget* parent);

}  // namespace vnx::reports
