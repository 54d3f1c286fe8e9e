// The layer palette's layer commands: the new-layer command with its
// sources, object layers through the layer settings editor, conversion,
// delete, merge, flatten, position 0, the background renamed, and the
// palette's pop-up and merge menus that lead to them.
//
// Every command that changes the stack records one undo step of the whole
// stack (the document's lists, through the edit scope): a delete no longer
// empties the history, and one Undo takes a merge or a flatten back whole.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>

#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/TIEEditScope.h"
#include "imagepack/view/OpenPictureDialog.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/LayerNameUnit.h"
#include "layers/Layer_option_Unit.h"
#include "platform/ClipboardStore.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

using layerpalette::Hooks;

// One-shot switch: a caller sets it just before addLayer_MenuButtonClick, which then takes the
// values already in NewLayerResults and DuplicateOpacity instead of asking, and clears it again
// once it is past the dialog.
bool SkipLayerDialog = false;
// Percent, 0 to 100, unlike a layer's Transparency, which runs to 255. addLayer_MenuButtonClick
// fills it, from the current layer or from the dialog, and the duplicate branch of
// addLayerFromSource puts it on the opacity bar.
int DuplicateOpacity = 100;

namespace {

constexpr int kMoveResizeRotate = mlMoveLayers | mlResizeLayers | mlRotateLayers;
const char* const kPastePending = "Selektionsebene erst einfügen oder löschen !";
const char* const kNewLayerStatus = "Ebeneneigenschaften mit \"Shift + Doppelklick\" änderbar !";

// An undo step of the current document, when it has undo lists.
TIEEditScope stepOf(const QString& caption) {
  // Without a hook or a current document the callers still get a scope, a default-constructed one,
  // so they can call Commit or Rollback without testing for it.
  TImageEnProc* proc = Hooks().CurrentProc ? Hooks().CurrentProc() : nullptr;
  return proc ? TIEEditScope(*proc, caption) : TIEEditScope();
}

// Tells the user as well as answering: on true the message has been shown and the caller just
// returns. A missing hook counts as nothing pending.
bool pastePending() {
  if (!Hooks().PastePending || !Hooks().PastePending()) return false;
  vcl::MessageDlg(QString::fromUtf8(kPastePending), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  return true;
}

bool hasActionLayer() { return Hooks().HasActionLayer && Hooks().HasActionLayer(); }

// Called before commands that read or change the stack, so that they work on the finished layer
// and not on one still being transformed.
void commitActionLayer() {
  if (Hooks().CommitActionLayer && hasActionLayer()) Hooks().CommitActionLayer();
}

void undoChanged() {
  if (Hooks().UndoChanged) Hooks().UndoChanged();
}

// A layer that lies partly above or left of the picture goes to 0, 0.
void toOriginWhenOutside(TIELayer& l) {
  // One negative coordinate resets both: a layer at -5, 40 goes to 0, 0 and not to 0, 40.
  if (l.PosX < 0 || l.PosY < 0) l.PosX = l.PosY = 0;
}

// The layer list: dragging a row carries our own type, which only the
// palette's add and delete buttons take.
class TLayerListWidget : public QListWidget {
public:
  using QListWidget::QListWidget;

protected:
  QStringList mimeTypes() const override { return {QString::fromLatin1(TLayer_Option_Form::LayerMimeType)}; }
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    auto* m = new QMimeData;
    // The payload is the row of the first dragged item as decimal text, "-1" for an empty drag.
    // DropOn looks only at the format and never parses the number.
    m->setData(QString::fromLatin1(TLayer_Option_Form::LayerMimeType),
               QByteArray::number(items.isEmpty() ? -1 : row(items.first())));
    // Qt's drag takes ownership of the returned object, so nothing here deletes it.
    return m;
  }
};

}  // namespace

QListWidget* NewLayerListWidget(QWidget* parent) { return new TLayerListWidget(parent); }

// ---- menus ----

