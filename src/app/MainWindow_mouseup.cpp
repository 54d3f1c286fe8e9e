// The end of a stroke on the document canvas: the pen's final shape, the
// straightening along a drawn line, the repair stamp's merge, the channel
// views after a single-channel edit; and the double click, which commits a
// pasted layer or opens an effect text's editor.
#include <QPainter>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "layers/Layer_option_Unit.h"
#include "mytools/Cursors.h"
#include "mytools/MyTools.h"
#include "tools/Selektion_Unit.h"
#include "views/Properties_Unit.h"

namespace {

// Clamping keeps the lookup inside the eight entries: -1 gives the solid brush and 12 the diagonal
// cross, so an odd setting still yields a style.
Qt::BrushStyle brushStyleOf(int style) {
  // The component library's brush styles in their order.
  const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,     Qt::HorPattern,   Qt::VerPattern,
                                   Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  return styles[std::clamp(style, 0, 7)];
}

// DrawShape calls this twice with the same points, once on the colours and once on the alpha
// plane, so both get the same geometry. A tool without a case, dtPoint among them, draws nothing
// here; DrawShape sets that pixel itself.
void drawOn(QPainter& p, TDrawingTool tool, QPoint a, QPoint b) {
  // The drag may run in either direction, so the corners are put in order for the rectangle and
  // the shapes that fit into it; the line takes the two points as they come.
  const QRect r = QRect(a, b).normalized();
  switch (tool) {
    case dtLine: p.drawLine(a, b); break;
    case dtRectangle: p.drawRect(r); break;
    case dtEllipse: p.drawEllipse(r); break;
    // The radii are half the drag's extent each way: from (10,10) to (110,70) they are 50 and 30.
    case dtRoundRect: p.drawRoundedRect(r, std::abs(a.x() - b.x()) / 2.0, std::abs(a.y() - b.y()) / 2.0); break;
    default: break;
  }
}

}  // namespace

// Both points are in the pixels of the current layer, not of the document, and despite their names
// they may come in any order. A point is set directly in the layer; every other shape is painted
// on a converted copy that then replaces the layer's bitmap.
void TForm1::DrawShape(QPoint TopLeft, QPoint BottomRight) {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TIEBitmap& pic = doc->Layers().CurrentLayer().Bitmap();
  if (pic.IsEmpty()) return;
  // With skew set, colour and width are fixed and the user's pen is ignored. Otherwise the width
  // is ra_pen but at least 1, so a setting of 0 still draws, dotted like any pen of width 1.
  const QColor pen = vcl::ToQColor(vcl::TColor(skew ? 0xFF8080 : Pen_color));
  const int width = skew ? 8 : std::max(1, ra_pen);
  if (drawingtool == dtPoint) {
    if (mytools::PointInBitmap(pic, TopLeft.x(), TopLeft.y()))
      pic.SetPixel(TopLeft.x(), TopLeft.y(), TColor2TRGB(uint32_t(Pen_color)));
  } else {
    // On the picture: the pen, dotted as styled pens are at width 1, and the fill brush.
    QImage img = pic.ToQImage().convertToFormat(QImage::Format_RGB32);
    {
      QPainter p(&img);
      p.setPen(QPen(pen, width, width == 1 ? Qt::DotLine : Qt::SolidLine));
      p.setBrush(QBrush(vcl::ToQColor(vcl::TColor(PenBrush_color)), brushStyleOf(penbrush_style)));
      drawOn(p, drawingtool, TopLeft, BottomRight);
    }
    TIEBitmap drawn = TIEBitmap::FromQImage(img);
    // The drawing was done in RGB32, so it is brought back to the layer's own pixel format before
    // it takes the layer's place.
    drawn.ConvertTo(pic.PixelFormat());
    // And on its alpha plane: opaque where the shape and its white brush fall.
    if (pic.HasAlphaChannel()) {
      // The plane starts as a copy of the layer's alpha, so transparency outside the shape
      // survives. Copying goes row by row because a QImage pads its rows to four bytes: a width of
      // 101 takes 104 bytes.
      QImage alpha(pic.Width(), pic.Height(), QImage::Format_Grayscale8);
      for (int y = 0; y < pic.Height(); ++y) std::copy_n(pic.AlphaScanLine(y), pic.Width(), alpha.scanLine(y));
      {
        QPainter p(&alpha);
        p.setPen(QPen(Qt::white, width));
        p.setBrush(Qt::white);
        drawOn(p, drawingtool, TopLeft, BottomRight);
      }
      // The new bitmap replaces the old one with its alpha, so the finished plane has to be in it
      // before the assignment; otherwise the layer would lose its transparency.
      for (int y = 0; y < pic.Height(); ++y) std::copy_n(alpha.constScanLine(y), pic.Width(), drawn.AlphaScanLine(y));
    }
    // pic is a reference into the layer list, so this assignment changes the layer itself.
    pic = drawn;
  }
  doc->PictureChanged();
}

