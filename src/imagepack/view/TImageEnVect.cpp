#include <QTransform>
#include "imagepack/view/TImageEnVect.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

QColor toQ(uint32_t c, int alpha = 255) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), alpha); }

// Corners of an object's box in grip order (top-left, top-right, bottom-right, bottom-left).
std::array<QPointF, 4> corners(const QRectF& r) { return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}; }

double distanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF d = b - a;
  const double len2 = d.x() * d.x() + d.y() * d.y();
  double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF q = a + t * d;
  return std::hypot(p.x() - q.x(), p.y() - q.y());
}

}  // namespace

TImageEnVect::TImageEnVect(QWidget* parent) : TImageEnView(parent) {}

TImageEnVect::Entry* TImageEnVect::find(int h) {
  for (Entry& e : objects_)
    if (e.handle == h) return &e;
  return nullptr;
}
const TImageEnVect::Entry* TImageEnVect::find(int h) const { return const_cast<TImageEnVect*>(this)->find(h); }

int TImageEnVect::AddNewObject(const TIEVObject& o) {
  objects_.push_back(Entry{nextHandle_++, o});
  repaintOverlays();
  return objects_.back().handle;
}

int TImageEnVect::AddNewObject(TIEVObjectKind kind, const QRectF& r) {
  TIEVObject o = NewObject;
  o.Kind = kind;
  o.Left = r.x();
  o.Top = r.y();
  o.Width = r.width();
  o.Height = r.height();
  return AddNewObject(o);
}

int TImageEnVect::GetObjFromIndex(int index) const {
  return index >= 0 && index < int(objects_.size()) ? objects_[size_t(index)].handle : -1;
}

TIEVObject& TImageEnVect::Object(int h) {
  Entry* e = find(h);
  if (!e) throw std::out_of_range("no vector object with this handle");
  return e->obj;
}
const TIEVObject& TImageEnVect::Object(int h) const { return const_cast<TImageEnVect*>(this)->Object(h); }

TIEVObjectKind TImageEnVect::ObjKind(int h) const {
  const Entry* e = find(h);
  return e ? e->obj.Kind : iekNONE;
}

void TImageEnVect::RemoveObject(int h) {
  UnSelObject(h);
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [h](const Entry& e) { return e.handle == h; }),
                 objects_.end());
  repaintOverlays();
}

void TImageEnVect::BringToFront(int h) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [h](const Entry& e) { return e.handle == h; });
  if (it == objects_.end()) return;
  std::rotate(it, it + 1, objects_.end());
  repaintOverlays();
}

void TImageEnVect::SendToBack(int h) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [h](const Entry& e) { return e.handle == h; });
  if (it == objects_.end()) return;
  std::rotate(objects_.begin(), it, it + 1);
  repaintOverlays();
}

void TImageEnVect::RotateObject90(int h) {
  Entry* e = find(h);
  if (!e) return;
  TIEVObject& o = e->obj;
  const QPointF c = o.Rect().center();
  // A quarter turn clockwise about the object's centre (y grows downwards).
  auto turn = [c](QPointF p) { return QPointF(c.x() - (p.y() - c.y()), c.y() + (p.x() - c.x())); };
  for (QPointF& p : o.Points) p = turn(p);
  if (o.Kind == iekLINE || o.Kind == iekLINELABEL || o.Kind == iekRULER) {
    const QPointF a = turn(QPointF(o.Left, o.Top)), b = turn(QPointF(o.Left + o.Width, o.Top + o.Height));
    o.Left = a.x();
    o.Top = a.y();
    o.Width = b.x() - a.x();
    o.Height = b.y() - a.y();
  } else {
    const QRectF r = o.Rect();
    o.Left = c.x() - r.height() / 2;
    o.Top = c.y() - r.width() / 2;
    o.Width = r.height();
    o.Height = r.width();
    if (o.Kind == iekBITMAP && !o.Bitmap.IsEmpty())
      o.Bitmap = TIEBitmap::FromQImage(o.Bitmap.ToQImage().transformed(QTransform().rotate(90)));
  }
  repaintOverlays();
}

