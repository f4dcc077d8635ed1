/*
 * Shows texts from the program folder in modal windows. frmMessage lays out a wrapped, selectable
 * label in a scroll area, an optional "Don't show this again" box and a default OK button.
 * ShowMessage reads each text and runs one window per text. Texts 12 to 14 form a chain: asking
 * for any of them shows it and each one after it up to 14.
 */
#include "ui/help/frm_message.h"

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/shell/help_texts.h"
#include "ui/shell/qt_prompts.h"
#include "ui/text_codec.h"

namespace vnx::ui {

frmMessage::frmMessage(const QString& caption, const QString& text, QWidget* parent,
                       bool offerSwitchOff)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmMessage"));
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(text, this);
  label->setObjectName(QStringLiteral("lblMessage"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Lines wrap at the window's width; only a text taller than the window scrolls.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("scrMessage"));
  scroll->setWidget(label);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFrameShape(QFrame::NoFrame);
  // The width is 80 average characters. The minimum width is that or 320 pixels, whichever is
  // smaller. The minimum height is the label's wrapped height at that width plus 8, capped at 560
  // so that longer text scrolls.
  const int width = label->fontMetrics().averageCharWidth() * 80;
  scroll->setMinimumWidth(std::min(width, 320));
  scroll->setMinimumHeight(std::min(label->heightForWidth(width) + 8, 560));
  layout->addWidget(scroll, 1);
  if (offerSwitchOff) {
    dontShow_ = new QCheckBox(QStringLiteral("Don't show this again"), this);
    dontShow_->setObjectName(QStringLiteral("chkDontShow"));
    layout->addWidget(dontShow_);
  }
  auto* ok = new QPushButton(
      QStringLiteral("OK  (click here or just press the <space bar> to clear this screen)"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  // As the default button holding the focus, OK takes both Enter and the space bar.
  ok->setDefault(true);
  layout->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // The window opens 80 characters wide plus the layout's side margins, and as tall as its
  // contents ask.
  resize(width + layout->contentsMargins().left() + layout->contentsMargins().right(),
         sizeHint().height());
  ok->setFocus();
}

bool frmMessage::switchedOff() const {
  return dontShow_ && dontShow_->isChecked();
}

bool ShowMessage(const std::filesystem::path& programFolder, int number, QWidget* parent,
                 bool* switchedOff) {
  constexpr int kChainFirst = 12, kChainLast = 14;
  // For example, number 13 shows 13 and then 14, while number 5 shows only 5.
  const int last = number >= kChainFirst && number <= kChainLast ? kChainLast : number;
  bool shown = false;
  for (int n = number; n <= last; ++n) {
    const auto text = shell::readMessageText(programFolder, n);
    // A missing text ends the chain; the result is false only when the first text is missing.
    if (!text) break;
    frmMessage window(fromCp1252(text->caption), fromCp1252Lines(text->text), parent,
                      switchedOff != nullptr);
    // Our own window taking the focus is not the user leaving the main window.
    const QtPrompts::DialogGuard guard;
    // The guard lasts until this modal run returns.
    window.exec();
    // In a chain, each window overwrites the flag, so the last window's tick is what is reported.
    if (switchedOff) *switchedOff = window.switchedOff();
    shown = true;
  }
  return shown;
}

}  // namespace vnx::ui
