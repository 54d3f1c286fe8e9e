// The white-balance dialog on the real main window: a press picks the grey
// point on the unprocessed picture and the release corrects the cast through
// the mirrored a and b tables; a pick at the border keeps the values it had;
// the slider rules; OK writing the layer as one step; Cancel; the messages.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "adjust/WhiteBalance_Unit.h"
#include "app/ColourDialogTest.h"
#include "imagepack/IELab.h"
#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TImageEnView.h"
#include "mytools/MyTools.h"

namespace {

// A greenish cast inside, a neutral grey frame three pixels wide.
constexpr TRGB kCast = TRGB{.b = 110, .g = 150, .r = 112};
constexpr TRGB kGrey = TRGB{.b = 128, .g = 128, .r = 128};

class WhiteBalanceDialog : public mvtest::ColourDialogTest<TWB_Form> {
protected:
  void SetUp() override {
    ColourDialogTest::SetUp();
    whitebalance::ResetState();
  }
  void Run(int answer, const std::function<void(TWB_Form&)>& during) { RunItem("WhiteBalance1", answer, during); }
  TMDIChild* Doc() {
    TMDIChild* c = NewDoc(40, 30, kCast);
    TIEBitmap& b = c->Layers()[0].Bitmap();
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        if (x < 3 || y < 3 || x > 36 || y > 26) b.SetPixel(x, y, kGrey);
    return c;
  }
  // The view pixel that shows picture pixel (x, y).
  static QPoint At(TWB_Form& d, int x, int y) {
    TImageEnView* v = d.Labkor_ImageEnView;
    return QPoint(int(std::ceil(v->XBmp2Scr(x))), int(std::ceil(v->YBmp2Scr(y))));
  }
  static void Press(TWB_Form& d, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(d.Labkor_ImageEnView->viewport(), button, {}, p);
  }
  static void Release(TWB_Form& d, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(d.Labkor_ImageEnView->viewport(), button, {}, p);
  }
  // The a slider's thumbs that correct a cast of a, as the test works them out.
  static std::pair<int, int> Thumbs(int a) {
    const double v = 128.0 / (a + 128) * 255;
    if (a <= 0) return {std::min(127, int(v - 255)), 255};
    return {0, std::max(129, int(v))};
  }
  // The corrected colour: into Lab, the a and b bytes through the mirrored
  // tables (lo = 255 - right, hi = 255 - left), back to RGB.
  static TRGB Corrected(TRGB c, std::pair<int, int> a, std::pair<int, int> b) {
    TIEBitmap one(1, 1);
    one.SetPixel(0, 0, c);
    EXPECT_TRUE(mytools::SplitLab(one, one, QLatin1Char('m'), true));
    auto map = [](int v, std::pair<int, int> t) {
      const int lo = 255 - t.second, hi = 255 - t.first;
      return v < lo ? 0 : v > hi ? 255 : int((v - lo) * (255.0 / (hi - lo)));
    };
    TRGB lab = one.Pixel(0, 0);
    lab.g = uint8_t(map(lab.g, a));
    lab.b = uint8_t(map(lab.b, b));
    one.SetPixel(0, 0, lab);
    EXPECT_TRUE(mytools::MergeLab(one, one, QStringLiteral("m")));
    return one.Pixel(0, 0);
  }
  static TIELabReadout Lab(TRGB c) {
    TIEBitmap three(3, 3);
    three.Fill(c);
    TIELabReadout r;
    EXPECT_TRUE(IELab3x3(three, r));
    return r;
  }
  static bool IELab3x3(const TIEBitmap& b, TIELabReadout& r) { return IELabReadout3x3(b, 1, 1, r); }
};

TEST_F(WhiteBalanceDialog, APressPicksTheGreyPointAndTheReleaseCorrectsTheCast) {
  TMDIChild* c = Doc();
  const int before = c->Proc().UndoCount();
  const TIELabReadout cast = Lab(kCast);
  ASSERT_LT(cast.a, 0);  // green
  const auto a = Thumbs(cast.a), b = Thumbs(cast.b);
  TRGB want{};
  Run(vcl::mrOk, [&](TWB_Form& d) {
    EXPECT_EQ(d.Snapshot().Pixel(20, 15), kCast);
    // Nothing is computed before the first release.
    EXPECT_EQ(d.Recomputes(), 0);
    Press(d, At(d, 20, 15), Qt::RightButton);  // any button picks
    EXPECT_TRUE(d.SG_Label->isVisible());
    EXPECT_EQ(d.a_AdvRangeSlider->PositionLeft(), 0);  // no correction while held
    EXPECT_EQ(d.Lab_Label->text(), QStringLiteral("L= %1, a= %2, b= %3").arg(int(cast.L / 2.55)).arg(cast.a).arg(cast.b));
    Release(d, At(d, 20, 15), Qt::RightButton);
    EXPECT_EQ(d.a_AdvRangeSlider->PositionLeft(), a.first);
    EXPECT_EQ(d.a_AdvRangeSlider->PositionRight(), a.second);
    EXPECT_EQ(d.b_AdvRangeSlider->PositionLeft(), b.first);
    EXPECT_EQ(d.b_AdvRangeSlider->PositionRight(), b.second);
    ASSERT_TRUE(d.Work_Timer->Enabled());
    d.Work_Timer->Fire();
    EXPECT_EQ(d.Recomputes(), 1);
    EXPECT_FALSE(d.Work_Timer->Enabled());
    want = Corrected(kCast, a, b);
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(20, 15), want);
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(0, 0), Corrected(kGrey, a, b));
    EXPECT_EQ(Shown(c, 20, 15), kCast);  // the document waits for OK
  });
  EXPECT_EQ(Shown(c, 20, 15), want);
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "WhiteBalance");
}

