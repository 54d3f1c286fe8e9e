// The main window's merge, reduce and delete commands, the conversions, the
// mask commands and the palette's pages. Every change of the layer stack is
// one whole-stack undo step; while a single channel is edited the merges
// record none (the channel edit has its own step).
#include <QApplication>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "imagepack/TIEEditScope.h"
#include "layers/LayerDialogs.h"
#include "layers/Layer_option_Unit.h"
#include "vcl/Dialogs.h"

namespace {

// True while the whole picture rather than a single channel is edited; the merges ask it whether
// to record an undo step of their own.
bool isA() { return EditChannel == QLatin1Char('A'); }

// Without recording it hands back an empty scope, so callers hold and commit a step the same way
// in both cases.
TIEEditScope stepIf(bool record, TMDIChild* c, const QString& caption) {
  return record ? TIEEditScope(c->Proc(), caption) : TIEEditScope();
}

// The objects with the given handles painted into the background, in that order, and removed; the others stay.
void paintIntoBackground(TImageEnVect* v, const std::vector<int>& handles) {
  // The order in paint follows the handles, the order in keep follows the object index. Handles 7,
  // 3 among objects 3, 5, 7 give paint = 7, 3 and keep = 5; a handle that no longer exists is
  // skipped.
  TIEVObjectList keep, paint;
  for (int h : handles)
    if (v->IsObject(h)) paint.push_back(v->Object(h));
  for (int i = 0; i < v->ObjectsCount(); ++i) {
    const int h = v->GetObjFromIndex(i);
    if (std::find(handles.begin(), handles.end(), h) == handles.end()) keep.push_back(v->Object(h));
  }
  // Leaves before the current layer, the undo switch or the object list is touched.
  if (paint.empty()) return;
  const int current = v->LayersCurrent();
  // CopyObjectsToBack is given no target, so the background is made current for the copy and the
  // former layer is put back at the end.
  v->LayerList().SetLayersCurrent(0);
  // The caller's scope is the one undo step, so the automatic one is off meanwhile. The old value
  // is restored rather than true, because a caller may already have switched it off.
  const bool autoUndo = v->AutoUndo();
  v->SetAutoUndo(false);
  // CopyObjectsToBack takes no handles either: the list is cut down to the objects to paint, then
  // replaced by the ones to keep, which is also what removes the painted ones.
  v->SetObjects(paint);
  v->CopyObjectsToBack();
  v->SetObjects(keep);
  v->SetAutoUndo(autoUndo);
  v->LayerList().SetLayersCurrent(current);
}

std::vector<int> allObjects(TImageEnVect* v) {
  std::vector<int> h;
  for (int i = 0; i < v->ObjectsCount(); ++i) h.push_back(v->GetObjFromIndex(i));
  return h;
}

}  // namespace

// The common ending of the merge commands: it brings the text layer bar, the move tool, the
// palette and the undo menu in line with the new stack.
void TForm1::afterMerge() {
  if (!ActiveChild) return;
  TIELayerList& layers = ActiveChild->Layers();
  SetTxtLyrToolbar(layers.LayersCurrent());
  TIELayer& cur = layers.CurrentLayer();
  // One negative coordinate resets both: a layer at -5, 40 goes to 0, 0.
  if (cur.PosX < 0 || cur.PosY < 0) cur.PosX = cur.PosY = 0;
  Move_AdvGlowButtonClick(nullptr);
  if (ActiveChild) ActiveChild->PictureChanged();
  Active_Child(false);
  app::RefreshLayerPalette();
  UpdateUndoRedoMenu();
}

void TForm1::removeMagnifierLayers() {
  if (!ActiveChild) return;
  TIELayerList& layers = ActiveChild->Layers();
  // Going down keeps the indices still to be visited valid when a layer is removed; the background
  // at 0 is never tested.
  for (int i = layers.LayersCount() - 1; i >= 1; --i)
    if (layers[i].Name == QLatin1String("Lupe")) layers.LayersRemove(i);
  LupeActive = false;
}

