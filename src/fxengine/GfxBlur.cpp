#include "fxengine/GfxBlur.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

namespace fx {
namespace {

using Ext = long double;  // the widest floating type, for values the effects do not hold as Singles

constexpr Ext kDeg = std::numbers::pi_v<Ext> / 180;

inline int ClampI(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// ---- BoxBlur ----------------------------------------------------------------

// One n-fold box filter of 2a - 1 samples along a line of L samples (three
// channels side by side, `step` bytes apart, `stride` between channel
// triples). The sample index g(j) is j inside, 0 before the line and L - 2
// from the last sample on: the line's last sample is never read, the one
// before it stands in (the defined look of this blur, kept).
void BoxLine(uint8_t* line, int L, int stride, int a, int n, int m, std::vector<int>& tmp) {
  const int E = L - 1;
  auto g = [E](int j) { return j <= 0 ? 0 : (j >= E ? std::max(E - 1, 0) : j); };
  tmp.resize(size_t(L) * 3);
  for (int it = 0; it < n; ++it) {
    for (int j = 0; j < L; ++j)
      for (int c = 0; c < 3; ++c) tmp[size_t(j) * 3 + c] = line[size_t(j) * stride + c];
    int win[3] = {0, 0, 0};
    for (int i = 1 - a; i <= a - 1; ++i)
      for (int c = 0; c < 3; ++c) win[c] += tmp[size_t(g(i)) * 3 + c];
    for (int j = 0; j < L; ++j) {
      if (j > 0) {
        const int in = g(j + a - 1), out = g(j - a);
        for (int c = 0; c < 3; ++c) win[c] += tmp[size_t(in) * 3 + c] - tmp[size_t(out) * 3 + c];
      }
      for (int c = 0; c < 3; ++c) line[size_t(j) * stride + c] = uint8_t((int64_t(m) * win[c]) >> 16);
    }
  }
}

}  // namespace

void GfxBoxBlur(TGfxBlock& b) {
  const int a = std::max(1, b.args.Int(0)), n = std::max(1, b.args.Int(1));
  if (a == 1) return GfxCopyBlock(b);  // a box of one sample
  // The box's reciprocal in 16.16 fixed point: (m * sum) >> 16 is the mean.
  const int m = int(vcl::Round(Ext(65536) / (2 * a - 1)));
  const TGfxRect reg = GfxMarginRegion(b.rect, GfxBoxBlurMargin(a, n), b.W(), b.H());
  TGfxRegionBuffer buf = GfxCopyRegion(b.src, reg);
  const int RW = buf.width, RH = buf.height, E = RH - 1, lanes = RW * 3;
  auto g = [E](int j) { return j <= 0 ? 0 : (j >= E ? std::max(E - 1, 0) : j); };
  // Columns, all of them at once row by row: the same running sums, kept per
  // (column, channel) lane so the inner loops run along memory.
  std::vector<uint8_t> in(buf.bytes.size());
  std::vector<int> win(static_cast<size_t>(lanes));
  for (int it = 0; it < n; ++it) {
    in.swap(buf.bytes);
    std::fill(win.begin(), win.end(), 0);
    for (int i = 1 - a; i <= a - 1; ++i) {
      const uint8_t* r = in.data() + size_t(g(i)) * buf.pitch;
      for (int l = 0; l < lanes; ++l) win[size_t(l)] += r[l];
    }
    for (int j = 0; j <= E; ++j) {
      if (j > 0) {
        const uint8_t* add = in.data() + size_t(g(j + a - 1)) * buf.pitch;
        const uint8_t* sub = in.data() + size_t(g(j - a)) * buf.pitch;
        for (int l = 0; l < lanes; ++l) win[size_t(l)] += add[l] - sub[l];
      }
      uint8_t* o = buf.Row(j);
      for (int l = 0; l < lanes; ++l) o[l] = uint8_t((int64_t(m) * win[size_t(l)]) >> 16);
    }
  }
  // Rows, only those of the block.
  std::vector<int> tmp;
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) BoxLine(buf.Row(y - reg.top), RW, 3, a, n, m, tmp);
  GfxStoreBlock(buf.bytes.data(), buf.pitch, reg, b);
}

// ---- ZoomBlur ---------------------------------------------------------------

void GfxZoomBlur(TGfxBlock& b) {
  const int64_t s = b.args.Int(0);
  const float ox = b.args.Single(1), oy = b.args.Single(2);
  const int q = uint8_t(b.args.Int(3));
  const int W = b.W(), H = b.H();
  // The centre and the steps in 1/256 pixel.
  const int64_t cx = vcl::Trunc((W - 1) * Ext(0.5) * (Ext(ox) + 1)) * 256;
  const int64_t cy = vcl::Trunc((H - 1) * Ext(0.5) * (Ext(oy) + 1)) * 256;
  int n = 4, k = 2;
  if (q == 0) n = 8, k = 3;
  else if (q == 1) n = 32, k = 5;
  else if (q == 2) n = 64, k = 6;
  const int64_t D = int64_t(1) << (k + 8);
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const int64_t stepY = (s * (cy - int64_t(y) * 256)) / D;
    uint8_t* d = b.DstRow(y);
    for (int x = b.rect.left; x <= b.rect.right; ++x, d += 3) {
      const int64_t stepX = (s * (cx - int64_t(x) * 256)) / D;
      int64_t fx = int64_t(x) * 256, fy = int64_t(y) * 256;
      int sum[3] = {0, 0, 0};
      for (int i = 0; i < n; ++i) {
        const int sx = int(std::clamp<int64_t>(fx >> 8, 0, W - 1)), sy = int(std::clamp<int64_t>(fy >> 8, 0, H - 1));
        const uint8_t* p = b.SrcRow(sy) + size_t(sx) * 3;
        sum[0] += p[0] * 256;
        sum[1] += p[1] * 256;
        sum[2] += p[2] * 256;
        fx += stepX;
        fy += stepY;
      }
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(sum[c] >> (k + 8));
    }
  }
}

