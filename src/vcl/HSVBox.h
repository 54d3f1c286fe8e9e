#pragma once
// THSVBox: a colour chooser of hue, saturation and value. The upper field
// holds saturation (left to right) and value (bottom to top) at the chosen
// hue; the bar below it holds the hue (0..359 degrees, left to right). The
// parts scale with the widget (designed at 300 x 362: a 300 x 300 field, a
// gap of 12 and a 50 high bar).
//
// The box keeps the colour it was given exactly: hue, saturation and value
// are read from it, and only a click or drag in the field or the bar makes a
// new colour from them. Saturation and value are counted 0..99, as the
// colour dialogs count them.
#include <QWidget>

#include "vcl/Controls.h"

namespace vcl {

class THSVBox : public QWidget, public TControlText {
  Q_OBJECT
public:
  explicit THSVBox(QWidget* parent = nullptr);
  QString Caption() const override { return QString(); }
  void SetCaption(const QString&) override {}
  MV_CONTROL_HINT_AND_TAG

  TColor Color() const { return color_; }
  // Sets the colour without telling Changed (the caller knows it).
  void SetColor(TColor c);
  int Hue() const { return hue_; }         // 0..359
  int Saturation() const { return sat_; }  // 0..99
  int Value() const { return val_; }       // 0..99

  // The colour the field or bar shows at a client point (the hover read-out);
  // false outside both.
  bool ColorAt(QPoint p, TColor& c) const;
  QRect FieldRect() const;
  QRect HueBarRect() const;

  QSize sizeHint() const override { return QSize(300, 362); }

  // Hue, saturation and value of a colour as the box counts them.
  static void ColorToHSV(TColor c, int& h, int& s, int& v);
  static TColor HSVToColor(int h, int s, int v);

signals:
  void Changed(vcl::TColor c);           // the user chose a colour
  void Hover(vcl::TColor c);             // the mouse is over a colour (no choice made)
  void MouseDown(Qt::MouseButton b);
  void DoubleClicked();

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;

private:
  enum class Part { None, Field, Bar };
  void pick(QPoint p, Part part);
  QImage field_;  // the field at the current hue, redrawn when the hue or size changes
  int fieldHue_ = -1;
  TColor color_ = clWhite;
  int hue_ = 0, sat_ = 0, val_ = 99;
  Part drag_ = Part::None;
};

}  // namespace vcl
