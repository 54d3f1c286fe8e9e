// The Gaussian of a real spread against the Gaussian computed in double
// precision in the test: the sampled kernel within one level, the box passes
// of large spreads within a few; flat areas, formats and threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "imagepack/IEGaussian.h"
#include "imagepack/IEParallel.h"

namespace {

TIEBitmap RandomBitmap(int w, int h, unsigned seed, TIEPixelFormat pf = ie24RGB) {
  TIEBitmap b(w, h, pf);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int i = 0; i < b.RowLen(); ++i) p[i] = uint8_t(rng());
  }
  return b;
}

// The continuous definition sampled: weights exp(-k^2 / 2 sigma^2) out to 4
// sigma, normalised, edges repeated, columns and rows in double.
std::vector<double> ReferenceBlur(const TIEBitmap& b, int ch, double sigma) {
  const int w = b.Width(), h = b.Height(), R = int(std::ceil(4 * sigma));
  std::vector<double> k(size_t(2 * R + 1));
  double total = 0;
  for (int i = -R; i <= R; ++i) total += k[size_t(i + R)] = std::exp(-double(i) * i / (2 * sigma * sigma));
  for (double& v : k) v /= total;
  std::vector<double> a(size_t(w) * h * ch), t(a.size());
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w * ch; ++i) a[size_t(y) * w * ch + i] = b.ScanLine(y)[i];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < ch; ++c) {
        double s = 0;
        for (int i = -R; i <= R; ++i) s += k[size_t(i + R)] * a[(size_t(std::clamp(y + i, 0, h - 1)) * w + x) * ch + c];
        t[(size_t(y) * w + x) * ch + c] = s;
      }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < ch; ++c) {
        double s = 0;
        for (int i = -R; i <= R; ++i) s += k[size_t(i + R)] * t[(size_t(y) * w + std::clamp(x + i, 0, w - 1)) * ch + c];
        a[(size_t(y) * w + x) * ch + c] = s;
      }
  return a;
}

int LargestDifference(const TIEBitmap& got, const std::vector<double>& want, int ch) {
  int worst = 0;
  for (int y = 0; y < got.Height(); ++y)
    for (int i = 0; i < got.Width() * ch; ++i)
      worst = std::max(worst, int(std::lround(std::abs(got.ScanLine(y)[i] - want[size_t(y) * got.Width() * ch + i]))));
  return worst;
}

// Three box passes, the plain way: box widths wl (the first m) and wl + 2
// whose variances sum to sigma^2, the picture's edges repeated outward by
// the three radii first, each pass a running sum clamped to its line's ends,
// rounded to the nearest byte; columns, then rows.
TIEBitmap PlainBoxes(const TIEBitmap& src, int ch, double sigma) {
  const double ideal = std::sqrt(4 * sigma * sigma + 1);
  int wl = int(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const double mIdeal = (12 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9) / (-4.0 * wl - 4);
  const int m = std::clamp(int(std::lround(mIdeal)), 0, 3);
  int radius[3];
  for (int i = 0; i < 3; ++i) radius[i] = ((i < m ? wl : wl + 2) - 1) / 2;
  const int pad = radius[0] + radius[1] + radius[2];
  auto blurLine = [&](std::vector<int> v) {
    for (int r : radius) {
      std::vector<int> out(v.size());
      const int n = int(v.size()), width = 2 * r + 1;
      for (int i = 0; i < n; ++i) {
        int sum = 0;
        for (int k = -r; k <= r; ++k) sum += v[size_t(std::clamp(i + k, 0, n - 1))];
        out[size_t(i)] = (sum + width / 2) / width;
      }
      v = out;
    }
    return v;
  };
  TIEBitmap out = src;
  out.Detach();
  const int w = src.Width(), h = src.Height();
  for (int i = 0; i < w * ch; ++i) {
    std::vector<int> col;
    for (int y = -pad; y < h + pad; ++y) col.push_back(src.ScanLine(std::clamp(y, 0, h - 1))[i]);
    col = blurLine(col);
    for (int y = 0; y < h; ++y) out.ScanLine(y)[i] = uint8_t(col[size_t(y + pad)]);
  }
  for (int y = 0; y < h; ++y)
    for (int c = 0; c < ch; ++c) {
      std::vector<int> row;
      for (int x = -pad; x < w + pad; ++x) row.push_back(out.ScanLine(y)[std::clamp(x, 0, w - 1) * ch + c]);
      row = blurLine(row);
      for (int x = 0; x < w; ++x) out.ScanLine(y)[x * ch + c] = uint8_t(row[size_t(x + pad)]);
    }
  return out;
}

}  // namespace

