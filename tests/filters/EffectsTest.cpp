// The pixel-effect component: the walks (handlers, masks, jumps, the range
// map), the geometry helpers, and every effect operation on small bitmaps
// whose results are worked out here, also on 1 x 1 and 2 x 2 bitmaps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "filters/Effects.h"
#include "imagepack/TIEBitmap.h"

using namespace effects;

namespace {

using TMaker = std::function<TPixel(int x, int y)>;

// Calls f once per pixel, row by row, and copies its four bytes straight into a 32-bit scan line.
// A test's TPixel literal is therefore the raw memory order: blue, green, red, alpha.
TBitmap Make(int w, int h, const TMaker& f) {
  TBitmap b;
  b.SetPixelFormat(vcl::pf32bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TPixel p = f(x, y);
      std::copy(p.begin(), p.end(), b.ScanLine(y) + 4 * x);
    }
  return b;
}

TBitmap Flat(int w, int h, TPixel p) { return Make(w, h, [p](int, int) { return p; }); }

// Distinct bytes everywhere, alpha included.
TBitmap Texture(int w, int h) {
  return Make(w, h, [](int x, int y) {
    // The casts keep the low eight bits, so larger values wrap: at (7, 0) blue is 259, stored as
    // 3. Alpha counts up from 200 and does not wrap at the sizes used here.
    return TPixel{uint8_t(x * 37 + y * 11), uint8_t(x * 5 + y * 71), uint8_t(x * 113 ^ y * 29), uint8_t(200 + x + y)};
  });
}

// There is no range check: x and y must lie inside the bitmap, and the bitmap must be 32-bit,
// because the offset assumes four bytes a pixel.
TPixel At(const TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + 4 * x;
  return TPixel{p[0], p[1], p[2], p[3]};
}

// The sizes are compared first, so the loops never read beyond the smaller bitmap. Alpha counts
// like the colours.
bool SameBytes(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (At(a, x, y) != At(b, x, y)) return false;
  return true;
}

// Alpha gets the value too. Grey(255) is thus exactly the pixel that lets a mask position through,
// and Grey(0) blocks it.
TPixel Grey(uint8_t v) { return TPixel{v, v, v, v}; }

}  // namespace

TEST(PixelWalk, WithoutHandlerStopsAfterTheFirstPixelAndChangesNothing) {
  TEffecte fx;
  TBitmap b = Texture(3, 3);
  const TBitmap before = b;
  EXPECT_TRUE(fx.ScanBitmap(b, nullptr, nullptr));
  EXPECT_TRUE(SameBytes(b, before));
  // An empty bitmap is reported with false, whereas a missing handler above still counts as a
  // successful walk.
  TBitmap empty;
  EXPECT_FALSE(fx.ScanBitmap(empty, nullptr, nullptr));
}

TEST(PixelWalk, MaskLetsThroughOnlyExactlyThePositivePixel) {
  TEffecte fx;
  TBitmap b = Flat(3, 1, Grey(10));
  // Pixel 0 positive, pixel 1 one byte off (alpha 254), pixel 2 black.
  TBitmap mask = Make(3, 1, [](int x, int) {
    return x == 0 ? TPixel{255, 255, 255, 255} : x == 1 ? TPixel{255, 255, 255, 254} : TPixel{0, 0, 0, 0};
  });
  std::vector<int> seen;
  // The handler's h is a byte offset into the row, not a column, hence the division by 4.
  fx.OnScan = [&](const TPixelRef&, int& h, int&, void*, bool&) { seen.push_back(h / 4); };
  EXPECT_TRUE(fx.ScanBitmap(b, nullptr, &mask));
  EXPECT_EQ(seen, std::vector<int>{0});

  // Masked with MaskBitmap: the same; a MaskBitmap smaller than the bitmap switches masking off.
  seen.clear();
  fx.Masked = true;
  fx.MaskBitmap() = mask;
  fx.ScanBitmap(b, nullptr, nullptr);
  EXPECT_EQ(seen, std::vector<int>{0});
  seen.clear();
  // This mask is black and one pixel too narrow. If it were still applied nothing would pass, so
  // seeing all three pixels shows that masking was dropped.
  fx.MaskBitmap() = Flat(2, 1, Grey(0));
  fx.ScanBitmap(b, nullptr, nullptr);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  // A caller's smaller mask is replaced by MaskBitmap stretched: all black here, so nothing passes.
  seen.clear();
  // White on purpose: if this mask were stretched itself, every pixel would pass. The empty list
  // shows that the pixels come from the black MaskBitmap, and the width of 3 shows that the
  // caller's bitmap is overwritten.
  TBitmap small = Flat(1, 1, Grey(255));
  fx.ScanBitmap(b, nullptr, &small);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(small.Width(), 3);
}

TEST(PixelWalk, HandlerJumpsAndJumpsOutsideEndTheWalk) {
  TEffecte fx;
  TBitmap b = Flat(4, 3, Grey(0));
  std::vector<std::pair<int, int>> seen;
  // From (1, 0) jump to (2, 2); from (3, 2) jump past the bottom.
  fx.OnScan = [&](const TPixelRef&, int& h, int& v, void*, bool&) {
    seen.emplace_back(h / 4, v);
    // Offset 8 is column 2. The walk visits the jump target itself and goes on from there, so (2,
    // 2) and (3, 2) follow and everything between is skipped.
    if (h == 4 && v == 0) { h = 8; v = 2; }
    else if (h == 12 && v == 2) { v = 3; }
  };
  // Leaving the bitmap through a jump is a normal end, so the result is still true.
  EXPECT_TRUE(fx.ScanBitmap(b, nullptr, nullptr));
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 2}, {3, 2}}));
  // Negative or beyond the row stops at once.
  for (int bad : {-4, 16, 13}) {
    seen.clear();
    fx.OnScan = [&](const TPixelRef&, int& h, int&, void*, bool&) {
      seen.emplace_back(h / 4, 0);
      h = bad;
    };
    fx.ScanBitmap(b, nullptr, nullptr);
    EXPECT_EQ(seen.size(), 1u) << bad;
  }
}

