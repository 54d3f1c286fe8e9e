/*
 * Hands all callers one shared set of hooks.
 */
#include "tools/ToolPicks.h"

namespace tools {

TPickHooks& PickHooks() {
  // Built on first call, every hook empty.
  static TPickHooks h;
  return h;
}

}  // namespace tools
