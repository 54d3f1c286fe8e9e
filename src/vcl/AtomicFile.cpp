#include "vcl/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

namespace {
std::atomic<int> g_failWrites{0};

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
