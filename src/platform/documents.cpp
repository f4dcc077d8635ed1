#include "platform/documents.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vnx::platform {

bool openWithDesktop(const std::filesystem::path& file) {
  const QString path = QFile::decodeName(QByteArray::fromStdString(file.string()));
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return true;
  // Without a desktop session the opener may still be there; the path goes
  // as one argument, never through a shell.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  return !opener.isEmpty() && QProcess::startDetached(opener, {path});
}

}  // namespace vnx::platform
