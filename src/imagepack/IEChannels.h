#pragma once
// The channels of a 24-bit picture rearranged: the new red, green and blue
// are copies of the old channels the pattern names ("BGR" swaps red and
// blue, "RRG" makes green a copy of red and blue a copy of green).
#include "imagepack/TIEBitmap.h"

// pattern: three of 'R', 'G', 'B'; false (nothing changed) for anything else.
bool IEDisposeChannels(TIEBitmap& bmp, const char* pattern);