// The cases are tried in order, and the first that fits ends the method: modes that don't end a
// stroke here, the repair stamp, reptool, then the general path with the pen. Whatever a returning
// case needs from the later steps it must do itself, as straighten does with Drawing and copy_ok.
void TForm1::ImageEnVect1MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
  Q_UNUSED(Shift);
  // 1.
  ToolMouseDown = false;
  // 2.
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  // ToolMouseDown is already cleared above, so the button counts as released even when one of
  // these modes ends the method here.
  if (ParamMoveMode || WandActive || (v->MouseInteractGeneral() & miCropTool) || Button == Qt::MiddleButton) return;
  if (v->MouseInteractGeneral() & miSelectPolygon) return;
  // 3.
  if (filldraw) v->SetViewCursor(mytools::cursorFor(5));
  TIELayerList& layers = doc->Layers();
  // 4. An area tool's stamp was let go.
  if (layers.CurrentLayer().Name == QLatin1String("RepStamp")) {
    mergeRepairStamp(doc);
    return;
  }
  // 5.
  if (reptool) {
    if (Reptool_Timer) Reptool_Timer->SetEnabled(true);
    StatusBar1->SetPanelText(0, QStringLiteral("Selektion verschieben !"));
    copyreg = false;
    return;
  }
  // 6.1
  if (Layer_Option_Form && Layer_Option_Form->Layerrotate_AdvGlowButton &&
      Layer_Option_Form->Layerrotate_AdvGlowButton->Down())
    layers.LayersFixRotations(-1);
  // 6.2
  if (!WandDragMode) v->SetSelectionOptions(v->SelectionOptions() | iesoAnimated);
  // 6.3
  const int remembered = layers.LayersCurrent();
  // The index is kept as well for step 6.8, which updates the channel views only if the same layer
  // is still current after the shape, copy_ok and info have run.
  if (Layer_Option_Form) Layer_Option_Form->RememberedLayer = remembered;
  // 6.4 The outline hides between strokes.
  if (doc->brushobj >= 0 && v->IsObject(doc->brushobj) && OutlineVisible)
    v->Object(doc->brushobj).Style &= ~uint32_t(ievsVisible);
  // 6.5 The pen's shape.
  if (pendraw && Drawing) {
    v->SetRubberBand(0, QRect(), 0, 0);
    if (skew) {
      // The drawn line serves just to give the angle; it never reaches DrawShape, and the steps
      // from 6.6 on are skipped.
      straighten(doc);
      return;
    }
    const TIELayer& layer = layers.CurrentLayer();
    // From screen to document pixels, then to the layer's. Rounding down keeps points left of or
    // above the picture outside it: -0.4 becomes -1, not 0. With 120.7 and a layer at 30 the
    // result is 90.
    const QPoint release(int(std::floor(v->XScr2Bmp(X))) - layer.PosX, int(std::floor(v->YScr2Bmp(Y))) - layer.PosY);
    if (drawingtool != dtPoint) DrawShape(Origin, release);
  }
  // 6.6
  Drawing = false;
  if (!doc->SelPaste && copyreg) copy_ok(true);
  // 6.7
  info(doc, doc->PixelFormat());
  // 6.8 The channel views follow a single-channel edit.
  if (!doc->quickmask && !copyreg && !RepairPending && doc->Changed && layers.LayersCurrent() == remembered &&
      Layer_Option_Form && Layer_Option_Form->LCO_AdvPageControl &&
      Layer_Option_Form->LCO_AdvPageControl->currentWidget() == Layer_Option_Form->Channel_AdvTabSheet && doc->templayer) {
    // The match is case-sensitive, so 'A' and 'a' are separate entries. For a letter not in the
    // list the operation is skipped and just Refresh_Channel runs.
    if (QStringLiteral("ABCGKLMRXYab").contains(EditChannel)) {
      doc->Proc().AutoUndo = false;
      RunPixelOperation(QStringLiteral("Re_Channels"), true, false);
    }
    Refresh_Channel(EditChannel.unicode());
  }
  // 6.9
  app::RefreshLayerPalette();
  // 6.10
  if (doc->templayer) Set_MouseInteractLayers(0);
  Set_Progressbar1(0);
  // 6.11
  if (CursorStampMode) mytools::ShowPointer(v, crcursor);
}

