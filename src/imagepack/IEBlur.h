#pragma once
// Neighbourhood filters of the picture library: the Gaussian blur (three box
// passes each way), the blur along a line (motion blur), the unsharp mask
// built on the blur, and the median filter.
//
// Pictures: 24-bit and 8-bit grey are filtered as they are (every channel);
// 1-bit and 48-bit pictures are left untouched. The alpha plane is never
// changed. Every routine works in place, splits its rows over threads through
// ie::ParallelRows and gives the same bytes on one thread as on many. A
// picture too large for the working memory throws std::bad_alloc before any
// pixel is written.
#include <cstddef>
#include <cstdint>

#include "imagepack/TIEBitmap.h"

// Three box passes each way over a plane of width x height pixels of
// `channels` (1 to 4) interleaved bytes, rows `stride` bytes apart: boxes of
// 2 * halfWidth + 1 samples, close to a Gaussian of spread
// sqrt(halfWidth * (halfWidth + 1)). Each pass rounds to the nearest byte,
// rows first, then columns. Samples beyond the edges repeat the nearest edge
// pixel, or are the constant `outside` (0..255) when it is not negative.
// halfWidth <= 0 changes nothing.
void IEBoxBlurPlane(uint8_t* data, int width, int height, int channels, size_t stride, int halfWidth,
                    int outside = -1);
// The same from src into dst (distinct planes of the same size).
void IEBoxBlurPlane(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, int width, int height,
                    int channels, int halfWidth, int outside = -1);
// The box half-width of the blur of a whole radius: (radius + 1) / 2, at
// least 1; 0 for a radius <= 0.
int IEBoxHalfWidth(int radius);

// The standard deviation (in pixels) of the Gaussian that IEBlur(radius)
// approximates: three boxes of half-width r give sqrt(r * (r + 1)).
double IEBlurSigma(double radius);
// How far IEBlur(radius) reads around a pixel: three box half-widths.
int IEBlurReach(double radius);

// Gaussian blur of the given radius (rounded to whole pixels, any positive
// radius blurs by at least one); radius <= 0 changes nothing. The edges
// extend outward.
void IEBlur(TIEBitmap& bmp, double radius);

// Blur along a line through each pixel at angle degrees (counter-clockwise,
// 0 = to the right): `length` samples spaced one pixel apart, from
// -length/2 to the other end, each at the pixel nearest to its offset from
// the centre, clamped to the picture. sigma <= 0: their mean (cut to a
// whole byte); otherwise weighted by a Gaussian of sigma (in samples) over
// the distance from the centre, rounded. length <= 1 changes nothing.
void IEMotionBlur(TIEBitmap& bmp, double angle, int length, double sigma = 0);

// Plain unsharp mask: each channel byte o with the blurred byte u (IEBlur of
// radius) becomes o + amount * (o - u), rounded and clamped, wherever
// |o - u| is at least threshold * 255; other bytes stay. amount 0 or a radius
// <= 0 changes nothing.
void IEUnsharpMask(TIEBitmap& bmp, double radius, double amount, double threshold);

// The simple sharpen: each channel byte c moves away from the mean m of its
// neighbourhood (three box passes of half-width `neighbourhood`, as
// IEBoxBlurPlane blurs) by Round((c - m) x intensity / 10), clamped; the
// usual intensity 10 doubles the difference. Intensity 0 or a neighbourhood
// below 1 changes nothing.
void IESharpen(TIEBitmap& bmp, int intensity, int neighbourhood);

// Median over a windowX x windowY rectangle around each pixel, per channel,
// the edges extended (of an even count, the upper of the two middle values).
// Operation 0 replaces a byte by the median only where it differs from it
// by more than threshold, so that fine detail survives; a window of one
// pixel changes nothing. Operation 2 extracts edges: each byte becomes
// clamp(|byte - median| * contrast / 50 + (brightness - 50) * 255 / 100),
// both divisions cut toward zero, so contrast 50 and brightness 50 give the
// plain difference (0 on flat areas).
// A histogram per channel slides along each row: a step adds one column of
// the window and drops one, and the median moves from where it was, so the
// cost per pixel grows with the window's height, not with its area.
struct TIEMedianParams {
  int WindowX = 3, WindowY = 3;
  int Threshold = 0;
  int Operation = 0;  // 0 median, 2 edge extraction
  int Contrast = 50, Brightness = 50;
};
void IEMedianFilter(TIEBitmap& bmp, const TIEMedianParams& params);
