// The main window's layer commands in the real window: merges with their
// undo captions, reduce to a new layer, the pop-up duplicate, the opacity
// track bar, the three places of the lock state, the rotate guard, deleting
// all layers, and the commands reached through the menus.
#include <QAction>
#include <QMenu>
#include <memory>

#include "app/Childwin.h"
#include "app/CommandTable.h"
#include "app/Imageprocessing_Unit.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "app/MainWindowTestSupport.h"
#include "layers/Layer_option_Unit.h"
#include "layers/LayerSettings_Unit.h"
#include "layers/TextLayer_Unit.h"
#include "vcl/Timers.h"
#include <QApplication>
#include "imagepack/IEShapes.h"
#include "LayerTestDocs.h"

namespace {

// Drives the layer commands in a real main window with the layer palette bound to it. NewDoc
// supplies the current document, then a test either fires a menu action by its object name or
// calls the form's handler directly. The outcome is read from the layer stack, the undo captions,
// the controls and the recorded dialog texts. Layer 0 is the background and the red layers start
// at 1. A dialog's answer has to be queued before the command that opens it, because the dialog
// runs inside that call.
class MainWindowLayers : public mvtest::LayerPaletteWindowTest {
protected:
  // Refreshes the palette after the adoption, so that its controls match the new layers before a
  // test acts on them.
  TMDIChild* NewDoc(std::initializer_list<QRect> layers = {}, int w = 60, int h = 40) {
    TMDIChild* c = mvtest::AdoptLayerDoc(*form, w, h, layers);
    palette->RefreshLayerControls();
    return c;
  }
  // Gives null for an unknown name, so callers check the result before using it.
  QAction* Item(const char* name) { return form->findChild<QAction*>(QString::fromLatin1(name)); }
  // The enabled check keeps a test from running a command that the user could not click. A failed
  // ASSERT leaves only this helper; the calling test goes on with its next line.
  void Trigger(const char* name) {
    QAction* a = Item(name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
  }
};

TEST_F(MainWindowLayers, AllLayersMergedIntoOneLockedLayerAsOneStep) {
  TMDIChild* c = NewDoc({QRect(5, 5, 10, 10), QRect(20, 5, 10, 10)});
  Trigger("alleEbeneneinfgen2");
  ASSERT_EQ(c->Layers().LayersCount(), 1);
  EXPECT_TRUE(c->Layers()[0].Locked);
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("Alle Ebenen fest einfügen"));
  // (7, 7) lies in the first red layer, which covers 5 to 14 both ways, so red here shows that the
  // layer was painted into the background and not just dropped.
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(7, 7), CreateRGB(255, 0, 0));
  c->Proc().Undo();
  // A single Undo brings back the background and both layers, so the merge has saved one step and
  // not one per layer.
  EXPECT_EQ(c->Layers().LayersCount(), 3);
}

TEST_F(MainWindowLayers, SelectedObjectsArePaintedWithTheNumberedCaption) {
  TMDIChild* c = NewDoc({QRect(5, 5, 10, 10)});
  // Two steps are saved beforehand, and the caption of the merge then ends in 3.
  c->Proc().SaveUndoCaptioned(QStringLiteral("eins"));
  c->Proc().SaveUndoCaptioned(QStringLiteral("zwei"));
  TIEVObject o;
  o.Kind = iekBOX;
  o.Left = 30;
  o.Top = 10;
  o.Width = o.Height = 10;
  // These colours carry red in the low byte: 0x0000FF comes out as CreateRGB(255, 0, 0) in the
  // picture.
  o.PenColor = 0x0000FF;
  o.BrushColor = 0x0000FF;
  o.BrushStyle = Qt::SolidPattern;
  const int h = c->ImageEnVect->AddNewObject(o);
  // The command works on selected objects, so adding the box is not enough; its handle must be
  // selected too.
  c->ImageEnVect->AddSelObject(h);
  form->Merge_all_layer_MenuItemClick();
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("Alle Obj. fest einfügen3"));
  EXPECT_EQ(c->ImageEnVect->ObjectsCount(), 0);
  EXPECT_EQ(c->Layers().LayersCount(), 2);  // the layers stay
  // The box covers x 30 to 39 and y 10 to 19. The red layer ends at x 14, so red at (35, 15) can
  // only come from the object.
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(35, 15), CreateRGB(255, 0, 0));
}

