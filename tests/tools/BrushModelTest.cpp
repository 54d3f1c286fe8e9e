// The brush model's tables and the painting kernels on small pictures.
#include <gtest/gtest.h>

#include "tools/BrushKernels.h"
#include "tools/BrushTables.h"

using namespace tools;

namespace {

// Checks the brush tables by themselves, then the kernels that paint with them. The falloff tables
// say how much of the old pixel is kept at each distance, from 0 for fully replaced to 1 for
// untouched, and the footprint turns an offset from the centre into a distance of 0 to 150 or
// kOutsideBrush. Both have to be built before a dab, which Fixture does for the kernel tests.
// Those tests work on 16 x 16 pictures of one colour, so the expected pixels can be worked out by
// hand.
TEST(BrushTables, FalloffKeepsQuadraticallyAndRisesOverTheTransition) {
  TBrushTables t;
  // Radius 10, no transition, Deckung 50, Farbst 100. The kept part is 1 - 0.5 * 0.5 = 0.75 up to
  // the radius and jumps to 1 at distance 11.
  BuildFalloff(t, 10, 0, 50, 100);
  for (int d = 0; d <= 10; ++d) EXPECT_DOUBLE_EQ(t.OpacityFalloff[size_t(d)], 0.75) << d;  // a hard rim
  EXPECT_DOUBLE_EQ(t.OpacityFalloff[11], 1.0);
  EXPECT_DOUBLE_EQ(t.StrengthFalloff[5], 0.0);  // Farbst 100 replaces
  // The transition is as wide as the radius, so the kept part climbs evenly from 0 at the centre
  // through 0.5 at distance 5 to 1 at the rim.
  BuildFalloff(t, 10, 10, 100, 50);
  EXPECT_DOUBLE_EQ(t.OpacityFalloff[0], 0.0);  // Deckung 100
  EXPECT_DOUBLE_EQ(t.OpacityFalloff[5], 0.5);
  EXPECT_DOUBLE_EQ(t.OpacityFalloff[10], 1.0);
  EXPECT_DOUBLE_EQ(t.StrengthFalloff[0], 0.75);
  // A radius or distance beyond the tables reads like 150.
  BuildFalloff(t, 10000, 0, 50, 50);
  EXPECT_DOUBLE_EQ(t.OpacityFalloff[150], 0.75);
  EXPECT_DOUBLE_EQ(t.Opacity(151), t.Opacity(150));
  // A negative distance reads like the centre.
  EXPECT_DOUBLE_EQ(t.Opacity(-3), t.Opacity(0));
}

TEST(BrushTables, FootprintsSquareRoundAndElliptic) {
  TBrushTables t;
  BuildSquareFootprint(t);
  EXPECT_EQ(t.Distance(150, 150), 150);
  EXPECT_EQ(t.Distance(-150, 3), 150);
  // In the square footprint the larger of the two offsets counts, whatever its sign: (4, -7) gives
  // 7.
  EXPECT_EQ(t.Distance(4, -7), 7);
  BuildEllipseBrushTable(t, false, 100, 0);
  EXPECT_EQ(t.Distance(0, 0), 0);
  EXPECT_EQ(t.Distance(150, 0), 150);
  EXPECT_EQ(t.Distance(0, -150), 150);
  // The corner lies about 212 from the centre, beyond the circle of 150.
  EXPECT_EQ(t.Distance(150, 150), kOutsideBrush);
  EXPECT_EQ(t.Distance(151, 0), kOutsideBrush);  // beyond the table
  BuildEllipseBrushTable(t, true, 50, 0);
  // At 50 percent the ellipse is half as wide as it is high, so 75 across already reaches the rim
  // at 150, and 100 across would be 200.
  EXPECT_EQ(t.Distance(75, 0), 150);
  EXPECT_EQ(t.Distance(0, 150), 150);
  EXPECT_EQ(t.Distance(100, 0), kOutsideBrush);
  BuildEllipseBrushTable(t, true, 50, 90);  // turned a quarter: long axis across
  EXPECT_EQ(t.Distance(150, 0), 150);
  EXPECT_EQ(t.Distance(0, 100), kOutsideBrush);
}

// A 16 x 16 picture of one colour.
TIEBitmap Flat(TRGB c) {
  TIEBitmap b(16, 16);
  b.Fill(c);
  return b;
}

// A round brush with a hard rim and full strength. The default radius of 3 is the same in the
// table and in Dab; a test changing one has to change the other, because the falloff is built for
// that radius.
struct Fixture {
  TBrushTables t;
  Fixture(int deckung = 100, int r = 3) {
    BuildEllipseBrushTable(t, false, 100, 0);
    BuildFalloff(t, r, 0, deckung, 100);
  }
  TDab Dab(int x, int y, int r = 3) const {
    TDab d;
    d.x = x;
    d.y = y;
    d.radius = r;
    return d;
  }
};

TEST(BrushKernels, EachToolOnASmallPicture) {
  const TRGB grey{100, 100, 100};
  {
    SCOPED_TRACE("a dab at the border paints only inside");
    Fixture f;
    TIEBitmap b = Flat(grey);
    TBrushDab p;
    p.color = 0x0000FF;  // red
    BrushDab(b, f.t, f.Dab(0, 0), p);
    EXPECT_EQ(b.Pixel(0, 0), CreateRGB(255, 0, 0));
    EXPECT_EQ(b.Pixel(2, 0), CreateRGB(255, 0, 0));
    EXPECT_EQ(b.Pixel(4, 4), grey);
  }
  {
    SCOPED_TRACE("spray at opacity 0 paints nothing");
    Fixture f;
    TIEBitmap b = Flat(grey);
    TBrushDab p;
    p.kind = TBrushKind::Spray;
    p.color = 0xFFFFFF;
    p.deckung = 0;
    // A fixed source in place of chance makes the spray repeatable. Its 75 is not below a deckung
    // of 0, so no pixel is hit.
    p.random = [](int n) { return n / 2; };
    BrushDab(b, f.t, f.Dab(8, 8), p);
    EXPECT_TRUE(b.SameContent(Flat(grey)));
    p.deckung = 100;  // 75 < 100: every pixel
    BrushDab(b, f.t, f.Dab(8, 8), p);
    EXPECT_EQ(b.Pixel(8, 8), (TRGB{255, 255, 255}));
  }
  {
    SCOPED_TRACE("colourise paints grey pixels only");
    Fixture f;
    TIEBitmap b = Flat(grey);
    b.SetPixel(8, 9, CreateRGB(10, 200, 10));
    // Taken after the coloured pixel is set, so the kernel gets the picture as it was before the
    // dab. The dab holds only a pointer, so the copy has to outlive the call.
    const TIEBitmap copy = b;
    TBrushDab p;
    p.kind = TBrushKind::Colourise;
    p.color = 0x0000FF;
    p.copy = &copy;
    BrushDab(b, f.t, f.Dab(8, 8), p);
    EXPECT_EQ(b.Pixel(8, 9), CreateRGB(10, 200, 10));
    EXPECT_EQ(b.Pixel(8, 8), CreateRGB(255, 0, 0));
  }
  {
    SCOPED_TRACE("blur leaves a flat area, softens an edge");
    Fixture f;
    TIEBitmap b = Flat(grey);
    BlurSharpenDab(b, f.t, f.Dab(8, 8), false, false, nullptr, false);
    EXPECT_TRUE(b.SameContent(Flat(grey)));
    b.SetPixel(8, 8, TRGB{200, 200, 200});
    BlurSharpenDab(b, f.t, f.Dab(8, 8), false, false, nullptr, false);
    // The centre weighs 84 and its surroundings, all 100, weigh 4 together: 17200 / 88 gives 195
    // after the fraction is dropped.
    EXPECT_EQ(b.Pixel(8, 8).r, (4 * 100 + 84 * 200) / 88);
  }
  {
    SCOPED_TRACE("the eraser lightens the background by the weight and only thins upper layers");
    Fixture f(50);  // keep 0.75
    TIEBitmap b = Flat(grey);
    TEraserDab e;
    e.background = true;
    EraserDab(b, f.t, f.Dab(8, 8), e);
    // The distance to white shrinks to the kept part: 155 * 0.75 = 116.25, cut to 116, gives 139.
    EXPECT_EQ(b.Pixel(8, 8).r, 255 - int((255 - 100) * 0.75));
    TIEBitmap upper = Flat(grey);
    upper.EnsureAlphaChannel(255);
    e.background = false;
    EraserDab(upper, f.t, f.Dab(8, 8), e);
    EXPECT_EQ(upper.Pixel(8, 8), grey);  // opaque: unchanged
    EXPECT_EQ(upper.Alpha(8, 8), 255);
    e.toTransparency = true;
    EraserDab(upper, f.t, f.Dab(8, 8), e);
    EXPECT_EQ(upper.Pixel(8, 8), grey);
    // Only the alpha moves, towards 1 and not 0: -254 * 0.75 = -190.5, cut to -190, gives 191.
    EXPECT_EQ(upper.Alpha(8, 8), 1 - int((1 - 255) * 0.75));
  }
  {
    SCOPED_TRACE("the clone copies the source at the offset");
    Fixture f;
    TIEBitmap src = Flat(grey);
    src.SetPixel(2, 3, CreateRGB(9, 8, 7));
    TIEBitmap b = Flat(TRGB{0, 0, 0});
    TCloneDab c;
    c.source = &src;
    c.sourceX = 2;
    c.sourceY = 3;
    // The source point (2, 3) falls on the dab's centre (10, 11), so each target pixel reads 8 to
    // the left and 8 up. (11, 11) therefore takes the grey of (3, 3).
    CloneDab(b, f.t, f.Dab(10, 11), c);
    EXPECT_EQ(b.Pixel(10, 11), CreateRGB(9, 8, 7));
    EXPECT_EQ(b.Pixel(11, 11), grey);
  }
  {
    SCOPED_TRACE("the pen marker recolours a disc of the tolerance");
    TIEBitmap b = Flat(grey);
    // One step from the centre, so only its colour can spare this pixel. (8, 12) is the opposite
    // case: it has the background colour and is spared by its distance alone.
    b.SetPixel(8, 9, CreateRGB(0, 0, 0));
    PaintPenMarker(b, 8, 8, 10, TRGB2TColor(grey), 0x00FF00, 4);
    EXPECT_EQ(b.Pixel(8, 8), CreateRGB(0, 255, 0));
    EXPECT_EQ(b.Pixel(8, 9), CreateRGB(0, 0, 0));  // too far from the background colour
    EXPECT_EQ(b.Pixel(8, 12), grey);              // outside the disc
  }
}

}  // namespace
