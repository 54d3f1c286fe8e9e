#pragma once
// The translators' tools of the main window: the language template
// "Mervalo_Sprache.mvs" (every caption and hint with a Tag as the interface
// shows it now, in the format a user language file is read in) and the
// component list "Form_Sprache.txt" (every window and named component with
// its name, Tag, caption and hint). Both create the program's dialog windows
// first, so that their components exist while they are walked, and free
// again what they created.
//
// The lines are made by pure functions over a list of windows (tests walk
// windows of their own); the files are written atomically, UTF-8 with CR LF.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidgetList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace langtemplate {

// The dialog classes each tool creates before its walk (class names).
const QStringList& BothToolsClasses();
const QStringList& TemplateOnlyClasses();
const QStringList& ListerOnlyClasses();

// Makes one window of a class for the walk (owner: the main window).
using TWindowFactory = std::function<QWidget*(QWidget* owner)>;
// The window classes that are not reached through the dialog dispatcher
// register here; those of the dispatcher's keys are found there.
void RegisterWindowClass(const QString& className, TWindowFactory factory);
void ClearWindowClasses();  // tests

// The windows a tool made for its walk; freed when it goes.
class TCreatedWindows {
public:
  TCreatedWindows() = default;
  TCreatedWindows(TCreatedWindows&&) = default;
  TCreatedWindows& operator=(TCreatedWindows&&) = default;
  ~TCreatedWindows();
  QStringList missing;  // classes of the list that this program has no window of
  std::vector<std::unique_ptr<QWidget>> windows;
};
// Creates one window of every class of `classes` that has no window yet
// among `existing` (compared by class name); logs the classes it cannot make.
TCreatedWindows CreateMissingWindows(const QStringList& classes, const QWidgetList& existing, QWidget* owner);

// The template's lines without its section line: "<Tag>c = caption" and
// "<Tag>h = hint" of every window and owned component with a Tag above 0,
// by component kind, sorted as text without regard to case, placeholders
// ("= x", "= string") and empty values dropped, each key once (the line that
// sorts first).
QStringList TemplateLines(const QWidgetList& windows);
// The component list's lines, header first; line breaks inside a line are "+".
QStringList ComponentLines(const QWidgetList& windows);

// "[Mervalo_Sprache]" and the lines, CR LF after each, UTF-8.
QByteArray TemplateFile(const QStringList& lines);
QByteArray ListFile(const QStringList& lines);

}  // namespace langtemplate
