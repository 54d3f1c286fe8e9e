// Blurs and the filters built on them. The box blur streams: each band of
// output rows runs the six passes (rows, columns, three times) as a pipeline
// over a few rows held in the cache, all channels at once, instead of six
// walks over the whole picture; the column passes keep a running sum per
// byte of the row, so a column never has to be walked down the stride.
#include "imagepack/IEBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "imagepack/IEParallel.h"
#include "vcl/Numbers.h"

namespace {

// (sum + width / 2) / width for sums of at most 255 * width, by one float
// multiply instead of an integer division. (sum + width/2 + 0.5) / width lies
// at least 0.5 / width away from a whole number, and the float error stays
// below 2^-15 for such sums: exact while width < 16384 (wider boxes divide).
struct BoxDivide {
  int width;
  float bias, inv;
  bool fast;
  explicit BoxDivide(int w) : width(w), bias(float(w / 2) + 0.5f), inv(1.0f / float(w)), fast(w < 16384) {}
  uint8_t operator()(int32_t sum) const {
    return fast ? uint8_t(int((float(sum) + bias) * inv)) : uint8_t((sum + width / 2) / width);
  }
};

// One box pass along a row of n pixels of C channels, in -> out (distinct
// buffers). Samples beyond the ends are the edge pixel (outside < 0) or
// outside. The running sums of the C channels are independent chains, kept
// in registers; the ends, where the window leaves the row, go by a slow path.
template <int C, bool Fast>
void boxRowOf(const uint8_t* in, uint8_t* out, int n, int r, int outside, const BoxDivide& div) {
  const float bias = div.bias, inv = div.inv;
  const int width = div.width;
  auto quotient = [=](int32_t sum) {
    if constexpr (Fast) return uint8_t(int((float(sum) + bias) * inv));
    else return uint8_t((sum + width / 2) / width);
  };
  auto at = [&](int i, int c) -> int {
    if (i < 0) return outside < 0 ? in[c] : outside;
    if (i >= n) return outside < 0 ? in[size_t(n - 1) * C + c] : outside;
    return in[size_t(i) * C + c];
  };
  int32_t sum[C];
  for (int c = 0; c < C; ++c) {
    sum[c] = 0;
    for (int i = -r; i <= r; ++i) sum[c] += at(i, c);
  }
  auto edge = [&](int x) {
    for (int c = 0; c < C; ++c) {
      out[size_t(x) * C + c] = quotient(sum[c]);
      sum[c] += at(x + r + 1, c) - at(x - r, c);
    }
  };
  int x = 0;
  for (; x < n && x < r; ++x) edge(x);
  // Both ends of the window inside the row: no clamping.
  const int mid = n - r - 1;
  if (x < mid) {
    int32_t s[C];
    for (int c = 0; c < C; ++c) s[c] = sum[c];
    const uint8_t* add = in + size_t(x + r + 1) * C;
    const uint8_t* sub = in + size_t(x - r) * C;
    uint8_t* o = out + size_t(x) * C;
    for (; x < mid; ++x, add += C, sub += C, o += C)
      for (int c = 0; c < C; ++c) {
        o[c] = quotient(s[c]);
        s[c] += int32_t(add[c]) - int32_t(sub[c]);
      }
    for (int c = 0; c < C; ++c) sum[c] = s[c];
  }
  for (; x < n; ++x) edge(x);
}

template <int C>
void boxRow(const uint8_t* in, uint8_t* out, int n, int r, int outside, const BoxDivide& div) {
  if (div.fast) boxRowOf<C, true>(in, out, n, r, outside, div);
  else boxRowOf<C, false>(in, out, n, r, outside, div);
}

// One output row of a column pass: every byte's running sum divided.
void divideRow(const int32_t* sum, uint8_t* out, size_t n, const BoxDivide& div) {
  if (div.fast) {
    const float bias = div.bias, inv = div.inv;
    for (size_t k = 0; k < n; ++k) out[k] = uint8_t(int((float(sum[k]) + bias) * inv));
  } else {
    for (size_t k = 0; k < n; ++k) out[k] = uint8_t((sum[k] + div.width / 2) / div.width);
  }
}

using RowFn = void (*)(const uint8_t*, uint8_t*, int, int, int, const BoxDivide&);

RowFn rowFnFor(int channels) {
  switch (channels) {
    case 1: return boxRow<1>;
    case 2: return boxRow<2>;
    case 3: return boxRow<3>;
    default: return boxRow<4>;
  }
}

// One pass pair (rows, then columns) as a stage of the pipeline. It asks the
// stage before it (or the source) for rows in increasing order, blurs each
// along the row into a ring of the last 2r + 2 rows, and gives out its rows
// in increasing order from a running sum over 2r + 1 ring rows per byte.
class Stage {
public:
  Stage(int width, int height, int channels, int r, int outside)
      : w_(width), h_(height), bytes_(size_t(width) * channels), r_(r), outside_(outside), div_(2 * r + 1),
        rowFn_(rowFnFor(channels)), ringRows_(2 * r + 2), ring_(bytes_ * size_t(ringRows_)), sum_(bytes_),
        out_(bytes_) {}

