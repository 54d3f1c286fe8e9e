/*
 * Paints and steers a value edit whose left square is a dial. A mouse press picks a zone, and
 * mouseMode_ keeps it until release, so a drag stays with the dial or bar it began on. Pointer
 * positions become values through AngleAt or BarPosition and go to SetValue; painting runs the
 * other way, from model_ to the bar length and, through NeedleEnd, to the needle.
 */
#include "fxengine/AngleEdit.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "vcl/Numbers.h"

namespace fx {
namespace {

// Width of the spin strip at the right edge. FieldLeft in the header uses the same 14 as a
// literal, so the two must change together.
constexpr int kSpin = 14;
constexpr vcl::TColor kRingColor = 0x008D6756;

// The repeat interval of all angle edits (their own, apart from the sliders').
int angleInterval = TSpinRepeat::kStart;

// Moves pixel (x, y) toward c by weight/256 per channel; outside: nothing.
void BlendToward(QImage& img, int x, int y, vcl::TColor c, int weight, int scale = 256) {
  // The soft needle also colours the pixel beside its path, which can lie outside the picture;
  // setPixel must not get such coordinates.
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  const QRgb p = img.pixel(x, y);
  auto mix = [&](int from, int to) { return from + (to - from) * weight / scale; };
  img.setPixel(x, y, qRgb(mix(qRed(p), vcl::GetRValue(c)), mix(qGreen(p), vcl::GetGValue(c)),
                          mix(qBlue(p), vcl::GetBValue(c))));
}

int Coverage(long double v) { return std::clamp(int(vcl::Round(v)), 0, 255); }

}  // namespace

TqsAngleEdit::TqsAngleEdit(QWidget* parent) : TqsValueEdit(parent, -180, 180, &angleInterval) {
  resize(150, 40);
}

int TqsAngleEdit::EditHeight() const { return fontMetrics().height() + 6; }

// Both differences are taken as centre minus point, hence the final 180 - a. At height 40 the
// centre is 19: (19, 5) gives atan2(14, 0) = 90 and so 90, while (19, 30) gives -90, wrapped to
// 270, and so -90.
double TqsAngleEdit::AngleAt(QPoint p) const {
  const int c = DialCenter();
  double a = std::atan2(double(c - p.y()), double(c - p.x())) * 180.0 / std::numbers::pi;
  if (a < 0) a += 360;
  return 180 - a;
}

// Taking the value from 360 turns the counterclockwise angle into one for a y axis that points
// down. At height 40, r is 20 and the needle 14 long: value 90 gives 270 degrees and the end (19,
// 5).
QPoint TqsAngleEdit::NeedleEnd(double value) const {
  const int r = height() / 2;
  const long double t = (360 - vcl::Round(value)) * std::numbers::pi_v<long double> / 180;
  return QPoint(r - 1 + int(vcl::Round(std::cos(t) * (r - 6))), r - 1 + int(vcl::Round(std::sin(t) * (r - 6))));
}

// The picture is two pixels smaller than the control, but r comes from the control's height, as in
// NeedleEnd; ring, hub and needle therefore share the centre (r - 1, r - 1).
void TqsAngleEdit::PaintDial(QImage& dial) const {
  dial.fill(qRgb(vcl::GetRValue(ColorShade1), vcl::GetGValue(ColorShade1), vcl::GetBValue(ColorShade1)));
  const int r = height() / 2;
  for (int y = r - 2; y <= r; ++y)
    for (int x = r - 2; x <= r; ++x)
      if (x >= 0 && y >= 0 && x < dial.width() && y < dial.height()) dial.setPixel(x, y, qRgb(0, 0, 0));

  // The ring: full colour between radii r - 3.5 and r - 2.5, with soft
  // edges one pixel wide inside and outside.
  const long double inner = (r - 4.5L) * (r - 4.5L), outer = (r - 1.5L) * (r - 1.5L);
  for (int y = 0; y < dial.height(); ++y)
    for (int x = 0; x < dial.width(); ++x) {
      // Squared distances sort out the pixels off the ring before a square root is needed.
      const long double D = (long double)(x - (r - 1)) * (x - (r - 1)) + (long double)(y - (r - 1)) * (y - (r - 1));
      if (D <= inner || D >= outer) continue;
      const long double d = std::sqrt(D);
      int J = 255;
      // Coverage climbs from 0 to 255 over one pixel. With r = 20, distance 15.5 gives 0, 16 gives
      // about half and 16.5 gives 255; the outer edge mirrors this from 17.5 to 18.5.
      if (d < r - 3.5L) J = Coverage((d - (r - 4)) * 2 * 127.5L + 127.5L);
      else if (d > r - 2.5L) J = Coverage(((r - 2) - d) * 2 * 127.5L + 127.5L);
      BlendToward(dial, x, y, kRingColor, J, 255);
    }

  // The needle, anti-aliased across its longer axis.
  const QPoint a(r - 1, r - 1), b = NeedleEnd(model_.Value());
  const int dx = b.x() - a.x(), dy = b.y() - a.y();
  // Straight needles need no blending. A needle of no length must also end here, since n would be
  // 0 in the division below.
  if (dx == 0 || dy == 0) {
    QPainter p(&dial);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(a, b);
    return;
  }
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const int n = alongX ? std::abs(dx) : std::abs(dy);
  for (int i = 0; i <= n; ++i) {
    const int major = (alongX ? a.x() : a.y()) + (alongX ? (dx > 0 ? i : -i) : (dy > 0 ? i : -i));
    const long double minor = (alongX ? a.y() + (long double)dy * i / n : a.x() + (long double)dx * i / n);
    // The two pixels across the needle share a weight of 256: at minor = 7.25, pixel 7 gets 192
    // and pixel 8 gets 64.
    const int m = int(std::floor(minor));
    const int f = int((minor - m) * 256);
    if (alongX) {
      BlendToward(dial, major, m, vcl::clBlack, 256 - f);
      BlendToward(dial, major, m + 1, vcl::clBlack, f);
    } else {
      BlendToward(dial, m, major, vcl::clBlack, 256 - f);
      BlendToward(dial, m + 1, major, vcl::clBlack, f);
    }
  }
}

void TqsAngleEdit::PaintControl(QImage& img) {
  const int w = img.width(), h = img.height();
  const QRect client(0, 0, w, h);
  const int sw = BarWidth(), eh = EditHeight(), left = FieldLeft();
  img.fill(qRgb(vcl::GetRValue(ColorShade2), vcl::GetGValue(ColorShade2), vcl::GetBValue(ColorShade2)));
  QPainter p(&img);
  Outline(p, client, ColorBorder);

  // The bar's length in pixels: a control of 150 by 40 has sw = 108, so a position halfway through
  // the range gives 54. Short bars are held at 3 pixels.
  int e = std::abs(vcl::MulDiv(sw, model_.Position() - model_.PosMin(), model_.PosMax() - model_.PosMin()));
  if (e < 4) e = 3;
  p.fillRect(QRect(QPoint(h, eh), QPoint(e + h - 1, h - 1)), vcl::ToQColor(ColorShade1));
  const vcl::TColor pen = Focused() ? ColorBrdFocused : ColorBorder;
  PaintGrip(p, e + h - 1, h, pen);

  if (EditVisible()) {
    p.fillRect(QRect(QPoint(left, 1), QPoint(w - 1, eh - 1)), vcl::ToQColor(Color));
    PaintValueText(p, QRect(QPoint(left, 1), QPoint(w - kSpin - 1, eh - 1)));
  }
  PaintCaption(p, h + 2, 2);
  Outline(p, client, pen);
  PaintSpinArrows(p, w, eh);

  if (h > 2) {
    QImage dial(h - 2, h - 2, QImage::Format_RGB32);
    PaintDial(dial);
    p.drawImage(1, 1, dial);
  }
}

QRect TqsAngleEdit::EditorRect() const {
  return QRect(width() - EditSize() - kSpin, 1, EditSize() - 1, EditHeight() - 1);
}

// A pointer beyond either end counts as that end. The upper bound is kept at 0 or more because
// std::clamp needs ordered bounds when the control is narrower than its height. The result is in
// position steps, which callers divide by IntDiv.
int TqsAngleEdit::BarPosition(int x) const {
  const int sw = BarWidth();
  x = std::clamp(x - height(), 0, std::max(0, sw));
  return model_.PositionAt(x, sw);
}

// The dial is tested first and takes the full height left of x = h; the bar lies below the value
// field, the spin strip beside it. Only dial and bar start a drag.
void TqsAngleEdit::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  dragging_ = false;
  keys_ = false;
  mouseMode_ = -1;
  const QPoint pt = e->position().toPoint();
  const int x = pt.x(), y = pt.y(), w = width(), h = height(), eh = EditHeight();
  if (e->button() == Qt::RightButton) {
    SetPosition(model_.PosDefault());
  } else if (e->button() == Qt::LeftButton) {
    if (x < h) {
      mouseMode_ = 1;
      SetValue(AngleAt(pt));
      dragging_ = true;
    } else if (x > h && x < w - 3 && y > eh) {
      mouseMode_ = 2;
      SetValue(double(BarPosition(x)) / model_.IntDiv());
      dragging_ = true;
    } else if (x > w - kSpin && x < w && y <= eh) {
      EndEdit(false);
      StartSpin(y > eh / 2);
    } else if (x > FieldLeft() && x < w - kSpin && AllowEdit && !Editing()) {
      BeginEdit();
    }
  }
  update();
}

// The zone is not tested again, so a drag may leave the dial or bar and still steer it.
void TqsAngleEdit::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) || !dragging_) return;
  const QPoint pt = e->position().toPoint();
  if (mouseMode_ == 1) SetValue(AngleAt(pt));
  else if (mouseMode_ == 2) SetValue(double(BarPosition(pt.x())) / model_.IntDiv());
  repaint();
}

void TqsAngleEdit::mouseReleaseEvent(QMouseEvent* e) {
  mouseMode_ = -1;
  TqsValueEdit::mouseReleaseEvent(e);
}

}  // namespace fx
