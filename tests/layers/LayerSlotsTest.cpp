// Adjustment and fill layers in the real main window: the ten settings slots,
// the windows kept per slot, Cancel, the listing, and the binding of a slot
// to its document. The settings windows are stand-ins registered by the test
// (their kinds' own windows register the same way).
#include <QCoreApplication>
#include <QDialog>
#include <QListWidget>
#include <memory>

#include "app/Childwin.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "app/MainWindowTestSupport.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/Layer_option_Unit.h"
#include "layers/LyrSettingSlots.h"
#include "LayerTestDocs.h"

namespace {

using layerpalette::Hooks;

// A settings window with the views every kind may use; Value stands for the
// controls' values that the window keeps between runs.
class TStandInWindow : public QDialog, public TLyrSettingWindow {
public:
  // The views are children of the dialog and go with it, and the dialog goes with its owner.
  explicit TStandInWindow(QWidget* owner) : QDialog(owner) {
    view1 = new TImageEnView(this);
    source = new TImageEnView(this);
    gradient = new TImageEnView(this);
  }
  QDialog* Dialog() override { return this; }
  // Each run is only recorded; the tests read from the list how often a window ran, for which
  // slot, and whether for a new layer or a change.
  void BeginRun(const TLyrSlotRun& r) override { runs.push_back(r); }
  TImageEnView* ImageEnView1() override { return view1; }
  TImageEnView* Source_ImageEnView() override { return source; }
  TImageEnView* Gradient_ImageEnView() override { return gradient; }
  bool AlphaChecked() const override { return alpha; }
  void SetAlphaEnabled(bool e) override { alphaEnabled = e; }
  int DeckungGradient() const override { return deckung; }

