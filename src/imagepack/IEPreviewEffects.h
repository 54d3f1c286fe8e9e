#pragma once
// The effects of the effect preview dialog ("Effekte2"): a bump map lit from
// one direction, a lens over a round area and a wave distortion. Each works
// on a 24-bit picture (others are converted first), reads a copy of its
// input, leaves the alpha plane as it is and runs on the row-band helper
// (the same bytes on any number of threads).
#include <QPointF>

#include "imagepack/TIEBitmap.h"

// Bump map: with g the Rec.601 grey and (gx, gy) its central differences,
// every channel c becomes c x (1 + depth / 100 x (gx cos a + gy sin a) / 255),
// a the light's direction in degrees (0 from the right, 90 from below),
// rounded and held to 0..255; depth 0 changes nothing.
void IEBumpMap(TIEBitmap& bmp, double lightAngle, int depth);

// Lens: inside the circle of radius around centre (picture coordinates) a
// pixel at distance d takes the bilinear sample at distance
// radius x (d / radius)^refraction along the same ray; refraction above 1
// magnifies the middle, below 1 shrinks it; outside the circle nothing
// changes. A radius below 1 or a refraction of 1 changes nothing.
void IELens(TIEBitmap& bmp, QPointF centre, double radius, double refraction);

// Wave: the pixel (x, y) takes the bilinear sample at
// (x + A sin(2 pi y / L + p), y + A sin(2 pi x / L + p)), A the amplitude
// and L the wavelength in pixels, p the phase in degrees; samples beyond the
// picture take its nearest edge pixel. An amplitude of 0 or a wavelength
// below 1 changes nothing.
void IEWave(TIEBitmap& bmp, double amplitude, double wavelength, double phase);
