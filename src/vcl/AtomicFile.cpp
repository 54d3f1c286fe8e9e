/*
 * Replaces files by writing a neighbour and renaming it, reads regular files within a size bound,
 * and clears away neighbours left by dead processes. For a save, TTempTarget reserves the
 * temporary name, TFileSink or a library fills it, and Commit syncs and renames it; the sink has
 * to be closed before the commit. Failures travel as text taken from errno, and the sink holds on
 * to its first one. The list of agreed replacements and the two test limits are shared by the
 * whole process.
 */
#include "vcl/AtomicFile.h"

#include <cstring>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

namespace {
std::atomic<int> g_failWrites{0};
// Bytes that may still be written; a negative value means no limit.
std::atomic<qint64> g_diskSpace{-1};

// The write-protected files the user agreed to replace, for as long as the
// agreeing scopes live (a list: two scopes may name one file).
std::mutex g_consentLock;
// Holds one entry per living TReplaceProtected, duplicates included.
QStringList g_consents;

// Makes different spellings of a path compare equal: "x/../a.psd" and "a.psd" give one key in the
// same working directory. Symbolic links are not resolved, so a link and its target have different
// keys.
QString consentKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool consented(const QString& path) {
  std::lock_guard<std::mutex> lock(g_consentLock);
  return g_consents.contains(consentKey(path));
}

bool consumeFault() {
  int n = g_failWrites.load();
  // A failed exchange reloads n, so the loop tests the current count again and two threads cannot
  // both take the last fault.
  while (n > 0) {
    if (g_failWrites.compare_exchange_weak(n, n - 1)) return true;
  }
  return false;
}

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// write(2) until everything is out; a short write on a full disk ends with ENOSPC.
bool writeAll(int fd, const char* p, qint64 n, int* err) {
  while (n > 0) {
    qint64 allowed = n;
    qint64 space = g_diskSpace.load();
    if (space >= 0) {
      // With 100 bytes of allowance and 300 to write, 100 go out and the next turn finds 0 and
      // ends with ENOSPC, leaving a partly written file as a full disk would.
      allowed = std::min(n, space);
      g_diskSpace.store(space - allowed);
      if (allowed == 0) {
        *err = ENOSPC;
        return false;
      }
    }
    ssize_t k = ::write(fd, p, size_t(allowed));
    if (k < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    // No progress without an error would repeat forever, so it counts as a full disk.
    if (k == 0) {
      *err = ENOSPC;
      return false;
    }
    // Gives back what was reserved but not taken: of 100 reserved bytes with 60 written, 40
    // return.
    if (space >= 0 && k < allowed) g_diskSpace.fetch_add(allowed - k);
    p += k;
    n -= k;
  }
  return true;
}

constexpr size_t kSinkBuffer = 256 * 1024;

// The pattern in RemoveStaleTemporaries spells this mark out again; the two must change together.
const QString kTempMark = QStringLiteral(".mvtmp-");

QString fileKind(mode_t m) {
  if (S_ISDIR(m)) return QStringLiteral("a folder");
  if (S_ISFIFO(m)) return QStringLiteral("a FIFO (named pipe)");
  if (S_ISSOCK(m)) return QStringLiteral("a socket");
  if (S_ISCHR(m) || S_ISBLK(m)) return QStringLiteral("a device");
  return QStringLiteral("not a regular file");
}

// Opens path for reading only when it is a regular file: the kind is tested
// before the open (a FIFO would block it) and again on the open descriptor.
int openRegular(const QString& path, struct stat* st, QString* error) {
  const QByteArray local = QFile::encodeName(path);
  if (::stat(local.constData(), st) != 0) {
    if (error) *error = reason(errno);
    return -1;
  }
  if (!S_ISREG(st->st_mode)) {
    if (error) *error = QStringLiteral("This is %1, not a file.").arg(fileKind(st->st_mode));
    return -1;
  }
  // O_NONBLOCK keeps the open from hanging if a FIFO has taken the file's place since the stat,
  // and O_NOCTTY keeps a terminal from becoming the controlling one.
  int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (error) *error = reason(errno);
    return -1;
  }
  // This also refills *st from the open descriptor, so the size the callers use belongs to the
  // file they read.
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    if (error) *error = QStringLiteral("This is %1, not a file.").arg(fileKind(st->st_mode));
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads up to limit bytes; *more tells whether the file goes on beyond them.
bool readUpTo(int fd, qint64 limit, qint64 sizeHint, QByteArray* data, bool* more, QString* error) {
  // Read straight into the buffer, sized by the file's size and grown only
  // when the file grows while it is read; one byte more tells "beyond limit".
  QByteArray out;
  qint64 have = 0;
  // For a limit of 1000 and a size of 300 the buffer gets 301 bytes: the spare byte lets the next
  // read return 0 at the end without growing the buffer first.
  out.resize(qsizetype(std::min(limit, std::max<qint64>(sizeHint, 0)) + 1));
  *more = false;
  for (;;) {
    if (have == out.size()) {
      if (have > limit) break;
      // A size hint of 0 starts with one byte and then grows to 64 KB or limit + 1, whichever is
      // less; later turns double it. The new size always exceeds have, so the read below never
      // asks for 0 bytes and mistakes that for the end.
      out.resize(qsizetype(std::min(limit + 1, std::max<qint64>(have * 2, 1 << 16))));
    }
    ssize_t k = ::read(fd, out.data() + have, size_t(out.size() - have));
    if (k < 0) {
      if (errno == EINTR) continue;
      if (error) *error = reason(errno);
      return false;
    }
    if (k == 0) break;
    have += k;
  }
  out.truncate(qsizetype(have));
  if (out.size() > limit) {
    *more = true;
    out.truncate(qsizetype(limit));
  }
  *data = std::move(out);
  return true;
}
}  // namespace

namespace testing {
void FailNextWrites(int n) { g_failWrites.store(n); }
void LimitDiskSpace(qint64 bytes) { g_diskSpace.store(bytes); }
}  // namespace testing

// ---- TFileSink ----

TFileSink::TFileSink(const QString& path) : path_(path) {
  // Opened for reading too, because Read() uses the same descriptor. A failed open is kept as the
  // sink's error and makes the later writes and Close() fail.
  fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) failWith(errno);
  buf_.reserve(kSinkBuffer);
}

