// Selections beyond the drawn shapes: the quick mask (painting a selection
// with the brush on a "Quickselect" layer), selections from the picture's
// tones, hues, channels and edges, the soft selection, the selections kept
// for later (in the view or in ".sel" files) and the mask window.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMouseEvent>
#include <QToolTip>

#include "app/Childwin.h"
#include "app/Language.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "imagepack/IESelectionFile.h"
#include "layers/MaskUnit.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "mytools/StringTable.h"
#include "tools/ToneSelection.h"
#include "vcl/Dialogs.h"
#include "vcl/EventHook.h"
#include "vcl/HSVBox.h"

namespace {

// A text of the string table in the language in use.
QString text(int id) { return mytools::LoadResText(id + LangOffset); }

// The brightness items and their ranges.
struct TToneItem {
  // Object name of the command. Sel_tiefenClick compares it with the sender's name, so an object
  // renamed elsewhere but not here would make its command do nothing.
  const char* item;
  tonesel::TToneRange range;
};
constexpr TToneItem kToneItems[] = {{"Sel_tiefen", tonesel::TToneRange::Shadows},
                                    {"Sel_mitten", tonesel::TToneRange::Midtones},
                                    {"Sel_lichter", tonesel::TToneRange::Lights},
                                    {"Sel_Graytone", tonesel::TToneRange::Grey}};
// The hue items, in the order of the sectors.
constexpr const char* kHueItems[tonesel::kHueSectors] = {
    "Rot_toene",       "Orange_toene", "Gelb_toene",    "Gelbgruen_toene", "Gruen_toene",   "Blaugruen_toene",
    "Cyan_toene",      "Gruenblau_toene", "Blau_toene", "Violett_toene",   "Magenta_toene", "Blaurot_toene"};
struct TChannelItem {
  // Object name that RotKanal1Click looks for, matched letter by letter including case.
  const char* item;
  tonesel::TChannel channel;
};
constexpr TChannelItem kChannelItems[] = {{"RotKanal1", tonesel::TChannel::Red},
                                          {"GruenKanal1", tonesel::TChannel::Green},
                                          {"BlauKanal1", tonesel::TChannel::Blue},
                                          {"RGBLuminanz1", tonesel::TChannel::Luminance}};

// A null sender gives an empty name. That matches no entry of the tables above, so handlers that
// look up their item simply end.
QString nameOf(QObject* o) { return o ? o->objectName() : QString(); }

// Strings of this unit (number + LangOffset).
constexpr int kBadNumberText = 5080, kSelFileText = 5081;

}  // namespace

namespace tonesel {
// The static is built on the first call and shared by all callers. Its callbacks may be unset, so
// the code below tests each one before calling it.
TExposureLink& ExposureLink() {
  static TExposureLink link;
  return link;
}
}  // namespace tonesel

// ==== quick mask ====