void TImageEnVect::FlipObjectBitmap(int h, bool horizontal) {
  Entry* e = find(h);
  if (!e || e->obj.Kind != iekBITMAP || e->obj.Bitmap.IsEmpty()) return;
  const bool alpha = e->obj.Bitmap.HasAlphaChannel();
  TIEBitmap flipped = TIEBitmap::FromQImage(e->obj.Bitmap.ToQImage().mirrored(horizontal, !horizontal));
  if (!alpha) flipped.RemoveAlphaChannel();
  e->obj.Bitmap = flipped;
  repaintOverlays();
}

TIEVObjectList TImageEnVect::Objects() const {
  TIEVObjectList out;
  out.reserve(objects_.size());
  for (const Entry& e : objects_)
    if (!e.obj.Overlay) out.push_back(e.obj);
  return out;
}

int TImageEnVect::PictureObjectsCount() const {
  return int(std::count_if(objects_.begin(), objects_.end(), [](const Entry& e) { return !e.obj.Overlay; }));
}

void TImageEnVect::SetObjects(const TIEVObjectList& objects) {
  objects_.clear();
  selected_.clear();
  for (const TIEVObject& o : objects) objects_.push_back(Entry{nextHandle_++, o});
  repaintOverlays();
}

void TImageEnVect::RemoveAllObjects() {
  objects_.clear();
  selected_.clear();
  repaintOverlays();
}

void TImageEnVect::CopyObjectsToBack(bool antialias) {
  if (PictureObjectsCount() == 0) return;
  if (AutoUndo()) SaveUndo(QStringLiteral("Objects merged"));
  TIEBitmap& bmp = IEBitmap();
  const QRectF lr = Layers().Rect(LayersCurrent());
  const bool alpha = bmp.HasAlphaChannel();
  QImage img = bmp.ToQImage().convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.setRenderHint(QPainter::TextAntialiasing, antialias);
    // Objects are placed on the picture; a layer elsewhere takes them at its offset and scale.
    if (lr.width() > 0 && lr.height() > 0) p.scale(bmp.Width() / lr.width(), bmp.Height() / lr.height());
    p.translate(-lr.x(), -lr.y());
    for (const Entry& e : objects_) {
      if (e.obj.Overlay) continue;
      TIEVObject o = e.obj;
      o.AntiAlias = o.AntiAlias && antialias;
      drawObject(p, o);
    }
  }
  TIEBitmap merged = TIEBitmap::FromQImage(img);
  if (bmp.PixelFormat() != ie24RGB && bmp.PixelFormat() != ienull) merged.ConvertTo(bmp.PixelFormat());
  if (!alpha) merged.RemoveAlphaChannel();
  bmp = merged;
  // The tool markers stay where they are.
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const Entry& e) { return !e.obj.Overlay; }),
                 objects_.end());
  selected_.clear();
  repaintOverlays();
  Update();
}

int TImageEnVect::FindObjectAt(int x, int y) const {
  const QPointF b(XScr2Bmp(x), YScr2Bmp(y));
  const double tol = 3 / Geometry().scale();  // three screen pixels
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    const TIEVObject& o = it->obj;
    if (o.Overlay) continue;  // a tool's marker is not picked
    if (o.Kind == iekLINE) {
      const QPointF a(o.Left, o.Top), c(o.Left + o.Width, o.Top + o.Height);
      if (distanceToSegment(b, a, c) <= tol + o.PenWidth / 2.0) return it->handle;
    } else if (o.Rect().adjusted(-tol, -tol, tol, tol).contains(b)) {
      return it->handle;
    }
  }
  return -1;
}

bool TImageEnVect::IsSelObject(int h) const { return std::find(selected_.begin(), selected_.end(), h) != selected_.end(); }

