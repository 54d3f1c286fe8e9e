/*
 * Turns rows of cells into CSV bytes and hands them to WriteFileAtomic in one piece. Each cell is
 * escaped before the row is joined, so separators inside cells stay apart from those between them.
 */
#include "vcl/CsvFile.h"

#include "vcl/AtomicFile.h"

namespace vcl {

namespace {

QString cell(QString s, QChar sep) {
  // A leading formula sign would be run by the spreadsheet: it becomes text.
  if (!s.isEmpty() && QStringLiteral("=+-@").contains(s.front())) s.prepend(QLatin1Char('\''));
  if (s.contains(sep) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'))) {
    // Doubling comes before enclosing, or the outer pair would double too: with ';' the cell a;"b"
    // becomes "a;""b""".
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    s = QLatin1Char('"') + s + QLatin1Char('"');
  }
  return s;
}

}  // namespace

QByteArray CsvText(const std::vector<QStringList>& rows, QChar separator) {
  QString text;
  for (const QStringList& row : rows) {
    QStringList cells;
    cells.reserve(row.size());
    for (const QString& c : row) cells << cell(c, separator);
    text += cells.join(separator) + QStringLiteral("\r\n");
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool WriteCsvFile(const QString& path, const std::vector<QStringList>& rows, QChar separator, QString* error) {
  return WriteFileAtomic(path, CsvText(rows, separator), error);
}

}  // namespace vcl
