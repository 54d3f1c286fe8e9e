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
  // One table of 16-bit entries per channel: the new value in the low byte,
  // and whether it went up (bit 8) or down (bit 9). The loop then or-s the
  // entries it meets instead of comparing each value: one load, one store
  // and one or per byte.
  struct TEntries {
    uint16_t b[256], g[256], r[256];
  };
  TEntries e;
  auto fill = [](uint16_t* out, const std::array<uint8_t, 256>& in) {
    for (int v = 0; v < 256; ++v)
      out[v] = uint16_t(in[size_t(v)] | (in[size_t(v)] > v ? 0x100 : 0) | (in[size_t(v)] < v ? 0x200 : 0));
  };
  fill(e.b, t.B);
  fill(e.g, t.G);
  fill(e.r, t.R);
  std::atomic<bool> raised{false}, lowered{false};
  // to may share from's buffer: read from the same rows through to, which
  // the band helper made our own before the bands start.
  const bool same = &from == &to;
  // Chunks of about 256 KB, which the threads take as they come free.
  const int chunk = std::max(8, int((size_t(256) << 10) / std::max<size_t>(1, size_t(r.width()) * 3)));
  ie::ParallelChunks({&to}, r.height(), chunk, [&](int y0, int y1) {
    unsigned seen = 0;
    const uint16_t *tb = e.b, *tg = e.g, *tr = e.r;
    for (int y = r.top() + y0; y < r.top() + y1; ++y) {
      const uint8_t* s = reinterpret_cast<const uint8_t*>(same ? to.PPixels_ie24RGB(r.left(), y)
                                                                : from.PPixels_ie24RGB(r.left(), y));
      uint8_t* d = reinterpret_cast<uint8_t*>(to.PPixels_ie24RGB(r.left(), y));
      const int n = r.width();
      if (!masked) {
        for (int x = 0; x < 3 * n; x += 3) {
          const unsigned B = tb[s[x]], G = tg[s[x + 1]], R = tr[s[x + 2]];
          seen |= B | G | R;
          d[x] = uint8_t(B);
          d[x + 1] = uint8_t(G);
          d[x + 2] = uint8_t(R);
        }
        continue;
      }
      const uint8_t* cov = selection->ScanLine(y) + r.left();
      for (int x = 0; x < n; ++x, s += 3, d += 3) {
        const unsigned B = tb[s[0]], G = tg[s[1]], R = tr[s[2]];
        seen |= B | G | R;
        if (cov[x] == 255) {
          d[0] = uint8_t(B);
          d[1] = uint8_t(G);
          d[2] = uint8_t(R);
        } else if (cov[x]) {
          const int k = cov[x];
          d[0] = IEMix255(d[0], uint8_t(B), k);
          d[1] = IEMix255(d[1], uint8_t(G), k);
          d[2] = IEMix255(d[2], uint8_t(R), k);
        }
      }
    }
    if (seen & 0x100) raised = true;
    if (seen & 0x200) lowered = true;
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
