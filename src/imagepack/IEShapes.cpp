/*
 * Builds numbered shapes as vector paths and serves them as a path in the unit square, as a single
 * polygon or as a small icon. A request passes through IEShapePath, which settles the shape number
 * and the modifier, has build() draw the outline on a coarse grid and lets fitted() scale the
 * result. Builders may therefore overshoot or underfill the grid. The table kShapes is indexed by
 * the same numbers that build() switches on, so names, modifier flags and outlines have to stay in
 * step.
 */
#include "imagepack/IEShapes.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Outlines are drawn on a 100 x 100 grid (y down) and fitted into the unit
// box afterwards, so each builder only has to get the proportions right.
using Pts = std::vector<QPointF>;

// closeSubpath adds the last edge, so callers list the points without repeating the first. No
// points give an empty path, as p[0] must not be read then.
QPainterPath polygon(const Pts& p) {
  QPainterPath path;
  if (p.empty()) return path;
  path.moveTo(p[0]);
  for (size_t i = 1; i < p.size(); ++i) path.lineTo(p[i]);
  path.closeSubpath();
  return path;
}

// Regular n-gon with a vertex on top.
Pts regular(int n, double radius = 50, double rotateDeg = 0) {
  Pts p;
  for (int i = 0; i < n; ++i) {
    // Angles start at -90 degrees, straight up, and grow clockwise on screen because y points
    // down. With n = 6 and rotateDeg = 30 the first vertex is at -60 and the last at 240 degrees,
    // which makes the top edge flat.
    const double a = (rotateDeg - 90 + 360.0 * i / n) * kPi / 180;
    p.emplace_back(50 + radius * std::cos(a), 50 + radius * std::sin(a));
  }
  return p;
}

// Star of n points; inner is the inner radius as a share of the outer one.
Pts star(int n, double inner) {
  Pts p;
  for (int i = 0; i < 2 * n; ++i) {
    // Even steps are tips at radius 50, odd steps are notches. For star(5, 0.38) the first tip is
    // (50, 0) and the next point is a notch at radius 19, 36 degrees further on.
    const double r = (i % 2 ? inner : 1.0) * 50, a = (-90 + 180.0 * i / n) * kPi / 180;
    p.emplace_back(50 + r * std::cos(a), 50 + r * std::sin(a));
  }
  return p;
}

// Irregular star: the tips reach out by a fixed pattern, so the shape is
// the same every time it is drawn.
Pts explosion(int n) {
  static const double reach[] = {1.0, 0.78, 0.95, 0.7, 0.88, 1.0, 0.74, 0.92, 0.82};
  Pts p;
  for (int i = 0; i < 2 * n; ++i) {
    // Notches stay at radius 27.5 while the tips cycle through the nine reaches. The (i % 3) * 4
    // term skews the points by 0, 4 or 8 degrees so the spacing looks uneven. For n = 12, i = 2
    // gives radius 39 at -90 + 30 + 8 = -52 degrees.
    const double r = (i % 2 ? 0.55 : reach[(i / 2) % 9]) * 50, a = (-90 + 180.0 * i / n + (i % 3) * 4) * kPi / 180;
    p.emplace_back(50 + r * std::cos(a), 50 + r * std::sin(a));
  }
  return p;
}

// A gear outline without a hole: four points per tooth, with the gap being the edge to the next
// tooth's first point.
Pts cog(int teeth) {
  Pts p;
  for (int i = 0; i < teeth; ++i) {
    const double step = 360.0 / teeth, a0 = -90 + i * step;
    // Each pair is a share of the tooth's step and a radius: up the flank, along the top, down the
    // flank. With 8 teeth the step is 45 degrees, so the top runs from 8.1 to 22.5 degrees and the
    // root from 30.6 to 45.
    for (auto [da, r] : {std::pair{0.0, 36.0}, {0.18, 50.0}, {0.5, 50.0}, {0.68, 36.0}}) {
      const double a = (a0 + da * step) * kPi / 180;
      p.emplace_back(50 + r * std::cos(a), 50 + r * std::sin(a));
    }
  }
  return p;
}

// Turns about the grid's centre. QTransform applies the last call first, so the path is moved to
// the origin, turned and moved back. Positive angles turn clockwise on screen.
QPainterPath rotated(const QPainterPath& path, double deg) {
  QTransform t;
  t.translate(50, 50);
  t.rotate(deg);
  t.translate(-50, -50);
  return t.map(path);
}

QPainterPath asterisk(int arms) {
  QPainterPath bar;
  // The bar ends at 50.5, just past the centre, so that the turned copies overlap there and unite
  // into one outline.
  bar.addRect(QRectF(42, 0, 16, 50.5));
  QPainterPath out;
  for (int i = 0; i < arms; ++i) out = out.united(rotated(bar, 360.0 * i / arms));
  return out;
}

QPainterPath flower(int petals) {
  QPainterPath petal;
  // Petals get narrower as their number grows: 5 petals would give 36 and are capped at 34, 8
  // petals give 25.5. The + 8 keeps a minimum width for large counts.
  const double w = std::min(34.0, 140.0 / petals + 8);
  // A height of 54 takes the petal 4 past the centre, well into the disc of radius 15 that joins
  // the petals.
  petal.addEllipse(QRectF(50 - w / 2, 0, w, 54));
  QPainterPath out;
  out.addEllipse(QRectF(35, 35, 30, 30));
  for (int i = 0; i < petals; ++i) out = out.united(rotated(petal, 360.0 * i / petals));
  return out;
}

