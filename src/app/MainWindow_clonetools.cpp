// The clone button and its six variants: two brushes that paint from a
// source point (clone, repair), the clone brush from another layer, and the
// three area tools (clone, repair and copy tool) that copy a feathered lasso
// selection onto a movable stamp layer. Painting, the source point and the
// merge of a dropped stamp are the tool engine's.
#include <QAction>
#include <QApplication>

#include "app/Childwin.h"
#include "app/Language.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "imagepack/TIERenderOperation.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "vcl/Dialogs.h"

namespace {

constexpr TIERenderOperation kLuminosity2 = TIERenderOperation(43);  // the repair variants' blend

// A control that is missing or is not a QAction reads as unchecked, so callers need no null test
// of their own.
bool checked(TForm1& f, const char* name) {
  auto* a = qobject_cast<QAction*>(f.DocControl(QString::fromLatin1(name)));
  return a && a->isChecked();
}
// Checks a variant of the drop-down ("...1") and its twin in the menu ("...2").
void setChecked(TForm1& f, const char* name, bool on) {
  // The twin's name comes from swapping the last character: "ClonePinsel1" also reaches
  // "ClonePinsel2". A name that finds no action is skipped.
  QString item = QString::fromLatin1(name);
  for (const QString& n : {item, item.left(item.size() - 1) + QLatin1Char('2')})
    if (auto* a = qobject_cast<QAction*>(f.DocControl(n))) a->setChecked(on);
}
// A text of the language in use: German, or the English one.
QString says(const char* de, const char* en) {
  return QString::fromUtf8(LangOffset == 0 ? en : de);
}
// Shown above the stay-on-top windows: pending events run first.
void tell(const QString& text) {
  QApplication::processEvents();
  vcl::MessageDlg(text, vcl::TMsgDlgType::mtInformation, vcl::mbOK);
}

}  // namespace

// Returns the width of the first step whose bound either side falls below. A box of 30 x 400
// passes 20 and stops at 50, giving 5; 600 x 600 gives 14. The bounds are exclusive, so 20 x 20
// already gives 5, and from 1500 on both sides it is 18.
int RepairFeatherWidth(int w, int h) {
  // The smaller side decides.
  struct TStep {
    int below, width;
  };
  static constexpr TStep kSteps[] = {{20, 2}, {50, 5}, {100, 8}, {500, 12}, {1500, 14}};
  for (const TStep& s : kSteps)
    if (w < s.below || h < s.below) return s.width;
  return 18;
}

