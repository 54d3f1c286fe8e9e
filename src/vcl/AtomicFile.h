#pragma once
// Every file the programs write goes through here: the data goes to a
// temporary file in the target's folder, which is renamed over the target
// only when it is complete. A failed or interrupted write leaves the old file.
//
// A target that is write-protected (its owner may not write it, or this
// process may not) is never replaced unasked: the commit fails with a message
// unless the user agreed to replace that very file (TReplaceProtected). Either
// way a failed write leaves the file and its protection as they were.
#include <QString>
#include <QByteArray>

namespace vcl {

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// An existing regular file that its owner (or this process) may not write to.
bool IsWriteProtected(const QString& path);

// For libraries that write to a path of their own (libtiff, libjpeg, ...):
// write to TempPath(), then Commit(). Destroying it uncommitted removes the
// temporary file and leaves the target as it was.
class TTempTarget {
public:
  explicit TTempTarget(const QString& target);
  ~TTempTarget();
  TTempTarget(const TTempTarget&) = delete;
  TTempTarget& operator=(const TTempTarget&) = delete;

  const QString& TempPath() const { return temp_; }
  const QString& Target() const { return target_; }
  bool Valid() const { return !temp_.isEmpty(); }
  // fsync + rename; the new file keeps the target's permissions. A
  // write-protected target is refused unless a TReplaceProtected covers it.
  bool Commit(QString* error = nullptr);

private:
  QString target_, temp_;
  bool done_ = false;
};

// While one lives, commits may replace the write-protected file at path (the
// user said yes to it). The new file keeps the old permissions; lifting the
// protection after the whole save succeeded is the caller's choice.
class TReplaceProtected {
public:
  explicit TReplaceProtected(const QString& path);
  ~TReplaceProtected();
  TReplaceProtected(const TReplaceProtected&) = delete;
  TReplaceProtected& operator=(const TReplaceProtected&) = delete;

private:
  QString path_;
};

namespace testing {
// The next n commits fail as if the process died before the rename.
void FailNextWrites(int n);
}

}  // namespace vcl
