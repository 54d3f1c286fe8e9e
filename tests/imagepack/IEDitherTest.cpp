// Posterize band tables, the fixed palettes, the threshold matrices and the
// dithering conversions of every accepted combination.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "imagepack/IEParallel.h"
#include "imagepack/IEQuantize.h"
#include "ColourSet.h"

namespace {

using mvtest::ColourKey;
using mvtest::ColoursOf;

// A picture with gradients, noise and flat patches (many colours).
TIEBitmap testPicture(int w = 67, int h = 45) {
  TIEBitmap b(w, h, ie24RGB);
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The ramps divide by w - 1 and h - 1, so both sides must be at least 2. The last column and
      // the last row then reach exactly 255.
      TRGB p{uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t(rng() & 255)};
      // The patch is laid over a pixel whose random number is already drawn, so the noise
      // elsewhere doesn't depend on it.
      if (x < 8 && y < 8) p = TRGB{128, 128, 128};
      b.SetPixel(x, y, p);
    }
  return b;
}

// The band table by its rule, step by step: for every g = 1..N in rising
// order, i > g s (s = 255 / N, compared exactly as i N > 255 g) sets entry i
// to Trunc((g + 1) s), at most 255.
std::array<uint8_t, 256> bands(int n) {
  // Entries start at 0 and later g overwrite earlier ones, so the largest g that holds decides.
  // For n = 5 and i = 52, 260 > 255 holds for g = 1 only and gives 2 * 255 / 5 = 102. At most g =
  // n - 1 can hold, which gives 255.
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i)
    for (int g = 1; g <= n; ++g)
      if (i * n > g * 255) t[size_t(i)] = uint8_t(std::min(255, (g + 1) * 255 / n));
  return t;
}

TEST(IEPosterize, BandTablesOfTwoFiveEightAnd255) {
  for (int n : {2, 3, 5, 7, 8, 100, 255}) EXPECT_EQ(IEPosterizeTable(n), bands(n)) << n;
  const auto t2 = IEPosterizeTable(2);
  // With two bands the only edge is 2 i > 255, first met at 128.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(t2[size_t(i)], i < 128 ? 0 : 255) << i;
  // N = 5: a value on a band edge stays in the lower band.
  const auto t5 = IEPosterizeTable(5);
  for (auto [in, out] : {std::pair{0, 0}, {51, 0}, {52, 102}, {102, 102}, {103, 153}, {153, 153}, {154, 204},
                         {204, 204}, {205, 255}, {255, 255}})
    EXPECT_EQ(t5[size_t(in)], out) << in;
  // The bands are 31.875 wide here, so the edges test the exact comparison: 32 * 8 = 256 is just
  // above 255 and gives 63, while 63 * 8 = 504 stays below 510 and keeps that value.
  const auto t8 = IEPosterizeTable(8);
  for (auto [in, out] : {std::pair{31, 0}, {32, 63}, {63, 63}, {64, 95}, {127, 127}, {128, 159}, {223, 223},
                         {224, 255}})
    EXPECT_EQ(t8[size_t(in)], out) << in;
  // With 255 bands every value but 1 maps to itself: 1 * 255 is not above 255 and falls to 0,
  // while 2 * 255 is and gives 2.
  const auto t255 = IEPosterizeTable(255);
  EXPECT_EQ(t255[1], 0);
  for (int i = 2; i < 256; ++i) EXPECT_EQ(t255[size_t(i)], i) << i;
}

TEST(IEDither, FixedPalettesHaveTheirSizes) {
  using P = TIEPaletteType;
  for (auto [p, n] : {std::pair{P::FixedBW, 2}, {P::Halftone8, 8}, {P::Halftone27, 27}, {P::Halftone64, 64},
                      {P::Halftone125, 125}, {P::Web, 216}, {P::Halftone252, 252}, {P::Halftone256, 256},
                      {P::Gray4, 4}, {P::Gray16, 16}, {P::Gray256, 256}}) {
    const std::vector<TRGB> pal = IEFixedPalette(p);
    EXPECT_EQ(int(pal.size()), n);
    // The set catches a colour listed twice, which the palette's length alone would hide.
    std::set<uint32_t> distinct;
    for (TRGB c : pal) distinct.insert(ColourKey(c));
    EXPECT_EQ(int(distinct.size()), n) << int(p);
  }
  // A median-cut palette depends on the picture, so there is no fixed one to return.
  EXPECT_TRUE(IEFixedPalette(P::MedianCut).empty());
  const std::vector<TRGB> web = IEFixedPalette(P::Web);
  for (TRGB c : web) EXPECT_EQ(c.r % 51, 0);
}

