// The free rotation dialog opened by the dispatcher: its preview copy, the
// corners it fills or leaves clear, the antialiasing switch and the undo
// step of the turn it makes itself.
#include <QAction>
#include <QTest>

#include "app/ActionLayerWindowTest.h"
#include "app/Language.h"
#include "imagepack/view/TImageEnVect.h"
#include "text/frmRotate.h"
#include "vcl/HSVBox.h"

namespace {

vcl::TDialogAnswer answer(int result) {
  vcl::TDialogAnswer a;
  a.result = result;
  return a;
}

class FreeRotation : public mvtest::DispatchWindowTest {
protected:
  // Opens the dialog, lets user work on it (shown, activated), and presses
  // OK unless user returns false.
  void Run(const std::function<bool(TfRotate&)>& user) {
    Dialogs().Handle([user](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TfRotate*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (!d) return answer(vcl::mrCancel);
      d->show();
      if (!user(*d)) {
        d->Cancel_AdvGlowButtonClick();
        return answer(vcl::mrCancel);
      }
      d->OK_AdvGlowButtonClick();
      return answer(d->result());
    });
    form->Show_Form(form.get(), "Rotate_Form", true);
  }
  TIELayer& Layer() { return doc->Layers().CurrentLayer(); }
  TMDIChild* doc = nullptr;
};

TEST_F(FreeRotation, AngleZeroStillRecordsTheStepAndKeepsAlpha) {
  doc = NewDoc(20, 10, TRGB{10, 20, 30});
  const TIEBitmap before = Layer().Bitmap();
  Run([](TfRotate& d) {
    EXPECT_EQ(d.Angle_AdvSpinEdit->value(), 0.0);
    EXPECT_EQ(d.Quality(), 2);
    return true;
  });
  EXPECT_EQ(doc->UndoCount(), 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Rotate1");
  ASSERT_TRUE(Layer().Bitmap().HasAlphaChannel());  // the dispatcher gave the layer one
  EXPECT_EQ(Layer().Bitmap().Width(), 20);
  EXPECT_EQ(Layer().Bitmap().Pixel(5, 5), before.Pixel(5, 5));
  EXPECT_TRUE(form->Undo_AdvGlowButton->isEnabled());
  EXPECT_FALSE(form->img_save);

  // The next turn is counted on: "Rotate" + (count + 1).
  Run([](TfRotate& d) {
    d.Angle_AdvSpinEdit->setValue(90);
    return true;
  });
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Rotate2");
  EXPECT_EQ(Layer().Bitmap().Width(), 10);
  EXPECT_EQ(Layer().Bitmap().Height(), 20);
}

TEST_F(FreeRotation, WithoutBackgroundTheCornersStayClear) {
  doc = NewDoc(40, 30, TRGB{200, 0, 0});
  Run([](TfRotate& d) {
    d.Alpha_AdvOfficeCheckBox->click();  // off
    EXPECT_EQ(d.bcolor, StyleColors.WindowColor);
    EXPECT_EQ(d.HSVBox1->Color(), StyleColors.WindowColor);
    d.Angle_AdvSpinEdit->setValue(30);
    // The preview turned its copy, opaque, with the colour in the corners.
    const TIEBitmap& shown = d.ImageEnView1->IEBitmap();
    EXPECT_GT(shown.Width(), 40);
    EXPECT_FALSE(shown.HasAlphaChannel());
    EXPECT_EQ(shown.Pixel(0, 0), TColor2TRGB(StyleColors.WindowColor));
    return true;
  });
  const TIEBitmap& b = Layer().Bitmap();
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_GT(b.Width(), 40);
  EXPECT_EQ(b.Alpha(0, 0), 0);
  EXPECT_EQ(b.Alpha(b.Width() / 2, b.Height() / 2), 255);
  EXPECT_EQ(b.Pixel(b.Width() / 2, b.Height() / 2), (TRGB{200, 0, 0}));
}

TEST_F(FreeRotation, WithBackgroundThePictureStaysOpaqueWithTheColourInTheCorners) {
  doc = NewDoc(40, 30, TRGB{200, 0, 0});
  Run([](TfRotate& d) {
    QTest::mouseClick(d.White_Shape, Qt::LeftButton);
    EXPECT_EQ(d.bcolor, vcl::clWhite);
    d.Angle_AdvSpinEdit->setValue(-12.4);
    return true;
  });
  const TIEBitmap& b = Layer().Bitmap();
  EXPECT_FALSE(b.HasAlphaChannel());
  EXPECT_EQ(b.Pixel(0, 0), (TRGB{255, 255, 255}));
  // The colour is kept for the next time.
  TfRotate again(form.get());
  EXPECT_EQ(again.bcolor, vcl::clWhite);
}

TEST_F(FreeRotation, AntialiasingOffDisablesTheQualityAndTurnsByNearestPixels) {
  doc = NewDoc(24, 24, TRGB{0, 0, 0});
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if ((x / 3 + y / 3) % 2) Layer().Bitmap().SetPixel(x, y, TRGB{255, 255, 255});
  Run([](TfRotate& d) {
    d.Antialiasing_AdvCheckBox->click();  // off
    EXPECT_FALSE(d.Antialias_AdvGlowButton->isEnabled());
    d.bicu->trigger();
    d.Angle_AdvSpinEdit->setValue(17);
    return true;
  });
  EXPECT_FALSE(form->rotate_antialiasing);
  const TIEBitmap& b = Layer().Bitmap();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TRGB p = b.Pixel(x, y);
      ASSERT_TRUE(p == (TRGB{0, 0, 0}) || p == (TRGB{255, 255, 255}) || p == TColor2TRGB(0xFF0000)) << x << "," << y;
    }
  // The next opening starts with the stored choice.
  Run([](TfRotate& d) {
    EXPECT_FALSE(d.Antialiasing_AdvCheckBox->Checked());
    d.Antialiasing_AdvCheckBox->click();
    EXPECT_TRUE(d.Antialias_AdvGlowButton->isEnabled());
    d.fast->trigger();
    EXPECT_EQ(d.Quality(), 0);
    EXPECT_EQ(d.Antialias_AdvGlowButton->Caption(), "Fast(low qual)");
    return false;
  });
  EXPECT_TRUE(form->rotate_antialiasing);
}

TEST_F(FreeRotation, CancelLeavesThePictureAndTallPicturesArePreviewedReduced) {
  doc = NewDoc(900, 4500, TRGB{1, 2, 3});
  int previewWidth = 0;
  Run([&](TfRotate& d) {
    previewWidth = d.ImageEnView1->IEBitmap().Width();
    d.Angle_AdvSpinEdit->setValue(45);
    return false;
  });
  EXPECT_EQ(previewWidth, 1125);  // 4500 div (4500 div 1000)
  EXPECT_EQ(doc->UndoCount(), 0);
  EXPECT_EQ(Layer().Bitmap().Width(), 900);
}

}  // namespace
