/*
 * Runs a slider that opens on demand, holds the mouse and turns pointer positions into values from
 * 0 to 100. Both ways of opening it place the slider and end in show, which stops the timer and
 * grabs the mouse. The event filter then handles presses and drags through PositionAt, and a
 * button release frees the mouse and starts the timer that leads to Hide.
 */
#include "layers/OpacityDropDown.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "vcl/Controls.h"
#include "vcl/Timers.h"

namespace {
constexpr int kThumbWidth = 7;
}

TOpacityDropDown::TOpacityDropDown(QWidget* form, vcl::TAdvTrackBar* slider, vcl::TTimer* timer, QWidget* anchor)
    : QObject(form), form_(form), slider_(slider), timer_(timer), anchor_(anchor) {
  slider_->setOrientation(Qt::Horizontal);
  slider_->ResetOnRightClick = false;
  slider_->setFixedWidth(kSliderWidth);
  slider_->hide();
  slider_->installEventFilter(this);
}

void TOpacityDropDown::DropDown() {
  // The pointer goes to the thumb so that the drag starts at once.
  const QPoint at = form_->mapToGlobal(slider_->geometry().topLeft());
  // At 140 pixels for 100 steps one step is 1.4 pixels, so position 50 lies 70 pixels in.
  const int thumbX = at.x() + int(slider_->Position() * 1.4);
  QCursor::setPos(thumbX, QCursor::pos().y());
  const QRect edit = anchor_->geometry();
  slider_->move(std::max(0, std::min(edit.left(), form_->width() - kSliderWidth)), edit.bottom() + 2);
  show();
}

void TOpacityDropDown::DropDownUnderPointer() {
  const QPoint at = form_->mapFromGlobal(QCursor::pos());
  const int thumb = int(slider_->Position() * 1.4);
  const int x = std::max(0, std::min(at.x() - thumb - kThumbWidth / 2, form_->width() - kSliderWidth));
  const int y = std::max(0, std::min(at.y() - slider_->sizeHint().height() / 2, form_->height() - 1));
  slider_->move(x, y);
  show();
}

void TOpacityDropDown::show() {
  slider_->show();
  slider_->raise();
  // A tick still pending from the last release would hide the slider just opened.
  timer_->SetEnabled(false);
  slider_->grabMouse();
}

void TOpacityDropDown::Hide() {
  slider_->releaseMouse();
  slider_->hide();
  timer_->SetEnabled(false);
}

void TOpacityDropDown::Release() {
  slider_->releaseMouse();
  timer_->SetEnabled(false);
}

int TOpacityDropDown::PositionAt(int x, int sliderWidth) {
  const int span = std::max(1, sliderWidth - kThumbWidth);
  // A slider 140 wide has a span of 133, so x = 70 gives 7000 / 133 = 52; the clamp catches a
  // pointer beyond either end.
  return std::clamp(x * 100 / span, 0, 100);
}

bool TOpacityDropDown::eventFilter(QObject* watched, QEvent* e) {
  if (watched != slider_) return QObject::eventFilter(watched, e);
  auto* me = static_cast<QMouseEvent*>(e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      timer_->SetEnabled(false);
      if (me->button() == Qt::LeftButton) {
        slider_->SetPosition(PositionAt(int(me->position().x()), slider_->width()));
        return true;
      }
      break;
    case QEvent::MouseMove:
      if (me->buttons() & Qt::LeftButton) {
        slider_->SetPosition(PositionAt(int(me->position().x()), slider_->width()));
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      slider_->releaseMouse();
      timer_->SetEnabled(true);
      // A left release is consumed here; other buttons go on to the slider.
      return me->button() == Qt::LeftButton;
    default:
      break;
  }
  return QObject::eventFilter(watched, e);
}
