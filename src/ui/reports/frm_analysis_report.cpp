/*
 * Shows a block of text in a read-only, fixed-pitch dialog whose caption, hint and buttons depend
 * on the mode. The text arrives as CP1252 with CR LF lines and is converted for display. Opening a
 * highlighted file converts it back, so the cursor's place becomes a byte offset in that CP1252
 * text, which is what highlightedFile reads. The hint and the Open button exist only in the
 * Filtered File List mode, and the open callback decides what happens to the picked line.
 * showDocumentText builds a TextDisplay window that deletes itself when closed.
 */
#include "ui/reports/frm_analysis_report.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/text_codec.h"

namespace vnx::reports {

// TextDisplay takes the default caption, and showDocumentText replaces it with its own.
QString analysisCaption(AnalysisMode mode) {
  switch (mode) {
    case AnalysisMode::FeatureFile:
      return QStringLiteral("Pro-Feat.txt File");
    case AnalysisMode::FilteredFileList:
      return QStringLiteral("Filtered File List");
    default:
      return QStringLiteral("Analysis Report");
  }
}

// openFile may be empty. openHighlighted then finds the picked line but does nothing with it.
FrmAnalysisReport::FrmAnalysisReport(AnalysisMode mode, const std::string& text,
                                     common::Prompts& prompts, QWidget* parent, OpenFile openFile)
    : QDialog(parent), mode_(mode), prompts_(prompts), openFile_(std::move(openFile)) {
  setObjectName(QStringLiteral("frmAnalysisReport"));
  setWindowTitle(analysisCaption(mode));
  auto* layout = new QVBoxLayout(this);
  text_ = new QPlainTextEdit(ui::fromCp1252Lines(text), this);
  text_->setObjectName(QStringLiteral("txtReport"));
  text_->setReadOnly(true);
  // Read-only, but the cursor still marks the line to open.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Without wrapping, each line of a list stays one screen line, so the cursor's line is the
  // written line.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The lists and reports line up in columns.
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(text_);
  if (mode == AnalysisMode::FilteredFileList) {
    auto* hint =
        new QLabel(tr("Click on a file's line to place the blinking cursor on it, then click on "
                      "\"Open This Highlighted File\"."),
                   this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
  }
  auto* buttons = new QHBoxLayout;
  print_ = new QPushButton(tr("&Print"), this);
  print_->setObjectName(QStringLiteral("btnPrint"));
  // Printing comes with the printing screens; until then the button is greyed.
  print_->setEnabled(false);
  print_->setToolTip(tr("Printing is not available in this version."));
  buttons->addWidget(print_);
  if (mode == AnalysisMode::FilteredFileList) {
    // open_ stays null in the other modes, so openButton() returns null there.
    open_ = new QPushButton(tr("&Open This Highlighted File"), this);
    open_->setObjectName(QStringLiteral("btnOpenHighlighted"));
    connect(open_, &QPushButton::clicked, this, &FrmAnalysisReport::openHighlighted);
    buttons->addWidget(open_);
  }
  buttons->addStretch(1);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(760, 520);
}

void FrmAnalysisReport::openHighlighted() {
  // The cursor's place in the text as the list was written (CR LF lines).
  const QString shown = text_->toPlainText().left(text_->textCursor().position());
  // Converting only the text before the cursor gives its byte offset. For example, a cursor at
  // position 5 after "ab\ncd" becomes 6 once the line break is written back as CR LF.
  const std::string before = ui::toCp1252Lines(shown);
  const std::string all = ui::toCp1252Lines(text_->toPlainText());
  const HighlightedFile file = highlightedFile(all, before.size());
  // When the cursor is on no file line, the click-on-a-file message appears under the mode's
  // caption and nothing opens.
  if (!file.picked) {
    prompts_.message(analysisCaption(mode_).toStdString(), kClickOnFile);
    return;
  }
  // The callback's result, whether the file became the current test, is not used here.
  if (openFile_) openFile_(file);
}

FrmAnalysisReport* showDocumentText(const QString& caption, const std::string& text,
                                    common::Prompts& prompts, QWidget* parent) {
  auto* window = new FrmAnalysisReport(AnalysisMode::TextDisplay, text, prompts, parent);
  window->setWindowTitle(caption);
  // The window frees itself on close, so the returned pointer must not be used after the user
  // closes it.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  return window;
}

}  // namespace vnx::reports
