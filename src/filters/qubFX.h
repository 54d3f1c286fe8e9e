#pragma once
// The picture effects of the picture-effects dialog: tone changes, blurs,
// sharpening, noise, 3 x 3 convolution, relief, bevel, mosaic, geometric
// distortions (twist, fisheye, wave, squeeze, split, ripple, map), triangles,
// tiling, trace, solarise and posterise.
//
// Every procedure works on 24-bit pictures (others are left as they are) and
// never touches the alpha plane. The one-picture procedures change it in
// place; the two-picture ones read source and write target (target takes
// source's size first where the effect needs it). Integer division truncates
// toward zero and Round rounds halves to even, as the effects were defined.
// Every procedure is safe on any size, down to 1 x 1, for every value its
// slider allows. The noise and ripple effects draw from the generator they
// are given, so the same seed gives the same picture. Convolution, emboss,
// posterise, solarise and the twist run their rows in parallel bands (the
// same bytes on one thread as on many); the others are single passes.
#include <cstdint>
#include <random>

#include "imagepack/TIEBitmap.h"

namespace qubfx {

// Random(n) of the effects: uniform in 0 .. n - 1; 0 for n <= 0.
int Random(std::mt19937& rng, int n);

void FxContrast(TIEBitmap& bmp, int amount);
void FxSaturation(TIEBitmap& bmp, int amount);
void FxLightness(TIEBitmap& bmp, int amount);
// Each pixel the mean of the four at (x +- amount, y +- amount), in place,
// rows top to bottom; reads beyond an edge fold back inside.
void FxSplitBlur(TIEBitmap& bmp, int amount);
// amount + 1 passes of FxSplitBlur with 3.
void FxGaussianBlur(TIEBitmap& bmp, int amount);
void FxColorNoise(TIEBitmap& bmp, int amount, std::mt19937& rng);
void FxMonoNoise(TIEBitmap& bmp, int amount, std::mt19937& rng);
// A bevel: the top and left bands lightened, the bottom and right darkened;
// the band is at most half the picture.
void FxButtonize(TIEBitmap& bmp, int width, int amount);
// One of the nine 3 x 3 presets (others change nothing). border 0: the
// picture continues at the opposite edge; 1: edges repeat; 2: the outermost
// rows and columns stay.
void FxConvolve(int preset, int border, TIEBitmap& bmp);
void FxMosaic(TIEBitmap& bmp, int size);
void FxTwist(const TIEBitmap& src, TIEBitmap& dst, int amount);
// dst is expected white-filled; with R = width - amount <= 0 dst becomes src.
void FxFisheye(const TIEBitmap& src, TIEBitmap& dst, int amount);
// style 0 sine, 1 sine x cosine, 2 sine x sine of inference.
void FxWave(TIEBitmap& bmp, int amount, int inference, int style);
// Styles 7..15; dst is expected white-filled. A negative amount or (for the
// styles that divide by height - 1) a one-row picture gives src unchanged.
void FxSqueeze(const TIEBitmap& src, TIEBitmap& dst, int amount, int style);
// Styles 16 (sine) and 17 (cosine); dst is expected white-filled.
void FxSplit(const TIEBitmap& src, TIEBitmap& dst, int amount, int style);
// Black outlines between the colours of the picture reduced to the web
// palette (6 x 6 x 6), without dithering; intensity passes.
void FxTrace(TIEBitmap& bmp, int intensity);
void FxEmboss(TIEBitmap& bmp, int amount);
void FxTriangles(TIEBitmap& bmp, int amount);
void FxRippleTooth(TIEBitmap& bmp, int amount);
void FxRippleTriangle(TIEBitmap& bmp, int amount);
void FxRippleRandom(TIEBitmap& bmp, int amount, std::mt19937& rng);
// The picture shrunk (nearest) to d x d, d = min(width div 2, amount, height
// div 2), drawn over it in a grid; d = 0 changes nothing.
void FxTile(TIEBitmap& bmp, int amount);
// The same miniature drawn every Round(2d / 3) pixels.
void FxOverlap(TIEBitmap& bmp, int amount);
void FxMap(TIEBitmap& bmp, int amount);
void FxSolarize(const TIEBitmap& src, TIEBitmap& dst, int threshold);
void FxPosterize(const TIEBitmap& src, TIEBitmap& dst, int step);
void FxSmooth(const TIEBitmap& src, TIEBitmap& dst, int amount);
// strength 1..5: centre weight 35 - 5s over 27 - 5s, where some neighbour
// differs from the centre by more than threshold; first and last columns stay.
void FxSharpen(const TIEBitmap& src, TIEBitmap& dst, int strength, int threshold);

}  // namespace qubfx

namespace qubfx {

// What the picture-effects dialog computes for a tree index from a copy of
// the layer (24-bit): slider is the effect's parameter, extra the strength
// of the two sharpen effects. Indexes without an effect change nothing.
void FxApply(int index, TIEBitmap& copy, int slider, int extra, std::mt19937& rng);

}  // namespace qubfx
