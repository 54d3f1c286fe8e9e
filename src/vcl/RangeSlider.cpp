/*
 * Keeps two integers ordered inside a range and lets the program, the mouse and the keyboard
 * change them, with min_ <= left_ <= right_ <= max_ holding after each change. Setters, drags and
 * keys end in move(), which clamps, stores, repaints and signals; SetRange writes both positions
 * itself because both limits may shift at once. PositionToX and XToPosition are the two directions
 * of one linear mapping, inset by half a thumb at either end, and painting and mouse handling
 * share it. A left press picks a thumb and starts a drag, moves follow that thumb, and the left
 * button's release ends the drag with Released.
 */
#include "vcl/RangeSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vcl {

// The bounds may come in either order. The right position is clamped against the left one already
// stored, so a crossed pair collapses: left 70 and right 30 in 0..100 give 70 and 70. The defaults
// are taken after clamping.
TAdvRangeSlider::TAdvRangeSlider(QWidget* parent, int min, int max, int left, int right)
    : QWidget(parent), min_(std::min(min, max)), max_(std::max(min, max)) {
  left_ = std::clamp(left, min_, max_);
  right_ = std::clamp(right, left_, max_);
  defLeft_ = left_;
  defRight_ = right_;
  setFocusPolicy(Qt::StrongFocus);
  setMinimumHeight(36);
}

void TAdvRangeSlider::SetCaption(const QString& c) {
  format_ = c;
  update();
}

void TAdvRangeSlider::SetRange(int min, int max) {
  if (min > max) std::swap(min, max);
  min_ = min;
  max_ = max;
  const int l = std::clamp(left_, min_, max_), r = std::clamp(right_, l, max_);
  const bool lm = l != left_, rm = r != right_;
  // Both positions are stored before either signal goes out, so a slot that reads them sees a
  // consistent pair. Thumbs at 20 and 80 in a new range 30..60 end at 30 and 60 and give two
  // signals.
  left_ = l;
  right_ = r;
  update();
  if (lm) emit Changed(TThumb::Left);
  if (rm) emit Changed(TThumb::Right);
}

void TAdvRangeSlider::SetPositionLeft(int p) { move(TThumb::Left, p); }
void TAdvRangeSlider::SetPositionRight(int p) { move(TThumb::Right, p); }

void TAdvRangeSlider::SetPositions(int left, int right) {
  // Moving the right thumb first when the range goes up keeps either request reachable.
  if (left > right_) {
    // With thumbs at 10 and 20, a request for 50 and 60 made left first would stop the left thumb
    // at 20.
    move(TThumb::Right, right);
    move(TThumb::Left, left);
  } else {
    move(TThumb::Left, left);
    move(TThumb::Right, right);
  }
}

void TAdvRangeSlider::move(TThumb t, int p) {
  p = std::clamp(p, min_, max_);
  p = t == TThumb::Left ? std::min(p, right_) : std::max(p, left_);
  int& pos = t == TThumb::Left ? left_ : right_;
  // An unchanged position gives no repaint and no signal, which also ends the loop when a Changed
  // slot sets the same value again.
  if (pos == p) return;
  pos = p;
  update();
  emit Changed(t);
}

QString TAdvRangeSlider::LabelText() const {
  QString out;
  int arg = 0;
  // One pass over the format, so inserted digits are not scanned again: "%d-%d %%" with 5 and 9
  // gives "5-9 %". A "%" before another letter, or at the end, is copied as it stands.
  for (int i = 0; i < format_.size(); ++i) {
    const QChar ch = format_[i];
    if (ch == QLatin1Char('%') && i + 1 < format_.size()) {
      const QChar n = format_[i + 1];
      if (n == QLatin1Char('%')) {
        out += QLatin1Char('%');
        ++i;
        continue;
      }
      if (n == QLatin1Char('d')) {
        out += QString::number(arg++ == 0 ? left_ : right_);
        ++i;
        continue;
      }
    }
    out += ch;
  }
  return out;
}

int TAdvRangeSlider::PositionToX(int p) const {
  const int span = std::max(1, width() - kThumbWidth);
  // The x is the thumb's middle. An empty range would divide by zero below. For a width of 210 the
  // span is 200, so position 25 of 0..100 lies at 5 + 25 * 200 / 100 = 55.
  if (max_ == min_) return kThumbWidth / 2;
  return kThumbWidth / 2 + int((long long)(p - min_) * span / (max_ - min_));
}

