/*
 * Reads, shifts, repairs and writes EXIF dates without any window. The dates travel as EXIF text;
 * ParseExifDate and ExifText convert between that text and QDateTime. EditDates handles the file
 * access and leaves the change itself to a callback, so different date tools can share one read
 * and write path.
 */
#include "browser/ExifDates.h"

#include <QLatin1String>
#include <cstdlib>

#include "imagepack/io/TImageEnIO.h"

namespace exifdates {

QDateTime ParseExifDate(const QString& text) {
  // Only the first 19 characters count, so anything after the seconds is ignored. In "24:12:2020
  // 10:00:00" the colons are at indexes 2 and 5, which selects the day-first layout.
  const QString t = text.trimmed();
  // Day first: the colons after day and month stand at positions 3 and 6.
  if (t.indexOf(QLatin1Char(':')) == 2 && t.indexOf(QLatin1Char(':'), 3) == 5)
    return QDateTime::fromString(t.left(19), QStringLiteral("dd:MM:yyyy HH:mm:ss"));
  return QDateTime::fromString(t.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

QString ExifText(const QDateTime& when) { return when.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")); }
QString ShownText(const QDateTime& when) { return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

void ApplySignRule(int& hours, int& minutes, bool hoursChanged) {
  // A zero conflicts with neither sign. With hours 3 and minutes -10, the minutes become 0 if the
  // hours were changed, else the hours do.
  if ((hours < 0 && minutes > 0) || (hours > 0 && minutes < 0)) (hoursChanged ? minutes : hours) = 0;
}

QDateTime Shift(const QDateTime& when, int days, int hours, int minutes) {
  // The span is built from absolute values, so the direction comes from the signs alone: -1 hour
  // and -30 minutes give 5400 seconds to subtract. Mixed signs would add both amounts, which is
  // why ApplySignRule has to run first.
  const qint64 span = (qint64(std::abs(hours)) * 60 + std::abs(minutes)) * 60;
  const QDateTime d = when.addDays(days);
  return hours <= 0 && minutes <= 0 ? d.addSecs(-span) : d.addSecs(span);
}

bool Repair(QString& original, QString& modified) {
  if (original.isEmpty() || original.startsWith(QLatin1Char(' '))) {
    if (original == modified) return false;
    original = modified;
    return true;
  }
  // Zero-padded year, month and day sort as text in date order. A modification later on the same
  // day counts as equal and stays; from the next day on it takes the whole original text, time
  // included.
  if (modified.left(10) <= original.left(10)) return false;
  modified = original;
  return true;
}

namespace {
QString shownOrAsIs(const QString& exif) {
  // A text that cannot be parsed gives an empty string; the report line still shows the raw text
  // in front of it.
  const QDateTime d = ParseExifDate(exif);
  return d.isValid() ? ShownText(d) : QString();
}
}  // namespace

QStringList ReportLines(int index, const QString& path, const QString& modified, const QString& original) {
  const QString head = QString::number(index) + QStringLiteral(": ") + path + QStringLiteral(" - ");
  return {head + modified + QStringLiteral(" - ") + shownOrAsIs(modified),
          head + original + QStringLiteral(" - ") + shownOrAsIs(original), QString(60, QLatin1Char('-'))};
}

QString ReportLastLine(const QString& reportPath) { return QStringLiteral("Siehe Datei ") + reportPath; }

bool EditDates(const QString& path, const std::function<bool(TDates&)>& change, QString* why) {
  if (why) why->clear();
  TImageEnIO io;
  if (!io.ParamsFromFile(path)) {
    if (why) *why = io.LastError();
    return false;
  }
  TIOParams& p = io.Params();
  if (!p.EXIF_HasEXIFData) return false;
  TDates d{p.EXIF_DateTimeOriginal, p.EXIF_DateTime};
  // A callback that declines also ends in false with an empty reason, just like a file without an
  // EXIF block, and nothing is written.
  if (!change(d)) return false;
  p.EXIF_DateTimeOriginal = d.original;
  p.EXIF_DateTime = d.modified;
  if (io.InjectJpegEXIF(path)) return true;
  if (why) *why = io.LastError();
  return false;
}

}  // namespace exifdates
