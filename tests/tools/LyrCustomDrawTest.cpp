// The markings dialog on its own (no document): the first marking, the
// background brightness, frames, zoom and the ellipse switch, deleting,
// dragging a marking into being, the flattened picture against the view at
// 100 %, and its settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include "MervaloTest.h"
#include "imagepack/view/ViewTestSupport.h"
#include "tools/LyrCustomDraw.h"

namespace {

TIEBitmap Texture(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, CreateRGB((x * 37 + y * 11) % 256, (x * 5 + y * 23) % 256, 120 + (x + y) % 100));
  return b;
}

QColor Of(const TRGB& c) { return QColor(c.r, c.g, c.b); }

class Markings : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    d = std::make_unique<TLyrCustomDraw_Form>();
    d->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    d.reset();
    MervaloTest::TearDown();
  }
  // The view as the screen shows it, and where picture point (x, y) lands in it.
  QImage Shot() {
    QImage s;
    d->ImageEnView1->PaintTo(s);
    return s;
  }
  QPoint At(int x, int y) const {
    return {int(d->ImageEnView1->XBmp2Scr(x)), int(d->ImageEnView1->YBmp2Scr(y))};
  }
  QColor Shown(const QImage& s, int x, int y) const { return QColor(s.pixel(At(x, y))); }
  std::unique_ptr<TLyrCustomDraw_Form> d;
};

TEST_F(Markings, TheFirstMarkingSitsAtFortyFiftyWithASideOfATenthOfTheShorterSide) {
  struct Case { int w, h; QRect marking; };
  const Case cases[] = {
      {1000, 500, QRect(400, 250, 100, 100)},
      {25, 15, QRect(10, 8, 3, 3)},  // 7.5 rounds to 8, 3 stays 3
      {5, 5, QRect(2, 2, 1, 1)},     // 2.5 rounds to even: 2
      {13, 40, QRect(5, 20, 3, 3)},  // 5.2 -> 5, 2.6 -> 3
  };
  for (const Case& c : cases) {
    d->SetPicture(TIEBitmap(c.w, c.h, ie24RGB));
    ASSERT_EQ(d->MarkingCount(), 1) << c.w << "x" << c.h;
    EXPECT_EQ(d->Marking(1), c.marking) << c.w << "x" << c.h;
  }
  // Layer 0 at the default brightness 50 and not selectable; the view at 100 %.
  const TIELayer& base = d->ImageEnView1->LayerList()[0];
  EXPECT_EQ(base.Transparency, 128);
  EXPECT_FALSE(base.Selectable);
  EXPECT_EQ(d->ImageEnView1->Zoom(), 100);
  EXPECT_TRUE(d->chkElliptical->isEnabled());
  EXPECT_EQ(d->Opacity_Label->text(), "Hintergrund Helligkeit: 50%");
}

TEST_F(Markings, BrightnessDarkensOnlyWhatLiesOutsideTheMarkings) {
  const TIEBitmap pic = Texture(60, 40);
  d->SetPicture(pic);  // the marking is (24, 20) 8 x 8
  d->PenWidth_AdvSpinEdit->setValue(0);
  d->ImageEnView1->SetLayersCurrent(0);  // no grips over the picture
  const QPoint outside(5, 5), inside(28, 24);
  d->Opacity_AdvTrackBar->SetPosition(100);
  QImage s = Shot();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(Shown(s, x, y), Of(pic.Pixel(x, y))) << x << "," << y;
  d->Opacity_AdvTrackBar->SetPosition(0);
  s = Shot();
  EXPECT_EQ(Shown(s, outside.x(), outside.y()), QColor(0, 0, 0));
  EXPECT_EQ(Shown(s, 59, 39), QColor(0, 0, 0));
  EXPECT_EQ(Shown(s, inside.x(), inside.y()), Of(pic.Pixel(inside.x(), inside.y())));
  d->Opacity_AdvTrackBar->SetPosition(50);
  s = Shot();
  const TRGB o = pic.Pixel(outside.x(), outside.y());
  auto half = [](int v) { return (v * 128 + 127) / 255; };
  const QColor dark = Shown(s, outside.x(), outside.y());
  EXPECT_NEAR(dark.red(), half(o.r), 1);
  EXPECT_NEAR(dark.green(), half(o.g), 1);
  EXPECT_NEAR(dark.blue(), half(o.b), 1);
  EXPECT_EQ(Shown(s, inside.x(), inside.y()), Of(pic.Pixel(inside.x(), inside.y())));
  EXPECT_EQ(d->Opacity_Label->text(), "Hintergrund Helligkeit: 50%");
}

