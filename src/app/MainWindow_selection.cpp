// The selection tools and commands of the main window: the selection button
// with its five shapes, the lasso and the magic wand, and the commands that
// act on the selection as a whole (select all, deactivate, invert, fill, the
// add and subtract locks, rounding, hiding the outline).
#include <QMenu>

#include "app/Childwin.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "tools/Selektion_Unit.h"
#include "vcl/Dialogs.h"

namespace {

// The shapes of the selection button: its Tag (the text of the shape), picture, interaction and pointer.
struct TSelectShape {
  int tag;
  const char* item;
  int image;
  TIEMouseInteract interaction;
  int pointer;
  bool forceAlt, round, relanguage;
};
// Square and circle reuse the interaction and pointer of rectangle and ellipse and differ in
// forceAlt; the rounded shape differs from the rectangle in round. The first row must stay the
// rectangle, as shapeOf falls back to it.
const TSelectShape kShapes[] = {
    {288, "Menue_Rechteck", 2, miSelect, 4, false, false, false},
    {276, "Menue_Ellips", 3, miSelectCircle, 3, false, false, false},
    {681, "Quadrat1", 56, miSelect, 4, true, false, true},
    {682, "Kreis1", 57, miSelectCircle, 3, true, false, true},
    {683, "Rundeck2", 45, miSelect, 4, false, true, true},
};
// Tag 682 gives the Kreis1 row, so miSelectCircle with pointer 3 and forced Alt; a Tag not in the
// table, such as 0, gives the rectangle.
const TSelectShape& shapeOf(int tag) {
  for (const TSelectShape& s : kShapes)
    if (s.tag == tag) return s;
  return kShapes[0];
}

constexpr TIESelectionOptions kRectBase = iesoSizeable | iesoMoveable | iesoCanScroll;

}  // namespace

// Gives bits to add. A cleared box yields no bit but removes none from a view that has it, so a
// caller who wants a bit gone must clear it before the OR, as the wand does with iesoAnimated.
// Without the dialog the result is 0.
TIESelectionOptions SelectionDialogOptions() {
  TIESelectionOptions o = 0;
  if (SelectionDialog && SelectionDialog->CutBorder_AdvOfficeCheckBox->Checked()) o |= iesoCutBorders;
  if (SelectionDialog && SelectionDialog->SelAnimated_AdvOfficeCheckBox->Checked()) o |= iesoAnimated;
  return o;
}

uint32_t TForm1::SelectionColor(int n) const {
  return uint32_t(IniCurrent(QStringLiteral("Selection"), QStringLiteral("Color%1").arg(n)).toUInt());
}

// Clamped on reading, so a stored 0 counts as 1 and 900 as 500.
int TForm1::RundeckRadius() const {
  return std::clamp(IniCurrent(QStringLiteral("Selektion"), QStringLiteral("Rundeck")).toInt(), 1, 500);
}

// Common gate of selection button, lasso and wand. Active_Child(true) has to come first, because
// the next test uses ActiveChild. ActiveChild is tested once more after the merge, so on true the
// caller may use it at once.
bool TForm1::selectionToolStart() {
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return false;
  Standard_AdvGlowButtonClick();
  MergeTemplayer(this, true);
  return ActiveChild != nullptr;
}

void TForm1::showSelectionLook(TImageEnVect* v) {
  v->SetSelectionColors(SelectionColor(1), SelectionColor(2));
  v->ShowSelection();
  if (ActiveChild) ActiveChild->Layers().CurrentLayer().Bitmap().EnsureAlphaChannel();
  if (Auswahlausblenden) {
    Auswahlausblenden->setChecked(false);
    Auswahlausblenden->setText(QStringLiteral("Auswahl Anzeige ausblenden"));
  }
  mytools::SetNumLock(true);
}

