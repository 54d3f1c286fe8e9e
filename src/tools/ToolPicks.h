#pragma once
// Where a press on the canvas goes while a dialog waits for a colour from
// the picture instead of a tool: the dialogs fill these in while they wait
// and clear them when they close. Each gets what the tool engine read at the
// press; what it does with it is the dialog's.
#include <QPoint>
#include <functional>

namespace tools {

struct TPickHooks {
  // The levels dialog's armed pipette: sums of R, G and B over the 3 x 3
  // block around the layer point (clipped to the picture), the number of
  // pixels summed, and the bitmap point.
  std::function<void(int sumR, int sumG, int sumB, int count, QPoint bitmapPoint)> LevelsPick;
  // The black and white point dialog: the channels' means over the 3 x 3
  // block of the action's source layer, and whether Shift (white point) was held.
  std::function<void(int r, int g, int b, bool white)> BlackWhitePick;
  // The colour replacement dialog: the bitmap point.
  std::function<void(QPoint bitmapPoint)> ColorChangePick;
  // The quick-correction panel: the L*a*b* of the 3 x 3 block at the press
  // (grey point), or the press and that colour (brightness drag).
  std::function<void(int L, int a, int b)> GreyPointPick;
  std::function<void(QPoint press, int L, int a, int b)> ParamMovePick;
  // The brightness drag: the chosen slider moves by step (every second row).
  std::function<void(int step)> BrightnessDrag;
};
TPickHooks& PickHooks();

}  // namespace tools
