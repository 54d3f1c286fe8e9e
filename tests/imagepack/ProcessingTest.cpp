/*
 * Checks the geometry, resampling, colour, shadow, feathering and red-eye routines, and the
 * processing object that applies such routines to a layer. Small synthetic pictures go through a
 * routine and the result is compared with values worked out by hand, with a mapping back to the
 * source pixel, or with a second run of the same routine. The two helpers build those pictures:
 * one where a pixel's colour tells its position, one of repeatable noise. The thread limit and the
 * scalar-only switch are global, so tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include "imagepack/IEEffects.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>

#include "imagepack/IEColorOps.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEParallel.h"
#include "imagepack/IEResample.h"
#include "imagepack/TImageEnProc.h"

namespace {
// Pixel (x, y) of a w x h test picture: r = x, g = y, b = 10x + y.
TIEBitmap numbered(int w, int h, bool alpha = false) {
  // Position is readable from the colour as long as 10x + y fits a byte; the largest picture asked
  // for here is 6 x 4, whose last pixel gives 10 * 5 + 3 = 53.
  TIEBitmap b(w, h);
  if (alpha) b.EnsureAlphaChannel();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      b.SetPixel(x, y, CreateRGB(x, y, 10 * x + y));
      // Alpha depends on the column alone, 100 for column 0 and 102 for column 2, so a move that
      // forgets the alpha plane or turns it differently from the colours shows up.
      if (alpha) b.SetAlpha(x, y, uint8_t(100 + x));
    }
  return b;
}

// Fills colour and alpha with the low byte of each generator value. The same size and seed give
// the same bytes each time, which is what lets separate runs be compared and a failure be
// repeated.
TIEBitmap noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  TIEBitmap b(w, h);
  b.EnsureAlphaChannel();
  for (int y = 0; y < h; ++y) {
    // Colour rows are filled by byte, RowLen() of them, while the alpha row has one byte a pixel.
    // The order of the draws is part of the result: swapping the two loops would change the
    // picture of every seed.
    uint8_t* p = b.ScanLine(y);
    for (int i = 0; i < b.RowLen(); ++i) p[i] = uint8_t(rng());
    uint8_t* a = b.AlphaScanLine(y);
    for (int x = 0; x < w; ++x) a[x] = uint8_t(rng());
  }
  return b;
}

// The source pixel each target pixel must hold, by hand.
struct ExactCase {
  const char* what;
  std::function<TIEBitmap(const TIEBitmap&)> op;
  int w, h;
  // Maps a target position back to its source position. Going this way round visits each target
  // pixel, so one that the move left unwritten is compared as well.
  std::function<QPoint(int x, int y)> from;
};
}  // namespace

TEST(Geometry, ExactMovesMatchHandComputedPictures) {
  // At 3 x 2 the sides differ, so a quarter turn that forgets to swap them fails on the size. In
  // the first case target (0, 0) comes from source (2, 0): the top right corner moves to the top
  // left, which is counter-clockwise.
  const TIEBitmap src = numbered(3, 2, true);
  // The angle -90 stands in for 270 here. The crop rectangle starts at (1, 1) and asks for 5 x 5,
  // but only columns 1 and 2 of row 1 exist, so the expected result is cut down to 2 x 1.
  const ExactCase cases[] = {
      {"rotate 90 (counter-clockwise)", [](const TIEBitmap& b) { return IERotate(b, 90, true, TRGB{}); }, 2, 3,
       [](int x, int y) { return QPoint(2 - y, x); }},
      {"rotate 180", [](const TIEBitmap& b) { return IERotate(b, 180, true, TRGB{}); }, 3, 2,
       [](int x, int y) { return QPoint(2 - x, 1 - y); }},
      {"rotate 270", [](const TIEBitmap& b) { return IERotate(b, -90, true, TRGB{}); }, 2, 3,
       [](int x, int y) { return QPoint(y, 1 - x); }},
      {"flip horizontal", [](const TIEBitmap& b) { TIEBitmap o = b; IEFlipHorizontal(o); return o; }, 3, 2,
       [](int x, int y) { return QPoint(2 - x, y); }},
      {"flip vertical", [](const TIEBitmap& b) { TIEBitmap o = b; IEFlipVertical(o); return o; }, 3, 2,
       [](int x, int y) { return QPoint(x, 1 - y); }},
      {"crop", [](const TIEBitmap& b) { return IECrop(b, QRect(1, 1, 5, 5)); }, 2, 1,
       [](int x, int y) { return QPoint(x + 1, y + 1); }},
  };
  for (const auto& c : cases) {
    const TIEBitmap out = c.op(src);
    // The sizes are asserted, not just expected, because the loops below read the result by the
    // expected size and would run past a smaller picture.
    ASSERT_EQ(out.Width(), c.w) << c.what;
    ASSERT_EQ(out.Height(), c.h) << c.what;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const QPoint p = c.from(x, y);
        EXPECT_EQ(out.Pixel(x, y), src.Pixel(p.x(), p.y())) << c.what << " at " << x << "," << y;
        EXPECT_EQ(out.Alpha(x, y), src.Alpha(p.x(), p.y())) << c.what;
      }
  }
}

TEST(Geometry, MovesInEveryFormatInPlaceAndFromASharedBuffer) {
  // Sizes past the 64-pixel tiles and the 4 x 4 register blocks of the
  // turns (with rows and columns left over), odd heights for the row swaps; every
  // format; the flips both on a picture of its own (moved where it is) and
  // on one whose buffers a copy still holds (which must stay as it was).
  struct Move {
    const char* what;
    std::function<TIEBitmap(TIEBitmap)> op;
    // True when the turn swaps the sides, so that the result is h x w.
    bool quarter;
    // Target to source as in ExactCase, but with the size passed in, since one mapping serves all
    // the sizes below.
    std::function<QPoint(int x, int y, int w, int h)> from;  // w, h of the source
  } moves[] = {
      {"rotate 90", [](TIEBitmap b) { return IERotate(b, 90, true, TRGB{}); }, true,
       [](int x, int y, int w, int) { return QPoint(w - 1 - y, x); }},
      {"rotate 270", [](TIEBitmap b) { return IERotate(b, 270, false, TRGB{}); }, true,
       [](int x, int y, int, int h) { return QPoint(y, h - 1 - x); }},
      {"rotate 180", [](TIEBitmap b) { return IERotate(b, -180, true, TRGB{}); }, false,
       [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); }},
      {"flip horizontal", [](TIEBitmap b) { IEFlipHorizontal(b); return b; }, false,
       [](int x, int y, int w, int) { return QPoint(w - 1 - x, y); }},
      {"flip vertical", [](TIEBitmap b) { IEFlipVertical(b); return b; }, false,
       [](int x, int y, int, int h) { return QPoint(x, h - 1 - y); }},
  };
  for (TIEPixelFormat pf : {ie24RGB, ie8g, ie48RGB, ie1g})
    for (QSize size : {QSize(70, 33), QSize(1, 45), QSize(33, 1), QSize(133, 130), QSize(8, 4), QSize(6, 7)}) {
      TIEBitmap src = noise(size.width(), size.height(), unsigned(pf * 100 + size.width()));
      // The conversion comes before the comparison copy and the moves, so whatever a narrower
      // format loses is already gone from the reference, and the moves themselves must be exact.
      src.ConvertTo(pf);
      const TIEBitmap keep = src;
      const int w = src.Width(), h = src.Height();
      for (const Move& m : moves)
        for (bool shared : {false, true}) {
          // This copy shares its buffers with src until Detach gives it buffers of its own; the
          // two values of shared select between those situations.
          TIEBitmap in = src;
          if (!shared) in.Detach();
          // Moving hands the buffers to the operation's by-value parameter. A plain copy would
          // leave a second holder in this scope, and the "own" case would then no longer be a
          // picture with buffers of its own.
          const TIEBitmap out = m.op(std::move(in));
          const std::string what = std::string(m.what) + " format " + std::to_string(pf) + " " +
                                   std::to_string(w) + "x" + std::to_string(h) + (shared ? " shared" : " own");
          ASSERT_EQ(out.PixelFormat(), pf) << what;
          ASSERT_EQ(out.Width(), m.quarter ? h : w) << what;
          ASSERT_EQ(out.Height(), m.quarter ? w : h) << what;
          for (int y = 0; y < out.Height(); ++y)
            for (int x = 0; x < out.Width(); ++x) {
              const QPoint p = m.from(x, y, w, h);
              // Asserting stops at the first wrong pixel; the largest size has 133 * 130 = 17290
              // of them for each move, format and kind of ownership.
              ASSERT_EQ(out.Pixel(x, y), src.Pixel(p.x(), p.y())) << what << " at " << x << "," << y;
              ASSERT_EQ(out.Alpha(x, y), src.Alpha(p.x(), p.y())) << what << " at " << x << "," << y;
            }
          ASSERT_TRUE(src.SameContent(keep)) << what;
        }
    }
}

TEST(Geometry, CanvasResizeAlignsAndFills) {
  const TIEBitmap src = numbered(2, 2);
  const TRGB fill = CreateRGB(9, 9, 9);
  struct Case {
    TIEHAlign h;
    TIEVAlign v;
    // Where the source's top left pixel must land. A 2 x 2 picture on a 5 x 4 canvas leaves 3
    // columns and 2 rows: left and top give 0, right and bottom give 3 and 2, and the centre gives
    // 3 / 2 = 1 (rounded down) and 1.
    QPoint at;
  } cases[] = {{iehLeft, ievTop, {0, 0}}, {iehCenter, ievCenter, {1, 1}}, {iehRight, ievBottom, {3, 2}},
               {iehRight, ievTop, {3, 0}}};
  for (const auto& c : cases) {
    TIEBitmap out = IEResizeCanvas(src, {.width = 5, .height = 4, .h = c.h, .v = c.v, .fill = fill});
    ASSERT_EQ(out.Width(), 5);
    EXPECT_EQ(out.Pixel(c.at.x(), c.at.y()), src.Pixel(0, 0));
    EXPECT_EQ(out.Pixel(c.at.x() + 1, c.at.y() + 1), src.Pixel(1, 1));
    // Picks a pixel on the side the source does not touch: the far column or row when the source
    // starts at 0, otherwise column or row 0. For a source at (3, 0) that is (0, 3).
    EXPECT_EQ(out.Pixel(c.at.x() == 0 ? 4 : 0, c.at.y() == 0 ? 3 : 0), fill);
    EXPECT_FALSE(out.HasAlphaChannel());
  }
  // Shrinking 4 x 4 to 2 x 2 about the centre drops one pixel on each side, so (0, 0) shows source
  // (1, 1). No canvas is added, hence the pixel stays opaque although a transparent fill was asked
  // for.
  TIEBitmap smaller = IEResizeCanvas(numbered(4, 4), {.width = 2, .height = 2, .h = iehCenter, .v = ievCenter, .fill = fill,
                                                     .transparentFill = true});
  EXPECT_EQ(smaller.Pixel(0, 0), numbered(4, 4).Pixel(1, 1));
  EXPECT_EQ(smaller.Alpha(0, 0), 255);
  // One column is added to the right of the single source pixel, and with the transparent fill it
  // must have alpha 0.
  TIEBitmap grown = IEResizeCanvas(numbered(1, 1), {.width = 2, .height = 1, .fill = fill, .transparentFill = true});
  EXPECT_EQ(grown.Alpha(1, 0), 0);
}

TEST(Geometry, FreeRotationGrowsAndSoftensTheEdges) {
  TIEBitmap src(10, 10);
  src.Fill(CreateRGB(200, 100, 50));
  // The third argument asks for smoothing and the last for transparent corners. The fill is black,
  // so any of it mixed into the edge would darken the colour checked below.
  TIEBitmap out = IERotate(src, 45, true, CreateRGB(0, 0, 0), true);
  EXPECT_EQ(out.Width(), 15);  // ceil(10 * sqrt 2)
  EXPECT_EQ(out.Height(), 15);
  EXPECT_EQ(out.Alpha(0, 0), 0);
  EXPECT_EQ(out.Alpha(7, 7), 255);
  EXPECT_EQ(out.Pixel(7, 7), CreateRGB(200, 100, 50));
  int partial = 0;
  // Row 7 runs through the middle of the turned square and crosses its outline once on the left
  // and once on the right, so at least two partly covered pixels are expected.
  for (int x = 0; x < 15; ++x) {
    uint8_t a = out.Alpha(x, 7);
    if (a > 0 && a < 255) {
      ++partial;
      EXPECT_EQ(out.Pixel(x, 7), CreateRGB(200, 100, 50));  // transparent corners add no colour
    }
  }
  EXPECT_GE(partial, 2);
  // With neither smoothing nor transparency there is nothing to blend: each pixel is wholly the
  // fill or wholly the source, and no alpha plane appears.
  TIEBitmap hard = IERotate(src, 45, false, CreateRGB(1, 2, 3), false);
  EXPECT_FALSE(hard.HasAlphaChannel());
  EXPECT_EQ(hard.Pixel(0, 0), CreateRGB(1, 2, 3));
  for (int x = 0; x < 15; ++x) {
    TRGB p = hard.Pixel(x, 7);
    EXPECT_TRUE(p == CreateRGB(1, 2, 3) || p == CreateRGB(200, 100, 50));
  }
}

TEST(Geometry, QuarterTurnsMoveWholePixelsInEveryQuality) {
  const TIEBitmap src = noise(7, 4, 11);
  for (TIERotateQuality q : {TIERotateQuality::Nearest, TIERotateQuality::Fast, TIERotateQuality::Bilinear,
                             TIERotateQuality::Bicubic}) {
    // Only this turn asks for transparent corners. A quarter turn has none, so the alpha compared
    // below must be the source's own, moved along with the colours.
    const TIEBitmap left = IERotate(src, 90, q, CreateRGB(1, 2, 3), true);
    const TIEBitmap half = IERotate(src, -180, q, CreateRGB(1, 2, 3));
    const TIEBitmap right = IERotate(src, 270, q, CreateRGB(1, 2, 3));
    ASSERT_EQ(left.Width(), 4);
    ASSERT_EQ(left.Height(), 7);
    // These loops run over the source and look up where each pixel went. For source (0, 0) that is
    // (0, 6) in the left turn, (6, 3) in the half turn and (3, 0) in the right turn.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 7; ++x) {
        // Counter-clockwise: the top row becomes the left column, read upwards.
        ASSERT_EQ(left.Pixel(y, 6 - x), src.Pixel(x, y)) << int(q);
        ASSERT_EQ(left.Alpha(y, 6 - x), src.Alpha(x, y)) << int(q);
        ASSERT_EQ(half.Pixel(6 - x, 3 - y), src.Pixel(x, y)) << int(q);
        ASSERT_EQ(right.Pixel(3 - y, x), src.Pixel(x, y)) << int(q);
      }
    // A full turn must come out as no turn at all: same size, colours and alpha.
    EXPECT_TRUE(IERotate(src, 360, q, CreateRGB(1, 2, 3)).SameContent(src));
  }
}

TEST(Geometry, BicubicRotationFollowsARampAndKeepsFlatColour) {
  // Red rises by 2 a column, green by 3 a row: a plane the cubic kernel
  // reproduces exactly, so every inner pixel holds the plane's value at the
  // point its centre came from (mapped back by hand).
  const int w = 60, h = 50;
  TIEBitmap ramp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ramp.SetPixel(x, y, CreateRGB(40 + 2 * x, 20 + 3 * y, 77));
  // An angle far from any quarter turn, so that the pixels really are interpolated and not moved
  // whole.
  const double angle = 7.3, rad = angle * M_PI / 180.0;
  const TIEBitmap out = IERotate(ramp, angle, TIERotateQuality::Bicubic, CreateRGB(0, 0, 0));
  ASSERT_FALSE(out.HasAlphaChannel());
  int checked = 0;
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      // Offsets are measured between pixel centres, hence the 0.5, and from the middle of each
      // picture, because the result is larger than the source and the two share only their
      // centres.
      const double dx = x + 0.5 - out.Width() / 2.0, dy = y + 0.5 - out.Height() / 2.0;
      // The inverse of a counter-clockwise turn with y pointing down. At 90 degrees it reduces to
      // sx = -dy and sy = dx, which is the mapping of the exact quarter turn.
      const double sx = dx * std::cos(rad) - dy * std::sin(rad) + w / 2.0 - 0.5;
      const double sy = dx * std::sin(rad) + dy * std::cos(rad) + h / 2.0 - 0.5;
      // The cubic kernel reads four pixels each way, from one before to two after the point.
      // Staying 2 inside the border keeps them all within the picture; nearer the edge the plane
      // no longer predicts the value.
      if (sx < 2 || sy < 2 || sx > w - 3 || sy > h - 3) continue;
      const TRGB p = out.Pixel(x, y);
      // One step of tolerance allows for rounding the result to a byte and for small differences
      // in the sampled position. The ramp peaks at 158 in red and 167 in green, so nothing is
      // clipped.
      ASSERT_NEAR(p.r, 40 + 2 * sx, 1.0) << x << "," << y;
      ASSERT_NEAR(p.g, 20 + 3 * sy, 1.0) << x << "," << y;
      ASSERT_EQ(p.b, 77);
      ++checked;
    }
  // Guards against a test that skips everything. The inner area is about 55 x 45 = 2475 source
  // pixels and a turn keeps areas, so well over 1500 points must have been compared.
  EXPECT_GT(checked, 1500);

  // A flat picture over transparency: inside opaque and unchanged, the
  // corners clear, the soft edge of the picture's own colour.
  TIEBitmap flat(30, 20);
  flat.Fill(CreateRGB(200, 100, 50));
  // The fill is blue and the picture has little blue, so fill leaking into the soft edge would be
  // plain to see in the colour check below.
  const TIEBitmap soft = IERotate(flat, -33, TIERotateQuality::Bicubic, CreateRGB(0, 0, 255), true);
  EXPECT_EQ(soft.Alpha(0, 0), 0);
  EXPECT_EQ(soft.Alpha(soft.Width() / 2, soft.Height() / 2), 255);
  EXPECT_EQ(soft.Pixel(soft.Width() / 2, soft.Height() / 2), CreateRGB(200, 100, 50));
  int partial = 0;
  for (int x = 0; x < soft.Width(); ++x) {
    const uint8_t a = soft.Alpha(x, soft.Height() / 2);
    if (a == 0 || a == 255) continue;
    ++partial;
    EXPECT_EQ(soft.Pixel(x, soft.Height() / 2), CreateRGB(200, 100, 50)) << x;
  }
  EXPECT_GE(partial, 2);
}

TEST(Geometry, BicubicTurnsBackCloserThanBilinear) {
  // A smooth picture turned and turned back: the cubic kernel loses less.
  const int w = 80, h = 64;
  // Ranges from 28 to 228, so it always fits a byte. It also accepts fractional positions, which
  // the comparison in loss needs.
  auto red = [](double x, double y) { return 128 + 100 * std::sin(x * 0.5) * std::cos(y * 0.4); };
  TIEBitmap wave(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) wave.SetPixel(x, y, CreateRGB(uint8_t(std::lround(red(x, y))), 0, 0));
  // Returns the mean absolute difference in red between the formula and the picture after both
  // turns. Lower is better.
  auto loss = [&](TIERotateQuality q) {
    const TIEBitmap there = IERotate(wave, 21, q, CreateRGB(0, 0, 0));
    const TIEBitmap back = IERotate(there, -21, q, CreateRGB(0, 0, 0));
    // The centres meet; a grown side of odd growth puts the original half a pixel off.
    const double ox = (back.Width() - w) / 2.0, oy = (back.Height() - h) / 2.0;
    double sum = 0;
    int n = 0;
    // Leaves out 16 pixels on each side, where the black corners of the first turn bleed into the
    // picture during the second. The rest is 48 x 32 = 1536 pixels, so the division has a count.
    // Subtracting ox and oy from the position keeps a half-pixel shift from being counted as loss.
    for (int y = int(oy) + 16; y < int(oy) + h - 16; ++y)
      for (int x = int(ox) + 16; x < int(ox) + w - 16; ++x, ++n) sum += std::abs(back.Pixel(x, y).r - red(x - ox, y - oy));
    return sum / n;
  };
  const double cubic = loss(TIERotateQuality::Bicubic), linear = loss(TIERotateQuality::Bilinear);
  // Asks for at least a fifth less loss, so that a cubic setting that quietly fell back to
  // bilinear would fail.
  EXPECT_LT(cubic, linear * 0.8) << cubic << " vs " << linear;
}

TEST(Resample, FiltersKeepFlatAreasAndHitKnownValues) {
  TIEBitmap flat(40, 30);
  // On a flat picture any set of weights that adds up to 1 gives the colour back exactly. A slip
  // in normalising, in rounding or at the borders changes it, whatever the size.
  flat.Fill(CreateRGB(77, 150, 3));
  flat.FillAlpha(90);
  for (TResampleFilter f : {rfNone, rfFastLinear, rfBilinear, rfBicubic, rfTriangle, rfLanczos3})
    for (QSize s : {QSize(20, 15), QSize(83, 7), QSize(1, 1)}) {
      TIEBitmap out = IEResample(flat, s.width(), s.height(), f);
      ASSERT_EQ(out.Width(), s.width());
      for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
          ASSERT_EQ(out.Pixel(x, y), CreateRGB(77, 150, 3)) << f;
          ASSERT_EQ(out.Alpha(x, y), 90) << f;
        }
    }
  // Halving a two-pixel ramp 0,100 with the triangle filter averages it.
  TIEBitmap ramp(2, 1);
  // Pixel 0 is left as constructed, which is black, so the ramp runs from 0 to 100.
  ramp.SetPixel(1, 0, CreateRGB(100, 100, 100));
  EXPECT_EQ(IEResample(ramp, 1, 1, rfTriangle).Pixel(0, 0), CreateRGB(50, 50, 50));
  // Doubling interpolates between the pixels: 0, 25, 75, 100.
  TIEBitmap up = IEResample(ramp, 4, 1, rfBilinear);
  // Target centres map to (x + 0.5) / 2 - 0.5, that is -0.25, 0.25, 0.75 and 1.25. The outer two
  // fall beyond the pixel centres and take the edge value; the inner two give 25 and 75.
  EXPECT_EQ(up.Pixel(0, 0).r, 0);
  EXPECT_EQ(up.Pixel(1, 0).r, 25);
  EXPECT_EQ(up.Pixel(2, 0).r, 75);
  EXPECT_EQ(up.Pixel(3, 0).r, 100);
  // Without a filter whole pixels are repeated: target column 1 still shows source column 0, and
  // column 2 already shows column 1.
  EXPECT_EQ(IEResample(ramp, 4, 1, rfNone).Pixel(1, 0).r, 0);
  EXPECT_EQ(IEResample(ramp, 4, 1, rfNone).Pixel(2, 0).r, 100);
  // An 8-bit grey picture stays grey.
  TIEBitmap g(8, 8, ie8g);
  EXPECT_EQ(IEResample(g, 3, 3, rfLanczos3).PixelFormat(), ie8g);
}

TEST(Threads, BandedRoutinesGiveTheSameBytesAsOneThread) {
  const TIEBitmap src = noise(301, 203, 7);
  // Three layers with different blend modes, the middle one smaller, shifted and half transparent,
  // so rendering has to handle offsets and bands that a layer covers only in part. Each LayersAdd
  // makes the new layer current, which is why its properties are set right after it.
  TIELayerList layers;
  layers.Reset(noise(301, 203, 1));
  layers.LayersAdd(noise(250, 180, 2), 20, 10);
  layers.CurrentLayer().Operation = ielSoftLight;
  layers.CurrentLayer().Transparency = 127;
  layers.LayersAdd(noise(301, 203, 3));
  layers.CurrentLayer().Operation = ielHue;
  // Runs each routine once and returns the results in a fixed order, so that index i means the
  // same operation in both runs. It must not alter src or layers, or the second run would start
  // from something else.
  auto runAll = [&] {
    std::vector<TIEBitmap> r;
    for (TResampleFilter f : {rfFastLinear, rfBilinear, rfBicubic, rfTriangle, rfLanczos3}) {
      r.push_back(IEResample(src, 150, 101, f));
      r.push_back(IEResample(src, 512, 333, f));
    }
    r.push_back(IERotate(src, 33.3, true, TRGB{1, 2, 3}));
    r.push_back(IERotate(src, 90, true, TRGB{}));
    TIEBitmap n = src;
    IENegative(n);
    r.push_back(n);
    TIEBitmap out;
    layers.Render(out);
    r.push_back(out);
    // Merging changes the list, so it works on a copy.
    TIELayerList merged = layers;
    merged.LayersMerge(1, 2);
    r.push_back(merged[1].Bitmap());
    // The effects: soft and inner shadow, feathering, on a shape with holes.
    TIEBitmap fx = src;
    fx.EnsureAlphaChannel(255);
    // Punches transparent holes into every third pixel of rows 40 to 89. The starting column
    // shifts with y % 7, so neighbouring rows differ and a band that reads the wrong row is
    // noticed.
    for (int y = 40; y < 90; ++y)
      for (int x = 30 + y % 7; x < 200; x += 3) fx.SetAlpha(x, y, 0);
    TIEBitmap soft = fx, inner = fx, feather = fx;
    IEAddSoftShadow(soft, {.Radius = 9, .OffsetX = 5, .OffsetY = -4, .AdaptSize = true});
    IEAddInnerShadow(inner, 6, 2, 3, 0x00FF00);
    IEFeatherEdges(feather, 11);
    r.insert(r.end(), {soft, inner, feather});
    return r;
  };
  // The limit is global: 1 forces a single thread, 0 lifts the limit again. It has to be back at 0
  // before the second run, and for the tests that follow.
  ie::SetMaxThreads(1);
  const auto one = runAll();
  ie::SetMaxThreads(0);
  const auto many = runAll();
  ASSERT_EQ(one.size(), many.size());
  for (size_t i = 0; i < one.size(); ++i) EXPECT_TRUE(one[i].SameContent(many[i])) << "result " << i;
  // The order in which the two arguments are evaluated is not fixed. The lambda therefore restores
  // the limit before it returns, so the plain call runs without the limit either way.
  EXPECT_EQ(IEGetHistogram(src).R, [&] {
    ie::SetMaxThreads(1);
    auto h = IEGetHistogram(src).R;
    ie::SetMaxThreads(0);
    return h;
  }());
}

TEST(Threads, ChunksCoverEveryRowOnceAndPassOnAFailure) {
  for (int rows : {1, 7, 64, 1000}) {
    // Atomic counters, because different threads run the chunks. Two chunks that overlapped would
    // then reliably count to 2 instead of losing an increment in a race.
    std::vector<std::atomic<int>> seen(static_cast<size_t>(rows));
    // None of the row counts is a multiple of 9, so there is a shorter remainder to hand out each
    // time, and 1 and 7 rows are fewer than the step itself. The range is half open: y1 belongs to
    // the next chunk.
    ie::ParallelChunks({}, rows, 9, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) seen[size_t(y)]++;
    });
    for (int y = 0; y < rows; ++y) ASSERT_EQ(seen[size_t(y)].load(), 1) << rows << " rows, row " << y;
  }
  // Relies on a chunk starting exactly at row 250, a multiple of the step 10. The exception must
  // arrive in the calling thread; one that escaped a thread's own function would end the program.
  EXPECT_THROW(ie::ParallelChunks({}, 500, 10, [](int y0, int) {
                 if (y0 == 250) throw std::runtime_error("row 250");
               }),
               std::runtime_error);
}

TEST(Resample, VectorPassesGiveTheSameBytesAsPlainCode) {
  const TIEBitmap src = noise(257, 131, 11);
  for (TResampleFilter f : {rfFastLinear, rfBilinear, rfBicubic, rfTriangle, rfLanczos3})
    for (QSize s : {QSize(128, 65), QSize(300, 40), QSize(3, 200), QSize(1, 1), QSize(600, 300)}) {
      // The switch is global, so it is turned off again right after the plain result is made. Left
      // on, the comparison would set plain code against itself.
      IEResampleScalarOnly(true);
      const TIEBitmap plain = IEResample(src, s.width(), s.height(), f);
      IEResampleScalarOnly(false);
      EXPECT_TRUE(IEResample(src, s.width(), s.height(), f).SameContent(plain)) << f << " " << s.width();
    }
}

TEST(ColorOps, NegativeGreyAlphaAndHistogram) {
  TIEBitmap b(2, 1);
  b.SetPixel(0, 0, CreateRGB(255, 0, 0));
  b.SetPixel(1, 0, CreateRGB(10, 20, 30));
  TIEBitmap n = b;
  IENegative(n);
  // Each channel becomes 255 minus itself: 10, 20, 30 turn into 245, 235, 225.
  EXPECT_EQ(n.Pixel(1, 0), CreateRGB(245, 235, 225));
  TIEBitmap g = b;
  IEConvertToGray(g);
  // Greying changes the colours and not the storage. Pure red gives 0.299 * 255 = 76.2, stored as
  // 76 in all three channels.
  EXPECT_EQ(g.PixelFormat(), ie24RGB);
  EXPECT_EQ(g.Pixel(0, 0), CreateRGB(76, 76, 76));
  TIEBitmap a = b;
  a.EnsureAlphaChannel();
  a.SetAlpha(0, 0, 0);
  a.SetAlpha(1, 0, 128);
  // Lays the picture over blue and drops the alpha plane. Alpha 0 leaves pure blue; alpha 128
  // gives red 10 * 128 / 255 = 5, green 10 and blue (30 * 128 + 255 * 127) / 255 = 142.
  IERemoveAlpha(a, CreateRGB(0, 0, 255));
  EXPECT_FALSE(a.HasAlphaChannel());
  EXPECT_EQ(a.Pixel(0, 0), CreateRGB(0, 0, 255));
  EXPECT_EQ(a.Pixel(1, 0), CreateRGB(5, 10, 142));
  TIEHistogram h = IEGetHistogram(b);
  EXPECT_EQ(h.Count, 2u);
  EXPECT_EQ(h.R[255], 1u);
  EXPECT_EQ(h.G[20], 1u);
  EXPECT_EQ(h.Gray[76], 1u);
  TIEMask sel(2, 1);
  sel.SelectRect(QRect(1, 0, 1, 1));
  // With a mask only the selected pixel is counted, one of the two.
  EXPECT_EQ(IEGetHistogram(b, &sel).Count, 1u);
}

TEST(ColorOps, HistogramCountsEveryPixelOfWideAndNarrowRows) {
  // Rows of 4n, 4n + 1 and 4n + 3 pixels, counted one by one here.
  for (int w : {1, 3, 36, 37, 39}) {
    const TIEBitmap b = noise(w, 5, unsigned(w));
    std::array<uint32_t, 256> r{}, g{}, bl{}, grey{};
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < w; ++x) {
        // The reference goes through Pixel() one at a time, independent of how the routine steps
        // along a row. Pixels left over after the groups of four would be missing from its counts
        // if they were skipped or counted twice.
        const TRGB p = b.Pixel(x, y);
        ++r[p.r], ++g[p.g], ++bl[p.b], ++grey[IELuma601(p)];
      }
    const TIEHistogram h = IEGetHistogram(b);
    EXPECT_EQ(h.Count, uint64_t(w) * 5) << w;
    EXPECT_EQ(h.R, r) << w;
    EXPECT_EQ(h.G, g) << w;
    EXPECT_EQ(h.B, bl) << w;
    EXPECT_EQ(h.Gray, grey) << w;
  }
}

TEST(TImageEnProc, ProcessingFollowsTheCurrentLayerAndTheSelection) {
  TIELayerList layers;
  layers.Reset(numbered(6, 4));
  TIEMask sel(6, 4);
  TImageEnProc proc(&layers, &sel);
  sel.SelectRect(QRect(1, 1, 2, 2));
  // Only the selected 2 x 2 square changes. Pixel (1, 1) holds 1, 1, 11 and becomes 254, 254, 244,
  // while (0, 0) outside keeps its value.
  proc.Negative();
  EXPECT_EQ(layers[0].Bitmap().Pixel(0, 0), numbered(6, 4).Pixel(0, 0));
  EXPECT_EQ(layers[0].Bitmap().Pixel(1, 1), CreateRGB(254, 254, 244));
  EXPECT_EQ(proc.GetHistogram().Count, 4u);
  // Geometry of the background resizes the picture and resets the selection.
  EXPECT_TRUE(proc.Rotate(90));
  EXPECT_EQ(layers.Width(), 4);
  EXPECT_EQ(sel.Width(), 4);
  EXPECT_TRUE(sel.IsEmpty());
  EXPECT_TRUE(proc.Resample(8, 12, rfLanczos3));
  EXPECT_EQ(layers[0].Width, 8);
  // The picture is 8 wide by now. Right alignment in a width of 10 puts the two new columns on the
  // left, so (0, 0) is background.
  EXPECT_TRUE(proc.ImageResize(10, 12, iehRight, ievTop));
  EXPECT_EQ(layers[0].Bitmap().Pixel(0, 0), proc.Background);
  sel.SelectRect(QRect(2, 3, 4, 5));
  EXPECT_TRUE(proc.CropSel());
  EXPECT_EQ(layers.Width(), 4);
  EXPECT_EQ(layers.Height(), 5);
  EXPECT_EQ(proc.UndoCaptions(0), "Crop");
  // One step for each operation so far: negative, rotate, resample, canvas resize and crop.
  // Setting the selection does not add one.
  EXPECT_EQ(proc.UndoCount(), 5);
  // Undoing the crop brings back the selection that defined it along with the wider picture.
  proc.UndoAndSaveRedo();
  EXPECT_EQ(layers.Width(), 10);
  EXPECT_EQ(sel.BoundingBox(), QRect(2, 3, 4, 5));

  // An upper layer: crop of the transparent border keeps it in place.
  TIEBitmap b(5, 5);
  // Everything is clear except (2, 1) and (3, 3). Their bounding box is 2 x 3 from (2, 1), and
  // with the layer at (4, 4) the cropped layer must sit at (6, 5).
  b.FillAlpha(0);
  b.SetAlpha(2, 1, 255);
  b.SetAlpha(3, 3, 255);
  layers.LayersAdd(b, 4, 4);
  // The undo above restored a selection; it is cleared so that the layer operations below apply
  // without one.
  sel.SelectNone();
  EXPECT_TRUE(proc.CropTransparentBorder());
  EXPECT_EQ(layers.CurrentLayer().Rect(), QRect(6, 5, 2, 3));
  EXPECT_TRUE(proc.Flip(fdHorizontal));
  // After the crop the second opaque pixel is at (1, 2); mirrored in a width of 2 it comes to
  // column 0.
  EXPECT_EQ(layers.CurrentLayer().Bitmap().Alpha(0, 2), 255);
  EXPECT_TRUE(proc.RemoveAlphaChannel(CreateRGB(1, 1, 1)));
  EXPECT_FALSE(layers.CurrentLayer().Bitmap().HasAlphaChannel());

  // The runner's protocol: work on the selection's copy, write back through it.
  layers.SetLayersCurrent(0);
  sel.SelectRect(QRect(1, 1, 2, 1));
  QRect area;
  // Hands out a picture of the selected area and records the caption for the undo step. Changes to
  // it count for the layer once EndImageProcessing has run, so the layer is read only after that
  // call.
  TIEBitmap* work = proc.BeginImageProcessing("Scanlines", &area);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(area, QRect(1, 1, 2, 1));
  work->Fill(CreateRGB(0, 0, 0));
  proc.EndImageProcessing();
  EXPECT_EQ(layers[0].Bitmap().Pixel(1, 1), CreateRGB(0, 0, 0));
  // The row just below the selection must not have been written.
  EXPECT_NE(layers[0].Bitmap().Pixel(1, 2), CreateRGB(0, 0, 0));
  EXPECT_EQ(proc.UndoCaptions(0), "Scanlines");
}

TEST(TImageEnProc, EffectsOnTheCurrentLayerKeepItInPlaceWithOneStepEach) {
  TIELayerList layers;
  layers.Reset(60, 40);
  TIEBitmap b(10, 10);
  b.Fill(CreateRGB(255, 0, 0));
  b.EnsureAlphaChannel(255);
  layers.LayersAdd(b, 20, 15);
  // No selection is attached, so the effects apply to the whole layer.
  TImageEnProc proc(&layers, nullptr);
  TIEBitmap before;
  layers.Render(before);
  // With AdaptSize the layer grows to make room for the shadow. Its position has to move left and
  // up by what was added there, or the square would appear to jump.
  ASSERT_TRUE(proc.AddSoftShadow({.Radius = 4, .OffsetX = 2, .OffsetY = 2, .AdaptSize = true}));
  EXPECT_LT(layers[1].PosX, 20);
  EXPECT_GT(layers[1].Width, 10);
  TIEBitmap after;
  layers.Render(after);
  // (25, 20) lies inside the red square, which covers columns 20 to 29 and rows 15 to 24; (31, 26)
  // is two pixels past its corner, where only the shadow can change the result.
  EXPECT_EQ(after.Pixel(25, 20), before.Pixel(25, 20));  // the picture stayed where it was
  EXPECT_NE(after.Pixel(31, 26), before.Pixel(31, 26));  // the shadow below right of it
  ASSERT_TRUE(proc.AddInnerShadow(2, 0, 0, 0x00FF00));
  ASSERT_TRUE(proc.SetTransparentColors(CreateRGB(250, 0, 0), CreateRGB(255, 5, 5), 0));
  ASSERT_TRUE(proc.TextOut(0, 0, QStringLiteral("x"), {.FontName = "DejaVu Sans", .Size = 6}));
  // Captions are numbered from the newest step, so the four calls read backwards.
  EXPECT_EQ(proc.UndoCaptions(0), "TextOut");
  EXPECT_EQ(proc.UndoCaptions(1), "SetTransparentColors");
  EXPECT_EQ(proc.UndoCaptions(2), "InnerShadow");
  EXPECT_EQ(proc.UndoCaptions(3), "SoftShadow");
  layers.LayersAdd(ielkShape);
  EXPECT_FALSE(proc.AddInnerShadow(2, 0, 0, 0));  // not an image layer
}

TEST(TImageEnProc, FillPaintsTheSelectionOpaqueAndConvertChangesTheFormat) {
  TIELayerList layers;
  layers.Reset(4, 4);
  layers.LayersAdd();  // transparent layer of the picture size
  TIEMask sel(4, 4);
  TImageEnProc proc(&layers, &sel);
  sel.SelectRect(QRect(0, 0, 2, 1));
  // A partly selected pixel, a fifth of 255. On a transparent layer the fill must carry that over
  // as alpha 51, and an unselected pixel stays at 0.
  sel.SetValue(1, 0, 51);
  ASSERT_TRUE(proc.Fill(CreateRGB(0, 0, 255)));
  const TIEBitmap& b = layers.CurrentLayer().Bitmap();
  EXPECT_EQ(b.Pixel(0, 0), CreateRGB(0, 0, 255));
  EXPECT_EQ(b.Alpha(0, 0), 255);
  EXPECT_EQ(b.Alpha(1, 0), 51);
  EXPECT_EQ(b.Alpha(2, 0), 0);
  EXPECT_EQ(proc.UndoCaptions(0), "Fill");
  ASSERT_TRUE(proc.ConvertTo(ie8g));
  // The layer's bitmap is fetched afresh after the conversion instead of going through the
  // reference taken before it.
  EXPECT_EQ(layers.CurrentLayer().Bitmap().PixelFormat(), ie8g);
  EXPECT_EQ(layers.CurrentLayer().Width, 4);
}

TEST(Geometry, StraighteningAQuadrilateralFollowsItsCornersAndDiagonals) {
  // Red holds x and green y at every pixel centre: the bicubic kernel
  // reproduces such a ramp, so a sample's colour tells where it was taken.
  TIEBitmap ramp(200, 200, ie24RGB);
  // TRGB lists blue first, so this sets red to x and green to y. Both stay below 200 and fit a
  // byte.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) ramp.SetPixel(x, y, TRGB{0, uint8_t(y), uint8_t(x)});
  // An upright square crops exactly.
  const TIEBitmap square = IEStraightenQuad(ramp, {QPointF(20, 30), QPointF(70, 30), QPointF(70, 80), QPointF(20, 80)});
  // Corners are given clockwise from the top left and lie on pixel edges: 20 to 70 is exactly 50
  // pixels, the first being source column 20 and the last 69.
  ASSERT_EQ(QSize(square.Width(), square.Height()), QSize(50, 50));
  EXPECT_EQ(square.Pixel(0, 0), (TRGB{0, 30, 20}));
  EXPECT_EQ(square.Pixel(49, 49), (TRGB{0, 79, 69}));
  EXPECT_EQ(square.Alpha(25, 25), 255);
  // A trapezoid: as wide as its longer edge, as high as its longer side;
  // the middle of the result comes from where the diagonals cross (not the
  // average of the corners), the corner pixels from next to the corners.
  const TIEQuad trap{QPointF(60, 20), QPointF(140, 20), QPointF(180, 180), QPointF(20, 180)};
  const TIEBitmap t = IEStraightenQuad(ramp, trap);
  ASSERT_EQ(QSize(t.Width(), t.Height()), QSize(160, 165));  // hypot(40, 160) = 164.9
  // The diagonals (60,20)-(180,180) and (140,20)-(20,180) cross at (100, 73.3).
  const TRGB mid = t.Pixel(80, 82);
  // (80, 82) is next to the middle of the 160 x 165 result. A plain average of the corners would
  // give green 100 here; perspective gives 73.
  EXPECT_NEAR(mid.r, 100, 2);
  EXPECT_NEAR(mid.g, 73, 2);
  EXPECT_NEAR(t.Pixel(0, 0).r, 60, 2);
  EXPECT_NEAR(t.Pixel(0, 0).g, 20, 2);
  EXPECT_NEAR(t.Pixel(159, 164).r, 179, 2);
  EXPECT_NEAR(t.Pixel(159, 164).g, 179, 2);
  // Beyond the picture the result is transparent; a layer offset moves the source.
  const TIEBitmap out = IEStraightenQuad(ramp, {QPointF(150, 0), QPointF(250, 0), QPointF(250, 50), QPointF(150, 50)});
  // The quadrilateral spans columns 150 to 250 of a picture 200 wide. Result column 10 comes from
  // about 160, inside; column 90 from about 240, outside.
  EXPECT_EQ(out.Alpha(10, 10), 255);
  EXPECT_EQ(out.Alpha(90, 10), 0);
  const TIEBitmap moved = IEStraightenQuad(ramp, {QPointF(30, 30), QPointF(50, 30), QPointF(50, 50), QPointF(30, 50)}, QPoint(10, 10));
  // The corners are in picture coordinates and the layer starts at (10, 10), so corner (30, 30) is
  // the layer's own pixel (20, 20).
  EXPECT_EQ(moved.Pixel(0, 0), (TRGB{0, 20, 20}));
  // Degenerate or crossed corners give nothing.
  EXPECT_TRUE(IEStraightenQuad(ramp, {QPointF(0, 0), QPointF(50, 0), QPointF(100, 0), QPointF(0, 50)}).IsEmpty());
  EXPECT_TRUE(IEStraightenQuad(ramp, {QPointF(0, 0), QPointF(50, 50), QPointF(50, 0), QPointF(0, 50)}).IsEmpty());
}

TEST(Geometry, PerspectiveDrawingFillsTheQuadrilateralAndNothingElse) {
  TIEBitmap ramp(200, 200, ie24RGB);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) ramp.SetPixel(x, y, TRGB{0, uint8_t(y), uint8_t(x)});
  const TRGB blue{255, 0, 0};
  // The full rectangle is the identity.
  TIEBitmap same(200, 200, ie24RGB);
  ASSERT_TRUE(IEPerspectiveDraw(same, ramp, {QPointF(0, 0), QPointF(200, 0), QPointF(200, 200), QPointF(0, 200)}));
  // Compared byte for byte: with the corners on the picture's own edges each sample falls on a
  // pixel centre, and interpolation must not change it.
  EXPECT_EQ(std::memcmp(same.Bits(), ramp.Bits(), ramp.ByteSize()), 0);
  EXPECT_FALSE(same.HasAlphaChannel());
  // A trapezoid: its diagonals cross where the source's middle lands; the
  // pixels beside it keep their colour.
  const TIEQuad trap{QPointF(60, 20), QPointF(140, 20), QPointF(180, 180), QPointF(20, 180)};
  TIEBitmap dest(200, 200, ie24RGB);
  dest.Fill(blue);
  ASSERT_TRUE(IEPerspectiveDraw(dest, ramp, trap));
  const TRGB mid = dest.Pixel(100, 73);
  // The source's middle (100, 100) lands where the diagonals cross, near (100, 73), and not
  // halfway down the trapezoid.
  EXPECT_NEAR(mid.r, 100, 2);
  EXPECT_NEAR(mid.g, 100, 2);
  // The left side runs from (60, 20) to (20, 180) and is near column 57 at this row, so column 30
  // is well outside.
  EXPECT_EQ(dest.Pixel(30, 30), blue);     // left of the slanted edge
  EXPECT_EQ(dest.Pixel(100, 10), blue);    // above the top edge
  EXPECT_EQ(dest.Pixel(100, 190), blue);   // below
  EXPECT_NEAR(dest.Pixel(60, 20).r, 0, 2);  // top-left corner of the source
  EXPECT_NEAR(dest.Pixel(178, 179).r, 199, 3);
  // Single-threaded gives the same bytes.
  ie::SetMaxThreads(1);
  TIEBitmap one(200, 200, ie24RGB);
  one.Fill(blue);
  IEPerspectiveDraw(one, ramp, trap);
  ie::SetMaxThreads(0);
  EXPECT_EQ(std::memcmp(one.Bits(), dest.Bits(), dest.ByteSize()), 0);
  // Crossed corners draw nothing.
  TIEBitmap kept = dest;
  // A refusal has to come before any pixel is written: the call returns false and the bytes stay
  // equal.
  EXPECT_FALSE(IEPerspectiveDraw(kept, ramp, {QPointF(0, 0), QPointF(50, 50), QPointF(50, 0), QPointF(0, 50)}));
  EXPECT_EQ(std::memcmp(kept.Bits(), dest.Bits(), dest.ByteSize()), 0);
}

TEST(Geometry, PerspectiveDrawingCopiesOrMergesAlphaAndKeepsItsBounds) {
  TIEBitmap white(10, 10, ie24RGB);
  white.Fill(TRGB{255, 255, 255});
  white.FillAlpha(128);
  const TIEQuad all{QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)};
  TIEBitmap copied(10, 10, ie24RGB);  // black, no alpha plane
  // Without merging, colour and alpha are taken over as they are, and the destination gains an
  // alpha plane to hold the 128.
  ASSERT_TRUE(IEPerspectiveDraw(copied, white, all));
  EXPECT_EQ(copied.Pixel(5, 5), (TRGB{255, 255, 255}));
  EXPECT_EQ(copied.Alpha(5, 5), 128);
  TIEBitmap merged(10, 10, ie24RGB);
  // Merging blends by the source's alpha instead: white at 128 over black gives 128, and the
  // opaque destination stays opaque.
  ASSERT_TRUE(IEPerspectiveDraw(merged, white, all, -1, -1, true));
  EXPECT_EQ(merged.Pixel(5, 5), (TRGB{128, 128, 128}));
  EXPECT_EQ(merged.Alpha(5, 5), 255);
  TIEBitmap opaque(10, 10, ie24RGB);
  opaque.Fill(TRGB{255, 255, 255});
  TIEBitmap bounded(10, 10, ie24RGB);
  // The two numbers bound the resulting alpha from below and above, so an opaque source comes out
  // at 200 and not 255.
  ASSERT_TRUE(IEPerspectiveDraw(bounded, opaque, all, 20, 200));
  EXPECT_EQ(bounded.Alpha(5, 5), 200);
  // Through the processing object on the current layer, with its undo step.
  TIELayerList layers;
  layers.Reset(TIEBitmap(10, 10, ie24RGB));
  TImageEnProc proc(&layers, nullptr);
  ASSERT_TRUE(proc.PerspectiveDraw(opaque, 0, 0, 10, 0, 10, 10, 0, 10));
  EXPECT_EQ(layers.CurrentLayer().Bitmap().Pixel(3, 3), (TRGB{255, 255, 255}));
  EXPECT_EQ(proc.UndoCaptions(0), "PerspectiveDraw");
  const int steps = proc.UndoCount();
  // The same bow-tie corner order as above. A refused drawing must not leave an undo step that
  // would undo nothing.
  EXPECT_FALSE(proc.PerspectiveDraw(opaque, 0, 0, 5, 5, 5, 0, 0, 5));
  EXPECT_EQ(proc.UndoCount(), steps);
}

TEST(RedEyeRule, RedPupilsTurnGreySkinAndDarkRedStay) {
  const TRGB skin{140, 170, 220};  // B, G, R: red high, but 220 < 1.5 × 155
  const TRGB pupil{30, 40, 200};   // red clearly dominant
  const TRGB dark{10, 10, 60};     // dominant, but not above 60
  const TRGB even{70, 70, 105};    // exactly 1.5 times: not clearly
  TIEBitmap face(4, 1, ie24RGB);
  face.SetPixel(0, 0, skin);
  face.SetPixel(1, 0, pupil);
  face.SetPixel(2, 0, dark);
  face.SetPixel(3, 0, even);
  // A pixel counts as red-eye only if red is above 60 and also more than 1.5 times the mean of
  // green and blue. The pupil passes with 200 against 1.5 * 35 = 52.5; each of the others misses
  // one of the two conditions.
  IERemoveRedEyes(face);
  EXPECT_EQ(face.Pixel(0, 0), skin);
  EXPECT_EQ(face.Pixel(1, 0), (TRGB{30, 40, 35}));  // red := (40 + 30) / 2
  EXPECT_EQ(face.Pixel(2, 0), dark);
  EXPECT_EQ(face.Pixel(3, 0), even);
}
