#pragma once
// The naming rules of the browser's batch rename, without files or windows:
// the width of the running number, the date part taken from EXIF or the
// file's times, the new name of each file and which names are refused.
#include <QDateTime>
#include <QString>

namespace renaming {

enum class TRenameMode {
  Standard,      // name + zero-padded number: Urlaub01.jpg
  CurrentDate,   // name + today + counter: Berge_20241106_1.jpg
  NameExifDate,  // name + picture date and time: Berge_20101203_151225.jpg
  ExifDateName,  // picture date and time + name: 20101203_151225_Dars.jpg
};

// Digits of the running number: 1 up to 9 files, 2 up to 99, 3 up to 999, else 4.
int NumberWidth(int count);

// A new name is one path component: empty is allowed (the files keep their
// names), but no "/", no NUL and not "." or "..".
bool IsOneNameComponent(const QString& name);

// "yyyymmdd_hhnnss" of a date and time.
QString DatePart(const QDateTime& t);

// The date part of a picture: the EXIF original date, else its modification
// date when the original begins with a blank; an empty EXIF date
// ("0000:00:00 00:00:00") gives "ohneDate_z" + index, which is no date and
// takes the fall-back: last + 2e-5 days (about 1.7 s) with the year's first
// two digits "20". Without EXIF (or with no date at all) the earlier of the
// file's creation and last-write times. last is the date used last (updated).
QString PictureDatePart(bool hasExif, const QString& original, const QString& modified, const QDateTime& fileTime,
                        int index, QDateTime& last);

// The new file name (no folder) of file index (0-based) with extension ext
// (".jpg"). element is the name typed; in the date modes a date part already
// in it (a file renamed before) is cut off with its separator, so renaming
// again gives the same name.
QString NewName(TRenameMode mode, const QString& element, const QString& datePart, const QString& ext, int index,
                int width);

}  // namespace renaming
