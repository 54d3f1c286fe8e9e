#pragma once
// The browser's EXIF date tools without their windows: reading the EXIF
// date texts, the shift by days, hours and minutes, the repair rule that
// makes the modification date agree with the capture date, the report
// lines, and the in-place write of the dates (only the EXIF segment of the
// file changes; the picture data is never encoded again).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace exifdates {

// "yyyy:MM:dd hh:mm:ss" (the EXIF layout) or "dd:MM:yyyy hh:mm:ss"; an
// invalid date for anything else ("0000:00:00 00:00:00", blanks, "").
QDateTime ParseExifDate(const QString& text);
QString ExifText(const QDateTime& when);     // "yyyy:MM:dd hh:mm:ss"
QString ShownText(const QDateTime& when);    // "dd.MM.yyyy hh:mm:ss"

// Hours and minutes never point in opposite directions: after one of them
// changed to a sign opposite to the other's, the other becomes 0.
void ApplySignRule(int& hours, int& minutes, bool hoursChanged);
// days, then the time: subtracted as |hours|:|minutes| when both are <= 0, else added.
QDateTime Shift(const QDateTime& when, int days, int hours, int minutes);

// The repair of one picture's dates (original O, modification M): an empty
// O (or one beginning with a blank) takes M; else a later M (first ten
// characters compared as text) takes O. False when nothing changes.
bool Repair(QString& original, QString& modified);

// The report's three lines for one picture, and its last line.
QStringList ReportLines(int index, const QString& path, const QString& modified, const QString& original);
QString ReportLastLine(const QString& reportPath);

// Reads the EXIF block of path, lets change alter the two dates and writes
// the block back in place when change returns true. False with why set when
// the file has no EXIF block (why empty: nothing to do), cannot be read or
// cannot be written.
struct TDates {
  QString original, modified;
};
bool EditDates(const QString& path, const std::function<bool(TDates&)>& change, QString* why);

}  // namespace exifdates
