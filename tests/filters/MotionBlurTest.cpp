// The motion blurs: the line kernel's Gaussian weights, the row average's
// kinds at the row ends, and the two commands (their undo steps, the
// radius in the step's name, Cancel).
#include <gtest/gtest.h>

#include <cmath>

#include "filters/FilterCommandTest.h"
#include "filters/MotionBlur_Unit.h"
#include "imagepack/IEBlur.h"
#include "mytools/MyTools.h"

using mvtest::Texture;

TEST(MotionBlurKernel, GaussianWeightsAlongTheLine) {
  // One white pixel on black: each output along the line is its sample's weight.
  TIEBitmap b(21, 3, ie24RGB);
  b.Fill(CreateRGB(0, 0, 0));
  b.SetPixel(10, 1, CreateRGB(255, 255, 255));
  IEMotionBlur(b, 0, 7, 2.0);
  std::vector<double> w;
  double total = 0;
  for (int i = -3; i <= 3; ++i) total += w.emplace_back(std::exp(-i * i / 8.0));
  for (int i = -3; i <= 3; ++i) EXPECT_NEAR(b.Pixel(10 - i, 1).g, 255 * w[size_t(i + 3)] / total, 0.51) << i;
  EXPECT_EQ(b.Pixel(6, 1).g, 0);
  EXPECT_EQ(b.Pixel(10, 0).g, 0);
  // A flat picture stays flat at any angle, with and without weights.
  TIEBitmap flat(30, 20, ie24RGB);
  flat.Fill(CreateRGB(70, 140, 210));
  for (const auto [angle, sigma] : {std::pair{45.0, 4.0}, std::pair{135.0, 0.0}, std::pair{300.0, 1.0}}) {
    TIEBitmap f = flat;
    IEMotionBlur(f, angle, 12, sigma);
    EXPECT_TRUE(f.SameContent(flat)) << angle;
  }
}

namespace {
class MotionBlurCommand : public mvtest::FilterCommandTest {};
}  // namespace

TEST_F(MotionBlurCommand, RowAverageKindsKeepToTheirRow) {
  TIEBitmap row(12, 2, ie24RGB);
  row.Fill(CreateRGB(0, 0, 0));
  row.SetPixel(0, 0, CreateRGB(250, 250, 250));
  TBewUnsharp_Form d;
  // Width 3 on both sides averages one pixel each way: nothing changes.
  d.Breite_AdvTrackBar->SetPosition(3);
  TIEBitmap same = row;
  d.ComputeOn(same);
  EXPECT_TRUE(same.SameContent(row));
  // To the left: the last pixel does not take the first one's colour (no wrap).
  d.SetKind(1);
  EXPECT_TRUE(d.windowTitle().endsWith(" links"));
  d.Breite_AdvTrackBar->SetPosition(5);
  TIEBitmap left = row;
  d.ComputeOn(left);
  EXPECT_EQ(left.Pixel(11, 0).g, 0);
  EXPECT_EQ(left.Pixel(0, 0).g, 250 / 5);
  // To the right: before the row's start the first pixel repeats, and it smears rightwards, fading.
  d.SetKind(2);
  TIEBitmap right = row;
  d.ComputeOn(right);
  EXPECT_EQ(right.Pixel(0, 0).g, 250);
  EXPECT_GT(right.Pixel(4, 0).g, 0);
  EXPECT_LT(right.Pixel(4, 0).g, right.Pixel(1, 0).g);
  EXPECT_EQ(right.Pixel(4, 1).g, 0);
}

TEST_F(MotionBlurCommand, BothCommandsAreOneStepAndCancelChangesNothing) {
  TMDIChild* c = Picture(50, 30);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  QAction* angle = form->findChild<QAction*>("MotionBlur1");
  QAction* right = form->findChild<QAction*>("Bewegungsunscharfrechts1");
  ASSERT_TRUE(angle && right);

  Run<TMoBlur_Form>([&] { angle->trigger(); }, vcl::mrCancel, [](TMoBlur_Form& d) { d.MoBlurRadius_AdvTrackBar->SetPosition(9); });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));

  Run<TMoBlur_Form>([&] { angle->trigger(); }, vcl::mrOk, [](TMoBlur_Form& d) {
    d.MoBlurRadius_AdvTrackBar->SetPosition(12);
    d.MoBlurAngle_AdvTrackBar->SetPosition(30);
    EXPECT_EQ(d.MoBlurangle_LUEdit->text(), "30");
    EXPECT_EQ(d.Image1->Angle(), 30);
  });
  TIEBitmap want = before;
  IEMotionBlur(want, 30, 12, 4);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "MotionBlur_12");
  form->UndoClick(nullptr);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));

  Run<TBewUnsharp_Form>([&] { right->trigger(); }, vcl::mrOk, [](TBewUnsharp_Form& d) {
    EXPECT_EQ(d.Kind(), 2);
    d.Breite_AdvTrackBar->SetPosition(7);
  });
  want = before;
  mytools::BoxBlurRows(want, false, true, 7);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "BewUnscharf");
  form->UndoClick(nullptr);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  Run<TBewUnsharp_Form>([&] { right->trigger(); }, vcl::mrCancel);
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
}