// 10 div 4 leaves a remainder, so each direction has three cells, the last only two pixels wide.
// Both settings of TransparentRange must give the same nine cells and differ only in their first
// index.
TEST(RangeWalk, TenByTenInFourByFourCellsHasNineCells) {
  for (bool transparent : {true, false}) {
    TEffecte fx;
    fx.TransparentRange = transparent;
    TBitmap b = Flat(10, 10, Grey(0));
    std::set<int> ranges;
    TRect corner;
    fx.OnScanRange = [&](const TPixelRef&, int& h, int& v, int index, const TRect& r, void*, bool&) {
      ranges.insert(index);
      if (h == 36 && v == 9) corner = r;
    };
    ASSERT_TRUE(fx.ScanRange(b, MakeSize(4, 4), nullptr, nullptr, nullptr));
    // With TransparentRange off, index 0 is kept for the background, so the cells count from 1 to
    // 9 instead of 0 to 8.
    const int first = transparent ? 0 : 1;
    EXPECT_EQ(ranges, (std::set<int>{first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6,
                                     first + 7, first + 8}));
    // The rectangle handed to the handler is the full cell, not cut to the bitmap: it starts at 2
    // x 4 = 8 and ends at 12, although the picture ends at 10. A handler must not use it as pixel
    // bounds unchecked.
    EXPECT_EQ(corner, (TRect{8, 8, 12, 12}));
  }
  TEffecte fx;
  TBitmap b = Flat(10, 10, Grey(0));
  // A cell side of zero is refused with false.
  EXPECT_FALSE(fx.ScanRange(b, MakeSize(0, 4), nullptr, nullptr, nullptr));
  // A range map of another size is ignored and rebuilt.
  TBitmap wrong = Flat(5, 5, Grey(0));
  int calls = 0;
  fx.OnScanRange = [&](const TPixelRef&, int&, int&, int, const TRect&, void*, bool&) { ++calls; };
  EXPECT_TRUE(fx.ScanRange(b, MakeSize(4, 4), nullptr, &wrong, nullptr));
  // One call for each of the 10 x 10 pixels shows that the 5 x 5 map had no influence on the walk.
  EXPECT_EQ(calls, 100);
}

TEST(RangeWalk, ShapesLeaveTheBackgroundOutOrMakeItRangeZero) {
  for (TRangeType shape : {rtEllipse, rtFrame, rtStar5, rtStar6, rtTriangle0, rtTriangle1, rtTriangle2, rtTriangle3,
                           rtRhomb, rtCross}) {
    for (bool transparent : {true, false}) {
      TEffecte fx;
      fx.RangeType = shape;
      fx.TransparentRange = transparent;
      TBitmap b = Flat(20, 20, Grey(0));
      std::set<int> ranges;
      int pixels = 0;
      fx.OnScanRange = [&](const TPixelRef&, int&, int&, int index, const TRect&, void*, bool&) {
        ranges.insert(index);
        ++pixels;
      };
      // 20 x 20 in cells of 10 x 10 gives indices 0 to 3, or 1 to 4 when 0 is the background. The
      // checks look for the first and the last of them.
      ASSERT_TRUE(fx.ScanRange(b, MakeSize(10, 10), nullptr, nullptr, nullptr)) << shape;
      // Four cells, each with some of its own pixels; the rest is background.
      EXPECT_EQ(ranges.count(transparent ? 0 : 1), 1u) << shape;
      EXPECT_EQ(ranges.count(transparent ? 3 : 4), 1u) << shape;
      // A transparent background is not reported at all, so there are fewer than 400 calls.
      // Otherwise each pixel is reported, those outside the shapes with index 0.
      if (transparent) {
        EXPECT_LT(pixels, 400) << shape;
        EXPECT_EQ(ranges.size(), 4u) << shape;
      } else {
        EXPECT_EQ(pixels, 400) << shape;
        EXPECT_EQ(ranges.count(0), 1u) << shape;
      }
    }
  }
}

TEST(ShapePoints, PolygonsSitInTheRangeLessTheOffset) {
  TShapePoints s;
  // The four values are left, top, width and height. The offset of 2 is taken from each: 10 - 2 =
  // 8, 20 - 2 = 18, 12 - 2 = 10, 9 - 2 = 7.
  s.Range = TRange{10, 20, 12, 9};
  s.SetShapeType(stTriangle0);
  // L = 8, T = 18, W = 10, H = 7.
  EXPECT_EQ(s.Points(), (TPoints{{13, 18}, {18, 25}, {8, 25}}));
  s.SetShapeType(stCross);
  // The arms start a third of the height from the edges, 7 div 3 = 2: point 0 lies at 18 + 2 = 20
  // and point 6 at 25 - 2 = 23.
  ASSERT_EQ(s.Points().size(), 12u);
  EXPECT_EQ(s.Points()[0], QPoint(8, 20));
  EXPECT_EQ(s.Points()[6], QPoint(18, 23));
  // Sides not longer than twice the offset are not moved.
  s.Range = TRange{0, 0, 4, 4};
  // A side of 4 is not longer than 2 x 2, so the rhomb's corners are the plain side middles of a 4
  // x 4 square.
  s.SetShapeType(stRhomb);
  EXPECT_EQ(s.Points(), (TPoints{{0, 2}, {2, 4}, {4, 2}, {2, 0}}));
}