TFileSink::TFileSink() : memory_(true) {}

TFileSink::~TFileSink() {
  // Bytes still in buf_ are not written here; Close() has to come first if they are to reach the
  // file.
  if (fd_ >= 0) ::close(fd_);
}

bool TFileSink::failWith(int err) {
  // Later errors are often consequences of the first, so they do not overwrite it.
  if (error_.isEmpty()) error_ = reason(err);
  return false;
}

bool TFileSink::flush() {
  if (buf_.empty()) return Ok();
  // pos_ already counts the buffered bytes: with pos_ at 1000 and 200 bytes waiting, they belong
  // at 800.
  const qint64 at = pos_ - qint64(buf_.size());
  int err = 0;
  bool ok = Ok() && ::lseek(fd_, at, SEEK_SET) == at && writeAll(fd_, buf_.data(), qint64(buf_.size()), &err);
  buf_.clear();
  // writeAll reports through err; if it is still 0, the seek failed and errno holds the cause.
  if (!ok && Ok()) failWith(err ? err : errno);
  return ok;
}

bool TFileSink::Write(const void* data, qint64 n) {
  if (!Ok()) return false;
  if (n <= 0) return true;
  const char* p = static_cast<const char*>(data);
  if (memory_) {
    // Positions in memory stay within the range of int; a write that would pass it fails with
    // EFBIG.
    if (pos_ + n > std::numeric_limits<int>::max()) return failWith(EFBIG);
    // Doubling keeps many small writes cheap: 20 bytes at position 90 of a 100-byte array grow it
    // to 200, while end_ becomes 110.
    if (mem_.size() < pos_ + n) mem_.resize(qsizetype(std::max(pos_ + n, qint64(mem_.size()) * 2)));
    std::memcpy(mem_.data() + pos_, p, size_t(n));
    pos_ += n;
    end_ = std::max(end_, pos_);
    return true;
  }
  // With 200000 bytes waiting, another 100000 would pass the 262144 of the buffer, so the old ones
  // are flushed and the new ones buffered. A block of 300000 goes straight to the file after the
  // flush, which keeps the order of the bytes.
  if (buf_.size() + size_t(n) > kSinkBuffer) {
    if (!flush()) return false;
    if (size_t(n) >= kSinkBuffer) {
      int err = 0;
      if (::lseek(fd_, pos_, SEEK_SET) != pos_ || !writeAll(fd_, p, n, &err)) return failWith(err ? err : errno);
      pos_ += n;
      end_ = std::max(end_, pos_);
      return true;
    }
  }
  buf_.insert(buf_.end(), p, p + n);
  pos_ += n;
  // Patching a header must not shorten the size: after 1000 bytes, Seek(4) and a 4-byte write
  // leave pos_ at 8 and end_ at 1000.
  end_ = std::max(end_, pos_);
  return true;
}

