#pragma once
// The angle dial of the filter dialogs (80 x 80): a circle with a diameter
// pointing in the angle's direction. Dragging with the left button turns it
// in steps of 5 degrees: a move right or down adds 5, a move left or up
// takes 5 off (both in one move leave it), wrapping at 0 and 360.
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

#include "vcl/Controls.h"

namespace filters {

class TAngleDial : public QWidget, public vcl::TControlText {
  Q_OBJECT
public:
  explicit TAngleDial(QWidget* parent = nullptr);
  QString Caption() const override { return QString(); }
  void SetCaption(const QString&) override {}
  MV_CONTROL_HINT_AND_TAG

  int Angle() const { return angle_; }
  // Redraws; fires no change.
  void SetAngle(int degrees);
  // The drawing of the dial (grey ground, maroon circle through 181 points,
  // the diameter at the angle, a 2 x 2 square at the centre).
  void UpdateEverything();
  const QImage& Picture() const { return picture_; }
  // A drag turned the dial.
  std::function<void(int angle)> OnChange;

  // One step of a drag to (x, y), as the mouse moves report it.
  void DragTo(int x, int y);

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

private:
  int angle_ = 0;
  QPoint last_;
  QImage picture_;
};

}  // namespace filters
