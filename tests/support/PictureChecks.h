#pragma once
// Checks on small pictures (icons, swatches) that tests share.
#include <QImage>

namespace mvtest {

// Every pixel that shows is grey (red = green = blue).
inline bool AllGrey(const QImage& img) {
  const QImage a = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb c = a.pixel(x, y);
      if (qAlpha(c) > 0 && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))) return false;
    }
  return true;
}

// A picture that shows something: at least an eighth of it is not transparent.
inline bool Drawn(const QImage& img) {
  const QImage a = img.convertToFormat(QImage::Format_ARGB32);
  int ink = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) ink += qAlpha(a.pixel(x, y)) > 64;
  return ink * 8 >= a.width() * a.height();
}

}  // namespace mvtest