void TForm1::pasteAllObjects(bool record) {
  TMDIChild* c = ActiveChild;
  if (!c || c->ObjectCount() == 0) return;
  // The caption ends in the number the step will have: with three steps stored it reads "Alle Obj.
  // fest einfügen4".
  TIEEditScope step =
      stepIf(record, c, QStringLiteral("Alle Obj. fest einfügen") + QString::number(c->Proc().UndoCount() + 1));
  paintIntoBackground(c->ImageEnVect, allObjects(c->ImageEnVect));
  step.Commit();
}

void TForm1::Merge_Layer_MenuItemClick() {
  commitLayerActionLayer();
  hhTopic = QStringLiteral("ebeneeinfugen.htm");
  if (!Active_Child(true)) return;
  TMDIChild* c = ActiveChild;
  TImageEnVect* v = c->ImageEnVect;
  v->SetAutoUndo(false);
  TIELayerList& layers = c->Layers();
  // Selected objects take precedence over layers, and with only a background there is nothing but
  // objects to merge.
  if (layers.LayersCount() == 1 || v->SelObjectsCount() > 0) {
    // From the last selected object to the first; the one being typed into stays.
    std::vector<int> handles;
    for (auto it = v->SelObjects().rbegin(); it != v->SelObjects().rend(); ++it)
      if (*it != v->EditedObject()) handles.push_back(*it);
    if (handles.empty()) return;
    TIEEditScope step = stepIf(isA(), c, QStringLiteral("Obj. fest einfügen"));
    paintIntoBackground(v, handles);
    step.Commit();
  } else {
    // With the background current nothing is merged, even if other layers are marked as selected.
    if (layers.LayersCurrent() == 0) return;
    // While a single channel is edited no layer is merged here, but afterMerge still runs.
    if (isA()) {
      ReSetHelpLines();
      // Taken before the background becomes current, so the loop still recognises the user's
      // layer. With four layers, 3 current and 1 selected, 3 is merged first and then 1, whose
      // index has not moved.
      const int current = layers.LayersCurrent();
      layers.SetLayersCurrent(0);
      TIEEditScope step(c->Proc(), QStringLiteral("Ebene fest einfügen"));
      // The selected layers from the top down, the current one among them.
      for (int i = layers.LayersCount() - 1; i >= 1; --i)
        if ((layers[i].Selected || i == current) && layers.LayersMerge(0, i)) layers.SetLayersCurrent(0);
      layers.SetLayersCurrent(0);
      c->SelPaste = false;
      step.Commit();
    }
  }
  afterMerge();
}

void TForm1::Merge_all_layer_MenuItemClick() {
  if (!Active_Child(true)) return;
  ReSetHelpLines();
  // Must come before the layers are counted: a document whose only extra layer is the magnifier
  // then counts as having one layer, and its objects are merged instead.
  removeMagnifierLayers();
  commitLayerActionLayer();
  TMDIChild* c = ActiveChild;
  if (!c) return;
  TIELayerList& layers = c->Layers();
  if (layers.LayersCount() == 1 || c->ImageEnVect->SelObjectsCount() > 0) {
    pasteAllObjects(isA());
  } else {
    layers.SetLayersCurrent(0);
    TIEEditScope step = stepIf(isA(), c, QStringLiteral("Alle Ebenen fest einfügen"));
    layers.LayersMergeAll();
    layers.CurrentLayer().Locked = true;
    if (Layer_Option_Form) Layer_Option_Form->LayerNotFix_AdvGlowButton->SetDown(false);
    c->SelPaste = false;
    step.Commit();
  }
  afterMerge();
}

// The reduction itself is done by the palette; without one only the preparations here take place.
void TForm1::sichtbareEbenenaufHintergrundreduzierenClick() {
  if (!Active_Child(true)) return;
  removeMagnifierLayers();
  ReSetHelpLines();
  if (Layer_Option_Form) Layer_Option_Form->sichtbareEbenenaufHintergrundreduzierenClick();
  if (ActiveChild) SetTxtLyrToolbar(ActiveChild->Layers().LayersCurrent());
}