// ---- Tiltshift blur ---------------------------------------------------------

namespace {

// Summed-area table of the source, three channels, (W + 1) x (H + 1) entries,
// S(x, y) = sum of the pixels left of x and above y. Held modulo 2^32: the
// difference of four entries is exact whenever the window's true sum is
// below 2^32, and larger windows are summed in strips that are (WindowSum).
// Same integers as a 64-bit table at half the memory.
struct TSat {
  int W = 0, H = 0;
  std::vector<uint32_t> s;
  const uint32_t* At(int x, int y) const { return s.data() + (size_t(y) * size_t(W + 1) + size_t(x)) * 3; }
};

constexpr int64_t kSafeSamples = (int64_t(1) << 32) / 255 - 1;  // windows up to this many pixels sum exactly

void WindowSum(const TSat& t, int x0, int y0, int x1, int y1, int64_t sum[3]) {
  sum[0] = sum[1] = sum[2] = 0;
  const int cols = x1 - x0 + 1;
  const int strip = int(std::max<int64_t>(1, kSafeSamples / cols));
  for (int ya = y0; ya <= y1; ya += strip) {
    const int yb = std::min(y1, ya + strip - 1);
    const uint32_t *p11 = t.At(x1 + 1, yb + 1), *p01 = t.At(x0, yb + 1), *p10 = t.At(x1 + 1, ya), *p00 = t.At(x0, ya);
    for (int c = 0; c < 3; ++c) sum[c] += uint32_t(p11[c] - p01[c] - p10[c] + p00[c]);
  }
}

}  // namespace

