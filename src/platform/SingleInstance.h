#pragma once
// The single-instance lock "Mervalo": a lock file in the runtime folder. A
// lock left behind by a process that no longer runs does not count.
#include <QString>
#include <memory>

class QLockFile;

namespace platform {

class SingleInstanceLock {
public:
  explicit SingleInstanceLock(const QString& name = QStringLiteral("Mervalo"));
  ~SingleInstanceLock();
  bool TryAcquire();        // true: we hold it now
  bool Held() const;
  void Release();
  QString FileName() const { return file_; }

private:
  QString file_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace platform
