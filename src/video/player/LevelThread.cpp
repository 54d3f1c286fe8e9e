/*
 * Passes audio peaks from the caller's thread to a callback on a thread of its own. Update stores
 * the peaks and raises a flag; Execute waits for the flag, clears it and hands over the
 * percentages. Updates that arrive before the thread wakes merge into one hand-over.
 */
#include "video/player/LevelThread.h"

#include "video/player/PlayerTexts.h"

namespace player {

TLevelThread::TLevelThread(std::function<void(int, int)> onLevels) : onLevels_(std::move(onLevels)) {
  thread_ = std::thread([this] { Execute(); });
}

TLevelThread::~TLevelThread() { Stop(); }

void TLevelThread::Update(int left, int right) {
  left_ = left;
  right_ = right;
  {
    std::lock_guard lk(m_);
    set_ = true;
  }
  event_.notify_one();
}

void TLevelThread::Stop() {
  terminated_ = true;
  event_.notify_one();
  // A second Stop, such as the destructor's after an explicit one, finds nothing left to join.
  if (thread_.joinable()) thread_.join();
}

void TLevelThread::Execute() {
  while (!terminated_) {
    {
      std::unique_lock lk(m_);
      while (!set_ && !terminated_) event_.wait_for(lk, std::chrono::milliseconds(10));
      set_ = false;
    }
    if (terminated_) break;
    if (onLevels_) onLevels_(PeakPercent(left_), PeakPercent(right_));
    ++handed_;
  }
  running_ = false;
}

}  // namespace player