void TLayer_Option_Form::buildLayerMenus() {
  // One menu entry as data. item is the address of the form's member that receives the created
  // entry; run gets the form and that same entry as sender. visible comes last so that rows may
  // leave it out.
  struct Row {
    vcl::TMenuItem** item;
    const char* name;
    int tag;
    const char* caption;
    int imageIndex;
    std::function<void(TLayer_Option_Form*, QObject*)> run;
    bool visible = true;
  };
  // The entry itself travels on as the sender, and addLayerFromSource picks the source by
  // comparing that pointer with the form's menu members.
  auto add = [](TLayer_Option_Form* f, QObject* s) { f->addLayer_MenuButtonClick(s); };
  auto kind = [](const char* word) {
    // Captures the bare pointer, which is fine for string literals as they live as long as the
    // program. The 0 asks for a new layer rather than a change to an existing one.
    return [word](TLayer_Option_Form* f, QObject*) { f->NewOrChange_Layer(QString::fromLatin1(word), 0); };
  };
  const Row sources[] = {
      {&NewLayer_Menuitem, "NewLayer_Menuitem", 328, "neue Ebene", 13, add},
      {&NewSpaceLayer_MenuItem, "NewSpaceLayer_MenuItem", 1044, "neue leere Ebene???", 24, add, false},
      {&copyLayer_MenuItem, "copyLayer_MenuItem", 613, "dupliziere aktive Ebene (Ctrl-J)", 19, add},
      {&layervonHintergrund_menuitem, "layervonHintergrund_menuitem", 612, "Ebene vom Hintergrund/Ebene 0", 9, add},
      {&SelectionLayer_menuitem, "SelectionLayer_menuitem", 191, "Ebene von Selektion", 14, add},
      {&LayervonClipboard_menuitem, "LayervonClipboard_menuitem", 644, "Ebene vom Clipboard", 17, add},
      {&Layerausdatei_menuitem, "Layerausdatei_menuitem", 91, "Ebene aus Datei", 16, add},
  };
  // The word given to kind() is the key that NewOrChange_Layer looks up, first among the slot
  // kinds and then in its own table, so both sides must spell it alike. The caption is free to
  // differ: "Label Ebene" makes a "Line" layer.
  const Row objectKinds[] = {
      {&BildEbene1, "BildEbene1", 0, "Bild Ebene", -1, kind("Image")},
      {&TextEbene1, "TextEbene1", 0, "Text Ebene", -1, kind("Text")},
      {&FormEbene1, "FormEbene1", 0, "Form Ebene", -1, kind("Shape")},
      {&LabelEbene1, "LabelEbene1", 0, "Label Ebene", -1, kind("Line")},
      {&PolygonEbene1, "PolygonEbene1", 0, "Polygon Ebene", -1, kind("PolyLine")},
      {&Verlaufsebene2, "Verlaufsebene2", 0, "Verlaufs-Ebene", -1, kind("Verlauf")},
      {&VerlausUmsetzung1, "VerlausUmsetzung1", 0, "Verlaufsumsetzungs-Ebene", -1, kind("Verlaufsumsetzung")},
      {&VolltonEbene1, "VolltonEbene1", 0, "Volltonfarben-Ebene", -1, kind("Vollton")},
      {&MusterEbene1, "MusterEbene1", 0, "Muster-Ebene", -1, kind("Muster")},
      {&Gradationskurven1, "Gradationskurven1", 0, "Gradationskurven-Ebene", -1, kind("Curves")},
      {&FarbtonSttigung1, "FarbtonSttigung1", 0, "Farbton/Sättigungs-Ebene", -1, kind("FarbKorr")},
      {&SelektiveFarbkorrektur1, "SelektiveFarbkorrektur1", 0, "Selektive Farbkorrektur-Ebene", -1,
       kind("SelColorKorr")},
  };
  const Row tail[] = {
      {&Ebeneloeschen, "Ebeneloeschen", 0, "Ebene löschen", 11,
       [](TLayer_Option_Form* f, QObject*) { f->LayerDelete_AdvGlowButtonClick(); }},
      {&HintergrundinEbenendern1, "HintergrundinEbenendern1", 0, "Hintergrund in Ebene ändern", -1,
       [](TLayer_Option_Form* f, QObject*) { f->HintergrundinEbenendern1Click(); }},
      {&Icongroesse1, "Icongroesse1", 0, "Icongröße", -1, [](TLayer_Option_Form* f, QObject*) { f->GK_AdvGlowButtonClick(); }},
  };
  const Row merges[] = {
      {&Ebenemitdarunterliegenderverbinden, "Ebenemitdarunterliegenderverbinden", 1049,
       "Ebene mit darunterliegender verbinden", -1, [](TLayer_Option_Form* f, QObject*) { f->Merge_AdvGlowMenuButtonClick(); }},
      {&sichtbareEbenenaufHintergrundreduzieren, "sichtbareEbenenaufHintergrundreduzieren", 1051,
       "nur sichtbare Ebenen auf Hintergrund reduzieren", -1,
       [](TLayer_Option_Form* f, QObject*) { f->sichtbareEbenenaufHintergrundreduzierenClick(); }},
      {&EbenenaufHintergrundreduzieren, "EbenenaufHintergrundreduzieren", 1050, "alle Ebenen auf Hintergrund reduzieren",
       -1, [](TLayer_Option_Form* f, QObject*) { f->EbenenaufHintergrundreduzierenClick(); }},
      {&Ebeneloeschen1, "Ebeneloeschen1", 1052, "selektierte Ebenen löschen", -1,
       [](TLayer_Option_Form* f, QObject*) { f->LayerDelete_AdvGlowButtonClick(); }},
  };
  auto place = [this](QMenu* menu, const Row& r) {
    auto* item = new vcl::TMenuItem(menu, QString::fromUtf8(r.caption), r.tag);
    item->setObjectName(QString::fromLatin1(r.name));
    item->ImageIndex = r.imageIndex;
    item->setVisible(r.visible);
    menu->addAction(item);
    // The function is copied because the Row tables are locals of buildLayerMenus; a reference to
    // r would dangle by the time the entry is triggered.
    auto run = r.run;
    connect(item, &QAction::triggered, this, [this, run, item] { run(this, item); });
    *r.item = item;
  };
  Layer_AdvPopupMenu = new QMenu(this);
  Layer_AdvPopupMenu->setObjectName(QStringLiteral("Layer_AdvPopupMenu"));
  for (const Row& r : sources) place(Layer_AdvPopupMenu, r);
  QMenu* kinds = Layer_AdvPopupMenu->addMenu(QStringLiteral("neue Einstellungsebene"));
  kinds->setObjectName(QStringLiteral("extFormEbene1"));
  for (const Row& r : objectKinds) place(kinds, r);
  place(kinds, {&EbeneineinfacheEbenekonvertieren1, "EbeneineinfacheEbenekonvertieren1", 0,
                "Ebene in Bild Ebene konvertieren", -1,
                [](TLayer_Option_Form* f, QObject*) { f->EbeneineinfacheEbenekonvertieren1Click(); }});
  for (const Row& r : tail) place(Layer_AdvPopupMenu, r);
  SlotKindsAvailable();
  // Availability is refreshed three ways: once now, whenever lyrslots reports a change, and each
  // time the menu opens.
  lyrslots::SetAvailabilityChanged([this] { SlotKindsAvailable(); });
  connect(Layer_AdvPopupMenu, &QMenu::aboutToShow, this, [this] { Layer_AdvPopupMenuPopup(); });
  addLayer_MenuButton->SetDropDownMenu(Layer_AdvPopupMenu);
  IELayerMView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates, hence the mapping through the
  // viewport and not through the list widget itself.
  connect(IELayerMView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { Layer_AdvPopupMenu->popup(IELayerMView1->viewport()->mapToGlobal(p)); });

  Merge_ADVPopUpMenu = new QMenu(this);
  Merge_ADVPopUpMenu->setObjectName(QStringLiteral("Merge_ADVPopUpMenu"));
  for (const Row& r : merges) place(Merge_ADVPopUpMenu, r);
  Merge_AdvGlowMenuButton->SetDropDownMenu(Merge_ADVPopUpMenu);

  // The buttons; the add and delete buttons also take layers dropped on them.
  connect(addLayer_MenuButton, &QToolButton::clicked, this, [this] { addLayer_MenuButtonClick(addLayer_MenuButton); });
  connect(LayerDelete_AdvGlowButton, &QToolButton::clicked, this, [this] { LayerDelete_AdvGlowButtonClick(); });
  connect(Merge_AdvGlowMenuButton, &QToolButton::clicked, this, [this] { Merge_AdvGlowMenuButtonClick(); });
  connect(PosX0Y0Layer_AdvGlowButton, &QToolButton::clicked, this, [this] { PosX0Y0Layer_AdvGlowButtonClick(); });
  // The same two buttons are tested for in layerDropEvent; a further drop target needs an entry
  // here, a case there and one in DropOn.
  for (QWidget* target : {static_cast<QWidget*>(addLayer_MenuButton), static_cast<QWidget*>(LayerDelete_AdvGlowButton)}) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
  }
  IELayerMView1->setDragEnabled(true);
  IELayerMView1->installEventFilter(this);
}

