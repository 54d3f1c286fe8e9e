#pragma once
// The numbers behind the main window's orientation and size commands, apart
// from the window so that they can be checked on their own: the estimates
// that allow or refuse a command, the steps of the better-quality resize and
// the resolution change.
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace geometry {

// The doubled copy of a w x h picture in megabytes (w h 3 / 1048576 x 2).
double DoublingMegabytes(int w, int h);
// Mirrored doubling works below 250 MB.
bool DoublingAllowed(int w, int h);

// The resampled picture of the resize in megabytes (unrounded); below 500 it
// is held in memory, above it the view's zoom filter is lowered.
double ResizeMegabytes(int w, int h, double fx, double fy);

// One resampling of the resize: its size, and whether the reduction is
// followed by the unsharp mask (radius 1.0, amount 0.0, threshold 0.05).
struct TResizeStep {
  QSize size;
  bool sharpen = false;
  bool operator==(const TResizeStep&) const = default;
};
// The resamplings from w x h to nw x nh. With "bessere Qualität" the size
// goes there in steps of a third of the difference (dx = |w - nw| div 3,
// dy = |h - nh| div 3) while both sides are still that far from the goal,
// reductions sharpened after each step; the last step always gives exactly
// nw x nh.
std::vector<TResizeStep> ResizeSteps(int w, int h, int nw, int nh, bool betterQuality);

// A typed resolution: a whole number of at least 50, else none.
std::optional<int> ParseDpi(const QString& text);
// The pixel size that keeps the printed size when the resolution changes
// from dpi to newDpi (halves rounded to even, at least 1).
QSize ResolutionSize(int w, int h, int dpiX, int dpiY, int newDpi);

}  // namespace geometry
