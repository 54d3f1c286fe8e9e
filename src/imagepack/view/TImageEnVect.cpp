/*
 * Keeps an ordered list of drawn objects on top of the view's picture and turns mouse input into
 * creating, selecting, moving, resizing and text editing of them. Objects are stored in picture
 * coordinates: mouse positions are converted on entry, and painting maps back with offset and
 * scale. List order is stacking order, and objects are addressed by handle because indexes shift.
 * A press picks a drag mode in vdrag_, moves change the object in dragObj_, and the release
 * completes it; kinds made of points instead stay open in buildObj_ over several clicks. Painting
 * and merging into the bitmap share drawObject, so both look alike.
 */
#include "imagepack/view/TImageEnVect.h"

#include <QTransform>
#include "imagepack/IEGaussian.h"
#include "imagepack/IEVectorRender.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

// Red sits in the lowest byte and blue in the third: 0x00FF8000 gives red 0, green 128, blue 255.
// The top byte is ignored; opacity comes from alpha.
QColor toQ(uint32_t c, int alpha = 255) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), alpha); }

// Corners of an object's box in grip order (top-left, top-right, bottom-right, bottom-left).
std::array<QPointF, 4> corners(const QRectF& r) { return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}; }

// A zero-length vector yields (1, 0), so arrows and ruler ticks have a direction even when both
// ends coincide.
QPointF unitv(QPointF d) {
  const double n = std::hypot(d.x(), d.y());
  return n > 0 ? d / n : QPointF(1, 0);
}

// An arrow head at tip for a line coming from "from": outer points away from the line, inner back into it.
void drawArrow(QPainter& p, int shape, QPointF tip, QPointF from, const QPen& pen) {
  // Any other end shape draws nothing, so callers pass the shape on untested.
  if (shape != ieaInner && shape != ieaOuter) return;
  // The head grows with the pen but stays visible on thin lines: width 2 gives 8, width 4 gives
  // 12.
  const double size = std::max(8.0, 3.0 * pen.widthF());
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(pen.color());
  p.drawPath(IELineEndPath(shape == ieaOuter ? ieesArrow : ieesBackArrow, tip, unitv(tip - from), size, pen.widthF()));
  p.restore();
}

QFont objectFont(const TIEVObject& o) {
  QFont f(o.FontName);
  // Qt wants a pixel size above zero, hence the minimum of 1. The size counts in the painter's
  // units, so text scales with the picture.
  f.setPixelSize(std::max(1, o.FontHeight));
  f.setBold(o.Bold);
  f.setItalic(o.Italic);
  f.setUnderline(o.Underline);
  f.setStrikeOut(o.StrikeOut);
  return f;
}

// The box of a label's text, centred on its anchor (Left, Top).
QRectF labelBox(const TIEVObject& o) {
  const QFontMetricsF fm(objectFont(o));
  // Empty text is measured as one space so the box keeps a line's height. The padding is the total
  // for both sides: a 60 x 16 text gives 68 x 20, which for Left = 100 spans 66 to 134.
  const QSizeF t = fm.size(0, o.Text.isEmpty() ? QStringLiteral(" ") : o.Text) + QSizeF(8, 4);
  return QRectF(o.Left - t.width() / 2, o.Top - t.height() / 2, t.width(), t.height());
}

// The largest shadow drawn: beyond it the object goes without (a huge object zoomed in).
constexpr long long kMaxShadowPixels = 1LL << 22;

// Projects p onto the line and clamps the foot to the segment. For a = (0,0), b = (10,0), p =
// (13,4), t is 1.3, clamped to 1, and the distance to (10,0) is 5. A segment without length gives
// the distance to a.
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

// The pointer goes into the vector, so it holds only until an object is added, removed or
// restacked. An unknown handle gives null.
TImageEnVect::Entry* TImageEnVect::find(int h) {
  for (Entry& e : objects_)
    if (e.handle == h) return &e;
  return nullptr;
}
const TImageEnVect::Entry* TImageEnVect::find(int h) const { return const_cast<TImageEnVect*>(this)->find(h); }

int TImageEnVect::AddNewObject(const TIEVObject& o) {
  // Handles count up and a removed object's number is not handed out again, so an old handle kept
  // in selected_, dragObj_ or buildObj_ cannot come to mean another object.
  objects_.push_back(Entry{nextHandle_++, o});
  repaintOverlays();
  return objects_.back().handle;
}

int TImageEnVect::AddNewObject(TIEVObjectKind kind, const QRectF& r) {
  // NewObject is the template: pen, brush, font and the rest come from it, and only kind and box
  // are replaced.
  TIEVObject o = NewObject;
  o.Kind = kind;
  o.Left = r.x();
  o.Top = r.y();
  o.Width = r.width();
  o.Height = r.height();
  return AddNewObject(o);
}

