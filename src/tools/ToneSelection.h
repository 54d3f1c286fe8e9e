#pragma once
// Selections made from the picture's own pixels: brightness ranges, hue
// sectors, a colour channel or the luminance, and the edge map of the edge
// and area protections. Each writes an 8-bit plane of the picture's size
// (0 = not selected, 255 = fully selected); values a rule does not reach
// are left as they are, so a plane that already holds a selection is added
// to. Rounding is to the nearest integer with halves to the even neighbour
// (round(7.5) = 8, round(22.5) = 22). Pictures of any format are read as
// 24-bit copies.
#include <cstdint>
#include <functional>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIEMask.h"

namespace tonesel {

// width * height values, row after row, in pixel memory (huge pages, no zero fill of its own)
using TPlane = std::vector<uint8_t, ie::PixelAllocator<uint8_t>>;

// Luminance round(0.299 R + 0.587 G + 0.114 B), exactly, halves to even.
uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b);

// The brightness ranges. With e the tolerance and L the luminance, the first
// matching row of the range decides (every value held to 0..255):
//   Shadows:  L <= 64 → 255;  64 < L < e + 64 → 255 - round((L - 64) × 7.5)
//   Midtones: 64 < L <= 98 - e → round((L - 64) × 7.5);  98 < L <= 162 → 255;
//             162 < L <= 192 + e → 255 - round((L - 162) × 7.5)
//   Lights:   L >= 192 → 255;  162 < L < e + 192 → round((L - 162) × 7.5)
//   Grey:     saturation 0 → 255
// Other pixels are not written.
enum class TToneRange { Shadows, Midtones, Lights, Grey };
// The value written for luminance L (Grey excluded), or -1 for none.
int ToneRangeValue(TToneRange range, int tolerance, int L);
void SelectToneRange(const TIEBitmap& pic, TToneRange range, int tolerance, TPlane& plane);

// The twelve hue sectors of 30 degrees, red first (h < 16 or h > 345), then
// orange 16..45 and so on to blue-red 316..345. A pixel with saturation s > 0
// (integer HSV, s 0..99) in the sector gets round(s × 2.57).
constexpr int kHueSectors = 12;
bool InHueSector(int sector, int hue);
void SelectHueSector(const TIEBitmap& pic, int sector, TPlane& plane);

// Every pixel's red, green or blue value, or its luminance, as the selection.
enum class TChannel { Red, Green, Blue, Luminance };
void SelectChannel(const TIEBitmap& pic, TChannel channel, TPlane& plane);

// The edge map: 0 on edge pixels (and, with a selection, outside it), 255
// elsewhere; soft: two in-place passes of the rounded 3 x 3 mean over the
// pixels that are not 0 (columns 1 .. width - 2; later pixels see the new
// values). A pixel is an edge pixel when, in its 3 x 3 neighbourhood (the
// missing row or column at the picture's edge replaced by its own), any of
// these differences exceeds value: R and G between the top and bottom pixel
// of each column; R between top-left and bottom-right; G between top-right
// and bottom-left; R, G and B between the centre and each direct neighbour.
// progress(30) is called on the calling thread once the map is made.
TPlane EdgeMap(const TIEBitmap& pic, const TIEMask* selection, bool soft, int value,
               const std::function<void(int)>& progress = {});

// What the tone and hue selections need of the exposure-correction dialog
// while it is shown: its "add" button and its tolerance. Empty functions:
// the dialog is not there.
struct TExposureLink {
  std::function<bool()> Visible;    // the dialog is shown
  std::function<bool()> AddDown;    // its add button is down: write into the selection
  std::function<int()> Tolerance;   // its Korr value
};
TExposureLink& ExposureLink();

// The plane as a selection of the picture's size.
TIEMask ToMask(const TPlane& plane, int width, int height);
// The selection's values as a plane (zeros when it is empty).
TPlane FromMask(const TIEMask& mask, int width, int height);

}  // namespace tonesel