std::shared_ptr<const void> GfxTiltShiftPrepare(const TIEBitmap& src, const TGfxArgs&) {
  auto t = std::make_shared<TSat>();
  t->W = src.Width();
  t->H = src.Height();
  const size_t rowLen = size_t(t->W + 1) * 3;
  t->s.assign(rowLen * size_t(t->H + 1), 0);
  // Prefix sums along each row (independent rows), then down each column.
  ie::ParallelRows(t->H, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* p = src.ScanLine(y);
      uint32_t* o = t->s.data() + size_t(y + 1) * rowLen;
      for (int x = 0; x < t->W; ++x)
        for (int c = 0; c < 3; ++c) o[size_t(x + 1) * 3 + c] = o[size_t(x) * 3 + c] + p[size_t(x) * 3 + c];
    }
  });
  ie::ParallelRows(int(rowLen), [&](int l0, int l1) {
    for (int y = 1; y <= t->H; ++y) {
      uint32_t* o = t->s.data() + size_t(y) * rowLen;
      const uint32_t* above = o - rowLen;
      for (int l = l0; l < l1; ++l) o[l] += above[l];
    }
  }, 64);
  return t;
}

void GfxTiltShift(TGfxBlock& b) {
  const int r = b.args.Int(0);
  const Ext angle = b.args.Single(1), len = b.args.Single(2);
  const TSat& sat = b.Shared<TSat>();
  const int W1 = b.W() - 1, H1 = b.H() - 1, cx = W1 / 2, cy = H1 / 2;
  const float diag = float(std::sqrt(Ext(W1) * W1 + Ext(H1) * H1));
  const Ext co = std::cos(angle * kDeg), si = std::sin(angle * kDeg), bb = Ext(diag) * len + 1;
  const Ext cMax = Ext(std::max(W1, H1) + 1);  // a window never needs to reach further
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* srow = b.SrcRow(y);
    uint8_t* d = b.DstRow(y);
    for (int x = b.rect.left; x <= b.rect.right; ++x, d += 3) {
      const Ext v = (cx + co * (cx - x) - si * (cy - y)) / bb;
      const Ext A = 1 - std::min(v, Ext(1)), B = A * A;
      const int C = int(vcl::Trunc(std::min(Ext(r) * B, cMax)));
      if (C < 1) {
        std::memcpy(d, srow + size_t(x) * 3, 3);
        continue;
      }
      // The 2C x 2C window without its last row and column; the picture's
      // own last row and column are never read (the defined look, kept).
      const int x0 = std::max(x - C, 0), x1 = std::min(x + C, W1) - 1;
      const int y0 = std::max(y - C, 0), y1 = std::min(y + C, H1) - 1;
      int64_t sum[3] = {0, 0, 0};
      int64_t count = 1;
      if (x1 >= x0 && y1 >= y0) {
        WindowSum(sat, x0, y0, x1, y1, sum);
        count = int64_t(x1 - x0 + 1) * (y1 - y0 + 1);
      }
      for (int c = 0; c < 3; ++c) d[c] = vcl::ClampToByte(sum[c] / count);
    }
  }
}

// ---- Point blur -------------------------------------------------------------

void GfxPointBlur(TGfxBlock& b) {
  const int q = std::max(1, b.args.Int(0)), L = b.args.Int(1);
  const Ext ox = b.args.Single(2), oy = b.args.Single(3);
  if (L <= 1) return GfxCopyBlock(b);  // the weight sum would be 0
  const int W = b.W(), H = b.H();
  const int px = int(vcl::Trunc((ox + 1) * (Ext(W - 1) / 2))), py = int(vcl::Trunc((oy + 1) * (Ext(H - 1) / 2)));
  // Sample distances t = 1 + k / q below L, and their weights L - t.
  std::vector<double> ts, ws;
  for (int k = 0;; ++k) {
    const double t = 1 + double(k) / q;
    if (t >= L) break;
    ts.push_back(t);
    ws.push_back(L - t);
  }
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    uint8_t* d = b.DstRow(y);
    for (int x = b.rect.left; x <= b.rect.right; ++x, d += 3) {
      double dx = 0, dy = -1;  // the origin itself looks straight up
      const double ex = x - px, ey = y - py, length = std::sqrt(ex * ex + ey * ey);
      if (length > 0) dx = ex / length, dy = ey / length;
      float sum[3] = {0, 0, 0}, wsum = 0;
      for (size_t k = 0; k < ts.size(); ++k) {
        const int sx = ClampI(int(std::trunc(x + dx * ts[k])), 0, W - 1);
        const int sy = ClampI(int(std::trunc(y + dy * ts[k])), 0, H - 1);
        const uint8_t* p = b.SrcRow(sy) + size_t(sx) * 3;
        const double w = ws[k];
        for (int c = 0; c < 3; ++c) sum[c] = float(sum[c] + w * p[c]);
        wsum = float(wsum + w);
      }
      for (int c = 0; c < 3; ++c) d[c] = vcl::ClampToByte(vcl::Trunc(sum[c] / wsum));
    }
  }
}

