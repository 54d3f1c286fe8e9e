// Detail sharpening: the thresholds against their formulas, the rule on grey
// pictures (which pixels are sharpened and by how much), the details and mask
// displays, tiny pictures, and the dialog (OK is one step "SharpenPlus" with
// the dialog's values, Esc changes nothing, Reset does not recompute, the
// settings [SharpPlus]).
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "filters/FilterCommandTest.h"
#include "filters/SharpenPlus_Unit.h"
#include "imagepack/IEGaussian.h"
#include "imagepack/IEParallel.h"
#include "vcl/IniFiles.h"

using filters::TSharpenPlusParams;
using filters::TSharpenPlusShow;

namespace {

// Grey noise with its full range of values, blocks and fine steps.
TIEBitmap GreyTexture(int w, int h) {
  // The formula is fixed, so each run sees the same picture. The integer divisions keep the last
  // term constant within blocks of 4 x 3 pixels, while the first two change at every pixel.
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = uint8_t((x * 61 + y * 29 + (x / 4) * (y / 3) * 17) % 256);
      b.SetPixel(x, y, CreateRGB(v, v, v));
    }
  return b;
}

// Scales a byte to the 0 to 99 range in which thresholds and tone limits are given. The middle
// tones 16 to 84 are the bytes 40 to 217: 39 gives 15 and 218 gives 85.
int V(int c) { return int(std::lround(c * 99.0 / 255.0)); }

}  // namespace

TEST(SharpenPlusRule, Thresholds) {
  // More detail means a lower threshold: at 100 any difference counts, at 0 it takes 25 steps of
  // the 0 to 99 scale. The mask runs the other way, as a higher setting shuts out more.
  for (const auto [detail, d] : {std::pair{0, 25}, std::pair{50, 7}, std::pair{64, 5}, std::pair{100, 0}})
    EXPECT_EQ(filters::SharpenPlusDetailThreshold(detail), d) << detail;
  for (const auto [mask, m] : {std::pair{0, 0}, std::pair{3, 1}, std::pair{50, 7}, std::pair{100, 10}})
    EXPECT_EQ(filters::SharpenPlusMaskThreshold(mask), m) << mask;
  for (const auto [amount, op] : {std::pair{0, 255}, std::pair{90, 255}, std::pair{91, 240}, std::pair{150, 230}})
    EXPECT_EQ(filters::SharpenPlusOpacity(amount), op) << amount;
  // Mask 100: differences of 10 or more white, of 6..9 grey, of 5 or less black.
  for (int h = -12; h <= 12; ++h) {
    const int a = std::abs(h);
    // The sign of the difference does not matter. With threshold 10, a difference of 9 gives
    // 0.6561 * 255, cut to 167, and one of 6 gives 33.
    const int want = a >= 10 ? 255 : a > 5 ? int(std::pow(a / 10.0, 4) * 255) : 0;
    EXPECT_EQ(filters::SharpenPlusMaskValue(h, 10), want) << h;
  }
  // Brightness is the largest channel on the 0 to 99 scale, not a mean: 40 beside 38 and 0 gives
  // 16.
  EXPECT_EQ(filters::SharpenPlusBrightness(CreateRGB(255, 0, 10)), 99);
  EXPECT_EQ(filters::SharpenPlusBrightness(CreateRGB(40, 38, 0)), 16);
  EXPECT_EQ(filters::SharpenPlusBrightness(CreateRGB(0, 0, 0)), 0);
}

TEST(SharpenPlusRule, SharpensOnlyDetailsInTheMiddleTones) {
  const TIEBitmap src = GreyTexture(48, 40);
  // The three cases have detail thresholds of 0, 25 and 5, so they run from every middle tone down
  // to strong differences only.
  const struct {
    int detail, strong, radius;
  } cases[] = {{100, 75, 10}, {0, 80, 20}, {64, 50, 5}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "detail " << k.detail << " amount " << k.strong << " radius " << k.radius);
    TIEBitmap blurred = src;
    IEGaussianBlur(blurred, k.radius / 10.0);
    const int d = filters::SharpenPlusDetailThreshold(k.detail);
    TIEBitmap got = src;
    // Designated initializers must follow the order in which the fields are declared. The fields
    // left out keep their defaults, so mask, luminance and colour take no part here.
    filters::SharpenPlus(got, {.Strong = k.strong, .Radius = k.radius, .Detail = k.detail});
    int wrong = 0, sharpened = 0, edgeTones = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 48; ++x) {
        const int p = src.ScanLine(y)[3 * x], q = blurred.ScanLine(y)[3 * x];
        // The threshold is applied to the two scaled values, not to the byte difference. Bytes 100
        // and 90 scale to 39 and 35, a difference of 4, which passes a threshold of 0 but not one
        // of 5.
        const bool detail = std::abs(V(p) - V(q)) >= d && V(p) >= 16 && V(p) <= 84;
        // A grey layer laid on in luminosity gives its own grey.
        const int want = detail ? std::clamp(p + (p - q) * k.strong / 100, 0, 255) : p;
        const uint8_t* g = got.ScanLine(y) + 3 * x;
        wrong += g[0] != want || g[1] != want || g[2] != want;
        sharpened += want != p;
        // Counts changes in the tones just outside the limits, where an off-by-one in the range
        // would show first.
        if (V(p) == 15 || V(p) == 85) edgeTones += g[0] != p;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(edgeTones, 0);
    // Guards against a case in which no pixel qualifies and the comparison would prove nothing.
    EXPECT_GT(sharpened, 0);
  }
}