void TForm1::QuickMask_AdvGlowButtonClick(QObject* Sender) {
  // 1.
  MergeTemplayer(this, true);
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  const bool fromView = Sender == v;
  // 2.
  if (!fromView) {
    // The two buttons work as a pair. If Standard is already up, the mode is on, so a second click
    // just presses this button again and leaves. Without this the setup would run twice and
    // overwrite the saved brush colour with white.
    if (!Standard_AdvGlowButton->Down()) {
      QuickMask_AdvGlowButton->SetDown(true);
      return;
    }
    Standard_AdvGlowButton->SetDown(false);
  }
  QuickMask_AdvGlowButton->SetDown(true);
  // 3.
  SavedMouseInteract = v->MouseInteractGeneral();
  // The interaction was saved before this call because Standard_AdvGlowButtonClick picks the
  // selection tool from it when the mode ends.
  Move_AdvGlowButtonClick(Sender ? Sender : QuickMask_AdvGlowButton);
  if (!ActiveChild) return;
  // 4.
  if (HSVBox1) HSVBox1->SetColor(vcl::TColor(uint32_t(quick_color)));
  mytools::TBusyCursor busy;
  Transparent_AdvTrackBar->setEnabled(true);
  // 5.
  transparenz_quickmask = int(std::lrint(QMTransparenz_AdvTrackBar->Position() * 2.55));
  // Standard_AdvGlowButtonClick checks this flag together with the layer's name before it turns a
  // layer into a selection. The opacity above is percent scaled to a byte: 100 gives 255, and 25
  // gives 63.75, rounded to 64.
  doc->quickmask = true;
  // 6. Our own layer on top; the user's layers are never filled or renamed.
  TIELayerList& layers = doc->Layers();
  // A mask layer left on top is used again with what was painted on it. A picture's single layer
  // does not count as a mask even if it has this name.
  const bool existing = layers.LayersCount() > 1 && layers[layers.LayersCount() - 1].Name == QLatin1String("Quickselect");
  if (existing) {
    layers.SetLayersCurrent(layers.LayersCount() - 1);
  } else {
    // This has to be read before LayersAdd, which raises the count.
    const bool single = layers.LayersCount() == 1;
    layers.SetLayersCurrent(layers.LayersCount() - 1);
    layers.LayersAdd(ielkImage);  // transparent, of the picture's size
    if (single) layers.AlignCurrentToBelow();
    else layers.CurrentLayer().PosX = layers.CurrentLayer().PosY = 0;
    // 7.
    TIEBitmap& b = layers.CurrentLayer().Bitmap();
    // A new mask starts fully opaque, which means that nothing is selected. Step 14 then opens it
    // where a selection existed.
    b.Fill(uint32_t(quick_color));
    b.FillAlpha(255);
  }
  v->SetMouseInteractGeneral(0);
  // 8.
  TIELayer& mask = layers.CurrentLayer();
  mask.Name = QStringLiteral("Quickselect");
  // Set for a reused layer too, so it takes on the slider's present value and not the one it was
  // made with.
  mask.Transparency = transparenz_quickmask;
  mask.VisibleBox = false;
  mask.Locked = true;
  mask.Visible = true;
  // 9.
  const int pointer = Prefs.Pinselspitze < 2 ? 14 : -3;
  v->SetViewCursor(mytools::cursorFor(pointer));
  selcursor = pointer;
  lastcursor = 14;
  // 10.
  setsliderbutton(true, true, false, false);
  Brush_ColorSelector->setEnabled(false);
  zoomen = false;
  StatusBar1->SetPanelText(0, QStringLiteral("Maskenmodus"));
  PipetteColorTaken = false;
  // 11.
  quickbrush_color = brush_color;
  // White replaces the brush colour while the mask is painted. The user's colour was put into
  // quickbrush_color just before, and Standard_AdvGlowButtonClick takes it back from there.
  brush_color = 0xFFFFFF;
  SetSwatchColour(VShape, 0xFFFFFF);
  o_l = false;
  // 12.
  quickmaskdraw = brushdraw = true;
  dodgingdraw = gray2color = magicbrushdraw = protocolbrushdraw = cut = clone = false;
  CloneLabelFixed = true;
  // 13.
  Ra_AdvGlowButton->SetCaption(QString::number(ra_brush));
  // The brush takes the soft edge kept for the quick mask, and both captions are brought into line
  // before My_BrushObj runs.
  ueberg_brush = quick_uebergang;
  Uebergang_AdvGlowButton->SetCaption(QString::number(quick_uebergang));
  Ueberg();
  applyStepBox();
  ra_tmp = ra_brush;
  My_BrushObj();
  // 14. Selected areas show through, the rest is covered.
  TIEBitmap& b = mask.Bitmap();
  b.EnsureAlphaChannel();
  // The selection is carried over inverted: a selected value of 255 becomes alpha 0, an unselected
  // 0 becomes 255, and a soft 100 becomes 155. A reused layer keeps its painting instead. This
  // must happen before Deselect below, which clears the source.
  if (!existing && v->Selected()) {
    const TIEMask& sel = v->SelectionPlane();
    for (int y = 0; y < b.Height(); ++y) {
      uint8_t* a = b.AlphaScanLine(y);
      for (int x = 0; x < b.Width(); ++x) a[x] = uint8_t(255 - sel.Value(x, y));
    }
  }
  // 15.
  v->Deselect();
  doc->PictureChanged();
  app::RefreshLayerPalette();
}