// Spreads n pointed rays evenly; an innerRadius above 0 sets them on a disc, while 0 makes them
// meet at the centre.
QPainterPath rays(int n, double innerRadius) {
  QPainterPath out;
  // Half of a ray's angle, with rays and gaps equally wide. For n = 12 this is 7.5, so a ray spans
  // 15 of its 30 degrees.
  const double half = 180.0 / n / 2;
  for (int i = 0; i < n; ++i) {
    const double a = -90 + 360.0 * i / n;
    auto at = [](double deg, double r) {
      return QPointF(50 + r * std::cos(deg * kPi / 180), 50 + r * std::sin(deg * kPi / 180));
    };
    // Without an inner circle the rays are wedges from the centre.
    out = out.united(innerRadius > 0 ? polygon({at(a - half, innerRadius), at(a, 50), at(a + half, innerRadius)})
                                     : polygon({QPointF(50, 50), at(a - half, 50), at(a + half, 50)}));
  }
  if (innerRadius > 0) {
    QPainterPath disc;
    // The extra 1 makes the disc cover the straight bases of the rays, so the union leaves no
    // slivers between them.
    disc.addEllipse(QPointF(50, 50), innerRadius + 1, innerRadius + 1);
    out = out.united(disc);
  }
  return out;
}

QPainterPath pie(double sweepDeg) {
  QPainterPath p;
  p.moveTo(50, 50);
  // Qt measures angles counter-clockwise from three o'clock: 90 is the top and a negative sweep
  // runs clockwise. arcTo first draws a line from the centre to the arc's start, and closing adds
  // the other radius. A sweep of 270 leaves the upper left quarter open.
  p.arcTo(QRectF(0, 0, 100, 100), 90, -sweepDeg);
  p.closeSubpath();
  return p;
}

QPainterPath ellipse(const QRectF& r) {
  QPainterPath p;
  p.addEllipse(r);
  return p;
}

QPainterPath rect(const QRectF& r) {
  QPainterPath p;
  p.addRect(r);
  return p;
}

// Corners cut by share of each edge and bent through the vertex.
QPainterPath roundedPolygon(const Pts& v, double share) {
  QPainterPath p;
  const size_t n = v.size();
  auto along = [](QPointF a, QPointF b, double t) { return a + (b - a) * t; };
  for (size_t i = 0; i < n; ++i) {
    const QPointF prev = v[(i + n - 1) % n], cur = v[i], next = v[(i + 1) % n];
    // Both points lie on the edges next to cur, and cur itself is only the control point of the
    // curve. share must stay below 0.5 or the cuts of neighbouring corners meet; 0.2 leaves the
    // middle 60 percent of an edge straight.
    const QPointF in = along(cur, prev, share), out = along(cur, next, share);
    if (i == 0) p.moveTo(in);
    else p.lineTo(in);
    p.quadTo(cur, out);
  }
  p.closeSubpath();
  return p;
}

// The hole is cut from the geometry itself, so the opening does not rely on how subpaths overlap
// under a fill rule.
QPainterPath withHole(QPainterPath outer, const QPainterPath& hole) { return outer.subtracted(hole); }

QPainterPath heart() {
  QPainterPath p;
  // Starts at the lower tip and goes up the left side. The right half uses the same points
  // mirrored as 100 - x, so a change on one side needs its twin on the other. The tip is at 95,
  // and fitted() makes up for the difference.
  p.moveTo(50, 95);
  p.cubicTo(20, 72, 0, 50, 0, 28);
  p.cubicTo(0, 10, 12, 0, 26, 0);
  p.cubicTo(38, 0, 47, 8, 50, 18);
  p.cubicTo(53, 8, 62, 0, 74, 0);
  p.cubicTo(88, 0, 100, 10, 100, 28);
  p.cubicTo(100, 50, 80, 72, 50, 95);
  p.closeSubpath();
  return p;
}

// Turns an open centre line into a filled outline of the given width. simplified() merges overlaps
// that the stroker leaves, so the result can be united with an arrow head.
QPainterPath band(const QPainterPath& centre, double width, Qt::PenCapStyle cap = Qt::FlatCap) {
  QPainterPathStroker s;
  s.setWidth(width);
  s.setCapStyle(cap);
  s.setJoinStyle(Qt::MiterJoin);
  return s.createStroke(centre).simplified();
}

QPainterPath wave(double top, double bottom, bool bothEdges) {
  QPainterPath p;
  p.moveTo(0, top);
  // The controls lie 16 off the edge, yet the curve strays from it by less than 5. It first rises,
  // then dips.
  p.cubicTo(30, top - 16, 70, top + 16, 100, top);
  p.lineTo(100, bottom);
  // Drawn from right to left, so the controls come in reverse order; the offset at a given x
  // equals that of the top edge, which keeps the two edges parallel.
  if (bothEdges) p.cubicTo(70, bottom + 16, 30, bottom - 16, 0, bottom);
  else p.lineTo(0, bottom);
  p.closeSubpath();
  return p;
}

