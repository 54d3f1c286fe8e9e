#pragma once
// Text along a curve: the letters of a line of text set one by one along an
// ellipse, a cosine wave, a vertical or horizontal line or an arc inside a
// box, each turned with the curve (or held at a fixed angle). Used for text
// objects and effect texts whose shape is not "Normal". QtGui only.
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <functional>

// The curve of a shape (TIECurveKind 1..5) inside the box, starting phase
// degrees along it; forward false runs it the other way. Shape 0 (and
// unknown shapes) give a straight line through the middle of the box.
QPainterPath IECurvePath(int shape, const QRectF& box, bool forward, int phase);

// Lays the text along any path: put receives each letter with the transform
// that places its baseline centre on the path (turned with it, or held at
// charRotation + fontAngle degrees). Letters keep their advance; a text
// longer than the path is squeezed to fit it.
void IELayoutTextOnPath(const QPainterPath& path, const QString& text, const QFont& font, int charRotation,
                        double fontAngle, const std::function<void(QChar letter, const QTransform& at)>& put);

// Draws the text along the curve. Letters keep their advance; a text longer
// than the curve is squeezed to fit it. charRotation -1 turns each letter
// with the curve; another value holds every letter at that angle (degrees,
// counter-clockwise) plus fontAngle.
void IEDrawCurvedText(QPainter& p, int shape, const QRectF& box, const QString& text, const QFont& font,
                      const QColor& colour, bool forward, int phase, int charRotation, double fontAngle);
