// The action layer: SetTemplayer, ReSetTemplayer, MergeTemplayer,
// RemoveTemplayer and Undo4RGBChannel of the main window, and the layer-stack
// work they share.
#include "app/MainWindow_actionlayer.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QImageReader>
#include <QMdiArea>

#include <algorithm>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/MainWindow_undo.h"
#include "imagepack/TIEEditScope.h"
#include "mytools/MyTools.h"
#include "platform/Paths.h"
#include "vcl/AtomicFile.h"
#include "vcl/Dialogs.h"
#include "vcl/Graphics.h"

namespace actionlayer {

bool IsChannelLayerChannel(QChar channel) {
  switch (channel.unicode()) {
    case 'B': case 'C': case 'G': case 'K': case 'L': case 'M': case 'R': case 'T': case 'Y': case 'a': case 'b':
      return true;
    default:
      return false;
  }
}

QString ActionLayerName(QChar channel) {
  return QLatin1String(IsChannelLayerChannel(channel) ? kChannelLayer : kTempLayer);
}

bool IsMaskLayer(const TIELayerList& layers, int index) {
  if (index < 0 || index >= layers.LayersCount()) return false;
  return layers[index].IsMask || layers[index].Name == QLatin1String("Mask");
}

int AddLayerFromSelection(TIELayerList& layers, const TIEMask& selection, QRect* selRect) {
  const TIELayer& cur = layers.CurrentLayer();
  if (selection.IsEmpty() || !cur.IsImageLayer() || cur.Bitmap().IsEmpty()) return -1;
  const QRect box = selection.BoundingBox();
  if (selRect) *selRect = box;
  // The part of the current layer under the selection, in picture coordinates.
  const QRect layerRect(cur.PosX, cur.PosY, cur.Bitmap().Width(), cur.Bitmap().Height());
  const QRect part = box.intersected(layerRect);
  if (part.isEmpty()) return -1;
  TIEBitmap bmp = cur.Bitmap().Copy(part.translated(-cur.PosX, -cur.PosY));
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const bool hadAlpha = bmp.HasAlphaChannel();
  for (int y = 0; y < bmp.Height(); ++y) {
    const uint8_t* m = selection.ScanLine(part.top() + y);
    uint8_t* a = bmp.AlphaScanLine(y);
    for (int x = 0; x < bmp.Width(); ++x) {
      const int k = m ? m[part.left() + x] : 0;
      a[x] = hadAlpha ? uint8_t((a[x] * k + 127) / 255) : uint8_t(k);
    }
  }
  TIELayer l(bmp);
  l.PosX = part.left();
  l.PosY = part.top();
  return layers.LayersAdd(l);
}

int AddLayerCopy(TIELayerList& layers) {
  TIELayer copy = layers.CurrentLayer();
  copy.IsMask = false;
  return layers.LayersAdd(copy);
}

void StyleActionLayer(TIELayer& layer, bool frameVisible) {
  layer.Operation = ielNormal;
  layer.DrawOuter = false;
  layer.Transparency = 255;
  layer.VisibleBox = frameVisible;
  layer.Locked = true;
}

void ClearActionLayer(TIELayer& layer) {
  if (layer.IsImageLayer() && !layer.Bitmap().IsEmpty()) layer.Bitmap().FillAlpha(0);
}

void DrawBaseInto(TIELayerList& layers, int base, int action) {
  if (base < 0 || action < 0 || base >= layers.LayersCount() || action >= layers.LayersCount()) return;
  const TIEBitmap src = layers[base].Bitmap();
  TIEBitmap& dst = layers[action].Bitmap();
  if (src.IsEmpty() || dst.IsEmpty()) return;
  dst.CopyRect(src, src.Rect(), 0, 0);
}

TMergeScan ScanToolLayers(TIELayerList& layers) {
  TMergeScan scan;
  for (int i = layers.LayersCount() - 1; i >= 1; --i) {
    const QString& name = layers[i].Name;
    if (name == QLatin1String("BrushLayer")) scan.brushLayer = i;
    else if (name == QLatin1String(kTempLayer)) scan.tempLayer = i;
    else if (name == QLatin1String("BBMask")) {
      layers.LayersRemove(i);
      // Indexes found above this layer moved down by one.
      if (scan.brushLayer > i) --scan.brushLayer;
      if (scan.tempLayer > i) --scan.tempLayer;
    }
  }
  return scan;
}

bool MergeInto(TIELayerList& layers, int base, int action, bool removeAction, TMergeScan* scan, QString* error) {
  const int n = layers.LayersCount();
  if (base < 0 || action <= base || action >= n) {
    if (error) *error = QStringLiteral("no action layer above layer %1").arg(base);
    return false;
  }
  const QString baseName = layers[base].Name;
  const TIELayer keep = layers[action];
  // LayersMerge takes a mask lying directly above the action layer with it; a
  // kept action layer must keep that mask, so merge a copy placed right above the base.
  TIELayerList trial = layers;
  int upper = action;
  if (!removeAction) {
    trial.LayersInsert(base + 1, keep);
    upper = base + 1;
  }
  if (!trial.LayersMerge(base, upper)) {
    if (error) *error = QStringLiteral("layers %1 and %2 cannot be merged").arg(base).arg(action);
    return false;
  }
  trial[base].Name = baseName;
  layers = std::move(trial);
  layers.SetLayersCurrent(base);
  const TMergeScan s = ScanToolLayers(layers);
  if (scan) *scan = s;
  return true;
}

}  // namespace actionlayer

