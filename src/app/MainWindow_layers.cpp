// The main window's layer commands: new layers of every source, the standard
// and adjustment layers, the lock, rotate and aspect states, merge, reduce
// and delete, conversions, masks and the palette's pages. Most commands put
// the window into a defined state (action layer committed, neutral tool,
// vector objects settled) and hand the layer work to the layer palette.
//
// The lock state of the current layer shows in three places kept equal by
// every lock command: SetLayerFix_MenuItem (and its pop-up twin), the tool
// button LyrsMove_AdvGlowButton and the palette's layer-fix button.
#include <QApplication>
#include <QListWidget>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/view/LayerTextEditor.h"
#include "layers/LayerDialogs.h"
#include "layers/LayerMove_Unit.h"
#include "layers/Layer_option_Unit.h"
#include "vcl/Dialogs.h"

namespace {

// The mouse mode for commands that leave a layer free to be moved, sized and turned.
// Ebenendrehbar1Click works on the rotate bit alone, so these must remain separate flags that can
// be combined and masked.
constexpr int kMoveResizeRotate = mlMoveLayers | mlResizeLayers | mlRotateLayers;
const char* const kPastePending = "Selektionsebene erst einfügen oder löschen !";

bool isA() { return EditChannel == QLatin1Char('A'); }

// Callers test the result for null before each use, since the commands have to run without a
// palette too.
TLayer_Option_Form* layerPalette() { return Layer_Option_Form; }

}  // namespace

// ---- the preparations ----

void TForm1::commitLayerActionLayer() {
  // Does nothing without a pending templayer, so commands can call it first. It tests ActiveChild
  // itself because it runs ahead of their Active_Child(true) check.
  if (ActiveChild && ActiveChild->templayer) MergeTemplayer(this, true);
}

// Returns false when there is no document, and the caller must then stop. The selection is dropped
// here, so a command that builds its layer from the selection can't use this method;
// selektionalsEbene1Click does its own preparation for that reason.
bool TForm1::prepareLayerCommand() {
  commitLayerActionLayer();
  if (!Active_Child(true)) return false;
  // layer_da tells whether the window already stands in the layer state; the move button is
  // pressed only when it does not.
  if (!layer_da) Move_AdvGlowButtonClick(nullptr);
  ActiveChild->ImageEnVect->Deselect();
  copy_ok(false);
  ActiveChild->ImageEnVect->SetAutoUndo(false);
  return true;
}

// Settles the vector objects before the layer work. Yes merges them into layers, and every other
// answer removes them: there is no way to cancel the command from here. ActiveChild is tested
// again because the modal box runs an event loop in which the document can change.
void TForm1::askObjectsFirst() {
  if (!ActiveChild || ActiveChild->ObjectCount() == 0) return;
  if (vcl::MessageDlg(QStringLiteral("Alle Objekte jetzt fest einfügen ?"), vcl::TMsgDlgType::mtConfirmation,
                      vcl::mbYesNo) == vcl::mrYes)
    Merge_all_layer_MenuItemClick();
  else if (ActiveChild)
    ActiveChild->ImageEnVect->RemoveAllObjects();
}

// With onlyForAllChannels set, the palette turns to its first page only while EditChannel is 'A',
// so a user working in another channel keeps the page. Whether the palette is shown depends on
// Layer_Options alone.
void TForm1::showLayerPage(bool onlyForAllChannels) {
  TLayer_Option_Form* p = layerPalette();
  if (!p) return;
  if (!onlyForAllChannels || isA()) p->LCO_AdvPageControl->SetActivePageIndex(0);
  if (Layer_Options) p->show();
}

// Ends most of the commands that add a layer: the mouse works on layers from now on, so the copy
// button is disabled along with it.
void TForm1::moveResizeRotate() {
  Set_MouseInteractLayers(kMoveResizeRotate);
  SetDocControlEnabled(QStringLiteral("Copy_AdvGlowButton"), false);
}

