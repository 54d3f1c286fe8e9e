// Shen-Castan edge detection: ISEF smoothing, band-limited Laplacian, the
// adaptive gradient at its zero crossings, thresholds from the gradient's
// distribution, and the chain walk with hysteresis and thinning.
#include "imagepack/IEEdges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

#include "imagepack/IEParallel.h"

namespace {

template <class T>
using Plane = std::vector<T, ie::PixelAllocator<T>>;

// Grey of every pixel, as float levels 0..255.
void GreyPlane(const TIEBitmap& bmp, Plane<float>& grey) {
  const int w = bmp.Width();
  ie::ParallelRows(bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const TRGB* s = bmp.PPixels_ie24RGB(0, y);
      float* d = grey.data() + size_t(y) * w;
      for (int x = 0; x < w; ++x) d[x] = IELuma601(s[x]);
    }
  });
}

// The ISEF along a line: causal A[i] = b1 x[i] + b A[i-1], anti-causal
// B[i] = b2 x[i] + b B[i+1], result A[i] + B[i+1]. Both start in their steady
// state for the edge sample repeated outward (A[0] = x[0] / (1 + b),
// B[n] = b x[n-1] / (1 + b)), so a flat line stays flat and the picture's
// border makes no false edge.
struct TIsef {
  float b, b1, b2, head, tail;
  explicit TIsef(double smooth) {
    const double bb = std::clamp(smooth, 0.01, 0.99);
    b = float(bb);
    b1 = float((1 - bb) / (1 + bb));
    b2 = float(bb * (1 - bb) / (1 + bb));
    head = float(1 / (1 + bb));
    tail = float(bb / (1 + bb));
  }
};

// Columns from src into dst: strips of adjacent columns step down together,
// so every step reads contiguous memory; strips run in parallel.
void IsefColumns(const TIsef& f, const Plane<float>& src, Plane<float>& dst, int w, int h) {
  constexpr int kStrip = 64;
  const int strips = (w + kStrip - 1) / kStrip;
  ie::ParallelRows(
      strips,
      [&](int s0, int s1) {
        std::array<float, kStrip> acc;
        for (int s = s0; s < s1; ++s) {
          const int x0 = s * kStrip, n = std::min(kStrip, w - x0);
          const float* x = src.data() + x0;
          float* y = dst.data() + x0;
          for (int i = 0; i < n; ++i) acc[i] = y[i] = x[i] * f.head;
          for (int r = 1; r < h; ++r) {
            const float* xr = x + size_t(r) * w;
            float* yr = y + size_t(r) * w;
            for (int i = 0; i < n; ++i) yr[i] = acc[i] = f.b1 * xr[i] + f.b * acc[i];
          }
          const float* xl = x + size_t(h - 1) * w;
          for (int i = 0; i < n; ++i) acc[i] = xl[i] * f.tail;  // B[h]
          for (int r = h - 1; r >= 0; --r) {
            const float* xr = x + size_t(r) * w;
            float* yr = y + size_t(r) * w;
            for (int i = 0; i < n; ++i) {
              yr[i] += acc[i];
              acc[i] = f.b2 * xr[i] + f.b * acc[i];
            }
          }
        }
      },
      1);
}

// Rows in place, each through a copy of its samples.
void IsefRows(const TIsef& f, Plane<float>& p, int w, int h) {
  ie::ParallelRows(h, [&](int y0, int y1) {
    std::vector<float> x(static_cast<size_t>(w));
    for (int r = y0; r < y1; ++r) {
      float* y = p.data() + size_t(r) * w;
      std::copy(y, y + w, x.begin());
      float a = y[0] = x[0] * f.head;
      for (int i = 1; i < w; ++i) y[i] = a = f.b1 * x[i] + f.b * a;
      float bacc = x[w - 1] * f.tail;
      for (int i = w - 1; i >= 0; --i) {
        y[i] += bacc;
        bacc = f.b2 * x[i] + f.b * bacc;
      }
    }
  });
}

// The band-limited Laplacian's sign: 1 where the smoothed picture lies above the grey.
void Laplacian(const Plane<float>& grey, const Plane<float>& smooth, Plane<uint8_t>& bli, int w, int h) {
  ie::ParallelRows(h, [&](int y0, int y1) {
    for (size_t i = size_t(y0) * w, e = size_t(y1) * w; i < e; ++i) bli[i] = smooth[i] - grey[i] > 0 ? 1 : 0;
  });
}

