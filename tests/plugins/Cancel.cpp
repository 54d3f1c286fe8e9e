// The user cancels the plug-in's dialog: the parameters selector answers
// "cancelled" after the plug-in has made its parameters.
#include "TestPlugin.h"

using namespace psapi;

MV_PLUGIN_EXPORT void CancelMain(int16_t selector, void* pb, intptr_t* data, int16_t* result) {
  auto* f = static_cast<FilterRecord*>(pb);
  *result = noErr;
  if (selector == filterSelectorParameters) {
    f->parameters = f->handleProcs->newProc(16);
    *result = userCanceledErr;
  }
}
