#pragma once
// The file types the picture browser searches for: the items of its two
// file-type boxes and the extensions a type text stands for.
#include <QString>
#include <QStringList>

namespace browser {

// The items of the file-type box of the search panel (toolbar false) or of
// the tool bar (true), in their order and spelling.
QStringList TypeItems(bool toolbar);

// The extensions (lower case, no dots) a type text lists: "*.*" every
// picture, video and archive type the browser knows; "RAW only" the camera
// raw types; any other text the comma-separated list it spells (blanks
// around an extension and a dot between two are separators too).
QStringList ExtensionsOfTypeText(const QString& text);

// The type text of the DICOM item, after which an empty search offers the renaming.
bool IsDicomTypeText(const QString& text);

}  // namespace browser
