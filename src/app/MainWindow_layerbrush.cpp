// Two helpers the painting tools keep on the current document: the layer
// brush (one dab as a small hidden layer, stamped into the action layer
// along the stroke) and the brush outline (an overlay object around the
// pointer). Also the clone source marker: where it hovers and how it is
// dragged.
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/TIERenderOperation.h"
#include "mytools/Cursors.h"
#include "tools/BrushTables.h"
#include "vcl/Numbers.h"

namespace {

// The outline's pen style from the preferences' index (0 solid .. 4 dash-dot-dot).
Qt::PenStyle outlinePen(int index) { return Qt::PenStyle(std::clamp(index, 0, 4) + 1); }

// Composes the part of `src` (at position at, in the picture) that lies on
// `dst` (at dstPos) with the operation, the source's alpha times opacity and
// an optional coverage plane of src's size.
void composeOnto(const TIEBitmap& src, QPoint at, TIERenderOperation op, int opacity, const TIEBitmap* coverage,
                 TIEBitmap& dst, QPoint dstPos) {
  const QRect onDst = QRect(at - dstPos, QSize(src.Width(), src.Height())).intersected(QRect(0, 0, dst.Width(), dst.Height()));
  if (onDst.isEmpty()) return;
  const bool dstAlpha = dst.HasAlphaChannel();
  std::vector<uint8_t> mask;
  for (int y = onDst.top(); y <= onDst.bottom(); ++y) {
    const int sy = y - (at.y() - dstPos.y()), sx = onDst.left() - (at.x() - dstPos.x());
    const uint8_t* srcAlpha = src.HasAlphaChannel() ? src.AlphaScanLine(sy) + sx : nullptr;
    const uint8_t* cov = nullptr;
    if (coverage && coverage->HasAlphaChannel()) {
      const uint8_t* row = coverage->AlphaScanLine(sy) + sx;
      mask.assign(row, row + onDst.width());
      cov = mask.data();
    }
    IEBlendRow(op, src.PPixels_ie24RGB(sx, sy), srcAlpha, opacity, cov, dst.PPixels_ie24RGB(onDst.left(), y),
               dstAlpha ? dst.AlphaScanLine(y) + onDst.left() : nullptr, onDst.width(), y + dstPos.y());
  }
}

}  // namespace

// ---- the layer brush ----

void TForm1::CreateLayerBrush() {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  // 1. Building the brush is no step of the picture.
  doc->Proc().AutoUndo = false;
  // The tool keeps painting on the layer that was current: a press makes the
  // current layer the action layer, which must never be the brush itself.
  const int painted = layers.LayersCurrent();
  // 2.
  if (doc->brushlayernr < 1 || doc->brushlayernr >= layers.LayersCount()) {
    doc->brushlayernr = layers.LayersAdd(ielkImage);
    TIELayer& added = layers[doc->brushlayernr];
    added.VisibleBox = false;
    added.Cropped = true;
    added.Visible = false;
  }
  // 3.
  layers.SetLayersCurrent(doc->brushlayernr);
  TIELayer& brush = layers[doc->brushlayernr];
  brush.Name = CloneBrushMode ? QStringLiteral("RepBrush") : QStringLiteral("BrushLayer");
  // 4. A caption that is no number gives the smallest brush.
  const int c = std::clamp(CaptionValue(Ra_AdvGlowButton, 1), 1, tools::kBrushHalf);
  ra_tmp = c;
  // 5. The brush colour everywhere; the footprint and fall-off only in the alpha.
  TIEBitmap dab(2 * c + 1, 2 * c + 1);
  dab.Fill(TColor2TRGB(uint32_t(brush_color)));
  dab.FillAlpha(0);
  // 6. Cells at the radius itself belong to the brush.
  if (layerbrushdraw || CloneBrushMode) {
    const tools::TBrushTables& tables = tools::Brushes();
    for (int dy = -c; dy <= c; ++dy)
      for (int dx = -c; dx <= c; ++dx) {
        const int d = tables.Distance(dx, dy);
        if (d > c) continue;
        dab.AlphaScanLine(dy + c)[dx + c] = uint8_t(vcl::Trunc(255 - tables.Strength(d) * 255.0L));
      }
  }
  brush.SetBitmap(dab, true);
  if (painted != doc->brushlayernr) layers.SetLayersCurrent(painted);
  if (layerbrushdraw || CloneBrushMode) My_BrushObj();
  // 7.
  const bool own = Prefs.Pinselspitze < 2;
  v->SetViewCursor(mytools::cursorFor(own ? 14 : -3));
  selcursor = own ? 14 : -3;
  lastcursor = 14;
  // 8. Brush layer and outline take their place.
  ImageEnVect1MouseMove({}, 0, 0);
}