TEST(SharpenPlusRule, AmountAboveNinetyFadesTheLayer) {
  // Amount 150: the sharpened layer at 230 of 255.
  const TIEBitmap src = GreyTexture(30, 20);
  TIEBitmap blurred = src;
  // This radius has to match the default of the parameters, since only the amount is set below.
  IEGaussianBlur(blurred, 1.0);
  TIEBitmap got = src;
  filters::SharpenPlus(got, {.Strong = 150});
  int wrong = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const int p = src.ScanLine(y)[3 * x], q = blurred.ScanLine(y)[3 * x];
      if (V(p) < 16 || V(p) > 84) continue;
      const int s = std::clamp(p + (p - q) * 150 / 100, 0, 255);
      // For 100 over a blurred 80, the layer holds 130 and is laid on at 230 / 255, which gives
      // about 127.06. A deviation of one level is allowed for rounding in the blend.
      wrong += std::abs(got.ScanLine(y)[3 * x] - (p + (s - p) * 230.0 / 255)) > 1;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(SharpenPlusRule, DisplaysMaskAndTinyPictures) {
  TIEBitmap flat(20, 10, ie24RGB);
  flat.Fill(CreateRGB(120, 90, 60));
  // No brightness difference anywhere: details grey 128, a mask of 100 black, a mask of 0 white.
  const struct {
    TSharpenPlusShow show;
    int mask, want;
  } displays[] = {{TSharpenPlusShow::Details, 0, 128}, {TSharpenPlusShow::Mask, 100, 0}, {TSharpenPlusShow::Mask, 0, 255}};
  for (const auto& k : displays) {
    TIEBitmap got = flat;
    // Every difference is 0 here. A mask of 100 needs at least 10 for white, so it stays black; a
    // mask of 0 has threshold 0, which a difference of 0 already reaches, so it turns white.
    filters::SharpenPlus(got, {.Detail = 50, .Mask = k.mask, .Show = k.show});
    TIEBitmap want(20, 10, ie24RGB);
    want.Fill(CreateRGB(k.want, k.want, k.want));
    EXPECT_TRUE(got.SameContent(want)) << int(k.show) << " " << k.mask;
  }
  // A mask keeps flat areas unsharpened and lets the strong edges through.
  TIEBitmap edge(40, 20, ie24RGB);
  // The step lies between columns 19 and 20, and both greys are middle tones, so the tone limits
  // do not keep the edge from being sharpened.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) edge.SetPixel(x, y, x < 20 ? CreateRGB(80, 80, 80) : CreateRGB(150, 150, 150));
  TIEBitmap masked = edge;
  filters::SharpenPlus(masked, {.Strong = 100, .Mask = 100, .SoftEdge = 0});
  EXPECT_EQ(masked.Pixel(2, 5), edge.Pixel(2, 5));
  // The blur pulls both sides towards each other, so sharpening pushes them apart: the dark side
  // gets darker and the bright side brighter.
  EXPECT_LT(masked.Pixel(19, 5).r, 80);
  EXPECT_GT(masked.Pixel(20, 5).r, 150);
  // Every option on, on 1 x N, N x 1 and 1 x 1 pictures, alpha untouched, one thread as many.
  const TSharpenPlusParams all{.Strong = 150, .Radius = 100, .Detail = 30, .Mask = 40, .SoftEdge = 40, .Luminanz = 100,
                               .Color = 100};
  for (const auto [w, h] : {std::pair{1, 1}, std::pair{1, 37}, std::pair{37, 1}, std::pair{64, 48}}) {
    TIEBitmap pic = mvtest::Texture(w, h);
    pic.EnsureAlphaChannel(77);
    // The copy is taken before the first run, so both runs start from the same pixels and alpha.
    TIEBitmap one = pic;
    filters::SharpenPlus(pic, all);
    ie::SetMaxThreads(1);
    filters::SharpenPlus(one, all);
    // The thread limit would otherwise stay at 1 for the tests that run after this one.
    ie::SetMaxThreads(0);
    EXPECT_TRUE(pic.SameContent(one)) << w << "x" << h;
    EXPECT_EQ(pic.Alpha(0, h - 1), 77);
  }
}

namespace {
class SharpenPlusCommand : public mvtest::FilterCommandTest {};
}  // namespace

TEST_F(SharpenPlusCommand, OkSharpensTheLayerAsOneStepAndEscChangesNothing) {
  QAction* item = form->findChild<QAction*>("SharpenPlus1");
  ASSERT_NE(item, nullptr);
  TMDIChild* c = Picture(60, 40);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();

  Run<TSharpenPlus_Form>([&] { item->trigger(); }, vcl::mrCancel, [&](TSharpenPlus_Form& d) {
    // The dialog has to compute a preview on opening, before a bar moves or the test fires the
    // timer.
    EXPECT_GT(d.PreviewCount(), 0);
    d.Strong_AdvTrackBar->SetPosition(140);
    // The timer is fired by hand so that the preview follows the new amount without waiting for
    // real time.
    d.Timer1->Fire();
    d.Timer1->Fire();
    d.Timer1->Fire();
  });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));

  // Declared outside the lambda because the values are needed after the dialog has closed.
  TSharpenPlusParams used;
  Run<TSharpenPlus_Form>([&] { item->trigger(); }, vcl::mrOk, [&](TSharpenPlus_Form& d) {
    d.Strong_AdvTrackBar->SetPosition(120);
    d.Mask_AdvTrackBar->SetPosition(30);
    // The details display shows in the preview, not in the result.
    d.Details_AdvGlowButton->click();
    for (int i = 0; i < 5; ++i) d.Timer1->Fire();
    const TIEBitmap& shown = d.SharpenPlus_ImageEnView->LayerList()[0].Bitmap();
    const TRGB p = shown.Pixel(3, 3);
    // The details display is grey, so equal channels show that the preview really switched to it.
    EXPECT_TRUE(p.r == p.g && p.g == p.b);
    used = d.Values();
    // The display was switched to details, but OK must apply the sharpened picture, so the
    // expected result is computed with that setting put back.
    used.Show = TSharpenPlusShow::Result;
  });
  TIEBitmap want = before;
  filters::SharpenPlus(want, used);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  // If these settings changed nothing, the comparison with the layer would also pass for a dialog
  // that did no work.
  EXPECT_FALSE(want.SameContent(before));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "SharpenPlus");
  const vcl::TIniFile ini(IniFile());
  // The default of -1 is returned if the key is missing, so a setting that was not written cannot
  // pass as a stored one.
  EXPECT_EQ(ini.ReadInteger("SharpPlus", "Strong", -1), 120);
  EXPECT_EQ(ini.ReadInteger("SharpPlus", "Mask", -1), 30);
  form->UndoClick(nullptr);
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
}

