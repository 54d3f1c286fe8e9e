#include "text/Font3D.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "vcl/Numbers.h"

using vcl::Round;
using vcl::Trunc;

// ---- settings ----

TFont3D::TFont3D() { wire(); }

TFont3D::TFont3D(const TFont3D& o)
    : TGraphicsObject(), Border(o.Border), Gradient(o.Gradient), Shadow(o.Shadow), GlyphOffset(o.GlyphOffset),
      bitmap_(o.bitmap_), margin_(o.margin_), front_(o.front_) {
  wire();
}

TFont3D& TFont3D::operator=(const TFont3D& o) {
  if (this == &o) return *this;
  Border = o.Border;
  Gradient = o.Gradient;
  Shadow = o.Shadow;
  GlyphOffset = o.GlyphOffset;
  bitmap_ = o.bitmap_;
  margin_ = o.margin_;
  front_ = o.front_;
  wire();  // the copies' events lead to this object, not to the source
  return *this;
}

void TFont3D::wire() {
  Border.OnChange = Gradient.OnChange = Shadow.OnChange = [this] { Aktualisieren(); };
}

void TFont3D::SetBitmap(const QImage& img) {
  bitmap_ = img.isNull() ? QImage() : img.copy();
  Changed();
}

// ---- working bitmap ----

TFastBMP::TFastBMP(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_(width_ * 3 + width_ % 4),
      bits_(size_t(stride_) * size_t(height_), 0) {}

void FillRect(TFastBMP& bmp, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, bmp.Width()), y1 = std::min(y + h, bmp.Height());
  for (int yy = y0; yy < y1; ++yy) {
    uint8_t* p = bmp.Row(yy) + x0 * 3;
    for (int xx = x0; xx < x1; ++xx, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = r;
    }
  }
}

void Downsample(const TFastBMP& source, TFastBMP& target, int f) {
  if (f < 1) return;
  const int area = f * f;
  for (int y = 0; y < target.Height(); ++y) {
    uint8_t* out = target.Row(y);
    for (int x = 0; x < target.Width(); ++x) {
      int sum[3] = {0, 0, 0};
      for (int yy = y * f; yy < std::min(y * f + f, source.Height()); ++yy) {
        const uint8_t* p = source.Row(yy) + size_t(x) * f * 3;
        for (int xx = x * f; xx < std::min(x * f + f, source.Width()); ++xx, p += 3) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      }
      for (int c = 0; c < 3; ++c) out[x * 3 + c] = uint8_t(sum[c] / area);
    }
  }
}

namespace font3d {

namespace {

// Scratch pictures above this many pixels are rendered at a lower factor.
constexpr long long kMaxScratchPixels = 1LL << 26;

long double tanDeg(long double deg) { return std::tan(deg * std::numbers::pi_v<long double> / 180.0L); }

// A solid shape as runs of pixels per row, relative to the draw position.
struct TMask {
  int ox = 0, oy = 0;
  std::vector<std::vector<std::pair<int, int>>> rows;  // [x0, x1) per row
};

// The outline parts of one draw: the character and, for an underlined font,
// the two runs of five spaces whose underline continues into the neighbours.
struct TPart {
  QPainterPath path;
  int dx;
};

// Fills the parts, each at its dx and the baseline ascent, translated by
// (tx, ty), without antialiasing; the runs are relative to (tx, ty).
TMask rasterize(const std::vector<TPart>& parts, int ascent, int tx, int ty) {
  QRectF box;
  for (const TPart& p : parts) box |= p.path.boundingRect().translated(p.dx + tx, ascent + ty);
  TMask m;
  if (box.isEmpty()) return m;
  const int left = int(std::floor(box.left())) - 1, top = int(std::floor(box.top())) - 1;
  const int w = int(std::ceil(box.right())) + 2 - left, h = int(std::ceil(box.bottom())) + 2 - top;
  QImage img(w, h, QImage::Format_Grayscale8);
  img.fill(0);
  {
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Each part on its own: a union in one path could cancel where outlines
    // of opposite winding overlap.
    for (const TPart& p : parts) painter.fillPath(p.path.translated(p.dx + tx - left, ascent + ty - top), Qt::white);
  }
  m.ox = left - tx;
  m.oy = top - ty;
  m.rows.resize(size_t(h));
  for (int y = 0; y < h; ++y) {
    const uchar* row = img.constScanLine(y);
    for (int x = 0; x < w;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && row[x]) ++x;
      m.rows[size_t(y)].push_back({start, x});
    }
  }
  return m;
}

// The scratch picture and the one operation the recipe needs: the shape in
// one colour at an integer position, replacing what lies under it.
class TScratch {
public:
  TScratch(int w, int h, std::vector<TPart> parts, int ascent, TDrawMode mode)
      : bmp_(w, h), parts_(std::move(parts)), ascent_(ascent), mode_(mode) {
    if (mode_ == TDrawMode::Stamp) shape_ = rasterize(parts_, ascent_, 0, 0);
  }
  TFastBMP& Bitmap() { return bmp_; }

