/*
 * Shows a caption as 3D smooth text in a widget and ties such a label to a picture view. A new
 * caption or look runs through Aktualisieren, which refits an auto-sized label and asks for a
 * repaint; paintEvent then draws what Render composes, background first and text through drawLine.
 * Public fields such as Alignment and Color have no setter, so after writing one the caller has to
 * ask for the repaint itself. The free functions at the end lay the label over a view, drag it,
 * and stamp the same text into a bitmap.
 */
#include "text/SmoothLabel3D.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "text/SmoothLabel3DLayout.h"
#include "text/SmoothTextOut3D.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Numbers.h"

TSmoothLabel3D::TSmoothLabel3D(QWidget* parent) : QWidget(parent) {
  Font.Name = QStringLiteral("Arial");
  font3d_ = std::make_shared<TFont3D>();
  font3d_->OnChange = [this] { Aktualisieren(); };
}

void TSmoothLabel3D::SetCaption(const QString& c) {
  caption_ = c;
  Aktualisieren();
}

void TSmoothLabel3D::SetFont3D(std::shared_ptr<TFont3D> f) {
  // Refusing null keeps font3d_ set for the label's whole life; the measuring and drawing below
  // dereference it unchecked.
  if (!f) return;
  // The owner of a shared look keeps its change event: a second label must
  // not take it away from the first.
  font3d_ = std::move(f);
  Aktualisieren();
}

void TSmoothLabel3D::Aktualisieren() {
  AdjustBounds3D();
  update();
}

void TSmoothLabel3D::SetWordWrap(bool w) {
  if (w == wordWrap_) return;
  wordWrap_ = w;
  // Without this the next AdjustBounds3D would settle the conflict the other way and clear the
  // wrap again.
  if (wordWrap_ && AutoSize) AutoSize = false;
  update();
}

void TSmoothLabel3D::AdjustBounds3D() {
  // AutoSize can be written directly after SetWordWrap, so the two are reconciled here once more.
  if (wordWrap_ && AutoSize) wordWrap_ = false;
  if (!AutoSize) return;
  const int w = font3d::SmoothTextWidth3D(font3d::StripAccelChars(caption_), Font, *font3d_);
  const int h = font3d::SmoothTextHeight3D(caption_, Font, *font3d_);
  // With an old box at left 100, 80 wide, and a text 50 wide, the new left is 100, 130 or 115 for
  // left, right and centre.
  setGeometry(font3d::AutoSizeBounds(geometry(), Alignment, w, h));
}

void TSmoothLabel3D::drawLine(QImage& canvas, int x, int y, const QString& line) {
  if (!ShowAccelChar || !line.contains(QLatin1Char('&'))) {
    font3d::SmoothTextOut3D(canvas, x, y, line, Font, *font3d_, Alignment);
    return;
  }
  // Laid out here, character by character: the one after a single ampersand underlined.
  const QString shown = font3d::StripAccelChars(line);
  const int sw = font3d::SmoothTextWidth3D(shown, Font, *font3d_);
  // The characters are drawn one at a time with alignment 0, so the anchor is first turned into
  // the line's top-left corner.
  if (Alignment == 1) x -= sw;
  else if (Alignment == 2) {
    y -= font3d::SmoothTextHeight3D(line, Font, *font3d_) / 2;
    x -= int(vcl::Round(sw / 2.0L));
  }
  for (qsizetype i = 0; i < line.size(); ++i) {
    // In "&B" the B is underlined. In "&&B" the first ampersand is skipped, the second is drawn
    // plain, and afterDouble keeps the B from being underlined.
    const bool afterAmp = i > 0 && line[i - 1] == QLatin1Char('&');
    const bool afterDouble = i > 1 && line[i - 2] == QLatin1Char('&');
    if (line[i] == QLatin1Char('&') && !afterAmp) continue;
    vcl::TFont f = Font;
    if (afterAmp && !afterDouble && line[i] != QLatin1Char('&')) f.Underline = true;
    const QString c(line[i]);
    font3d::SmoothTextOut3D(canvas, x, y, c, f, *font3d_, 0);
    x += font3d::SmoothTextWidth3D(c, f, *font3d_);
  }
}

