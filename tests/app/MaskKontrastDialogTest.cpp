// The contrast-masking dialog on the real main window: the preview copy's
// size, the sliders (defaults, right click), OK masking the full picture as
// one step with the curve of the sliders, Cancel leaving everything as it was.
#include <gtest/gtest.h>

#include <QTest>

#include "ColourDialogTest.h"
#include "adjust/MaskKontrast_Unit.h"

namespace {

// Drives the contrast-masking dialog through its menu item and compares the document before and
// after it closes. Run triggers the item, hands the open dialog to a callback that moves sliders
// and checks the preview, then closes it with the given answer. Doc supplies a document filled by
// Picture, whose dark and light halves give the masking something to act on. Slider changes reach
// the preview with a delay, so the tests wait for PreviewPending to clear before they read the
// curve or let the dialog close.
class MaskKontrastDialog : public mvtest::ColourDialogTest<TMaskKontrast_Form> {
protected:
  void Run(int answer, const std::function<void(TMaskKontrast_Form&)>& during) {
    RunItem("KontrastMaskierung1", answer, during);
  }
  static TIEBitmap Picture(int w, int h) {
    TIEBitmap b(w, h);
    // Red steps from 40 to 210 at half the width, while green and blue vary by position, so a
    // shifted or wrongly scaled result shows up as differing pixels.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        b.SetPixel(x, y, CreateRGB(uint8_t(x < w / 2 ? 40 : 210), uint8_t((x + y) % 256), uint8_t(y % 200)));
    return b;
  }
  TMDIChild* Doc(int w, int h) {
    TMDIChild* c = NewDoc(w, h);
    c->Layers()[0].SetBitmap(Picture(w, h), true);
    return c;
  }
};

TEST_F(MaskKontrastDialog, PreviewsReducedAndOKMasksTheFullPictureAsOneStep) {
  TMDIChild* c = Doc(1000, 500);
  const TIEBitmap original = c->Layers()[0].Bitmap();
  const int before = c->Proc().UndoCount();
  Run(vcl::mrOk, [&](TMaskKontrast_Form& d) {
    // The first run without a settings file.
    EXPECT_EQ(d.LKontrast_TrackBar->Position(), 100);
    EXPECT_EQ(d.TKontrast_TrackBar->Position(), 100);
    EXPECT_EQ(d.Blur_AdvTrackBar->Position(), 32);
    const TIEBitmap& preview = d.ImageEnView1->IEBitmap();
    // The longer side sets the scale: 800 / 1000 = 0.8, so 500 rows become 400.
    EXPECT_EQ(preview.Width(), 800);
    EXPECT_EQ(preview.Height(), 400);
    // Shown at once: the dark left half is lightened.
    EXPECT_GT(preview.Pixel(20, 200).r, 45);
    d.LKontrast_TrackBar->SetPosition(50);
    d.TKontrast_TrackBar->SetPosition(50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.PreviewPending(); }, 3000));
    // Both strengths at 50 lift the dark end from 0 to 64 and lower the light end from 255 to 191,
    // with 127 fixed; the other three curves stay straight.
    EXPECT_EQ(MaskKontrastCurve, QStringLiteral("0,64,127,127,255,191|0,0,255,255|0,0,255,255|0,0,255,255"));
    EXPECT_EQ(Shown(c, 20, 200), original.Pixel(20, 200));  // the document waits for OK
  });
  TIEBitmap want = original;
  TIEColorCurve curve;
  ASSERT_TRUE(curve.SetCurveString("0,64,127,127,255,191"));
  // The expected picture is computed at full size with the untouched blur default of 32, so an
  // enlarged preview would not match it.
  maskcontrast::Apply(want, 32, curve);
  const TIEBitmap& got = c->Layers().CurrentLayer().Bitmap();
  ASSERT_EQ(got.Width(), 1000);
  // Columns 499 and 500 lie on either side of the red step, where the blur mixes both halves.
  for (const auto& [x, y] : {std::pair{0, 0}, {20, 200}, {499, 250}, {500, 250}, {999, 499}})
    EXPECT_EQ(Shown(c, x, y), want.Pixel(x, y)) << x << "," << y;
  // Without this check, a masking that changed nothing could pass the comparison above.
  EXPECT_NE(Shown(c, 20, 200), original.Pixel(20, 200));
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "MaskKontrast");
  // ReadIni returns an empty array if the file cannot be opened, so unsaved settings fail here
  // too.
  const QByteArray ini = ReadIni();
  EXPECT_TRUE(ini.contains("[MaskKontrast]"));
  EXPECT_TRUE(ini.contains("Lichter=50"));
  EXPECT_TRUE(ini.contains("Tiefen=50"));
  EXPECT_TRUE(ini.contains("Fine=32"));
}

TEST_F(MaskKontrastDialog, CancelLeavesPixelsAndUndoAsTheyWere) {
  TMDIChild* c = Doc(300, 200);
  const TIEBitmap original = c->Layers()[0].Bitmap();
  const int before = c->Proc().UndoCount(), layers = c->LayerCount();
  Run(vcl::mrCancel, [&](TMaskKontrast_Form& d) {
    // 12 differs from the default 32, so Cancel has a real change to discard.
    d.Blur_AdvTrackBar->SetPosition(12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.PreviewPending(); }, 3000));
  });
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_EQ(c->Proc().UndoCount(), before);
  for (const auto& [x, y] : {std::pair{0, 0}, {149, 100}, {299, 199}}) EXPECT_EQ(Shown(c, x, y), original.Pixel(x, y));
}

TEST_F(MaskKontrastDialog, TheLargerSideOfThePreviewIsAtMost800AndNeverEnlarged) {
  struct Case {
    // 1200x1500 is scaled by 800 / 1500, which gives 640x800; the other two already fit and keep
    // their size.
    int w, h, pw, ph;
  } cases[] = {{1200, 1500, 640, 800}, {800, 300, 800, 300}, {90, 60, 90, 60}};
  for (const Case& k : cases) {
    Doc(k.w, k.h);
    Run(vcl::mrCancel, [&](TMaskKontrast_Form& d) {
      EXPECT_EQ(d.ImageEnView1->IEBitmap().Width(), k.pw) << k.w << "x" << k.h;
      EXPECT_EQ(d.ImageEnView1->IEBitmap().Height(), k.ph) << k.w << "x" << k.h;
    });
  }
}

TEST_F(MaskKontrastDialog, ARightClickSets50OnTheStrengthsAnd33OnTheBlur) {
  Doc(40, 30);
  Run(vcl::mrCancel, [&](TMaskKontrast_Form& d) {
    for (vcl::TAdvTrackBar* s : {d.LKontrast_TrackBar, d.TKontrast_TrackBar, d.Blur_AdvTrackBar}) {
      QTest::mousePress(s, Qt::RightButton);
      QTest::mouseRelease(s, Qt::RightButton);
    }
    EXPECT_EQ(d.LKontrast_TrackBar->Position(), 50);
    EXPECT_EQ(d.TKontrast_TrackBar->Position(), 50);
    EXPECT_EQ(d.Blur_AdvTrackBar->Position(), 33);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.PreviewPending(); }, 3000));
    // The first 16 characters end just before the light end's output value, so only the dark end
    // and the middle are compared.
    EXPECT_EQ(MaskKontrastCurve.left(16), QStringLiteral("0,64,127,127,255"));
  });
}

}  // namespace