// ---- Gaussian blur (IIR) ----------------------------------------------------

void GfxGaussianIIR(TGfxBlock& b) {
  const int n = std::max(1, b.args.Int(0));
  const float r = b.args.Single(1);
  const TGfxRect reg = GfxMarginRegion(b.rect, int(std::ceil(std::max(r, 0.0f))), b.W(), b.H());
  TGfxRegionBuffer buf = GfxCopyRegion(b.src, reg);
  GfxGaussIIR(buf.bytes.data(), buf.width, buf.height, buf.pitch, 3, 3, GfxIIRIterations(r, n));
  GfxStoreBlock(buf.bytes.data(), buf.pitch, reg, b);
}

// ---- Motion and cross blur --------------------------------------------------

namespace {

// 16.16 direction of angle a: offsets Trunc(b * j / 65536) toward zero.
void Offsets(Ext angleDeg, int n, std::vector<int>& dx, std::vector<int>& dy) {
  const int64_t bx = vcl::Trunc(std::cos(angleDeg * kDeg) * 65536), by = vcl::Trunc(std::sin(angleDeg * kDeg) * 65536);
  for (int j = 1; j <= n; ++j) {
    dx.push_back(int(bx * j / 65536));
    dy.push_back(int(by * j / 65536));
  }
}

// Each output channel is the sum of the samples at (x + dx[i], y + dy[i]),
// clamped to the picture, divided (toward zero) by their count. Pixels whose
// whole pattern lies inside the picture read through fixed byte offsets.
void OffsetAverage(TGfxBlock& b, const std::vector<int>& dx, const std::vector<int>& dy) {
  const int W = b.W(), H = b.H(), count = int(dx.size());
  int reachX = 0, reachY = 0;
  for (int i = 0; i < count; ++i) reachX = std::max(reachX, std::abs(dx[size_t(i)])), reachY = std::max(reachY, std::abs(dy[size_t(i)]));
  const ptrdiff_t pitch = b.src.RowLen();
  std::vector<ptrdiff_t> off(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) off[size_t(i)] = ptrdiff_t(dy[size_t(i)]) * pitch + ptrdiff_t(dx[size_t(i)]) * 3;
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* row = b.SrcRow(y);
    uint8_t* d = b.DstRow(y);
    const bool rowInside = y - reachY >= 0 && y + reachY <= H - 1;
    for (int x = b.rect.left; x <= b.rect.right; ++x, d += 3) {
      int sum[3] = {0, 0, 0};
      if (rowInside && x - reachX >= 0 && x + reachX <= W - 1) {
        const uint8_t* p = row + size_t(x) * 3;
        for (int i = 0; i < count; ++i) {
          const uint8_t* s = p + off[size_t(i)];
          sum[0] += s[0];
          sum[1] += s[1];
          sum[2] += s[2];
        }
      } else {
        for (int i = 0; i < count; ++i) {
          const uint8_t* s = b.SrcRow(ClampI(y + dy[size_t(i)], 0, H - 1)) + size_t(ClampI(x + dx[size_t(i)], 0, W - 1)) * 3;
          sum[0] += s[0];
          sum[1] += s[1];
          sum[2] += s[2];
        }
      }
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(sum[c] / count);
    }
  }
}

