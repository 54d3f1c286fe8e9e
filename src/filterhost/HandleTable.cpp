/*
 * Keeps blocks of bytes under ids that combine a slot number with a generation, so a reused slot
 * gets a new id. Methods that take an id lock the one mutex and resolve the id through find, which
 * itself takes no lock and relies on its caller holding it. New, SetSize and Dispose keep inUse_
 * equal to the summed sizes of the live blocks, the figure the limit is tested against. Disposed
 * slots stay in the vector and wait in free_ for the next New.
 */
#include "filterhost/HandleTable.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace filterhost {

namespace {
constexpr size_t kMaxSlots = 0xfffe;  // the slot number takes 16 bits of an id
constexpr uint32_t kGenerationMask = 0x7fff;

// Slot 0 in generation 1 gives (1 << 16) | (1 << 1) | 1 = 0x10003. The slot is stored plus one, so
// an upper half of 0 never names a block.
THandleTable::Id makeId(size_t slot, uint32_t generation) {
  return (THandleTable::Id(slot + 1) << 16) | (THandleTable::Id(generation & kGenerationMask) << 1) | 1u;
}
}  // namespace

void THandleTable::SetLimit(uint64_t bytes) {
  std::lock_guard<std::mutex> g(lock_);
  limit_ = bytes;
}

uint64_t THandleTable::Limit() const {
  std::lock_guard<std::mutex> g(lock_);
  return limit_;
}

THandleTable::Slot* THandleTable::find(Id id) {
  if (!(id & 1u)) return nullptr;
  const size_t slot = size_t(id >> 16);
  if (slot == 0 || slot > slots_.size() || (uint64_t(id) >> 32) != 0) return nullptr;
  Slot& s = slots_[slot - 1];
  if (!s.used || ((id >> 1) & kGenerationMask) != (s.generation & kGenerationMask)) return nullptr;
  return &s;
}

const THandleTable::Slot* THandleTable::find(Id id) const { return const_cast<THandleTable*>(this)->find(id); }

THandleTable::Id THandleTable::New(int64_t size) {
  std::lock_guard<std::mutex> g(lock_);
  // The limit may have been lowered below inUse_; min then makes the room left 0, where a plain
  // unsigned subtraction would wrap to a huge number.
  if (size < 0 || uint64_t(size) > limit_ - std::min(limit_, inUse_)) return 0;
  size_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    if (slots_.size() >= kMaxSlots) return 0;
    slots_.emplace_back();
    slot = slots_.size() - 1;
  }
  Slot& s = slots_[slot];
  // One byte at least, so that a locked empty block still has an address.
  s.data.assign(std::max<size_t>(size_t(size), 1), 0);
  s.data.resize(size_t(size));
  s.used = true;
  s.locks = 0;
  // Makes ids from the slot's previous use fail the comparison in find.
  ++s.generation;
  inUse_ += uint64_t(size);
  return makeId(slot, s.generation);
}

bool THandleTable::Valid(Id id) const {
  std::lock_guard<std::mutex> g(lock_);
  return find(id) != nullptr;
}

void THandleTable::Dispose(Id id) {
  std::lock_guard<std::mutex> g(lock_);
  Slot* s = find(id);
  if (!s) return;
  inUse_ -= s->data.size();
  // Swapping with an empty vector gives the storage back; clear would keep the capacity.
  std::vector<uint8_t>().swap(s->data);
  s->used = false;
  s->locks = 0;
  free_.push_back(size_t(s - slots_.data()));
}

int64_t THandleTable::Size(Id id) const {
  std::lock_guard<std::mutex> g(lock_);
  const Slot* s = find(id);
  return s ? int64_t(s->data.size()) : 0;
}

bool THandleTable::SetSize(Id id, int64_t size) {
  std::lock_guard<std::mutex> g(lock_);
  Slot* s = find(id);
  if (!s || size < 0) return false;
  // The block's own size is taken out first: with limit 100, 90 in use and a block of 40, others
  // is 50 and the block may grow to 50.
  const uint64_t others = inUse_ - s->data.size();
  if (uint64_t(size) > limit_ - std::min(limit_, others)) return false;
  // Growth can move the bytes, so a pointer from an earlier Lock must be fetched again.
  s->data.reserve(std::max<size_t>(size_t(size), 1));
  s->data.resize(size_t(size), 0);
  inUse_ = others + uint64_t(size);
  return true;
}

uint8_t* THandleTable::Lock(Id id) {
  std::lock_guard<std::mutex> g(lock_);
  Slot* s = find(id);
  if (!s) return nullptr;
  ++s->locks;
  if (s->data.capacity() == 0) s->data.reserve(1);
  return s->data.data();
}

void THandleTable::Unlock(Id id) {
  std::lock_guard<std::mutex> g(lock_);
  if (Slot* s = find(id); s && s->locks > 0) --s->locks;
}

int THandleTable::LockCount(Id id) const {
  std::lock_guard<std::mutex> g(lock_);
  const Slot* s = find(id);
  return s ? s->locks : 0;
}

uint64_t THandleTable::InUse() const {
  std::lock_guard<std::mutex> g(lock_);
  return inUse_;
}

size_t THandleTable::Count() const {
  std::lock_guard<std::mutex> g(lock_);
  return slots_.size() - free_.size();
}

THandleTable& PluginMemory() {
  static THandleTable table;
  return table;
}

void ReleasePluginData(intptr_t data) { PluginMemory().Dispose(THandleTable::Id(data)); }

int32_t PhysicalMemoryClamped() {
  // Stays 0, and is returned as 0, when the system query fails.
  uint64_t bytes = 0;
#ifdef _WIN32
  MEMORYSTATUSEX st{};
  st.dwLength = sizeof st;
  if (GlobalMemoryStatusEx(&st)) bytes = st.ullTotalPhys;
#else
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page > 0) bytes = uint64_t(pages) * uint64_t(page);
#endif
  // The interface's fields are 32 bits wide: more than 2 GiB would wrap to
  // a negative amount.
  return int32_t(std::min<uint64_t>(bytes, uint64_t(INT32_MAX)));
}

}  // namespace filterhost
