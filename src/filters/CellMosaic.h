#pragma once
// The cell mosaic: a grid of cell centres jittered at random (up and left
// only), every pixel in the colour of the nearest centre among its own grid
// cell and the two cells after it in each direction (distances truncated to
// whole pixels, the first nearest wins), cells of
// equal colour beside each other one level apart; optionally the cell edges
// (compass gradient, two colours, smoothed) multiplied over the cells at the
// edge opacity, an emboss relief, and always a final 2 x 2 smoothing.
// 24-bit pictures only (others are left as they are); the grid and the noise
// come from the generator in one fixed order, the per-pixel passes run on
// row bands with the same bytes as on one thread.
#include <random>

#include "imagepack/TIEBitmap.h"

namespace filters {

struct TCellMosaicParams {
  int Size = 15;           // cell edge in pixels, at least 2
  int Randomness = 50;     // 0..100: jitter MulDiv(Size, Randomness, 100)
  bool Edges = false;      // edges around each cell
  bool Emboss = false;     // emboss relief
  int Deckung = 100;       // 5..100: edge opacity, Trunc(Deckung x 2.55)
  uint32_t EdgeColor = 0;  // packed colour, red in the low byte
};

// The jitter: MulDiv(size, randomness, 100), rounded to nearest.
int CellJitter(int size, int randomness);
// The edge layer's opacity: Trunc(deckung x 2.55).
int CellEdgeOpacity(int deckung);

void CellMosaic(TIEBitmap& picture, const TCellMosaicParams& p, std::mt19937& rng);

// The 3 x 3 kernel pass the effect uses: the nine neighbours (edges
// repeated) weighted row by row from the top left, summed, divided with
// truncation toward zero, plus offset, held to 0..255. Reads a copy.
void Kernel3x3(TIEBitmap& picture, const int (&k)[9], int divisor, int offset = 0);

}  // namespace filters
