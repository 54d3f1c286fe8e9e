/*
 * Paints a retouch effect onto a 24-bit picture one brush dab at a time, and strings dabs together
 * along a stroke segment. A dab copies a patch around the brush box, runs the chosen effect on the
 * copy, then blends the result back under the brush, weighted by shape, feathering and strength.
 * The picture is written only in that last loop, so an effect reads pixels as they were before its
 * dab, while the next dab sees what this one left. The public functions clamp their parameters on
 * entry, and the helpers count on those ranges.
 */
#include "imagepack/IERetouch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imagepack/IEArtistic.h"
#include "imagepack/IEBlur.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/IEGaussian.h"
#include "imagepack/IEPixelEffects.h"
#include "imagepack/IEPreviewEffects.h"
#include "vcl/Numbers.h"

namespace {

// The motion samples, wave size and sharpening radii are read by both reachOf and applyEffect, so
// changing one here moves the patch and the effect together.
constexpr int kMotionSamples = 15;
constexpr double kWaveAmplitude = 4, kWaveLength = 16;
constexpr int kPencilTile = 128;  // the pencil sketch lays its hatch textures from the origin this often
constexpr int kSharpenIntensity = 10, kSharpenNeighbourhood = 1;
constexpr double kUnsharpRadius = 2, kUnsharpAmount = 1, kUnsharpThreshold = 0;

// How far a mode's effect reads around a pixel, and the grid its patch must
// start on so that patterns tied to the picture's origin stay in place.
struct TReach {
  int margin = 0;
  int align = 1;
  bool wholeCells = false;  // the patch ends on the grid too (a cell is read whole)
};

// The margin must cover whatever applyEffect reads for the same mode, or the patch's cut edge
// would show under the brush. A smudge blur of 3 runs three passes, each spreading 3 pixels, hence
// 9.
TReach reachOf(const TIERetouchParams& p) {
  switch (p.RetouchMode) {
    case iermSmudge: return {3 * p.SmudgeBlur, 1};
    case iermBlur: return {IEBlurReach(p.BlurRadius), 1};
    case iermMotionBlur: return {kMotionSamples / 2 + 1, 1};
    case iermAutoSharpen: return {1, 1};
    case iermSharpen: return {3 * kSharpenNeighbourhood, 1};
    case iermUnsharpen: return {IEBlurReach(kUnsharpRadius), 1};
    case iermSmooth: return {p.SmoothRadius, 1};
    case iermPixelize: return {0, p.PixelizeBlockSize, true};
    case iermBrightness:
    case iermSaturation: return {0, 1};
    // Starting on a multiple of the wavelength puts the patch's first pixel at the same point of
    // the wave as the picture's origin, so overlapping dabs agree.
    case iermWave: return {int(std::ceil(kWaveAmplitude)) + 1, int(kWaveLength)};
    case iermPencilSketch: return {IEGaussianReach(TIEPencilSketchParams{}.EdgeBlurAmount / 2.0) + 1, kPencilTile};
  }
  return {};
}

// Each block of the patch (which starts on the block grid) takes the mean of its pixels, cut to whole bytes.
void pixelize(TIEBitmap& patch, int block) {
  for (int by = 0; by < patch.Height(); by += block)
    for (int bx = 0; bx < patch.Width(); bx += block) {
      // Cells at the patch's right and bottom end may be cut short; a 12-pixel width with block 5
      // leaves a last cell 2 wide, and n counts only the pixels really there.
      const int x1 = std::min(bx + block, patch.Width()), y1 = std::min(by + block, patch.Height());
      long r = 0, g = 0, b = 0;
      for (int y = by; y < y1; ++y)
        for (const TRGB* s = patch.PPixels_ie24RGB(bx, y); s != patch.PPixels_ie24RGB(x1, y); ++s)
          r += s->r, g += s->g, b += s->b;
      const long n = long(x1 - bx) * (y1 - by);
      const TRGB mean{uint8_t(b / n), uint8_t(g / n), uint8_t(r / n)};
      for (int y = by; y < y1; ++y) std::fill(patch.PPixels_ie24RGB(bx, y), patch.PPixels_ie24RGB(x1, y), mean);
    }
}

void brighten(TIEBitmap& patch, int amount) {
  for (int y = 0; y < patch.Height(); ++y) {
    uint8_t* row = patch.ScanLine(y);
    // The sum is made in int, so 250 + 10 clamps to 255 instead of wrapping; row padding is not
    // touched.
    for (int i = 0; i < patch.Width() * 3; ++i) row[i] = vcl::ClampToByte(row[i] + amount);
  }
}

// The mode's effect on a patch (all modes but the smudge, which reads its blur elsewhere).
void applyEffect(TIEBitmap& e, const TIERetouchParams& p, QPoint centre, QPoint previous) {
  switch (p.RetouchMode) {
    case iermSmudge: IEBoxBlurPlane(e.ScanLine(0), e.Width(), e.Height(), 3, e.RowLen(), p.SmudgeBlur); break;
    case iermBlur: IEBlur(e, p.BlurRadius); break;
    case iermMotionBlur: {
      // Along the stroke; the screen's y runs down, the blur's angle counter-clockwise.
      const QPoint d = centre - previous;
      // A move of (10, 10), right and down on screen, gives -45 degrees; a brush that has not
      // moved has no direction and uses 0.
      const double angle = d.isNull() ? 0 : std::atan2(-double(d.y()), double(d.x())) * 180 / std::numbers::pi;
      IEMotionBlur(e, angle, kMotionSamples);
      break;
    }
    case iermAutoSharpen: IEAutoSharp(e, p.AutoSharpenIntensity, p.AutoSharpenRate); break;
    case iermSharpen: IESharpen(e, kSharpenIntensity, kSharpenNeighbourhood); break;
    case iermUnsharpen: IEUnsharpMask(e, kUnsharpRadius, kUnsharpAmount, kUnsharpThreshold); break;
    case iermSmooth: {
      TIEMedianParams m;
      m.WindowX = m.WindowY = 2 * p.SmoothRadius + 1;
      IEMedianFilter(e, m);
      break;
    }
    case iermPixelize: pixelize(e, p.PixelizeBlockSize); break;
    case iermBrightness: brighten(e, p.BrightnessAdjustment); break;
    // The cut is towards zero: 30 gives 76.5 and so 76, -30 gives -76.
    case iermSaturation: IESaturateBitmap(e, e, int(vcl::Trunc(p.SaturationAmount * 2.55L))); break;
    case iermWave: IEWave(e, kWaveAmplitude, kWaveLength, 0); break;
    case iermPencilSketch: IEPencilSketch(e, TIEPencilSketchParams{}); break;
  }
}

// Rounds down to a multiple of grid, for negative v too, since a margin can push the patch past
// the origin: -3 on a grid of 16 gives -16, where plain division would give 0.
int floorTo(int v, int grid) { return v >= 0 ? v - v % grid : v - ((v % grid) + grid) % grid; }

}  // namespace

