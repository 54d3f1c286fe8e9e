#pragma once
// Rules of the document window that need no window: the magnetic-grid snap
// and the texts and conditions of the close question.
#include <QString>

namespace childwin {

// Rounds a layer coordinate to the magnetic grid: quotient and remainder are
// truncated toward zero, and a remainder of at least half the spacing (rounded
// down) goes up to the next line, so on a 15-px grid 7 -> 15 and -8 -> 0.
// A spacing of 1 or less leaves the coordinate alone.
int SnapToGrid(int pos, int spacing);

// Ticks of the 10-ms snap timer between the last move notification and the snap.
inline constexpr int kSnapTicks = 4;

// The page-set question comes first for a changed page of a multipage PDF or
// TIF file opened alone, and for any page set with unsaved pages.
bool AsksPageSetQuestion(const QString& openFileName, int browserLines, bool changed, bool pdfsave);
QString PageSetQuestionText();
// "Bild speichern unter \"caption\" ?" in the current language.
QString SaveQuestionText(const QString& caption, bool german);

}  // namespace childwin
