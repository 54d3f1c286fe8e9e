// Fails the prepare selector with the code a test sets (SetErrorCode).
#include "TestPlugin.h"

using namespace psapi;

namespace {
int16_t g_code = -43;
}

MV_PLUGIN_EXPORT void SetErrorCode(int16_t code) { g_code = code; }

MV_PLUGIN_EXPORT void ErrorMain(int16_t selector, void* pb, intptr_t* data, int16_t* result) {
  *result = selector == filterSelectorPrepare ? g_code : int16_t(noErr);
}
