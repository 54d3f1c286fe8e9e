// Filters that compare a picture with a blurred copy of itself and change each
// pixel by the difference: smoothing, unsharp mask, clarity, local contrast.
// Every per-pixel pass writes only its own rows, so the row-band helper gives
// the same bytes on one thread as on many.
#include <algorithm>
#include <cmath>
#include <utility>

#include "imagepack/IEBlur.h"
#include "imagepack/IEGaussian.h"
#include "imagepack/TIERenderOperation.h"
#include "imagepack/view/TImageEnView.h"
#include "mytools/MyTools.h"
#include "vcl/Numbers.h"

namespace mytools {
namespace {

// 24-bit working picture; false for an empty one.
bool Prepare(TIEBitmap& picture) {
  if (picture.IsEmpty()) return false;
  // The pixel loops below step three bytes per pixel, so a picture in another format is converted
  // in place before any work copy is made from it.
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  return true;
}

// Splits picture into the grey channel of the colour model (CMYK: 'K', Lab:
// 'L'); returns the letter, or 0 when the picture stays RGB.
char16_t SplitFor(TIEBitmap& picture, TBlurDiffModel model) {
  TIEBitmap grey;
  // Rebuilding also fills the shared CMYK work picture. MergeBack takes C, M and Y from there, so
  // no other split may run between the two calls.
  if (model == TBlurDiffModel::CMYK && SplitCMYK(picture, grey, QChar(u'K'), true)) {
    picture = std::move(grey);
    return u'K';
  }
  if (model == TBlurDiffModel::Lab && SplitLab(picture, grey, QChar(u'L'), true)) {
    picture = std::move(grey);
    return u'L';
  }
  // A split that fails also ends here, and the filter then runs on the RGB bytes with no merge
  // afterwards.
  return 0;
}

// The sharpening family's blur: the dialogs' radius is the Gaussian's spread
// itself, in tenths of a pixel, so 0.3 and 1.4 give different masks (the
// box blur would round both to one box width).
void GaussBlur(TIEBitmap& picture, double radius) { IEGaussianBlur(picture, radius); }

// Counterpart of SplitFor: only the red byte of the filtered grey picture is read as the new K or
// L, and the other components come from the work picture that the split left behind.
void MergeBack(TIEBitmap& picture, char16_t letter) {
  if (!letter) return;
  TIEBitmap rgb;
  const bool ok = letter == u'K' ? MergeCMYK(picture, rgb, QStringLiteral("K"))
                                 : MergeLab(picture, rgb, QStringLiteral("L"));
  if (ok) picture = std::move(rgb);
}

// The byte order of a pixel is blue, green, red: which of them a channel set
// lets change. The grey channel of a split lies in the red byte.
struct ByteMask {
  // In memory order, so that b, g and r can serve as byte offsets 0, 1 and 2 within a pixel.
  bool b, g, r;
};
ByteMask BytesOf(TBlurDiffChannels c) {
  return ByteMask{(c & bdBlue) != 0, (c & bdGreen) != 0, (c & (bdRed | bdLabL | bdBlackK)) != 0};
}

}  // namespace

// Matching is case-sensitive and unknown letters are ignored: "RL" gives bdRed | bdLabL, an empty
// string gives 0.
TBlurDiffChannels BlurDiffChannels(const QString& letters) {
  TBlurDiffChannels out = 0;
  static constexpr struct {
    char16_t letter;
    TBlurDiffChannel bit;
  } kLetters[] = {{u'R', bdRed}, {u'G', bdGreen}, {u'B', bdBlue}, {u'L', bdLabL}, {u'K', bdBlackK}};
  for (const auto& l : kLetters)
    if (letters.contains(QChar(l.letter))) out |= l.bit;
  return out;
}

// Mixes the blurred value into the bytes that differ from it by less than the threshold, so strong
// edges stay sharp. A threshold of 0 changes nothing.
void SoftenUSM(TIEBitmap& picture, const TSoftenParams& p) {
  if (!Prepare(picture)) return;
  const char16_t split = SplitFor(picture, p.Model);
  // Copied after the split, so that the blur sees the same grey channel that the loop compares it
  // with.
  TIEBitmap blurred = picture;
  IEBlur(blurred, p.Radius);
  // Weight of the blurred value in 255ths; the mix stays within a byte for 0..255. With s = 51, a
  // byte of 100 and a blurred 110 give (100 * 204 + 110 * 51) / 255 = 102.
  const int s = int(vcl::Trunc(p.Strength));
  const ByteMask m = BytesOf(p.Channels);
  const bool ch[3] = {m.b, m.g, m.r};
  const int w = picture.Width();
  ForEachRowBand(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* o = picture.ScanLine(y);
      const uint8_t* u = std::as_const(blurred).ScanLine(y);
      for (int i = 0; i < w * 3; ++i)
        if (ch[i % 3] && std::abs(int(o[i]) - int(u[i])) < p.Threshold)
          o[i] = uint8_t((int(o[i]) * (255 - s) + int(u[i]) * s) / 255);
    }
  });
  MergeBack(picture, split);
}