  void Draw(int x, int y, uint8_t shadow, uint8_t edge, uint8_t face) {
    const uint8_t color[3] = {shadow, edge, face};
    forEachRun(x, y, [&](uint8_t* p, int n) {
      for (int i = 0; i < n; ++i, p += 3) std::copy(color, color + 3, p);
    });
  }

  // Keeps only what lies inside the shape at (x, y) (white drawn on black,
  // combined by AND).
  void KeepInside(int x, int y) {
    TFastBMP inside(bmp_.Width(), bmp_.Height());
    forEachRun(x, y, [&](uint8_t* p, int n) {
      const size_t at = size_t(p - bmp_.Row(0));
      std::copy(p, p + size_t(n) * 3, inside.Row(0) + at);
    });
    bmp_ = std::move(inside);
  }

private:
  template <class F>
  void forEachRun(int x, int y, F&& f) {
    TMask fresh;
    const TMask* m = &shape_;
    if (mode_ == TDrawMode::Redraw) {
      fresh = rasterize(parts_, ascent_, x, y);
      m = &fresh;
    }
    for (size_t r = 0; r < m->rows.size(); ++r) {
      const int yy = y + m->oy + int(r);
      if (yy < 0 || yy >= bmp_.Height()) continue;
      for (const auto& [a, b] : m->rows[r]) {
        const int x0 = std::max(x + m->ox + a, 0), x1 = std::min(x + m->ox + b, bmp_.Width());
        if (x0 < x1) f(bmp_.Row(yy) + size_t(x0) * 3, x1 - x0);
      }
    }
  }

  TFastBMP bmp_;
  std::vector<TPart> parts_;
  int ascent_;
  TDrawMode mode_;
  TMask shape_;
};

}  // namespace

int SuperSampling(int textHeightX) {
  if (textHeightX > 50) return 4;
  if (textHeightX > 12) return 8;
  return 16;
}

TOffset SquareOffset(int theta, int L) {
  auto r = [](long double v) { return int(Round(v)); };
  if (theta <= 45) return {r(tanDeg(theta) * L), -L};
  if (theta <= 89) return {L, -r(tanDeg(90 - theta) * L)};
  if (theta <= 135) return {L, r(tanDeg(theta - 90) * L)};
  if (theta <= 180) return {r(tanDeg(180 - theta) * L), L};
  if (theta <= 225) return {-r(tanDeg(theta - 180) * L), L};
  if (theta <= 270) return {-L, r(tanDeg(270 - theta) * L)};
  if (theta <= 314) return {-L, -r(tanDeg(theta - 270) * L)};
  return {-r(tanDeg(360 - theta) * L), -L};
}

TCellMetrics CellMetrics(int hX, int w, bool italic, const TFont3D& f) {
  const long double dm = f.Shadow.Style() == sfssDiffuse ? Round(hX * 0.05L) : 0;
  const long double im = italic ? Round(hX * 0.1L) : 0;
  const long double a = std::fabs(f.Shadow.Altitude()), b = std::fabs(f.Border.Height());
  TCellMetrics m;
  m.Height = int(Trunc(hX + a + b + 2 + dm));
  m.Width = int(Trunc(w + a + b + 2 + dm + im));
  m.GlyphOffset = -int(Trunc(a + b + dm + im));
  return m;
}

int TextHeight(const vcl::TFont& font, int scale) { return QFontMetrics(font.ToQFont(scale)).height(); }

