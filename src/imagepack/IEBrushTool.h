#pragma once
// The canvas's own brush and clone tools: dabs of a round or square brush,
// soft-edged by a feathering width, laid along the pointer's path into a
// 24-bit layer bitmap. The brush fills with one of nine fills (below, each
// defined in one line in IEBrushTool.cpp); the clone tool copies the layer
// from a source point set beforehand. Both blend through the one table of
// blend operations (IEBlendRow), so a dab over a transparent backdrop fades
// towards the fill's colour as layers do. Other pixel formats are left as
// they are. Single-threaded: a dab is small.
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIERenderOperation.h"

#include <QPoint>
#include <QRect>
#include <cstdint>

// The brush fills, in the order the fill menu stores them (0..8).
enum TIEBrushFill {
  iebfSolid = 0,        // the first colour
  iebfGradient,         // first colour at the centre to the second at the rim
  iebfSpray,            // the first colour on a scattered quarter of the pixels
  iebfTextured,         // the texture, tiled from the picture's corner
  iebfCenteredTexture,  // the texture, centred on each dab
  iebfTexturedSpray,    // the tiled texture on the scattered pixels
  iebfImage,            // the brush image stretched over the dab's square, its alpha as coverage
  iebfEraser,           // lowers the alpha by the eraser opacity
  iebfSmartEraser,      // the eraser, only on colours near the one under the press (chroma key)
};
constexpr int IEBrushFillCount = 9;

// How dabs follow the pointer.
enum TIEPaintMode {
  iepmContinuous = 0,  // dabs along the path, one each spacing
  iepmDiscrete,        // a dab where the pointer is reported, at least a spacing from the last
  iepmStamp,           // one dab at the press
};

enum TIEDabShape { iedsCircle = 0, iedsRectangle };

// What both tools share.
struct TIEDabSettings {
  TIEDabShape Shape = iedsCircle;
  int Size = 10;        // radius in pixels (1..)
  TIERenderOperation Operation = ielNormal;
  int Feathering = 0;   // width of the soft rim in pixels; 0 is a hard edge
  int Transparency = 255;  // opacity of a dab, 0..255
};

// A scattered quarter of the picture's pixels; seed varies it from dab to dab.
bool IESprayHit(int x, int y, uint32_t seed);

// The rim factor of a dab pixel at offset (dx, dy) from the centre, 0..1:
// 0 outside the shape, 1 inside the soft rim.
double IEDabEdge(const TIEDabSettings& s, int dx, int dy);

class TIEBrushTool {
public:
  TIEDabSettings Dab;
  TIEBrushFill Fill = iebfSolid;
  TIEPaintMode PaintMode = iepmContinuous;
  uint32_t Color1 = 0x0000FF, Color2 = 0x00FFFF;  // 0x00BBGGRR
  // Dab spacing: a negative step is |Step| pixels, a positive one Step percent
  // of the diameter, 0 one pixel.
  int Step = -1;
  double EraserOpacity = 1.0;   // 0..1, the erasers' strength
  TIEBitmap BrushImage;         // the image fill's picture, also the texture; empty: see Texture()
  // The textures' picture: the brush image, or while none is loaded a 16 x 16
  // checker of the two colours in 8-pixel cells.
  const TIEBitmap& Texture() const;

  // A stroke on bmp, in its pixel coordinates. Begin paints the first dab and
  // takes the chroma key's colour under the press; chromaTolerance (0..1) is
  // the largest channel difference, as a share of 255, that the smart eraser
  // takes for the key. Each returns the changed rectangle (empty: none).
  QRect Begin(TIEBitmap& bmp, QPoint at, double chromaTolerance = 0);
  QRect MoveTo(TIEBitmap& bmp, QPoint at);
  void End() { active_ = false; }
  bool Active() const { return active_; }
  int Spacing() const;
  // One dab at c with the given spray seed (the dab's number in its stroke, 0 at the press).
  QRect PaintDab(TIEBitmap& bmp, QPoint c, uint32_t seed) const;

private:
  QRect along(TIEBitmap& bmp, QPoint to, int spacing);
  bool active_ = false;
  QPoint last_;
  double carry_ = 0;
  uint32_t seed_ = 0;
  TRGB key_{};
  double tolerance_ = 0;
  mutable TIEBitmap checker_;
};

class TIECloneTool {
public:
  TIEDabSettings Dab;
  // The point to copy from; the next stroke fixes the offset from its press
  // to the source, which later strokes keep until a new source is set.
  void SetSource(QPoint p) { source_ = p; hasSource_ = true; offsetFixed_ = false; }
  bool HasSource() const { return hasSource_; }
  QPoint Offset() const { return offset_; }
  // A stroke copies from the layer as it was at the press. Without a source nothing is painted.
  QRect Begin(TIEBitmap& bmp, QPoint at);
  QRect MoveTo(TIEBitmap& bmp, QPoint at);
  void End() { active_ = false; snapshot_.Clear(); }
  bool Active() const { return active_; }

private:
  QRect dab(TIEBitmap& bmp, QPoint c) const;
  bool active_ = false, hasSource_ = false, offsetFixed_ = false;
  QPoint source_, offset_, last_;
  double carry_ = 0;
  TIEBitmap snapshot_;
};