// Ends the quick mask: the alpha of the mask layer becomes the selection, the layer is removed,
// and the brush colour and the selection tool of before come back. A call from the view skips the
// button test.
void TForm1::Standard_AdvGlowButtonClick(QObject* Sender) {
  // 1.
  MergeTemplayer(this, true);
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (v->PictureObjectsCount() > 0 && doc->brushobj >= 0) doc->brushobj = -1;
  // 2.
  if (Sender != v && !QuickMask_AdvGlowButton->Down()) {
    // Counterpart of the test in QuickMask_AdvGlowButtonClick: if the quick mask button is up
    // there is no mode to leave, so this button just stays pressed.
    Standard_AdvGlowButton->SetDown(true);
    return;
  }
  // 3.
  setsliderbutton(false, false, false, false);
  QuickMask_AdvGlowButton->SetDown(false);
  Standard_AdvGlowButton->SetDown(true);
  Transparent_AdvTrackBar->setEnabled(false);
  transparenz_quickmask = Transparent_AdvTrackBar->Position();
  // 4.
  v->SetMouseInteractGeneral(0);
  v->SetSelectionOptions(v->SelectionOptions() | iesoMoveable | iesoCanScroll);
  // 5. and 6. Transparent means selected.
  TIELayerList& layers = doc->Layers();
  TIEMask sel(layers.Width(), layers.Height());
  // Flag, layer count and name must all fit before a layer is read and removed, so that a picture
  // layer is not taken for the mask. If one fails, sel stays empty and the view is deselected
  // below.
  if (doc->quickmask && layers.LayersCount() > 1 && layers.CurrentLayer().Name == QLatin1String("Quickselect")) {
    const TIELayer& mask = layers.CurrentLayer();
    const TIEBitmap& b = mask.Bitmap();
    TIEBitmap grey(sel.Width(), sel.Height(), ie8g);
    for (int y = 0; y < grey.Height(); ++y) {
      uint8_t* g = grey.ScanLine(y);
      // The mask may be shifted against the picture, so picture coordinates are turned into layer
      // coordinates. With PosX 10, picture column 15 reads mask column 5. A row outside the mask
      // gives a null pointer.
      const int by = y - mask.PosY;
      const uint8_t* a = by >= 0 && by < b.Height() ? b.AlphaScanLine(by) : nullptr;
      for (int x = 0; x < grey.Width(); ++x) {
        const int bx = x - mask.PosX;
        // The inverse of step 14 on entry: alpha 0 gives 255, fully selected, and alpha 200 gives
        // 55. Pixels outside the mask layer count as alpha 255 and so stay unselected.
        g[x] = uint8_t(255 - (a && bx >= 0 && bx < b.Width() ? a[bx] : 255));
      }
    }
    sel.FromBitmap(grey);
    // The layer goes after its alpha has been read, because mask and b refer into it and must not
    // be used from here on.
    layers.LayersRemove(layers.LayersCurrent());
    // Keeps the index inside the shortened list: index 2 with two layers left becomes 1.
    layers.SetLayersCurrent(std::min(layers.LayersCurrent(), layers.LayersCount() - 1));
  }
  if (sel.IsEmpty()) v->Deselect();
  else v->SelectCustom(sel, iespReplace);
  doc->quickmask = false;
  doc->PictureChanged();
  // 7.
  v->SetViewCursor(mytools::cursorFor(-21));
  selcursor = -21;
  brush_color = quickbrush_color;
  quickmaskdraw = brushdraw = dodgingdraw = gray2color = magicbrushdraw = protocolbrushdraw = pendraw = warp = false;
  // 8.
  app::RefreshLayerPalette();
  if (v->Selected()) copy_ok(true);
  // 9. The selection tool of before.
  switch (SavedMouseInteract) {
    case miSelectCircle: SelectShapeClick(DocControl(QStringLiteral("Kreis1"))); break;
    case miSelect: SelectShapeClick(DocControl(QStringLiteral("Quadrat1"))); break;
    case miSelectLasso: LassoKindClick(DocControl(QStringLiteral("Lasso1"))); break;
    case miSelectPolygon: LassoKindClick(DocControl(QStringLiteral("P2PLasso1"))); break;
    case miSelectMagicWand: Zauberstab_AdvGlowButtonMouseDown(Qt::LeftButton); break;
    // Other interactions are not brought back; the view then keeps the 0 set in step 4.
    default: break;
  }
  // Cleared so that a later call does not choose the same tool again.
  SavedMouseInteract = 0;
  // 10.
  if (!ActiveChild) return;
  if (!(Auswahlausblenden && Auswahlausblenden->isChecked())) ActiveChild->ImageEnVect->ShowSelection();
  ActiveChild->Layers().CurrentLayer().Bitmap().EnsureAlphaChannel();
}