TEST_F(SharpenPlusCommand, ResetPutsTheBarsBackWithoutARecompute) {
  Picture(40, 30);
  // The dialog is built directly and not run through a command, so its state can be checked
  // without OK or Cancel.
  TSharpenPlus_Form d;
  EXPECT_EQ(d.Strong_AdvTrackBar->Position(), 75);
  // The soft edge belongs to the mask, so its bar is enabled only while the mask is above 0.
  EXPECT_FALSE(d.SoftEdge_AdvTrackBar->isEnabled());
  d.Mask_AdvTrackBar->SetPosition(20);
  EXPECT_TRUE(d.SoftEdge_AdvTrackBar->isEnabled());
  d.Radius_AdvTrackBar->SetPosition(33);
  // Moving the bars has already asked for a preview. That request is cleared first, so a pending
  // one after the reset could only come from the reset itself.
  d.Timer1->SetEnabled(false);
  d.Reset_AdvGlowButtonClick();
  EXPECT_FALSE(d.PreviewPending());
  const TSharpenPlusParams v = d.Values();
  // The tuple compares all seven values at once, in this order. The soft edge goes back to 2 even
  // though its bar is disabled again with the mask at 0.
  EXPECT_EQ(std::tie(v.Strong, v.Radius, v.Detail, v.Mask, v.SoftEdge, v.Luminanz, v.Color),
            std::tuple(75, 10, 100, 0, 2, 0, 0));
  EXPECT_FALSE(d.SoftEdge_AdvTrackBar->isEnabled());
}