// Clamping twice changes nothing, so the public functions can call each other with clamped values.
// A block size of at least 1 also keeps pixelize's loops advancing and floorTo's modulus off zero.
TIERetouchParams IERetouchClamped(const TIERetouchParams& in) {
  TIERetouchParams p = in;
  p.RetouchMode = TIERetouchMode(std::clamp(int(p.RetouchMode), 0, kIERetouchModeCount - 1));
  p.BrushShape = TIEBrushShape(std::clamp(int(p.BrushShape), 0, int(iebsRectangle)));
  p.BrushWidth = std::clamp(p.BrushWidth, 1, 150);
  p.BrushHeight = std::clamp(p.BrushHeight, 1, 150);
  p.Feathering = std::clamp(p.Feathering, 0, 150);
  p.Transparency = std::clamp(p.Transparency, 0, 255);
  p.SmudgePressure = std::clamp(p.SmudgePressure, 0, 20);
  p.SmudgeBlur = std::clamp(p.SmudgeBlur, 1, 5);
  p.BlurRadius = std::clamp(p.BlurRadius, 1, 30);
  p.AutoSharpenIntensity = std::clamp(p.AutoSharpenIntensity, 1, 100);
  // std::clamp would let a NaN through, so a non-finite rate falls back to the default.
  p.AutoSharpenRate = std::isfinite(p.AutoSharpenRate) ? std::clamp(p.AutoSharpenRate, 0.05, 1.0) : 0.25;
  p.SmoothRadius = std::clamp(p.SmoothRadius, 1, 30);
  p.PixelizeBlockSize = std::clamp(p.PixelizeBlockSize, 1, 30);
  p.SaturationAmount = std::clamp(p.SaturationAmount, -100, 100);
  p.BrightnessAdjustment = std::clamp(p.BrightnessAdjustment, -255, 255);
  return p;
}

QRect IERetouchBrushBox(const TIERetouchParams& in, QPoint centre, QSize size) {
  const TIERetouchParams p = IERetouchClamped(in);
  return QRect(centre.x() - p.BrushWidth / 2, centre.y() - p.BrushHeight / 2, p.BrushWidth, p.BrushHeight) &
         QRect(QPoint(0, 0), size);
}

