// The document window's answers to the events of its canvas: undo
// recording, progress, clicks, layer notifications, the grid snap and the
// selection texts.
#include <QGuiApplication>
#include <QPainter>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/Childwin_layers.h"
#include "app/LayerPaletteLink.h"
#include "app/Childwin_rules.h"
#include "app/MainWindow.h"
#include "app/MainWindow_documents.h"
#include "layers/LayoutAids.h"

namespace {

// Any painting or picking tool that takes the canvas's clicks for itself.
bool toolModeActive(const TMDIChild* c) {
  if (!Form1) return false;
  const TToolState& f = Form1->ToolState();
  return f.imgrubber || f.pendraw || f.filldraw || f.clone || f.layerbrushdraw || f.brushdraw || f.magicbrushdraw ||
         f.spraydraw || f.graydraw || f.sharpdraw || f.softdraw || f.gradbrushdraw || f.protocolbrushdraw ||
         f.dodgingdraw || f.CloneBrushMode || f.DaubMode || f.SpongeMode || f.RedEyeMode || f.RedEyeGreenMode ||
         f.CursorStampMode || (c->SmoothLabel3D && c->SmoothLabel3D->isVisible());
}

vcl::TStatusBar* statusBar() { return Form1 ? Form1->StatusBar1 : nullptr; }

bool menuChecked(const char* name) {
  auto* a = Form1 ? qobject_cast<QAction*>(Form1->DocControl(QString::fromLatin1(name))) : nullptr;
  return a && a->isChecked();
}

}  // namespace

void TMDIChild::bindCanvas() {
  TImageEnVect* v = ImageEnVect;
  // The canvas asks for undo steps of its own mouse work; they are recorded
  // like every other step, and each one marks the document changed. The drag
  // that follows changes the layer over many events and cannot fail half-way,
  // so the step is kept at once.
  v->OnSaveUndo = [this](const QString& caption) { TIEEditScope(proc_, caption).Commit(); };
  proc_.OnSaveUndo = [this](const QString& caption) { ImageEnVectSaveUndo(caption); };
  v->OnProgress = [this](int p) { ImageEnVectProgress(p); };
  v->OnFinishWork = [this] { ImageEnVectFinishWork(); };
  v->OnClick = [this] { ImageEnVectClick(); };
  v->OnMouseLeave = [this] { ImageEnVectMouseLeave(); };
  v->OnLayerNotify = [this](int layer, TIELayerEvent e) { ImageEnVectLayerNotify(layer, e); };
  v->OnLayerNotifyEx = [this](int layer, TIELayerEvent e) { ImageEnVectLayerNotifyEx(layer, e); };
  v->OnLayerMoveSize = [this](int layer, const QRectF& r) { ImageEnVectLayerMoveSize(layer, r); };
  v->OnLayerSelectionChange = [this] { ImageEnVectLayerSelectionChange(); };
  v->OnDrawLayerBox = [this](QPainter& p, int layer, const QRect& box) { ImageEnVectDrawLayerBox(p, layer, box); };
  v->OnDrawBackBuffer = [this](QPainter& p) { PaintGuides(p); };
  v->OnSelectionChange = [this] { ImageEnVectSelectionChange(); };
  v->OnSelectionChanging = [this] { ImageEnVectSelectionChanging(); };
  v->OnNewObject = [this](int h) { ImageEnVectNewObject(h); };
  v->OnSelectObject = [this](int h) { ImageEnVectSelectObject(h); };
  v->OnObjectClick = [this](int h) { ImageEnVectObjectClick(h); };
  v->OnObjectMoveResize = [this](int h, int grip) { ImageEnVectObjectMoveResize(h, grip); };
  v->OnBeforeDrawObject = [this](int h) { ImageEnVectBeforeDrawObject(h); };
  // Mouse down, move, up and the zoom events belong to the main window's tool
  // engine, which binds them whenever this document becomes current.
}

void TMDIChild::ImageEnVectSaveUndo(const QString& caption) {
  Q_UNUSED(caption);
  Changed = true;
}