// ---- the main window's commands ------------------------------------------------------

namespace {

constexpr uint32_t kGrey128 = 0x808080, kRed = 0x0000FF, kGrey192 = 0xC0C0C0;
constexpr TIEMouseInteractLayers kMoveResizeRotate = mlMoveLayers | mlResizeLayers | mlRotateLayers;

// The canvas keeps no second outline colour of its own yet: the action layer
// records it on the canvas, where the selection painting reads it.
void setSelectionColor2(TImageEnVect* v, uint32_t color) { v->setProperty("SelectionColor2", uint(color)); }

// The histogram panel's clipping indicators.
void clippingIndicatorsGrey(TForm1* f) {
  for (const char* name : {"Lichter_AdvShape", "Tiefen_AdvShape"})
    if (QObject* o = f->DocControl(QString::fromLatin1(name))) o->setProperty("BrushColor", uint(kGrey192));
}

void setFadeEnabled(TForm1* f, bool on) {
  if (f->Aktionabschwaechen) f->Aktionabschwaechen->setEnabled(on);
  if (f->Action_Abschwaechen) f->Action_Abschwaechen->setEnabled(on);
}

void statusText(TForm1* f, const QString& text) {
  if (f->StatusBar1) f->StatusBar1->SetPanelText(0, text);
}

// Counts an action layer out: "two or more layers" means layers of the user's own.
int ownLayers(TMDIChild* c) { return c->LayerCount() - (c->templayer ? 1 : 0); }

bool selectionHidden(TForm1* f) { return f->Auswahlausblenden && f->Auswahlausblenden->isChecked(); }

void showSelectionUnlessHidden(TForm1* f, TImageEnVect* v) {
  if (selectionHidden(f)) return;
  v->ShowSelection();
  if (f->Auswahlausblenden) f->Auswahlausblenden->setText(QStringLiteral("Auswahl Anzeige ausblenden"));
}

QString tmpSelFile() {
  const QString dir = platform::ProgramFolder() + QStringLiteral("temp");
  QDir().mkpath(dir);
  return dir + QStringLiteral("/tmpsel");
}

// A selection kept in a file: an 8-bit picture of the picture's size, else nothing.
bool readSelectionFile(const QString& path, int width, int height, TIEBitmap& out) {
  QImageReader reader(path, "png");
  if (reader.size() != QSize(width, height)) return false;
  const QImage img = reader.read();
  if (img.isNull() || img.size() != QSize(width, height)) return false;
  TIEMask m;
  m.FromBitmap(TIEBitmap::FromQImage(img));
  out = m.ToBitmap();
  return true;
}

// The channel of an action layer goes back into the palette's colour picture.
bool writeBackChannel(TMDIChild* c, QString* error) {
  const char ch = char(EditChannel.unicode());
  TIEBitmap* rgb = RunnerViews().ChannelRGB;
  const TIEBitmap& action = c->Layers()[c->templayernr].Bitmap();
  bool ok = true;
  switch (ch) {
    case 'B': case 'G': case 'R': case 'X':
      ok = (ch == 'X' ? RunnerViews().ChannelAlpha : rgb) && RunPixelOperation(QStringLiteral("Re_Channels"), true, false);
      break;
    case 'C': case 'M': case 'Y': case 'K':
      ok = rgb && mytools::MergeCMYK(action, *rgb, QString(QChar(ch)));
      break;
    case 'L': case 'a': case 'b':
      ok = rgb && mytools::MergeLab(action, *rgb, QString(QChar(ch)));
      break;
    default:
      return true;
  }
  if (!ok && error) *error = QStringLiteral("Kanal %1 konnte nicht zurückgeschrieben werden.").arg(QChar(ch));
  return ok;
}

// The base of the action, and whether a new action layer is made: a reused
// one lies directly above its base and becomes current.
bool chooseBase(TMDIChild* c, bool newtmplayer) {
  TIELayerList& layers = c->Layers();
  const bool makeNew = newtmplayer || c->templayernr < 1 || c->templayernr >= layers.LayersCount();
  if (makeNew) {
    c->befortemplayernr = layers.LayersCurrent();
  } else {
    c->befortemplayernr = c->templayernr - 1;
    layers.SetLayersCurrent(c->templayernr);
  }
  return makeNew;
}

// Before the layer is made: the selection decides the action's kind.
void beginAction(TMDIChild* c, QRect& selRect) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ActionSelActive = c->ImageEnVect->Selected();
  setSelectionColor2(c->ImageEnVect, kGrey128);
  selRect = QRect();
}

