/*
 * Runs a modal dialog that searches a folder tree for a named file and hands back the chosen full
 * path. search calls the store's seekFile synchronously on the GUI thread. A SeekProgress object
 * processes window events at each step, so Cancel/Halt and Esc can still set haltRequested_, which
 * the progress object reports back as an abort request. A single match from a search that was not
 * halted is taken at once; otherwise the list waits for Use or a double click. chosen_ holds the
 * result and is cleared on cancel.
 */
#include "ui/store/frm_file_seek.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/progress.h"
#include "core/store/file_seek.h"

namespace vnx::ui {

namespace {

// Lets window events run at every folder so that "Cancel/Halt" is seen.
class SeekProgress final : public common::Progress {
 public:
  // halt_ refers to the dialog's haltRequested_, so a halt set from an event handled inside step
  // is seen at the next abort check.
  SeekProgress(QLabel* label, const bool& halt) : label_(label), halt_(halt) {}
  void step(long long done, long long, std::string_view) override {
    // The label changes only every 50 folders (0, 50, 100, ...), while events are still processed
    // at every step.
    if (done % 50 == 0) label_->setText(QStringLiteral("Folders searched: %1").arg(done));
    QApplication::processEvents();
  }
  bool abortRequested() override { return halt_; }

 private:
  QLabel* label_;
  const bool& halt_;
};

}  // namespace

frmFileSeek::frmFileSeek(common::Prompts& prompts, const QString& fileName,
                         const QString& startFolder, QWidget* parent)
    : QDialog(parent), prompts_(prompts), fileName_(fileName) {
  setObjectName(QStringLiteral("frmFileSeek"));
  setWindowTitle(QStringLiteral("File Seek"));
  auto* layout = new QVBoxLayout(this);
  auto* caption =
      new QLabel(QString::fromStdString(store::seekCaption(fileName.toStdString())), this);
  layout->addWidget(caption);
  auto* folderRow = new QHBoxLayout;
  folder_ = new QLineEdit(startFolder, this);
  folder_->setObjectName(QStringLiteral("txtFolder"));
  auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse);
  layout->addLayout(folderRow);
  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("lblCounter"));
  folders_ = new QLabel(this);
  hint_ = new QLabel(this);
  hint_->setWordWrap(true);
  found_ = new QListWidget(this);
  found_->setObjectName(QStringLiteral("lstFound"));
  layout->addWidget(counter_);
  layout->addWidget(folders_);
  layout->addWidget(found_, 1);
  layout->addWidget(hint_);
  auto* buttons = new QHBoxLayout;
  searchButton_ = new QPushButton(QStringLiteral("Search"), this);
  searchButton_->setObjectName(QStringLiteral("cmdSearch"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel/Halt"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* useButton = new QPushButton(QStringLiteral("Use"), this);
  useButton->setObjectName(QStringLiteral("cmdUse"));
  buttons->addWidget(searchButton_);
  buttons->addWidget(cancel);
  buttons->addWidget(useButton);
  layout->addLayout(buttons);
  resize(560, 420);

  connect(browse, &QPushButton::clicked, this, [this] {
    const QString dir =
        QFileDialog::getExistingDirectory(this, QStringLiteral("File Seek"), folder_->text());
    // An empty result means the folder dialog was cancelled, so the typed folder is kept.
    if (!dir.isEmpty()) folder_->setText(dir);
  });
  connect(searchButton_, &QPushButton::clicked, this, &frmFileSeek::search);
  connect(cancel, &QPushButton::clicked, this, &frmFileSeek::cancelOrHalt);
  connect(useButton, &QPushButton::clicked, this, &frmFileSeek::use);
  connect(found_, &QListWidget::itemDoubleClicked, this, &frmFileSeek::use);
}

void frmFileSeek::search() {
  // Processing events inside the search could deliver a second Search click; searching_ turns it
  // away.
  if (searching_) return;
  searching_ = true;
  // A halt left over from the previous search is cleared before starting.
  haltRequested_ = false;
  found_->clear();
  hint_->clear();
  searchButton_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // The folder counter label gets the progress text, and the halt flag is shared by reference.
  SeekProgress progress(folders_, haltRequested_);
  const std::string name = fileName_.toStdString();
  const auto result = store::seekFile(folder_->text().toStdString(), name, &progress);
  QApplication::restoreOverrideCursor();
  searching_ = false;
  searchButton_->setEnabled(true);
  for (const auto& path : result.found) found_->addItem(QString::fromStdString(path));
  counter_->setText(QString::fromStdString(store::seekCounterText(result.found.size(), name)));
  // tooMany only adds a message; the paths that were found are still listed.
  if (result.tooMany)
    prompts_.message("File Seek", "Too many entries found to display in listbox.");
  // With no match the dialog stays open after the message, so the user can change the folder and
  // search again.
  if (result.found.empty()) {
    prompts_.message("File Seek", store::seekNotFoundText(folder_->text().toStdString()));
    return;
  }
  // One match is used directly only if the search ran to the end; after a halt, even a single
  // match waits for Use.
  if (result.found.size() == 1 && !result.halted) {
    chosen_ = QString::fromStdString(result.found.front());
    accept();
    return;
  }
  hint_->setText(QString::fromStdString(store::seekChooseHint(name)));
}

void frmFileSeek::use() {
  // Use does nothing when no item is current.
  if (!found_->currentItem()) return;
  chosen_ = found_->currentItem()->text();
  accept();
}

void frmFileSeek::reject() {
  // The dialog stays open while the search unwinds; a later reject, once searching_ is false,
  // clears chosen_ and closes.
  if (searching_) {
    haltRequested_ = true;
    return;
  }
  chosen_.clear();
  QDialog::reject();
}

void frmFileSeek::cancelOrHalt() {
  if (!searching_) {
    reject();
    return;
  }
  // Unlike Esc, the Halt button asks first, and only Yes sets the flag.
  const auto answer =
      prompts_.ask("                   Halt ?                    ", "Halt searching for file ?",
                   common::Buttons::YesNo, common::Icon::Question);
  if (answer == common::Answer::Yes) haltRequested_ = true;
}

QString SeekFile(common::Prompts& prompts, const QString& fileName, QWidget* parent) {
  // The search starts from the user's home folder and waits for the user to press Search.
  frmFileSeek seek(prompts, fileName, QDir::homePath(), parent);
  return seek.exec() == QDialog::Accepted ? seek.chosenPath() : QString();
}

}  // namespace vnx::ui