// Finds the variant by the sender's object name; a null or unknown sender passes the common start
// and then matches no branch. Each branch sets its check mark and mode flags before it calls
// CloneToolButtonClick or Reparatur, because both read them back.
void TForm1::ClonePinsel_MenuItemClick(QObject* Sender) {
  const QString name = Sender ? Sender->objectName() : QString();
  auto is = [&](const char* a, const char* b) { return name == QLatin1String(a) || name == QLatin1String(b); };
  // 1.
  CopyToolMode = false;
  MergeTemplayer(this, true);
  Set_Akt_Sprache(this);
  if (!Active_Child(true)) return;
  // The layers of the picture; the clone tools' own brush and stamp layers are
  // not the user's (they go with the next tool).
  int count = 0;
  const TIELayerList& layers = ActiveChild->Layers();
  for (int i = 0; i < layers.LayersCount(); ++i) {
    const QString& n = layers[i].Name;
    // Layer 0 counts whatever its name is. A picture with one layer plus a leftover "RepBrush"
    // still gives 1 and passes the single-layer tests below.
    if (i == 0 || !(n == QLatin1String("RepBrush") || n == QLatin1String("BrushLayer") ||
                    n == QLatin1String("RepStamp") || n == QLatin1String("RepStamp1")))
      ++count;
  }
  const QString onlyLayer0 = says("Funktion nur mit Ebene0 möglich!", "Function only with Layer0 possible!");
  auto look = [&](int image, int tag) {
    Clone_AdvGlowButton->SetImageIndex(image);
    vcl::SetTag(Clone_AdvGlowButton, tag);
  };
  if (is("ClonePinsel1", "ClonePinsel2")) {
    // 2.
    setChecked(*this, "ClonePinsel1", true);
    CloneBrushMode = RepairToolMode = reptool = false;
    if (count > 1) return tell(onlyLayer0);
    look(9, 294);
    CloneToolButtonClick(Sender);
  } else if (is("ReparaturPinsel1", "ReparaturPinsel2")) {
    // 3.
    setChecked(*this, "ReparaturPinsel1", true);
    look(61, 294);
    CloneBrushMode = true;
    RepairToolMode = reptool = false;
    if (count > 1) {
      // Withdrawn on refusal; on success CloneToolButtonClick sets the flag again from the check
      // mark.
      CloneBrushMode = false;
      return tell(onlyLayer0);
    }
    CloneToolButtonClick(Sender);
  } else if (is("CloneWerkzeug1", "CloneWerkzeug2") || is("ReparaturWerkzeug1", "ReparaturWerkzeug2")) {
    // 4.
    MergeTemplayer(this, true);
    const bool repair = is("ReparaturWerkzeug1", "ReparaturWerkzeug2");
    // Both marks are written, one on and one off, since Reparatur picks the stamp's blend by
    // whether CloneWerkzeug1 is checked.
    setChecked(*this, "ReparaturWerkzeug1", repair);
    setChecked(*this, "CloneWerkzeug1", !repair);
    CloneBrushMode = false;
    if (count > 1) return tell(onlyLayer0);
    look(60, 813);
    RepairToolMode = true;
    Reparatur(Sender);
    CloneToolButtonClick(Sender);
  } else if (is("KopierWerkzeug1", "KopierWerkzeug2")) {
    // 5.
    MergeTemplayer(this, true);
    setsliderbutton(true, false, true, false);
    if (Brush_ColorSelector) Brush_ColorSelector->setEnabled(false);
    setChecked(*this, "KopierWerkzeug1", true);
    CloneBrushMode = false;
    if (count > 1) return tell(onlyLayer0);
    look(74, 0);
    // CopyToolMode has to be on before Reparatur runs, which uses it to widen the feather and to
    // take brushmod as the blend.
    RepairToolMode = CopyToolMode = true;
    Reparatur(Sender);
    Uebergang_AdvGlowButton->SetCaption(QStringLiteral("6"));
    // While this 6 stands, a later Reparatur, such as the timer's, adds 6 / 2 = 3 to the feather
    // width.
    ueberg_brush = 6;
    if (ActiveChild) ActiveChild->ImageEnVect->SetMouseInteractGeneral(0);  // 7.
  } else if (is("ClonevonEbene1", "ClonevonEbene2")) {
    // 6.
    if (ActiveChild->brushobj >= 0 && ActiveChild->ImageEnVect->IsObject(ActiveChild->brushobj))
      ActiveChild->ImageEnVect->RemoveObject(ActiveChild->brushobj);
    // -1 marks that no brush object exists; the IsObject test above keeps a stale index from being
    // removed.
    ActiveChild->brushobj = -1;
    MergeTemplayer(this, true);
    if (!Active_Child(true)) return;
    if (ActiveChild->LayerCount() < 2)
      return tell(says("Funktion nur ab 2 Ebenen möglich!", "Function only with more than 1 Layer possible!"));
    setChecked(*this, "ClonevonEbene1", true);
    CloneBrushMode = RepairToolMode = reptool = false;
    look(69, 928);
    CloneToolButtonClick(Sender);
    // The call before may leave no active document, so the pointer is tested again before its
    // layers are touched.
    if (!ActiveChild) return;
    ActiveChild->Layers().CurrentLayer().Locked = true;
    if (Layer_Option_Form) Layer_Option_Form->LayerNotFix_AdvGlowButton->SetDown(false);
    ActiveChild->ImageEnVect->SetMouseInteractGeneral(0);  // 7.
  }
}

