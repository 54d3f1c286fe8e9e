/*
 * Keeps one host window behind three C calls: ReadPlugin creates it on first use and builds the
 * list, GoPlugin runs a filter from that same list, and ClosePlugin destroys both.
 */
#include "filterhost/library/FilterHostLibrary.h"

#include <memory>

#include "vcl/Dialogs.h"

namespace filterhost {

namespace {
std::unique_ptr<TFilterHostForm> g_form;
}

TFilterHostForm* FilterHostForm() { return g_form.get(); }

}  // namespace filterhost

using filterhost::g_form;

void ReadPlugin(const char* folder) {
  // A repeated call keeps the existing window and reads the list into it again.
  if (!g_form) g_form = std::make_unique<filterhost::TFilterHostForm>();
  g_form->FilterPlugin = -1;
  g_form->Plugindir = QString::fromUtf8(folder ? folder : "");
  // The list needs no window on the screen: it is built at once.
  g_form->Read_Plugins();
}

void GoPlugin(const char* folder, int index) {
  if (!g_form) return;
  g_form->Plugindir = QString::fromUtf8(folder ? folder : "");
  g_form->FilterPlugin = index;
  if (g_form->ShowProgressStrip) vcl::ShowModal(g_form.get());
  else g_form->RunFromClipboard();
}

void ClosePlugin() { g_form.reset(); }
