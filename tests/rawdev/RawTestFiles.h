#pragma once
// Raw files the tests make themselves: small mosaic DNGs (RGGB) with a ramp
// from dark on the left to bright on the right.
#include <QDir>
#include <QString>

#include "MervaloTest.h"
#include "imagepack/io/DngWriter.h"
#include "HeldTimers.h"

namespace rawtest {

inline TIEMosaicDNG Ramp(int w, int h, int orientation = 1, int level = 0) {
  TIEMosaicDNG m;
  m.width = w;
  m.height = h;
  m.orientation = orientation;
  m.samples.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.samples[size_t(y) * size_t(w) + size_t(x)] = uint16_t(200 + level + x * 3000 / w);
  return m;
}

// Writes the ramp to path; false when it could not be written.
inline bool WriteRamp(const QString& path, int w = 64, int h = 64, int orientation = 1, int level = 0) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  return IEWriteMosaicDNG(path, Ramp(w, h, orientation, level));
}

// The window tests' fixture: the window's timers tick only when a test fires them.
using HeldTimersTest = mvtest::WithHeldTimers<mvtest::MervaloTest>;

}  // namespace rawtest