TEST(EffectGeometry, SizesAreFittedAndClipped) {
  TEffecte fx;
  TSize t{100, 100};
  // The second argument goes in as the box and comes out as the fitted size: 400 x 200 shrinks by
  // 4 to fill the width, which leaves 50 for the height.
  EXPECT_TRUE(fx.AdjustSize(TSize{400, 200}, t));
  EXPECT_EQ(t, (TSize{100, 50}));
  t = TSize{100, 100};
  EXPECT_TRUE(fx.AdjustSize(TSize{200, 400}, t));
  EXPECT_EQ(t, (TSize{50, 100}));
  t = TSize{0, 100};
  EXPECT_FALSE(fx.AdjustSize(TSize{200, 400}, t));

  TSize s{20, 10};
  int x = -5, y = 3;
  // Size and position are both changed in place. The 5 columns left of the target are cut, 20 - 5
  // = 15, and x becomes 0; below y = 3 only 10 - 3 = 7 rows remain.
  EXPECT_TRUE(fx.ComputeSize(s, TSize{100, 10}, x, y));
  EXPECT_EQ(s, (TSize{15, 7}));
  EXPECT_EQ(x, 0);
  EXPECT_FALSE(fx.ComputeSize(s, TSize{0, 10}, x, y));

  // ComputeBitmap cuts the part that lies inside.
  TBitmap src = Texture(6, 4), part;
  x = -2;
  y = -1;
  // Two columns and one row fall outside at the top left, so the part begins at source (2, 1).
  // Four columns are left but the target takes 3; of the rows 4 - 1 = 3 are left.
  ASSERT_TRUE(fx.ComputeBitmap(src, part, TSize{3, 10}, x, y));
  EXPECT_EQ(part.Width(), 3);
  EXPECT_EQ(part.Height(), 3);
  EXPECT_EQ(At(part, 0, 0), At(src, 2, 1));

  // CopyBitmap and ScaleBitmap keep the aspect ratio.
  TBitmap copy;
  // 6 x 4 fitted into 3 x 3 gives 3 x 2. ScaleBitmap below applies the same rule in place and also
  // enlarges.
  EXPECT_TRUE(fx.CopyBitmap(src, copy, TSize{3, 3}));
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Height(), 2);
  EXPECT_TRUE(fx.ScaleBitmap(src, TSize{12, 12}));
  EXPECT_EQ(src.Width(), 12);
  EXPECT_EQ(src.Height(), 8);
}

TEST(EffectGeometry, MasksAreStretchedCentredPaddedAndCut) {
  TEffecte fx;
  // The values name their position: 1 and 101 in the upper row, 11 and 111 in the lower one.
  fx.MaskBitmap() = Make(2, 2, [](int x, int y) { return Grey(uint8_t(x * 100 + y * 10 + 1)); });
  TBitmap m;
  // With true the mask is stretched, so each of its pixels covers 2 x 2 and (1, 2) still reads the
  // lower left value, 11.
  fx.ComputeMask(m, TSize{4, 4}, true);
  EXPECT_EQ(At(m, 3, 3), Grey(111));
  EXPECT_EQ(At(m, 1, 2), Grey(11));
  fx.NegativePixel = Grey(7);
  // With false the mask keeps its size and is centred. The border of one pixel that remains on
  // each side takes NegativePixel, which keeps it closed.
  fx.ComputeMask(m, TSize{4, 4}, false);
  EXPECT_EQ(At(m, 0, 0), Grey(7));
  EXPECT_EQ(At(m, 1, 1), Grey(1));
  EXPECT_EQ(At(m, 2, 2), Grey(111));
  EXPECT_EQ(At(m, 3, 3), Grey(7));
  // Cutting starts at (2 - 1) div 2 = 0, so the single pixel is the mask's upper left one.
  fx.ComputeMask(m, TSize{1, 1}, false);
  EXPECT_EQ(At(m, 0, 0), Grey(1));
  // The part under a 3 x 3 source inserted at (1, 0) into a 2 x 2 target.
  fx.ComputeMask(m, TSize{3, 3}, TSize{2, 2}, 1, 0);
  EXPECT_EQ(m.Width(), 1);
  EXPECT_EQ(m.Height(), 2);
  EXPECT_EQ(At(m, 0, 1), Grey(111));
  // Unlike ComputeMask, which fills a bitmap of the caller, this changes MaskBitmap itself.
  fx.CorrectMask(TSize{6, 6}, true);
  EXPECT_EQ(fx.MaskBitmap().Width(), 6);
}

namespace {
// One row of the table below: op runs on a 1 x 1 bitmap filled with in and must return true and
// leave out. The name appears only in failure messages.
struct TColourCase {
  const char* name;
  TPixel in;
  std::function<bool(TEffecte&, TBitmap&)> op;
  TPixel out;
};
}  // namespace

