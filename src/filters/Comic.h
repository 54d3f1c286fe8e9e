#pragma once
// The comic picture: dark outlines of the picture (Sobel edges, negative,
// a slight blur), where not near white cast to black, then pixelated in
// square cells of 3 x 3 pixels when the picture is wider than 1500 pixels,
// else 2 x 2. The result is meant to lie over the picture with a
// darken-only blend (the minimum of both).
#include "imagepack/TIEBitmap.h"

namespace filters {

int ComicCellSide(int pictureWidth);
// The outlines of picture, made in place (24-bit); false for an empty picture.
bool ComicPicture(TIEBitmap& picture);

}  // namespace filters
