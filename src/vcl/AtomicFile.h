#pragma once
// Every file the programs write goes through here: the data goes to a
// temporary file in the target's folder, which is renamed over the target
// only when it is complete. A failed or interrupted write leaves the old file.
#include <QString>
#include <QByteArray>

namespace vcl {

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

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
  bool Commit(QString* error = nullptr);  // fsync + rename; keeps the target's permissions

private:
  QString target_, temp_;
  bool done_ = false;
};

namespace testing {
// The next n commits fail as if the process died before the rename.
void FailNextWrites(int n);
}

}  // namespace vcl
