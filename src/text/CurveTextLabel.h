#pragma once
// The curve text label: one line of text laid along a curve of cubic
// Bezier segments through points that each carry a handle (the point's
// outgoing control point; the incoming one is its mirror). It shows over
// the dialog's picture while the curve is edited (points, handles and handle
// lines, dragged with the mouse inside the label's clamps) and draws the
// text onto any painter, in picture pixels, with the letters placed by the
// shared text-on-path routine (IECurvedText.h).
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QVector>
#include <QWidget>
#include <functional>

#include "vcl/Graphics.h"

struct TCurvePoint {
  double X = 0, Y = 0, XTo = 0, YTo = 0;
  bool operator==(const TCurvePoint& o) const { return X == o.X && Y == o.Y && XTo == o.XTo && YTo == o.YTo; }
};

// The start curve of the curved text.
QVector<TCurvePoint> StartCurve();
// The cubic path through the points (empty with fewer than two).
QPainterPath CurvePath(const QVector<TCurvePoint>& points);

class CurveTextLabel : public QWidget {
  Q_OBJECT
public:
  explicit CurveTextLabel(QWidget* parent = nullptr);

  QVector<TCurvePoint> Points;
  QString Text;
  QFont Font;                 // pixel size in label pixels
  vcl::TColor Color = 65280;  // the text fill
  int BorderWidth = 1;
  vcl::TColor BorderColor = 0;
  bool ShowGuides = false;    // curve, handles and handle lines

  // Draws the text along the curve, scaled by scale (label pixels to the painter's).
  void DrawText(QPainter& p, double scale = 1.0) const;
  // Keeps every coordinate between lo and the width (height) minus 3.
  void Clamp(int lo, int width, int height);
  // The point (index * 2) or handle (index * 2 + 1) under a label position; -1: none.
  int HitTest(QPointF at) const;

  std::function<void()> OnCurvePointSelected;  // a point or handle was dragged

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  int dragged_ = -1;
};
