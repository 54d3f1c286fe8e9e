#pragma once
// Every file the programs write goes through here: the data goes to a
// temporary file in the target's folder, which is renamed over the target
// only when it is complete. A failed or interrupted write leaves the old file.
// Every write is checked, and a failure is reported with the system's reason
// ("No space left on device"). Files the programs read from a path that came
// from outside (settings, hand-over, command line) are read through
// ReadRegularFile, which refuses what is not a regular file and bounds the size.
//
// A target that is write-protected (its owner may not write it, or this
// process may not) is never replaced unasked: the commit fails with a message
// unless the user agreed to replace that very file (TReplaceProtected). Either
// way a failed write leaves the file and its protection as they were.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vcl {

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// A file written front to back, with seeks back for formats that patch their
// headers. Every write is checked: the first failure is kept with the
// system's reason and every later write is refused, so a library that ignores
// a failed write cannot hide it; Close() reports it.
//
// Made without a path it is a sink in memory (Data() holds what was written),
// so that the coders write pictures embedded in other files through the same
// checked path as files.
class TFileSink {
public:
  explicit TFileSink(const QString& path);  // creates or empties the file
  TFileSink();                              // in memory
  bool InMemory() const { return memory_; }
  // What an in-memory sink holds (empty for a file).
  QByteArray Data() const { return mem_.left(end_); }
  ~TFileSink();                             // closes (an unchecked close)
  TFileSink(const TFileSink&) = delete;
  TFileSink& operator=(const TFileSink&) = delete;

  bool Ok() const { return error_.isEmpty(); }
  // The system's reason of the first failure ("No space left on device").
  const QString& Error() const { return error_; }
  const QString& Path() const { return path_; }

  bool Write(const void* data, qint64 n);
  bool Write(const QByteArray& b) { return Write(b.constData(), b.size()); }
  bool Seek(qint64 pos);
  qint64 Pos() const { return pos_; }
  qint64 Size() const;  // the end of what was written
  // Reads back what was written (libtiff reads its own directories).
  qint64 Read(void* data, qint64 n);
  // Writes out what is buffered, syncs and closes; false with Error() set
  // when this or any earlier write failed.
  bool Close();

private:
  bool flush();
  bool failWith(int err);
  QString path_, error_;
  int fd_ = -1;
  std::vector<char> buf_;   // bytes at [pos_ - buf_.size(), pos_)
  qint64 pos_ = 0, end_ = 0;
  bool memory_ = false;
  QByteArray mem_;          // the in-memory sink's bytes (may be longer than end_)
};

// An existing regular file that its owner (or this process) may not write to.
bool IsWriteProtected(const QString& path);

// For libraries that write to a path of their own (libtiff, libjpeg, ...):
// write to TempPath(), then Commit(). Destroying it uncommitted removes the
// temporary file and leaves the target as it was. The temporary file is
// named ".<name>.mvtmp-<process id>-XXXXXX", so that the one left by a save
// that was killed can be recognised and removed (RemoveStaleTemporaries).
class TTempTarget {
public:
  explicit TTempTarget(const QString& target);
  ~TTempTarget();
  TTempTarget(const TTempTarget&) = delete;
  TTempTarget& operator=(const TTempTarget&) = delete;

  const QString& TempPath() const { return temp_; }
  const QString& Target() const { return target_; }
  bool Valid() const { return !temp_.isEmpty(); }
  // Why no temporary file could be made (empty when Valid()).
  const QString& CreateError() const { return createError_; }
  // fsync + rename; the new file keeps the target's permissions. A
  // write-protected target is refused unless a TReplaceProtected covers it.
  bool Commit(QString* error = nullptr);

private:
  QString target_, temp_, createError_;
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

// Removes the temporary files of saves that were killed from folder (not its
// sub-folders): those named as TTempTarget names them whose process is gone.
// Returns how many were removed.
int RemoveStaleTemporaries(const QString& folder);
// The same for several folders (each once; empty and missing ones skipped).
int RemoveStaleTemporaries(const QStringList& folders);

// Reads a whole file that must be a regular file (not a folder, FIFO, socket
// or device) of at most maxBytes. A FIFO or device is never opened for
// reading, so it can neither block nor stream without end. False with a
// message in *error otherwise.
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* data, QString* error = nullptr);
// The first maxBytes of a regular file (fewer when the file is shorter).
bool ReadFileHead(const QString& path, qint64 maxBytes, QByteArray* data, QString* error = nullptr);
// True when path names an existing regular file (after symbolic links).
bool IsRegularFile(const QString& path);

namespace testing {
// The next n commits fail as if the process died before the rename.
void FailNextWrites(int n);
// Every file write of this process finds only `bytes` more bytes of free
// disk space (shared by all writes), then fails with "No space left on
// device" as a full disk does; -1 gives back the whole disk.
void LimitDiskSpace(qint64 bytes);
}  // namespace testing

}  // namespace vcl
