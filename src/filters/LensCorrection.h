#pragma once
// The lens corrections: the radial stretch that mends pincushion and barrel
// distortion, and the vignette layer that darkens or lightens towards the
// edges.
//
// 24-bit pictures only (others are left as they are); the alpha plane is
// never changed. Rows run in parallel bands (ie::ParallelRows); one thread
// and many give the same bytes.
#include <array>
#include <cstdint>

#include "imagepack/TIEBitmap.h"

namespace filters {

// The distortion dialog's coefficients of a track-bar position: a =
// position / 1000; d = 1 + a below 0, else 1.
struct TLensCoefficients {
  double a = 0, b = 0, c = 0, d = 1;
};
TLensCoefficients DistortionCoefficients(int position);

// Each pixel at radius r from the centre (in units of half the shorter
// side) takes the picture at radius r (a r^3 + b r^2 + c r + d), bilinearly;
// what falls outside the picture is black. a = b = c = 0, d = 1 changes
// nothing (and is not computed).
void RadialStretch(TIEBitmap& picture, const TLensCoefficients& k);

// The vignette's brightness table: t[j] = Trunc(128 (j / 128)^s) for j up
// to 128, 128 above; s = strength / 100.
std::array<uint8_t, 256> VignetteTable(int strength);

// The vignette's grey rings, from the outermost ellipse (larger than the
// picture by a third of the shorter side) inwards, one per pixel step of
// the long axis: the ring at step F has the grey of t[Trunc((lo + F) q)]
// (128 above 128), darkening, or 256 - t limited to 255, lightening; the
// rings' interior ends neutral grey 128. width: percent of the distance to
// the centre over which the ramp reaches 128. Pixels no ring reaches (the
// corners of very long pictures) keep their colour.
void DrawVignette(TIEBitmap& picture, int strength, int width, bool darken);

}  // namespace filters
