// The lens corrections: the distortion coefficients and the stretch's
// directions, the vignette table and rings, and both commands (one step
// each, Cancel changes nothing, the vignette's blend).
#include <gtest/gtest.h>

#include "filters/FilterCommandTest.h"
#include "filters/LensCorrection_Unit.h"

using mvtest::Texture;

namespace {

// The column of the brightest pixel of the middle row.
int BrightColumn(const TIEBitmap& b) {
  int best = 0;
  for (int x = 0; x < b.Width(); ++x)
    if (b.Pixel(x, b.Height() / 2).g > b.Pixel(best, b.Height() / 2).g) best = x;
  return best;
}

}  // namespace

TEST(LensCorrection, CoefficientsAndTheStretchesDirections) {
  for (const auto [pos, a, d] : {std::tuple{20, 0.02, 1.0}, std::tuple{-20, -0.02, 0.98}, std::tuple{0, 0.0, 1.0}}) {
    const filters::TLensCoefficients k = filters::DistortionCoefficients(pos);
    EXPECT_DOUBLE_EQ(k.a, a) << pos;
    EXPECT_DOUBLE_EQ(k.d, d) << pos;
  }
  const TIEBitmap src = Texture(40, 30);
  TIEBitmap same = src;
  filters::RadialStretch(same, filters::DistortionCoefficients(0));
  EXPECT_TRUE(same.SameContent(src));
  // A bright column right of the centre moves inwards for a > 0 and outwards for a < 0.
  TIEBitmap line(101, 61, ie24RGB);
  line.Fill(CreateRGB(0, 0, 0));
  for (int y = 0; y < 61; ++y) line.SetPixel(80, y, CreateRGB(255, 255, 255));
  TIEBitmap in = line, out = line;
  filters::RadialStretch(in, {.a = 0.05});
  filters::RadialStretch(out, {.a = -0.05, .d = 0.95});
  EXPECT_LT(BrightColumn(in), 80);
  EXPECT_GT(BrightColumn(out), 80);
}

TEST(LensCorrection, VignetteTableAndRings) {
  const auto linear = filters::VignetteTable(100);
  for (int j = 0; j <= 128; ++j) EXPECT_EQ(linear[j], j);
  EXPECT_EQ(linear[200], 128);
  EXPECT_EQ(filters::VignetteTable(2)[1], 116);
  // Darkening stays at or below neutral grey, lightening at or above; the centre is 128.
  for (const bool darken : {true, false}) {
    TIEBitmap b = Texture(90, 60);
    filters::DrawVignette(b, 50, 30, darken);
    EXPECT_EQ(b.Pixel(45, 30), CreateRGB(128, 128, 128));
    int wrong = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 90; ++x) wrong += darken ? b.Pixel(x, y).g > 128 : b.Pixel(x, y).g < 128;
    EXPECT_EQ(wrong, 0) << darken;
    // Width 30: only the rings beyond the inscribed ellipse leave neutral grey.
    EXPECT_EQ(b.Pixel(0, 30).g, 128);
    EXPECT_NE(b.Pixel(0, 0).g, 128) << "the corner is on the ramp";
  }
  // A portrait picture has the rings of the landscape one turned by 90 degrees.
  TIEBitmap wide(80, 50, ie24RGB), tall(50, 80, ie24RGB);
  filters::DrawVignette(wide, 60, 50, true);
  filters::DrawVignette(tall, 60, 50, true);
  int turned = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 80; ++x) turned += wide.Pixel(x, y) != tall.Pixel(y, x);
  EXPECT_EQ(turned, 0);
}

namespace {
class LensCommand : public mvtest::FilterCommandTest {};
}  // namespace

TEST_F(LensCommand, DistortionAndVignetteAreOneStepEachAndCancelChangesNothing) {
  TMDIChild* c = Picture(60, 40);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  QAction* lens = form->findChild<QAction*>("Lens_Distortion");
  QAction* vignette = form->findChild<QAction*>("Vignette");
  ASSERT_TRUE(lens && vignette);

  for (const int answer : {vcl::mrCancel, vcl::mrOk}) {
    Run<TDistortion_Form>([&] { lens->trigger(); }, answer, [](TDistortion_Form& d) {
      EXPECT_TRUE(d.Memo1->isVisibleTo(&d));
      d.Faktor_AdvTrackBar->SetPosition(-20);
      EXPECT_FALSE(d.Memo1->isVisibleTo(&d));
      EXPECT_EQ(d.AdvLUEdit2->text(), "0.98");
      EXPECT_EQ(d.ImageEnView1->LayerList()[0].Bitmap().Width(), 500);
    });
    EXPECT_EQ(c->LayerCount(), layers) << "no action layer";
  }
  TIEBitmap want = before;
  filters::RadialStretch(want, {.a = -0.02, .d = 0.98});
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(want));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Lens Distorsion");
  form->UndoClick(nullptr);
  ASSERT_EQ(c->UndoCount(), undo);

  // A field that holds no number: said, and the picture stays as it was.
  const TIEBitmap undone = c->Layers()[0].Bitmap();
  Run<TDistortion_Form>(
      [&] {
        Dialogs().Answer(vcl::mrOk);  // the message
        lens->trigger();
      },
      vcl::mrOk, [](TDistortion_Form& d) { d.AdvLUEdit1->setText("zwei"); });
  EXPECT_EQ(Dialogs().Requests().back().text, "Die Verzeichnungskorrektur braucht zwei Zahlen.");
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(undone));

  Run<TVignette_Form>([&] { vignette->trigger(); }, vcl::mrCancel,
                      [](TVignette_Form& d) { d.Dark_CheckBox->click(); });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  Run<TVignette_Form>([&] { vignette->trigger(); }, vcl::mrOk, [](TVignette_Form& d) {
    d.Strong_RadioGroup->SetItemIndex(2);
    d.Strong_RadioGroupClick();
    d.Dark_CheckBox->click();
    for (int i = 0; i < 6; ++i) d.Timer1->Fire();
  });
  TIELayer& rings = c->Layers().CurrentLayer();
  EXPECT_EQ(rings.Operation, ielSoftLight);
  TIEBitmap drawn = before;
  filters::DrawVignette(drawn, 50, 30, true);
  EXPECT_TRUE(rings.Bitmap().SameContent(drawn));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Vignette") << "the preview's own step is gone";
  EXPECT_EQ(c->UndoCount(), undo + 1);
}
