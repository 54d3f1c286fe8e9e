/*
 * Turns one text record into a finished picture through a fixed chain of bitmap steps. The text is
 * drawn on a canvas filled with a colour it does not use itself, and that colour is then cleared
 * so that the picture can be cropped to the letters. Frame, fills, glows and the outer shadow
 * follow in that order on the same bitmap, so each works on what the step before left. Nothing is
 * kept between calls, and an empty bitmap comes back when a size check fails.
 */
#include "layers/TextLayerRender.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

#include "imagepack/IECurvedText.h"
#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/IEResample.h"
#include "imagepack/IEVectorRender.h"
#include "imagepack/TIEVectorObjects.h"
#include "vcl/Numbers.h"

namespace textlayer {

namespace {

QColor qcolour(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// The canvas font: the face at twice the size, with the styles.
QFont canvasFont(const TTxtLyrData& d) {
  QFont f(d.FontName);
  f.setPixelSize(IEFontPixelSize(2.0 * d.FontSize));
  f.setBold(d.Bold);
  f.setItalic(d.Italic);
  f.setUnderline(d.Underline);
  return f;
}

// A picture stretched over the bitmap's colour channels; its transparency stays.
void stretchOver(TIEBitmap& bmp, const TIEBitmap& picture) {
  if (picture.IsEmpty() || bmp.IsEmpty()) return;
  const TIEBitmap s = IEResample(picture, bmp.Width(), bmp.Height(), rfBilinear);
  for (int y = 0; y < bmp.Height(); ++y)
    std::copy_n(s.PPixels_ie24RGB(0, y), bmp.Width(), bmp.PPixels_ie24RGB(0, y));
}

void softShadow(TIEBitmap& bmp, int radius, QPoint offset, uint32_t colour) {
  TIESoftShadowParams p;
  p.Radius = radius;
  p.OffsetX = offset.x();
  p.OffsetY = offset.y();
  p.AdaptSize = true;
  p.Color = colour;
  p.Intensity = 100;
  p.AlphaThreshold = 128;
  IEAddSoftShadow(bmp, p);
}

// Step 11: the text along its curve, in a box at (2 s, 2 s), s the font size.
void drawCurved(TIEBitmap& bmp, const TTxtLyrData& d, const QFont& font) {
  const int tw = int(QFontMetricsF(font).horizontalAdvance(d.Text));
  const int s2 = 2 * d.FontSize;
  // The box starts as a square of the text's width, and OffsXY flattens one side: for a width of
  // 600, 2 gives 600 x 300, -3 gives 200 x 600, and 0, 1 or -1 keep the square. The vertical shape
  // ignores OffsXY.
  int w = tw, h = tw;
  if (d.TextShape == iecVertical) {
    w = tw / 3;
    h = tw + s2;
  } else if (d.OffsXY != 0) {
    const int n = std::abs(d.OffsXY);
    if (d.OffsXY < 0) w = tw / n;
    else h = tw / n;
  }
  QImage img = bmp.ToQImage();
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(s2, s2, w, h);
    if (!d.Transparent) p.fillRect(box, qcolour(d.BackColor));
    IEDrawCurvedText(p, d.TextShape, box, d.Text, font, qcolour(d.TextColor), d.Forward, d.Phase, d.LetterAngle,
                     d.Angle);
  }
  bmp = TIEBitmap::FromQImage(img.convertToFormat(QImage::Format_RGB32));
}

// Step 12 a: the text's outline, pen width o, turned by the angle about its origin.
void drawOutlined(TIEBitmap& bmp, const TTxtLyrData& d, const QFont& font, QPointF origin, int o) {
  QImage img = bmp.ToQImage();
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // addText places the baseline, so the ascent moves the letters down until the origin is the
    // top of their line. Qt turns clockwise for positive angles, hence the minus sign below;
    // strokePath leaves the inside of the letters unfilled.
    path.addText(QPointF(0, QFontMetricsF(font).ascent()), font, d.Text);
    p.translate(origin);
    p.rotate(-d.Angle);
    p.strokePath(path, QPen(qcolour(d.TextColor), o));
  }
  bmp = TIEBitmap::FromQImage(img.convertToFormat(QImage::Format_RGB32));
}

// Step 15: frame width rectangles, one pixel each, on colour and alpha.
void drawFrame(TIEBitmap& bmp, int width, uint32_t colour) {
  const TRGB c = TColor2TRGB(colour);
  const int w = bmp.Width(), h = bmp.Height();
  for (int i = 1; i <= width; ++i) {
    // The loops below draw both end values: with a bitmap 100 wide the first rectangle runs from 1
    // to 97. A frame too wide for the bitmap ends early, once a rectangle has no room left.
    const int x0 = i, y0 = i, x1 = w - i - 2, y1 = h - i - 2;  // right and bottom exclusive
    if (x1 < x0 || y1 < y0) break;
    for (int x = x0; x <= x1; ++x)
      for (int y : {y0, y1}) {
        bmp.SetPixel(x, y, c);
        bmp.SetAlpha(x, y, 255);
      }
    for (int y = y0; y <= y1; ++y)
      for (int x : {x0, x1}) {
        bmp.SetPixel(x, y, c);
        bmp.SetAlpha(x, y, 255);
      }
  }
}

}  // namespace

