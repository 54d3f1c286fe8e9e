/*
 * Stamps dots into a picture, builds a copy with a faded mirror image underneath, cuts corners
 * through the alpha plane, and folds one triangle over the diagonal. The dots and corners change
 * the bitmap passed in; the other two leave it alone and return a new one. A row's result depends
 * only on its own number and the source pixels, so the split into bands does not show.
 */
#include "imagepack/IEDecorations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imagepack/IEParallel.h"

void IEPaintMark(TIEBitmap& bmp, int spacing, TRGB color) {
  if (bmp.IsEmpty()) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const int step = std::max(1, spacing) + 1, w = bmp.Width();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    // Starts at the first multiple of step at or after y0, so that the dots line up across bands:
    // with step = 4, y0 = 10 gives 12 and y0 = 12 stays 12.
    for (int y = y0 + (step - y0 % step) % step; y < y1; y += step) {
      TRGB* row = bmp.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; x += step) row[x] = color;
    }
  });
}

TIEBitmap IEReflection(const TIEBitmap& src0, int minAlpha, int maxAlpha, int percentage) {
  if (src0.IsEmpty()) return src0;
  TIEBitmap src = src0;
  if (src.PixelFormat() != ie24RGB) src.ConvertTo(ie24RGB);
  const int w = src.Width(), h = src.Height();
  const int r = int((long long)h * std::clamp(percentage, 0, 100) / 100);
  const int lo = std::clamp(minAlpha, 0, 255), hi = std::clamp(maxAlpha, 0, 255);
  TIEBitmap out;
  out.AllocateForOverwrite(w, h + r, ie24RGB);
  out.EnsureAlphaForOverwrite();
  const TIEBitmap& s = std::as_const(src);
  const size_t rowBytes = size_t(w) * 3;
  ie::ParallelRows(out, h + r, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      // With h = 100, row 102 has k = 2 and reads source row 97. r is at most h, so sy never falls
      // below 0.
      const int k = y - h, sy = y < h ? y : h - 1 - k;
      std::memcpy(out.ScanLine(y), s.ScanLine(sy), rowBytes);
      uint8_t* a = out.AlphaScanLine(y);
      const uint8_t* sa = s.AlphaScanLine(sy);
      if (y < h) {
        if (sa) std::memcpy(a, sa, size_t(w));
        else std::memset(a, 255, size_t(w));
        continue;
      }
      // With hi = 200, lo = 0 and r = 5 the added rows get 200, 150, 100, 50 and 0; the max avoids
      // a division by zero when only one row is added.
      const int fade = hi - (hi - lo) * k / std::max(r - 1, 1);
      // The reflected row fades as a whole; a transparent pixel stays so.
      for (int x = 0; x < w; ++x) a[x] = uint8_t(sa ? sa[x] * fade / 255 : fade);
    }
  });
  return out;
}

void IERoundImage(TIEBitmap& bmp, int roundWidth, int roundHeight) {
  if (bmp.IsEmpty() || roundWidth < 2 || roundHeight < 2) return;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const int w = bmp.Width(), h = bmp.Height();
  const double rx = std::min(roundWidth, w) / 2.0, ry = std::min(roundHeight, h) / 2.0;
  const int cw = int(std::ceil(rx)), ch = int(std::ceil(ry));
  bmp.EnsureAlphaChannel(255);
  // The share of a pixel's 4 x 4 sub-samples inside the ellipse around
  // (rx, ry), the top-left corner's; the other corners mirror it.
  auto coverage = [&](int x, int y) {
    int inside = 0;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        const double dx = (x + (i + 0.5) / 4 - rx) / rx, dy = (y + (j + 0.5) / 4 - ry) / ry;
        // A sub-sample past the ellipse's centre on either axis counts as inside, which matters
        // when a radius such as 2.5 ends in mid-pixel.
        if (dx > 0 || dy > 0 || dx * dx + dy * dy <= 1) ++inside;
      }
    return inside;
  };
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      // Folds the lower corners onto the upper ones: with h = 10 and ch = 3, row 8 gives 1, while
      // row 5 gives -1 and is left alone.
      const int cy = y < ch ? y : h - 1 - y < ch ? h - 1 - y : -1;
      if (cy < 0) continue;
      uint8_t* a = bmp.AlphaScanLine(y);
      for (int cx = 0; cx < cw && cx < w; ++cx) {
        const int share = coverage(cx, cy);
        if (share == 16) continue;
        a[cx] = uint8_t(a[cx] * share / 16);
        // In an odd width the middle column is its own mirror, and without this test its alpha
        // would be multiplied by the share twice.
        if (w - 1 - cx != cx) a[w - 1 - cx] = uint8_t(a[w - 1 - cx] * share / 16);
      }
    }
  });
}

TIEBitmap IETriangleMirror(const TIEBitmap& src0) {
  if (src0.IsEmpty()) return src0;
  TIEBitmap src = src0;
  if (src.PixelFormat() != ie24RGB) src.ConvertTo(ie24RGB);
  src.RemoveAlphaChannel();
  const int w = src.Width(), h = src.Height();
  const double sx = w > 1 ? double(w - 1) : 1, sy = h > 1 ? double(h - 1) : 1;
  TIEBitmap out;
  out.AllocateForOverwrite(w, h, ie24RGB);
  const TIEBitmap& s = std::as_const(src);
  ie::ParallelRows(out, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* o = out.PPixels_ie24RGB(0, y);
      const TRGB* row = s.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        // Compared as y (w - 1) >= x (h - 1): whole numbers, no rounding on the diagonal.
        if (int64_t(y) * (w - 1) >= int64_t(x) * (h - 1)) {
          o[x] = row[x];
          continue;
        }
        const int mx = std::clamp(int(std::lround(y * sx / sy)), 0, w - 1);
        // For w = 5 and h = 3 the top-right pixel (4, 0) reads (0, 2), the bottom-left one.
        const int my = std::clamp(int(std::lround(x * sy / sx)), 0, h - 1);
        o[x] = *s.PPixels_ie24RGB(mx, my);
      }
    }
  });
  return out;
}
