// Asks for plane 1 (green) only and keeps what it was given, so a test can
// read the bytes and row length back through GreenSeen.
#include <cstring>

#include "TestPlugin.h"

using namespace psapi;

namespace {
uint8_t g_seen[4096];
int32_t g_rowBytes = 0, g_columnBytes = 0;
}

MV_PLUGIN_EXPORT const uint8_t* GreenSeen(int32_t* rowBytes, int32_t* columnBytes) {
  *rowBytes = g_rowBytes;
  *columnBytes = g_columnBytes;
  return g_seen;
}

MV_PLUGIN_EXPORT void GreenMain(int16_t selector, void* pb, intptr_t* data, int16_t* result) {
  auto* f = static_cast<FilterRecord*>(pb);
  *result = noErr;
  if (selector == filterSelectorStart) {
    f->inRect = f->filterRect;
    f->inLoPlane = f->inHiPlane = 1;
  } else if (selector == filterSelectorContinue) {
    g_rowBytes = f->inRowBytes;
    g_columnBytes = f->inColumnBytes;
    const int h = f->inRect.bottom - f->inRect.top;
    const size_t n = size_t(h) * size_t(f->inRowBytes);
    std::memcpy(g_seen, f->inData, n < sizeof g_seen ? n : sizeof g_seen);
    testplugin::clearRects(*f);
  }
}