// A reused layer that was made empty gets the base picture back.
void reuseActionLayer(TMDIChild* c) {
  if (c->lasttemplayer_leer) actionlayer::DrawBaseInto(c->Layers(), c->befortemplayernr, c->templayernr);
}

// The made or reused action layer: cleared when asked, its look, name and place.
TIELayer& finishActionLayer(TMDIChild* c, bool clear, bool leer, const QString& name) {
  TIELayerList& layers = c->Layers();
  TIELayer& action = layers.CurrentLayer();
  if (clear) actionlayer::ClearActionLayer(action);
  c->lasttemplayer_leer = leer;
  actionlayer::StyleActionLayer(action, ActionSelActive);
  action.Name = name;
  c->templayernr = layers.LayersCurrent();
  // Layers between the base and the action layer would show it out of place.
  if (c->templayernr - c->befortemplayernr > 1) action.Visible = false;
  c->templayer = true;
  return action;
}

}  // namespace

bool TForm1::DocumentBusy(const TMDIChild* doc) const { return doc && busyDoc_ == doc; }

TMDIChild* TForm1::CommandDocument() {
  if (!Active_Child(true) || DocumentBusy(ActiveChild)) return nullptr;
  return ActiveChild;
}

void TForm1::ProcessMessagesFor(TMDIChild* doc) {
  QPointer<TMDIChild> outer = busyDoc_;
  busyDoc_ = doc;
  QCoreApplication::processEvents();
  busyDoc_ = outer;
}

void TForm1::SetTemplayer(bool newLayer, bool empty) { SetTemplayer(this, newLayer, empty); }
void TForm1::MergeTemplayer(bool merge) { MergeTemplayer(this, merge); }
void TForm1::RemoveTemplayer() { RemoveTemplayer(this); }