void HighPassBlend(TIEBitmap& picture, const THighPassParams& p) {
  if (p.Radius == 0 || !Prepare(picture)) return;
  // high begins as the plain picture and is turned row by row into the high-pass layer, which is
  // then blended over picture.
  TIEBitmap high = picture, blurred = picture;
  IEBlur(blurred, p.Radius);
  const int w = picture.Width();
  // The blend choice counts on from overlay, so the three operations must stay neighbours in the
  // enumeration.
  const TIERenderOperation op = IEToRenderOperation(int(ielOverlay) + std::clamp(int(p.Blend), 0, 2));
  // Percent to 0..255, cut toward zero: 50 becomes 127.
  const int alpha = int(std::clamp<long long>(vcl::Trunc(static_cast<long double>(p.Opacity) * 2.55L), 0, 255));
  // Both pictures are written in the bands, so both are handed to the helper.
  ForEachRowBand({&high, &picture}, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* h = high.ScanLine(y);
      const uint8_t* q = std::as_const(blurred).ScanLine(y);
      for (int i = 0; i < w * 3; ++i) {
        const int d = std::abs(int(h[i]) - int(q[i]));
        // Small differences become mid grey, the middle of the layer's range. Others are stored
        // around it: 120 against a blurred 100 gives 148. From a difference of 128 on, where the
        // sum could leave the byte, the picture's own value stays in the layer.
        if (d < p.Threshold) h[i] = 128;
        else if (d < 128) h[i] = uint8_t(128 + int(h[i]) - int(q[i]));
      }
      IEBlendRow(op, high.PPixels_ie24RGB(0, y), nullptr, alpha, nullptr, picture.PPixels_ie24RGB(0, y), nullptr, w,
                 y);
    }
  });
}

