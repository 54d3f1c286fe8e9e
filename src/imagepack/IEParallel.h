#pragma once
// The one way pixel routines spread work over cores: a picture's rows are cut
// into contiguous bands and each band runs on its own thread. A routine must
// compute every output row from its inputs alone, so a threaded run gives the
// same bytes as a single-threaded one.
#include <functional>
#include <initializer_list>

class TIEBitmap;

namespace ie {

// Calls body(firstRow, endRow) for bands covering [0, rows). Small jobs (fewer
// than minRows rows per band) stay on the calling thread. Exceptions thrown by
// a band are re-thrown on the calling thread after all bands have finished.
void ParallelRows(int rows, const std::function<void(int y0, int y1)>& body, int minRows = 16);

// The same for a routine whose bands write into the given bitmaps. Each of
// them gets its own pixel and alpha buffers (TIEBitmap::Detach) on the
// calling thread before any band starts: a buffer still shared copy-on-write
// would otherwise be copied by several bands at once, each writing into a
// copy of its own. The bands must not copy a written bitmap, nor make or
// drop its alpha plane; make the plane before the call.
void ParallelRows(std::initializer_list<TIEBitmap*> written, int rows,
                  const std::function<void(int y0, int y1)>& body, int minRows = 16);
inline void ParallelRows(TIEBitmap& written, int rows, const std::function<void(int y0, int y1)>& body,
                         int minRows = 16) {
  ParallelRows({&written}, rows, body, minRows);
}

// The same work handed out in chunks of chunkRows rows, which the threads
// take one after another from a shared counter until none is left: for
// routines that cost the same per row and run for a few milliseconds, where
// a thread the machine keeps waiting would otherwise hold up a whole band.
// The written bitmaps are detached first, as above.
void ParallelChunks(std::initializer_list<TIEBitmap*> written, int rows, int chunkRows,
                    const std::function<void(int y0, int y1)>& body);

// While one lives, pixel routines called on this thread run on it alone: for
// a thread that is itself one of many workers (a pool that makes
// thumbnails), where more threads per picture would only crowd the cores.
class TInlineRows {
public:
  TInlineRows();
  ~TInlineRows();
  TInlineRows(const TInlineRows&) = delete;
  TInlineRows& operator=(const TInlineRows&) = delete;

private:
  bool was_;
};

// Upper bound on threads for ParallelRows; 0 = all cores (the default).
// 1 makes every routine single-threaded (tests compare both runs).
void SetMaxThreads(int n);
int MaxThreads();

}  // namespace ie