// Plus and minus every step along the direction (the pixel itself excluded).
void AddBothWays(Ext angleDeg, int n, std::vector<int>& dx, std::vector<int>& dy) {
  std::vector<int> px, py;
  Offsets(angleDeg, n, px, py);
  for (size_t j = 0; j < px.size(); ++j) {
    dx.push_back(px[j]);
    dy.push_back(py[j]);
    dx.push_back(-px[j]);
    dy.push_back(-py[j]);
  }
}

}  // namespace

void GfxMotionBlur(TGfxBlock& b) {
  const int a = b.args.Int(0), n = std::max(1, b.args.Int(1));
  std::vector<int> dx, dy;
  AddBothWays(Ext(180 - a), n, dx, dy);
  OffsetAverage(b, dx, dy);
}

void GfxCrossBlur(TGfxBlock& b) {
  const int a = b.args.Int(0), n = std::max(1, b.args.Int(1));
  std::vector<int> dx, dy;
  AddBothWays(Ext(180 - a), n, dx, dy);
  AddBothWays(Ext(90 - a), n, dx, dy);
  OffsetAverage(b, dx, dy);
}

// ---- Selective gaussian blur ------------------------------------------------

void GfxSelectiveBlur(TGfxBlock& b) {
  const int t = b.args.Int(0);
  const float r = std::max(b.args.Single(1), 0.0f);
  const int a = int(std::ceil(r));
  const float sigma = float(r / 3.329042969);
  // Weights in double: the per-sample sums are the hot loop, and a double
  // changes a result only at an exact rounding boundary.
  std::vector<double> w(size_t(a) + 1);
  for (int i = 0; i <= a; ++i)
    w[size_t(i)] = std::exp(-double(i) * i / (2.0 * sigma * sigma)) / std::sqrt(2 * std::numbers::pi * sigma);
  const TGfxRect reg = GfxMarginRegion(b.rect, a, b.W(), b.H());
  const TGfxRegionBuffer buf = GfxCopyRegion(b.src, reg);
  const int RW = buf.width, RH = buf.height;
  auto pass = [&](const uint8_t* centre, auto sampleAt, int lo, int hi) {
    // sampleAt(j) reads the neighbour j steps away (j in lo..hi, already limited).
    const int c = *centre;
    double sum = 0, ws = 0;
    for (int j = lo; j <= hi; ++j) {
      const int v = sampleAt(j);
      if (v >= c - t && v <= c + t) {
        const double wj = w[size_t(std::abs(j))];
        sum += v * wj;
        ws += wj;
      }
    }
    return ws > 0 ? uint8_t(vcl::Round(Ext(sum / ws))) : uint8_t(c);
  };
  // Columns over the whole region.
  std::vector<uint8_t> col(buf.bytes.size());
  for (int ry = 0; ry < RH; ++ry) {
    const int lo = std::max(-a, -ry), hi = std::min(a, RH - 1 - ry);
    for (int l = 0; l < RW * 3; ++l) {
      const uint8_t* p = buf.Row(ry) + l;
      col[size_t(ry) * buf.pitch + l] =
          pass(p, [&](int j) { return int(p[ptrdiff_t(j) * buf.pitch]); }, lo, hi);
    }
  }
  // Rows over the block, neighbours limited to the region's columns.
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* row = col.data() + size_t(y - reg.top) * buf.pitch;
    uint8_t* d = b.DstRow(y);
    for (int x = b.rect.left; x <= b.rect.right; ++x) {
      const int rx = x - reg.left, lo = std::max(-a, -rx), hi = std::min(a, RW - 1 - rx);
      for (int c = 0; c < 3; ++c) {
        const uint8_t* p = row + size_t(rx) * 3 + c;
        d[size_t(x - b.rect.left) * 3 + c] = pass(p, [&](int j) { return int(p[j * 3]); }, lo, hi);
      }
    }
  }
}