// The index is the place in the stack, 0 being the back, and changes when objects are restacked or
// removed. Out of range gives -1.
int TImageEnVect::GetObjFromIndex(int index) const {
  return index >= 0 && index < int(objects_.size()) ? objects_[size_t(index)].handle : -1;
}

TIEVObject& TImageEnVect::Object(int h) {
  Entry* e = find(h);
  // Unlike ObjKind, which answers iekNONE, this throws for an unknown handle, so test with
  // IsObject when the object may have gone. Writing through the reference does not repaint.
  if (!e) throw std::out_of_range("no vector object with this handle");
  return e->obj;
}
const TIEVObject& TImageEnVect::Object(int h) const { return const_cast<TImageEnVect*>(this)->Object(h); }

TIEVObjectKind TImageEnVect::ObjKind(int h) const {
  const Entry* e = find(h);
  return e ? e->obj.Kind : iekNONE;
}

void TImageEnVect::RemoveObject(int h) {
  // Deselecting first keeps handles of removed objects out of selected_. An unknown handle passes
  // through without effect.
  UnSelObject(h);
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [h](const Entry& e) { return e.handle == h; }),
                 objects_.end());
  repaintOverlays();
}

void TImageEnVect::BringToFront(int h) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [h](const Entry& e) { return e.handle == h; });
  if (it == objects_.end()) return;
  // Rotating keeps the others in order: B to the front turns A, B, C, D into A, C, D, B.
  std::rotate(it, it + 1, objects_.end());
  repaintOverlays();
}

void TImageEnVect::SendToBack(int h) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [h](const Entry& e) { return e.handle == h; });
  if (it == objects_.end()) return;
  // The mirror case: C to the back turns A, B, C, D into C, A, B, D.
  std::rotate(objects_.begin(), it, it + 1);
  repaintOverlays();
}

void TImageEnVect::RotateObject90(int h) {
  Entry* e = find(h);
  if (!e) return;
  TIEVObject& o = e->obj;
  // The centre is fixed before anything is changed, so points and box turn about the same place. A
  // point 10 to the right of it ends 10 below it.
  const QPointF c = o.Rect().center();
  // A quarter turn clockwise about the object's centre (y grows downwards).
  auto turn = [c](QPointF p) { return QPointF(c.x() - (p.y() - c.y()), c.y() + (p.x() - c.x())); };
  for (QPointF& p : o.Points) p = turn(p);
  if (o.Kind == iekLINE || o.Kind == iekLINELABEL || o.Kind == iekRULER) {
    // Line kinds turn their two ends and keep signed width and height, since the direction tells
    // begin from end. A line (0,0)-(10,0) has centre (5,0) and becomes (5,-5)-(5,5): width 0,
    // height 10.
    const QPointF a = turn(QPointF(o.Left, o.Top)), b = turn(QPointF(o.Left + o.Width, o.Top + o.Height));
    o.Left = a.x();
    o.Top = a.y();
    o.Width = b.x() - a.x();
    o.Height = b.y() - a.y();
  } else {
    // Other kinds swap width and height around the centre: 40 x 20 centred on (50,50) becomes 20 x
    // 40 at (40,30).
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
  // Remembered before the trip through QImage, so a bitmap that had no alpha channel does not come
  // back with one.
  const bool alpha = e->obj.Bitmap.HasAlphaChannel();
  // Exactly one axis is mirrored: left to right when horizontal is set, otherwise top to bottom.
  TIEBitmap flipped = TIEBitmap::FromQImage(e->obj.Bitmap.ToQImage().mirrored(horizontal, !horizontal));
  if (!alpha) flipped.RemoveAlphaChannel();
  e->obj.Bitmap = flipped;
  repaintOverlays();
}

// Tool markers (Overlay) are left out; the rest keep their stacking order, so the list can go back
// through SetObjects.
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
  // Each object gets a new handle, even one that came from Objects(), so handles held from before
  // no longer match.
  for (const TIEVObject& o : objects) objects_.push_back(Entry{nextHandle_++, o});
  repaintOverlays();
}

void TImageEnVect::RemoveAllObjects() {
  objects_.clear();
  selected_.clear();
  repaintOverlays();
}