TEST(IEDither, MatricesHoldEveryRankOnce) {
  using T = TIEDitherType;
  for (auto [t, n, ranks] : {std::tuple{T::Ordered4, 4, 16}, {T::Ordered8, 8, 64}, {T::Ordered16, 16, 256},
                             {T::Spiral4, 4, 16}, {T::Spiral8, 8, 64}, {T::DualSpiral4, 4, 8},
                             {T::DualSpiral8, 8, 32}}) {
    const TIEThresholdMatrix m = IEThresholdMatrix(t);
    // Both numbers are asserted before use: ranks sizes the counters, and together they give the
    // expected count of each rank.
    ASSERT_EQ(m.n, n);
    ASSERT_EQ(m.ranks, ranks);
    std::vector<int> count(static_cast<size_t>(ranks), 0);
    for (int r : m.rank) {
      // The range is asserted first because the rank then indexes the counters.
      ASSERT_GE(r, 0);
      ASSERT_LT(r, ranks);
      ++count[size_t(r)];
    }
    // The dual spirals repeat their ranks: 4 x 4 cells with 8 ranks hold each rank twice. In the
    // other matrices each rank occurs once.
    const int each = n * n / ranks;
    for (int c : count) EXPECT_EQ(c, each) << int(t);
  }
  // Bayer 4 row by row; the spiral starts in the centre.
  EXPECT_EQ(IEThresholdMatrix(T::Ordered4).rank,
            (std::vector<int>{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5}));
  // Ranks are stored row after row, so 1 * 4 + 1 is row 1, column 1.
  EXPECT_EQ(IEThresholdMatrix(T::Spiral4).rank[1 * 4 + 1], 0);
  EXPECT_EQ(IEThresholdMatrix(T::Spiral4).rank[1 * 4 + 2], 1);
  // Solid and error diffusion compare against no matrix, which a side length of 0 expresses.
  EXPECT_EQ(IEThresholdMatrix(T::Solid).n, 0);
  EXPECT_EQ(IEThresholdMatrix(T::ErrorDiffusion).n, 0);
}

TEST(IEDither, AcceptedCombinationsFollowTheTable) {
  using F = TIEDitherFormat;
  using P = TIEPaletteType;
  using T = TIEDitherType;
  for (int p = 0; p < kIEPaletteTypes; ++p)
    for (int d = 0; d < kIEDitherTypes; ++d) {
      // For black and white and for grey, the palette alone decides. The kind of dithering matters
      // only for the median-cut palette, which goes with solid and error diffusion but with no
      // matrix.
      EXPECT_EQ(IEDitherAccepted(F::BlackWhite, P(p), T(d)), P(p) == P::FixedBW);
      const bool grey = P(p) == P::FixedBW || P(p) == P::Gray4 || P(p) == P::Gray16 || P(p) == P::Gray256;
      EXPECT_EQ(IEDitherAccepted(F::Gray, P(p), T(d)), grey);
      EXPECT_EQ(IEDitherAccepted(F::Palette, P(p), T(d)),
                P(p) != P::MedianCut || T(d) == T::Solid || T(d) == T::ErrorDiffusion);
    }
  TIEBitmap b = testPicture(), before = b;
  // A refused combination must return false and leave the picture in its old format, not half
  // converted.
  EXPECT_FALSE(IEDitherConvert(b, F::BlackWhite, P::Web, T::Solid));
  EXPECT_FALSE(IEDitherConvert(b, F::Palette, P::MedianCut, T::Ordered8));
  EXPECT_EQ(b.Pixel(30, 20), before.Pixel(30, 20));
  EXPECT_EQ(b.PixelFormat(), ie24RGB);
}

