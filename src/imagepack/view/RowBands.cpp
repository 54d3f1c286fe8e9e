/*
 * Cuts a row loop into near-equal bands, runs them on the global thread pool and returns once the
 * last band is done.
 */
#include "imagepack/view/RowBands.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <vector>

namespace view {

void ForEachRowBand(int rows, const std::function<void(int, int)>& fn, int minRowsPerBand) {
  if (rows <= 0) return;
  const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
  int bands = std::min(threads * 2, rows / std::max(1, minRowsPerBand));
  if (bands <= 1) {
    fn(0, rows);
    return;
  }
  std::vector<std::pair<int, int>> ranges;
  ranges.reserve(bands);
  for (int i = 0; i < bands; ++i) {
    // The 64-bit product cannot overflow. 100 rows in 3 bands give 0-33, 33-66 and 66-100, without
    // gap or overlap.
    int y0 = int((long long)rows * i / bands), y1 = int((long long)rows * (i + 1) / bands);
    if (y1 > y0) ranges.emplace_back(y0, y1);
  }
  QtConcurrent::blockingMap(ranges, [&fn](const std::pair<int, int>& r) { fn(r.first, r.second); });
}

}  // namespace view
