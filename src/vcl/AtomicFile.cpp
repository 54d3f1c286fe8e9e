#include "vcl/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

namespace {
std::atomic<int> g_failWrites{0};

// The write-protected files the user agreed to replace, for as long as the
// agreeing scopes live (a list: two scopes may name one file).
std::mutex g_consentLock;
QStringList g_consents;

QString consentKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool consented(const QString& path) {
  std::lock_guard<std::mutex> lock(g_consentLock);
  return g_consents.contains(consentKey(path));
}

bool consumeFault() {
  int n = g_failWrites.load();
  while (n > 0) {
    if (g_failWrites.compare_exchange_weak(n, n - 1)) return true;
  }
  return false;
}
}  // namespace

namespace testing {
void FailNextWrites(int n) { g_failWrites.store(n); }
}

bool IsWriteProtected(const QString& path) {
  const QByteArray p = QFile::encodeName(path);
  struct stat st;
  if (::stat(p.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The owner's write bit as well as access(): a root session may write
  // anything, but the user still marked the file as not to be changed.
  return !(st.st_mode & S_IWUSR) || ::access(p.constData(), W_OK) != 0;
}

TReplaceProtected::TReplaceProtected(const QString& path) : path_(consentKey(path)) {
  std::lock_guard<std::mutex> lock(g_consentLock);
  g_consents << path_;
}

TReplaceProtected::~TReplaceProtected() {
  std::lock_guard<std::mutex> lock(g_consentLock);
  g_consents.removeOne(path_);
}

TTempTarget::TTempTarget(const QString& target) : target_(target) {
  QFileInfo fi(target);
  QString dir = fi.absolutePath();
  QDir().mkpath(dir);
  QByteArray pattern = QFile::encodeName(dir + "/." + fi.fileName() + ".tmpXXXXXX");
  int fd = mkstemp(pattern.data());
  if (fd >= 0) {
    ::close(fd);
    temp_ = QFile::decodeName(pattern);
  }
}

TTempTarget::~TTempTarget() {
  if (!done_ && !temp_.isEmpty()) QFile::remove(temp_);
}

bool TTempTarget::Commit(QString* error) {
  if (temp_.isEmpty()) {
    if (error) *error = QStringLiteral("Cannot create a file in %1").arg(QFileInfo(target_).absolutePath());
    return false;
  }
  // Checked before anything else can fail: a refused target is reported as
  // what it is. rename() would replace it, since only the folder counts.
  if (IsWriteProtected(target_) && !consented(target_)) {
    if (error) *error = QStringLiteral("%1 is write-protected.").arg(target_);
    return false;
  }
  if (consumeFault()) {
    if (error) *error = QStringLiteral("write interrupted");
    return false;
  }
  QByteArray tmp = QFile::encodeName(temp_);
  QByteArray dst = QFile::encodeName(target_);
  int fd = ::open(tmp.constData(), O_RDONLY);
  if (fd >= 0) { ::fsync(fd); ::close(fd); }
  struct stat st;
  if (::stat(dst.constData(), &st) == 0) ::chmod(tmp.constData(), st.st_mode & 07777);
  else ::chmod(tmp.constData(), 0644 & ~[] { mode_t m = umask(0); umask(m); return m; }());
  if (::rename(tmp.constData(), dst.constData()) != 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  done_ = true;
  return true;
}

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
  TTempTarget t(path);
  if (!t.Valid()) {
    if (error) *error = QStringLiteral("Cannot create a file in %1").arg(QFileInfo(path).absolutePath());
    return false;
  }
  QFile f(t.TempPath());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size() || !f.flush()) {
    if (error) *error = f.errorString();
    return false;
  }
  f.close();
  return t.Commit(error);
}

}  // namespace vcl