void TMDIChild::ImageEnVectProgress(int percent) {
  if (Form1 && percent % 10 == 0) Form1->Set_Progressbar1(percent);
}

void TMDIChild::ImageEnVectFinishWork() {
  if (Form1) Form1->Set_Progressbar1(0);
}

void TMDIChild::ImageEnVectClick() {
  if (!Form1) return;
  if (toolModeActive(this)) {
    if (Form1->Objekteselektieren1) Form1->Objekteselektieren1->setChecked(false);
  } else {
    Form1->MergeTemplayer(true);
  }
}

void TMDIChild::ImageEnVectMouseMove(Qt::KeyboardModifiers mods, int x, int y) {
  Q_UNUSED(mods);
  Q_UNUSED(x);
  Q_UNUSED(y);
  // Effect-text layers show their text here once the effect-text record exists.
  if (auto* sb = statusBar()) sb->SetPanelText(4, QString());
}

void TMDIChild::ImageEnVectMouseLeave() {
  if (Form1 && Form1->ToolState().CloneFromLayerMode) CloneLabel->hide();
}

void TMDIChild::ImageEnVectDrawLayerBox(QPainter& canvas, int layer, const QRect& box) {
  const bool floating = Layers()[layer].Name == QLatin1String("LayerFromSel");
  QPen pen(floating ? QColor(Qt::yellow) : QColor(Qt::green), 1, floating ? Qt::DashDotLine : Qt::SolidLine);
  canvas.setPen(pen);
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(box.adjusted(-1, -1, 1, 1));
}

// ---- selection ---------------------------------------------------------------------------

void TMDIChild::ImageEnVectSelectionChanging() {
  if (!(ImageEnVect->MouseInteract() & miSelectCircle) && !ImageEnVect->Selected()) return;
  auto* sb = statusBar();
  if (!sb || !ImageEnVect->Selected()) return;
  const docstate::TColorDepth depth = docstate::ColorDepthOf(PixelFormat());
  // Height first, as the selection tools have always shown it while drawing.
  const int w = ImageEnVect->SelX2() - ImageEnVect->SelX1(), h = ImageEnVect->SelY2() - ImageEnVect->SelY1();
  sb->SetPanelText(1, docstate::SelectionSizeText(h, w, depth.name, !Form1 || Form1->german));
}

void TMDIChild::ImageEnVectSelectionChange() {
  if (!Form1) return;
  if (!SelPaste) Form1->copy_ok(true);
}

// ---- vector objects ------------------------------------------------------------------
// The object palette that takes an object's properties comes with the layer
// palette; until then these answers keep the canvas's own state right.

void TMDIChild::ImageEnVectNewObject(int hobj) {
  // The palette's object page gives the new object its look.
  app::LayerPaletteNewObject(hobj);
  ImageEnVect->SetMouseInteractVt(miObjectSelect);
}

void TMDIChild::ImageEnVectSelectObject(int hobj) {
  Q_UNUSED(hobj);
  app::LayerPaletteObjectSelected();
  if (!SelPaste) return;
  auto* sb = statusBar();
  for (int h : ImageEnVect->SelObjects()) {
    lastSelectedObject_ = h;
    if (!sb) continue;
    if (ImageEnVect->Object(h).Name == QLatin1String("SelFromP"))
      sb->SetPanelText(0, QStringLiteral("Permanent einfügen mit Doppelklick"));
    else
      sb->SetPanelText(0, QString());
  }
}

void TMDIChild::ImageEnVectObjectClick(int hobj) { Q_UNUSED(hobj); }

void TMDIChild::ImageEnVectObjectMoveResize(int hobj, int grip) {
  Q_UNUSED(grip);
  obj_move = true;
  lastobj = hobj;
  obj_move = false;
}

void TMDIChild::ImageEnVectBeforeDrawObject(int hobj) { Q_UNUSED(hobj); }

