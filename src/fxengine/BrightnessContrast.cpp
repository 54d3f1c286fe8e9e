#include "fxengine/BrightnessContrast.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "imagepack/IEParallel.h"

namespace fx {

namespace {

// The formula per byte value, once per call: a row then costs one lookup a byte.
std::array<uint8_t, 256> Table(int brightness, int contrast) {
  brightness = std::clamp(brightness, -100, 100);
  contrast = std::clamp(contrast, -100, 100);
  const int f = (contrast + 100) * 65536 / 100;
  const int o = (brightness + 100) * 511 / 200 - 128 - (f >> 9);
  std::array<uint8_t, 256> t{};
  for (int s = 0; s < 256; ++s) t[size_t(s)] = uint8_t(std::clamp(((s * f) >> 16) + o, 0, 255));
  return t;
}

}  // namespace

void AdjustBrightnessContrast(uint8_t* Dst, int DstStride, const uint8_t* Src, int SrcStride, int Count, int Rows,
                              int Brightness, int Contrast) {
  if (Rows <= 0 || Count <= 0 || !Dst || !Src) return;
  const std::array<uint8_t, 256> t = Table(Brightness, Contrast);
  // Small frames stay on the caller's thread: a thread start costs more.
  const int minRows = std::max(16, (1 << 18) / Count);
  ie::ParallelRows(
      Rows,
      [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
          const uint8_t* s = Src + ptrdiff_t(y) * SrcStride;
          uint8_t* d = Dst + ptrdiff_t(y) * DstStride;
          for (int i = 0; i < Count; ++i) d[i] = t[s[i]];
        }
      },
      minRows);
}

void AdjustBrightnessContrastInPlace(uint8_t* Data, int Stride, int Count, int Rows, int Brightness, int Contrast) {
  AdjustBrightnessContrast(Data, Stride, Data, Stride, Count, Rows, Brightness, Contrast);
}

}  // namespace fx
