#pragma once
// Tone tables: three 256-entry tables (one per colour channel) that map each
// input value to an output value, the one routine that applies such a set to
// a picture, and the curves of the contrast and midtone dialogs.
#include <array>
#include <cstdint>

#include "imagepack/IEColorOps.h"
#include "imagepack/TIEBitmap.h"
#include "imagepack/TIEMask.h"

// What an application did to the values it met: some value went up (the
// highlights may be clipped) or down (the shadows).
struct TToneReport {
  bool raised = false;
  bool lowered = false;
};

// Maps from's pixels through the tables into the same pixels of to (the two
// may be one bitmap; they must be the same size, 24-bit). With a selection
// (a mask of the picture's size, not empty) only its bounding box is visited
// and each pixel takes the mapped value by its coverage; without one the
// whole bitmap. The tests for the report use the values before the write.
// One pass on the row-band helper; false (nothing changed) for other formats
// or different sizes.
bool ApplyToneTables(const TIEBitmap& from, TIEBitmap& to, const TIEChannelTables& t, const TIEMask* selection,
                     TToneReport* report = nullptr);

using TToneCurve = std::array<uint8_t, 256>;
TIEChannelTables SameTables(const TToneCurve& curve);

// The contrast curve of strength s (-100..100) and tone width T (1..100):
// the ends bent by a power q about the tone width w = Trunc(T / 2 x 2.55),
// the middle straight. q never turns the direction of s round: it is at
// least 1 for s > 0 and at most 1 for s < 0.
TToneCurve ContrastCurve(int s, int T);
// The midtone curve of strength s (-100..100) and tone width T (50..100):
// a spline through three points that lifts (s > 0) or lowers (s < 0) the
// middle tones.
TToneCurve MidtoneCurve(int s, int T);
