// Filters that compare a picture with a blurred copy of itself and change each
// pixel by the difference: smoothing, unsharp mask, clarity, local contrast.
// Every per-pixel pass writes only its own rows, so the row-band helper gives
// the same bytes on one thread as on many.
#include <algorithm>
#include <cmath>

#include "app/MyTools.h"
#include "imagepack/TIERenderOperation.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Numbers.h"

namespace mytools {
namespace {

// The pack's Gaussian blur takes a real radius; the box approximation works in
// whole pixels, so any positive radius blurs by at least one.
void GaussBlur(TIEBitmap& picture, double radius) {
  // Written as a negated test so that a NaN radius leaves the picture alone too, like zero and
  // negative ones.
  if (!(radius > 0)) return;
  BlurBitmap(picture, std::max(1, int(vcl::Round(radius))));
}

// One hit is enough. The match is case-sensitive, so 'r' does not count as 'R'.
bool Has(const QString& letters, std::initializer_list<char16_t> any) {
  for (char16_t c : any)
    if (letters.contains(QChar(c))) return true;
  return false;
}

// 24-bit working copy; false for an empty picture.
bool Prepare(TIEBitmap& picture) {
  if (picture.IsEmpty()) return false;
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  picture.Bits();  // own buffer before the bands write into it
  return true;
}

// Splits picture into the grey channel of the colour model (1 'K', 2 'L');
// returns the letter, or 0 when the picture stays RGB.
char16_t SplitFor(TIEBitmap& picture, int model) {
  // A split that fails falls through to the final return without replacing picture, so the caller
  // goes on with the RGB picture and MergeBack does nothing.
  TIEBitmap grey;
  if (model == 1 && SplitCMYK(picture, grey, QChar(u'K'), true)) {
    picture = std::move(grey);
    return u'K';
  }
  if (model == 2 && SplitLab(picture, grey, QChar(u'L'), true)) {
    picture = std::move(grey);
    return u'L';
  }
  return 0;
}

// Counterpart of SplitFor: letter must be what that call returned for the same picture. The
// picture is replaced only when the merge succeeds.
void MergeBack(TIEBitmap& picture, char16_t letter) {
  if (!letter) return;
  TIEBitmap rgb;
  const bool ok = letter == u'K' ? MergeCMYK(picture, rgb, QStringLiteral("K"))
                                 : MergeLab(picture, rgb, QStringLiteral("L"));
  if (ok) picture = std::move(rgb);
}

}  // namespace

// Averages length samples along a line through each pixel. Prepare runs before the length test, so
// a picture passed with length 1 or less is still converted to 24 bits.
void MotionBlurBitmap(TIEBitmap& picture, double angle, int length) {
  if (!Prepare(picture) || length <= 1) return;
  const TIEBitmap src = picture;
  picture.Bits();  // the copy shares the buffer: detach before the bands write
  const int w = picture.Width(), h = picture.Height();
  // Rows count downwards, so the sine is negated: 90 degrees steps towards smaller y, and growing
  // angles turn counter-clockwise on screen.
  const double a = angle * M_PI / 180.0, dx = std::cos(a), dy = -std::sin(a);
  const int half = length / 2;
  ForEachRowBand(h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* out = picture.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        int sb = 0, sg = 0, sr = 0;
        // The half-open range gives exactly length samples, which is why the sums are divided by
        // length: 5 runs from -2 to 2, 4 runs from -2 to 1.
        for (int i = -half; i < length - half; ++i) {
          // Samples past the border repeat the border pixel. Rounding may hit one pixel twice: at
          // 45 degrees, i = 1 and i = 2 are offsets of 0.71 and 1.41, both rounded to 1, so that
          // neighbour weighs double.
          const int sx = std::clamp(int(std::lround(x + i * dx)), 0, w - 1);
          const int sy = std::clamp(int(std::lround(y + i * dy)), 0, h - 1);
          const TRGB p = *src.PPixels_ie24RGB(sx, sy);
          sb += p.b, sg += p.g, sr += p.r;
        }
        out[x] = TRGB{uint8_t(sb / length), uint8_t(sg / length), uint8_t(sr / length)};
      }
    }
  });
}

