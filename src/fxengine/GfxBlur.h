#pragma once
// The engine's blur effects. Each computes its claimed block from the whole
// source picture into the block buffer (GfxEffect.h), parameters in its
// dispatch row's order; each block's result is the same whatever the grid,
// so the picture does not depend on the number of workers. Coordinates that
// leave the picture are clamped to its edge or limited to the picture or the
// block's margin region, as each effect says. None of them fails on valid
// input; a routine that cannot allocate its buffers throws std::bad_alloc,
// which ends the run with its message.
#include <memory>

#include "fxengine/GfxEffect.h"

namespace fx {

void GfxBoxBlur(TGfxBlock& b);        // 1: radius, iterations
void GfxZoomBlur(TGfxBlock& b);       // 3: strength, origin x, origin y, quality
void GfxTiltShift(TGfxBlock& b);      // 5: radius, angle, length
void GfxPointBlur(TGfxBlock& b);      // 11: quality, length, origin x, origin y
void GfxGaussianIIR(TGfxBlock& b);    // 14: iterations, radius
void GfxMotionBlur(TGfxBlock& b);     // 16: angle, amount
void GfxSelectiveBlur(TGfxBlock& b);  // 19: threshold, radius
void GfxTiltShift2(TGfxBlock& b);     // 20: quality (passes - 1), radius, tilt, length
void GfxCrossBlur(TGfxBlock& b);      // 24: angle, amount

// Tiltshift (5) reads window sums from a summed-area table of the whole
// source, made once per run.
std::shared_ptr<const void> GfxTiltShiftPrepare(const TIEBitmap& src, const TGfxArgs& args);

// The margin BoxBlur reads around its block: n passes of a 2a - 1 box reach
// n (a - 1) pixels, so the margin is at least that plus one.
inline int GfxBoxBlurMargin(int a, int n) { return std::max(2 * a, n * (a - 1) + 1); }

}  // namespace fx
