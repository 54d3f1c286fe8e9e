#pragma once
// The dock persistence of the tool bars: every window keeps the arrangement
// of its dock panels in sections of its own in the shared layout file
// MVToolBar.ini (the main window [Top], [Left], [Right], [Bottom]; the print
// preview [Pr_Top]; the picture browser [TN_Top], [TN_left], [TN_Bottom]).
// Writing a window's sections replaces just those; every other section of the
// file stays as it was.
//
// A section holds "Layout" (the window's dock state, base64), one flag per
// tool bar or panel docked there ("Name=1" shown, "Name=0" hidden), and per
// tool bar the buttons hidden through its option menu ("Name.Hidden=a,b").
// The file is outside input: names are bounded and unknown names are left to
// the caller, who looks them up among its own tool bars.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace vcl {

class TIniFile;

struct TDockSection {
  QByteArray layout;                           // empty: none stored
  QList<std::pair<QString, bool>> bars;        // in the order written
  QHash<QString, QStringList> hiddenButtons;   // tool bar → hidden buttons' names
};

// Replaces [section] of ini with s (in memory; the caller writes the file).
void WriteDockSection(TIniFile& ini, const QString& section, const TDockSection& s);
// [section] of ini; an absent section gives an empty one.
TDockSection ReadDockSection(const TIniFile& ini, const QString& section);

// Writes the given sections into file (atomically), leaving its other
// sections untouched. False and the reason when the write failed.
bool SaveDockSections(const QString& file, const QList<std::pair<QString, TDockSection>>& sections,
                      QString* error = nullptr);

}  // namespace vcl
