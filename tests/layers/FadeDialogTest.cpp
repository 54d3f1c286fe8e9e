// The fade dialog inside the main window: opened by "Aktion abschwächen",
// it changes the action layer's opacity and blend operation while the
// picture shows them, and OK commits the faded action.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTest>

#include "app/ActionLayerWindowTest.h"
#include "app/DialogRegistry.h"
#include "app/Language.h"
#include "layers/BlendModeMenu.h"
#include "layers/setLayerUnit.h"
#include "vcl/IniFiles.h"

namespace {

// Every test sets `doc` first, through DocWithAction() or by hand, if it needs a picture; it stays
// null otherwise, and Action() and Shown() dereference it unchecked. The dialog is modal, so a
// test puts its work into the callback given to Fade() and checks the outcome after Fade()
// returns.
class FadeDialog : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    English();
    GrayLayerActive = false;
  }
  void TearDown() override {
    // A test may have called German(), so the offset is put back before the base class tears the
    // window down.
    LangOffset = 0;
    WindowTest::TearDown();
  }
  void English() {
    form->german = false;
    form->english = true;
    LangOffset = 0;
  }
  void German() {
    // The two flags and the offset have to change together. This only sets state: a dialog opened
    // afterwards comes up in German, while the main window's existing menu is refreshed by
    // akt_sprache().
    form->german = true;
    form->english = false;
    LangOffset = app::kGermanOffset;
  }
  // A document with the action layer of the last action over a dark picture.
  TMDIChild* DocWithAction(TRGB action = TRGB{210, 220, 230}) {
    // Both layers are filled with one flat colour, so a single pixel can stand for the whole
    // picture. Transparency 255 is full opacity, which lets the action hide the picture until a
    // test fades it.
    doc = NewDoc(20, 10, TRGB{10, 20, 30});
    form->SetTemplayer(form.get(), true, false);
    EXPECT_TRUE(doc->templayer);
    Action().Bitmap().Fill(action);
    Action().Transparency = 255;
    return doc;
  }
  // The index is looked up on each call, so it is usable only while the document has its action
  // layer, not after OK has merged it.
  TIELayer& Action() { return doc->Layers()[doc->templayernr]; }
  // Renders the whole layer stack into a bitmap and samples one pixel, so opacity and blend
  // operation both show in the result.
  TRGB Shown() {
    TIEBitmap out;
    doc->Layers().Render(out);
    return out.Pixel(5, 5);
  }
  // Runs the command; inside the modal run `during` works the real dialog,
  // then the dialog is closed by its own buttons (or keys) and that result returned.
  void Fade(const std::function<void(TSetLayer_Form&)>& during) {
    // The handler must be in place before the click below, because the command does not return
    // until the dialog has been answered.
    Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TSetLayer_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr) << "the fade key opens the fade dialog";
      // EXPECT_NE does not stop the lambda, so a wrong dialog type has to leave here before the
      // pointer is used.
      if (!d) return vcl::TDialogAnswer{vcl::mrCancel};
      d->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
      during(*d);
      // A callback that pressed OK or Escape has already hidden the dialog, and its result stands.
      // One that left it open gets Cancel, which keeps the action layer for checks after Fade().
      if (d->isVisible()) QTest::mouseClick(d->Cancel_AdvGlowButton, Qt::LeftButton);
      return vcl::TDialogAnswer{d->result()};
    });
    form->AktionabschwaechenClick(form->Aktionabschwaechen);
    // If the command opened no dialog, the expectations in `during` would not run at all; the
    // handler left over makes that visible.
    EXPECT_EQ(Dialogs().Pending(), 0);
  }
  TMDIChild* doc = nullptr;
};

