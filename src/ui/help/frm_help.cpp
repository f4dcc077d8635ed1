/*
 * Shows one help topic as a pager. The constructor builds a wrapped label and Next, Previous and
 * Cancel buttons, reads the topic's last page and shows the first requested page. showPage clamps
 * the page, reads it and enables the buttons at the ends. event closes the window whenever it is
 * deactivated, and ShowHelp opens a self-deleting window only for a topic helpTopic knows.
 */
#include "ui/help/frm_help.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/help_texts.h"
#include "ui/text_codec.h"

namespace vnx::ui {

frmHelp::frmHelp(std::filesystem::path programFolder, int topic, int page, int specSet,
                 QWidget* parent)
    : QDialog(parent), folder_(std::move(programFolder)), topic_(topic), specSet_(specSet) {
  setObjectName(QStringLiteral("frmHelp"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("lblHelpText"));
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setMinimumWidth(560);
  text_->setMaximumWidth(760);
  layout->addWidget(text_);
  // Adds 300/1440 of an inch of space in pixels; at 96 dpi this gives 96 * 300 / 1440 = 20.
  layout->addSpacing(logicalDpiY() * 300 / 1440);
  auto* buttons = new QHBoxLayout;
  next_ = new QPushButton(QStringLiteral("Next Screen"), this);
  next_->setObjectName(QStringLiteral("cmdNext"));
  previous_ = new QPushButton(QStringLiteral("Last (previous) Screen"), this);
  previous_->setObjectName(QStringLiteral("cmdPrevious"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  buttons->addWidget(next_);
  buttons->addWidget(previous_);
  buttons->addStretch();
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
  connect(previous_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  // For an unknown topic lastPage_ stays 0, so only page 0 can be shown and both page buttons stay
  // disabled.
  if (const auto t = shell::helpTopic(topic_, specSet_)) lastPage_ = t->lastPage;
  showPage(page);
}

void frmHelp::showPage(int page) {
  // Clamping first means a page past either end shows the end page. page_ moves even when the read
  // fails, so the buttons follow the clamped page.
  page = std::clamp(page, 0, lastPage_);
  const auto help = shell::readHelpPage(folder_, topic_, page, specSet_);
  loaded_ = help.has_value();
  page_ = page;
  if (help) {
    setWindowTitle(fromCp1252(help->caption));
    text_->setText(fromCp1252Lines(help->text));
  } else {
    setWindowTitle(QStringLiteral("Help"));
    text_->setText(
        QStringLiteral("This help page could not be read from the program's TEXT "
                       "folder."));
  }
  previous_->setEnabled(page_ > 0);
  next_->setEnabled(page_ < lastPage_);
  // Refits the window to the new text's length.
  adjustSize();
}

bool frmHelp::event(QEvent* e) {
  // Only a visible window closes; returning true marks the event handled.
  if (e->type() == QEvent::WindowDeactivate && isVisible()) {
    close();
    return true;
  }
  return QDialog::event(e);
}

frmHelp* ShowHelp(const std::filesystem::path& programFolder, int topic, int page, QWidget* parent,
                  int specSet) {
  if (!shell::helpTopic(topic, specSet)) return nullptr;
  auto* help = new frmHelp(programFolder, topic, page, specSet, parent);
  help->show();
  help->raise();
  help->activateWindow();
  return help;
}

}  // namespace vnx::ui