// Reads from the copy src and writes to picture, so pixels that were already replaced never enter
// a later median.
void MedianBitmap(TIEBitmap& picture, int window, int threshold) {
  if (!Prepare(picture) || window <= 1) return;
  const TIEBitmap src = picture;
  picture.Bits();  // the copy shares the buffer: detach before the bands write
  const int w = picture.Width(), h = picture.Height();
  // An even window reaches one pixel further right and down: 3 gives -1..1, 4 gives -1..2. Either
  // way window * window samples are taken.
  const int lo = (window - 1) / 2, hi = window / 2;
  ForEachRowBand(h, [&](int y0, int y1) {
    // The sample lists belong to one band, so threads don't share them; clear() keeps their
    // capacity from pixel to pixel.
    std::vector<uint8_t> v[3];
    for (auto& c : v) c.reserve(size_t(window) * size_t(window));
    for (int y = y0; y < y1; ++y) {
      TRGB* out = picture.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        for (auto& c : v) c.clear();
        for (int j = -lo; j <= hi; ++j)
          for (int i = -lo; i <= hi; ++i) {
            const TRGB p = *src.PPixels_ie24RGB(std::clamp(x + i, 0, w - 1), std::clamp(y + j, 0, h - 1));
            v[0].push_back(p.b), v[1].push_back(p.g), v[2].push_back(p.r);
          }
        uint8_t* o = &out[x].b;
        for (int c = 0; c < 3; ++c) {
          // For a 3 x 3 window this is index 4 of 9, the true median; with an even count it is the
          // upper of the two middle values. Lists 0, 1, 2 are filled as blue, green, red to match
          // the byte order behind o.
          auto mid = v[c].begin() + v[c].size() / 2;
          std::nth_element(v[c].begin(), mid, v[c].end());
          // Only bytes that stand out from their surroundings by more than
          // the threshold are replaced, so fine detail survives.
          if (std::abs(int(o[c]) - int(*mid)) > threshold) o[c] = *mid;
        }
      }
    }
  });
}

// Mixes the blurred copy into bytes that differ from it by less than threshold. Flat areas become
// smoother while stronger edges keep their values; threshold 0 changes nothing.
void SoftenUSM(TIEBitmap& picture, int colourModel, const QString& letters, int threshold, double strength,
               double radius) {
  if (!Prepare(picture)) return;
  const char16_t split = SplitFor(picture, colourModel);
  picture.Bits();
  TIEBitmap blurred = picture;
  GaussBlur(blurred, radius);
  picture.Bits();
  const int s = int(vcl::Trunc(strength));
  // Indexed by i % 3 below, hence blue, green, red. After a split the letters L and K steer the
  // red byte of the grey picture.
  const bool ch[3] = {Has(letters, {u'B'}), Has(letters, {u'G'}), Has(letters, {u'R', u'L', u'K'})};
  const int w = picture.Width();
  ForEachRowBand(picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* o = &picture.PPixels_ie24RGB(0, y)->b;
      const uint8_t* u = &blurred.PPixels_ie24RGB(0, y)->b;
      // The strength is a share of 255, not a percentage, and must lie in 0..255 for the mix to
      // stay within a byte. With s = 128, a value of 100 and a blurred 110 give (100 * 127 + 110 *
      // 128) / 255 = 105.
      for (int i = 0; i < w * 3; ++i)
        if (ch[i % 3] && std::abs(int(o[i]) - int(u[i])) < threshold)
          o[i] = uint8_t((int(o[i]) * (255 - s) + int(u[i]) * s) / 255);
    }
  });
  MergeBack(picture, split);
}