// Takes the variant from the checked actions, not from Sender, so the marks must be right before
// the call. The refusals come first and the clone state is written only after them.
void TForm1::CloneToolButtonClick(QObject* Sender) {
  // 1.
  if (quickMaskRefuses()) return;
  if (!Active_Child(true)) return;
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (!Active_Child(true)) return;
  // Fetched only after the move button's click and the second Active_Child, so that both pointers
  // belong to the document active by then.
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // 2.
  if (!mytools::IsImageLayer(doc->Layers()) || doc->SelPaste)
    return tell(QStringLiteral("Es kann nur in Bildebenen geklont werden !"));
  // 3.
  const bool fromLayer = checked(*this, "ClonevonEbene1");
  if (doc->LayerCount() > 1 && !fromLayer)
    return tell(says("Funktion nur ohne Ebenen möglich!", "Function only without Layers possible!"));
  // 4.
  if (doc->Layers().CurrentLayer().Bitmap().PixelFormat() != ie24RGB) return tell(mytools::LoadResText(170 + LangOffset));
  // 5.
  if (doc->CloneLabel) doc->CloneLabel->setToolTip(QStringLiteral("Start Clonepoint"));
  clone = checked(*this, "ClonePinsel1");
  CloneFromLayerMode = fromLayer;
  CloneLayerIndex = -1;
  clone_change = false;
  v->setContextMenuPolicy(Qt::NoContextMenu);  // the right button sets the source point
  if (Clone_AdvGlowButton) Clone_AdvGlowButton->SetDown(true);
  CloneBrushMode = checked(*this, "ReparaturPinsel1");
  // 6.
  if (checked(*this, "ReparaturWerkzeug1") || checked(*this, "CloneWerkzeug1")) {
    // The area tools end here: Reparatur arms the lasso or builds the stamps, and the brush set-up
    // below is not for them.
    RepairToolMode = true;
    Reparatur(Sender);
    return;
  }
  // 7.
  setsliderbutton(true, true, false, false);
  if (Brush_ColorSelector) Brush_ColorSelector->setEnabled(false);
  hhTopic = QStringLiteral("clonen.htm");
  Ra_AdvGlowButton->SetHint(QStringLiteral("Radius für ClonePinsel\rRundheit=%1%").arg(Rundheit));
  StatusBar1->SetPanelText(0, QStringLiteral("zeichne mit Clonepinsel"));
  v->SetMouseInteractGeneral(0);
  v->SetMouseInteractVt(0);
  v->SetMouseInteractLayers(0);
  v->setToolTip(QStringLiteral("rechte Maustaste setzt Clonestartpunkt"));
  Ra_Label->setText(QStringLiteral("Radius"));
  Ra_AdvGlowButton->SetCaption(QString::number(ra_brush));
  applyStepBox();
  ra_tmp = ra_brush;
  NonBrushTool = false;
  // 8.
  if (fromLayer) {
    setToolPointer(14, false);
  } else {
    SetTemplayer(Sender, true, false);
    if (!Active_Child(true)) return;
    // SetTemplayer is followed by a new Active_Child, so doc and v are taken afresh for the steps
    // below.
    doc = ActiveChild;
    v = doc->ImageEnVect;
    v->SetViewCursor(mytools::cursorFor(-3));
  }
  // 9.
  if (CloneBrushMode) {
    CloneOffsetX = CloneOffsetY = 0;
    // Integer division: a radius of 20 gives 6, and a radius below 3 gives 0.
    ueberg_brush = ra_brush / 3;
    Uebergang_AdvGlowButton->SetCaption(QString::number(ueberg_brush));
    Ueberg();
    CreateLayerBrush();
    // The lower bound keeps the picture itself, layer 0, from being hidden; the upper one guards
    // the index.
    if (doc->brushlayernr > 0 && doc->brushlayernr < doc->LayerCount()) doc->Layers()[doc->brushlayernr].Visible = false;
  }
  // 10. The clone tools show the source marker, never the outline.
  My_BrushObj();
  // Clears just the visible bit and keeps the object's other style bits.
  if (doc->brushobj >= 0 && v->IsObject(doc->brushobj)) v->Object(doc->brushobj).Style &= ~uint32_t(ievsVisible);
  // 11.
  Deckung = clone_tr;
  Deckung_AdvGlowButton->SetCaption(QString::number(clone_tr));
  Ueberg();
  // 12.
  zoomen = o_l = cut = brushdraw = dodgingdraw = gray2color = magicbrushdraw = quickmaskdraw = protocolbrushdraw = false;
  CloneLabelFixed = false;
  CloneUndoPending = true;
  newwork = true;
}