TEST(IEDither, EveryAcceptedCombinationGivesOnlyPaletteColours) {
  using F = TIEDitherFormat;
  const TIEBitmap source = testPicture();
  for (int f = 0; f < 3; ++f)
    for (int p = 0; p < kIEPaletteTypes; ++p)
      for (int d = 0; d < kIEDitherTypes; ++d) {
        const auto pf = F(f);
        const auto pt = TIEPaletteType(p);
        const auto dt = TIEDitherType(d);
        if (!IEDitherAccepted(pf, pt, dt)) continue;
        SCOPED_TRACE(testing::Message() << f << "/" << p << "/" << d);
        TIEBitmap b = source;
        // The start value -1 can't be a count, so a conversion that forgets to set it shows.
        int used = -1;
        ASSERT_TRUE(IEDitherConvert(b, pf, pt, dt, &used));
        EXPECT_EQ(b.PixelFormat(), pf == F::BlackWhite ? ie1g : pf == F::Gray ? ie8g : ie24RGB);
        const std::set<uint32_t> got = ColoursOf(b);
        // The median-cut colours aren't known here, so only their number is bounded. For the fixed
        // palettes each colour found must be a member.
        if (pt == TIEPaletteType::MedianCut) {
          EXPECT_LE(got.size(), 256u);
        } else {
          std::set<uint32_t> allowed;
          for (TRGB c : IEFixedPalette(pt)) allowed.insert(ColourKey(c));
          for (uint32_t c : got) EXPECT_TRUE(allowed.count(c)) << std::hex << c;
        }
        // The number of colours used is reported for the palette format only. The other two
        // formats set it to 0.
        if (pf == F::Palette) EXPECT_EQ(used, int(got.size()));
        else EXPECT_EQ(used, 0);
      }
}

TEST(IEDither, DitheringKeepsTheMeanOfAFlatGrey) {
  // Flat grey 100 on 2 levels: about 100/255 of the pixels white for ordered,
  // spiral and error diffusion; solid makes it all black.
  using T = TIEDitherType;
  for (T d : {T::Ordered4, T::Ordered8, T::Ordered16, T::Spiral4, T::Spiral8, T::DualSpiral4, T::DualSpiral8,
              T::ErrorDiffusion, T::Solid}) {
    TIEBitmap b(64, 64, ie24RGB);
    b.Fill(TRGB{100, 100, 100});
    ASSERT_TRUE(IEDitherConvert(b, TIEDitherFormat::Gray, TIEPaletteType::FixedBW, d));
    int white = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) white += b.Pixel(x, y).r == 255;
    // The tolerance leaves room for coarse matrices: with 8 ranks a flat grey can only give
    // multiples of 1/8, and 3/8 = 0.375 is 0.017 away from 100/255.
    const double share = white / 4096.0;
    if (d == T::Solid) EXPECT_EQ(white, 0);
    else EXPECT_NEAR(share, 100 / 255.0, 0.02) << int(d);
  }
}

TEST(IEDither, SolidOnGrey256AndHalftone256Rounds) {
  TIEBitmap b(256, 1, ie24RGB);
  for (int x = 0; x < 256; ++x) b.SetPixel(x, 0, TRGB{uint8_t(x), uint8_t(x), uint8_t(x)});
  TIEBitmap g = b;
  ASSERT_TRUE(IEDitherConvert(g, TIEDitherFormat::Gray, TIEPaletteType::Gray256, TIEDitherType::Solid));
  for (int x = 0; x < 256; ++x) EXPECT_EQ(g.Pixel(x, 0).r, x);
  TIEBitmap h = b;
  // The expected level is x * 3 / 255 rounded to the nearest, with both sides doubled to stay in
  // integers: 42 gives 507 / 510 = 0, and 43 gives 513 / 510 = 1, which is blue 85.
  ASSERT_TRUE(IEDitherConvert(h, TIEDitherFormat::Palette, TIEPaletteType::Halftone256, TIEDitherType::Solid));
  // Blue has 4 levels 0, 85, 170, 255: the nearest of each value.
  for (int x = 0; x < 256; ++x) EXPECT_EQ(h.Pixel(x, 0).b, (x * 3 * 2 + 255) / 510 * 85) << x;
}

TEST(IEDither, ColourCountGivesAtMostThatManyColours) {
  const TIEBitmap source = testPicture(120, 90);
  for (int n : {3, 25, 256}) {
    TIEBitmap b = source;
    IEConvertToOrdered(b, n);
    EXPECT_EQ(b.PixelFormat(), ie24RGB);
    EXPECT_LE(int(ColoursOf(b).size()), n);
  }
  TIEBitmap two = source;
  IEConvertToOrdered(two, 2);
  // With two colours asked for, the result must be pure black and white, not two colours taken
  // from the picture.
  for (uint32_t c : ColoursOf(two)) EXPECT_TRUE(c == 0 || c == 0xFFFFFF) << std::hex << c;
  EXPECT_EQ(IECountColours(source), int(ColoursOf(source).size()));
}

}  // namespace