TEST_F(WhiteBalanceDialog, ANeutralPickChangesNothingAndABorderPickKeepsThePreviousValues) {
  TMDIChild* c = Doc();
  const int before = c->Proc().UndoCount();
  Run(vcl::mrOk, [&](TWB_Form& d) {
    // The grey frame: neutral, the sliders stay and so does the preview.
    Press(d, At(d, 1, 1));
    Release(d, At(d, 1, 1));
    EXPECT_EQ(d.a_AdvRangeSlider->PositionLeft(), 0);
    EXPECT_EQ(d.a_AdvRangeSlider->PositionRight(), 255);
    EXPECT_EQ(d.b_AdvRangeSlider->PositionRight(), 255);
    d.Work_Timer->Fire();
    EXPECT_EQ(d.Labkor_ImageEnView->IEBitmap().Pixel(20, 15), kCast);
    // The cast, then a press on the picture's edge: no values there, the cast's stay.
    Press(d, At(d, 20, 15));
    Release(d, At(d, 20, 15));
    const int left = d.a_AdvRangeSlider->PositionLeft();
    ASSERT_GT(left, 0);
    d.a_AdvRangeSlider->SetPositions(0, 255);
    Press(d, At(d, 0, 0));
    EXPECT_TRUE(d.SG_Label->isVisible());
    Release(d, At(d, 0, 0));
    EXPECT_EQ(d.a_AdvRangeSlider->PositionLeft(), left);
    // Reset: neutral again and no grey point; OK then leaves the layer as it is.
    d.Reset_AdvGlowButton->click();
    EXPECT_EQ(d.a_AdvRangeSlider->PositionLeft(), 0);
    EXPECT_FALSE(d.SG_Label->isVisible());
    EXPECT_FALSE(whitebalance::State().greyPoint);
  });
  EXPECT_EQ(Shown(c, 20, 15), kCast);
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);  // the step "WhiteBalance" remains
}

