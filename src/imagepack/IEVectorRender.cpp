/*
 * Draws shape, text, line, polyline and angle layers with QPainter into a new transparent bitmap,
 * and edits such layers: fits their box, thins their points or turns them into polylines. Points
 * are stored as shares of the layer's width and height; drawing and measuring turn them into layer
 * pixels, and the painter's scale does the zoom. Plain text and labels become outlines that serve
 * for both measuring and drawing. A line's parts are likewise built in one place for drawing and
 * for its bounds, so a fitted box follows what is drawn.
 */
#include "imagepack/IEVectorRender.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTextDocument>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

#include "imagepack/IEShapes.h"
#include "vcl/Numbers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The low byte is red: 0xFF8000 gives red 0, green 128 and blue 255.
QColor toQ(uint32_t c, int alpha = 255) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), std::clamp(alpha, 0, 255));
}
bool isColor(uint32_t c) { return c != IEColorNone; }

// QTransform applies the last call to a point first, so the path is scaled and then moved: (0.5,
// 1) in a 100 x 40 box at (10, 20) lands on (60, 60).
QPainterPath mapToRect(const QPainterPath& unit, const QRectF& r) {
  QTransform t;
  t.translate(r.x(), r.y());
  t.scale(r.width(), r.height());
  QPainterPath p = t.map(unit);
  p.setFillRule(unit.fillRule());
  return p;
}

// The gradient directions of fills: from c1 to c2 along the direction, the
// "center" kinds from c1 at both edges to c2 in the middle, the edge kinds
// from c2 at that edge to c1 at the opposite one, the corner kinds from c2 at
// that corner round to c1 at the box's diagonal.
QBrush gradientBrush(const QRectF& r, int dir, const QColor& c1, const QColor& c2) {
  // With the diagonal as radius, c1 is reached exactly at the opposite corner; a 30 x 40 box gives
  // 50.
  const double reach = std::hypot(r.width(), r.height());
  auto corner = [&](QPointF at) {
    QRadialGradient g(at, reach);
    g.setColorAt(0, c2);
    g.setColorAt(1, c1);
    return QBrush(g);
  };
  QLinearGradient g;
  switch (dir) {
    case gpgHorizontal:
    case gpgHorzCenter: g = QLinearGradient(r.left(), 0, r.right(), 0); break;
    case gpgVertical:
    case gpgVertCenter: g = QLinearGradient(0, r.top(), 0, r.bottom()); break;
    case gpgDiagonal:
    case gpgDiagCenter: g = QLinearGradient(r.topLeft(), r.bottomRight()); break;
    case gpgDiagonal2:
    case gpgDiagCenter2: g = QLinearGradient(r.bottomLeft(), r.topRight()); break;
    // The edge kinds differ only in where the line starts. This one runs from right to left, so
    // the shared stops below put c2 on the left edge.
    case gpgLeft: g = QLinearGradient(r.right(), 0, r.left(), 0); break;
    case gpgRight: g = QLinearGradient(r.left(), 0, r.right(), 0); break;
    case gpgTop: g = QLinearGradient(0, r.bottom(), 0, r.top()); break;
    case gpgBottom: g = QLinearGradient(0, r.top(), 0, r.bottom()); break;
    case gpgTopLeft: return corner(r.topLeft());
    case gpgTopRight: return corner(r.topRight());
    case gpgBottomLeft: return corner(r.bottomLeft());
    case gpgBottomRight: return corner(r.bottomRight());
    // No gradient, or an unknown number, gives plain c1.
    default: return QBrush(c1);
  }
  if (dir == gpgHorzCenter || dir == gpgVertCenter || dir == gpgDiagCenter || dir == gpgDiagCenter2) {
    g.setColorAt(0, c1);
    g.setColorAt(0.5, c2);
    g.setColorAt(1, c1);
  } else {
    g.setColorAt(0, c1);
    g.setColorAt(1, c2);
  }
  return QBrush(g);
}

// A missing second colour falls back to a solid fill. Callers test the brush's style for
// Qt::NoBrush before they fill.
QBrush fillBrush(const TIELayerEffects& fx, const QRectF& r) {
  if (!isColor(fx.FillColor)) return Qt::NoBrush;
  if (fx.FillGradient == gpgNone || !isColor(fx.FillColor2)) return QBrush(toQ(fx.FillColor));
  return gradientBrush(r, fx.FillGradient, toQ(fx.FillColor), toQ(fx.FillColor2));
}

// Without a border colour the width counts as 0 whatever is stored. Drawing, padding and fitting
// all ask here, so they agree on the room a border takes.
double borderWidth(const TIELayerEffects& fx) { return isColor(fx.BorderColor) ? std::max(0, fx.BorderWidth) : 0.0; }