// Builds a layer holding each byte's difference from the blur around middle grey, then blends it
// onto the unchanged picture.
void HighPassBlend(TIEBitmap& picture, int operation, int threshold, double opacity, double radius) {
  if (radius == 0 || !Prepare(picture)) return;
  TIEBitmap high = picture, blurred = picture;
  GaussBlur(blurred, radius);
  high.Bits();
  picture.Bits();
  const int w = picture.Width();
  // Relies on the two render operations that follow ielOverlay in the enumeration; the clamp keeps
  // operation within these three.
  const TIERenderOperation op = IEToRenderOperation(int(ielOverlay) + std::clamp(operation, 0, 2));
  // Opacity comes in percent and is cut, not rounded: 50 gives 127.5 and so 127.
  const int alpha = int(std::clamp<long long>(vcl::Trunc(static_cast<long double>(opacity) * 2.55L), 0, 255));
  ForEachRowBand(picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* p = &high.PPixels_ie24RGB(0, y)->b;
      const uint8_t* q = &blurred.PPixels_ie24RGB(0, y)->b;
      for (int i = 0; i < w * 3; ++i) {
        const int d = std::abs(int(p[i]) - int(q[i]));
        // Middle grey stands for no difference, so noise below the threshold has next to no effect
        // under overlay. For differences under 128 the sum 128 + p - q stays within 1..255 and
        // needs no clamping.
        if (d < threshold) p[i] = 128;
        else if (d < 128) p[i] = uint8_t(128 + int(p[i]) - int(q[i]));
      }
      // The layer's row is finished by the loop above, so it can be blended in the same pass, on
      // the same thread.
      IEBlendRow(op, high.PPixels_ie24RGB(0, y), nullptr, alpha, nullptr, picture.PPixels_ie24RGB(0, y), nullptr, w,
                 y);
    }
  });
}

