#pragma once
// Vector objects of a canvas: rectangles, ellipses, lines with arrows,
// labels, rulers, angle and area measurements, text boxes, memos and bitmap
// objects, in picture coordinates, drawn over the picture until they are
// merged into it. The canvas (TImageEnVect) shows and edits them; the
// layered file format stores them. Values only: no widget here.
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QtCore/qnamespace.h>
#include <cstdint>
#include <vector>

#include "imagepack/TIEBitmap.h"

// The numbers are stored in files: new kinds go at the end.
enum TIEVObjectKind {
  iekNONE = 0, iekLINE, iekBOX, iekELLIPSE, iekBITMAP, iekTEXT, iekMEMO,
  iekLINELABEL, iekRULER, iekANGLE, iekPOLYLINE,
  iekAREA,     // a closed polygon showing its area in pixel²
  iekLINELEN,  // an open polyline showing its length in pixels
  iekKindCount
};
// Kinds drawn point by point (Points), one click each.
inline bool IEIsPointKind(int k) { return k == iekPOLYLINE || k == iekANGLE || k == iekAREA || k == iekLINELEN; }

// Shape of a text box's line of text: "Normal", "Ellipse", "Cosine",
// "Vertical", "Horizontal", "Arc".
enum TIECurveKind { iecNone = 0, iecEllipse, iecCosine, iecVertical, iecHorizontal, iecArc, iecCount };
// Ends of lines and labels: "nothing", "inner", "outer" arrow.
enum TIEVArrowShape { ieaNone = 0, ieaInner, ieaOuter, ieaCount };
// Border of label objects: "Ohne", "Rechteck", "Rundrechteck", "Ellipse".
enum TIELabelBorder { ielbNone = 0, ielbRectangle, ielbRoundRect, ielbEllipse, ielbCount };

// Style flags of an object (a set).
enum TIEVStyle : uint32_t { ievsSelectable = 1, ievsMoveable = 2, ievsSizeable = 4, ievsVisible = 8 };
constexpr uint32_t ievsAll = ievsSelectable | ievsMoveable | ievsSizeable | ievsVisible;

struct TIEVObject {
  TIEVObjectKind Kind = iekBOX;
  QString Name;
  // Picture coordinates. For a line the start is (Left, Top) and the end
  // (Left + Width, Top + Height): width and height may be negative.
  double Left = 0, Top = 0, Width = 0, Height = 0;
  QVector<QPointF> Points;  // polylines, areas and angles, in picture coordinates
  uint32_t PenColor = 0x000000;  // 0x00BBGGRR
  int PenWidth = 1;
  Qt::PenStyle PenStyle = Qt::SolidLine;
  uint32_t BrushColor = 0xFFFFFF;
  Qt::BrushStyle BrushStyle = Qt::NoBrush;  // no brush = clear
  int Transparency = 255;                   // 0 clear .. 255 opaque
  QString Text;  // text boxes; memos keep their formatted text as HTML
  QString FontName = QStringLiteral("DejaVu Sans");
  int FontHeight = 12;  // pixels of the picture
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  double FontAngle = 0;  // degrees
  Qt::Alignment TextAlign = Qt::AlignLeft;
  bool TextAutoSize = false;
  bool AntiAlias = true;
  // Text along a curve.
  int CurveShape = iecNone;
  bool CurveForward = true;
  int CurvePhase = 0;
  int CharRotation = -1;  // degrees; -1 turns each letter with the curve
  // Lines and labels.
  int BeginShape = ieaNone, EndShape = ieaNone;
  int LabelBorder = ielbNone;
  uint32_t LabelBrushColor = 0xFFFFFF;
  Qt::BrushStyle LabelBrushStyle = Qt::SolidPattern;
  int LabelPosition = 0;  // 0 at the beginning, 1 at the end
  bool BoxHighlight = false;
  // Soft shadow.
  bool SoftShadow = false;
  int ShadowRadius = 3;
  int ShadowOffsetX = 0, ShadowOffsetY = 0;
  uint32_t ShadowColor = 0x000000;
  bool AspectRatioLocked = false;
  bool BitmapBorder = false;
  uint32_t Style = ievsAll;
  // A tool's marker drawn over the picture (the brush outline): never merged
  // into the pixels, never saved, and no object of the picture.
  bool Overlay = false;
  TIEBitmap Bitmap;  // iekBITMAP
  QRectF Rect() const { return QRectF(Left, Top, Width, Height).normalized(); }
  // Same description and pixels.
  bool SameContent(const TIEVObject& o) const;
};

using TIEVObjectList = std::vector<TIEVObject>;

// The measures the measuring objects show, in picture pixels: the area a
// polygon encloses (shoelace formula, whatever its turning), the length of a
// polyline or a line (ruler), the angle at an angle's middle point in degrees
// (0..180), and the text shown beside the object ("1234 px²", "56.3 px",
// "45.0°"; empty for kinds that measure nothing).
double IEVObjectArea(const TIEVObject& o);
double IEVObjectLength(const TIEVObject& o);
double IEVObjectAngle(const TIEVObject& o);
QString IEVObjectMeasureText(const TIEVObject& o);
// A point object's box becomes the bounds of its points.
void IEVFitToPoints(TIEVObject& o);