// Returns true when the event is used up and must not reach the widget. Drag and drop events on
// the two buttons are used up even when the data is refused, so the buttons' own handling never
// sees them.
bool TLayer_Option_Form::layerDropEvent(QObject* o, QEvent* e) {
  const bool add = o == addLayer_MenuButton, del = o == LayerDelete_AdvGlowButton;
  if (add || del) {
    const QString type = QString::fromLatin1(LayerMimeType);
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
      auto* d = static_cast<QDragMoveEvent*>(e);
      if (d->mimeData()->hasFormat(type)) d->acceptProposedAction();
      else d->ignore();
      return true;
    }
    if (e->type() == QEvent::Drop) {
      auto* d = static_cast<QDropEvent*>(e);
      if (DropOn(o, d->mimeData())) d->acceptProposedAction();
      return true;
    }
  }
  // Ctrl+J in the list duplicates the current layer without the dialog.
  if (o == IELayerMView1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Tests the Ctrl bit alone, so Ctrl+Shift+J counts too.
    if (k->key() == Qt::Key_J && (k->modifiers() & Qt::ControlModifier)) {
      // Must be set before the call, which reads it to pass over the dialog and then resets it.
      SkipLayerDialog = true;
      addLayer_MenuButtonClick(copyLayer_MenuItem);
      return true;
    }
  }
  return false;
}

