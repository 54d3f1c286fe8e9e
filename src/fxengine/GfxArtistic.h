#pragma once
// The engine's artistic effects. Each computes its block from the whole
// source; those that look at neighbours (Oil paint, Sketch, Diffuse, Paint)
// work on the block's margin region, wide enough that the block's bytes do
// not depend on the grid. Diffuse alone is random: it draws from the block's
// own generator, so the same seed gives the same picture for any thread
// count, while a different grid gives a different (equally valid) pattern.
#include "fxengine/GfxEffect.h"

namespace fx {

void GfxColorHalftone(TGfxBlock& b);  // 4: radius, cyan, magenta, yellow angles
void GfxOilPaint(TGfxBlock& b);       // 6: radius, levels
void GfxGlassTiles(TGfxBlock& b);     // 7: angle, square size, curvature
void GfxKaleidoscope(TGfxBlock& b);   // 13: mirrors, primary, secondary angle, radius
void GfxSketch(TGfxBlock& b);         // 17: level, angle, radius, strength
void GfxDiffuse(TGfxBlock& b);        // 21: tries, distance, strength
void GfxPaint(TGfxBlock& b);          // 23: angle, radius, strength

}  // namespace fx