TGlyphCell RasterizeGlyph3D(const vcl::TFont& font, TFont3D& f3, char32_t code, TDrawMode mode) {
  const QString ch = QString::fromUcs4(&code, 1);
  const int theta = f3.Shadow.ViewDirection() % 360;

  // Unscaled metrics give the cell; the supersampling factor falls as the font grows.
  const int hX = TextHeight(font);
  const int w = QFontMetrics(font.ToQFont()).horizontalAdvance(ch);
  const TCellMetrics cm = CellMetrics(hX, w, font.Italic, f3);
  f3.GlyphOffset = cm.GlyphOffset;
  TGlyphCell cell;
  cell.Width = std::max(cm.Width, 0);
  cell.Height = std::max(cm.Height, 0);
  cell.Data.assign(size_t(cell.Width) * size_t(cell.Height) * 3, 0);
  int s = SuperSampling(hX);
  while (s > 1 && (long long)cell.Width * s * cell.Height * s > kMaxScratchPixels) s /= 2;
  if (cell.Data.empty() || (long long)cell.Width * s * cell.Height * s > kMaxScratchPixels) return cell;

  const QFont scaled = font.ToQFont(s);
  const QFontMetrics fms(scaled);
  const int hXs = fms.height();
  std::vector<TPart> parts;
  {
    QPainterPath glyph;
    glyph.addText(0, 0, scaled, ch);
    parts.push_back({glyph, 0});
    if (font.Underline) {
      const QString spaces = QStringLiteral("     ");
      QPainterPath run;
      run.addText(0, 0, scaled, spaces);
      parts.push_back({run, -int(Round(fms.horizontalAdvance(spaces) * 0.8L))});
      parts.push_back({run, int(Round(fms.horizontalAdvance(ch) * 0.8L))});
    }
  }
  TScratch pic(cell.Width * s, cell.Height * s, std::move(parts), fms.ascent(), mode);

  // Raised and lowered text casts its shadow as far as its edge reaches.
  const TSmoothFontSite site = f3.Shadow.Site();
  const TSmoothFontShadowStyle style = f3.Shadow.Style();
  const long double border = f3.Border.Height();
  const long double altitude = site == sfpFlying ? f3.Shadow.Altitude() : border;
  const TOffset so = SquareOffset(theta, int(Round(s * altitude)));
  const TOffset eo = SquareOffset(theta, int(Round(s * border)));
  const int sx = so.dx, sy = so.dy, ex = eo.dx, ey = eo.dy;

  // The face stands where edge and shadow fall inside the cell.
  int x0 = 0, y0 = 0;
  if (theta < 90) y0 = -ey - sy;
  else if (theta > 180 && theta <= 270) x0 = -ex - sx;
  else if (theta > 270) x0 = -ex - sx, y0 = -ey - sy;

  auto edge = [&](int fromX, int fromY) {
    const long double len = s * border;
    if (len <= 0.001L) return;
    const long double ux = ex / len, uy = ey / len;
    long double px = fromX, py = fromY;
    for (long long n = Round(len); n >= 0; --n) {
      pic.Draw(int(Round(px)), int(Round(py)), 0, 255, 0);
      px += ux;
      py += uy;
    }
  };
  // Eight rings from the outside in, each at the nine neighbour positions;
  // inner rings, drawn later, overwrite outer ones. at(j, i, rho) is the
  // position of neighbour (j, i) of a ring of radius rho.
  auto rings = [&](auto&& at) {
    for (int r = 7; r >= 0; --r) {
      const uint8_t k = uint8_t((8 - r) * 25);
      const long long rho = Round(hXs * (long double)r / 7 * 0.05L);
      for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
          const long double g = ((j != 0) != (i != 0)) ? 1.41L : 1.0L;
          at(int(Round(rho * j * g)), int(Round(rho * i * g)), k);
        }
    }
  };

  switch (site) {
    case sfpFlying: {
      const int ax = x0 + ex + sx, ay = y0 + ey + sy;
      if (style == sfssDiffuse) rings([&](int dx, int dy, uint8_t k) { pic.Draw(ax + dx, ay + dy, k, 0, 0); });
      else if (style == sfssSharp) pic.Draw(ax, ay, 255, 0, 0);
      edge(x0, y0);
      pic.Draw(x0, y0, 0, 0, 255);
      break;
    }
    case sfpRaised: {
      // The shadow runs on from the foot of the edge, t steps outwards.
      int m = std::abs(sy) < std::abs(sx) ? sx : sy;
      auto along = [&](int M, auto&& draw) {
        for (int t = M; t >= 0; --t) {
          const long double f = M == 0 ? 1.0L : (long double)t / M;
          draw(x0 + ex + int(Round(f * sx)), y0 + ey + int(Round(f * sy)));
        }
      };
      if (style == sfssDiffuse) {
        m /= s;
        const int M = std::abs(m);
        rings([&](int dx, int dy, uint8_t k) { along(M, [&](int x, int y) { pic.Draw(x + dx, y + dy, k, 0, 0); }); });
      } else if (style == sfssSharp) {
        along(std::abs(m), [&](int x, int y) { pic.Draw(x, y, 255, 0, 0); });
      }
      edge(x0, y0);
      pic.Draw(x0, y0, 0, 0, 255);
      break;
    }
    case sfpLowered:
      // Engraved: the face sinks into its own outline, the edge is the wall.
      edge(x0, y0);
      pic.Draw(x0 + ex, y0 + ey, 0, 0, 255);
      pic.KeepInside(x0, y0);
      break;
  }

  TFastBMP small(cell.Width, cell.Height);
  Downsample(pic.Bitmap(), small, s);
  for (int y = 0; y < cell.Height; ++y)
    std::copy(small.Row(y), small.Row(y) + size_t(cell.Width) * 3, cell.Data.begin() + ptrdiff_t(y) * cell.Width * 3);
  return cell;
}

}  // namespace font3d