void TMDIChild::PaintGuides(QPainter& p) {
  if ((!HLmitte && !HL2fach && GuideGrid <= 0) || Layers().LayersCount() == 0) return;
  // Over the background layer, in its own coordinates.
  const TIELayer& background = Layers()[0];
  const TImageEnVect* v = ImageEnVect;
  const auto toScreen = [v, &background](QPointF q) {
    return QPointF(v->XBmp2Scr(q.x() + background.PosX), v->YBmp2Scr(q.y() + background.PosY));
  };
  layoutaids::PaintGuides(p, QSize(background.Bitmap().Width(), background.Bitmap().Height()),
                          {HLmitte, HL2fach, GuideGrid}, toScreen, v->viewport()->rect());
}

// ---- layers --------------------------------------------------------------------------------

void TMDIChild::ImageEnVectLayerMoveSize(int layer, const QRectF& rect) {
  Q_UNUSED(layer);
  Q_UNUSED(rect);
  SnapCountdown = childwin::kSnapTicks;
  if ((menuChecked("MagnRastersichtbar1") || menuChecked("MagnRasterunsichtbar1")) && maggridwidth > 1) {
    SetLyrPos_Timer->SetEnabled(true);
  } else if (Layers().CurrentLayer().Name.contains(QLatin1String("Simple Text")) && Form1) {
    const TIELayer& l = Layers().CurrentLayer();
    if (Form1->TxtLeft_AdvSpinEdit) Form1->TxtLeft_AdvSpinEdit->SetValue(l.PosX);
    if (Form1->TxtTop_AdvSpinEdit) Form1->TxtTop_AdvSpinEdit->SetValue(l.PosY);
    if (Form1->TxtWidth_AdvSpinEdit) Form1->TxtWidth_AdvSpinEdit->SetValue(l.Width);
    if (Form1->TxtHeight_AdvSpinEdit) Form1->TxtHeight_AdvSpinEdit->SetValue(l.Height);
  }
}

void TMDIChild::SetLyrPos_TimerTimer() {
  if (--SnapCountdown > 0) return;
  SetLyrPos_Timer->SetEnabled(false);
  SnapCountdown = 0;
  if (childwin::SnapCurrentLayer(Layers(), maggridwidth)) {
    childwin::KeepMaskWithLayer(Layers(), Layers().LayersCurrent());
    PictureChanged();
  }
  const TIELayer& l = Layers().CurrentLayer();
  if (l.Name.contains(QLatin1String("Simple Text")) && Form1) {
    if (Form1->TxtLeft_AdvSpinEdit) Form1->TxtLeft_AdvSpinEdit->SetValue(l.PosX);
    if (Form1->TxtTop_AdvSpinEdit) Form1->TxtTop_AdvSpinEdit->SetValue(l.PosY);
  }
}

void TMDIChild::ImageEnVectLayerNotify(int layer, TIELayerEvent e) {
  if (e == ielMouseOver || layer < 0 || layer >= Layers().LayersCount()) return;
  const TIELayer& cur = Layers().CurrentLayer();
  if (cur.Name == QLatin1String("RepStamp1")) return;
  if (cur.Name == QLatin1String("RepStamp")) {
    // The repair stamp shows the background under its frame in layer 1.
    Reprect = QRect(cur.PosX, cur.PosY, cur.Width, cur.Height);
    if (Layers().LayersCount() > 1) {
      TIEBitmap& dst = Layers()[1].Bitmap();
      const bool alpha = dst.HasAlphaChannel();
      TIEBitmap keepAlpha;
      if (alpha) keepAlpha = dst;
      dst.CopyRect(Layers()[0].Bitmap(), Reprect, 0, 0);
      if (alpha)  // the stamp's own transparency stays
        for (int y = 0; y < dst.Height(); ++y)
          std::copy_n(keepAlpha.AlphaScanLine(y), dst.Width(), dst.AlphaScanLine(y));
      PictureChanged();
    }
    return;
  }
  TIELayer& L = Layers()[layer];
  if (e == ielRotated && L.Rotate != 0) {
    Layers().LayersFixRotations(layer);
    PictureChanged();
  }
  auto* sb = statusBar();
  if (sb && !L.Name.contains(QLatin1String("Simple Text")) && cur.Name != QLatin1String("FxText"))
    sb->SetPanelText(0, QStringLiteral("%1 - %2").arg(layer).arg(L.Tag));
  if (e == ielSelected) {
    if (L.Name.contains(QLatin1String("Simple Text")) && Form1) {
      Form1->RefreshControls();
      if (sb) sb->SetPanelText(0, QStringLiteral("Textänderung = Doppelklick, EigenschaftenForm = Shift + Dpkl !"));
    }
    LayerPositions = childwin::RecordLayerPositions(Layers());
    app::LayerPaletteSelect(layer);
    if (Form1) Form1->SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), Layers().LayersCurrent() != 0);
  }
  // Left Alt drags every layer along with the current one.
  if ((e == ielMoving) && (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier)) {
    childwin::MoveLayersTogether(Layers(), LayerPositions);
    PictureChanged();
  }
  childwin::KeepMaskWithLayer(Layers(), layer);
  PictureChanged();
}