TEST_F(Markings, TheFrameTakesColourWidthAndStyleAndWidthZeroDrawsNone) {
  TIEBitmap pic(80, 60, ie24RGB);
  pic.Fill(TRGB{200, 200, 200});
  d->SetPicture(pic);
  d->ImageEnView1->LayerList()[1].PosX = 20;  // marking 20, 30 .. 36, 46 (16 x 16)
  d->ImageEnView1->LayerList()[1].Width = d->ImageEnView1->LayerList()[1].Height = 16;
  d->Opacity_AdvTrackBar->SetPosition(100);
  d->chkElliptical->SetChecked(false);
  d->ImageEnView1->SetLayersCurrent(0);
  d->AdvColorSelector1->SetSelectedColor(0xFF0000);  // blue
  d->PenWidth_AdvSpinEdit->setValue(3);
  QImage s = Shot();
  EXPECT_EQ(Shown(s, 24, 30), QColor(0, 0, 255)) << "top edge";
  EXPECT_EQ(Shown(s, 20, 40), QColor(0, 0, 255)) << "left edge";
  EXPECT_EQ(Shown(s, 28, 38), QColor(200, 200, 200)) << "inside";
  EXPECT_EQ(Shown(s, 28, 26), QColor(200, 200, 200)) << "beyond the pen";
  // A dashed frame leaves gaps along the edge; width 0 leaves no frame at all.
  d->AdvPenStyleSelector->SetItemIndex(2);
  s = Shot();
  int frame = 0;
  for (int x = 22; x < 37; ++x) frame += Shown(s, x, 30) == QColor(0, 0, 255);
  EXPECT_GT(frame, 0);
  EXPECT_LT(frame, 15);
  d->PenWidth_AdvSpinEdit->setValue(0);
  s = Shot();
  for (int y = 26; y < 50; ++y)
    for (int x = 16; x < 40; ++x) ASSERT_EQ(Shown(s, x, y), QColor(200, 200, 200)) << x << "," << y;
}

TEST_F(Markings, AZoomOtherThanHundredDisablesTheEllipseUntilTheViewIsBackAtHundred) {
  d->SetPicture(Texture(60, 40));
  d->Zoom_AdvTrackBar->SetPosition(2500);
  EXPECT_EQ(d->ImageEnView1->Zoom(), 50);
  EXPECT_FALSE(d->No_Zoom->Checked());
  EXPECT_FALSE(d->chkElliptical->isEnabled());
  EXPECT_EQ(d->Zoom_Label->text(), "Zoom: 50%");
  d->Zoom_AdvTrackBar->SetPosition(5049);  // div 50: 100
  EXPECT_EQ(d->ImageEnView1->Zoom(), 100);
  EXPECT_TRUE(d->No_Zoom->Checked());
  EXPECT_TRUE(d->chkElliptical->isEnabled());
  // A zoom of the view itself does the same; "Ansicht 100%" brings it back.
  d->ImageEnView1->SetZoom(200);
  EXPECT_FALSE(d->No_Zoom->Checked());
  EXPECT_FALSE(d->chkElliptical->isEnabled());
  d->No_Zoom->SetChecked(true);
  EXPECT_EQ(d->ImageEnView1->Zoom(), 100);
  EXPECT_EQ(d->Zoom_AdvTrackBar->Position(), 5000);
  EXPECT_TRUE(d->chkElliptical->isEnabled());
  // The lowest position is 1 %.
  d->Zoom_AdvTrackBar->SetPosition(50);
  EXPECT_EQ(d->ImageEnView1->Zoom(), 1);
}