void TImageEnVect::CopyObjectsToBack(bool antialias) {
  // With nothing but tool markers there is nothing to merge, so no undo step is made either.
  if (PictureObjectsCount() == 0) return;
  // The undo copy has to be taken before the bitmap is replaced below.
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
    // The scale is set first, so this shift counts in picture units. For a layer at (100,50) sized
    // 200 x 100 with a 400 x 200 bitmap, the scale is 2 and an object at (110,60) lands on bitmap
    // pixel (20,20).
    p.translate(-lr.x(), -lr.y());
    for (const Entry& e : objects_) {
      if (e.obj.Overlay) continue;
      // Works on a copy, so the stored object keeps its own AntiAlias setting.
      TIEVObject o = e.obj;
      o.AntiAlias = o.AntiAlias && antialias;
      drawObject(p, o);
    }
  }
  TIEBitmap merged = TIEBitmap::FromQImage(img);
  // Drawing went through a 32-bit image, so other pixel formats are converted back and the layer
  // keeps the format it had.
  if (bmp.PixelFormat() != ie24RGB && bmp.PixelFormat() != ienull) merged.ConvertTo(bmp.PixelFormat());
  if (!alpha) merged.RemoveAlphaChannel();
  bmp = merged;
  // The tool markers stay where they are.
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const Entry& e) { return !e.obj.Overlay; }),
                 objects_.end());
  // The selected objects are now pixels, so their handles must go.
  selected_.clear();
  repaintOverlays();
  Update();
}

int TImageEnVect::FindObjectAt(int x, int y) const {
  const QPointF b(XScr2Bmp(x), YScr2Bmp(y));
  // Divided by the scale because the test runs in picture units: at scale 2 the tolerance is 1.5
  // picture pixels.
  const double tol = 3 / Geometry().scale();  // three screen pixels
  // Runs from the end of the list, the front, so of overlapping objects the topmost is found.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    const TIEVObject& o = it->obj;
    if (o.Overlay) continue;  // a tool's marker is not picked
    // A label is hit on its text box as well as on its leader line, which is tested next.
    if (o.Kind == iekLINELABEL && labelBox(o).adjusted(-tol, -tol, tol, tol).contains(b)) return it->handle;
    if (o.Kind == iekLINE || o.Kind == iekRULER || o.Kind == iekLINELABEL) {
      const QPointF a(o.Left, o.Top), c(o.Left + o.Width, o.Top + o.Height);
      // Half the pen width is added because the line is drawn around its axis: a pen of 4 at scale
      // 1 is hit up to 5 away.
      if (distanceToSegment(b, a, c) <= tol + o.PenWidth / 2.0) return it->handle;
    } else if (o.Rect().adjusted(-tol, -tol, tol, tol).contains(b)) {
      return it->handle;
    }
  }
  return -1;
}

bool TImageEnVect::IsSelObject(int h) const { return std::find(selected_.begin(), selected_.end(), h) != selected_.end(); }

void TImageEnVect::AddSelObject(int h) {
  // An object already selected is skipped, which keeps handles single in selected_ and
  // OnSelectObject from firing again.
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
      // The points move along with the box; otherwise shape and grips would drift apart.
      for (QPointF& p : e->obj.Points) p += QPointF(dx, dy);
    }
  repaintOverlays();
}

void TImageEnVect::SetMouseInteractVt(TIEMouseInteractVt m) {
  // An open point object is finished under the mode that started it, before the new mode takes
  // over.
  if (m != mouseVt_ && buildObj_ >= 0) EndPointObject();
  mouseVt_ = m;
  if (m == 0) UnSelAllObjects();
}

// The first matching flag wins, so with both miPutLine and miPutBox set a line is made. Flags that
// create nothing, such as miObjectSelect alone, give iekNONE.
TIEVObjectKind TImageEnVect::kindFor(TIEMouseInteractVt m) {
  if (m & miPutLine) return iekLINE;
  if (m & miPutBox) return iekBOX;
  if (m & miPutEllipse) return iekELLIPSE;
  if (m & miPutText) return iekTEXT;
  if (m & miPutMemo) return iekMEMO;
  if (m & miPutBitmap) return iekBITMAP;
  if (m & miPutPolyLine) return iekPOLYLINE;
  if (m & miPutAngle) return iekANGLE;
  if (m & miArea) return iekAREA;
  if (m & miLineLen) return iekLINELEN;
  if (m & miPutRuler) return iekRULER;
  if (m & miPutLineLabel) return iekLINELABEL;
  return iekNONE;
}

