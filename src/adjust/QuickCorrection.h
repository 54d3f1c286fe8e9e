#pragma once
// The quick correction's engine: one tick rebuilds the whole correction
// from the picture as it was when the correction was opened, so repeated
// ticks never add up. Saturation on RGB; then, in Lab, tint and temperature
// curve the a and b planes once; the lightness steps (highlights, shadows,
// exposure, black/white point, brightness), the contrast-curve panel
// (presets, the user's curve, a saved curve or the four region sliders),
// noise reduction, sharpening and contrast work on the planes; merged back,
// then vibrance and clarity on RGB. No widgets: the panel controls fill the
// parameters, the main window shows the result.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "adjust/IntensityCurve.h"
#include "imagepack/TIEBitmap.h"

namespace quickcorr {

struct TQuickParams {
  int Saturation = 0;               // -100..100
  int Tint = 0, Temperature = 0;    // the a and b planes, -128..128
  int Highlights = 0, Shadows = 0;  // 0..100
  int Exposure = 0;                 // -150..150
  int Black = 0, White = 255;       // 0..254, 1..255
  int Brightness = 0;               // -100..100
  // The contrast-curve panel: curve mode with a preset (0 the user's curve,
  // 1..8 built in, 9 and above the file PresetFile) or slider mode.
  bool CurveMode = false;
  int Preset = 0;
  const TIntensityCurveModel* UserCurve = nullptr;  // curve mode, preset 0
  QString PresetFile = QString();  // preset 9 and above
  int RegionLights = 0, RegionBright = 0, RegionDark = 0, RegionShadows = 0;  // -100..100
  int SplitT = 64, SplitM = 128, SplitL = 193;  // the split points (at home: 64, 128, 193)
  // Noise reduction: 0 blur, 1 smoothing filter; radii 0..1000 (tenths).
  int NoiseFilter = 0;
  int ColourRadius = 0, ColourStrength = 0, ColourThreshold = 0;
  int LumRadius = 0, LumStrength = 0, LumThreshold = 0;
  int SharpRadius = 0, SharpThreshold = 0, SharpStrength = 0;  // radius in tenths
  int Contrast = 0;   // -100..100
  int Vibrance = 0;   // -100..100
  int Clarity = 0;    // -100..100
};

// A node move of a curve: node index, x (input), y (255 - output).
struct TNodeMove {
  int node, x, y;
  bool operator==(const TNodeMove&) const = default;
};
// One lightness step: its moves on a four-node curve, in order (the last applies).
struct TLightStep {
  const char* name;
  std::vector<TNodeMove> moves;
};
// The lightness steps that run for these values, in the tick's order.
std::vector<TLightStep> LightnessSteps(const TQuickParams& p);
// The moves of the tint (or temperature) curve for position p; empty for 0.
std::vector<TNodeMove> ColourCastMoves(int p);
// The region sliders' moves (after the nodes (96, 159) and (159, 96) are inserted).
std::vector<TNodeMove> RegionMoves(const TQuickParams& p);
// The contrast step's moves around its two inserted nodes (see the tick).
std::vector<TNodeMove> ContrastMoves(int k);

// The nodes of the contrast-curve panel's curve (channel 1) for a built-in
// preset (curve mode) or the region sliders (slider mode), as the panel's
// curve control shows them; none for the user's curve or a saved one.
std::optional<std::vector<TFixedPoint>> ContrastPanelNodes(const TQuickParams& p);

// One tick: the corrected picture made from the opening picture. False,
// with *error, when a curve could not place a node (nothing is changed then).
// progress, when given, hears 10, 30, 50, 70 and 90 on the way.
bool Tick(const TIEBitmap& opening, const TQuickParams& p, TIEBitmap& out, QString* error = nullptr,
          const std::function<void(int)>& progress = {});

}  // namespace quickcorr
