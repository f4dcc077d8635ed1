/*
 * Implements the Prompts interface with modal Qt dialogs: message boxes, an input box, file
 * dialogs and the tip window. Every entry point first creates a DialogScope, so
 * QtPrompts::dialogOpen() stays true while the dialog's local event loop runs and drops again on
 * every way out. Text arrives in Windows-1252 and goes through fromCp1252 or fromCp1252Lines, and
 * labels are set to plain text. File paths use the file system's encoding through QFile instead.
 * qtFileFilter converts the program's "Desc|pattern" filters into Qt's form for the file dialogs.
 */
#include "ui/shell/qt_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "ui/text_codec.h"

namespace vnx::ui {

using common::Answer;
using common::Buttons;
using common::Icon;

// A friend of QtPrompts so it can reach the private counter. It is non-copyable, so a copy can
// never decrement the counter twice.
struct DialogScope {
  DialogScope() { ++QtPrompts::openDialogs_; }
  ~DialogScope() { --QtPrompts::openDialogs_; }
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;
};

// parent_ is a QPointer, so a destroyed parent reads as null and the active window is used
// instead, which can itself be null.
QWidget* QtPrompts::parentWidget() const {
  if (parent_) return parent_;
  return QApplication::activeWindow();
}

namespace {

QMessageBox::Icon messageIcon(Icon icon) {
  switch (icon) {
    case Icon::None:
      return QMessageBox::NoIcon;
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::Warning:
      return QMessageBox::Warning;
    case Icon::Critical:
      return QMessageBox::Critical;
  }
  // Reached only for a value outside the enumerators.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons messageButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return QMessageBox::Ok;
    case Buttons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// File names on this machine are in the file system's encoding, not Windows-1252.
QString pathToQt(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string pathFromQt(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Windows patterns are matched without regard to case; offer both spellings.
QStringList patternsOf(const QString& text) {
  QStringList out;
  // Splits on semicolons or spaces and drops repeats: "*.CFG;*.txt" gives *.CFG, *.cfg, *.txt and
  // *.TXT.
  for (QString p : text.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts)) {
    // "*.*" would demand a dot in the name; "*" also matches names without an extension.
    if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    for (const QString& v : {p, p.toLower(), p.toUpper()})
      if (!out.contains(v)) out.append(v);
  }
  // An empty or blank pattern matches every file.
  if (out.isEmpty()) out.append(QStringLiteral("*"));
  return out;
}

}  // namespace

QString qtFileFilter(std::string_view programFilter) {
  const QStringList parts = fromCp1252(programFilter).split(QLatin1Char('|'));
  QStringList filters;
  // Steps over description and pattern pairs. A last description with no pattern gets an empty
  // one, which patternsOf turns into "*".
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    const QString pattern = i + 1 < parts.size() ? parts[i + 1] : QString();
    // Qt reads the patterns from the last "( )" of the description: put ours there.
    desc.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)$")));
    // Skips an empty pair, such as the one produced by a trailing '|' in "A|*.a|".
    if (desc.isEmpty() && pattern.trimmed().isEmpty()) continue;
    filters.append(desc + QStringLiteral(" (") + patternsOf(pattern).join(QLatin1Char(' ')) +
                   QLatin1Char(')'));
  }
  return filters.join(QStringLiteral(";;"));
}

Answer QtPrompts::ask(std::string_view title, std::string_view text, Buttons buttons, Icon icon) {
  DialogScope scope;
  QMessageBox box(messageIcon(icon), fromCp1252(title), fromCp1252Lines(text),
                  messageButtons(buttons), parentWidget());
  box.setTextFormat(Qt::PlainText);  // a file name with '<' is not markup
  box.exec();
  // Any result other than the four listed buttons falls back to common::cautiousAnswer for the
  // button set that was offered.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      return common::cautiousAnswer(buttons);
  }
}

std::optional<std::string> QtPrompts::input(std::string_view title, std::string_view prompt,
                                            std::string_view defaultText) {
  DialogScope scope;
  QInputDialog dialog(parentWidget());
  dialog.setWindowTitle(fromCp1252(title));
  dialog.setLabelText(fromCp1252Lines(prompt));
  dialog.setTextValue(fromCp1252(defaultText));
  // Covers the input dialog's own labels, so a prompt containing '<' shows literally.
  for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  // Cancel gives nullopt, which callers can tell apart from an accepted empty string.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return toCp1252(dialog.textValue());
}

std::optional<std::string> QtPrompts::pickFile(const common::FileDialogRequest& request) {
  DialogScope scope;
  QString start = pathToQt(request.startFolder);
  // The start is folder/name, or the name alone when no folder is given.
  if (!request.proposedName.empty())
    start = start.isEmpty() ? pathToQt(request.proposedName)
                            : start + QLatin1Char('/') + pathToQt(request.proposedName);
  const QString filter = qtFileFilter(request.filter);
  const QString title = fromCp1252(request.title);
  const QString chosen = request.save
                             ? QFileDialog::getSaveFileName(parentWidget(), title, start, filter)
                             : QFileDialog::getOpenFileName(parentWidget(), title, start, filter);
  // The dialogs return an empty string when cancelled.
  if (chosen.isEmpty()) return std::nullopt;
  return pathFromQt(chosen);
}

bool QtPrompts::infoPage(int page, std::string_view text) {
  DialogScope scope;
  QDialog dialog(parentWidget());
  dialog.setWindowTitle(QStringLiteral("Varnix Data Analyzer v3.2 Tip"));
  dialog.setObjectName(QStringLiteral("frmInfoPage%1").arg(page));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(fromCp1252Lines(text), &dialog);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setMinimumWidth(440);
  layout->addWidget(label);
  auto* dontShow = new QCheckBox(QStringLiteral("Don't show this again"), &dialog);
  layout->addWidget(dontShow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("Help"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  // Capturing the dialog by reference holds because the lambda can only run during dialog.exec()
  // below.
  QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, [&dialog] {
    QMessageBox box(QMessageBox::Information, dialog.windowTitle(),
                    QStringLiteral(
                        "This message will not display again until you restart the program just "
                        "by clicking on 'OK'.\n\nClick on 'Don't show this again' and then on "
                        "'OK' to never show this message again, even when you restart the "
                        "program.\n\nYou can restart the displaying of these help tips by "
                        "clicking on 'Preferences' at the top of the Main Screen and then "
                        "clicking on 'Restart Displaying Help Tips'."),
                    QMessageBox::Ok, &dialog);
    box.exec();
  });
  layout->addWidget(buttons);
  dialog.exec();
  // Returns the check box state however the dialog was closed, whether by OK or Escape.
  return dontShow->isChecked();
}

}  // namespace vnx::ui
