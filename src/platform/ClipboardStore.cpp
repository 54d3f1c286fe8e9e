#include "platform/ClipboardStore.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include "platform/Paths.h"
#include "vcl/AtomicFile.h"

namespace platform {

QString ClipboardStoreFile() {
  QString dir = RuntimeFolder() + "Mervalo/clipboard";
  if (QDir().mkpath(dir)) {
    QFile::setPermissions(RuntimeFolder() + "Mervalo", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  return dir + "/picture.png";
}

bool PutClipboardPicture(const QImage& img) {
  if (img.isNull()) return false;
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  if (!img.save(&buf, "PNG")) return false;
  const QString file = ClipboardStoreFile();
  bool ok = vcl::WriteFileAtomic(file, png);
  if (ok) QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QClipboard* cb = app->clipboard()) cb->setImage(img);
  return ok;
}

QImage GetClipboardPicture() {
  const QString file = ClipboardStoreFile();
  if (QFile::exists(file)) {
    QImageReader r(file);
    r.setAllocationLimit(2048);
    QImage img = r.read();
    if (!img.isNull()) return img;
  }
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QClipboard* cb = app->clipboard()) return cb->image();
  return QImage();
}

bool HasClipboardPicture() { return !GetClipboardPicture().isNull(); }

void ClearClipboardPicture() {
  QFile::remove(ClipboardStoreFile());
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QClipboard* cb = app->clipboard()) cb->clear();
}

}  // namespace platform
