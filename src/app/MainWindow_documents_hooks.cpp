// Stand-in bodies of the main window's hooks that later parts of the program
// fill in (saving, the action layer, undo menus, page sets, metadata, the
// layer palette). Each does nothing or answers "not done", so callers already
// take the right road: a Save-as that did not happen keeps a document open.
#include "app/Childwin.h"
#include "app/MainWindow.h"

void TForm1::SmoothLabel3DDblClick() {}
// The 3D label holds the canvas's button flag while it is dragged.
void TForm1::SmoothLabel3DMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ToolMouseDown = true; }
void TForm1::SmoothLabel3DMouseMove(Qt::KeyboardModifiers, int, int) {}
void TForm1::SmoothLabel3DMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ToolMouseDown = false; }
