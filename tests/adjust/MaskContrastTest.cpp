// Contrast masking: the curve points of the two strengths, and the masking
// against the same picture built layer by layer from the library's own steps
// (grey, negative, blur, curve, hard light).
#include <gtest/gtest.h>

#include <vector>

#include "adjust/MaskContrast.h"
#include "imagepack/IEBlur.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/TIERenderOperation.h"

namespace {

TEST(MaskContrast, StrengthsMoveTheMaskCurvesEnds) {
  struct Case {
    int lichter, tiefen, l, t;
  } cases[] = {{100, 100, 0, 255}, {50, 50, 64, 191}, {0, 0, 128, 127}, {25, 75, 96, 223}, {1, 99, 127, 253}};
  // The expected points fit the whole part of 1.28 x strength, taken from 128 for the highlights
  // and added to 127 for the shadows: strength 99 gives 126.72, so 127 + 126 = 253.
  for (const Case& c : cases) {
    EXPECT_EQ(maskcontrast::HighlightPoint(c.lichter), c.l) << c.lichter;
    EXPECT_EQ(maskcontrast::ShadowPoint(c.tiefen), c.t) << c.tiefen;
  }
  // The numbers are input,output pairs. Only the first group bends; the other three run straight
  // from 0 to 255.
  EXPECT_EQ(maskcontrast::CurveText(50, 50), "0,64,127,127,255,191|0,0,255,255|0,0,255,255|0,0,255,255");
}

TIEBitmap fixture(int w, int h) {
  TIEBitmap b(w, h);
  // Red jumps from at most 69 to at least 171 at half the width, which gives the blur a hard edge
  // to spread.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.SetPixel(x, y, TRGB{.b = uint8_t((x * 37 + y * 11) % 256), .g = uint8_t((x * 5 + y * 23) % 256),
                            .r = uint8_t(x < w / 2 ? 30 + y % 40 : 220 - x % 50)});
  return b;
}

// The mask as its own layer under the picture, merged with hard light.
TIEBitmap layered(const TIEBitmap& picture, int radius, const std::string& curveText) {
  TIEBitmap mask = picture;
  IEHSLvar(mask, 0, -100, 0);
  IENegative(mask);
  IEBlur(mask, radius);
  TIEColorCurve curve;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does not
  // compile in a function that returns a bitmap.
  EXPECT_TRUE(curve.SetCurveString(curveText));
  curve.Apply(mask);
  // The picture is the upper layer, and in hard light the upper layer chooses between darkening
  // and lightening. Swapping the two rows would give another result: 60 over a mask of 195 makes
  // 92, 195 over 60 makes 163. The merged row is written back into the mask.
  for (int y = 0; y < mask.Height(); ++y)
    IEBlendRow(ielHardLight, picture.PPixels_ie24RGB(0, y), nullptr, 255, nullptr, mask.PPixels_ie24RGB(0, y),
               nullptr, mask.Width(), y);
  return mask;
}

TEST(MaskContrast, GivesWhatTheMaskLayerUnderThePictureGives) {
  const TIEBitmap pic = fixture(61, 43);
  for (const auto& [l, t, radius] : std::vector<std::tuple<int, int, int>>{{100, 100, 33}, {50, 50, 10}, {0, 70, 4}}) {
    TIEBitmap ours = pic;
    TIEColorCurve curve;
    ASSERT_TRUE(curve.SetCurveString(maskcontrast::CurveText(l, t)));
    maskcontrast::Apply(ours, radius, curve);
    const TIEBitmap want = layered(pic, radius, maskcontrast::CurveText(l, t));
    // Pixels must match exactly, with no tolerance; counting them gives one message per case
    // instead of one per pixel.
    int differ = 0;
    for (int y = 0; y < pic.Height(); ++y)
      for (int x = 0; x < pic.Width(); ++x) differ += ours.Pixel(x, y) != want.Pixel(x, y);
    EXPECT_EQ(differ, 0) << l << "/" << t << " radius " << radius;
  }
}

TEST(MaskContrast, FullStrengthLightensDarkAndDarkensLightAndNoStrengthKeepsThePicture) {
  // A flat grey 60: the mask is 255 - 60 everywhere; hard light 2 x 195 x 60 / 255.
  TIEBitmap dark(20, 20);
  dark.Fill(TRGB{60, 60, 60});
  TIEColorCurve full;
  // At 100/100 the curve runs through 0,0 and 127,127 and 255,255, so the mask keeps its 195, and
  // blurring a flat area changes nothing.
  ASSERT_TRUE(full.SetCurveString(maskcontrast::CurveText(100, 100)));
  maskcontrast::Apply(dark, 33, full);
  EXPECT_EQ(dark.Pixel(7, 7), (TRGB{92, 92, 92}));
  TIEBitmap light(20, 20);
  light.Fill(TRGB{200, 200, 200});
  maskcontrast::Apply(light, 33, full);
  // 255 - 2 x (255 - 55) x 55 / 255 = 168.7
  EXPECT_EQ(light.Pixel(3, 9), (TRGB{169, 169, 169}));
  // 0/0: the mask is nearly mid-grey and the picture comes back within rounding.
  const TIEBitmap pic = fixture(40, 30);
  TIEBitmap flat = pic;
  TIEColorCurve none;
  ASSERT_TRUE(none.SetCurveString(maskcontrast::CurveText(0, 0)));
  maskcontrast::Apply(flat, 20, none);
  for (int y = 0; y < pic.Height(); ++y)
    for (int x = 0; x < pic.Width(); ++x) {
      const TRGB a = pic.Pixel(x, y), b = flat.Pixel(x, y);
      // The limit is for the three channels together. A mask of 127 turns 120 into 2 x 127 x 120 /
      // 255 = 119.5, so each channel may move a little.
      EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 6) << x << "," << y;
    }
}

TEST(MaskContrast, AGreyPictureIsMadeColourAndTheAlphaPlaneStays) {
  TIEBitmap g(5, 4, ie8g);
  for (int y = 0; y < 4; ++y) std::fill_n(g.ScanLine(y), 5, uint8_t(60));
  g.EnsureAlphaChannel(77);
  // No curve string is set: a new curve has to act as the straight one, since 92 is also the
  // full-strength result for grey 60.
  TIEColorCurve full;
  maskcontrast::Apply(g, 10, full);
  ASSERT_EQ(g.PixelFormat(), ie24RGB);
  EXPECT_EQ(g.Pixel(2, 2), (TRGB{92, 92, 92}));
  ASSERT_TRUE(g.HasAlphaChannel());
  EXPECT_EQ(g.AlphaScanLine(1)[3], 77);
}

}  // namespace