// Works in two passes. Without a selection it arms the lasso, sets reptool and returns; called
// again with one, it turns the selected area into two stamp layers.
void TForm1::Reparatur(QObject*) {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  mytools::TBusyCursor busy;  // 1. and 4.
  if (!v->Selected()) {
    // 2. The lasso first; the tool engine comes back through the timer when it closes.
    v->SetMouseInteractGeneral(miSelectLasso);
    v->SetViewCursor(mytools::cursorFor(7));
    if (!(Auswahlausblenden && Auswahlausblenden->isChecked())) v->ShowSelection();
    doc->Layers().CurrentLayer().Bitmap().EnsureAlphaChannel();
    copyreg = false;
    reptool = true;
    return;
  }
  // 3.
  doc->Proc().AutoUndo = false;
  RepairPending = true;
  const QRect box = v->Selection().Bounds();
  // A copy, so the feathering leaves the view's own selection sharp.
  TIEMask soft = v->SelectionPlane();
  int feather = RepairFeatherWidth(box.width(), box.height());
  if (CopyToolMode) feather += ueberg_brush / 2;
  // A 120 x 80 box has width 8, and 8 / 3 gives 2; in copy mode with ueberg_brush at 6 it is 11 /
  // 3 = 3. The smallest width, 2, would divide to 0, hence the floor of 1.
  soft.Feather(std::max(1, feather / 3));  // three box passes reach the width
  // Kept because Deselect follows; the unfeathered mask is put back at the end.
  const TIEMask saved = v->SelectionPlane();
  TIELayerList& layers = doc->Layers();
  v->LockPaint();
  const int stamp = layers.LayersCreateFromSelection(soft);
  v->UnlockPaint();
  v->Deselect();
  // Index 0 is the picture, so anything below 1 means that no stamp was made.
  if (stamp < 1) return;
  TIELayer& s1 = layers[stamp];
  s1.Name = QStringLiteral("RepStamp1");
  // Locked and not selectable, so that a drag takes hold of RepStamp, the copy added next, and
  // this one stays put.
  s1.Locked = true;
  s1.Selectable = false;
  s1.Operation = checked(*this, "CloneWerkzeug1") ? ielNormal
                 : CopyToolMode                   ? TIERenderOperation(brushmod)
                                                  : kLuminosity2;
  TIELayer copy(s1.Bitmap());
  // The position is read from layer 1, which relies on RepStamp1 lying directly above the picture.
  copy.PosX = layers[1].PosX;
  copy.PosY = layers[1].PosY;
  const int moved = layers.LayersAdd(copy);
  TIELayer& s = layers[moved];
  s.Name = QStringLiteral("RepStamp");
  s.Transparency = 1;
  s.VisibleBox = false;
  // Records where the movable stamp starts, before any drag changes its position.
  doc->RepRectdest = QRect(QPoint(s.PosX, s.PosY), QSize(s.Bitmap().Width(), s.Bitmap().Height()));
  Set_MouseInteractLayers(mlMoveLayers);
  v->SetMouseInteractGeneral(0);
  v->SetViewCursor(mytools::cursorFor(-11));
  v->SelectionPlane() = saved;
  v->SelectionRestored();
  doc->PictureChanged();
  app::RefreshLayerPalette();
}

void TForm1::Reptool_TimerTimer() {
  // Stopped first, so each start of the timer leads to a single Reparatur call.
  if (Reptool_Timer) Reptool_Timer->SetEnabled(false);
  Reparatur(Reptool_Timer);
}