void TForm1::restoreSavedSelection(TMDIChild* doc, bool show) { restoreSelection(doc, savedSelection_, show); }

void TForm1::restoreSelection(TMDIChild* doc, const TIEBitmap& coverage, bool show) {
  TImageEnVect* v = doc->ImageEnVect;
  if (!coverage.IsEmpty() && coverage.Width() == doc->PictureWidth() && coverage.Height() == doc->PictureHeight()) {
    v->SelectionMask() = coverage;
    v->SelectCustom(iespReplace);
  }
  if (show) showSelectionUnlessHidden(this, v);
}

void TForm1::SetTemplayer(QObject* Sender, bool newtmplayer, bool leer) {
  QPointer<TMDIChild> c = CommandDocument();
  if (!c) return;
  ProcessMessagesFor(c);
  if (!c) return;
  c->Proc().AutoUndo = false;
  if (newtmplayer) MergeTemplayer(Sender, true);
  if (!c) return;
  TIELayerList& layers = c->Layers();
  TImageEnVect* v = c->ImageEnVect;
  if (actionlayer::IsMaskLayer(layers, layers.LayersCurrent())) return;

  if (ownLayers(c) >= 2) {
    // The command works on the current layer itself.
    c->templayernr = layers.LayersCurrent();
    c->lasttemplayer_leer = false;
    c->templayer = false;
    layers.CurrentLayer().VisibleBox = false;
    c->befortemplayernr = c->templayernr;
    return;
  }

  LastNewTmpLayer = newtmplayer;
  LastLeer = leer;
  if ((c->templayernr > 0 && newtmplayer) || ActionSelActive) MergeTemplayer(this, true);
  else if (c->templayernr > 0) MergeTemplayer(this, false);
  if (!c) return;
  ReSetHelpLines();

  const bool makeNew = chooseBase(c, newtmplayer);
  beginAction(c, ActionSelRect);
  // The user's outline, given back when the action ends or is dropped.
  actionOutline_ = ActionSelActive ? v->Selection().Mask().ToBitmap() : TIEBitmap();
  if (makeNew) {
    int index = -1;
    if (!clone && ActionSelActive) {
      savedSelection_ = actionOutline_;
      index = actionlayer::AddLayerFromSelection(layers, v->Selection().Mask(), &ActionSelRect);
    }
    if (index < 0) {
      index = actionlayer::AddLayerCopy(layers);
      c->LastActiveLayer = index;
    }
  } else {
    reuseActionLayer(c);
  }
  finishActionLayer(c, leer && !ActionSelActive, leer, actionlayer::ActionLayerName(EditChannel));
  statusText(this, QStringLiteral("Aktion abschwächen ?"));
  setFadeEnabled(this, true);
  Set_MouseInteractLayers(0);
  Set_Progressbar1(0);

  // The canvas takes no layer moves or selection edits while the action runs.
  savedMouseInteract_ = v->MouseInteract();
  savedSelectionOptions_ = v->SelectionOptions();
  v->SetMouseInteract(0);
  v->SetSelectionOptions(0);
  v->SetViewCursor(Qt::PointingHandCursor);
  layers.SetLayersCurrent(c->templayernr);
  layers.CurrentLayer().VisibleBox = false;
  // The layer's lock follows the released layer-move button.
  if (LyrsMove_AdvGlowButton) LyrsMove_AdvGlowButton->SetDown(false);
  if (dispatch::DispatcherHooks().LyrsMoveMouseUp) dispatch::DispatcherHooks().LyrsMoveMouseUp(this);
  QApplication::restoreOverrideCursor();
  if (ActionSelActive) {
    // The command works on the whole action layer: it holds only the selected pixels.
    Select_All(v);
    showSelectionUnlessHidden(this, v);
  }
  c->PictureChanged();
}