TEST(EffectOperations, ColourOperationsOnOnePixel) {
  const TSelection rgb{true, true, true, false};
  // Posterize rounds to the nearest multiple, halves to the even one: 32 / 64 = 0.5 gives 0, 96 /
  // 64 = 1.5 gives 128, and 224 / 64 = 3.5 gives 256, held at 255. Increase with the border
  // ignored wraps instead: 250 + 10 gives 4 and 5 - 10 gives 251. Solarize acts only above the
  // factor, so 128 stays and 129 becomes 255 - 129 = 126.
  const std::vector<TColourCase> cases = {
      {"posterize 64", TPixel{31, 32, 96, 224}, [](TEffecte& f, TBitmap& b) { return f.Posterize(b, chBlue, 64); },
       TPixel{0, 0, 128, 255}},
      {"posterize 0 counts as 1", TPixel{31, 32, 96, 224},
       [](TEffecte& f, TBitmap& b) { return f.Posterize(b, chRed, 0); }, TPixel{31, 32, 96, 224}},
      {"contrast 255", TPixel{0, 127, 200, 9},
       [](TEffecte& f, TBitmap& b) { return f.Contrast(b, TSelection{true, true, true, false}, TIncrements{255, 255, 255, 0}); },
       TPixel{0, 127, 255, 9}},
      {"increase with borders", Grey(250), [](TEffecte& f, TBitmap& b) { return f.Increase(b, chGreen, 10, false); },
       TPixel{250, 255, 250, 250}},
      {"increase, border ignored", Grey(250), [](TEffecte& f, TBitmap& b) { return f.Increase(b, chGreen, 10, true); },
       TPixel{250, 4, 250, 250}},
      {"increase down, border ignored", Grey(5), [](TEffecte& f, TBitmap& b) { return f.Increase(b, chRed, -10, true); },
       TPixel{5, 5, 251, 5}},
      {"invert", TPixel{0, 10, 200, 255}, [rgb](TEffecte& f, TBitmap& b) { return f.Invert(b, rgb); },
       TPixel{255, 245, 55, 255}},
      {"solarize at the factor", TPixel{128, 128, 128, 3}, [rgb](TEffecte& f, TBitmap& b) { return f.Solorize(b, rgb, 128); },
       TPixel{128, 128, 128, 3}},
      {"solarize above it", TPixel{129, 129, 129, 3}, [rgb](TEffecte& f, TBitmap& b) { return f.Solorize(b, rgb, 128); },
       TPixel{126, 126, 126, 252}},
      {"saturation 0 gives the mean", TPixel{10, 20, 60, 1}, [rgb](TEffecte& f, TBitmap& b) { return f.Saturation(b, rgb, 0); },
       TPixel{30, 30, 30, 1}},
      {"saturation 255 keeps", TPixel{10, 20, 60, 1}, [rgb](TEffecte& f, TBitmap& b) { return f.Saturation(b, rgb, 255); },
       TPixel{10, 20, 60, 1}},
      {"fill", TPixel{1, 2, 3, 4}, [](TEffecte& f, TBitmap& b) { return f.Fill(b, chAlpha, 99); }, TPixel{1, 2, 3, 99}},
      {"change inside", TPixel{1, 2, 3, 4},
       [](TEffecte& f, TBitmap& b) { return f.Change(b, chRed, 3, 9, TPixel{9, 9, 9, 9}, ctEqual); }, Grey(9)},
      {"change outside", TPixel{1, 2, 3, 4},
       [](TEffecte& f, TBitmap& b) { return f.Change(b, chRed, 3, 9, TPixel{9, 9, 9, 9}, ctNotEqual); },
       TPixel{1, 2, 3, 4}},
      {"change range: alpha not counted", TPixel{1, 2, 3, 4},
       [](TEffecte& f, TBitmap& b) {
         // Every channel lies below 100, so none is inside its range and the pixel stays.
         return f.ChangeRange(b, Grey(100), Grey(200), Grey(9), TChangeTypes{}, ctEqual, false);
       },
       TPixel{1, 2, 3, 4}},
      {"change range: a not-equal channel hits", TPixel{1, 2, 3, 4},
       [](TEffecte& f, TBitmap& b) {
         // Green is 2, outside 100 to 200, which is a hit for ctNotEqual. One hit is enough to
         // replace the whole pixel, alpha included.
         return f.ChangeRange(b, Grey(100), Grey(200), Grey(9), TChangeTypes{ctEqual, ctNotEqual, ctEqual, ctEqual},
                              ctEqual, false);
       },
       Grey(9)},
      {"noise 0 changes nothing", TPixel{1, 2, 3, 4}, [rgb](TEffecte& f, TBitmap& b) { return f.Noise(b, rgb, 0); },
       TPixel{1, 2, 3, 4}},
  };
  for (const TColourCase& c : cases) {
    // A fresh component for each case, so no mask, handler or setting carries over from one row to
    // the next.
    TEffecte fx;
    TBitmap b = Flat(1, 1, c.in);
    EXPECT_TRUE(c.op(fx, b)) << c.name;
    EXPECT_EQ(At(b, 0, 0), c.out) << c.name;
  }
  // An empty selection or an empty bitmap: false, nothing changed.
  TEffecte fx;
  TBitmap b = Flat(1, 1, Grey(5)), empty;
  EXPECT_FALSE(fx.Invert(b, kNoChannels));
  EXPECT_FALSE(fx.Posterize(b, kNoChannels, 3));
  // Fill differs from the operations above: an empty selection still returns true, but the pixel
  // keeps its value.
  EXPECT_TRUE(fx.Fill(b, kNoChannels, Grey(1)));
  EXPECT_EQ(At(b, 0, 0), Grey(5));
  EXPECT_FALSE(fx.Invert(empty, chRed));
}

