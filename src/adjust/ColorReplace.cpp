/*
 * Recolours or masks the pixels whose hue falls into one of the picked slots. Enter fills and
 * empties the slots, and Replace and DrawMask then ask Match about each pixel's hue. Both passes
 * work in parallel row bands, each writing only its own rows and just reading the slots, so the
 * slots must not change during a pass.
 */
#include "adjust/ColorReplace.h"

#include <algorithm>

#include "imagepack/IEColorOps.h"
#include "imagepack/IEParallel.h"

namespace colorreplace {

// Hue 350 with tolerance 20 gives low 330 and high 370 - 360 = 10; low above high tells Matches
// that the range wraps through 0. One correction by 360 is enough for hues 0 to 359 and tolerances
// below 180.
THueSlot THueSlots::Range(int hue, int tolerance) {
  THueSlot s;
  s.hue = hue;
  s.low = hue - tolerance;
  if (s.low < 0) s.low += 360;
  s.high = hue + tolerance;
  if (s.high > 359) s.high -= 360;
  return s;
}

TEnter THueSlots::Enter(int hue, int tolerance, TPickMode mode, int& index) {
  index = -1;
  switch (mode) {
    case TPickMode::Single:
      slot[0] = Range(hue, tolerance);
      index = 0;
      return TEnter::Entered;
    // Compares the centre hue exactly, not the range. The emptied slot stays as a gap, which a
    // later Add can fill.
    case TPickMode::Remove:
      for (int i = 0; i < kSlotCount; ++i)
        if (slot[size_t(i)].hue == hue) {
          slot[size_t(i)] = {};
          index = i;
          return TEnter::Removed;
        }
      return TEnter::Nothing;
    // The whole list is searched for the hue before a free slot is taken. With slots 40, empty,
    // 200, a single pass adding 200 would fill the gap and hold 200 twice; this way only its range
    // is renewed.
    case TPickMode::Add:
      for (int i = 0; i < kSlotCount; ++i)
        if (slot[size_t(i)].hue == hue) {
          slot[size_t(i)] = Range(hue, tolerance);
          index = i;
          return TEnter::Entered;
        }
      for (int i = 0; i < kSlotCount; ++i)
        if (slot[size_t(i)].Empty()) {
          slot[size_t(i)] = Range(hue, tolerance);
          index = i;
          return TEnter::Entered;
        }
      // Nothing is written here; index names the slot that Overwrite would replace.
      index = kSlotCount - 1;
      return TEnter::Full;
  }
  return TEnter::Nothing;
}

void Replace(TIEBitmap& work, const TIEBitmap& source, int offsetX, int offsetY, const THueSlots& hues,
             const TShift& shift) {
  if (work.IsEmpty() || source.IsEmpty() || work.PixelFormat() != ie24RGB || source.PixelFormat() != ie24RGB) return;
  // The columns of work whose source lies inside the source picture.
  const int x0 = std::max(0, -offsetX), x1 = std::min(work.Width(), source.Width() - offsetX);
  // No overlap: work 100 wide, source 100 wide and offsetX 120 give x0 = 0 and x1 = -20.
  if (x0 >= x1) return;
  // The source may share its buffer with work (an action layer's copy): the
  // written bitmap gets its own before any band reads the source.
  ie::ParallelRows(work, work.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const int sy = y + offsetY;
      if (sy < 0 || sy >= source.Height()) continue;
      TRGB* out = work.PPixels_ie24RGB(0, y);
      const TRGB* in = source.PPixels_ie24RGB(0, sy);
      for (int x = x0; x < x1; ++x) {
        const TRGB& p = in[x + offsetX];
        int h, s, v;
        IERGBToIntHSV(p.r, p.g, p.b, h, s, v);
        // Greys have no real hue, so they are dropped before the slots are asked.
        if (s == 0 || hues.Match(h) < 0) continue;
        // Brightness counts against saturation: S 40 and V 90 without shifts give saturation 40 -
        // 90 + 99 = 49.
        IEIntHSVToRGB(shift.newHue, s + shift.sat - (v + shift.val) + 99, v + shift.val, out[x].r, out[x].g,
                      out[x].b);
      }
    }
  });
}

void DrawMask(TIEBitmap& mask, const TIEBitmap& picture, const THueSlots& hues, int val) {
  if (mask.IsEmpty() || mask.PixelFormat() != ie24RGB || picture.PixelFormat() != ie24RGB) return;
  // Only the common top left area is drawn when the sizes differ.
  const int w = std::min(mask.Width(), picture.Width()), rows = std::min(mask.Height(), picture.Height());
  ie::ParallelRows(mask, rows, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      TRGB* out = mask.PPixels_ie24RGB(0, y);
      const TRGB* in = picture.PPixels_ie24RGB(0, y);
      for (int x = 0; x < w; ++x) {
        int h, s, v;
        IERGBToIntHSV(in[x].r, in[x].g, in[x].b, h, s, v);
        if (s == 0 || hues.Match(h) < 0) continue;
        IEIntHSVToRGB(h, 0, s - (v + val) + 99, out[x].r, out[x].g, out[x].b);
      }
    }
  });
}

}  // namespace colorreplace
