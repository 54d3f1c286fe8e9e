#include "imagepack/view/ViewBackground.h"

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "vcl/Numbers.h"

namespace view {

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

int FloorDiv(int v, int m) { return v >= 0 ? v / m : -((-v + m - 1) / m); }
int Mod(int v, int m) { return ((v % m) + m) % m; }

// x, y in view coordinates: the lines stay put when the picture moves.
bool OnHatch(TIEBackgroundStyle s, int x, int y) {
  switch (s) {
    case iebsHorizontal: return Mod(y, kHatchStep) == 0;
    case iebsVertical: return Mod(x, kHatchStep) == 0;
    case iebsFDiagonal: return Mod(x - y, kHatchStep) == 0;
    case iebsBDiagonal: return Mod(x + y, kHatchStep) == 0;
    case iebsCross: return Mod(x, kHatchStep) == 0 || Mod(y, kHatchStep) == 0;
    case iebsDiagCross: return Mod(x - y, kHatchStep) == 0 || Mod(x + y, kHatchStep) == 0;
    case iebsDiagonals: {
      const int m = Mod(x + y, kDoubleStep);
      return m == 0 || m == 2;
    }
    default: return false;
  }
}

// area and anchor in dst's coordinates; cells count from the anchor.
void Chessboard(TIEBitmap& dst, const QRect& area, QPoint anchor, TRGB a, TRGB b, int cell) {
  const QRect r = area & dst.Rect();
  cell = std::max(1, cell);
  for (int y = r.top(); y <= r.bottom(); ++y) {
    TRGB* row = dst.PPixels_ie24RGB(0, y);
    const int cy = FloorDiv(y - anchor.y(), cell);
    for (int x = r.left(); x <= r.right(); ++x) row[x] = ((FloorDiv(x - anchor.x(), cell) + cy) & 1) ? b : a;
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

// top at the client's first row, bottom at its last; firstRow is dst's row 0
// counted from the client's top.
void VerticalGradient(TIEBitmap& dst, TRGB top, TRGB bottom, int clientHeight, int firstRow) {
  for (int y = 0; y < dst.Height(); ++y) {
    const int cy = firstRow + y;
    const long double t = clientHeight > 1 ? static_cast<long double>(std::clamp(cy, 0, clientHeight - 1)) / (clientHeight - 1) : 0;
    auto ch = [t](int a, int b) { return vcl::ClampToByte(vcl::Round(a + (b - a) * t)); };
    dst.FillRect(QRect(0, y, dst.Width(), 1), TRGB{ch(top.b, bottom.b), ch(top.g, bottom.g), ch(top.r, bottom.r)});
  }
}

}  // namespace

void RenderBackground(TIEBitmap& dst, const BackgroundParams& b, const QRect& picture0, const QRect& client, QPoint origin) {
  if (dst.IsEmpty()) return;
  if (dst.PixelFormat() != ie24RGB) dst.ConvertTo(ie24RGB);
  // Everything below works in dst's coordinates.
  const QRect picture = picture0.translated(-origin);
  const TRGB c1 = TColor2TRGB(b.Background), c2 = TColor2TRGB(b.Background2);
  const TRGB chess1 = TColor2TRGB(b.ChessColor1), chess2 = TColor2TRGB(b.ChessColor2);
  const QPoint chessAnchor = b.ChessOrigin.value_or(picture0.topLeft()) - origin;
  switch (b.Style) {
    case iebsHorizontal:
    case iebsVertical:
    case iebsFDiagonal:
    case iebsBDiagonal:
    case iebsCross:
    case iebsDiagCross:
    case iebsDiagonals:
      for (int y = 0; y < dst.Height(); ++y) {
        TRGB* row = dst.PPixels_ie24RGB(0, y);
        for (int x = 0; x < dst.Width(); ++x) row[x] = OnHatch(b.Style, origin.x() + x, origin.y() + y) ? c2 : c1;
      }
      break;
    case iebsChessboard:
      Chessboard(dst, dst.Rect(), chessAnchor, chess1, chess2, b.ChessboardSize);
      break;
    case iebs3DBorder:
      dst.Fill(c1);
      Frame3D(dst, picture, c1);
      break;
    case iebsShadow:
      dst.Fill(c1);
      if (!picture.isEmpty()) dst.FillRect(picture.translated(kHardShadow, kHardShadow) & dst.Rect(), c2);
      break;
    case iebsGradient:
      VerticalGradient(dst, c1, TColor2TRGB(b.GradientEnd), client.height(), origin.y() - client.top());
      break;
    case iebsSoftShadow:
      dst.Fill(c1);
      SoftShadow(dst, picture, c2);
      break;
    case iebsPhotoLike:
      dst.Fill(c1);
      SoftShadow(dst, picture, c2);
      // The grid marks the transparent parts of the picture, not the surroundings.
      Chessboard(dst, picture, chessAnchor, chess1, chess2, b.ChessboardSize);
      break;
    case iebsSolid:
    default:
      dst.Fill(c1);
      break;
  }
}

void RenderBackground(TIEBitmap& dst, const BackgroundParams& b, const QRect& picture) {
  RenderBackground(dst, b, picture, dst.Rect(), QPoint(0, 0));
}

void PaintBackground(QPainter& p, const QRect& client, const QRect& picture, const BackgroundParams& b) {
  // Only the parts the clip shows: around an opaque picture that is a thin frame.
  const QRegion area = p.hasClipping() ? p.clipRegion() & QRegion(client) : QRegion(client);
  TIEBitmap piece;
  for (const QRect& r : area) {
    piece.Allocate(r.width(), r.height(), ie24RGB);
    RenderBackground(piece, b, picture, client, r.topLeft());
    const QImage img(std::as_const(piece).Bits(), piece.Width(), piece.Height(), piece.RowLen(), QImage::Format_BGR888);
    p.drawImage(r.topLeft(), img);
  }
}

}  // namespace view
