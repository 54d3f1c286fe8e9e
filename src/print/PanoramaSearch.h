#pragma once
// The panorama join's arithmetic, free of windows: where the marked area of
// the left picture fits best inside the marked area of the right picture, and
// the two ways of putting the pictures side by side.
//
// Areas are half-open rectangles in picture pixels; every routine clips them
// to their picture first and reads no pixel outside it. Only colour is
// compared (blue, green, red); an alpha plane is ignored, and the joined
// picture is 24-bit without one.
#include <QRect>
#include <atomic>
#include <cstdint>
#include <functional>

#include "imagepack/TIEBitmap.h"

namespace panorama {

// The area clipped to the picture (empty when nothing of it lies inside).
QRect ClipArea(const TIEBitmap& picture, const QRect& area);
// The left area is not empty and fits into the right area in both directions
// (after clipping): the search has at least one offset.
bool AreasFit(const TIEBitmap& left, const QRect& leftArea, const TIEBitmap& right, const QRect& rightArea);

// The measure: the sum of the absolute differences of blue, green and red
// between the left area and the right area's part at offset (i, q) of the
// same size. Absolute values, so that brighter and darker halves cannot
// cancel each other out. The offset must leave the part inside the right area.
uint64_t AreaSad(const TIEBitmap& left, const QRect& leftArea, const TIEBitmap& right, const QRect& rightArea, int i,
                 int q);
// The sum as a mean absolute difference per channel, 0 to 255.
double MeanDifference(uint64_t sad, const QRect& leftArea);
// A doubtful match: a mean difference above 20 (the areas differ) or exactly
// 0 (one picture twice).
bool NotOptimal(double meanDifference);

struct TSearchControl {
  std::function<void(int percent)> Progress;  // 0 to 100, called on the searching thread
  const std::atomic<bool>* Stop = nullptr;    // polled between rows of offsets
};

struct TSearchResult {
  bool ok = false;       // false: the areas do not fit, or the search was stopped
  bool stopped = false;
  int bx = 0, by = 0;    // the best offset inside the right area
  uint64_t sad = 0;
  double diff = 0;       // MeanDifference of sad
};

// The offset (bx, by) with the smallest AreaSad, coarse to fine: both areas
// are halved (2 x 2 means) until the left area is about 64 pixels on its
// short side; the smallest level is searched at every offset, and each finer
// level only 2 pixels around the doubled best offset of the level above.
// Among equal sums the later offset in the order rows (q) outer, columns (i)
// inner wins. Runs on the calling thread.
TSearchResult FindBestOffset(const TIEBitmap& left, const QRect& leftArea, const TIEBitmap& right,
                             const QRect& rightArea, const TSearchControl& control = {});

// The pictures cut through the middle of the match and put side by side: the
// left picture up to its seam column xL + wL / 2, then the right picture from
// the column that matches it, the two shifted vertically so that the middle
// rows of the match meet; the rest is white.
TIEBitmap JoinAtOffset(const TIEBitmap& left, const QRect& leftArea, const TIEBitmap& right, const QRect& rightArea,
                       int bx, int by);
// The pictures put edge to edge: the right one ex columns after the left
// one's right edge; ey > 0 moves the right one down, ey < 0 the left one. The
// height is the left picture's plus |ey| (a taller right picture is cut).
TIEBitmap JoinAtEdge(const TIEBitmap& left, const TIEBitmap& right, int ex, int ey);

}  // namespace panorama