void TImageEnVect::drawShadow(QPainter& p, const TIEVObject& o) const {
  const int radius = std::max(0, o.ShadowRadius);
  // Room for what reaches outside the box: blur, pen, text and arrow heads. Radius 4, pen 2 and
  // font height 12 give 12 + 2 + 24 + 24 = 62 on each side.
  const double margin = radius * 3 + o.PenWidth + 2.0 * o.FontHeight + 24;
  QRectF box = o.Rect().adjusted(-margin, -margin, margin, margin);
  // The text box is centred on the anchor, which is one end of the leader, so it can stick out of
  // Rect().
  if (o.Kind == iekLINELABEL) box = box.united(labelBox(o).adjusted(-margin, -margin, margin, margin));
  const QRect area = box.toAlignedRect();
  // The product is taken in long long because two int sides can overflow. The limit equals an area
  // of 2048 x 2048.
  if (area.isEmpty() || (long long)area.width() * area.height() > kMaxShadowPixels) return;
  // The object's coverage, blurred, in the shadow colour at the offsets.
  QImage shape(area.size(), QImage::Format_ARGB32_Premultiplied);
  shape.fill(Qt::transparent);
  {
    QPainter sp(&shape);
    sp.translate(-area.topLeft());
    TIEVObject silhouette = o;
    // Without this drawObject would call drawShadow again and never end.
    silhouette.SoftShadow = false;
    // The silhouette is drawn opaque since the object's transparency is applied once, when the
    // shadow is painted.
    silhouette.Transparency = 255;
    drawObject(sp, silhouette);
  }
  TIEBitmap alpha(area.width(), area.height(), ie8g);
  for (int y = 0; y < area.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
    uint8_t* dst = alpha.ScanLine(y);
    for (int x = 0; x < area.width(); ++x) dst[x] = uint8_t(qAlpha(src[x]));
  }
  IEGaussianBlur(alpha, radius / 2.0);
  // Not premultiplied, so each pixel can take the plain shadow colour and differ only in its
  // alpha.
  QImage shadow(area.size(), QImage::Format_ARGB32);
  const QColor c = toQ(o.ShadowColor);
  for (int y = 0; y < area.height(); ++y) {
    const uint8_t* a = alpha.ScanLine(y);
    QRgb* dst = reinterpret_cast<QRgb*>(shadow.scanLine(y));
    for (int x = 0; x < area.width(); ++x) dst[x] = qRgba(c.red(), c.green(), c.blue(), a[x]);
  }
  p.save();
  p.setOpacity(std::clamp(o.Transparency, 0, 255) / 255.0);
  p.drawImage(QPointF(area.x() + o.ShadowOffsetX, area.y() + o.ShadowOffsetY), shadow);
  p.restore();
}

// The text of a measuring object, beside it in its font and pen colour.
void TImageEnVect::drawMeasure(QPainter& p, const TIEVObject& o) const {
  // For an object with nothing to measure the text is empty and nothing is drawn.
  const QString text = IEVObjectMeasureText(o);
  if (text.isEmpty()) return;
  QPointF at;
  // An angle is labelled at its vertex, the second point, a length at its last point, a ruler at
  // its middle and anything else at the centre of its box.
  if (o.Kind == iekANGLE && o.Points.size() >= 2) at = o.Points[1];
  else if (o.Kind == iekLINELEN && !o.Points.isEmpty()) at = o.Points.last();
  else if (o.Kind == iekRULER) at = QPointF(o.Left + o.Width / 2, o.Top + o.Height / 2);
  else at = o.Rect().center();
  p.setFont(objectFont(o));
  p.setPen(toQ(o.PenColor));
  const QFontMetricsF fm(p.font());
  const QSizeF t = fm.size(Qt::TextSingleLine, text);
  // Sits to the right of the spot with its bottom edge on it: for a text 14 high at y = 100 the
  // box runs from 84 to 100.
  const QRectF box(at.x() + 4, at.y() - t.height() - 2, t.width() + 4, t.height() + 2);
  if (o.BoxHighlight) p.fillRect(box, toQ(o.LabelBrushColor));
  p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}

// A label: its text in a border at (Left, Top), a leader to the point (Left + Width, Top + Height).
void TImageEnVect::drawLabel(QPainter& p, const TIEVObject& o) const {
  const QPointF tip(o.Left + o.Width, o.Top + o.Height);
  const QRectF box = labelBox(o);
  // The pen drawObject has set; drawArrow takes its colour and width from it.
  const QPen pen = p.pen();
  // The leader starts at the middle of the text, so it goes first and a filled box then covers
  // that end.
  p.drawLine(QPointF(o.Left, o.Top), tip);
  drawArrow(p, o.EndShape, tip, QPointF(o.Left, o.Top), pen);
  p.setBrush(o.LabelBrushStyle == Qt::NoBrush ? QBrush(Qt::NoBrush) : QBrush(toQ(o.LabelBrushColor), o.LabelBrushStyle));
  switch (o.LabelBorder) {
    case ielbRectangle: p.drawRect(box); break;
    case ielbRoundRect: p.drawRoundedRect(box, 6, 6); break;
    // The ellipse is 1.4 times the box in both directions, as one fitted to the box would cut the
    // corners of the text area: 100 x 20 becomes 140 x 28.
    case ielbEllipse: p.drawEllipse(box.adjusted(-box.width() * 0.2, -box.height() * 0.2, box.width() * 0.2, box.height() * 0.2)); break;
    // No border: only the background is filled.
    default: p.fillRect(box, p.brush()); break;
  }
  p.setFont(objectFont(o));
  p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, o.Text);
}

