// "Farbe ersetzen" and "Farbbereichsauswahl" on the real main window: picks
// from the dialog's view and the document, the live replacement on the
// action layer, the mask, Reset, OK as one step and Cancel.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolBar>

#include "ColourDialogTest.h"
#include "adjust/ColorChange_Unit.h"
#include "imagepack/IEColorOps.h"
#include "tools/ToolPicks.h"

namespace {

class ColorChangeDialog : public mvtest::ColourDialogTest<TColorReplaceForm> {
protected:
  // Left half red, right half grey, a blue stripe in the last column.
  TMDIChild* Doc() {
    TMDIChild* c = NewDoc(20, 10, CreateRGB(255, 0, 0));
    TIEBitmap& b = c->Layers()[0].Bitmap();
    for (int y = 0; y < 10; ++y)
      for (int x = 10; x < 20; ++x) b.SetPixel(x, y, x == 19 ? CreateRGB(0, 0, 255) : TRGB{128, 128, 128});
    return c;
  }
  template <class D>
  void Run(const char* item, int answer, const std::function<void(D&)>& during) {
    RunItem(item, answer, [during](TColorReplaceForm& d) {
      auto* dd = dynamic_cast<D*>(&d);
      ASSERT_NE(dd, nullptr);
      during(*dd);
    });
  }
  static void Settle(TColorReplaceForm& d) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.PreviewPending(); }, 3000));
  }
  static TRGB HSV(int h, int s, int v) {
    TRGB c;
    IEIntHSVToRGB(h, s, v, c.r, c.g, c.b);
    return c;
  }
};

TEST_F(ColorChangeDialog, APickInTheViewRecolorsLiveAndOKKeepsItAsOneStep) {
  TMDIChild* c = Doc();
  const int before = c->Proc().UndoCount();
  Run<TColorChange_Form>("Farbeersetzen1", vcl::mrOk, [&](TColorChange_Form& d) {
    EXPECT_FALSE(form->Werkzeug_AdvToolBar->isEnabled());
    EXPECT_EQ(d.Anzeige_RadioGroup->ItemIndex(), 1);  // "Maske" by default
    d.Hue2_AdvTrackBar->SetPosition(120);
    // A click on a red pixel of the view.
    mvtest::ProcessEvents(0);
    QWidget* vp = d.ImageEnView1->viewport();
    const QPoint at(int(d.ImageEnView1->XBmp2Scr(3.5)), int(d.ImageEnView1->YBmp2Scr(5.5)));
    QTest::mousePress(vp, Qt::LeftButton, {}, at);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
    EXPECT_EQ(d.Slots.slot[0].hue, 0);
    EXPECT_EQ(d.Hue_AdvTrackBar->Position(), 0);
    Settle(d);
    EXPECT_EQ(Shown(c, 2, 2), HSV(120, 99, 99));
    EXPECT_EQ(Shown(c, 12, 2), (TRGB{128, 128, 128}));  // greys stay
    EXPECT_EQ(Shown(c, 19, 2), (CreateRGB(0, 0, 255)));
    // The mask: matched pixels grey (saturation 99, value 99: 99), the rest black.
    const TIEBitmap& mask = d.ImageEnView1->LayerList()[1].Bitmap();
    EXPECT_EQ(mask.Pixel(2, 2), HSV(0, 0, 99));
    EXPECT_EQ(mask.Pixel(12, 2), (TRGB{0, 0, 0}));
    // A grey pick is ignored without a message.
    const size_t asked = Dialogs().Requests().size();
    d.PickColour(TRGB{90, 90, 90});
    EXPECT_EQ(Dialogs().Requests().size(), asked);
    EXPECT_EQ(d.Slots.slot[0].hue, 0);
    EXPECT_FALSE(d.PreviewPending());
  });
  EXPECT_TRUE(form->Werkzeug_AdvToolBar->isEnabled());
  EXPECT_EQ(Shown(c, 2, 2), HSV(120, 99, 99));
  EXPECT_EQ(c->Proc().UndoCount(), before + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "ColorChange");
}

