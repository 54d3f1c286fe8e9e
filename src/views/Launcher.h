#pragma once
// The launcher "Mervalo": the way into the editor for the desktop entry, the
// hand-over program and the editor's own update commands.
//
//   Mervalo                 starts the editor
//   Mervalo PICTURE...      hands the picture over, then starts the editor;
//                           a path with blanks may arrive as several
//                           arguments, which are joined with one blank
//   Mervalo upd | inst      brings in a checked update or a new installation
//                           where one is ready, then starts the editor
//
// The editor is always started as "MervaloPro RunOK" from the program folder,
// without waiting (MERVALO_LAUNCHER_WAIT=1 in the environment waits for it,
// for ./run). The picture travels only through the hand-over store (RunOK,
// ImgName), which the editor reads and empties at its first activation.
#include <QString>
#include <QStringList>
#include <functional>

namespace views {

struct TLauncherSeams {
  // Starts a program of the set; false when it could not be started. With
  // wait, runs it to its end and gives its exit code (-1: not started).
  std::function<int(const QString& program, const QStringList& args, const QString& dir, bool wait)> Start;
  // A word to the user (a message box; tests read it).
  std::function<void(const QString& text)> Tell;
};

// The real seams: QProcess and the dialog seam.
TLauncherSeams DefaultLauncherSeams();

// What the launcher does for its arguments; the exit code of the process.
int LauncherMain(const QStringList& args, const TLauncherSeams& seams);

}  // namespace views