// ---- Tiltshift blur 2 -------------------------------------------------------

namespace {

// p passes of a variable box along a line: value k becomes the integer mean
// of the 2 rad[k] + 1 values around it, the line's ends repeated outwards,
// from prefix sums, so the cost does not grow with the radius.
void VariableBoxLine(uint8_t* line, int L, int stride, const int* rad, int radStride, int p, std::vector<int64_t>& P,
                     std::vector<uint8_t>& tmp) {
  P.resize(size_t(L + 1) * 3);
  tmp.resize(size_t(L) * 3);
  for (int pass = 0; pass < p; ++pass) {
    P[0] = P[1] = P[2] = 0;
    for (int i = 0; i < L; ++i)
      for (int c = 0; c < 3; ++c) {
        tmp[size_t(i) * 3 + c] = line[size_t(i) * stride + c];
        P[size_t(i + 1) * 3 + c] = P[size_t(i) * 3 + c] + tmp[size_t(i) * 3 + c];
      }
    for (int k = 0; k < L; ++k) {
      const int rk = rad[ptrdiff_t(k) * radStride];
      if (rk <= 0) continue;  // a box of one value
      const int lo = k - rk, hi = k + rk, a0 = std::max(lo, 0), a1 = std::min(hi, L - 1);
      const int before = a0 - lo, after = hi - a1;
      for (int c = 0; c < 3; ++c) {
        const int64_t sum = P[size_t(a1 + 1) * 3 + c] - P[size_t(a0) * 3 + c] + int64_t(before) * tmp[size_t(c)] +
                            int64_t(after) * tmp[size_t(L - 1) * 3 + c];
        line[size_t(k) * stride + c] = uint8_t(sum / (2 * rk + 1));
      }
    }
  }
}

}  // namespace

void GfxTiltShift2(TGfxBlock& b) {
  const int p = std::clamp(b.args.Int(0) + 1, 1, 3), r = std::max(1, b.args.Int(1));
  const Ext tilt = b.args.Single(2), len = b.args.Single(3);
  const int W = b.W(), H = b.H();
  // p passes of radius up to r reach p * r: a margin of only 2r would let
  // the third pass see the region's edge, and the result depend on the grid.
  const TGfxRect reg = GfxMarginRegion(b.rect, std::max(2 * r, p * r), W, H);
  TGfxRegionBuffer buf = GfxCopyRegion(b.src, reg);
  const int RW = buf.width, RH = buf.height;
  // Blur map over the region: the local radius r * m div 255.
  const int cx = W / 2, cy = H / 2;
  const Ext diag = std::sqrt(Ext(W) * W + Ext(H) * H), co = std::cos(tilt * kDeg), si = std::sin(tilt * kDeg);
  std::vector<int> rad(size_t(RW) * RH);
  for (int ry = 0; ry < RH; ++ry)
    for (int rx = 0; rx < RW; ++rx) {
      const int x = reg.left + rx, y = reg.top + ry;
      Ext v = (co * (cx - x) - si * (cy - y) + cx) / (len * diag + 1);
      if (v > 1) v = 1;
      const Ext A = 1 - v;
      const int m = int(std::min<long long>(vcl::Trunc(A * A * 255), 255));
      rad[size_t(ry) * RW + rx] = r * m / 255;
    }
  std::vector<int64_t> P;
  std::vector<uint8_t> tmp;
  for (int rx = 0; rx < RW; ++rx)
    VariableBoxLine(buf.bytes.data() + size_t(rx) * 3, RH, buf.pitch, rad.data() + rx, RW, p, P, tmp);
  for (int ry = 0; ry < RH; ++ry) VariableBoxLine(buf.Row(ry), RW, 3, rad.data() + size_t(ry) * RW, 1, p, P, tmp);
  GfxStoreBlock(buf.bytes.data(), buf.pitch, reg, b);
}

}  // namespace fx