  // The row source: a function of the row index, called with indices that
  // never decrease; the pointer stays valid until the next call.
  template <class Pull>
  void SetSource(Pull pull) {
    pull_ = [pull](int y) { return pull(y); };
  }

  // Row y of this stage's output, y one further than at the last call (any
  // row at the first). With dest the row is written there.
  const uint8_t* Row(int y, uint8_t* dest = nullptr) {
    uint8_t* o = dest ? dest : out_.data();
    if (!started_) start(y);
    else advance();
    divideRow(sum_.data(), o, bytes_, div_);
    next_ = y + 1;
    return o;
  }

private:
  uint8_t* slot(int i) { return ring_.data() + bytes_ * size_t(((i % ringRows_) + ringRows_) % ringRows_); }

  // Ring row of virtual row i (rows beyond the picture repeat its edge row or
  // are the constant).
  void fill(int i) {
    uint8_t* s = slot(i);
    if ((i < 0 || i >= h_) && outside_ >= 0) {
      std::memset(s, outside_, bytes_);
      return;
    }
    const int j = std::clamp(i, 0, h_ - 1);
    if (j == lastPulled_) {
      std::memcpy(s, slot(i - 1), bytes_);
      return;
    }
    rowFn_(pull_(j), s, w_, r_, outside_, div_);
    lastPulled_ = j;
  }

  void start(int y) {
    started_ = true;
    for (int i = y - r_; i <= y + r_; ++i) fill(i);
    std::fill(sum_.begin(), sum_.end(), 0);
    for (int i = y - r_; i <= y + r_; ++i) {
      const uint8_t* s = slot(i);
      int32_t* d = sum_.data();
      for (size_t k = 0; k < bytes_; ++k) d[k] += s[k];
    }
    next_ = y;
  }

  // From the sum of row next_ - 1 to that of row next_.
  void advance() {
    const int y = next_ - 1;
    fill(y + r_ + 1);
    const uint8_t* add = slot(y + r_ + 1);
    const uint8_t* sub = slot(y - r_);
    int32_t* d = sum_.data();
    for (size_t k = 0; k < bytes_; ++k) d[k] += int32_t(add[k]) - int32_t(sub[k]);
  }

  int w_, h_;
  size_t bytes_;
  int r_, outside_;
  BoxDivide div_;
  RowFn rowFn_;
  int ringRows_;
  std::vector<uint8_t> ring_;
  std::vector<int32_t> sum_;
  std::vector<uint8_t> out_;
  std::function<const uint8_t*(int)> pull_;
  bool started_ = false;
  int next_ = 0;
  int lastPulled_ = -1;
};

// The whole-pixel radius a real one blurs with.
int wholeRadius(double radius) { return radius > 0 ? std::max(1, int(vcl::Round(radius))) : 0; }

}  // namespace

int IEBoxHalfWidth(int radius) { return radius > 0 ? std::max(1, (radius + 1) / 2) : 0; }

void IEBoxBlurPlane(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, int width, int height,
                    int channels, int r, int outside) {
  if (r <= 0 || width <= 0 || height <= 0 || channels <= 0 || channels > 4 || !src || !dst) return;
  // Each band starts its pipeline 3r rows early: bands at least 24r rows
  // high keep that extra work to an eighth.
  ie::ParallelRows(height, [&](int y0, int y1) {
    Stage s1(width, height, channels, r, outside), s2(width, height, channels, r, outside),
        s3(width, height, channels, r, outside);
    s1.SetSource([&](int y) { return src + size_t(y) * srcStride; });
    s2.SetSource([&](int y) { return s1.Row(y); });
    s3.SetSource([&](int y) { return s2.Row(y); });
    for (int y = y0; y < y1; ++y) s3.Row(y, dst + size_t(y) * dstStride);
  }, std::max(16, 24 * r));
}

void IEBoxBlurPlane(uint8_t* data, int width, int height, int channels, size_t stride, int r, int outside) {
  if (r <= 0 || width <= 0 || height <= 0 || channels <= 0 || channels > 4 || !data) return;
  // Bands read rows of the source beyond their own (3r each way), so the
  // result goes to a new plane and is copied back.
  const size_t bytes = size_t(width) * size_t(channels);
  std::vector<uint8_t, ie::PixelAllocator<uint8_t>> result(bytes * size_t(height));
  IEBoxBlurPlane(data, stride, result.data(), bytes, width, height, channels, r, outside);
  ie::ParallelRows(height, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) std::memcpy(data + size_t(y) * stride, result.data() + size_t(y) * bytes, bytes);
  });
}

