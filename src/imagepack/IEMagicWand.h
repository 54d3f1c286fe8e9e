#pragma once
// The magic wand: the area of a picture whose colour is close to the colour
// at a seed point, as a selection of the picture's size.
//
// The reference colour is the average of the sample square around the seed
// (cut to the picture); a pixel matches when each of its red, green and blue
// values lies within the tolerance of the reference. The picture is not
// changed. Runs on the calling thread; progress is reported there.
#include <QPoint>
#include <functional>
#include <optional>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIEMask.h"

// Inclusive fills the holes of the connected area, exclusive is the
// connected area alone, global takes every matching pixel of the picture.
// The values are the ones stored in settings.
enum TIEMagicWandMode { iewInclusive = 0, iewExclusive = 1, iewGlobal = 2 };

struct TMagicWandParams {
  int tolerance = 20;                  // per channel, 0..255
  TIEMagicWandMode mode = iewExclusive;
  int sampleRadius = 1;                // the sample square is 2 * radius + 1 pixels wide
  bool closeHoles = false;             // a 3 x 3 maximum closes one-pixel holes in the area
};

// The area taken from seed (picture pixels) in a selection of the picture's
// size, fully selected (255) or not at all; nothing when the seed lies outside
// the picture or the picture is empty. Any pixel format: pictures other than
// 24-bit are compared as 24-bit copies. progress(percent) is called at every
// tenth of the rows of the matching pass.
std::optional<TIEMask> IEMagicWand(const TIEBitmap& picture, QPoint seed, const TMagicWandParams& params,
                                   const std::function<void(int)>& progress = {});
