#pragma once
// The shapes of shape layers, text-layer and label borders and the polygon
// conversion: one table of 119 shapes, each an outline in the unit box.
//
// The numbers are stored in files and settings (a shape layer keeps its
// shape's number), so an entry never moves. Nine shapes take a modifier
// (2..30: points, teeth, petals, rays, sides or the segment's sweep); the
// others ignore it. Paths are closed, lie centred in the unit box
// [0,1] x [0,1], reaching both of its edges at least one way, and carry
// their own fill rule (holes of rings and frames are odd-even).
// Everything here is pure geometry on QtGui types and safe on any thread.
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QVector>
#include <cstdint>

enum TIEShape {
  iesEllipse = 0,
  iesHalfEllipse,
  iesQuarterEllipse,
  iesEllipseSegment,
  iesRectangle,
  iesRoundRect,
  iesTriangle,
  iesRightTriangle,
  iesDiamond,
  iesPentagon,
  iesHexagon,
  iesHeptagon,
  iesOctagon,
  iesDecagon,
  iesStar5,
  iesStar4,
  iesStar6,
  iesStar7,
  iesStar8,
  iesStar10,
  iesStar12,
  iesStar16,
  iesStar24,
  iesStar32,
  iesParallelogram,
  iesTrapezoid,
  iesInvertedTriangle,
  iesKite,
  iesArrowRight,
  iesArrowLeft,
  iesArrowUp,
  iesArrowDown,
  iesArrowLeftRight,
  iesArrowUpDown,
  iesArrowFourWay,
  iesNotchedArrowRight,
  iesNotchedArrowLeft,
  iesChevronRight,
  iesChevronLeft,
  iesChevronUp,
  iesChevronDown,
  iesPentagonArrowRight,
  iesPentagonArrowLeft,
  iesTriangleRight,
  iesTriangleLeft,
  iesThinArrowRight,
  iesThinArrowLeft,
  iesThinArrowUp,
  iesThinArrowDown,
  iesBentArrowRight,
  iesBentArrowLeft,
  iesUTurnArrow,
  iesCircularArrow,
  iesStripedArrowRight,
  iesHeart,
  iesCross,
  iesDiagonalCross,
  iesMoon,
  iesLightning,
  iesCloud,
  iesSun,
  iesDrop,
  iesShield,
  iesSpeechBubble,
  iesRoundSpeechBubble,
  iesThoughtBubble,
  iesFrame,
  iesRing,
  iesCylinder,
  iesCube,
  iesBevel,
  iesPlaque,
  iesSnippedRectangle,
  iesTabTop,
  iesFoldedCorner,
  iesDocument,
  iesWave,
  iesDoubleWave,
  iesRibbon,
  iesFlag,
  iesTag,
  iesExplosion1,
  iesExplosion2,
  iesCog8,
  iesCog12,
  iesAsterisk,
  iesFlower5,
  iesFlower8,
  iesRadiance,
  iesArch,
  iesPieThreeQuarters,
  iesRoundedTriangle,
  iesRoundedDiamond,
  iesEgg,
  iesLens,
  iesPill,
  iesTrefoil,
  iesQuatrefoil,
  iesSpade,
  iesClub,
  iesCardDiamond,
  iesHouse,
  iesNut,
  iesSeal,
  iesPlus,
  iesMinus,
  iesEquals,
  iesDivide,
  iesCheckMark,
  iesNoSymbol,
  iesCustomShape,
  iesCustomStar,
  iesCustomExplosion,
  iesCustomCog,
  iesCustomAsterisk,
  iesCustomFlower,
  iesCustomRadiance,
  iesCustomRadiance2,
  iesLink,
};

constexpr int IEShapeCount = 119;
static_assert(iesLink == IEShapeCount - 1, "the shape numbers are stored: the table keeps 0..118");
constexpr int IEShapeModifierMin = 2, IEShapeModifierMax = 30;

// Display name ("Ellipse", "Round Rectangle", ...); empty outside 0..118.
QString IEShapeName(int shape);
// True for the nine shapes that take a modifier.
bool IEShapeUsesModifier(int shape);
// The outline in the unit box. A shape outside 0..118 gives the rectangle;
// the modifier is clamped to 2..30.
QPainterPath IEShapePath(int shape, int modifier = 8);
// The outline as one closed polygon (the outer ring for shapes with holes or
// parts), in the unit box: what "shape to polygon" gives a polyline layer.
QVector<QPointF> IEShapePolygon(int shape, int modifier = 8);
// The part of the unit box where text sits inside the shape's border.
QRectF IEShapeTextBox(int shape);
// The shape's picture for lists: filled with fill (0x00BBGGRR), outlined in
// black, on transparency, size x size pixels.
QImage IEShapeIcon(int shape, int size, uint32_t fill, int modifier = 8);