double IEBlurSigma(double radius) {
  if (!(radius > 0)) return 0;
  const int r = IEBoxHalfWidth(wholeRadius(radius));
  return std::sqrt(double(r) * (r + 1));
}

int IEBlurReach(double radius) { return 3 * IEBoxHalfWidth(wholeRadius(radius)); }

namespace {
int channelsOf(const TIEBitmap& b) {
  if (b.IsEmpty()) return 0;
  return b.PixelFormat() == ie24RGB ? 3 : b.PixelFormat() == ie8g ? 1 : 0;
}
}  // namespace

void IEBlur(TIEBitmap& bmp, double radius) {
  const int channels = channelsOf(bmp);
  if (!channels || !(radius > 0)) return;
  // Into a new plane (not zero-filled), which then takes the old one's place.
  TIEBitmap out;
  out.AllocateForOverwrite(bmp.Width(), bmp.Height(), bmp.PixelFormat());
  const size_t stride = size_t(bmp.RowLen());
  IEBoxBlurPlane(std::as_const(bmp).Bits(), stride, out.Bits(), stride, bmp.Width(), bmp.Height(), channels,
                 IEBoxHalfWidth(wholeRadius(radius)));
  bmp.SwapPixels(out);
}

void IEMotionBlur(TIEBitmap& bmp, double angle, int length, double sigma) {
  const int channels = channelsOf(bmp);
  if (!channels || length <= 1) return;
  const TIEBitmap src = bmp;
  const int w = bmp.Width(), h = bmp.Height();
  const double a = angle * M_PI / 180.0, dx = std::cos(a), dy = -std::sin(a);
  const int half = length / 2;
  // The line is the same for every pixel: its sample offsets and 16.16
  // weights once (Gaussian of sigma over the distance from the centre, or
  // all equal for the plain mean).
  std::vector<int> ox(static_cast<size_t>(length)), oy(static_cast<size_t>(length));
  std::vector<int64_t> wt(static_cast<size_t>(length), 1);
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int k = 0; k < length; ++k) {
    const int i = k - half;
    ox[size_t(k)] = int(std::lround(i * dx));
    oy[size_t(k)] = int(std::lround(i * dy));
    minX = std::min(minX, ox[size_t(k)]), maxX = std::max(maxX, ox[size_t(k)]);
    minY = std::min(minY, oy[size_t(k)]), maxY = std::max(maxY, oy[size_t(k)]);
  }
  const bool gaussian = sigma > 0;
  int64_t total = length;
  if (gaussian) {
    total = 0;
    for (int k = 0; k < length; ++k) {
      const double i = k - half;
      wt[size_t(k)] = std::max<int64_t>(1, std::llround(65536.0 * std::exp(-i * i / (2 * sigma * sigma))));
      total += wt[size_t(k)];
    }
  }
  const uint8_t* base = src.Bits();
  const size_t stride = size_t(src.RowLen());
  std::vector<ptrdiff_t> step(static_cast<size_t>(length));
  for (int k = 0; k < length; ++k) step[size_t(k)] = ptrdiff_t(oy[size_t(k)]) * ptrdiff_t(stride) + ox[size_t(k)] * channels;
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    int64_t sum[3];
    for (int y = y0; y < y1; ++y) {
      uint8_t* out = bmp.ScanLine(y);
      const bool rowInside = y + minY >= 0 && y + maxY < h;
      for (int x = 0; x < w; ++x) {
        std::fill(sum, sum + channels, 0);
        if (rowInside && x + minX >= 0 && x + maxX < w) {
          // The whole line inside the picture: no clamping.
          const uint8_t* c0 = base + size_t(y) * stride + size_t(x) * channels;
          for (int k = 0; k < length; ++k) {
            const uint8_t* p = c0 + step[size_t(k)];
            for (int c = 0; c < channels; ++c) sum[c] += wt[size_t(k)] * p[c];
          }
        } else {
          for (int k = 0; k < length; ++k) {
            const int sx = std::clamp(x + ox[size_t(k)], 0, w - 1), sy = std::clamp(y + oy[size_t(k)], 0, h - 1);
            const uint8_t* p = base + size_t(sy) * stride + size_t(sx) * channels;
            for (int c = 0; c < channels; ++c) sum[c] += wt[size_t(k)] * p[c];
          }
        }
        // The mean cuts, as it always has; the weighted sum rounds.
        for (int c = 0; c < channels; ++c)
          out[size_t(x) * channels + c] = uint8_t(gaussian ? (sum[c] + total / 2) / total : sum[c] / total);
      }
    }
  });
}