bool TFileSink::Seek(qint64 pos) {
  // Must come before pos_ moves, since the place of the buffered bytes is computed from it.
  if (!flush()) return false;
  if (pos < 0) return failWith(EINVAL);
  pos_ = pos;
  return true;
}

qint64 TFileSink::Size() const { return end_; }

qint64 TFileSink::Read(void* data, qint64 n) {
  if (memory_) {
    // A position beyond the end yields 0 bytes, not a negative count.
    const qint64 k = std::max<qint64>(0, std::min(n, end_ - pos_));
    if (k > 0) std::memcpy(data, mem_.constData() + pos_, size_t(k));
    pos_ += k;
    return k;
  }
  // The file has to hold the buffered bytes before pread can see them.
  if (!flush()) return -1;
  ssize_t k = ::pread(fd_, data, size_t(n), pos_);
  if (k < 0) {
    failWith(errno);
    return -1;
  }
  pos_ += k;
  return k;
}

bool TFileSink::Close() {
  if (memory_) return Ok();
  // Closing a file sink a second time is an error, even if the first close succeeded.
  if (fd_ < 0) return Ok() ? failWith(EBADF) : false;
  // The result can be ignored: a failure stays in error_, and the descriptor must be closed in
  // either case.
  flush();
  // EINVAL means that the descriptor cannot be synced at all, so it is not counted as a lost
  // write.
  if (Ok() && ::fsync(fd_) != 0 && errno != EINVAL) failWith(errno);
  if (::close(fd_) != 0 && Ok()) failWith(errno);
  fd_ = -1;
  return Ok();
}

// ---- write-protected targets ----