QPen borderPen(const TIELayerEffects& fx) {
  const double bw = borderWidth(fx);
  if (bw <= 0) return Qt::NoPen;
  QPen pen(toQ(fx.BorderColor), bw);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// Stored styles 0..4 become Qt's 1..5, so 0 is a solid line and Qt::NoPen (0) cannot come out; 9
// is held to 5.
Qt::PenStyle lineStyle(int s) { return Qt::PenStyle(std::clamp(s, 0, 4) + 1); }

// A shape of the table inside r, filled and bordered with the layer's effects.
void drawFramedShape(QPainter& p, int shape, int modifier, const QRectF& r, const TIELayerEffects& fx) {
  const double bw = borderWidth(fx);
  // A stroke lies half on each side of its path. With a border of 4 in a box 100 wide the path
  // runs from 2 to 98, and the stroke's outer edge from 0 to 100.
  const QRectF inner = r.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  if (inner.width() <= 0 || inner.height() <= 0) return;
  const QPainterPath path = mapToRect(IEShapePath(shape, modifier), inner);
  const QBrush brush = fillBrush(fx, inner);
  if (brush.style() != Qt::NoBrush) p.fillPath(path, brush);
  if (bw > 0) p.strokePath(path, borderPen(fx));
}

// The size is in pixels, not points, so it does not depend on the paint device's resolution.
// Underline is left to the callers, as plain and rich text produce it differently.
QFont layerFont(const TIEVectorData& v, int pixelSize) {
  QFont f(v.FontName);
  f.setPixelSize(std::max(1, pixelSize));
  f.setBold(v.Bold);
  f.setItalic(v.Italic);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// ---- plain text as outlines ----

struct Laid {
  QPainterPath path;  // glyphs, block origin at (0, 0)
  double width = 0, height = 0;
};

// Lays the text out in lines (wrapped at wrapWidth when it is positive)
// and aligns each line inside a block of blockWidth.
Laid layoutText(const QString& text, const QFont& font, double wrapWidth, double blockWidth, int align, bool underline) {
  struct Line {
    QString text;
    double width, baseline;
  };
  std::vector<Line> lines;
  double y = 0, widest = 0;
  QTextOption opt;
  opt.setWrapMode(wrapWidth > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  // Each paragraph gets its own QTextLayout, but y runs on through all of them, so baselines count
  // from the top of the block.
  for (const QString& par : text.split(QLatin1Char('\n'))) {
    QTextLayout tl(par, font);
    tl.setTextOption(opt);
    tl.beginLayout();
    for (;;) {
      QTextLine line = tl.createLine();
      if (!line.isValid()) break;
      // Without wrapping the line is made practically endless; the real width then comes from
      // naturalTextWidth.
      line.setLineWidth(wrapWidth > 0 ? wrapWidth : 1e7);
      lines.push_back({par.mid(line.textStart(), line.textLength()), line.naturalTextWidth(), y + line.ascent()});
      widest = std::max(widest, line.naturalTextWidth());
      y += line.height();
    }
    tl.endLayout();
  }
  Laid out;
  out.width = widest;
  out.height = y;
  // Without a block width the widest line sets it, so alignment moves only shorter lines: with
  // widths 80 and 50, right alignment starts the second at 30 and centring at 15.
  const double block = blockWidth > 0 ? blockWidth : widest;
  // The underline is added as a rectangle below; addText would draw a second one for an underlined
  // font.
  QFont plain = font;
  plain.setUnderline(false);
  const QFontMetricsF fm(font);
  for (const Line& l : lines) {
    double x = 0;
    if (align == iejRight) x = block - l.width;
    else if (align == iejCenter) x = (block - l.width) / 2;
    out.path.addText(QPointF(x, l.baseline), plain, l.text);
    if (underline && l.width > 0)
      out.path.addRect(QRectF(x, l.baseline + fm.underlinePos(), l.width, std::max(1.0, fm.lineWidth())));
  }
  return out;
}

// Where the text of a text layer sits: the border shape's text box inside
// the layer's box, moved by the offsets.
QRectF textArea(const TIELayer& l, const QRectF& box) {
  const TIEVectorData& v = l.Vector();
  // IEFitVectorLayer adds the same border + 2 on each side, so the two must change together.
  const double bw = borderWidth(l.Effects), pad = bw + 2;
  const QRectF tb = IEShapeTextBox(v.BorderShape);
  QRectF r(box.x() + tb.x() * box.width(), box.y() + tb.y() * box.height(), tb.width() * box.width(),
           tb.height() * box.height());
  r = r.adjusted(pad, pad, -pad, -pad);
  // Offsets are shares of the whole box, not of the text area: 0.25 in a box 200 wide moves the
  // text 50 to the right.
  return r.translated(std::clamp(v.TextOffsetX, -1.0, 1.0) * box.width(), std::clamp(v.TextOffsetY, -1.0, 1.0) * box.height());
}

// The transparency values are used as alpha, so 255 is opaque and 0 invisible. Each end of a
// gradient has its own.
QBrush textBrush(const TIEVectorData& v, const QRectF& r) {
  const QColor c1 = toQ(v.FontColor, v.TextFillTransparency);
  if (v.TextFillGradient == gpgNone) return QBrush(c1);
  return gradientBrush(r, v.TextFillGradient, c1, toQ(v.TextFillColor2, v.TextFillTransparency2));
}

// Text higher than its area starts above it unless it is laid out at the top: 80 in an area of 50
// starts 30 higher at the bottom layout and 15 higher when centred.
double layoutTop(int layout, const QRectF& area, double height) {
  if (layout == ietlBottom) return area.bottom() - height;
  if (layout == ietlCenter) return area.top() + (area.height() - height) / 2;
  return area.top();
}

void drawRichText(QPainter& p, const TIELayer& l, const QRectF& area) {
  const TIEVectorData& v = l.Vector();
  QTextDocument doc;
  doc.setDocumentMargin(0);
  QFont f = layerFont(v, IEFontPixelSize(v.FontSize));
  f.setUnderline(v.Underline);
  doc.setDefaultFont(f);
  QTextOption opt;
  opt.setAlignment(v.Alignment == iejRight ? Qt::AlignRight : v.Alignment == iejCenter ? Qt::AlignHCenter
                                                                                      : Qt::AlignLeft);
  doc.setDefaultTextOption(opt);
  doc.setHtml(v.Text);
  // A width of -1 lets QTextDocument lay out without a wrapping limit.
  doc.setTextWidth(v.WordWrap ? area.width() : -1);
  const QSizeF size = doc.size();
  // Half a pixel of tolerance keeps rounding from hiding text that fits. In the other overflow
  // modes the text is cut by the clip below.
  if (v.TextOverflow == ieoHide && (size.height() > area.height() + 0.5 || size.width() > area.width() + 0.5)) return;
  p.save();
  // The clip is set before the translate because area is in the layer's coordinates, not the
  // document's.
  p.setClipRect(area, Qt::IntersectClip);
  p.translate(area.left(), layoutTop(v.TextLayout, area, size.height()));
  QAbstractTextDocumentLayout::PaintContext ctx;
  // This colour serves text for which the HTML sets none.
  ctx.palette.setColor(QPalette::Text, toQ(v.FontColor, v.TextFillTransparency));
  doc.documentLayout()->draw(&p, ctx);
  p.restore();
}

void drawPlainText(QPainter& p, const TIELayer& l, const QRectF& area) {
  const TIEVectorData& v = l.Vector();
  if (v.Text.isEmpty() || area.width() <= 0 || area.height() <= 0) return;
  int px = IEFontPixelSize(v.FontSize);
  const double wrap = v.WordWrap ? area.width() : 0;
  // px is captured by reference, so every further call lays the text out at the size reached so
  // far.
  auto lay = [&] { return layoutText(v.Text, layerFont(v, px), wrap, area.width(), v.Alignment, v.Underline); };
  Laid t = lay();
  auto overflows = [&] { return t.height > area.height() + 0.5 || t.width > area.width() + 0.5; };
  if (overflows()) {
    if (v.TextOverflow == ieoHide) return;
    if (v.TextOverflow == ieoShrink)
      while (overflows() && px > 1) {
        // Shrinks by a tenth, at least one pixel, and lays out again since the wrapping changes
        // too: 40, 36, 33, 30. At 1 pixel it stops, and what still overflows is clipped.
        px = std::max(1, px - std::max(1, px / 10));
        t = lay();
      }
  }
  const QPainterPath path = t.path.translated(area.left(), layoutTop(v.TextLayout, area, t.height));
  p.save();
  // Widened by the outline's width, so that the outer half of the stroke is not cut off at the
  // edge of the area.
  p.setClipRect(area.adjusted(-v.TextOutlineWidth, -v.TextOutlineWidth, v.TextOutlineWidth, v.TextOutlineWidth),
                Qt::IntersectClip);
  // A gradient spans the text's own bounds, not the text area. The outline follows the fill and so
  // covers its edge.
  if (v.TextFillTransparency > 0 || v.TextFillTransparency2 > 0) p.fillPath(path, textBrush(v, path.boundingRect()));
  if (v.TextOutlineWidth > 0) {
    QPen pen(toQ(v.TextOutlineColor), std::min(v.TextOutlineWidth, 250));
    pen.setJoinStyle(v.TextOutlineJoin == ieljRound ? Qt::RoundJoin
                     : v.TextOutlineJoin == ieljBevel ? Qt::BevelJoin : Qt::MiterJoin);
    p.strokePath(path, pen);
  }
  p.restore();
}

// The frame is drawn first so that the text lies on top of it. IEVectorToPolyline uses the same
// fixed modifier 8 for border shapes.
void drawText(QPainter& p, const TIELayer& l, const QRectF& box) {
  drawFramedShape(p, l.Vector().BorderShape, 8, box, l.Effects);
  const QRectF area = textArea(l, box);
  if (l.Vector().IsRichText) drawRichText(p, l, area);
  else drawPlainText(p, l, area);
}

// ---- lines, their ends and labels ----

QPointF pointAt(const TIELayer& l, int i, QPointF fallback) {
  // A point not stored takes the fallback, also a share of the layer's size: (0.5, 1) on a 200 x
  // 80 layer is (100, 80). The layer's position is not added.
  const auto& pts = l.Vector().Points;
  const QPointF f = i < pts.size() ? pts[i] : fallback;
  return QPointF(f.x() * std::max(1, l.Width), f.y() * std::max(1, l.Height));
}

// Two equal points have no direction; pointing right instead avoids a division by zero and still
// gives line ends a usable axis.
QPointF unit(QPointF d) {
  const double n = std::hypot(d.x(), d.y());
  return n > 0 ? d / n : QPointF(1, 0);
}

struct Label {
  bool shown = false;
  QString text;
  QPointF centre;
  QSizeF size;        // the label's box
  double angle = 0;   // degrees, clockwise on the picture (y down)
  bool framed = false;  // drawn inside its border shape
  QRectF Box() const { return QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()); }
  // The upright box around the rotated label: 40 x 20 turned by 90 degrees gives 20 x 40. The
  // order of move and turn must match drawLabel, or the bounds miss the drawn label.
  QRectF Bounds() const {
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angle);
    return t.mapRect(Box());
  }
};

// A ruler line ignores its stored text and shows its current length.
QString labelText(const TIELayer& l) {
  const TIEVectorData& v = l.Vector();
  return v.RulerMode ? IERulerText(IELineLength(l), v.RulerUnit, v.RulerDpi) : v.Text;
}

Label labelOf(const TIELayer& l, QPointF a, QPointF b) {
  const TIEVectorData& v = l.Vector();
  Label lab;
  lab.text = labelText(l);
  if (v.LabelPosition == ielpNone || lab.text.isEmpty()) return lab;
  lab.shown = true;
  const QFont f = layerFont(v, IEFontPixelSize(v.FontSize));
  const Laid t = layoutText(lab.text, f, 0, 0, v.Alignment, v.Underline);
  lab.framed = v.LabelPosition == ielpStart || v.LabelPosition == ielpEnd;
  const double pad = 4 + (lab.framed ? borderWidth(l.Effects) : 0);
  QSizeF s(t.width + 2 * pad, t.height + 2 * pad);
  if (lab.framed) {
    const QRectF tb = IEShapeTextBox(v.LabelShape);
    // Enlarged so that the padded text still fits the shape's text box: 60 wide in a text box of
    // 0.5 makes the label 120 wide.
    s = QSizeF(s.width() / tb.width(), s.height() / tb.height());
  }
  lab.size = s;
  const QPointF mid = (a + b) / 2;
  const double gap = s.height() / 2 + std::max(0, v.LineWidth) / 2.0 + 2;
  switch (v.LabelPosition) {
    case ielpStart: lab.centre = a; break;
    case ielpEnd: lab.centre = b; break;
    case ielpAbove: lab.centre = mid - QPointF(0, gap); break;
    case ielpBelow: lab.centre = mid + QPointF(0, gap); break;
    default: {  // along the line, kept readable (never upside down)
      // Angles end up above -90 and at most 90. A line going 100 left and 100 down gives 135,
      // which is turned to -45.
      double deg = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / kPi;
      if (deg > 90) deg -= 180;
      if (deg <= -90) deg += 180;
      lab.angle = deg;
      const double r = deg * kPi / 180;
      // Taken from the corrected angle, so "above" is the side of the label's top whichever way
      // the line was drawn. At 0 degrees it is (0, -1), up on the picture.
      const QPointF up(std::sin(r), -std::cos(r));
      lab.centre = mid + up * (v.LabelPosition == ielpAutoAbove ? gap : -gap);
      break;
    }
  }
  return lab;
}

void drawLabel(QPainter& p, const TIELayer& l, const Label& lab) {
  const TIEVectorData& v = l.Vector();
  p.save();
  p.translate(lab.centre);
  p.rotate(lab.angle);
  const QRectF box = lab.Box();
  if (lab.framed) drawFramedShape(p, v.LabelShape, 8, box, l.Effects);
  const QFont f = layerFont(v, IEFontPixelSize(v.FontSize));
  // The arguments must be those labelOf measured with, or the text no longer matches the box.
  const Laid t = layoutText(lab.text, f, 0, 0, v.Alignment, v.Underline);
  p.fillPath(t.path.translated(-t.width / 2, -t.height / 2), toQ(v.FontColor));
  p.restore();
}

// Everything drawLine paints besides the stroke, in layer pixels. lineBounds reads the same parts,
// so a new kind of ornament belongs here to be counted in the box.
struct LineParts {
  QPointF a, b;
  QPainterPath startShape, endShape, ticks;
  Label label;
};

LineParts lineParts(const TIELayer& l) {
  const TIEVectorData& v = l.Vector();
  LineParts parts;
  parts.a = IELineStart(l);
  parts.b = IELineEnd(l);
  const QPointF dir = unit(parts.b - parts.a);
  const double size = std::clamp(v.LineEndSize, 1, 100), lw = std::max(0, v.LineWidth);
  // The direction passed must point away from the line, hence -dir at the start and dir at the
  // end.
  parts.startShape = IELineEndPath(v.StartShape, parts.a, -dir, size, lw);
  parts.endShape = IELineEndPath(v.EndShape, parts.b, dir, size, lw);
  if (v.RulerMode) {  // a measuring line has ticks across both ends
    parts.ticks = IELineEndPath(ieesBar, parts.a, -dir, 12, 1);
    parts.ticks.addPath(IELineEndPath(ieesBar, parts.b, dir, 12, 1));
  }
  parts.label = labelOf(l, parts.a, parts.b);
  return parts;
}

void drawLine(QPainter& p, const TIELayer& l) {
  const TIEVectorData& v = l.Vector();
  const LineParts parts = lineParts(l);
  if (v.LineWidth > 0) {
    // Flat caps stop the stroke exactly at its two points. With width 0 the stroke is left out,
    // but ends, ticks and label are still drawn.
    QPen pen(toQ(v.LineColor), std::min(v.LineWidth, 1000), lineStyle(v.LineStyle), Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(parts.a, parts.b);
    p.setPen(Qt::NoPen);
  }
  const QColor ends = toQ(v.LineEndColor);
  if (!parts.startShape.isEmpty()) p.fillPath(parts.startShape, ends);
  if (!parts.endShape.isEmpty()) p.fillPath(parts.endShape, ends);
  if (!parts.ticks.isEmpty()) p.fillPath(parts.ticks, toQ(v.LineColor));
  if (parts.label.shown) drawLabel(p, l, parts.label);
}

QRectF lineBounds(const TIELayer& l) {
  const LineParts parts = lineParts(l);
  // At least half a pixel on each side, so a level or upright line still has an area. From (10,
  // 50) to (110, 50) at width 4 the box starts at (8, 48) and is 104 x 4.
  const double half = std::max(1, l.Vector().LineWidth) / 2.0;
  QRectF r = QRectF(parts.a, parts.b).normalized().adjusted(-half, -half, half, half);
  for (const QPainterPath* s : {&parts.startShape, &parts.endShape, &parts.ticks})
    if (!s->isEmpty()) r = r.united(s->boundingRect());
  if (parts.label.shown) r = r.united(parts.label.Bounds());
  return r;
}

// ---- polylines and angles ----

QPolygonF polylinePoints(const TIELayer& l, double inset) {
  const double w = std::max(1, l.Width), h = std::max(1, l.Height);
  // Points are squeezed into the box less half the line width on each side: with inset 5 in a
  // width of 100, shares 0 and 1 land on 5 and 95. A line wider than the box collapses them to one
  // coordinate.
  const double iw = std::max(0.0, w - 2 * inset), ih = std::max(0.0, h - 2 * inset);
  QPolygonF poly;
  for (const QPointF& f : l.Vector().Points) poly << QPointF(inset + f.x() * iw, inset + f.y() * ih);
  return poly;
}

void drawPolyline(QPainter& p, const TIELayer& l, const QRectF& box) {
  const TIEVectorData& v = l.Vector();
  const double lw = std::max(0, std::min(v.LineWidth, 1000));
  const QPolygonF poly = polylinePoints(l, lw / 2);
  if (poly.size() < 2) return;
  QPainterPath path;
  path.addPolygon(poly);
  if (v.Closed) path.closeSubpath();
  if (v.Closed) {
    // Only closed polylines are filled, and a gradient spans the whole layer box, not the
    // outline's bounds.
    const QBrush b = fillBrush(l.Effects, box);
    if (b.style() != Qt::NoBrush) p.fillPath(path, b);
  }
  if (lw > 0) {
    QPen pen(toQ(v.LineColor), lw, lineStyle(v.LineStyle));
    pen.setJoinStyle(Qt::MiterJoin);
    p.strokePath(path, pen);
  }
}

void drawAngle(QPainter& p, const TIELayer& l) {
  const TIEVectorData& v = l.Vector();
  // Point 1 is the corner; points 0 and 2 are the ends of the two arms.
  const QPointF a = pointAt(l, 0, QPointF(1, 0)), c = pointAt(l, 1, QPointF(0, 1)), b = pointAt(l, 2, QPointF(1, 1));
  const double lw = std::max(1, std::min(v.LineWidth, 1000));
  p.setPen(QPen(toQ(v.LineColor), lw, lineStyle(v.LineStyle)));
  p.drawLine(c, a);
  p.drawLine(c, b);
  // The y difference is negated because Qt counts arc angles counter-clockwise while y runs down.
  // The fallback points on a square layer give 45 and 0 degrees, so the label reads 45.0.
  const double a1 = std::atan2(-(a.y() - c.y()), a.x() - c.x()) * 180 / kPi;
  const double a2 = std::atan2(-(b.y() - c.y()), b.x() - c.x()) * 180 / kPi;
  // Brought into -180..180 to measure the shorter way round: 170 and -170 differ by -340, which
  // becomes 20.
  double sweep = a2 - a1;
  while (sweep > 180) sweep -= 360;
  while (sweep < -180) sweep += 360;
  const double r = 20;
  QPainterPath arc;
  // Without this move arcTo would join the arc to the path's origin with a straight line.
  arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), a1);
  arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), a1, sweep);
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);
  const QString text = QString::number(std::fabs(sweep), 'f', 1) + QChar(0x00B0);
  const QFont f = layerFont(v, IEFontPixelSize(v.FontSize));
  const Laid t = layoutText(text, f, 0, 0, iejLeft, false);
  const double mid = (a1 + sweep / 2) * kPi / 180;
  // The text stays level, so half its width is added to clear the arc: a text 40 wide is centred
  // 20 + 6 + 20 = 46 from the corner.
  const QPointF at = c + QPointF(std::cos(mid), -std::sin(mid)) * (r + 6 + t.width / 2);
  p.fillPath(t.path.translated(at - QPointF(t.width / 2, t.height / 2)), toQ(v.FontColor));
}