int TAdvRangeSlider::XToPosition(int x) const {
  const int span = std::max(1, width() - kThumbWidth);
  const long long d = std::clamp(x - kThumbWidth / 2, 0, span);
  // Rounded to the nearest position, so a click on a thumb's middle keeps it.
  return min_ + int((d * (max_ - min_) + span / 2) / span);
}

TAdvRangeSlider::TThumb TAdvRangeSlider::ThumbAt(int x) const {
  const int xl = PositionToX(left_), xr = PositionToX(right_);
  // When both thumbs share a spot, the side of the press decides, so either can still be pulled
  // away. Otherwise a tie in distance goes to the left thumb.
  if (xl == xr) return x < xl ? TThumb::Left : TThumb::Right;
  return std::abs(x - xl) <= std::abs(x - xr) ? TThumb::Left : TThumb::Right;
}

QSize TAdvRangeSlider::sizeHint() const { return QSize(200, format_.isEmpty() ? 24 : 40); }

int TAdvRangeSlider::trackTop() const { return format_.isEmpty() ? 4 : fontMetrics().height() + 4; }

void TAdvRangeSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const int top = trackTop();
  const int h = std::max(8, height() - top - 2);
  if (!format_.isEmpty()) {
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(0, 0, width(), top), Qt::AlignCenter, LabelText());
  }
  const int mid = top + h / 2;
  p.setPen(pal.color(QPalette::Mid));
  p.setBrush(pal.color(QPalette::Base));
  p.drawRect(QRect(kThumbWidth / 2, mid - 2, width() - kThumbWidth, 4));
  const int xl = PositionToX(left_), xr = PositionToX(right_);
  p.fillRect(QRect(xl, mid - 2, xr - xl, 4), isEnabled() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
  for (TThumb t : {TThumb::Left, TThumb::Right}) {
    const int x = t == TThumb::Left ? xl : xr;
    const QRect r(x - kThumbWidth / 2, top, kThumbWidth, h);
    p.setPen(hasFocus() && t == focusThumb_ ? pal.color(QPalette::Highlight) : pal.color(QPalette::Dark));
    p.setBrush(pal.color(QPalette::Button));
    p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 2, 2);
  }
}

void TAdvRangeSlider::mousePressEvent(QMouseEvent* e) {
  emit MouseDown(e->button());
  if (e->button() == Qt::RightButton) {
    if (ResetOnRightClick) {
      // The defaults pass through move() and are clamped there, as SetDefaults stores them
      // unchecked.
      SetPositions(defLeft_, defRight_);
      emit Released();
    }
    e->accept();
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  const int x = int(e->position().x());
  dragThumb_ = focusThumb_ = ThumbAt(x);
  dragging_ = true;
  move(dragThumb_, XToPosition(x));
  e->accept();
}

void TAdvRangeSlider::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  move(dragThumb_, XToPosition(int(e->position().x())));
}

void TAdvRangeSlider::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  emit Released();
}

void TAdvRangeSlider::keyPressEvent(QKeyEvent* e) {
  // A tenth of the range, but at least 1, so that the page keys still move in a range such as
  // 0..5.
  const int page = std::max(1, (max_ - min_) / 10);
  int step = 0;
  switch (e->key()) {
    case Qt::Key_Left: case Qt::Key_Down: step = -1; break;
    case Qt::Key_Right: case Qt::Key_Up: step = 1; break;
    case Qt::Key_PageDown: step = -page; break;
    case Qt::Key_PageUp: step = page; break;
    case Qt::Key_Tab:
      // Tab goes from the left thumb to the right one, then on to the next control.
      if (focusThumb_ == TThumb::Left && !(e->modifiers() & Qt::ShiftModifier)) {
        focusThumb_ = TThumb::Right;
        update();
        return;
      }
      QWidget::keyPressEvent(e);
      return;
    default:
      QWidget::keyPressEvent(e);
      return;
  }
  move(focusThumb_, (focusThumb_ == TThumb::Left ? left_ : right_) + step);
}

}  // namespace vcl
