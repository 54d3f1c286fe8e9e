#include "platform/Trash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// A folder of the trash: made when missing (only the user may enter it), and
// it must be a real folder, not a file or a link put in its place.
bool ensureFolder(const QString& path, QString* error) {
  const QFileInfo fi(path);
  if (!fi.exists(path) && !fi.isSymLink()) {
    if (!QDir().mkpath(path)) return fail(error, QStringLiteral("the trash folder %1 cannot be made").arg(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  const QFileInfo now(path);
  if (now.isSymLink() || !now.isDir()) return fail(error, QStringLiteral("%1 is not a folder").arg(path));
  if (!now.isWritable()) return fail(error, QStringLiteral("the trash folder %1 cannot be written").arg(path));
  return true;
}

}  // namespace

QString TrashFolderFor(const QString& path) {
  const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
  const QStorageInfo file(QFileInfo(path).absolutePath());
  // The home trash serves the volume it lives on (the data folder's, or the
  // home folder's while that is not made yet); another volume has its own.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QStorageInfo trashVolume(QFileInfo::exists(data) ? data : QDir::homePath());
  if (!file.isValid() || !trashVolume.isValid() || file == trashVolume) return home;
  return QDir(file.rootPath()).filePath(QStringLiteral(".Trash-%1").arg(::getuid()));
}

bool MoveToTrash(const QString& path, QString* error) {
  const QFileInfo src(path);
  if (!src.exists() && !src.isSymLink()) return fail(error, QStringLiteral("the file does not exist"));
  if (src.isDir() && !src.isSymLink()) return fail(error, QStringLiteral("a folder is not moved into the trash here"));
  const QString trash = TrashFolderFor(src.absoluteFilePath());
  const QString files = trash + QStringLiteral("/files"), info = trash + QStringLiteral("/info");
  if (!ensureFolder(trash, error) || !ensureFolder(files, error) || !ensureFolder(info, error)) return false;

  // A name free in both folders; the note is made first and exclusively, so
  // the name is ours before the file moves.
  const QString base = src.completeBaseName(), suffix = src.suffix();
  QFile note;
  QString name;
  for (int n = 1; n < 10000; ++n) {
    name = n == 1 ? src.fileName()
                  : (suffix.isEmpty() ? QStringLiteral("%1.%2").arg(src.fileName()).arg(n)
                                      : QStringLiteral("%1.%2.%3").arg(base).arg(n).arg(suffix));
    if (QFileInfo::exists(files + QLatin1Char('/') + name) || QFileInfo(files + QLatin1Char('/') + name).isSymLink()) continue;
    note.setFileName(info + QLatin1Char('/') + name + QStringLiteral(".trashinfo"));
    if (note.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
    name.clear();
  }
  if (name.isEmpty()) return fail(error, QStringLiteral("no free name in the trash"));
  const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(src.absoluteFilePath(), "/") +
                          "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + "\n";
  const bool written = note.write(text) == text.size() && note.flush();
  note.close();
  if (!written) {
    note.remove();
    return fail(error, QStringLiteral("the trash note cannot be written"));
  }
  // rename(2) within one volume: the file is moved whole or not at all.
  if (::rename(QFile::encodeName(src.absoluteFilePath()).constData(),
               QFile::encodeName(files + QLatin1Char('/') + name).constData()) != 0) {
    const QString why = QString::fromLocal8Bit(strerror(errno));
    note.remove();
    return fail(error, why);
  }
  return true;
}

}  // namespace platform
