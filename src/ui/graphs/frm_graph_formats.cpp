/*
 * Lists the saved graph formats in a folder and lets the user save the current GraphSpec under a
 * name, open one into it, or delete one. Picking a list entry copies its name into the name box
 * and calls picked(). picked() re-reads that file and sets the keep-Y and keep-X boxes and the
 * note from formatScaleBoxes, using the current spec, the picked format and the auto-scale box.
 * Every button acts on the trimmed text of the name box, not on the list selection. The spec
 * changes only through a successful save (its formatName) or open.
 */
#include "ui/graphs/frm_graph_formats.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/text_file.h"

namespace vnx::graphs {

namespace {
constexpr std::string_view kTitle = "Graph Formats";
}  // namespace

FrmGraphFormats::FrmGraphFormats(std::filesystem::path folder, GraphSpec& spec,
                                 common::Prompts& prompts, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), spec_(spec), prompts_(prompts) {
  setObjectName(QStringLiteral("frmGraphFormats"));
  setWindowTitle(tr("Save/Open/Edit Current Format"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  name_ = new QLineEdit(this);
  keepY_ = new QCheckBox(tr("Keep the current Y axis scale"), this);
  keepX_ = new QCheckBox(tr("Keep the current X axis scale"), this);
  useAuto_ = new QCheckBox(tr("Use the format's own auto-scale setting"), this);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  layout->addWidget(list_);
  layout->addWidget(name_);
  for (QWidget* w : {static_cast<QWidget*>(keepY_), static_cast<QWidget*>(keepX_),
                     static_cast<QWidget*>(useAuto_), static_cast<QWidget*>(note_)})
    layout->addWidget(w);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(tr("OK"), this);
  auto* del = new QPushButton(tr("Delete"), this);
  auto* close = new QPushButton(tr("Close"), this);
  auto* save = new QPushButton(tr("Save"), this);
  for (QPushButton* b : {ok, del, close, save}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] {
    // The window closes only when the open succeeded; on failure a message was shown and it stays
    // up.
    if (openFormat(name_->text())) accept();
  });
  connect(del, &QPushButton::clicked, this, [this] { deleteFormat(name_->text()); });
  // Close only hides the window; unlike OK it does not accept, and spec_ keeps whatever earlier
  // saves or opens left in it.
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  connect(save, &QPushButton::clicked, this, [this] { saveFormat(name_->text()); });
  connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    // An empty text, as when refresh clears the list, leaves the typed name alone; picked still
    // runs on the box's text.
    if (!text.isEmpty()) name_->setText(text);
    picked();
  });
  // The keep boxes and the note depend on this checkbox, so they are recomputed whenever it
  // changes.
  connect(useAuto_, &QCheckBox::toggled, this, [this] { picked(); });
  refresh();
  const auto current = list_->findItems(QString::fromStdString(spec_.formatName), Qt::MatchExactly);
  // Selecting the item emits currentTextChanged, which fills the name box and sets up the
  // checkboxes for the current format.
  if (!spec_.formatName.empty() && !current.isEmpty()) list_->setCurrentItem(current.front());
}

QStringList FrmGraphFormats::names() const {
  QStringList out;
  for (int k = 0; k < list_->count(); ++k) out << list_->item(k)->text();
  return out;
}

QString FrmGraphFormats::note() const {
  return note_->text();
}

void FrmGraphFormats::refresh() {
  list_->clear();
  for (const auto& n : listFormats(folder_)) list_->addItem(QString::fromStdString(n));
}

// Empty when formatFile refuses the name, the file cannot be read, or its lines do not parse. Both
// picked and openFormat go through here.
std::optional<GraphSpec> FrmGraphFormats::read(const QString& name) const {
  const auto file = formatFile(folder_, name.toStdString());
  if (!file) return std::nullopt;
  const auto lines = common::readLines(*file);
  return lines ? parseFormatLines(*lines) : std::nullopt;
}

void FrmGraphFormats::picked() {
  const auto picked = read(name_->text());
  // A name that cannot be read leaves the checkboxes and note as they were.
  if (!picked) return;
  const auto boxes = formatScaleBoxes(spec_, *picked, useAuto_->isChecked());
  keepY_->setEnabled(boxes.yEnabled);
  keepX_->setEnabled(boxes.xEnabled);
  note_->setText(QString::fromStdString(boxes.note));
}

bool FrmGraphFormats::saveFormat(const QString& name) {
  const std::string n = name.trimmed().toStdString();
  // A first try never overwrites. On Exists the user is asked, and only a Yes retries with
  // overwrite set.
  auto result = graphs::saveFormat(folder_, n, spec_, false);
  if (result == FormatSave::Exists) {
    const auto answer = prompts_.ask(
        "Name Already Exists",
        "This name:\r\n\r\n      " + n +
            "\r\n\r\nAlready exists.  Do you want to use this name anyway and overwrite the "
            "current Graph Format Settings saved to this name?",
        common::Buttons::YesNo, common::Icon::Question);
    if (answer != common::Answer::Yes) {
      prompts_.message(kTitle, "Try entering a different name.");
      return false;
    }
    result = graphs::saveFormat(folder_, n, spec_, true);
  }
  switch (result) {
    case FormatSave::Saved:
      spec_.formatName = n;
      refresh();
      // Reselecting the saved name fires currentTextChanged, which refreshes the checkboxes for
      // it.
      if (const auto items = list_->findItems(QString::fromStdString(n), Qt::MatchExactly);
          !items.isEmpty())
        list_->setCurrentItem(items.front());
      return true;
    case FormatSave::EmptyName:
      prompts_.message(kTitle,
                       "You must enter some type of name before a Graph Format can be saved.");
      return false;
    default:
      // A name that would leave the folder, or a file that cannot be made.
      prompts_.message(kTitle,
                       "The program can not use this name.  Try again, using just letters and "
                       "numbers (not special characters).");
      return false;
  }
}

bool FrmGraphFormats::openFormat(const QString& name) {
  const auto picked = read(name.trimmed());
  if (!picked) {
    prompts_.message(kTitle, "File appears to be missing.");
    return false;
  }
  const auto boxes = formatScaleBoxes(spec_, *picked, useAuto_->isChecked());
  // The trimmed name is both the file read and the name passed to applyFormat. The keep boxes'
  // checked states are passed even if they were disabled.
  applyFormat(spec_, *picked, name.trimmed().toStdString(), boxes, keepY_->isChecked(),
              keepX_->isChecked(), useAuto_->isChecked());
  return true;
}

bool FrmGraphFormats::deleteFormat(const QString& name) {
  const auto file = formatFile(folder_, name.trimmed().toStdString());
  std::error_code ec;
  // The existence check comes before the question, so a missing file gets a message and no
  // confirmation.
  if (!file || !std::filesystem::is_regular_file(*file, ec)) {
    prompts_.message(kTitle, "File appears to be missing.");
    return false;
  }
  if (prompts_.ask("Delete Format?",
                   "Do you want to permanently delete " + name.trimmed().toStdString() + " ?",
                   common::Buttons::YesNo, common::Icon::Question) != common::Answer::Yes)
    return false;
  // A failed remove is reported only through the return value; the list is rebuilt and the name
  // box cleared either way.
  std::filesystem::remove(*file, ec);
  refresh();
  name_->clear();
  return !ec;
}

}  // namespace vnx::graphs
