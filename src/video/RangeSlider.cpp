/*
 * Draws a two-thumb slider and turns mouse drags into a range. A press picks one thumb and then
 * runs the move handler, so a click alone already moves it. Drags and programmed changes both end
 * in SetRange, which clamps, orders and stores the two ends and signals only real changes.
 */
#include "video/RangeSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace video {

namespace {
constexpr int kMargin = 6;
QColor Packed(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

TRangeSlider::TRangeSlider(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(18);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TRangeSlider::SetMaximum(int m) {
  max_ = std::max(1, m);
  SetRange(std::min(left_, max_), std::min(right_, max_), false);
  update();
}

void TRangeSlider::SetRange(int left, int right, bool notify) {
  left = std::clamp(left, 0, max_);
  right = std::clamp(right, 0, max_);
  if (left > right) std::swap(left, right);
  const bool changed = left != left_ || right != right_;
  left_ = left;
  right_ = right;
  update();
  if (changed && notify) emit Changed(left_, right_);
}

void TRangeSlider::SetColors(int range, int rest) {
  rangeColor_ = range;
  restColor_ = rest;
  update();
}

int TRangeSlider::xOf(int position) const {
  const int w = std::max(1, width() - 2 * kMargin);
  return kMargin + int((long long)position * w / std::max(1, max_));
}

// Adds half the width before dividing, so the nearest position wins: at width 300 and maximum 100,
// x = 150 gives (14400 + 144) / 288 = 50.
int TRangeSlider::PositionAt(int x) const {
  const int w = std::max(1, width() - 2 * kMargin);
  return std::clamp(int(((long long)(x - kMargin) * max_ + w / 2) / w), 0, max_);
}

void TRangeSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int mid = height() / 2;
  const QRect groove(kMargin, mid - 3, width() - 2 * kMargin, 6);
  p.fillRect(groove, Packed(restColor_));
  p.fillRect(QRect(QPoint(xOf(left_), mid - 3), QPoint(xOf(right_), mid + 2)), Packed(rangeColor_));
  p.setPen(palette().color(isEnabled() ? QPalette::WindowText : QPalette::Mid));
  p.setBrush(palette().color(QPalette::Button));
  for (int pos : {left_, right_}) p.drawRect(QRect(xOf(pos) - 4, 1, 8, height() - 3));
}

void TRangeSlider::mousePressEvent(QMouseEvent* e) {
  const int at = PositionAt(int(e->position().x()));
  // With both thumbs at 40, a press at 60 ties on distance; the second test then picks the right
  // thumb, as the left one could not move up.
  dragging_ = std::abs(at - left_) <= std::abs(at - right_) && at <= right_ ? 1 : 2;
  emit Pressed(at);
  mouseMoveEvent(e);
}

void TRangeSlider::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const int at = PositionAt(int(e->position().x()));
  // Stopping at the other thumb keeps SetRange from swapping the ends in mid-drag.
  if (dragging_ == 1) SetRange(std::min(at, right_), right_);
  else SetRange(left_, std::max(at, left_));
}

void TRangeSlider::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = 0;
  emit Released();
}

}  // namespace video
