#pragma once
// A small box object for the object command tests.
#include "imagepack/TIEVectorObjects.h"

namespace mvtest {

inline TIEVObject TestBox(double left, uint32_t pen = 0x000000) {
  TIEVObject o;
  o.Kind = iekBOX;
  o.Left = left;
  o.Top = 5;
  o.Width = 20;
  o.Height = 10;
  o.PenColor = pen;
  return o;
}

}  // namespace mvtest
