/*
 * Reads the text that announces the newest version and builds the update questions and name
 * suffixes. ParseVersionFile cuts its input with FirstLinesOf, so a checksum below the cut is not
 * seen. The questions take the parsed result and a date text from the caller; no state is kept
 * between calls.
 */
#include "views/HelpMenu.h"

#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include "platform/Version.h"

namespace views {

// Works by fixed columns: in "01.02.24  7.10.00" left(8) is the date and mid(10, 8) the version. A
// missing checksum leaves valid true, so callers must test sha256 themselves.
TVersionFile ParseVersionFile(const QByteArray& text) {
  TVersionFile v;
  const QList<QByteArray> lines = FirstLinesOf(text).split('\n');
  const QString first = QString::fromUtf8(lines.value(0)).remove(QLatin1Char('\r'));
  static const QRegularExpression shortDate(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d$"));
  const QString date = first.left(8);
  v.version = first.mid(10, 8).trimmed();
  // "01.02.24" becomes "01.02." + "20" + "24"; a date of another form stays empty and makes the
  // result invalid.
  if (shortDate.match(date).hasMatch()) v.date = date.left(6) + QStringLiteral("20") + date.mid(6);
  v.valid = !v.date.isEmpty() && !v.version.isEmpty();
  static const QRegularExpression sum(QStringLiteral("^\\s*sha256\\s*[:=]?\\s*([0-9a-fA-F]{64})\\s*$"),
                                      QRegularExpression::CaseInsensitiveOption);
  // The first matching line wins. The pattern's trailing blanks also take the '\r' of a CRLF line.
  for (int i = 1; i < lines.size(); ++i)
    if (const auto m = sum.match(QString::fromLatin1(lines[i])); m.hasMatch()) {
      v.sha256 = m.captured(1).toLower();
      break;
    }
  return v;
}

// The cut keeps the last line's '\n'; a text with fewer line ends comes back whole.
QByteArray FirstLinesOf(const QByteArray& text, int lines) {
  qsizetype end = -1;
  for (int i = 0; i < lines; ++i) {
    end = text.indexOf('\n', end + 1);
    if (end < 0) return text;
  }
  return text.left(end + 1);
}

QString InstalledDate(const QString& file, const QDate& today) {
  const QFileInfo fi(file);
  const QDate d = fi.exists() ? fi.lastModified().date() : today;
  return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString UpdateQuestion(const TVersionFile& newest, const QString& installedDate) {
  return QStringLiteral("Neueste  Version v") + newest.version + QStringLiteral(" ist vom ") + newest.date +
         QStringLiteral(",\nbenutzte Version v") + platform::kVersion + QStringLiteral(" ist vom ") + installedDate +
         QStringLiteral(" !\nSoll das Update jetzt durchgeführt werden ?");
}

QString DownloadQuestion(const TVersionFile& newest, const QString& installedDate) {
  return QStringLiteral("Mervalo Version ") + newest.version + QStringLiteral(" vom ") + installedDate +
         QStringLiteral(" jetzt herunterladen,\nund nach dem Download starten ?");
}

// Pointer width tells the build, not the system: a 32-bit build on a 64-bit system gives "_x86".
QString PlatformSuffix() { return sizeof(void*) == 8 ? QStringLiteral("_x64") : QStringLiteral("_x86"); }
QString BitnessText() { return sizeof(void*) == 8 ? QStringLiteral(" - 64bit") : QStringLiteral(" - 32bit"); }

QStringList OlderDesktopEntryNames() {
  return {QStringLiteral("Korvane1__32bit"), QStringLiteral("Mervalo7_32bit"), QStringLiteral("Korvane1__64bit"),
          QStringLiteral("Mervalo7_64bit"),  QStringLiteral("Mervalo"),         QStringLiteral("Korvane")};
}

}  // namespace views
