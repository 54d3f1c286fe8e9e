/*
 * Rewrites a block by rank filtering, by changing luma, or by drawing edges in black on white. The
 * median and sharpening pass the source picture to GfxPercentile as a plane, while the hybrid
 * median gathers its own samples. The luma effects widen the block by a margin, blur that region
 * with BlurredLuma and let ReplaceLuma combine original and blurred luma. Edge detection works on
 * such a region too, each stage reading the buffers filled before it. Region buffers start at
 * reg's corner, so copying out shifts by the distance from there to the block.
 */
#include "fxengine/GfxDetail.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "vcl/Numbers.h"

namespace fx {
namespace {

using Ext = long double;

inline int ClampI(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

TGfxPlane SourcePlane(const TGfxBlock& b) { return TGfxPlane{b.src.ScanLine(0), b.W(), b.H(), b.src.RowLen()}; }

// The luma of a region, blurred by the two-pass recursive Gaussian.
std::vector<uint8_t> BlurredLuma(const TIEBitmap& src, const TGfxRect& reg, double radius) {
  const int RW = reg.Width(), RH = reg.Height();
  std::vector<uint8_t> y(size_t(RW) * RH);
  for (int ry = 0; ry < RH; ++ry) {
    const uint8_t* p = src.ScanLine(reg.top + ry) + size_t(reg.left) * 3;
    uint8_t* o = y.data() + size_t(ry) * RW;
    for (int rx = 0; rx < RW; ++rx, p += 3) o[rx] = uint8_t(GfxLuma(p[2], p[1], p[0]));
  }
  GfxGaussIIR(y.data(), RW, RH, RW, 1, 1, GfxIIRTwoPass(radius));
  return y;
}

// Every block pixel through a new luma, its colour differences kept.
template <class NewLuma>
void ReplaceLuma(TGfxBlock& b, const TGfxRect& reg, const std::vector<uint8_t>& blurred, NewLuma&& newLuma) {
  const int RW = reg.Width();
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* s = b.SrcRow(y) + size_t(b.rect.left) * 3;
    // The blurred luma is region-local: with the block at column 100 and the region at column 95,
    // the first block pixel is column 5 of its row.
    const uint8_t* yb = blurred.data() + size_t(y - reg.top) * RW + (b.rect.left - reg.left);
    uint8_t* d = b.DstRow(y);
    for (int x = 0; x < b.rect.Width(); ++x, s += 3, d += 3) {
      const TGfxYCrCb c = GfxToYCbCr(s[2], s[1], s[0]);
      const TRGB o = GfxFromYCbCr(newLuma(s, c.Y, yb[x]), c.Cr, c.Cb);
      d[0] = o.b;
      d[1] = o.g;
      d[2] = o.r;
    }
  }
}

}  // namespace

void GfxMedian(TGfxBlock& b) {
  const TGfxKernelShape shape = b.args.Int(0) == 0 ? TGfxKernelShape::Circular : TGfxKernelShape::Square;
  GfxPercentile(SourcePlane(b), b.rect, b.dst, b.dstPitch,
                GfxPercentileKernel(shape, std::max(0, b.args.Int(1)), b.args.Int(2)));
}

void GfxHybridMedian(TGfxBlock& b) {
  const int a = std::clamp(b.args.Int(0), 1, 100), n = 4 * a + 1, W = b.W(), H = b.H();
  std::vector<uint8_t> diag(size_t(n) * 3), cross(size_t(n) * 3);
  auto px = [&](int x, int y) { return b.SrcRow(ClampI(y, 0, H - 1)) + size_t(ClampI(x, 0, W - 1)) * 3; };
  auto median = [&](uint8_t* v) {
    // The 4a + 1 samples are the pixel itself plus a on each of four arms, an odd count, so index
    // 2a is the exact middle. The partial sort shuffles the samples, which is harmless because
    // both buffers are refilled for every pixel.
    std::nth_element(v, v + 2 * a, v + n);
    return v[2 * a];
  };
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    uint8_t* d = b.DstRow(y);
    for (int x = b.rect.left; x <= b.rect.right; ++x, d += 3) {
      const uint8_t* own = px(x, y);
      const uint8_t* dp[4];
      const uint8_t* cp[4];
      for (int c = 0; c < 3; ++c) diag[size_t(c) * n] = cross[size_t(c) * n] = own[c];
      int k = 1;
      for (int s = 1; s <= a; ++s) {
        dp[0] = px(x - s, y - s), dp[1] = px(x + s, y + s), dp[2] = px(x + s, y - s), dp[3] = px(x - s, y + s);
        cp[0] = px(x - s, y), cp[1] = px(x + s, y), cp[2] = px(x, y - s), cp[3] = px(x, y + s);
        for (int i = 0; i < 4; ++i, ++k)
          for (int c = 0; c < 3; ++c) {
            diag[size_t(c) * n + k] = dp[i][c];
            cross[size_t(c) * n + k] = cp[i][c];
          }
      }
      for (int c = 0; c < 3; ++c) {
        const int m1 = median(diag.data() + size_t(c) * n), m2 = median(cross.data() + size_t(c) * n);
        // Clamping between the two medians yields the median of three values: own 200 with medians
        // 90 and 120 gives 120, while own 100 stays 100.
        d[c] = uint8_t(std::clamp<int>(own[c], std::min(m1, m2), std::max(m1, m2)));
      }
    }
  }
}

