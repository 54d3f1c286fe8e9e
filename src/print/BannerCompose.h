#pragma once
// A banner picture: a coloured band with a line of text above and/or below
// a picture, with an optional frame around the picture and around each
// band, text shadows in one of nine directions, and a thin dark edge
// around the result. One routine on pictures, no window: the banner editor
// (Banner_Unit.h) shows what it makes, and its batch saves it.
//
// Bands and texts are drawn at twice their size and reduced (Lanczos3 for
// the upper band, B-spline for the lower band and both texts), so text
// edges come out smooth. Texts are drawn on a transparent layer, so every
// text colour (black included) stays opaque.
#include <QString>
#include <cstdint>

#include "imagepack/TIEBitmap.h"

namespace banner {

enum THorizontal { bhLeft = 0, bhCenter, bhRight };
enum TVertical { bvTop = 0, bvMiddle, bvBottom };
// Shadow directions in the order of the direction menus (item Tags 0..8).
enum TDirection { sdEast = 0, sdSouthEast, sdSouth, sdSouthWest, sdCentre, sdWest, sdNorthWest, sdNorth, sdNorthEast };

struct TBannerText {
  QString Text;
  QString FontName = QStringLiteral("Arial");
  int FontSize = 28;  // points; drawn at twice the size on the double-size band
  uint32_t Color = 0x000000;
  bool Bold = false, Italic = false, Underline = false;
  int Horizontal = bhLeft, Vertical = bvMiddle;
  int ShadowSoftness = 0;  // 0..50: the shadow's blur radius
  int ShadowWidth = 0;     // 0..100: its offset in the direction
  int ShadowDirection = sdSouthEast;
  uint32_t ShadowColor = 0x808080;
};

struct TBannerParams {
  bool Top = false, Bottom = false;  // "banner oben", "banner unten"
  int HeightPermille = 100;          // band height in tenths of a per cent of the width (20..500)
  uint32_t TopColor = 0x0000FF, BottomColor = 0x00FFFF;
  int BandFrame = 0;                 // 0..100
  uint32_t BandFrameColor = 0x808080;
  bool BandFrameSoft = false;
  int PictureFrame = 0;              // 0..100
  uint32_t PictureFrameColor = 0xFF0000;
  bool PictureFrameSoft = false;
  TBannerText TopText, BottomText;
};

// B = Trunc(width * position / 1000).
int BandHeight(int width, int permille);
// Where a text of measured width tw starts on the double-size band of a
// picture w wide: 10, w - tw div 2, or 2w - tw - 25.
int TextX(int horizontal, int w, int tw);
// Where a text of measured height th starts on the double-size band of
// height b (the band height): 0, b - th div 2, or b - th div 3.
int TextY(int vertical, int b, int th);
// The shadow's offset of width d in a direction.
QPoint ShadowOffset(int direction, int d);
// The size a text measures at the banner's double size (its typeface at
// twice the font size).
QSize MeasureText(const TBannerText& t);
// The source resized for an output width: 0 keeps it; else width w and the
// height in proportion, Lanczos3.
TIEBitmap OutputPicture(const TIEBitmap& source, int width);

// The inner shadow of an opaque picture (or of an area of it) only reaches
// its edges: it is made on four border strips, each twice as deep as the
// shadow reaches, and only their outer halves are kept, which gives the
// pixels of IEAddInnerShadow on the whole area at a fraction of its work.
// A picture with alpha takes the whole-picture routine.
void EdgeInnerShadow(TIEBitmap& b, const QRect& area, double radius, int dx, int dy, uint32_t color);
// A band of W x B with its frame (drawn at twice the size and reduced),
// made on edge strips; whole makes it from the whole double-size band.
TIEBitmap BandPicture(int W, int B, const TBannerParams& p, bool top, bool whole = false);

// The banner picture of source (24-bit result). A source narrower than 5
// pixels, or no frame and no band, gives an unchanged copy.
TIEBitmap Compose(const TIEBitmap& source, const TBannerParams& p);

// The batch's file for a picture: the folder joined with "Ba_" and the file name.
QString BatchTarget(const QString& saveDir, const QString& pictureFile);

}  // namespace banner