// True means the caller must stop, and the user has been told why. Without a document it returns
// false, so the caller checks for one first.
bool TForm1::pastePendingStops() {
  if (!ActiveChild || !ActiveChild->SelPaste) return false;
  vcl::MessageDlg(QString::fromUtf8(kPastePending), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  return true;
}

// One palette handler serves all sources, and the menu item handed over is what distinguishes the
// commands. Without a palette no layer is added, but the caller still runs its remaining steps.
void TForm1::paletteAdd(vcl::TMenuItem* source) {
  if (TLayer_Option_Form* p = layerPalette()) p->addLayer_MenuButtonClick(source);
}

// ---- new layers ----

void TForm1::neueEbene1Click() {
  commitLayerActionLayer();
  if (!Active_Child(true)) return;
  if (!layer_da) Move_AdvGlowButtonClick(nullptr);
  // Index 0 is the background. The new layer is started from there, whichever layer was current
  // before.
  ActiveChild->Layers().SetLayersCurrent(0);
  askObjectsFirst();
  // Lets waiting events, such as the repaint after the question box, run before the palette starts
  // its work.
  QApplication::processEvents();
  // The button itself is the source here, not one of its menu items as in the other commands.
  if (TLayer_Option_Form* p = layerPalette()) p->addLayer_MenuButtonClick(p->addLayer_MenuButton);
  Set_MouseInteractLayers(kMoveResizeRotate);
  showLayerPage(true);
  hhTopic = QStringLiteral("neue-ebene-erzeugen.htm");
}

void TForm1::EbeneCopy1Click() {
  commitLayerActionLayer();
  if (!Active_Child(true)) return;
  if (!layer_da) Move_AdvGlowButtonClick(nullptr);
  ActiveChild->ImageEnVect->Deselect();
  ActiveChild->ImageEnVect->SetAutoUndo(false);
  askObjectsFirst();
  if (TLayer_Option_Form* p = layerPalette()) paletteAdd(p->copyLayer_MenuItem);
  showLayerPage(false);
  moveResizeRotate();
  // The menu mark decides: when it is off, the layer now current is unlocked and shows its box,
  // even if the layer it was copied from was locked. The lock-all mark has to go as well, because
  // one layer is now free.
  if (SetLayerFix_MenuItem && !SetLayerFix_MenuItem->isChecked() && ActiveChild) {
    TIELayer& l = ActiveChild->Layers().CurrentLayer();
    l.Locked = false;
    l.VisibleBox = true;
    if (LockAll_layer) LockAll_layer->setChecked(false);
    ActiveChild->ImageEnVect->SetMouseInteractLayers(kMoveResizeRotate);
    ActiveChild->ImageEnVect->Update();
  }
}

void TForm1::aktBildalsEbeneduplizieren1Click() {
  if (!prepareLayerCommand()) return;
  askObjectsFirst();
  QApplication::processEvents();
  showLayerPage(true);
  if (TLayer_Option_Form* p = layerPalette()) paletteAdd(p->layervonHintergrund_menuitem);
  moveResizeRotate();
}

// The selection is the source, so it must survive until the palette has used it; that is why there
// is no Deselect before paletteAdd. Objects are removed without a question.
void TForm1::selektionalsEbene1Click() {
  commitLayerActionLayer();
  if (!Active_Child(true)) return;
  ActiveChild->ImageEnVect->SetAutoUndo(false);
  ActiveChild->ImageEnVect->RemoveAllObjects();
  if (TLayer_Option_Form* p = layerPalette()) paletteAdd(p->SelectionLayer_menuitem);
  showLayerPage(false);
  moveResizeRotate();
  copy_ok(false);
}

// Like prepareLayerCommand, but it steps to the background first and leaves switching off auto
// undo to the callers. The last test covers a document lost while the move button's handler ran.
bool TForm1::prepareOnBackground() {
  commitLayerActionLayer();
  if (!Active_Child(true)) return false;
  ActiveChild->Layers().SetLayersCurrent(0);
  ActiveChild->ImageEnVect->Deselect();
  copy_ok(false);
  if (!layer_da) Move_AdvGlowButtonClick(nullptr);
  return ActiveChild != nullptr;
}

void TForm1::EbenevomClipboard1Click() {
  if (!prepareOnBackground()) return;
  ActiveChild->ImageEnVect->RemoveAllObjects();
  ActiveChild->ImageEnVect->SetAutoUndo(false);
  if (TLayer_Option_Form* p = layerPalette()) paletteAdd(p->LayervonClipboard_menuitem);
  // showLayerPage(false) would turn the page even with Layer_Options off; this test leaves a
  // hidden palette on its page.
  if (Layer_Options) showLayerPage(false);
  moveResizeRotate();
}

void TForm1::add_layerClick() {
  if (!prepareOnBackground()) return;
  askObjectsFirst();
  // The question box may have outlived the document.
  if (!ActiveChild) return;
  ActiveChild->ImageEnVect->SetAutoUndo(false);
  Set_MouseInteractLayers(kMoveResizeRotate);
  if (TLayer_Option_Form* p = layerPalette()) paletteAdd(p->Layerausdatei_menuitem);
  showLayerPage(false);
  SetDocControlEnabled(QStringLiteral("Copy_AdvGlowButton"), false);
  Move_AdvGlowButtonClick(nullptr);
}

void TForm1::EbenevonLuminanz1Click() {
  if (!prepareLayerCommand()) return;
  askObjectsFirst();
  QApplication::processEvents();
  showLayerPage(true);
  // Read only now, after the question box and the event run, so that a changed or closed document
  // is noticed.
  TMDIChild* c = ActiveChild;
  if (!c) return;
  TImageEnVect* v = c->ImageEnVect;
  TIELayerList& layers = c->Layers();
  // The luminance of the current layer is the selection; the layer made from it keeps the light parts.
  const TIEBitmap pic = TIELayerList::DrawnBitmap(layers.CurrentLayer());
  // A reference to the canvas's own mask: the assignment below replaces that mask, not a copy.
  TIEBitmap& mask = v->SelectionMask();
  // The mask has the size of the layer list's picture, not of the layer, so layer pixels must be
  // shifted by the layer's position.
  mask = TIEBitmap(layers.Width(), layers.Height(), ie8g);
  const QPoint at(layers.CurrentLayer().PosX, layers.CurrentLayer().PosY);
  for (int y = 0; y < mask.Height(); ++y) {
    uint8_t* m = mask.ScanLine(y);
    // Picture row to layer row. For a layer at PosY 30, picture row 50 reads layer row 20, while
    // row 10 gives -20 and is masked out below.
    const int py = y - at.y();
    for (int x = 0; x < mask.Width(); ++x) {
      const int px = x - at.x();
      // Pixels outside the layer get 0 and stay unselected; inside, the brighter the pixel, the
      // stronger it is selected. The range test must come before Pixel is called.
      m[x] = px >= 0 && py >= 0 && px < pic.Width() && py < pic.Height() ? IELuma601(pic.Pixel(px, py)) : 0;
    }
  }
  // Has to follow the filling of the mask, since Selected() and Selection() are read from the
  // canvas right after it.
  v->SelectCustom();
  // The scope is committed only when a layer was really made. An empty selection or a negative
  // index leaves it uncommitted.
  TIEEditScope step(c->Proc(), QStringLiteral("Ebene von Luminanz"));
  if (v->Selected() && layers.LayersCreateFromSelection(v->Selection().Mask()) >= 0) {
    TIELayer& l = layers.CurrentLayer();
    l.IsMask = true;  // marked only while it is made
    l.IsMask = false;
    l.Name = QStringLiteral("Ebene von Luminanz");
    step.Commit();
  }
  // The selection was only a means to make the layer, so it is dropped whether or not that worked.
  v->Deselect();
  moveResizeRotate();
  v->Update();
  Active_Child(false);
  app::RefreshLayerPalette();
}

// Works on the layer list directly, without the palette, and leaves tool, objects and selection
// alone. A pending paste ends it silently, with no message.
void TForm1::Ebeneduplizieren1Click() {
  if (!Active_Child(true) || ActiveChild->SelPaste) return;
  TIELayerList& layers = ActiveChild->Layers();
  TIEEditScope step(ActiveChild->Proc(), QStringLiteral("Ebene duplizieren"));
  // A copy by value, so the shift below does not move the original. A layer at PosY 100 gets its
  // duplicate at 125, where both can be seen.
  TIELayer copy = layers.CurrentLayer();
  copy.PosY += 25;
  layers.LayersAdd(copy);
  // Committed before the refreshes, so that UpdateUndoRedoMenu already finds the new step.
  step.Commit();
  ActiveChild->PictureChanged();
  app::RefreshLayerPalette();
  UpdateUndoRedoMenu();
}

// ---- the image pack's standard layers ----

void TForm1::standardLayer(const QString& defaults, TIELayerKind kind) {
  // Two ways to a new layer: a polyline is added to the list first and then edited in the
  // properties dialog, while the other kinds come from NewLayerDialog. In both, made is the index
  // of the new layer, or negative when there is none.
  if (!Active_Child(true)) return;
  if (pastePendingStops()) return;
  TLayer_Option_Form* p = layerPalette();
  // Must run before NewLayerDefaults is read. Without a palette the list of defaults stays empty.
  if (p) p->SetNewLayDefaults(defaults);
  const QStringList lines = p ? p->NewLayerDefaults : QStringList();
  TMDIChild* c = ActiveChild;
  int made = -1;
  if (kind == ielkPolyline) {
    // This is the canvas's own grip style, so the round green grips remain after the command.
    TIEGripStyle& grips = c->ImageEnVect->LayersGripStyle();
    grips.Shape = iegsCircle;
    grips.Size = 5;
    grips.PenColor = 0x000000;
    grips.BrushColor = 0x00FF00;
    // Spans both the adding and the dialog, which makes them one undo step.
    TIEEditScope step(c->Proc(), QStringLiteral("Neue Ebene"));
    TIELayer l(ielkPolyline);
    // A starting frame from 100 to 300 in both directions. It is set before the defaults are
    // applied, so that they can override it.
    l.PosX = l.PosY = 100;
    l.Width = l.Height = 200;
    layerdlg::ApplyNewLayerDefaults(l, lines);
    made = c->Layers().LayersAdd(l);
    layerdlg::TLayerDialogTarget t = LayerDialogTarget(c);
    // The dialog gets no undo list, because the scope above already covers its changes.
    t.Proc = nullptr;
    layerdlg::LayerPropertiesDialog(t, made);
    step.Commit();
  } else {
    made = layerdlg::NewLayerDialog(LayerDialogTarget(c), kind, lines);
  }
  // Negative when no layer was made. ActiveChild is tested again because a modal dialog has run.
  if (made < 0 || !ActiveChild) return;
  TIELayer& l = ActiveChild->Layers()[made];
  NewLayerOperation = l.Operation;
  l.Tag = layerpalette::kTagNewLayer;
  app::RefreshLayerPalette();
  if (StatusBar1) StatusBar1->SetPanelText(0, QStringLiteral("Ebeneneigenschaften mit \"Shift + Doppelklick\" änderbar !"));
  UpdateUndoRedoMenu();
}

// The word picks the set of defaults in the palette, the kind picks the branch in standardLayer;
// the two must match.
void TForm1::EbenevonDatei1Click() { standardLayer(QStringLiteral("Bild"), ielkImage); }
void TForm1::neueFormEbene1Click() { standardLayer(QStringLiteral("Form"), ielkShape); }
void TForm1::MarkierungsEbene1Click() { standardLayer(QStringLiteral("Linie"), ielkLine); }
void TForm1::PolylinieEbene1Click() { standardLayer(QStringLiteral("Polyline"), ielkPolyline); }

// Adjustment layers are made by the palette alone, so without one the command does nothing.
void TForm1::adjustmentLayer(const char* kind) {
  if (!Active_Child(true)) return;
  TLayer_Option_Form* p = layerPalette();
  if (!p) return;
  p->NewOrChange_Layer(QString::fromLatin1(kind), 0);
}

// ---- lock, rotate, aspect and selection state ----

void TForm1::showLockState(bool locked) {
  // Down means free to move, so both buttons show the opposite of locked. The menu marks are not
  // touched here; callers set them themselves.
  if (LyrsMove_AdvGlowButton) LyrsMove_AdvGlowButton->SetDown(!locked);
  if (TLayer_Option_Form* p = layerPalette()) p->LayerNotFix_AdvGlowButton->SetDown(!locked);
}

// Reads the mark as the new state, then carries it to the menu twins, the layers and finally the
// buttons.
void TForm1::LockAll_layerClick(QObject* sender) {
  Q_UNUSED(sender);  // a menu item has flipped its own mark already
  if (!Active_Child(true)) return;
  Move_AdvGlowButtonClick(nullptr);
  const bool checked = LockAll_layer && LockAll_layer->isChecked();
  if (SetLayerFix_MenuItem) SetLayerFix_MenuItem->setChecked(checked);
  if (SetLayerFix_MenuItem1) SetLayerFix_MenuItem1->setChecked(checked);
  TLayer_Option_Form* p = layerPalette();
  TIELayerList& layers = ActiveChild->Layers();
  if (p) {
    // Down locks every layer: the mark and the layers agree.
    p->AllFix_AdvGlowButton->SetDown(checked);
    // The handler takes no argument, so the button must already stand in its new position when it
    // is called.
    p->AllFix_AdvGlowButtonClick();
    p->RefreshLayerControls();
  } else {
    // Starts at 1 because the background takes no part in locking.
    for (int i = 1; i < layers.LayersCount(); ++i) layers[i].Locked = checked;
  }
  TIELayer& cur = layers.CurrentLayer();
  // A layer of this name is never left locked, not even by lock all. LyrsMove_AdvGlowButtonMouseUp
  // leaves it alone too.
  if (cur.Name == QLatin1String("LayerFromSel")) cur.Locked = false;
  // The background counts as locked for the buttons, even when the lock-all mark has just been
  // removed.
  showLockState(layers.LayersCurrent() == 0 || cur.Locked);
}

// The main item's mark is the input, whoever calls. The pop-up twin is set before the document
// check, so both menus agree even with no document open.
void TForm1::SetLayerFix_MenuItemClick(QObject* sender) {
  Q_UNUSED(sender);
  if (!SetLayerFix_MenuItem) return;
  const bool checked = SetLayerFix_MenuItem->isChecked();
  if (SetLayerFix_MenuItem1) SetLayerFix_MenuItem1->setChecked(checked);
  if (!Active_Child(true)) return;
  TIELayerList& layers = ActiveChild->Layers();
  if (layers.LayersCurrent() > 0) layers.CurrentLayer().Locked = checked;
  if (checked) {
    Set_MouseInteractLayers(0);
  } else {
    // With one layer free, "all locked" no longer holds, so the menu mark and the palette button
    // both drop it. Other layers' Locked flags are not written here.
    if (LockAll_layer) LockAll_layer->setChecked(false);
    if (TLayer_Option_Form* p = layerPalette()) p->AllFix_AdvGlowButton->SetDown(false);
    layers.CurrentLayer().VisibleBox = true;
    Set_MouseInteractLayers(kMoveResizeRotate);
  }
  showLockState(checked);
  ActiveChild->ImageEnVect->Update();
}

// The click has flipped only the pop-up's mark. It must be copied to the main item first, because
// the handler reads the state from there.
void TForm1::SetLayerFix_MenuItem1Click() {
  if (SetLayerFix_MenuItem && SetLayerFix_MenuItem1) SetLayerFix_MenuItem->setChecked(SetLayerFix_MenuItem1->isChecked());
  SetLayerFix_MenuItemClick(SetLayerFix_MenuItem);
}

void TForm1::LyrsMove_AdvGlowButtonMouseUp() {
  if (!Active_Child(true)) return;
  TIELayerList& layers = ActiveChild->Layers();
  TIELayer& cur = layers.CurrentLayer();
  if (cur.Name == QLatin1String("LayerFromSel")) return;
  TLayer_Option_Form* p = layerPalette();
  // Stays false on the background, so that without a palette the button goes up again at the end.
  bool notLocked = false;
  if (layers.LayersCurrent() > 0) {
    // The button has its new position by now. Left down, it gives locked = false: both marks off,
    // the layer unlocked, its box shown and the mouse mode set to kMoveResizeRotate.
    const bool locked = !LyrsMove_AdvGlowButton->Down();
    if (SetLayerFix_MenuItem) SetLayerFix_MenuItem->setChecked(locked);
    if (SetLayerFix_MenuItem1) SetLayerFix_MenuItem1->setChecked(locked);
    cur.Locked = locked;
    Set_MouseInteractLayers(locked ? 0 : kMoveResizeRotate);
    if (!locked) {
      if (LockAll_layer) LockAll_layer->setChecked(false);
      cur.VisibleBox = true;
    }
    notLocked = !locked;
    if (p) p->LayerNotFix_AdvGlowButton->SetDown(notLocked);
  }
  // The button copies the palette's layer-fix button (up on the background).
  LyrsMove_AdvGlowButton->SetDown(p ? p->LayerNotFix_AdvGlowButton->Down() && layers.LayersCurrent() > 0 : notLocked);
  ActiveChild->ImageEnVect->Update();
}

void TForm1::Ebenendrehbar1Click() {
  if (!Active_Child(true) || !Ebenendrehbar1) return;
  TMDIChild* c = ActiveChild;
  TIELayer& l = c->Layers().CurrentLayer();
  // The effect-text layers turn in their own dialog.
  for (const char* name : {"FxText", "FXTextLayer"})
    if (l.Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      vcl::MessageDlg(QStringLiteral("FX-Text Layer kann so nicht gedreht werden, Drehung im FX-Formular benutzen !"),
                      vcl::TMsgDlgType::mtInformation, vcl::mbOK);
      return;
    }
  const bool checked = Ebenendrehbar1->isChecked();
  TImageEnVect* v = c->ImageEnVect;
  if (checked) {
    // A locked layer could not be turned, so switching rotation on also unlocks it.
    l.Locked = false;
    if (LockAll_layer) LockAll_layer->setChecked(false);
    Set_MouseInteractLayers(kMoveResizeRotate);
    l.VisibleBox = true;
    // The canvas turns a layer with the layer's own filter.
    l.ResampleFilter = rfLanczos3;
  } else {
    // Clears only the rotate bit. If all three are set, moving and resizing remain; if the mouse
    // mode was 0, it stays 0.
    Set_MouseInteractLayers(int(v->MouseInteractLayers()) & ~mlRotateLayers);
    l.ResampleFilter = v->ZoomFilter();
  }
  // The same state also shows on the palette button, in the pop-up and in the selection menu. The
  // last is looked up by name, and the cast gives null if it is no action.
  if (TLayer_Option_Form* p = layerPalette()) p->Layerrotate_AdvGlowButton->SetDown(checked);
  if (Ebenedrehbar_MenuItem1) Ebenedrehbar_MenuItem1->setChecked(checked);
  if (auto* a = qobject_cast<QAction*>(DocControl(QStringLiteral("Auswahldrehbar1")))) a->setChecked(checked);
  v->Update();
}

void TForm1::Ebenedrehbar_MenuItem1Click() {
  // The pop-up item has flipped its mark: the main item takes the new state.
  if (Ebenendrehbar1 && Ebenedrehbar_MenuItem1) Ebenendrehbar1->setChecked(Ebenedrehbar_MenuItem1->isChecked());
  Ebenendrehbar1Click();
}

void TForm1::Seitenverhltnisbeibehalten1Click() {
  if (!Active_Child(true) || !Seitenverhltnisbeibehalten1) return;
  // The ratio is kept by making the canvas act as if the Alt key were held. This is a state of the
  // canvas, not of the layer.
  ActiveChild->ImageEnVect->SetForceALTkey(Seitenverhltnisbeibehalten1->isChecked());
}

void TForm1::AlleEbenenselektieren1Click() {
  if (!Active_Child(true)) return;
  TIELayerList& layers = ActiveChild->Layers();
  // Fewer than two layers means there is only the background, which the loop leaves out anyway.
  if (layers.LayersCount() < 2) return;
  for (int i = 1; i < layers.LayersCount(); ++i) layers[i].Selected = true;
  ActiveChild->ImageEnVect->Update();
}

void TForm1::sync_LayerClick() {
  if (!Active_Child(true)) return;
  if (TLayer_Option_Form* p = layerPalette()) p->PosX0Y0Layer_AdvGlowButtonClick();
}

void TForm1::Ebeneverschieben1Click() {
  if (!Active_Child(true)) return;
  if (ActiveChild->Layers().LayersCurrent() == 0) {
    vcl::MessageDlg(QStringLiteral("Kein Layer selektiert !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // The form is made once and reused, and its constructor is relied on to set LayerMove_Form. Both
  // callbacks look up ActiveChild when they run, so the one form serves whichever document is
  // active then.
  if (!LayerMove_Form) {
    new TLayerMove_Form(this);
    LayerMove_Form->Canvas = []() -> TImageEnView* { return ActiveChild ? ActiveChild->ImageEnVect : nullptr; };
    LayerMove_Form->Moved = [] {
      if (ActiveChild) ActiveChild->Changed = true;
    };
  }
  vcl::ShowModal(LayerMove_Form);
}
