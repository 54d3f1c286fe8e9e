#pragma once
// What a host program calls: list the plug-ins, run one, close. A small C
// surface (the names and ordinals a host program binds) over one window of
// the library (TFilterHostForm). Texts are UTF-8.
#include "filterhost/library/FilterHostForm.h"

namespace filterhost {

// The exports' ordinals.
enum TFilterHostExport { exClosePlugin = 1, exGoPlugin = 2, exReadPlugin = 3 };

// The library's window, nullptr before ReadPlugin and after ClosePlugin.
TFilterHostForm* FilterHostForm();

}  // namespace filterhost

extern "C" {
// Makes the window and writes MVPlugins.mvf for the folder Plug-Ins beside
// the program (the argument is not used for that). Must come first.
void ReadPlugin(const char* folder);
// Runs filter index of the list ReadPlugin built on the clipboard store's
// picture; the folder has no effect. Without a window nothing happens.
void GoPlugin(const char* folder, int index);
// Frees the window and the list; harmless when there is none.
void ClosePlugin();
}
