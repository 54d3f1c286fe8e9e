#pragma once
// Split toning: the shadows and the highlights of a picture take a colour of
// their own. Each colour is a layer of one hue laid over the picture through
// a mask that follows the picture's brightness P = (21 R + 71 G + 8 B) div
// 100: the shadow mask is opaque in the dark tones and fades out over 60
// levels, the highlight mask the other way round. The balance moves both
// ramps along the brightness scale, the density weakens one side, and the
// colours are laid on normally, with overlay or with the colour operation.
#include <array>
#include <cstdint>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIERenderOperation.h"

namespace splittone {

struct TSplitToning {
  int hueShadows = -1, satShadows = 100;        // hue -1: no shadow toning; saturation 0..100
  int hueHighlights = -1, satHighlights = 100;  // hue -1: no highlight toning
  int balance = 0;                              // -156..156: below 0 more shadows, above more highlights
  int density = 0;                              // -100..100: below 0 weaker shadows, above weaker highlights
  int effect = 0;                               // 0 normal, 1 overlay, 2 colour
  bool gray = false;                            // the picture turned grey first
};

// The brightness of a pixel, 0..255.
inline int Brightness(TRGB c) { return (21 * c.r + 71 * c.g + 8 * c.b) / 100; }
// The masks' values for every brightness (0..255: 255 shows the colour fully).
std::array<uint8_t, 256> ShadowMask(const TSplitToning& t);
std::array<uint8_t, 256> HighlightMask(const TSplitToning& t);
// A toning colour: pure red turned to hue with the saturation lowered by 100 - sat.
TRGB ToneColour(int hue, int sat);
TIERenderOperation Operation(int effect);

// The picture toned in place (24-bit; alpha stays): grey first when asked,
// then the shadow colour through its mask, then the highlight colour through
// its own, both masks taken from the picture before toning.
void Build(TIEBitmap& picture, const TSplitToning& t);

}  // namespace splittone
