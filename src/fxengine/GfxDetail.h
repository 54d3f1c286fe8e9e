#pragma once
// The engine's rank-filter, sharpening and edge effects. Like the blurs
// (GfxBlur.h) each computes its block from the whole source; reads outside
// the picture mirror below 0 and clamp above. Canny alone depends on the
// grid: its hysteresis follows edges only within the block's margin region.
// The recursive Gaussian of UnSharpen and Clarity (and of the Gaussian blur)
// has infinite tails that the margin cuts off: block borders may differ from
// a whole-picture run by one level, never more.
#include "fxengine/GfxEffect.h"

namespace fx {

void GfxMedian(TGfxBlock& b);        // 0: kernel shape (0 circular), radius, percentile
void GfxHybridMedian(TGfxBlock& b);  // 9: level
void GfxSharpen(TGfxBlock& b);       // 12: strength
void GfxUnsharp(TGfxBlock& b);       // 15: radius, amount
void GfxCanny(TGfxBlock& b);         // 25: low threshold, radius, high threshold
void GfxClarity(TGfxBlock& b);       // 26: amount

}  // namespace fx
