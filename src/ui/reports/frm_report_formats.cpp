/*
 * A dialog for saving, opening and deleting named report formats in the program folder. The list
 * mirrors listReportFormats and is rebuilt after each save or delete. Clicking or moving through
 * it copies the entry into the name box, and every action works on the trimmed text of the name
 * box, not on the list selection. The current callback supplies the spec to save, and apply
 * receives each spec that is saved or opened, so the dialog never keeps a spec of its own. OK and
 * a double-click close the dialog only when the open succeeds.
 */
#include "ui/reports/frm_report_formats.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/reports/report_menu.h"
#include "ui/text_codec.h"

namespace vnx::reports {

FrmReportFormats::FrmReportFormats(std::filesystem::path programFolder,
                                   std::function<ReportSpec()> current,
                                   std::function<void(const ReportSpec&)> apply,
                                   common::Prompts& prompts, QWidget* parent)
    : QDialog(parent),
      folder_(std::move(programFolder)),
      current_(std::move(current)),
      apply_(std::move(apply)),
      prompts_(prompts) {
  setObjectName(QStringLiteral("frmReportFormats"));
  setWindowTitle(ui::fromCp1252(kPanelTitle));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(tr("Saved Report &Formats:"), this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("lstFormats"));
  caption->setBuddy(list_);
  auto* nameCaption = new QLabel(tr("&Name:"), this);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("txtFormatName"));
  // Format names are limited to 40 characters.
  name_->setMaxLength(40);
  nameCaption->setBuddy(name_);
  layout->addWidget(caption);
  layout->addWidget(list_);
  layout->addWidget(nameCaption);
  layout->addWidget(name_);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(tr("OK"), this);
  auto* del = new QPushButton(tr("&Delete"), this);
  auto* close = new QPushButton(tr("&Close"), this);
  auto* save = new QPushButton(tr("&Save"), this);
  ok->setObjectName(QStringLiteral("btnOpenFormat"));
  del->setObjectName(QStringLiteral("btnDeleteFormat"));
  save->setObjectName(QStringLiteral("btnSaveFormat"));
  for (QPushButton* b : {ok, del, close, save}) {
    // With auto-default off, no button becomes the dialog's default just because it gets focus.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (openFormat()) accept();
  });
  connect(del, &QPushButton::clicked, this, [this] { deleteFormat(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, [this] { saveFormat(); });
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { name_->setText(item->text()); });
  // An empty text, as when the list is cleared or its row is reset, leaves the name box as it is.
  connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    if (!text.isEmpty()) name_->setText(text);
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (openFormat()) accept();
  });
  refresh();
  resize(360, 360);
}

void FrmReportFormats::refresh() {
  list_->clear();
  for (const auto& n : listReportFormats(folder_)) list_->addItem(ui::fromCp1252(n));
  list_->setCurrentRow(-1);  // none preselected
}

// saveFormatFromPanel decides whether the name and spec can be saved and shows its own messages.
// Only on success is the list refreshed and the saved spec applied.
bool FrmReportFormats::saveFormat() {
  const std::string name = ui::toCp1252(name_->text().trimmed());
  const ReportSpec spec = current_();
  if (!saveFormatFromPanel(folder_, name, spec, prompts_)) return false;
  refresh();
  // The new entry is selected only when an item matches its name exactly; otherwise nothing is
  // selected.
  if (const auto items = list_->findItems(ui::fromCp1252(name), Qt::MatchExactly); !items.isEmpty())
    list_->setCurrentItem(items.front());
  apply_(spec);
  return true;
}

bool FrmReportFormats::openFormat() {
  const std::string name = ui::toCp1252(name_->text().trimmed());
  const FormatOpen opened = openReportFormat(folder_, name);
  // Shows the message openReportFormat returned, or the format-missing message when it returned
  // none, and leaves the dialog open.
  if (!opened.spec) {
    prompts_.message(kPanelTitle,
                     opened.message.empty() ? std::string(kFormatMissing) : opened.message);
    return false;
  }
  apply_(*opened.spec);
  return true;
}

bool FrmReportFormats::deleteFormat() {
  const std::string name = ui::toCp1252(name_->text().trimmed());
  const auto file = reportFormatFile(folder_, name);
  std::error_code ec;
  // An empty name, a name with no format file, or a path that is not a regular file all give the
  // format-missing message before any question is asked.
  if (name.empty() || !file || !std::filesystem::is_regular_file(*file, ec)) {
    prompts_.message(kPanelTitle, kFormatMissing);
    return false;
  }
  if (prompts_.ask(kDeleteTitle, deleteQuestion(name), common::Buttons::YesNo,
                   common::Icon::Question) != common::Answer::Yes)
    return false;
  // After the attempt the list is refreshed and the name box cleared, even when the delete failed.
  // The return value reports whether it worked.
  const bool deleted = deleteReportFormat(folder_, name);
  refresh();
  name_->clear();
  return deleted;
}

}  // namespace vnx::reports