void TForm1::ReSetTemplayer(QObject* Sender, bool newtmplayer, bool leer) {
  Q_UNUSED(Sender);
  TMDIChild* c = CommandDocument();
  if (!c) return;
  TIELayerList& layers = c->Layers();
  TImageEnVect* v = c->ImageEnVect;
  if (layers.CurrentLayer().Name == QLatin1String("Mask")) return;

  const bool makeNew = chooseBase(c, newtmplayer);
  beginAction(c, ActionSelRect);
  bool selectionOnDisk = false;
  if (makeNew) {
    int index = -1;
    if (ActionSelActive) {
      // Kept on disk as well, so the selection survives whatever the rebuild does to the canvas.
      savedSelection_ = v->Selection().Mask().ToBitmap();
      QByteArray png;
      {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        savedSelection_.ToQImage().save(&buf, "PNG");
      }
      QString err;
      selectionOnDisk = vcl::WriteFileAtomic(tmpSelFile(), png, &err);
      index = actionlayer::AddLayerFromSelection(layers, v->Selection().Mask(), &ActionSelRect);
    }
    if (index < 0) {
      actionlayer::AddLayerCopy(layers);
      mytools::AlignLayerToBelow(layers);
    }
  } else {
    reuseActionLayer(c);
  }
  finishActionLayer(c, leer, leer, QLatin1String(actionlayer::kTempLayer));
  Set_MouseInteractLayers(0);
  Set_Progressbar1(0);
  if (ActionSelActive) {
    // The selection comes back from the file just written; the copy in
    // memory stands in when it could not be written or read (an older file
    // never counts).
    TIEBitmap kept;
    if (selectionOnDisk && readSelectionFile(tmpSelFile(), c->PictureWidth(), c->PictureHeight(), kept))
      savedSelection_ = kept;
    restoreSavedSelection(c, true);
    actionOutline_ = savedSelection_;
  }
  savedMouseInteract_ = v->MouseInteract();
  savedSelectionOptions_ = v->SelectionOptions();
  v->SetMouseInteract(0);
  v->SetSelectionOptions(0);
  c->PictureChanged();
  v->SetViewCursor(Qt::PointingHandCursor);
  QApplication::restoreOverrideCursor();
  ProcessMessagesFor(c);
}