// A drop acts like a click and works on the current state, not on the row that was dragged: the
// add button runs the layer-from-selection command, which does nothing without a selection, and
// the delete button removes the current layer. False means the data or the target was not ours.
bool TLayer_Option_Form::DropOn(QObject* button, const QMimeData* data) {
  if (!data || !data->hasFormat(QString::fromLatin1(LayerMimeType))) return false;
  if (button == addLayer_MenuButton) addLayer_MenuButtonClick(SelectionLayer_menuitem);
  else if (button == LayerDelete_AdvGlowButton) LayerDelete_AdvGlowButtonClick();
  else return false;
  return true;
}

void TLayer_Option_Form::Layer_AdvPopupMenuPopup() {
  // The clipboard can change between two openings, so it is asked each time the menu is about to
  // show.
  LayervonClipboard_menuitem->setEnabled(platform::HasClipboardPicture());
  SlotKindsAvailable();
}

TLayerName_Form* TLayer_Option_Form::NameDialog() {
  // The result of new is not stored here: the constructor has to set LayerName_Form itself, as the
  // next line reads it. Later calls reuse the same dialog, with this form as its parent.
  if (!LayerName_Form) new TLayerName_Form(this);
  TLayerName_Form* d = LayerName_Form;
  // The dialog reaches the palette only through these callbacks, set anew on each call. The count
  // is fetched when asked for, so it follows a change of canvas.
  d->LayerCount = [this] { return canvas() ? canvas()->LayerList().LayersCount() : 0; };
  d->PaletteBlendCaption = [this] { return Operation_AdvGlowButton->Caption(); };
  d->BlendCaptionChosen = [this](const QString& c) { Operation_AdvGlowButton->SetCaption(c); };
  return d;
}

// ---- the new-layer command ----

void TLayer_Option_Form::placeAtView(TImageEnView* c) {
  // A scrolled canvas gets the layer near its visible corner.
  if (c->ViewX() <= 0) return;
  // The view offset is in screen pixels and the layer position in picture pixels, so the zoom is
  // divided out. At 200 percent a ViewX of 250 gives 125, and the layer lands at 145, 20 pixels
  // inside the visible edge.
  const long double zoom = c->Zoom() / 100.0L;
  TIELayer& l = c->LayerList().CurrentLayer();
  l.PosX = int(vcl::Trunc(c->ViewX() / zoom)) + 20;
  l.PosY = int(vcl::Trunc(c->ViewY() / zoom)) + 20;
}

// Adds the layer for one source and leaves it current, with its name set. False means that no
// layer was added, because of a missing selection, an empty clipboard, a cancelled or failed file,
// or an unknown sender; the caller then lets its undo step lapse.
bool TLayer_Option_Form::addLayerFromSource(QObject* sender, TImageEnView* c, const QString& name) {
  TIELayerList& layers = c->LayerList();
  auto named = [&] { layers.CurrentLayer().Name = name; };
  // Stands before the other sources because an empty layer chosen in the dialog overrides
  // whichever command opened it.
  if (sender == NewSpaceLayer_MenuItem || NewLayerResults.NoFill) {
    layers.LayersAdd(ielkImage);  // transparent, of the picture's size
    layers.AlignCurrentToBelow();
    layers.CurrentLayer().Bitmap().FillAlpha(0);
    named();
    return true;
  }
  if (sender == NewLayer_Menuitem || sender == addLayer_MenuButton) {
    layers.SetLayersCurrent(0);
    layers.LayersAdd(ielkImage);
    layers.AlignCurrentToBelow();
    TIEBitmap& b = layers.CurrentLayer().Bitmap();
    b.Fill(NewLayerResults.Color);
    // Makes the filled layer fully opaque; the empty layer above differs in that its alpha is 0.
    b.FillAlpha(255);
    named();
    return true;
  }
  if (sender == layervonHintergrund_menuitem) {
    layers.SetLayersCurrent(0);
    TIELayer copy(layers[0].Bitmap());
    layers.LayersAdd(copy);
    named();
    layers.CurrentLayer().Operation = NewLayerOperation;
    layers.AlignCurrentToBelow();
    Menuitem2Mod();
    return true;
  }
  if (sender == copyLayer_MenuItem) {
    Menuitem2Mod();
    // Taken by value, so resetting the position touches the duplicate and leaves the original
    // where it is. The duplicate starts at 0, 0, wherever its source lies.
    TIELayer copy = layers.CurrentLayer();
    copy.PosX = copy.PosY = 0;
    layers.LayersAdd(copy);
    layers.CurrentLayer().Operation = NewLayerOperation;
    // Switching the copy commands off refreshes the palette, which shows the copied layer's
    // opacity on the bar: the duplicate's own opacity goes there after it.
    if (Hooks().CopyCommands) Hooks().CopyCommands(false);
    // Keeps the bar's change handler from running while the value is set. The bar is also how the
    // opacity gets back to addLayer_MenuButtonClick, which reads its position for the new layer's
    // Transparency.
    const QSignalBlocker quiet(LayerDeckung_AdvTrackBar);
    LayerDeckung_AdvTrackBar->SetPosition(DuplicateOpacity);
    named();
    return true;
  }
  if (sender == SelectionLayer_menuitem) {
    if (!c->Selected()) return false;
    // The mask is read from the live selection, so Deselect may only follow once the layer exists.
    // On failure the selection stays as it was.
    if (layers.LayersCreateFromSelection(c->Selection().Mask()) < 0) return false;
    c->Deselect();
    if (Hooks().SelectionLayerMade) Hooks().SelectionLayerMade();
    if (Hooks().CopyCommands) Hooks().CopyCommands(false);
    named();
    return true;
  }
  if (sender == LayervonClipboard_menuitem) {
    const QImage img = platform::GetClipboardPicture();
    if (img.isNull()) return false;
    TIEBitmap pic = TIEBitmap::FromQImage(img);
    layers.LayersAdd(pic);
    named();
    placeAtView(c);
    return true;
  }
  if (sender == Layerausdatei_menuitem) {
    QString file, why;
    TIEBitmap pic;
    // A cancelled dialog ends quietly, while a file that cannot be loaded is reported with the
    // reason.
    if (!IEOpenPictureDialog(QStringLiteral("Bild öffnen"), file)) return false;
    if (!IELoadPictureFile(file, pic, &why)) {
      vcl::MessageDlg(why, vcl::TMsgDlgType::mtError, vcl::mbOK);
      return false;
    }
    layers.LayersAdd(pic);
    layers.AlignCurrentToBelow();
    named();
    // Runs after the alignment because it overrides the position on a scrolled canvas; otherwise
    // the aligned position stands.
    placeAtView(c);
    return true;
  }
  return false;
}

