// Inner and soft shadows (on the picture library's blur), the shadowed text
// layer, layer helpers and the fitted rendering with a blurred background.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <utility>
#include <vector>

#include "imagepack/IEBlur.h"
#include "imagepack/IEEffects.h"
#include "imagepack/IEMix.h"
#include "imagepack/IEResample.h"
#include "mytools/MyTools.h"
#include "vcl/Numbers.h"

namespace mytools {

// The shadows are the picture library's; these keep the shared routines' names.
void InnerShadow(TIEBitmap& bmp, TColor colour, int dx, int dy, int radius) {
  IEAddInnerShadow(bmp, radius, dx, dy, colour);
}

void SoftShadow(TIEBitmap& bmp, const TSoftShadow& p) {
  TIESoftShadowParams sp;
  sp.Radius = p.radius;
  sp.OffsetX = p.dx;
  sp.OffsetY = p.dy;
  sp.Color = p.colour;
  sp.Intensity = p.intensity;
  sp.AlphaThreshold = p.alphaThreshold;
  IEAddSoftShadow(bmp, sp);
}

int AddShadowTextLayer(TIELayerList& layers, const TShadowText& t) {
  TBusyCursor busy;
  const int idx = layers.LayersAdd(ielkImage);
  TIELayer& layer = layers[idx];
  // The key colour is what the text is not; white text needs another one.
  const TRGB key = (t.fontColor & 0xFFFFFF) == 0xFFFFFF ? CreateRGB(254, 255, 255) : CreateRGB(255, 255, 255);
  TIEBitmap& bmp = layer.Bitmap();
  if (bmp.IsEmpty()) bmp.Allocate(std::max(1, layers.Width()), std::max(1, layers.Height()), ie24RGB);

  QFont font(t.fontName);
  font.setPointSize(std::max(1, t.fontSize));
  font.setBold(t.fontStyle & fsBold);
  font.setItalic(t.fontStyle & fsItalic);
  font.setUnderline(t.fontStyle & fsUnderline);
  font.setStrikeOut(t.fontStyle & fsStrikeOut);
  const QString shown = QStringLiteral("  ") + t.text;
  const int position = std::clamp(int(t.position), 0, 8);
  const int column = position / 3, row = position % 3;  // 0 left/top, 1 centre/middle, 2 right/bottom

  QImage probe(1, 1, QImage::Format_RGB32);
  const QSize textSize = [&] {
    QPainter p(&probe);
    p.setFont(font);
    const QFontMetrics fm = p.fontMetrics();
    return QSize(fm.horizontalAdvance(shown), fm.height());
  }();
  int w = bmp.Width(), h = bmp.Height();
  if (position >= 2) {  // these positions let the layer grow to hold the text
    w = std::max(w, textSize.width());
    h = std::max(h, textSize.height());
  }
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(key.r, key.g, key.b));
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(font);
    p.setPen(vcl::ToQColor(t.fontColor));
    const int x = column == 0 ? 0 : column == 1 ? (w - textSize.width()) / 2 : w - textSize.width();
    const int y = row == 0 ? 0 : row == 1 ? (h - textSize.height()) / 2 : h - textSize.height();
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), shown);
  }
  bmp = TIEBitmap::FromQImage(img.convertToFormat(QImage::Format_RGB888));
  bmp.ConvertTo(ie24RGB);
  bmp.EnsureAlphaChannel(255);
  for (int y = 0; y < h; ++y) {
    const TRGB* px = bmp.PPixels_ie24RGB(0, y);
    uint8_t* a = bmp.AlphaScanLine(y);
    for (int x = 0; x < w; ++x)
      if (px[x] == key) a[x] = 0;
  }
  layer.Width = w;
  layer.Height = h;

  InnerShadow(bmp, t.fontColor, 0, 0, 1);
  if (t.bevel) {
    const int d = t.fontSize > 80 ? 4 : 3;
    InnerShadow(bmp, vcl::RGBColor(55, 55, 55), -d, -d, d);
    InnerShadow(bmp, vcl::RGBColor(220, 220, 220), d, d, d);
  }
  if (t.innerShadow) InnerShadow(bmp, t.innerColor, 0, 0, t.innerRadius);
  if (t.softShadow) SoftShadow(bmp, {.radius = t.softRadius, .dx = t.softX, .dy = t.softY, .colour = t.softColor});
  layer.Transparency = std::clamp(t.layerTransparency, 0, 255);
  layer.ResampleFilter = rfBilinear;  // turned later, it is drawn antialiased
  if (t.centre) {
    const TIELayer& base = layers[0];
    layer.PosY = base.Height / 2 - layer.Height / 2;
    layer.PosX = base.Width / 2 - layer.Width / 2;
  }
  return idx;
}