// Takes the angle from Origin and MovePt, both set before the button was released, and rotates
// through the document's Proc.
void TForm1::straighten(TMDIChild* doc) {
  TImageEnVect* v = doc->ImageEnVect;
  mytools::TBusyCursor busy;
  doc->Proc().AutoUndo = false;
  // From the line's left end to its right end: a line drawn either way gives one angle.
  const QPoint a = Origin.x() <= MovePt.x() ? Origin : MovePt, b = Origin.x() <= MovePt.x() ? MovePt : Origin;
  const double angle = mytools::LineAngle(a.x(), a.y(), b.x(), b.y());
  StraightenAngle = angle;
  StatusBar1->SetPanelText(1, QStringLiteral("Winkel= %1").arg(angle));
  v->SetBackground(0xFFFFFF);
  // No path may leave between LockPaint and UnlockPaint, or the canvas would stay locked. The
  // corners are cropped inside the pair, after the layers' rotations are fixed.
  v->LockPaint();
  const bool antialias = Prefs.RotateAntialiased();
  doc->Proc().Rotate(angle, antialias);
  v->Deselect();
  doc->Layers().LayersFixRotations(-1);
  if (Prefs.ClearAfterRotation) cropRotationCorners(doc);
  copy_ok(false);
  v->UnlockPaint();
  // The caller returns right after this method and doesn't reach its own reset, so the stroke is
  // ended here.
  Drawing = false;
  Move_AdvGlowButtonClick(this);
  if (ActiveChild) ActiveChild->ImageEnVect->SetViewCursor(mytools::cursorFor(-21));
}

// Works only on a document whose layers above the background are all stamp layers; one foreign
// name ends it before anything is changed, since the clean-up below removes every layer but the
// background.
void TForm1::mergeRepairStamp(TMDIChild* doc) {
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  // Only the area tools' own set-up: the background and their stamp layers.
  for (int i = 1; i < layers.LayersCount(); ++i)
    if (layers[i].Name != QLatin1String("RepStamp") && layers[i].Name != QLatin1String("RepStamp1")) return;
  v->HideSelection();
  layers.SetLayersCurrent(0);
  TIEEditScope step;
  // The undo step is opened with the background current and only in RepairToolMode, so the flag
  // must be tested before it is cleared below. The scope is committed after the merge and the
  // removal of the other layers, so both fall within the step.
  if (RepairToolMode) step = TIEEditScope(doc->Proc(), QStringLiteral("BereichsReparatur"));
  for (int p : {10, 30, 50}) Set_Progressbar1(p);
  RepairToolMode = false;
  layers.LayersMerge(0, 1);
  while (layers.LayersCount() > 1) layers.LayersRemove(layers.LayersCount() - 1);
  step.Commit();
  SetDocControlEnabled(QStringLiteral("RestoreSelection_AdvGlowButton"), false);
  Set_Progressbar1(80);
  layers.SetLayersCurrent(0);
  v->Deselect();
  copy_ok(false);
  Active_Child(false);
  v->SetMouseInteractGeneral(0);
  doc->PictureChanged();
}

// The current layer's name decides: the two effect texts open their forms, and any other layer
// counts only while a paste is pending.
void TForm1::ImageEnVect1DblClick() {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  const QString name = layers.CurrentLayer().Name;
  if (name == QLatin1String("FxGlowText")) {
    Show_Form(this, QStringLiteral("FxGlowForm"), true);
    SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), true);
    return;
  }
  if (name == QLatin1String("FXText")) {
    // Only the clicked layer is edited; it stays until O.K. replaces it.
    Show_Form(this, QStringLiteral("FxForm"), false);
    SetDocControlEnabled(QStringLiteral("ObjPaste_AdvGlowMenuButton"), true);
    return;
  }
  // Layer 0 is the background and can't be the pasted one. This also keeps pasted - 1, the target
  // of the merge below, from going under 0.
  if (!doc->SelPaste || layers.LayersCurrent() == 0) return;
  // The pasted layer goes into the picture as one undo step.
  const int pasted = layers.LayersCurrent();
  layers.SetLayersCurrent(0);
  TIEEditScope step;
  // The step is opened while layer 0 is current, and the pasted layer is made current again
  // afterwards. Its number is one above the present count: with three steps there, the text ends
  // in 4.
  if (EditChannel == QLatin1Char('A'))
    step = TIEEditScope(doc->Proc(), QStringLiteral("Ebene einfügen %1").arg(doc->UndoCount() + 1));
  layers.SetLayersCurrent(pasted);
  if (layers[pasted].Name == QLatin1String("LayerFromSel")) {
    // The merge goes into the layer directly beneath, not into the background: layer 3 goes into
    // layer 2.
    layers.LayersMerge(pasted - 1, pasted);
    doc->SelPaste = false;
    TIEGripStyle& grips = v->LayersGripStyle();
    grips.Shape = iegsCircle;
    grips.Size = 5;
    grips.PenColor = 0x000000;
    grips.BrushColor = 0x00FF00;
  }
  step.Commit();
  Move_AdvGlowButtonClick(this);
  v->Deselect();
  copy_ok(false);
  v->HideSelection();
  v->Update();
  Refresh_Channel(EditChannel.unicode());
  app::RefreshLayerPalette();
}
