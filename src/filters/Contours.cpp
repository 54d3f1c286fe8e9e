/*
 * Separates contours from ground by subtracting a blurred copy from the picture and testing each
 * pixel's difference against the threshold. The work is done on copies, and the row bands only
 * read these and write their own rows of the output.
 */
#include "filters/Contours.h"

#include <cstdlib>

#include "imagepack/IEBlur.h"
#include "imagepack/IEParallel.h"

namespace filters {

TIEBitmap FindContours(const TIEBitmap& picture, const TContourParams& p) {
  TIEBitmap src = picture;
  if (src.IsEmpty()) return src;
  if (src.PixelFormat() != ie24RGB) src.ConvertTo(ie24RGB);
  src.RemoveAlphaChannel();
  TIEBitmap blurred = src;
  IEBlur(blurred, p.Radius);
  TIEBitmap out;
  // The new pixels need no clearing, since both branches below write r[x].
  out.AllocateForOverwrite(src.Width(), src.Height());
  const TRGB ground = TColor2TRGB(p.Ground);
  const int t = p.Threshold, w = src.Width();
  ie::ParallelRows(out, src.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* o = src.PPixels_ie24RGB(0, y);
      const TRGB* b = std::as_const(blurred).PPixels_ie24RGB(0, y);
      TRGB* r = out.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        // Signs matter for the sum: differences 6, -6, 0 add up to 0 and give no contour, but by
        // colour they pass a threshold of 5 and are drawn as grey 4.
        const int dr = o[x].r - b[x].r, dg = o[x].g - b[x].g, db = o[x].b - b[x].b;
        // O + t < B or O - t > B: the difference lies outside the threshold.
        const bool contour = p.ByColour ? (std::abs(dr) > t || std::abs(dg) > t || std::abs(db) > t)
                                        : std::abs(dr + dg + db) > t;
        if (!contour) {
          r[x] = ground;
          continue;
        }
        const uint8_t v = uint8_t((std::abs(dr) + std::abs(dg) + std::abs(db)) / 3);
        r[x] = TRGB{v, v, v};
      }
    }
  });
  return out;
}

}  // namespace filters
