/*
 * Checks the vector and effect parts of the image library by drawing small layers in memory and
 * probing single pixels, ink bounds or returned geometry. The typical path builds a layer, sets
 * its vector data and effects, draws it alone through `drawn` or as part of a layer list's
 * `Render`, and compares the result with values worked out by hand. Coordinates inside a layer's
 * vector data are fractions of its box, while probes are whole pixels, so box sizes and probe
 * points have to change together. Several tests go on altering one layer from step to step, so the
 * order of their blocks matters.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/TIELayer.h"

namespace {

// The expected colours come in two forms: TRGB values to compare with `Pixel`, and packed integers
// for the colour fields of layers. The packed form has red in the low byte and blue in the high
// one, so cRed is 0x0000FF and belongs with kRed. Writing 0xFF0000 for red would set blue.
const TRGB kRed = CreateRGB(255, 0, 0), kBlue = CreateRGB(0, 0, 255), kWhite = CreateRGB(255, 255, 255);
constexpr uint32_t cRed = 0x0000FF, cBlue = 0xFF0000, cGreen = 0x00FF00, cYellow = 0x00FFFF;

// Returns a layer by value with its position and the other effects left at their defaults, so a
// test sets just what it is about. The default fill is red because kRed is what the probes look
// for.
TIELayer shapeLayer(int shape, int w, int h, uint32_t fill = cRed) {
  TIELayer l(ielkShape);
  l.Vector().Shape = shape;
  l.Width = w;
  l.Height = h;
  l.Effects.FillColor = fill;
  return l;
}

// Draws the layer by itself, without a picture behind it. The bitmap can be larger than the
// layer's box when a shadow spreads; `off` then receives where its top left corner lies relative
// to the box.
TIEBitmap drawn(const TIELayer& l, QPoint* off = nullptr) { return TIELayerList::DrawnBitmap(l, off); }

// The tolerance holds per channel and includes its limit. Alpha is not part of a TRGB, so callers
// who care about coverage test it separately.
bool near(TRGB a, TRGB b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Bounding box of pixels at least that opaque.
QRect inkBounds(const TIEBitmap& b, int minAlpha = 128) {
  // Starts as a null rectangle, which `united` ignores, so the first hit sets the box and a
  // drawing without ink gives an empty result. `right()` and `bottom()` of a QRect are inclusive:
  // ink that touches the last column of a 200 pixel wide bitmap gives right() == 199.
  QRect r;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Alpha(x, y) >= minAlpha) r = r.united(QRect(x, y, 1, 1));
  return r;
}

}  // namespace

TEST(IEShapes, EveryShapeIsAClosedOutlineFillingTheUnitBox) {
  // Collects the names seen so far, so two shape numbers that share a name are reported at the
  // second one.
  QSet<QString> names;
  for (int s = 0; s < IEShapeCount; ++s) {
    const QString name = IEShapeName(s);
    EXPECT_FALSE(name.isEmpty()) << s;
    EXPECT_FALSE(names.contains(name)) << name.toStdString();
    names.insert(name);
    const QPainterPath p = IEShapePath(s);
    const QRectF b = p.boundingRect();
    EXPECT_GE(b.left(), -1e-6) << s << " " << name.toStdString();
    EXPECT_GE(b.top(), -1e-6) << s << " " << name.toStdString();
    EXPECT_LE(b.right(), 1 + 1e-6) << s;
    EXPECT_LE(b.bottom(), 1 + 1e-6) << s;
    // Just the longer side has to reach 1. A shape may be narrower the other way, but then the two
    // checks below demand that it sits in the middle of the box.
    EXPECT_NEAR(std::max(b.width(), b.height()), 1, 1e-6) << s;
    EXPECT_NEAR(b.center().x(), 0.5, 1e-6) << s;
    EXPECT_NEAR(b.center().y(), 0.5, 1e-6) << s;
    // Every part ends where it began.
    QPointF start, last;
    for (int i = 0; i < p.elementCount(); ++i) {
      const QPainterPath::Element e = p.elementAt(i);
      if (e.isMoveTo()) {
        // A move starts a new part, so at that moment `last` is still the final point of the part
        // before it. The first element has no part before it and is skipped. Curves are listed as
        // several elements with their end point last, so `last` is a real point of the outline
        // whenever a part ends.
        if (i > 0) EXPECT_LT(QLineF(last, start).length(), 1e-6) << "shape " << s << " element " << i;
        start = e;
      }
      last = e;
    }
    // The last part has no move after it to trigger the check in the loop, so it is checked here.
    EXPECT_LT(QLineF(last, start).length(), 1e-6) << "shape " << s;
    // It covers something: its polygon has an area.
    const QVector<QPointF> poly = IEShapePolygon(s);
    // The sum of cross products gives twice the signed area: for the unit square it is 2 or -2
    // depending on direction, hence the fabs and the halving. The modulo adds the edge from the
    // last point back to the first. The limit 0.01 is one percent of the unit box.
    double area = 0;
    for (qsizetype i = 0; i < poly.size(); ++i) {
      const QPointF a = poly[i], c = poly[(i + 1) % poly.size()];
      area += a.x() * c.y() - c.x() * a.y();
    }
    EXPECT_GT(std::fabs(area) / 2, 0.01) << s << " " << name.toStdString();
  }
  // Pins the numbering, as a layer holds its shape as a plain integer: inserting a shape in the
  // middle would shift the later ones. The last shape is the count minus one, and the number after
  // it has an empty name.
  EXPECT_EQ(IEShapeCount, 119);
  EXPECT_EQ(iesRectangle, 4);
  EXPECT_EQ(iesRoundRect, 5);
  EXPECT_EQ(iesLink, 118);
  EXPECT_EQ(IEShapeName(iesEllipse), "Ellipse");
  EXPECT_EQ(IEShapeName(iesRoundRect), "Round Rectangle");
  EXPECT_TRUE(IEShapeName(119).isEmpty());
}

TEST(IEShapes, TheModifierShapesOnlyTheNineCustomShapes) {
  const QSet<int> custom = {iesEllipseSegment, iesCustomShape, iesCustomStar, iesCustomExplosion, iesCustomCog,
                            iesCustomAsterisk, iesCustomFlower, iesCustomRadiance, iesCustomRadiance2};
  for (int s = 0; s < IEShapeCount; ++s) {
    EXPECT_EQ(IEShapeUsesModifier(s), custom.contains(s)) << s;
    // Compares the outlines for two modifiers that are far apart. Together with the flag above
    // this works both ways: a shape that claims to use the modifier has to change, and the others
    // have to come out identical.
    const bool differs = IEShapePath(s, 3) != IEShapePath(s, 20);
    EXPECT_EQ(differs, custom.contains(s)) << s;
  }
  EXPECT_EQ(IEShapePolygon(iesCustomStar, 7).size(), 14);   // 7 points, 7 notches
  EXPECT_EQ(IEShapePolygon(iesCustomShape, 99).size(), 30);  // clamped to 30 sides
  EXPECT_EQ(IEShapePolygon(iesCustomShape, 0).size(), 3);    // and to 2, drawn as a triangle
}

TEST(VectorRenderer, EachKindDrawsItsStructure) {
  // Shape: inside the ellipse filled, its box corners clear.
  {
    const TIEBitmap b = drawn(shapeLayer(iesEllipse, 40, 30));
    ASSERT_EQ(b.Width(), 40);
    EXPECT_EQ(b.Pixel(20, 15), kRed);
    EXPECT_EQ(b.Alpha(20, 15), 255);
    // The pixel centre (1.5, 1.5) is well outside the ellipse: 18.5 of 20 and 13.5 of 15 from the
    // middle give 0.86 + 0.81, which is more than 1.
    EXPECT_EQ(b.Alpha(1, 1), 0);
    EXPECT_EQ(b.Alpha(38, 28), 0);
  }
  // Border of the rectangle: its width in the border colour, the fill inside.
  {
    TIELayer l = shapeLayer(iesRectangle, 40, 40);
    l.Effects.BorderColor = cBlue;
    l.Effects.BorderWidth = 6;
    const TIEBitmap b = drawn(l);
    // The border lies inside the box: columns 0 to 5 on the left and 34 to 39 on the right.
    // Columns 6 and 33, directly beside it, are left out of the probes, so a slightly blended
    // inner edge would not fail the test.
    for (int x : {0, 3, 5}) EXPECT_EQ(b.Pixel(x, 20), kBlue) << x;
    for (int x : {7, 20, 32}) EXPECT_EQ(b.Pixel(x, 20), kRed) << x;
    EXPECT_EQ(b.Pixel(37, 20), kBlue);
  }
  // Gradient ends: the first colour at the start, the second at the end.
  struct G {
    int dir;
    // Pixels that should show the first and the second fill colour in a 50 by 20 box. The
    // directions named after a side or corner end there with the second colour, so gpgLeft has it
    // at x = 0. The centre kinds reach it in the middle, at (25, 10).
    QPoint first, second;
  } grads[] = {{gpgHorizontal, {0, 10}, {49, 10}},  {gpgVertical, {25, 0}, {25, 19}},
               {gpgHorzCenter, {0, 10}, {25, 10}}, {gpgDiagonal, {0, 0}, {49, 19}},
               {gpgDiagonal2, {0, 19}, {49, 0}},   {gpgDiagCenter, {0, 0}, {25, 10}},
               {gpgDiagCenter2, {0, 19}, {25, 10}}, {gpgLeft, {49, 10}, {0, 10}},
               {gpgRight, {0, 10}, {49, 10}},      {gpgTop, {25, 19}, {25, 0}},
               {gpgBottom, {25, 0}, {25, 19}},     {gpgTopLeft, {49, 19}, {0, 0}},
               {gpgTopRight, {0, 19}, {49, 0}},    {gpgBottomLeft, {49, 0}, {0, 19}},
               {gpgBottomRight, {0, 0}, {49, 19}}};
  for (const G& g : grads) {
    TIELayer l = shapeLayer(iesRectangle, 50, 20);
    l.Effects.FillColor2 = cBlue;
    l.Effects.FillGradient = g.dir;
    const TIEBitmap b = drawn(l);
    // The ends need a tolerance because the centre of an outermost pixel is already half a pixel
    // into the ramp. Over 20 rows that is 0.5 / 20 of 255, about 6 levels.
    EXPECT_TRUE(near(b.Pixel(g.first.x(), g.first.y()), kRed, 30)) << g.dir;
    EXPECT_TRUE(near(b.Pixel(g.second.x(), g.second.y()), kBlue, 30)) << g.dir;
  }
  // Polyline: a closed triangle is filled inside, clear outside; open only strokes.
  {
    TIELayer l(ielkPolyline);
    l.Width = l.Height = 40;
    // Fractions of the 40 pixel box, so the long side of the triangle runs where x + y = 40. The
    // probe (10, 10) lies inside it and (35, 35) beyond it.
    l.Vector().Points = {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)};
    l.Vector().Closed = true;
    l.Vector().LineWidth = 2;
    l.Effects.FillColor = cYellow;
    TIEBitmap b = drawn(l);
    EXPECT_EQ(b.Pixel(10, 10), CreateRGB(255, 255, 0));
    EXPECT_EQ(b.Alpha(35, 35), 0);
    l.Vector().Closed = false;
    b = drawn(l);
    // Without the closing edge only the top side and the diagonal are stroked. (10, 10) is away
    // from both, so it is clear as soon as the fill is gone, while (20, 1) is by the top side.
    EXPECT_EQ(b.Alpha(10, 10), 0);
    EXPECT_EQ(b.Alpha(20, 1), 255);
  }
}

TEST(VectorRenderer, LineEndsAndLabelPositions) {
  TIELayer l(ielkLine);
  l.Width = 120;
  l.Height = 60;
  // The reference stays in use after the layer has been drawn. Changes made through it, such as
  // the start circle further down, still have to show in the next drawing, so a kept drawing must
  // notice them without a new call to `Vector()`.
  TIEVectorData& v = l.Vector();
  // In the 120 by 60 box the line runs from (12, 30) to (108, 30); the probes below are built on
  // these two points.
  v.Points = {QPointF(0.1, 0.5), QPointF(0.9, 0.5)};
  v.LineWidth = 2;
  v.LineColor = 0x000000;
  v.EndShape = ieesArrow;
  v.LineEndSize = 20;
  v.LineEndColor = cGreen;
  v.LabelPosition = ielpNone;
  TIEBitmap b = drawn(l);
  // The arrow at the end (x = 108) is 20 long and 20 wide; the start has none.
  EXPECT_EQ(b.Pixel(96, 30 + 4), CreateRGB(0, 255, 0));
  // The mirror image of the arrow probe, 12 pixels in from the other end. Four rows below the line
  // is clear of its own stroke, which reaches 1 pixel to either side, so ink here could come only
  // from an end shape.
  EXPECT_EQ(b.Alpha(24, 30 + 4), 0);
  EXPECT_EQ(b.Alpha(60, 30), 255);  // the line itself
  v.StartShape = ieesCircle;
  b = drawn(l);
  // Six rows below the start point is outside the stroke but within a circle of size 20 around
  // that point.
  EXPECT_EQ(b.Pixel(12, 30 + 6), CreateRGB(0, 255, 0));

  // Labels: a big dark "W" at the start, the end, above and below the line.
  v.StartShape = v.EndShape = ieesNone;
  v.Text = QStringLiteral("W");
  v.FontName = QStringLiteral("DejaVu Sans");
  v.FontSize = 14;
  v.FontColor = cBlue;
  v.LineColor = 0x808080;
  // Draws the shared layer with the given label position and returns the bounds of the blue ink.
  // The line is set to grey beforehand so that the colour test picks out the label alone; alpha
  // above 200 leaves out its faint edge pixels. The position stays set afterwards.
  auto labelInk = [&](int pos) {
    v.LabelPosition = pos;
    const TIEBitmap d = drawn(l);
    QRect r;
    for (int y = 0; y < d.Height(); ++y)
      for (int x = 0; x < d.Width(); ++x)
        if (d.Alpha(x, y) > 200 && near(d.Pixel(x, y), kBlue, 60)) r = r.united(QRect(x, y, 1, 1));
    return r;
  };
  const QRect atStart = labelInk(ielpStart), atEnd = labelInk(ielpEnd);
  const QRect above = labelInk(ielpAbove), below = labelInk(ielpBelow);
  ASSERT_FALSE(atStart.isEmpty());
  EXPECT_TRUE(atStart.contains(12, 30) || std::abs(atStart.center().x() - 12) < 4);
  EXPECT_LT(std::abs(atEnd.center().x() - 108), 4);
  EXPECT_LT(above.bottom(), 30);
  EXPECT_GT(below.top(), 30);
  // The labels above and below sit at the middle of the line, x = (12 + 108) / 2 = 60.
  EXPECT_LT(std::abs(above.center().x() - 60), 4);
  EXPECT_TRUE(labelInk(ielpNone).isEmpty());
}

TEST(VectorRenderer, MeasuringLineShowsItsLengthInItsUnit) {
  EXPECT_EQ(IERulerText(300, ieruPixels, 96), "300 px");
  // The last argument is the resolution in pixels per inch: 300 pixels at 300 are 1 inch or 25.4
  // mm, and 96 * 12 pixels at 96 are 12 inches, one foot.
  EXPECT_EQ(IERulerText(300, ieruInches, 300), "1.00 in");
  EXPECT_EQ(IERulerText(300, ieruMillimeters, 300), "25.40 mm");
  EXPECT_EQ(IERulerText(96 * 12, ieruFeet, 96), "1.00 ft");
  EXPECT_EQ(IERulerUnitName(ieruKilometers), "KM");
  TIELayer l(ielkLine);
  l.Width = 300;
  l.Height = 400;
  l.Vector().Points = {QPointF(0, 0), QPointF(1, 1)};
  // The diagonal of a 300 by 400 box, a 3-4-5 triangle. The length is in pixels, after the
  // fractions have been scaled by the box.
  EXPECT_DOUBLE_EQ(IELineLength(l), 500);
}

TEST(VectorRenderer, SizeToFitKeepsTheLineInPlaceAndHoldsTheLabel) {
  TIELayer l(ielkLine);
  l.PosX = 50;
  l.PosY = 40;
  l.Width = 100;
  l.Height = 20;
  l.Vector().Points = {QPointF(0, 0.5), QPointF(1, 0.5)};
  l.Vector().Text = QStringLiteral("Label text");
  l.Vector().FontName = QStringLiteral("DejaVu Sans");
  l.Vector().FontSize = 20;
  l.Vector().LabelPosition = ielpEnd;
  l.Vector().EndShape = ieesArrow;
  // Line ends are relative to the layer's box, so the position is added to get picture
  // coordinates. They are taken before the fit, because the fit moves and enlarges the box and has
  // to recompute the fractions so that these two points stay put.
  const QPointF a = IELineStart(l) + QPointF(l.PosX, l.PosY), b = IELineEnd(l) + QPointF(l.PosX, l.PosY);
  IEFitVectorLayer(l);
  EXPECT_LT(QLineF(IELineStart(l) + QPointF(l.PosX, l.PosY), a).length(), 1e-6);
  EXPECT_LT(QLineF(IELineEnd(l) + QPointF(l.PosX, l.PosY), b).length(), 1e-6);
  EXPECT_GT(l.Width, 100);
  EXPECT_GT(l.Height, 20);
  // Nothing is cut at the box's edges any more.
  const TIEBitmap d = drawn(l);
  // Looks at the top row and the right column, the sides towards which a label at the right end
  // with 20 point letters outgrows a 20 pixel high box.
  for (int x = 0; x < d.Width(); ++x) EXPECT_EQ(d.Alpha(x, 0), 0) << x;
  for (int y = 0; y < d.Height(); ++y) EXPECT_EQ(d.Alpha(d.Width() - 1, y), 0) << y;
}

TEST(VectorRenderer, TextAlignmentOverflowAndOutline) {
  TIELayer l(ielkText);
  l.Width = 200;
  l.Height = 60;
  TIEVectorData& v = l.Vector();
  v.Text = QStringLiteral("Mervalo");
  v.FontName = QStringLiteral("DejaVu Sans");
  v.FontSize = 16;
  v.FontColor = cBlue;
  const QRect left = inkBounds(drawn(l));
  ASSERT_FALSE(left.isEmpty());
  EXPECT_LT(left.left(), 10);
  v.Alignment = iejRight;
  const QRect right = inkBounds(drawn(l));
  EXPECT_GT(right.right(), 190);
  v.Alignment = iejCenter;
  v.TextLayout = ietlCenter;
  const QRect centred = inkBounds(drawn(l));
  EXPECT_LT(std::abs(centred.center().x() - 100), 3);
  // The vertical tolerance is wider because the line of text is centred, not its ink: this word
  // has no letter reaching below the baseline, so its ink sits off the middle of the line height.
  EXPECT_LT(std::abs(centred.center().y() - 30), 6);
  // A text larger than its box: cut, shrunk to fit, or not drawn.
  v.Text = QStringLiteral("Mervalo Mervalo Mervalo Mervalo");
  // With wrapping on, the text could break into several lines; off, it stays one line that is far
  // too wide for 200 pixels at this size.
  v.WordWrap = false;
  v.FontSize = 40;
  v.TextOverflow = ieoTruncate;
  const QRect cut = inkBounds(drawn(l));
  EXPECT_GT(cut.width(), 150);
  v.TextOverflow = ieoHide;
  // A threshold of 1 counts even the faintest pixel, so hidden means that nothing at all was
  // drawn.
  EXPECT_TRUE(inkBounds(drawn(l), 1).isEmpty());
  v.TextOverflow = ieoShrink;
  const QRect shrunk = inkBounds(drawn(l));
  ASSERT_FALSE(shrunk.isEmpty());
  // The text is still centred from above, so it has to leave both the first and the last column
  // free. Touching either would mean that it was cut instead of shrunk.
  EXPECT_GT(shrunk.left(), 0);
  EXPECT_LT(shrunk.right(), 199);
  // Only the outline: the letters' inside stays clear, their edge is drawn.
  v.Text = QStringLiteral("O");
  v.FontSize = 40;
  v.TextOverflow = ieoTruncate;
  // These values act as opacity: 0 leaves the letter fill out, and 255 further down makes it solid
  // again.
  v.TextFillTransparency = v.TextFillTransparency2 = 0;
  v.TextOutlineWidth = 2;
  v.TextOutlineColor = cRed;
  const TIEBitmap o = drawn(l);
  const QRect ring = inkBounds(o);
  ASSERT_FALSE(ring.isEmpty());
  EXPECT_EQ(o.Alpha(ring.center().x(), ring.center().y()), 0);
  // One row below the top of the ink, within the 2 pixel outline and past its blended outermost
  // edge.
  EXPECT_EQ(o.Pixel(ring.center().x(), ring.top() + 1), kRed);
  // Rich text draws its own formatting.
  v.IsRichText = true;
  v.Text = QStringLiteral("<b>Fett</b>");
  v.TextFillTransparency = 255;
  EXPECT_FALSE(inkBounds(drawn(l)).isEmpty());
}

TEST(VectorRenderer, TextAutoSizeTakesTheSizeOfTheText) {
  TIELayer l(ielkText);
  l.Width = 10;
  l.Height = 10;
  l.Vector().Text = QStringLiteral("A longer line\nand a second one");
  l.Vector().FontName = QStringLiteral("DejaVu Sans");
  l.Vector().AutoSize = true;
  // Without wrapping the longer of the two lines sets the width. The box starts at 10 by 10, so
  // the sizes expected below can come only from the text.
  l.Vector().WordWrap = false;
  IEFitVectorLayer(l);
  EXPECT_GT(l.Width, 60);
  EXPECT_GT(l.Height, 25);
  const TIEBitmap d = drawn(l);
  // Counts faint edge pixels too, so the checks below ask for a completely clear column on both
  // the left and the right.
  const QRect ink = inkBounds(d, 1);
  EXPECT_GT(ink.left(), 0);
  EXPECT_LT(ink.right(), d.Width() - 1);
}

TEST(LayerEffects, ShadowFallsAtItsAngleAndDistance) {
  // Angles run counter-clockwise from the right while y grows downwards, so 45 degrees gives a
  // negative y: 10 * cos 45 is about 7, hence (7, -7). At -90 the shadow falls straight down.
  EXPECT_EQ(IEShadowOffset(45, 10), QPoint(7, -7));
  EXPECT_EQ(IEShadowOffset(0, 5), QPoint(5, 0));
  EXPECT_EQ(IEShadowOffset(-90, 3), QPoint(0, 3));
  TIELayerList pic;
  pic.Reset(80, 80, kWhite);
  TIELayer l = shapeLayer(iesRectangle, 20, 20);
  l.PosX = 30;
  l.PosY = 30;
  l.Effects.ShadowEnabled = true;
  l.Effects.ShadowRadius = 0;  // a hard shadow shows its place exactly
  l.Effects.ShadowAngle = 45;
  l.Effects.ShadowDistance = 10;
  l.Effects.ShadowColor = cBlue;
  pic.LayersAdd(l);
  TIEBitmap out;
  pic.Render(out);
  EXPECT_EQ(out.Pixel(35, 35), kRed);         // the shape on top
  // The shape covers 30 to 49 both ways, so its shadow covers x 37 to 56 and y 23 to 42. This
  // probe at (52, 25) is inside the shadow but beside the shape. The next one, (56, 23), is the
  // shadow's outermost corner pixel; one column further right is white, as is (52, 22) just above
  // the shadow.
  EXPECT_EQ(out.Pixel(30 + 22, 30 - 5), kBlue);  // beside it, moved (7, -7)
  EXPECT_EQ(out.Pixel(30 + 26, 30 - 7), kBlue);
  EXPECT_EQ(out.Pixel(30 + 27, 30 - 7), kWhite);
  EXPECT_EQ(out.Pixel(30 + 22, 30 - 8), kWhite);
  EXPECT_EQ(out.Pixel(30 + 3, 30 + 16), kRed);
  EXPECT_EQ(out.Pixel(30 + 3, 30 + 21), kWhite);
  // A soft one reaches beyond the layer's box: the drawing grows and moves.
  pic[1].Effects.ShadowRadius = 6;
  QPoint off;
  const TIEBitmap d = drawn(pic[1], &off);
  EXPECT_LT(off.x(), 0);
  EXPECT_GT(d.Width(), 20 + 7);
  pic.Render(out);
  // (60, 21) is 4 columns and 2 rows outside the hard shadow. Blue over white lowers red and green
  // and leaves blue at 255, so red is the channel that shows the tint.
  EXPECT_LT(out.Pixel(30 + 30, 30 - 9).r, 255);  // shadow faded out past the hard edge
}

TEST(LayerEffects, FeatherRampsTheEdgesAndGlowTintsThemInside) {
  TIELayer l = shapeLayer(iesRectangle, 40, 40);
  l.Effects.EdgeFeather = 8;
  TIEBitmap b = drawn(l);
  // Below any alpha, so the first column passes the rising check whatever its value.
  int prev = -1;
  for (int x = 0; x < 7; ++x) {
    const int a = b.Alpha(x, 20);
    EXPECT_GT(a, prev) << x;
    EXPECT_LT(a, 255) << x;
    prev = a;
  }
  // The ramp climbs one eighth per pixel: about 31 at x = 0 and the full 255 at x = 7, which is
  // why the loop above stops before that column.
  EXPECT_NEAR(b.Alpha(0, 20), 255 / 8, 2);
  EXPECT_EQ(b.Alpha(7, 20), 255);
  EXPECT_EQ(b.Alpha(20, 20), 255);
  EXPECT_EQ(b.Alpha(20, 39), b.Alpha(0, 20));  // every edge alike

  // Feathering goes back to 0 so that the glow is judged alone; otherwise the edge could not be
  // fully opaque as demanded below.
  l.Effects.EdgeFeather = 0;
  l.Effects.GlowEnabled = true;
  l.Effects.GlowRadius = 4;
  l.Effects.GlowColor = cYellow;
  b = drawn(l);
  // Red and yellow share a full red channel, so only green tells the glow from the fill.
  EXPECT_GT(b.Pixel(0, 20).g, 100);  // the edge turns yellow
  EXPECT_EQ(b.Pixel(20, 20), kRed);  // the middle keeps its colour
  EXPECT_EQ(b.Alpha(0, 20), 255);
}

TEST(LayerEffects, ImageLayersGetFrameGroundAndShadow) {
  TIEBitmap px(20, 10);
  px.Fill(kRed);
  px.EnsureAlphaChannel(255);
  // Makes a one pixel hole in the middle, through which the fill colour set below can be seen.
  px.SetAlpha(10, 5, 0);
  TIELayer l(px);
  EXPECT_FALSE(l.NeedsDrawing());
  // Equal buffer ids mean that the drawing shares the layer's pixels. An image layer without
  // effects costs no second bitmap.
  EXPECT_EQ(drawn(l).PixelBufferId(), px.PixelBufferId());  // no effects: its own pixels
  l.Effects.FillColor = cYellow;
  l.Effects.BorderColor = cBlue;
  l.Effects.BorderWidth = 2;
  EXPECT_TRUE(l.NeedsDrawing());
  const TIEBitmap b = drawn(l);
  EXPECT_EQ(b.Pixel(10, 5), CreateRGB(255, 255, 0));  // the ground shows through
  EXPECT_EQ(b.Alpha(10, 5), 255);
  EXPECT_EQ(b.Pixel(0, 5), kBlue);
  // The frame covers the outermost 2 pixels of the picture and does not enlarge it: columns 0 and
  // 1 are blue, and column 2 shows the picture again.
  EXPECT_EQ(b.Pixel(1, 5), kBlue);
  EXPECT_EQ(b.Pixel(2, 5), kRed);
  EXPECT_EQ(b.Pixel(19, 5), kBlue);
}

TEST(VectorLayers, DrawingIsKeptUntilTheLayerChanges) {
  TIELayer l = shapeLayer(iesStar5, 30, 30);
  const TIEBitmap a = drawn(l), b = drawn(l);
  EXPECT_EQ(a.PixelBufferId(), b.PixelBufferId());
  const TIELayer copy = l;  // undo steps share it
  EXPECT_EQ(drawn(copy).PixelBufferId(), a.PixelBufferId());
  // Changes the original after the copy was taken. The original has to get a new drawing while the
  // copy keeps the old one, which the last check of this test compares pixel by pixel.
  l.Vector().Shape = iesHeart;
  EXPECT_NE(drawn(l).PixelBufferId(), a.PixelBufferId());
  l.Effects.EdgeFeather = 3;
  const TIEBitmap c = drawn(l);
  EXPECT_FALSE(c.SameContent(drawn(copy)));
}

TEST(VectorLayers, MergeAndFlattenDrawThem) {
  TIELayerList pic;
  pic.Reset(40, 40, kWhite);
  TIELayer s = shapeLayer(iesRectangle, 10, 10);
  s.PosX = s.PosY = 5;
  pic.LayersAdd(s);
  TIEBitmap before;
  pic.Render(before);
  EXPECT_EQ(before.Pixel(8, 8), kRed);
  // Merging turns the shape into pixels of the ground layer; one layer is left, and the rendered
  // picture must be identical to the one before.
  ASSERT_TRUE(pic.LayersMerge(0, 1));
  EXPECT_EQ(pic.LayersCount(), 1);
  TIEBitmap after;
  pic.Render(after);
  EXPECT_TRUE(after.SameContent(before));
}

TEST(VectorLayers, ConvertToImageLayerKeepsWhatItShowsCroppedToItsBounds) {
  for (int kind : {ielkShape, ielkText, ielkLine}) {
    TIELayerList pic;
    pic.Reset(100, 80, kWhite);
    TIELayer l = shapeLayer(iesEllipse, 50, 40);
    l.SetKind(TIELayerKind(kind));
    l.PosX = 20;
    l.PosY = 10;
    // Fields for the text and line kinds are filled in for all three rounds, so one setup serves
    // each kind.
    l.Vector().Text = QStringLiteral("Ab");
    l.Vector().FontName = QStringLiteral("DejaVu Sans");
    l.Vector().FontSize = 20;
    l.Vector().Points = {QPointF(0.1, 0.2), QPointF(0.8, 0.9)};
    l.Vector().LineWidth = 3;
    l.Vector().EndShape = ieesArrow;
    l.Effects.ShadowEnabled = true;
    l.Effects.ShadowRadius = 2;
    pic.LayersAdd(l);
    QPoint off;
    const TIEBitmap shown = drawn(pic[1], &off);
    // Moves the visible bounds from the bitmap to the picture by adding the bitmap's offset and
    // the layer's position. The (20, 10) must match PosX and PosY above.
    const QRect visible = IEOpaqueBounds(shown).translated(QPoint(20, 10) + off);
    TIEBitmap before;
    pic.Render(before);
    // Converting replaces the vector layer, so the first conversion works on a copy and `pic`
    // still has the original for the second one at quality 2.
    TIELayerList q1 = pic;
    ASSERT_TRUE(q1.ConvertToImageLayer(1, 1));
    EXPECT_TRUE(q1[1].IsImageLayer());
    EXPECT_EQ(q1[1].Rect(), visible) << kind;
    TIEBitmap after;
    q1.Render(after);
    EXPECT_TRUE(after.SameContent(before)) << kind;
    // Quality 2: drawn twice as large and reduced, the same place and nearly the same pixels.
    ASSERT_TRUE(pic.ConvertToImageLayer(1, 2));
    EXPECT_LE(std::abs(pic[1].Rect().left() - visible.left()), 1);
    EXPECT_LE(std::abs(pic[1].Rect().width() - visible.width()), 2);
    pic.Render(after);
    int worst = 0;
    long long sum = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x) {
        const TRGB p = after.Pixel(x, y), r = before.Pixel(x, y);
        const int d = std::max({std::abs(p.r - r.r), std::abs(p.g - r.g), std::abs(p.b - r.b)});
        worst = std::max(worst, d);
        sum += d;
      }
    // Integer division over the 8000 pixels of the picture: it passes while the sum of the largest
    // channel differences stays below 32000. A few strongly differing edge pixels are therefore
    // allowed.
    EXPECT_LT(sum / (80 * 100), 4) << kind;
    EXPECT_FALSE(pic.ConvertToImageLayer(1));  // an image layer stays as it is
  }
}

TEST(VectorLayers, PolylinesSimplifyAndEveryKindConvertsToOne) {
  TIELayer p(ielkPolyline);
  p.Width = p.Height = 100;
  for (int n : {12, 5}) {
    p.Vector().Points.clear();
    for (int i = 0; i < n; ++i) {
      const double a = 2 * 3.14159265 * i / n;
      p.Vector().Points.append(QPointF(0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)));
    }
    p.Vector().Closed = true;
    const bool changed = IESimplifyPolyline(p);
    // One call halves the points, 12 to 6, and reports a change. With 5 points it leaves them
    // alone and returns false.
    EXPECT_EQ(changed, n > 5);
    EXPECT_EQ(p.Vector().Points.size(), n > 5 ? n / 2 : n);
  }
  // An open line keeps both of its ends.
  p.Vector().Closed = false;
  p.Vector().Points = {QPointF(0, 0), QPointF(0.1, 0.01), QPointF(0.2, 0.0), QPointF(0.3, 0.02), QPointF(0.4, 0),
                       QPointF(0.5, 0.5), QPointF(0.6, 0), QPointF(1, 1)};
  ASSERT_TRUE(IESimplifyPolyline(p));
  EXPECT_EQ(p.Vector().Points.size(), 4);
  EXPECT_EQ(p.Vector().Points.front(), QPointF(0, 0));
  EXPECT_EQ(p.Vector().Points.back(), QPointF(1, 1));
  EXPECT_FALSE(p.Vector().Points.contains(QPointF(0.1, 0.01)));  // the flattest wiggle goes first

  TIELayerList pic;
  pic.Reset(50, 50);
  TIELayer s = shapeLayer(iesStar5, 40, 40);
  s.Effects.BorderColor = cBlue;
  s.Effects.BorderWidth = 3;
  pic.LayersAdd(s);
  ASSERT_TRUE(pic.ConvertToPolylineLayer(1));
  EXPECT_EQ(pic[1].Kind(), ielkPolyline);
  // The points can be taken over unchanged because shape polygons and polyline points both use
  // fractions of the box. The border becomes the line, and the fill stays.
  EXPECT_EQ(pic[1].Vector().Points, IEShapePolygon(iesStar5));
  EXPECT_TRUE(pic[1].Vector().Closed);
  EXPECT_EQ(pic[1].Vector().LineColor, cBlue);
  EXPECT_EQ(pic[1].Vector().LineWidth, 3);
  EXPECT_EQ(pic[1].Effects.FillColor, cRed);
  EXPECT_FALSE(pic.ConvertToPolylineLayer(1));  // already one
  TIELayer line(ielkLine);
  line.Width = 10;
  line.Height = 10;
  line.Vector().Points = {QPointF(0.2, 0.3), QPointF(0.9, 0.1)};
  ASSERT_TRUE(IEVectorToPolyline(line));
  // The outer parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(line.Vector().Points, (QVector<QPointF>{QPointF(0.2, 0.3), QPointF(0.9, 0.1)}));
  EXPECT_FALSE(line.Vector().Closed);
  TIELayer img{TIEBitmap(2, 2)};
  EXPECT_FALSE(IEVectorToPolyline(img));
}

TEST(VectorLayers, OversizedDrawingsAreRefusedNotAllocated) {
  // Only 200,000 pixels in total, so it is the side of 20000 that gets refused here. The 9000 by
  // 9000 layer below has shorter sides but 81 million pixels.
  TIELayer l = shapeLayer(iesRectangle, 20000, 10);
  QString err;
  EXPECT_TRUE(IERenderVectorLayer(l, 1, &err).IsEmpty());
  EXPECT_TRUE(err.contains("too large")) << err.toStdString();
  l.Width = 9000;
  l.Height = 9000;  // within a side, beyond the pixel budget
  EXPECT_TRUE(IERenderVectorLayer(l, 1, &err).IsEmpty());
  EXPECT_TRUE(drawn(l).IsEmpty());
  TIELayerList pic;
  pic.Reset(10, 10);
  pic.LayersAdd(l);
  EXPECT_FALSE(pic.ConvertToImageLayer(1, 2, &err));
  EXPECT_TRUE(err.contains("too large"));
  // A refused conversion leaves the layer as the shape it was.
  EXPECT_EQ(pic[1].Kind(), ielkShape);
  TIEBitmap out;
  pic.Render(out);  // the picture still renders, without that layer
  EXPECT_EQ(out.Width(), 10);
}

TEST(PictureEffects, KeyColourCropAndTextOut) {
  TIEBitmap b(30, 20);
  b.Fill(CreateRGB(155, 155, 154));
  b.FillRect(QRect(5, 5, 4, 3), kRed);
  // The two equal colours are the ends of the key range, so with tolerance 0 just this exact
  // colour turns transparent and the red block of 4 by 3 remains.
  IESetTransparentColors(b, CreateRGB(155, 155, 154), CreateRGB(155, 155, 154), 0);
  EXPECT_EQ(b.Alpha(0, 0), 0);
  EXPECT_EQ(b.Alpha(6, 6), 255);
  EXPECT_EQ(IEOpaqueBounds(b), QRect(5, 5, 4, 3));

  TIEBitmap t(120, 60);
  t.Fill(kWhite);
  // White but fully transparent: `inkBounds` then sees the text alone, and the colour can still
  // show whether pixels away from it were touched.
  t.FillAlpha(0);
  IETextOut(t, 10, 10, QStringLiteral("Hi"), {.FontName = "DejaVu Sans", .Size = 20, .Color = cBlue});
  const QRect ink = inkBounds(t);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.left(), 10);
  EXPECT_GE(ink.top(), 10);
  EXPECT_EQ(t.Alpha(100, 50), 0);  // away from the text the picture is untouched
  EXPECT_EQ(t.Pixel(100, 50), kWhite);
  // Turned by 90 degrees the text runs upward from its corner.
  TIEBitmap up(60, 120);
  up.FillAlpha(0);
  IETextOut(up, 10, 110, QStringLiteral("Hi"), {.FontName = "DejaVu Sans", .Size = 20, .Angle = 90});
  const QRect upInk = inkBounds(up);
  ASSERT_FALSE(upInk.isEmpty());
  // Two letters side by side are wider than high, so a taller box shows that they were turned. The
  // bottom limit shows that they run up from y = 110, not down.
  EXPECT_GT(upInk.height(), upInk.width());
  EXPECT_LE(upInk.bottom(), 110);
}

TEST(PictureEffects, SoftShadowCanGrowThePicture) {
  TIEBitmap b(10, 10);
  b.Fill(kRed);
  b.EnsureAlphaChannel(255);
  const QPoint shift = IEAddSoftShadow(b, {.Radius = 4, .OffsetX = 3, .OffsetY = -2, .AdaptSize = true});
  EXPECT_LT(shift.x(), 0);
  EXPECT_LT(shift.y(), 0);
  // The shift is the new top left corner in old coordinates and is negative when the picture grew
  // that way. An old pixel (x, y) is now at (x - shift.x, y - shift.y).
  EXPECT_EQ(b.Pixel(-shift.x() + 5, -shift.y() + 5), kRed);  // the picture moved with the shift
  EXPECT_GT(b.Width(), 10 + 3);
  EXPECT_EQ(b.Alpha(0, 0), 0);  // the shadow fades out before the new edge
  // Old position (12, 2) lies outside the 10 by 10 picture but in the last column of its shadow,
  // which covers x 3 to 12 and y -2 to 7 before blurring.
  EXPECT_GT(b.Alpha(-shift.x() + 12, -shift.y() + 2), 0);
}

namespace {

// A text layer with an outline and a soft shadow, flattened onto white.
TIEBitmap ShadowedOutlinedText() {
  // The sizes, font settings and colours here belong to the stored reference picture; changing one
  // of them means that the picture has to be drawn anew.
  TIELayerList list;
  TIEBitmap white(140, 50);
  white.Fill(TRGB{255, 255, 255});
  list.Reset(white);
  TIELayer l(ielkText);
  l.PosX = 6;
  l.PosY = 4;
  l.Width = 128;
  l.Height = 40;
  TIEVectorData& v = l.Vector();
  v.Text = QStringLiteral("Mervalo");
  v.FontName = QStringLiteral("DejaVu Sans");
  v.FontSize = 20;
  v.Bold = true;
  v.FontColor = 0x00C0FF;  // orange
  v.TextOutlineWidth = 2;
  v.TextOutlineColor = 0x800000;  // dark blue
  v.TextOutlineJoin = ieljRound;
  v.WordWrap = false;
  l.Effects.ShadowEnabled = true;
  l.Effects.ShadowRadius = 3;
  // 315 degrees points down and to the right: a distance of 4 gives about 2.8 pixels each way.
  l.Effects.ShadowAngle = 315;
  l.Effects.ShadowDistance = 4;
  l.Effects.ShadowColor = 0x404040;
  list.LayersAdd(l);
  list.Flatten();
  return list[0].Bitmap();
}

}  // namespace

TEST(VectorLayers, ATextLayerWithOutlineAndShadowMatchesItsReferencePicture) {
  // The reference was drawn once and checked by eye: orange letters, a round
  // dark-blue outline, a soft grey shadow down and to the right. Font
  // rasterisers may differ by a level or two.
  QImage reference(QStringLiteral(":/ien/textlayer-reference.png"));
  ASSERT_FALSE(reference.isNull());
  const TIEBitmap drawnText = ShadowedOutlinedText();
  // Has to stop the test on a mismatch, because the loop reads both pictures by the reference's
  // width and height.
  ASSERT_EQ(QSize(drawnText.Width(), drawnText.Height()), reference.size());
  int worst = 0;
  for (int y = 0; y < reference.height(); ++y)
    for (int x = 0; x < reference.width(); ++x) {
      const QRgb r = reference.pixel(x, y);
      const TRGB d = drawnText.Pixel(x, y);
      // Keeps the largest difference of a single channel over the whole picture, so one pixel that
      // is off by 3 is enough to fail.
      worst = std::max({worst, std::abs(qRed(r) - d.r), std::abs(qGreen(r) - d.g), std::abs(qBlue(r) - d.b)});
    }
  EXPECT_LE(worst, 2);
  // And it is no blank: letters, outline and shadow are all there.
  EXPECT_LT(drawnText.Pixel(60, 34).r, 200) << "shadow below the text";
}
