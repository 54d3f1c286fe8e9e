#pragma once
// Colour replacement by picked hues: up to ten slots, each a hue with a range
// around it (the range wraps through 0 when Low > High). Pixels whose integer
// HSV hue lies in a slot's range take a new hue and a saturation and
// brightness shift; greys (saturation 0) never change. The same rule draws
// the mask that shows which pixels are hit.
#include <array>
#include <cstdint>

#include "imagepack/TIEBitmap.h"

namespace colorreplace {

struct THueSlot {
  int hue = -1;  // -1: empty
  int low = 0, high = 0;
  bool Empty() const { return hue < 0; }
  bool Matches(int h) const { return !Empty() && (low <= high ? low <= h && h <= high : h >= low || h <= high); }
};
inline constexpr int kSlotCount = 10;

enum class TPickMode { Single, Add, Remove };

// What entering a hue did.
enum class TEnter {
  Entered,  // into a slot (the index is returned beside it)
  Full,     // Add with all ten slots in use: the caller asks whether slot 10 may be overwritten
  Removed,
  Nothing,
};

struct THueSlots {
  std::array<THueSlot, kSlotCount> slot{};
  // The first slot (0-based) whose range holds h, -1 when none.
  int Match(int h) const {
    for (int i = 0; i < kSlotCount; ++i)
      if (slot[size_t(i)].Matches(h)) return i;
    return -1;
  }
  void Clear() { slot.fill({}); }
  // Enters hue with the tolerance by mode; index receives the slot touched.
  TEnter Enter(int hue, int tolerance, TPickMode mode, int& index);
  // The Full answer Yes: slot 10 takes the hue.
  void Overwrite(int hue, int tolerance) { slot[kSlotCount - 1] = Range(hue, tolerance); }
  static THueSlot Range(int hue, int tolerance);
};

struct TShift {
  int newHue = 180, sat = 0, val = 0;  // sat and val -99..99
};

// Every pixel of work whose source pixel (the same position plus offset in
// source) has a hue in a slot becomes IntHSV (newHue, S + sat - (V + val) + 99,
// V + val); the others keep their value. 24-bit bitmaps; pixels whose source
// position lies outside source stay.
void Replace(TIEBitmap& work, const TIEBitmap& source, int offsetX, int offsetY, const THueSlots& hues,
             const TShift& shift);
// The mask of picture: a matched pixel becomes the grey IntHSV (H, 0,
// S - (V + val) + 99); the others keep the mask's value (black after a fill).
void DrawMask(TIEBitmap& mask, const TIEBitmap& picture, const THueSlots& hues, int val);

}  // namespace colorreplace
