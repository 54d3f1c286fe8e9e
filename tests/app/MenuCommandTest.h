#pragma once
// The fixture of tests that run main-window commands through their menu
// items on a textured document (the filter commands' fixture underneath).
#include "MenuItemTrigger.h"
#include "filters/FilterCommandTest.h"

namespace mvtest {

class MenuCommandTest : public FilterCommandTest {
protected:
  // A new textured document, made the current one.
  TMDIChild* Doc(int w = 40, int h = 30) {
    TMDIChild* c = Picture(w, h);
    form->Active_Child(true);
    return c;
  }
  // Triggers the menu item of that object name, which must be enabled.
  void Trigger(const char* name) {
    TriggerEnabledItem(form.get(), name);
  }
};

}  // namespace mvtest