// The common path for the button, the source entries, Ctrl+J and drops. It settles pending work,
// asks for name and opacity unless told to skip that, lets addLayerFromSource add the layer within
// one undo step, then sets the shared properties and refreshes the palette.
void TLayer_Option_Form::addLayer_MenuButtonClick(QObject* Sender) {
  if (pastePending()) return;
  commitActionLayer();
  if (Hooks().RemoveBrushOutline) Hooks().RemoveBrushOutline();
  TImageEnView* c = canvas();
  if (!c) return;
  TIEGripStyle& grips = c->LayersGripStyle();
  grips.Shape = iegsCircle;
  grips.Size = 5;
  grips.PenColor = 0x000000;
  grips.BrushColor = 0x00FF00;
  TIELayerList& layers = c->LayerList();
  const bool copy = Sender == copyLayer_MenuItem;
  TLayerName_Form* dlg = NameDialog();
  if (copy) {
    dlg->Operation_AdvGlowButton->SetCaption(Operation_AdvGlowButton->Caption());
    // Turns 0 to 255 into whole percent, cut off and not rounded: 128 / 2.55 is 50.2 and gives 50.
    // This is the value used when the dialog is skipped; a confirmed dialog replaces it with its
    // own.
    DuplicateOpacity = int(vcl::Trunc(layers.CurrentLayer().Transparency / 2.55L));
  }
  if (!SkipLayerDialog) {
    dlg->Back_AdvColorSelector->SetText(QString());  // "leere Ebene" holds only when chosen again
    dlg->FormActivate();
    // Leaving here is still free of consequences: no step is open, no layer added and the
    // selection not yet hidden.
    if (vcl::ShowModal(dlg) != vcl::mrOk) return;
    DuplicateOpacity = NewLayerResults.Opacity;
  }
  SkipLayerDialog = false;
  // Both ways out below call ShowSelection again; a new early return has to do the same.
  c->HideSelection();
  {
    const QSignalBlocker quiet(LayerDeckung_AdvTrackBar);
    // Starts from full opacity, since the bar's position becomes the new layer's Transparency
    // further down. The duplicate branch overwrites it with DuplicateOpacity.
    LayerDeckung_AdvTrackBar->SetPosition(100);
  }
  Layerrotate_AdvGlowButton->SetDown(false);
  // Opened before the stack is touched, so that the step holds the state without the new layer.
  TIEEditScope step = stepOf(QStringLiteral("Neue Ebene"));
  if (!addLayerFromSource(Sender, c, NewLayerResults.Name)) {
    c->ShowSelection();
    return;  // the step goes again, unused
  }
  // Puts dialog and blend mode back to their defaults for everything but a duplicate. As
  // NewLayerOperation is written to the layer just below, other sources get normal blending there,
  // even if addLayerFromSource had set a different one; a duplicate keeps its own.
  if (!copy) {
    const QSignalBlocker quiet(dlg->LayerDeckung_AdvTrackBar);
    dlg->LayerDeckung_AdvTrackBar->SetPosition(100);
    dlg->Operation_AdvGlowButton->SetCaption(QStringLiteral("Normal"));
    NewLayerOperation = ielNormal;
  }
  TIELayer& l = layers.CurrentLayer();
  l.Transparency = vcl::PercentToOpacity(LayerDeckung_AdvTrackBar->Position());
  l.Operation = NewLayerOperation;
  l.Visible = true;
  // New layers start locked. The "NotFix" button means unlocked, so it is raised below to match.
  l.Locked = true;
  for (auto* b : {LayerNotVisible_AdvGlowButton, LayerNotFix_AdvGlowButton, Layerrotate_AdvGlowButton,
                  Layerwithframe_AdvGlowButton})
    b->SetDown(false);
  if (Hooks().LockAllChecked) Hooks().LockAllChecked(true);
  if (!copy) setLayerproperties();
  // Needs a layer besides the background.
  if (Hooks().ObjPasteEnabled) Hooks().ObjPasteEnabled(layers.LayersCount() > 1);
  c->ShowSelection();
  SetLayProps();
  layers.CurrentLayer().Tag = layerpalette::kTagNewLayer;
  CurLyrSlot = 0;
  step.Commit();
  c->Update();
  changed();
  undoChanged();
  StatusBar1->SetPanelText(0, QString::fromUtf8(kNewLayerStatus));
  RefreshLayerControls();
}