void TForm1::MergeTemplayer(QObject* Sender, bool removetmplayer) {
  LastMergeError.clear();
  QPointer<TMDIChild> c = CommandDocument();
  if (!c) return;
  if (c->LayerCount() < 2) {
    c->templayernr = 0;
    return;
  }
  TImageEnVect* v = c->ImageEnVect;
  SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), false);
  bool locked = false;
  auto finish = [&] {
    if (c && locked) c->ImageEnVect->UnlockPaint();
    statusText(this, QString());
    SetDocControlEnabled(QStringLiteral("Top_AdvDockPanel"), true);
    setFadeEnabled(this, false);
    ProcessMessagesFor(c);
  };
  if (!c->templayer) {
    finish();
    return;
  }
  ReSetHelpLines();
  ActionSelActive = v->Selected();
  clippingIndicatorsGrey(this);
  TIELayerList& layers = c->Layers();
  if (layers.LayersCount() <= c->befortemplayernr) {
    finish();
    return;
  }
  statusText(this, QString());
  v->LockPaint();
  locked = true;
  layers.SetLayersCurrent(c->templayernr);
  const QPoint actionPos(layers.CurrentLayer().PosX, layers.CurrentLayer().PosY);

  if (c->templayernr > 0 && c->templayernr != c->befortemplayernr && c->templayernr < layers.LayersCount()) {
    c->Proc().AutoUndo = false;
    QString error;
    actionlayer::TMergeScan scan;
    // Nothing is lost on failure: the action layer stays where it is.
    if (!writeBackChannel(c, &error) ||
        !actionlayer::MergeInto(layers, c->befortemplayernr, c->templayernr, removetmplayer, &scan, &error)) {
      LastMergeError = error;
      vcl::MessageDlg(QStringLiteral("Die Aktion konnte nicht abgeschlossen werden: %1").arg(error),
                      vcl::TMsgDlgType::mtError, vcl::mbOK);
      finish();
      return;
    }
    if (scan.brushLayer >= 0) c->brushlayernr = scan.brushLayer;
    if (scan.tempLayer >= 0) c->templayernr = scan.tempLayer;
    HistDraw();
  }

  Set_MouseInteractLayers(kMoveResizeRotate);
  if (removetmplayer) {
    c->templayernr = 0;
    c->templayer = false;
    if (LastActiveChild && LastActiveChild != c) {
      LastActiveChild->templayernr = 0;
      LastActiveChild->templayer = false;
    }
    v->SetMouseInteract(0);
    v->SetSelectionOptions(0);
  }
  setFadeEnabled(this, false);
  const bool byProgram = !Sender || Sender == this || Sender == Undo_AdvGlowButton || Sender == Move_AdvGlowButton;
  if (!byProgram && !(Slider_AdvTrackBar && Slider_AdvTrackBar->isVisible()) && !ActionSelActive)
    Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (!c) {
    finish();
    return;
  }
  if (ActionSelActive) {
    // While the action ran the whole action layer was selected; the user's
    // own outline comes back and follows the layer when the user moved it.
    restoreSelection(c, actionOutline_, false);
    if (ActionSelRect.isValid()) v->MoveSelection(actionPos.x() - ActionSelRect.left(), actionPos.y() - ActionSelRect.top());
    showSelectionUnlessHidden(this, v);
  }
  Refresh_Channel(EditChannel.unicode());
  Set_Progressbar1(0);
  // The document the merge was for is the one in front afterwards.
  if (MdiArea && MdiArea->currentSubWindow() != c) MdiArea->setActiveSubWindow(c);
  if (!c) {
    finish();
    return;
  }
  if (c->templayer) {
    layers.SetLayersCurrent(c->templayernr);
  } else if (layers.LayersCurrent() == 0 && (layers[0].PosX < 0 || layers[0].PosY < 0)) {
    layers[0].PosX = layers[0].PosY = 0;
  }
  c->PictureChanged();
  finish();
}

void TForm1::RemoveTemplayer(QObject* Sender) {
  Q_UNUSED(Sender);
  TMDIChild* c = CommandDocument();
  if (!c) return;
  TImageEnVect* v = c->ImageEnVect;
  TIELayerList& layers = c->Layers();
  c->Proc().AutoUndo = false;
  if (!c->templayer) {
    c->templayernr = c->befortemplayernr = layers.LayersCurrent();
    setFadeEnabled(this, false);
    c->templayer = false;
    return;
  }
  v->HideSelection();
  if (c->templayernr > 0 && c->templayernr < layers.LayersCount()) layers.LayersRemove(c->templayernr);
  c->templayernr = c->befortemplayernr = layers.LayersCurrent();
  setFadeEnabled(this, false);
  c->templayer = false;
  clippingIndicatorsGrey(this);
  if (ActionSelActive) {
    // Back at its old place, outlined red: the user sees what was given up.
    restoreSelection(c, actionOutline_.IsEmpty() ? savedSelection_ : actionOutline_, false);
    if (ActionSelRect.isValid() && v->Selected())
      v->MoveSelection(ActionSelRect.left() - v->SelX1(), ActionSelRect.top() - v->SelY1());
    setSelectionColor2(v, kRed);
    showSelectionUnlessHidden(this, v);
    v->SetSelectionOptions(savedSelectionOptions_);
    v->SetViewCursor(QCursor(Qt::CursorShape(std::clamp(lastcursor, 0, int(Qt::LastCursor)))));
  } else {
    v->Deselect();
    copy_ok(false);
  }
  v->SetMouseInteract(savedMouseInteract_);
  Set_MouseInteractLayers(kMoveResizeRotate);
  Set_Progressbar1(0);
  c->PictureChanged();
}