TEST(EffectOperations, NoiseStaysWithinTheFactor) {
  TEffecte fx;
  TBitmap b = Flat(40, 40, Grey(100));
  // Blue and red are selected, green is not. Starting from 100, a factor of 20 cannot reach 0 or
  // 255, so clamping cannot hide a step that is too large.
  ASSERT_TRUE(fx.Noise(b, TSelection{true, false, true, false}, 20));
  bool moved = false;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const TPixel p = At(b, x, y);
      // The factor itself is not reached: 20 allows changes up to 19.
      EXPECT_LE(std::abs(p[0] - 100), 19);
      EXPECT_EQ(p[1], 100);
      // One changed blue byte is enough. Without this check an operation that does nothing would
      // pass.
      moved = moved || p[0] != 100;
    }
  EXPECT_TRUE(moved);
}

TEST(EffectOperations, CallersHandlersComeBack) {
  TEffecte fx;
  int mine = 0;
  fx.OnScan = [&](const TPixelRef&, int&, int&, void*, bool& go) {
    ++mine;
    // Ends the walk after one pixel, which is why the direct ScanBitmap below raises the count by
    // exactly 1.
    go = false;
  };
  fx.OnScanRange = [&](const TPixelRef&, int&, int&, int, const TRect&, void*, bool&) { mine += 100; };
  TBitmap b = Texture(4, 4), empty;
  EXPECT_TRUE(fx.Invert(b, chRed));
  EXPECT_TRUE(fx.Pixelate(b, kAllChannels, MakeSize(2, 2)));
  fx.RangeType = rtEllipse;
  EXPECT_TRUE(fx.Pixelate(b, kAllChannels, MakeSize(2, 2)));
  QByteArray none;
  // The handlers must be in place after a call that leaves by an exception as well.
  EXPECT_THROW(fx.Import(none, b, dtEven, 1, 0), EStreamError);
  // None of the operations may have called the caller's handlers. Only the two direct walks that
  // follow do so.
  EXPECT_EQ(mine, 0);
  fx.ScanBitmap(b, nullptr, nullptr);
  EXPECT_EQ(mine, 1);
  fx.ScanRange(b, MakeSize(2, 2), nullptr, nullptr, nullptr);
  EXPECT_GT(mine, 100);
}

TEST(EffectOperations, PixelateMakesCellMeans) {
  TEffecte fx;
  // 3 x 3 in 2 x 2 cells: four cells, the right column and lower row of width 1.
  TBitmap b = Make(3, 3, [](int x, int y) { return Grey(uint8_t(10 * (y * 3 + x))); });
  ASSERT_TRUE(fx.Pixelate(b, kAllChannels, MakeSize(2, 2)));
  EXPECT_EQ(At(b, 0, 0), Grey((0 + 10 + 30 + 40) / 4));
  // Same cell as (0, 0), so it has the same mean: 80 / 4 = 20.
  EXPECT_EQ(At(b, 1, 1), Grey(20));
  EXPECT_EQ(At(b, 2, 0), Grey((20 + 50) / 2));
  EXPECT_EQ(At(b, 0, 2), Grey((60 + 70) / 2));
  EXPECT_EQ(At(b, 2, 2), Grey(80));
  // A single channel keeps the others.
  TBitmap c = Make(2, 1, [](int x, int) { return TPixel{uint8_t(x * 10), uint8_t(x * 10), 0, 0}; });
  ASSERT_TRUE(fx.Pixelate(c, MakeSize(2, 1), chBlue));
  // Blue becomes (0 + 10) / 2 = 5, while green keeps its 10 because only chBlue was named.
  EXPECT_EQ(At(c, 1, 0), (TPixel{5, 10, 0, 0}));
  EXPECT_FALSE(fx.Pixelate(c, MakeSize(0, 1), chBlue));
}

TEST(EffectOperations, PixelateGivesTheSameBytesWithAndWithoutTheRangeMap) {
  // A white MaskBitmap as large as the picture sends the walk through the range map.
  for (bool transparent : {true, false}) {
    // The sizes cover cells cut off at the right and lower edge (17 = 5 x 3 + 2), cells one pixel
    // wide, and a cell larger than the picture, which makes a single range.
    for (TSize cell : {TSize{3, 3}, TSize{4, 2}, TSize{1, 5}, TSize{40, 40}}) {
      TEffecte direct, mapped;
      direct.TransparentRange = mapped.TransparentRange = transparent;
      // The mask is white everywhere and keeps nothing out, so any difference between the two
      // results comes from the path taken.
      mapped.Masked = true;
      mapped.MaskBitmap() = Flat(17, 11, Grey(255));
      TBitmap a = Texture(17, 11), b = a;
      ASSERT_TRUE(direct.Pixelate(a, kAllChannels, cell));
      ASSERT_TRUE(mapped.Pixelate(b, kAllChannels, cell));
      EXPECT_TRUE(SameBytes(a, b)) << cell.cx << "x" << cell.cy;
    }
  }
}

TEST(EffectOperations, PixelatedShapesKeepTheBackgroundOrShareItsMean) {
  TEffecte fx;
  fx.RangeType = rtEllipse;
  TBitmap b = Make(8, 8, [](int x, int y) { return Grey(uint8_t(x + y * 8)); });
  const TBitmap before = b;
  ASSERT_TRUE(fx.Pixelate(b, kAllChannels, MakeSize(8, 8)));
  EXPECT_EQ(At(b, 0, 0), At(before, 0, 0));  // outside the ellipse
  EXPECT_EQ(At(b, 4, 4), At(b, 3, 3));
  fx.TransparentRange = false;
  // The first run has already averaged the ellipse, so the second needs the original pixels again.
  b = before;
  ASSERT_TRUE(fx.Pixelate(b, kAllChannels, MakeSize(8, 8)));
  EXPECT_EQ(At(b, 0, 0), At(b, 7, 0));  // all corners form range 0
  // The corner was 0, the darkest pixel. Sharing a mean with brighter background pixels such as
  // the 63 at (7, 7) must raise it.
  EXPECT_NE(At(b, 0, 0), At(before, 0, 0));
}