TEST_F(FadeDialog, OpensWithTheActionLayersOpacityAndOperation) {
  DocWithAction();
  Action().Transparency = 128;
  Action().Operation = ielScreen;
  // Starts from the background layer, so that the later check can tell that the command itself
  // selected the action layer.
  doc->Layers().SetLayersCurrent(0);
  Fade([&](TSetLayer_Form& d) {
    EXPECT_EQ(form->hhTopic, "aktionabschwachen.htm");
    EXPECT_EQ(doc->Layers().LayersCurrent(), doc->templayernr) << "the action layer becomes the current layer";
    // 128 x 100 / 255 is 50.2, shown as the whole percentage 50.
    EXPECT_EQ(d.LayerDeckung_AdvTrackBar->Position(), 50);
    EXPECT_EQ(d.Deckung_AdvLUEdit->text(), "50");
    EXPECT_EQ(d.Operation_AdvGlowButton->Caption(), "Screen");
    EXPECT_TRUE(blendmenu::FindItem(d.Operation_AdvPopupMenu, ielScreen)->isChecked());
    EXPECT_FALSE(blendmenu::FindItem(d.Operation_AdvPopupMenu, ielNormal)->isChecked());
    EXPECT_TRUE(d.testAttribute(Qt::WA_WState_Visible));
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(d.windowTitle(), "Aktion abschwächen");
  });
}