bool IsWriteProtected(const QString& path) {
  const QByteArray p = QFile::encodeName(path);
  struct stat st;
  if (::stat(p.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The owner's write bit as well as access(): a root session may write
  // anything, but the user still marked the file as not to be changed.
  return !(st.st_mode & S_IWUSR) || ::access(p.constData(), W_OK) != 0;
}

// The key is fixed here, so the destructor removes the same entry even if the working directory
// has changed since.
TReplaceProtected::TReplaceProtected(const QString& path) : path_(consentKey(path)) {
  std::lock_guard<std::mutex> lock(g_consentLock);
  g_consents << path_;
}

TReplaceProtected::~TReplaceProtected() {
  std::lock_guard<std::mutex> lock(g_consentLock);
  // Takes out one entry, so another scope for the same file keeps its consent.
  g_consents.removeOne(path_);
}


// ---- TTempTarget ----

TTempTarget::TTempTarget(const QString& target) : target_(target) {
  QFileInfo fi(target);
  QString dir = fi.absolutePath();
  QDir().mkpath(dir);
  // The file sits in the target's own folder because rename() cannot cross file systems. mkostemp
  // replaces the X's in place and creates the file, which reserves the name after the descriptor
  // is closed.
  QByteArray pattern =
      QFile::encodeName(dir + "/." + fi.fileName() + kTempMark + QString::number(::getpid()) + "-XXXXXX");
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    temp_ = QFile::decodeName(pattern);
  } else {
    createError_ = QStringLiteral("Cannot create a file in %1: %2").arg(dir, reason(errno));
  }
}

TTempTarget::~TTempTarget() {
  if (!done_ && !temp_.isEmpty()) QFile::remove(temp_);
}

bool TTempTarget::Commit(QString* error) {
  if (temp_.isEmpty()) {
    if (error) *error = createError_;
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
  // The writer may have been a library that never synced, so the data is synced here; otherwise a
  // power cut could leave the new name on an incomplete file.
  int fd = ::open(tmp.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    // Saved first, because close() may change errno.
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (error) *error = reason(err);
    return false;
  }
  ::close(fd);
  struct stat st;
  // mkostemp creates the file with mode 0600, so the mode must be set before the rename. A new
  // target gets 0644 less the umask: 022 leaves 0644, 077 gives 0600. The umask can be read only
  // by setting it, hence the second call that restores it.
  if (::stat(dst.constData(), &st) == 0) ::chmod(tmp.constData(), st.st_mode & 07777);
  else ::chmod(tmp.constData(), 0644 & ~[] { mode_t m = umask(0); umask(m); return m; }());
  if (::rename(tmp.constData(), dst.constData()) != 0) {
    if (error) *error = reason(errno);
    return false;
  }
  // From here the destructor has nothing to remove.
  done_ = true;
  return true;
}

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
  TTempTarget t(path);
  if (!t.Valid()) {
    if (error) *error = t.CreateError();
    return false;
  }
  TFileSink out(t.TempPath());
  // The result is left to Close(), which reports the first failure. Close() must precede Commit(),
  // or buffered bytes would be absent from the renamed file.
  out.Write(data);
  if (!out.Close()) {
    if (error) *error = out.Error();
    return false;
  }
  return t.Commit(error);
}

// ---- stale temporary files ----

int RemoveStaleTemporaries(const QString& folder) {
  // ".a.psd.mvtmp-4711-Ab12Cd" matches and yields process 4711.
  static const QRegularExpression name(QStringLiteral("^\\..+\\.mvtmp-(\\d+)-[A-Za-z0-9]{6}$"));
  if (folder.isEmpty()) return 0;
  QDir dir(folder);
  if (!dir.exists()) return 0;
  int removed = 0;
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& e : entries) {
    const auto m = name.match(e);
    if (!m.hasMatch()) continue;
    bool ok = false;
    const qint64 pid = m.captured(1).toLongLong(&ok);
    // kill() takes 0 and negative numbers as process groups, and a larger number would not fit
    // pid_t. Signal 0 below sends nothing and only tests whether the process exists; EPERM means
    // it does, under another user.
    if (!ok || pid <= 0 || pid > 0x7FFFFFFF) continue;
    // A save still running (here or in another of our processes) keeps its file.
    if (pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM) continue;
    const QByteArray local = QFile::encodeName(dir.filePath(e));
    struct stat st;
    // lstat does not follow links, so a symbolic link with a matching name stays, as do other
    // users' files.
    if (::lstat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
    if (::unlink(local.constData()) == 0) ++removed;
  }
  return removed;
}

int RemoveStaleTemporaries(const QStringList& folders) {
  QSet<QString> seen;
  int removed = 0;
  for (const QString& f : folders) {
    if (f.isEmpty()) continue;
    // Resolves links, so two routes to one folder are cleaned once; the result is empty for a
    // missing folder.
    const QString canon = QFileInfo(f).canonicalFilePath();
    if (canon.isEmpty() || seen.contains(canon)) continue;
    seen.insert(canon);
    removed += RemoveStaleTemporaries(canon);
  }
  return removed;
}

// ---- reading ----

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* data, QString* error) {
  struct stat st;
  int fd = openRegular(path, &st, error);
  if (fd < 0) return false;
  if (st.st_size > maxBytes) {
    ::close(fd);
    if (error) *error = QStringLiteral("The file is too large (%1 MB; at most %2 MB are read).")
                            .arg(st.st_size / (1024 * 1024)).arg(maxBytes / (1024 * 1024));
    return false;
  }
  bool more = false;
  bool ok = readUpTo(fd, maxBytes, st.st_size, data, &more, error);
  ::close(fd);
  // The size test above cannot catch a file that grows while it is read or reports too small a
  // size.
  if (ok && more) {
    if (error) *error = QStringLiteral("The file is too large (at most %1 MB are read).").arg(maxBytes / (1024 * 1024));
    data->clear();
    return false;
  }
  return ok;
}

bool ReadFileHead(const QString& path, qint64 maxBytes, QByteArray* data, QString* error) {
  struct stat st;
  int fd = openRegular(path, &st, error);
  if (fd < 0) return false;
  bool more = false;
  // Whether the file goes on is of no interest here: the cut at maxBytes is the wanted result.
  bool ok = readUpTo(fd, maxBytes, std::min<qint64>(st.st_size, maxBytes), data, &more, error);
  ::close(fd);
  return ok;
}

bool IsRegularFile(const QString& path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace vcl
