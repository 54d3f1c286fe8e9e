#pragma once
// The one way pixel routines spread work over cores: a picture's rows are cut
// into contiguous bands and each band runs on its own thread. A routine must
// compute every output row from its inputs alone, so a threaded run gives the
// same bytes as a single-threaded one.
#include <functional>

namespace ie {

// Calls body(firstRow, endRow) for bands covering [0, rows). Small jobs (fewer
// than minRows rows per band) stay on the calling thread. Exceptions thrown by
// a band are re-thrown on the calling thread after all bands have finished.
void ParallelRows(int rows, const std::function<void(int y0, int y1)>& body, int minRows = 16);

// Upper bound on threads for ParallelRows; 0 = all cores (the default).
// 1 makes every routine single-threaded (tests compare both runs).
void SetMaxThreads(int n);
int MaxThreads();

}  // namespace ie