QPoint PolarToXY(int angle, int distance) {
  // The bitmap's y axis points down, so 45 degrees lies to the lower right: distance 10 gives (7,
  // 7), and 225 degrees gives (-7, -7).
  const long double a = qDegreesToRadians(static_cast<long double>(angle));
  return QPoint(int(vcl::Trunc(std::cos(a) * distance)), int(vcl::Trunc(distance * std::sin(a))));
}

TRGB KeyColour(std::initializer_list<uint32_t> avoid) {
  for (int r = 155; r >= 0; --r)
    for (int g = 155; g >= 0; --g)
      for (int b = 155; b >= 0; --b) {
        const uint32_t c = uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
        if (std::find(avoid.begin(), avoid.end(), c) == avoid.end()) return CreateRGB(r, g, b);
      }
  return CreateRGB(255, 255, 255);
}

QSize WorkingSize(const TTxtLyrData& d) {
  const int w = 2 * int(QFontMetricsF(canvasFont(d)).horizontalAdvance(d.Text));
  if (d.TextShape != iecNone) return QSize(w, w);
  // "Your Text!" has 10 characters and gets a square canvas; one more character halves the height,
  // so an advance of 300 gives 600 x 300 instead of 600 x 600.
  return QSize(w, d.Text.size() > 10 ? w / 2 : w);
}