// The block buffer first receives the local median and is then overwritten in place, so each byte
// must be read before it is replaced. The difference to the median is added at 127 / 255: source
// 100 over median 90 gives 104. Integer division truncates toward zero, so differences up to 2
// change nothing.
void GfxSharpen(TGfxBlock& b) {
  const int s = std::max(0, b.args.Int(0));
  GfxPercentile(SourcePlane(b), b.rect, b.dst, b.dstPitch, GfxPercentileKernel(TGfxKernelShape::Circular, s, 50));
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    const uint8_t* src = b.SrcRow(y) + size_t(b.rect.left) * 3;
    uint8_t* d = b.DstRow(y);
    for (int i = 0; i < b.rect.Width() * 3; ++i) d[i] = GfxClamp(src[i] + (src[i] - d[i]) * 127 / 255);
  }
}

void GfxUnsharp(TGfxBlock& b) {
  const int r = std::max(0, b.args.Int(0)), amount = b.args.Int(1);
  const TGfxRect reg = GfxMarginRegion(b.rect, r, b.W(), b.H());
  const std::vector<uint8_t> yb = BlurredLuma(b.src, reg, r);
  int d[511];
  // Luma differences run from -255 to 255, hence 511 entries shifted by 255. With amount 150, luma
  // 120 over blurred 100 looks up entry 275, which is 30, and becomes 150.
  for (int k = 0; k <= 510; ++k) d[k] = int(vcl::Round(Ext(amount) / 100 * (k - 255)));
  ReplaceLuma(b, reg, yb, [&](const uint8_t*, int Y, int Yb) { return GfxClamp(Y + d[Y - Yb + 255]); });
}

void GfxClarity(TGfxBlock& b) {
  const int a = b.args.Int(0);
  if (a == 0) return GfxCopyBlock(b);
  const TGfxRect reg = GfxMarginRegion(b.rect, 5, b.W(), b.H());
  const std::vector<uint8_t> yb = BlurredLuma(b.src, reg, 5);
  const int k = 2 * std::abs(a);
  ReplaceLuma(b, reg, yb, [&](const uint8_t* s, int, int Yb) {
    // Overlay of the high-pass luma on the luma, mixed in by k / 255.
    const int Y = GfxLuma(s[2], s[1], s[0]);
    int E = GfxClamp(Y - Yb + 128);
    if (a < 0) E = 255 - E;
    // A flat area has E = 128, which leaves dark luma as it is. For a = 50, Y = 100 and Yb = 90, E
    // is 138, o is 107 and the result is 102; a = -50 mirrors E to 117 and gives 97.
    const int o = Y >= 128 ? 255 - (255 - Y) * (255 - E) / 128 : E * Y / 128;
    return Y + k * (o - Y) / 255;
  });
}