void TImageEnVect::drawObject(QPainter& p, const TIEVObject& o) const {
  const bool smooth = o.AntiAlias || ObjGraphicRender;
  // Drawn ahead of the object so that it lies beneath. A negative radius means no shadow, and tool
  // markers have none.
  if (o.SoftShadow && o.ShadowRadius >= 0 && !o.Overlay) drawShadow(p, o);
  // Pairs with the restore at the end, so opacity, pen and brush of one object do not reach the
  // next.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, smooth);
  p.setRenderHint(QPainter::TextAntialiasing, smooth);
  p.setOpacity(std::clamp(o.Transparency, 0, 255) / 255.0);
  QPen pen(toQ(o.PenColor), std::max(0, o.PenWidth), o.PenStyle);
  pen.setJoinStyle(Qt::MiterJoin);
  // Qt draws a pen of width 0 as a one-pixel line, so width 0 has to become NoPen to show no
  // outline. The variable pen keeps its colour for the arrow heads.
  p.setPen(o.PenWidth > 0 ? pen : QPen(Qt::NoPen));
  p.setBrush(o.BrushStyle == Qt::NoBrush ? QBrush(Qt::NoBrush) : QBrush(toQ(o.BrushColor), o.BrushStyle));
  const QRectF r = o.Rect();
  const QPointF a(o.Left, o.Top), b(o.Left + o.Width, o.Top + o.Height);
  switch (o.Kind) {
    case iekLINE:
      p.drawLine(a, b);
      drawArrow(p, o.BeginShape, a, b, pen);
      drawArrow(p, o.EndShape, b, a, pen);
      break;
    case iekLINELABEL: drawLabel(p, o); break;
    case iekRULER: {
      p.drawLine(a, b);
      // A tick every 10 pixels of length, a longer one every 50.
      const QPointF d = unitv(b - a), n(-d.y(), d.x());
      const double len = std::hypot(o.Width, o.Height);
      // A length of 35 gives ticks at 0, 10, 20 and 30. The second condition bounds the work for
      // an extremely long ruler.
      for (int i = 0; i * 10 <= len && i <= 10000; ++i) {
        // Half the tick's length, as it is drawn to both sides of the line.
        const double t = i % 5 == 0 ? 6 : 3;
        const QPointF q = a + d * (i * 10.0);
        p.drawLine(q - n * t, q + n * t);
      }
      drawMeasure(p, o);
      break;
    }
    case iekANGLE:
      p.drawPolyline(o.Points.constData(), int(o.Points.size()));
      drawMeasure(p, o);
      break;
    case iekLINELEN:
      p.drawPolyline(o.Points.constData(), int(o.Points.size()));
      drawMeasure(p, o);
      break;
    case iekAREA:
      p.drawPolygon(o.Points.constData(), int(o.Points.size()));
      drawMeasure(p, o);
      break;
    case iekPOLYLINE: p.drawPolygon(o.Points.constData(), int(o.Points.size())); break;
    case iekBOX:
      if (o.BoxHighlight) {
        // A highlighter: the picture shows through, tinted by the brush colour.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        // Multiplying turns white into the brush colour and leaves black as it is, so dark text
        // stays readable.
        p.fillRect(r, toQ(o.BrushColor));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The brush is dropped so that drawRect adds just the outline and does not paint over the
        // tint.
        p.setBrush(Qt::NoBrush);
      }
      p.drawRect(r);
      break;
    case iekELLIPSE: p.drawEllipse(r); break;
    case iekBITMAP:
      if (!o.Bitmap.IsEmpty()) p.drawImage(r, o.Bitmap.ToQImage());
      if (o.BitmapBorder) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
      }
      break;
    case iekTEXT:
    case iekMEMO: {
      if (o.BrushStyle != Qt::NoBrush || o.Kind == iekMEMO) p.drawRect(r);
      QFont f = objectFont(o);
      // Font height 0 with auto size: the text fills the box's height.
      if (o.FontHeight <= 0) f.setPixelSize(std::max(1, int(r.height() * 0.7)));
      p.setFont(f);
      p.setPen(toQ(o.PenColor));
      // A memo wraps from the top of its box, while a text is one line centred vertically.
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
  // A picture coordinate b lands on b * scale + offset - view: with scale 2, offset 10 and view
  // 30, 50 goes to 80.
  t.translate(g.OffsetX() - g.ViewX(), g.OffsetY() - g.ViewY());
  t.scale(g.scale(), g.scale());
  // Set ahead of the object transform because the rectangle is in screen coordinates.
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
      // Size is half the side: 4 draws a square of 8 x 8.
      p.drawRect(QRectF(c.x() - gs.Size, c.y() - gs.Size, 2.0 * gs.Size, 2.0 * gs.Size));
    }
  }
  p.restore();
  // After the restore, so the base class's overlays are not cut by the clip set here and come out
  // on top.
  TImageEnView::paintOverlays(p);
}

