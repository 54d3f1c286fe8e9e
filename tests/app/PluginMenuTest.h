#pragma once
// A shown main window with a plug-in menu of the given lines, and documents
// of one 8 x 6 layer of colour (10, 20, 30) for its items to work on.
#include <QAction>
#include <QCoreApplication>

#include "MainWindowTestSupport.h"
#include "MenuItemTrigger.h"

namespace mvtest {

class PluginMenuTest : public MainWindowTest<> {
protected:
  void BuildMenu(const QStringList& lines) { form->BuildPluginMenu(lines); }
  TMDIChild* Doc() {
    auto* c = new TMDIChild();
    TIEBitmap pic(8, 6);
    pic.Fill(CreateRGB(10, 20, 30));
    c->SetPicture(pic);
    form->AdoptMDIChild(c);
    form->Active_Child(false);
    return c;
  }
  QAction* Item(int i) { return form->findChild<QAction*>(QStringLiteral("FilterItem%1").arg(i)); }
};

// The same window with its first activation done before any document (it
// would take the documents' commands away again), for commands run from
// their menu items by name.
class PluginMenuCommandTest : public PluginMenuTest {
protected:
  void SetUp() override {
    PluginMenuTest::SetUp();
    QCoreApplication::processEvents();
  }
  void Trigger(const char* name) {
    TriggerEnabledItem(form.get(), name);
  }
};

}  // namespace mvtest