namespace {

// Floyd-Steinberg the plain way, one row after the other from the top left:
// errors in sixteenths carried right (7) and into the next row (3, 5, 1),
// the wanted value clamped to a byte, the colour chosen by nearest(wanted).
template <class Nearest>
TIEBitmap PlainDiffusion(TIEBitmap b, Nearest nearest) {
  // The parameter may still share its pixels with the caller's picture, so it needs its own before
  // the rows are written.
  b.Detach();
  const int w = b.Width();
  // Pixel x keeps its error at column x + 1. The spare column on each side takes what would leave
  // the picture, so the edges need no tests and that share of the error is dropped.
  std::vector<int> cur(size_t(w + 2) * 3), next(size_t(w + 2) * 3);
  for (int y = 0; y < b.Height(); ++y) {
    std::fill(next.begin(), next.end(), 0);
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.ScanLine(y) + 3 * x;
      int want[3];
      // The 8 rounds the sixteenths: a carried 24 adds (24 + 8) / 16 = 2. Clamping comes before
      // the choice, so the error is later measured from a value a pixel can really hold.
      for (int c = 0; c < 3; ++c) want[c] = std::clamp(p[c] + (cur[size_t(x + 1) * 3 + c] + 8) / 16, 0, 255);
      const TRGB chosen = nearest(want[2], want[1], want[0]);
      p[0] = chosen.b, p[1] = chosen.g, p[2] = chosen.r;
      for (int c = 0; c < 3; ++c) {
        // By now p holds the chosen colour, so this is the wanted value minus the written one. The
        // weights 7, 3, 5 and 1 add up to 16 and pass on the whole error.
        const int e = want[c] - p[c];
        cur[size_t(x + 2) * 3 + c] += e * 7;
        next[size_t(x) * 3 + c] += e * 3;
        next[size_t(x + 1) * 3 + c] += e * 5;
        next[size_t(x + 2) * 3 + c] += e;
      }
    }
    // The errors gathered for the next row become the current ones. The old row's buffer is
    // cleared at the top of the loop before it collects again.
    std::swap(cur, next);
  }
  return b;
}

}  // namespace

TEST(IEDither, ErrorDiffusionOnThreadsEqualsThePlainPassFromTheTopLeft) {
  // Rows long enough for several rows in flight at once, on several worker
  // counts; the median-cut palette (nearest by the centre of the value's
  // 5-bit cell, first on ties) and the web palette (nearest level per channel).
  using F = TIEDitherFormat;
  using P = TIEPaletteType;
  using T = TIEDitherType;
  const TIEBitmap src = testPicture(2700, 157);
  ie::SetMaxThreads(1);
  // The palette comes from a single-threaded run, so the expected picture doesn't hang on how the
  // work is split.
  const std::vector<TRGB> pal = IEMedianCutPalette(src, 256);
  ie::SetMaxThreads(0);
  ASSERT_EQ(IEMedianCutPalette(src, 256).size(), pal.size());
  const TIEBitmap wantMedian = PlainDiffusion(src, [&](int r, int g, int b) {
    // Each channel is judged by the middle of its cell of eight values: 13 lies in cell 8..15 and
    // counts as 12. The strict comparison below keeps the first of equally near colours.
    const int cr = (r >> 3) * 8 + 4, cg = (g >> 3) * 8 + 4, cb = (b >> 3) * 8 + 4;
    size_t best = 0;
    int bestD = INT32_MAX;
    for (size_t i = 0; i < pal.size(); ++i) {
      const int d = (cr - pal[i].r) * (cr - pal[i].r) + (cg - pal[i].g) * (cg - pal[i].g) + (cb - pal[i].b) * (cb - pal[i].b);
      if (d < bestD) bestD = d, best = i;
    }
    return pal[best];
  });
  // Six levels per channel: the nearest of 0, 51, ..., 255.
  const TIEBitmap wantWeb = PlainDiffusion(src, [](int r, int g, int b) {
    // Rounds to the nearest of six levels: 25 gives 505 / 510 = 0, and 26 gives 515 / 510 = 1,
    // which is level 51.
    auto level = [](int v) { return uint8_t((v * 5 * 2 + 255) / 510 * 51); };
    return TRGB{level(b), level(g), level(r)};
  });
  for (int threads : {0, 1, 2, 5}) {
    ie::SetMaxThreads(threads);
    TIEBitmap median = src, web = src;
    EXPECT_TRUE(IEDitherConvert(median, F::Palette, P::MedianCut, T::ErrorDiffusion));
    EXPECT_TRUE(IEDitherConvert(web, F::Palette, P::Web, T::ErrorDiffusion));
    // The limit is put back before the comparisons, so it doesn't carry over into the tests that
    // follow.
    ie::SetMaxThreads(0);
    EXPECT_TRUE(median.SameContent(wantMedian)) << threads << " threads, median cut";
    EXPECT_TRUE(web.SameContent(wantWeb)) << threads << " threads, web palette";
  }
}
