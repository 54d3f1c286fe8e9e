#pragma once
// Movable memory for plug-ins: handles and buffers are ids into one table
// of the process, never addresses, so a stale or made-up id is recognised
// and refused instead of freeing or writing random memory. Each block is
// zero-filled, carries a lock count, and all blocks together stay within
// the memory limit. Ids are odd numbers, so they never equal an aligned
// pointer that a plug-in might keep in the same slot.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace filterhost {

class THandleTable {
public:
  using Id = uintptr_t;

  // The total that all live blocks may take; new and grown blocks beyond it fail.
  void SetLimit(uint64_t bytes);
  uint64_t Limit() const;

  Id New(int64_t size);          // 0 when size < 0 or over the limit
  bool Valid(Id id) const;
  void Dispose(Id id);           // unknown ids are ignored
  int64_t Size(Id id) const;     // 0 for an unknown id
  bool SetSize(Id id, int64_t size);  // keeps the contents, zero-fills the rest
  uint8_t* Lock(Id id);          // the data, nullptr for an unknown id
  void Unlock(Id id);
  int LockCount(Id id) const;
  uint64_t InUse() const;
  size_t Count() const;          // live blocks

private:
  struct Slot {
    std::vector<uint8_t> data;
    uint32_t generation = 0;
    int locks = 0;
    bool used = false;
  };
  Slot* find(Id id);
  const Slot* find(Id id) const;

  mutable std::mutex lock_;
  std::vector<Slot> slots_;
  std::vector<size_t> free_;
  uint64_t inUse_ = 0;
  uint64_t limit_ = uint64_t(INT32_MAX);
};

// The table every host of the process shares (handles outlive a run: the
// saved parameters and the filters' data slots).
THandleTable& PluginMemory();

// Frees a filter's data slot when it is one of our handles; any other value
// (the plug-in's own pointer) is left alone.
void ReleasePluginData(intptr_t data);

// Physical memory of the machine, clamped to what a 32-bit field can say.
int32_t PhysicalMemoryClamped();

}  // namespace filterhost
