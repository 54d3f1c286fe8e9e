// A scripted plug-in: records every selector with the record's parameters,
// makes parameters in the parameters selector and reads them back in the
// finish selector, counts its calls in the data slot, and (by its flags)
// asks for bands of the picture, for a stop or for a property.
#include <cfenv>
#include <cstring>

#include "TestPlugin.h"

using namespace psapi;
using namespace testplugin;

namespace {
// One record for the whole module: RecorderMain writes it, and a test gets its address from
// RecorderStateOf and sets flags in it. Nothing here resets it, so count, selectors and results
// carry over to the next run unless the test clears them.
RecorderState g_state;
constexpr int32_t kMagic = 0x5eed;
}

MV_PLUGIN_EXPORT RecorderState* RecorderStateOf() { return &g_state; }

MV_PLUGIN_EXPORT void RecorderMain(int16_t selector, void* pb, intptr_t* data, int16_t* result) {
  auto* f = static_cast<FilterRecord*>(pb);
  RecorderState& s = g_state;
  *result = noErr;
  // Recording stops at 64 calls, the size of both arrays, but the selector is still carried out.
  // The handle is noted before the switch, so the parameters call shows the value from before
  // newProc.
  if (s.count < 64) {
    s.selectors[s.count] = selector;
    s.parameters[s.count] = f->parameters;
    ++s.count;
  }
  s.dataSlot = ++*data;
  switch (selector) {
    case filterSelectorParameters: {
      f->parameters = f->handleProcs->newProc(8);
      auto* p = reinterpret_cast<int32_t*>(f->handleProcs->lockProc(f->parameters, false));
      if (p) *p = kMagic;
      f->handleProcs->unlockProc(f->parameters);
      break;
    }
    case filterSelectorPrepare:
      std::memcpy(&s.snapshot, f, sizeof *f);
      s.rounding = std::fegetround();
      break;
    case filterSelectorStart:
      if (s.flags & kBands) {
        f->inRect = f->filterRect;
        f->inLoPlane = 0;
        f->inHiPlane = 2;
      }
      if (s.flags & kAskAbort) s.abortAnswer = f->abortProc();
      if (s.flags & kColor) {
        ColorServicesInfo info{};
        info.sourceSpace = 5;
        for (int i = 0; i < 4; ++i) info.colorComponents[i] = int16_t(i + 1);
        s.colorResult = f->colorServices(&info);
        s.colorInfo = info;
      }
      if (s.flags & kDisplay) {
        uint8_t pixels[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        PSPixelMap map{};
        map.bounds = {0, 0, 2, 2};
        map.imageMode = plugInModeRGBColor;
        map.rowBytes = 6;
        map.colBytes = 3;
        map.planeBytes = 1;
        map.baseAddr = pixels;
        // The first rectangle matches the map's bounds; the second reaches one past them, so the
        // two results show whether the host checks the request against the map.
        const VRect inside{0, 0, 2, 2}, outside{0, 0, 3, 2};
        s.displayResult = f->displayPixels(&map, &inside, 10, 20, nullptr);
        s.displayOutsideResult = f->displayPixels(&map, &outside, 10, 20, nullptr);
      }
      if (s.flags & kProperty)
        s.propertyResult = f->propertyProcs->getPropertyProc(0x3842494d, 0x6e756d4c, 0, &s.propertyValue, nullptr);
      break;
    case filterSelectorContinue: {
      // This call is already recorded at count - 1, so count - 2 is the one before. Start then
      // continue gives band 0; a second continue gives band 1, which clears the rectangles.
      const int band = s.count >= 2 && s.selectors[s.count - 2] == filterSelectorContinue ? 1 : 0;
      s.inData[band] = f->inData;
      s.inRowBytes = f->inRowBytes;
      // The columns and planes stay as they were; rows 2 and 3 are asked for next.
      if (band == 0) {
        f->inRect.top = 2;
        f->inRect.bottom = 4;
      } else {
        clearRects(*f);
      }
      break;
    }
    case filterSelectorFinish: {
      auto* p = reinterpret_cast<int32_t*>(f->handleProcs->lockProc(f->parameters, false));
      s.parameterValue = p ? *p : 0;
      f->handleProcs->unlockProc(f->parameters);
      break;
    }
    default:
      break;
  }
}
