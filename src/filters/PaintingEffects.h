#pragma once
// The painting and film-look routines of the filter dialogs: coarse painting
// (the symmetric-nearest-neighbour mean in both its styles), the easy pencil
// sketch's fixed values, vintage (a screen copy of the picture with a
// blurred multiply copy over it) and bleach bypass (less saturation, lighter
// midtones). Each works on a 24-bit picture in place (others are converted),
// the alpha plane untouched; the dialogs' previews and the commands' full-size
// passes call the same routine with the same values.
#include <functional>

#include "imagepack/IEArtistic.h"
#include "imagepack/TIEBitmap.h"

namespace filters {

// Coarse painting of radius 1..15: style 0 plain, style 1 with outlines;
// stronger takes the farther pixel of each pair (edges smear).
void CoarsePaint(TIEBitmap& picture, int radius, int style, bool stronger,
                 const std::function<void(int percent)>& progress = {});

// The pencil values of "Stiftzeichnung easy": line thickness Staerke / 10,
// edge blur Blur, grey or colour; the rest fixed.
TIEPencilSketchParams EasyPencilParams(int staerke, int blur, bool gray);

// Vintage: the picture over itself in screen mode, then a copy of that
// blurred by blur (the library blur; 0 none) multiplied over it with the
// opacity 0..255.
void VintageLook(TIEBitmap& picture, int blur, int opacity);

// The bleach dialog's gamma of its slider position 25..50: 50 / (75 - pos).
double BleachGamma(int position);
// Bleach bypass: the HSL saturation lowered by saturation percent (0..100),
// then each channel 255 (v / 255)^(1 / gamma). Saturation 0 and gamma 1
// leave the picture as it is.
void BleachBypass(TIEBitmap& picture, int saturation, double gamma);

}  // namespace filters