int TImageEnVect::gripAt(QPointF s, int* hobj) const {
  // Two pixels more than the drawn half side make the grip easier to catch.
  const double h = LayersGripStyle().Size + 2;
  // Returns the corner in the order of corners(), 0 to 3 clockwise from top-left, and sets *hobj
  // only on a hit. Where grips overlap, the object selected earlier wins.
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
  // False leaves the press to the caller; true means it was used here.
  if (mouseVt_ == 0 || e->button() != Qt::LeftButton) return false;
  const QPointF s = e->position();
  // Both start at the press: pressBmp_ stays for creating and resizing, lastBmp_ advances with
  // each move.
  pressBmp_ = lastBmp_ = QPointF(XScr2Bmp(s.x()), YScr2Bmp(s.y()));
  vmoved_ = false;
  // While a point object is open, a left click adds a point to it, even on top of a grip or
  // another object.
  if (buildObj_ >= 0 && IsObject(buildObj_)) return pointPress(pressBmp_);
  if (mouseVt_ & miObjectSelect) {
    int h = -1;
    // Grips come before objects because they reach outside their own box and may cover a
    // neighbour.
    const int g = gripAt(s, &h);
    if (g >= 0) {
      vdrag_ = VDrag::Resize;
      dragObj_ = h;
      dragGrip_ = g;
      // Box and points at the start are kept so that each move computes from them and rounding
      // does not add up.
      startRect_ = Object(h).Rect();
      startPoints_ = Object(h).Points;
      return true;
    }
    h = FindObjectAt(int(s.x()), int(s.y()));
    if (h >= 0) {
      // Pressing an object that is already selected keeps the group, so the drag moves all of it.
      // Shift adds to the selection.
      if (!(e->modifiers() & Qt::ShiftModifier) && !IsSelObject(h)) UnSelAllObjects();
      AddSelObject(h);
      if (OnObjectClick) OnObjectClick(h);
      vdrag_ = VDrag::Move;
      dragObj_ = h;
      return true;
    }
    // A press on nothing deselects and goes on, so a mode that also has a put flag starts a new
    // object here.
    UnSelAllObjects();
  }
  const TIEVObjectKind k = kindFor(mouseVt_);
  if (k == iekNONE) return false;
  if (IEIsPointKind(k)) return pointPress(pressBmp_);
  vdrag_ = VDrag::Create;
  // The object exists with size zero from the press on, so it is seen growing; a release without a
  // move removes it or gives it a default size.
  dragObj_ = AddNewObject(k, QRectF(pressBmp_, QSizeF(0, 0)));
  return true;
}

bool TImageEnVect::pointPress(QPointF b) {
  if (buildObj_ < 0 || !IsObject(buildObj_)) {
    TIEVObject o = NewObject;
    o.Kind = kindFor(mouseVt_);
    // The last point is the one under the pointer until the next click fixes it.
    o.Points = {b, b};
    IEVFitToPoints(o);
    buildObj_ = AddNewObject(o);
  } else {
    TIEVObject& o = Object(buildObj_);
    o.Points.last() = b;
    o.Points.push_back(b);
    // An angle closes itself: the clicks bring the count to 2, 3 and 4, and at 4 EndPointObject
    // drops the pointer's point, leaving three.
    if (o.Kind == iekANGLE && o.Points.size() > 3) {
      EndPointObject();
      return true;
    }
  }
  vdrag_ = VDrag::Points;
  dragObj_ = buildObj_;
  repaintOverlays();
  return true;
}

