#pragma once
// Brightness and contrast of raw 8-bit sample rows in fixed point: every byte
// is treated alone, so the pixel format does not matter (the video player
// passes its frames' rows).
//
//   f = (Contrast + 100) * 65536 div 100        (0 .. 131072)
//   o = (Brightness + 100) * 511 div 200 - 128 - (f >> 9)
//   v = clamp((s * f) >> 16 + o, 0, 255)
//
// Brightness and Contrast run -100..100 (other values are clamped). The
// neutral setting (0, 0) gives o = -1, so every byte drops by one level (0
// stays 0): stored frames and peers rely on that formula, so it is kept.
// Rows of Count bytes; strides are full row distances in bytes, and the
// bytes between Count and the stride are left alone. Rows <= 0 or Count <= 0
// change nothing. Rows are spread over threads (ie::ParallelRows); every
// byte depends on itself only, so the result does not depend on the split.
#include <cstdint>

namespace fx {

void AdjustBrightnessContrast(uint8_t* Dst, int DstStride, const uint8_t* Src, int SrcStride, int Count, int Rows,
                              int Brightness, int Contrast);
void AdjustBrightnessContrastInPlace(uint8_t* Data, int Stride, int Count, int Rows, int Brightness, int Contrast);

}  // namespace fx
