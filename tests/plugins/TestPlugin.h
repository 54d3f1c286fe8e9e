#pragma once
// Shared by the test plug-ins: the entry's export and small helpers. Each
// plug-in is a module of its own, loaded by the host like a real filter.
#include <cstdint>

#include "filterhost/FilterApi.h"

#ifdef _WIN32
#define MV_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define MV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace testplugin {

inline void setRect(psapi::Rect& r, int top, int left, int bottom, int right) {
  r = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}
inline void clearRects(psapi::FilterRecord& f) {
  setRect(f.inRect, 0, 0, 0, 0);
  setRect(f.outRect, 0, 0, 0, 0);
  setRect(f.maskRect, 0, 0, 0, 0);
}

}  // namespace testplugin

// What the scripted plug-in (Recorder.cpp) did and saw; a test reads it
// through the module's RecorderState export.
namespace testplugin {

enum RecorderFlags : int {
  kBands = 1,      // whole picture as input, then a band inside it
  kAskAbort = 2,   // asks the host whether to stop, in the start selector
  kProperty = 4,   // asks the host for a property
  kColor = 8,      // asks the colour services
  kDisplay = 16,   // shows pixels: a sound request and one outside its map
};

struct RecorderState {
  int flags = 0;
  int count = 0;
  int16_t selectors[64] = {};
  psapi::Handle parameters[64] = {};  // the record's parameters at each call
  psapi::FilterRecord snapshot{};     // the record as the prepare selector saw it
  const void* inData[4] = {};
  int32_t inRowBytes = 0;
  int32_t parameterValue = 0;         // what the finish selector read from the parameters
  intptr_t dataSlot = 0;              // the data slot at the last call
  int abortAnswer = -1;
  int rounding = -1;                  // the rounding mode while the plug-in runs
  psapi::OSErr propertyResult = 1;
  intptr_t propertyValue = 0;
  psapi::OSErr colorResult = 1;
  psapi::ColorServicesInfo colorInfo{};
  psapi::OSErr displayResult = 1, displayOutsideResult = 1;
};

}  // namespace testplugin