void TImageEnVect::EndPointObject() {
  const int h = buildObj_;
  // Cleared first, so OnNewObject, called below, already finds no object under construction.
  buildObj_ = -1;
  if (vdrag_ == VDrag::Points) vdrag_ = VDrag::None;
  if (!IsObject(h)) return;
  TIEVObject& o = Object(h);
  if (!o.Points.isEmpty()) o.Points.removeLast();  // the point under the pointer
  QVector<QPointF> points;
  // Drops repeated neighbours. A double click leaves its place in the list more than once: b, b, b
  // loses one above and shrinks to a single b here.
  for (const QPointF& q : o.Points)
    if (points.isEmpty() || points.last() != q) points.push_back(q);
  o.Points = points;
  const int needed = o.Kind == iekAREA || o.Kind == iekANGLE ? 3 : 2;
  // Too few distinct points make no shape: the object goes and OnNewObject is not called.
  if (points.size() < needed) {
    RemoveObject(h);
    return;
  }
  // The points moved since the box was first fitted, so it is fitted again before anyone is told.
  IEVFitToPoints(o);
  repaintOverlays();
  if (OnNewObject) OnNewObject(h);
}

bool TImageEnVect::overlayMouseMove(QMouseEvent* e) {
  const QPointF s = e->position();
  const QPointF b(XScr2Bmp(s.x()), YScr2Bmp(s.y()));
  if (vdrag_ == VDrag::None || vdrag_ == VDrag::Points) {
    // The point under the pointer follows it, button held or not.
    if (buildObj_ < 0 || !IsObject(buildObj_)) return false;
    Object(buildObj_).Points.last() = b;
    repaintOverlays();
    return true;
  }
  const QPointF d = b - pressBmp_;
  vmoved_ = true;
  // The object may have been removed during the drag, for instance by a callback; the move is
  // still used up.
  Entry* en = find(dragObj_);
  if (!en) return true;
  TIEVObject& o = en->obj;
  switch (vdrag_) {
    case VDrag::Create:
      if (o.Kind == iekLINELABEL) {
        // Dragged from the point the label shows to where the label sits.
        o.Left = b.x();
        o.Top = b.y();
        o.Width = pressBmp_.x() - b.x();
        o.Height = pressBmp_.y() - b.y();
        break;
      }
      // Width and height keep their sign while dragging left or up; for a line that is its
      // direction.
      o.Width = d.x();
      o.Height = d.y();
      // Shift makes the box as high as it is wide, on the side already dragged to: width 30 with
      // height -12 becomes height -30. Lines and rulers are left alone.
      if (o.Kind != iekLINE && o.Kind != iekRULER && (e->modifiers() & Qt::ShiftModifier))
        o.Height = std::copysign(std::fabs(o.Width), o.Height);
      break;
    case VDrag::Move:
      // Moves by the step since the last event, as the objects already hold the earlier steps.
      MoveSelObjects(b.x() - lastBmp_.x(), b.y() - lastBmp_.y());
      for (int h : selected_)
        if (OnObjectMoveResize) OnObjectMoveResize(h, -1);
      break;
    case VDrag::Resize: {
      // The dragged corner moves two edges: grips 0 and 3 the left one, 1 and 2 the right, 0 and 1
      // the top, 2 and 3 the bottom.
      QRectF r = startRect_;
      if (dragGrip_ == 0 || dragGrip_ == 3) r.setLeft(r.left() + d.x());
      else r.setRight(r.right() + d.x());
      if (dragGrip_ <= 1) r.setTop(r.top() + d.y());
      else r.setBottom(r.bottom() + d.y());
      // Dragging past the opposite edge swaps the two: a box from 10 to 50 with its right edge
      // moved by -60 becomes -10 to 10. The points are then scaled from their start: in a box from
      // 0 narrowed from 100 to 50, x = 40 goes to 20. A start box without width or height is
      // skipped, as it would divide by zero.
      r = r.normalized();
      // Points keep their place inside the box.
      if (!startPoints_.isEmpty() && startRect_.width() > 0 && startRect_.height() > 0)
        for (qsizetype i = 0; i < o.Points.size() && i < startPoints_.size(); ++i)
          o.Points[i] = QPointF(r.x() + (startPoints_[i].x() - startRect_.x()) * r.width() / startRect_.width(),
                                r.y() + (startPoints_[i].y() - startRect_.y()) * r.height() / startRect_.height());
      o.Left = r.x();
      o.Top = r.y();
      o.Width = r.width();
      o.Height = r.height();
      if (OnObjectMoveResize) OnObjectMoveResize(dragObj_, dragGrip_);
      break;
    }
    case VDrag::None:
    case VDrag::Points: break;
  }
  lastBmp_ = b;
  repaintOverlays();
  return true;
}

