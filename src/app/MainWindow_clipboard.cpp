// The selection through the clipboard: copy and cut of the selected area,
// the floating paste that stays a movable layer until it is merged, pasting
// into a new document, as a free layer and into the selection, the
// clipboard viewer, and copy_ok, which enables what needs a selection.
// Pictures go to the user's clipboard and to the clipboard store of ours
// (platform::PutClipboardPicture): a paste finds them even where the
// system clipboard is empty or out of reach.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <optional>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/Language.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "imagepack/IEResample.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "platform/ClipboardStore.h"
#include "tools/Selektion_Unit.h"
#include "vcl/Dialogs.h"
#include "views/Clip_Unit.h"

namespace {

void enableNamed(TForm1* f, std::initializer_list<const char*> names, bool on) {
  for (const char* n : names) f->SetDocControlEnabled(QString::fromLatin1(n), on);
}

// The commands that need a selection; and those that need a picture on the clipboard.
const std::initializer_list<const char*> kSelectionCommands = {
    "CutSel_AdvGlowButton", "Copy_AdvGlowButton", "aufAuswahlbeschneiden1", "kopieren1", "ausschneiden1",
    "selektionalsEbene2"};
const std::initializer_list<const char*> kPasteCommands = {
    "Paste_AdvGlowMenuButton", "insBildeinfuegen1", "mitweicherKanteeinfuegen1", "inneuesBildeinfuegen1",
    "EbenevonAuswahlerzeugen1", "inSelektioneinfgen1", "inSelektioneinpassen1", "BildausZwischenablage1",
    "Clip_AdvGlowButton", "LoadClip_AdvGlowButton"};

// The selected part of the current layer, its coverage in the alpha, at its bounding box.
TIEBitmap selectedPart(const TIELayerList& layers, const TIEMask& selection) {
  TIELayerList work = layers;
  const int i = work.LayersCreateFromSelection(selection);
  return i < 0 ? TIEBitmap() : work[i].Bitmap();
}

// The clipboard's picture in 24 bits; without one the user is told so.
std::optional<TIEBitmap> clipboardPicture(int langOffset) {
  const QImage clip = platform::GetClipboardPicture();
  if (clip.isNull()) {
    vcl::MessageDlg(mytools::LoadResText(179 + langOffset), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return std::nullopt;
  }
  TIEBitmap pic = TIEBitmap::FromQImage(clip);
  if (pic.PixelFormat() != ie24RGB) pic.ConvertTo(ie24RGB);
  return pic;
}

bool isPastedLayer(const TIELayer& l) {
  return l.Name == QLatin1String("LayerFromSel") || l.Name == QLatin1String("SelLayer");
}

}  // namespace

void TForm1::ClipboardChanged() {
  // The paste commands follow whether the clipboard (or our store) holds a picture.
  const bool clip = platform::HasClipboardPicture();
  enableNamed(this, kPasteCommands, clip);
  // Pasting into a picture needs one.
  if (!HasDocument())
    enableNamed(this, {"Paste_AdvGlowMenuButton", "insBildeinfuegen1", "mitweicherKanteeinfuegen1",
                       "EbenevonAuswahlerzeugen1", "inSelektioneinfgen1", "inSelektioneinpassen1"},
                false);
}

void TForm1::copy_ok(bool ok) {
  if (!Active_Child(true)) {
    if (!ok) {
      enableNamed(this, kSelectionCommands, false);
      copyreg = false;
    }
    app::RefreshLayerPalette();
    return;
  }
  // Rounding the selection changes it, and a change calls back here.
  if (copyOkRunning_) return;
  const QScopedValueRollback<bool> guard(copyOkRunning_, true);
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (ok && !RedEyeMode && !RedEyeGreenMode) {
    if (!copyreg) return;
    // Our bounds are exclusive already: the rounded shape covers the same pixels on every layer.
    if (RoundSelectionMode && !ToolMouseDown && v->Selected()) {
      const int r = RundeckRadius();
      v->SelectRoundRect(v->SelX1(), v->SelY1(), v->SelX2(), v->SelY2(), r, r, iespReplace);
    }
    const bool s = v->Selected();
    enableNamed(this, kSelectionCommands, s);
    ActionSelActive = s;
    if (s && !doc->SelPaste) SetDocControlEnabled(QStringLiteral("CutTo_AdvGlowButton"), true);
    if (Hist_AdvPageControl && Hist_AdvPageControl->currentWidget() == Hist_AdvTabSheet) HistDraw();
  } else {
    enableNamed(this, kSelectionCommands, false);
    copyreg = false;
  }
  app::RefreshLayerPalette();
}

bool TForm1::SelPasteOK() {
  // Only a document with a pasted selection still waiting asks.
  if (!Active_Child(true) || !ActiveChild->SelPaste) return true;
  if (vcl::MessageDlg(QStringLiteral("Selektion ist noch nicht eingefügt! Jetzt verwerfen ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return false;
  ActiveChild->DropPendingPaste();
  ActiveChild->SelPaste = false;
  TIEGripStyle& grips = ActiveChild->ImageEnVect->LayersGripStyle();
  grips.Shape = iegsCircle;
  grips.Size = 5;
  grips.PenColor = 0x000000;
  grips.BrushColor = 0x00FF00;
  return true;
}

bool TForm1::copySelection(bool cut) {
  // 1.
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return false;
  MergeTemplayer(this, true);
  if (!ActiveChild) return false;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (!v->Selected()) return false;
  // 2.
  mytools::TBusyCursor busy;
  v->UnSelAllObjects();
  // 4. The selected area, with its soft edge in the alpha.
  const TIEMask& selection = v->SelectionPlane();
  const TIEBitmap part = selectedPart(doc->Layers(), selection);
  if (part.IsEmpty()) return false;
  if (cut) {
    hhTopic = QStringLiteral("selektionauschneiden.htm");
    TIEEditScope step;
    if (EditChannel == QLatin1Char('A'))
      step = TIEEditScope(doc->Proc(), QStringLiteral("zuschneiden %1").arg(doc->UndoCount()));
    doc->Proc().AutoUndo = false;
    if (!platform::PutClipboardPicture(part.ToQImage())) return false;
    doc->Proc().Fill(TColor2TRGB(uint32_t(back_color)));
    for (int h : std::vector<int>(v->SelObjects())) v->RemoveObject(h);
    step.Commit();
    doc->PictureChanged();
  } else {
    hhTopic = QStringLiteral("selektionkopieren.htm");
    if (!platform::PutClipboardPicture(part.ToQImage())) return false;
  }
  // 5. The shape travels with the picture: a paste puts it back at its corner.
  SelShape = selection;
  // 7.
  copy_ok(true);
  doc->SelPaste = false;
  ClipboardChanged();
  Set_Progressbar1(0);
  Active_Child(false);
  return true;
}

void TForm1::Copy_SelektionClick() { copySelection(false); }
void TForm1::Cut_SelektionClick() { copySelection(true); }

void TForm1::Paste_AdvGlowMenuButtonClick(QObject* Sender) {
  // 1.
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers())) return;
  QPointer<TMDIChild> doc = ActiveChild;
  doc->Proc().AutoUndo = false;
  TImageEnVect* v = doc->ImageEnVect;
  // 2.
  if (doc->Layers().CurrentLayer().Name == QLatin1String("TempLayer") &&
      vcl::MessageDlg(QStringLiteral("Bild wird gerade bearbeitet! Beenden und Clipboard einzufügen ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return;
  v->Deselect();
  MergeTemplayer(this, true);
  if (!doc) return;
  TIELayerList& layers = doc->Layers();
  // 3. A new paste replaces a pending one.
  if (doc->SelPaste && layers.CurrentLayer().Name == QLatin1String("LayerFromSel")) {
    layers.LayersRemove(layers.LayersCurrent());
    doc->SelPaste = false;
  }
  // 4.
  if (layers.LayersCount() >= 2) {
    if (layers.CurrentLayer().Name != QLatin1String("TempLayer"))
      vcl::MessageDlg(QStringLiteral("Clipboard kann nicht in Ebenen eingefügt werden,\rEbenen vorher fest einfügen !"),
                      vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    else if (vcl::MessageDlg(QStringLiteral("Bild wird noch bearbeitet, soll dies beendet werden um die Selektion "
                                            "einzufügen ?"),
                             vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrNo)
      Move_AdvGlowButtonClick(this);
    return;
  }
  // 6. The picture first: without one nothing changes.
  std::optional<TIEBitmap> clip = clipboardPicture(LangOffset);
  if (!clip) return;
  TIEBitmap pic = std::move(*clip);
  // 5.
  mytools::SetNumLock(true);
  layers[0].Locked = true;
  // 7. The soft variant feathers the rim by weicheKante.
  const QString from = Sender ? Sender->objectName() : QString();
  if (from == QLatin1String("mitweicherKanteeinfuegen1") || from == QLatin1String("mitweicherKanteeinf1")) {
    const int w = std::max(0, SoftFactor);
    TIEMask rim(pic.Width(), pic.Height());
    rim.SelectRect(QRect(QPoint(w, w), QPoint(pic.Width() - w - 1, pic.Height() - w - 1)));
    // Three box passes of a third each: the soft rim reaches w pixels to either side of the inset edge.
    if (w >= 3) rim.Feather(w / 3);
    pic.EnsureAlphaChannel();
    for (int y = 0; y < pic.Height(); ++y) {
      uint8_t* a = pic.AlphaScanLine(y);
      for (int x = 0; x < pic.Width(); ++x) a[x] = uint8_t(a[x] * rim.Value(x, y) / 255);
    }
  }
  // 8.
  v->SetSelectionColors(SelectionColor(3), SelectionColor(4));
  // 9. At the copied shape's corner; a picture from elsewhere goes to the top left.
  const QPoint at = SelShape.IsEmpty() ? QPoint(0, 0) : SelShape.BoundingBox().topLeft();
  const int i = layers.LayersAdd(pic, at.x(), at.y());
  // 11.
  if (auto* a = qobject_cast<QAction*>(DocControl(QStringLiteral("variablenderung1")))) a->setVisible(true);
  TIEMouseInteractLayers m = mlMoveLayers | mlResizeLayers;
  if (auto* turn = qobject_cast<QAction*>(DocControl(QStringLiteral("Auswahldrehbar1"))); turn && turn->isChecked())
    m |= mlRotateLayers;
  v->SetMouseInteractVt(v->MouseInteractVt() & ~TIEMouseInteractVt(miObjectSelect));
  TIEGripStyle& grips = v->LayersGripStyle();
  grips.Shape = iegsCircle;
  grips.Size = 5;
  grips.PenColor = 0x000000;
  grips.BrushColor = 0x00FFFF;
  takePastedLayer(doc, i, QStringLiteral("LayerFromSel"), true);
  // 12.
  v->SetSelectionOptions(SelectionDialog && SelectionDialog->SelAnimated_AdvOfficeCheckBox->Checked() ? iesoAnimated
                                                                                                      : 0);
  v->SetViewCursor(mytools::cursorFor(-21));
  v->SetMouseInteractLayers(m);
  doc->PictureChanged();
  // 13.
  Transparent_AdvTrackBar->setEnabled(true);
  Transparent_AdvTrackBar->SetPosition(255);
  StatusBar1->SetPanelText(0, QStringLiteral("Permanent einfügen mit Doppelklick"));
  copy_ok(false);
}

void TForm1::variablenderung1Click(QObject* Sender) {
  auto* item = qobject_cast<QAction*>(Sender);
  if (!Active_Child(true) || !ActiveChild->SelPaste || !item) return;
  // A checked item lets the pasted layer be resized freely.
  if (Layer_Option_Form && Layer_Option_Form->ObjAspectRatio_AdvOfficeCheckBox) {
    Layer_Option_Form->ObjAspectRatio_AdvOfficeCheckBox->SetChecked(!item->isChecked());
    Layer_Option_Form->font_comboboxChange(Sender);
  }
}

void TForm1::Selinsert_MenuItemClick() {
  if (!Active_Child(true) || !ActiveChild->SelPaste) return;
  ActiveChild->Layers()[0].Locked = false;
  ImageEnVect1DblClick();
}

void TForm1::PasteintonewimageClick() {
  MergeTemplayer(this, true);
  const int open = int(MDIChildren().size());
  const QString name = open > 1 ? QStringLiteral("Clipboard%1").arg(open) : QStringLiteral("Clipboard");
  if (!CreateMDIChild(name, true)) return;
  Active_Child(false);
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  ButtonEnabled();
  if (ActiveChild) info(ActiveChild, ActiveChild->Layers().CurrentLayer().Bitmap().PixelFormat());
}

void TForm1::alsEbeneeinfuegenClick() {
  if (!Active_Child(true)) return;
  MergeTemplayer(this, true);
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  std::optional<TIEBitmap> pic = clipboardPicture(LangOffset);
  if (!pic) return;
  doc->Proc().AutoUndo = false;
  TImageEnVect* v = doc->ImageEnVect;
  const int i = doc->Layers().LayersAdd(*pic, 100, 100);
  TIELayer& l = doc->Layers()[i];
  l.Visible = true;
  l.DrawOuter = false;
  l.Cropped = false;
  takePastedLayer(doc, i, QStringLiteral("SelLayer"), false);
  doc->PictureChanged();
  v->SetForceALTkey(true);
  if (Ebenendrehbar1) Ebenendrehbar1->setChecked(true);
  if (auto* turn = qobject_cast<QAction*>(DocControl(QStringLiteral("Auswahldrehbar1")))) turn->setChecked(true);
  v->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers | mlRotateLayers);
  StatusBar1->SetPanelText(0, QStringLiteral("rechte Maustaste = drehen E/A"));
}

// A pasted picture as the current layer, movable with the layer tool: the
// copy commands wait until it is placed.
void TForm1::takePastedLayer(TMDIChild* doc, int layer, const QString& name, bool pending) {
  TIELayer& l = doc->Layers()[layer];
  l.Name = name;
  l.VisibleBox = true;
  l.Locked = false;
  l.Selected = true;
  doc->ImageEnVect->SetLayersCurrent(layer);
  doc->SelPaste = pending;
  enableNamed(this, {"Copy_AdvGlowButton", "CutSel_AdvGlowButton", "kopieren1", "ausschneiden1"}, false);
  copyreg = false;
  hhTopic = QStringLiteral("selektioneinfugen.htm");
  if (LyrsMove_AdvGlowButton) LyrsMove_AdvGlowButton->SetDown(true);
  if (Objekteselektierbar1) Objekteselektierbar1->setChecked(false);
  if (dispatch::DispatcherHooks().LyrsMoveMouseUp) dispatch::DispatcherHooks().LyrsMoveMouseUp(this);
  doc->ImageEnVect->SetMouseInteractGeneral(0);
}

// The selection dialog's paste intensity: only a pending paste or a pasted
// layer takes it, with the transparency track bar, the layer's opacity and
// every vector object's opacity. The paste is a layer here, so its opacity
// carries the intensity; new selection shapes keep their full coverage.
void TForm1::PasteIntensityChanged(int position) {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TIELayerList& layers = doc->Layers();
  const bool pastedLayer = layers.LayersCurrent() > 0 && isPastedLayer(layers.CurrentLayer());
  if (!doc->SelPaste && !pastedLayer) return;
  if (Transparent_AdvTrackBar) Transparent_AdvTrackBar->SetPosition(position);
  if (pastedLayer) layers.CurrentLayer().Transparency = position;
  TImageEnVect* v = doc->ImageEnVect;
  for (int k = 0; k < v->ObjectsCount(); ++k) {
    TIEVObject& o = v->Object(v->GetObjFromIndex(k));
    if (!o.Overlay) o.Transparency = position;
  }
  v->Update();
}

void TForm1::inSelektioneinfgen1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  if (!ActiveChild->ImageEnVect->Selected()) {
    vcl::MessageDlg(QStringLiteral("Kein Bereich selektiert !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  MergeTemplayer(this, true);
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  std::optional<TIEBitmap> clip = clipboardPicture(LangOffset);
  if (!clip) return;
  TIEBitmap pic = std::move(*clip);
  TIELayerList& layers = doc->Layers();
  doc->ImageEnVect->SetLayersCurrent(0);
  TIEBitmap& base = layers[0].Bitmap();
  base.EnsureAlphaChannel();
  TIEEditScope step;
  if (EditChannel == QLatin1Char('A'))
    step = TIEEditScope(doc->Proc(), QStringLiteral("einfügen in Selektion %1").arg(doc->UndoCount() + 1));
  const TIEMask& sel = doc->ImageEnVect->SelectionPlane();
  const QRect box = sel.BoundingBox();
  const bool stretch = Sender && Sender->objectName().startsWith(QLatin1String("inSelektioneinpass"));
  if (stretch) {
    pic = IEResample(pic, box.width(), box.height(), rfFastLinear);
  }
  // The picture from the selection's corner, through its coverage.
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const int px = x - box.left(), py = y - box.top();
      const int c = sel.Value(x, y);
      if (c == 0 || px >= pic.Width() || py >= pic.Height() || x >= base.Width() || y >= base.Height()) continue;
      const int a = c * pic.Alpha(px, py) / 255;
      const TRGB s = pic.Pixel(px, py), d = base.Pixel(x, y);
      auto mix = [a](int from, int to) { return uint8_t(from + (to - from) * a / 255); };
      base.SetPixel(x, y, TRGB{mix(d.b, s.b), mix(d.g, s.g), mix(d.r, s.r)});
      base.SetAlpha(x, y, uint8_t(std::max<int>(base.Alpha(x, y), a)));
    }
  step.Commit();
  doc->PictureChanged();
  Active_Child(false);
}

void TForm1::Clip_ToolButtonClick() {
  if (!Active_Child(true)) return;
  hhTopic = QStringLiteral("clipboard.htm");
  const QImage clip = platform::GetClipboardPicture();
  if (clip.isNull()) {
    vcl::MessageDlg(mytools::LoadResText(179 + LangOffset), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  ShowClipboardViewer(clip);
}

void TForm1::ShowClipboardViewer(const QImage&) {
  TClip_Form viewer(this);
  Set_Akt_Sprache(&viewer);
  viewer.OnCleared = [this] { ClipboardChanged(); };
  vcl::ShowModal(&viewer);
}
