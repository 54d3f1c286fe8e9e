#pragma once
// The string table: English texts numbered from 1, German texts from 10001
// (the same text's German form is its English number + 10000). A text is a
// caption, optionally followed by '#' and a hint. The table is one data file
// compiled into the program (res/strings.txt): lines "number=text"; '#'
// inside a text separates caption and hint; lines starting with ';' are
// comments. Callers add the language offset themselves.
#include <QString>

// Text-number offset of the interface language: 0 English, 10000 German.
// Changed only by the language switch of the main window (app::SetAktSprache).
extern int LangOffset;

namespace mytools {

// Text number id (at most 255 characters), or an empty string when the
// table has no such number.
QString LoadResText(int id);
bool HasResText(int id);
// Every number the table holds, ascending.
QList<int> ResTextIds();

}  // namespace mytools