void TForm1::Undo4RGBChannel(QObject* Sender, const QString& Name, bool delundo) {
  Q_UNUSED(Sender);
  TMDIChild* c = CommandDocument();
  if (!c) return;
  TIELayerList& layers = c->Layers();
  TImageEnVect* v = c->ImageEnVect;
  if (layers.CurrentLayer().IsMask || MaskEditActive) return;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  v->LockPaint();
  undoaktiv = true;
  if (!c->templayer) ActionSelActive = v->Selected();
  if (ActionSelActive) {
    savedSelection_ = v->Selection().Mask().ToBitmap();
    v->Deselect();
  }
  copy_ok(false);
  c->Proc().AutoUndo = false;
  if (delundo) c->Proc().ClearUndo();
  if (layers.LayersCount() >= 2 || c->templayer) layers.SetLayersCurrent(c->befortemplayernr);
  ProcessMessagesFor(c);

  // The undo step of the base layer: in channel edits the palette's colour
  // picture is the state before the action, then the channel view goes back.
  const char ch = char(EditChannel.unicode());
  const TIEBitmap* rgb = RunnerViews().ChannelRGB;
  auto channelStep = [&](const std::function<void(TIEBitmap& base)>& back) {
    TIELayer& base = layers.CurrentLayer();
    if (rgb && !rgb->IsEmpty()) base.SetBitmap(*rgb, false);
    c->PictureChanged();
    TIEEditScope step(c->Proc(), Name + QLatin1Char(' ') + QChar(ch) + QStringLiteral("channel"));
    if (rgb && !rgb->IsEmpty()) back(base.Bitmap());
    step.Commit();
  };
  switch (ch) {
    case 'R': case 'G': case 'B':
      channelStep([&](TIEBitmap& b) { mytools::KeepChannels(*rgb, b, QString(QChar(ch)), false); });
      break;
    case 'C': case 'M': case 'Y': case 'K':
      channelStep([&](TIEBitmap& b) { mytools::SplitCMYK(*rgb, b, QChar(ch), false); });
      break;
    case 'L': case 'a': case 'b':
      channelStep([&](TIEBitmap& b) { mytools::SplitLab(*rgb, b, QChar(ch), false); });
      break;
    default:
      // The action layer's work that follows starts from here: the step stays.
      TIEEditScope(c->Proc(), Name).Commit();
  }

  layers.SetLayersCurrent(c->templayernr);
  setFadeEnabled(this, true);
  if (ActionSelActive) {
    if (brushdraw || spraydraw) {
      v->SetMouseInteract(0);
      v->SetSelectionOptions(0);
    }
    restoreSavedSelection(c, true);
    copyreg = true;
    copy_ok(true);
  } else {
    v->Deselect();
    copy_ok(false);
  }
  c->PictureChanged();
  SetDocControlEnabled(QStringLiteral("Copy_AdvGlowButton"), v->Selected());
  undoaktiv = false;
  QApplication::restoreOverrideCursor();
  v->UnlockPaint();
  Active_Child(false);
  Set_Progressbar1(0);
  statusText(this, QStringLiteral("Jetzt Aktion abschwächen ?"));
  if (c->templayer) layers.CurrentLayer().Name = QLatin1String(actionlayer::kTempLayer);
}

void TForm1::AktionabschwaechenClick(QObject* Sender) {
  hhTopic = QStringLiteral("aktionabschwachen.htm");
  Show_Form(Sender, QStringLiteral("MergeActionLayer"), true);
}

void TForm1::Action_EndClick(QObject* Sender) {
  Q_UNUSED(Sender);
  hhTopic = QStringLiteral("hand.htm");
  // The neutral tool commits the action.
  MergeTemplayer(Move_AdvGlowButton, true);
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
}