TEST(EffectOperations, RoughBlurAveragesNeighbouringCells) {
  TEffecte fx;
  // Four 1 x 1 cells in a row of 4: with radius 1 each takes the mean of its neighbours' means.
  TBitmap b = Make(4, 1, [](int x, int) { return Grey(uint8_t(x * 30)); });
  // Of the indices tried only those from 0 to 3 exist, which leaves 0, 1 and 3. The expected value
  // is therefore 120 / 3 = 40; the fast way samples and leaves range 2 out.
  ASSERT_TRUE(fx.RoughBlur(b, kAllChannels, MakeSize(1, 1), 1, true));
  // Range 0, fast: f runs -4, 0, 4 (step = span = 4); j = f - 1 .. f + 1 gives ranges 0, 1 and 3.
  EXPECT_EQ(At(b, 0, 0)[0], (0 + 30 + 90) / 3);
  TBitmap flat = Flat(5, 5, Grey(77));
  // Averages of equal values stay equal, so a wrong divisor at the edge, where the radius of 3
  // reaches beyond the 3 x 3 cells, would show as a value other than 77.
  ASSERT_TRUE(fx.RoughBlur(flat, MakeSize(2, 2), 3, false, chRed));
  EXPECT_EQ(At(flat, 4, 4), Grey(77));
}

TEST(EffectOperations, BlurAndSharpenUseTheWindowInsideThePicture) {
  TEffecte fx;
  TBitmap src = Make(3, 3, [](int x, int y) { return Grey(uint8_t(10 * (y * 3 + x))); }), dst;
  // The divisor is the number of pixels really inside: 4 in a corner, 6 at a side, 9 in the middle
  // (360 / 9 = 40). A fixed 9 would darken the edges.
  ASSERT_TRUE(fx.Blur(src, dst, kAllChannels, 1));
  EXPECT_EQ(At(dst, 0, 0), Grey((0 + 10 + 30 + 40) / 4));
  EXPECT_EQ(At(dst, 1, 1), Grey(40));
  EXPECT_EQ(At(dst, 2, 1), Grey((10 + 20 + 40 + 50 + 70 + 80) / 6));
  // The source may be the target.
  TBitmap same = src;
  ASSERT_TRUE(fx.Blur(same, same, 1, chRed));
  // Index 2 is red, the selected channel, with the corner mean 80 / 4 = 20. Blue at index 0 keeps
  // its 0.
  EXPECT_EQ(At(same, 0, 0)[2], 20);
  EXPECT_EQ(At(same, 0, 0)[0], 0);

  TBitmap sharp;
  // The threshold is 255. No byte here differs from its surroundings by more than 80, so the
  // result is a plain copy.
  ASSERT_TRUE(fx.Sharpen(src, sharp, kAllChannels, 2, 255, 50, stBrightness));
  EXPECT_TRUE(SameBytes(sharp, src));
  // A spike of 200 among 100s: brightness pushes it away from the mean by half its value.
  TBitmap spike = Make(3, 3, [](int x, int y) { return Grey(x == 1 && y == 1 ? 200 : 100); });
  // The neighbours of the middle average 100, and the difference of 100 exceeds the threshold of
  // 20. The sum of 300 is held at 255; the other channels are not selected and stay at 200.
  ASSERT_TRUE(fx.Sharpen(spike, sharp, TSelection{true, false, false, false}, 1, 20, 50, stBrightness));
  EXPECT_EQ(At(sharp, 1, 1)[0], 255);
  EXPECT_EQ(At(sharp, 1, 1)[1], 200);
  // stContrast moves a value away from 127 by its distance from it: the middle would reach 200 +
  // 73 = 273 and is held at 255, and the corner falls to 100 - 27 = 73.
  ASSERT_TRUE(fx.Sharpen(spike, sharp, kAllChannels, 1, 20, 100, stContrast));
  EXPECT_EQ(At(sharp, 1, 1)[0], 255);  // 200 - 255 x (127 - 200) div 255
  // The corner's neighbours average 133: 100 lies below 113 and moves by the same step.
  EXPECT_EQ(At(sharp, 0, 0)[0], 73);
}

TEST(EffectOperations, MirrorsAndTurnsPlaceEveryPixel) {
  TEffecte fx;
  const TBitmap src = Texture(3, 2);
  TBitmap s = src, t;
  ASSERT_TRUE(fx.Mirror(s, t, nullptr));
  EXPECT_EQ(At(t, 0, 1), At(src, 2, 1));
  // Rotate swaps the rows and keeps the columns, so (2, 0) takes (2, 1). Only RotateAndMirror,
  // which also swaps the columns, gives the half turn.
  ASSERT_TRUE(fx.Rotate(s, t, nullptr));
  EXPECT_EQ(At(t, 2, 0), At(src, 2, 1));
  ASSERT_TRUE(fx.RotateAndMirror(s, t, nullptr));
  EXPECT_EQ(At(t, 0, 0), At(src, 2, 1));
  // A quarter turn exchanges width and height, so the target must get a new size, 2 x 3.
  ASSERT_TRUE(fx.RotateLeft(s, t, nullptr));
  ASSERT_EQ(t.Width(), 2);
  ASSERT_EQ(t.Height(), 3);
  EXPECT_EQ(At(t, 0, 0), At(src, 2, 0));  // the top right corner goes to the top left
  EXPECT_EQ(At(t, 1, 2), At(src, 0, 1));
  ASSERT_TRUE(fx.RotateRight(s, t, nullptr));
  EXPECT_EQ(At(t, 1, 0), At(src, 0, 0));
  EXPECT_EQ(At(t, 0, 2), At(src, 2, 1));

  // Masked: the background fills what the mask keeps out.
  fx.Masked = true;
  // The mask applies to source positions: source column 0 passes and lands in target column 2,
  // while target column 0 would need source column 2, which is closed, and so shows the
  // background.
  fx.MaskBitmap() = Make(3, 2, [](int x, int) { return Grey(x == 0 ? 255 : 0); });
  const TPixel back = Grey(3);
  ASSERT_TRUE(fx.Mirror(s, t, &back));
  EXPECT_EQ(At(t, 2, 0), At(src, 0, 0));
  EXPECT_EQ(At(t, 0, 0), back);
}