bool IsImageLayer(const TIELayerList& layers) { return layers.CurrentLayer().IsImageLayer(); }

void AlignLayerToBelow(TIELayerList& layers) { layers.AlignCurrentToBelow(); }

void RenderFitted(TIEBitmap& target, const TIEBitmap& source, const TIEBitmap* overlay, const TFitParams& fit) {
  const int width = fit.width, height = fit.height;
  const double opacity = fit.opacity;
  if (width <= 0 || height <= 0) {
    target.Clear();
    return;
  }
  TBusyCursor busy;
  target.Allocate(width, height, ie24RGB);
  const TRGB fc = TColor2TRGB(fit.fill);
  if (opacity < 1) target.Fill(fc);
  if (!source.IsEmpty()) {
    // Covering: the larger of the two scale factors, centred, the overflow cut.
    const double s = std::max(double(width) / source.Width(), double(height) / source.Height());
    const int sw = std::max(1, int(std::lround(source.Width() * s))), sh = std::max(1, int(std::lround(source.Height() * s)));
    TIEBitmap scaled = IEResample(source, sw, sh, rfNone);
    scaled.ConvertTo(ie24RGB);
    // Read through a const view: at scale 1 the copy still shares the source's
    // pixels, and a writable access from every band would detach it at once.
    const TIEBitmap& from = scaled;
    const int ox = (sw - width) / 2, oy = (sh - height) / 2;
    const int op = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
    ForEachRowBand(target, height, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const int sy = std::clamp(y + oy, 0, sh - 1);
        const TRGB* s = from.PPixels_ie24RGB(0, sy);
        TRGB* t = target.PPixels_ie24RGB(0, y);
        for (int x = 0; x < width; ++x) {
          const TRGB p = s[std::clamp(x + ox, 0, sw - 1)];
          t[x].r = uint8_t((p.r * op + t[x].r * (256 - op)) >> 8);
          t[x].g = uint8_t((p.g * op + t[x].g * (256 - op)) >> 8);
          t[x].b = uint8_t((p.b * op + t[x].b * (256 - op)) >> 8);
        }
      }
    });
  }
  if (fit.blur > 0) IEBlur(target, fit.blur);
  if (overlay && !overlay->IsEmpty()) {
    const double s = std::min(double(width) / overlay->Width(), double(height) / overlay->Height());
    const int ow = std::max(1, int(std::lround(overlay->Width() * s))), oh = std::max(1, int(std::lround(overlay->Height() * s)));
    // Shrinking wants an area-aware filter, or the picture on top shimmers.
    TIEBitmap fitted = IEResample(*overlay, ow, oh, rfTriangle);
    fitted.ConvertTo(ie24RGB);
    const int ox = (width - ow) / 2, oy = (height - oh) / 2;
    // Opacity 1: the overlay's own alpha decides (opaque without a plane).
    for (int y = 0; y < oh; ++y) {
      if (y + oy < 0 || y + oy >= height) continue;
      const TRGB* s = std::as_const(fitted).PPixels_ie24RGB(0, y);
      const uint8_t* a = std::as_const(fitted).AlphaScanLine(y);
      TRGB* t = target.PPixels_ie24RGB(0, y + oy);
      for (int x = 0; x < ow; ++x) {
        if (x + ox < 0 || x + ox >= width) continue;
        TRGB& d = t[x + ox];
        d = IEMix255(d, s[x], a ? a[x] : 255);
      }
    }
  }
}

}  // namespace mytools