bool TForm1::moveBrushLayer(TMDIChild* doc, Qt::KeyboardModifiers Shift) {
  if (!(layerbrushdraw || CloneBrushMode)) return false;
  // The clone tools still wait for their source.
  if ((clone || CloneBrushMode) && newwork) return false;
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  if (doc->brushlayernr >= layers.LayersCount()) {
    Move_AdvGlowButtonClick(this);
    return true;
  }
  if (doc->brushlayernr < 1) return false;
  // The repair brush's marker moves like the clone brush's.
  if (CloneBrushMode && !CloneLabelFixed && CloneSourceChild && (MoveLayer_.x() % 2 != 0 || MoveLayer_.y() % 2 != 0))
    placeCloneMarker(CloneSourceChild, MoveBitmap_.x() + CloneOffsetX, MoveBitmap_.y() + CloneOffsetY);
  TIELayer& brush = layers[doc->brushlayernr];
  brush.Operation = CloneBrushMode ? ielLuminosity2 : TIERenderOperation(brushmod);
  const bool action = doc->templayer && doc->templayernr > 0 && doc->templayernr < layers.LayersCount() &&
                      doc->templayernr != doc->brushlayernr;
  QPoint pos = MoveBitmap_ - QPoint(brush.Width / 2, brush.Height / 2);
  if (layerbrushdraw && ActionSelActive && action)
    pos -= QPoint(layers[doc->templayernr].PosX, layers[doc->templayernr].PosY);
  brush.PosX = pos.x();
  brush.PosY = pos.y();
  if (CloneBrushMode) {
    // The source under the brush from the stroke-start copy, when the whole dab lies on it.
    const TIEBitmap& copy = StrokeCopy.picture;
    const QRect from(brush.PosX + CloneOffsetX, brush.PosY + CloneOffsetY, brush.Bitmap().Width(),
                     brush.Bitmap().Height());
    const QRect layer0(0, 0, layers[0].Bitmap().Width(), layers[0].Bitmap().Height());
    if (layer0.contains(from) && QRect(0, 0, copy.Width(), copy.Height()).contains(from)) {
      brush.Transparency = 255;
      TIEBitmap& b = brush.Bitmap();
      for (int y = 0; y < from.height(); ++y)
        std::copy_n(copy.PPixels_ie24RGB(from.left(), from.top() + y), from.width(), b.PPixels_ie24RGB(0, y));
    } else {
      brush.Transparency = 5;
    }
  }
  if (ToolMouseDown && v->MouseInteractGeneral() == 0 && v->MouseInteractVt() == 0 && action) {
    const QPoint view = MoveView_;
    if (std::abs(view.x() - LayerBrushThrottle.x()) > STEP || std::abs(view.y() - LayerBrushThrottle.y()) > STEP) {
      LayerBrushThrottle = view;
      TIELayer& target = layers[doc->templayernr];
      const QPoint targetPos(target.PosX, target.PosY);
      if (Shift & Qt::ShiftModifier) {
        // Shift paints the layer below the action layer back, through the brush's shape.
        const TIELayer& below = layers[doc->templayernr - 1];
        const QRect part = QRect(pos, QSize(brush.Bitmap().Width(), brush.Bitmap().Height()))
                               .intersected(QRect(below.PosX, below.PosY, below.Bitmap().Width(), below.Bitmap().Height()));
        if (!part.isEmpty()) {
          TIEBitmap back = below.Bitmap().Copy(part.translated(-below.PosX, -below.PosY));
          TIEBitmap cover = brush.Bitmap().Copy(part.translated(-pos));
          back.RemoveAlphaChannel();
          composeOnto(back, part.topLeft(), ielNormal, 255, &cover, target.Bitmap(), targetPos);
        }
      } else {
        const int opacity = CloneBrushMode ? 255 : vcl::PercentToOpacity(std::clamp(Deckung, 0, 100));
        composeOnto(brush.Bitmap(), pos, brush.Operation, opacity, nullptr, target.Bitmap(), targetPos);
        if (CloneBrushMode && target.Bitmap().HasAlphaChannel()) {
          // The repaired spot becomes as opaque as the brush there.
          const TIEBitmap& b = brush.Bitmap();
          for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) {
              const int tx = pos.x() + x - targetPos.x(), ty = pos.y() + y - targetPos.y();
              if (tx < 0 || ty < 0 || tx >= target.Bitmap().Width() || ty >= target.Bitmap().Height()) continue;
              uint8_t& a = target.Bitmap().AlphaScanLine(ty)[tx];
              a = std::max(a, b.AlphaScanLine(y)[x]);
            }
        }
      }
      doc->PictureChanged();
    }
  }
  v->Update();
  return false;
}

// ---- the brush outline ----