void UnsharpMaskView(TIEBitmap& picture, const TUnsharpParams& p) {
  if (p.Radius == 0 || !Prepare(picture)) return;
  // The channel bits, not the model, decide on the grey split, and K wins when both K and L are
  // set.
  const bool greyL = (p.Channels & (bdBlackK | bdLabL)) != 0;
  char16_t split = 0;
  if (p.Channels & bdBlackK) split = SplitFor(picture, TBlurDiffModel::CMYK);
  else if (p.Channels & bdLabL) split = SplitFor(picture, TBlurDiffModel::Lab);
  // The result goes into sharp, while picture keeps the unsharpened pixels for the luminosity
  // blend at the end.
  TIEBitmap sharp = picture, blurred = picture;
  if (p.MotionBlur) IEMotionBlur(blurred, p.Angle, int(vcl::Trunc(p.Radius)));
  else GaussBlur(blurred, p.Radius);
  const float dark = float(p.DarkStrength) / 100.0f, light = float(p.LightStrength) / 100.0f;
  const bool redDark = BytesOf(p.Channels).r;
  const bool greenBlue = p.Model == TBlurDiffModel::RGB || p.Model == TBlurDiffModel::RGBLuminance;
  const int threshold = p.Threshold;
  const int w = picture.Width(), h = picture.Height();
  // Brightness that decides about an edge: the red byte for a grey channel, otherwise the middle
  // between the largest and smallest byte. 200, 100, 50 gives 125; results may end in .5.
  auto bright = [&](const TRGB& q) {
    if (greyL) return double(q.r);
    const int mx = std::max({q.r, q.g, q.b}), mn = std::min({q.r, q.g, q.b});
    return (mx + mn) / 2.0;
  };
  ForEachRowBand(sharp, h, [&](int y0, int y1) {
    // The first and last rows are left as they are, so a picture of fewer than three rows is not
    // sharpened.
    for (int y = std::max(y0, 1); y < std::min(y1, h - 1); ++y) {
      TRGB* po = sharp.PPixels_ie24RGB(0, y);
      const TRGB* pb = std::as_const(blurred).PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        const double o = bright(po[x]), b = bright(pb[x]);
        // The pixel is darker than its surroundings by at least the threshold. A strength of 0
        // switches that side off. With threshold 0 and equal brightness the dark side wins,
        // because it is tested first.
        const bool darkEdge = b - threshold >= o && dark != 0;
        const bool lightEdge = !darkEdge && o >= b + threshold && light != 0;
        if (!darkEdge && !lightEdge) continue;
        if (p.Plus) {
          const double s = (darkEdge ? p.DarkStrength : p.LightStrength) / 100.0;
          const double edge = darkEdge ? b - threshold : b + threshold, step = darkEdge ? -1 : 1;
          // From threshold 6 on the effect sets in gradually. With a blurred brightness of 120 and
          // a threshold of 10, a dark pixel of 110 gets a third of the change, 109 half and 108
          // all of it. In-between values such as 109.5 match no step and get the full change.
          const int divisor = threshold < 6 ? 1 : o == edge ? 3 : o == edge + step ? 2 : 1;
          auto plus = [&](uint8_t& c, uint8_t q) {
            const int d = int(vcl::Trunc((int(c) - int(q)) * s)) / divisor;  // cut toward zero
            c = ClampByte(c + d);
          };
          if (lightEdge || redDark) plus(po[x].r, pb[x].r);
          if (greenBlue) {
            plus(po[x].g, pb[x].g);
            plus(po[x].b, pb[x].b);
          }
          continue;
        }
        double f = 1;
        // The same gradual onset in three steps, here from threshold 4 on: 0.5 at the edge value,
        // then 0.7 and 0.9 for the next two whole steps away from the blur.
        if (threshold > 3) {
          const double edge = darkEdge ? b - threshold : b + threshold, step = darkEdge ? -1 : 1;
          if (o == edge) f = 0.5;
          else if (o == edge + step) f = 0.7;
          else if (o == edge + 2 * step) f = 0.9;
        }
        const float strength = darkEdge ? dark : light;
        auto change = [&](uint8_t& c, uint8_t q) {
          const int delta = int(vcl::Trunc((int(c) - int(q)) * f));
          // Halo limit: the effective difference never exceeds 45 * strength.
          // Multiplying before dividing keeps 45 exact for whole strengths.
          double moved = double(delta) * strength;
          // A delta of 60 at strength 1.5 would move the byte by 90; limited, it moves by 90 * 45
          // / 60 = 67.5.
          if (std::abs(delta) > 45) moved = moved * 45.0 / std::abs(delta);
          // The byte is added before the cut, so fractions are dropped from the new value and not
          // from the change: 100 - 10.5 becomes 89.
          c = ClampByte(int(vcl::Trunc(moved + c)));
        };
        // Red in every colour model (at a dark edge only when the channels
        // name it); green and blue in the RGB models.
        if (lightEdge || redDark) change(po[x].r, pb[x].r);
        if (greenBlue) {
          change(po[x].g, pb[x].g);
          change(po[x].b, pb[x].b);
        }
      }
    }
  });
  // Only the luminosity of the sharpened copy is laid over the untouched picture, so that
  // sharpening the three bytes separately does not shift the colours.
  if (p.Model == TBlurDiffModel::RGBLuminance) {
    ForEachRowBand(picture, h, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        IEBlendRow(ielLuminosity, std::as_const(sharp).PPixels_ie24RGB(0, y), nullptr, 255, nullptr,
                   picture.PPixels_ie24RGB(0, y), nullptr, w, y);
    });
  } else {
    picture = std::move(sharp);
  }
  MergeBack(picture, split);
}

// Measures and changes the red byte alone; green and blue keep their values.
void LocalContrastUSM(TIEBitmap& picture, const TLocalContrastParams& p) {
  if (p.Radius == 0 || !Prepare(picture)) return;
  TIEBitmap blurred = picture;
  IEBlur(blurred, p.Radius);
  const int w = picture.Width();
  const int threshold = p.Threshold;
  ForEachRowBand(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* px = picture.PPixels_ie24RGB(0, y);
      const TRGB* q = std::as_const(blurred).PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        const int R = px[x].r, B = q[x].r, v = std::abs(R - B);
        // Both sides are doubled, so a threshold of 10 stands for a difference of 5. The dark side
        // includes that difference, the light side needs more: against a blurred 100, a value of
        // 105 stays and 106 is raised.
        const bool down = 2 * B - threshold >= 2 * R && p.DarkStrength != 0;
        if (!down && !(2 * B + threshold < 2 * R && p.LightStrength != 0)) continue;
        // Bounds the new value by the distance to white: for R = 100 no lower than 51 or no higher
        // than 204. Below R = 64 the lower bound lies above R itself, so such pixels are never
        // darkened.
        const int limit = down ? (255 - R) / 3 : 255 - (255 - R) / 3;
        double s = (down ? p.DarkStrength : p.LightStrength) / 100.0;
        bool flag = false;
        uint8_t r = 0;
        // Lowers the strength step by step until the new value lies inside
        // both 0..255 and the limit; a zero change always ends it.
        do {
          // R = 200, B = 150 and strength 200 first try 300, against a limit of 237. After 19
          // reductions the step is 37 and 237 is accepted.
          const int step = int(vcl::Trunc(v * s));
          r = ClampByteFlagged(!down, limit, down ? R - step : R + step, flag);
          s *= 0.95;
        } while (r != R && flag);
        px[x].r = r;
      }
    }
  });
}