TEST_F(Markings, DeletingRemovesTheSelectedMarkingButNothingWhileLayerZeroIsCurrent) {
  d->SetPicture(Texture(60, 40));
  d->AddMarking(QRect(2, 2, 10, 10));
  ASSERT_EQ(d->MarkingCount(), 2);
  d->ImageEnView1->SetLayersCurrent(0);
  QTest::mouseClick(d->Test_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(d->MarkingCount(), 2);
  d->ImageEnView1->SetLayersCurrent(1);
  QTest::mouseClick(d->Test_AdvGlowButton, Qt::LeftButton);
  ASSERT_EQ(d->MarkingCount(), 1);
  EXPECT_EQ(d->Marking(1), QRect(2, 2, 10, 10));
  EXPECT_EQ(d->ImageEnView1->LayersCurrent(), 0);
}

// A drag on the picture makes a marking that shows the picture, never its own
// white pixels; resizing keeps its ratio while the lock is on.
TEST_F(Markings, ADraggedMarkingShowsThePictureAndKeepsItsRatioWhenResized) {
  const TIEBitmap pic = Texture(120, 90);
  d->SetPicture(pic);
  d->Opacity_AdvTrackBar->SetPosition(0);
  d->PenWidth_AdvSpinEdit->setValue(0);
  d->chkElliptical->SetChecked(false);
  QWidget* vp = d->ImageEnView1->viewport();
  viewtest::Drag(vp, At(5, 5), At(45, 25));
  ASSERT_EQ(d->MarkingCount(), 2);
  EXPECT_EQ(d->Marking(2), QRect(5, 5, 40, 20));
  EXPECT_EQ(d->ImageEnView1->LayerList()[2].Bitmap().Width(), 2);
  QImage s = Shot();
  EXPECT_EQ(Shown(s, 20, 15), Of(pic.Pixel(20, 15)));
  EXPECT_EQ(Shown(s, 50, 15), QColor(0, 0, 0));
  ASSERT_TRUE(d->chkLockAR->Checked());
  viewtest::Drag(vp, At(45, 25), At(85, 25));  // the bottom-right grip, wider only
  EXPECT_EQ(d->Marking(2), QRect(5, 5, 80, 40));
  d->chkLockAR->SetChecked(false);
  viewtest::Drag(vp, At(85, 45), At(95, 45));
  EXPECT_EQ(d->Marking(2), QRect(5, 5, 90, 40));
}

// "Übernehmen" gives exactly what the view shows at 100 %: the darkened
// picture, the regions of the markings (ellipses and rectangles, overlapping,
// reaching beyond the picture) and their frames.
TEST_F(Markings, TheFlattenedPictureEqualsTheViewAtHundredPercentPixelForPixel) {
  const TIEBitmap pic = Texture(90, 70);
  d->SetPicture(pic);
  d->AddMarking(QRect(5, 8, 30, 20));
  d->AddMarking(QRect(20, 15, 25, 25));
  d->AddMarking(QRect(70, 50, 40, 30));  // beyond the right and bottom edges
  d->Opacity_AdvTrackBar->SetPosition(37);
  struct Case { bool ellipse; int width, style; vcl::TColor colour; };
  const Case cases[] = {{true, 5, 0, 0x0000FF}, {false, 3, 4, 0x00FF00}, {true, 1, 1, 0xFFFFFF}, {false, 0, 0, 0}};
  for (const Case& c : cases) {
    d->chkElliptical->SetChecked(c.ellipse);
    d->PenWidth_AdvSpinEdit->setValue(c.width);
    d->AdvPenStyleSelector->SetItemIndex(c.style);
    d->AdvColorSelector1->SetSelectedColor(c.colour);
    d->ImageEnView1->SetLayersCurrent(0);
    const QImage s = Shot();
    const TIEBitmap flat = d->Flattened();
    ASSERT_EQ(flat.Width(), 90);
    ASSERT_EQ(flat.Height(), 70);
    int differing = 0;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 90; ++x) differing += Shown(s, x, y) != Of(flat.Pixel(x, y));
    EXPECT_EQ(differing, 0) << "ellipse " << c.ellipse << " width " << c.width;
  }
  // The flattening is also what OK leaves as the dialog's picture, from any zoom.
  const TIEBitmap want = d->Flattened();
  d->Zoom_AdvTrackBar->SetPosition(3000);
  QTest::mouseClick(d->Picture_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(d->result(), vcl::mrOk);
  EXPECT_EQ(d->ImageEnView1->LayersCount(), 1);
  const TIEBitmap* got = d->ResultPicture("ImageEnView1");
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->SameContent(want));
}

TEST_F(Markings, TheSettingsKeepFrameEllipseAndLockButNotZoomOrBrightness) {
  d->SetPicture(Texture(60, 40));
  d->PenWidth_AdvSpinEdit->setValue(9);
  d->AdvPenStyleSelector->SetItemIndex(3);
  d->chkElliptical->SetChecked(false);
  d->chkLockAR->SetChecked(false);
  d->AdvColorSelector1->SetSelectedColor(0x00FF00);
  d->Opacity_AdvTrackBar->SetPosition(80);
  d->Zoom_AdvTrackBar->SetPosition(1000);
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_EQ(d->result(), vcl::mrCancel);
  QFile ini(ProgramDir() + "Mervalo.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(ini.readAll());
  EXPECT_TRUE(text.contains("[LyrCustomDraw]"));
  EXPECT_TRUE(text.contains("PenWidth=9"));
  d = std::make_unique<TLyrCustomDraw_Form>();
  EXPECT_EQ(d->PenWidth_AdvSpinEdit->Value(), 9);
  EXPECT_EQ(d->AdvPenStyleSelector->ItemIndex(), 3);
  EXPECT_FALSE(d->chkElliptical->Checked());
  EXPECT_FALSE(d->chkLockAR->Checked());
  EXPECT_EQ(d->ImageEnView1->ShiftKeyLock(), TImageEnView::iessNone);
  EXPECT_EQ(d->AdvColorSelector1->SelectedColor(), 0x00FF00u);
  EXPECT_EQ(d->Opacity_AdvTrackBar->Position(), 50);
  EXPECT_EQ(d->Zoom_AdvTrackBar->Position(), 5000);
}

}  // namespace