void TImageEnVect::AddSelObject(int h) {
  if (!IsObject(h) || IsSelObject(h)) return;
  selected_.push_back(h);
  if (OnSelectObject) OnSelectObject(h);
  repaintOverlays();
}

void TImageEnVect::UnSelObject(int h) {
  selected_.erase(std::remove(selected_.begin(), selected_.end(), h), selected_.end());
  repaintOverlays();
}

void TImageEnVect::UnSelAllObjects() {
  if (selected_.empty()) return;
  selected_.clear();
  repaintOverlays();
}

void TImageEnVect::MoveSelObjects(double dx, double dy) {
  for (int h : selected_)
    if (Entry* e = find(h)) {
      e->obj.Left += dx;
      e->obj.Top += dy;
    }
  repaintOverlays();
}

void TImageEnVect::SetMouseInteractVt(TIEMouseInteractVt m) {
  mouseVt_ = m;
  if (m == 0) UnSelAllObjects();
}

TIEVObjectKind TImageEnVect::kindFor(TIEMouseInteractVt m) {
  if (m & miPutLine) return iekLINE;
  if (m & miPutBox) return iekBOX;
  if (m & miPutEllipse) return iekELLIPSE;
  if (m & miPutText) return iekTEXT;
  if (m & miPutMemo) return iekMEMO;
  if (m & miPutBitmap) return iekBITMAP;
  return iekNONE;
}

void TImageEnVect::drawObject(QPainter& p, const TIEVObject& o) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, o.AntiAlias);
  p.setRenderHint(QPainter::TextAntialiasing, o.AntiAlias);
  p.setOpacity(std::clamp(o.Transparency, 0, 255) / 255.0);
  QPen pen(toQ(o.PenColor), std::max(0, o.PenWidth), o.PenStyle);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(o.PenWidth > 0 ? pen : QPen(Qt::NoPen));
  p.setBrush(o.BrushStyle == Qt::NoBrush ? QBrush(Qt::NoBrush) : QBrush(toQ(o.BrushColor), o.BrushStyle));
  const QRectF r = o.Rect();
  switch (o.Kind) {
    case iekLINE:
    case iekLINELABEL:
    case iekRULER: p.drawLine(QPointF(o.Left, o.Top), QPointF(o.Left + o.Width, o.Top + o.Height)); break;
    case iekANGLE: p.drawPolyline(o.Points.constData(), int(o.Points.size())); break;
    case iekPOLYLINE: p.drawPolygon(o.Points.constData(), int(o.Points.size())); break;
    case iekBOX: p.drawRect(r); break;
    case iekELLIPSE: p.drawEllipse(r); break;
    case iekBITMAP:
      if (!o.Bitmap.IsEmpty()) p.drawImage(r, o.Bitmap.ToQImage());
      break;
    case iekTEXT:
    case iekMEMO: {
      if (o.BrushStyle != Qt::NoBrush || o.Kind == iekMEMO) p.drawRect(r);
      QFont f(o.FontName);
      f.setPixelSize(std::max(1, o.FontHeight));
      f.setBold(o.Bold);
      f.setItalic(o.Italic);
      f.setUnderline(o.Underline);
      p.setFont(f);
      p.setPen(toQ(o.PenColor));
      const int flags = o.Kind == iekMEMO ? int(o.TextAlign | Qt::AlignTop | Qt::TextWordWrap)
                                          : int(o.TextAlign | Qt::AlignVCenter | Qt::TextSingleLine);
      p.drawText(r.adjusted(2, 1, -2, -1), flags, o.Text);
      break;
    }
    case iekNONE:
    case iekKindCount: break;
  }
  p.restore();
}

