#pragma once
// The gradient model: up to nine colour stops turned into a one-dimensional
// colour strip and, from that strip, into a picture in one of fourteen
// styles, with a shear ("rotation"), an opacity and an optional left-to-right
// transparency ramp. No widgets here: the gradient editor owns the markers
// and controls and hands their values in.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "vcl/Graphics.h"

// Order = index in the editor's style list (and the number stored in files).
enum TGradientStyle {
  gsHorizontal_L = 0,
  gsHorizontal_R,
  gsVertical_T,
  gsVertical_B,
  gsDiagonal_L,
  gsDiagonal_R,
  gsDiagonal_2L,
  gsDiagonal_2R,
  gsArrow_L,
  gsArrow_R,
  gsArrow_B,
  gsArrow_T,
  gsRotation,
  gsRadial,
  gsStyleCount
};

// The rotation value, -100..100: a shear, not an angle.
using TGradientStep = int8_t;

// Shaping of one strip segment: power 0 counts as 1; power > 0 gives x^power,
// power < 0 gives 1 - (1 - x)^-power (the curve bends the other way).
double GradientMapping(double x, double power);
using TGradientMappingFn = double (*)(double x, double power);

// One colour stop. The editor keeps the stop's marker button beside it,
// found by id.
class TControlPoint {
public:
  bool Active = false;
  double Alpha = 0.0;  // position along the strip, 0.0 .. 1.0
  vcl::TColor Color = vcl::clBlack;
  TGradientMappingFn Mapping = GradientMapping;
  int PolyPower = 0;
  int ppIndex = 4;
  int ssIndex = 0;
  int rSign = 1, gSign = 1, bSign = 1;
  int id = 0;
};

class TFunkyGradient {
public:
  static constexpr int MaxPoints = 9;
  // The editor strip is 580 pixels wide; marker positions in files and the
  // position of a new stop are counted in its pixels.
  static constexpr int StripWidth = 580;

  // Stops 0 and 1 are the ends (blue at 0.0, white at 1.0); 2..8 inactive.
  TFunkyGradient();

  int N = 2;  // number of active stops
  std::array<TControlPoint, MaxPoints> ControlPoint;
  int ActiveControlPoint = 0;  // index of the stop whose marker had the focus last
  QString TempFilename;

  // Active stops sorted by position (equal positions keep index order).
  std::vector<const TControlPoint*> SortedStops() const;
  // Their colours in that order: the sorted colour list.
  std::vector<vcl::TColor> SortedColors() const;

  // "Add a colour": activates the inactive stop with the lowest index in the
  // middle of the widest gap, coloured as the strip (colours = colour step
  // count) shows it there. Returns its index, or -1 when all nine are active.
  int AddControlPoint(int colors);
  // Deactivates an inner stop (2..8); the ends cannot be removed.
  bool RemoveControlPoint(int index);
  // Only the two ends stay active.
  void ClearInnerPoints();
};

// Strip generation onto a surface of extent w x h: along the longer side
// (width when h < w, vertical lines; else height, horizontal lines). colors is
// the colour step count 1..1024: a new colour every colors-th part of the
// segment's end position, in between the colour repeats. The surface is
// reallocated to w x h when its size differs. Returns the sorted colour list.
std::vector<vcl::TColor> GenerateGradient(const TFunkyGradient& model, int colors, TIEBitmap& surface, int w, int h);
inline std::vector<vcl::TColor> GenerateGradient(const TFunkyGradient& model, int colors, TIEBitmap& surface) {
  return GenerateGradient(model, colors, surface, surface.Width(), surface.Height());
}
// The forward strip of a given length (what GenerateGradient draws on a
// length x 1 surface), one colour per pixel.
std::vector<TRGB> GradientStrip(const TFunkyGradient& model, int colors, int length);

// Style patterns on canvas (styles 4, 5 and 13 draw nothing here: the full
// render does them). Rows and columns the pattern does not reach keep their
// pixels. Fewer than two colours: nothing is drawn.
void DrawGradient(TIEBitmap& canvas, const TFunkyGradient& model, int colors,
                  const std::vector<vcl::TColor>& sortedColors, TGradientStyle style, TGradientStep rotation);

// What the editor's controls hold for one render.
struct TGradientSettings {
  TGradientStyle Style = gsHorizontal_R;
  int Rotation = 0;   // -100..100
  int Colors = 512;   // 1..1024
  int Opacity = 100;  // percent
  bool Transparency = false;  // "mit Transparenz"
  bool LeftRight = false;     // "li/re": fade out to the right instead of in from the left
  int RampLeft = 0, RampRight = 0;  // target columns of the ramp slider
};

struct TGradientRender {
  int LayerTransparency = 255;  // for the target layer: Trunc(opacity x 2.55)
  bool RotationEnabled = false;  // the rotation bar only applies to gsRotation
  std::vector<vcl::TColor> SortedColors;
};

// The square render size the style patterns are drawn at before they are
// stretched onto the picture (their cost does not grow with the picture).
constexpr int GradientSquareSize = 2048;

// The full render: the square render (GradientSquareSize x GradientSquareSize)
// and the target (already sized as the layer it is drawn into; sourceW x
// sourceH is the picture the gradient is made for, which sets the extent of
// the diagonal styles). hasSelection: the document has a selection, so the
// target's alpha is left alone.
TGradientRender RenderGradient(const TFunkyGradient& model, const TGradientSettings& settings, TIEBitmap& square,
                               TIEBitmap& target, int sourceW, int sourceH, bool hasSelection);

// The transparency ramp alone (step of the full render; also used when only
// the ramp changed).
void ApplyGradientRamp(TIEBitmap& target, const TGradientSettings& settings);

// The editor's style list captions, by style.
QString GradientStyleCaption(TGradientStyle style);
