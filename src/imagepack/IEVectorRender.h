#pragma once
// The vector renderer: draws shape, line (label), polyline, text and angle
// layers from their description, and the routines that reshape those
// descriptions (fitting a label or a text to its content, simplifying a
// polyline, turning a layer into a polyline).
//
// Drawing goes through QPainter on a QImage (QtGui only, no widget), so the
// composite, merges, thumbnails and conversions all see the same pixels; it
// is safe on any thread. A drawing is at most IEMaxDrawingSide pixels a side
// and IEMaxDrawingPixels in all: larger ones are refused with a message
// instead of allocating without bound. Text needs the font database, so a
// program that draws text layers has a QGuiApplication (offscreen will do).
#include <QBrush>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"

constexpr int IEMaxDrawingSide = 16384;
constexpr long long IEMaxDrawingPixels = 1LL << 26;

// True when a drawing of that size may be made; otherwise *error says why.
bool IEDrawingSizeOk(long long width, long long height, QString* error = nullptr);

// The layer's kind drawn at scale times its Width x Height: 24-bit with
// alpha, transparent where nothing is drawn. Image layers and sizes that
// are too large or empty give an empty bitmap (*error is set for the latter).
// Effects other than the kind's own fill and border are not drawn here
// (see IEEffects.h).
TIEBitmap IERenderVectorLayer(const TIELayer& layer, double scale = 1.0, QString* error = nullptr);

// The shape at a line's end (TIELineEndShape) as a filled path: tip is the
// end point, dir the unit direction pointing away from the line.
QPainterPath IELineEndPath(int kind, QPointF tip, QPointF dir, double size, double lineWidth);

// The brush of a fill gradient (TIEGradientDir) over r from c1 to c2, as
// the layers' fills draw it.
QBrush IEGradientBrush(const QRectF& r, int dir, const QColor& c1, const QColor& c2);

// Font pixel size of a point size (fonts are set in points at 96 pixels per inch).
int IEFontPixelSize(double points);

// The line of a line layer in layer pixels: Points 0 and 1, or the box's
// diagonal when they are missing.
QPointF IELineStart(const TIELayer& layer);
QPointF IELineEnd(const TIELayer& layer);
// Length of the line in picture pixels, and as the label of a measuring
// line shows it in its unit ("12.70 mm"; pixels without decimals).
double IELineLength(const TIELayer& layer);
QString IERulerText(double pixels, int unit, int dpi);
// Name of a measuring unit as the unit lists show it ("Pixels", "Inches", ...).
QString IERulerUnitName(int unit);

// Size to fit: a line layer's box becomes the bounds of its line, ends and
// label (the points keep their place on the picture); a text layer with
// AutoSize takes the size of its text. Other layers are left alone.
void IEFitVectorLayer(TIELayer& layer);

// Polylines with more than 5 points lose half of them (those that change
// the outline least go first); false when nothing changed.
bool IESimplifyPolyline(TIELayer& layer);
// The polyline's points become the outline of a shape (closed).
void IEShapeToPolygon(TIELayer& layer, int shape, int modifier = 8);
// Turns a shape, line, text or angle layer into a polyline of its outline,
// keeping box, effects and colours; false for image and polyline layers.
bool IEVectorToPolyline(TIELayer& layer);
