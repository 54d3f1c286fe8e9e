#pragma once
// The rotated effect label: a caption turned by any angle (or laid along a
// circle) with a background box (colour, two-colour gradient or stretched
// picture), a drop shadow (offset or stretched), a raised or sunken 3D edge,
// a frame, and text filled or outlined in the font colour or a pattern.
// Everything is drawn at four times the size as vector paths
// (QPainterPath::addText under a counter-clockwise QTransform, clipped to
// the box polygon) and reduced by 4 x 4 averaging, which smooths the edges.
// The drawing goes straight into a transparent picture: no key colours.
// QtGui only; the effect text dialog (FXUnit) renders it into its layer.
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <vector>

#include "vcl/Graphics.h"

namespace fxlabel {

enum TFx3dSize { fx3dsnormal, fx3dsstrong };
enum TFx3dTyp { fx3dtSunken, fx3dtRaised };
enum TFontGradientKind { fgkVertical, fgkHorizontal, fgkCircle, fgkDiagonal, fgkBitmap, fgkGradient };
enum TFontShadowTyp { fstSE, fstS, fstSW, fstW, fstNW, fstN, fstNE, fstE };
enum TFontShadowStyle { fssSharp, fssSoft, fssDiffuse };
enum TBackGradientKind { fbgkVertical, fbgkHorizontal, fbgkBitmap, fbgkGradient };

struct TFontGradient {
  bool FontGradient = false;  // the text takes the pattern instead of the font colour
  int FontKind = fgkHorizontal;
  vcl::TColor BeginColor = vcl::RGBColor(255, 0, 0), EndColor = vcl::RGBColor(255, 255, 0);
  int ColorStep = 128;  // 2..256
  QImage FontBitMap, FontGradientBmp;
};

struct TBackGradient {
  bool Backgradient = true;  // the box by BackKind, else in the label's Color
  int BackKind = fbgkHorizontal;
  vcl::TColor BackBeginColor = vcl::RGBColor(0, 0, 255), BackEndColor = 0;
  QImage BackBitMap, BackGradientBmp;
};

struct TFontFX {
  TFontGradient FontGradientobj;
  TBackGradient BackGradientobj;
  bool Transparent = false;
  bool Shadow = false;
  int ShadowTyp = fstSE;
  int ShadowWidth = 1;  // 1..25
  bool ShadowStrech = false;
  vcl::TColor ShadowColor = vcl::RGBColor(128, 128, 128);
  bool FX3D = false;
  int FX3dTyp = fx3dtSunken;
  int FX3dSize = fx3dsnormal;
  int FrameWidth = 0;  // 0..25: frame around the box and outline width of the text
  vcl::TColor FrameColor = 0;
  bool Outline = false;
  // Kept for the settings; they do not change the drawing.
  bool Smooth = false;
  int SmoothWidth = 1;
  int ShadowStyle = fssSharp;
};

// The step of the shadow per pixel of its width, by direction.
QPoint ShadowStep(int shadowTyp);

// The pattern the text takes (255 x 255 for the generated kinds, the
// picture itself for the bitmap kinds).
QImage PatternBitmap(const TFontGradient& g);

// Fills r with a gradient through the colours: horizontal runs left to
// right. Fewer than two colours give false and the message in *error; a
// segment shorter than one pixel is drawn in its first colour.
bool GradientFill(QImage& img, const QRect& r, const std::vector<vcl::TColor>& colours, bool horizontal,
                  QString* error = nullptr);

// The corners P1..P4 of the turned text box around the centre (cx, cy),
// each product cut toward zero; P1 is the text's origin.
QPolygon TextCorners(int cx, int cy, int w, int h, int angle);

class TRotateLabelFX {
public:
  TRotateLabelFX();
  TFontFX FontFX;
  QFont Font;                          // the label font (point size)
  vcl::TColor FontColor = 0;
  vcl::TColor Color = vcl::RGBColor(240, 240, 240);  // the label's own colour (box without a gradient)
  QString Caption;
  int Angle() const { return angle_; }
  void SetAngle(int a);
  bool Circle = false;
  int Radius() const { return radius_; }
  void SetRadius(int r);  // only above TextHeight("A") div 2

  // Results of the last drawing.
  vcl::TColor TrColor = vcl::TColor(-1);  // -1: none yet
  int posxl = 0, posyo = 0, posxw = 0, posyh = 0;
  int Width = 0, Height = 0;

  // The label's size for a caption: Width = trunc((TextWidth(" " + s) +
  // FrameWidth + 10) * 1.4), Height = Width at an angle, else
  // TextHeight("WW") + 50.
  QSize LabelSize(const QString& caption) const;
  // Draws " " + s at full size: the 4x picture (4 Width x 4 Height),
  // transparent where nothing is drawn. Too large a picture gives a null image.
  QImage TextOutFXLabel(const QString& s);
  // The reduced drawing as the label shows it (Width x Height).
  QImage Paint();

private:
  QImage drawRotated(const QString& text, bool fullSize);
  QImage drawCircle(const QString& text);
  int angle_ = 0;
  int radius_ = 100;
  double cos_ = 1, sin_ = 0;
};

}  // namespace fxlabel
