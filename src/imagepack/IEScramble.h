#pragma once
// Picture scrambling: the pixel bytes combined with a key stream drawn from a
// user key, so that the picture shows noise until the same key is applied
// again (XOR undoes itself). This is scrambling against a casual look, not
// strong encryption.
//
// The key stream is a 32-bit linear congruential generator whose start state
// is a fixed base plus the sum of the key's UTF-16 code units (so keys with
// the same sum give the same stream); a draw in 0 .. factor - 1 is the upper
// half of state * factor. The constants are part of every picture ever
// stored scrambled: they never change.
#include <QString>
#include <cstdint>

#include "imagepack/TIEBitmap.h"

class TIEKeyStream {
public:
  static constexpr uint32_t kMultiplier = 0x08088405u;
  static constexpr uint32_t kBase = 0x2545F491u;
  static constexpr uint32_t kFallback = 0x1F123BB5u;  // a key that cannot be read

  explicit TIEKeyStream(const QString& key);
  // The next byte in 0 .. factor - 1 (factor 0 draws only 0).
  uint8_t Next(uint8_t factor);

private:
  uint32_t state_;
};

// Every byte of every row (its stored length, padding included) XORed with
// the stream, one draw per ten bytes, rows from the top; the factor's low 8
// bits are used. 24-bit pictures only; others are left alone (false).
bool IEScramblePicture(TIEBitmap& picture, const QString& key, int factor);

// "MV_Encrypt" in the blue components of the bottom row at x = 2, 4, 8, 16,
// 24, ..., 64 and the strength level at x = 70; positions beyond the width
// are skipped.
void IEWriteScrambleMarker(TIEBitmap& picture, int level);
// True when the bottom row carries the marker's ten characters.
bool IEHasScrambleMarker(const TIEBitmap& picture);