// Gives the raw outline of shape s on the grid. m is a count of sides, points or arms for the
// shapes that take one. The path may leave the grid or fill part of it, so it is not for use
// before fitted().
QPainterPath build(int s, int m) {
  switch (TIEShape(s)) {
    case iesEllipse: return ellipse(QRectF(0, 0, 100, 100));
    case iesHalfEllipse: {
      QPainterPath p;
      p.moveTo(0, 100);
      // The ellipse is twice as high as the shape, which puts its middle on the bottom line. The
      // sweep goes from the left end over the top to the right end.
      p.arcTo(QRectF(0, 0, 100, 200), 180, -180);
      p.closeSubpath();
      return p;
    }
    case iesQuarterEllipse: {
      QPainterPath p;
      p.moveTo(0, 100);
      // The circle is centred on (0, 100), the corner of the quarter, with radius 100. Its arc
      // runs from (0, 0) to (100, 100).
      p.arcTo(QRectF(-100, 0, 200, 200), 90, -90);
      p.lineTo(0, 100);
      p.closeSubpath();
      return p;
    }
    // One step of m is 12 degrees: 8 gives 96 degrees, and the cap of 30 gives the full 360.
    case iesEllipseSegment: return pie(std::clamp(m, 2, 30) * 12.0);
    case iesRectangle: return rect(QRectF(0, 0, 100, 100));
    case iesRoundRect: {
      QPainterPath p;
      p.addRoundedRect(QRectF(0, 0, 100, 100), 18, 18);
      return p;
    }
    case iesTriangle: return polygon({{50, 0}, {100, 100}, {0, 100}});
    case iesRightTriangle: return polygon({{0, 0}, {100, 100}, {0, 100}});
    case iesDiamond: return polygon({{50, 0}, {100, 50}, {50, 100}, {0, 50}});
    case iesPentagon: return polygon(regular(5));
    // The 30 degree turn puts a flat side on top instead of a vertex; the octagon's 22.5 does the
    // same, being half of its 45 degree step.
    case iesHexagon: return polygon(regular(6, 50, 30));
    case iesHeptagon: return polygon(regular(7));
    case iesOctagon: return polygon(regular(8, 50, 22.5));
    case iesDecagon: return polygon(regular(10));
    case iesStar5: return polygon(star(5, 0.38));
    case iesStar4: return polygon(star(4, 0.4));
    case iesStar6: return polygon(star(6, 0.55));
    case iesStar7: return polygon(star(7, 0.5));
    case iesStar8: return polygon(star(8, 0.5));
    case iesStar10: return polygon(star(10, 0.6));
    case iesStar12: return polygon(star(12, 0.65));
    case iesStar16: return polygon(star(16, 0.72));
    case iesStar24: return polygon(star(24, 0.78));
    case iesStar32: return polygon(star(32, 0.82));
    case iesParallelogram: return polygon({{25, 0}, {100, 0}, {75, 100}, {0, 100}});
    case iesTrapezoid: return polygon({{22, 0}, {78, 0}, {100, 100}, {0, 100}});
    case iesInvertedTriangle: return polygon({{0, 0}, {100, 0}, {50, 100}});
    case iesKite: return polygon({{50, 0}, {100, 35}, {50, 100}, {0, 35}});
    case iesArrowRight: return polygon({{0, 30}, {60, 30}, {60, 0}, {100, 50}, {60, 100}, {60, 70}, {0, 70}});
    case iesArrowLeft: return polygon({{100, 30}, {40, 30}, {40, 0}, {0, 50}, {40, 100}, {40, 70}, {100, 70}});
    case iesArrowUp: return polygon({{30, 100}, {30, 40}, {0, 40}, {50, 0}, {100, 40}, {70, 40}, {70, 100}});
    case iesArrowDown: return polygon({{30, 0}, {30, 60}, {0, 60}, {50, 100}, {100, 60}, {70, 60}, {70, 0}});
    case iesArrowLeftRight:
      return polygon({{0, 50}, {25, 10}, {25, 32}, {75, 32}, {75, 10}, {100, 50}, {75, 90}, {75, 68}, {25, 68}, {25, 90}});
    case iesArrowUpDown:
      return polygon({{50, 0}, {90, 25}, {68, 25}, {68, 75}, {90, 75}, {50, 100}, {10, 75}, {32, 75}, {32, 25}, {10, 25}});
    case iesArrowFourWay:
      return polygon({{50, 0}, {68, 18}, {58, 18}, {58, 42}, {82, 42}, {82, 32}, {100, 50}, {82, 68}, {82, 58},
                      {58, 58}, {58, 82}, {68, 82}, {50, 100}, {32, 82}, {42, 82}, {42, 58}, {18, 58}, {18, 68},
                      {0, 50}, {18, 32}, {18, 42}, {42, 42}, {42, 18}, {32, 18}});
    case iesNotchedArrowRight:
      return polygon({{0, 30}, {60, 30}, {60, 0}, {100, 50}, {60, 100}, {60, 70}, {0, 70}, {15, 50}});
    case iesNotchedArrowLeft:
      return polygon({{100, 30}, {40, 30}, {40, 0}, {0, 50}, {40, 100}, {40, 70}, {100, 70}, {85, 50}});
    case iesChevronRight: return polygon({{0, 0}, {60, 0}, {100, 50}, {60, 100}, {0, 100}, {40, 50}});
    case iesChevronLeft: return polygon({{100, 0}, {40, 0}, {0, 50}, {40, 100}, {100, 100}, {60, 50}});
    case iesChevronUp: return polygon({{0, 100}, {0, 40}, {50, 0}, {100, 40}, {100, 100}, {50, 60}});
    case iesChevronDown: return polygon({{0, 0}, {50, 40}, {100, 0}, {100, 60}, {50, 100}, {0, 60}});
    case iesPentagonArrowRight: return polygon({{0, 0}, {70, 0}, {100, 50}, {70, 100}, {0, 100}});
    case iesPentagonArrowLeft: return polygon({{100, 0}, {30, 0}, {0, 50}, {30, 100}, {100, 100}});
    case iesTriangleRight: return polygon({{0, 0}, {100, 50}, {0, 100}});
    case iesTriangleLeft: return polygon({{100, 0}, {0, 50}, {100, 100}});
    case iesThinArrowRight: return polygon({{0, 42}, {70, 42}, {70, 20}, {100, 50}, {70, 80}, {70, 58}, {0, 58}});
    case iesThinArrowLeft: return polygon({{100, 42}, {30, 42}, {30, 20}, {0, 50}, {30, 80}, {30, 58}, {100, 58}});
    case iesThinArrowUp: return polygon({{42, 100}, {42, 30}, {20, 30}, {50, 0}, {80, 30}, {58, 30}, {58, 100}});
    case iesThinArrowDown: return polygon({{42, 0}, {42, 70}, {20, 70}, {50, 100}, {80, 70}, {58, 70}, {58, 0}});
    case iesBentArrowRight:
      return polygon({{0, 100}, {0, 30}, {65, 30}, {65, 5}, {100, 45}, {65, 85}, {65, 60}, {30, 60}, {30, 100}});
    case iesBentArrowLeft:
      return polygon({{100, 100}, {100, 30}, {35, 30}, {35, 5}, {0, 45}, {35, 85}, {35, 60}, {70, 60}, {70, 100}});
    case iesUTurnArrow: {
      QPainterPath c;
      c.moveTo(15, 100);
      c.lineTo(15, 40);
      // The arc starts at the left middle of its box, (15, 40), where the line before it ends, so
      // no extra joint appears. It leaves at (70, 40) on the other side.
      c.arcTo(QRectF(15, 10, 55, 60), 180, -180);
      c.lineTo(70, 55);
      QPainterPath p = band(c, 22);
      // The head's base is at y 55, where the shaft ends, and at 44 wide it is twice the shaft's
      // 22.
      return p.united(polygon({{48, 55}, {92, 55}, {70, 88}}));
    }
    case iesCircularArrow: {
      QPainterPath c;
      // arcMoveTo sets the start on the arc itself; without it arcTo would add a line from the
      // path's origin. The sweep of 270 runs counter-clockwise from three o'clock to the bottom.
      c.arcMoveTo(QRectF(12, 12, 76, 76), 0);
      c.arcTo(QRectF(12, 12, 76, 76), 0, 270);
      QPainterPath p = band(c, 18);
      // The head sits at the start of the arc and points down, so the arrow reads clockwise. It
      // reaches x 104, beyond the grid, which fitted() allows for.
      return p.united(polygon({{72, 50}, {104, 50}, {88, 78}}));
    }
    case iesStripedArrowRight: {
      QPainterPath p = polygon({{30, 30}, {65, 30}, {65, 0}, {100, 50}, {65, 100}, {65, 70}, {30, 70}});
      // The two stripes are separate subpaths with gaps of 6 and 7 before the arrow's body at x
      // 30.
      p.addRect(QRectF(0, 30, 7, 40));
      p.addRect(QRectF(13, 30, 10, 40));
      return p;
    }
    case iesHeart: return heart();
    case iesCross: return polygon({{35, 0}, {65, 0}, {65, 35}, {100, 35}, {100, 65}, {65, 65}, {65, 100}, {35, 100},
                                   {35, 65}, {0, 65}, {0, 35}, {35, 35}});
    // Reuses the upright cross, so a change to its proportions also shows here.
    case iesDiagonalCross: return rotated(build(iesCross, m), 45);
    // The cutting ellipse is shifted right by 30 and slightly up, which leaves a crescent on the
    // left.
    case iesMoon: return ellipse(QRectF(0, 0, 100, 100)).subtracted(ellipse(QRectF(30, -6, 90, 100)));
    case iesLightning:
      return polygon({{38, 0}, {74, 0}, {56, 36}, {84, 36}, {26, 100}, {42, 52}, {16, 52}});
    case iesCloud: {
      // The puffs are united one at a time so that no inner arcs show when the outline is drawn.
      // The last and widest ellipse fills the middle.
      QPainterPath p = ellipse(QRectF(0, 35, 40, 40));
      for (QRectF r : {QRectF(18, 12, 42, 42), QRectF(45, 5, 40, 40), QRectF(62, 30, 38, 38), QRectF(30, 45, 50, 35),
                       QRectF(15, 25, 70, 45)})
        p = p.united(ellipse(r));
      return p;
    }
    case iesSun: return rays(12, 30);
    case iesDrop: {
      QPainterPath p;
      p.moveTo(50, 0);
      p.cubicTo(62, 25, 88, 45, 88, 64);
      p.cubicTo(88, 86, 70, 100, 50, 100);
      p.cubicTo(30, 100, 12, 86, 12, 64);
      p.cubicTo(12, 45, 38, 25, 50, 0);
      p.closeSubpath();
      return p;
    }
    case iesShield: {
      QPainterPath p;
      p.moveTo(0, 0);
      p.lineTo(100, 0);
      p.lineTo(100, 45);
      p.cubicTo(100, 75, 75, 92, 50, 100);
      p.cubicTo(25, 92, 0, 75, 0, 45);
      p.closeSubpath();
      return p;
    }
    case iesSpeechBubble:
      // The tail starts at y 74, one unit inside the body that ends at 75. The overlap makes the
      // union a single outline without a seam.
      return rect(QRectF(0, 0, 100, 75)).united(polygon({{18, 74}, {40, 74}, {10, 100}}));
    case iesRoundSpeechBubble:
      return ellipse(QRectF(0, 0, 100, 80)).united(polygon({{22, 66}, {40, 74}, {12, 100}}));
    case iesThoughtBubble: {
      // The two small bubbles are clear of the large one, so adding them as subpaths is enough and
      // no union is needed.
      QPainterPath p = ellipse(QRectF(10, 0, 90, 70));
      p.addEllipse(QRectF(12, 74, 14, 12));
      p.addEllipse(QRectF(0, 90, 9, 9));
      return p;
    }
    case iesFrame: return withHole(rect(QRectF(0, 0, 100, 100)), rect(QRectF(18, 18, 64, 64)));
    case iesRing: return withHole(ellipse(QRectF(0, 0, 100, 100)), ellipse(QRectF(25, 25, 50, 50)));
    case iesCylinder:
      return rect(QRectF(0, 12, 100, 76)).united(ellipse(QRectF(0, 0, 100, 24))).united(ellipse(QRectF(0, 76, 100, 24)));
    case iesCube: {
      // The top, side and front faces are added rather than united: they share edges without
      // overlapping, and the shared edges stay visible as lines when the path is stroked.
      QPainterPath p = polygon({{0, 25}, {25, 0}, {100, 0}, {75, 25}});
      p.addPath(polygon({{75, 25}, {100, 0}, {100, 75}, {75, 100}}));
      p.addPath(polygon({{0, 25}, {75, 25}, {75, 100}, {0, 100}}));
      return p;
    }
    case iesBevel: {
      // Four slanted borders, 15 wide, around a square. As with the cube, the pieces only touch,
      // which keeps the inner lines.
      QPainterPath p = polygon({{0, 0}, {100, 0}, {85, 15}, {15, 15}});
      p.addPath(polygon({{100, 0}, {100, 100}, {85, 85}, {85, 15}}));
      p.addPath(polygon({{100, 100}, {0, 100}, {15, 85}, {85, 85}}));
      p.addPath(polygon({{0, 100}, {0, 0}, {15, 15}, {15, 85}}));
      p.addRect(QRectF(15, 15, 70, 70));
      return p;
    }
    case iesPlaque: {
      QPainterPath p = rect(QRectF(0, 0, 100, 100));
      // Circles of radius 16 centred on the corners bite out concave quarters.
      for (QPointF c : {QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)})
        p = p.subtracted(ellipse(QRectF(c.x() - 16, c.y() - 16, 32, 32)));
      return p;
    }
    case iesSnippedRectangle:
      return polygon({{16, 0}, {84, 0}, {100, 16}, {100, 84}, {84, 100}, {16, 100}, {0, 84}, {0, 16}});
    case iesTabTop: {
      QPainterPath p;
      p.moveTo(0, 100);
      p.lineTo(0, 22);
      p.quadTo(0, 0, 22, 0);
      p.lineTo(78, 0);
      p.quadTo(100, 0, 100, 22);
      p.lineTo(100, 100);
      p.closeSubpath();
      return p;
    }
    case iesFoldedCorner: {
      QPainterPath p = polygon({{0, 0}, {100, 0}, {100, 75}, {75, 100}, {0, 100}});
      p.addPath(polygon({{100, 75}, {75, 75}, {75, 100}}));
      return p;
    }
    case iesDocument: {
      QPainterPath p;
      p.moveTo(0, 0);
      p.lineTo(100, 0);
      p.lineTo(100, 85);
      p.cubicTo(75, 70, 50, 100, 25, 95);
      p.cubicTo(12, 93, 5, 88, 0, 85);
      p.closeSubpath();
      return p;
    }
    case iesWave: return wave(15, 85, true);
    case iesDoubleWave: {
      QPainterPath p;
      // Two full swings across the width. The lower edge runs backwards with the same offset at
      // the same x, so the height stays 70 throughout.
      p.moveTo(0, 15);
      p.cubicTo(17, 0, 33, 30, 50, 15);
      p.cubicTo(67, 0, 83, 30, 100, 15);
      p.lineTo(100, 85);
      p.cubicTo(83, 100, 67, 70, 50, 85);
      p.cubicTo(33, 100, 17, 70, 0, 85);
      p.closeSubpath();
      return p;
    }
    case iesRibbon:
      return polygon({{0, 30}, {20, 30}, {20, 15}, {80, 15}, {80, 30}, {100, 30}, {88, 55}, {100, 80}, {80, 80},
                      {80, 70}, {20, 70}, {20, 80}, {0, 80}, {12, 55}});
    // The pole is 6 wide and starts at y 10 with the cloth, then runs 20 below the cloth's edge at
    // 80.
    case iesFlag: return wave(10, 80, true).united(rect(QRectF(0, 10, 6, 90)));
    case iesTag:
      return withHole(polygon({{30, 0}, {100, 0}, {100, 100}, {30, 100}, {0, 50}}), ellipse(QRectF(20, 42, 16, 16)));
    case iesExplosion1: return polygon(explosion(12));
    case iesExplosion2: return polygon(explosion(16));
    case iesCog8: return polygon(cog(8));
    case iesCog12: return polygon(cog(12));
    case iesAsterisk: return asterisk(6);
    case iesFlower5: return flower(5);
    case iesFlower8: return flower(8);
    case iesRadiance: return rays(12, 0);
    case iesArch: {
      QPainterPath outer;
      outer.moveTo(0, 100);
      outer.arcTo(QRectF(0, 0, 100, 200), 180, -180);
      outer.closeSubpath();
      QPainterPath inner;
      inner.moveTo(25, 100);
      // The opening is a half ellipse centred on the same base line, 50 wide and 50 high. That
      // leaves feet 25 wide and a crown 50 thick.
      inner.arcTo(QRectF(25, 50, 50, 100), 180, -180);
      inner.closeSubpath();
      return outer.subtracted(inner);
    }
    case iesPieThreeQuarters: return pie(270);
    // With a share of 0.2, a fifth of the edge is given up at either end to the rounding.
    case iesRoundedTriangle: return roundedPolygon({{50, 0}, {100, 100}, {0, 100}}, 0.2);
    case iesRoundedDiamond: return roundedPolygon({{50, 0}, {100, 50}, {50, 100}, {0, 50}}, 0.2);
    case iesEgg: {
      QPainterPath p;
      p.moveTo(50, 0);
      p.cubicTo(80, 0, 100, 45, 100, 65);
      p.cubicTo(100, 88, 78, 100, 50, 100);
      p.cubicTo(22, 100, 0, 88, 0, 65);
      p.cubicTo(0, 45, 20, 0, 50, 0);
      p.closeSubpath();
      return p;
    }
    // Two circles of radius 70 centred on (30, 70) and (70, 30). Their common part is a lens lying
    // diagonally, with tips near (5, 5) and (95, 95).
    case iesLens: return ellipse(QRectF(-40, 0, 140, 140)).intersected(ellipse(QRectF(0, -40, 140, 140)));
    case iesPill: {
      QPainterPath p;
      // The radius of 25 is half the height, which makes both ends full half circles.
      p.addRoundedRect(QRectF(0, 25, 100, 50), 25, 25);
      return p;
    }
    case iesTrefoil:
      return ellipse(QRectF(25, 0, 50, 50)).united(ellipse(QRectF(0, 45, 50, 50))).united(ellipse(QRectF(50, 45, 50, 50)));
    case iesQuatrefoil: {
      // The four circles all pass through the centre (50, 50) and overlap their neighbours, so the
      // union has no hole in the middle.
      QPainterPath p = ellipse(QRectF(25, 0, 50, 50));
      for (QRectF r : {QRectF(50, 25, 50, 50), QRectF(25, 50, 50, 50), QRectF(0, 25, 50, 50)}) p = p.united(ellipse(r));
      return p;
    }
    case iesSpade: {
      // Maps y to 82 - y and so turns the heart upside down: its tip goes from 95 to -13 and its
      // dip from 18 to 64. The stem starts at 60, inside the flipped heart, so the two join.
      QTransform flip(1, 0, 0, -1, 0, 82);
      return flip.map(heart()).united(polygon({{50, 60}, {68, 100}, {32, 100}}));
    }
    case iesClub: {
      QPainterPath p = ellipse(QRectF(28, 0, 44, 44));
      p = p.united(ellipse(QRectF(0, 34, 44, 44))).united(ellipse(QRectF(56, 34, 44, 44)));
      return p.united(polygon({{50, 40}, {68, 100}, {32, 100}}));
    }
    case iesCardDiamond: {
      QPainterPath p;
      p.moveTo(50, 0);
      // The control points lie nearer the centre than the straight edges would, (65, 35) against a
      // midpoint of (75, 25), so the sides curve inwards.
      p.quadTo(65, 35, 100, 50);
      p.quadTo(65, 65, 50, 100);
      p.quadTo(35, 65, 0, 50);
      p.quadTo(35, 35, 50, 0);
      p.closeSubpath();
      return p;
    }
    case iesHouse: return polygon({{50, 0}, {100, 45}, {88, 45}, {88, 100}, {12, 100}, {12, 45}, {0, 45}});
    case iesNut: return withHole(polygon(regular(6, 50, 30)), ellipse(QRectF(28, 28, 44, 44)));
    // Rounding works on the notches as well as the tips, since both are vertices of the star; 0.35
    // leaves 30 percent of an edge straight.
    case iesSeal: return roundedPolygon(star(24, 0.86), 0.35);
    case iesPlus: return polygon({{42, 0}, {58, 0}, {58, 42}, {100, 42}, {100, 58}, {58, 58}, {58, 100}, {42, 100},
                                  {42, 58}, {0, 58}, {0, 42}, {42, 42}});
    case iesMinus: return rect(QRectF(0, 38, 100, 24));
    case iesEquals: {
      QPainterPath p = rect(QRectF(0, 20, 100, 22));
      p.addRect(QRectF(0, 58, 100, 22));
      return p;
    }
    case iesDivide: {
      QPainterPath p = rect(QRectF(0, 40, 100, 20));
      p.addEllipse(QRectF(38, 0, 24, 24));
      p.addEllipse(QRectF(38, 76, 24, 24));
      return p;
    }
    case iesCheckMark: return polygon({{0, 55}, {15, 40}, {38, 62}, {85, 0}, {100, 13}, {38, 100}});
    case iesNoSymbol: {
      const QPainterPath ring = withHole(ellipse(QRectF(0, 0, 100, 100)), ellipse(QRectF(14, 14, 72, 72)));
      // The bar is longer than the circle is wide, so turned by 45 degrees it reaches the ring at
      // both ends. Clipping it to radius 49 keeps its corners inside the ring's outer edge at 50.
      const QPainterPath bar = rotated(rect(QRectF(-10, 42, 120, 16)), 45).intersected(ellipse(QRectF(1, 1, 98, 98)));
      return ring.united(bar);
    }
    // Fewer than three vertices would enclose no area, hence the lower limit.
    case iesCustomShape: return polygon(regular(std::max(3, m)));
    case iesCustomStar: return polygon(star(m, 0.5));
    case iesCustomExplosion: return polygon(explosion(m));
    case iesCustomCog: return polygon(cog(std::max(3, m)));
    case iesCustomAsterisk: return asterisk(m);
    case iesCustomFlower: return flower(m);
    case iesCustomRadiance: return rays(m, 0);
    // The rays stand on a disc of radius 23, and the hole has radius 12, which leaves a ring 11
    // thick.
    case iesCustomRadiance2: return withHole(rays(m, 22), ellipse(QRectF(38, 38, 24, 24)));
    case iesLink: {
      auto link = [](double x) {
        QPainterPath o, i;
        // A link is 58 wide with walls 14 thick. The second starts at 42, so the links overlap
        // from 42 to 58 and the union fuses them flat, with neither passing over the other.
        o.addRoundedRect(QRectF(x, 22, 58, 56), 28, 28);
        i.addRoundedRect(QRectF(x + 14, 36, 30, 28), 14, 14);
        return o.subtracted(i);
      };
      return link(0).united(link(42));
    }
  }
  // A number without a case of its own ends here and is drawn as a plain rectangle.
  return rect(QRectF(0, 0, 100, 100));
}

