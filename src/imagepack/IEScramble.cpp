/*
 * Scrambles a 24-bit picture by XORing its bytes with a key-driven stream, and writes or checks a
 * marker in the bottom row. The same key, factor and row length must be used to restore the bytes.
 */
#include "imagepack/IEScramble.h"

namespace {

constexpr int kMarkerX[] = {2, 4, 8, 16, 24, 32, 40, 48, 56, 64};
constexpr char kMarker[] = "MV_Encrypt";
constexpr int kLevelX = 70;

}  // namespace

TIEKeyStream::TIEKeyStream(const QString& key) {
  uint32_t sum = 0;
  for (const QChar c : key) sum += c.unicode();
  state_ = key.isNull() ? kFallback : kBase + sum;
}

uint8_t TIEKeyStream::Next(uint8_t factor) {
  // The state wraps at 32 bits and steps before each draw; a state of 0x80000000 with factor 16
  // draws 8.
  state_ = state_ * kMultiplier + 1u;
  return uint8_t((uint64_t(state_) * factor) >> 32);
}

bool IEScramblePicture(TIEBitmap& picture, const QString& key, int factor) {
  if (picture.PixelFormat() != ie24RGB || picture.IsEmpty()) return false;
  const uint8_t f = uint8_t(factor & 0xFF);
  TIEKeyStream stream(key);
  // The output is built apart and taken over in one step.
  TIEBitmap out = picture;
  out.Detach();
  const int r = picture.RowLen();
  uint8_t k = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* src = picture.ScanLine(y);
    uint8_t* dst = out.ScanLine(y);
    for (int i = 0; i < r; ++i) {
      // Each row starts a fresh draw, so a 32-byte row uses four.
      if (i % 10 == 0) k = stream.Next(f);
      dst[i] = src[i] ^ k;
    }
  }
  picture.SwapPixels(out);
  return true;
}

// Overwrites blue bytes for good. Scrambling afterwards would XOR the letters too.
void IEWriteScrambleMarker(TIEBitmap& picture, int level) {
  if (picture.PixelFormat() != ie24RGB || picture.IsEmpty()) return;
  const int y = picture.Height() - 1;
  for (int i = 0; i < 10; ++i)
    if (kMarkerX[i] < picture.Width()) picture.PPixels_ie24RGB(kMarkerX[i], y)->b = uint8_t(kMarker[i]);
  if (kLevelX < picture.Width()) picture.PPixels_ie24RGB(kLevelX, y)->b = uint8_t(level);
}

bool IEHasScrambleMarker(const TIEBitmap& picture) {
  // All ten positions must exist, so a width of 64 or less reports no marker; the level is not
  // checked.
  if (picture.PixelFormat() != ie24RGB || picture.Width() <= kMarkerX[9]) return false;
  const int y = picture.Height() - 1;
  for (int i = 0; i < 10; ++i)
    if (picture.PPixels_ie24RGB(kMarkerX[i], y)->b != uint8_t(kMarker[i])) return false;
  return true;
}
