/*
 * Provides the picture routines behind the painting and film-look dialogs, called with plain
 * values and knowing nothing of controls. Coarse painting and the pencil values merely translate
 * settings for the library, while vintage and bleach bypass handle the pixels here. Those two
 * leave an empty picture alone, convert other formats to 24 bits first and then work through the
 * rows in parallel bands, each band writing its own rows.
 */
#include "filters/PaintingEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "imagepack/IEBlur.h"
#include "imagepack/IEParallel.h"
#include "imagepack/TIERenderOperation.h"

namespace filters {

void CoarsePaint(TIEBitmap& picture, int radius, int style, bool stronger,
                 const std::function<void(int)>& progress) {
  IESymmetricNearestNeighbour(picture, {.Radius = std::clamp(radius, 1, 15), .Style = style, .Swap = stronger},
                              progress);
}

TIEPencilSketchParams EasyPencilParams(int staerke, int blur, bool gray) {
  TIEPencilSketchParams p;
  p.GrayScale = gray;
  p.LevelSteps = 2;
  p.MaxTextures = 25000;
  p.EdgeBlurAmount = blur;
  p.EdgeAmount = 0.5;
  p.LineThickness = staerke / 10.0;
  p.DarkeningFactor = 0.1;
  p.LineAlpha = 0.1;
  p.LineDensity = 0.5;
  p.Lightness = 4;
  p.AntialiasedLines = false;
  return p;
}

void VintageLook(TIEBitmap& picture, int blur, int opacity) {
  if (picture.IsEmpty()) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  const int w = picture.Width(), h = picture.Height();
  // The copy in screen mode over the picture: the blend table's own rule.
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<TRGB*>(picture.ScanLine(y));
      for (int x = 0; x < w; ++x) row[x] = IEBlendPixel(ielScreen, row[x], row[x], y);
    }
  });
  // Copied after the screen step, so the multiply layer starts from the lightened picture.
  // Blurring the copy leaves the picture beneath it sharp.
  TIEBitmap top = picture;
  if (blur > 0) IEBlur(top, blur);
  // The bands below share this copy; through a const reference they can read it but not write to
  // it.
  const TIEBitmap& topC = top;
  ie::ParallelRows(picture, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      IEBlendRow(ielMul, reinterpret_cast<const TRGB*>(topC.ScanLine(y)), nullptr, std::clamp(opacity, 0, 255),
                 nullptr, reinterpret_cast<TRGB*>(picture.ScanLine(y)), nullptr, w, y);
  });
}

// The clamp keeps the divisor between 25 and 50, so it cannot become zero. Position 25 gives gamma
// 1, and position 50 gives 2.
double BleachGamma(int position) { return 50.0 / (75 - std::clamp(position, 25, 50)); }

namespace {

// HSL of 0..1 channels (h in turns).
void toHSL(double r, double g, double b, double& h, double& s, double& l) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  l = (mx + mn) / 2;
  const double d = mx - mn;
  // A grey pixel has no hue, and the divisions below would divide by zero.
  if (d <= 0) {
    h = s = 0;
    return;
  }
  s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  // The largest channel picks the third of the colour circle. The added 6 keeps hues between blue
  // and red positive: r 1, g 0, b 0.5 gives -0.5 + 6 = 5.5, which is about 0.917 turns.
  if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
  else if (mx == g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  h /= 6;
}

double hueChannel(double p, double q, double t) {
  // The callers shift a hue of 0..1 by at most a third of a turn, so wrapping once is enough.
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

void fromHSL(double h, double s, double l, double& r, double& g, double& b) {
  if (s <= 0) {
    r = g = b = l;
    return;
  }
  // q is the highest and p the lowest level a channel can take: l 0.5 with s 1 gives q 1 and p 0.
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
  r = hueChannel(p, q, h + 1.0 / 3);
  g = hueChannel(p, q, h);
  b = hueChannel(p, q, h - 1.0 / 3);
}

}  // namespace

void BleachBypass(TIEBitmap& picture, int saturation, double gamma) {
  if (picture.IsEmpty()) return;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  const double cut = std::clamp(saturation, 0, 100) / 100.0;
  // Written as a negated comparison so that NaN is caught too, along with zero and negative
  // values.
  if (!(gamma > 0)) gamma = 1;
  // A table saves a pow call per channel. With gamma 2 the value 64 becomes 128, while 0 and 255
  // stay where they are.
  std::array<uint8_t, 256> lut;
  for (int v = 0; v < 256; ++v)
    lut[size_t(v)] = uint8_t(std::clamp(std::lround(255.0 * std::pow(v / 255.0, 1.0 / gamma)), 0L, 255L));
  const int w = picture.Width();
  ie::ParallelRows(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* p = picture.ScanLine(y);
      for (int x = 0; x < w; ++x, p += 3) {
        // Without a reduction the way through HSL and back is skipped, and the table alone acts on
        // the pixel.
        if (cut > 0) {
          double h, s, l, r, g, b;
          // The bytes lie in the order blue, green, red, so red is read from p[2].
          toHSL(p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, h, s, l);
          // The reduction is subtracted, not multiplied: with 30 percent a saturation of 0.7 drops
          // to 0.4, and 0.2 stops at 0, which is grey.
          fromHSL(h, std::max(0.0, s - cut), l, r, g, b);
          p[2] = uint8_t(std::lround(r * 255));
          p[1] = uint8_t(std::lround(g * 255));
          p[0] = uint8_t(std::lround(b * 255));
        }
        p[0] = lut[p[0]];
        p[1] = lut[p[1]];
        p[2] = lut[p[2]];
      }
    }
  });
}

}  // namespace filters
