#pragma once
// Contrast masking: detail comes back into the shadows and highlights of an
// over- or underexposed picture. The mask is a grey, inverted and blurred
// copy of the picture, shaped by a tone curve; the picture is laid over it
// with hard light, so dark parts over a light mask are lightened and light
// parts over a dark mask darkened.
#include <string>

#include "imagepack/IEColorCurve.h"
#include "imagepack/TIEBitmap.h"

namespace maskcontrast {

// The curve points of the two strengths (0..100): the mask's black moves to
// L = 128 - Trunc(lichter x 1.28), its white to T = Trunc(tiefen x 1.28) + 127.
// 100/100 keeps the mask as it is (0 and 255); 0/0 flattens it to mid-grey.
int HighlightPoint(int lichter);
int ShadowPoint(int tiefen);
// The mask curve as text: "0,L,127,127,255,T" for all channels, the three
// channel curves the identity.
std::string CurveText(int lichter, int tiefen);

// The grey negative of one pixel: the HSL lightness of a picture with its
// saturation taken away, inverted.
uint8_t GreyNegative(TRGB c);

// The masking of picture in place: the mask (grey negative, blurred as IEBlur
// blurs with radius, mapped by curve) under the picture, blended with hard
// light. A picture other than 24-bit is made 24-bit first; the alpha plane
// stays. Throws std::bad_alloc before any pixel changes when the mask does
// not fit in memory.
void Apply(TIEBitmap& picture, int radius, const TIEColorCurve& curve);

}  // namespace maskcontrast
