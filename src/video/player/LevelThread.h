#pragma once
// TLevelThread: the player's audio peak meter. The audio hook calls Update
// with the block's peaks and sets the event; the thread hands the bar values
// (0..100) to the host through its callback and waits again, in slices of
// 10 ms so that a stop request is seen within that time. After Stop no value
// is handed over any more; the thread is joined by Stop or the destructor.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace player {

class TLevelThread {
public:
  // onLevels runs on the meter's thread: it must hand over to the host itself.
  explicit TLevelThread(std::function<void(int left, int right)> onLevels);
  ~TLevelThread();
  TLevelThread(const TLevelThread&) = delete;
  TLevelThread& operator=(const TLevelThread&) = delete;

  // The audio hook: the block's peaks (16-bit sample values).
  void Update(int left, int right);
  // Ends the thread and waits for it (at most one 10-ms slice and a hand-over).
  void Stop();
  bool Running() const { return running_; }
  int Handed() const { return handed_; }

private:
  void Execute();
  std::function<void(int, int)> onLevels_;
  std::atomic<int> left_{0}, right_{0};
  std::mutex m_;
  std::condition_variable event_;
  bool set_ = false;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> running_{true};
  std::atomic<int> handed_{0};
  std::thread thread_;
};

}  // namespace player
