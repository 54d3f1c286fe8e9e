/*
 * Draws a hue ring around a shade square and turns pointer positions back into colours. PaintWheel
 * renders the picture into img_, and painting the widget just copies it. Ring picks are calculated
 * from the angle, while square picks read the pixel out of img_, so SetHue must renew img_
 * together with hue_.
 */
#include "vcl/ColorWheel.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "vcl/Numbers.h"

namespace vcl {

namespace {
int rnd(long double v) { return int(Round(v)); }
int squareLow(int r) { return rnd(0.52L * r); }
int squareHigh(int r) { return rnd(1.48L * r); }
int squareSide(int r) { return rnd(0.96L * r); }
}  // namespace

double WheelAngle(int x, int y, int r) {
  // On the centre row the angle is 90 to the right and 270 to the left.
  if (y == r) return x > r ? 90 : 270;
  // The divisor can't be zero here, as y == r has returned. atan covers only -90 to 90, so the
  // quadrant is added below. With r = 100, (150, 50) gives 45, (150, 150) gives -45 + 180 = 135,
  // (50, 150) gives 225 and (50, 50) gives 315. Straight up gives 360, not 0.
  double a = std::atan(double(x - r) / double(r - y)) * 180.0 / M_PI;
  if (x > r && y > r) a += 180;
  else if (x <= r && y < r) a += 360;
  else if (x <= r && y > r) a += 180;
  return a;
}

TColor WheelHue(double h) {
  // In each 60-degree sector one channel is full, one is 0 and the third slides: 100 degrees gives
  // red 20 * 4.25 = 85 and green 255. 360 lands in the last sector and gives the same red as 0.
  const long double k = 4.25L;  // 255 / 60
  int red = 0, green = 0, blue = 0;
  if (h < 60) red = 255, green = rnd(h * k);
  else if (h < 120) red = rnd((120 - h) * k), green = 255;
  else if (h < 180) green = 255, blue = rnd((h - 120) * k);
  else if (h < 240) green = rnd((240 - h) * k), blue = 255;
  else if (h < 300) red = rnd((h - 240) * k), blue = 255;
  else red = 255, blue = rnd((360 - h) * k);
  return RGBColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

bool InWheelRing(int x, int y, int r) {
  const double d = std::hypot(double(x - r), double(y - r));
  // Both bounds are exclusive: with r = 73 the distance must lie between 51 and 66.
  return d > rnd(0.7L * r) && d < rnd(0.9L * r);
}

bool InWheelSquare(int x, int y, int r) {
  return x >= squareLow(r) && x <= squareHigh(r) && y >= squareLow(r) && y <= squareHigh(r);
}

TColor WheelShade(TColor hue, int x, int y, int r) {
  const int L = squareLow(r), side = std::max(1, squareSide(r));
  // S falls from 1 at the left edge to 0 at the right, V from 1 at the top to 0 at the bottom. For
  // pure red with r = 73 (L = 38, side = 70), pixel (52, 52) has S = V = 0.8 and becomes (204, 41,
  // 41).
  const long double S = 1 - (long double)(x - L) / side, V = 1 - (long double)(y - L) / side;
  auto ch = [&](int c) { return std::clamp(rnd((255 - rnd((255 - c) * S)) * V), 0, 255); };
  return RGBColor(ch(GetRValue(hue)), ch(GetGValue(hue)), ch(GetBValue(hue)));
}

QImage PaintWheel(int r, TColor hue, TColor background) {
  QImage img(2 * r, 2 * r, QImage::Format_RGB32);
  img.fill(ToQColor(background));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      if (InWheelRing(x, y, r)) img.setPixelColor(x, y, ToQColor(WheelHue(WheelAngle(x, y, r))));
      else if (InWheelSquare(x, y, r)) img.setPixelColor(x, y, ToQColor(WheelShade(hue, x, y, r)));
    }
  return img;
}

TColorWheel::TColorWheel(QWidget* parent, int side, TColor background)
    : QWidget(parent), r_(std::max(8, side / 2)), background_(background) {
  setFixedSize(2 * r_, 2 * r_);
  img_ = PaintWheel(r_, hue_, background_);
}

void TColorWheel::SetHue(TColor hue) {
  hue_ = hue;
  img_ = PaintWheel(r_, hue_, background_);
  update();
}

bool TColorWheel::PickAt(QPoint at, Qt::MouseButton button, bool press) {
  const int x = at.x(), y = at.y();
  if (InWheelRing(x, y, r_)) {
    const TColor hue = WheelHue(WheelAngle(x, y, r_));
    // The square is repainted before the signal goes out, so a slot that asks for Hue() gets the
    // new one. A drag only reports the hue.
    if (press) SetHue(hue);
    emit Picked(hue, button);
    return true;
  }
  if (InWheelSquare(x, y, r_) && img_.rect().contains(at)) {
    emit Picked(TColor(RGBColor(img_.pixelColor(at).red(), img_.pixelColor(at).green(), img_.pixelColor(at).blue())),
                button);
    return true;
  }
  return false;
}

void TColorWheel::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, img_); }

void TColorWheel::mousePressEvent(QMouseEvent* e) { PickAt(e->position().toPoint(), e->button(), true); }

void TColorWheel::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  const bool inRing = InWheelRing(at.x(), at.y(), r_), inSquare = InWheelSquare(at.x(), at.y(), r_);
  setCursor(inRing || inSquare ? pickCursor_ : QCursor(Qt::ArrowCursor));
  if (inRing) emit Hovered(WheelHue(WheelAngle(at.x(), at.y(), r_)));
  // Drag picking with the left button.
  if (e->buttons() & Qt::LeftButton) PickAt(at, Qt::LeftButton, false);
}

}  // namespace vcl
