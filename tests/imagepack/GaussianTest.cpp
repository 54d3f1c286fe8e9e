// The Gaussian of a real spread against the Gaussian computed in double
// precision in the test: the sampled kernel within one level, the box passes
// of large spreads within a few; flat areas, formats and threads.
#include <gtest/gtest.h>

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

}  // namespace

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