// Sharpens a copy by pushing pixels away from their blurred value, with separate strengths for the
// dark and light sides of an edge. The blur is taken after the split, so both copies hold the same
// channel.
void UnsharpMaskView(TIEBitmap& picture, bool motionBlur, int colourModel, const QString& letters, int threshold,
                     double radius, double angle, double darkStrength, double lightStrength) {
  if (radius == 0 || !Prepare(picture)) return;
  const bool greyL = Has(letters, {u'K', u'L'});
  char16_t split = 0;
  // K wins when letters holds both K and L. The split depends on the letters here, whereas
  // colourModel decides further down which channels change.
  if (letters.contains(u'K')) split = SplitFor(picture, 1);
  else if (letters.contains(u'L')) split = SplitFor(picture, 2);
  TIEBitmap sharp = picture, blurred = picture;
  // For motion blur the radius is the length of the line in pixels, cut to a whole number.
  if (motionBlur) MotionBlurBitmap(blurred, angle, int(vcl::Trunc(radius)));
  else GaussBlur(blurred, radius);
  sharp.Bits();
  const float dark = float(darkStrength) / 100.0f, light = float(lightStrength) / 100.0f;
  const bool redDark = Has(letters, {u'R', u'L', u'K'});
  const bool red = colourModel < 4, greenBlue = colourModel == 0 || colourModel == 3;
  const int w = picture.Width(), h = picture.Height();
  // Brightness decides whether a pixel is an edge. With K or L it is the red byte alone, otherwise
  // the mean of the largest and smallest channel: (200, 100, 50) gives 125.
  auto bright = [&](const TRGB& p) {
    if (greyL) return double(p.r);
    const int mx = std::max({p.r, p.g, p.b}), mn = std::min({p.r, p.g, p.b});
    return (mx + mn) / 2.0;
  };
  ForEachRowBand(h, [&](int y0, int y1) {
    // The first and last rows of the picture keep their values, whichever band they fall in.
    for (int y = std::max(y0, 1); y < std::min(y1, h - 1); ++y) {
      TRGB* po = sharp.PPixels_ie24RGB(0, y);
      const TRGB* pb = blurred.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        const double o = bright(po[x]), b = bright(pb[x]);
        // With threshold 0, equal brightness meets both tests; the dark side is checked first, so
        // a pixel never gets both strengths.
        const bool darkEdge = b - threshold >= o && dark != 0;
        const bool lightEdge = !darkEdge && o >= b + threshold && light != 0;
        if (!darkEdge && !lightEdge) continue;
        double f = 1;
        // Fades the effect in just past the threshold instead of switching it on at once. With
        // threshold 10 and a blurred brightness of 100, a pixel at 90 gets half the difference, 89
        // gets 0.7, 88 gets 0.9 and 87 all of it.
        if (threshold > 3) {
          const double edge = darkEdge ? b - threshold : b + threshold, step = darkEdge ? -1 : 1;
          if (o == edge) f = 0.5;
          else if (o == edge + step) f = 0.7;
          else if (o == edge + 2 * step) f = 0.9;
        }
        const float strength = darkEdge ? dark : light;
        auto change = [&](uint8_t& p, uint8_t q) {
          const int delta = int(vcl::Trunc((int(p) - int(q)) * f));
          // Halo limit: the effective difference never exceeds 45 * strength.
          // Multiplying before dividing keeps 45 exact for whole strengths.
          double change = double(delta) * strength;
          // Value 100 over a blurred 20 at strength 1.5: the difference 80 gives 120, scaled by 45
          // / 80 to 67.5, so the result is 167 instead of 220.
          if (std::abs(delta) > 45) change = change * 45.0 / std::abs(delta);
          p = ClampByte(int(vcl::Trunc(change + p)));
        };
        // On light edges red changes whatever the letters say; on dark edges it needs R, L or K
        // among them.
        if (red && (lightEdge || redDark)) change(po[x].r, pb[x].r);
        if (greenBlue) {
          change(po[x].g, pb[x].g);
          change(po[x].b, pb[x].b);
        }
      }
    }
  });
  // For model 3 the sharpened copy passes on its luminosity only, blended onto picture, which
  // still holds the unsharpened colours.
  if (colourModel == 3) {
    picture.Bits();
    ForEachRowBand(h, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        IEBlendRow(ielLuminosity, sharp.PPixels_ie24RGB(0, y), nullptr, 255, nullptr, picture.PPixels_ie24RGB(0, y),
                   nullptr, w, y);
    });
  } else {
    picture = std::move(sharp);
  }
  MergeBack(picture, split);
}

// Works on the red byte alone; green and blue keep their values.
void LocalContrastUSM(TIEBitmap& picture, int threshold, double radius, double darkStrength, double lightStrength) {
  if (radius == 0 || !Prepare(picture)) return;
  TIEBitmap blurred = picture;
  GaussBlur(blurred, radius);
  picture.Bits();
  const int w = picture.Width();
  ForEachRowBand(picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = picture.PPixels_ie24RGB(0, y);
      const TRGB* q = blurred.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        const int R = p[x].r, B = q[x].r, v = std::abs(R - B);
        // Doubling both sides compares against half the threshold without fractions. With
        // threshold 10 and a blurred 100, red is lowered from 95 downwards but raised only from
        // 106 upwards, because the second test is strict.
        const bool down = 2 * B - threshold >= 2 * R && darkStrength != 0;
        if (!down && !(2 * B + threshold < 2 * R && lightStrength != 0)) continue;
        // The bound depends on the old value: for R = 120 it is 45 when lowering and 210 when
        // raising.
        const int limit = down ? (255 - R) / 3 : 255 - (255 - R) / 3;
        double s = (down ? darkStrength : lightStrength) / 100.0;
        bool flag = false;
        uint8_t r = 0;
        // Lowers the strength step by step until the new value lies inside
        // both 0..255 and the limit; a zero change always ends it.
        do {
          const int step = int(vcl::Trunc(v * s));
          // With v = 50 and strength 100 the steps tried are 50, 47, 45 and so on. The strength
          // shrinks by 5 % each round, so the step reaches 0 in the end.
          r = ClampByteFlagged(!down, limit, down ? R - step : R + step, flag);
          s *= 0.95;
        } while (r != R && flag);
        p[x].r = r;
      }
    }
  });
}