// ---- polygon simplification ----

double triangleArea(QPointF a, QPointF b, QPointF c) {
  // Half the cross product, without its sign, so the order of the corners does not matter. Points
  // in one line or equal points give 0.
  return std::fabs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
}

}  // namespace

QBrush IEGradientBrush(const QRectF& r, int dir, const QColor& c1, const QColor& c2) {
  return gradientBrush(r, dir, c1, c2);
}

// dir must have length 1 and point outward along the line. For an arrow with tip (100, 50), dir
// (1, 0) and size 10, the base corners are (90, 55) and (90, 45). An unknown kind gives an empty
// path, which callers test for.
QPainterPath IELineEndPath(int kind, QPointF tip, QPointF dir, double size, double lineWidth) {
  const QPointF n(-dir.y(), dir.x());
  QPainterPath p;
  switch (kind) {
    case ieesArrow: {
      const QPointF base = tip - dir * size;
      p.addPolygon(QPolygonF({tip, base + n * size / 2, base - n * size / 2, tip}));
      break;
    }
    case ieesBackArrow: {
      const QPointF back = tip - dir * size;
      p.addPolygon(QPolygonF({back, tip + n * size / 2, tip - n * size / 2, back}));
      break;
    }
    case ieesCircle: p.addEllipse(tip, size / 2, size / 2); break;
    case ieesDot: p.addEllipse(tip, size / 4, size / 4); break;
    case ieesDiamond: {
      p.addPolygon(QPolygonF({tip + dir * size / 2, tip + n * size / 4, tip - dir * size / 2, tip - n * size / 4,
                              tip + dir * size / 2}));
      break;
    }
    // These two are open strokes, turned into outlines here so that callers can fill every kind
    // alike. The stroke is never thinner than 2.
    case ieesOpenArrow:
    case ieesBar: {
      QPainterPath c;
      if (kind == ieesBar) {
        c.moveTo(tip + n * size / 2);
        c.lineTo(tip - n * size / 2);
      } else {
        const QPointF base = tip - dir * size;
        c.moveTo(base + n * size / 2);
        c.lineTo(tip);
        c.lineTo(base - n * size / 2);
      }
      QPainterPathStroker s;
      s.setWidth(std::max(2.0, lineWidth));
      s.setJoinStyle(Qt::MiterJoin);
      p = s.createStroke(c);
      break;
    }
    default: break;
  }
  // Set last because the stroker's result may have replaced p. Under the odd-even rule overlapping
  // parts would become holes.
  p.setFillRule(Qt::WindingFill);
  return p;
}


