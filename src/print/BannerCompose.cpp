#include "print/BannerCompose.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "imagepack/IEEffects.h"
#include "imagepack/IEResample.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/IEBlur.h"
#include "imagepack/IEMix.h"
#include "imagepack/IEParallel.h"

namespace banner {

int BandHeight(int width, int permille) { return int(qint64(width) * permille / 1000); }

int TextX(int horizontal, int w, int tw) {
  switch (horizontal) {
    case bhCenter: return w - tw / 2;
    case bhRight: return 2 * w - tw - 25;
    default: return 10;
  }
}

int TextY(int vertical, int b, int th) {
  switch (vertical) {
    case bvMiddle: return b - th / 2;
    case bvBottom: return b - th / 3;
    default: return 0;
  }
}

QPoint ShadowOffset(int direction, int d) {
  static const QPoint unit[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {0, 0}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  const QPoint u = unit[std::clamp(direction, 0, 8)];
  return {u.x() * d, u.y() * d};
}

namespace {

TIETextOutParams fontOf(const TBannerText& t) {
  TIETextOutParams f;
  f.FontName = t.FontName;
  f.Size = 2.0 * t.FontSize;
  f.Color = t.Color;
  f.Bold = t.Bold, f.Italic = t.Italic, f.Underline = t.Underline;
  return f;
}

// The inner shadow of an opaque picture only reaches its edges: it is made
// on four border strips, each twice as deep as the shadow reaches, and only
// their outer halves are copied back, which gives the very pixels of the
// whole-picture routine at a fraction of its memory and time.
}  // namespace

void EdgeInnerShadow(TIEBitmap& b, const QRect& area, double radius, int dx, int dy, uint32_t color) {
  const int reach = 3 * IEBoxHalfWidth(std::max(1, int(std::lround(radius)))) + std::abs(dx) + std::abs(dy) + 2;
  const int w = area.width(), h = area.height();
  if (b.HasAlphaChannel() || 4 * reach >= std::min(w, h)) {
    TIEBitmap part = area == b.Rect() ? b : b.Copy(area);
    IEAddInnerShadow(part, radius, dx, dy, color);
    if (area == b.Rect())
      b = std::move(part);
    else
      b.CopyRect(part, part.Rect(), area.x(), area.y());
    return;
  }
  const int depth = 2 * reach;
  const QRect strips[] = {{0, 0, w, depth}, {0, h - depth, w, depth}, {0, 0, depth, h}, {w - depth, 0, depth, h}};
  const QRect kept[] = {{0, 0, w, reach}, {0, h - reach, w, reach}, {0, 0, reach, h}, {w - reach, 0, reach, h}};
  TIEBitmap done[4];
  for (int i = 0; i < 4; ++i) {
    done[i] = b.Copy(strips[i].translated(area.topLeft()));
    IEAddInnerShadow(done[i], radius, dx, dy, color);
  }
  for (int i = 0; i < 4; ++i)
    b.CopyRect(done[i], kept[i].translated(-strips[i].topLeft()), area.x() + kept[i].x(), area.y() + kept[i].y());
}

namespace {

// A frame inside a picture: soft is one blurred inner shadow of that
// radius (twice when asked), hard two unblurred ones cast from both sides.
void innerFrame(TIEBitmap& b, const QRect& area, int size, bool soft, double softRadius, int softPasses,
                uint32_t color, bool strips = true) {
  if (size <= 0) return;
  auto shadow = [&](double r, int dx, int dy) {
    if (strips)
      EdgeInnerShadow(b, area, r, dx, dy, color);
    else
      IEAddInnerShadow(b, r, dx, dy, color);
  };
  if (soft) {
    for (int i = 0; i < softPasses; ++i) shadow(softRadius, 0, 0);
  } else {
    shadow(0, size, size);
    shadow(0, -size, -size);
  }
}

// above (with alpha) laid over out at (x0, y0).
void layOver(TIEBitmap& out, const TIEBitmap& above, int x0, int y0) {
  const int w = std::min(out.Width() - x0, above.Width());
  const int rows = std::min(above.Height(), out.Height() - y0);
  ie::ParallelRows(out, rows, [&](int r0, int r1) {
    for (int r = r0; r < r1; ++r) {
      TRGB* d = out.PPixels_ie24RGB(x0, y0 + r);
      const TRGB* s = above.PPixels_ie24RGB(0, r);
      const uint8_t* a = above.AlphaScanLine(r);
      for (int x = 0; x < w; ++x)
        if (a[x]) d[x] = IEMix255(d[x], s[x], a[x]);
    }
  });
}

// The framed band at W x B: drawn at twice the size, framed, reduced. Its
// frame only reaches the edges and the rest is its plain colour, so the
// band is made at a small size that keeps keep result pixels at each edge
// and one middle pixel further than the frame's and the filter's reach from
// both: every row and column between the edges repeats that middle one,
// which gives the very pixels of the whole band at a fraction of the work.
// It is written at row y0 of out, which is W wide.
void framedBand(TIEBitmap& out, int y0, int B, uint32_t colour, const TBannerParams& p, TResampleFilter filter,
                bool whole) {
  const int W = out.Width();
  const int R = p.BandFrame;
  auto reduced = [&](int w2, int h2) {
    TIEBitmap s(w2, h2);
    s.Fill(colour);
    innerFrame(s, s.Rect(), R, p.BandFrameSoft, R, 1, p.BandFrameColor, !whole);
    return IEResample(s, w2 / 2, h2 / 2, filter);
  };
  // Double-size rows the frame reaches, and the filter's reach on top.
  const int reach = (p.BandFrameSoft ? 3 * IEBoxHalfWidth(std::max(1, R)) : 3 + 2 * R) + 2 + 8;
  const int keep = (reach + 1) / 2;  // result rows (columns) kept at each edge
  if (whole || 4 * keep >= std::min(W, B)) {
    const TIEBitmap band = reduced(2 * W, 2 * B);
    out.CopyRect(band, band.Rect(), 0, y0);
    return;
  }
  const int n = 2 * keep + 1;  // the small band's size: both edges and the middle pixel
  const TIEBitmap small = reduced(2 * n, 2 * n);
  auto from = [&](int v, int size) { return v < keep ? v : v >= size - keep ? n - (size - v) : keep; };
  ie::ParallelRows(out, B, [&](int r0, int r1) {
    for (int y = r0; y < r1; ++y) {
      const TRGB* s = small.PPixels_ie24RGB(0, from(y, B));
      TRGB* d = out.PPixels_ie24RGB(0, y0 + y);
      std::copy(s, s + keep, d);
      std::fill(d + keep, d + W - keep, s[keep]);
      std::copy(s + keep + 1, s + n, d + W - keep);
    }
  });
}

// One band of height b at row y0 of out: the band drawn at twice its size,
// framed and reduced, then its text on a clear sheet of the same size.
void paintBand(TIEBitmap& out, int y0, int B, const TBannerParams& p, bool top) {
  const int W = out.Width();
  const TBannerText& t = top ? p.TopText : p.BottomText;
  if (p.BandFrame > 0) {
    framedBand(out, y0, B, top ? p.TopColor : p.BottomColor, p, top ? rfLanczos3 : rfBSpline, false);
  } else {
    // A plain band reduces to its own colour.
    out.FillRect(QRect(0, y0, W, B), TColor2TRGB(top ? p.TopColor : p.BottomColor));
  }
  if (t.Text.isEmpty()) return;
  // The sheet covers the text, its shadow and the filter's reach only, at
  // even rows and columns of the double size: the rest of it would stay clear.
  const QSize m = MeasureText(t);
  const int tx = TextX(t.Horizontal, W, m.width()), ty = TextY(t.Vertical, B, m.height());
  const QPoint o = (t.ShadowWidth > 0 || t.ShadowSoftness > 0) ? ShadowOffset(t.ShadowDirection, t.ShadowWidth)
                                                               : QPoint(0, 0);
  const int margin = 3 * IEBoxHalfWidth(t.ShadowSoftness) + m.height() / 2 + 16;
  int x0 = std::max(0, std::min(tx, tx + o.x()) - margin);
  int x1 = std::min(2 * W, std::max(tx, tx + o.x()) + m.width() + margin);
  x0 &= ~1;
  x1 = std::min(2 * W, (x1 + 1) & ~1);
  if (x1 - x0 < 2) return;
  // Rows: the font's height holds ascent and descent; only blur and filter reach beyond.
  const int rowMargin = 3 * IEBoxHalfWidth(t.ShadowSoftness) + 8;
  int ya = std::max(0, std::min(ty, ty + o.y()) - rowMargin);
  int yb = std::min(2 * B, std::max(ty, ty + o.y()) + m.height() + rowMargin);
  ya &= ~1;
  yb = std::min(2 * B, (yb + 1) & ~1);
  if (yb - ya < 2) return;
  TIEBitmap sheet(x1 - x0, yb - ya);
  sheet.EnsureAlphaChannel(0);
  IETextOut(sheet, tx - x0, ty - ya, t.Text, fontOf(t));
  if (t.ShadowWidth > 0 || t.ShadowSoftness > 0) {
    TIESoftShadowParams s;
    s.Radius = t.ShadowSoftness;
    s.OffsetX = o.x(), s.OffsetY = o.y();
    s.Color = t.ShadowColor;
    s.Intensity = 100;
    s.AlphaThreshold = 128;
    // The shadow stays within the band: a grown sheet would be squeezed into it.
    s.AdaptSize = false;
    IEAddSoftShadow(sheet, s);
  }
  TIEBitmap text = IEResample(sheet, (x1 - x0) / 2, (yb - ya) / 2, rfBSpline);
  text.EnsureAlphaChannel(0);
  layOver(out, text, x0 / 2, y0 + ya / 2);
}

}  // namespace

TIEBitmap BandPicture(int W, int B, const TBannerParams& p, bool top, bool whole) {
  TIEBitmap band;
  band.AllocateForOverwrite(W, B);
  framedBand(band, 0, B, top ? p.TopColor : p.BottomColor, p, top ? rfLanczos3 : rfBSpline, whole);
  return band;
}

QSize MeasureText(const TBannerText& t) {
  QFont f(t.FontName);
  f.setPixelSize(IEFontPixelSize(2.0 * t.FontSize));
  f.setBold(t.Bold);
  f.setItalic(t.Italic);
  f.setUnderline(t.Underline);
  const QFontMetrics fm(f);
  return {fm.horizontalAdvance(t.Text), fm.height()};
}

TIEBitmap OutputPicture(const TIEBitmap& source, int width) {
  if (width <= 0 || source.IsEmpty()) return source;
  const int h = std::max(1, int(qint64(source.Height()) * width / source.Width()));
  return IEResample(source, width, h, rfLanczos3);
}

TIEBitmap Compose(const TIEBitmap& source, const TBannerParams& p) {
  TIEBitmap src = source;
  if (source.Width() < 5 || source.IsEmpty()) return src;
  if (src.PixelFormat() != ie24RGB) src.ConvertTo(ie24RGB);
  src.RemoveAlphaChannel();
  if (p.PictureFrame <= 0 && !p.Top && !p.Bottom) return src;
  const int W = src.Width(), H = src.Height();
  const int B = std::max(0, BandHeight(W, p.HeightPermille));
  const int top = p.Top ? B : 0, bottom = p.Bottom ? B : 0;
  // The result is made once at its final size, the picture between the bands.
  TIEBitmap out;
  if (top + bottom > 0) {
    out.AllocateForOverwrite(W, H + top + bottom);
    out.CopyRect(src, src.Rect(), 0, top);
  } else {
    out = src;
  }
  innerFrame(out, QRect(0, top, W, H), p.PictureFrame, p.PictureFrameSoft, p.PictureFrame / 2.0, 2,
             p.PictureFrameColor);
  if (top) paintBand(out, 0, B, p, true);
  if (bottom) paintBand(out, top + H, B, p, false);
  EdgeInnerShadow(out, out.Rect(), 1, 0, 0, 0x000000);
  return out;
}

QString BatchTarget(const QString& saveDir, const QString& pictureFile) {
  return QDir(saveDir).filePath(QStringLiteral("Ba_") + QFileInfo(pictureFile).fileName());
}

}  // namespace banner