// Pixels near their blurred value are mixed with it by mixing / 255; pixels with an outlying
// channel are replaced by it.
void SmoothByThreshold(TIEBitmap& picture, bool red, bool green, bool blue, int threshold, double mixing,
                       double radius) {
  if ((!red && !green && !blue) || !Prepare(picture)) return;
  TIEBitmap blurred = picture;
  GaussBlur(blurred, radius);
  picture.Bits();
  const int m = int(vcl::Trunc(mixing));
  const bool ch[3] = {blue, green, red};
  const int w = picture.Width();
  ForEachRowBand(picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* po = picture.PPixels_ie24RGB(0, y);
      const TRGB* pb = blurred.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        uint8_t* o = &po[x].b;
        const uint8_t* b = &pb[x].b;
        bool outlier = false;
        for (int c = 0; c < 3; ++c) outlier |= ch[c] && std::abs(int(o[c]) - int(b[c])) > threshold;
        if (outlier) {
          // One selected channel beyond the threshold is enough, and then all three channels are
          // taken from the blur, including those not selected.
          po[x] = pb[x];
          continue;
        }
        for (int c = 0; c < 3; ++c)
          if (ch[c]) o[c] = uint8_t((int(o[c]) * (255 - m) + int(b[c]) * m) / 255);
      }
    }
  });
}

void BlurSelectedChannels(TIEBitmap& picture, bool red, bool green, bool blue, bool median, int threshold,
                          double radius) {
  if ((!red && !green && !blue) || !Prepare(picture)) return;
  TIEBitmap other = picture;
  // The median takes radius as its window width, so values below 2 leave the copy unfiltered. The
  // threshold matters only here; the Gaussian branch ignores it.
  if (median) MedianBitmap(other, int(vcl::Trunc(radius)), threshold);
  else GaussBlur(other, radius);
  picture.Bits();
  const int w = picture.Width();
  ForEachRowBand(picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* po = picture.PPixels_ie24RGB(0, y);
      const TRGB* pb = other.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        if (red) po[x].r = pb[x].r;
        if (green) po[x].g = pb[x].g;
        if (blue) po[x].b = pb[x].b;
      }
    }
  });
}

void ApplyBlurDiff(TImageEnView& view, TImageEnView& target, bool visiblePart,
                   const std::function<void(TIEBitmap&)>& filter) {
  TBusyCursor busy;
  const TIEBitmap& whole = view.IEBitmap();
  if (whole.IsEmpty()) return;
  if (!visiblePart) {
    // The filter works on a copy and target is assigned afterwards, so view and target may be the
    // same, and a filter that throws leaves target as it was.
    TIEBitmap work = whole;
    filter(work);
    target.IEBitmap() = std::move(work);
    target.Update();
    return;
  }
  const QWidget* port = view.viewport();
  // Floor and ceil widen the area to pixels that are only partly visible. QRect includes its
  // bottom right corner, hence the minus one: an edge at 50.7 becomes 51 and the last column is
  // 50.
  const QPoint a(int(std::floor(view.XScr2Bmp(0))), int(std::floor(view.YScr2Bmp(0))));
  const QPoint b(int(std::ceil(view.XScr2Bmp(port->width()))), int(std::ceil(view.YScr2Bmp(port->height()))));
  const QRect shown = QRect(a, b - QPoint(1, 1)).intersected(QRect(0, 0, whole.Width(), whole.Height()));
  if (shown.isEmpty()) return;
  // The filter sees the cut-out alone, so blurs near its rim repeat the rim instead of reading the
  // hidden pixels beyond it.
  TIEBitmap work = whole.Copy(shown);
  filter(work);
  target.IEBitmap().CopyRect(work, QRect(0, 0, work.Width(), work.Height()), shown.x(), shown.y());
  target.Update();
}

}  // namespace mytools