void TForm1::Select_AdvGlowButtonClick(QObject*) {
  // 1. and 2.
  if (!selectionToolStart()) return;
  setsliderbutton(false, false, false, false);
  WandDragMode = false;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // 3. A selection there is survives a change of shape.
  if (RedEyeMode || RedEyeGreenMode || !v->Selected() || layerbrushdraw) Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (!ActiveChild) return;
  // 4.
  doc->brushobj = -1;
  v->SetForceALTkey(false);
  RoundSelectionMode = false;
  // 5.
  const TSelectShape& s = shapeOf(vcl::TagOf(Select_AdvGlowButton));
  v->SetMouseInteractGeneral(s.interaction);
  // The bits already set are kept and others added: circle shapes get iesoCircleSizeable, the rest
  // the size, move and scroll bits.
  TIESelectionOptions o = v->SelectionOptions();
  if (s.interaction == miSelectCircle) o |= iesoCircleSizeable;
  else o |= kRectBase;
  v->SetSelectionOptions(o | SelectionDialogOptions());
  v->SetForceALTkey(s.forceAlt);
  RoundSelectionMode = s.round;
  // With Pinselspitze below 2 the shape's own pointer shows, 3 for the ellipse for instance; from
  // 2 on it is pointer -3. lastcursor keeps the number so that SelectionLockClick can show it
  // again.
  const int shown = Prefs.Pinselspitze < 2 ? s.pointer : -3;
  v->SetViewCursor(mytools::cursorFor(shown));
  lastcursor = shown;
  // 6.
  Select_AdvGlowButton->SetDown(true);
  StatusBar1->SetPanelText(0, Select_AdvGlowButton->Hint());
  showSelectionLook(v);
  // 7.
  doc->SelPaste = false;
  copyreg = true;
  Set_MouseInteractLayers(0);
}

void TForm1::SelectShapeClick(QObject* Sender) {
  const QString name = Sender ? Sender->objectName() : QString();
  for (const TSelectShape& s : kShapes) {
    if (name != QLatin1String(s.item)) continue;
    if (auto* a = qobject_cast<QAction*>(Sender)) a->setChecked(true);
    // The Tag must be set before Select_AdvGlowButtonClick, which looks the shape up by it and not
    // by the sender.
    vcl::SetTag(Select_AdvGlowButton, s.tag);
    Select_AdvGlowButton->SetImageIndex(s.image);
    // The hint of the new Tag comes with the language pass.
    if (s.relanguage) Set_Akt_Sprache(this);
    if (Active_Child(true)) {
      ActiveChild->ImageEnVect->SetMouseInteractGeneral(s.interaction);
      ActiveChild->ImageEnVect->SetViewCursor(mytools::cursorFor(s.pointer));
    }
    Select_AdvGlowButtonClick(Sender);
    // Select_AdvGlowButtonClick can return before it sets this flag; here it is set in that case
    // too.
    if (s.round) RoundSelectionMode = true;
    return;
  }
}

void TForm1::Selekt_allClick() {
  if (!Active_Child(true)) return;
  MergeTemplayer(this, true);
  if (!ActiveChild) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  v->SetMouseInteractGeneral(miSelect);
  v->SetViewCursor(mytools::cursorFor(4));
  Select_All(v);
  v->SetForceALTkey(false);
  // Unlike showSelectionLook, this respects a hidden outline: the selection is made, but
  // ShowSelection is left out while the menu item is checked.
  if (!(Auswahlausblenden && Auswahlausblenden->isChecked())) v->ShowSelection();
  copyreg = true;
  copy_ok(true);
}

void TForm1::clear_selektClick() {
  if (!Active_Child(true)) return;
  MergeTemplayer(this, true);
  if (!ActiveChild) return;
  ActiveChild->ImageEnVect->Deselect();
  copy_ok(false);
}

void TForm1::Selektioninvertieren1xClick() {
  if (!Active_Child(true)) return;
  MergeTemplayer(this, true);
  if (!ActiveChild) return;
  ActiveChild->ImageEnVect->InvertSelection();
  ActiveChild->ImageEnVectSelectionChange();
}

