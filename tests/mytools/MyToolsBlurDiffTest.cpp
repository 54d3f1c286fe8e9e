/*
 * Checks the filters that compare a picture with its own blur and act on the difference:
 * softening, high pass, unsharp mask, local contrast, smoothing and selective blur. The filters
 * change a bitmap in place, so the tests hand them a copy and keep the source. Where an exact
 * value is expected, the test computes the same blur itself and works out the filter's rule at one
 * pixel. The last tests apply a filter through a view and read channel letters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MyToolsTestPictures.h"
#include "imagepack/IEBlur.h"
#include "imagepack/IEGaussian.h"
#include "imagepack/IEParallel.h"
#include "imagepack/view/TImageEnView.h"
#include "mytools/MyTools.h"

#include <QApplication>

using namespace mytools;
using mytools_test::RandomPicture;
using mytools_test::Solid;

namespace {

// The sizes are compared first because the loops read both pictures at the same coordinates. Both
// are read as 24-bit RGB, so the callers must pass that format.
bool SameBytes(const TIEBitmap& a, const TIEBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (*a.PPixels_ie24RGB(x, y) != *b.PPixels_ie24RGB(x, y)) return false;
  return true;
}

// A flat picture with one different pixel in the middle: the blur of the flat
// surroundings is the surroundings themselves, so each filter's per-pixel rule
// can be checked by hand at the spot and far from it.
struct Spot {
  TIEBitmap pic;
  TIEBitmap blurred;  // the filters' blur of pic at the same radius
  // (20, 15) is the exact centre of 41 x 31, which keeps the small radii used here away from the
  // border.
  static constexpr int W = 41, H = 31, X = 20, Y = 15;
  // gaussian: the unsharp mask's blur (the radius is the spread), else the box blur.
  Spot(TRGB ground, TRGB spot, double radius, bool gaussian = false) : pic(W, H, ie24RGB) {
    pic.Fill(ground);
    *pic.PPixels_ie24RGB(X, Y) = spot;
    // Copied after the spot is set, since the blur works in place and must start from the same
    // picture the filter gets.
    blurred = pic;
    if (gaussian) IEGaussianBlur(blurred, radius);
    else IEBlur(blurred, radius);
  }
  TRGB At(const TIEBitmap& b) const { return *b.PPixels_ie24RGB(X, Y); }
};

}  // namespace

TEST(BlurDiff, FlatPicturesStayFlat) {
  // The blur of a flat picture is itself: no filter has a difference to act on.
  const TIEBitmap flat = Solid(20, 12, 90, 140, 200);
  const std::vector<std::function<void(TIEBitmap&)>> filters = {
      [](TIEBitmap& b) { SoftenUSM(b, {.Threshold = 50, .Strength = 200, .Radius = 3}); },
      [](TIEBitmap& b) { UnsharpMaskView(b, {.Radius = 3}); },
      [](TIEBitmap& b) { UnsharpMaskView(b, {.MotionBlur = true, .Radius = 4, .Angle = 30}); },
      [](TIEBitmap& b) { LocalContrastUSM(b, {.Threshold = 0, .Radius = 3, .DarkStrength = 80, .LightStrength = 80}); },
      [](TIEBitmap& b) { SmoothByThreshold(b, {.Threshold = 10, .Mixing = 128, .Radius = 3}); },
      [](TIEBitmap& b) { BlurSelectedChannels(b, {.Threshold = 0, .Radius = 3}); },
      [](TIEBitmap& b) { BlurSelectedChannels(b, {.Channels = bdRGB, .Median = true, .Threshold = 0, .Radius = 3}); },
  };
  for (size_t i = 0; i < filters.size(); ++i) {
    TIEBitmap b = flat;
    filters[i](b);
    EXPECT_TRUE(SameBytes(b, flat)) << "filter " << i;
  }
}

TEST(BlurDiff, RadiusZeroOrNothingChosenChangesNothing) {
  const TIEBitmap src = RandomPicture(23, 17, 5);
  // Each entry has one setting that must stop the filter: radius 0, no channels, or a threshold
  // that no difference is below. A random picture is used because a flat one would hide a filter
  // that ran anyway.
  const std::vector<std::function<void(TIEBitmap&)>> filters = {
      [](TIEBitmap& b) { HighPassBlend(b, {.Opacity = 80, .Radius = 0}); },
      [](TIEBitmap& b) { UnsharpMaskView(b, {.Radius = 0}); },
      [](TIEBitmap& b) { LocalContrastUSM(b, {.Threshold = 0, .Radius = 0, .DarkStrength = 80, .LightStrength = 80}); },
      [](TIEBitmap& b) { SmoothByThreshold(b, {.Channels = 0, .Threshold = 0, .Mixing = 255, .Radius = 4}); },
      [](TIEBitmap& b) { BlurSelectedChannels(b, {.Channels = 0, .Threshold = 0, .Radius = 4}); },
      // No difference is below a threshold of 0.
      [](TIEBitmap& b) { SoftenUSM(b, {.Threshold = 0, .Strength = 255, .Radius = 4}); },
  };
  for (size_t i = 0; i < filters.size(); ++i) {
    TIEBitmap b = src;
    filters[i](b);
    EXPECT_TRUE(SameBytes(b, src)) << "filter " << i;
  }
  TIEBitmap empty;
  SoftenUSM(empty, {.Threshold = 10, .Strength = 100, .Radius = 2});  // must not crash
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(BlurDiff, SoftenMixesOnlyNamedChannelsTowardTheBlur) {
  Spot s(TRGB{100, 100, 100}, TRGB{110, 110, 110}, 2);
  const TRGB u = s.At(s.blurred);
  TIEBitmap b = s.pic;
  SoftenUSM(b, {.Channels = bdRed, .Threshold = 50, .Strength = 51, .Radius = 2});
  const TRGB r = s.At(b);
  // Strength is out of 255, so 51 takes one fifth of the blur: 110 * 204 / 255 is 88, plus u.r /
  // 5. The spot differs from its blur by at most 10, well under the threshold of 50, so it is
  // mixed.
  EXPECT_EQ(r.r, (110 * (255 - 51) + u.r * 51) / 255);
  EXPECT_EQ(r.g, 110);
  EXPECT_EQ(r.b, 110);
  // Strength 255 with a large threshold: the named channels become the blur.
  TIEBitmap all = s.pic;
  SoftenUSM(all, {.Threshold = 255, .Strength = 255, .Radius = 2});
  EXPECT_TRUE(SameBytes(all, s.blurred));
}

TEST(BlurDiff, SoftenInCMYKChangesOnlyTheBlackInk) {
  TIEBitmap src = RandomPicture(16, 12, 9);
  TIEBitmap grey;
  ASSERT_TRUE(SplitCMYK(src, grey, QChar(u'K'), true));
  // SplitCMYK with true fills the shared work picture, which SoftenUSM then works in for this
  // model. The copy keeps the inks from before, while the later reference reads the shared picture
  // itself.
  const TCMYKPicture before = CMYKWorkPicture();
  TIEBitmap b = src;
  SoftenUSM(b, {.Model = TBlurDiffModel::CMYK, .Channels = bdBlackK, .Threshold = 255, .Strength = 255, .Radius = 2});
  const TCMYKPicture& after = CMYKWorkPicture();
  bool kChanged = false;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      // Four bytes a pixel, with black last. At least one black byte must differ, or a filter that
      // did nothing would pass.
      const uint8_t* p = before.ScanLine(y) + x * 4;
      const uint8_t* q = after.ScanLine(y) + x * 4;
      for (int c = 0; c < 3; ++c) ASSERT_EQ(p[c], q[c]) << x << "," << y;
      kChanged |= p[3] != q[3];
    }
  EXPECT_TRUE(kChanged);
}

TEST(BlurDiff, HighPassOfAFlatPictureIsMidGreyBlendedAtOpacity) {
  const TIEBitmap flat = Solid(9, 9, 30, 120, 220);
  for (int op = 0; op < 3; ++op) {
    TIEBitmap b = flat;
    HighPassBlend(b, {.Blend = THighPassBlend(op), .Threshold = 0, .Opacity = 100, .Radius = 2});
    // Flat means no difference, so the high-pass layer is 128 in each channel and the result is
    // that grey blended over the picture. Adding op to ielOverlay relies on THighPassBlend listing
    // its blends in the same order as the layer operations.
    const TRGB expect = IEBlendPixel(IEToRenderOperation(int(ielOverlay) + op), *flat.PPixels_ie24RGB(0, 0),
                                     TRGB{128, 128, 128});
    EXPECT_EQ(*b.PPixels_ie24RGB(4, 4), expect) << op;
    TIEBitmap none = flat;
    HighPassBlend(none, {.Blend = THighPassBlend(op), .Threshold = 0, .Opacity = 0, .Radius = 2});  // opacity 0
    EXPECT_TRUE(SameBytes(none, flat)) << op;
  }
}

TEST(BlurDiff, HighPassKeepsLargeDifferencesAndFlattensSmallOnes) {
  // Normal-like check through hard light's symmetry is fragile, so compare to
  // the rule itself at the spot: a difference of 128 or more keeps the byte.
  Spot s(TRGB{0, 0, 0}, TRGB{255, 255, 255}, 1);
  const TRGB q = s.At(s.blurred);
  // Makes sure the spot falls under the rule for large differences, so the layer holds the spot's
  // own 255 and the expected value blends 255 with 255.
  ASSERT_GE(255 - q.r, 128);
  TIEBitmap b = s.pic;
  HighPassBlend(b, {.Blend = THighPassBlend::SoftLight, .Threshold = 0, .Opacity = 100, .Radius = 1});
  EXPECT_EQ(s.At(b), IEBlendPixel(ielSoftLight, TRGB{255, 255, 255}, TRGB{255, 255, 255}));
  // A threshold above every difference makes the layer mid grey everywhere.
  TIEBitmap t = s.pic;
  HighPassBlend(t, {.Blend = THighPassBlend::SoftLight, .Threshold = 256, .Opacity = 100, .Radius = 1});
  EXPECT_EQ(s.At(t), IEBlendPixel(ielSoftLight, TRGB{255, 255, 255}, TRGB{128, 128, 128}));
}

TEST(BlurDiff, UnsharpMaskLimitsHalosAndKeepsBorderRows) {
  // A grey spot 200 above a black ground: the difference is far above 45, so
  // at strength 100 % the byte moves by exactly 45.
  Spot s(TRGB{0, 0, 0}, TRGB{150, 150, 150}, 2, true);
  const int q = s.At(s.blurred).r;
  // Without this the cap of 45 would not be reached and the expected 150 + 45 = 195 would not
  // hold.
  ASSERT_GT(150 - q, 45);
  TIEBitmap b = s.pic;
  UnsharpMaskView(b, {.Threshold = 0, .Radius = 2, .DarkStrength = 100, .LightStrength = 100});
  EXPECT_EQ(s.At(b), (TRGB{195, 195, 195}));
  // Light strength 0: a light edge stays.
  TIEBitmap off = s.pic;
  UnsharpMaskView(off, {.Threshold = 0, .Radius = 2, .DarkStrength = 100, .LightStrength = 0});
  EXPECT_EQ(s.At(off), (TRGB{150, 150, 150}));

  // The first and last rows never change, whatever is around them.
  const TIEBitmap noisy = RandomPicture(30, 20, 3);
  TIEBitmap n = noisy;
  UnsharpMaskView(n, {.Threshold = 0, .Radius = 3, .DarkStrength = 300, .LightStrength = 300});
  for (int y : {0, 19})
    for (int x = 0; x < 30; ++x) ASSERT_EQ(*n.PPixels_ie24RGB(x, y), *noisy.PPixels_ie24RGB(x, y)) << x << "," << y;
  EXPECT_FALSE(SameBytes(n, noisy));
}

TEST(BlurDiff, UnsharpMaskSmallDifferenceAndSoftThreshold) {
  // Spot 20 above the ground: below the halo limit the change is the plain
  // difference times the strength.
  Spot s(TRGB{100, 100, 100}, TRGB{120, 120, 120}, 1, true);
  const int q = s.At(s.blurred).r, d = 120 - q;
  ASSERT_LE(d, 45);
  // The factor depends on how far d is above the threshold: 0.5 at the threshold, then 0.7, 0.9
  // and from 3 above the full 1.0. If d were 16, threshold 16 would give int(8) and then int(4 +
  // 120) = 124, and threshold 15 would give int(11.2) = 11 and then int(125.5) = 125. The fixed
  // thresholds 0 and 3 expect the full factor, which needs d to be at least 6.
  struct Case {
    int threshold;
    double f;
  } cases[] = {{0, 1.0}, {3, 1.0}, {d, 0.5}, {d - 1, 0.7}, {d - 2, 0.9}, {d - 3, 1.0}};
  for (const Case& c : cases) {
    TIEBitmap b = s.pic;
    UnsharpMaskView(b, {.Threshold = c.threshold, .Radius = 1, .DarkStrength = 50, .LightStrength = 50});
    const int delta = int(d * c.f);
    const int expect = std::min(255, int(delta * 0.5f + 120));
    EXPECT_EQ(s.At(b).r, expect) << "threshold " << c.threshold;
  }
  // Above the light edge's threshold nothing changes.
  TIEBitmap b = s.pic;
  UnsharpMaskView(b, {.Threshold = d + 1, .Radius = 1, .DarkStrength = 50, .LightStrength = 50});
  EXPECT_EQ(s.At(b).r, 120);
}

TEST(BlurDiff, LocalContrastChangesRedOnly) {
  // TRGB braces take blue, green, red, so only red differs here: 100 in the ground and 160 at the
  // spot.
  Spot s(TRGB{90, 60, 100}, TRGB{90, 60, 160}, 2);
  const int B = s.At(s.blurred).r, v = 160 - B;
  TIEBitmap b = s.pic;
  LocalContrastUSM(b, {.Threshold = 0, .Radius = 2, .DarkStrength = 50, .LightStrength = 50});
  // Light case: limit 255 - 95/3 = 224; R + Trunc(v * 0.5) stays below it.
  ASSERT_LT(160 + v / 2, 224);
  EXPECT_EQ(s.At(b), (TRGB{90, 60, uint8_t(160 + int(v * 0.5))}));

  const TIEBitmap noisy = RandomPicture(25, 25, 11);
  TIEBitmap n = noisy;
  // strong enough to hit the limits
  LocalContrastUSM(n, {.Threshold = 0, .Radius = 3, .DarkStrength = 400, .LightStrength = 400});
  bool redChanged = false;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 25; ++x) {
      const TRGB a = *noisy.PPixels_ie24RGB(x, y), c = *n.PPixels_ie24RGB(x, y);
      ASSERT_EQ(a.g, c.g);
      ASSERT_EQ(a.b, c.b);
      redChanged |= a.r != c.r;
    }
  EXPECT_TRUE(redChanged);
}

TEST(BlurDiff, SmoothReplacesOutliersAndMixesTheRest) {
  Spot s(TRGB{100, 100, 100}, TRGB{100, 100, 180}, 2);
  const TRGB u = s.At(s.blurred);
  TIEBitmap b = s.pic;
  SmoothByThreshold(b, {.Channels = bdRed, .Threshold = 5, .Mixing = 128, .Radius = 2});  // red differs by more than 5
  EXPECT_EQ(s.At(b), u);                                // the whole pixel is replaced
  TIEBitmap m = s.pic;
  SmoothByThreshold(m, {.Channels = bdRed, .Threshold = 255, .Mixing = 128, .Radius = 2});
  // No difference exceeds 255, so the spot is mixed: 127 parts of its own red and 128 of the blur.
  // Were the blurred red 103, that would be (22860 + 13184) / 255 = 141.
  EXPECT_EQ(s.At(m), (TRGB{100, 100, uint8_t((180 * 127 + u.r * 128) / 255)}));
}

TEST(BlurDiff, BlurSelectedChannelsTakesOnlyTheChosenOnes) {
  const TIEBitmap src = RandomPicture(20, 14, 21);
  TIEBitmap blurred = src;
  IEBlur(blurred, 3);
  TIEBitmap b = src;
  BlurSelectedChannels(b, {.Channels = bdGreen, .Threshold = 0, .Radius = 3});
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 20; ++x) {
      const TRGB o = *src.PPixels_ie24RGB(x, y), r = *b.PPixels_ie24RGB(x, y);
      ASSERT_EQ(r.g, blurred.PPixels_ie24RGB(x, y)->g);
      ASSERT_EQ(r.r, o.r);
      ASSERT_EQ(r.b, o.b);
    }
  // Median of a 3 x 3 window removes a lone bright pixel.
  Spot s(TRGB{40, 40, 40}, TRGB{250, 250, 250}, 1);
  TIEBitmap med = s.pic;
  // The window around the spot holds one 250 and otherwise 40, so its middle value is 40.
  BlurSelectedChannels(med, {.Channels = bdRGB, .Median = true, .Threshold = 0, .Radius = 3});
  EXPECT_EQ(s.At(med), (TRGB{40, 40, 40}));
}

TEST(BlurDiff, OneThreadAndManyGiveTheSameBytes) {
  // Both sides are prime, so no number of threads from 2 to 130 can share the rows equally and
  // uneven shares are covered.
  const TIEBitmap src = RandomPicture(257, 131, 77);
  const std::vector<std::function<void(TIEBitmap&)>> filters = {
      [](TIEBitmap& b) { SoftenUSM(b, {.Threshold = 40, .Strength = 128, .Radius = 3}); },
      [](TIEBitmap& b) {
        SoftenUSM(b, {.Model = TBlurDiffModel::Lab, .Channels = bdLabL, .Threshold = 40, .Strength = 128, .Radius = 3});
      },
      [](TIEBitmap& b) {
        HighPassBlend(b, {.Blend = THighPassBlend::HardLight, .Threshold = 4, .Opacity = 80, .Radius = 3});
      },
      [](TIEBitmap& b) {
        UnsharpMaskView(b, {.Model = TBlurDiffModel::RGBLuminance, .Threshold = 5, .Radius = 3, .DarkStrength = 120,
                            .LightStrength = 80});
      },
      [](TIEBitmap& b) { UnsharpMaskView(b, {.MotionBlur = true, .Radius = 6, .Angle = 45}); },
      [](TIEBitmap& b) { LocalContrastUSM(b, {.Threshold = 2, .Radius = 4, .DarkStrength = 60, .LightStrength = 60}); },
      [](TIEBitmap& b) {
        SmoothByThreshold(b, {.Channels = bdRed | bdBlue, .Threshold = 20, .Mixing = 100, .Radius = 2});
      },
      [](TIEBitmap& b) {
        BlurSelectedChannels(b, {.Channels = bdRed | bdGreen, .Median = true, .Threshold = 2, .Radius = 5});
      },
  };
  for (size_t i = 0; i < filters.size(); ++i) {
    TIEBitmap one = src, many = src;
    // The limit holds for the whole program, so it goes back to 0 before the second run and stays
    // there for later tests.
    ie::SetMaxThreads(1);
    filters[i](one);
    ie::SetMaxThreads(0);
    filters[i](many);
    EXPECT_TRUE(SameBytes(one, many)) << "filter " << i;
    EXPECT_FALSE(SameBytes(one, src)) << "filter " << i;
  }
}

TEST(BlurDiff, ViewFrameWorksOnTheShownPartOrTheWholePicture) {
  const TIEBitmap src = RandomPicture(200, 150, 4);
  // Inverting leaves no byte as it was, since 255 - v equals v for no whole number, so touched and
  // untouched pixels can be told apart.
  auto invert = [](TIEBitmap& b) {
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        TRGB& p = *b.PPixels_ie24RGB(x, y);
        p = TRGB{uint8_t(255 - p.b), uint8_t(255 - p.g), uint8_t(255 - p.r)};
      }
  };
  TImageEnView view;
  view.IEBitmap() = src;
  view.Update();
  view.SetZoom(100);
  view.resize(80, 60);
  view.show();
  // Lets the view handle its show and resize events, so the viewport has its final size before it
  // is scrolled and measured.
  QApplication::processEvents();
  view.SetViewXY(30, 20);
  // At zoom 100 one screen pixel is one picture pixel, so the viewport's size serves as the size
  // of the shown part.
  const QRect shown(int(view.XScr2Bmp(0)), int(view.YScr2Bmp(0)), view.viewport()->width(),
                    view.viewport()->height());
  ASSERT_FALSE(shown.isEmpty());
  ApplyBlurDiff(view, view, true, invert);
  const TIEBitmap& out = view.IEBitmap();
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      const TRGB o = *src.PPixels_ie24RGB(x, y), r = *out.PPixels_ie24RGB(x, y);
      if (shown.contains(x, y)) ASSERT_EQ(r.r, 255 - o.r) << x << "," << y;
      else ASSERT_EQ(r, o) << x << "," << y;
    }
  ApplyBlurDiff(view, view, false, invert);  // the whole picture
  // Pixel (0, 0) lay outside the shown part and is inverted here for the first time; a pixel
  // inside it would be back at its source value after two passes.
  EXPECT_EQ(view.IEBitmap().PPixels_ie24RGB(0, 0)->r, 255 - src.PPixels_ie24RGB(0, 0)->r);
}

TEST(BlurDiff, ChannelLettersAsTheDialogsStoreThem) {
  // Each letter adds its own channel, so GB is green combined with blue, and a letter that names
  // no channel adds nothing.
  const struct {
    const char* letters;
    TBlurDiffChannels channels;
  } cases[] = {{"RGB", bdRGB}, {"R", bdRed}, {"GB", bdGreen | bdBlue}, {"L", bdLabL}, {"K", bdBlackK},
               {"b", 0},  // Lab's b channel, not blue: letters are case-sensitive
               {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(BlurDiffChannels(c.letters), c.channels) << c.letters;
}