  TImageEnView *view1, *source, *gradient;
  std::vector<TLyrSlotRun> runs;
  bool alpha = false, alphaEnabled = true;
  int deckung = 100;
  int Value = 0;
};

// Fixture around the real main window and its palette. The slot table is shared by the whole
// program, so it is reset before and after each test. A test queues an answer, calls the palette,
// and then reads the document's layers, the slot table and the recorded runs.
class LayerSlots : public mvtest::LayerPaletteWindowTest {
protected:
  void SetUp() override {
    lyrslots::Reset();
    LayerPaletteWindowTest::SetUp();
    // Replaces the settings editor with a counter, so a double click shows which of the two ways
    // it took.
    Hooks().OpenLayerSettings = [this] { ++editorRuns; };
    for (const char* cls : {"TMusterForm", "TVollTonFarbeForm", "TGradientForm", "TCurves_Form"})
      lyrslots::RegisterWindow(QString::fromLatin1(cls), [this](QWidget* owner) {
        auto* w = new TStandInWindow(owner);
        // Kept only for looking: the owner deletes the window. A size that does not grow proves
        // that a window was used again.
        made.push_back(w);
        return w;
      });
  }
  void TearDown() override {
    // The registered functions hold a pointer to this fixture, so they must be gone before it is
    // destroyed.
    for (const char* cls : {"TMusterForm", "TVollTonFarbeForm", "TGradientForm", "TCurves_Form"})
      lyrslots::RegisterWindow(QString::fromLatin1(cls), nullptr);
    LayerPaletteWindowTest::TearDown();
    lyrslots::Reset();
  }
  TMDIChild* NewDoc(int w = 40, int h = 30) {
    TMDIChild* c = mvtest::AdoptLayerDoc(*form, w, h);
    // The palette has to follow the newly adopted document before a test uses it.
    palette->RefreshLayerControls();
    return c;
  }
  // The next settings window run is answered: edit runs on it first.
  void Answer(int result, std::function<void(TStandInWindow&)> edit = {}) {
    // The handler runs later, inside the palette call, so result and edit are captured by value.
    Dialogs().Handle([result, edit](const vcl::TDialogRequest& rq) {
      // The cast gives null if some other dialog comes up first; the test then fails without
      // touching the window.
      auto* w = dynamic_cast<TStandInWindow*>(rq.dialog);
      EXPECT_NE(w, nullptr);
      if (w && edit) edit(*w);
      vcl::TDialogAnswer a;
      a.result = result;
      return a;
    });
  }
  TLayer_Option_Form& P() { return *palette; }
  std::vector<TStandInWindow*> made;
  int editorRuns = 0;
};

TEST_F(LayerSlots, TenSolidColourLayersThenTheEleventhIsRefused) {
  TMDIChild* c = NewDoc();
  for (int i = 1; i <= 10; ++i) {
    Answer(vcl::mrOk);
    P().NewOrChange_Layer("Vollton", 0);
    // The background is layer 0, so after i new layers the count is i + 1.
    ASSERT_EQ(c->Layers().LayersCount(), i + 1);
    // The layer's Tag and the slot's Used hold the same number, which is the link between a layer
    // and its window.
    EXPECT_EQ(c->Layers().CurrentLayer().Tag, i);
    EXPECT_EQ(LyrSettingSlots[i].Used, i);
  }
  EXPECT_EQ(made.size(), 10u);
  // The refusals show messages and no settings window, so the cast in Answer would fail here.
  Dialogs().AnswerAllWith(vcl::mrOk);
  P().NewOrChange_Layer("Vollton", 0);
  EXPECT_EQ(CurLyrSlot, kNoFreeLyrSlot);
  EXPECT_EQ(c->Layers().LayersCount(), 11);
  EXPECT_EQ(Dialogs().Texts().last(), QStringLiteral("Es sind nur maximal 10 Füllebenen möglich !"));
  P().NewOrChange_Layer("Muster", 0);
  // The pattern kind is refused with the text for adjustment layers, the solid colour with the one
  // for fill layers, though both draw on the same ten slots.
  EXPECT_EQ(Dialogs().Texts().last(), QStringLiteral("Es sind nur maximal 10 Einstellebenen möglich !"));
  EXPECT_EQ(c->Layers().LayersCount(), 11);
  EXPECT_EQ(made.size(), 10u);
}

TEST_F(LayerSlots, ANewSolidColourLayerIsEmptyAtTheLayerBelowWithCaptionAndNames) {
  TMDIChild* c = NewDoc(40, 30);
  TIEBitmap red(10, 10);
  red.Fill(CreateRGB(255, 0, 0));
  // Size, colour and place all differ from the background, so the checks below can tell which of
  // them the new layer takes over.
  c->Layers().LayersAdd(red, 7, 9);
  c->Layers()[1].Transparency = 200;
  // Checked while the window runs, because caption and object name must be set before it is shown.
  Answer(vcl::mrOk, [](TStandInWindow& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VolltonFarbe LayerNr. 1"));
    EXPECT_EQ(w.objectName(), QStringLiteral("VolltonLyrFrm1"));
  });
  P().NewOrChange_Layer("Vollton", 0);
  // Not a copy of the red layer: an empty layer of the picture's size, at the place of the layer below.
  const TIELayer& l = c->Layers().CurrentLayer();
  ASSERT_EQ(c->Layers().LayersCurrent(), 2);
  // The 2 is the layer's place in the list, while Tag and caption carry the slot number 1.
  EXPECT_EQ(l.Name, QStringLiteral("VollTon2"));
  EXPECT_EQ(l.Tag, 1);
  EXPECT_EQ(QSize(l.Bitmap().Width(), l.Bitmap().Height()), QSize(40, 30));
  EXPECT_EQ(QPoint(l.PosX, l.PosY), QPoint(7, 9));
  EXPECT_NE(l.Bitmap().Pixel(0, 0), CreateRGB(255, 0, 0));
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(made[0]->runs.size(), 1u);
  EXPECT_EQ(made[0]->runs[0].Slot, 1);
  // 0 marks a new layer; reopening the window for an existing one passes 1.
  EXPECT_EQ(made[0]->runs[0].Change, 0);
  EXPECT_EQ(made[0]->runs[0].Canvas, c->ImageEnVect);
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("Neue Ebene"));
}

TEST_F(LayerSlots, CancelFreesTheSlotAndTheNextLayerReusesItsWindow) {
  TMDIChild* c = NewDoc();
  c->Layers()[0].Transparency = 128;
  // The value is changed although the run is cancelled, to show below that the same window comes
  // back with it.
  Answer(vcl::mrCancel, [](TStandInWindow& w) { w.Value = 42; });
  const int steps = c->Proc().UndoCount();
  P().NewOrChange_Layer("Verlauf", 0);
  EXPECT_EQ(c->Layers().LayersCount(), 1);
  EXPECT_EQ(LyrSettingSlots[1].Used, 0);
  // A cancelled layer must leave no undo step, or the user could undo something that never
  // happened.
  EXPECT_EQ(c->Proc().UndoCount(), steps);
  // With the new layer gone, the slider shows the background again: 128 / 2.55 = 50.2, so 50.
  EXPECT_EQ(P().LayerDeckung_AdvTrackBar->Position(), 50);  // Round(128 / 2.55)
  EXPECT_EQ(form->hhTopic, QStringLiteral("farbverlauf.html"));
  Answer(vcl::mrOk, [](TStandInWindow& w) { EXPECT_EQ(w.Value, 42); });
  P().NewOrChange_Layer("Verlaufsumsetzung", 0);  // the gradient kinds share the slot's window
  EXPECT_EQ(made.size(), 1u);
  EXPECT_FALSE(made[0]->alphaEnabled);
  EXPECT_EQ(c->Layers().CurrentLayer().Tag, 1);
  EXPECT_EQ(c->Layers().CurrentLayer().Name, QStringLiteral("Verlaufsumsetzung1"));
  EXPECT_EQ(made[0]->windowTitle(), QStringLiteral("Verlaufsumsetzung LayerNr. 1"));
}

