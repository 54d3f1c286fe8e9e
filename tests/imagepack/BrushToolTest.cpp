// The canvas's brush and clone tools: each fill's dab against its definition
// written out here, the rim, the erasers, how dabs follow the pointer in the
// three paint modes, and the clone tool's source and offset.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "imagepack/IEBrushTool.h"

namespace {

constexpr TRGB kBack{100, 100, 100};  // b, g, r
constexpr int kR = 8;
const QPoint kC(20, 20);

TIEBitmap Backdrop(int w = 41, int h = 41, TRGB c = kBack) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

// A 5 x 3 picture with a colour of its own in every pixel.
TIEBitmap SmallImage() {
  TIEBitmap img(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) img.SetPixel(x, y, CreateRGB(40 * x + 10, 60 * y + 5, 200 - 30 * x));
  return img;
}

bool Hit(int x, int y, uint32_t seed) { return IESprayHit(x, y, seed); }

TRGB At(const TIEBitmap& img, int u, int v) {
  const int w = img.Width(), h = img.Height();
  return img.Pixel(((u % w) + w) % w, ((v % h) + h) % h);
}

TIEBrushTool Tool(TIEBrushFill fill) {
  TIEBrushTool t;
  t.Fill = fill;
  t.Dab.Size = kR;
  t.Color1 = 0x0000FF;  // red
  t.Color2 = 0xFF0000;  // blue
  return t;
}

TEST(BrushTool, EachFillPaintsItsDefinitionInsideTheRoundDabAndNothingOutside) {
  const TRGB red = TColor2TRGB(0x0000FF), blue = TColor2TRGB(0xFF0000);
  const TIEBitmap img = SmallImage();
  // What each fill should leave at (x, y), (dx, dy) from the centre, at full opacity with a hard edge.
  struct TCase {
    const char* name;
    TIEBrushFill fill;
    bool withImage;
    std::function<TRGB(int x, int y, int dx, int dy)> expect;
  } cases[] = {
      {"solid", iebfSolid, false, [&](int, int, int, int) { return red; }},
      {"gradient", iebfGradient, false,
       [&](int, int, int dx, int dy) {
         const double t = std::min(1.0, std::hypot(dx, dy) / kR);
         auto ch = [t](int a, int b) { return uint8_t(std::lround(a + (b - a) * t)); };
         return TRGB{ch(red.b, blue.b), ch(red.g, blue.g), ch(red.r, blue.r)};
       }},
      {"spray", iebfSpray, false, [&](int x, int y, int, int) { return Hit(x, y, 0) ? red : kBack; }},
      {"checker texture", iebfTextured, false,
       [&](int x, int y, int, int) { return ((x % 16) / 8 + (y % 16) / 8) % 2 == 0 ? red : blue; }},
      {"picture texture", iebfTextured, true, [&](int x, int y, int, int) { return At(img, x, y); }},
      {"centred texture", iebfCenteredTexture, true, [&](int, int, int dx, int dy) { return At(img, dx + 2, dy + 1); }},
      {"textured spray", iebfTexturedSpray, true,
       [&](int x, int y, int, int) { return Hit(x, y, 0) ? At(img, x, y) : kBack; }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    TIEBitmap bmp = Backdrop();
    TIEBrushTool t = Tool(k.fill);
    if (k.withImage) t.BrushImage = img;
    t.PaintMode = iepmStamp;
    EXPECT_EQ(t.Begin(bmp, kC), QRect(kC.x() - kR, kC.y() - kR, 2 * kR + 1, 2 * kR + 1));
    int wrong = 0;
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x) {
        const int dx = x - kC.x(), dy = y - kC.y();
        const TRGB want = std::hypot(dx, dy) <= kR ? k.expect(x, y, dx, dy) : kBack;
        if (bmp.Pixel(x, y) != want && ++wrong < 4) ADD_FAILURE() << "at " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(BrushTool, TheScatterHitsAQuarterOfThePixelsAndMovesWithTheSeed) {
  int hits = 0, same = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      hits += IESprayHit(x, y, 0);
      same += IESprayHit(x, y, 0) == IESprayHit(x, y, 1);
    }
  EXPECT_NEAR(hits, 2500, 250);
  EXPECT_LT(same, 8000);  // another dab scatters elsewhere
}

TEST(BrushTool, TheImageFillStretchesThePictureOverTheSquareWithItsAlphaAsCoverage) {
  TIEBitmap img = SmallImage();
  img.EnsureAlphaChannel();
  img.SetAlpha(0, 0, 0);  // its top left corner lets the backdrop through
  TIEBitmap bmp = Backdrop();
  TIEBrushTool t = Tool(iebfImage);
  t.BrushImage = img;
  t.Begin(bmp, kC);
  const int side = 2 * kR + 1;
  for (int dy = -kR; dy <= kR; ++dy)
    for (int dx = -kR; dx <= kR; ++dx) {
      const int u = (dx + kR) * 5 / side, v = (dy + kR) * 3 / side;
      const TRGB want = u == 0 && v == 0 ? kBack : img.Pixel(u, v);
      ASSERT_EQ(bmp.Pixel(kC.x() + dx, kC.y() + dy), want) << dx << "," << dy;
    }
  EXPECT_EQ(bmp.Pixel(kC.x() + kR + 1, kC.y()), kBack);
  // Without a picture the image fill paints nothing.
  TIEBitmap plain = Backdrop();
  EXPECT_TRUE(Tool(iebfImage).Begin(plain, kC).isEmpty());
  EXPECT_EQ(plain.Pixel(kC.x(), kC.y()), kBack);
}

TEST(BrushTool, TheRimFadesOverTheFeatheringAndOpacityScalesTheDab) {
  TIEBitmap bmp = Backdrop();
  TIEBrushTool t = Tool(iebfSolid);
  t.Dab.Feathering = 4;
  t.Dab.Transparency = 127;
  t.Begin(bmp, kC);
  for (int dx = 0; dx <= kR + 1; ++dx) {
    SCOPED_TRACE(dx);
    const double edge = dx > kR ? 0 : std::min(1.0, (kR - dx) / 4.0);
    const double a = 127 / 255.0 * edge;
    const TRGB p = bmp.Pixel(kC.x() + dx, kC.y());
    EXPECT_NEAR(p.r, 100 + (255 - 100) * a, 1.0);
    EXPECT_NEAR(p.g, 100 - 100 * a, 1.0);
  }
  // A square brush reaches the corners of its box.
  TIEBitmap sq = Backdrop();
  TIEBrushTool s = Tool(iebfSolid);
  s.Dab.Shape = iedsRectangle;
  s.Begin(sq, kC);
  EXPECT_EQ(sq.Pixel(kC.x() + kR, kC.y() + kR), TColor2TRGB(0x0000FF));
  EXPECT_EQ(sq.Pixel(kC.x() + kR + 1, kC.y() + kR), kBack);
}

TEST(BrushTool, TheBlendOperationMixesTheFillWithThePicture) {
  TIEBitmap bmp = Backdrop();
  TIEBrushTool t = Tool(iebfSolid);
  t.Color1 = 0x808080;
  t.Dab.Operation = ielMul;
  t.Begin(bmp, kC);
  EXPECT_EQ(bmp.Pixel(kC.x(), kC.y()), IEBlendPixel(ielMul, kBack, TRGB{128, 128, 128}));
  EXPECT_NE(bmp.Pixel(kC.x(), kC.y()), (TRGB{128, 128, 128}));
}

TEST(BrushTool, TheEraserLowersAlphaByItsOpacityAndTheSmartEraserOnlyNearTheKey) {
  // Left half near the key colour, right half far from it.
  TIEBitmap bmp = Backdrop();
  bmp.FillRect(QRect(21, 0, 20, 41), TRGB{0, 200, 0});
  bmp.EnsureAlphaChannel();
  TIEBitmap plain = bmp;
  TIEBrushTool e = Tool(iebfEraser);
  e.EraserOpacity = 0.5;
  e.Begin(plain, kC);
  EXPECT_EQ(plain.Alpha(kC.x(), kC.y()), 128);      // 255 × (1 − 0.5)
  EXPECT_EQ(plain.Alpha(kC.x() + 4, kC.y()), 128);  // the far colour too
  EXPECT_EQ(plain.Alpha(kC.x() + kR + 1, kC.y()), 255);
  EXPECT_EQ(plain.Pixel(kC.x(), kC.y()), kBack);    // colours stay

  bmp.SetPixel(19, 20, TRGB{110, 95, 100});  // within 0.1 × 255 of the key
  TIEBrushTool s = Tool(iebfSmartEraser);
  s.Begin(bmp, kC, 0.1);
  EXPECT_EQ(bmp.Alpha(kC.x(), kC.y()), 0);
  EXPECT_EQ(bmp.Alpha(19, 20), 0);
  EXPECT_EQ(bmp.Alpha(kC.x() + 4, kC.y()), 255);
  EXPECT_EQ(bmp.Alpha(kC.x(), kC.y() + kR + 1), 255);
}

TEST(BrushTool, DabsFollowThePointerByThePaintMode) {
  const TRGB red = TColor2TRGB(0x0000FF);
  auto painted = [&](const TIEBitmap& b) {
    std::vector<int> xs;
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, 20) == red && b.Pixel(x, 21) == red) xs.push_back(x);  // dab centres: radius 1 reaches the next row
    return xs;
  };
  TIEBrushTool t = Tool(iebfSolid);
  t.Dab.Size = 1;
  t.Step = -5;  // five pixels between dabs
  {
    TIEBitmap b = Backdrop();
    t.PaintMode = iepmContinuous;
    t.Begin(b, QPoint(5, 20));
    t.MoveTo(b, QPoint(12, 20));
    t.MoveTo(b, QPoint(25, 20));
    t.End();
    EXPECT_EQ(painted(b), (std::vector<int>{5, 10, 15, 20, 25}));
  }
  {
    TIEBitmap b = Backdrop();
    t.PaintMode = iepmDiscrete;
    t.Begin(b, QPoint(5, 20));
    EXPECT_TRUE(t.MoveTo(b, QPoint(8, 20)).isEmpty());  // nearer than a spacing
    t.MoveTo(b, QPoint(30, 20));
    EXPECT_EQ(painted(b), (std::vector<int>{5, 30}));
  }
  {
    TIEBitmap b = Backdrop();
    t.PaintMode = iepmStamp;
    t.Begin(b, QPoint(5, 20));
    EXPECT_TRUE(t.MoveTo(b, QPoint(30, 20)).isEmpty());
    EXPECT_EQ(painted(b), (std::vector<int>{5}));
  }
  // A positive step is a share of the diameter.
  t.Dab.Size = 10;
  t.Step = 50;
  EXPECT_EQ(t.Spacing(), 10);
  t.Step = 0;
  EXPECT_EQ(t.Spacing(), 1);
}

TEST(CloneTool, CopiesFromTheSourceAtTheOffsetOfTheFirstStrokeAndKeepsIt) {
  TIEBitmap bmp = Backdrop();
  bmp.FillRect(QRect(0, 0, 15, 41), TRGB{0, 0, 255});
  TIECloneTool c;
  c.Dab.Size = 2;
  EXPECT_TRUE(c.Begin(bmp, QPoint(30, 20)).isEmpty());  // no source yet
  EXPECT_EQ(bmp.Pixel(30, 20), kBack);
  c.SetSource(QPoint(5, 20));
  c.Begin(bmp, QPoint(30, 20));
  c.End();
  EXPECT_EQ(c.Offset(), QPoint(-25, 0));
  EXPECT_EQ(bmp.Pixel(30, 20), (TRGB{0, 0, 255}));
  EXPECT_EQ(bmp.Pixel(32, 20), (TRGB{0, 0, 255}));
  EXPECT_EQ(bmp.Pixel(33, 20), kBack);
  // The next stroke keeps the offset: (38, 10) copies from (13, 10), (40, 10) from the grey at (15, 10).
  c.Begin(bmp, QPoint(38, 10));
  EXPECT_EQ(bmp.Pixel(37, 10), (TRGB{0, 0, 255}));
  EXPECT_EQ(bmp.Pixel(40, 10), kBack);
  c.End();
}

}  // namespace
