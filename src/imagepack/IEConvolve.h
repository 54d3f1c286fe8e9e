#pragma once
// Convolution with a square kernel of odd side (1, 3 or 5): for every
// pixel and each of R, G, B, the sum of weight x neighbour (kernel cell
// (c, r) weighs the pixel at (x + c - side div 2, y + r - side div 2), not
// mirrored) times factor, rounded to nearest and held to 0..255. Neighbours
// outside the picture repeat the nearest edge pixel. The alpha plane is not
// touched. 24-bit pictures; rows run in parallel with the same bytes as on
// one thread. Returns false (nothing changed) for another format, an empty
// picture or a kernel that is not side x side with such a side.
#include <vector>

#include "imagepack/TIEBitmap.h"

bool IEConvolve(TIEBitmap& bmp, const std::vector<double>& kernel, int side, double factor);