// ---- object layers and the layer settings editor ----

void TLayer_Option_Form::NewOrChange_Layer(const QString& Typ, int change) {
  TImageEnView* c = canvas();
  if (!c) return;
  if (pastePending()) return;
  // A new layer claims a free slot before the kind is known; a change keeps the slot that is
  // already current.
  if (change == 0) CurLyrSlot = lyrslots::FirstFree();
  if (const lyrslots::TSlotKind* slotKind = lyrslots::KindOf(Typ)) {
    newOrChangeSlotLayer(c, *slotKind, change);
    return;
  }
  TIELayerList& layers = c->LayerList();
  // True while an existing layer is being edited, turned to false once a layer has been added. The
  // editor receives it, and the cancel path relies on it to tell whether there is a new layer to
  // take back.
  layerchange = true;
  struct Kind {
    const char* word;
    TIELayerKind kind;
    int x, y, w, h;  // x, y < 0: by the layer count (the "Text" cascade)
    const char* name;
  };
  static const Kind kinds[] = {
      {"Text", ielkText, -1, -1, 350, 0, "TextEbene "},        {"Simple Text", ielkText, 100, 100, 250, 0, "Simple TextEbene "},
      {"Shape", ielkShape, 100, 100, 100, 100, "FormEbene "},  {"Line", ielkLine, 100, 100, 150, 10, "LinienEbene "},
      {"PolyLine", ielkPolyline, 100, 100, 200, 200, "PolygonEbene "}, {"Image", ielkImage, 100, 100, 0, 0, "BildEbene "},
  };
  const Kind* k = nullptr;
  for (const Kind& row : kinds)
    if (Typ == QLatin1String(row.word)) k = &row;
  TIEEditScope step = stepOf(k ? QStringLiteral("Neue Ebene") : QStringLiteral("Ebeneneigenschaften"));
  const bool simple = k && Typ == QLatin1String("Simple Text");
  if (k) {
    // Counted before adding, so it equals the new layer's index. With three layers present the
    // text layer is named "TextEbene 3" and the cascade puts it at 100 + 30 * 3 = 190 in both
    // directions.
    const int n = layers.LayersCount();  // the new layer's index
    TIELayer l(k->kind);
    l.PosX = k->x < 0 ? 100 + 30 * n : k->x;
    l.PosY = k->y < 0 ? 100 + 30 * n : k->y;
    l.Width = k->w;
    l.Height = k->h;
    l.Name = QString::fromLatin1(k->name) + QString::number(n);
    if (k->kind == ielkText) {
      l.Vector().Text = Hooks().DefaultLayerText ? Hooks().DefaultLayerText()
                                                 : QStringLiteral("Doppelklick zum bearbeiten!");
      l.Vector().WordWrap = false;
      // The height follows the text; the width is the kind's.
      l.Vector().AutoSize = true;
      // The order matters: AutoSize has to be on for the fit to find the height, which the table
      // leaves at 0. The fit may alter the width too, so that is restored afterwards, and only
      // then does "Simple Text" switch AutoSize off for good.
      IEFitVectorLayer(l);
      l.Width = k->w;
      l.Vector().AutoSize = !simple;
    }
    // The points are fractions of the layer's box: a horizontal line at half height, so 5 pixels
    // down in the 150 by 10 box.
    if (k->kind == ielkLine) l.Vector().Points = {QPointF(0, 0.5), QPointF(1, 0.5)};
    if (k->kind == ielkPolyline) IEShapeToPolygon(l, iesRoundRect);
    if (k->kind == ielkImage) l.SetBitmap(TIEBitmap(), false);
    layers.LayersAdd(l);
    layerchange = false;
    if (k->kind == ielkImage) {
      QString file, why;
      TIEBitmap pic;
      // A cancelled dialog leaves the empty layer, as the editor may still fill it.
      if (IEOpenPictureDialog(QStringLiteral("Bild öffnen"), file) && IELoadPictureFile(file, pic, &why))
        layers.CurrentLayer().SetBitmap(pic, true);
      else if (!why.isEmpty())
        vcl::MessageDlg(why, vcl::TMsgDlgType::mtError, vcl::mbOK);
    }
  }
  c->Update();
  TIELayer& cur = layers.CurrentLayer();
  // Simple text skips the editor. It is left unlocked for immediate moving and set near the
  // visible corner instead of at the table's 100, 100, shifted by 5 pixels per layer: with four
  // layers, 20 pixels.
  if (simple) {
    LayerNotFix_AdvGlowButton->SetDown(true);
    cur.Locked = false;
    AllFix_AdvGlowButton->SetDown(false);
    const int count = layers.LayersCount();
    cur.PosX = c->ViewX() + 5 * count;
    cur.PosY = c->ViewY() + 5 * count;
    setInteraction(c, kMoveResizeRotate);
    if (Hooks().ShowPaletteWanted) Hooks().ShowPaletteWanted();
    cur.Tag = layerpalette::kTagObjectLayer;
    step.Commit();
    c->Update();
    changed();
    RefreshLayerControls();
    return;
  }
  // Without an editor hook this counts as cancelled, and a newly added layer is taken back.
  const bool kept = Hooks().RunLayerSettingsEditor && Hooks().RunLayerSettingsEditor(layerchange);
  if (!kept) {
    // A new layer goes again; an existing one only takes the editor's Tag.
    if (!layerchange) {
      // Restores the stack from before the layer was added, which also removes it from the list.
      step.Rollback();
      c->Update();
      RefreshLayerControls();
      return;
    }
    layers.CurrentLayer().Tag = layerpalette::kTagObjectLayer;
    // A rollback would take the Tag just set away again, so the step is folded here.
    step.Fold();
    RefreshLayerControls();
    return;
  }
  // Fetched anew because the editor has run since cur was taken and works on the same layer list.
  TIELayer& done = layers.CurrentLayer();
  if (Hooks().RefreshTextControls) Hooks().RefreshTextControls();
  LayerNotFix_AdvGlowButton->SetDown(!done.Locked);
  AllFix_AdvGlowButton->SetDown(false);
  setInteraction(c, kMoveResizeRotate);
  if (Hooks().ShowPaletteWanted) Hooks().ShowPaletteWanted();
  done.Tag = layerpalette::kTagObjectLayer;
  step.Commit();
  c->Update();
  changed();
  undoChanged();
  RefreshLayerControls();
}

