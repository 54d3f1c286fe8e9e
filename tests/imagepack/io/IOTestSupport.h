/*
 * Builds repeatable test pictures from formulas, measures how far two pictures differ, and reads
 * or writes whole files as bytes. The pictures depend only on their arguments, so a test can build
 * the expected picture again instead of keeping a copy. Tests usually hand one to a TImageEnIO,
 * save and load it, then compare exactly or through PSNR. The functions share no state and can be
 * called in any order.
 */
#pragma once
// Pictures and helpers shared by the picture file tests.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "MervaloTest.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TImageEnIO.h"

namespace iotest {

// A picture with smooth gradients, hard edges and a few single pixels, so
// that both lossless equality and lossy quality say something.
inline TIEBitmap MakePicture(int w, int h, TIEPixelFormat pf = ie24RGB, bool alpha = false) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The divisors are kept at 1 or more so that a picture one pixel wide or high does not
      // divide by zero.
      int r = x * 255 / std::max(1, w - 1), g = y * 255 / std::max(1, h - 1), bl = (x + y) * 255 / std::max(1, w + h - 2);
      if (x > w / 2 && y > h / 2) { r = 250; g = 20; bl = 40; }
      b.SetPixel(x, y, CreateRGB(r, g, bl));
    }
  // The 48-bit samples are computed directly, because widening the 8-bit picture would leave the
  // extra precision untested. Blue keeps the low 16 bits of a large sum and so changes sharply
  // between neighbours.
  if (pf == ie48RGB) {
    TIEBitmap d(w, h, ie48RGB);
    for (int y = 0; y < h; ++y) {
      auto* q = reinterpret_cast<TRGB48*>(d.ScanLine(y));
      for (int x = 0; x < w; ++x) {
        q[x].r = uint16_t(x * 65535 / std::max(1, w - 1));
        q[x].g = uint16_t(y * 65535 / std::max(1, h - 1));
        q[x].b = uint16_t((x * 7919 + y * 104729) & 0xFFFF);
      }
    }
    b = d;
  } else if (pf != ie24RGB) {
    b.ConvertTo(pf);
  }
  if (alpha) {
    b.EnsureAlphaChannel();
    // The values wrap at 256: (7, 0) gives 259 & 255 = 3.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetAlpha(x, y, uint8_t((x * 37 + y * 11) & 255));
  }
  return b;
}

// A photo-like picture without hard edges (what lossy codecs are made for).
inline TIEBitmap MakeSmooth(int w, int h, TIEPixelFormat pf = ie24RGB) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double u = double(x) / w, v = double(y) / h;
      int r = int(128 + 100 * std::sin(6.0 * u + 1.0) * std::cos(3.0 * v));
      int g = int(128 + 90 * std::cos(4.0 * u * v + 2.0 * v));
      int bl = int(120 + 80 * std::sin(5.0 * v - 2.0 * u));
      b.SetPixel(x, y, CreateRGB(r, g, bl));
    }
  if (pf != ie24RGB) b.ConvertTo(pf);
  return b;
}

// Only few colours (for GIF) with full transparency in one corner.
inline TIEBitmap MakeFewColours(int w, int h, bool alpha) {
  TIEBitmap b(w, h, ie24RGB);
  const TRGB pal[] = {CreateRGB(255, 0, 0), CreateRGB(0, 255, 0), CreateRGB(0, 0, 255), CreateRGB(255, 255, 255), CreateRGB(10, 20, 30)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, pal[(x / 3 + y / 2) % 5]);
  if (alpha) {
    b.EnsureAlphaChannel();
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x) b.SetAlpha(x, y, 0);
  }
  return b;
}

// Different sizes give 0, which fails any minimum, and identical pixels give 99 instead of a
// division by zero. A mean squared error of 6.5 gives about 40 dB.
inline double PSNR(const TIEBitmap& a, const TIEBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 0;
  double se = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      TRGB p = a.Pixel(x, y), q = b.Pixel(x, y);
      se += (p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b);
    }
  double mse = se / (3.0 * a.Width() * a.Height());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

inline TIEBitmap Filled(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

}  // namespace iotest
