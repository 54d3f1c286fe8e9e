#include "text/GlowText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "imagepack/IECurvedText.h"
#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEVectorRender.h"
#include "layers/TextLayerRender.h"
#include "vcl/Numbers.h"

namespace glowtext {

namespace {

bool curved(int kind) { return kind >= gkEllipse && kind <= gkArc; }

QFont textFont(const TGlowParams& p) {
  QFont f(p.FontName);
  f.setPixelSize(IEFontPixelSize(p.FontSize < 1 ? 24 : p.FontSize));
  f.setBold(p.Bold);
  f.setItalic(p.Italic);
  f.setUnderline(p.Underline);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

Qt::PenStyle penStyle(int style) {
  switch (style) {
    case fsDash: return Qt::DashLine;
    case fsDot: return Qt::DotLine;
    case fsDashDot: return Qt::DashDotLine;
    case fsDashDotDot: return Qt::DashDotDotLine;
    case fsClear: return Qt::NoPen;
    default: return Qt::SolidLine;  // Solid and InsideFrame
  }
}

// The text object: the text with its blanks, straight and turned about the
// box centre, or along its curve; the frame around the box for Standard.
void drawObject(QPainter& g, const TGlowParams& p, const QFont& font, const QRect& box) {
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::TextAntialiasing);
  const QColor colour = vcl::ToQColor(p.TextColor);
  if (p.Kind == gkStandard) {
    const QString text = QLatin1Char(' ') + p.Text + QLatin1Char(' ');
    g.save();
    g.translate(QRectF(box).center());
    g.rotate(-p.TextAngle);
    g.setFont(font);
    g.setPen(colour);
    const QRectF local(-box.width() / 2.0, -box.height() / 2.0, box.width(), box.height());
    g.drawText(local, Qt::AlignCenter | Qt::TextDontClip, text);
    g.restore();
    if (p.Frame && p.FrameStyle != fsClear) {
      // InsideFrame: a solid pen whose outer edge lies on the box.
      const int w = std::max(1, p.FrameWidth);
      QPen pen(colour, w, penStyle(p.FrameStyle));
      pen.setJoinStyle(Qt::MiterJoin);
      g.setPen(pen);
      g.setBrush(Qt::NoBrush);
      const QRectF r = p.FrameStyle == fsInsideFrame ? QRectF(box).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0)
                                                     : QRectF(box);
      g.drawRect(r);
    }
    return;
  }
  IEDrawCurvedText(g, p.Kind, QRectF(box), p.Text + QLatin1Char(' '), font, colour, p.Forward, p.SinCosAngle,
                   -p.CharAngle, 0);
}

}  // namespace

int OppositeAngle(int angle) { return angle + 180 > 360 ? angle - 180 : angle + 180; }

TGlowParams Clamped(TGlowParams p) {
  p.Kind = std::clamp(p.Kind, 0, gkCount - 1);
  p.FrameStyle = std::clamp(p.FrameStyle, 0, fsCount - 1);
  p.CharAngle = std::clamp(p.CharAngle, 0, 360);
  p.CharWidth = std::clamp(p.CharWidth, -100, 100);
  p.TextAngle = std::clamp(p.TextAngle, 0, 180);
  p.Ratio = std::clamp(p.Ratio, 0.1, 5.0);
  p.FrameWidth = std::clamp(p.FrameWidth, 1, 100);
  if (p.FontSize < 1) p.FontSize = 24;
  return p;
}

TGlowSizes ComputeSizes(const TGlowParams& p, int textWidth, int textHeight, int hW) {
  const int k = p.Kind, c = p.CharWidth;
  int W = curved(k) ? 2 * c : 0;
  int H = k == gkVertical ? 2 * c : 0;
  W += textWidth + 4;
  H += textHeight;
  if (k == gkEllipse || k == gkCosinus || k == gkVertical || k == gkArc)
    H = int(vcl::Trunc(static_cast<long double>(W) / p.Ratio));
  if (k == gkStandard && p.TextAngle > 0)
    H = int(vcl::Trunc(std::sin(qDegreesToRadians(static_cast<long double>(p.TextAngle))) * W + H));
  if (k == gkVertical) {
    H = W + 2 * hW;
    W = hW;
  }
  if (p.Italic) W += hW / 2;
  TGlowSizes s;
  s.ObjectWidth = k == gkHorizontal ? W + hW : W;
  s.ObjectHeight = H;
  if (k == gkVertical) {
    s.LayerWidth = hW;
    s.LayerHeight = H + hW;
  } else {
    s.LayerWidth = W + 2 * hW;
    s.LayerHeight = k == gkEllipse || k == gkCosinus || k == gkArc ? H + 2 * hW : H;
  }
  if (k == gkStandard && p.Frame) {
    s.LayerWidth += p.FrameWidth + 10;
    s.LayerHeight += p.FrameWidth + 10;
  }
  s.ObjectLeft = s.LayerWidth / 2 - s.ObjectWidth / 2;
  s.ObjectTop = k == gkHorizontal ? s.LayerHeight / 2 - s.ObjectHeight / 4 : s.LayerHeight / 2 - s.ObjectHeight / 2;
  return s;
}

