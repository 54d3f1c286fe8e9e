// The captions: growth by margin and frame, the text's row, the position
// codes, the frame at the outer edge, small pictures, and the extended
// caption with and without its background shape.
#include <gtest/gtest.h>

#include "text/DrawTextCaption.h"

using namespace caption;

namespace {

TIEBitmap picture(int w, int h, TRGB c = TRGB{10, 20, 30}) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

TCaptionFont font() {
  TCaptionFont f;
  f.FontName = QStringLiteral("DejaVu Sans");
  f.Size = 30;
  return f;
}

TEST(Caption, MarginAndFrameGrowThePictureAndTheTextSitsAboveTheFrame) {
  TStandardCaption c;  // frame 8, margin 72, at the bottom
  int y = -1;
  const TIEBitmap r = StandardCaption(picture(1000, 800), font(), c, &y);
  EXPECT_EQ(QSize(r.Width(), r.Height()), QSize(1160, 960));
  EXPECT_EQ(y, 960 - 30 - 36);
  EXPECT_EQ(r.Pixel(0, 0), TColor2TRGB(255));     // the frame at the outer edge
  EXPECT_EQ(r.Pixel(7, 500), TColor2TRGB(255));
  EXPECT_EQ(r.Pixel(8, 500), TColor2TRGB(0xFFFFFF));  // the margin inside it
  EXPECT_EQ(r.Pixel(80, 80), (TRGB{10, 20, 30}));  // the picture at m + f
  // Without a frame the size stays, the offset by f does not go; at the top it is f + 18.
  c.AddFrame = false;
  const TIEBitmap same = StandardCaption(picture(1000, 800), font(), c, &y);
  EXPECT_EQ(QSize(same.Width(), same.Height()), QSize(1000, 800));
  EXPECT_EQ(y, 800 - 30 - 8 - 28);
  c.TextAtBottom = false;
  StandardCaption(picture(1000, 800), font(), c, &y);
  EXPECT_EQ(y, 8 + 18);
}

TEST(Caption, PositionCodes) {
  const std::pair<int, int> codes[] = {{0, 0}, {1, -901}, {2, -902}, {3, -903}, {4, -904}, {9, 0}};
  for (const auto& [index, code] : codes) EXPECT_EQ(PositionCode(index), code) << index;
  const std::pair<int, int> places[] = {{0, 0}, {-901, 50}, {-902, 400}, {-903, 750}, {-904, 800}};
  for (const auto& [code, x] : places) EXPECT_EQ(Place(code, 1000, 200), x) << code;
}

TEST(Caption, ASmallPictureKeepsTheTextInside) {
  TStandardCaption c;
  c.MarginWidth = 1;
  c.FrameWidth = 3;
  int y = -1;
  const TIEBitmap r = StandardCaption(picture(4, 4), font(), c, &y);
  EXPECT_EQ(QSize(r.Width(), r.Height()), QSize(12, 12));
  EXPECT_EQ(y, 0);  // 12 - 30 - 31 is clipped to the top
}

TEST(Caption, TheExtendedCaptionDrawsItsShapeOnlyWhenAsked) {
  TExtendedCaption c;
  c.ShapeColor = vcl::RGBColor(255, 255, 0);
  const TRGB shape = TColor2TRGB(c.ShapeColor);
  auto count = [&](const TIEBitmap& b, TRGB colour) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == colour;
    return n;
  };
  const TIEBitmap plain = ExtendedCaption(picture(400, 300), font(), c);
  EXPECT_EQ(count(plain, shape), 0);
  EXPECT_LT(count(plain, TRGB{10, 20, 30}), 400 * 300);  // the text is there
  c.Shape = true;
  const TIEBitmap boxed = ExtendedCaption(picture(400, 300), font(), c);
  EXPECT_GT(count(boxed, shape), 1000);
}

}  // namespace
