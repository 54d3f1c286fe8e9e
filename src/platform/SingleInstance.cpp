#include "platform/SingleInstance.h"

#include <QLockFile>

#include "platform/Paths.h"

namespace platform {

SingleInstanceLock::SingleInstanceLock(const QString& name)
    : file_(RuntimeFolder() + name + ".lock"), lock_(std::make_unique<QLockFile>(file_)) {
  // Only a dead holder makes a lock stale, never its age: an editor may run for days.
  lock_->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

bool SingleInstanceLock::TryAcquire() {
  if (lock_->isLocked()) return true;
  return lock_->tryLock(0);
}

bool SingleInstanceLock::Held() const { return lock_->isLocked(); }

void SingleInstanceLock::Release() {
  if (lock_ && lock_->isLocked()) lock_->unlock();
}

}  // namespace platform
