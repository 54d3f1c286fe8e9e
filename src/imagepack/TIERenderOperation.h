#pragma once
// The 45 ways a layer is blended onto the layers below it, defined once.
//
// "b" is the backdrop (the picture composed so far), "s" the layer's pixel;
// channel values run 0..255. Separable operations work per channel and are
// evaluated through one 256x256 lookup table each; the others see whole pixels.
// Opacity and alpha are applied after the operation, in the same way for all:
// see IEBlendRow.
#include <cstdint>

#include "imagepack/TIEBitmap.h"

enum TIERenderOperation {
  ielNormal = 0,
  ielAdd,
  ielSub,
  ielDiv,
  ielMul,
  ielOR,
  ielAND,
  ielXOR,
  ielMAX,
  ielMIN,
  ielAverage,
  ielScreen,
  ielNegation,
  ielExclusion,
  ielOverlay,
  ielHardLight,
  ielSoftLight,
  ielXFader,
  ielColorEdge,
  ielColorBurn,
  ielInverseColorDodge,
  ielInverseColorBurn,
  ielSoftDodge,
  ielSoftBurn,
  ielReflect,
  ielGlow,
  ielFreeze,
  ielEat,
  ielSubtractive,
  ielInterpolation,
  ielStamp,
  ielRed,
  ielGreen,
  ielBlue,
  ielHue,
  ielSaturation,
  ielColor,
  ielLuminosity,
  ielStereoBW,
  ielStereoColor,
  ielStereoColorDubois,
  ielStereoEven,
  ielStereoOdd,
  ielLuminosity2,
  ielStereoRedGreen,
};

constexpr int IERenderOperationCount = 45;
// The blend-mode menus offer operations 0 .. IEMenuOperationLast.
constexpr int IEMenuOperationLast = 42;

struct TIEBlendInfo {
  TIERenderOperation Op;
  const char* Name;        // enumerator name, e.g. "ielScreen"
  const char* Definition;  // one line, the formula
  // Per-channel rule (separable operations), else null.
  int (*Channel)(int b, int s);
  // Whole-pixel rule (non-separable operations); y is the picture row.
  TRGB (*Pixel)(TRGB b, TRGB s, int y);
};

// The table, indexed by operation.
const TIEBlendInfo& IEBlendInfo(TIERenderOperation op);
const TIEBlendInfo* IEBlendTable();  // IERenderOperationCount entries

// Clamps a stored operation number into the enumeration (unknown -> ielNormal).
TIERenderOperation IEToRenderOperation(int value);

// The operation's result for one pixel pair, before opacity (row y matters only
// to the interlacing stereo operations).
TRGB IEBlendPixel(TIERenderOperation op, TRGB b, TRGB s, int y = 0);

// Composes n layer pixels onto n backdrop pixels in place.
//  srcAlpha: the layer's alpha plane row (null = opaque); opacity: layer opacity
//  0..255; mask: per-pixel coverage row from a mask layer (null = full).
//  dstAlpha: the backdrop's alpha row (null = opaque backdrop; it stays opaque).
// Coverage a = alpha * opacity * mask / 255^2. With an opaque backdrop the
// result is b + (B(b,s) - b) * a / 255, rounded to nearest. With a transparent
// backdrop the operation fades towards the layer's own colour (W3C compositing),
// and the result alpha is a + ab - a*ab/255.
void IEBlendRow(TIERenderOperation op, const TRGB* src, const uint8_t* srcAlpha, int opacity, const uint8_t* mask,
                TRGB* dst, uint8_t* dstAlpha, int n, int y);

// Fast path for a layer whose coverage is the same everywhere (no alpha
// plane, no mask) over an opaque backdrop: the operation and the coverage
// folded into one 256x256 table, lut[b * 256 + s]. Gives the same bytes as
// IEBlendRow. Returns false for whole-pixel operations.
bool IEBuildCoverageLut(TIERenderOperation op, int coverage, uint8_t* lut65536);
void IEBlendRowLut(const uint8_t* lut65536, const TRGB* src, TRGB* dst, int n);
