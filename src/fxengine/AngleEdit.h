#pragma once
// The angle control of the effect dialog: a round dial with a needle that
// the user drags around, beside the slider edit's caption, value field, spin
// strip and value bar. Range -180..180 degrees; 0 points right, 90 up.
#include "fxengine/SliderEdit.h"

namespace fx {

class TqsAngleEdit : public TqsValueEdit {
  Q_OBJECT
public:
  explicit TqsAngleEdit(QWidget* parent = nullptr);

  // The angle of a point seen from the dial's centre: 180 - atan2(cy - my,
  // cx - mx) in degrees, the atan2 taken in 0..360.
  double AngleAt(QPoint p) const;
  // The dial's centre (both coordinates), the bar's width and the value
  // field's height.
  int DialCenter() const { return height() / 2 - 1; }
  int BarWidth() const { return width() - height() - 2; }
  int EditHeight() const;
  int FieldLeft() const { return width() - 2 - EditSize() - 14; }
  // Where the needle of `value` ends in dial coordinates (the dial picture
  // stands at (1, 1) in the control).
  QPoint NeedleEnd(double value) const;

protected:
  void PaintControl(QImage& img) override;
  QRect EditorRect() const override;
  bool EditorFramed() const override { return true; }
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  void PaintDial(QImage& dial) const;
  int BarPosition(int x) const;
  int mouseMode_ = -1;  // -1 none, 1 dial, 2 bar
};

}  // namespace fx
