// The colour border along transparency (growth, the opaque picture's
// message, feathering, the command's step) and the blurred side bands (the
// result's size, the command's step).
#include <gtest/gtest.h>

#include "filters/FilterCommandTest.h"
#include "filters/SideBands.h"
#include "vcl/IniFiles.h"

namespace {

// A transparent picture with one opaque pixel.
TIEBitmap OnePixel(int w, int h, int x, int y) {
  // The fill colour lies under the transparent pixels too, so a grown pixel must really be
  // repainted to show the border colour.
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(CreateRGB(10, 20, 30));
  b.EnsureAlphaChannel(0);
  b.SetAlpha(x, y, 255);
  return b;
}

}  // namespace

// The border reaches n pixels in every direction, diagonals included: width 1 makes a 3 x 3
// square, width 3 a 7 x 7 one. The latter still leaves transparent pixels on all sides of the 11 x
// 9 picture.
TEST(TransparencyBorder, GrowsASquareInTheBorderColour) {
  for (const int n : {1, 3}) {
    TIEBitmap b = OnePixel(11, 9, 5, 4);
    ASSERT_TRUE(filters::TransparencyBorder(b, {.Width = n, .Color = 0x00FF00, .Softness = 0}));
    // Deviations are counted and checked once per width, instead of reporting each pixel.
    int wrong = 0;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 11; ++x) {
        const bool inside = std::abs(x - 5) <= n && std::abs(y - 4) <= n;
        wrong += b.Alpha(x, y) != (inside ? 255 : 0);
        if (inside && (x != 5 || y != 4)) wrong += b.Pixel(x, y) != CreateRGB(0, 255, 0);
      }
    EXPECT_EQ(wrong, 0) << n;
    EXPECT_EQ(b.Pixel(5, 4), CreateRGB(10, 20, 30)) << "the opaque pixel keeps its colour";
  }
  // Half-transparent pixels count as transparent (alpha 219 and below), 220 and up as opaque.
  TIEBitmap soft = OnePixel(5, 1, 2, 0);
  soft.SetAlpha(0, 0, 220);
  soft.SetAlpha(4, 0, 219);
  // The pixel with 220 becomes fully opaque. The one with 219 lies two pixels from the centre, out
  // of reach of width 1, and drops to 0.
  filters::TransparencyBorder(soft, {.Width = 1, .Softness = 0});
  EXPECT_EQ(soft.Alpha(0, 0), 255);
  EXPECT_EQ(soft.Alpha(4, 0), 0);
  // Softness feathers the new edge.
  TIEBitmap feathered = OnePixel(21, 21, 10, 10);
  filters::TransparencyBorder(feathered, {.Width = 5, .Softness = 2});
  // The border covers x = 5 to 15, so this is its outermost pixel, where the feathering must show.
  // The opaque centre has to stay at 255.
  EXPECT_LT(feathered.Alpha(5, 10), 255);
  EXPECT_EQ(feathered.Alpha(10, 10), 255);
}

TEST(TransparencyBorder, AnOpaquePictureHasNothingToGrowInto) {
  const TIEBitmap src = mvtest::Texture(20, 10);
  TIEBitmap b = src;
  // The false result reports that there was no transparency, and the picture must then be
  // untouched.
  EXPECT_FALSE(filters::TransparencyBorder(b, {.Width = 3}));
  EXPECT_TRUE(b.SameContent(src));
  // With a transparent margin made first there is.
  TIEBitmap margin = src;
  EXPECT_TRUE(filters::TransparencyBorder(margin, {.Width = 3, .Softness = 0, .AddTransparency = true}));
  EXPECT_GT(margin.Width(), 20);
  EXPECT_EQ(margin.Alpha(margin.Width() / 2, margin.Height() / 2), 255);
}

namespace {
class BorderBandsCommand : public mvtest::FilterCommandTest {};
}  // namespace

// Cancel comes first and must leave width and undo count alone; the second run then starts from
// the same picture.
TEST_F(BorderBandsCommand, SideBandsWidenThePictureAsOneStep) {
  TMDIChild* c = NewDoc(300, 400);
  c->Layers()[0].SetBitmap(mvtest::Texture(300, 400), false);
  const int undo = c->UndoCount();
  QAction* item = form->findChild<QAction*>("HandyEffektweicheSeiten1");
  ASSERT_NE(item, nullptr);
  Run<THandyEffect_Form>([&] { item->trigger(); }, vcl::mrCancel);
  EXPECT_EQ(c->Layers()[0].Bitmap().Width(), 300);
  EXPECT_EQ(c->UndoCount(), undo);
  // The values are only checked, not set, because the size expected below depends on them.
  Run<THandyEffect_Form>([&] { item->trigger(); }, vcl::mrOk, [](THandyEffect_Form& d) {
    EXPECT_EQ(d.Out_RadioGroup->ItemIndex(), 1) << "the stored Pos 1: left/right";
    EXPECT_EQ(d.Breite_AdvSpinEdit->value(), 25);
  });
  // At these settings the width grows by 77 pixels and the height by 2.
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Width(), 377);
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Height(), 402);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "HandyEffekt");
}

TEST_F(BorderBandsCommand, ColourBorderIsOneStepAndAnOpaquePictureGivesTheMessage) {
  TMDIChild* c = Picture(40, 30);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  QAction* item = form->findChild<QAction*>("FarbkanteZuTransparenz1");
  ASSERT_NE(item, nullptr);
  // The answer has to be prepared before Run, because the message box opens while the dialog is
  // still up.
  Dialogs().AnswerAllWith(vcl::mrOk);  // the message box while the dialog computes
  Run<TTransparentBorder_Form>([&] { item->trigger(); }, vcl::mrCancel);
  EXPECT_TRUE(Dialogs().Texts().join('\n').contains("Keine Transparenz vorhanden, \"add Transp.\" selektieren !"));
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  EXPECT_EQ(c->UndoCount(), undo);

  // Replaces the opaque layer by one of the same size with a single opaque pixel, so the same
  // command now has room to grow a border.
  TIEBitmap cut = OnePixel(40, 30, 20, 15);
  c->Layers()[0].SetBitmap(cut, false);
  Run<TTransparentBorder_Form>([&] { item->trigger(); }, vcl::mrOk, [](TTransparentBorder_Form& d) {
    // Only the width is set. The expected picture below uses red and softness 2, so the dialog
    // must supply these itself.
    d.Borderwidth_AdvSpinEdit->setValue(4);
    for (int i = 0; i < 6; ++i) d.Timer1->Fire();
  });
  TIEBitmap want = cut;
  filters::TransparencyBorder(want, {.Width = 4, .Color = uint32_t(vcl::clRed), .Softness = 2});
  // The layer must equal a direct call with the same values, byte for byte.
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "TranzparentBorder");
  // The default of -1 cannot be mistaken for a stored width, so 4 shows that OK saved the setting.
  EXPECT_EQ(vcl::TIniFile(IniFile()).ReadInteger("TrBorder", "BWidth", -1), 4);
}
