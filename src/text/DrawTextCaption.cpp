/*
 * Writes a caption onto a copy of a picture and returns that copy, so the caller's bitmap stays as
 * it was. Both caption routines bring the copy to ie24RGB, measure the text in the font built from
 * the same parameters they draw with, and turn list indexes into pixels through PositionCode and
 * Place. StandardCaption may grow the picture before it places the text; ExtendedCaption keeps the
 * size and paints the glyphs as paths through a QPainter. An empty bitmap from StandardCaption can
 * mean that the grown size was refused.
 */
#include "text/DrawTextCaption.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "imagepack/IEEffects.h"
#include "imagepack/IEShapes.h"
#include "imagepack/IEVectorRender.h"

namespace caption {

namespace {

TIETextOutParams paramsOf(const TCaptionFont& f) {
  TIETextOutParams t;
  t.FontName = f.FontName;
  t.Size = f.Size;
  t.Color = f.Color;
  t.Bold = f.Bold;
  t.Italic = f.Italic;
  t.Underline = f.Underline;
  t.AntiAlias = f.AntiAlias;
  return t;
}

QColor withAlpha(vcl::TColor c, int alpha) {
  QColor q = vcl::ToQColor(c);
  q.setAlpha(std::clamp(alpha, 0, 255));
  return q;
}

}  // namespace

// Index 2 gives -902; 0, a negative index or one above 4 gives 0, the edge.
int PositionCode(int index) { return index <= 0 || index > 4 ? 0 : -900 - index; }

// With side 1000 and extent 300 the codes -901 to -904 give 50, 350, 650 and 700. Another code is
// returned as the coordinate itself. A text longer than the side can start below zero: centred,
// side 100 and extent 300 give -100.
int Place(int code, int side, int extent) {
  const int near = side / 20;  // "near" keeps a twentieth of the side free
  switch (code) {
    case -901: return near;
    case -902: return (side - extent) / 2;
    case -903: return side - extent - near;
    case -904: return side - extent;
    default: return code;
  }
}

TIEBitmap StandardCaption(const TIEBitmap& picture, const TCaptionFont& font, const TStandardCaption& c, int* textY) {
  TIEBitmap bmp = picture;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const int f = std::max(0, c.FrameWidth);
  // 1. Margin and frame: the picture grows by m + f on each side.
  if (c.AddFrame) {
    const int grow = std::max(0, c.MarginWidth) + f;
    // Summed in 64 bits, so that a huge margin is judged at its real size before the int sums
    // below. On refusal *textY stays unwritten.
    if (!IEDrawingSizeOk(bmp.Width() + 2LL * grow, bmp.Height() + 2LL * grow)) return TIEBitmap();
    TIEBitmap framed(bmp.Width() + 2 * grow, bmp.Height() + 2 * grow);
    framed.Fill(c.MarginColor);
    if (bmp.HasAlphaChannel()) framed.EnsureAlphaChannel(255);
    framed.CopyRect(bmp, bmp.Rect(), grow, grow);
    const TRGB fc = TColor2TRGB(c.FrameColor);
    // f rectangles at the outer edge; small pictures clip them.
    for (int i = 0; i < f && i < framed.Width() / 2 && i < framed.Height() / 2; ++i) {
      // A QRect from two points includes both corners, hence the - 1. The half-size limits keep
      // the rings from crossing: a width of 11 allows i up to 4, where r is 6.
      const int r = framed.Width() - i - 1, b = framed.Height() - i - 1;
      framed.FillRect(QRect(QPoint(i, i), QPoint(r, i)), fc);
      framed.FillRect(QRect(QPoint(i, b), QPoint(r, b)), fc);
      framed.FillRect(QRect(QPoint(i, i), QPoint(i, b)), fc);
      framed.FillRect(QRect(QPoint(r, i), QPoint(r, b)), fc);
    }
    bmp = std::move(framed);
  }
  // 2. The text at the bottom or the top, offset by the frame also without one.
  const TIETextOutParams t = paramsOf(font);
  const QFontMetrics fm(IETextFont(t));
  const int x = Place(PositionCode(c.HorizPos), bmp.Width(), fm.horizontalAdvance(font.Text));
  // With the defaults a picture 600 high grows to 760 and the text starts at 760 - 30 - 8 - 28 =
  // 694, or at 26 on top. A picture too low for that gets 0.
  const int y = std::max(0, c.TextAtBottom ? bmp.Height() - font.Size - f - 28 : f + 18);
  if (textY) *textY = y;
  IETextOut(bmp, x, y, font.Text, t);
  // 3. The glow along the picture's edge.
  if (c.Glow) IEAddInnerShadow(bmp, std::max(1, c.GlowWidth), 0, 0, c.GlowColor);
  return bmp;
}

TIEBitmap ExtendedCaption(const TIEBitmap& picture, const TCaptionFont& font, const TExtendedCaption& c) {
  TIEBitmap bmp = picture;
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  const QFont q = IETextFont(paramsOf(font));
  const QFontMetrics fm(q);
  const QSize extent(fm.horizontalAdvance(font.Text), fm.height());
  const int margin = int(std::lround(kShapeMargin * extent.height()));
  // The box is placed with its shape margin, so that a shape at the edge stays whole.
  const int outer = c.Shape ? margin : 0;
  // For a text 300 wide and a margin of 32 in a side of 1000, the right edge gives 1000 - 364 + 32
  // = 668, so the box ends exactly at 1000.
  const QPoint at(Place(PositionCode(c.HorizPos), bmp.Width(), extent.width() + 2 * outer) + outer,
                  Place(PositionCode(c.VertPos), bmp.Height(), extent.height() + 2 * outer) + outer);
  const QRectF textBox(at, extent);
  IEDrawOver(bmp, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, font.AntiAlias);
    p.setRenderHint(QPainter::TextAntialiasing, font.AntiAlias);
    if (c.Shape) {
      const QRectF box = textBox.adjusted(-margin, -margin, margin, margin);
      // Points are scaled first and moved second, which stretches a unit-sized path over the box.
      // Mapping the path instead of the painter keeps the border pen equally wide in both
      // directions.
      QTransform t;
      t.translate(box.x(), box.y());
      t.scale(box.width(), box.height());
      const QPainterPath shape = t.map(IEShapePath(c.ShapeKind));
      p.fillPath(shape, c.ShapeGradient > 0 ? IEGradientBrush(box, c.ShapeGradient, vcl::ToQColor(c.ShapeColor),
                                                              vcl::ToQColor(c.ShapeFillColor2))
                                            : QBrush(vcl::ToQColor(c.ShapeColor)));
      if (c.ShapeBorderWidth > 0) p.strokePath(shape, QPen(vcl::ToQColor(c.ShapeBorderColor), c.ShapeBorderWidth));
    }
    QPainterPath text;
    // addText expects the baseline, while at.y() is the top of the text.
    text.addText(QPointF(at.x(), at.y() + fm.ascent()), q, font.Text);
    const QColor c1 = withAlpha(font.Color, c.FillAlpha), c2 = withAlpha(c.FillColor2, c.FillAlpha2);
    p.fillPath(text, c.Gradient > 0 ? IEGradientBrush(textBox, c.Gradient, c1, c2) : QBrush(c1));
    if (c.OutlineWidth > 0) p.strokePath(text, QPen(vcl::ToQColor(c.OutlineColor), c.OutlineWidth));
  });
  return bmp;
}

}  // namespace caption