struct ShapeInfo {
  // Read back as Latin-1, so names have to stay within that character set.
  const char* name;
  // True if the shape responds to the modifier. IEShapePath passes a fixed 8 to build() otherwise,
  // so a new shape that reads m needs true here.
  bool modifier;
};

// Display names in number order; a test walks the table against the enum.
const ShapeInfo kShapes[IEShapeCount] = {
    {"Ellipse", false}, {"Half Ellipse", false}, {"Quarter Ellipse", false}, {"Ellipse Segment", true},
    {"Rectangle", false}, {"Round Rectangle", false}, {"Triangle", false}, {"Right Triangle", false},
    {"Diamond", false}, {"Pentagon", false}, {"Hexagon", false}, {"Heptagon", false}, {"Octagon", false},
    {"Decagon", false}, {"Star (5 points)", false}, {"Star (4 points)", false}, {"Star (6 points)", false},
    {"Star (7 points)", false}, {"Star (8 points)", false}, {"Star (10 points)", false},
    {"Star (12 points)", false}, {"Star (16 points)", false}, {"Star (24 points)", false},
    {"Star (32 points)", false}, {"Parallelogram", false}, {"Trapezoid", false}, {"Inverted Triangle", false},
    {"Kite", false}, {"Arrow Right", false}, {"Arrow Left", false}, {"Arrow Up", false}, {"Arrow Down", false},
    {"Arrow Left-Right", false}, {"Arrow Up-Down", false}, {"Arrow Four Ways", false},
    {"Notched Arrow Right", false}, {"Notched Arrow Left", false}, {"Chevron Right", false},
    {"Chevron Left", false}, {"Chevron Up", false}, {"Chevron Down", false}, {"Pentagon Arrow Right", false},
    {"Pentagon Arrow Left", false}, {"Triangle Right", false}, {"Triangle Left", false},
    {"Thin Arrow Right", false}, {"Thin Arrow Left", false}, {"Thin Arrow Up", false},
    {"Thin Arrow Down", false}, {"Bent Arrow Right", false}, {"Bent Arrow Left", false}, {"U-Turn Arrow", false},
    {"Circular Arrow", false}, {"Striped Arrow Right", false}, {"Heart", false}, {"Cross", false},
    {"Diagonal Cross", false}, {"Moon", false}, {"Lightning", false}, {"Cloud", false}, {"Sun", false},
    {"Drop", false}, {"Shield", false}, {"Speech Bubble", false}, {"Round Speech Bubble", false},
    {"Thought Bubble", false}, {"Frame", false}, {"Ring", false}, {"Cylinder", false}, {"Cube", false},
    {"Bevel", false}, {"Plaque", false}, {"Snipped Rectangle", false}, {"Tab", false}, {"Folded Corner", false},
    {"Document", false}, {"Wave", false}, {"Double Wave", false}, {"Ribbon", false}, {"Flag", false},
    {"Tag", false}, {"Explosion 1", false}, {"Explosion 2", false}, {"Cog (8 teeth)", false},
    {"Cog (12 teeth)", false}, {"Asterisk", false}, {"Flower (5 petals)", false}, {"Flower (8 petals)", false},
    {"Radiance", false}, {"Arch", false}, {"Three-Quarter Pie", false}, {"Rounded Triangle", false},
    {"Rounded Diamond", false}, {"Egg", false}, {"Lens", false}, {"Pill", false}, {"Trefoil", false},
    {"Quatrefoil", false}, {"Spade", false}, {"Club", false}, {"Card Diamond", false}, {"House", false},
    {"Nut", false}, {"Seal", false}, {"Plus", false}, {"Minus", false}, {"Equals", false}, {"Divide", false},
    {"Check Mark", false}, {"No Symbol", false}, {"Custom Polygon", true}, {"Custom Star", true},
    {"Custom Explosion", true}, {"Custom Cog", true}, {"Custom Asterisk", true}, {"Custom Flower", true},
    {"Custom Radiance", true}, {"Custom Radiance 2", true}, {"Link", false},
};

