#pragma once
// What the filter dialogs share with the main window: the last colour-space
// choice of the unsharp-mask dialogs, the contour and de-noise values, and
// the editor's shared picture routines that live with the main window's
// toolbox, which the main window hands in when it is made (filters::Shell()).
// Without them a dialog previews nothing.
#include <QString>
#include <cstdint>
#include <functional>

#include "imagepack/TIEBitmap.h"

// The colour space of the unsharp-mask dialogs: 0 RGB, 1 CMY(K), 2 (L)ab,
// 3 RGB luminance (the menu index of the chosen item).
extern uint8_t SharpColorSpace;
// The channel letters the sharpening rule is given: "RGB", a non-empty part
// of "R", "G", "B" in that order, "K" for CMY(K), "L" for (L)ab.
extern QString SharpChannels;

// The contour command's values (0 radius: the dialog was cancelled).
extern double ContourRadius;
extern int ContourThreshold;
extern bool ContourByColour;
// [Filter] Kantenschutz and Strong of the settings file.
extern int EdgeProtectThreshold;
extern double DeNoiseStrength;

namespace filters {

// The values of one unsharp-mask run, as the dialog's controls hold them.
struct TUSMValues {
  bool MotionBlur = false;
  int ColorSpace = 0;                    // as SharpColorSpace
  QString Channels = QStringLiteral("RGB");  // as SharpChannels
  int Threshold = 0;                     // levels
  double Radius = 1.0;                   // pixels
  double Angle = 0;                      // degrees, with MotionBlur
  double DarkStrength = 100;             // percent
  double LightStrength = 100;            // percent
  bool Plus = false;                     // the USM+ rule
};

// The values of one Gaussian-blur run of the blur dialog.
struct TBlurValues {
  int ColorSpace = 0;                        // 0 RGB, 1 CMY(K), 2 L(ab)
  QString Channels = QStringLiteral("RGB");  // the dialog's channel string
  double Radius = 1.0;                       // pixels
};

// The values of one smoothing run of the smoothing dialog.
struct TSoftValues {
  int ColorSpace = 0;                        // 0 RGB, 1 CMY(K), 2 (L)ab
  QString Channels = QStringLiteral("BRG");  // the dialog's channel letters
  int Threshold = 15;                        // levels
  double Strength = 128;                     // share of the blurred copy, of 255
  double Radius = 1.5;                       // pixels
};

// A fitted rendering: the target's size, the blur over the covering
// picture, its opacity over the fill colour (0x00BBGGRR).
struct TFitValues {
  int width = 0, height = 0, blur = 0;
  double opacity = 1.0;
  uint32_t fill = 0xFFFFFF;
};

struct TShellRoutines {
  // The unsharp-mask rule on a picture (the visible part or a whole copy).
  std::function<void(TIEBitmap&, const TUSMValues&)> UnsharpMask;
  // The blur by colour space and channels, on a part or the whole layer.
  std::function<void(TIEBitmap&, const TBlurValues&)> ChannelBlur;
  // Smoothing where the picture is nearly smooth (inverse unsharp mask).
  std::function<void(TIEBitmap&, const TSoftValues&)> Soften;
  // The running box average along rows (both sides halved, or one pass;
  // forward averages x - n + 1 .. x).
  std::function<void(TIEBitmap&, bool both, bool forward, int n)> BoxBlurRows;
  // target := the source covering the size over the fill, blurred, the overlay fitted inside.
  std::function<void(TIEBitmap& target, const TIEBitmap& source, const TIEBitmap* overlay, const TFitValues&)>
      RenderFitted;
};
TShellRoutines& Shell();

}  // namespace filters