void TImageEnVect::paintOverlays(QPainter& p) {
  p.save();
  const auto& g = Geometry();
  QTransform t;
  t.translate(g.OffsetX() - g.ViewX(), g.OffsetY() - g.ViewY());
  t.scale(g.scale(), g.scale());
  p.setClipRect(g.PictureScreenRect());
  for (const Entry& e : objects_) {
    if (!(e.obj.Style & ievsVisible)) continue;
    if (OnBeforeDrawObject) OnBeforeDrawObject(e.handle);
    p.setTransform(t);
    drawObject(p, e.obj);
  }
  // Grips of the selected objects, in screen pixels.
  p.resetTransform();
  p.setRenderHint(QPainter::Antialiasing, false);
  const TIEGripStyle& gs = LayersGripStyle();
  for (int h : selected_) {
    const Entry* e = find(h);
    if (!e) continue;
    const QRectF sr = g.Bmp2Scr(e->obj.Rect());
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    if (e->obj.Kind != iekLINE) p.drawRect(sr);
    for (QPointF c : corners(sr)) {
      p.setPen(QPen(toQ(gs.PenColor), 1));
      p.setBrush(toQ(gs.BrushColor));
      p.drawRect(QRectF(c.x() - gs.Size, c.y() - gs.Size, 2.0 * gs.Size, 2.0 * gs.Size));
    }
  }
  p.restore();
  TImageEnView::paintOverlays(p);
}

int TImageEnVect::gripAt(QPointF s, int* hobj) const {
  const double h = LayersGripStyle().Size + 2;
  for (int sel : selected_) {
    const Entry* e = find(sel);
    if (!e) continue;
    const auto cs = corners(Geometry().Bmp2Scr(e->obj.Rect()));
    for (int g = 0; g < 4; ++g)
      if (std::fabs(s.x() - cs[size_t(g)].x()) <= h && std::fabs(s.y() - cs[size_t(g)].y()) <= h) {
        *hobj = sel;
        return g;
      }
  }
  return -1;
}

bool TImageEnVect::overlayMousePress(QMouseEvent* e) {
  if (mouseVt_ == 0 || e->button() != Qt::LeftButton) return false;
  const QPointF s = e->position();
  pressBmp_ = lastBmp_ = QPointF(XScr2Bmp(s.x()), YScr2Bmp(s.y()));
  vmoved_ = false;
  if (mouseVt_ & miObjectSelect) {
    int h = -1;
    const int g = gripAt(s, &h);
    if (g >= 0) {
      vdrag_ = VDrag::Resize;
      dragObj_ = h;
      dragGrip_ = g;
      startRect_ = Object(h).Rect();
      return true;
    }
    h = FindObjectAt(int(s.x()), int(s.y()));
    if (h >= 0) {
      if (!(e->modifiers() & Qt::ShiftModifier) && !IsSelObject(h)) UnSelAllObjects();
      AddSelObject(h);
      if (OnObjectClick) OnObjectClick(h);
      vdrag_ = VDrag::Move;
      dragObj_ = h;
      return true;
    }
    UnSelAllObjects();
  }
  const TIEVObjectKind k = kindFor(mouseVt_);
  if (k == iekNONE) return false;
  vdrag_ = VDrag::Create;
  dragObj_ = AddNewObject(k, QRectF(pressBmp_, QSizeF(0, 0)));
  return true;
}

bool TImageEnVect::overlayMouseMove(QMouseEvent* e) {
  if (vdrag_ == VDrag::None) return false;
  const QPointF s = e->position();
  const QPointF b(XScr2Bmp(s.x()), YScr2Bmp(s.y()));
  const QPointF d = b - pressBmp_;
  vmoved_ = true;
  Entry* en = find(dragObj_);
  if (!en) return true;
  TIEVObject& o = en->obj;
  switch (vdrag_) {
    case VDrag::Create:
      o.Width = d.x();
      o.Height = d.y();
      if (o.Kind != iekLINE && (e->modifiers() & Qt::ShiftModifier)) o.Height = std::copysign(std::fabs(o.Width), o.Height);
      break;
    case VDrag::Move:
      MoveSelObjects(b.x() - lastBmp_.x(), b.y() - lastBmp_.y());
      for (int h : selected_)
        if (OnObjectMoveResize) OnObjectMoveResize(h, -1);
      break;
    case VDrag::Resize: {
      QRectF r = startRect_;
      if (dragGrip_ == 0 || dragGrip_ == 3) r.setLeft(r.left() + d.x());
      else r.setRight(r.right() + d.x());
      if (dragGrip_ <= 1) r.setTop(r.top() + d.y());
      else r.setBottom(r.bottom() + d.y());
      r = r.normalized();
      o.Left = r.x();
      o.Top = r.y();
      o.Width = r.width();
      o.Height = r.height();
      if (OnObjectMoveResize) OnObjectMoveResize(dragObj_, dragGrip_);
      break;
    }
    case VDrag::None: break;
  }
  lastBmp_ = b;
  repaintOverlays();
  return true;
}