bool IEDrawingSizeOk(long long w, long long h, QString* error) {
  // The sides are checked before the product, so w * h is formed only from values within the side
  // limit.
  if (w > 0 && h > 0 && w <= IEMaxDrawingSide && h <= IEMaxDrawingSide && w * h <= IEMaxDrawingPixels) return true;
  if (error) {
    *error = (w <= 0 || h <= 0) ? QStringLiteral("The layer has no size to draw.")
                                : QStringLiteral("The drawing is too large (%1 x %2 pixels).").arg(w).arg(h);
  }
  return false;
}

// Points at 96 dots per inch: 12 points give 16 pixels. The result is at least 1, even for size 0
// or less.
int IEFontPixelSize(double points) {
  return int(std::clamp<long long>(vcl::Round(std::clamp(points, 0.0, 4096.0) * 96.0L / 72.0L), 1, 5462));
}

QPointF IELineStart(const TIELayer& l) { return pointAt(l, 0, QPointF(0, 0)); }
QPointF IELineEnd(const TIELayer& l) { return pointAt(l, 1, QPointF(1, 1)); }

double IELineLength(const TIELayer& l) {
  const QPointF d = IELineEnd(l) - IELineStart(l);
  return std::hypot(d.x(), d.y());
}

QString IERulerUnitName(int unit) {
  // Indexed by the unit number, so the order must follow the ieru constants.
  static const char* names[ieruCount] = {"Pixels", "Inches", "KM", "Meters", "Centimeters", "Millimeters",
                                         "Microns", "Nanometers", "Feet", "Yards", "Miles"};
  return unit >= 0 && unit < ieruCount ? QString::fromLatin1(names[unit]) : QString();
}