TEST_F(ColorChangeDialog, DocumentPicksOnlyWhileFarbenErsetzenIsOpenAndCancelLeavesAll) {
  TMDIChild* c = Doc();
  const int before = c->Proc().UndoCount();
  tools::TPickHooks& picks = tools::PickHooks();
  Run<TColorChange_Form>("Farbeersetzen1", vcl::mrCancel, [&](TColorChange_Form& d) {
    EXPECT_TRUE(form->ColorChangePickActive);
    ASSERT_TRUE(bool(picks.ColorChangePick));
    d.PipettePlus_GlowButtonClick();
    picks.ColorChangePick(QPoint(19, 3));  // blue, from the layer under the action layer
    picks.ColorChangePick(QPoint(12, 3));  // grey: nothing
    EXPECT_EQ(d.Slots.slot[0].hue, 240);
    EXPECT_TRUE(d.Slots.slot[1].Empty());
    Settle(d);
    EXPECT_EQ(Shown(c, 19, 3), HSV(180, 99, 99));
    // Reset puts the working layer back and empties the slots, the dialog stays.
    d.Reset_AdvGlowButtonClick();
    EXPECT_EQ(Shown(c, 19, 3), (CreateRGB(0, 0, 255)));
    EXPECT_TRUE(d.Slots.slot[0].Empty());
    EXPECT_TRUE(d.isVisible());
    picks.ColorChangePick(QPoint(2, 3));
    Settle(d);
    EXPECT_EQ(Shown(c, 2, 3), HSV(180, 99, 99));
  });
  EXPECT_FALSE(form->ColorChangePickActive);
  EXPECT_EQ(Shown(c, 2, 3), CreateRGB(255, 0, 0));
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(c->Proc().UndoCount(), before);

  // The colour-range selection takes no picks from the document.
  Run<TSelColorArea_Form>("Bereichsauswahl", vcl::mrCancel, [&](TSelColorArea_Form& d) {
    EXPECT_FALSE(form->ColorChangePickActive);
    EXPECT_FALSE(form->Werkzeug_AdvToolBar->isEnabled());
    EXPECT_EQ(d.Anzeige_RadioGroup->ItemIndex(), 0);  // "Bild" by default
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Farbbereich auswählen"));
  });
  EXPECT_TRUE(form->Werkzeug_AdvToolBar->isEnabled());
}

TEST_F(ColorChangeDialog, AddModeAccumulatesAndRemovingASwatchAsksFirst) {
  TMDIChild* c = Doc();
  Run<TSelColorArea_Form>("Bereichsauswahl", vcl::mrOk, [&](TSelColorArea_Form& d) {
    d.PipettePlus_GlowButtonClick();
    d.Hue2_AdvTrackBar->SetPosition(60);
    d.PickColour(CreateRGB(255, 0, 0));
    d.PickColour(CreateRGB(0, 0, 255));
    Settle(d);
    EXPECT_EQ(Shown(c, 2, 2), HSV(60, 99, 99));
    EXPECT_EQ(Shown(c, 19, 2), HSV(60, 99, 99));
    // The swatch of blue: the question (answered Yes) empties it and switches to Remove.
    const size_t asked = Dialogs().Requests().size();
    Dialogs().Answer(vcl::mrYes);
    d.SelColorShapeMouseDown(1);
    ASSERT_EQ(Dialogs().Requests().size(), asked + 1);
    EXPECT_EQ(Dialogs().Requests().back().text,
              QString::fromUtf8("Soll die selektierte Farbe aus der Auswahl entfernnt werden ?"));
    EXPECT_TRUE(d.Slots.slot[1].Empty());
    EXPECT_EQ(d.PickMode, colorreplace::TPickMode::Remove);
    // Recomputed from the opening state: blue is blue again, red stays replaced.
    EXPECT_EQ(Shown(c, 19, 2), (CreateRGB(0, 0, 255)));
    EXPECT_EQ(Shown(c, 2, 2), HSV(60, 99, 99));
    // A pick in Remove mode adds and switches to Add.
    d.PickColour(CreateRGB(0, 0, 255));
    EXPECT_EQ(d.PickMode, colorreplace::TPickMode::Add);
    EXPECT_EQ(d.Slots.slot[1].hue, 240);
    // Ten colours fill the swatches; an eleventh asks and takes slot 10 on Yes.
    for (int h = 20; h < 180; h += 20) d.PickColour(HSV(h, 99, 99));
    EXPECT_EQ(d.Slots.Match(160), 9);
    Dialogs().Answer(vcl::mrYes);
    d.PickColour(HSV(300, 99, 99));
    EXPECT_EQ(Dialogs().Requests().back().text,
              QString::fromUtf8("Alle 10 Farbfelder bereits verwendet !\rLetztes Feld überschreiben ?"));
    EXPECT_EQ(d.Slots.slot[9].hue, 300);
    Settle(d);
  });
  EXPECT_EQ(Shown(c, 19, 2), HSV(60, 99, 99));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "SelColorArea");
}

}  // namespace