// The adaptive gradient at each candidate (0 elsewhere) into lap. A candidate
// is a pixel inside the Laplacian's on-region beside an off pixel, where the
// smoothed picture rises into the off side: the zero crossings that are no
// artefact of noise. The window sums slide down a band row by row (column
// sums, then one prefix sum along the row), so the cost per pixel does not
// grow with the window.
void AdaptiveGradient(const Plane<float>& smooth, const Plane<uint8_t>& bli, Plane<float>& lap, int w, int h,
                      int window) {
  const int r = std::max(0, window / 2);
  ie::ParallelRows(h, [&](int y0, int y1) {
    std::vector<double> colOn(size_t(w), 0), colAll(size_t(w), 0);
    std::vector<int> colCnt(size_t(w), 0);
    std::vector<double> pOn(size_t(w) + 1), pAll(size_t(w) + 1);
    std::vector<int> pCnt(size_t(w) + 1);
    std::vector<int> cand;
    auto addRow = [&](int row, int sign) {
      const float* s = smooth.data() + size_t(row) * w;
      const uint8_t* l = bli.data() + size_t(row) * w;
      for (int x = 0; x < w; ++x) {
        colAll[x] += sign * double(s[x]);
        if (l[x]) {
          colOn[x] += sign * double(s[x]);
          colCnt[x] += sign;
        }
      }
    };
    int lo = std::max(0, y0 - r), hi = std::min(h, y0 + r + 1);
    for (int row = lo; row < hi; ++row) addRow(row, 1);
    for (int y = y0; y < y1; ++y) {
      if (y > y0) {
        const int nlo = std::max(0, y - r), nhi = std::min(h, y + r + 1);
        for (; lo < nlo; ++lo) addRow(lo, -1);
        for (; hi < nhi; ++hi) addRow(hi, 1);
      }
      const float* s = smooth.data() + size_t(y) * w;
      const uint8_t* l = bli.data() + size_t(y) * w;
      const uint8_t* up = bli.data() + size_t(std::max(0, y - 1)) * w;
      const uint8_t* dn = bli.data() + size_t(std::min(h - 1, y + 1)) * w;
      const float* su = smooth.data() + size_t(std::max(0, y - 1)) * w;
      const float* sd = smooth.data() + size_t(std::min(h - 1, y + 1)) * w;
      float* out = lap.data() + size_t(y) * w;
      cand.clear();
      for (int x = 0; x < w; ++x) {
        out[x] = 0;
        if (!l[x]) continue;
        const int xl = std::max(0, x - 1), xr = std::min(w - 1, x + 1);
        const float dy = sd[x] - su[x], dx = s[xr] - s[xl];
        const bool edge = (!dn[x] && dy > 0) || (!l[xr] && dx > 0) || (!up[x] && dy < 0) || (!l[xl] && dx < 0);
        if (edge) cand.push_back(x);
      }
      if (cand.empty()) continue;
      pOn[0] = pAll[0] = 0;
      pCnt[0] = 0;
      for (int x = 0; x < w; ++x) {
        pOn[x + 1] = pOn[x] + colOn[x];
        pAll[x + 1] = pAll[x] + colAll[x];
        pCnt[x + 1] = pCnt[x] + colCnt[x];
      }
      const int rows = hi - lo;
      for (const int x : cand) {
        const int a = std::max(0, x - r), b = std::min(w, x + r + 1);
        const double on = pOn[b] - pOn[a], all = pAll[b] - pAll[a];
        const int nOn = pCnt[b] - pCnt[a], nOff = rows * (b - a) - nOn;
        const double meanOn = nOn ? on / nOn : 0, meanOff = nOff ? (all - on) / nOff : 0;
        const float g = float(std::fabs(meanOff - meanOn));
        // Below half a level there is no visible step: rounding noise of a flat area.
        out[x] = g >= 0.5f ? g : 0;
      }
    }
  });
}