TEST(EffectOperations, FreeRotation) {
  TEffecte fx;
  const TBitmap src = Texture(5, 3);
  TBitmap s = src, t, left;
  ASSERT_TRUE(fx.RotateCustom(s, t, 0, nullptr));
  EXPECT_TRUE(SameBytes(t, src));
  // The angle is in radians. A full turn must come back byte for byte, without any loss from
  // resampling.
  ASSERT_TRUE(fx.RotateCustom(s, t, 2 * M_PI, nullptr));
  EXPECT_TRUE(SameBytes(t, src));
  // Positive angles turn to the left: a quarter turn must equal RotateLeft exactly, and the
  // negative one RotateRight.
  ASSERT_TRUE(fx.RotateCustom(s, t, M_PI / 2, nullptr));
  ASSERT_TRUE(fx.RotateLeft(s, left, nullptr));
  EXPECT_TRUE(SameBytes(t, left));
  ASSERT_TRUE(fx.RotateCustom(s, t, -M_PI / 2, nullptr));
  ASSERT_TRUE(fx.RotateRight(s, left, nullptr));
  EXPECT_TRUE(SameBytes(t, left));
  // 45 degrees: round(5 cos + 3 sin) = 6 both ways, background in the corners.
  const TPixel back{1, 2, 3, 4};
  TBitmap square = Flat(4, 4, Grey(200));
  // For the 4 x 4 square the sides become 4 cos + 4 sin = 5.66, rounded to 6. The corner (0, 0)
  // lies outside the turned square and takes the background.
  ASSERT_TRUE(fx.RotateCustom(square, t, M_PI / 4, &back));
  EXPECT_EQ(t.Width(), 6);
  EXPECT_EQ(t.Height(), 6);
  EXPECT_EQ(At(t, 0, 0), back);
  EXPECT_EQ(At(t, 3, 3), Grey(200));
  // An angle that is not a number is refused with false.
  EXPECT_FALSE(fx.RotateCustom(s, t, std::nan(""), nullptr));
}

TEST(EffectOperations, InsertCopiesOrBlendsByTheSourceAlpha) {
  TEffecte fx;
  TBitmap target = Flat(4, 4, TPixel{200, 200, 200, 255});
  TBitmap source = Make(3, 3, [](int x, int) { return TPixel{0, 100, 50, uint8_t(x == 0 ? 0 : x == 1 ? 255 : 51)}; });
  // With true the source's alpha works as transparency: 0 takes the source pixel and 255 keeps the
  // target. Position (2, -1) cuts source row 0 and column 2, so only target columns 2 and 3 in
  // rows 0 and 1 are touched.
  ASSERT_TRUE(fx.Insert(source, target, 2, -1, true));
  // (2, 0) takes source (0, 1): alpha 0 takes the source; (3, 0) takes source (1, 1): alpha 255 keeps.
  EXPECT_EQ(At(target, 2, 0), (TPixel{0, 100, 50, 0}));
  EXPECT_EQ(At(target, 3, 0), (TPixel{200, 200, 200, 255}));
  EXPECT_EQ(At(target, 2, 1), (TPixel{0, 100, 50, 0}));
  EXPECT_EQ(At(target, 2, 2), (TPixel{200, 200, 200, 255}));
  EXPECT_EQ(At(target, 1, 0), (TPixel{200, 200, 200, 255}));
  // With false the pixels are copied as they are, alpha included. At x = -2 source column 2, the
  // one with alpha 51, lands in target column 0.
  ASSERT_TRUE(fx.Insert(source, target, -2, 0, false));
  EXPECT_EQ(At(target, 0, 0), (TPixel{0, 100, 50, 51}));
  // x = 4 is just past the last column, so nothing overlaps and the result is false.
  EXPECT_FALSE(fx.Insert(source, target, 4, 0, false));
}

TEST(EffectOperations, ChannelPlanesGoOutAndComeBack) {
  TEffecte fx;
  TBitmap src = Texture(5, 4);
  TGrayBitmap blue, red;
  // The slots follow the byte order blue, green, red, alpha, and a null slot skips its channel.
  ASSERT_TRUE(fx.Separate(src, TGrayBitmaps{&blue, nullptr, &red, nullptr}));
  ASSERT_EQ(blue.PixelFormat(), vcl::pf8bit);
  ASSERT_EQ(blue.PaletteSize(), 256);
  EXPECT_EQ(blue.ScanLine(3)[4], At(src, 4, 3)[0]);
  TBitmap back = Flat(6, 6, Grey(9));
  // Now the planes differ in height. Assemble must cut the target to what both have, 5 x 3, and
  // this relies on SetSize keeping the rows that remain.
  red.SetSize(5, 3);
  ASSERT_TRUE(fx.Assemble(TGrayBitmaps{&blue, nullptr, &red, nullptr}, back));
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Height(), 3);
  // Channels without a plane keep what the target had, here 9.
  EXPECT_EQ(At(back, 4, 2), (TPixel{At(src, 4, 2)[0], 9, At(src, 4, 2)[2], 9}));
  EXPECT_FALSE(fx.Assemble(TGrayBitmaps{}, back));
}