bool TImageEnVect::overlayMouseRelease(QMouseEvent*) {
  if (vdrag_ == VDrag::None) return false;
  const VDrag d = vdrag_;
  vdrag_ = VDrag::None;
  if (d == VDrag::Create) {
    const TIEVObject& o = Object(dragObj_);
    if (!vmoved_ && o.Kind != iekTEXT && o.Kind != iekMEMO) {
      RemoveObject(dragObj_);  // a click makes no empty object
      return true;
    }
    if (!vmoved_) {  // text objects get a usable box from a click
      TIEVObject& t = Object(dragObj_);
      t.Width = t.Kind == iekMEMO ? 200 : std::max(40, t.FontHeight * 8);
      t.Height = t.Kind == iekMEMO ? 150 : t.FontHeight * 3 / 2 + 4;
    }
    if (OnNewObject) OnNewObject(dragObj_);
    if (EditOnNewText && IsObject(dragObj_) && (ObjKind(dragObj_) == iekTEXT || ObjKind(dragObj_) == iekMEMO))
      EditObjectText(dragObj_);
  }
  repaintOverlays();
  return true;
}

bool TImageEnVect::overlayDoubleClick(QMouseEvent* e) {
  if (!(mouseVt_ & miObjectSelect)) return false;
  const int h = FindObjectAt(int(e->position().x()), int(e->position().y()));
  if (h < 0) return false;
  if (OnObjectDblClick) OnObjectDblClick(h);
  if (IsObject(h) && (ObjKind(h) == iekTEXT || ObjKind(h) == iekMEMO)) EditObjectText(h);
  return true;
}

void TImageEnVect::EditObjectText(int h) {
  EndTextEdit(true);
  if (!IsObject(h)) return;
  const TIEVObject& o = Object(h);
  editObj_ = h;
  editor_ = new QPlainTextEdit(viewport());
  editor_->setPlainText(o.Text);
  QFont f(o.FontName);
  f.setPixelSize(std::max(1, int(std::lround(o.FontHeight * Geometry().scale()))));
  editor_->setFont(f);
  editor_->setGeometry(Geometry().Bmp2Scr(o.Rect()).toAlignedRect().adjusted(0, 0, 1, 1));
  editor_->setLineWrapMode(o.Kind == iekMEMO ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  editor_->installEventFilter(this);
  editor_->show();
  editor_->setFocus();
}

void TImageEnVect::EndTextEdit(bool keep) {
  if (!editor_) return;
  QPlainTextEdit* ed = editor_;
  editor_ = nullptr;  // first: losing focus while closing must not end it twice
  const int h = editObj_;
  editObj_ = -1;
  if (keep && IsObject(h) && Object(h).Text != ed->toPlainText()) {
    Object(h).Text = ed->toPlainText();
    if (OnObjectTextChange) OnObjectTextChange(h);
  }
  ed->removeEventFilter(this);
  ed->hide();
  ed->deleteLater();
  repaintOverlays();
}

bool TImageEnVect::eventFilter(QObject* watched, QEvent* e) {
  if (editor_ && watched == editor_) {
    if (e->type() == QEvent::FocusOut) {
      EndTextEdit(true);
    } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      EndTextEdit(false);
      return true;
    }
  }
  return TImageEnView::eventFilter(watched, e);
}