void SmoothByThreshold(TIEBitmap& picture, const TSmoothParams& p) {
  // The L and K bits are dropped, because BytesOf would turn them into the red byte.
  const ByteMask m = BytesOf(p.Channels & bdRGB);
  if ((!m.r && !m.g && !m.b) || !Prepare(picture)) return;
  TIEBitmap blurred = picture;
  IEBlur(blurred, p.Radius);
  const int mix = int(vcl::Trunc(p.Mixing));
  const bool ch[3] = {m.b, m.g, m.r};
  const int w = picture.Width();
  ForEachRowBand(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* po = picture.PPixels_ie24RGB(0, y);
      const TRGB* pb = std::as_const(blurred).PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        uint8_t* o = &po[x].b;
        const uint8_t* b = &pb[x].b;
        bool outlier = false;
        // One named channel beyond the threshold is enough to make the whole pixel an outlier.
        for (int c = 0; c < 3; ++c) outlier |= ch[c] && std::abs(int(o[c]) - int(b[c])) > p.Threshold;
        if (outlier) {
          // Replaces all three bytes, including channels that are not named, so that the pixel
          // takes one consistent colour from the blur.
          po[x] = pb[x];
          continue;
        }
        for (int c = 0; c < 3; ++c)
          if (ch[c]) o[c] = uint8_t((int(o[c]) * (255 - mix) + int(b[c]) * mix) / 255);
      }
    }
  });
}

void BlurSelectedChannels(TIEBitmap& picture, const TChannelBlurParams& p) {
  const ByteMask m = BytesOf(p.Channels & bdRGB);
  if ((!m.r && !m.g && !m.b) || !Prepare(picture)) return;
  // The filter runs on all channels of a copy; only the named bytes are carried over afterwards.
  TIEBitmap other = picture;
  if (p.Median) {
    const int window = int(vcl::Trunc(p.Radius));
    IEMedianFilter(other, TIEMedianParams{window, window, p.Threshold});
  } else {
    IEBlur(other, p.Radius);
  }
  const int w = picture.Width();
  ForEachRowBand(picture, picture.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* po = picture.PPixels_ie24RGB(0, y);
      const TRGB* pb = std::as_const(other).PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        if (m.r) po[x].r = pb[x].r;
        if (m.g) po[x].g = pb[x].g;
        if (m.b) po[x].b = pb[x].b;
      }
    }
  });
}

void ApplyBlurDiff(TImageEnView& view, TImageEnView& target, bool visiblePart,
                   const std::function<void(TIEBitmap&)>& filter) {
  TBusyCursor busy;
  const TIEBitmap& whole = view.IEBitmap();
  if (whole.IsEmpty()) return;
  // The filter gets a copy, so the view's picture stays intact while it runs.
  if (!visiblePart) {
    TIEBitmap work = whole;
    filter(work);
    target.IEBitmap() = std::move(work);
    target.Update();
    return;
  }
  const QWidget* port = view.viewport();
  // Rounded outward, so that pixels only partly in view count as visible. The far corner is
  // exclusive while QRect's is inclusive, hence the minus 1 below: 10.2 to 50.6 covers columns 10
  // to 50.
  const QPoint a(int(std::floor(view.XScr2Bmp(0))), int(std::floor(view.YScr2Bmp(0))));
  const QPoint b(int(std::ceil(view.XScr2Bmp(port->width()))), int(std::ceil(view.YScr2Bmp(port->height()))));
  const QRect shown = QRect(a, b - QPoint(1, 1)).intersected(QRect(0, 0, whole.Width(), whole.Height()));
  if (shown.isEmpty()) return;
  // The filter sees only this cut-out, so a blur near its border knows nothing of the pixels
  // beyond it.
  TIEBitmap work = whole.Copy(shown);
  filter(work);
  // Written back at the place it was cut from; the rest of the target's picture is kept.
  target.IEBitmap().CopyRect(work, QRect(0, 0, work.Width(), work.Height()), shown.x(), shown.y());
  target.Update();
}

}  // namespace mytools
