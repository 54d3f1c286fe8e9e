#pragma once
// The retouch brush: one dab of a retouch effect painted onto a picture.
//
// A dab covers a circle (an ellipse) or a rectangle of BrushWidth x
// BrushHeight pixels around its centre. The mode's effect is computed on a
// patch of the picture that holds the brush box and every pixel the effect
// reads around it (held to the picture), so a pixel under the brush gets
// exactly what the effect gives on the whole picture; then each pixel o
// under the brush becomes o + Round((e - o) x c) per channel, e the effect's
// value and c its coverage: Transparency / 255, faded towards the shape's
// edge over Feathering pixels.
//
// The effect of each mode (e at pixel x):
//   Smudge        o + SmudgePressure / 20 x (S(x - d) - o): S the picture
//                 box-blurred (three passes of half-width SmudgeBlur), read
//                 where the brush stood at the previous dab (d = the move)
//   Blur          IEBlur of BlurRadius
//   Motion Blur   IEMotionBlur along the stroke's direction, 15 samples
//   Auto-Sharpen  IEAutoSharp of AutoSharpenIntensity and AutoSharpenRate
//   Sharpen       IESharpen of intensity 10 over the 3 x 3 neighbourhood
//   Unsharpen     IEUnsharpMask of radius 2, amount 1, threshold 0
//   Smooth        the median of the (2 SmoothRadius + 1)^2 square (IEMedianFilter)
//   Pixelize      the mean of its PixelizeBlockSize square of the picture's block grid
//   Brightness    each channel + BrightnessAdjustment, clamped
//   Saturation    IESaturatePixel with amount Trunc(SaturationAmount x 2.55)
//   Wave          IEWave of amplitude 4 and wavelength 16 in picture coordinates
//   Pencil Sketch IEPencilSketch with its default values, textures laid from
//                 the picture's origin
//
// Pictures: 24-bit only (other formats are left alone and give an empty
// rectangle). The alpha plane is never changed. Single-threaded apart from
// the routines it calls: a dab is small.
#include <QPoint>
#include <QRect>

#include "imagepack/TIEBitmap.h"

enum TIERetouchMode {
  iermSmudge,
  iermBlur,
  iermMotionBlur,
  iermAutoSharpen,
  iermSharpen,
  iermUnsharpen,
  iermSmooth,
  iermPixelize,
  iermBrightness,
  iermSaturation,
  iermWave,
  iermPencilSketch,
};
inline constexpr int kIERetouchModeCount = 12;

// The brush shapes, in the order of the view's cursor shapes (the first is
// the plain default cursor; a dab of it paints a circle).
enum TIEBrushShape { iebsDefault, iebsCircle, iebsRectangle };

struct TIERetouchParams {
  TIERetouchMode RetouchMode = iermSmudge;
  TIEBrushShape BrushShape = iebsCircle;
  int BrushWidth = 35, BrushHeight = 35;  // 1..150
  int Feathering = 2;                     // 0..150 pixels of soft edge
  int Transparency = 89;                  // 0..255: how much of the effect a dab lays on
  int SmudgePressure = 15;                // 0..20
  int SmudgeBlur = 3;                     // 1..5
  int BlurRadius = 5;                     // 1..30
  int AutoSharpenIntensity = 65;          // 1..100
  double AutoSharpenRate = 0.25;          // 0.05..1
  int SmoothRadius = 5;                   // 1..30
  int PixelizeBlockSize = 5;              // 1..30
  int SaturationAmount = 30;              // -100..100
  int BrightnessAdjustment = 10;          // -255..255
};
// Every value held to its range above.
TIERetouchParams IERetouchClamped(const TIERetouchParams& p);

// The pixels a dab at centre may change: the brush box, clipped to a picture of size.
QRect IERetouchBrushBox(const TIERetouchParams& p, QPoint centre, QSize size);
// The coverage 0..1 of the pixel at offset (dx, dy) from the dab's centre,
// before the transparency: 1 inside, falling linearly to 0 over the last
// Feathering pixels before the shape's edge, 0 outside.
double IERetouchShapeCoverage(const TIERetouchParams& p, int dx, int dy);

// One dab at centre; previous is where the last dab of the stroke stood (the
// same point for the first dab): it gives the smudge its pull and the motion
// blur its direction. Returns the rectangle of changed pixels.
QRect IERetouchDab(TIEBitmap& bmp, QPoint centre, QPoint previous, const TIERetouchParams& p);

// The dabs of a stroke segment from `from` (already painted) to `to`, at
// most a quarter of the smaller brush side apart; returns what changed.
QRect IERetouchLine(TIEBitmap& bmp, QPoint from, QPoint to, const TIERetouchParams& p);