double IERetouchShapeCoverage(const TIERetouchParams& in, int dx, int dy) {
  const TIERetouchParams p = IERetouchClamped(in);
  // An even side has its middle between two pixels.
  const double a = p.BrushWidth / 2.0, b = p.BrushHeight / 2.0;
  // With width 4 the box spans dx -2..1, and the half-pixel shift makes that -1.5..1.5, even on
  // both sides.
  const double gx = dx + (p.BrushWidth % 2 ? 0 : 0.5), gy = dy + (p.BrushHeight % 2 ? 0 : 0.5);
  // Distance to the edge in pixels, exact for the rectangle and scaled by the shorter half-axis
  // for the ellipse. A 35-pixel circle at dx 17 gives 0.5, so a feathering of 2 yields a coverage
  // of 0.25.
  const double edge = p.BrushShape == iebsRectangle
                          ? std::min(a - std::abs(gx), b - std::abs(gy))
                          : (1 - std::hypot(gx / a, gy / b)) * std::min(a, b);
  if (edge <= 0) return 0;
  return p.Feathering == 0 ? 1 : std::min(1.0, edge / p.Feathering);
}

QRect IERetouchDab(TIEBitmap& bmp, QPoint centre, QPoint previous, const TIERetouchParams& in) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return {};
  const TIERetouchParams p = IERetouchClamped(in);
  const QRect box = IERetouchBrushBox(p, centre, bmp.Rect().size());
  if (box.isEmpty() || p.Transparency == 0) return {};
  const QPoint pull = p.RetouchMode == iermSmudge ? centre - previous : QPoint();

  // The patch: what the effect reads for the box (and, smudging, where the brush stood before).
  const TReach reach = reachOf(p);
  // A smudge reads the box where the brush stood, each point held to the picture.
  const QRect before = box.translated(-pull);
  auto held = [&](QPoint q) {
    return QPoint(std::clamp(q.x(), 0, bmp.Width() - 1), std::clamp(q.y(), 0, bmp.Height() - 1));
  };
  // Holding both corners to the picture keeps this rectangle valid even when the earlier brush
  // position lay wholly outside.
  QRect read = box | QRect(held(before.topLeft()), held(before.bottomRight()));
  read.adjust(-reach.margin, -reach.margin, reach.margin, reach.margin);
  read.setLeft(floorTo(read.left(), reach.align));
  read.setTop(floorTo(read.top(), reach.align));
  if (reach.wholeCells) {
    // QRect's right and bottom are inclusive: with block 5, a right edge of 37 becomes 39, the
    // last pixel of its cell.
    read.setRight(floorTo(read.right(), reach.align) + reach.align - 1);
    read.setBottom(floorTo(read.bottom(), reach.align) + reach.align - 1);
  }
  read &= bmp.Rect();
  TIEBitmap e = bmp.Copy(read);
  if (e.HasAlphaChannel()) e.RemoveAlphaChannel();
  applyEffect(e, p, centre, previous);

  // The smudge defaults give 89 / 255 x 15 / 20, about 0.26.
  const double strength = p.Transparency / 255.0 * (p.RetouchMode == iermSmudge ? p.SmudgePressure / 20.0 : 1.0);
  for (int y = box.top(); y <= box.bottom(); ++y) {
    TRGB* out = bmp.PPixels_ie24RGB(box.left(), y);
    for (int x = box.left(); x <= box.right(); ++x, ++out) {
      const double c = IERetouchShapeCoverage(p, x - centre.x(), y - centre.y()) * strength;
      if (c <= 0) continue;
      // The same clamp as in held, so the lookup stays inside the patch; pull is zero for the
      // other modes.
      const int sx = std::clamp(x - pull.x(), 0, bmp.Width() - 1) - read.left();
      const int sy = std::clamp(y - pull.y(), 0, bmp.Height() - 1) - read.top();
      const TRGB t = *e.PPixels_ie24RGB(sx, sy);
      // As c lies in 0..1, the result stays between o and v and needs no clamp.
      auto mix = [c](uint8_t o, uint8_t v) { return uint8_t(o + vcl::Round((int(v) - int(o)) * (long double)c)); };
      *out = TRGB{mix(out->b, t.b), mix(out->g, t.g), mix(out->r, t.r)};
    }
  }
  return box;
}

QRect IERetouchLine(TIEBitmap& bmp, QPoint from, QPoint to, const TIERetouchParams& in) {
  const TIERetouchParams p = IERetouchClamped(in);
  // A 35-pixel brush gives a spacing of 8, so a 20-pixel move takes 3 dabs.
  const int spacing = std::max(1, std::min(p.BrushWidth, p.BrushHeight) / 4);
  const QPoint d = to - from;
  const int steps = std::max(1, int(std::ceil(std::hypot(d.x(), d.y()) / spacing)));
  QRect changed;
  QPoint last = from;
  for (int i = 1; i <= steps; ++i) {
    const QPoint at(from.x() + int(std::lround(double(d.x()) * i / steps)),
                    from.y() + int(std::lround(double(d.y()) * i / steps)));
    // Rounding can land two steps on one pixel; repeats are skipped except at the last step, so a
    // segment of zero length still paints one dab.
    if (at == last && i < steps) continue;
    changed |= IERetouchDab(bmp, at, last, p);
    last = at;
  }
  return changed;
}
