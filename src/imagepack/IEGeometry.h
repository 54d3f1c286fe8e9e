#pragma once
// Geometry of a picture: rotation, flips, crops and canvas size.
// Every routine keeps the alpha plane in step with the pixels.
#include <QPointF>
#include <QRect>
#include <array>

#include "imagepack/TIEBitmap.h"

enum TIEHAlign { iehLeft, iehCenter, iehRight };
enum TIEVAlign { ievTop, ievCenter, ievBottom };

// How a rotation samples the source: the nearest pixel, bilinearly (Fast
// and Bilinear both: 2 x 2 pixels with 8-bit weights), or bicubically
// (4 x 4 pixels, the Catmull-Rom kernel).
enum class TIERotateQuality { Nearest, Fast, Bilinear, Bicubic };

// Rotation counter-clockwise by angle degrees. Multiples of 90 are exact
// pixel moves in every quality; other angles grow the picture to hold the
// turned rectangle and fill the corners with background (transparent when
// transparentBackground). Samples beyond the picture are the background, so
// its edges blend into the corners.
TIEBitmap IERotate(const TIEBitmap& src, double angle, TIERotateQuality quality, TRGB background,
                   bool transparentBackground = false);
// The same, bilinear when antialias is set, else nearest.
inline TIEBitmap IERotate(const TIEBitmap& src, double angle, bool antialias, TRGB background,
                          bool transparentBackground = false) {
  return IERotate(src, angle, antialias ? TIERotateQuality::Bilinear : TIERotateQuality::Nearest, background,
                  transparentBackground);
}

void IEFlipHorizontal(TIEBitmap& bmp);  // mirror left-right
void IEFlipVertical(TIEBitmap& bmp);    // mirror top-bottom

// The part of src inside r (clipped).
TIEBitmap IECrop(const TIEBitmap& src, const QRect& r);
// Smallest rectangle holding every pixel with alpha > 0 (whole bitmap when it
// has no alpha plane, empty when everything is transparent).
QRect IEOpaqueBounds(const TIEBitmap& bmp);
// Smallest rectangle holding every non-zero byte of a w x h plane (empty when none).
QRect IENonZeroBounds(const uint8_t* plane, int w, int h, size_t stride);

struct TIECanvas {
  int width = 0, height = 0;  // of the new canvas
  TIEHAlign h = iehLeft;      // where the picture sits on it
  TIEVAlign v = ievTop;
  TRGB fill{255, 255, 255};
  bool transparentFill = false;  // the margins are transparent (the picture gains an alpha plane)
};
// Canvas size: the picture placed by the alignment on a new canvas filled with
// the fill; growing adds margins, shrinking cuts. An empty canvas size gives
// an empty picture.
TIEBitmap IEResizeCanvas(const TIEBitmap& src, const TIECanvas& canvas);

class TIELayerList;
// Mirrored doubling: the background layer grows to twice its width (vertical
// false) or height and its copy fills the new half, mirrored across the
// joint unless mirror is false. The other layers keep their place. False
// (nothing changed) when the background is no image layer or is empty.
bool IEMirrorDouble(TIELayerList& layers, bool vertical, bool mirror);
// Crops a layered picture to frame (picture coordinates; it may reach beyond
// the picture): the background becomes the frame's size and is transparent
// where the frame lies outside the old picture; the other layers keep their
// place on screen. False (nothing changed) for an empty frame or a side above
// 30,000 pixels.
bool IECropLayersToFrame(TIELayerList& layers, const QRect& frame);

// A quadrilateral of a picture straightened to a rectangle: corners top-left,
// top-right, bottom-right, bottom-left in picture coordinates (they may lie
// outside it). The rectangle is as wide as the longer of the top and bottom
// edges and as high as the longer of the left and right ones; each of its
// pixels is sampled through the projective map of the rectangle onto the
// quadrilateral with the bicubic kernel. Samples outside src are transparent,
// so the result has an alpha plane. srcPos is where src lies in the picture
// (a layer's position). Empty for a degenerate quadrilateral or a side above
// 30,000 pixels.
using TIEQuad = std::array<QPointF, 4>;
QSize IEQuadStraightSize(const TIEQuad& quad);
TIEBitmap IEStraightenQuad(const TIEBitmap& src, const TIEQuad& quad, QPoint srcPos = {});
// The same crop on a layered picture: every image layer is straightened into
// the new size at (0, 0); other layers move with the quadrilateral's corner.
// False (nothing changed) when the quadrilateral is degenerate or too big.
bool IECropLayersToQuad(TIELayerList& layers, const TIEQuad& quad);

// Perspective drawing, the reverse of straightening: source is drawn into
// the quadrilateral corners (top-left, top-right, bottom-right, bottom-left,
// in dest's coordinates; they may lie outside dest). A dest pixel whose
// centre lies inside takes the bicubic sample of source (the straightening's
// kernel, its edge pixels repeated) at
// (u W - 1/2, v H - 1/2), (u, v) the point of the unit square that the
// projective map sends to that centre; every other dest pixel is untouched.
// Alpha: with alphaMin/alphaMax >= 0 the drawn alpha is clamped to that
// range (-1: that bound is free). With mergeAlpha the sample is laid over
// dest by its alpha (dest's alpha becomes a + d (255 - a) / 255); without,
// colour and alpha replace dest's (dest gains an alpha plane only when the
// source has a non-opaque one or a bound makes the result so). dest is made
// 24-bit. False (nothing changed) for an empty source or a quadrilateral
// that is not convex. Row bands in parallel.
bool IEPerspectiveDraw(TIEBitmap& dest, const TIEBitmap& source, const TIEQuad& corners, int alphaMin = -1,
                       int alphaMax = -1, bool mergeAlpha = false);