TEST_F(WhiteBalanceDialog, SliderRulesLabelsAndTheAutoButtonWithoutAGreyPoint) {
  Doc();
  Run(vcl::mrCancel, [&](TWB_Form& d) {
    d.a_AdvRangeSlider->SetPositionLeft(200);
    EXPECT_EQ(d.a_AdvRangeSlider->PositionLeft(), 127);
    d.b_AdvRangeSlider->SetPositionRight(40);
    EXPECT_EQ(d.b_AdvRangeSlider->PositionRight(), 129);
    EXPECT_EQ(d.a_Label->text(), QStringLiteral("Farbkorrektur a-Kanal Green:-1 | Magenta:127"));
    d.Lum_AdvOfficeCheckBox->SetChecked(false);
    d.Lum_AdvRangeSlider->SetPositions(100, 100);
    EXPECT_EQ(d.Lum_AdvRangeSlider->PositionLeft(), 98);
    EXPECT_EQ(d.Lum_AdvRangeSlider->PositionRight(), 102);
    EXPECT_TRUE(d.Lum_AdvOfficeCheckBox->Checked());
    EXPECT_EQ(d.Lum_Label->text(), QStringLiteral("Helligkeitskorrektur L-Kanal Schatten:38 | Lichter:40"));
    d.Lum_AdvRangeSlider->SetPositions(255, 255);
    EXPECT_LT(d.Lum_AdvRangeSlider->PositionLeft(), d.Lum_AdvRangeSlider->PositionRight());
    // Auto without a grey point: the message, nothing else.
    d.a_AdvRangeSlider->SetPositions(0, 255);
    Dialogs().Answer(vcl::mrOk);
    d.Auto_AdvGlowButtonClick();
    ASSERT_FALSE(Dialogs().Requests().empty());
    EXPECT_TRUE(Dialogs().Requests().back().text.startsWith(QStringLiteral("Kein Grauwert selektiert!")));
    EXPECT_EQ(d.a_AdvRangeSlider->PositionLeft(), 0);
  });
}

TEST_F(WhiteBalanceDialog, CancelLeavesPixelsAndUndoAndOtherFormatsAreRefused) {
  TMDIChild* c = Doc();
  const int before = c->Proc().UndoCount(), layers = c->LayerCount();
  Run(vcl::mrCancel, [&](TWB_Form& d) {
    Press(d, At(d, 20, 15));
    Release(d, At(d, 20, 15));
    d.Work_Timer->Fire();
    EXPECT_NE(d.Labkor_ImageEnView->IEBitmap().Pixel(20, 15), kCast);
  });
  EXPECT_EQ(Shown(c, 20, 15), kCast);
  EXPECT_EQ(c->Proc().UndoCount(), before);
  EXPECT_EQ(c->LayerCount(), layers);
  // A grey picture: the message and no dialog.
  c->Layers()[0].Bitmap().ConvertTo(ie8g);
  bool dialog = false;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    dialog = dialog || rq.kind == vcl::TDialogRequest::Modal;
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  form->findChild<QAction*>("WhiteBalance1")->trigger();
  EXPECT_FALSE(dialog);
  ASSERT_FALSE(Dialogs().Requests().empty());
  EXPECT_EQ(Dialogs().Requests().back().text, QString::fromUtf8("Nur Pixelformat 24bit wird unterstützt !"));
}

TEST_F(WhiteBalanceDialog, ItsSettingsStartAtTheirDefaultsAndComeBack) {
  Doc();
  Run(vcl::mrCancel, [&](TWB_Form& d) {
    EXPECT_EQ(d.y(), 80);
    EXPECT_EQ(d.x(), 50);
    EXPECT_TRUE(d.Lum_AdvOfficeCheckBox->Checked());
    EXPECT_FALSE(d.Anz_AdvOfficeCheckBox->Checked());
    EXPECT_FALSE(d.Autofit_AdvOfficeCheckBox->Checked());
    EXPECT_EQ(d.HistogramBox->HistogramStyle(), hsFilledLines);
    d.Red_AdvOfficeCheckBox->click();
    d.Anz_AdvOfficeCheckBox->click();
    EXPECT_EQ(d.HistogramBox->HistogramStyle(), hsBars);
    EXPECT_EQ(d.HistogramBox->HistogramKind(), unsigned(hkGreen | hkBlue | hkGray));
  });
  const QByteArray ini = ReadIni();
  EXPECT_TRUE(ini.contains("[WB_Form]"));
  for (const char* key : {"Top=", "Left=", "Height=", "Width=", "Red=0", "HistAnz=1", "Autofit=0"})
    EXPECT_TRUE(ini.contains(key)) << key;
  Run(vcl::mrCancel, [&](TWB_Form& d) {
    EXPECT_FALSE(d.Red_AdvOfficeCheckBox->Checked());
    EXPECT_EQ(d.HistogramBox->HistogramStyle(), hsBars);
  });
}

}  // namespace
