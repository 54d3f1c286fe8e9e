#pragma once
// Separating the objects of a scan (several photos laid on the scanner glass)
// and straightening each one.
//
// Separation: the background colour is estimated as the per-channel median
// of the picture's outermost pixels; a pixel belongs to an object when one of
// its channels differs from that colour by more than a tolerance (chosen by
// the quality, raised for noisy backgrounds). Object pixels are joined into
// 8-connected regions (runs of a row joined to touching runs of the row
// above, through a union-find), and regions whose bounding boxes overlap are
// merged, so a photo with a background-coloured patch inside stays one.
//
// Skew: only the edge pixels of the objects (object pixels with a background
// 4-neighbour) are projected, onto the rows and onto the columns of the
// picture turned by each candidate angle. At the true angle the edges of a
// rectangular object fall into few bins, so the sum of the squared bin counts
// is largest. Rows and columns together make the measure repeat every 90°, so
// within ±30° there is one best angle for a rectangle.
#include <QRect>
#include <vector>

#include "imagepack/TIEBitmap.h"

namespace objsep {

// The estimated background colour: per-channel median of the border pixels.
TRGB EstimateBackground(const TIEBitmap& pic);
// The colour distance above which a pixel is taken for an object (quality 1..5,
// higher tells fainter objects apart).
int ToleranceFor(const TIEBitmap& pic, TRGB background, int quality);

// Bounding boxes of the objects, ordered top to bottom, then left to right.
// Every region is reported; callers skip the small ones (see IsObjectBox).
std::vector<QRect> SeparateObjects(const TIEBitmap& pic, int quality = 4);
// Regions wider and higher than 10 pixels are objects; smaller ones are dust.
inline bool IsObjectBox(const QRect& r) { return r.width() > 10 && r.height() > 10; }

// The angle in degrees (counter-clockwise as seen on screen) by which the
// objects of pic are turned, searched over ±range in steps of precision.
// With edgeDetect false the object mask's edges are used; true also takes
// strong colour edges inside the objects (text lines of a document).
double DetectSkew(const TIEBitmap& pic, double range = 30.0, double precision = 0.1, bool edgeDetect = false);

// Turns pic back by angle (bilinear) and crops it to the largest object, so a
// skewed document comes out upright without the background corners.
TIEBitmap Deskew(const TIEBitmap& pic, double angle);

}  // namespace objsep
