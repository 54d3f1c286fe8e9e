// Row bands on threads for the pixel routines.
#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "app/MyTools.h"
#include "platform/SystemStatus.h"

namespace mytools {

void ForEachRowBand(int rows, const std::function<void(int, int)>& fn, int minRowsPerBand) {
  if (rows <= 0) return;
  const int cores = platform::CpuCount();
  const int bands = std::clamp(rows / std::max(1, minRowsPerBand), 1, cores);
  if (bands == 1) {
    fn(0, rows);
    return;
  }
  // Each band is an equal share of rows, the calling thread takes the last one.
  std::vector<std::thread> workers;
  std::vector<std::exception_ptr> errors(bands);
  workers.reserve(bands - 1);
  auto run = [&](int i) {
    const int y0 = int(int64_t(rows) * i / bands), y1 = int(int64_t(rows) * (i + 1) / bands);
    try {
      fn(y0, y1);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  };
  for (int i = 0; i < bands - 1; ++i) workers.emplace_back(run, i);
  run(bands - 1);
  for (auto& w : workers) w.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

}  // namespace mytools
