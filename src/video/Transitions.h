#pragma once
// The transition catalogue: 249 ways of passing from one picture to the
// next, shared by the video creator's frame rendering and the slide show.
// Index i (0 to 248) is stable: projects and settings store it. The slide
// show offers the first kViewTransitions of them.
//
// Each transition is a pure function of the two pictures and the progress:
// at 0 % the frame is picture A, at 100 % picture B, between them the
// family's mix. The transitions come from a few families (cross-fades, wipes,
// slides and pushes, irises, blinds, checkerboards, dissolves, zooms, clock
// and barn-door wipes), each with its parameters; the names are German like
// the windows that list them.
#include <QSize>
#include <QString>
#include <QStringList>

#include "imagepack/TIEBitmap.h"

namespace transitions {

constexpr int kCount = 249;
constexpr int kViewTransitions = 62;

// The name of transition i (empty outside 0 .. kCount - 1).
QString Name(int index);
QStringList Names();  // all of them, in index order

// The frame of transition `index` at `percent` (0 to 100, clamped) of size
// `size`; A and B are drawn stretched to that size first when they differ
// from it. 24-bit, no alpha. An index outside the catalogue cross-fades; an
// empty size gives an empty frame. Random dissolves take their pattern from
// `seed`: the same seed gives the same frames.
TIEBitmap Render(int index, const TIEBitmap& a, const TIEBitmap& b, double percent, QSize size, unsigned seed = 1);

}  // namespace transitions
