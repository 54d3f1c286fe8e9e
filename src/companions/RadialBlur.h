#pragma once
// The three blurs of the radial-blur program, computed on the effect
// engine's workers: radial = the engine's zoom blur around a centre,
// repeated; directional = its motion blur at an angle; transition = a box
// blur whose radius follows the progress. A strength that gives no blur
// returns the picture unchanged. The result has the source's size.
#include <QPoint>

#include "fxengine/GfxEngine.h"
#include "imagepack/TIEBitmap.h"

namespace whirl {

enum class TBlurMode { Radial, Directional, Transition };

struct TBlurSettings {
  TBlurMode mode = TBlurMode::Radial;
  int strength = 10;  // 0..100: the strength slider (the transition's progress)
  int repeats = 1;    // radial: passes after the first (0..10)
  int angle = 180;    // directional: degrees
  QPoint centre;      // radial: picture pixels
};

TIEBitmap ApplyBlur(fx::TGfxEngine& engine, const TIEBitmap& source, const TBlurSettings& s);

}  // namespace whirl