TEST_F(MainWindowLayers, MergeTakesTheSelectedLayersFromTheTopDown) {
  TMDIChild* c = NewDoc({QRect(0, 0, 10, 10), QRect(10, 0, 10, 10), QRect(20, 0, 10, 10)});
  TIELayerList& l = c->Layers();
  // Gives the three layers different colours, so that each pixel checked below tells which layer
  // it came from.
  l[2].Bitmap().Fill(CreateRGB(0, 255, 0));
  l[3].Bitmap().Fill(CreateRGB(0, 0, 255));
  // Selects layers 1 and 3 with a gap between them. Taking 3 first leaves index 1 valid; the other
  // way round, removing 1 would shift 3 down to 2.
  l[1].Selected = l[3].Selected = true;
  l.SetLayersCurrent(3);
  Trigger("merge_Layer1");
  ASSERT_EQ(l.LayersCount(), 2);
  EXPECT_EQ(l[1].Name, QStringLiteral("Ebene 2"));
  EXPECT_EQ(l[0].Bitmap().Pixel(5, 5), CreateRGB(255, 0, 0));
  EXPECT_EQ(l[0].Bitmap().Pixel(25, 5), CreateRGB(0, 0, 255));
  // Still white, because the green layer over this place was not selected and stays a layer of its
  // own.
  EXPECT_EQ(l[0].Bitmap().Pixel(15, 5), CreateRGB(255, 255, 255));
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("Ebene fest einfügen"));
}

TEST_F(MainWindowLayers, AfterAMergeALayerOutsideTheTopLeftGoesToTheOrigin) {
  TMDIChild* c = NewDoc({QRect(0, 0, 10, 10), QRect(-5, -3, 10, 10)});
  c->Layers().SetLayersCurrent(1);
  form->Merge_Layer_MenuItemClick();
  ASSERT_EQ(c->Layers().LayersCount(), 2);
  c->Layers().SetLayersCurrent(1);
  // The layer that began at (-5, -3) now has index 1. It gets a new place left of the edge, so the
  // next call has something to correct whatever the first merge did to it.
  c->Layers().CurrentLayer().PosX = -4;
  c->Layers().CurrentLayer().Selected = false;
  // Merging needs the background not to be current; a single-channel edit merges no layers.
  EditChannel = QLatin1Char('G');
  form->Merge_Layer_MenuItemClick();
  EXPECT_EQ(c->Layers().LayersCount(), 2);
  // The move to the origin does not depend on a merge: the layer count stays 2, yet PosX goes from
  // -4 to 0.
  EXPECT_EQ(c->Layers().CurrentLayer().PosX, 0);
  EditChannel = QLatin1Char('A');
}

TEST_F(MainWindowLayers, VisibleLayersReducedToANewTopLayer) {
  TMDIChild* c = NewDoc({QRect(0, 0, 10, 10), QRect(20, 0, 10, 10)});
  c->Layers()[2].Visible = false;
  Trigger("sichtbareEbenenzuneuerEbenereduzieren1");
  ASSERT_EQ(c->Layers().LayersCount(), 4);
  const TIELayer& top = c->Layers()[3];
  // The name spans the indexes 0 to 2 although layer 2 is hidden and left out of the picture. The
  // source layers stay, so the new one is the fourth, at index 3.
  EXPECT_EQ(top.Name, QStringLiteral("Ebene0-2"));
  EXPECT_EQ(top.Bitmap().Pixel(5, 5), CreateRGB(255, 0, 0));
  EXPECT_EQ(top.Bitmap().Pixel(25, 5), CreateRGB(255, 255, 255));  // the hidden layer is not in it
  EXPECT_EQ(c->Layers()[1].Name, QStringLiteral("Ebene 1"));
}