void TForm1::QMTransparenz_AdvTrackBarChange() {
  // The slider also sends changes outside the quick mask, and those are ignored here. The new
  // value is stored even if another layer is current, but it is applied to the mask layer alone.
  if (!quickmaskdraw || !Active_Child(true)) return;
  transparenz_quickmask = int(std::lrint(QMTransparenz_AdvTrackBar->Position() * 2.55));
  TIELayerList& layers = ActiveChild->Layers();
  if (layers.CurrentLayer().Name == QLatin1String("Quickselect")) layers.CurrentLayer().Transparency = transparenz_quickmask;
  ActiveChild->ImageEnVect->Update();
}

// ==== selections from the picture's pixels ====

bool TForm1::toneSelectionStart(bool commitAlways) {
  if (!Active_Child(true)) return false;
  const tonesel::TExposureLink& exposure = tonesel::ExposureLink();
  const bool dialog = exposure.Visible && exposure.Visible();
  // While the exposure dialog is visible the temporary layer is left alone. Otherwise it is merged
  // if there is one, or in any case when commitAlways is set.
  if (!dialog && (commitAlways || ActiveChild->templayernr > 0)) {
    MergeTemplayer(this, true);
    if (!ActiveChild) return false;
  }
  // Shift (or the dialog's add button) writes into the selection there is.
  const bool add = dialog ? (exposure.AddDown && exposure.AddDown()) : LeftShiftDown;
  // The dialog's tolerance replaces ToneTolerance but not ToneToleranceInput, so the number the
  // user typed last is still offered the next time.
  if (dialog && exposure.Tolerance) ToneTolerance = exposure.Tolerance();
  // Without adding, the old selection is dropped here, before the callers take their starting
  // plane from the view with currentPlane.
  if (!add) {
    ActiveChild->ImageEnVect->Deselect();
    copy_ok(false);
  }
  return true;
}

void TForm1::applyPixelSelection(const TIEMask& sel) {
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (sel.IsEmpty()) v->Deselect();
  else v->SelectCustom(sel, iespReplace);
  v->Update();
  if (!v->Selected()) return;  // nothing matched: the selection commands stay as they are
  copyreg = true;
  copy_ok(true);
  if (!(Auswahlausblenden && Auswahlausblenden->isChecked())) v->ShowSelection();
  // With a null sender this refreshes the mask window if it is visible and does not open it.
  MaskForm_AdvGlowButtonClick(nullptr);
}

// The current selection as a plane of the picture's size (for adding to it).
static tonesel::TPlane currentPlane(TMDIChild* doc) {
  const TIELayerList& layers = doc->Layers();
  return tonesel::FromMask(doc->ImageEnVect->SelectionPlane(), layers.Width(), layers.Height());
}

// The current layer's bitmap as a picture-sized one: mask pixel (x, y) is the
// layer's pixel (x, y); a smaller layer is padded with black, a larger cut.
static TIEBitmap currentBitmap(TMDIChild* doc) {
  const TIELayerList& layers = doc->Layers();
  const TIEBitmap& b = layers.CurrentLayer().Bitmap();
  // The usual case of a layer as large as the picture needs no padding and returns a copy of the
  // bitmap as it is.
  if (b.Width() == layers.Width() && b.Height() == layers.Height()) return b;
  TIEBitmap out(layers.Width(), layers.Height(), ie24RGB);
  out.Fill(TRGB{0, 0, 0});
  // Limits the copy to what both have. A layer of 300 x 100 on a picture of 200 x 200 gives 200 x
  // 100, and the lower 100 rows stay black.
  const QRect common = QRect(0, 0, b.Width(), b.Height()).intersected(QRect(0, 0, out.Width(), out.Height()));
  if (!common.isEmpty()) out.CopyRect(b, common, 0, 0);
  out.RemoveAlphaChannel();
  return out;
}