TEST(EffectOperations, HiddenDataGoesInAndComesBack) {
  for (TDistributionType kind : {dtEven, dtCustom}) {
    TEffecte fx;
    TBitmap pic = Texture(16, 8);
    const TBitmap before = pic;
    // The explicit length of 9 takes in the last two bytes, which are not text, so the round trip
    // covers more than letters.
    QByteArray data("Mervalo\x01\xff", 9), back;
    fx.Import(data, pic, kind, 3, 5);
    // Export needs the number of bytes, the kind and the two last arguments exactly as Import had
    // them.
    fx.Export(back, pic, kind, data.size(), 3, 5);
    EXPECT_EQ(back, data) << kind;
    // Only the lowest bits moved.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        for (int c = 0; c < 4; ++c) EXPECT_LE(std::abs(At(pic, x, y)[c] - At(before, x, y)[c]), 1);
  }
  TEffecte fx;
  TBitmap pic = Texture(4, 2);  // 32 bytes: 4 bytes of data
  // Each picture byte carries one bit: 4 x 2 pixels x 4 bytes = 32 bits, or 4 bytes of data.
  EXPECT_EQ(TCustomEffects::GetBitmapCapacity(pic), 4);
  QByteArray none, big(5, 'x'), out;
  EXPECT_THROW(fx.Import(none, pic, dtEven, 1, 0), EStreamError);
  EXPECT_THROW(fx.Import(big, pic, dtEven, 1, 0), EBitmapError);
  // A length of -1 reads as much as the picture can hold.
  fx.Export(out, pic, dtEven, -1, 1, 0);
  EXPECT_EQ(out.size(), 4);
  EXPECT_THROW(fx.Export(out, pic, dtEven, 1000000, 1, 0), EBitmapError);
}

TEST(EffectOperations, TinyPicturesGoThroughEveryOperation) {
  for (int side : {1, 2}) {
    TEffecte fx;
    const TPixel back{1, 2, 3, 4};
    TBitmap b = Texture(side, side), t;
    // The radius of 5 reaches far beyond the picture on all sides, so the window is cut down to 1
    // or 4 pixels.
    EXPECT_TRUE(fx.Blur(b, t, kAllChannels, 5));
    EXPECT_TRUE(fx.Sharpen(b, t, kAllChannels, 5, 1, 80, stContrast));
    EXPECT_TRUE(fx.Pixelate(b, kAllChannels, MakeSize(3, 3)));
    EXPECT_TRUE(fx.RoughBlur(b, kAllChannels, MakeSize(1, 1), 5, false));
    for (TRangeType r : {rtEllipse, rtStar5, rtCross}) {
      fx.RangeType = r;
      fx.TransparentRange = false;
      // Cells of one pixel leave the shapes no room, yet the operation must still succeed.
      EXPECT_TRUE(fx.Pixelate(b, kAllChannels, MakeSize(1, 1)));
    }
    EXPECT_TRUE(fx.RotateCustom(b, t, 0.3, &back));
    EXPECT_TRUE(fx.RotateLeft(b, t, &back));
    EXPECT_TRUE(fx.Insert(t, b, 0, 0, true));
    EXPECT_TRUE(fx.Noise(b, kAllChannels, 255));
    QByteArray d("a");
    // A side of 2 gives 16 bytes and room for 2 bytes of data. A side of 1 gives 4 bits, less than
    // one byte, so even a single letter must be refused.
    if (side == 2) {
      fx.Import(d, b, dtEven, 1, 0);
    } else {
      EXPECT_THROW(fx.Import(d, b, dtEven, 1, 0), EBitmapError);
    }
  }
}

TEST(EffectPictures, PicturesGoToBitmapsAndBack) {
  TIEBitmap pic(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) pic.SetPixel(x, y, CreateRGB(x * 40, y * 70, 9));
  TBitmap b;
  CopyToTBitmap(pic, b, vcl::pf32bit);
  ASSERT_EQ(b.PixelFormat(), vcl::pf32bit);
  // The picture's (160, 140, 9) arrives as blue, green, red, and alpha is filled with 255.
  EXPECT_EQ(At(b, 4, 2), (TPixel{9, 140, 160, 255}));
  TBitmap narrow;
  // Without a format argument the copy may be stored differently, so it is converted before the
  // comparison. The conversion must also yield alpha 255.
  CopyToTBitmap(pic, narrow);
  narrow.SetPixelFormat(vcl::pf32bit);
  EXPECT_TRUE(SameBytes(b, narrow));
  TIEBitmap target(4, 4);
  // Only 3 columns and 2 rows fit from (1, 2) in a 4 x 4 target. The rest is cut off, and target
  // (3, 3) is the last pixel drawn, from picture (2, 1).
  DrawToPicture(b, target, 1, 2);
  EXPECT_EQ(target.Pixel(1, 2), pic.Pixel(0, 0));
  EXPECT_EQ(target.Pixel(3, 3), pic.Pixel(2, 1));
  EXPECT_EQ(target.Pixel(0, 0), CreateRGB(0, 0, 0));
}
