#include "browser/RenameRules.h"

namespace renaming {

namespace {

// "yyyy:mm:dd hh:mm:ss" (EXIF) or "dd.mm.yyyy hh:mm:ss"; invalid otherwise.
QDateTime parseDate(const QString& t) {
  if (t.size() >= 19 && t.at(4) == QLatin1Char(':'))
    return QDateTime::fromString(t.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
  if (t.size() >= 19 && t.at(2) == QLatin1Char('.'))
    return QDateTime::fromString(t.left(19), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
  return QDateTime();
}

}  // namespace

int NumberWidth(int count) { return count <= 9 ? 1 : count <= 99 ? 2 : count <= 999 ? 3 : 4; }

bool IsOneNameComponent(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

QString DatePart(const QDateTime& t) { return t.toString(QStringLiteral("yyyyMMdd_HHmmss")); }

QString PictureDatePart(bool hasExif, const QString& original, const QString& modified, const QDateTime& fileTime,
                        int index, QDateTime& last) {
  QString t;
  if (hasExif) {
    t = original;
    if (t.startsWith(QLatin1Char(' '))) t = modified;
    if (t.startsWith(QLatin1Char('0'))) t = QStringLiteral("ohneDate_z%1").arg(index);
  }
  QDateTime when;
  if (!t.isEmpty()) {
    when = parseDate(t);
  } else if (fileTime.isValid()) {
    when = fileTime;
  }
  if (!when.isValid()) {
    // No date to be read: just after the one used last, in this century.
    when = last.isValid() ? last.addMSecs(qint64(2e-5 * 86400000)) : QDateTime::currentDateTime();
    QString s = DatePart(when);
    s.replace(0, 2, QStringLiteral("20"));
    last = when;
    return s;
  }
  last = when;
  return DatePart(when);
}

QString NewName(TRenameMode mode, const QString& element, const QString& datePart, const QString& ext, int index,
                int width) {
  if (mode == TRenameMode::Standard || datePart.isEmpty())
    return element + QStringLiteral("%1").arg(index + 1, width, 10, QLatin1Char('0')) + ext;
  QString t = datePart;
  if (mode == TRenameMode::CurrentDate) t = datePart.left(8) + QStringLiteral("_%1").arg(index);
  // A date part from an earlier run goes with its separator: behind the
  // name everything from it on, in front of the name only itself.
  QString e = element;
  const int at = int(e.indexOf(t));
  if (mode == TRenameMode::ExifDateName && at == 0) e = e.mid(t.size() + (e.mid(t.size(), 1) == QLatin1String("_") ? 1 : 0));
  else if (at >= 0) e = e.left(std::max(0, at - 1));
  return mode == TRenameMode::ExifDateName ? t + QLatin1Char('_') + e + ext : e + QLatin1Char('_') + t + ext;
}

}  // namespace renaming
