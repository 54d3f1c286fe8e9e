#include "adjust/ToneTables.h"

#include <atomic>
#include <cmath>

#include "imagepack/IEMix.h"
#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

bool ApplyToneTables(const TIEBitmap& from, TIEBitmap& to, const TIEChannelTables& t, const TIEMask* selection,
                     TToneReport* report) {
  if (from.PixelFormat() != ie24RGB || to.PixelFormat() != ie24RGB || from.Width() != to.Width() ||
      from.Height() != to.Height())
    return false;
  const bool masked = selection && !selection->IsEmpty();
  const QRect r = masked ? selection->BoundingBox().intersected(to.Rect()) : to.Rect();
  if (r.isEmpty()) return true;
  // The caller's tables stay the caller's: one copy for the whole pass.
  const TIEChannelTables tables = t;
  std::atomic<bool> raised{false}, lowered{false};
  // to may share from's buffer: read from the same rows through to, which
  // the band helper made our own before the bands start.
  const bool same = &from == &to;
  ie::ParallelRows(to, r.height(), [&](int y0, int y1) {
    // The flags are or-ed without branches: the loop stays one pass of loads,
    // look-ups and stores.
    unsigned up = 0, down = 0;
    const uint8_t *tb = tables.B.data(), *tg = tables.G.data(), *tr = tables.R.data();
    for (int y = r.top() + y0; y < r.top() + y1; ++y) {
      const uint8_t* s = reinterpret_cast<const uint8_t*>(same ? to.PPixels_ie24RGB(r.left(), y)
                                                                : from.PPixels_ie24RGB(r.left(), y));
      uint8_t* d = reinterpret_cast<uint8_t*>(to.PPixels_ie24RGB(r.left(), y));
      const uint8_t* cov = masked ? selection->ScanLine(y) + r.left() : nullptr;
      for (int x = 0; x < r.width(); ++x, s += 3, d += 3) {
        const uint8_t b = s[0], g = s[1], rr = s[2];
        const uint8_t B = tb[b], G = tg[g], R = tr[rr];
        up |= unsigned(B > b) | unsigned(G > g) | unsigned(R > rr);
        down |= unsigned(B < b) | unsigned(G < g) | unsigned(R < rr);
        if (!cov || cov[x] == 255) {
          d[0] = B;
          d[1] = G;
          d[2] = R;
        } else if (cov[x]) {
          const int k = cov[x];
          d[0] = IEMix255(d[0], B, k);
          d[1] = IEMix255(d[1], G, k);
          d[2] = IEMix255(d[2], R, k);
        }
      }
    }
    if (up) raised = true;
    if (down) lowered = true;
  });
  if (report) *report = {raised.load(), lowered.load()};
  return true;
}

TIEChannelTables SameTables(const TToneCurve& curve) {
  TIEChannelTables t;
  t.R = t.G = t.B = curve;
  return t;
}

namespace {
TToneCurve identity() {
  TToneCurve c;
  for (int i = 0; i < 256; ++i) c[size_t(i)] = uint8_t(i);
  return c;
}
}  // namespace

TToneCurve ContrastCurve(int s, int T) {
  TToneCurve c = identity();
  s = std::clamp(s, -100, 100);
  T = std::clamp(T, 1, 100);
  if (s == 0) return c;
  // Extended precision throughout, as the design computes it.
  const long double root = std::sqrt(std::sqrt((long double)std::abs(s)) / 2.0L);
  long double q = s > 0 ? root : 1.0L / root;
  // Strengths 1..3 (and -1..-3) would bend the wrong way: they stay straight.
  if (s > 0) q = std::max(q, 1.0L);
  else q = std::min(q, 1.0L);
  const int w = int(vcl::Trunc((long double)T / 2.0L * 2.55L));
  if (w < 1) return c;
  const long double k = (long double)w / std::pow((long double)w, q);
  for (int m = 1; m <= w; ++m) c[size_t(m)] = vcl::ClampToByte(vcl::Round(std::pow((long double)m, q) * k));
  for (int b = 255 - w; b <= 255; ++b) {
    const int n = 255 - b;
    const long long v = n < 1 ? 0 : vcl::Round(std::pow((long double)n, q) * k);
    c[size_t(b)] = vcl::ClampToByte(255 - v);
  }
  return c;
}

TToneCurve MidtoneCurve(int s, int T) {
  s = std::clamp(s, -100, 100);
  T = std::clamp(T, 50, 100);
  const int a = int(vcl::Trunc((long double)T * 1.28L / 2.0L));
  const int cc = int(vcl::Trunc((long double)std::abs(s) / 2.0L));
  struct P {
    int x, y;
  };
  // Screen orientation: y = 255 - output.
  const P A{64 - a, 192 + a}, B{128 - cc, 128 - cc}, C{191 + a, 64 - a};
  std::array<P, 256> table;
  for (int n = 0; n < 256; ++n) table[size_t(n)] = {n, 255 - n};
  if (s != 0) {
    // Each coordinate rounds to single precision first, then to an integer.
    auto coord = [](int p0, int p1, int p2, int p3, long double t) {
      const long double v = p1 + t * (p2 - p0 + t * (p2 + 2 * p0 - 2 * p1 - p3 + t * (p3 + p1 - p0 - p2)));
      return int(vcl::Round((long double)float(v)));
    };
    auto segment = [&](P p0, P p1, P p2, P p3) {
      for (int i = 1; i <= 255; ++i) {
        const long double t = i / 255.0L;
        const int x = std::clamp(coord(p0.x, p1.x, p2.x, p3.x, t), 0, 255);
        const int y = std::clamp(coord(p0.y, p1.y, p2.y, p3.y, t), 0, 255);
        table[size_t(x)] = {x, y};
      }
    };
    segment(A, A, B, C);
    segment(A, B, C, C);
  }
  TToneCurve c;
  for (int v = 0; v < 256; ++v)
    c[size_t(v)] = uint8_t(s >= 0 ? 255 - table[size_t(v)].y : table[size_t(255 - v)].y);
  return c;
}
