// Separating the objects of a scan and straightening them, on synthetic
// pictures: filled rectangles turned by known angles on a plain background.
#include <gtest/gtest.h>

#include <cmath>

#include "app/ObjectSeparation.h"
#include "imagepack/IEGeometry.h"

using namespace objsep;

namespace {

const TRGB kWhite = CreateRGB(255, 255, 255);

// A w x h rectangle of colour c turned counter-clockwise by angle, on white.
TIEBitmap turnedRect(int w, int h, TRGB c, double angle) {
  TIEBitmap r(w, h);
  r.Fill(c);
  return IERotate(r, angle, true, kWhite);
}

// Pastes piece onto canvas at (x, y).
void paste(TIEBitmap& canvas, const TIEBitmap& piece, int x, int y) { canvas.CopyRect(piece, piece.Rect(), x, y); }

// Share of pixels of pic within tol of colour c.
double share(const TIEBitmap& pic, TRGB c, int tol) {
  long n = 0;
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      const TRGB p = pic.Pixel(x, y);
      if (std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol) ++n;
    }
  return double(n) / (double(pic.Width()) * pic.Height());
}

}  // namespace

TEST(ObjectSeparation, BackgroundIsTheBorderMedian) {
  TIEBitmap pic(50, 40);
  pic.Fill(CreateRGB(240, 238, 230));
  pic.FillRect(QRect(0, 0, 5, 1), CreateRGB(0, 0, 0));  // a few dark border pixels do not count
  EXPECT_EQ(EstimateBackground(pic), CreateRGB(240, 238, 230));
}

TEST(ObjectSeparation, SeparatesRegionsAndSkipsDust) {
  TIEBitmap pic(300, 200);
  pic.Fill(kWhite);
  pic.FillRect(QRect(20, 30, 80, 50), CreateRGB(200, 30, 30));
  pic.FillRect(QRect(150, 100, 100, 60), CreateRGB(30, 30, 200));
  pic.FillRect(QRect(260, 10, 4, 4), CreateRGB(0, 0, 0));      // dust
  pic.FillRect(QRect(40, 50, 10, 10), kWhite);                 // a background-coloured patch inside an object
  const auto boxes = SeparateObjects(pic);
  std::vector<QRect> objects;
  for (const QRect& r : boxes)
    if (IsObjectBox(r)) objects.push_back(r);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0], QRect(20, 30, 80, 50));
  EXPECT_EQ(objects[1], QRect(150, 100, 100, 60));
  EXPECT_EQ(boxes.size(), 3u);  // the dust is reported but is no object
}

TEST(ObjectSeparation, DiagonalTouchJoinsRegions) {
  TIEBitmap pic(60, 60);
  pic.Fill(kWhite);
  pic.FillRect(QRect(10, 10, 15, 15), CreateRGB(0, 0, 0));
  pic.FillRect(QRect(25, 25, 15, 15), CreateRGB(0, 0, 0));  // touches at one corner
  const auto boxes = SeparateObjects(pic);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], QRect(10, 10, 30, 30));
}

TEST(ObjectSeparation, SkewOfTurnedRectangles) {
  for (double angle : {0.0, 3.0, -7.5, 12.3, -25.0, 29.0}) {
    TIEBitmap pic(500, 400);
    pic.Fill(kWhite);
    const TIEBitmap r = turnedRect(260, 160, CreateRGB(40, 90, 160), angle);
    paste(pic, r, (500 - r.Width()) / 2, (400 - r.Height()) / 2);
    EXPECT_NEAR(DetectSkew(pic, 30, 0.1, false), angle, 0.25) << angle;
  }
}

TEST(ObjectSeparation, TwoDrawnRectanglesSeparateIntoTwoStraightPictures) {
  TIEBitmap scan(900, 500);
  scan.Fill(kWhite);
  const TRGB red = CreateRGB(210, 40, 40), blue = CreateRGB(40, 60, 200);
  const TIEBitmap a = turnedRect(300, 200, red, 6.0), b = turnedRect(240, 180, blue, -9.0);
  paste(scan, a, 40, 60);
  paste(scan, b, 520, 120);
  std::vector<QRect> objects;
  for (const QRect& r : SeparateObjects(scan))
    if (IsObjectBox(r)) objects.push_back(r);
  ASSERT_EQ(objects.size(), 2u);
  const struct { int w, h; TRGB c; double angle; } want[2] = {{300, 200, red, 6.0}, {240, 180, blue, -9.0}};
  for (int k = 0; k < 2; ++k) {
    const TIEBitmap piece = IECrop(scan, objects[size_t(k)]);
    const double angle = DetectSkew(piece, 30, 0.1, false);
    EXPECT_NEAR(angle, want[k].angle, 0.25) << k;
    const TIEBitmap straight = Deskew(piece, angle);
    EXPECT_NEAR(straight.Width(), want[k].w, 4) << k;
    EXPECT_NEAR(straight.Height(), want[k].h, 4) << k;
    // Upright and cropped: almost every pixel is the rectangle's colour.
    EXPECT_GT(share(straight, want[k].c, 40), 0.97) << k;
  }
}

TEST(ObjectSeparation, EmptyAndPlainPicturesGiveNoObjects) {
  EXPECT_TRUE(SeparateObjects(TIEBitmap()).empty());
  TIEBitmap plain(40, 30);
  plain.Fill(kWhite);
  EXPECT_TRUE(SeparateObjects(plain).empty());
  EXPECT_EQ(DetectSkew(plain), 0.0);
  EXPECT_EQ(Deskew(plain, 0).Width(), 40);
}

TEST(ObjectSeparation, ANoisyScanStillFindsItsPhoto) {
  TIEBitmap scan(1200, 900);
  scan.Fill(kWhite);
  // Thousands of single-pixel specks and one photo with a light patch inside.
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    scan.SetPixel(int(seed % 1200), int((seed >> 12) % 900), CreateRGB(0, 0, 0));
  }
  scan.FillRect(QRect(300, 200, 400, 300), CreateRGB(90, 140, 60));
  scan.FillRect(QRect(400, 300, 50, 50), kWhite);
  std::vector<QRect> objects;
  for (const QRect& r : SeparateObjects(scan))
    if (IsObjectBox(r)) objects.push_back(r);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_TRUE(objects[0].contains(QRect(300, 200, 400, 300)));
  EXPECT_LT(objects[0].width(), 410);  // specks touching the edge may join, distant ones do not
}