void TForm1::sichtbareEbenenzuneuerEbenereduzieren1Click() {
  if (!Active_Child(true)) return;
  TMDIChild* c = ActiveChild;
  TIELayerList& layers = c->Layers();
  TIEEditScope step(c->Proc(), QStringLiteral("sichtbare Ebenen auf eine Ebene reduzieren"));
  TIEBitmap merged(layers.Width(), layers.Height());
  layers.RenderLayers(merged, merged.Rect(), 0, layers.LayersCount() - 1, true);
  // The source layers stay, and the count now includes the new one: three layers become four, and
  // 4 - 2 gives the name "Ebene0-2".
  const int top = layers.LayersAdd(merged);
  // Named after the topmost layer that went into it.
  layers[top].Name = QStringLiteral("Ebene0-") + QString::number(layers.LayersCount() - 2);
  step.Commit();
  c->PictureChanged();
  if (Layer_Option_Form) Layer_Option_Form->LCO_AdvPageControlChange();
  UpdateUndoRedoMenu();
}

void TForm1::remove_LayerClick() {
  commitLayerActionLayer();
  if (!Active_Child(true)) return;
  // Read before the deletion, because afterwards another layer is the current one.
  const bool simple = ActiveChild->Layers().CurrentLayer().Name.contains(QLatin1String("Simple"));
  if (Layer_Option_Form) Layer_Option_Form->LayerDelete_AdvGlowButtonClick();
  if (simple && ActiveChild) SetTxtLyrToolbar(ActiveChild->Layers().LayersCurrent());
}

void TForm1::alleEbenenloeschen1Click() {
  if (!Active_Child(true)) return;
  TMDIChild* c = ActiveChild;
  TIELayerList& layers = c->Layers();
  // A document with only its background gets no undo step, but the text bar and the palette are
  // still refreshed.
  if (layers.LayersCount() > 1) {
    // One step, so that the layers can be brought back.
    TIEEditScope step(c->Proc(), QStringLiteral("alle Ebenen löschen"));
    layers.LayersClear();
    layers.SetLayersCurrent(0);
    step.Commit();
  }
  if (TextLayer_AdvToolBar) TextLayer_AdvToolBar->hide();
  c->PictureChanged();
  if (Layer_Option_Form && Layer_Option_Form->LCO_AdvPageControl->currentWidget() == Layer_Option_Form->Layer_AdvTabSheet)
    Layer_Option_Form->RefreshLayerControls();
  UpdateUndoRedoMenu();
}

// ---- conversions and layer pictures ----

void TForm1::EbeneinnormaleEbenekonvertieren1Click() {
  // The order of the tests matters: ActiveChild is used only once Active_Child has confirmed a
  // document.
  if (!Active_Child(true) || ActiveChild->Layers().CurrentLayer().IsImageLayer()) return;
  if (Layer_Option_Form) Layer_Option_Form->EbeneineinfacheEbenekonvertieren1Click();
}

void TForm1::EbeneinPolilineEbenekonvertieren1Click() {
  if (!Active_Child(true)) return;
  TMDIChild* c = ActiveChild;
  TIELayerList& layers = c->Layers();
  if (layers.CurrentLayer().IsImageLayer()) return;
  TIEEditScope step(c->Proc(), QStringLiteral("Ebene in Poliline Ebene konvertieren"));
  // A failed conversion leaves before Commit and before the mouse mode is changed.
  if (!layers.ConvertToPolylineLayer(layers.LayersCurrent())) return;
  step.Commit();
  // Our canvas has no point editing of its own: the layer stays where it is while its points are edited in its dialog.
  Set_MouseInteractLayers(0);
  c->PictureChanged();
  app::RefreshLayerPalette();
  UpdateUndoRedoMenu();
}

