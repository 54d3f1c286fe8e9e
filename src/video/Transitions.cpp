// The transition catalogue: the table of 249 entries and the families that draw them.
#include "video/Transitions.h"

#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstring>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "imagepack/IEParallel.h"

namespace transitions {

namespace {

enum class TFamily {
  CrossFade,  // param: 0 linear, 1 smooth, 2 early, 3 late
  FadeVia,    // through a colour: param 0 black, 1 white, 2 grey
  Wipe,       // a straight edge moving in a direction; param: soft edge in percent
  SlideIn,    // B slides in over A
  SlideOut,   // A slides away from over B
  Push,       // B pushes A out
  Iris,       // a shape growing from (open) or shrinking to (close) an anchor
  Blinds,     // param bands, each wiped across; dir 0 rows, 1 columns, 2 diagonal
  Comb,       // param bands wiped alternately from both sides
  Checker,    // param cells across the width; dir 0 across, 1 down
  Dissolve,   // param block size in pixels, in random order
  Bars,       // param bar width in pixels, in random order; dir 0 rows, 1 columns
  ZoomIn,     // B grows from the anchor
  ZoomOut,    // A shrinks to the anchor
  Clock,      // a hand turning from a start direction; dir: +1 clockwise, -1 counter-clockwise
  Fan,        // two hands turning apart from a start direction
  BarnDoor,   // doors opening from or closing to the middle; dir 0 sideways, 1 up and down
};
enum TShape { Circle, Rectangle, Diamond };

struct TEntry {
  TFamily family;
  int dir = 0;          // index into kDirs (wipes, slides, pushes), or as the family says
  int param = 0;
  int anchor = 0;       // index into kAnchors (irises, zooms), or the start direction of clocks
  int shape = Circle;   // irises
  bool open = true;     // irises and barn doors
  QString name;
};

struct TDir {
  int dx, dy;
  const char* name;
};
const TDir kDirs[] = {{1, 0, "nach rechts"},         {-1, 0, "nach links"},        {0, 1, "nach unten"},
                      {0, -1, "nach oben"},          {1, 1, "nach rechts unten"},  {-1, 1, "nach links unten"},
                      {1, -1, "nach rechts oben"},   {-1, -1, "nach links oben"}};
struct TAnchor {
  double x, y;
  const char* name;
};
const TAnchor kAnchors[] = {{0.5, 0.5, "Mitte"},   {0, 0, "links oben"},  {1, 0, "rechts oben"},
                            {0, 1, "links unten"}, {1, 1, "rechts unten"}, {0.5, 0, "oben"},
                            {0.5, 1, "unten"},     {0, 0.5, "links"},      {1, 0.5, "rechts"}};
const char* const kShapeOpen[] = {"Kreis öffnen", "Rechteck öffnen", "Raute öffnen"};
const char* const kShapeClose[] = {"Kreis schließen", "Rechteck schließen", "Raute schließen"};
const char* const kClockStart[] = {"von oben", "von rechts", "von unten", "von links"};

QString Say(const char* a) { return QString::fromUtf8(a); }
QString Say(const char* a, const char* b) { return QString::fromUtf8(a) + QLatin1Char(' ') + QString::fromUtf8(b); }
QString Say(const char* a, int n) { return QString::fromUtf8(a) + QLatin1Char(' ') + QString::number(n); }

// The table, in index order. The first 62 are the slide show's.
std::vector<TEntry> BuildTable() {
  std::vector<TEntry> t;
  auto add = [&t](TEntry e) { t.push_back(std::move(e)); };
  auto iris = [&](int shape, bool open, int anchor, int soft) {
    TEntry e{TFamily::Iris, 0, soft, anchor, shape, open, {}};
    e.name = Say(open ? kShapeOpen[shape] : kShapeClose[shape]);
    if (anchor) e.name += QLatin1Char(' ') + Say(kAnchors[anchor].name);
    if (soft) e.name += QStringLiteral(" weich");
    add(e);
  };
  // ---- the slide show's 62 ----
  add({TFamily::CrossFade, 0, 0, 0, 0, true, Say("Überblenden")});
  add({TFamily::FadeVia, 0, 0, 0, 0, true, Say("Abblenden über Schwarz")});
  add({TFamily::FadeVia, 0, 1, 0, 0, true, Say("Abblenden über Weiß")});
  for (int d = 0; d < 8; ++d) add({TFamily::Wipe, d, 0, 0, 0, true, Say("Wischen", kDirs[d].name)});
  for (int d = 0; d < 8; ++d) add({TFamily::SlideIn, d, 0, 0, 0, true, Say("Einschieben", kDirs[d].name)});
  for (int d = 0; d < 8; ++d) add({TFamily::SlideOut, d, 0, 0, 0, true, Say("Herausschieben", kDirs[d].name)});
  for (int d = 0; d < 4; ++d) add({TFamily::Push, d, 0, 0, 0, true, Say("Verschieben", kDirs[d].name)});
  for (int s : {Circle, Rectangle}) {
    iris(s, true, 0, 0);
    iris(s, false, 0, 0);
  }
  for (int n : {6, 12}) {
    add({TFamily::Blinds, 0, n, 0, 0, true, Say("Jalousie waagrecht", n)});
    add({TFamily::Blinds, 1, n, 0, 0, true, Say("Jalousie senkrecht", n)});
  }
  for (int n : {8, 16}) {
    add({TFamily::Checker, 0, n, 0, 0, true, Say("Schachbrett quer", n)});
    add({TFamily::Checker, 1, n, 0, 0, true, Say("Schachbrett längs", n)});
  }
  for (int b : {1, 4, 16}) add({TFamily::Dissolve, 0, b, 0, 0, true, Say("Auflösen", b)});
  add({TFamily::ZoomIn, 0, 0, 0, 0, true, Say("Zoom hinein Mitte")});
  add({TFamily::ZoomOut, 0, 0, 0, 0, true, Say("Zoom heraus Mitte")});
  add({TFamily::Clock, 1, 0, 0, 0, true, Say("Uhr im Uhrzeigersinn")});
  add({TFamily::Clock, -1, 0, 0, 0, true, Say("Uhr gegen den Uhrzeigersinn")});
  add({TFamily::Fan, 0, 0, 0, 0, true, Say("Fächer von oben")});
  add({TFamily::Fan, 0, 0, 2, 0, true, Say("Fächer von unten")});
  add({TFamily::BarnDoor, 0, 0, 0, 0, true, Say("Tür öffnen seitlich")});
  add({TFamily::BarnDoor, 0, 0, 0, 0, false, Say("Tür schließen seitlich")});
  add({TFamily::BarnDoor, 1, 0, 0, 0, true, Say("Tür öffnen senkrecht")});
  add({TFamily::BarnDoor, 1, 0, 0, 0, false, Say("Tür schließen senkrecht")});
  for (int w : {2, 8}) {
    add({TFamily::Bars, 0, w, 0, 0, true, Say("Balken waagrecht", w)});
    add({TFamily::Bars, 1, w, 0, 0, true, Say("Balken senkrecht", w)});
  }
  iris(Diamond, true, 0, 0);
  iris(Diamond, false, 0, 0);
  // ---- the rest of the catalogue ----
  for (int soft : {8, 25, 50})
    for (int d = 0; d < 8; ++d)
      add({TFamily::Wipe, d, soft, 0, 0, true, Say("Wischen weich", kDirs[d].name) + QStringLiteral(" %1").arg(soft)});
  for (int d = 4; d < 8; ++d) add({TFamily::Push, d, 0, 0, 0, true, Say("Verschieben", kDirs[d].name)});
  for (int a = 1; a < 9; ++a)
    for (int s : {Circle, Rectangle, Diamond}) {
      iris(s, true, a, 0);
      iris(s, false, a, 0);
    }
  for (int s : {Circle, Rectangle, Diamond}) {
    iris(s, true, 0, 20);
    iris(s, false, 0, 20);
  }
  for (int n : {2, 3, 4, 5, 8, 10, 16, 20, 24, 32}) {
    add({TFamily::Blinds, 0, n, 0, 0, true, Say("Jalousie waagrecht", n)});
    add({TFamily::Blinds, 1, n, 0, 0, true, Say("Jalousie senkrecht", n)});
  }
  for (int n : {8, 16, 32}) add({TFamily::Blinds, 2, n, 0, 0, true, Say("Jalousie schräg", n)});
  for (int n : {4, 8, 16, 32}) {
    add({TFamily::Comb, 0, n, 0, 0, true, Say("Kamm waagrecht", n)});
    add({TFamily::Comb, 1, n, 0, 0, true, Say("Kamm senkrecht", n)});
  }
  for (int n : {2, 4, 6, 12, 24, 32, 48, 64}) {
    add({TFamily::Checker, 0, n, 0, 0, true, Say("Schachbrett quer", n)});
    add({TFamily::Checker, 1, n, 0, 0, true, Say("Schachbrett längs", n)});
  }
  for (int b : {2, 3, 6, 8, 10, 12, 20, 24, 32, 48}) add({TFamily::Dissolve, 0, b, 0, 0, true, Say("Auflösen", b)});
  for (int a = 1; a < 9; ++a) {
    add({TFamily::ZoomIn, 0, 0, a, 0, true, Say("Zoom hinein", kAnchors[a].name)});
    add({TFamily::ZoomOut, 0, 0, a, 0, true, Say("Zoom heraus", kAnchors[a].name)});
  }
  for (int start = 1; start < 4; ++start) {
    add({TFamily::Clock, 1, 0, start, 0, true, Say("Uhr im Uhrzeigersinn", kClockStart[start])});
    add({TFamily::Clock, -1, 0, start, 0, true, Say("Uhr gegen den Uhrzeigersinn", kClockStart[start])});
  }
  add({TFamily::Fan, 0, 0, 1, 0, true, Say("Fächer von rechts")});
  add({TFamily::Fan, 0, 0, 3, 0, true, Say("Fächer von links")});
  for (int w : {1, 3, 4, 6, 12, 16}) {
    add({TFamily::Bars, 0, w, 0, 0, true, Say("Balken waagrecht", w)});
    add({TFamily::Bars, 1, w, 0, 0, true, Say("Balken senkrecht", w)});
  }
  for (int dir : {0, 1})
    for (bool open : {true, false})
      add({TFamily::BarnDoor, dir, 15, 0, 0, open,
           Say(open ? "Tür öffnen" : "Tür schließen", dir ? "senkrecht weich" : "seitlich weich")});
  add({TFamily::CrossFade, 0, 1, 0, 0, true, Say("Überblenden weich")});
  add({TFamily::CrossFade, 0, 2, 0, 0, true, Say("Überblenden früh")});
  add({TFamily::CrossFade, 0, 3, 0, 0, true, Say("Überblenden spät")});
  add({TFamily::FadeVia, 0, 2, 0, 0, true, Say("Abblenden über Grau")});
  for (int b : {5, 7, 64, 96}) add({TFamily::Dissolve, 0, b, 0, 0, true, Say("Auflösen", b)});
  return t;
}

const std::vector<TEntry>& Table() {
  static const std::vector<TEntry> t = BuildTable();
  return t;
}

// A 32-bit mix of the block coordinates and the seed (the pattern of the dissolves).
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

constexpr double kBelowOne = 1.0 - 1e-9;
constexpr double kPi = 3.14159265358979323846;

// A mask as a row function: fills m[0 .. W) for row y, the per-pixel rule
// inlined in the row's loop.
using TMaskRow = std::function<void(int y, float* m)>;
template <class F>
TMaskRow Rows(int W, F f) {
  return [W, f](int y, float* m) {
    for (int x = 0; x < W; ++x) m[x] = float(f(x, y));
  };
}

// The mask of a family: m(x, y) in [0, 1) is the progress at which the pixel
// turns from A to B (with a soft edge, where it starts turning).
TMaskRow MaskOf(const TEntry& e, int W, int H, unsigned seed) {
  auto u = [W](int x) { return (x + 0.5) / W; };
  auto v = [H](int y) { return (y + 0.5) / H; };
  switch (e.family) {
    case TFamily::Wipe: {
      const TDir d = kDirs[e.dir];
      const int n = std::abs(d.dx) + std::abs(d.dy);
      // The edge's progress is a column term plus a row term: the column
      // terms are worked out once, a row adds its own.
      auto columns = std::make_shared<std::vector<double>>(size_t(W));
      for (int x = 0; x < W; ++x) (*columns)[size_t(x)] = d.dx > 0 ? u(x) : d.dx < 0 ? 1 - u(x) : 0;
      const double inv = 1.0 / n;  // n is 1 or 2: the product is the quotient, bit for bit
      return [=](int y, float* m) {
        const double b = d.dy > 0 ? v(y) : d.dy < 0 ? 1 - v(y) : 0;
        const double* a = columns->data();
        for (int x = 0; x < W; ++x) m[x] = float((a[x] + b) * inv);
      };
    }
    case TFamily::Iris: {
      const TAnchor a = kAnchors[e.anchor];
      const double ar = double(W) / H;  // circles and squares stay round and square on the frame
      auto dist = [=](double px, double py) {
        const double dx = (px - a.x) * ar, dy = py - a.y;
        return e.shape == Circle ? std::hypot(dx, dy) : e.shape == Rectangle ? std::max(std::abs(dx), std::abs(dy))
                                                                              : std::abs(dx) + std::abs(dy);
      };
      const double far = std::max({dist(0, 0), dist(1, 0), dist(0, 1), dist(1, 1)});
      return Rows(W, [=](int x, int y) {
        const double m = dist(u(x), v(y)) / far;
        return e.open ? m : 1 - m;
      });
    }
    case TFamily::Blinds:
      return Rows(W, [=](int x, int y) {
        const double p = e.dir == 0 ? v(y) : e.dir == 1 ? u(x) : (u(x) + v(y)) / 2;
        return p * e.param - std::floor(p * e.param);
      });
    case TFamily::Comb:
      return Rows(W, [=](int x, int y) {
        const int band = int((e.dir == 0 ? v(y) : u(x)) * e.param);
        const double along = e.dir == 0 ? u(x) : v(y);
        return band % 2 ? 1 - along : along;
      });
    case TFamily::Checker: {
      const int cell = std::max(1, W / e.param);
      return Rows(W, [=](int x, int y) {
        const int cx = x / cell, cy = y / cell;
        const double within = ((e.dir == 0 ? x % cell : y % cell) + 0.5) / double(cell);
        return ((cx + cy) % 2 + within) / 2;
      });
    }
    case TFamily::Dissolve:
      return Rows(W, [=](int x, int y) { return Hash(uint32_t(x / e.param), uint32_t(y / e.param), seed) / 4294967296.0; });
    case TFamily::Bars:
      return Rows(W, [=](int x, int y) {
        return Hash(uint32_t((e.dir == 0 ? y : x) / e.param), 0x5bd1e995u, seed) / 4294967296.0;
      });
    case TFamily::Clock:
    case TFamily::Fan:
      return Rows(W, [=](int x, int y) {
        // The angle from the start direction (0 up, then right, down, left), clockwise on the screen.
        const double dx = u(x) - 0.5, dy = v(y) - 0.5;
        double a = std::atan2(dx, -dy) - e.anchor * kPi / 2;
        if (e.family == TFamily::Fan) {
          a = std::remainder(a, 2 * kPi);
          return std::abs(a) / kPi;
        }
        a = std::fmod(a * e.dir + 4 * kPi, 2 * kPi);
        return a / (2 * kPi);
      });
    case TFamily::BarnDoor:
      return Rows(W, [=](int x, int y) {
        const double m = std::abs((e.dir == 0 ? u(x) : v(y)) - 0.5) * 2;
        return e.open ? m : 1 - m;
      });
    default:
      return {};
  }
}

TIEBitmap Fitted(const TIEBitmap& src, QSize size) {
  TIEBitmap out;
  if (src.Width() == size.width() && src.Height() == size.height() && src.PixelFormat() == ie24RGB) {
    out = src;
  } else {
    out.Allocate(size.width(), size.height(), ie24RGB);
    if (!src.IsEmpty()) {
      TIEBitmap s = src;
      if (s.PixelFormat() != ie24RGB) s.ConvertTo(ie24RGB);
      out.StretchDraw(s, out.Rect(), rfFastLinear, false);
    }
  }
  out.RemoveAlphaChannel();
  return out;
}

// Draws src at (dx, dy) into out, clipped; a scaled copy when size differs.
void Place(TIEBitmap& out, const TIEBitmap& src, const QRect& at) {
  if (at.width() <= 0 || at.height() <= 0) return;
  if (at.size() == QSize(src.Width(), src.Height()))
    out.CopyRect(src, src.Rect(), at.x(), at.y());
  else
    out.StretchDraw(src, at, rfFastLinear, false);
}

}  // namespace

QString Name(int index) { return index >= 0 && index < kCount ? Table()[size_t(index)].name : QString(); }

QStringList Names() {
  QStringList n;
  for (const TEntry& e : Table()) n << e.name;
  return n;
}

TIEBitmap Render(int index, const TIEBitmap& a, const TIEBitmap& b, double percent, QSize size, unsigned seed) {
  if (size.width() <= 0 || size.height() <= 0) return TIEBitmap();
  const int W = size.width(), H = size.height();
  const TIEBitmap A = Fitted(a, size), B = Fitted(b, size);
  const double p = std::clamp(percent, 0.0, 100.0) / 100.0;
  if (p <= 0) return A;
  if (p >= 1) return B;
  const TEntry e = index >= 0 && index < kCount ? Table()[size_t(index)] : Table()[0];
  TIEBitmap out = A;
  const TDir d = kDirs[std::clamp(e.dir, 0, 7)];  // clocks keep their turn in dir: no direction
  // Rounded down from half, so that two pictures shifted by f and f - 1 meet without a gap.
  auto shifted = [&](double f) {
    return QPoint(int(std::floor(f * W * d.dx + 0.5)), int(std::floor(f * H * d.dy + 0.5)));
  };
  switch (e.family) {
    case TFamily::SlideIn: {
      const QPoint at = shifted(p - 1);
      Place(out, B, QRect(at, size));
      return out;
    }
    case TFamily::SlideOut: {
      out = B;
      Place(out, A, QRect(shifted(p), size));
      return out;
    }
    case TFamily::Push: {
      out.Fill(TRGB{0, 0, 0});
      Place(out, A, QRect(shifted(p), size));
      Place(out, B, QRect(shifted(p - 1), size));
      return out;
    }
    case TFamily::ZoomIn:
    case TFamily::ZoomOut: {
      const bool in = e.family == TFamily::ZoomIn;
      const double f = in ? p : 1 - p;  // the size of the growing or shrinking picture
      const TAnchor an = kAnchors[e.anchor];
      const int w = int(std::lround(f * W)), h = int(std::lround(f * H));
      const QRect at(int(std::lround(an.x * (W - w))), int(std::lround(an.y * (H - h))), w, h);
      if (!in) out = B;
      Place(out, in ? B : A, at);
      return out;
    }
    default:
      break;
  }
  // The pixel families: a weight of B for every pixel, in 1/256 steps. The
  // masks fill a row of weights at a time; the blend is one integer loop.
  const uint8_t via = e.param == 1 ? 255 : e.param == 2 ? 128 : 0;
  TIEBitmap frame;
  frame.AllocateForOverwrite(W, H, ie24RGB);
  auto toWeight = [](double w) { return int(std::lround(std::clamp(w, 0.0, 1.0) * 256)); };
  if (e.family == TFamily::CrossFade || e.family == TFamily::FadeVia) {
    const double w = e.family == TFamily::FadeVia ? (p < 0.5 ? 2 * p : 2 * p - 1)
                     : e.param == 1               ? p * p * (3 - 2 * p)
                     : e.param == 2               ? std::sqrt(p)
                     : e.param == 3               ? p * p
                                                  : p;
    const int wi = toWeight(w);
    const bool towardsVia = e.family == TFamily::FadeVia && p < 0.5, fromVia = e.family == TFamily::FadeVia && p >= 0.5;
    ie::ParallelRows(frame, H, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const uint8_t *pa = A.ScanLine(y), *pb = B.ScanLine(y);
        uint8_t* po = frame.ScanLine(y);
        if (towardsVia)
          for (int k = 0; k < 3 * W; ++k) po[k] = uint8_t(pa[k] + (((via - pa[k]) * wi + 128) >> 8));
        else if (fromVia)
          for (int k = 0; k < 3 * W; ++k) po[k] = uint8_t(via + (((pb[k] - via) * wi + 128) >> 8));
        else
          for (int k = 0; k < 3 * W; ++k) po[k] = uint8_t(pa[k] + (((pb[k] - pa[k]) * wi + 128) >> 8));
      }
    }, 64);
    return frame;
  }
  const TMaskRow mask = MaskOf(e, W, H, seed);
  const double soft = (e.family == TFamily::Wipe || e.family == TFamily::Iris || e.family == TFamily::BarnDoor)
                          ? e.param / 100.0
                          : 0.0;
  const float pf = float(p);
  ie::ParallelRows(frame, H, [&](int y0, int y1) {
    std::vector<float> m(size_t(W), 0.0f);
    std::vector<int16_t> wx(static_cast<size_t>(W));  // the weight of each pixel of the row
    for (int y = y0; y < y1; ++y) {
      if (mask) mask(y, m.data());
      if (soft <= 0) {
        for (int x = 0; x < W; ++x) wx[size_t(x)] = int16_t(std::clamp(m[size_t(x)], 0.0f, float(kBelowOne)) < pf ? 256 : 0);
      } else {
        for (int x = 0; x < W; ++x) {
          const float mm = std::clamp(m[size_t(x)], 0.0f, float(kBelowOne));
          wx[size_t(x)] = int16_t(toWeight((p * (1 + soft) - mm) / soft));
        }
      }
      const uint8_t *pa = A.ScanLine(y), *pb = B.ScanLine(y);
      uint8_t* po = frame.ScanLine(y);
      // A run of one weight at a time: weight 0 is A's bytes and 256 B's
      // (the blend below gives exactly those), so most of a wipe's or an
      // iris's frame is two copies and a narrow blended edge.
      for (int x = 0; x < W;) {
        const int w = wx[size_t(x)];
        int end = x + 1;
        while (end < W && wx[size_t(end)] == w) ++end;
        const size_t k0 = size_t(3 * x), k1 = size_t(3 * end);
        if (w == 0) std::memcpy(po + k0, pa + k0, k1 - k0);
        else if (w == 256) std::memcpy(po + k0, pb + k0, k1 - k0);
        else
          for (size_t k = k0; k < k1; ++k) po[k] = uint8_t(pa[k] + (((pb[k] - pa[k]) * w + 128) >> 8));
        x = end;
      }
    }
  }, 64);
  return frame;
}

}  // namespace transitions