// Guards the index into kShapes; call it before reading the table with a number from outside.
bool valid(int s) { return s >= 0 && s < IEShapeCount; }

// Into the unit box, centred, keeping its proportions (a bar stays a bar) and
// the fill rule the builder chose.
QPainterPath fitted(const QPainterPath& p) {
  const QRectF b = p.boundingRect();
  // A path without width or height cannot be scaled to 1 without risking a division by zero, so it
  // is returned as it is.
  if (b.width() <= 0 || b.height() <= 0) return p;
  const double k = 1.0 / std::max(b.width(), b.height());
  QTransform t;
  // The calls take effect from the last to the first: move the box to the origin, scale it, then
  // centre it. A bar 100 wide and 24 high gets k = 0.01, becomes 1 by 0.24 and is moved down by
  // 0.38.
  t.translate((1 - b.width() * k) / 2, (1 - b.height() * k) / 2);
  t.scale(k, k);
  t.translate(-b.x(), -b.y());
  QPainterPath out = t.map(p);
  out.setFillRule(p.fillRule());
  return out;
}

}  // namespace

// An unknown number gives a null string, unlike IEShapePath, which falls back to a rectangle.
QString IEShapeName(int shape) { return valid(shape) ? QString::fromLatin1(kShapes[shape].name) : QString(); }

