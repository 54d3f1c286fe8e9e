/*
 * Keeps one PNG picture in a private folder and pairs it with the desktop clipboard. Every access
 * works out the path afresh through ClipboardStoreFolder, which makes and checks the folders, so a
 * refused folder shows up as an empty path and the store then acts as if it held nothing. The
 * clipboard functions build on the store functions and touch the desktop clipboard only when a
 * QGuiApplication is running.
 */
#include "platform/ClipboardStore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "vcl/AtomicFile.h"

namespace platform {

namespace {

// A PNG of the largest picture the programs open is far smaller.
constexpr qint64 kMaxStoreFile = 1LL << 30;

QString envPath(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// Makes dir (mode 0700) unless it is there, then checks it is a real folder
// of ours that no one else may enter.
bool ownFolder(const QString& dir, QString* error) {
  // An existing name passes mkdir as EEXIST, so what stands there is judged by the checks below
  // and not by this call.
  const QByteArray local = QFile::encodeName(dir);
  if (::mkdir(local.constData(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = QStringLiteral("%1: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  struct stat st;
  // lstat looks at the name itself; stat would follow a symbolic link and report the folder behind
  // it as a real one.
  if (::lstat(local.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = QStringLiteral("%1 is not a folder (a link or a file stands in its place).").arg(dir);
    return false;
  }
  if (st.st_uid != ::getuid()) {
    if (error) *error = QStringLiteral("%1 belongs to another user.").arg(dir);
    return false;
  }
  // 077 selects the rights of group and others: mode 0755 leaves 055 and is narrowed to 0700,
  // while 0700 leaves 0 and needs no chmod.
  if ((st.st_mode & 077) != 0 && ::chmod(local.constData(), 0700) != 0) {
    if (error) *error = QStringLiteral("%1 is open to other users and cannot be closed.").arg(dir);
    return false;
  }
  return true;
}

// The runtime folder when it is a usable folder of the user's.
QString runtimeBase() {
  const QString r = envPath("XDG_RUNTIME_DIR");
  if (r.isEmpty()) return QString();
  struct stat st;
  // A folder that fails here counts as none, which sends ClipboardStoreFolder to the temp folder
  // instead of giving an error.
  if (::stat(QFile::encodeName(r).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return QString();
  return r;
}

}  // namespace

QString ClipboardStoreFolder(QString* error) {
  const QString runtime = runtimeBase();
  // Without a runtime folder: a folder of our own in the shared temp folder,
  // never one that someone made ready for us.
  const QString top = runtime.isEmpty() ? QDir::tempPath() + QStringLiteral("/Mervalo-%1").arg(::getuid())
                                        : runtime + QStringLiteral("/Mervalo");
  const QString store = top + QStringLiteral("/clipboard");
  // The order matters: mkdir makes one level only, so top must stand before store. For user 1000
  // with /tmp as temp folder that is /tmp/Mervalo-1000, then /tmp/Mervalo-1000/clipboard.
  if (!ownFolder(top, error) || !ownFolder(store, error)) return QString();
  return store + QLatin1Char('/');
}

QString ClipboardStoreFile() {
  const QString dir = ClipboardStoreFolder();
  return dir.isEmpty() ? QString() : dir + QStringLiteral("picture.png");
}

bool PutClipboardPicture(const QImage& img) {
  // The result speaks for the store alone: the clipboard is still set when the store fails, and a
  // failure there is not reported.
  const bool ok = PutStorePicture(img);
  if (!img.isNull())
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      if (QClipboard* cb = app->clipboard()) cb->setImage(img);
  return ok;
}

bool PutStorePicture(const QImage& img) {
  if (img.isNull()) return false;
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  // The PNG is built in memory first, so a picture that cannot be encoded leaves the stored file
  // as it was.
  if (!img.save(&buf, "PNG")) return false;
  const QString file = ClipboardStoreFile();
  // A new file renamed into place: whatever stood under the name is replaced, never written through.
  bool ok = !file.isEmpty() && vcl::WriteFileAtomic(file, png);
  if (ok) QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  return ok;
}

QImage GetClipboardPicture() {
  // The store goes first, so a stored picture hides whatever the desktop clipboard holds until the
  // store is cleared.
  const QImage stored = GetStorePicture();
  if (!stored.isNull()) return stored;
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QClipboard* cb = app->clipboard()) return cb->image();
  return QImage();
}

QImage GetStorePicture() {
  const QString file = ClipboardStoreFile();
  struct stat st;
  QByteArray data;
  if (!file.isEmpty() && ::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
      vcl::ReadRegularFile(file, kMaxStoreFile, &data)) {
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    QImageReader r(&buf, "png");
    // The limit counts megabytes and is static in QImageReader, so it also holds for readers used
    // later in this process. A picture that needs more memory reads as null.
    r.setAllocationLimit(2048);
    QImage img = r.read();
    if (!img.isNull()) return img;
  }
  return QImage();
}

// This reads and decodes the whole picture, so it costs as much as fetching it.
bool HasClipboardPicture() { return !GetClipboardPicture().isNull(); }

void ClearStorePicture() {
  const QString file = ClipboardStoreFile();
  if (!file.isEmpty()) QFile::remove(file);
}

QByteArray StoreFingerprint() {
  const QString file = ClipboardStoreFile();
  struct stat st {};
  if (file.isEmpty() || ::lstat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  QByteArray data;
  if (!vcl::ReadRegularFile(file, kMaxStoreFile, &data)) return {};
  // Inode and modification time come before the hash because the hash alone would stay the same
  // when equal content is written again.
  return QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + ':' +
         QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ':' + QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

void ClearClipboardPicture() {
  ClearStorePicture();
  // clear() empties the whole desktop clipboard, text included.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QClipboard* cb = app->clipboard()) cb->clear();
}

}  // namespace platform
