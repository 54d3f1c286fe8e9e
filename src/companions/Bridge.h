#pragma once
// MV_Bridge: hands a picture path to the launcher Mervalo beside it, so
// that the picture opens in the editor, then closes. The path goes as
// exactly one argument, unchanged, to a detached start with the user's own
// rights: never a command line, so a crafted name cannot add switches. "/C"
// (any case) is passed over, and a path of five characters or fewer (such
// as "upd" or "inst") is never passed on.
#include <QLabel>
#include <QStringList>
#include <QWidget>

class TBridge_Form : public QWidget {
  Q_OBJECT
public:
  // folder: where the launcher is looked for, with a trailing '/'.
  explicit TBridge_Form(const QString& folder, QWidget* parent = nullptr);

  // The window's one piece of work: pass the path of args (the program's
  // arguments without its name) on, tell of a missing launcher or a failed
  // start, then close.
  void FormActivate(const QStringList& args);

  QString Progdir;
  QLabel* Label1;
  QLabel* StaticText1;
};
