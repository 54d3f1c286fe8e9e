/*
 * Works out the folders the program reads and writes from environment variables, the executable's
 * place and the user's home, each ending in '/' so that callers can append a name directly. The
 * program folder is computed once and kept under a mutex until ResetPathCache clears it, so a
 * change of the environment shows there only after a reset. The other folders are worked out
 * afresh on each call.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {
std::mutex g_mutex;
QString g_programFolder;

QString withSlash(QString p) {
  if (!p.endsWith('/')) p += '/';
  return p;
}

QString envPath(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// applicationDirPath needs the application object. Before that exists, the kernel's link to the
// running executable is resolved instead.
QString appDir() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}
}  // namespace

void ResetPathCache() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_programFolder.clear();
}

QString ProgramFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_programFolder.isEmpty()) return g_programFolder;
  QString dir = envPath("MERVALO_HOME");
  if (dir.isEmpty()) {
    QString exe = appDir();
    if (!exe.isEmpty() && ::access(QFile::encodeName(exe).constData(), W_OK) == 0) {
      dir = exe;
    } else {
      QString data = envPath("XDG_DATA_HOME");
      if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
      dir = data + "/Mervalo";
    }
  }
  QDir().mkpath(dir);
  g_programFolder = withSlash(QDir(dir).absolutePath());
  return g_programFolder;
}

QString SettingsFile() { return ProgramFolder() + QStringLiteral("Mervalo.ini"); }

QString ShareFolder() { return withSlash(appDir()) + "share/"; }

// The part of the path after `from` is carried over, so share/X/a/b.txt lands in X/a/b.txt of the
// program folder. A file already there is skipped, which keeps the user's changes to it.
void InstallShippedFiles(const QString& sub) {
  const QString from = ShareFolder() + sub;
  const QString to = ProgramFolder() + sub;
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString src = it.next();
    QString dst = to + src.mid(from.size());
    if (QFileInfo::exists(dst)) continue;
    QDir().mkpath(QFileInfo(dst).absolutePath());
    QFile::copy(src, dst);
  }
}

QString ConfigFolder() {
  QString c = envPath("XDG_CONFIG_HOME");
  if (c.isEmpty()) c = QDir::homePath() + "/.config";
  QString d = c + "/Mervalo";
  QDir().mkpath(d);
  return withSlash(d);
}

QString RuntimeFolder() {
  QString r = envPath("XDG_RUNTIME_DIR");
  if (r.isEmpty() || !QFileInfo(r).isDir()) r = QDir::tempPath();
  return withSlash(r);
}

QString DefaultPictureFolder() {
  QString p = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (p.isEmpty() || !QFileInfo(p).isDir()) p = QDir::homePath();
  return withSlash(p);
}

}  // namespace platform
