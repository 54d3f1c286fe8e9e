/*
 * Builds shadows, edge ramps, colour keying and text for 24-bit pictures from their alpha plane.
 * The shadow and feather steps first take a packed copy of the alpha, turn it into a blurred mask
 * or a distance map, and then write the picture in row bands from that finished data. Text and
 * frames take the other route: they are drawn on a separate picture and laid over the target by
 * composeOver. For a layer, IEApplyLayerEffects runs first and IEAddLayerShadow last, since the
 * shadow is cast by the alpha the former leaves and may enlarge the picture.
 */
#include "imagepack/IEEffects.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "imagepack/IEBlur.h"
#include "imagepack/IEMix.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "vcl/Numbers.h"

namespace {

// A tightly packed copy (row stride equals the width) that later writes to the picture cannot
// change. A picture without an alpha plane counts as opaque, so callers need no separate case for
// it.
std::vector<uint8_t> alphaPlane(const TIEBitmap& b) {
  std::vector<uint8_t> a(size_t(b.Width()) * size_t(b.Height()), 255);
  if (!b.HasAlphaChannel()) return a;
  for (int y = 0; y < b.Height(); ++y) std::copy_n(b.AlphaScanLine(y), b.Width(), a.data() + size_t(y) * b.Width());
  return a;
}

// The plane moved by (dx, dy); what comes in from outside is `fill`.
std::vector<uint8_t> shifted(const std::vector<uint8_t>& p, int w, int h, int dx, int dy, uint8_t fill) {
  std::vector<uint8_t> out(p.size(), fill);
  for (int y = 0; y < h; ++y) {
    const int sy = y - dy;
    if (sy < 0 || sy >= h) continue;
    // Columns x0 to x1 - 1 of the output have a source inside the row. With w = 10, dx = 3 gives
    // 3..9, read from 0..6; dx = -3 gives 0..6, read from 3..9. When |dx| reaches w the range is
    // empty and the row keeps the fill.
    const int x0 = std::max(0, dx), x1 = std::min(w, w + dx);
    if (x1 > x0) std::copy_n(p.data() + size_t(sy) * w + (x0 - dx), x1 - x0, out.data() + size_t(y) * w + x0);
  }
  return out;
}

// Clamps while the value is still a wide integer, so the narrowing to int cannot overflow: 300
// becomes 250 and -1 becomes 0.
int blurRadius(double radius) { return int(std::clamp<long long>(vcl::Round(radius), 0, 250)); }

// above (24-bit with alpha) over below at `at`, straight alpha on both sides.
void composeOver(TIEBitmap& below, const TIEBitmap& above, QPoint at) {
  // Works on the overlap alone, so `at` may be negative or push part of the upper picture outside;
  // a row y of below reads row y - at.y() of above.
  const QRect r = QRect(at, QSize(above.Width(), above.Height())).intersected(below.Rect());
  if (r.isEmpty()) return;
  const bool belowAlpha = below.HasAlphaChannel();
  ie::ParallelRows(below, r.height(), [&](int y0, int y1) {
    for (int y = r.top() + y0; y < r.top() + y1; ++y) {
      TRGB* d = below.PPixels_ie24RGB(0, y);
      uint8_t* da = belowAlpha ? below.AlphaScanLine(y) : nullptr;
      const TRGB* s = above.PPixels_ie24RGB(0, y - at.y());
      const uint8_t* sa = above.AlphaScanLine(y - at.y());
      for (int x = r.left(); x < r.right() + 1; ++x) {
        const int sx = x - at.x();
        const int fa = sa ? sa[sx] : 255;
        // Besides saving work, this keeps the division in mix sound: past this point oa is at
        // least fa, which is above 0.
        if (fa == 0) continue;
        const int ba = da ? da[x] : 255;
        const int bw = ba * (255 - fa) / 255;  // what of the backdrop shows through
        const int oa = fa + bw;
        // Straight alpha: each colour is weighted by its share of the coverage and divided by the
        // total, rounded to nearest. With fa = 128 over ba = 128, bw is 63 and oa is 191, so f =
        // 200 over b = 100 gives 167. Over an opaque backdrop bw is 255 - fa and oa stays 255.
        auto mix = [&](int f, int b) { return uint8_t((f * fa + b * bw + oa / 2) / oa); };
        d[x] = TRGB{mix(s[sx].b, d[x].b), mix(s[sx].g, d[x].g), mix(s[sx].r, d[x].r)};
        if (da) da[x] = uint8_t(oa);
      }
    }
  });
}

// Felzenszwalb's exact squared distance along one line: d[q] = min over p of
// (q - p)^2 + f[p].
void distanceLine(const double* f, int n, double* d, std::vector<int>& v, std::vector<double>& z) {
  v.resize(size_t(n));
  z.resize(size_t(n) + 1);
  int k = 0;
  v[0] = 0;
  z[0] = -1e30;
  z[1] = 1e30;
  // The position where the parabolas of q and p meet; q is always greater than p here, so the
  // divisor is positive.
  auto cross = [&](int q, int p) { return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * q - 2.0 * p); };
  for (int q = 1; q < n; ++q) {
    double s = cross(q, v[size_t(k)]);
    while (s <= z[size_t(k)]) s = cross(q, v[size_t(--k)]);  // z[0] is below every crossing: stops there
    ++k;
    v[size_t(k)] = q;
    z[size_t(k)] = s;
    z[size_t(k) + 1] = 1e30;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[size_t(k) + 1] < q) ++k;
    const int p = v[size_t(k)];
    d[q] = double(q - p) * (q - p) + f[p];
  }
}

}  // namespace

