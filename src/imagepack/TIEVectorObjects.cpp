/*
 * Compares vector objects and works out what the measuring kinds display. IEVObjectMeasureText
 * picks the measure by kind and formats the number from the area, length or angle function. Those
 * read the object's points, except that lines and rulers are measured by their box. Objects with
 * too few points measure 0.
 */
#include "imagepack/TIEVectorObjects.h"

#include <algorithm>
#include <cmath>

// Compares field by field, so a new field of TIEVObject must be added here by hand. Overlay does
// not take part. The bitmap comes last, so pixels are compared only when everything else agrees.
bool TIEVObject::SameContent(const TIEVObject& o) const {
  return Kind == o.Kind && Name == o.Name && Left == o.Left && Top == o.Top && Width == o.Width &&
         Height == o.Height && Points == o.Points && PenColor == o.PenColor && PenWidth == o.PenWidth &&
         PenStyle == o.PenStyle && BrushColor == o.BrushColor && BrushStyle == o.BrushStyle &&
         Transparency == o.Transparency && Text == o.Text && FontName == o.FontName && FontHeight == o.FontHeight &&
         Bold == o.Bold && Italic == o.Italic && Underline == o.Underline && StrikeOut == o.StrikeOut &&
         FontAngle == o.FontAngle && TextAlign == o.TextAlign && TextAutoSize == o.TextAutoSize &&
         AntiAlias == o.AntiAlias && CurveShape == o.CurveShape && CurveForward == o.CurveForward &&
         CurvePhase == o.CurvePhase && CharRotation == o.CharRotation && BeginShape == o.BeginShape &&
         EndShape == o.EndShape && LabelBorder == o.LabelBorder && LabelBrushColor == o.LabelBrushColor &&
         LabelBrushStyle == o.LabelBrushStyle && LabelPosition == o.LabelPosition && BoxHighlight == o.BoxHighlight &&
         SoftShadow == o.SoftShadow && ShadowRadius == o.ShadowRadius && ShadowOffsetX == o.ShadowOffsetX &&
         ShadowOffsetY == o.ShadowOffsetY && ShadowColor == o.ShadowColor &&
         AspectRatioLocked == o.AspectRatioLocked && BitmapBorder == o.BitmapBorder && Style == o.Style &&
         Bitmap.SameContent(o.Bitmap);
}

double IEVObjectArea(const TIEVObject& o) {
  const auto& p = o.Points;
  if (p.size() < 3) return 0;
  double twice = 0;
  for (qsizetype i = 0; i < p.size(); ++i) {
    // The modulo closes the polygon from the last point to the first. A 10 by 10 square sums to
    // 200 and gives 100; the sign depends only on the turning direction.
    const QPointF a = p[i], b = p[(i + 1) % p.size()];
    twice += a.x() * b.y() - b.x() * a.y();
  }
  return std::fabs(twice) / 2;
}

double IEVObjectLength(const TIEVObject& o) {
  // These two kinds run from corner to corner of the box; hypot ignores the sign of a negative
  // width or height.
  if (o.Kind == iekRULER || o.Kind == iekLINE) return std::hypot(o.Width, o.Height);
  double len = 0;
  for (qsizetype i = 1; i < o.Points.size(); ++i)
    len += std::hypot(o.Points[i].x() - o.Points[i - 1].x(), o.Points[i].y() - o.Points[i - 1].y());
  return len;
}

double IEVObjectAngle(const TIEVObject& o) {
  if (o.Points.size() < 3) return 0;
  const QPointF v = o.Points[1], a = o.Points[0] - v, b = o.Points[2] - v;
  if ((a.x() == 0 && a.y() == 0) || (b.x() == 0 && b.y() == 0)) return 0;
  // Cross and dot product give the signed angle at the middle point. (10, 0), (0, 0), (0, 10) has
  // cross 100 and dot 0, so 90 degrees.
  const double d = std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y());
  return std::fabs(d) * 180.0 / M_PI;
}

QString IEVObjectMeasureText(const TIEVObject& o) {
  switch (o.Kind) {
    case iekAREA: return QString::number(std::llround(IEVObjectArea(o))) + QStringLiteral(" px\u00B2");
    case iekLINELEN:
    case iekRULER: return QString::number(IEVObjectLength(o), 'f', 1) + QStringLiteral(" px");
    case iekANGLE: return QString::number(IEVObjectAngle(o), 'f', 1) + QStringLiteral("\u00B0");
    default: return QString();
  }
}

void IEVFitToPoints(TIEVObject& o) {
  // Without points the box stays as it is.
  if (o.Points.isEmpty()) return;
  double x0 = o.Points[0].x(), y0 = o.Points[0].y(), x1 = x0, y1 = y0;
  for (const QPointF& p : o.Points) {
    x0 = std::min(x0, p.x());
    y0 = std::min(y0, p.y());
    x1 = std::max(x1, p.x());
    y1 = std::max(y1, p.y());
  }
  o.Left = x0;
  o.Top = y0;
  o.Width = x1 - x0;
  o.Height = y1 - y0;
}
