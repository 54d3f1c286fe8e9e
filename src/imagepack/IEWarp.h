#pragma once
// Forward-push warp (liquify): the pixels under a round brush are pushed
// along the pointer's move, most at the brush centre and fading to nothing at
// its edge, as if the picture were a soft paste under a finger.
//
// Works on 24-bit and 8-bit grey pictures (others are left untouched) and on
// their alpha plane. Only the brush's circle around `to` changes; the source
// pixels are read from a copy of the area taken first, so a push never reads
// its own output. Runs on the calling thread (a dab is small).
#include <QPointF>

#include "imagepack/TIEBitmap.h"

// Pushes the picture under the circle of radius (pixels) centred on to by
// the move from -> to. A radius below 1 or a move shorter than a hundredth of
// a pixel changes nothing. Returns the changed rectangle (empty: none).
QRect IEWarpPush(TIEBitmap& picture, QPointF from, QPointF to, int radius);