TEST_F(LayerSlots, TheListingAndFreeingOfSlotsWhoseLayerIsGone) {
  TMDIChild* c = NewDoc();
  Answer(vcl::mrOk);
  P().NewOrChange_Layer("Vollton", 0);
  Answer(vcl::mrOk);
  P().NewOrChange_Layer("Curves", 0);
  P().FreeLyrSettingForms();
  // All ten slots are listed, used or not; a row is made of the window's name, the kind and the
  // slot's Used value.
  ASSERT_EQ(P().LaySetListBox->count(), 10);
  EXPECT_EQ(P().LaySetListBox->item(0)->text(), QStringLiteral("VolltonLyrFrm1  - Vollton - 1"));
  EXPECT_EQ(P().LaySetListBox->item(1)->text(), QStringLiteral("CurvesLyrFrm2  - Curves - 2"));
  EXPECT_EQ(P().LaySetListBox->item(2)->text(), QStringLiteral("  -  - 0"));
  EXPECT_TRUE(P().LaySetListBox->isHidden());
  // The solid-colour layer goes: its slot is free, the curves slot stays.
  c->Layers().LayersRemove(1);
  P().FreeLyrSettingForms();
  EXPECT_EQ(P().LaySetListBox->item(0)->text(), QStringLiteral("  -  - 0"));
  // Slots do not move up when one becomes free, since the Tag of the remaining layer still says 2.
  EXPECT_EQ(LyrSettingSlots[2].Used, 2);
  // The next layer takes slot 1 again, with the old window.
  Answer(vcl::mrOk);
  P().NewOrChange_Layer("Vollton", 0);
  EXPECT_EQ(c->Layers().CurrentLayer().Tag, 1);
  // Two windows for three layers: slot 1 kept its window while it was free.
  EXPECT_EQ(made.size(), 2u);
}

TEST_F(LayerSlots, ADoubleClickReopensOnlyTheWindowOfItsOwnDocument) {
  TMDIChild* a = NewDoc();
  Answer(vcl::mrOk);
  P().NewOrChange_Layer("Vollton", 0);
  Answer(vcl::mrOk);
  P().NewOrChange_Layer("Curves", 0);
  Answer(vcl::mrOk);
  P().NewOrChange_Layer("Vollton", 0);
  ASSERT_EQ(a->Layers().CurrentLayer().Tag, 3);
  // Changing an existing layer goes through the same window, so this run needs an answer too.
  Answer(vcl::mrOk, [](TStandInWindow& w) { w.Value = 7; });
  P().IELayerMView1DblClick();
  ASSERT_EQ(made.size(), 3u);
  // Slot 3 has the third window made, index 2; its first run created the layer, the second is the
  // double click.
  ASSERT_EQ(made[2]->runs.size(), 2u);
  EXPECT_EQ(made[2]->runs[1].Change, 1);
  EXPECT_EQ(editorRuns, 0);
  // Another document with a layer of Tag 3: the layer settings editor, never slot 3's window.
  TMDIChild* b = NewDoc();
  const int i = b->Layers().LayersAdd(TIEBitmap(5, 5));
  // The same number as the slot in use by the first document, so Tag alone must not be enough to
  // find the window.
  b->Layers()[i].Tag = 3;
  b->Layers().SetLayersCurrent(i);
  P().IELayerMView1DblClick();
  EXPECT_EQ(made[2]->runs.size(), 2u);
  EXPECT_EQ(editorRuns, 1);
  // Closing the first document frees its slots.
  a->Changed = false;
  a->close();
  // Deletion of the closed window is only queued, and no event loop runs here; this carries it out
  // before the slots are checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(lyrslots::FirstFree(), 1);
}

