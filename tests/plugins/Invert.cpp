// Inverts red, green and blue: asks for the whole picture as input and
// output at once, in the start selector, and writes 255 - value.
#include "TestPlugin.h"

using namespace psapi;

MV_PLUGIN_EXPORT void PluginMain(int16_t selector, void* pb, intptr_t*, int16_t* result) {
  auto* f = static_cast<FilterRecord*>(pb);
  *result = noErr;
  switch (selector) {
    case filterSelectorStart:
      f->inRect = f->outRect = f->filterRect;
      f->inLoPlane = f->outLoPlane = 0;
      f->inHiPlane = f->outHiPlane = 2;
      break;
    case filterSelectorContinue: {
      const int w = f->outRect.right - f->outRect.left, h = f->outRect.bottom - f->outRect.top;
      const int planes = f->outHiPlane - f->outLoPlane + 1;
      for (int y = 0; y < h; ++y) {
        const uint8_t* in = static_cast<const uint8_t*>(f->inData) + y * f->inRowBytes;
        uint8_t* out = static_cast<uint8_t*>(f->outData) + y * f->outRowBytes;
        for (int i = 0; i < w * planes; ++i) out[i] = uint8_t(255 - in[i]);
      }
      testplugin::clearRects(*f);
      break;
    }
    default:
      break;
  }
}