QString IERulerText(double pixels, int unit, int dpi) {
  if (unit <= ieruPixels || unit >= ieruCount) return QString::number(vcl::Round(pixels)) + QStringLiteral(" px");
  // A resolution of 0 or less counts as 96. Then 192 pixels are 2 inches, shown as "2.00 in" or
  // "5.08 cm".
  const double inches = pixels / (dpi > 0 ? dpi : 96);
  struct U {
    double perInch;
    const char* suffix;
  };
  static const U units[ieruCount] = {{0, ""},       {1, "in"},         {0.0000254, "km"}, {0.0254, "m"},
                                     {2.54, "cm"},  {25.4, "mm"},      {25400, "\xC2\xB5m"},
                                     {25400000, "nm"}, {1 / 12.0, "ft"}, {1 / 36.0, "yd"}, {1 / 63360.0, "mi"}};
  return QString::number(inches * units[unit].perInch, 'f', 2) + QLatin1Char(' ') + QString::fromUtf8(units[unit].suffix);
}

TIEBitmap IERenderVectorLayer(const TIELayer& layer, double scale, QString* error) {
  if (layer.IsImageLayer()) return TIEBitmap();
  scale = std::clamp(scale, 0.01, 16.0);
  const int w = std::max(1, layer.Width), h = std::max(1, layer.Height);
  // Rounded up so that a partly covered last pixel is kept: 101 at scale 0.5 gives 51.
  const long long cw = (long long)std::ceil(w * scale), ch = (long long)std::ceil(h * scale);
  if (!IEDrawingSizeOk(cw, ch, error)) return TIEBitmap();
  QImage img(int(cw), int(ch), QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) {
    if (error) *error = QStringLiteral("Not enough memory to draw the layer.");
    return TIEBitmap();
  }
  // A new QImage holds undefined pixels, so it must be cleared before painting.
  img.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished before the image is read below.
    QPainter p(&img);
    const bool aa = layer.Effects.AntiAlias;
    p.setRenderHint(QPainter::Antialiasing, aa);
    p.setRenderHint(QPainter::TextAntialiasing, aa);
    p.setRenderHint(QPainter::SmoothPixmapTransform, aa);
    // From here on the draw functions work in layer pixels, whatever the scale.
    p.scale(scale, scale);
    const QRectF box(0, 0, w, h);
    switch (layer.Kind()) {
      case ielkShape: drawFramedShape(p, layer.Vector().Shape, layer.Vector().ShapeModifier, box, layer.Effects); break;
      case ielkText: drawText(p, layer, box); break;
      case ielkLine: drawLine(p, layer); break;
      case ielkPolyline: drawPolyline(p, layer, box); break;
      case ielkAngle: drawAngle(p, layer); break;
      case ielkImage: break;
    }
  }
  TIEBitmap out = TIEBitmap::FromQImage(img);
  out.EnsureAlphaChannel(0);
  return out;
}