TEST_F(MainWindowLayers, PopUpDuplicateGoesTwentyFivePixelsLower) {
  // The layer starts just below the 40 pixel high picture. The copy still goes 25 further down, to
  // 40 + 25 = 65, and is not pulled back inside.
  TMDIChild* c = NewDoc({QRect(12, 40, 10, 10)});
  c->Layers().SetLayersCurrent(1);
  Trigger("Ebeneduplizieren1");
  ASSERT_EQ(c->Layers().LayersCount(), 3);
  EXPECT_EQ(QPoint(c->Layers()[2].PosX, c->Layers()[2].PosY), QPoint(12, 65));
  c->SelPaste = true;
  // Calls the handler itself, so that its own check of SelPaste has to stop the copy, not a
  // disabled menu item.
  form->Ebeneduplizieren1Click();
  EXPECT_EQ(c->Layers().LayersCount(), 3);
  c->SelPaste = false;
}

TEST_F(MainWindowLayers, OpacityTrackBarHintAndQuickMaskLimit) {
  TMDIChild* c = NewDoc({QRect(0, 0, 10, 10)});
  form->Transparent_AdvTrackBar->setEnabled(true);
  form->Transparent_AdvTrackBar->SetPosition(128);
  // 128 of 255 is 50.2 %, shown as 50.
  EXPECT_EQ(form->Transparent_AdvTrackBar->Hint(), QStringLiteral("Deckung = 50%"));
  EXPECT_EQ(palette->obj_deckung_edit->text(), QStringLiteral("50 %"));
  EXPECT_EQ(form->object_tr, 128);
  form->quickmaskdraw = true;
  c->Layers().SetLayersCurrent(1);
  // The change is handled inside SetPosition, so the quick mask flag and the current layer must be
  // set before it. 230 is cut to 200, and the bar, the layer and object_tr must all end up with
  // the cut value.
  form->Transparent_AdvTrackBar->SetPosition(230);
  EXPECT_EQ(form->Transparent_AdvTrackBar->Position(), 200);
  EXPECT_EQ(c->Layers()[1].Transparency, 200);
  EXPECT_EQ(form->object_tr, 200);
  form->quickmaskdraw = false;
}

