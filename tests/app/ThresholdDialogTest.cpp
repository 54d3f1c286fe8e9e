// The threshold dialog on the real main window: converted at activation and
// at each release of the slider, "Durchschnitt", OK as one step, Cancel.
#include <gtest/gtest.h>

#include <QTest>

#include "ColourDialogTest.h"
#include "adjust/SW_Unit.h"

namespace {

class ThresholdDialog : public mvtest::ColourDialogTest<TSW_Form> {
protected:
  // Grey levels (30 R + 59 G + 11 B) div 100 of 127 and 128 side by side, and a red.
  TMDIChild* Doc() {
    TMDIChild* c = NewDoc(3, 1, CreateRGB(127, 127, 127));
    TIEBitmap& b = c->Layers()[0].Bitmap();
    b.SetPixel(1, 0, CreateRGB(128, 128, 128));
    b.SetPixel(2, 0, CreateRGB(250, 0, 0));  // grey level 75
    return c;
  }
  static void Release(vcl::TAdvTrackBar* bar, Qt::MouseButton button) {
    QTest::mousePress(bar, button, {}, bar->rect().center());
    QTest::mouseRelease(bar, button, {}, bar->rect().center());
  }
};

TEST_F(ThresholdDialog, ConvertsAtOpeningAndOnEachReleaseAndOKKeepsOneStep) {
  TMDIChild* c = Doc();
  const int before = c->Proc().UndoCount();
  RunItem("Schwellwert2", vcl::mrOk, [&](TSW_Form& d) {
    // At 128: grey 127 black, 128 white.
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(0, 0, 0));
    EXPECT_EQ(Shown(c, 1, 0), CreateRGB(255, 255, 255));
    EXPECT_EQ(Shown(c, 2, 0), CreateRGB(0, 0, 0));
    // A change alone converts nothing; the release does, from the picture as it was.
    d.SW_AdvTrackBar->SetPosition(1);
    EXPECT_EQ(d.SW_AdvEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(Shown(c, 2, 0), CreateRGB(0, 0, 0));
    d.SW_AdvTrackBarMouseUp();
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(255, 255, 255));
    EXPECT_EQ(Shown(c, 2, 0), CreateRGB(255, 255, 255));
    // A right click resets to 128 without converting.
    Release(d.SW_AdvTrackBar, Qt::RightButton);
    EXPECT_EQ(d.SW_AdvTrackBar->Position(), 128);
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(255, 255, 255));
    d.SW_AdvTrackBarMouseUp();
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(0, 0, 0));
  });
  EXPECT_EQ(Shown(c, 1, 0), CreateRGB(255, 255, 255));
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Schwellwert");
}

TEST_F(ThresholdDialog, AverageShowsTheMeanOfTheChannelMeansAndCancelLeavesAll) {
  TMDIChild* c = NewDoc(2, 1, CreateRGB(60, 100, 140));
  c->Layers()[0].Bitmap().SetPixel(1, 0, CreateRGB(120, 140, 160));  // means 90, 120, 150
  const int before = c->Proc().UndoCount();
  RunItem("Schwellwert2", vcl::mrCancel, [&](TSW_Form& d) {
    d.Average_CheckBox->click();
    EXPECT_EQ(d.SW_AdvEdit->text(), QStringLiteral("120"));
    EXPECT_FALSE(d.SW_AdvTrackBar->isEnabled());
    // Automatic: the grey level of (90, 120, 150) is 114; the pixels' levels are 92 and 136.
    EXPECT_EQ(Shown(c, 0, 0), CreateRGB(0, 0, 0));
    EXPECT_EQ(Shown(c, 1, 0), CreateRGB(255, 255, 255));
    d.SW_AdvTrackBar->setEnabled(true);
    d.SW_AdvTrackBar->SetPosition(200);
    d.Average_CheckBox->click();
    EXPECT_TRUE(d.SW_AdvTrackBar->isEnabled());
    EXPECT_EQ(d.SW_AdvEdit->text(), QStringLiteral("200"));
    EXPECT_EQ(Shown(c, 1, 0), CreateRGB(0, 0, 0));
  });
  EXPECT_EQ(Shown(c, 0, 0), CreateRGB(60, 100, 140));
  EXPECT_EQ(c->Proc().UndoCount(), before);
  EXPECT_EQ(c->LayerCount(), 1);
}

}  // namespace
