/*
 * Draws a line of text with frame, shadows and glow into a bitmap and shrinks it to half size,
 * which smooths the edges. The steps build on each other: the frame encloses the turned text, the
 * inner effects work on the framed layer, and the outer shadow enlarges it last. TurnedSize gives
 * the sheet for the turned text, and RenderAntialiasText places the text on it with the same angle
 * and rounding.
 */
#include "text/AntialiasText.h"

#include <QFontMetrics>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "imagepack/IEEffects.h"
#include "imagepack/IEResample.h"
#include "imagepack/IEVectorRender.h"
#include "layers/TextLayerRender.h"
#include "vcl/Numbers.h"

namespace aatext {

// For W = 200, H = 40 at 45 degrees, p is 40 - 28 = 12, r is 200 - 141 = 59 and s is -141, which
// gives 247 x 181. At 0 degrees the size stays W x H.
QSize TurnedSize(int W, int H, int angle) {
  const long double t = qDegreesToRadians(static_cast<long double>(angle));
  const int p = H - int(vcl::Trunc(H * std::cos(t)));
  const int r = W - int(vcl::Trunc(W * std::cos(t)));
  const int s = -int(vcl::Trunc(W * std::sin(t)));
  // At 90 degrees one narrow letter would give a negative width.
  return QSize(std::max(1, W + std::abs(r) - std::abs(p)), std::max(1, std::abs(s) + H));
}

TAntialiasResult RenderAntialiasText(const TAntialiasParams& p) {
  TAntialiasResult res;
  // Frame, shadow and glow sizes are multiplied by k; the font size is not.
  const int k = std::max(1, p.EffectScale);
  const int angle = std::clamp(p.Angle, -90, 90);
  TIETextOutParams font;
  font.FontName = p.FontName;
  font.Size = p.Size;
  font.Color = p.TextColor;
  font.Bold = p.Bold;
  font.Italic = p.Italic;
  font.Underline = p.Underline;
  font.Angle = angle;
  const QFontMetrics fm(IETextFont(font));
  const int W = fm.horizontalAdvance(p.Text + QLatin1Char(' '));
  const int H = fm.height();
  const QSize size = TurnedSize(W, H, angle);
  const int frame = std::clamp(p.Frame, 0, 100) * k;
  // Checked before any bitmap is made, with the frame's full size as used in step 2. On failure
  // the result has Error set and no layer.
  if (!IEDrawingSizeOk(size.width() + 2LL * frame + 3, size.height() + 2LL * frame + 3, &res.Error)) return res;

  // 1. The text, turned about its top left, on the box or a clear sheet.
  TIEBitmap bmp(size.width(), size.height());
  // The clear sheet also gets the text colour, so partly transparent edge pixels do not mix in a
  // foreign colour.
  bmp.Fill(p.Background ? p.BackgroundColor : p.TextColor);
  bmp.EnsureAlphaChannel(p.Background ? 255 : 0);
  const long double t = qDegreesToRadians(static_cast<long double>(angle));
  const int q = -int(vcl::Trunc(H * std::sin(t)));
  const int s = -int(vcl::Trunc(W * std::sin(t)));
  // Rising text starts lower on the sheet: W = 200 at 45 degrees starts at (0, 141). Falling text
  // starts further right: H = 40 at -45 degrees starts at (28, 0).
  if (angle >= 0) IETextOut(bmp, 0, std::abs(s), p.Text, font);
  else IETextOut(bmp, std::abs(q), 0, p.Text, font);

  // 2. The frame: a border of the text colour around the layer.
  if (frame > 0) {
    TIEBitmap framed(bmp.Width() + 2 * frame + 3, bmp.Height() + 2 * frame + 3);
    framed.Fill(p.TextColor);
    framed.EnsureAlphaChannel(255);
    framed.CopyRect(bmp, bmp.Rect(), (framed.Width() - bmp.Width()) / 2, (framed.Height() - bmp.Height()) / 2);
    bmp = std::move(framed);
  }
  // 3. Inner shadows from both sides, then the inner glow.
  if (p.ShadowRadiusIn != 0 || p.ShadowWidthIn != 0 || p.GlowRadius > 0) {
    const QPoint d = textlayer::PolarToXY(p.ShadowAngleIn, p.ShadowWidthIn * k);
    const double radius = double(p.ShadowRadiusIn) * k;
    // Strong adds one more pass at a smaller radius: 6 gives 3.5.
    if (p.Strong) IEAddInnerShadow(bmp, radius / 2 + 0.5, d.x(), d.y(), p.ShadowColorIn);
    IEAddInnerShadow(bmp, radius, d.x(), d.y(), p.ShadowColorIn);
    // The same shadow with its offset mirrored shades the opposite edges.
    IEAddInnerShadow(bmp, radius, -d.x(), -d.y(), p.ShadowColorIn);
    if (p.GlowRadius > 0) IEAddInnerShadow(bmp, p.GlowRadius * k, 0, 0, p.GlowColor);
  }
  // 4. The outer shadow, the layer grown to hold it.
  if (p.ShadowRadiusOut != 0 || p.ShadowWidthOut != 0) {
    const QPoint d = textlayer::PolarToXY(p.ShadowAngleOut, p.ShadowWidthOut * k);
    IEAddSoftShadow(bmp, {.Radius = double(p.ShadowRadiusOut) * k, .OffsetX = d.x(), .OffsetY = d.y(),
                          .AdaptSize = true, .Color = p.ShadowColorOut, .Intensity = 100, .AlphaThreshold = 128});
  }
  // 5. Halved: the smooth edges.
  res.Drawn = QSize(bmp.Width(), bmp.Height());
  const int w = std::max(1, bmp.Width() / 2);
  // The height follows from the rounded width to keep the proportions: 247 x 181 becomes 123 x 90.
  const int h = std::max(1, int(qint64(bmp.Height()) * w / std::max(1, bmp.Width())));
  res.Layer = IEResample(bmp, w, h, rfLanczos3);
  return res;
}

}  // namespace aatext