TEST_F(MainWindowLayers, TheLockStateIsTheSameInAllThreePlaces) {
  TMDIChild* c = NewDoc({QRect(0, 0, 10, 10)});
  c->Layers().SetLayersCurrent(1);
  palette->RefreshLayerControls();
  struct Step {
    const char* what;
    std::function<void()> run;
    bool locked;
  };
  // The steps build on each other and must keep their order. The first expected value is worked
  // out while the array is built, before any step has run, so it is the opposite of the starting
  // state. The second step toggles that back to unlocked.
  const Step steps[] = {
      {"menu item checked", [&] { Trigger("SetLayerFix_MenuItem"); }, !form->SetLayerFix_MenuItem->isChecked()},
      {"pop-up item", [&] { Trigger("SetLayerFix_MenuItem1"); }, false},
      {"button down", [&] {
         // SetDown only sets the button's state; the handler is called by hand to stand for the
         // mouse being released.
         form->LyrsMove_AdvGlowButton->SetDown(false);
         form->LyrsMove_AdvGlowButtonMouseUp();
       }, true},
      {"button up", [&] {
         form->LyrsMove_AdvGlowButton->SetDown(true);
         form->LyrsMove_AdvGlowButtonMouseUp();
       }, false},
      {"all locked", [&] {
         // The handler is called by hand because setChecked does not send QAction's triggered
         // signal. The state has to be set first.
         form->LockAll_layer->setChecked(true);
         form->LockAll_layerClick(form->LockAll_layer);
       }, true},
      {"all movable", [&] {
         form->LockAll_layer->setChecked(false);
         form->LockAll_layerClick(form->LockAll_layer);
       }, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.run();
    EXPECT_EQ(c->Layers()[1].Locked, s.locked);
    EXPECT_EQ(form->SetLayerFix_MenuItem->isChecked(), s.locked);
    EXPECT_EQ(form->SetLayerFix_MenuItem1->isChecked(), s.locked);
    // Both buttons show the opposite of the lock: pressed means that the layer can be moved.
    EXPECT_EQ(form->LyrsMove_AdvGlowButton->Down(), !s.locked);
    EXPECT_EQ(palette->LayerNotFix_AdvGlowButton->Down(), !s.locked);
  }
}

TEST_F(MainWindowLayers, EffectTextLayersAreNotTurnedHere) {
  TMDIChild* c = NewDoc({QRect(0, 0, 10, 10)});
  c->Layers().SetLayersCurrent(1);
  for (const char* name : {"FxText", "FXText", "FXTextLayer"}) {
    // Each round starts with a locked layer and a checked item, so a lock that is still set
    // afterwards shows that the command refused. The layer's name alone makes the difference, in
    // three spellings.
    c->Layers()[1].Name = QString::fromLatin1(name);
    c->Layers()[1].Locked = true;
    form->Ebenendrehbar1->setChecked(true);
    Dialogs().Answer(vcl::mrOk);
    form->Ebenendrehbar1Click();
    EXPECT_EQ(Dialogs().Texts().last(),
              QStringLiteral("FX-Text Layer kann so nicht gedreht werden, Drehung im FX-Formular benutzen !"));
    EXPECT_TRUE(c->Layers()[1].Locked) << name;
  }
  c->Layers()[1].Name = QStringLiteral("Ebene 1");
  form->Ebenendrehbar1Click();
  // Under an ordinary name the same call goes through, and making the layer turnable also unlocks
  // it.
  EXPECT_FALSE(c->Layers()[1].Locked);
  EXPECT_TRUE(form->Ebenedrehbar_MenuItem1->isChecked());
  EXPECT_TRUE(palette->Layerrotate_AdvGlowButton->Down());
  // The pop-up item drives the main item.
  Trigger("Ebenedrehbar_MenuItem1");
  EXPECT_FALSE(form->Ebenendrehbar1->isChecked());
}

TEST_F(MainWindowLayers, DeletingAllLayersCanBeUndone) {
  TMDIChild* c = NewDoc({QRect(0, 0, 10, 10), QRect(10, 0, 10, 10)});
  Trigger("alleEbenenloeschen1");
  // The background is not deleted. It also becomes the current layer, since an index above 0 would
  // point at nothing.
  EXPECT_EQ(c->Layers().LayersCount(), 1);
  EXPECT_EQ(c->Layers().LayersCurrent(), 0);
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("alle Ebenen löschen"));
  c->Proc().Undo();
  EXPECT_EQ(c->Layers().LayersCount(), 3);
}

TEST_F(MainWindowLayers, GuardsOfTheSmallCommands) {
  TMDIChild* c = NewDoc();
  Trigger("AlleEbenenselektieren1");
  // Selecting all layers passes over the background, which is the only layer here.
  EXPECT_FALSE(c->Layers()[0].Selected);
  Dialogs().Answer(vcl::mrOk);
  Trigger("Ebeneverschieben1");
  EXPECT_EQ(Dialogs().Texts().last(), QStringLiteral("Kein Layer selektiert !"));
  // A shape layer holds no picture to exchange. The background does, so the message below can only
  // be about this new layer.
  TIELayer shape(ielkShape);
  shape.Width = shape.Height = 10;
  c->Layers().LayersAdd(shape);
  Dialogs().Answer(vcl::mrOk);
  Trigger("EbenenBildwechseln1");
  EXPECT_EQ(Dialogs().Texts().last(), QStringLiteral("Ebene ist keine Bildebene !"));
  // A pasted selection that is still floating blocks a new shape layer until it is inserted or
  // deleted.
  c->SelPaste = true;
  Dialogs().Answer(vcl::mrOk);
  Trigger("neueFormEbene1");
  EXPECT_EQ(Dialogs().Texts().last(), QStringLiteral("Selektionsebene erst einfügen oder löschen !"));
  c->SelPaste = false;
}

