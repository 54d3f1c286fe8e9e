// The contour routine against pixels worked out from its rule, and the
// contour command with its parameter dialog on the real main window.
#include <gtest/gtest.h>

#include <QTest>

#include "app/ActionLayerWindowTest.h"
#include "filters/Contours.h"
#include "filters/Kontur_Unit.h"
#include "imagepack/IEBlur.h"

namespace {

// The left colour fills columns 0 to w / 2 - 1, so an odd width gives the extra column to the
// right. All rows are the same, which lets a test judge the picture by one row.
TIEBitmap Step(int w, int h, TRGB left, TRGB right) {
  TIEBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, x < w / 2 ? left : right);
  return b;
}

}  // namespace

TEST(Contours, GreyDifferencesWhereThePictureLeavesItsBlur) {
  const TIEBitmap pic = Step(20, 6, TRGB{20, 40, 60}, TRGB{200, 180, 160});
  // The same radius as in the call below, so the differences worked out here are those the routine
  // should see.
  TIEBitmap blurred = pic;
  IEBlur(blurred, 1.2);
  for (int t : {0, 30}) {
    SCOPED_TRACE(t);
    const TIEBitmap out = filters::FindContours(pic, {.Radius = 1.2, .Threshold = t, .Ground = 0x0000FF});
    int contours = 0;
    for (int x = 0; x < 20; ++x) {
      const TRGB o = pic.Pixel(x, 3), b = blurred.Pixel(x, 3);
      const int dr = o.r - b.r, dg = o.g - b.g, db = o.b - b.b;
      // The threshold is held against the signed sum, so opposite channel changes cancel, and a
      // sum equal to t still counts as ground.
      const bool contour = std::abs(dr + dg + db) > t;
      // The grey is the mean of the absolute differences: -18, -14 and -10 pass a threshold of 30
      // with their sum of -42 and give 42 / 3 = 14.
      const uint8_t v = uint8_t((std::abs(dr) + std::abs(dg) + std::abs(db)) / 3);
      const TRGB want = contour ? TRGB{v, v, v} : TRGB{0, 0, 255};  // the ground: red
      EXPECT_EQ(out.Pixel(x, 3), want) << x;
      contours += contour;
    }
    EXPECT_GT(contours, 0);
    EXPECT_EQ(out.Pixel(0, 0), (TRGB{0, 0, 255}));  // far from the edge: the ground
  }
}

TEST(Contours, ByColourSeesChangesTheSumHides) {
  // Red up and blue down by the same amount: the channel sum does not move.
  TIEBitmap pic(9, 9);
  pic.Fill(TRGB{100, 100, 100});
  // Blue falls by 60 and red rises by 60 against the grey around it. The blur shrinks both
  // differences alike, so their sum stays near 0, and the threshold of 5 leaves room for rounding.
  pic.SetPixel(4, 4, TRGB{40, 100, 160});
  const TIEBitmap sum = filters::FindContours(pic, {.Radius = 1, .Threshold = 5, .ByColour = false});
  const TIEBitmap colour = filters::FindContours(pic, {.Radius = 1, .Threshold = 5, .ByColour = true});
  EXPECT_EQ(sum.Pixel(4, 4), (TRGB{255, 255, 255}));
  EXPECT_NE(colour.Pixel(4, 4), (TRGB{255, 255, 255}));
  EXPECT_EQ(colour.Pixel(4, 4).r, colour.Pixel(4, 4).g);
  TIEBitmap flat(7, 5);
  flat.Fill(TRGB{9, 99, 199});
  // A flat picture equals its blur, and a difference of 0 is not above a threshold of 0, so even
  // the lowest threshold gives pure ground.
  const TIEBitmap none = filters::FindContours(flat, {.Radius = 3, .Threshold = 0, .Ground = 0x00FF00});
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(none.Pixel(x, y), (TRGB{0, 255, 0}));
}

namespace {

class ContourCommand : public mvtest::WindowTest {
protected:
  // The contour values are globals that outlive a test, so each test starts from these. Answer()
  // expects the radius of 0.6 in the dialog.
  void SetUp() override {
    WindowTest::SetUp();
    ContourRadius = 0.6;
    ContourThreshold = 0;
    ContourByColour = false;
    mvtest::ProcessEvents(0);
  }
  // Call this before the command: it only registers the handler, which runs once the dialog is
  // requested. The arguments are therefore captured by value. The entries are made for Cancel too,
  // so that a test can show they are dropped.
  void Answer(int result, double radius, int threshold) {
    Dialogs().Handle([=](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TKontur_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      // EXPECT_NE doesn't leave the handler, so a dialog of another type is cancelled here before
      // d is used.
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->show();
      EXPECT_DOUBLE_EQ(d->KonturRadius_AdvSpinEdit->value(), 0.6);  // the command's last radius
      d->KonturRadius_AdvSpinEdit->setValue(radius);
      d->KonturThreshold_AdvTrackBar->SetPosition(threshold);
      if (result == vcl::mrOk) QTest::mouseClick(d->OK_AdvGlowButton, Qt::LeftButton);
      else QTest::keyClick(d, Qt::Key_Escape);
      return vcl::TDialogAnswer{result};
    });
  }
};

}  // namespace

TEST_F(ContourCommand, OkDrawsTheContoursAsOneUndoStep) {
  TMDIChild* c = NewDoc(20, 6);
  c->Layers()[0].SetBitmap(Step(20, 6, TRGB{20, 40, 60}, TRGB{200, 180, 160}), false);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  Answer(vcl::mrOk, 1.5, 4);
  form->Konturenfinden1Click(nullptr);
  EXPECT_DOUBLE_EQ(ContourRadius, 1.5);
  EXPECT_EQ(ContourThreshold, 4);
  // The expected picture comes from the copy taken before the command, with the document's own
  // background as the ground.
  const TIEBitmap want =
      filters::FindContours(before, {.Radius = 1.5, .Threshold = 4, .Ground = c->ImageEnVect->Background()});
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "find Contur");
  form->UndoClick(nullptr);
  for (int i = 0; i < c->LayerCount(); ++i) EXPECT_TRUE(c->Layers()[i].Bitmap().SameContent(before)) << i;
}

TEST_F(ContourCommand, CancelChangesNothingAndKeepsTheRadius) {
  TMDIChild* c = NewDoc(20, 6);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  // Both entries differ from the values set in SetUp, so a radius taken over despite Cancel would
  // show as 3.0.
  Answer(vcl::mrCancel, 3.0, 9);
  form->Konturenfinden1Click(nullptr);
  EXPECT_DOUBLE_EQ(ContourRadius, 0.6);
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  auto* item = form->findChild<QAction*>("Konturenfinden2");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
}