QPoint IEShadowOffset(double angle, double distance) {
  const long double a = (long double)angle * 3.14159265358979323846L / 180.0L;
  // The sine is negated because picture rows count downward: angle 270 at distance 10 gives (0,
  // 10), a shadow straight below.
  return QPoint(int(vcl::Trunc(std::cos(a) * distance)), -int(vcl::Trunc(std::sin(a) * distance)));
}

QPoint IEAddSoftShadow(TIEBitmap& bmp, const TIESoftShadowParams& sp) {
  if (bmp.PixelFormat() != ie24RGB || bmp.IsEmpty()) return QPoint(0, 0);
  const int half = IEBoxHalfWidth(blurRadius(sp.Radius));
  // The limits bound how far AdaptSize can enlarge the picture, whatever offset is asked for.
  const int dx = std::clamp(sp.OffsetX, -4096, 4096), dy = std::clamp(sp.OffsetY, -4096, 4096);
  QPoint shift(0, 0);
  if (sp.AdaptSize) {
    // Three box passes reach three half-widths beyond the shape.
    const int reach = 3 * half;
    // Each side grows by the blur's reach, less the offset that leads away from it. With half = 2
    // and dx = 4 the reach is 6, so the left gains 2 columns and the right 10. A far enough offset
    // leaves the side behind the shape unchanged.
    const int left = std::max(0, reach - dx), right = std::max(0, reach + dx);
    const int top = std::max(0, reach - dy), bottom = std::max(0, reach + dy);
    if (left || right || top || bottom) {
      TIEBitmap grown(bmp.Width() + left + right, bmp.Height() + top + bottom, ie24RGB);
      grown.FillAlpha(0);
      grown.CopyRect(bmp, bmp.Rect(), left, top);
      bmp = grown;
      // The new top-left corner in the old picture's coordinates. Adding it to the picture's
      // position keeps the contents where they were.
      shift = QPoint(-left, -top);
    }
  }
  const int w = bmp.Width(), h = bmp.Height();
  // Taken after any growth, so that the mask, w and h all describe the same picture.
  const std::vector<uint8_t> alpha = alphaPlane(bmp);
  std::vector<uint8_t> shadow(alpha.size());
  // The mask is all or nothing: at threshold 128, alpha 127 casts no shadow and alpha 128 a full
  // one. Soft edges come from the blur alone.
  for (size_t i = 0; i < alpha.size(); ++i) shadow[i] = alpha[i] >= sp.AlphaThreshold ? 255 : 0;
  // Moving before blurring means that mask parts pushed off the plane no longer feed the blur. The
  // 0 here matches the 0 given to the blur: nothing beyond the picture casts.
  shadow = shifted(shadow, w, h, dx, dy, 0);
  IEBoxBlurPlane(shadow.data(), w, h, 1, size_t(w), half, 0);
  const TRGB c = TColor2TRGB(sp.Color);
  const int k = std::clamp(sp.Intensity, 0, 100);
  bmp.EnsureAlphaChannel();
  // The picture over its shadow ("over" compositing with straight alpha).
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      uint8_t* a = bmp.AlphaScanLine(y);
      for (int x = 0; x < w; ++x) {
        // At intensity 50 a full mask value gives sa = 127. Under a clear pixel that becomes the
        // new alpha with the pure shadow colour; under an opaque one sw is 0 and the pixel stays
        // as it was.
        const int fa = a[x], sa = shadow[size_t(y) * w + x] * k / 100;
        const int sw = sa * (255 - fa) / 255;  // the shadow's share where the picture lets it through
        const int oa = fa + sw;
        // Neither picture nor shadow is present, and dividing by oa would fail.
        if (oa == 0) continue;
        p[x].r = uint8_t((p[x].r * fa + c.r * sw) / oa);
        p[x].g = uint8_t((p[x].g * fa + c.g * sw) / oa);
        p[x].b = uint8_t((p[x].b * fa + c.b * sw) / oa);
        a[x] = uint8_t(oa);
      }
    }
  });
  return shift;
}

