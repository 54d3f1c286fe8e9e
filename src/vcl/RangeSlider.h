#pragma once
// TAdvRangeSlider: a track with two thumbs that mark a range (a start and an
// end column, a black and a white point, the edges of a colour range). The
// thumbs never cross: the left one stays at or below the right one. Its
// caption is the format of the value label drawn above the track ("PosLeft:
// %d  PosRight: %d": the first %d is the left position, the second the
// right one, "%%" a percent sign); an empty caption draws no label.
//
// Changed fires on every change of a position, also one the program makes,
// and says which thumb moved. A right click puts both thumbs back to their
// default positions (the dialogs' convention for sliders) unless
// ResetOnRightClick is off; MouseDown is told first, with the button.
#include <QWidget>

#include "vcl/Controls.h"

namespace vcl {

class TAdvRangeSlider : public QWidget, public TControlText {
  Q_OBJECT
public:
  enum class TThumb { Left, Right };
  Q_ENUM(TThumb)

  explicit TAdvRangeSlider(QWidget* parent = nullptr, int min = 0, int max = 100, int left = 0, int right = 100);
  QString Caption() const override { return format_; }
  void SetCaption(const QString& c) override;
  MV_CONTROL_HINT_AND_TAG

  int Min() const { return min_; }
  int Max() const { return max_; }
  // A range whose ends are swapped is put in order; the thumbs are held inside it.
  void SetRange(int min, int max);
  void SetMin(int min) { SetRange(min, max_); }
  void SetMax(int max) { SetRange(min_, max); }
  int PositionLeft() const { return left_; }
  int PositionRight() const { return right_; }
  // Held to Min..Max and to the other thumb.
  void SetPositionLeft(int p);
  void SetPositionRight(int p);
  void SetPositions(int left, int right);
  int DefaultLeft() const { return defLeft_; }
  int DefaultRight() const { return defRight_; }
  void SetDefaults(int left, int right) {
    defLeft_ = left;
    defRight_ = right;
  }
  bool ResetOnRightClick = true;

  // The value label as drawn now.
  QString LabelText() const;
  // Client x of a position on the track, and the position at a client x.
  int PositionToX(int p) const;
  int XToPosition(int x) const;
  // The thumb a press at client x takes: the nearer one; between coinciding
  // thumbs the side of the press decides.
  TThumb ThumbAt(int x) const;

  QSize sizeHint() const override;

signals:
  void Changed(vcl::TAdvRangeSlider::TThumb moved);
  void MouseDown(Qt::MouseButton button);
  void Released();

protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void move(TThumb t, int p);
  int trackTop() const;
  static constexpr int kThumbWidth = 10;
  QString format_;
  int min_, max_, left_, right_;
  int defLeft_, defRight_;
  bool dragging_ = false;
  TThumb dragThumb_ = TThumb::Left;
  TThumb focusThumb_ = TThumb::Left;
};

}  // namespace vcl