TGlowResult RenderGlowText(const TGlowParams& given) {
  const TGlowParams p = Clamped(given);
  TGlowResult r;
  const QFont font = textFont(p);
  const QFontMetrics fm(font);
  const TGlowSizes s = ComputeSizes(p, fm.horizontalAdvance(p.Text), fm.height(), fm.boundingRect(QStringLiteral("W")).height());
  r.Uncropped = QSize(std::max(1, s.LayerWidth), std::max(1, s.LayerHeight));
  if (!IEDrawingSizeOk(r.Uncropped.width(), r.Uncropped.height(), &r.Error)) return r;

  // 1. The text on a clear sheet.
  TIEBitmap layer(r.Uncropped.width(), r.Uncropped.height());
  layer.Fill(TColor2TRGB(p.TextColor));
  layer.EnsureAlphaChannel(0);
  const QRect box(s.ObjectLeft, s.ObjectTop, s.ObjectWidth, s.ObjectHeight);
  IEDrawOver(layer, [&](QPainter& g) { drawObject(g, p, font, box); });

  // 2. The edge glow in the text colour, then the inner glows.
  IEAddInnerShadow(layer, 3, 0, 0, p.TextColor);
  if (p.InnerGlow) {
    const QPoint l = textlayer::PolarToXY(p.Left.Angle, p.Left.Width);
    const QPoint rt = textlayer::PolarToXY(p.Right.Angle, p.Right.Width);
    IEAddInnerShadow(layer, p.Left.Radius, l.x(), l.y(), p.Left.Color);
    IEAddInnerShadow(layer, p.Right.Radius, rt.x(), rt.y(), p.Right.Color);
    if (p.AddInnerGlow) {
      const QPoint lo = textlayer::PolarToXY(OppositeAngle(p.Left.Angle), p.Left.Width);
      const QPoint ro = textlayer::PolarToXY(OppositeAngle(p.Right.Angle), p.Right.Width);
      IEAddInnerShadow(layer, p.Left.Radius, lo.x(), lo.y(), p.Left.Color);
      IEAddInnerShadow(layer, p.Right.Radius, ro.x(), ro.y(), p.Right.Color);
    }
  }
  // 3. The outer shadow inside the layer as it is.
  if (p.OutShadow) {
    const QPoint so = textlayer::PolarToXY(p.ShadowAngle, p.ShadowDistance);
    IEAddSoftShadow(layer, {.Radius = double(p.OutRadius), .OffsetX = so.x(), .OffsetY = so.y(), .AdaptSize = false,
                            .Color = p.OutShadowColor, .Intensity = 100, .AlphaThreshold = 128});
  }
  // 4. Soft outer edge, then the transparent border goes.
  IEFeatherEdges(layer, p.Antialias ? 3 : 0);
  const QRect used = IEOpaqueBounds(layer);
  if (!used.isEmpty() && used != layer.Rect()) {
    TIEBitmap cropped(used.width(), used.height());
    cropped.EnsureAlphaChannel(0);
    cropped.CopyRect(layer, used, 0, 0);
    layer = std::move(cropped);
    r.Offset = used.topLeft();
  }
  // 5. The background box under the text, one opaque picture.
  if (!p.Transparent) {
    TIEBitmap boxed(layer.Width(), layer.Height());
    boxed.Fill(TColor2TRGB(p.BackColor));
    boxed.EnsureAlphaChannel(255);
    IEDrawOver(boxed, [&](QPainter& g) { g.drawImage(0, 0, layer.ToQImage()); });
    layer = std::move(boxed);
  }
  r.Layer = std::move(layer);
  return r;
}

}  // namespace glowtext
