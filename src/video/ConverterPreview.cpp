/*
 * Computes the edited look of a frame on a QImage. PreviewFrame works on an RGB32 copy: HSV shifts
 * pixel by pixel, one lookup table for the tone corrections, then the watermark and the text
 * through a painter, and last the turn and the flip. Stages whose settings are neutral are
 * skipped. RenderOwnText and the two place functions keep no state, so the text picture can also
 * be made without a frame.
 */
#include "video/ConverterPreview.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

namespace video {

namespace {

QFont TextFont(const TOwnText& t) {
  QFont f(t.font);
  // At 96 dots an inch 35 points are 35 x 96 / 72 = 46.7, so 47 pixels.
  f.setPixelSize(std::max(1, int(std::lround(std::clamp(t.size, 5, 100) * 96.0 / 72.0))));
  f.setBold(t.bold);
  f.setItalic(t.italic);
  f.setUnderline(t.underline);
  return f;
}

// Red sits in the low byte: 65535 is red 255, green 255, blue 0, which is yellow.
QColor Packed(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// One table for contrast, gamma and negative: they act on each channel alone.
std::array<uint8_t, 256> ToneTable(const TPreviewParams& p) {
  std::array<uint8_t, 256> t{};
  const double c = (p.contrast + 100) / 100.0, g = GammaOf(p.gamma);
  for (int v = 0; v < 256; ++v) {
    double x = v;
    // Contrast turns about 128: at +50 the value 200 becomes 72 x 1.5 + 128 = 236. The clamp must
    // precede the gamma, as pow of a negative base with a fractional exponent is not a number.
    if (p.contrast != 0) x = (x - 128.0) * c + 128.0;
    x = std::clamp(x, 0.0, 255.0);
    if (p.gamma != 0) x = 255.0 * std::pow(x / 255.0, 1.0 / g);
    int out = int(std::lround(std::clamp(x, 0.0, 255.0)));
    if (p.negative) out = 255 - out;
    t[size_t(v)] = uint8_t(out);
  }
  return t;
}

}  // namespace

double GammaOf(int position) { return position > 0 ? position / 30.0 + 1 : position < 0 ? position / 200.0 + 1 : 1.0; }

QString GammaText(int position) { return QStringLiteral("Gamma = ") + QString::number(GammaOf(position), 'f', 1); }

QImage RenderOwnText(const TOwnText& t) {
  if (t.text.isEmpty()) return QImage();
  const QFont f = TextFont(t);
  const QFontMetrics fm(f);
  const QSize size(std::clamp(fm.horizontalAdvance(t.text), 1, 8192), std::clamp(fm.height(), 1, 2048));
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setFont(f);
  p.setPen(Packed(t.color));
  p.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t.text);
  p.end();
  return img;
}

QPoint PreviewTextPlace(const TOwnText& t, QSize frame, QSize text) {
  // A text wider than the frame makes right negative, so its left end falls outside.
  const int right = frame.width() - text.width(), low = frame.height() - text.height() - 20;
  switch (t.position) {
    case 1: return {0, 20};
    case 2: return {right, 20};
    case 3: return {right / 2, (frame.height() - text.height()) / 2};
    case 4: return {0, low};
    case 5: return {right, low};
    default: return t.free;
  }
}

QPoint WatermarkPlace(int position, QSize frame, QSize mark) {
  const int right = frame.width() - mark.width() - 10, low = frame.height() - mark.height() - 10;
  switch (position) {
    case 1: return {10, 10};
    case 2: return {right, 10};
    case 3: return {(frame.width() - mark.width()) / 2, (frame.height() - mark.height()) / 2};
    case 4: return {10, low};
    default: return {right, low};
  }
}

QImage PreviewFrame(const QImage& frame, const TPreviewParams& p) {
  if (frame.isNull()) return frame;
  QImage img = frame.convertToFormat(QImage::Format_RGB32);
  if (p.hue != 0 || p.saturation != 0 || p.brightness != 0) {
    const int dh = int(p.hue * 1.8), ds = p.saturation * 255 / 100, dv = p.brightness * 255 / 100;
    for (int y = 0; y < img.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        int h, s, v;
        QColor(row[x]).getHsv(&h, &s, &v);
        // Qt reports hue -1 for greys. As 0 they can take part in the shift, and with raised
        // saturation they turn red when the hue slider is at 0.
        if (h < 0) h = 0;
        // The double remainder keeps the hue in 0 to 359: 10 - 180 gives -170, then 190.
        row[x] = QColor::fromHsv(((h + dh) % 360 + 360) % 360, std::clamp(s + ds, 0, 255), std::clamp(v + dv, 0, 255)).rgb();
      }
    }
  }
  if (p.contrast != 0 || p.gamma != 0 || p.negative) {
    const auto t = ToneTable(p);
    for (int y = 0; y < img.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        row[x] = qRgb(t[size_t(qRed(row[x]))], t[size_t(qGreen(row[x]))], t[size_t(qBlue(row[x]))]);
    }
  }
  if ((p.watermarkPosition >= 1 && !p.watermark.isNull()) || (p.text.position >= 1 && !p.text.text.isEmpty())) {
    QPainter painter(&img);
    if (p.watermarkPosition >= 1 && !p.watermark.isNull())
      painter.drawImage(WatermarkPlace(p.watermarkPosition, img.size(), p.watermark.size()), p.watermark);
    if (p.text.position >= 1) {
      const QImage text = RenderOwnText(p.text);
      painter.drawImage(PreviewTextPlace(p.text, img.size(), text.size()), text);
    }
  }
  // The overlays are already in the picture, so they turn and flip with it.
  if (p.turn >= 1 && p.turn <= 3) img = img.transformed(QTransform().rotate(p.turn == 1 ? -90 : p.turn == 2 ? 90 : 180));
  if (p.flip) img = img.mirrored(false, true);
  return img;
}

}  // namespace video
