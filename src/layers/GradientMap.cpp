/*
 * Recolours pixels by brightness through a 256-entry colour table. GradientLutFrom makes the table
 * from a strip picture, and MapCurrentLayer opens an undo step and has ApplyGradientMap run
 * GradientMapRow over the work bitmap in parallel row bands.
 */
#include "layers/GradientMap.h"

#include "imagepack/IEParallel.h"
#include "imagepack/IEResample.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/TImageEnProc.h"

namespace {
constexpr TRGB kWhite{255, 255, 255};
}

TGradientLut GradientLutFrom(const TIEBitmap& strip) {
  TGradientLut lut{};
  if (strip.IsEmpty()) return lut;
  // A 580 x 20 strip gives 20 x 256 / 580 = 8 rows; a very flat one would give 0, hence the
  // minimum of 1.
  const int h = std::max(1, int((long long)strip.Height() * 256 / strip.Width()));
  TIEBitmap small = IEResample(strip, 256, h, rfBicubic);
  if (small.PixelFormat() != ie24RGB) small.ConvertTo(ie24RGB);
  const TRGB* row = std::as_const(small).PPixels_ie24RGB(0, 0);
  std::copy(row, row + 256, lut.begin());
  return lut;
}

TIEBitmap GradientMapScratch(const TIEBitmap& square, int w, int h) {
  if (square.IsEmpty() || w <= 0 || h <= 0) return TIEBitmap();
  // Stretching the whole picture first costs a picture-sized pass, but the
  // strip must be the square's row 0 as the picture's shape resamples it.
  const int hh = std::max(1, int((long long)h * 256 / w));
  TIEBitmap stretched = IEResample(square, w, h, rfFastLinear);
  return IEResample(stretched, 256, hh, rfBicubic);
}

void GradientMapRow(TRGB* px, const uint8_t* alpha, int n, const TRGB* strip, int stripLength) {
  for (int x = 0; x < n; ++x) {
    if (alpha && alpha[x] == 0) {
      px[x] = kWhite;
      continue;
    }
    // The sum is divided as a whole number: 10, 20 and 31 give entry 20.
    const int g = (px[x].b + px[x].g + px[x].r) / 3;
    if (g < stripLength) px[x] = strip[g];
  }
}

bool ApplyGradientMap(TIEBitmap& bmp, const TGradientLut& lut, const QRect& region) {
  if (bmp.PixelFormat() != ie24RGB) return false;
  const QRect r = region.intersected(bmp.Rect());
  if (r.isEmpty()) return true;
  const bool hasAlpha = bmp.HasAlphaChannel();
  ie::ParallelRows(bmp, r.height(), [&](int y0, int y1) {
    for (int y = r.top() + y0; y < r.top() + y1; ++y) {
      // Shifted by the region's left edge so that alpha[x] belongs to the same pixel as px[x].
      const uint8_t* a = hasAlpha ? std::as_const(bmp).AlphaScanLine(y) + r.left() : nullptr;
      GradientMapRow(bmp.PPixels_ie24RGB(r.left(), y), a, r.width(), lut.data(), int(lut.size()));
    }
  });
  return true;
}

bool MapCurrentLayer(TImageEnProc& proc, const TGradientLut& lut) {
  if (!proc.Layers()) return false;
  TIEEditScope step(proc, QStringLiteral("Verlaufsumsetzung"));
  const bool autoUndo = proc.AutoUndo;
  proc.AutoUndo = false;  // the scope holds the step
  QRect area;
  TIEBitmap* work = proc.BeginImageProcessing(QStringLiteral("Verlaufsumsetzung"), &area);
  // Restored before the null check, so the early return also leaves the caller's setting as it
  // was.
  proc.AutoUndo = autoUndo;
  if (!work) return false;
  ApplyGradientMap(*work, lut, work->Rect());
  proc.EndImageProcessing();
  step.Commit();
  return true;
}
