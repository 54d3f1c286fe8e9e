// The glow text dialog in the main window: started from the text button,
// reopened from the layer palette and the document for the clicked layer
// only, its countdown, and its [Glow] settings across a restart.
#include <QAction>
#include <QPointer>

#include "TextDialogTest.h"
#include "forms/FormSettings.h"
#include "text/GlowText_Unit.h"
#include "vcl/IniFiles.h"

namespace {

using GlowTextDialog = mvtest::TextDialogTest<TGlowText_Form>;

// Builds a small opaque layer with the same name as the dialog's own layers. The plain colour
// tells later which layer was touched, and the width of 12 is small enough for a rebuilt text to
// exceed it.
TIELayer Glow(int x, int y, TRGB colour) {
  TIEBitmap b(12, 8);
  b.Fill(colour);
  b.EnsureAlphaChannel(255);
  TIELayer l(b);
  l.Name = QStringLiteral("FxGlowText");
  l.PosX = x;
  l.PosY = y;
  return l;
}

TEST_F(GlowTextDialog, TheTextButtonsKindAddsTheDialogsTextAsAGlowLayer) {
  TMDIChild* doc = NewDoc(300, 200, TRGB{0, 0, 0});
  auto* item = form->findChild<QAction*>(QStringLiteral("FxGlowText_MenuItem"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  TIEBitmap shown;
  QPoint at;
  // This runs while the dialog is open. The built bitmap and its position are copied out for
  // comparison with the document's layer after OK.
  User([&](TGlowText_Form& f) {
    const TIELayerList& v = f.ImageEnVect1->LayerList();
    EXPECT_EQ(v.LayersCount(), 2);
    EXPECT_EQ(v[0].Bitmap().Pixel(5, 5), (TRGB{0, 0, 0}));  // the picture it will sit on
    EXPECT_EQ(f.StatusBar1->PanelText(0), QStringLiteral("Glow-Text zum Test einfügen = Doppelklick"));
    f.Fontsize_AdvSpinEdit->setValue(20);
    f.Build();
    shown = v.CurrentLayer().Bitmap();
    at = QPoint(v.CurrentLayer().PosX, v.CurrentLayer().PosY) ;
    f.Transparenz_AdvTrackBar->SetPosition(60);
    return true;
  });
  form->TextKindClick(0);
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& g = doc->Layers()[1];
  EXPECT_EQ(g.Name, "FxGlowText");
  EXPECT_TRUE(g.Bitmap().SameContent(shown));
  // Cropping the empty margin can only move the text right and down, so its place in the dialog
  // has lower limits only. The place in the document is checked exactly.
  EXPECT_GE(at.x(), 10);  // the uncropped text starts at (10, 15) in the dialog
  EXPECT_GE(at.y(), 15);
  EXPECT_EQ(QPoint(g.PosX, g.PosY), QPoint(15, 15));
  // The track bar counts in percent: 60 % of 255 is 153.
  EXPECT_EQ(g.Transparency, 153);
}

TEST_F(GlowTextDialog, ReopeningEditsOnlyTheClickedLayerAndCancelKeepsIt) {
  TMDIChild* doc = NewDoc(200, 150, TRGB{10, 20, 30});
  TIELayerList& L = doc->Layers();
  L.LayersAdd(Glow(30, 20, TRGB{1, 1, 1}));
  L.LayersAdd(Glow(50, 40, TRGB{2, 2, 2}));
  // The lower of the two glow layers is made current, so a command that simply took the topmost
  // one would be caught.
  L.SetLayersCurrent(1);
  TIEBitmap background;
  User([&](TGlowText_Form& f) {
    // Copied here because the dialog's view is not at hand after the command; it must show layer 0
    // alone, without the glow layer above.
    background = f.ImageEnVect1->LayerList()[0].Bitmap();
    return false;
  });
  palette->IELayerMView1DblClick();
  EXPECT_TRUE(background.SameContent(L[0].Bitmap())) << "the dialog shows the layer below";
  ASSERT_EQ(L.LayersCount(), 3);
  EXPECT_EQ(L[1].Bitmap().Pixel(0, 0), (TRGB{1, 1, 1}));
  EXPECT_EQ(L[2].Bitmap().Pixel(0, 0), (TRGB{2, 2, 2}));

  // O.K. from the document's double click: replaced in its place, the other one untouched.
  L.SetLayersCurrent(1);
  User([](TGlowText_Form& f) {
    f.Fontsize_AdvSpinEdit->setValue(18);
    f.Build();
    return true;
  });
  form->ImageEnVect1DblClick();
  ASSERT_EQ(L.LayersCount(), 3);
  EXPECT_EQ(L[1].Name, "FxGlowText");
  EXPECT_EQ(QPoint(L[1].PosX, L[1].PosY), QPoint(30, 20));
  // A width above 12 proves that the new text has replaced the placeholder, while its position and
  // the layer count stay.
  EXPECT_GT(L[1].Bitmap().Width(), 12);
  EXPECT_EQ(L[2].Bitmap().Pixel(0, 0), (TRGB{2, 2, 2}));
  EXPECT_EQ(QPoint(L[2].PosX, L[2].PosY), QPoint(50, 40));
}

TEST_F(GlowTextDialog, AChangeRebuildsOnTheFourthTickAndTheOpacityAtOnce) {
  NewDoc(200, 150);
  User([](TGlowText_Form& f) {
    TIELayerList& v = f.ImageEnVect1->LayerList();
    const TIEBitmap first = v.CurrentLayer().Bitmap();
    f.Text_AdvEdit->setText(QStringLiteral("Mervalo"));
    EXPECT_TRUE(f.Timer1->Enabled());
    EXPECT_EQ(f.Timer1->Interval(), 150);
    // The change only starts a countdown of 150 ms ticks. Three ticks leave the bitmap alone and
    // the fourth rebuilds it, about 600 ms after the change.
    for (int tick = 1; tick <= 3; ++tick) {
      f.Timer1->Fire();
      EXPECT_TRUE(v.CurrentLayer().Bitmap().SameContent(first)) << tick;
    }
    f.Timer1->Fire();
    EXPECT_FALSE(v.CurrentLayer().Bitmap().SameContent(first));
    f.Transparenz_AdvTrackBar->SetPosition(40);
    // 40 % of 255 is 102. The opacity belongs to the layer and not to its bitmap, so it needs no
    // rebuild and the timer stays off.
    EXPECT_EQ(v.CurrentLayer().Transparency, 102);
    EXPECT_FALSE(f.Timer1->Enabled());
    // A double click in the view puts the text into the picture.
    f.MergeIntoBackground();
    // Merging takes the text layer into the picture below it, which leaves one layer.
    EXPECT_EQ(v.LayersCount(), 1);
    return false;
  });
  form->TextKindClick(0);
}

TEST_F(GlowTextDialog, TheKindAndTextSurviveARestartInTheProgramNamedFile) {
  NewDoc(200, 150);
  User([](TGlowText_Form& f) {
    f.Text_AdvEdit->setText(QStringLiteral("Wieder da"));
    f.ChooseKind(glowtext::gkVertical);
    // The vertical kind switches off the frame and the text angle; the inner angle stays usable
    // and gets a value to be stored.
    EXPECT_FALSE(f.Frame_AdvOfficeCheckBox->isEnabled());
    EXPECT_FALSE(f.TextAngel_AdvSpinEdit->isEnabled());
    f.InleftWinkel_AdvSpinEdit->setValue(120);
    return true;
  });
  form->TextKindClick(0);
  const vcl::TIniFile ini(forms::FormPosFile());
  EXPECT_EQ(ini.ReadString(QStringLiteral("Glow"), QStringLiteral("Text"), QString()), QStringLiteral("Wieder da"));
  // The kind is stored as a number, 3 for vertical. The default of -1 would show that the key was
  // never written.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Glow"), QStringLiteral("Curve"), -1), 3);
  // A newly built dialog stands for the restart: it can only know the values from the settings
  // file.
  TGlowText_Form again;
  EXPECT_EQ(again.Kind(), glowtext::gkVertical);
  EXPECT_EQ(again.Kurve_AdvGlowMenuButton->Caption(), QStringLiteral("Vertical"));
  EXPECT_EQ(again.Text_AdvEdit->text(), QStringLiteral("Wieder da"));
  EXPECT_EQ(again.InleftWinkel_AdvSpinEdit->Value(), 120);
  // The disabled state has to follow from the restored kind, without anyone choosing it again.
  EXPECT_FALSE(again.Frame_AdvOfficeCheckBox->isEnabled());
}

}  // namespace
