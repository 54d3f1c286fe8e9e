// The dispatcher's text and decoration applies on the real main window:
// scripted dialogs publish the fields the applies read (as the real dialogs
// will), the test answers them as the user, and reads the document's layers.
#include <QDialog>
#include <functional>

#include "ActionLayerWindowTest.h"
#include "ScriptedDialog.h"
#include "app/DialogRegistry.h"
#include "forms/TextDialogFields.h"
#include "imagepack/view/TImageEnVect.h"

using namespace dispatch;

namespace {

using mvtest::TScripted;

// A one-colour bitmap lets one pixel tell which picture a layer ended up holding.
TIEBitmap Filled(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

// Each test goes the same way: NewDoc sets doc, Script leaves a user for the key, Run opens the
// dialog through the main form, and the assertions then read the layers through L(). Script has to
// come before Run, because the dialog is answered while Run is still executing.
class TextApplies : public mvtest::DispatchWindowTest {
protected:
  // The user plays in the key's scripted dialog and answers OK (true) or Cancel.
  template <class Fields>
  void Script(const char* key, std::function<bool(TScripted<Fields>&)> user) {
    // A failed ASSERT_ leaves only this helper, not the calling test, so the test goes on to Run
    // without a scripted user.
    ASSERT_TRUE(mvtest::ScriptDialog<Fields>(Dialogs(), key, nullptr, user));
  }
  void Run(const char* key) { form->Show_Form(form.get(), key, true); }
  TIELayerList& L() { return doc->Layers(); }
  // L() dereferences this pointer, so a test must store the result of NewDoc here before it reads
  // a layer.
  TMDIChild* doc = nullptr;
};

TEST_F(TextApplies, RegisteringTheDialogKeepsTheApplyAndTheOtherWayRound) {
  doc = NewDoc(20, 10);
  int seen = 0;
  Script<TPictureViewFields>("FxForm", [&](TScripted<TPictureViewFields>& d) {
    ++seen;
    d.view->LayerList().LayersAdd(Filled(6, 4, TRGB{255, 0, 0}));
    return true;
  });
  // A later registration of the apply leaves the dialog in place.
  ASSERT_TRUE(RegisterApply("FxForm", *HooksOf("FxForm")));
  Run("FxForm");
  EXPECT_EQ(seen, 1);
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(L()[1].Name, "FXText");
  // An unknown key is refused at registration, so this factory's null result plays no part.
  EXPECT_FALSE(RegisterDialog("NoSuchKey", [](QWidget*) -> QDialog* { return nullptr; }));
  EXPECT_FALSE(RegisterApply("AnalogUhr", {}));  // a key without a dialog
}

TEST_F(TextApplies, EffectTextLayerSitsInsideTheVisibleAreaWithTheDialogsSize) {
  doc = NewDoc(40, 30, TRGB{1, 2, 3});
  TIEBitmap seen;
  Script<TPictureViewFields>("FxForm", [&](TScripted<TPictureViewFields>& d) {
    // The bitmap is copied out while the dialog is open, so the checks after Run do not depend on
    // the dialog's view.
    seen = d.view->LayerList()[0].Bitmap();
    const int i = d.view->LayerList().LayersAdd(Filled(12, 8, TRGB{0, 255, 0}));
    // The bitmap stays 12 × 8 while the layer is shown at 24 × 16. The document's layer must take
    // over the shown size, not the bitmap's.
    d.view->LayerList()[i].Width = 24;  // shown at twice its size
    d.view->LayerList()[i].Height = 16;
    return true;
  });
  Run("FxForm");
  EXPECT_EQ(seen.Width(), 40);
  EXPECT_EQ(seen.Pixel(3, 3), (TRGB{1, 2, 3}));
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& t = L()[1];
  EXPECT_EQ(t.Name, "FXText");
  // The text lands at the fixed offset 15, 15. Centring would give (40 − 24) div 2 = 8 and (30 −
  // 16) div 2 = 7.
  EXPECT_EQ(QRect(t.PosX, t.PosY, t.Width, t.Height), QRect(15, 15, 24, 16));
  EXPECT_EQ(t.Bitmap().Pixel(0, 0), (TRGB{0, 255, 0}));
  EXPECT_FALSE(t.Locked);  // the closing steps free the text layers
  EXPECT_TRUE(doc->Changed);
  // Undo takes the text away again.
  form->UndoClick(form.get());
  EXPECT_EQ(doc->LayerCount(), 1);
}

TEST_F(TextApplies, DrawTextCentresTheSourceUnderTheLargerPicture) {
  // (width + 100, height + 60) and an odd growth (+7, +3): div rounds toward zero.
  const struct {
    // dw and dh say how much the dialog's picture outgrows the 20 × 10 source; x and y are where
    // the source layer must then stand.
    int dw, dh, x, y;
  } cases[] = {{100, 60, 50, 30}, {7, 3, 3, 1}};
  for (const auto& k : cases) {
    doc = NewDoc(20, 10);
    // The script is set anew in each pass because its callback refers to the current k.
    Script<TPictureViewFields>("DrawTextForm", [&](TScripted<TPictureViewFields>& d) {
      EXPECT_EQ(d.view->IEBitmap().Width(), 20);
      // Reset puts the larger picture in place of the view's layers, so the apply finds its result
      // at index 0 rather than in an added layer.
      d.view->LayerList().Reset(Filled(20 + k.dw, 10 + k.dh, TRGB{9, 9, 9}));
      return true;
    });
    Run("DrawTextForm");
    ASSERT_EQ(doc->LayerCount(), 2);
    EXPECT_EQ(QPoint(L()[0].PosX, L()[0].PosY), QPoint(k.x, k.y));
    EXPECT_EQ(QRect(L()[1].PosX, L()[1].PosY, L()[1].Width, L()[1].Height), QRect(0, 0, 20 + k.dw, 10 + k.dh));
    EXPECT_EQ(doc->Proc().UndoCaptions(0), "DrawText");
    doc->Changed = false;
    doc->close();
    // Objects released with deleteLater wait for an event loop, which the test body does not run.
    // Flushing them here keeps a closed document from lingering into the next pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(TextApplies, GlowTextNewReopenedReplacedAndCancelled) {
  doc = NewDoc(60, 40, TRGB{0, 0, 0});
  auto glowOk = [&](TRGB colour, int percent) {
    // Captured by value: the callback runs later, inside Run, when glowOk has returned and its
    // parameters are gone.
    Script<TGlowTextFields>("FxGlowForm", [=](TScripted<TGlowTextFields>& d) {
      const int i = d.view->LayerList().LayersAdd(Filled(10, 6, colour));
      d.view->LayerList()[i].Operation = ielMul;
      d.TransparenzPosition = percent;
      return true;
    });
  };
  glowOk(TRGB{255, 255, 255}, 50);
  Run("FxGlowForm");
  ASSERT_EQ(doc->LayerCount(), 2);
  TIELayer* g = &L()[1];
  // The name comes from the apply; the script gives its layer none.
  EXPECT_EQ(g->Name, "FxGlowText");
  EXPECT_EQ(QPoint(g->PosX, g->PosY), QPoint(15, 15));
  EXPECT_EQ(g->Transparency, 127);  // Trunc(50 × 2.55)
  EXPECT_EQ(g->Operation, ielMul);
  EXPECT_TRUE(g->VisibleBox);
  EXPECT_DOUBLE_EQ(doc->ImageEnVect->Zoom(), 100.0);

  // A second glow text (from the background), then the first one reopened after the user moved it.
  L().SetLayersCurrent(0);
  glowOk(TRGB{0, 0, 255}, 100);
  Run("FxGlowForm");
  ASSERT_EQ(doc->LayerCount(), 3);
  // A position other than the default 15, 15 shows later that reopening keeps the layer's own
  // place instead of setting it down afresh.
  L()[1].PosX = 33;
  L()[1].PosY = 21;
  // A copy, not a reference, so the later comparison is against the state before the reopening.
  const TIELayer second = L()[2];
  // The current layer decides the path: with the background current a run adds a text, with a glow
  // text current it replaces that text and the count stays at 3.
  L().SetLayersCurrent(1);
  TIEBitmap under;
  Script<TGlowTextFields>("FxGlowForm", [&](TScripted<TGlowTextFields>& d) {
    under = d.view->LayerList()[0].Bitmap();  // the picture under the reopened text
    d.view->LayerList().LayersAdd(Filled(14, 9, TRGB{0, 255, 0}));
    return true;
  });
  Run("FxGlowForm");
  ASSERT_EQ(doc->LayerCount(), 3);
  EXPECT_EQ(under.Width(), 60);
  // Fetched again, since the runs in between have changed the layer list the old pointer led into.
  g = &L()[1];
  EXPECT_EQ(g->Name, "FxGlowText");
  // The position is the old layer's, the size that of the new 14 × 9 bitmap.
  EXPECT_EQ(QRect(g->PosX, g->PosY, g->Width, g->Height), QRect(33, 21, 14, 9));
  EXPECT_EQ(g->Bitmap().Pixel(0, 0), (TRGB{0, 255, 0}));
  // Either the whole layer is unchanged or at least its pixels are; other properties may differ.
  EXPECT_TRUE(L()[2].SameContent(second) || L()[2].Bitmap().SameContent(second.Bitmap()));
  EXPECT_EQ(L()[2].Bitmap().Pixel(0, 0), (TRGB{0, 0, 255}));

  // Cancel on reopening: the layer list stays as it was.
  L().SetLayersCurrent(1);
  const TIELayer before = L()[1];
  Script<TGlowTextFields>("FxGlowForm", [](TScripted<TGlowTextFields>& d) {
    // This layer goes only into the dialog's view, and the Cancel that follows must keep it out of
    // the document.
    d.view->LayerList().LayersAdd(Filled(3, 3, TRGB{1, 1, 1}));
    return false;
  });
  Run("FxGlowForm");
  ASSERT_EQ(doc->LayerCount(), 3);
  EXPECT_TRUE(L()[1].Bitmap().SameContent(before.Bitmap()));
  EXPECT_EQ(QPoint(L()[1].PosX, L()[1].PosY), QPoint(33, 21));
}

TEST_F(TextApplies, AntialiasedTextScalesThePositionBack) {
  doc = NewDoc(50, 40);
  Script<TAntialiasTextFields>("AntialiasText_Form", [](TScripted<TAntialiasTextFields>& d) {
    TIEBitmap text(8, 6);
    text.Fill(TRGB{255, 0, 0});
    const int i = d.view->LayerList().LayersAdd(text);
    d.view->LayerList()[i].PosX = 5;
    d.view->LayerList()[i].PosY = 7;
    // Unlike the glow text's percentage, this value is already on the layer's own scale and
    // arrives unchanged as 200.
    d.view->LayerList()[i].Transparency = 200;
    d.ScaleFactor = 2;
    d.Cropped = true;
    return true;
  });
  Run("AntialiasText_Form");
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& t = L()[1];
  EXPECT_EQ(t.Name, "AntialiasText_Form");
  // The dialog's position times ScaleFactor: 5 × 2 = 10 and 7 × 2 = 14.
  EXPECT_EQ(QPoint(t.PosX, t.PosY), QPoint(10, 14));
  EXPECT_EQ(t.Transparency, 200);
  EXPECT_TRUE(t.Cropped);
  EXPECT_FALSE(t.Locked);
}

TEST_F(TextApplies, PictureFrameAroundThePicture) {
  doc = NewDoc(100, 80);
  Script<TPictureViewFields>("PictureFrame_Form", [](TScripted<TPictureViewFields>& d) {
    const int i = d.view->LayerList().LayersAdd(Filled(120, 100, TRGB{0, 0, 200}));
    TIELayer& f = d.view->LayerList()[i];
    // The frame overlaps the 100 × 80 picture by 10 on every side, so its corner is negative. The
    // apply shifts both layers by 10: the frame to 0, 0 and the picture to 10, 10.
    f.PosX = f.PosY = -10;
    f.Transparency = 127;
    f.Operation = ielScreen;
    // Set only to show that the dialog's layer name is not carried over, unlike its transparency
    // and operation.
    f.Name = QStringLiteral("Frame");
    return true;
  });
  Run("PictureFrame_Form");
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& f = L()[1];
  EXPECT_EQ(QRect(f.PosX, f.PosY, f.Width, f.Height), QRect(0, 0, 120, 100));
  EXPECT_EQ(f.Transparency, 127);
  EXPECT_EQ(f.Operation, ielScreen);
  EXPECT_EQ(f.Name, "TempLayer");  // still the action layer
  EXPECT_EQ(QPoint(L()[0].PosX, L()[0].PosY), QPoint(10, 10));
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Bild Rahmen");
}

TEST_F(TextApplies, FittedBorderGrowsThePictureBelowCentred) {
  doc = NewDoc(10, 8, TRGB{50, 60, 70});
  Script<TPictureViewFields>("Border_Form", [](TScripted<TPictureViewFields>& d) {
    TIEBitmap b = Filled(25, 21, TRGB{255, 0, 0});
    // The alpha channel starts fully opaque, so the one pixel cleared next, the centre of 25 × 21,
    // is the only hole.
    b.EnsureAlphaChannel(255);
    b.SetAlpha(12, 10, 0);  // the picture shows through the middle
    d.view->LayerList().LayersAdd(b);
    return true;
  });
  Run("Border_Form");
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIEBitmap& below = L()[0].Bitmap();
  // Here the lower layer's bitmap itself grows to the border's size, whereas the frame and shadow
  // applies move the layer.
  ASSERT_EQ(QSize(below.Width(), below.Height()), QSize(25, 21));
  // (25 − 10) div 2 = 7, (21 − 8) div 2 = 6.
  EXPECT_EQ(below.Pixel(7, 6), (TRGB{50, 60, 70}));
  // The picture's last pixel: 7 + 10 − 1 = 16 and 6 + 8 − 1 = 13.
  EXPECT_EQ(below.Pixel(16, 13), (TRGB{50, 60, 70}));
  // One column left of the picture. Only the picture's colour is ruled out; the margin's own
  // colour is left open.
  EXPECT_NE(below.Pixel(6, 6), (TRGB{50, 60, 70}));
  EXPECT_EQ(below.Alpha(0, 0), 255);
  const TIEBitmap& top = L()[1].Bitmap();
  EXPECT_EQ(top.Alpha(12, 10), 0);
  EXPECT_EQ(top.Pixel(0, 0), (TRGB{255, 0, 0}));
}

TEST_F(TextApplies, SoftShadowOutsideCentresTheSourceWithOddSizes) {
  doc = NewDoc(21, 11);
  Script<TSoftShadowFields>("SoftShadowFrame", [](TScripted<TSoftShadowFields>& d) {
    d.view->LayerList().Reset(Filled(30, 20, TRGB{90, 90, 90}));
    // Marks the result as larger than the source, which makes the apply move the source layer
    // under it.
    d.ShadowOut = true;
    return true;
  });
  Run("SoftShadowFrame");
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(QRect(L()[1].PosX, L()[1].PosY, L()[1].Width, L()[1].Height), QRect(0, 0, 30, 20));
  EXPECT_EQ(QPoint(L()[0].PosX, L()[0].PosY), QPoint(4, 4));  // (30 − 21) div 2, (20 − 11) div 2
  EXPECT_EQ(form->hhTopic, "schattenumsbild.htm");
}

TEST_F(TextApplies, SoftShadowIntoASelectionMovesNoLayer) {
  doc = NewDoc(30, 20);
  doc->ImageEnVect->Select(2, 2, 12, 10);
  int drawn = 0;
  Script<TSoftShadowFields>("SoftShadowFrame", [&](TScripted<TSoftShadowFields>& d) {
    // Set as in the test before, yet with a selection the source layer must stay at 0, 0.
    d.ShadowOut = true;
    // The apply calls this hook itself and must hand it the document's own view, exactly once.
    d.SetShadowBorder = [&](TImageEnVect* v) {
      ++drawn;
      EXPECT_EQ(v, doc->ImageEnVect);
    };
    return true;
  });
  Run("SoftShadowFrame");
  EXPECT_EQ(drawn, 1);
  // The action layer holds the selected part where it stood; nothing moved.
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(QPoint(L()[0].PosX, L()[0].PosY), QPoint(0, 0));
  EXPECT_EQ(QPoint(L()[1].PosX, L()[1].PosY), QPoint(2, 2));
  EXPECT_FALSE(doc->ImageEnVect->Selected());
}

TEST_F(TextApplies, SoftShadowRepeatsWithoutTheDialog) {
  doc = NewDoc(10, 10);
  int activated = 0;
  bool repeatFlag = false;
  // Registered directly instead of through Script, because a scripted user acts only when a shown
  // dialog is answered, and here none is shown.
  ASSERT_TRUE(RegisterDialog("SoftShadowFrame", [&](QWidget* owner) -> QDialog* {
    auto* d = new TScripted<TSoftShadowFields>(owner);
    // d is copied because the factory's local pointer ends with its return; the counters outlive
    // Run and can be referenced.
    d->FormActivate = [&, d] {
      ++activated;
      // Read during the activation, the moment at which a dialog has to know that it is being
      // repeated.
      repeatFlag = DialogRepeatApply;
      d->view->LayerList().Reset(Filled(10, 10, TRGB{7, 7, 7}));
    };
    return d;
  }));
  RightClickOnDocument = true;
  Run("SoftShadowFrame");
  // A global, so leaving it set would send later runs in the same process down the repeat path.
  RightClickOnDocument = false;
  EXPECT_EQ(activated, 1);
  EXPECT_TRUE(repeatFlag);
  EXPECT_TRUE(Dialogs().Requests().empty());  // no dialog shown
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(L()[1].Bitmap().Pixel(5, 5), (TRGB{7, 7, 7}));
}

TEST_F(TextApplies, FancyTextTakesTheDialogsCurrentLayer) {
  doc = NewDoc(30, 20);
  Script<TPictureViewFields>("FancyForm", [](TScripted<TPictureViewFields>& d) {
    // The script selects no layer; the apply itself has to pick this one rather than the picture
    // beneath it.
    d.view->LayerList().LayersAdd(Filled(30, 20, TRGB{0, 0, 250}));
    return true;
  });
  Run("FancyForm");
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(L()[1].Bitmap().Pixel(3, 3), (TRGB{0, 0, 250}));
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "FancyText");
}

}  // namespace