void TForm1::Sel_tiefenClick(QObject* Sender) {
  if (!Active_Child(true)) return;
  const QString name = nameOf(Sender);
  const TToneItem* item = nullptr;
  for (const TToneItem& t : kToneItems)
    if (name == QLatin1String(t.item)) item = &t;
  if (!item) return;
  const tonesel::TExposureLink& exposure = tonesel::ExposureLink();
  // The tolerance is asked for here only if the exposure dialog is not visible; otherwise
  // toneSelectionStart reads it from the dialog.
  if (!(exposure.Visible && exposure.Visible())) {
    MergeTemplayer(this, true);
    if (!ActiveChild) return;
    // 1. The tolerance: C-locale integer; any other text ends the command with a message.
    QString value = QString::number(ToneToleranceInput);
    if (!vcl::InputQuery(QStringLiteral("Tolleranzwert, weicher Übergang = 1.., 0 = harter Übergang !"),
                         QStringLiteral("Werte 0 bis 200"), value))
      return;
    bool ok = false;
    // The whole text must be an integer after trimming: " 12 " is read as 12, while "12,5" fails
    // and leads to the message. Both tolerance fields then keep their old values.
    const int typed = QLocale::c().toInt(value.trimmed(), &ok);
    if (!ok) {
      vcl::MessageDlg(text(kBadNumberText).arg(value), vcl::TMsgDlgType::mtError, vcl::mbOK);
      return;
    }
    ToneToleranceInput = ToneTolerance = typed;
  }
  if (!toneSelectionStart(false)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // 2.
  v->SetMouseInteractGeneral(miSelectPolygon);
  v->SetSelectionOptions(v->SelectionOptions() | iesoMoveable | iesoCanScroll);
  // 3.
  tonesel::TPlane plane = currentPlane(doc);
  {
    mytools::TBusyCursor busy;
    // The plane goes in holding the selection there is and is turned back into a mask below. The
    // inner block ends the busy cursor before the selection is applied.
    tonesel::SelectToneRange(currentBitmap(doc), item->range, ToneTolerance, plane);
  }
  // 4.
  applyPixelSelection(tonesel::ToMask(plane, doc->Layers().Width(), doc->Layers().Height()));
}

void TForm1::Rot_toeneClick(QObject* Sender) {
  const QString name = nameOf(Sender);
  int sector = -1;
  // The position in kHueItems is the sector number itself: "Gelb_toene" is entry 2 and so sector
  // 2. Reordering the table would change what each command selects.
  for (int s = 0; s < tonesel::kHueSectors; ++s)
    if (name == QLatin1String(kHueItems[s])) sector = s;
  // The sector is tested first, because toneSelectionStart may already merge the layer and drop
  // the selection.
  if (sector < 0 || !toneSelectionStart(false)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  v->SetSelectionOptions(iesoMoveable | iesoCanScroll);
  v->HideSelection();
  tonesel::TPlane plane = currentPlane(doc);
  {
    mytools::TBusyCursor busy;
    tonesel::SelectHueSector(currentBitmap(doc), sector, plane);
  }
  applyPixelSelection(tonesel::ToMask(plane, doc->Layers().Width(), doc->Layers().Height()));
  Active_Child(false);
}

void TForm1::RotKanal1Click(QObject* Sender) {
  const QString name = nameOf(Sender);
  const TChannelItem* item = nullptr;
  for (const TChannelItem& c : kChannelItems)
    if (name == QLatin1String(c.item)) item = &c;
  if (!item || !Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  // Channels do not go through toneSelectionStart: Shift alone decides about adding, the exposure
  // dialog is not asked and no temporary layer is merged.
  if (!LeftShiftDown) {
    doc->ImageEnVect->Deselect();
    copy_ok(false);
  }
  tonesel::TPlane plane = currentPlane(doc);
  {
    mytools::TBusyCursor busy;
    tonesel::SelectChannel(currentBitmap(doc), item->channel, plane);
  }
  doc->Layers().CurrentLayer().Bitmap().EnsureAlphaChannel();
  applyPixelSelection(tonesel::ToMask(plane, doc->Layers().Width(), doc->Layers().Height()));
}

void TForm1::maskSoft(bool weich, int Value) {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  mytools::TBusyCursor busy;
  // 1.-4. The edge map of the current layer, limited to the selection there is.
  const TIEMask* limit = v->Selected() ? &v->SelectionPlane() : nullptr;
  // limit points into the view's own selection plane, so the map must be finished before
  // Select_All or SelectCustom below changes that plane.
  const tonesel::TPlane map =
      tonesel::EdgeMap(currentBitmap(doc), limit, weich, Value, [this](int p) { Set_Progressbar1(p); });
  // 5.
  if (!v->Selected()) Select_All(v);
  Set_Progressbar1(50);
  // The second colour doubles as a mark: protectionSelection recognises a protection made earlier
  // by 0x00FFFF. Changing it here means changing it there.
  v->SetSelectionColors(0x000000, 0x00FFFF);
  // 6.
  const TIEMask sel = tonesel::ToMask(map, doc->Layers().Width(), doc->Layers().Height());
  if (sel.IsEmpty()) v->Deselect();
  else v->SelectCustom(sel, iespReplace);
}

// Returns false on Cancel alone. Text that is not an integer keeps the old threshold and still
// returns true, so the caller goes on. Numbers are held to the range: 0 becomes 1 and 150 becomes
// 100.
bool TForm1::askKantenschutz(bool fromTable) {
  QString value = QString::number(Kantenschutz);
  const QString caption = fromTable ? text(816) : QStringLiteral("Schwellwert");
  const QString prompt = fromTable ? text(820) : QStringLiteral("Werte zwischen 1 - 100");
  if (!vcl::InputQuery(caption, prompt, value)) return false;
  bool ok = false;
  const int typed = QLocale::c().toInt(value.trimmed(), &ok);
  if (ok) Kantenschutz = std::clamp(typed, 1, 100);
  return true;
}

bool TForm1::protectionSelection(QObject* Sender, bool area) {
  if (!Active_Child(true)) return false;
  if (!askKantenschutz(!area)) return false;
  // Asked again because the input box ran an event loop in between, and the active child may have
  // changed.
  if (!Active_Child(true)) return false;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // The prefix is compared with its capital S. A null sender has an empty name and therefore also
  // ends up in this branch, after the threshold has been asked for.
  if (area && !nameOf(Sender).startsWith(QLatin1String("FlaechenSchutz_"))) {
    // A command that borrows the area protection (the line drawing) only
    // wants the selection turned round.
    v->InvertSelection();
    v->Update();
    return true;
  }
  const bool soft = nameOf(Sender).contains(QLatin1String("weich"));
  // A protection made before is replaced.
  if (v->Selected() && v->SelColor2() == 0x00FFFF) {
    v->Deselect();
    copy_ok(false);
  }
  if (area) v->HideSelection();
  maskSoft(soft, Kantenschutz);
  if (area) {
    // maskSoft selects the edges; turned round, the selection covers the areas between them. The
    // edge protection leaves this out.
    v->InvertSelection();
    if (soft && v->Selected()) {
      // Feathering needs a copy, since the plane belongs to the view. SelectCustom then puts the
      // softened copy in place of the sharp one.
      TIEMask m = v->SelectionPlane();
      m.Feather(1);
      v->SelectCustom(m, iespReplace);
    }
    v->Update();
  }
  doc->Layers().CurrentLayer().Bitmap().EnsureAlphaChannel();
  if (!(Auswahlausblenden && Auswahlausblenden->isChecked())) v->ShowSelection();
  doc->ImageEnVectSelectionChange();
  Set_Progressbar1(0);
  Active_Child(false);
  const QString caption = QString::fromLatin1(area ? "Flaechenschutz_" : "Kantenschutz_") +
                          QString::fromLatin1(soft ? "weich" : "hart");
  // The mask window does not exist until it is first opened, so its title is set only if it is
  // there. The status bar gets the same text, such as "Kantenschutz_hart".
  if (MaskForm) MaskForm->setWindowTitle(caption);
  StatusBar1->SetPanelText(0, caption);
  copyreg = true;
  copy_ok(true);
  return true;
}

void TForm1::Kantenschutz_hartClick(QObject* Sender) { protectionSelection(Sender, false); }
bool TForm1::FlaechenSchutz_hartClick(QObject* Sender) { return protectionSelection(Sender, true); }
void TForm1::SchwellwertClick() { askKantenschutz(false); }

// ==== the soft selection ====

void TForm1::featherSelection(int width) {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  if (!doc->SelPaste && v->Selected()) {
    TIEMask m = v->SelectionPlane();
    // Width 150 gives passes of 50. Widths 1 and 2 would divide to 0, so they are raised to 1.
    m.Feather(width / 3 > 0 ? width / 3 : 1);  // three box passes of width / 3 reach the width
    v->SelectCustom(m, iespReplace);
  }
  doc->ImageEnVectSelectionChange();
}

void TForm1::weicher1Click() { featherSelection(SoftFactor); }

void TForm1::StaerkeWeichheit1Click() {
  QString value = QString::number(SoftFactor);
  if (!vcl::InputQuery(QStringLiteral("Breite der weichen Kante in Pixeln"), QStringLiteral("Werte 1 bis 150 Pixel"),
                       value))
    return;
  bool ok = false;
  const int typed = QLocale::c().toInt(value.trimmed(), &ok);
  // Entries outside the range are pulled to its ends, 200 to 150 and 0 to 1. Unreadable text keeps
  // the old width, and the selection is still softened with it.
  if (ok) SoftFactor = std::clamp(typed, 1, 150);
  // A typed width belongs to none of the four items unchecked here, so the mark moves to
  // SoftFaktor10. Cancel has returned before this point and leaves the marks as they were.
  for (const char* n : {"SoftFaktor6", "SoftFaktor7", "SoftFaktor8", "SoftFaktor9"})
    if (auto* a = qobject_cast<QAction*>(DocControl(QString::fromLatin1(n)))) a->setChecked(false);
  if (auto* a = qobject_cast<QAction*>(DocControl(QStringLiteral("SoftFaktor10")))) a->setChecked(true);
  featherSelection(SoftFactor);
}

void TForm1::SelektionmitweicherKante1Click() { StaerkeWeichheit1Click(); }

void TForm1::soft_selection1Click() {
  MergeTemplayer(this, true);
  hhTopic = QStringLiteral("weichekante.htm");
  StaerkeWeichheit1Click();
}

void TForm1::Softsel_AdvGlowButtonMouseDown(Qt::MouseButton Button) {
  if (Button == Qt::RightButton) StaerkeWeichheit1Click();
  else weicher1Click();
}

void TForm1::Softsel_AdvGlowButtonMouseMove() {
  auto* b = qobject_cast<QWidget*>(DocControl(QStringLiteral("Softsel_AdvGlowButton")));
  if (!b) return;
  // Built anew on each pointer move, so the hint follows SoftFactor. setToolTip keeps it for
  // later, while showText puts it on screen at once.
  const QString hint = QStringLiteral("Selektion mit weicher Kante aktuelle Breite = %1\nRechte Maustaste fuer Änderung der Breite.")
                           .arg(SoftFactor);
  b->setToolTip(hint);
  QToolTip::showText(QCursor::pos(), hint, b);
}

// ==== saved selections and the mask window ====

void TForm1::restoredSelectionLook(TImageEnVect* v) {
  // Shared ending of RestoreSelection_AdvGlowButtonClick and Load_maskClick. Both put their
  // selection into the view first; this then sets tool, options, visibility and colours.
  v->SetMouseInteractGeneral(miSelect);
  v->SetSelectionOptions(iesoSizeable | iesoMoveable | iesoCanScroll | SelectionDialogOptions());
  if (!(Auswahlausblenden && Auswahlausblenden->isChecked())) {
    v->ShowSelection();
    if (Auswahlausblenden) Auswahlausblenden->setText(QStringLiteral("Auswahl Anzeige ausblenden"));
  }
  copyreg = true;
  copy_ok(true);
  v->SetSelectionColors(SelectionColor(1), SelectionColor(2));
}

void TForm1::Saveselection_AdvGlowButtonClick() {
  if (Active_Child(true) && ActiveChild->ImageEnVect->Selected()) ActiveChild->ImageEnVect->SaveSelection();
  SetDocControlEnabled(QStringLiteral("RestoreSelection_AdvGlowButton"), true);
}

void TForm1::RestoreSelection_AdvGlowButtonClick() {
  if (!Active_Child(true)) return;
  TImageEnVect* v = ActiveChild->ImageEnVect;
  ActiveChild->Layers().CurrentLayer().Bitmap().EnsureAlphaChannel();
  v->RestoreSelection(false);
  restoredSelectionLook(v);
}

QString TForm1::selectionFolder() const { return QDir(progdir).filePath(QStringLiteral("Selektion")); }

void TForm1::Save_maskxClick() {
  if (!Active_Child(true)) return;
  QString file;
  if (!vcl::PromptSaveFile(QStringLiteral("Selektion speichern als"), QStringLiteral("Selektion(.sel)|*.sel"), file,
                           nullptr, selectionFolder()))
    return;
  // The ending is added if the name has none. A name such as "sky.v2" already has a suffix and is
  // kept as typed.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".sel");
  TImageEnVect* v = ActiveChild->ImageEnVect;
  const TIELayerList& layers = ActiveChild->Layers();
  TIEMask sel = v->SelectionPlane();
  // A plane whose size differs from the picture's is replaced by a new one of the picture's size,
  // so the file is written in the picture's dimensions.
  if (sel.Width() != layers.Width() || sel.Height() != layers.Height()) sel = TIEMask(layers.Width(), layers.Height());
  QString why;
  if (!IESaveSelectionFile(file, sel, &why))
    vcl::MessageDlg(text(kSelFileText).arg(file, why), vcl::TMsgDlgType::mtError, vcl::mbOK);
}

void TForm1::Load_maskClick() {
  if (!Active_Child(true)) return;
  QString file;
  if (!vcl::PromptOpenFile(QStringLiteral("Selektion laden von"), QStringLiteral("Selektion|*.sel"), file, nullptr,
                           selectionFolder()))
    return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  TIEMask loaded;
  QString why;
  // The file is read into a separate mask, so a failure can return before the view or the layer
  // has been touched.
  if (IELoadSelectionFile(file, doc->Layers().Width(), doc->Layers().Height(), loaded, &why) != TIESelFileError::None) {
    // The selection stays as it was.
    vcl::MessageDlg(text(kSelFileText).arg(file, why), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  doc->Layers().CurrentLayer().Bitmap().EnsureAlphaChannel();
  if (loaded.IsEmpty()) v->Deselect();
  else v->SelectCustom(loaded, iespReplace);
  restoredSelectionLook(v);
}

void TForm1::MaskForm_AdvGlowButtonClick(QObject* Sender) {
  if (!Active_Child(true)) return;
  // Two uses in one method: the two named commands open the window, while other callers, such as
  // applyPixelSelection with a null sender, just refresh it.
  const bool show = Sender && (nameOf(Sender) == QLatin1String("MaskForm_AdvGlowButton") ||
                               nameOf(Sender) == QLatin1String("SelectedMask1"));
  if (show) {
    if (!mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
    MergeTemplayer(this, true);
    if (!ActiveChild) return;
  } else if (!MaskForm || !MaskForm->isVisible()) {
    return;  // kept current only while it is shown
  }
  if (!MaskForm) new TMaskForm();  // it registers itself; there is only ever one
  const TIELayerList& layers = ActiveChild->Layers();
  const TIEMask& sel = ActiveChild->ImageEnVect->SelectionPlane();
  TIEBitmap grey;
  // If the plane is empty or does not fit the picture, the window shows plain black, which stands
  // for nothing selected.
  if (sel.Width() == layers.Width() && sel.Height() == layers.Height() && !sel.IsEmpty()) {
    grey = sel.ToBitmap();
  } else {
    // The lower bound of 1 keeps the bitmap from having no pixels when the list reports a width or
    // height of 0.
    grey = TIEBitmap(std::max(1, layers.Width()), std::max(1, layers.Height()), ie8g);
    grey.Fill(TRGB{0, 0, 0});
  }
  MaskForm->ImageEnView1->IEBitmap() = grey;
  MaskForm->ImageEnView1->Update();
  if (show) {
    MaskForm->show();
    MaskForm->raise();
  }
}

void TForm1::buildMaskControls() {
  // The mask opacity in percent; the settings give its start.
  QMTransparenz_AdvTrackBar->setRange(25, 100);
  QMTransparenz_AdvTrackBar->SetHint(QStringLiteral("Deckunsstärke der Maskierungsmaske"));
  // valueChanged also fires when code moves the slider, not just the user; the handler's own test
  // of quickmaskdraw keeps such changes from reaching a layer outside the mode.
  connect(QMTransparenz_AdvTrackBar, &QSlider::valueChanged, this,
          [this] { Guarded("QMTransparenz_AdvTrackBarChange", [this] { QMTransparenz_AdvTrackBarChange(); }); });
  // The soft-selection button: the right button asks for the width, the
  // pointer over it shows the width in use.
  if (QWidget* soft = qobject_cast<QWidget*>(DocControl(QStringLiteral("Softsel_AdvGlowButton"))))
    new vcl::TEventHook(soft, [this](QEvent* e) {
      if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove) {
        Softsel_AdvGlowButtonMouseMove();
        return false;
      }
      // Presses of other buttons are not taken here; the right button alone leads to the question
      // for the width.
      if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::RightButton)
        return false;
      Guarded("Softsel_AdvGlowButtonMouseDown", [this] { Softsel_AdvGlowButtonMouseDown(Qt::RightButton); });
      return true;
    });
}
