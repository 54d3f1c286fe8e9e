#pragma once
// The engine's tone and colour effects: each pixel from itself alone, no
// neighbours, so every block equals the whole-picture result exactly.
// FilmStock and Histogram equalize need a statistic of the whole source (the
// luma range, the channel counts): their prepare hook computes it once per
// run and every worker reads it, so switching effects during a run can never
// leave a worker with another effect's statistic.
#include "fxengine/GfxEffect.h"

namespace fx {

void GfxShadowHighlights(TGfxBlock& b);  // 2: highlight, shadow, whites, blacks, HSV value only
void GfxSepia(TGfxBlock& b);             // 8: strength
void GfxAdjustColor(TGfxBlock& b);       // 10: brightness, contrast, saturation
void GfxFilmStock(TGfxBlock& b);         // 18: ISO
void GfxHistEqualize(TGfxBlock& b);      // 22: strength
void GfxVignette(TGfxBlock& b);          // 27: amount
void GfxExposureContrast(TGfxBlock& b);  // 28: exposure, contrast

std::shared_ptr<const void> GfxShadowHighlightsPrepare(const TIEBitmap& src, const TGfxArgs& args);
std::shared_ptr<const void> GfxSepiaPrepare(const TIEBitmap& src, const TGfxArgs& args);
std::shared_ptr<const void> GfxFilmStockPrepare(const TIEBitmap& src, const TGfxArgs& args);
std::shared_ptr<const void> GfxHistEqualizePrepare(const TIEBitmap& src, const TGfxArgs& args);

// The eight Shadow/Highlights curves (C0/C1 highlight, C2/C3 shadow, C4/C5
// whites, C6/C7 blacks; the first of a pair for values of 0 or more).
const uint8_t (&GfxToneCurves())[8][256];

}  // namespace fx
