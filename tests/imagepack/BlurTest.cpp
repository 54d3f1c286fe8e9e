// The picture library's blurs and the filters on them: the streamed box blur
// against the passes written out literally, motion blur, median and unsharp
// mask against hand-computed pixels, and the processing object's versions
// inside a selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "imagepack/IEBlur.h"
#include "imagepack/IEParallel.h"
#include "imagepack/TImageEnProc.h"

namespace {

std::vector<uint8_t> RandomPlane(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(rng());
  return v;
}

TIEBitmap RandomBitmap(int w, int h, unsigned seed, TIEPixelFormat pf = ie24RGB) {
  TIEBitmap b(w, h, pf);
  const std::vector<uint8_t> v = RandomPlane(b.ByteSize(), seed);
  for (int y = 0; y < h; ++y) std::copy_n(v.data() + size_t(y) * b.RowLen(), b.RowLen(), b.ScanLine(y));
  return b;
}

// The blur as its definition reads: three times a box of half-width r along
// every row, then along every column, each sample beyond the edge the edge
// pixel (or the constant), each pass rounded to the nearest byte.
void LiteralBoxBlur(std::vector<uint8_t>& p, int w, int h, int ch, int r, int outside) {
  const int width = 2 * r + 1;
  auto line = [&](size_t start, size_t step, int n) {
    std::vector<int> in(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) in[size_t(i)] = p[start + size_t(i) * step];
    for (int i = 0; i < n; ++i) {
      int sum = 0;
      for (int k = i - r; k <= i + r; ++k) {
        if (k >= 0 && k < n) sum += in[size_t(k)];
        else sum += outside >= 0 ? outside : in[size_t(k < 0 ? 0 : n - 1)];
      }
      p[start + size_t(i) * step] = uint8_t((sum + width / 2) / width);
    }
  };
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int c = 0; c < ch; ++c) line(size_t(y) * w * ch + c, size_t(ch), w);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < ch; ++c) line(size_t(x) * ch + c, size_t(w) * ch, h);
  }
}

}  // namespace