void IEAddInnerShadow(TIEBitmap& bmp, double radius, int dx, int dy, uint32_t color) {
  if (bmp.PixelFormat() != ie24RGB || bmp.IsEmpty()) return;
  const int w = bmp.Width(), h = bmp.Height();
  const std::vector<uint8_t> alpha = alphaPlane(bmp);
  // The transparent surroundings (and everything beyond the picture) cast it.
  std::vector<uint8_t> cast(alpha.size());
  // The inverse of the soft shadow's mask, but graded: a half-transparent pixel casts about half.
  // An opaque picture gives all zeros, so its shadow comes from beyond the borders alone, which is
  // why shifted and the blur both get 255. With dx = 5 the first five columns start out at full
  // strength.
  for (size_t i = 0; i < alpha.size(); ++i) cast[i] = uint8_t(255 - alpha[i]);
  cast = shifted(cast, w, h, std::clamp(dx, -4096, 4096), std::clamp(dy, -4096, 4096), 255);
  IEBoxBlurPlane(cast.data(), w, h, 1, size_t(w), IEBoxHalfWidth(std::max(1, blurRadius(radius))), 255);
  const TRGB c = TColor2TRGB(color);
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        const size_t i = size_t(y) * w + x;
        // Clear pixels keep their colour. The alpha itself is never written here, so the shape
        // stays the same.
        if (!alpha[i]) continue;
        p[x] = IEMix255(p[x], c, cast[i]);
      }
    }
  });
}

