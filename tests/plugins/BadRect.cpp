// Asks for rectangles a host must not serve as they stand. Each entry writes
// every byte of the block it asked for, as a careless plug-in would.
//   OutsideMain: an output rectangle wholly past the picture.
//   OverhangMain: an output rectangle reaching past the right and bottom edge.
//   PlanesMain: planes 0 to 5 of a three-plane picture.
#include <cstring>

#include "TestPlugin.h"

using namespace psapi;

namespace {

void fillOut(FilterRecord* f) {
  if (!f->outData) return;
  const int w = f->outRect.right - f->outRect.left, h = f->outRect.bottom - f->outRect.top;
  const int planes = f->outHiPlane - f->outLoPlane + 1;
  for (int y = 0; y < h; ++y) std::memset(static_cast<uint8_t*>(f->outData) + y * f->outRowBytes, 7, size_t(w * planes));
}

void run(int16_t selector, FilterRecord* f, int16_t* result, int top, int left, int bottom, int right, int hiPlane) {
  *result = noErr;
  if (selector == filterSelectorStart) {
    testplugin::setRect(f->outRect, top, left, bottom, right);
    f->outLoPlane = 0;
    f->outHiPlane = int16_t(hiPlane);
  } else if (selector == filterSelectorContinue) {
    fillOut(f);
    testplugin::clearRects(*f);
  }
}

}  // namespace

MV_PLUGIN_EXPORT void OutsideMain(int16_t selector, void* pb, intptr_t*, int16_t* result) {
  auto* f = static_cast<FilterRecord*>(pb);
  run(selector, f, result, f->imageSize.v + 5, 0, f->imageSize.v + 9, f->imageSize.h, 2);
}

MV_PLUGIN_EXPORT void OverhangMain(int16_t selector, void* pb, intptr_t*, int16_t* result) {
  auto* f = static_cast<FilterRecord*>(pb);
  run(selector, f, result, 2, 3, f->imageSize.v + 40, f->imageSize.h + 40, 2);
}

MV_PLUGIN_EXPORT void PlanesMain(int16_t selector, void* pb, intptr_t*, int16_t* result) {
  auto* f = static_cast<FilterRecord*>(pb);
  run(selector, f, result, 0, 0, f->imageSize.v, f->imageSize.h, 5);
}
