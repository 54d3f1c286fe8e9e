/*
 * Turns Range, Offset and a shape type into polygon corners in whole pixels, replacing the
 * previous corner list in one assignment.
 */
#include "filters/Shape.h"

namespace effects {

void TShapePoints::Update(TShapeType AShapeType) {
  int L = Range.Left, T = Range.Top, W = Range.Width, H = Range.Height;
  // With Left 10, Width 20 and Offset 2, L becomes 8 and W 18. A width of 4 is not above twice
  // Offset and stays.
  if (2 * Offset < W) { L -= Offset; W -= Offset; }
  if (2 * Offset < H) { T -= Offset; H -= Offset; }
  switch (AShapeType) {
    case stTriangle0: points_ = {{L + W / 2, T}, {L + W, T + H}, {L, T + H}}; break;
    case stTriangle1: points_ = {{L, T}, {L + W, T + H / 2}, {L, T + H}}; break;
    case stTriangle2: points_ = {{L, T}, {L + W / 2, T + H}, {L + W, T}}; break;
    case stTriangle3: points_ = {{L + W, T}, {L + W, T + H}, {L, T + H / 2}}; break;
    case stRhomb: points_ = {{L, T + H / 2}, {L + W / 2, T + H}, {L + W, T + H / 2}, {L + W / 2, T}}; break;
    case stCross: {
      // The middle takes what the division drops: W = 10 gives d = 3, so the arms are 3, 4 and 3
      // wide.
      const int d = W / 3, e = H / 3;
      points_ = {{L, T + e},         {L + d, T + e},     {L + d, T},         {L + W - d, T},
                 {L + W - d, T + e}, {L + W, T + e},     {L + W, T + H - e}, {L + W - d, T + H - e},
                 {L + W - d, T + H}, {L + d, T + H},     {L + d, T + H - e}, {L, T + H - e}};
      break;
    }
    default: break;
  }
}

}  // namespace effects