QImage TSmoothLabel3D::Render() {
  AdjustBounds3D();
  // The bounds are settled before this because the canvas takes the widget's size; a side of zero
  // would make a null image.
  QImage canvas(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  if (Transparent) {
    const QImage under = Beneath ? Beneath(rect()) : QImage();
    if (under.isNull()) canvas.fill(Qt::white);
    else canvas = under.convertToFormat(QImage::Format_RGB32).copy(0, 0, canvas.width(), canvas.height());
  } else {
    // The colour holds red in its low byte and blue in its third, so 255 is pure red.
    const uint32_t c = uint32_t(Color);
    canvas.fill(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  }
  if (!isEnabled()) return canvas;  // a disabled label shows its background only
  int x = 0, y = 0;
  if (Alignment == 1) x = width();
  else if (Alignment == 2) {
    x = int(vcl::Round(width() / 2.0L));
    // Centred drawing takes y as the line's middle and subtracts half its height again, so an
    // unwrapped caption starts at row 0.
    y = font3d::SmoothTextHeight3D(caption_, Font, *font3d_) / 2;
  }
  if (!wordWrap_) {
    drawLine(canvas, x, y, caption_);
    return canvas;
  }
  auto widthOf = [this](const QString& s) { return font3d::SmoothTextWidth3D(s, Font, *font3d_); };
  auto heightOf = [this](const QString& s) { return font3d::SmoothTextHeight3D(s, Font, *font3d_); };
  for (const font3d::TLabelLine& l : font3d::WrapCaption(caption_, width(), height(), widthOf, heightOf))
    drawLine(canvas, x, y + l.y, l.text);
  return canvas;
}

void TSmoothLabel3D::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

void TSmoothLabel3D::mousePressEvent(QMouseEvent* e) {
  if (OnMouseDown) OnMouseDown(e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TSmoothLabel3D::mouseMoveEvent(QMouseEvent* e) {
  if (OnMouseMove) OnMouseMove(e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TSmoothLabel3D::mouseReleaseEvent(QMouseEvent* e) {
  if (OnMouseUp) OnMouseUp(e->button(), e->modifiers(), int(e->position().x()), int(e->position().y()));
}

void TSmoothLabel3D::mouseDoubleClickEvent(QMouseEvent*) {
  if (OnDblClick) OnDblClick();
}

namespace font3d {

void ShowOverView(TSmoothLabel3D& label, TImageEnView& view) {
  // The view may be destroyed before the label. The pointer then reads null and Render falls back
  // to white.
  QPointer<TImageEnView> v = &view;
  label.Beneath = [v, l = &label](const QRect& r) {
    if (!v) return QImage();
    // The view's frame without the label: its composite and overlays.
    QImage frame;
    v->PaintTo(frame);
    const qreal dpr = frame.devicePixelRatio();
    const QPoint at = v->viewport()->mapFrom(l->parentWidget(), l->pos() + r.topLeft());
    // At a pixel ratio of 1.5 a label area of 100 x 40 at (10, 20) is cut as 150 x 60 at (15, 30),
    // then scaled back to 100 x 40.
    const QRect device(QPointF(at * dpr).toPoint(), QSizeF(QSizeF(r.size()) * dpr).toSize());
    QImage part = frame.copy(device);
    part.setDevicePixelRatio(1);
    return dpr == 1 ? part : part.scaled(r.size());
  };
  label.update();
}

QPoint PicturePointOf(const QWidget& label, const TImageEnView& view) {
  const QPoint corner = view.viewport()->mapFrom(label.parentWidget(), label.pos());
  // Rounding down keeps a corner just outside the picture outside: -0.3 becomes -1, where a plain
  // cast would give 0.
  return QPoint(int(std::floor(view.XScr2Bmp(corner.x()))), int(std::floor(view.YScr2Bmp(corner.y()))));
}

void FollowPointer(QWidget& label, int x, int y) {
  // A label at x = 100, 60 wide, with the pointer at 50 moves to 120; its centre is then at 150,
  // under the pointer.
  label.move(label.x() + x - label.width() / 2, label.y() + y - label.height() / 2);
  label.raise();
}

TIEBitmap StampText3D(const TIEBitmap& picture, QPoint at, const QString& text, const vcl::TFont& font,
                      TFont3D& look) {
  // The text goes into the colours only: the alpha plane stays as it was, as
  // drawing on a layer's canvas leaves it.
  TIEBitmap colours = picture;
  colours.RemoveAlphaChannel();
  QImage canvas = colours.ToQImage().convertToFormat(QImage::Format_RGB32);
  SmoothTextOut3D(canvas, at.x(), at.y(), text, font, look, 0);
  TIEBitmap drawn = TIEBitmap::FromQImage(canvas);
  drawn.RemoveAlphaChannel();
  if (picture.HasAlphaChannel())
    for (int y = 0; y < picture.Height(); ++y)
      std::copy_n(picture.AlphaScanLine(y), picture.Width(), drawn.AlphaScanLine(y));
  return drawn;
}

}  // namespace font3d