TEST_F(LayerSlots, AGradientLayerFromASelectionAndTheAlphaGradient) {
  TMDIChild* c = NewDoc(40, 30);
  // The right and lower edges do not count: 30 - 10 gives a layer 20 wide.
  c->ImageEnVect->Select(10, 5, 30, 25);
  // Two pixels, black and white, are enough: stretched over the layer they give 0 in the first
  // column and 255 in the last.
  TIEBitmap ramp(2, 1);
  ramp.SetPixel(0, 0, CreateRGB(0, 0, 0));
  ramp.SetPixel(1, 0, CreateRGB(255, 255, 255));
  Answer(vcl::mrOk, [&](TStandInWindow& w) {
    // The window gets the whole picture, 40 wide, although only a part is selected.
    EXPECT_EQ(w.Source_ImageEnView()->IEBitmap().Width(), 40);
    EXPECT_TRUE(w.Source_ImageEnView()->IEBitmap().HasAlphaChannel());
    w.Gradient_ImageEnView()->IEBitmap() = ramp;
    w.deckung = 50;
  });
  P().NewOrChange_Layer("Verlauf", 0);
  const TIELayer& l = c->Layers().CurrentLayer();
  EXPECT_EQ(QPoint(l.PosX, l.PosY), QPoint(10, 5));
  EXPECT_EQ(l.Bitmap().Width(), 20);
  EXPECT_EQ(l.Transparency, 127);  // Trunc(50 * 2.55)
  EXPECT_EQ(l.Bitmap().Pixel(0, 10).r, 0);
  EXPECT_EQ(l.Bitmap().Pixel(19, 10).r, 255);
  EXPECT_EQ(l.Name, QStringLiteral("Verlauf1"));
  // With the alpha box the gradient goes into the layer's alpha instead.
  c->ImageEnVect->Deselect();
  // The gradient layer made above is still current; going back to the background makes that the
  // one copied.
  c->Layers().SetLayersCurrent(0);
  Answer(vcl::mrOk, [&](TStandInWindow& w) {
    w.Gradient_ImageEnView()->IEBitmap() = ramp;
    w.alpha = true;
  });
  P().NewOrChange_Layer("Verlauf", 0);
  const TIELayer& m = c->Layers().CurrentLayer();
  // The ramp's brightness becomes alpha, clear at column 0 and opaque at column 39.
  EXPECT_EQ(m.Bitmap().Alpha(0, 3), 0);
  EXPECT_EQ(m.Bitmap().Alpha(39, 3), 255);
  EXPECT_EQ(m.Bitmap().Pixel(0, 3), TRGB(255, 255, 255));  // a copy of the background, colours untouched
}

TEST_F(LayerSlots, CurvesAndPatternTakeTheWindowsPicture) {
  TMDIChild* c = NewDoc(40, 30);
  TIEBitmap blue(40, 30);
  blue.Fill(CreateRGB(0, 0, 255));
  Answer(vcl::mrOk, [&](TStandInWindow& w) { w.ImageEnView1()->IEBitmap() = blue; });
  P().NewOrChange_Layer("Curves", 0);
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Pixel(3, 3), CreateRGB(0, 0, 255));
  EXPECT_EQ(c->Layers().CurrentLayer().Name, QStringLiteral("Gradationskurve1"));
  c->ImageEnVect->Select(4, 6, 14, 16);
  c->Layers().SetLayersCurrent(0);
  Answer(vcl::mrOk, [&](TStandInWindow& w) {
    // For a pattern the window's whole layer is taken over, so a foreign Tag could come along and
    // cut the link to the slot.
    w.ImageEnView1()->LayerList().CurrentLayer().Tag = 77;
    w.ImageEnView1()->IEBitmap() = blue;
  });
  P().NewOrChange_Layer("Muster", 0);
  const TIELayer& l = c->Layers().CurrentLayer();
  EXPECT_EQ(l.Tag, 2);  // the slot's Tag stays
  EXPECT_EQ(l.Name, QStringLiteral("Muster2"));
  // The selection gives the place only; the width of 40 checked below comes from the window's
  // picture, not from the selected 10.
  EXPECT_EQ(QPoint(l.PosX, l.PosY), QPoint(4, 6));
  EXPECT_TRUE(l.Selected);
  EXPECT_EQ(l.Bitmap().Width(), 40);
}

TEST_F(LayerSlots, AKindWithoutAWindowIsDisabled) {
  NewDoc();
  P().Layer_AdvPopupMenuPopup();
  EXPECT_TRUE(P().VolltonEbene1->isEnabled());
  EXPECT_TRUE(P().FarbtonSttigung1->isEnabled());          // the colour correction's window
  EXPECT_TRUE(P().SelektiveFarbkorrektur1->isEnabled());  // the selective colour correction's window
  // The menu entry follows at once, without the popup handler being called again.
  lyrslots::RegisterWindow(QStringLiteral("TVollTonFarbeForm"), nullptr);
  EXPECT_FALSE(P().VolltonEbene1->isEnabled());
  lyrslots::RegisterWindow(QStringLiteral("TFarbKorr_Form"), nullptr);
  EXPECT_FALSE(P().FarbtonSttigung1->isEnabled());
  P().NewOrChange_Layer("FarbKorr", 0);  // nothing happens
  // Neither a layer is added nor a slot taken when the kind has no window to run.
  EXPECT_EQ(ActiveChild->Layers().LayersCount(), 1);
  EXPECT_EQ(LyrSettingSlots[1].Used, 0);
}

}  // namespace
