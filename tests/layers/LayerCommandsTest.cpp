// The layer palette's layer commands in the real main window: the new-layer
// command with its sources and dialog, object layers through the settings
// editor (scripted), merge, flatten, delete with their undo steps, moving a
// layer below the background, the layer-move dialog and the ways in.
#include <QApplication>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "app/Childwin.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "app/MainWindowTestSupport.h"
#include "layers/BlendModeMenu.h"
#include "layers/LayerMove_Unit.h"
#include "layers/LayerNameUnit.h"
#include "layers/Layer_option_Unit.h"
#include "platform/ClipboardStore.h"
#include "LayerTestDocs.h"

namespace {

using layerpalette::Hooks;

// Exercises the layer palette's commands on documents in the real main window and checks layers,
// undo steps, captions and messages. A command that opens a dialog blocks until the dialog is
// answered, so a test queues the answer first, with OnNameDialog or the dialog seam, and then
// calls the command. SkipLayerDialog and NewLayerResults are globals shared by the commands, the
// dialog and the tests. Because of that, SetUp puts them back to their defaults before a test
// starts.
class LayerCommands : public mvtest::LayerPaletteWindowTest {
protected:
  void SetUp() override {
    LayerPaletteWindowTest::SetUp();
    // These are globals, so a name, colour or skipped dialog from an earlier test would otherwise
    // decide what the next new layer looks like.
    NewLayerResults = TNewLayerResults();
    SkipLayerDialog = false;
    NewLayerOperation = ielNormal;
  }
  void TearDown() override {
    nameDialog.reset();
    // The clipboard outlives the test, so a picture put there must not be found by the next one.
    platform::ClearClipboardPicture();
    LayerPaletteWindowTest::TearDown();
  }
  // A document of the given size with a white background and red layers at the given places.
  TMDIChild* NewDoc(int w, int h, std::initializer_list<QRect> layers = {}) {
    TMDIChild* c = mvtest::AdoptLayerDoc(*form, w, h, layers);
    palette->RefreshLayerControls();
    return c;
  }
public:
  // The new-layer dialog answered: the edit runs on it, then OK is clicked.
  void OnNameDialog(std::function<void(TLayerName_Form&)> edit, bool ok = true) {
    // Both arguments are captured by value, because the handler runs later, when OnNameDialog has
    // long returned.
    Dialogs().Handle([edit, ok](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TLayerName_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      vcl::TDialogAnswer a;
      if (!d) return a;
      if (edit) edit(*d);
      // The real button is clicked so that the dialog's own OK code runs; the answer's result is
      // set separately, since that is what the waiting command receives.
      if (ok) d->OK_AdvGlowButton->click();
      a.result = ok ? vcl::mrOk : vcl::mrCancel;
      return a;
    });
  }

protected:
  TLayer_Option_Form& P() { return *palette; }
  std::unique_ptr<TLayerName_Form> nameDialog;
};

// Chooses a blend mode through its menu item, as a user would. The found item is used unchecked,
// so op must be one that the menu offers.
void Blend(TLayerName_Form& d, TIERenderOperation op) { blendmenu::FindItem(d.Operation_AdvPopupMenu, op)->trigger(); }

TEST_F(LayerCommands, EachSourceGivesItsOpacityBlendTagNameAndPlace) {
  struct Case {
    const char* what;
    // The command tells its sources apart by the sender object, so a case hands over the menu item
    // and not a source code.
    std::function<QObject*(TLayer_Option_Form&)> sender;
    std::function<void(LayerCommands&)> answer;  // the dialog, or SkipLayerDialog
    // On the 0 to 255 scale, not in percent: 40 typed into the dialog becomes Trunc(40 x 2.55) =
    // 102.
    int opacity;
    TIERenderOperation op;
    const char* name;
    QPoint pos;
    int alpha;  // of the new layer's first pixel
  } cases[] = {
      {"Ctrl+J on opacity 128", [](TLayer_Option_Form& p) { return p.copyLayer_MenuItem; },
       [](LayerCommands&) {
         // With the dialog skipped, the name comes from what is already in NewLayerResults, so it
         // is planted here.
         NewLayerResults.Name = "Vorige";
         SkipLayerDialog = true;
       },
       127, ielNormal, "Vorige", {0, 0}, 255},
      {"duplicate through the dialog at 40 %", [](TLayer_Option_Form& p) { return p.copyLayer_MenuItem; },
       [](LayerCommands& t) {
         t.OnNameDialog([](TLayerName_Form& d) {
           d.Deckung_AdvLUEdit->setText("40");
           Blend(d, ielMul);
           d.AdvEdit1->setText("Kopie");
         });
       },
       102, ielMul, "Kopie", {0, 0}, 255},
      {"a new layer keeps 255 and normal, aligned to the layer below", [](TLayer_Option_Form& p) { return p.NewLayer_Menuitem; },
       [](LayerCommands& t) {
         t.OnNameDialog([](TLayerName_Form& d) {
           // Opacity and blend mode are set to unusual values on purpose: a plain new layer is
           // expected to ignore both.
           d.Deckung_AdvLUEdit->setText("40");
           Blend(d, ielMul);
           d.Back_AdvColorSelector->ChooseColor(0x00FF00);
         });
       },
       255, ielNormal, "Ebene 2", {200, 150}, 255},
      {"leere Ebene beats the duplicate", [](TLayer_Option_Form& p) { return p.copyLayer_MenuItem; },
       [](LayerCommands& t) { t.OnNameDialog([](TLayerName_Form& d) { d.Back_AdvColorSelector->ChooseNoFill(); }); },
       255, ielNormal, "Ebene 2", {200, 150}, 0},
      {"from the background", [](TLayer_Option_Form& p) { return p.layervonHintergrund_menuitem; },
       [](LayerCommands& t) { t.OnNameDialog(nullptr); }, 255, ielNormal, "Ebene 2", {200, 150}, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The existing layer sits away from the origin, so a new layer aligned to it at (200, 150)
    // cannot be confused with one placed at (0, 0).
    TMDIChild* doc = NewDoc(400, 300, {QRect(200, 150, 20, 10)});
    // Whole percents cannot give 128: 50 percent is 127 and 51 percent is 130. The 127 expected in
    // the first case therefore shows that the duplicate does not simply copy the raw value.
    doc->Layers()[1].Transparency = 128;
    const int before = doc->LayerCount();
    // The answer has to be in place before the command, which runs the dialog to its end before it
    // returns.
    c.answer(*this);
    P().addLayer_MenuButtonClick(c.sender(P()));
    ASSERT_EQ(doc->LayerCount(), before + 1);
    const TIELayer& l = doc->Layers().CurrentLayer();
    // The new layer goes on top of the stack and becomes the current one.
    EXPECT_EQ(doc->Layers().LayersCurrent(), doc->LayerCount() - 1);
    EXPECT_EQ(l.Transparency, c.opacity);
    EXPECT_EQ(l.Operation, c.op);
    EXPECT_EQ(l.Tag, layerpalette::kTagNewLayer);
    EXPECT_EQ(l.Name, c.name);
    EXPECT_EQ(QPoint(l.PosX, l.PosY), c.pos);
    EXPECT_EQ(l.Bitmap().Alpha(0, 0), c.alpha);
    // The flag holds for one command, which clears it again; whoever wants the next dialog skipped
    // has to set it anew.
    EXPECT_FALSE(SkipLayerDialog);
    EXPECT_EQ(doc->Proc().UndoCaptions(0), "Neue Ebene");
    EXPECT_EQ(P().StatusBar1->PanelText(0), "Ebeneneigenschaften mit \"Shift + Doppelklick\" änderbar !");
    EXPECT_EQ(CurLyrSlot, 0);
    // Clearing the flag lets the document close without unsaved changes to ask about.
    doc->Changed = false;
    doc->close();
  }
}

TEST_F(LayerCommands, ANewLayerIsFilledWithTheDialogsColourOrGrey) {
  TMDIChild* doc = NewDoc(40, 30);
  // Dialog colours hold red in the lowest byte, so 0x0000FF is red and arrives in the bitmap as
  // (255, 0, 0).
  OnNameDialog([](TLayerName_Form& d) { d.Back_AdvColorSelector->ChooseColor(0x0000FF); });
  P().addLayer_MenuButtonClick(P().addLayer_MenuButton);
  EXPECT_EQ(doc->Layers()[1].Bitmap().Pixel(5, 5), CreateRGB(255, 0, 0));
  OnNameDialog([](TLayerName_Form& d) {
    d.Back_AdvColorSelector->ChooseColor(0x0000FF);
    // The box replaces the chosen colour with a fixed middle grey. It does not convert it: the
    // brightness of pure red would come out near 76, not 128.
    d.Gray_AdvCheckBox->setChecked(true);
  });
  P().addLayer_MenuButtonClick(P().NewLayer_Menuitem);
  EXPECT_EQ(NewLayerResults.Color, 0x808080u);
  EXPECT_EQ(doc->Layers()[2].Bitmap().Pixel(5, 5), CreateRGB(128, 128, 128));
  // Cancel in the dialog: nothing.
  OnNameDialog(nullptr, false);
  P().addLayer_MenuButtonClick(P().NewLayer_Menuitem);
  EXPECT_EQ(doc->LayerCount(), 3);
  // A pending pasted selection refuses the command.
  doc->SelPaste = true;
  // The refusal shows a message box, which needs its own answer before the command is called.
  Dialogs().Answer(vcl::mrOk);
  P().addLayer_MenuButtonClick(P().NewLayer_Menuitem);
  EXPECT_EQ(Dialogs().Texts().last(), "Selektionsebene erst einfügen oder löschen !");
  EXPECT_EQ(doc->LayerCount(), 3);
  doc->SelPaste = false;
}

TEST_F(LayerCommands, FromTheClipboardNearTheScrolledViewAndFromASelection) {
  TMDIChild* doc = NewDoc(2000, 1500);
  QImage pic(30, 20, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  ASSERT_TRUE(platform::PutClipboardPicture(pic));
  doc->ImageEnVect->SetZoom(200);
  doc->ImageEnVect->SetViewXY(300, 100);
  // Checks that the view took the offset unclamped, since the expected position below is computed
  // from it.
  ASSERT_EQ(doc->ImageEnVect->ViewX(), 300);
  SkipLayerDialog = true;
  P().addLayer_MenuButtonClick(P().LayervonClipboard_menuitem);
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(doc->Layers()[1].PosX, 170);  // Trunc(300 / 2) + 20
  // The offset counts screen pixels at 200 percent zoom, so vertically Trunc(100 / 2) + 20 = 70.
  EXPECT_EQ(doc->Layers()[1].PosY, 70);
  EXPECT_EQ(doc->Layers()[1].Bitmap().Pixel(1, 1), CreateRGB(0, 0, 255));
  // No selection: nothing is made, no step.
  const int steps = doc->UndoCount();
  // Set again because the clipboard command has used the flag up.
  SkipLayerDialog = true;
  P().addLayer_MenuButtonClick(P().SelectionLayer_menuitem);
  EXPECT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(doc->UndoCount(), steps);
}

TEST_F(LayerCommands, ObjectLayersGoThroughTheSettingsEditor) {
  std::vector<bool> editorCalls;
  bool keep = true;
  // Takes the place of the modal settings editor: it records whether it was called for a change or
  // a new layer, and returns keep, where false means cancelled. It refers to locals of this test,
  // so it must not be called once the test has ended.
  Hooks().RunLayerSettingsEditor = [&](bool layerchange) {
    editorCalls.push_back(layerchange);
    return keep;
  };
  form->DefLayText = "Neuer Text";
  TMDIChild* doc = NewDoc(400, 300, {QRect(0, 0, 10, 10)});
  P().NewOrChange_Layer("Text", 0);
  ASSERT_EQ(doc->LayerCount(), 3);
  const TIELayer& text = doc->Layers()[2];
  EXPECT_EQ(text.Kind(), ielkText);
  EXPECT_EQ(QPoint(text.PosX, text.PosY), QPoint(160, 160));
  EXPECT_EQ(text.Width, 350);
  EXPECT_GT(text.Height, 0);
  EXPECT_TRUE(text.Vector().AutoSize);
  EXPECT_EQ(text.Vector().Text, "Neuer Text");
  EXPECT_EQ(text.Name, "TextEbene 2");
  EXPECT_EQ(text.Tag, layerpalette::kTagObjectLayer);
  // One call so far, with false, which stands for a layer that was just created.
  EXPECT_EQ(editorCalls, std::vector<bool>{false});
  P().NewOrChange_Layer("Line", 0);
  const TIELayer& line = doc->Layers()[3];
  EXPECT_EQ(line.Kind(), ielkLine);
  EXPECT_EQ(line.Rect(), QRect(100, 100, 150, 10));
  EXPECT_EQ(line.Name, "LinienEbene 3");
  // Cancel: the new layer goes, no Tag is given, and no step stays.
  keep = false;
  const int steps = doc->UndoCount();
  P().NewOrChange_Layer("Shape", 0);
  // Still the background, the red layer, the text and the line: the shape was added for the editor
  // and taken out again.
  EXPECT_EQ(doc->LayerCount(), 4);
  EXPECT_EQ(doc->UndoCount(), steps);
  // "Change" works on the current layer; its Tag becomes 5000 even on Cancel.
  doc->Layers().SetLayersCurrent(1);
  P().NewOrChange_Layer("Change", 1);
  // True tells the editor that an existing layer is being changed, so a Cancel must not remove it.
  EXPECT_EQ(editorCalls.back(), true);
  EXPECT_EQ(doc->LayerCount(), 4);
  EXPECT_EQ(doc->Layers()[1].Tag, layerpalette::kTagObjectLayer);
  // "Simple Text": no editor, placed by the view and the layer count.
  const size_t asked = editorCalls.size();
  P().NewOrChange_Layer("Simple Text", 0);
  // keep is still false here, so an editor call would show in the count and would also have
  // removed the layer again.
  EXPECT_EQ(editorCalls.size(), asked);
  const TIELayer& simple = doc->Layers()[4];
  EXPECT_EQ(simple.Name, "Simple TextEbene 4");
  EXPECT_EQ(QPoint(simple.PosX, simple.PosY), QPoint(25, 25));
  EXPECT_EQ(simple.Tag, layerpalette::kTagObjectLayer);
  EXPECT_FALSE(simple.Locked);
}

TEST_F(LayerCommands, MergeFlattenAndDeleteAreOneUndoStepEach) {
  TMDIChild* doc = NewDoc(40, 30, {QRect(0, 0, 10, 10), QRect(20, 10, 10, 10)});
  // Merging joins the current layer with the one below it, here 2 into 1, which is where the "1+2"
  // in the caption and the name comes from.
  doc->Layers().SetLayersCurrent(2);
  P().Merge_AdvGlowMenuButtonClick();
  ASSERT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Ebene_einfügen1+2");
  EXPECT_EQ(doc->Layers()[1].Name, "Ebene 1+2");
  // The merge replaces two layers by one, yet a single undo has to bring both back.
  doc->Proc().UndoAndSaveRedo();
  EXPECT_EQ(doc->LayerCount(), 3);

  // Flatten the visible layers: one Undo brings the hidden one back too.
  doc->Layers()[1].Visible = false;
  P().sichtbareEbenenaufHintergrundreduzierenClick();
  ASSERT_EQ(doc->LayerCount(), 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Einfügen_sichtbare_Ebenen");
  EXPECT_TRUE(doc->Layers()[0].Locked);
  doc->Proc().UndoAndSaveRedo();
  ASSERT_EQ(doc->LayerCount(), 3);
  // The undo restores the layer's state as well as the layer: it returns hidden, as it was before
  // flattening.
  EXPECT_FALSE(doc->Layers()[1].Visible);

  // Delete is a step too: the older steps stay.
  doc->Proc().SaveUndoCaptioned("Vorher");
  // The step saved just before gives the list something older to lose. Comparing with this count
  // shows that deleting adds to the list and does not start it afresh.
  const int steps = doc->UndoCount();
  doc->Layers().SetLayersCurrent(2);
  P().LayerDelete_AdvGlowButtonClick();
  EXPECT_EQ(doc->LayerCount(), 2);
  EXPECT_EQ(doc->UndoCount(), steps + 1);
  doc->Proc().UndoAndSaveRedo();
  EXPECT_EQ(doc->LayerCount(), 3);
  EXPECT_EQ(doc->UndoCount(), steps);
  // The background cannot go.
  doc->Layers().SetLayersCurrent(0);
  // Deleting layer 0 ends in a message box, so its answer is queued before the click.
  Dialogs().Answer(vcl::mrOk);
  P().LayerDelete_AdvGlowButtonClick();
  EXPECT_EQ(Dialogs().Texts().last(), "Hintergrund Ebene kann nicht gelöscht werden !!!");
  EXPECT_EQ(doc->LayerCount(), 3);
}

TEST_F(LayerCommands, FlattenAllDropsOnlyALayeredExtensionFromTheCaption) {
  // The upper-case extension must be recognised too, while "alien.png" holds the same letters
  // inside the name, where a plain text search would wrongly cut.
  for (auto [caption, after] : {std::pair{"/tmp/BILD.IEN", "/tmp/BILD"}, std::pair{"/tmp/alien.png", "/tmp/alien.png"}}) {
    // The layer hangs 5 pixels over the left edge, so flattening also has to cope with a part
    // outside the picture.
    TMDIChild* doc = NewDoc(40, 30, {QRect(-5, 2, 10, 10)});
    doc->SetCaption(caption);
    P().EbenenaufHintergrundreduzierenClick();
    EXPECT_EQ(doc->LayerCount(), 1);
    EXPECT_EQ(doc->Caption(), after);
    EXPECT_EQ(doc->Proc().UndoCaptions(0), "Alle_Ebenen_einfügen");
    doc->Changed = false;
    doc->close();
  }
}

TEST_F(LayerCommands, BackOnLayerOneMakesItTheBackgroundAndThePictureFollows) {
  TMDIChild* doc = NewDoc(400, 300, {QRect(10, 10, 100, 50), QRect(0, 0, 20, 20)});
  doc->Layers().SetLayersCurrent(1);
  // Moving layer 1 down swaps it with layer 0, and whichever layer lies at index 0 counts as the
  // background.
  P().LayerBack_AdvGlowButtonClick();
  EXPECT_EQ(doc->Layers()[0].Name, "Ebene 1");
  EXPECT_EQ(doc->Layers()[1].Name, "Hintergrund");
  // The picture takes its size from layer 0, so the width falls from 400 to the moved layer's 100.
  EXPECT_EQ(doc->PictureWidth(), 100);
  EXPECT_EQ(doc->Layers().LayersCurrent(), 0);
  // Forward puts it back.
  P().Layerforward_AdvGlowButtonClick();
  EXPECT_EQ(doc->PictureWidth(), 400);
}

TEST_F(LayerCommands, ConvertPositionZeroAndTheBackgroundRenamed) {
  TMDIChild* doc = NewDoc(100, 80);
  TIELayer shape(ielkShape);
  shape.PosX = 10;
  shape.PosY = 12;
  shape.Width = 30;
  shape.Height = 20;
  shape.Effects.FillColor = 0x0000FF;
  // The shape goes straight into the list, not through the palette, and the convert command below
  // relies on the added layer being the current one.
  doc->Layers().LayersAdd(shape);
  P().EbeneineinfacheEbenekonvertieren1Click();
  EXPECT_TRUE(doc->Layers()[1].IsImageLayer());
  EXPECT_EQ(doc->Layers()[1].Rect(), QRect(10, 12, 30, 20));
  P().PosX0Y0Layer_AdvGlowButtonClick();
  EXPECT_EQ(doc->Layers()[1].Rect().topLeft(), QPoint(0, 0));
  doc->Layers().SetLayersCurrent(0);
  // The selection was changed in the list behind the palette's back, so the menu items need this
  // refresh before their state can be checked.
  P().RefreshLayerControls();
  EXPECT_TRUE(P().HintergrundinEbenendern1->isEnabled());
  P().HintergrundinEbenendern1Click();
  EXPECT_EQ(doc->Layers()[0].Name, "Ebene 0");
  // The command updates the menu itself, without a refresh from the test: once converted, the
  // layer cannot be converted a second time.
  EXPECT_FALSE(P().HintergrundinEbenendern1->isEnabled());
}

TEST_F(LayerCommands, NewLayerDialogProposesTheCountGreyAndEscCancels) {
  TMDIChild* doc = NewDoc(40, 30, {QRect(0, 0, 5, 5), QRect(0, 0, 5, 5)});
  TLayerName_Form* d = P().NameDialog();
  // Called directly, because the dialog is not shown here and would not be activated by itself.
  d->FormActivate();
  // The proposed number is the present layer count: background plus two layers makes 3.
  EXPECT_EQ(d->AdvEdit1->text(), "Ebene 3");
  d->Deckung_AdvLUEdit->setText("");
  // An empty opacity field reads as 0 and is not an error.
  EXPECT_EQ(d->Opacity(), 0);
  d->Back_AdvColorSelector->ChooseNoFill();
  EXPECT_EQ(d->Back_AdvColorSelector->Text(), "ohne");
  d->Back_AdvColorSelector->ChooseColor(0x123456);
  EXPECT_TRUE(d->Back_AdvColorSelector->Text().isEmpty());
  // Shown for real: Esc gives Cancel and no layer.
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    // The dialog is really shown so that the key press passes through its normal Esc handling; the
    // answer is then derived from the result it left.
    rq.dialog->show();
    QTest::keyClick(rq.dialog, Qt::Key_Escape);
    vcl::TDialogAnswer a;
    a.result = rq.dialog->result() == QDialog::Accepted ? vcl::mrOk : vcl::mrCancel;
    return a;
  });
  P().addLayer_MenuButtonClick(P().NewLayer_Menuitem);
  EXPECT_EQ(doc->LayerCount(), 3);
}

TEST_F(LayerCommands, LayerMoveDialogMovesAtOnceAndShowsThePlaceAgain) {
  TMDIChild* doc = NewDoc(40, 30, {QRect(5, 6, 10, 10)});
  TLayerMove_Form move;
  // The dialog asks for the canvas through this function, so it can be tested without the palette.
  move.Canvas = [doc] { return doc->ImageEnVect; };
  move.FormActivate();
  EXPECT_EQ(move.Left_AdvSpinEdit->value(), 5);
  // Changing the value is enough, there is no OK to press; a negative place, left of the picture,
  // is allowed.
  move.Left_AdvSpinEdit->setValue(-20);
  EXPECT_EQ(doc->Layers()[1].PosX, -20);
  EXPECT_EQ(doc->Layers()[1].PosY, 6);
  // Activation reads the place from the layer again, so the dialog shows where the layer is now
  // and not where it first was.
  move.FormActivate();
  EXPECT_EQ(move.Left_AdvSpinEdit->value(), -20);
  move.PosX0Y0Layer_AdvGlowButtonClick();
  EXPECT_EQ(doc->Layers()[1].Rect().topLeft(), QPoint(0, 0));
  // The button has to reset the fields along with the layer, or the next change of one field would
  // work from an old value of the other.
  EXPECT_EQ(move.Top_AdvSpinEdit->value(), 0);
  // None of these moves leaves an undo step.
  EXPECT_EQ(doc->UndoCount(), 0);
}

TEST_F(LayerCommands, ReachedFromTheButtonsMenusDropsAndCtrlJ) {
  TMDIChild* doc = NewDoc(40, 30, {QRect(0, 0, 10, 10)});
  OnNameDialog(nullptr);
  QTest::mouseClick(P().addLayer_MenuButton, Qt::LeftButton);
  EXPECT_EQ(doc->LayerCount(), 3);
  // Ctrl+J in the list and in the document window: duplicates without the dialog.
  const size_t asked = Dialogs().Requests().size();
  // The key goes to the list, which must handle it without the name dialog; the unchanged request
  // count below proves that.
  QTest::keyClick(P().IELayerMView1, Qt::Key_J, Qt::ControlModifier);
  EXPECT_EQ(doc->LayerCount(), 4);
  doc->ImageEnVect->setFocus();
  // The way in used from the document window, called directly with the focus on the canvas.
  app::LayerPaletteDuplicate();
  EXPECT_EQ(doc->LayerCount(), 5);
  EXPECT_EQ(Dialogs().Requests().size(), asked);
  // The merge menu and the pop-up menu carry their items with their Tags.
  EXPECT_EQ(P().Ebenemitdarunterliegenderverbinden->Tag(), 1049);
  EXPECT_EQ(P().Ebeneloeschen1->Tag(), 1052);
  EXPECT_EQ(P().copyLayer_MenuItem->Tag(), 613);
  EXPECT_FALSE(P().NewSpaceLayer_MenuItem->isVisible());
  P().Ebeneloeschen1->trigger();
  EXPECT_EQ(doc->LayerCount(), 4);
  // A layer dropped on the delete button goes; foreign data is refused.
  QMimeData ours, foreign;
  // Both drops carry the same text "1" and differ just in their MIME type, so it is the type that
  // decides what is accepted.
  ours.setData(TLayer_Option_Form::LayerMimeType, "1");
  foreign.setText("1");
  EXPECT_TRUE(P().LayerDelete_AdvGlowButton->acceptDrops());
  EXPECT_FALSE(P().DropOn(P().LayerDelete_AdvGlowButton, &foreign));
  // A refused drop must leave the layers alone, not merely return false.
  EXPECT_EQ(doc->LayerCount(), 4);
  EXPECT_TRUE(P().DropOn(P().LayerDelete_AdvGlowButton, &ours));
  EXPECT_EQ(doc->LayerCount(), 3);
  // The list's rows carry our type when dragged.
  EXPECT_TRUE(P().IELayerMView1->dragEnabled());
}

}  // namespace
