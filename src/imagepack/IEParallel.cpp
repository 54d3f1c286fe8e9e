/*
 * Splits row work over threads that are created and joined within each call, so nothing runs on
 * after a return. The caller takes a share itself, and a per-thread flag turns nested calls into
 * plain inline runs. Exceptions are parked in one slot per worker and rethrown only after every
 * join. The same thread limit and flag also decide whether a large buffer gets its pages filled in
 * the background.
 */
#include "imagepack/IEParallel.h"
#include "imagepack/IEPagesAhead.h"

#include "imagepack/TIEBitmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace ie {
namespace {
std::atomic<int> g_maxThreads{0};
thread_local bool t_inBand = false;  // nested calls run inline: no thread explosion
}  // namespace

// The former value is kept rather than cleared, so an inner object does not end the effect of an
// outer one.
TInlineRows::TInlineRows() : was_(t_inBand) { t_inBand = true; }
TInlineRows::~TInlineRows() { t_inBand = was_; }

void SetMaxThreads(int n) { g_maxThreads = std::max(0, n); }

int MaxThreads() {
  int n = g_maxThreads.load();
  if (n > 0) return n;
  unsigned hc = std::thread::hardware_concurrency();
  return hc ? int(hc) : 4;
}

void ParallelRows(int rows, const std::function<void(int, int)>& body, int minRows) {
  if (rows <= 0) return;
  minRows = std::max(1, minRows);
  // Division rounds down, so each band has at least minRows rows: 100 rows at 16 on 8 threads give
  // 6 bands.
  int bands = std::min(MaxThreads(), rows / minRows);
  if (bands <= 1 || t_inBand) {
    body(0, rows);
    return;
  }
  std::vector<std::thread> threads;
  std::vector<std::exception_ptr> errors(static_cast<size_t>(bands));
  threads.reserve(size_t(bands - 1));
  auto run = [&](int b) {
    // Neighbouring bands compute the same bound, so there is no gap or overlap: 100 rows in 6
    // bands start 0..16, 16..33. The 64-bit product keeps tall pictures from overflowing.
    const int y0 = int((long long)rows * b / bands), y1 = int((long long)rows * (b + 1) / bands);
    t_inBand = true;
    try {
      body(y0, y1);
    } catch (...) {
      // An exception leaving a thread's function would end the process. Each band writes only its
      // own slot, so no lock is needed.
      errors[size_t(b)] = std::current_exception();
    }
    t_inBand = false;
  };
  for (int b = 1; b < bands; ++b) threads.emplace_back(run, b);
  run(0);
  for (auto& t : threads) t.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

TPagesAhead::TPagesAhead(void* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr size_t kStep = size_t(2) << 20, kFrom = size_t(16) << 20;
  // One thread of the limit is left for the caller, which writes the buffer meanwhile.
  const int threads = std::min(3, MaxThreads() - 1);
  if (bytes < kFrom || threads < 1 || t_inBand) return;
  // Whole pages only: from the first page boundary in the buffer.
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
  if (end <= begin) return;
  // Parts in order: the first thread keeps ahead of the writer, the others
  // fill the later parts before it gets there.
  const uintptr_t part = ((end - begin) / uintptr_t(threads) + kStep - 1) & ~(uintptr_t(kStep) - 1);
  // Parts are rounded up to 2 MB steps: 40 MB on 3 threads becomes 14, 14 and 12.
  for (int t = 0; t < threads; ++t) {
    const uintptr_t from = begin + part * uintptr_t(t), to = std::min(end, from + part);
    if (from >= to) break;
    threads_.emplace_back([from, to, kStep] {
      for (uintptr_t at = from; at < to; at += kStep)
        if (madvise(reinterpret_cast<void*>(at), std::min<uintptr_t>(kStep, to - at), MADV_POPULATE_WRITE) != 0) return;
    });
  }
#else
  (void)data;
  (void)bytes;
#endif
}

TPagesAhead::~TPagesAhead() {
  for (std::thread& t : threads_) t.join();
}

void ParallelChunks(std::initializer_list<TIEBitmap*> written, int rows, int chunkRows,
                    const std::function<void(int, int)>& body) {
  for (TIEBitmap* b : written)
    if (b) b->Detach();
  if (rows <= 0) return;
  chunkRows = std::max(1, chunkRows);
  // Rounded up, so a short last chunk counts: 100 rows by 16 make 7 chunks, the last covering
  // 96..100.
  const int chunks = (rows + chunkRows - 1) / chunkRows;
  const int threads = std::min(MaxThreads(), chunks);
  if (threads <= 1 || t_inBand) {
    body(0, rows);
    return;
  }
  std::atomic<int> next{0};
  std::vector<std::exception_ptr> errors(static_cast<size_t>(threads));
  auto run = [&](int t) {
    t_inBand = true;
    try {
      for (int c = next.fetch_add(1); c < chunks; c = next.fetch_add(1))
        body(c * chunkRows, std::min(rows, (c + 1) * chunkRows));
    } catch (...) {
      errors[size_t(t)] = std::current_exception();
      // Every later fetch_add then returns at least chunks, which ends the other loops.
      next = chunks;  // the others stop at their next chunk
    }
    t_inBand = false;
  };
  std::vector<std::thread> pool;
  pool.reserve(size_t(threads - 1));
  for (int t = 1; t < threads; ++t) pool.emplace_back(run, t);
  run(0);
  for (auto& t : pool) t.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

void ParallelRows(std::initializer_list<TIEBitmap*> written, int rows, const std::function<void(int, int)>& body,
                  int minRows) {
  for (TIEBitmap* b : written)
    if (b) b->Detach();
  ParallelRows(rows, body, minRows);
}

}  // namespace ie
