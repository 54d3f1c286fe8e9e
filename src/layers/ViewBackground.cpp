#include "layers/ViewBackground.h"

#include <algorithm>
#include <cmath>

#include "vcl/Numbers.h"

namespace layers {

namespace {

constexpr int kHatchStep = 8;       // distance of hatch lines, as the classic hatch brushes
constexpr int kDoubleStep = 12;     // period of the line pairs
constexpr int kFrameWidth = 3;      // bevel rings around the picture
constexpr int kHardShadow = 6;      // offset of the hard shadow
constexpr int kSoftOffset = 4;      // offset of the soft shadow
constexpr int kSoftRadius = 8;      // fall-off distance of the soft shadow
constexpr int kSoftStrength = 140;  // shadow cover at its core, of 256

// a + (b - a) * w / 256, per channel; w in 0..256.
TRGB Mix(TRGB a, TRGB b, int w) {
  auto ch = [w](int x, int y) { return uint8_t(x + (((y - x) * w + 128) >> 8)); };
  return TRGB{ch(a.b, b.b), ch(a.g, b.g), ch(a.r, b.r)};
}

// Hatch patterns are anchored to the view's origin, so the lines stay put
// when the picture moves inside the view.
bool OnHatch(TIEBackgroundStyle s, int x, int y) {
  auto mod = [](int v, int m) { return ((v % m) + m) % m; };
  switch (s) {
    case iebsHorizontal: return mod(y, kHatchStep) == 0;
    case iebsVertical: return mod(x, kHatchStep) == 0;
    case iebsDiagonal1: return mod(x - y, kHatchStep) == 0;
    case iebsDiagonal2: return mod(x + y, kHatchStep) == 0;
    case iebsCross: return mod(x, kHatchStep) == 0 || mod(y, kHatchStep) == 0;
    case iebsDiagCross: return mod(x - y, kHatchStep) == 0 || mod(x + y, kHatchStep) == 0;
    case iebsDoubleDiagonal: {
      int m = mod(x + y, kDoubleStep);
      return m == 0 || m == 2;
    }
    default: return false;
  }
}

void Chessboard(TIEBitmap& dst, const QRect& area, TRGB a, TRGB b, int cell) {
  const QRect r = area & dst.Rect();
  if (cell < 1) cell = 1;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    TRGB* row = dst.PPixels_ie24RGB(0, y);
    // Cells count from the area's corner, so the board looks the same wherever it sits.
    const int cy = (y - area.top()) / cell;
    for (int x = r.left(); x <= r.right(); ++x) row[x] = (((x - area.left()) / cell + cy) & 1) ? b : a;
  }
}

// A shadow whose cover falls off quadratically over kSoftRadius pixels
// outside the offset picture rectangle: cheap, and close enough to a blur
// for a border decoration.
void SoftShadow(TIEBitmap& dst, const QRect& picture, TRGB shadow) {
  if (picture.isEmpty()) return;
  const QRect core = picture.translated(kSoftOffset, kSoftOffset);
  const QRect r = core.adjusted(-kSoftRadius, -kSoftRadius, kSoftRadius, kSoftRadius) & dst.Rect();
  const long double radius = kSoftRadius;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    TRGB* row = dst.PPixels_ie24RGB(0, y);
    const int dy = y < core.top() ? core.top() - y : (y > core.bottom() ? y - core.bottom() : 0);
    for (int x = r.left(); x <= r.right(); ++x) {
      const int dx = x < core.left() ? core.left() - x : (x > core.right() ? x - core.right() : 0);
      const long double d = std::sqrt(static_cast<long double>(dx * dx + dy * dy));
      if (d >= radius) continue;
      const long double f = 1 - d / radius;
      row[x] = Mix(row[x], shadow, static_cast<int>(vcl::Round(kSoftStrength * f * f)));
    }
  }
}

void Frame3D(TIEBitmap& dst, const QRect& picture, TRGB base) {
  if (picture.isEmpty()) return;
  const TRGB light = Mix(base, TRGB{255, 255, 255}, 160);
  const TRGB dark = Mix(base, TRGB{0, 0, 0}, 128);
  for (int k = 1; k <= kFrameWidth; ++k) {
    const QRect ring = picture.adjusted(-k, -k, k, k);
    dst.FillRect(QRect(ring.left(), ring.top(), ring.width(), 1), light);
    dst.FillRect(QRect(ring.left(), ring.top(), 1, ring.height()), light);
    dst.FillRect(QRect(ring.left() + 1, ring.bottom(), ring.width() - 1, 1), dark);
    dst.FillRect(QRect(ring.right(), ring.top() + 1, 1, ring.height() - 1), dark);
  }
}

void VerticalGradient(TIEBitmap& dst, TRGB top, TRGB bottom) {
  const int h = dst.Height();
  for (int y = 0; y < h; ++y) {
    const long double t = h > 1 ? static_cast<long double>(y) / (h - 1) : 0;
    auto ch = [t](int a, int b) { return vcl::ClampToByte(vcl::Round(a + (b - a) * t)); };
    dst.FillRect(QRect(0, y, dst.Width(), 1), TRGB{ch(top.b, bottom.b), ch(top.g, bottom.g), ch(top.r, bottom.r)});
  }
}

}  // namespace

TIEBackgroundStyle BackgroundStyleFromInt(int v) {
  return v >= 0 && v < BackgroundStyleCount ? static_cast<TIEBackgroundStyle>(v) : iebsChessboard;
}

void RenderViewBackground(TIEBitmap& dst, const TViewBackground& bg, const QRect& picture) {
  if (dst.IsEmpty()) return;
  if (dst.PixelFormat() != ie24RGB) dst.ConvertTo(ie24RGB);
  const TRGB c1 = TColor2TRGB(bg.Background), c2 = TColor2TRGB(bg.BackgroundColor2);
  switch (bg.Style) {
    case iebsSolid:
      dst.Fill(c1);
      break;
    case iebsHorizontal:
    case iebsVertical:
    case iebsDiagonal1:
    case iebsDiagonal2:
    case iebsCross:
    case iebsDiagCross:
    case iebsDoubleDiagonal:
      for (int y = 0; y < dst.Height(); ++y) {
        TRGB* row = dst.PPixels_ie24RGB(0, y);
        for (int x = 0; x < dst.Width(); ++x) row[x] = OnHatch(bg.Style, x, y) ? c2 : c1;
      }
      break;
    case iebsChessboard:
      Chessboard(dst, dst.Rect(), c1, c2, bg.ChessboardCell);
      break;
    case iebs3DFrame:
      dst.Fill(c1);
      Frame3D(dst, picture, c1);
      break;
    case iebsOffsetShadow:
      dst.Fill(c1);
      if (!picture.isEmpty()) dst.FillRect(picture.translated(kHardShadow, kHardShadow) & dst.Rect(), c2);
      break;
    case iebsGradient:
      VerticalGradient(dst, c1, TColor2TRGB(bg.GradientEndColor));
      break;
    case iebsSoftShadow:
      dst.Fill(c1);
      SoftShadow(dst, picture, c2);
      break;
    case iebsPhotoLike:
      dst.Fill(c1);
      SoftShadow(dst, picture, c2);
      // The usual transparency grid, whatever the view's colours: it marks
      // the transparent parts of the picture, not the surroundings.
      Chessboard(dst, picture, TRGB{255, 255, 255}, TRGB{0xC0, 0xC0, 0xC0}, bg.ChessboardCell);
      break;
  }
}

}  // namespace layers
