// The split-toning dialog on the real main window: the reduced preview, the
// labels and the linked sliders, OK rebuilding at full size as one step, Cancel.
#include <gtest/gtest.h>

#include <QTest>

#include "ColourDialogTest.h"
#include "adjust/TeilTonfilter_Unit.h"

namespace {

class SplitToningDialog : public mvtest::ColourDialogTest<TTeilTonFilter_Form> {
protected:
  void Run(int answer, const std::function<void(TTeilTonFilter_Form&)>& during) { RunItem("Teiltonung", answer, during); }
};

TEST_F(SplitToningDialog, PreviewsReducedAndOKTonesTheFullPictureOnce) {
  // Dark on the left (P 50), light on the right (P 200).
  TMDIChild* c = NewDoc(1500, 100, CreateRGB(50, 50, 50));
  TIEBitmap& pic = c->Layers()[0].Bitmap();
  for (int y = 0; y < 100; ++y)
    for (int x = 750; x < 1500; ++x) pic.SetPixel(x, y, CreateRGB(200, 200, 200));
  const int before = c->Proc().UndoCount();
  const TRGB orange = splittone::ToneColour(30, 100), blue = splittone::ToneColour(240, 60);
  Run(vcl::mrOk, [&](TTeilTonFilter_Form& d) {
    // Without a settings file both colours start at red.
    EXPECT_EQ(d.HueTiefen_AdvTrackBar->Position(), 0);
    EXPECT_EQ(d.HueLichter_AdvTrackBar->Position(), 0);
    const TIEBitmap& preview = d.ImageEnView1->IEBitmap();
    EXPECT_EQ(preview.Width(), 600);
    // Red laid on the dark grey with overlay ("Grautöne bevorzugt"): 2 x 50 in red, 0 elsewhere.
    EXPECT_EQ(d.Effekt_AdvOfficeRadioGroup->ItemIndex(), 1);
    EXPECT_EQ(preview.Pixel(10, 20), CreateRGB(100, 0, 0));
    d.Effekt_AdvOfficeRadioGroup->SetItemIndex(0);
    d.HueTiefen_AdvTrackBar->SetPosition(30);
    d.HueLichter_AdvTrackBar->SetPosition(240);
    d.SatLichter_AdvTrackBar->SetPosition(60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.PreviewPending(); }, 3000));
    EXPECT_EQ(d.ImageEnView1->IEBitmap().Pixel(10, 20), orange);
    EXPECT_EQ(d.ImageEnView1->IEBitmap().Pixel(590, 20), blue);
    EXPECT_EQ(Shown(c, 10, 50), CreateRGB(50, 50, 50));  // the document waits for OK
  });
  ASSERT_EQ(c->Layers().CurrentLayer().Bitmap().Width(), 1500);
  EXPECT_EQ(Shown(c, 0, 0), orange);
  EXPECT_EQ(Shown(c, 1499, 99), blue);
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Teiltonung");

  // Cancel: nothing stays, and the settings came back from the file.
  const TRGB toned = Shown(c, 0, 0);
  Run(vcl::mrCancel, [&](TTeilTonFilter_Form& d) {
    EXPECT_EQ(d.HueTiefen_AdvTrackBar->Position(), 30);
    EXPECT_EQ(d.Effekt_AdvOfficeRadioGroup->ItemIndex(), 0);
    d.Gray_AdvOfficeCheckBox->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.PreviewPending(); }, 3000));
  });
  EXPECT_EQ(Shown(c, 0, 0), toned);
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
}

TEST_F(SplitToningDialog, LabelsTellTheSideAndTheLinkMovesBothColours) {
  NewDoc(40, 30, CreateRGB(90, 90, 90));
  Run(vcl::mrCancel, [&](TTeilTonFilter_Form& d) {
    d.Dichte_AdvTrackBar->SetPosition(-50);
    EXPECT_EQ(d.Dichte_Label->text(), QString::fromUtf8("Abschwächen Tiefen: 45%"));
    d.Dichte_AdvTrackBar->SetPosition(0);
    EXPECT_EQ(d.Dichte_Label->text(), QString::fromUtf8("Abschwächen T/L: 0%"));
    d.Abgleich_AdvTrackBar->SetPosition(100);
    EXPECT_EQ(d.Abgleich_Label->text(), QStringLiteral("Lichter: +64%"));
    d.Abgleich_AdvTrackBar->SetPosition(-25);
    EXPECT_EQ(d.Abgleich_Label->text(), QStringLiteral("Tiefen: +16%"));
    // Linked, either slider moves the other.
    d.TL_AdvOfficeCheckBox->click();
    d.HueTiefen_AdvTrackBar->SetPosition(200);
    EXPECT_EQ(d.HueLichter_AdvTrackBar->Position(), 200);
    d.SatLichter_AdvTrackBar->SetPosition(40);
    EXPECT_EQ(d.SatTiefen_AdvTrackBar->Position(), 40);
    // "Reset all": both colours off, saturations full, effect "Grautöne bevorzugt".
    d.ResetAll_AdvGlowButton->click();
    EXPECT_EQ(d.HueTiefen_AdvTrackBar->Position(), -1);
    EXPECT_EQ(d.HueLichter_AdvTrackBar->Position(), -1);
    EXPECT_EQ(d.SatTiefen_AdvTrackBar->Position(), 100);
    EXPECT_EQ(d.Effekt_AdvOfficeRadioGroup->ItemIndex(), 1);
    EXPECT_FALSE(d.TL_AdvOfficeCheckBox->Checked());
  });
}

}  // namespace