void IEUnsharpMask(TIEBitmap& bmp, double radius, double amount, double threshold) {
  const int channels = channelsOf(bmp);
  if (!channels || !(radius > 0) || amount == 0) return;
  TIEBitmap blurred = bmp;
  IEBlur(blurred, radius);
  // The smallest whole difference that reaches threshold * 255 (a hair of
  // tolerance so that 0.2 * 255 counts as 51, not 52).
  const int limit = int(std::ceil(std::max(0.0, threshold) * 255.0 - 1e-9));
  const size_t bytes = size_t(bmp.Width()) * channels;
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* o = bmp.ScanLine(y);
      const uint8_t* u = std::as_const(blurred).ScanLine(y);
      for (size_t k = 0; k < bytes; ++k) {
        const int d = int(o[k]) - int(u[k]);
        if (std::abs(d) < limit || d == 0) continue;
        o[k] = vcl::ClampToByte(int(std::lround(o[k] + amount * d)));
      }
    }
  });
}

void IESharpen(TIEBitmap& bmp, int intensity, int neighbourhood) {
  const int channels = channelsOf(bmp);
  if (!channels || intensity == 0 || neighbourhood < 1) return;
  TIEBitmap mean = bmp;
  IEBoxBlurPlane(mean.Bits(), mean.Width(), mean.Height(), channels, size_t(mean.RowLen()), neighbourhood);
  const int n = bmp.Width() * channels;
  ie::ParallelRows(bmp, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint8_t* c = bmp.ScanLine(y);
      const uint8_t* m = std::as_const(mean).ScanLine(y);
      for (int i = 0; i < n; ++i) {
        // Rounded half away from zero: a symmetric step in both directions.
        const int d = (int(c[i]) - int(m[i])) * intensity;
        const int move = d >= 0 ? (d + 5) / 10 : -((-d + 5) / 10);
        c[i] = uint8_t(std::clamp(int(c[i]) + move, 0, 255));
      }
    }
  });
}

namespace {

// The running median of one channel of a sliding window: a histogram, the
// median m and how many samples lie below it.
struct TSlidingMedian {
  int hist[256];
  int m = 0, below = 0, half = 0;
  void Reset(int count) {
    std::fill(std::begin(hist), std::end(hist), 0);
    m = 0;
    below = 0;
    half = count / 2;  // the median is the sample of rank count / 2
  }
  void Add(int v) {
    ++hist[v];
    if (v < m) ++below;
  }
  void Remove(int v) {
    --hist[v];
    if (v < m) --below;
  }
  int Median() {
    // m is the value whose samples cover rank half: below <= half < below + hist[m].
    while (below > half) below -= hist[--m];
    while (below + hist[m] <= half) below += hist[m++];
    return m;
  }
};

}  // namespace

void IEMedianFilter(TIEBitmap& bmp, const TIEMedianParams& p) {
  const int channels = channelsOf(bmp);
  const bool edges = p.Operation == 2;
  if (!channels || (!edges && p.WindowX <= 1 && p.WindowY <= 1)) return;
  const int wx = std::max(1, p.WindowX), wy = std::max(1, p.WindowY);
  const TIEBitmap src = bmp;
  const int w = bmp.Width(), h = bmp.Height();
  const int loX = (wx - 1) / 2, hiX = wx / 2, loY = (wy - 1) / 2, hiY = wy / 2;
  const int offset = (p.Brightness - 50) * 255 / 100;
  ie::ParallelRows(bmp, h, [&](int y0, int y1) {
    TSlidingMedian med[3];
    std::vector<const uint8_t*> rows(static_cast<size_t>(wy));
    // One column of the window (picture column x, clamped) into or out of the histograms.
    auto column = [&](int x, bool add) {
      const size_t at = size_t(std::clamp(x, 0, w - 1)) * size_t(channels);
      for (const uint8_t* row : rows)
        for (int c = 0; c < channels; ++c) add ? med[c].Add(row[at + size_t(c)]) : med[c].Remove(row[at + size_t(c)]);
    };
    for (int y = y0; y < y1; ++y) {
      for (int j = -loY; j <= hiY; ++j) rows[size_t(j + loY)] = src.ScanLine(std::clamp(y + j, 0, h - 1));
      for (int c = 0; c < channels; ++c) med[c].Reset(wx * wy);
      for (int i = -loX; i <= hiX; ++i) column(i, true);
      uint8_t* out = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        if (x > 0) {
          column(x - 1 - loX, false);
          column(x + hiX, true);
        }
        uint8_t* o = out + size_t(x) * size_t(channels);
        for (int c = 0; c < channels; ++c) {
          const int m = med[c].Median(), v = o[c];
          if (edges) o[c] = uint8_t(std::clamp(std::abs(v - m) * p.Contrast / 50 + offset, 0, 255));
          else if (std::abs(v - m) > p.Threshold) o[c] = uint8_t(m);
        }
      }
    }
  });
}
