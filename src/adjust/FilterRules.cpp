/*
 * Works out the filters' results on 24-bit pictures, with no window involved. Brightness, contrast
 * and gamma are folded into one 256-entry table that is applied to the rows in parallel, while
 * intensity, grey and noise go pixel by pixel through eachPixel. The picture routines start with
 * sameSize, which refuses an unsuitable source and otherwise gives the target its size. A slider
 * position becomes a gamma in GammaOf, and that gamma becomes a label or a table.
 */
#include "adjust/FilterRules.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "imagepack/IEParallel.h"
#include "mytools/MyTools.h"
#include "vcl/Numbers.h"

namespace filterform {

namespace {

// An empty source gives false too, and the target then stays as it was. With source and target the
// same object nothing is allocated, as that could discard the pixels about to be read.
bool sameSize(const TIEBitmap& source, TIEBitmap& target) {
  if (source.PixelFormat() != ie24RGB || source.IsEmpty()) return false;
  if (&source != &target && (target.Width() != source.Width() || target.Height() != source.Height() ||
                             target.PixelFormat() != ie24RGB))
    target.Allocate(source.Width(), source.Height(), ie24RGB);
  return true;
}

uint8_t clamp8(long long v) { return uint8_t(std::clamp<long long>(v, 0, 255)); }

// Runs f(in, out) for every pixel of source into target.
template <class F>
bool eachPixel(const TIEBitmap& source, TIEBitmap& target, F&& f) {
  if (!sameSize(source, target)) return false;
  for (int y = 0; y < source.Height(); ++y) {
    const TRGB* s = source.PPixels_ie24RGB(0, y);
    TRGB* t = target.PPixels_ie24RGB(0, y);
    for (int x = 0; x < source.Width(); ++x) f(s[x], t[x]);
  }
  return true;
}

}  // namespace

double GammaOf(int p) {
  if (p > 50) return (p - 50) / 10.0 + 1;
  if (p == 50) return 1.0;
  return 1 - (50 - p) / 60.0;
}

QString GammaText(double g) {
  if (g <= 0) return QStringLiteral("0.00");
  // The scale is the power of ten of the leading digit: 0.183 has scale 0.1, rounds to 2 of them
  // and reads 0.20, while 3.5 has scale 1 and reads 4.00.
  const double scale = std::pow(10.0, std::floor(std::log10(g)));
  return QString::number(std::round(g / scale) * scale, 'f', 2);
}

TTable GammaTable(double gamma) {
  TTable t{};
  const long double inv = 1.0L / gamma, top = std::pow(255.0L, inv);
  // With gamma 2, entry 64 is 8 x 255 / 15.97 = 127.7, so 128.
  for (int i = 1; i < 256; ++i) t[size_t(i)] = clamp8(vcl::Round(std::pow((long double)i, inv) * 255 / top));
  return t;
}

TTable BrightnessTable(int brightness) {
  TTable t{};
  for (int i = 0; i < 256; ++i) t[size_t(i)] = clamp8(i + brightness);
  return t;
}

bool BrightnessContrastGamma(const TIEBitmap& source, TIEBitmap& target, int brightness, int contrast,
                             const TTable& gamma) {
  if (!sameSize(source, target)) return false;
  // Every stage maps each channel on its own: one table of the whole chain.
  const TTable b = BrightnessTable(brightness);
  TTable chain{};
  for (int i = 0; i < 256; ++i) {
    int r = 0, g = 0, bl = 0;
    // Three equal channels go in, so r alone is read. The brightness is already clamped here: 250
    // + 20 enters the contrast as 255.
    mytools::ContrastPixel(b[size_t(i)], b[size_t(i)], b[size_t(i)], r, g, bl, contrast);
    chain[size_t(i)] = gamma[clamp8(r)];
  }
  const int w = source.Width();
  ie::ParallelRows(target, source.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* s = source.ScanLine(y);
      uint8_t* t = target.ScanLine(y);
      for (int i = 0; i < 3 * w; ++i) t[i] = chain[s[i]];
    }
  });
  return true;
}

bool IntensityRGB(const TIEBitmap& source, TIEBitmap& target, int red, int green, int blue) {
  return eachPixel(source, target, [&](const TRGB& s, TRGB& t) {
    t = TRGB{clamp8(s.b + blue), clamp8(s.g + green), clamp8(s.r + red)};
  });
}

bool GreyOfChannels(const TIEBitmap& source, TIEBitmap& target, bool red, bool green, bool blue, bool optimise) {
  const int n = int(red) + int(green) + int(blue);
  return eachPixel(source, target, [&](const TRGB& s, TRGB& t) {
    // Leaves before the division by n below.
    if (n == 0) {
      t = s;
      return;
    }
    uint8_t v = 0;
    if (n == 3 && optimise) v = clamp8(vcl::Round(0.33L * s.r + 0.56L * s.g + 0.11L * s.b));
    else v = uint8_t(((red ? s.r : 0) + (green ? s.g : 0) + (blue ? s.b : 0)) / n);
    t = TRGB{v, v, v};
  });
}

bool AddNoise(const TIEBitmap& source, TIEBitmap& target, int position, bool coloured, std::mt19937& random) {
  // Position 40 gives a = 400 and h = 200, so offsets from -200 to 199.
  const int a = std::clamp(position, 0, 100) * 10, h = a / 2;
  // Random(0) gives 0.
  auto offset = [&] { return a > 0 ? int(std::uniform_int_distribution<int>(0, a - 1)(random)) - h : 0; };
  return eachPixel(source, target, [&](const TRGB& s, TRGB& t) {
    if (coloured) {
      const int db = offset(), dg = offset(), dr = offset();
      t = TRGB{clamp8(s.b + db), clamp8(s.g + dg), clamp8(s.r + dr)};
    } else {
      const int d = offset();
      t = TRGB{clamp8(s.b + d), clamp8(s.g + d), clamp8(s.r + d)};
    }
  });
}

}  // namespace filterform
