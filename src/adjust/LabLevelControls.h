#pragma once
// The controls the Lab correction and the white balance share: the three
// level sliders, their labels, the neutral-point rule of the a and b sliders
// and the L/a/b read-out of a preview point.
#include "imagepack/IELab.h"

class TImageEnView;
namespace vcl {
class TAdvRangeSlider;
class TLabel;
}  // namespace vcl

namespace lablevels {

// A level slider 0..255 at 0 and 255; a right click resets the thumbs
// through the change handlers like any move.
vcl::TAdvRangeSlider* NewLevelSlider(QWidget* parent, const char* name, const char* hint);

// The three labels from the sliders' thumbs: a and b as offsets from 128,
// L as percent.
void ShowLevelLabels(const vcl::TAdvRangeSlider& a, const vcl::TAdvRangeSlider& b, const vcl::TAdvRangeSlider& L,
                     vcl::TLabel* aLabel, vcl::TLabel* bLabel, vcl::TLabel* LLabel);

// The left thumb stays below the neutral 128, the right one above it.
void KeepAroundNeutral(vcl::TAdvRangeSlider* s);

// The 3 x 3 read-out at a point of the preview (view pixels) shown in the
// label; false, label untouched, within a pixel of the picture's edge.
bool ReadOutAt(const TImageEnView& view, int x, int y, vcl::TLabel* label, TIELabReadout* out);

}  // namespace lablevels