void TForm1::fillSelection(bool foreground) {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  if (!doc->ImageEnVect->Selected()) return;
  doc->Proc().AutoUndo = false;
  // The step carries the undo text and must enclose the fill: opened before it, committed after it
  // and before the document is told of the change.
  TIEEditScope step(doc->Proc(), foreground ? QStringLiteral("Selektion mit Vordergrund Farbe füllen")
                                            : QStringLiteral("Selektion mit Hintergrund Farbe füllen"));
  QWidget* swatch = foreground ? VShape : HShape;
  doc->Proc().Fill(TColor2TRGB(uint32_t(vcl::FromQColor(swatch->palette().color(QPalette::Window)))));
  step.Commit();
  doc->PictureChanged();
  Active_Child(false);
}

void TForm1::SelectionLockClick(QObject* Sender) {
  // Both items of a pair show the same mark; the two pairs exclude each other.
  const bool add = Sender && Sender->objectName().startsWith(QLatin1String("Auswahlerweitern"));
  auto* own = qobject_cast<QAction*>(Sender);
  // No action as sender counts as off. Checking Auswahlerweitern2 marks both add items and clears
  // both subtract items; unchecking it clears all four and sets the lock to iessNone.
  const bool on = own ? own->isChecked() : false;
  for (const char* n : {"Auswahlerweitern1", "Auswahlerweitern2"})
    if (auto* a = qobject_cast<QAction*>(DocControl(QString::fromLatin1(n)))) a->setChecked(add && on);
  for (const char* n : {"Auswahlverkleinern1", "Auswahlverkleinern2"})
    if (auto* a = qobject_cast<QAction*>(DocControl(QString::fromLatin1(n)))) a->setChecked(!add && on);
  // The marks are set by now, so they change even with no document open; the lock itself belongs
  // to a view and needs one.
  if (!Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  v->SetShiftKeyLock(!on ? TImageEnView::iessNone
                         : (add ? TImageEnView::iessShift_AddToSel : TImageEnView::iessCtrl_SubFromSel));
  mytools::ShowPointer(v, lastcursor);
}

void TForm1::clearSelectionLocks() {
  for (const char* n : {"Auswahlerweitern1", "Auswahlerweitern2", "Auswahlverkleinern1", "Auswahlverkleinern2"})
    if (auto* a = qobject_cast<QAction*>(DocControl(QString::fromLatin1(n)))) a->setChecked(false);
  // Every document's view is released, since each keeps a lock of its own while the marks are
  // shared.
  for (TMDIChild* c : MDIChildren()) c->ImageEnVect->SetShiftKeyLock(TImageEnView::iessNone);
}

void TForm1::RadiusRundung1Click() {
  QString value = QString::number(RundeckRadius());
  if (!vcl::InputQuery(QStringLiteral("Radius der Rundung in Pixeln"), QStringLiteral("Werte 1 bis 500 Pixel"), value))
    return;
  bool ok = false;
  const int typed = value.trimmed().toInt(&ok);
  // Text that is no number keeps the stored radius, while numbers are clamped: 900 is stored as
  // 500. SetIniCurrent does not clamp, so it has to happen here.
  if (ok) SetIniCurrent(QStringLiteral("Selektion"), QStringLiteral("Rundeck"), std::clamp(typed, 1, 500));
  Abrunden1Click();
}

void TForm1::Abrunden1Click() {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // Rounding is for a rectangular selection with no paste pending; anything else is left as it is.
  if (v->MouseInteractGeneral() != miSelect || doc->SelPaste || !v->Selected()) return;
  const int r = RundeckRadius();
  v->SelectRoundRect(v->SelX1(), v->SelY1(), v->SelX2(), v->SelY2(), r, r, iespReplace);
}

void TForm1::AuswahlausblendenClick() {
  // The item has switched its check mark before this runs, so isChecked() is the new state and the
  // text names what the next click does.
  const bool hidden = Auswahlausblenden->isChecked();
  Auswahlausblenden->setText(hidden ? QStringLiteral("Auswahl Anzeige einblenden")
                                    : QStringLiteral("Auswahl Anzeige ausblenden"));
  StatusBar1->SetPanelText(0, hidden ? QStringLiteral("Auswahl anzeigen = aus!") : QString());
  if (!Active_Child(true)) return;
  if (hidden) ActiveChild->ImageEnVect->HideSelection();
  else ActiveChild->ImageEnVect->ShowSelection();
}

void TForm1::Auswahllschen1Click() {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  doc->Proc().AutoUndo = false;
  if (doc->SelPaste) {
    doc->DropPendingPaste();
    doc->PictureChanged();
  }
  doc->SelPaste = false;
}

void TForm1::SelOk_ransparenz1Click() {
  if (!Active_Child(true) || !ActiveChild->SelPaste) return;
  const TIELayer& layer = ActiveChild->Layers().CurrentLayer();
  SliderTarget = nullptr;
  {
    // Range and position are set silently; otherwise the slider's change handler would run as if
    // the user had moved it.
    const QSignalBlocker quiet(Slider_AdvTrackBar);
    Slider_AdvTrackBar->setRange(1, 255);
    Slider_AdvTrackBar->SetPosition(std::clamp(layer.Transparency, 1, 255));
  }
  // The inner expression comes down to position times 0.63, so the slider starts further left of
  // the mouse pointer the higher its value: 100 gives 63 pixels, 255 gives 161. Vertically it
  // starts 60 pixels above the pointer.
  const QPoint at = mapFromGlobal(QCursor::pos()) -
                    QPoint(int(vcl::Round(160 - (160 - Slider_AdvTrackBar->Position() * 0.63L))), 60);
  Slider_AdvTrackBar->move(QPoint(std::max(0, at.x()), std::max(0, at.y())));
  Slider_AdvTrackBar->show();
  Slider_AdvTrackBar->raise();
  Slider_AdvTrackBar->setFocus();
  Slider_Timer->SetEnabled(false);
}

// ---- lasso and magic wand ----

void TForm1::LassoToolButtonClick(QObject* Sender) {
  // 1. and 2.
  if (!selectionToolStart()) return;
  hhTopic = QStringLiteral("selektieren.htm");
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // 3.
  if (RedEyeMode || RedEyeGreenMode || !v->Selected()) Move_AdvGlowButtonClick(Sender);
  if (layerbrushdraw) Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (!ActiveChild) return;
  // 4.
  WandDragMode = false;
  setsliderbutton(false, false, false, false);
  v->SetForceALTkey(false);
  doc->brushobj = -1;
  RoundSelectionMode = false;
  // 5. The picture decides the mode: 4 point to point, else free hand.
  Lasso_AdvGlowButton->SetDown(true);
  // The button's picture is the stored state; LassoKindClick sets 4 or 5 before it calls this
  // method.
  const bool polygon = Lasso_AdvGlowButton->ImageIndex() == 4;
  v->SetMouseInteractGeneral(polygon ? miSelectPolygon : miSelectLasso);
  if (polygon) v->SetSelectionOptions(v->SelectionOptions() | iesoPolygonSizeable);
  const int own = polygon ? 16 : 7;
  const int shown = Prefs.Pinselspitze < 2 ? own : -3;
  v->SetViewCursor(mytools::cursorFor(shown));
  lastcursor = shown;
  // 6.
  StatusBar1->SetPanelText(0, Lasso_AdvGlowButton->Hint());
  v->SetSelectionOptions(v->SelectionOptions() | SelectionDialogOptions());
  copyreg = true;
  copyc = false;
  doc->SelPaste = false;
  showSelectionLook(v);
}

void TForm1::LassoKindClick(QObject* Sender) {
  const bool polygon = Sender && (Sender->objectName() == QLatin1String("P2PLasso1") ||
                                  Sender->objectName() == QLatin1String("PunktzuPunkt1"));
  // One item of each kind carries the mark, whichever of the two point-to-point items was clicked;
  // any other sender, or none, means free hand.
  if (auto* a = qobject_cast<QAction*>(DocControl(polygon ? QStringLiteral("P2PLasso1") : QStringLiteral("Lasso1"))))
    a->setChecked(true);
  Lasso_AdvGlowButton->SetImageIndex(polygon ? 4 : 5);
  vcl::SetTag(Lasso_AdvGlowButton, polygon ? 289 : 290);
  Set_Akt_Sprache(this);
  LassoToolButtonClick(Sender);
}

// With mode false only the size is set. The right button path of the wand stops there and fixes
// iewInclusive itself; the left path calls again with true.
void TForm1::applyWandSettings(TImageEnVect* v, bool mode) {
  v->SetMagicWandSize(std::clamp(IniCurrent(QStringLiteral("Selektion"), QStringLiteral("Magicwandsize")).toInt(), 0, 10));
  if (!mode) return;
  const int m = IniCurrent(QStringLiteral("Selektion"), QStringLiteral("Magicwandmode")).toInt();
  // 1 gives inclusive and 3 global; 2 and every other number, 0 for an unreadable text too, give
  // exclusive.
  v->SetMagicWandMode(m == 1 ? iewInclusive : (m == 3 ? iewGlobal : iewExclusive));
}

void TForm1::Zauberstab_AdvGlowButtonMouseDown(Qt::MouseButton Button) {
  // 1. and 2.
  if (!selectionToolStart()) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // 3.
  imgpaste = false;
  if (RedEyeMode || RedEyeGreenMode || !v->Selected()) Move_AdvGlowButtonClick(Zauberstab_AdvGlowButton);
  if (!ActiveChild) return;
  // 4. The view's wand counts a difference equal to its tolerance as different.
  v->SetMagicWandTolerance(Magic_toleranz - 1);
  applyWandSettings(v, false);
  // 5.
  v->SetSelectionOptions(v->SelectionOptions() & ~TIESelectionOptions(iesoAnimated));
  v->SetMouseInteractVt(0);
  if (Button == Qt::RightButton) {
    v->SetMouseInteractGeneral(0);
    v->SetMagicWandMode(iewInclusive);
    WandDragMode = true;
  } else {
    v->SetMouseInteractGeneral(miSelectMagicWand);
    applyWandSettings(v, true);
    WandActive = true;
  }
  // 6.
  v->SetViewCursor(mytools::cursorFor(15));
  lastcursor = 15;
  StatusBar1->SetPanelText(0, QStringLiteral("selektiere mit Zauberstab"));
  // iesoAnimated was cleared above, so here it comes back just when its box is checked.
  v->SetSelectionOptions(v->SelectionOptions() | SelectionDialogOptions());
  // 7.
  hhTopic = QStringLiteral("selektieren.htm");
  Ra_Label->setText(QStringLiteral("Toleranz"));
  Ra_AdvGlowButton->SetHint(QStringLiteral("Toleranz für Zauberstab"));
  // Shows the user's number, although the view got one less: 20 here, 19 there.
  Ra_AdvGlowButton->SetCaption(QString::number(Magic_toleranz));
  // 8.
  showSelectionLook(v);
  Brush_ColorSelector->setEnabled(false);
  copyreg = true;
  Zauberstab_AdvGlowButton->SetDown(true);
}

void TForm1::Zauberstab_AdvGlowButtonMouseUp() {
  // Repeats the tests of selectionToolStart without its merge, so the slider buttons appear only
  // where the wand could start.
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
  setsliderbutton(true, false, false, false);
}
