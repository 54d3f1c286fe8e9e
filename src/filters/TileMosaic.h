#pragma once
// The tile mosaic: one square tile repeated over a picture in a grid from
// the top-left corner. Columns = Int((width - 1) / size + 0.5) and rows the
// same for the height; tiles 0 .. columns and 0 .. rows (both inclusive) are
// drawn, the last ones cut at the edges. 24-bit pictures; a tile or picture
// of another format or empty, or a size below 1, changes nothing.
#include "imagepack/TIEBitmap.h"

namespace filters {

// The grid's last column and row index.
struct TTileGrid {
  int columns = 0, rows = 0;
};
TTileGrid TileGrid(int width, int height, int size);

// The centre square of edge size: top-left (width div 2 - size div 2,
// height div 2 - size div 2); the part outside the picture is left out, so a
// tile larger than the picture is clipped to it.
TIEBitmap CentreSquare(const TIEBitmap& picture, int size);

// Draws the tile (its top-left size x size part) at every grid place.
void TileMosaic(TIEBitmap& picture, const TIEBitmap& tile, int size);

}  // namespace filters
