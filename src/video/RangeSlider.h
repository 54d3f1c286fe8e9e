#pragma once
// A slider with two thumbs marking a range of 0..Maximum: the range part and
// the rest are drawn in colours of their own (packed, red in the low byte).
// Dragging takes the nearer thumb; the thumbs never cross.
#include <QWidget>

namespace video {

class TRangeSlider : public QWidget {
  Q_OBJECT
public:
  explicit TRangeSlider(QWidget* parent = nullptr);
  int Maximum() const { return max_; }
  void SetMaximum(int m);
  int Left() const { return left_; }
  int Right() const { return right_; }
  // Sets both thumbs (held within 0..Maximum, left <= right); notify false
  // moves them without the Changed signal.
  void SetRange(int left, int right, bool notify = true);
  void SetColors(int range, int rest);
  int RangeColor() const { return rangeColor_; }
  int RestColor() const { return restColor_; }
  // The slider position under a pixel x of the widget.
  int PositionAt(int x) const;
  QSize sizeHint() const override { return {300, 22}; }

signals:
  void Changed(int left, int right);
  void Pressed(int position);
  void Released();

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  int xOf(int position) const;
  int max_ = 100, left_ = 0, right_ = 100;
  int rangeColor_ = 65280, restColor_ = 128;
  int dragging_ = 0;  // 1 left, 2 right
};

}  // namespace video