void IEFitVectorLayer(TIELayer& l) {
  TIEVectorData& v = l.Vector();
  if (l.Kind() == ielkLine) {
    // Ends and bounds are taken in the old box before anything changes, because both depend on the
    // layer's width and height.
    const QPointF a = IELineStart(l), b = IELineEnd(l);
    const QRectF r = lineBounds(l);
    const int nx = int(std::floor(r.left())), ny = int(std::floor(r.top()));
    const int nw = std::max(1, int(std::ceil(r.right())) - nx), nh = std::max(1, int(std::ceil(r.bottom())) - ny);
    if (!IEDrawingSizeOk(nw, nh)) return;
    const QPointF o(nx, ny);
    // With the new left edge at -5 and a width of 50, a point at 30 becomes 35 / 50 = 0.7.
    auto share = [&](QPointF p) { return QPointF((p.x() - o.x()) / nw, (p.y() - o.y()) / nh); };
    while (v.Points.size() < 2) v.Points.append(QPointF());
    v.Points[0] = share(a);
    v.Points[1] = share(b);
    // Moving the layer by the new origin keeps the line where it was on the picture.
    l.PosX += nx;
    l.PosY += ny;
    l.Width = nw;
    l.Height = nh;
    return;
  }
  if (l.Kind() != ielkText || !v.AutoSize) return;
  const double pad = borderWidth(l.Effects) + 2;
  QSizeF s;
  if (v.IsRichText) {
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(layerFont(v, IEFontPixelSize(v.FontSize)));
    doc.setHtml(v.Text);
    s = doc.size();
  } else {
    // Empty text is measured as one space, so the layer keeps the height of a line.
    const Laid t = layoutText(v.Text.isEmpty() ? QStringLiteral(" ") : v.Text,
                              layerFont(v, IEFontPixelSize(v.FontSize)), 0, 0, v.Alignment, v.Underline);
    s = QSizeF(t.width, t.height);
  }
  const QRectF tb = IEShapeTextBox(v.BorderShape);
  // Undoes textArea: text 97 wide without a border needs 97 + 4 + 1 = 102, or 204 if the shape's
  // text box is half as wide. The spare pixel leaves room for rounding when the text is wrapped.
  const int nw = int(std::ceil((s.width() + 2 * pad + 1) / tb.width()));
  const int nh = int(std::ceil((s.height() + 2 * pad) / tb.height()));
  if (!IEDrawingSizeOk(nw, nh)) return;
  l.Width = nw;
  l.Height = nh;
}