bool IEShapeUsesModifier(int shape) { return valid(shape) && kShapes[shape].modifier; }

QPainterPath IEShapePath(int shape, int modifier) {
  // Has to come before the table is read below, as kShapes is indexed with this number.
  if (!valid(shape)) shape = iesRectangle;
  const int m = std::clamp(modifier, IEShapeModifierMin, IEShapeModifierMax);
  // Shapes without a modifier always get 8, so the caller's value has no effect on them.
  return fitted(build(shape, kShapes[shape].modifier ? m : 8));
}

QVector<QPointF> IEShapePolygon(int shape, int modifier) {
  const QList<QPolygonF> parts = IEShapePath(shape, modifier).toFillPolygons();
  // The part with the largest box is the outline; holes and small parts go.
  const QPolygonF* best = nullptr;
  // Starting below zero lets even a part with an empty box be chosen. With equal boxes the first
  // part stays, as the comparison is strict.
  double bestArea = -1;
  for (const QPolygonF& poly : parts) {
    const QRectF b = poly.boundingRect();
    if (b.width() * b.height() > bestArea) {
      bestArea = b.width() * b.height();
      best = &poly;
    }
  }
  QVector<QPointF> out;
  if (!best) return out;
  // Scaling can leave a coordinate a rounding error outside the unit box, so both are held to 0 to
  // 1.
  for (const QPointF& p : *best) out.append(QPointF(std::clamp(p.x(), 0.0, 1.0), std::clamp(p.y(), 0.0, 1.0)));
  // toFillPolygons repeats the first point at the end: a polyline closes by itself.
  if (out.size() > 1 && out.front() == out.back()) out.removeLast();
  return out;
}

