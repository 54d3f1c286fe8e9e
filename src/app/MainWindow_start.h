#pragma once
// The main routine of the editor, callable with any argument list so that
// tests can drive the whole start: single instance, style, command line,
// the main window and the long-lived windows behind the splash, the
// plug-in menu, the message loop and the release of the lock.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;
class TForm1;

namespace app {

// One step of the start, with what the splash showed once it was done.
struct TStartStep {
  QString window;        // class of the window created in this step
  int progress = -1;     // the splash's progress bar (-1: no splash yet)
  QString text;          // the splash's status text
  bool splashVisible = false;
};

struct TStartOptions {
  // Replaces the message loop; receives the shown main window. Default: the application's loop.
  std::function<int(TForm1&)> RunLoop;
};

// The steps of the last start, in order.
const std::vector<TStartStep>& StartLog();

// A window of the start table by class name, while the program runs (null otherwise).
QWidget* LongLivedWindow(const QString& className);

// Windows whose classes live in other parts of the program register their
// factory here; until then a plain window of that class name stands in.
void SetWindowFactory(const QString& className, std::function<QWidget*()> factory);

// args: the parameters without the program name. Returns the exit code.
int MervaloMain(const QStringList& args, const TStartOptions& options = {});
// The process entry: makes the application object when there is none.
int MervaloMain(int argc, char** argv);

}  // namespace app
