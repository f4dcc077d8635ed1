#include "ui/help/frm_message.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/shell/help_texts.h"
#include "ui/shell/qt_prompts.h"
#include "ui/text_codec.h"

namespace vnx::ui {

frmMessage::frmMessage(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmMessage"));
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(text, this);
  label->setObjectName(QStringLiteral("lblMessage"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setMinimumWidth(620);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(label);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMinimumHeight(std::min(label->sizeHint().height() + 8, 560));
  layout->addWidget(scroll);
  auto* ok = new QPushButton(
      QStringLiteral("OK  (click here or just press the <space bar> to clear this screen)"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setDefault(true);
  layout->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ok->setFocus();
}

bool ShowMessage(const std::filesystem::path& programFolder, int number, QWidget* parent) {
  constexpr int kChainFirst = 12, kChainLast = 14;
  const int last = number >= kChainFirst && number <= kChainLast ? kChainLast : number;
  bool shown = false;
  for (int n = number; n <= last; ++n) {
    const auto text = shell::readMessageText(programFolder, n);
    if (!text) break;
    frmMessage window(fromCp1252(text->caption), fromCp1252Lines(text->text), parent);
    // Our own window taking the focus is not the user leaving the main window.
    const QtPrompts::DialogGuard guard;
    window.exec();
    shown = true;
  }
  return shown;
}

}  // namespace vnx::ui