bool IESimplifyPolyline(TIELayer& l) {
  QVector<QPointF>& pts = l.Vector().Points;
  const int n = int(pts.size());
  if (l.Kind() != ielkPolyline || n <= 5) return false;
  const bool closed = l.Vector().Closed;
  const double w = std::max(1, l.Width), h = std::max(1, l.Height);
  auto px = [&](int i) { return QPointF(pts[i].x() * w, pts[i].y() * h); };
  // Visvalingam's rule: the point whose triangle with its neighbours has the
  // smallest area changes the outline least; an open line keeps its ends.
  std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n)), stamp(static_cast<size_t>(n), 0);
  std::vector<bool> alive(size_t(n), true);
  for (int i = 0; i < n; ++i) {
    prev[size_t(i)] = (i + n - 1) % n;
    next[size_t(i)] = (i + 1) % n;
  }
  auto area = [&](int i) {
    // The ends of an open line sort behind any inner point. At least three points stay, so an
    // inner one is always there to go first.
    if (!closed && (i == 0 || i == n - 1)) return 1e300;
    return triangleArea(px(prev[size_t(i)]), px(i), px(next[size_t(i)]));
  };
  using Item = std::tuple<double, int, int>;  // area, point, stamp
  // std::greater puts the smallest area on top; equal areas go by the lower index.
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
  for (int i = 0; i < n; ++i) heap.emplace(area(i), i, 0);
  int left = n;
  const int target = n / 2;
  while (left > target && !heap.empty()) {
    auto [a, i, s] = heap.top();
    heap.pop();
    // Old entries stay in the heap when a neighbour's area changes. The stamp tells them from the
    // current one, and they are skipped here.
    if (!alive[size_t(i)] || s != stamp[size_t(i)]) continue;
    alive[size_t(i)] = false;
    --left;
    // The neighbours are joined past the removed point first, since area() reads these links when
    // both are entered again with a new stamp.
    const int p = prev[size_t(i)], q = next[size_t(i)];
    next[size_t(p)] = q;
    prev[size_t(q)] = p;
    for (int k : {p, q}) heap.emplace(area(k), k, ++stamp[size_t(k)]);
  }
  QVector<QPointF> kept;
  for (int i = 0; i < n; ++i)
    if (alive[size_t(i)]) kept.append(pts[i]);
  // Replaced only now, as the indices in the heap and the links refer to the old list.
  pts = kept;
  return true;
}