void IEFeatherEdges(TIEBitmap& bmp, int width) {
  if (bmp.PixelFormat() != ie24RGB || bmp.IsEmpty() || width <= 0) return;
  width = std::min(width, 255);
  // Exact distances to the nearest clear pixel, the picture framed by one
  // clear pixel all round so that its edges count as outside.
  const int w = bmp.Width(), h = bmp.Height(), gw = w + 2, gh = h + 2;
  const std::vector<uint8_t> alpha = alphaPlane(bmp);
  std::vector<float> cols(size_t(gw) * gh);
  // Stands for "no clear pixel here". It must stay far below the 1e30 sentinels in distanceLine,
  // or a crossing could fall past them and the popping loop would run below index 0.
  constexpr double kFar = 1e20;
  // First of two passes: squared distances within each column, bands being ranges of columns. The
  // frame puts a zero at both ends of every column, so each result is finite. The second pass runs
  // along the rows with these values as f, which adds the horizontal part and yields the exact
  // squared distance in the plane.
  ie::ParallelRows(gw, [&](int x0, int x1) {
    std::vector<double> f(static_cast<size_t>(gh)), d(static_cast<size_t>(gh)), z;
    std::vector<int> v;
    for (int gx = x0; gx < x1; ++gx) {
      for (int gy = 0; gy < gh; ++gy) {
        const int x = gx - 1, y = gy - 1;
        const bool inside = x >= 0 && y >= 0 && x < w && y < h && alpha[size_t(y) * w + x] > 0;
        f[size_t(gy)] = inside ? kFar : 0;
      }
      distanceLine(f.data(), gh, d.data(), v, z);
      for (int gy = 0; gy < gh; ++gy) cols[size_t(gy) * gw + gx] = float(std::min(d[size_t(gy)], 1e12));
    }
  });
  bmp.EnsureAlphaChannel();
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    std::vector<double> f(static_cast<size_t>(gw)), d(static_cast<size_t>(gw)), z;
    std::vector<int> v;
    for (int y = y0; y < y1; ++y) {
      // Row y + 1 and, further down, d[x + 1] skip the one-pixel frame.
      for (int gx = 0; gx < gw; ++gx) f[size_t(gx)] = cols[size_t(y + 1) * gw + gx];
      distanceLine(f.data(), gw, d.data(), v, z);
      uint8_t* a = bmp.AlphaScanLine(y);
      for (int x = 0; x < w; ++x) {
        if (!a[x]) continue;
        const double dist = std::sqrt(d[size_t(x) + 1]);
        if (dist >= width) continue;
        // Scales the existing alpha, so partly transparent pixels fade in proportion: with width
        // 4, an opaque pixel at distance 1 gets 63.75, rounded to 64.
        a[x] = uint8_t(vcl::Round((long double)a[x] * dist / width));
      }
    }
  });
}

// The bounds are tested per channel. If lo exceeds hi in any of them no pixel matches, though the
// alpha plane is still made.
void IESetTransparentColors(TIEBitmap& bmp, TRGB lo, TRGB hi, uint8_t alphaValue) {
  if (bmp.PixelFormat() != ie24RGB || bmp.IsEmpty()) return;
  bmp.EnsureAlphaChannel();
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* p = bmp.PPixels_ie24RGB(0, y);
      uint8_t* a = bmp.AlphaScanLine(y);
      for (int x = 0; x < bmp.Width(); ++x)
        if (p[x].r >= lo.r && p[x].r <= hi.r && p[x].g >= lo.g && p[x].g <= hi.g && p[x].b >= lo.b && p[x].b <= hi.b)
          a[x] = alphaValue;
    }
  });
}

// Changes colour and leaves alpha alone; lo = hi = 0, for example, recolours just the fully clear
// pixels.
void IESetAlphaRangePixelsColor(TIEBitmap& bmp, uint8_t lo, uint8_t hi, TRGB color) {
  if (bmp.PixelFormat() != ie24RGB || bmp.IsEmpty() || !bmp.HasAlphaChannel()) return;
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* p = bmp.PPixels_ie24RGB(0, y);
      const uint8_t* a = std::as_const(bmp).AlphaScanLine(y);
      for (int x = 0; x < bmp.Width(); ++x)
        if (a[x] >= lo && a[x] <= hi) p[x] = color;
    }
  });
}

void IEDrawOver(TIEBitmap& bmp, const std::function<void(QPainter&)>& draw) {
  if (bmp.PixelFormat() != ie24RGB || bmp.IsEmpty()) return;
  // Drawn on a clear sheet of the picture's size and laid over it, so that
  // the picture's own pixels never pass through premultiplied colour.
  QImage sheet(bmp.Width(), bmp.Height(), QImage::Format_ARGB32_Premultiplied);
  // A failed allocation shows up as a null image; throwing here leaves the picture untouched.
  if (sheet.isNull()) throw std::bad_alloc();
  sheet.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the sheet is read. Pixels that draw leaves clear
    // have alpha 0 and are skipped by composeOver.
    QPainter p(&sheet);
    draw(p);
  }
  composeOver(bmp, TIEBitmap::FromQImage(sheet), QPoint(0, 0));
}

