// Stand-in bodies of the main window's hooks that later parts of the program
// fill in (saving, the action layer, undo menus, page sets, metadata, the
// layer palette). Each does nothing or answers "not done", so callers already
// take the right road: a Save-as that did not happen keeps a document open.
#include "app/Childwin.h"
#include "app/MainWindow.h"

