#pragma once
// Splits a pixel loop into bands of rows run on the global thread pool. Each
// band writes only its own rows, so the result equals a single-threaded run.
#include <functional>

namespace view {

// Calls fn(y0, y1) for consecutive half-open row ranges covering [0, rows).
// Small jobs run on the calling thread: starting threads costs more than it saves.
void ForEachRowBand(int rows, const std::function<void(int y0, int y1)>& fn, int minRowsPerBand = 16);

}  // namespace view