// The high threshold: the lowest gradient of the top 1 - Ratio share of all
// pixels (the lower edge of the histogram bin where Ratio is reached, so that
// equal gradients are all in or all out).
float HighThreshold(const Plane<float>& lap, int w, int h, double ratio) {
  const size_t n = size_t(w) * h;
  float top = 0;
  std::mutex m;
  ie::ParallelRows(h, [&](int y0, int y1) {
    float t = 0;
    for (size_t i = size_t(y0) * w, e = size_t(y1) * w; i < e; ++i) t = std::max(t, lap[i]);
    std::lock_guard<std::mutex> g(m);
    top = std::max(top, t);
  });
  // No share at the top: no seed at all.
  if (top <= 0 || ratio >= 1) return std::numeric_limits<float>::infinity();
  constexpr int kBins = 4096;
  const float scale = (kBins - 1) / top;
  std::vector<size_t> hist(kBins, 0);
  ie::ParallelRows(h, [&](int y0, int y1) {
    std::vector<size_t> local(kBins, 0);
    for (size_t i = size_t(y0) * w, e = size_t(y1) * w; i < e; ++i) ++local[size_t(lap[i] * scale)];
    std::lock_guard<std::mutex> g(m);
    for (int k = 0; k < kBins; ++k) hist[k] += local[k];
  });
  const double target = std::clamp(ratio, 0.0, 1.0) * double(n);
  size_t count = 0;
  for (int k = 0; k < kBins; ++k) {
    count += hist[k];
    if (double(count) >= target) return k / scale;
  }
  return top;
}

// The chain walk from every seed at or above hi through 8-neighbours at or above low, in
// depth-first order. A point at depth d of its walk that has a continuation is
// dropped unless d is a multiple of thin; seeds and chain ends stay.
enum : uint8_t { kUnseen = 0, kEdge = 1, kDropped = 2 };
void TraceChains(const Plane<float>& lap, Plane<uint8_t>& state, int w, int h, float hi, float low, int thin) {
  static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  static constexpr int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  struct TFrame {
    int x, y, depth;
    uint8_t next;
    bool continues;
  };
  std::vector<TFrame> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      if (state[i] != kUnseen || !(lap[i] > 0 && lap[i] >= hi)) continue;
      state[i] = kEdge;
      stack.push_back({x, y, 0, 0, false});
      while (!stack.empty()) {
        TFrame& f = stack.back();
        if (f.next < 8) {
          const int d = f.next++;
          const int nx = f.x + dx[d], ny = f.y + dy[d];
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const size_t j = size_t(ny) * w + nx;
          if (state[j] != kUnseen || !(lap[j] > 0 && lap[j] >= low)) continue;
          state[j] = kEdge;
          f.continues = true;
          const int depth = f.depth + 1;
          stack.push_back({nx, ny, depth, 0, false});
          continue;
        }
        if (f.continues && f.depth > 0 && thin > 1 && f.depth % thin != 0) state[size_t(f.y) * w + f.x] = kDropped;
        stack.pop_back();
      }
    }
}

}  // namespace

bool IEEdgeDetectShenCastan(TIEBitmap& bmp, const TIEShenCastanParams& p) {
  if (bmp.IsEmpty() || bmp.PixelFormat() != ie24RGB) return false;
  const int w = bmp.Width(), h = bmp.Height();
  const size_t n = size_t(w) * h;
  Plane<float> grey(n), smooth(n);
  GreyPlane(bmp, grey);
  // Smoothing: the ISEF is separable; columns from the grey, then rows in place.
  const TIsef f(p.Smooth);
  IsefColumns(f, grey, smooth, w, h);
  IsefRows(f, smooth, w, h);
  Plane<uint8_t> bli(n);
  Laplacian(grey, smooth, bli, w, h);
  // The grey is not needed any more: its plane takes the gradient.
  Plane<float>& lap = grey;
  AdaptiveGradient(smooth, bli, lap, w, h, std::clamp(p.WindowSize, 1, 50));
  const float hi = HighThreshold(lap, w, h, p.Ratio);
  const float low = p.Hysteresis ? hi / 2 : hi;
  Plane<uint8_t>& state = bli;
  std::fill(state.begin(), state.end(), uint8_t(kUnseen));
  TraceChains(lap, state, w, h, hi, low, std::max(1, p.ThinFactor));
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* d = bmp.PPixels_ie24RGB(0, y);
      const uint8_t* s = state.data() + size_t(y) * w;
      for (int x = 0; x < w; ++x) {
        const uint8_t v = s[x] == kEdge ? 0 : 255;
        d[x] = TRGB{v, v, v};
      }
    }
  });
  return true;
}