void IEShapeToPolygon(TIELayer& l, int shape, int modifier) {
  TIEVectorData& v = l.Vector();
  v.Shape = std::clamp(shape, 0, IEShapeCount - 1);
  v.ShapeModifier = std::clamp(modifier, IEShapeModifierMin, IEShapeModifierMax);
  // The polygon lies in the unit box, so its points serve as shares of the layer's size without
  // scaling. The layer's kind is left to the caller.
  v.Points = IEShapePolygon(v.Shape, v.ShapeModifier);
  v.Closed = true;
}

bool IEVectorToPolyline(TIELayer& l) {
  TIEVectorData& v = l.Vector();
  switch (l.Kind()) {
    case ielkShape:
    case ielkText: {
      // Read before IEShapeToPolygon overwrites v.Shape; for text the border shape becomes the
      // outline.
      const int shape = l.Kind() == ielkShape ? v.Shape : v.BorderShape;
      const int mod = l.Kind() == ielkShape ? v.ShapeModifier : 8;
      // The outline takes the border's colour and width (black when there was none).
      v.LineColor = isColor(l.Effects.BorderColor) ? l.Effects.BorderColor : 0x000000;
      v.LineWidth = std::max(1, l.Effects.BorderWidth);
      IEShapeToPolygon(l, shape, mod);
      break;
    }
    case ielkLine:
      // Going through the line's end functions also writes down fallback ends that were not
      // stored. The loop then turns pixels back into shares.
      v.Points = {IELineStart(l), IELineEnd(l)};
      for (QPointF& p : v.Points) p = QPointF(p.x() / std::max(1, l.Width), p.y() / std::max(1, l.Height));
      v.Closed = false;
      break;
    case ielkAngle: {
      // The same fallbacks as in drawAngle, so the arms stay where they were drawn.
      const QVector<QPointF> defaults = {QPointF(1, 0), QPointF(0, 1), QPointF(1, 1)};
      while (v.Points.size() < 3) v.Points.append(defaults[v.Points.size()]);
      v.Points.resize(3);
      v.Closed = false;
      break;
    }
    default: return false;
  }
  v.Text.clear();
  // The kind changes last because the cases above depend on the old one. Image and polyline layers
  // have already left with false, unchanged.
  l.SetKind(ielkPolyline);
  return true;
}