TIEBitmap RenderTextLayer(const TTxtLyrData& d, const TTextFills& fills, TTextRenderInfo* info, QString* error) {
  // 2. Offsets of the shadows.
  const QPoint sd = PolarToXY(d.ShadowAngle, d.ShadowDistance);
  const QPoint g1 = PolarToXY(d.GlowAngle1, d.GlowOffset1);
  const QPoint g2 = PolarToXY(d.GlowAngle2, d.GlowOffset2);
  // 7. and 8. The working bitmap.
  const QFont font = canvasFont(d);
  const QSize size = WorkingSize(d);
  if (info) info->working = size;
  if (!IEDrawingSizeOk(std::max(1, size.width()), std::max(1, size.height()), error)) return TIEBitmap();
  // 9. The key colour: one that no colour of the text uses.
  const TRGB key = KeyColour({d.TextColor, d.ShadowColor, d.GlowColor1, d.FrameColor, d.BackColor});
  if (info) info->key = key;
  TIEBitmap bmp(std::max(1, size.width()), std::max(1, size.height()));
  bmp.Fill(key);
  if (d.TextShape != iecNone) {
    drawCurved(bmp, d, font);  // 11.
  } else {
    // 12. Straight text, from the bottom left (or the top for texts turned down).
    const int th = int(QFontMetricsF(font).height());
    if (d.Outline > 0) {
      const int o = d.Outline;
      // A negative angle turns the text down, so it starts near the top, and th to the right to
      // leave room for the height of the letters. Otherwise it starts near the bottom left and
      // rises.
      const QPointF origin = d.Angle < 0 ? QPointF(th + o, o + 50) : QPointF(o + 5, bmp.Height() - th - 50 - o);
      drawOutlined(bmp, d, font, origin, o);
    } else {
      TIETextOutParams t;
      t.FontName = d.FontName;
      t.Size = 2.0 * d.FontSize;
      t.Color = d.TextColor;
      t.Bold = d.Bold;
      t.Italic = d.Italic;
      t.Underline = d.Underline;
      t.Angle = d.Angle;
      const QPoint origin = d.Angle < 0 ? QPoint(th, 30) : QPoint(0, bmp.Height() - th - 30);
      IETextOut(bmp, origin.x(), origin.y(), d.Text, t);
    }
  }
  // 13. The key becomes transparent and goes.
  IESetTransparentColors(bmp, key, key, 0);
  const QRect content = IEOpaqueBounds(bmp);
  if (content.isEmpty()) {
    // An empty text leaves no opaque pixel. One transparent pixel stands for it, because an empty
    // bitmap would tell the caller that drawing failed.
    bmp = TIEBitmap(1, 1);
    bmp.FillAlpha(0);
  } else {
    bmp = IECrop(bmp, content);
  }
  // 14. Room for the frame and the shadows.
  const int m = std::max({d.ShadowSize, sd.x(), sd.y()});
  TIECanvas canvas;
  canvas.width = bmp.Width() + 5 + 2 * (d.FrameSize + 2 + m);
  canvas.height = bmp.Height() + 5 + 2 * (d.FrameSize + 2 + m);
  canvas.h = iehCenter;
  canvas.v = ievCenter;
  canvas.transparentFill = true;
  if (!IEDrawingSizeOk(canvas.width, canvas.height, error)) return TIEBitmap();
  bmp = IEResizeCanvas(bmp, canvas);
  // 15. to 22.
  drawFrame(bmp, d.FrameSize, d.FrameColor);
  IEAddInnerShadow(bmp, 1, 0, 0, d.TextColor);
  // The fills replace the frame's colour too, since stretchOver writes whole rows; the picture
  // comes second and wins when both are on.
  if (d.TextGradient) stretchOver(bmp, fills.TextGradient);
  if (d.PictureFill) stretchOver(bmp, fills.Picture);
  if (d.GlowSize2 > 0 || d.GlowOffset2 != 0) IEAddInnerShadow(bmp, d.GlowSize2, g2.x(), g2.y(), d.GlowColor2);
  if (d.GlowSize1 > 0 || d.GlowOffset1 != 0) IEAddInnerShadow(bmp, d.GlowSize1, g1.x(), g1.y(), d.GlowColor1);
  // The overflow counts extra passes: 0 draws the glow once, 3 draws it four times.
  if (d.GlowSizeIn > 0)
    for (int i = 0; i <= d.GlowInOverflow; ++i) IEAddInnerShadow(bmp, d.GlowSizeIn, 0, 0, d.GlowInColor);
  if (d.GlowSizeOut > 0)
    for (int i = 0; i <= d.GlowOutOverflow; ++i) softShadow(bmp, d.GlowSizeOut, QPoint(0, 0), d.GlowOutColor);
  // sd is already cut to whole pixels: distance 1 at 45 degrees gives (0, 0), so with size 0 no
  // shadow is drawn.
  if (d.ShadowSize > 0 || sd.x() != 0 || sd.y() != 0) softShadow(bmp, d.ShadowSize, sd, d.ShadowColor);
  // 23. Halved: drawn at twice the size, the edges come out smooth.
  const int hw = std::max(1, bmp.Width() / 2);
  // The height follows from the halved width to keep the proportions: 215 x 95 becomes 107 x 47.
  const int hh = std::max(1, int(std::lround(double(bmp.Height()) * hw / bmp.Width())));
  bmp = IEResample(bmp, hw, hh, rfLanczos3);
  // 25. The background rectangle under the text.
  if (!d.Transparent) {
    TIEBitmap ground(bmp.Width(), bmp.Height());
    ground.Fill(TColor2TRGB(d.BackColor));
    if (d.BackGradient) stretchOver(ground, fills.BackGradient);
    QImage g = ground.ToQImage().convertToFormat(QImage::Format_ARGB32);
    {
      QPainter p(&g);
      p.drawImage(0, 0, bmp.ToQImage());
    }
    bmp = TIEBitmap::FromQImage(g.convertToFormat(QImage::Format_RGB32));
    bmp.EnsureAlphaChannel(255);
  }
  bmp.EnsureAlphaChannel(255);
  return bmp;
}

}  // namespace textlayer
