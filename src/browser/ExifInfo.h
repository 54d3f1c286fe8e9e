#pragma once
// The text lines of the EXIF window ("caption: value", one a line, in one
// fixed order) built from a picture's EXIF fields, and the grid rows they
// give with or without the window's caption filter. No widgets here: the
// window and its tests call the same routines.
#include <QSize>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "imagepack/io/TIOParams.h"

namespace exifinfo {

// The 63 lines of the table (fewer when the picture has no ISO line). fileName
// is the shown file's name without its folder; picture the loaded picture's
// size, used when the block names no image size.
QStringList ExifLines(const TIOParams& p, const QString& fileName, QSize picture);

// A GPS position without both reference letters is no position: its version
// is cleared, so the table shows no coordinates and a later save writes none.
void DropIncompleteGps(TIOParams& p);

// The grid's rows (caption up to and including the first ':', then at most
// 100 characters of the rest). Filtered, a line is shown once for every
// item it begins with (case-sensitive), items in their list order.
using TGridRow = std::pair<QString, QString>;
std::vector<TGridRow> GridRows(const QStringList& lines, bool filtered, const QStringList& items);

// The 64 captions the "ExifInfos" list holds by default, sorted.
QStringList DefaultCaptions();

}  // namespace exifinfo