void TForm1::EbeneinEbenenmaskendern1Click() {
  if (!Active_Child(true)) return;
  // Any answer but Yes, closing the box included, leaves the layer as it is.
  if (vcl::MessageDlg(QStringLiteral("Soll die aktuelle Ebene jetzt in eine Ebenen Maske geändert werden ?\n"
                                     "Achtung die Aktion ist nicht umkehrbar !!!"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return;
  if (Layer_Option_Form) Layer_Option_Form->EbenealsMaskeverwenden1Click();
}

void TForm1::EbenenBildwechseln1Click() {
  if (!Active_Child(true)) return;
  if (!ActiveChild->Layers().CurrentLayer().IsImageLayer()) {
    vcl::MessageDlg(QStringLiteral("Ebene ist keine Bildebene !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  layerdlg::ReplaceLayerPicture(LayerDialogTarget(ActiveChild));
  UpdateUndoRedoMenu();
}

// ---- masks ----

void TForm1::maskCommand(void (TLayer_Option_Form::*make)()) {
  // Shared path of the commands that create a mask; they differ only in the palette method passed
  // in as make.
  commitLayerActionLayer();
  if (!Active_Child(true)) return;
  if (!layer_da) Move_AdvGlowButtonClick(nullptr);
  if (!ActiveChild) return;
  // Removes every object, selected or not, and does so before the palette is looked for.
  ActiveChild->ImageEnVect->RemoveAllObjects();
  if (!Layer_Option_Form) return;
  (Layer_Option_Form->*make)();
  // The palette comes up only if the user has it switched on in the menu; the mask is made either
  // way.
  if (Layer_Options) Layer_Option_Form->show();
  UpdateUndoRedoMenu();
}

void TForm1::new_MaskClick() { maskCommand(&TLayer_Option_Form::Mask_AdvGlowMenuButtonClick); }
void TForm1::MaskevonEbene1Click() { maskCommand(&TLayer_Option_Form::MaskFromLayer_menuitemClick); }
void TForm1::MaskfromSelectionClick() { maskCommand(&TLayer_Option_Form::maskfromselection_menuitemClick); }

// Works on an existing mask, so it bypasses maskCommand and the document's objects stay.
void TForm1::Use_MaskClick() {
  if (Layer_Option_Form) Layer_Option_Form->Maskeanwenden_menuitemClick();
  UpdateUndoRedoMenu();
}

void TForm1::invert_MaskClick() {
  if (Layer_Option_Form) Layer_Option_Form->Maskeinvertieren1Click();
}

void TForm1::Del_MaskClick() {
  // The palette deletes masks and layers through the same handler, which remove_LayerClick uses
  // too.
  if (Layer_Option_Form) Layer_Option_Form->LayerDelete_AdvGlowButtonClick();
}

// ---- the palette and its pages ----

void TForm1::layer_optionClick(QObject* sender) {
  commitLayerActionLayer();
  TLayer_Option_Form* p = Layer_Option_Form;
  if (!p) return;
  // Only the object menu item leads to page 2; any other sender, or none as from
  // Layer_OptionsClick, opens page 0.
  const bool objects = sender && sender->objectName() == QLatin1String("Object_option1");
  p->LCO_AdvPageControl->SetActivePageIndex(objects ? 2 : 0);
  p->show();
  if (ActiveChild) {
    TIELayerList& layers = ActiveChild->Layers();
    // Clears the marks on all layers, the background included, so a following
    // Merge_Layer_MenuItemClick takes just the current layer unless others are marked again.
    for (int i = 0; i < layers.LayersCount(); ++i) layers[i].Selected = false;
    ActiveChild->ImageEnVect->Update();
  }
}

void TForm1::Layer_OptionsClick() {
  // The menu item's check mark is the source of the flag, which maskCommand reads as well; a
  // missing item counts as off.
  Layer_Options = Layer_Options_MenuItem && Layer_Options_MenuItem->isChecked();
  if (Layer_Options) layer_optionClick(nullptr);
  else if (Layer_Option_Form) Layer_Option_Form->close();
}