void TMDIChild::ImageEnVectLayerNotifyEx(int layer, TIELayerEvent e) {
  if (layer < 0 || layer >= Layers().LayersCount()) return;
  if (e == ielMouseOver) return;  // the hover cursors come with the registered cursors
  if (SelPaste) return;
  if (e == ielEditedProperties) {
    if (!templayer) templayernr = 0;
    Layers().SetLayersCurrent(Layers()[layer].Visible ? layer : std::max(0, layer - 1));
    PictureChanged();
  }
  if (!Form1) return;
  TIELayer& L = Layers()[layer];
  const bool textLayer = L.Kind() == ielkText;
  if (e == ielDoubleClicked && L.Name == QLatin1String("FXTextLayer") && layer > 0) {
    // An effect text is made again in its own editor.
    Form1->Show_Form(nullptr, QStringLiteral("FxTextLayerForm"), false);
    return;
  }
  if (e == ielDoubleClicked) {
    const bool adjustment = (L.Tag >= 1 && L.Tag <= 10) || L.Tag == 9999;
    if (adjustment && L.Kind() <= ielkText && L.Kind() != ielkPolyline) {
      Form1->Layer_ParamChange1Click();
      if (textLayer) Form1->RefreshControls();
    }
    // Shift + double click opens the layer's settings as the palette's double click does.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) app::LayerPaletteDoubleClick();
  }
  if (layer > 0 && Form1->TextLayer_AdvToolBar && (e == ielSelected || e == ielDeselected))
    Form1->TextLayer_AdvToolBar->setEnabled(e == ielSelected && textLayer);
  // Layer 0 and a pending action layer are never dragged about.
  const bool off = templayer || ((e == ielSelected || e == ielLeftClicked) && layer == 0) ||
                   (e == ielLeftClicked && toolModeActive(this));
  if (off) {
    ImageEnVect->SetMouseInteractLayers(0);
    Form1->Set_MouseInteractLayers(0);
  } else if (e == ielSelected || e == ielLeftClicked) {
    const int all = mlMoveLayers | mlResizeLayers | mlRotateLayers;
    ImageEnVect->SetMouseInteractLayers(all);
    Form1->Set_MouseInteractLayers(all);
  }
  if (layer == 0 && Form1->TextLayer_AdvToolBar) Form1->TextLayer_AdvToolBar->setEnabled(false);
}

void TMDIChild::ImageEnVectLayerSelectionChange() {
  if (!Form1) return;
  const TIELayerKind k = Layers().CurrentLayer().Kind();
  const bool vector = k >= ielkShape && k <= ielkAngle;
  for (const char* n : {"EbeneinnormaleEbenekonvertieren1", "EbeneinNormaleebenekonvertieren2"})
    Form1->SetDocControlEnabled(QString::fromLatin1(n), vector);
  Form1->SetDocControlEnabled(QStringLiteral("EbeneinPolilineEbenekonvertieren1"),
                              k == ielkShape || k == ielkLine || k == ielkText);
  // The text-layer tool bar follows the current layer.
  Form1->SetTxtLyrToolbar(Layers().LayersCurrent());
}