// ---- conversion, delete, merge, flatten ----

void TLayer_Option_Form::EbeneineinfacheEbenekonvertieren1Click() {
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  // Nothing to convert, and no undo step is opened for it.
  if (layers.CurrentLayer().IsImageLayer()) return;
  TIEEditScope step = stepOf(QStringLiteral("Ebene in Bild Ebene konvertieren"));
  QString why;
  // On failure the step is left uncommitted; the message appears only if a reason was given.
  if (!layers.ConvertToImageLayer(layers.LayersCurrent(), 2, &why)) {
    if (!why.isEmpty()) vcl::MessageDlg(why, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  step.Commit();
  c->Update();
  changed();
  undoChanged();
  RefreshLayerControls();
}

void TLayer_Option_Form::LayerDelete_AdvGlowButtonClick() {
  commitActionLayer();
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  // Index 0 is the background, which must remain, so every other layer has something below it.
  if (layers.LayersCurrent() == 0) {
    vcl::MessageDlg(QStringLiteral("Hintergrund Ebene kann nicht gelöscht werden !!!"), vcl::TMsgDlgType::mtWarning,
                    vcl::mbOK);
    return;
  }
  // One step of the whole stack: the earlier steps stay.
  TIEEditScope step = stepOf(QStringLiteral("Ebene löschen"));
  // If nothing was removed the step lapses and the palette is left alone.
  if (!c->LayersRemove(layers.LayersCurrent())) return;
  step.Commit();
  lastMask_ = layers.LayersCurrent();
  changed();
  RefreshLayerControls();
  undoChanged();
}

// Merges the current layer into the one below it. When the current entry is a mask, the layer
// beneath that mask is merged instead. The closing refresh runs even if no merge took place, since
// the current layer or the interaction may have changed.
void TLayer_Option_Form::Merge_AdvGlowMenuButtonClick() {
  if (Hooks().RemoveBrushOutline) Hooks().RemoveBrushOutline();
  TImageEnView* c = canvas();
  if (!c) return;
  setInteraction(c, hasActionLayer() ? 0 : kMoveResizeRotate);
  TIELayerList& layers = c->LayerList();
  if (layers.LayersCurrent() < 1) return;
  // A hidden layer is not merged; a mask may pass, as the next line steps down from it.
  if (!layers.CurrentLayer().IsMask && !layers.CurrentLayer().Visible) return;
  if (layers.CurrentLayer().IsMask) layers.SetLayersCurrent(layers.LayersCurrent() - 1);
  const int i = layers.LayersCurrent();
  // Tested again because stepping down from a mask may have reached the background, a hidden layer
  // or another mask. With a mask current at 3, i becomes 2, layers 1 and 2 are merged and the
  // result is named "Ebene 1+2".
  if (i > 0 && layers.CurrentLayer().Visible && !layers.CurrentLayer().IsMask) {
    const QString pair = QStringLiteral("%1+%2").arg(i - 1).arg(i);
    // The lower layer is the one that survives the merge, so it becomes current first; if the
    // merge fails the upper one is selected again.
    layers.SetLayersCurrent(i - 1);
    TIEEditScope step = stepOf(QStringLiteral("Ebene_einfügen") + pair);
    if (layers.LayersMerge(i - 1, i)) {
      layers[i - 1].Name = QStringLiteral("Ebene ") + pair;
      step.Commit();
    } else {
      layers.SetLayersCurrent(i);
    }
  }
  // A lone background needs no frame around it.
  if (layers.LayersCount() < 2) layers.CurrentLayer().VisibleBox = false;
  if (Hooks().NeutralTool) Hooks().NeutralTool();
  c->Update();
  changed();
  undoChanged();
  RefreshLayerControls();
}

void TLayer_Option_Form::EbenenaufHintergrundreduzierenClick() {
  commitActionLayer();
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  if (layers.CurrentLayer().IsMask && layers.LayersCurrent() > 0) layers.SetLayersCurrent(layers.LayersCurrent() - 1);
  layers.SetLayersCurrent(0);
  TIEEditScope step = stepOf(QStringLiteral("Alle_Ebenen_einfügen"));
  layers.LayersMergeAll();
  // After the merge the current layer is the flattened result, which may have kept a negative
  // position.
  toOriginWhenOutside(layers.CurrentLayer());
  step.Commit();
  if (Hooks().AllFlattened) Hooks().AllFlattened();
  c->Update();
  changed();
  undoChanged();
  RefreshLayerControls();
}

void TLayer_Option_Form::sichtbareEbenenaufHintergrundreduzierenClick() {
  TImageEnView* c = canvas();
  if (!c) return;
  TIELayerList& layers = c->LayerList();
  if (layers.CurrentLayer().IsMask && layers.LayersCurrent() > 0) layers.SetLayersCurrent(layers.LayersCurrent() - 1);
  // The step holds the hidden layers too: one Undo brings everything back.
  TIEEditScope step = stepOf(QStringLiteral("Einfügen_sichtbare_Ebenen"));
  // Runs from the top down so that a removal does not shift the indexes still to come: with 1 and
  // 3 hidden out of five, 3 goes first and 1 is still 1. A hidden background is removed too if
  // other layers remain, but the last layer always stays. The loop also stops as soon as the
  // current layer is a mask.
  for (int i = layers.LayersCount() - 1; i >= 0 && !layers.CurrentLayer().IsMask; --i)
    if (!layers[i].Visible && layers.LayersCount() > 1) layers.LayersRemove(i);
  layers.SetLayersCurrent(0);
  layers.LayersMergeAll();
  toOriginWhenOutside(layers.CurrentLayer());
  // The reduced picture is locked like a background, and the raised button shows it.
  layers.CurrentLayer().Locked = true;
  LayerNotFix_AdvGlowButton->SetDown(false);
  step.Commit();
  c->Update();
  changed();
  undoChanged();
  RefreshLayerControls();
  if (Hooks().NeutralTool) Hooks().NeutralTool();
}

void TLayer_Option_Form::PosX0Y0Layer_AdvGlowButtonClick() {
  TImageEnView* c = canvas();
  if (!c) return;
  // Works on whichever layer is current, locked or not, and changes its position only, not its
  // pixels.
  TIELayer& l = c->LayerList().CurrentLayer();
  l.PosY = 0;
  l.PosX = 0;
  c->Update();
  changed();
}

void TLayer_Option_Form::HintergrundinEbenendern1Click() {
  TImageEnView* c = canvas();
  if (!c) return;
  // Only the name of the current layer changes; its index and its pixels stay as they are. The
  // lock button's handler is then run as if that button had been clicked.
  c->LayerList().CurrentLayer().Name = QStringLiteral("Ebene 0");
  RefreshLayerControls();
  LayerNotFix_AdvGlowButtonClick(LayerNotFix_AdvGlowButton);
}