TEST_F(FadeDialog, DraggedOpacityShowsAtOnceAndOkCommitsIt) {
  DocWithAction();
  const int undoBefore = doc->UndoCount();
  TRGB during{};
  Fade([&](TSetLayer_Form& d) {
    EXPECT_FALSE(d.LayerDeckung_AdvTrackBar->isVisible());
    QTest::mouseClick(d.deckung_AdvGlowButton, Qt::LeftButton);
    vcl::TAdvTrackBar* s = d.LayerDeckung_AdvTrackBar;
    ASSERT_TRUE(s->isVisible()) << "the drop-down shows the slider";
    // Drag the thumb to the middle: 140 px wide, 7 px of thumb.
    const int y = s->height() / 2;
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(10, y));
    // The event is built by hand to report a drag: no button changes during the move, but the left
    // one is held.
    QMouseEvent move(QEvent::MouseMove, QPointF(66.5, y), s->mapToGlobal(QPointF(66.5, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    // The thumb leaves 140 - 7 = 133 px of travel, so x = 66 gives 6600 / 133 = 49 in whole
    // numbers, not 50.
    EXPECT_EQ(s->Position(), 66 * 100 / 133);
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(66, y));
    EXPECT_EQ(d.Deckung_AdvLUEdit->text(), QString::number(s->Position()));
    // Percent becomes a byte by whole-number division: 49 x 255 / 100 = 124.
    EXPECT_EQ(Action().Transparency, s->Position() * 255 / 100);
    during = Shown();
    // Red goes from 30 in the picture towards 230 in the action. At 124 of 255 that adds about 97,
    // so the bounds of 90 and 110 leave room for rounding.
    EXPECT_GT(during.r, 30 + 90);
    EXPECT_LT(during.r, 30 + 110);
    // The slider hides 3.5 s after it was let go.
    EXPECT_TRUE(d.Timer1->Enabled());
    // Firing the timer by hand spares the wait; its handler hides the slider and also switches the
    // timer off, so it runs once per release.
    d.Timer1->Fire();
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(d.Timer1->Enabled());
    QTest::mouseClick(d.OK_AdvGlowButton, Qt::LeftButton);
  });
  EXPECT_FALSE(doc->templayer) << "OK merges the faded action";
  EXPECT_EQ(doc->brushobj, -1);
  ASSERT_EQ(doc->LayerCount(), 1);
  // The merged layer must equal the rendering sampled before OK, which ties the commit to the same
  // blending as the preview.
  EXPECT_EQ(Px(doc, 0, 5, 5), during) << "the committed picture is the one shown while fading";
  EXPECT_EQ(doc->UndoCount(), undoBefore) << "fading records no undo step of its own";
}

TEST_F(FadeDialog, OpacityFromPosition) {
  DocWithAction();
  struct TCase {
    int position, transparency;
  };
  Fade([&](TSetLayer_Form& d) {
    // The fraction is dropped, not rounded: 1 gives 2.55 and so 2, 50 gives 127.5 and so 127, 99
    // gives 252.45 and so 252.
    for (const TCase& c : {TCase{100, 255}, TCase{1, 2}, TCase{50, 127}, TCase{0, 0}, TCase{99, 252}}) {
      d.LayerDeckung_AdvTrackBar->SetPosition(c.position);
      EXPECT_EQ(Action().Transparency, c.transparency) << c.position;
    }
    // A typed percentage moves the slider.
    d.Deckung_AdvLUEdit->setText("40");
    // In Qt setText() does not emit editingFinished(), so the signal that ends typing is sent by
    // hand.
    emit d.Deckung_AdvLUEdit->editingFinished();
    EXPECT_EQ(d.LayerDeckung_AdvTrackBar->Position(), 40);
    EXPECT_EQ(Action().Transparency, 102);
  });
  // 133 is the end of the thumb's travel in a 140 px slider. Positions beyond either end are held
  // to 0 and 100.
  EXPECT_EQ(TSetLayer_Form::PositionAt(133, 140), 100);
  EXPECT_EQ(TSetLayer_Form::PositionAt(500, 140), 100);
  EXPECT_EQ(TSetLayer_Form::PositionAt(-20, 140), 0);
}

TEST_F(FadeDialog, ChosenOperationBlendsTheActionAndTicksItsGroup) {
  DocWithAction();
  // A known start value makes the change to ielXOR below visible.
  NewLayerOperation = ielNormal;
  Fade([&](TSetLayer_Form& d) {
    QAction* header = nullptr;
    // The operations sit in sub-menus; the header is the top-level item that owns the group, and
    // it must be ticked along with the chosen item.
    for (QAction* a : d.Operation_AdvPopupMenu->actions())
      if (a->menu() && a->menu()->objectName() == "LogMod1") header = a;
    ASSERT_NE(header, nullptr);
    blendmenu::FindItem(d.Operation_AdvPopupMenu, ielXOR)->trigger();
    EXPECT_EQ(Action().Operation, ielXOR);
    EXPECT_EQ(NewLayerOperation, ielXOR);
    EXPECT_TRUE(header->isChecked());
    EXPECT_TRUE(blendmenu::FindItem(d.Operation_AdvPopupMenu, ielXOR)->isChecked());
    EXPECT_EQ(d.Operation_AdvGlowButton->Caption(), "Xor");
    // At full opacity each channel is a plain exclusive or: 10 ^ 210 = 216, 20 ^ 220 = 200, 30 ^
    // 230 = 248.
    EXPECT_EQ(Shown(), (TRGB{10 ^ 210, 20 ^ 220, 30 ^ 230}));
  });
}

TEST_F(FadeDialog, EscapeKeepsTheFadeOnTheActionLayerWithoutMerging) {
  DocWithAction();
  Fade([&](TSetLayer_Form& d) {
    d.LayerDeckung_AdvTrackBar->SetPosition(30);
    blendmenu::FindItem(d.Operation_AdvPopupMenu, ielMul)->trigger();
    // Escape hides the dialog with mrCancel, so Fade() skips its own click on Cancel.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), vcl::mrCancel);
  });
  ASSERT_TRUE(doc->templayer) << "Cancel merges nothing";
  EXPECT_EQ(doc->LayerCount(), 2);
  // 30 x 255 / 100 is 76.5, cut to 76. Cancel leaves the changed values in place and does not
  // restore 255 and the old operation.
  EXPECT_EQ(Action().Transparency, 76);
  EXPECT_EQ(Action().Operation, ielMul);
}

TEST_F(FadeDialog, WithoutTempLayerTheCurrentLayerIsFaded) {
  // A channel edit's action layer has another name.
  doc = NewDoc(20, 10, TRGB{10, 20, 30});
  TIEBitmap b(20, 10);
  b.Fill(TRGB{200, 200, 200});
  const int idx = doc->Layers().LayersAdd(b);
  doc->Layers()[idx].Name = "ChannelLayer";
  doc->Layers()[idx].Transparency = 200;
  doc->Layers().SetLayersCurrent(idx);
  Fade([&](TSetLayer_Form& d) {
    EXPECT_EQ(doc->Layers().LayersCurrent(), idx);
    // The layer's 200 would read as 78 %, but the slider is not preset from a layer that is not
    // the action layer. The layer changes only once the slider is moved.
    EXPECT_EQ(d.LayerDeckung_AdvTrackBar->Position(), 100) << "the slider starts where it was designed";
    d.LayerDeckung_AdvTrackBar->SetPosition(40);
    EXPECT_EQ(doc->Layers()[idx].Transparency, 102);
  });
}

TEST_F(FadeDialog, GermanItemsKeepTheirOperations) {
  DocWithAction();
  // The language is switched before the dialog opens, because the dialog takes its captions on
  // opening.
  German();
  Fade([&](TSetLayer_Form& d) {
    vcl::TMenuItem* screen = blendmenu::FindItem(d.Operation_AdvPopupMenu, ielScreen);
    ASSERT_NE(screen, nullptr);
    // Items are identified by Tag, which stays the same in each language while the caption
    // changes.
    EXPECT_EQ(screen->Tag(), 715);
    EXPECT_EQ(blendmenu::ButtonCaption(screen), "Neg.multiplizieren");
    screen->trigger();
    EXPECT_EQ(Action().Operation, ielScreen);
    EXPECT_EQ(d.Operation_AdvGlowButton->Caption(), "Neg.multiplizieren");
  });
}

TEST_F(FadeDialog, PositionComesFromAndGoesToTheSettings) {
  // Top is the y and Left the x coordinate, so the pair is read back as QPoint(99, 77).
  WriteIni("[SetLayer_Form]\nTop=77\nLeft=99\n");
  DocWithAction();
  Fade([&](TSetLayer_Form& d) {
    EXPECT_EQ(d.pos(), QPoint(99, 77));
    d.move(120, 130);
    QTest::mouseClick(d.OK_AdvGlowButton, Qt::LeftButton);
  });
  // Opened only after the dialog has closed, so that it reads the position stored on closing.
  vcl::TIniFile ini(IniFile());
  EXPECT_EQ(ini.ReadInteger("SetLayer_Form", "Top", 0), 130);
  EXPECT_EQ(ini.ReadInteger("SetLayer_Form", "Left", 0), 120);
}

TEST_F(FadeDialog, NothingToFadeWithoutDocument) {
  form->AktionabschwaechenClick(form->Aktionabschwaechen);
  // No handler is installed here; the command must return without asking for a dialog, though it
  // still sets the help topic.
  EXPECT_TRUE(Dialogs().Requests().empty());
  EXPECT_EQ(form->hhTopic, "aktionabschwachen.htm");
}

TEST_F(FadeDialog, MainWindowBrushMenuIsTheSameMenu) {
  QMenu* menu = form->Operation_AdvPopupMenu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(form->Operation_AdvGlowButton->menu(), menu);
  vcl::TMenuItem* lum = blendmenu::FindItem(menu, ielLuminosity);
  ASSERT_NE(lum, nullptr);
  EXPECT_EQ(lum->Tag(), 741);
  lum->trigger();
  EXPECT_EQ(form->brushmod, ielLuminosity);
  EXPECT_TRUE(lum->isChecked());
  EXPECT_FALSE(blendmenu::FindItem(menu, ielNormal)->isChecked());
  // The language system reaches the main window's copy.
  German();
  form->akt_sprache();
  EXPECT_EQ(blendmenu::ButtonCaption(blendmenu::FindItem(menu, ielScreen)), "Neg.multiplizieren");
  // And a user language file, by the items' Tags, in the sub-menus too.
  const QString file = ProgramDir() + "blend.mvs";
  {
    // The inner block closes the file, so its text is on disk before ChangeLan() reads it. Each
    // key is an item's Tag followed by c.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Mervalo_Sprache]\n715c=Raster\n711c=Entweder\n");
  }
  app::ChangeLan(file, form->LanguageEnv());
  EXPECT_EQ(blendmenu::FindItem(menu, ielScreen)->text(), "Raster");
  EXPECT_EQ(blendmenu::FindItem(menu, ielXOR)->text(), "Entweder");
  // A renamed item must still select its own operation, and the button shows the new caption.
  blendmenu::FindItem(menu, ielXOR)->trigger();
  EXPECT_EQ(form->brushmod, ielXOR);
  EXPECT_EQ(form->Operation_AdvGlowButton->Caption(), "Entweder");
}

}  // namespace