TEST_F(MainWindowLayers, TheMenusReachTheLayerCommands) {
  NewDoc({QRect(0, 0, 10, 10)});
  // The items are only looked up, not triggered. A missing one ends the test at once, while a held
  // one is reported under its name and the loop goes on.
  for (const char* name : {"neueEbene1", "EbeneCopy1", "EbenevonHintergrund1", "EbenevomClipboard1", "add_layer1",
                           "EbenevonLuminanz1", "EbenevonDatei1", "BildEbene1", "VolltonEbene1", "LockAll_layer",
                           "merge_Layer1", "remove_Layer1", "new_Mask", "layer_option1", "Layer_Options",
                           "selObjekteeinfgen2", "Layer_ParamChange1", "AdvMerge_Layer_MenuItem"}) {
    SCOPED_TRACE(name);
    QAction* a = Item(name);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(commands::HeldDisabled(a));
  }
  EXPECT_EQ(form->findChild<QMenu*>("Layer_Menu")->menuAction()->text().isEmpty(), false);
  EXPECT_NE(form->findChild<QMenu*>("Objekte_Menu"), nullptr);
  // The mask commands wait for a mask.
  EXPECT_FALSE(Item("Use_Mask")->isEnabled());
}

TEST_F(MainWindowLayers, LuminanceLayerKeepsTheLightParts) {
  TMDIChild* c = NewDoc({}, 20, 10);
  TIEBitmap& bg = c->Layers()[0].Bitmap();
  // Blackens the left half, so the light parts are exactly columns 10 to 19.
  bg.FillRect(QRect(0, 0, 10, 10), CreateRGB(0, 0, 0));
  Trigger("EbenevonLuminanz1");
  ASSERT_EQ(c->Layers().LayersCount(), 2);
  const TIELayer& l = c->Layers()[1];
  EXPECT_FALSE(l.IsMask);
  EXPECT_EQ(l.PosX, 10);  // only the white half was selected
  // Counted from the layer's own corner: (2, 2) here is (12, 2) in the picture, well inside the
  // white half.
  EXPECT_EQ(l.Bitmap().Alpha(2, 2), 255);
  // The selection used to cut out the light parts must not be left behind in the document.
  EXPECT_FALSE(c->ImageEnVect->Selected());
}

}  // namespace

namespace {

// The palette's new shape layer goes through the layer settings editor: OK
// keeps what the editor made of the layer as one step, Cancel takes the new
// layer away again; an edited layer keeps its place in the stack.
TEST_F(MainWindowLayers, TheLayerSettingsEditorShapesTheNewLayer) {
  TMDIChild* c = NewDoc({}, 200, 150);
  // Queues the handler for the next dialog. It runs after this lambda has returned, so result and
  // edit are captured by value. If another dialog turns up, the failure is recorded and the edit
  // is skipped, as f is null then.
  auto answer = [this](int result, std::function<void(TLayerSettings_Form&)> edit) {
    Dialogs().Handle([result, edit](const vcl::TDialogRequest& rq) {
      auto* f = qobject_cast<TLayerSettings_Form*>(rq.dialog);
      EXPECT_NE(f, nullptr) << rq.kind;
      if (f && edit) edit(*f);
      vcl::TDialogAnswer a;
      a.result = result;
      return a;
    });
  };
  answer(vcl::mrOk, [](TLayerSettings_Form& f) {
    f.cmbShape->SetItemIndex(iesEllipse);
    f.Angle_AdvSpinEdit->SetValue(-90);
    f.Distance_AdvSpinEdit->SetValue(30);
    // Help lines are drawn into the editor's background only.
    f.HelpLine_AdvOfficeRadioGroup->SetItemIndex(1);
    f.HelpLine_AdvOfficeRadioGroupClick();
  });
  palette->NewOrChange_Layer(QStringLiteral("Shape"), 0);
  TIELayerList& l = c->Layers();
  ASSERT_EQ(l.LayersCount(), 2);
  EXPECT_EQ(l[1].Kind(), ielkShape);
  EXPECT_EQ(l[1].Vector().Shape, iesEllipse);
  EXPECT_EQ(l[1].Effects.ShadowAngle, -90);  // taken from the controls, not waiting for the debounce
  EXPECT_EQ(l[1].Effects.ShadowDistance, 30);
  EXPECT_EQ(l[1].Tag, layerpalette::kTagObjectLayer);
  // A centre line in a 200 wide picture would run through column 100, so white here shows that the
  // document was spared.
  EXPECT_EQ(l[0].Bitmap().Pixel(100, 10), CreateRGB(255, 255, 255));
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("Neue Ebene"));