void GfxCanny(TGfxBlock& b) {
  const int lo = b.args.Int(0), hi = b.args.Int(2);
  const float r = std::max(b.args.Single(1), 0.0f);
  const TGfxRect reg = GfxMarginRegion(b.rect, std::max(int(std::ceil(2 * r)), 5), b.W(), b.H());
  const int RW = reg.Width(), RH = reg.Height();
  // Luma without the rounding term, then smoothed.
  std::vector<uint8_t> L(size_t(RW) * RH);
  for (int ry = 0; ry < RH; ++ry) {
    const uint8_t* p = b.SrcRow(reg.top + ry) + size_t(reg.left) * 3;
    // The weights add up to 65536, so white stays 255 and the result fits a byte.
    for (int rx = 0; rx < RW; ++rx, p += 3) L[size_t(ry) * RW + rx] = uint8_t((p[0] * 7471 + p[1] * 38470 + p[2] * 19595) >> 16);
  }
  GfxGaussIIR(L.data(), RW, RH, RW, 1, 1, GfxIIRTwoPass(r));
  // Sobel magnitude and direction of the interior; the border keeps 0.
  std::vector<int> M(size_t(RW) * RH, 0);
  std::vector<uint8_t> dir(size_t(RW) * RH, 0);
  auto at = [&](int x, int y) { return int(L[size_t(y) * RW + x]); };
  for (int y = 1; y < RH - 1; ++y)
    for (int x = 1; x < RW - 1; ++x) {
      const int gx = -at(x - 1, y - 1) + at(x + 1, y - 1) - 2 * at(x - 1, y) + 2 * at(x + 1, y) - at(x - 1, y + 1) +
                     at(x + 1, y + 1);
      const int gy = at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1) - at(x - 1, y + 1) - 2 * at(x, y + 1) -
                     at(x + 1, y + 1);
      M[size_t(y) * RW + x] = int(vcl::Round(std::sqrt(Ext(gx) * gx + Ext(gy) * gy)));
      const Ext deg = std::atan2(Ext(gy), Ext(gx)) * 180 / std::numbers::pi_v<Ext>;
      dir[size_t(y) * RW + x] = uint8_t(vcl::Round((deg + Ext(202.5)) / 45) % 4);
    }
  // Non-maximum suppression across the edge. A pixel stays when it is above
  // the first neighbour and not below the second: with both comparisons
  // strict, a step whose two middle pixels get the same magnitude (every
  // symmetric step does) would lose its edge entirely.
  static constexpr int kNx[4][2] = {{-1, 1}, {-1, 1}, {0, 0}, {-1, 1}};
  // Read as pairs with kNx: direction 0 compares left and right, 1 lower left and upper right, 2
  // above and below, 3 upper left and lower right. Offsets reach one pixel, which the interior
  // loop keeps inside the buffer.
  static constexpr int kNy[4][2] = {{0, 0}, {1, -1}, {-1, 1}, {-1, 1}};
  std::vector<int> val(size_t(RW) * RH, 0);
  for (int y = 1; y < RH - 1; ++y)
    for (int x = 1; x < RW - 1; ++x) {
      const size_t i = size_t(y) * RW + x;
      const int d = dir[i], m = M[i];
      const int a = M[size_t(y + kNy[d][0]) * RW + x + kNx[d][0]], c = M[size_t(y + kNy[d][1]) * RW + x + kNx[d][1]];
      // For magnitudes 0, 80, 80, 0 across an edge, the first 80 stays and the second goes,
      // leaving a line one pixel wide.
      val[i] = a < m && c <= m ? std::min(m, 255) : 0;
    }
  // Hysteresis: from every strong pixel, follow neighbours above the low
  // threshold. An explicit stack: a trace can cover the whole region.
  std::vector<uint8_t> mark(size_t(RW) * RH, 0);
  std::vector<int> stack;
  static constexpr int kTx[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, kTy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  for (int y = 0; y < RH; ++y)
    for (int x = 0; x < RW; ++x) {
      const size_t i = size_t(y) * RW + x;
      if (mark[i] || val[i] < hi) continue;
      stack.push_back(int(i));
      while (!stack.empty()) {
        const int j = stack.back();
        stack.pop_back();
        // A pixel can be on the stack several times, so the mark is tested when it is popped; as
        // each pixel is marked once at most, the trace ends. With thresholds 20 and 60, a 35
        // touching a 70 becomes an edge, while a 35 that no trace reaches does not.
        if (mark[size_t(j)] || val[size_t(j)] <= lo) continue;
        mark[size_t(j)] = 1;
        val[size_t(j)] = 255;
        const int jx = j % RW, jy = j / RW;
        // Pushed in reverse, so they are visited in the listed order.
        for (int k = 7; k >= 0; --k) {
          const int nx = jx + kTx[k], ny = jy + kTy[k];
          // Both coordinates are checked, since an index alone would let a trace run from the end
          // of one row into the next.
          if (nx >= 0 && ny >= 0 && nx < RW && ny < RH) stack.push_back(ny * RW + nx);
        }
      }
    }
  for (int y = b.rect.top; y <= b.rect.bottom; ++y) {
    uint8_t* d = b.DstRow(y);
    const int* v = val.data() + size_t(y - reg.top) * RW + (b.rect.left - reg.left);
    // Survivors below 255 that no trace reached come out white.
    for (int x = 0; x < b.rect.Width(); ++x, d += 3) d[0] = d[1] = d[2] = v[x] == 255 ? 0 : 255;
  }
}

}  // namespace fx
