#pragma once
// Effects on pictures with alpha: soft and inner shadows, feathered edges,
// colour keying, text output, and the layer effects built from them.
//
// Pictures are 24-bit; other formats are left untouched. The soft shadow
// and the feathering write the alpha plane (one is made when missing); the
// inner shadow and the text change only the colour where the picture is
// visible. Work is split into row bands (ie::ParallelRows) with the same
// bytes as a single-threaded run. A picture too large for the working memory
// throws std::bad_alloc before any pixel is written.
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>

class QFont;
class QPainter;

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"

// Offset of a shadow cast at angle degrees (counter-clockwise from the right,
// picture y pointing down) over distance pixels; each part cut toward zero:
// angle 45, distance 10 gives (7, -7).
QPoint IEShadowOffset(double angle, double distance);

struct TIESoftShadowParams {
  double Radius = 3;        // of the blur, 0..250
  int OffsetX = 0, OffsetY = 0;  // where the shadow falls, relative to the shape
  bool AdaptSize = false;   // grow the picture so that the whole shadow fits
  uint32_t Color = 0x000000;  // 0x00BBGGRR
  int Intensity = 100;      // percent, 0..100
  int AlphaThreshold = 128;  // pixels with at least this alpha cast the shadow
};
// Puts the shadow of the picture's shape under it ("over" compositing with
// straight alpha). Returns where the picture's old pixel (0, 0) lies now:
// (0, 0) unless AdaptSize grew the picture to the left or top.
QPoint IEAddSoftShadow(TIEBitmap& bmp, const TIESoftShadowParams& shadow);

// Shadow inside the visible shape, cast by its transparent surroundings (and
// everything beyond the picture) moved by (dx, dy) and blurred by radius.
void IEAddInnerShadow(TIEBitmap& bmp, double radius, int dx, int dy, uint32_t color);

// Alpha ramp of width pixels at the edges of the visible shape (and of the
// picture): a pixel d pixels inside keeps min(d, width) / width of its alpha.
void IEFeatherEdges(TIEBitmap& bmp, int width);

// Every pixel whose red, green and blue each lie between those of lo and hi
// (inclusive) gets the alpha value.
void IESetTransparentColors(TIEBitmap& bmp, TRGB lo, TRGB hi, uint8_t alpha);
// Every pixel whose alpha lies between lo and hi (inclusive) takes the colour;
// a picture without an alpha plane is left alone.
void IESetAlphaRangePixelsColor(TIEBitmap& bmp, uint8_t lo, uint8_t hi, TRGB color);

// Text output on a picture, antialiased when asked, turned by angle degrees
// (counter-clockwise) about its top-left corner (x, y); drawn "over" what is
// there, so transparent pixels under the text become visible. The picture
// keeps its size: what falls outside is cut.
struct TIETextOutParams {
  QString FontName = QStringLiteral("Arial");
  double Size = 12;  // points at 96 pixels per inch
  uint32_t Color = 0x000000;
  bool Bold = false, Italic = false, Underline = false;
  double Angle = 0;
  bool AntiAlias = true;
};
void IETextOut(TIEBitmap& bmp, int x, int y, const QString& text, const TIETextOutParams& font);
// The font IETextOut draws with (pixel size from the points at 96 per inch).
QFont IETextFont(const TIETextOutParams& font);
// What draw paints on a clear sheet of the picture's size, laid "over" the
// picture as IETextOut lays its text (24-bit pictures only).
void IEDrawOver(TIEBitmap& bmp, const std::function<void(QPainter&)>& draw);

// The layer effects drawn on a layer's picture (image layers: stretched to
// their size; other kinds: their drawing): for image layers the ground of
// the fill colour below transparency and the border as a frame; then edge
// feathering and the inner glow. The soft shadow comes after a rotation, so
// that it keeps its direction on the picture: IEAddLayerShadow.
void IEApplyLayerEffects(TIEBitmap& bmp, const TIELayerEffects& fx, bool imageLayer);
// The layer's soft shadow, growing the picture; returns the origin shift as
// IEAddSoftShadow does.
QPoint IEAddLayerShadow(TIEBitmap& bmp, const TIELayerEffects& fx);