  // The star is set in the editor and then cancelled. The count goes back to 2, and layer 1 is
  // still the ellipse from the first round.
  answer(vcl::mrCancel, [](TLayerSettings_Form& f) { f.cmbShape->SetItemIndex(iesStar5); });
  palette->NewOrChange_Layer(QStringLiteral("Shape"), 0);
  EXPECT_EQ(l.LayersCount(), 2);
  EXPECT_EQ(l[1].Vector().Shape, iesEllipse);

  answer(vcl::mrOk, [](TLayerSettings_Form& f) { f.cmbShape->SetItemIndex(iesStar5); });
  palette->NewOrChange_Layer(QStringLiteral("Change"), 1);
  // The count stays 2 while the shape at index 1 turns from ellipse to star, so the layer was
  // changed and not added.
  ASSERT_EQ(l.LayersCount(), 2);
  EXPECT_EQ(l[1].Vector().Shape, iesStar5);
}

}  // namespace

namespace {

// The dispatcher's effect-text key: OK makes an "FXTextLayer" with its
// record, numbered and placed by the layer count; editing it again replaces
// it in its place; Cancel changes nothing.
TEST_F(MainWindowLayers, TheTextLayerEditorMakesAndRemakesTheEffectText) {
  // With the timers held, the editor's Timer1 runs when the handler fires it, which makes the
  // order of the steps fixed. Released again at the end of the test.
  vcl::testing::HoldTimers(true);
  TMDIChild* c = NewDoc({QRect(0, 0, 10, 10)}, 300, 200);
  auto answer = [this](int result, QString text) {
    Dialogs().Handle([result, text](const vcl::TDialogRequest& rq) {
      auto* f = qobject_cast<TTextLayer_Form*>(rq.dialog);
      EXPECT_NE(f, nullptr) << rq.kind;
      if (f) {
        f->show();
        QApplication::processEvents();
        // The form must be shown and its events handled before this. Controls2Text comes last, so
        // that it finds the size and text set just above it.
        f->Timer1->Fire();
        f->Fontsize_AdvSpinEdit->SetValue(10);
        f->Text_Edit->setText(text);
        f->Controls2Text();
      }
      vcl::TDialogAnswer a;
      a.result = result;
      return a;
    });
  };
  TIELayerList& l = c->Layers();
  answer(vcl::mrOk, "Erster");
  form->Show_Form(form.get(), QStringLiteral("FxTextLayerForm"), false);
  ASSERT_EQ(l.LayersCount(), 3);
  EXPECT_EQ(l[2].Name, "FXTextLayer");
  // Two layers existed before this one, hence 20 * 2 + 10 = 50.
  EXPECT_EQ(l[2].PosX, 20 * 2 + 10);
  EXPECT_EQ(l[2].Tag, 1);
  ASSERT_TRUE(layers::GetTxtLyrData(l[2]).has_value());
  EXPECT_EQ(layers::GetTxtLyrData(l[2])->Text, "Erster");
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("Neue Ebene"));

  // 77 differs from every place that the layer count would give, so finding it again later proves
  // that the place was kept.
  l[2].PosX = 77;
  // With the effect text as current layer, the same command edits it instead of adding another
  // one.
  l.SetLayersCurrent(2);
  answer(vcl::mrCancel, "Verworfen");
  form->Show_Form(form.get(), QStringLiteral("FxTextLayerForm"), false);
  EXPECT_EQ(layers::GetTxtLyrData(l[2])->Text, "Erster");

  l.SetLayersCurrent(2);
  answer(vcl::mrOk, "Zweiter");
  form->Show_Form(form.get(), QStringLiteral("FxTextLayerForm"), false);
  ASSERT_EQ(l.LayersCount(), 3);
  EXPECT_EQ(layers::GetTxtLyrData(l[2])->Text, "Zweiter");
  EXPECT_EQ(l[2].PosX, 77);
  // Three layers exist when this edit starts, against two the first time, so the number goes from
  // 1 to 2 although the place is kept.
  EXPECT_EQ(l[2].Tag, 2);
  vcl::testing::HoldTimers(false);
}

}  // namespace
