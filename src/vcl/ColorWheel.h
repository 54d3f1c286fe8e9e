#pragma once
// The colour wheel of the colour frame and fill colour windows: a hue ring
// between round(0.7 r) and round(0.9 r) around the centre (hue clockwise
// from the top, 4.25 levels per degree) and a saturation/brightness square
// for one hue from round(0.52 r) to round(1.48 r) (pure hue top left, white
// top right, black at the bottom). A press in the ring picks its hue and
// repaints the square for it; a press in the square (bounds included) picks
// its pixel; moving with the left button held keeps picking.
#include <QCursor>
#include <QImage>
#include <QWidget>

#include "vcl/Graphics.h"

namespace vcl {

// The hue angle of a pixel around the centre (r, r), in degrees.
double WheelAngle(int x, int y, int r);
// The pure hue of an angle (0..360).
TColor WheelHue(double h);
// The shade of a hue at a pixel of the square; only inside it.
TColor WheelShade(TColor hue, int x, int y, int r);
bool InWheelRing(int x, int y, int r);
bool InWheelSquare(int x, int y, int r);
// The whole wheel picture (side 2 r), the square for hue.
QImage PaintWheel(int r, TColor hue, TColor background);

class TColorWheel : public QWidget {
  Q_OBJECT
public:
  explicit TColorWheel(QWidget* parent = nullptr, int side = 146, TColor background = RGBColor(0x40, 0x80, 0x80));
  int Radius() const { return r_; }
  // The square shows this hue's shades.
  void SetHue(TColor hue);
  TColor Hue() const { return hue_; }
  const QImage& Picture() const { return img_; }
  // What a press or a drag at a wheel pixel picks; false outside ring and square.
  bool PickAt(QPoint at, Qt::MouseButton button, bool press);
  // The pointer over ring and square (a window's colour-picking pointer).
  void SetPickCursor(const QCursor& c) { pickCursor_ = c; }

signals:
  void Picked(vcl::TColor colour, Qt::MouseButton button);
  void Hovered(vcl::TColor colour);

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

private:
  int r_;
  TColor background_;
  TColor hue_ = RGBColor(255, 0, 0);
  QImage img_;
  QCursor pickCursor_{Qt::PointingHandCursor};
};

}  // namespace vcl