TEST(Blur, StreamedPassesEqualTheLiteralOnes) {
  struct Case {
    int w, h, ch, r, outside;  // r: the boxes' half-width
  } cases[] = {
      {1, 1, 3, 1, -1},    {5, 3, 1, 40, -1},   {5, 3, 3, 9, 255},  {37, 23, 3, 1, -1}, {37, 23, 3, 6, -1},
      {37, 23, 1, 3, 0},   {64, 80, 3, 2, 255}, {97, 311, 3, 1, -1}, {97, 311, 1, 4, 0}, {13, 200, 3, 17, -1},
      {200, 13, 3, 17, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> src = RandomPlane(size_t(c.w) * c.h * c.ch, unsigned(c.w * 31 + c.r));
    std::vector<uint8_t> expect = src;
    LiteralBoxBlur(expect, c.w, c.h, c.ch, c.r, c.outside);
    for (int threads : {1, 0}) {
      ie::SetMaxThreads(threads);
      std::vector<uint8_t> got = src;
      IEBoxBlurPlane(got.data(), c.w, c.h, c.ch, size_t(c.w) * c.ch, c.r, c.outside);
      EXPECT_EQ(got, expect) << c.w << "x" << c.h << "x" << c.ch << " half-width " << c.r << " outside "
                             << c.outside << " threads " << threads;
    }
  }
  ie::SetMaxThreads(0);
}

TEST(Blur, PictureBlurKeepsFlatAreasAlphaAndOtherFormats) {
  TIEBitmap flat(30, 20);
  flat.Fill(CreateRGB(10, 120, 250));
  flat.EnsureAlphaChannel(77);
  TIEBitmap b = flat;
  IEBlur(b, 4.6);
  EXPECT_TRUE(b.SameContent(flat));  // the blur of a flat picture is itself; alpha stays
  EXPECT_EQ(flat.PixelBufferId() == b.PixelBufferId(), false);

  // A lone bright pixel spreads evenly around itself; the real radius rounds.
  TIEBitmap spot(21, 21, ie8g);
  spot.ScanLine(10)[10] = 255;
  TIEBitmap r2 = spot, r25 = spot, r3 = spot;
  IEBlur(r2, 2);
  IEBlur(r25, 2.5);  // rounds to 2 (ties to even)
  IEBlur(r3, 3);
  EXPECT_TRUE(r25.SameContent(r2));
  EXPECT_FALSE(r25.SameContent(r3));
  EXPECT_GT(r3.ScanLine(10)[10], 0);
  EXPECT_LT(r3.ScanLine(10)[10], 255);
  EXPECT_EQ(r3.ScanLine(10)[7], r3.ScanLine(10)[13]);
  EXPECT_EQ(r3.ScanLine(7)[10], r3.ScanLine(10)[7]);
  EXPECT_EQ(r3.ScanLine(0)[0], 0);  // beyond the reach of three boxes of half-width 2
  EXPECT_EQ(IEBlurReach(3), 6);
  EXPECT_DOUBLE_EQ(IEBlurSigma(3), std::sqrt(6.0));

  TIEBitmap none = spot;
  IEBlur(none, 0);
  IEBlur(none, -2);
  EXPECT_TRUE(none.SameContent(spot));
  TIEBitmap bits = RandomBitmap(16, 8, 3, ie1g), same = bits;
  IEBlur(bits, 3);
  EXPECT_TRUE(bits.SameContent(same));
}

TEST(Blur, MotionBlurAveragesAlongTheLine) {
  TIEBitmap row(6, 3, ie8g);
  const uint8_t v[6] = {0, 30, 60, 90, 120, 200};
  for (int y = 0; y < 3; ++y) std::copy(v, v + 6, row.ScanLine(y));
  TIEBitmap h = row;
  IEMotionBlur(h, 0, 3);  // samples x-1, x, x+1, the ends clamped
  const uint8_t expect[6] = {10, 30, 60, 90, 136, 173};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(h.ScanLine(1)[x], expect[x]) << x;
  // Straight up: every column is constant, so nothing changes.
  TIEBitmap up = row;
  IEMotionBlur(up, 90, 5);
  EXPECT_TRUE(up.SameContent(row));
  TIEBitmap one = row;
  IEMotionBlur(one, 30, 1);
  EXPECT_TRUE(one.SameContent(row));
}

TEST(Blur, MedianFollowsItsWindowAndThreshold) {
  // A one-pixel vertical line and a one-pixel horizontal line on grey.
  TIEBitmap b(9, 9, ie24RGB);
  b.Fill(CreateRGB(50, 50, 50));
  for (int i = 0; i < 9; ++i) {
    b.SetPixel(2, i, CreateRGB(250, 250, 250));
    b.SetPixel(i, 6, CreateRGB(250, 250, 250));
  }
  TIEBitmap wide = b;
  IEMedianFilter(wide, {3, 1, 0});  // three pixels along the row
  EXPECT_EQ(wide.Pixel(2, 2), CreateRGB(50, 50, 50));     // the vertical line goes
  EXPECT_EQ(wide.Pixel(4, 6), CreateRGB(250, 250, 250));  // the horizontal one stays
  TIEBitmap tall = b;
  IEMedianFilter(tall, {1, 3, 0});
  EXPECT_EQ(tall.Pixel(2, 2), CreateRGB(250, 250, 250));
  EXPECT_EQ(tall.Pixel(4, 6), CreateRGB(50, 50, 50));
  // A byte closer to the median than the threshold is kept.
  TIEBitmap soft(5, 5, ie8g);
  soft.Fill(CreateRGB(100, 100, 100));
  soft.ScanLine(2)[2] = 110;
  TIEBitmap kept = soft, gone = soft;
  IEMedianFilter(kept, {3, 3, 10});
  IEMedianFilter(gone, {3, 3, 9});
  EXPECT_EQ(kept.ScanLine(2)[2], 110);
  EXPECT_EQ(gone.ScanLine(2)[2], 100);
}

// The median as its definition reads: sort the window, take rank n / 2.
TEST(Blur, SlidingMedianEqualsTheSortedWindowForEveryShape) {
  const TIEBitmap src = RandomBitmap(23, 17, 21);
  const struct {
    int wx, wy, threshold;
  } cases[] = {{2, 2, 0}, {3, 3, 0}, {5, 5, 0}, {4, 7, 0}, {1, 6, 0}, {20, 20, 0}, {5, 5, 40}, {30, 3, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.wx << "x" << k.wy << " t" << k.threshold);
    TIEBitmap got = src;
    IEMedianFilter(got, {k.wx, k.wy, k.threshold});
    const int w = src.Width(), h = src.Height();
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
          std::vector<int> v;
          for (int j = -(k.wy - 1) / 2; j <= k.wy / 2; ++j)
            for (int i = -(k.wx - 1) / 2; i <= k.wx / 2; ++i)
              v.push_back(src.ScanLine(std::clamp(y + j, 0, h - 1))[std::clamp(x + i, 0, w - 1) * 3 + c]);
          std::sort(v.begin(), v.end());
          const int m = v[v.size() / 2], o = src.ScanLine(y)[x * 3 + c];
          const int want = std::abs(o - m) > k.threshold ? m : o;
          wrong += got.ScanLine(y)[x * 3 + c] != want;
        }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Blur, MedianRemovesADotByItsThresholdAndExtractsEdges) {
  // An isolated dot 60 levels above its 7 x 7 ground.
  TIEBitmap dot(7, 7, ie24RGB);
  dot.Fill(CreateRGB(100, 100, 100));
  dot.SetPixel(3, 3, CreateRGB(160, 160, 160));
  TIEBitmap low = dot, high = dot;
  IEMedianFilter(low, {5, 5, 20});
  IEMedianFilter(high, {5, 5, 99});
  EXPECT_EQ(low.Pixel(3, 3), CreateRGB(100, 100, 100));
  EXPECT_EQ(high.Pixel(3, 3), CreateRGB(160, 160, 160));
  // Edge extraction on a step 40 | 200: 0 on the flat parts, the difference at the edge.
  TIEBitmap step(12, 5, ie24RGB);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 12; ++x) step.SetPixel(x, y, x < 6 ? CreateRGB(40, 40, 40) : CreateRGB(200, 200, 200));
  const struct {
    int contrast, brightness, flat, edge;
  } cases[] = {
      {50, 50, 0, 160},   // the plain difference
      {25, 50, 0, 80},    // half the contrast, half the difference
      {50, 60, 25, 185},  // brightness 60 adds 10 * 255 / 100 = 25
      {50, 1, 0, 36},     // 160 - 124, flat areas clamp at 0
      {100, 50, 0, 255},  // clamped
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "contrast " << k.contrast << " brightness " << k.brightness);
    TIEBitmap e = step;
    IEMedianFilter(e, {4, 4, 0, 2, k.contrast, k.brightness});
    EXPECT_EQ(e.Pixel(1, 2).r, k.flat);
    EXPECT_EQ(e.Pixel(10, 2).r, k.flat);
    // Window 4 at x 6: columns 5..8, three of them light, the median is 200; pixel 200.
    // At x 5 (dark pixel 40): columns 4..7, two light; the upper middle value is 200.
    EXPECT_EQ(e.Pixel(5, 2).r, k.edge);
  }
}