QFont IETextFont(const TIETextOutParams& t) {
  QFont f(t.FontName);
  f.setPixelSize(IEFontPixelSize(t.Size));
  f.setBold(t.Bold);
  f.setItalic(t.Italic);
  f.setUnderline(t.Underline);
  if (!t.AntiAlias) f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

void IETextOut(TIEBitmap& bmp, int x, int y, const QString& text, const TIETextOutParams& t) {
  if (text.isEmpty()) return;
  IEDrawOver(bmp, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, t.AntiAlias);
    p.setRenderHint(QPainter::TextAntialiasing, t.AntiAlias);
    const QFont f = IETextFont(t);
    p.setFont(f);
    // Red sits in the lowest byte of the colour: 0x0000FF is pure red.
    p.setPen(QColor(int(t.Color & 0xFF), int((t.Color >> 8) & 0xFF), int((t.Color >> 16) & 0xFF)));
    // Translating before rotating makes (x, y) the pivot. Qt turns clockwise for positive angles,
    // hence the minus sign, and drawText places the baseline, so the ascent moves the text's top
    // edge onto the pivot.
    p.translate(x, y);
    p.rotate(-t.Angle);
    p.drawText(QPointF(0, QFontMetricsF(f).ascent()), text);
  });
}

void IEApplyLayerEffects(TIEBitmap& bmp, const TIELayerEffects& fx, bool imageLayer) {
  if (bmp.PixelFormat() != ie24RGB || bmp.IsEmpty()) return;
  if (imageLayer) {
    // Ground and frame are a rectangle drawn by the vector renderer, so that
    // their gradients are those of the shapes.
    TIELayer rect(ielkShape);
    rect.Vector().Shape = iesRectangle;
    rect.Width = bmp.Width();
    rect.Height = bmp.Height();
    rect.Effects.AntiAlias = fx.AntiAlias;
    if (fx.FillColor != IEColorNone) {
      rect.Effects.FillColor = fx.FillColor;
      rect.Effects.FillColor2 = fx.FillColor2;
      rect.Effects.FillGradient = fx.FillGradient;
      TIEBitmap ground = IERenderVectorLayer(rect);
      if (!ground.IsEmpty()) {
        // The picture goes over the ground, so the result forms in ground and then replaces bmp.
        composeOver(ground, bmp, QPoint(0, 0));
        bmp = ground;
      }
    }
    if (fx.BorderColor != IEColorNone && fx.BorderWidth > 0) {
      // Back to default effects, so that the fill set for the ground does not carry over into the
      // frame.
      rect.Effects = TIELayerEffects();
      rect.Effects.AntiAlias = false;  // a frame of whole pixels
      rect.Effects.BorderColor = fx.BorderColor;
      rect.Effects.BorderWidth = fx.BorderWidth;
      const TIEBitmap frame = IERenderVectorLayer(rect);
      if (!frame.IsEmpty()) composeOver(bmp, frame, QPoint(0, 0));
    }
  }
  // Feathering comes after ground and frame, so both fade at the edges with the picture. The glow
  // follows because it reads the feathered alpha as its mask. A feather width of 0 returns at
  // once.
  IEFeatherEdges(bmp, fx.EdgeFeather);
  if (fx.GlowEnabled) {
    const QPoint o = IEShadowOffset(fx.GlowAngle, fx.GlowDistance);
    IEAddInnerShadow(bmp, fx.GlowRadius, o.x(), o.y(), fx.GlowColor);
  }
}

// bmp may come back larger, so the caller has to take its new size and apply the returned shift to
// the layer's position.
QPoint IEAddLayerShadow(TIEBitmap& bmp, const TIELayerEffects& fx) {
  if (!fx.ShadowEnabled) return QPoint(0, 0);
  const QPoint o = IEShadowOffset(fx.ShadowAngle, fx.ShadowDistance);
  TIESoftShadowParams sp;
  sp.Radius = fx.ShadowRadius;
  sp.OffsetX = o.x();
  sp.OffsetY = o.y();
  sp.AdaptSize = true;
  sp.Color = fx.ShadowColor;
  sp.Intensity = fx.ShadowIntensity;
  sp.AlphaThreshold = 1;  // every visible pixel of the layer casts
  return IEAddSoftShadow(bmp, sp);
}