void TForm1::My_BrushObj() {
  if (!Active_Child(false)) {
    Set_Progressbar1(0);
    return;
  }
  TMDIChild* doc = ActiveChild;
  TImageEnVect* v = doc->ImageEnVect;
  TIELayerList& layers = doc->Layers();
  // 1.
  if (doc->brushobj >= 0 && v->IsObject(doc->brushobj)) v->RemoveObject(doc->brushobj);
  doc->brushobj = -1;
  // 2.
  OutlineVisible = ((NonBrushTool ? Prefs.Werkzeugspitze : Prefs.Pinselspitze) & 1) != 0;
  // 3. The outline belongs to the layer the tool paints on.
  if (layers.CurrentLayer().IsMask) doc->brushobjlayer = std::max(0, layers.LayersCurrent() - 1);
  else if (doc->templayernr > 0 && doc->templayernr < layers.LayersCount() && !CloneFromLayerMode)
    doc->brushobjlayer = doc->templayernr;
  else doc->brushobjlayer = layers.LayersCurrent();
  // 4. An overlay: never part of the picture's objects, never merged or saved.
  const int r = std::max(1, CaptionValue(Ra_AdvGlowButton, 1));
  TIEVObject o;
  o.Overlay = true;
  o.Style = 0;
  o.Kind = Prefs.CursorStyle != 0 ? iekBOX : iekELLIPSE;
  o.PenWidth = 1;
  o.Transparency = std::clamp(Brushdm_Transp, 0, 255);
  o.Width = o.Height = 2 * r + 2;
  o.PenColor = uint32_t(brushdm_color);
  o.PenStyle = outlinePen(brushdm_penstyle);
  o.BrushStyle = Qt::NoBrush;
  o.Name = QStringLiteral("BrushRadius");
  // 5. Outside the picture until the pointer moves.
  o.Left = o.Top = -150;
  if (OutlineVisible) o.Style = ievsVisible;
  doc->brushobj = v->AddNewObject(o);
  // 6.
  Set_Progressbar1(0);
}

void TForm1::RestartOutlineCountdown() {
  OutlineCountdown = 6;
  if (Active_Child(true) && ActiveChild->brushobj >= 0) {
    TImageEnVect* v = ActiveChild->ImageEnVect;
    if (v->IsObject(ActiveChild->brushobj) && (v->Object(ActiveChild->brushobj).Style & ievsVisible))
      v->RemoveObject(ActiveChild->brushobj);
    ActiveChild->brushobj = -1;
  }
  brushObj_Timer->SetEnabled(true);
}

void TForm1::brushObj_TimerTimer() {
  if (--OutlineCountdown >= 1) return;
  brushObj_Timer->SetEnabled(false);
  My_BrushObj();
}

// ---- the clone source marker ----

void TForm1::placeCloneMarker(TMDIChild* doc, int x, int y) {
  TImageEnVect* v = doc->ImageEnVect;
  doc->CloneLabel->move(int(v->XBmp2Scr(x)) - 6, int(v->YBmp2Scr(y)) - 12);
}

void TForm1::moveCloneMarker(TMDIChild* doc) {
  Q_UNUSED(doc);
  if (!CloneSourceChild || !clone || newwork) return;
  const int x = Prefs.clonestartpoint ? CloneSourceX : CloneSourceX + MoveLayer_.x() - StrokeStartX;
  const int y = Prefs.clonestartpoint ? CloneSourceY : CloneSourceY + MoveLayer_.y() - StrokeStartY;
  placeCloneMarker(CloneSourceChild, x, y);
}

namespace {
TMDIChild* markerDocument() { return CloneSourceChild ? CloneSourceChild.data() : ActiveChild.data(); }
}  // namespace

void TForm1::CloneLabelMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
  TMDIChild* doc = markerDocument();
  if (GreyPointMode || !doc) return;
  doc->CloneLabel->move(doc->CloneLabel->pos() + QPoint(X - 6, Y - 15));
  doc->label_move = true;
}

void TForm1::CloneLabelMouseMove(Qt::KeyboardModifiers, int X, int Y) {
  TMDIChild* doc = markerDocument();
  if (GreyPointMode || !doc || !doc->label_move) return;
  TImageEnVect* v = doc->ImageEnVect;
  const QPoint to = doc->CloneLabel->pos() + QPoint(X - 6, Y - 15);
  // Only as far as the picture reaches: the marker stops at its last place inside.
  const double bx = v->XScr2Bmp(to.x() + 6), by = v->YScr2Bmp(to.y() + 12);
  if (bx < 0 || by < 0 || bx >= doc->PictureWidth() || by >= doc->PictureHeight()) return;
  doc->CloneLabel->move(to);
}

void TForm1::CloneLabelMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  TMDIChild* doc = markerDocument();
  if (GreyPointMode || !doc) return;
  TImageEnVect* v = doc->ImageEnVect;
  if (doc->label_move) {
    newwork = false;
    CloneLabelFixed = true;
    const TIELayer& layer = doc->Layers().CurrentLayer();
    CloneSourceX = int(std::floor(v->XScr2Bmp(doc->CloneLabel->x() + 6))) - layer.PosX;
    CloneSourceY = int(std::floor(v->YScr2Bmp(doc->CloneLabel->y() + 12))) - layer.PosY;
    doc->label_move = false;
  }
  v->SetZoomFilter(TResampleFilter(std::clamp(ZoomIndex, 0, 9)));
}
