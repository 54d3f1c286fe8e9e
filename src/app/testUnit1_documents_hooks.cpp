// Stand-in bodies of the main window's hooks that later parts of the program
// fill in (saving, the action layer, undo menus, page sets, metadata, the
// layer palette). Each does nothing or answers "not done", so callers already
// take the right road: a Save-as that did not happen keeps a document open.
#include "app/Childwin.h"
#include "app/testUnit1.h"

void TForm1::ShowTiff_AdvToolBar(bool show) { Q_UNUSED(show); }
void TForm1::RefreshControls() {}
void TForm1::Refresh_Channel(int what) { Q_UNUSED(what); }
void TForm1::Layer_ParamChange1Click() {}
bool TForm1::DocumentHasExif(TMDIChild* doc) {
  Q_UNUSED(doc);
  return false;
}
int TForm1::PageCountOf(const QString& fileName) {
  Q_UNUSED(fileName);
  return 1;
}