TEST(Gaussian, LargeSpreadsAreExactlyThreeBoxPasses) {
  // Strips of the column pass cut the rows (300 bytes: more than one strip
  // and a part); spreads whose padding is wider than the picture.
  for (TIEPixelFormat pf : {ie24RGB, ie8g})
    for (double sigma : {3.2, 7.7, 25.0}) {
      const TIEBitmap src = RandomBitmap(pf == ie8g ? 300 : 100, 37, 9, pf);
      TIEBitmap b = src;
      IEGaussianBlur(b, sigma);
      EXPECT_TRUE(b.SameContent(PlainBoxes(src, pf == ie8g ? 1 : 3, sigma))) << "sigma " << sigma << " format " << pf;
    }
}

TEST(Gaussian, FollowsTheDefinitionForEverySpread) {
  struct Case {
    double sigma;
    int tolerance;  // levels
  } cases[] = {{0.3, 1}, {0.7, 1}, {1.0, 1}, {1.4, 1}, {2.0, 1}, {3.0, 1}, {3.2, 3}, {5.5, 3}, {12.0, 3}};
  const TIEBitmap src = RandomBitmap(61, 47, 3);
  for (const Case& c : cases) {
    TIEBitmap b = src;
    IEGaussianBlur(b, c.sigma);
    EXPECT_LE(LargestDifference(b, ReferenceBlur(src, 3, c.sigma), 3), c.tolerance) << "sigma " << c.sigma;
  }
}

TEST(Gaussian, NearbySpreadsGiveDifferentMasks) {
  // The box blur rounds 0.3 and 1.4 to one box; the Gaussian tells them apart.
  TIEBitmap a(21, 21, ie24RGB), b;
  a.Fill(TRGB{0, 0, 0});
  a.SetPixel(10, 10, TRGB{255, 255, 255});
  b = a;
  IEGaussianBlur(a, 0.3);
  IEGaussianBlur(b, 1.4);
  EXPECT_GT(a.Pixel(10, 10).r, 200);  // 0.3 barely spreads a pixel
  EXPECT_LT(b.Pixel(10, 10).r, 30);
  EXPECT_EQ(b.Pixel(9, 10), b.Pixel(11, 10));  // symmetric
  EXPECT_EQ(b.Pixel(10, 9), b.Pixel(9, 10));
}

TEST(Gaussian, FlatAreasOtherFormatsAndAlphaStay) {
  for (double sigma : {0.5, 2.5, 8.0}) {
    TIEBitmap flat(40, 30, ie24RGB);
    flat.Fill(TRGB{17, 130, 250});
    flat.EnsureAlphaChannel(77);
    TIEBitmap b = flat;
    IEGaussianBlur(b, sigma);
    EXPECT_TRUE(b.SameContent(flat)) << sigma;
  }
  TIEBitmap deep(9, 9, ie48RGB);
  const TIEBitmap before = deep;
  IEGaussianBlur(deep, 2);
  EXPECT_TRUE(deep.SameContent(before));
  TIEBitmap grey = RandomBitmap(33, 29, 8, ie8g);
  const TIEBitmap g0 = grey;
  IEGaussianBlur(grey, 1.2);
  EXPECT_LE(LargestDifference(grey, ReferenceBlur(g0, 1, 1.2), 1), 1);
  for (double none : {0.0, -1.0, std::nan("")}) {
    TIEBitmap r = g0;
    IEGaussianBlur(r, none);
    EXPECT_TRUE(r.SameContent(g0));
  }
}

TEST(Gaussian, OneThreadAndManyGiveTheSameBytes) {
  const TIEBitmap src = RandomBitmap(301, 203, 5);
  for (double sigma : {0.8, 2.9, 6.3}) {
    TIEBitmap one = src, many = src;
    ie::SetMaxThreads(1);
    IEGaussianBlur(one, sigma);
    ie::SetMaxThreads(0);
    IEGaussianBlur(many, sigma);
    EXPECT_TRUE(one.SameContent(many)) << sigma;
  }
}

TEST(Gaussian, NothingBeyondTheReachIsRead) {
  // A step 255 high: the pixel just beyond the reach stays 0, the one at the reach's end moves.
  for (double sigma : {0.6, 2.0, 5.0}) {
    const int reach = IEGaussianReach(sigma);
    const int step = 2 * reach + 1;
    TIEBitmap b(step + reach + 2, 3, ie8g);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[x] = x >= step ? 255 : 0;
    IEGaussianBlur(b, sigma);
    EXPECT_EQ(b.ScanLine(1)[step - reach - 1], 0) << sigma;
    EXPECT_GT(b.ScanLine(1)[step - 1], 0) << sigma;
  }
  EXPECT_EQ(IEGaussianReach(0), 0);
  EXPECT_EQ(IEGaussianReach(1.0), 3);
}