TEST(Blur, UnsharpMaskPushesAwayFromTheBlur) {
  const TIEBitmap src = RandomBitmap(40, 30, 8);
  TIEBitmap blurred = src;
  IEBlur(blurred, 2);
  TIEBitmap b = src;
  IEUnsharpMask(b, 2, 0.5, 0.1);  // a threshold of 25.5: differences from 26 on
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40 * 3; ++x) {
      const int o = src.ScanLine(y)[x], u = blurred.ScanLine(y)[x], d = o - u;
      const int expect = std::abs(d) >= 26 ? std::clamp(int(std::lround(o + 0.5 * d)), 0, 255) : o;
      ASSERT_EQ(b.ScanLine(y)[x], expect) << x << "," << y;
    }
  TIEBitmap none = src;
  IEUnsharpMask(none, 2, 0, 0);
  IEUnsharpMask(none, 0, 1, 0);
  EXPECT_TRUE(none.SameContent(src));
}

TEST(Blur, ProcessingFiltersInsideTheSelectionWithItsSurroundings) {
  const TIEBitmap src = RandomBitmap(60, 50, 12);
  TIELayerList layers;
  layers.Reset(src);
  TIEMask sel(60, 50);
  sel.SelectRect(QRect(20, 15, 20, 18));
  TImageEnProc proc(&layers, &sel);
  ASSERT_TRUE(proc.Blur(3));
  EXPECT_EQ(proc.UndoCaptions(0), "Blur");
  // Far enough from the picture's edges, the selected part equals the blur of
  // the whole picture: it saw its real surroundings.
  TIEBitmap whole = src;
  IEBlur(whole, 3);
  const TIEBitmap& out = layers[0].Bitmap();
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool inside = sel.Value(x, y) == 255;
      ASSERT_EQ(out.Pixel(x, y), inside ? whole.Pixel(x, y) : src.Pixel(x, y)) << x << "," << y;
    }
  proc.Undo();
  EXPECT_TRUE(layers[0].Bitmap().SameContent(src));

  sel.SelectNone();
  ASSERT_TRUE(proc.MedianFilter({3, 3, 0}));
  TIEBitmap median = src;
  IEMedianFilter(median, {3, 3, 0});
  EXPECT_TRUE(layers[0].Bitmap().SameContent(median));
  EXPECT_FALSE(proc.MotionBlur(0, 1));
  EXPECT_TRUE(proc.MotionBlur(20, 7));
  EXPECT_TRUE(proc.UnsharpMask(1, 1, 0.05));
  EXPECT_EQ(proc.UndoCaptions(0), "UnsharpMask");
}