// The area for text, in the same unit coordinates as the path. Rectangular shapes offer all of it,
// and so do unknown numbers because they are drawn as rectangles. Other shapes get the middle 70
// percent with a margin of 0.15 on each side, whatever their outline.
QRectF IEShapeTextBox(int shape) {
  if (shape == iesRectangle || shape == iesRoundRect || !valid(shape)) return QRectF(0, 0, 1, 1);
  return QRectF(0.15, 0.15, 0.7, 0.7);
}

QImage IEShapeIcon(int shape, int size, uint32_t fill, int modifier) {
  // The lower limit keeps size - 3 positive for the scaling below, and the upper one bounds the
  // image's memory.
  size = std::clamp(size, 4, 512);
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QTransform t;
  // The margin leaves room for the outline, half of which falls outside the path. At size 32 the
  // shape spans 1.5 to 30.5 and its stroke 1 to 31.
  t.translate(1.5, 1.5);
  t.scale(size - 3, size - 3);
  // Red is in the lowest byte and blue in the third, so 0x0000FF is red. The top byte is ignored
  // and the fill is opaque.
  p.setBrush(QColor(int(fill & 0xFF), int((fill >> 8) & 0xFF), int((fill >> 16) & 0xFF)));
  p.setPen(QPen(Qt::black, 1));
  // The path is scaled instead of the painter, because a scaled painter would also widen the 1
  // pixel pen.
  p.drawPath(t.map(IEShapePath(shape, modifier)));
  return img;
}