bool TImageEnVect::overlayMouseRelease(QMouseEvent*) {
  if (vdrag_ == VDrag::None) return false;
  const VDrag d = vdrag_;
  // The drag ends before the callbacks run, so they see no drag in progress.
  vdrag_ = VDrag::None;
  // Releasing the button does not finish a point object; it stays open for the next click.
  if (d == VDrag::Points) return true;
  if (d == VDrag::Create) {
    TIEVObject& o = Object(dragObj_);
    if (!vmoved_ && o.Kind == iekLINELABEL) {
      // A click: the label sits up and to the right of the point it shows.
      o.Left += 30;
      o.Top -= 30;
      o.Width = -30;
      o.Height = 30;
      // Marks the object as having a size, so the tests for an empty click below let it through.
      vmoved_ = true;
    }
    if (!vmoved_ && o.Kind == iekBITMAP && NewObject.Width > 0 && NewObject.Height > 0) {
      // A click puts the picture at its default size.
      o.Width = NewObject.Width;
      o.Height = NewObject.Height;
      vmoved_ = true;
    }
    if (!vmoved_ && o.Kind != iekTEXT && o.Kind != iekMEMO) {
      RemoveObject(dragObj_);  // a click makes no empty object
      return true;
    }
    if (!vmoved_) {  // text objects get a usable box from a click
      TIEVObject& t = Object(dragObj_);
      // A font height of 16 gives a text box of 128 x 28; the width does not go below 40.
      t.Width = t.Kind == iekMEMO ? 200 : std::max(40, t.FontHeight * 8);
      t.Height = t.Kind == iekMEMO ? 150 : t.FontHeight * 3 / 2 + 4;
    }
    if (OnNewObject) OnNewObject(dragObj_);
    // Asked again because OnNewObject may have removed the object.
    if (EditOnNewText && IsObject(dragObj_) && (ObjKind(dragObj_) == iekTEXT || ObjKind(dragObj_) == iekMEMO))
      EditObjectText(dragObj_);
  }
  repaintOverlays();
  return true;
}

bool TImageEnVect::overlayDoubleClick(QMouseEvent* e) {
  if (buildObj_ >= 0 && IsObject(buildObj_)) {
    // The double click's place is the last point.
    const QPointF b(XScr2Bmp(e->position().x()), YScr2Bmp(e->position().y()));
    TIEVObject& o = Object(buildObj_);
    // Fixes the point and appends a spare one, since EndPointObject removes the last.
    o.Points.last() = b;
    o.Points.push_back(b);
    EndPointObject();
    return true;
  }
  if (!(mouseVt_ & miObjectSelect)) return false;
  const int h = FindObjectAt(int(e->position().x()), int(e->position().y()));
  if (h < 0) return false;
  if (OnObjectDblClick) OnObjectDblClick(h);
  // The callback may have removed the object, hence the test before editing.
  if (IsObject(h) && (ObjKind(h) == iekTEXT || ObjKind(h) == iekMEMO)) EditObjectText(h);
  return true;
}

void TImageEnVect::EditObjectText(int h) {
  // Closes an earlier editor first and keeps its text. That can run OnObjectTextChange, so the
  // handle is tested only afterwards.
  EndTextEdit(true);
  if (!IsObject(h)) return;
  const TIEVObject& o = Object(h);
  editObj_ = h;
  editor_ = new QPlainTextEdit(viewport());
  editor_->setPlainText(o.Text);
  QFont f(o.FontName);
  // The editor is a widget in screen pixels, so the font is scaled by hand: 12 at scale 1.5
  // becomes 18.
  f.setPixelSize(std::max(1, int(std::lround(o.FontHeight * Geometry().scale()))));
  editor_->setFont(f);
  editor_->setGeometry(Geometry().Bmp2Scr(o.Rect()).toAlignedRect().adjusted(0, 0, 1, 1));
  editor_->setLineWrapMode(o.Kind == iekMEMO ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // Lets eventFilter see the editor lose focus or receive Escape.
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
  // Text is stored and reported only when it differs, so opening and closing the editor alone is
  // no change.
  if (keep && IsObject(h) && Object(h).Text != ed->toPlainText()) {
    Object(h).Text = ed->toPlainText();
    if (OnObjectTextChange) OnObjectTextChange(h);
  }
  // Taken off before hiding, because hiding a focused widget makes it lose focus.
  ed->removeEventFilter(this);
  ed->hide();
  // Deleted later because this can run from eventFilter, while the editor's own event is still
  // being delivered.
  ed->deleteLater();
  repaintOverlays();
}

bool TImageEnVect::eventFilter(QObject* watched, QEvent* e) {
  if (editor_ && watched == editor_) {
    if (e->type() == QEvent::FocusOut) {
      // Leaving the editor keeps the text; the event still goes on so the editor can handle its
      // loss of focus.
      EndTextEdit(true);
    } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      // Escape drops the edit, and the key is used up here.
      EndTextEdit(false);
      return true;
    }
  }
  return TImageEnView::eventFilter(watched, e);
}
