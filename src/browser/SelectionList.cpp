/*
 * Cleans lines before they enter the list and emits changed() only after its content was altered.
 * SetLines and Add both store what clean() returns, so no stored line is empty.
 */
#include "browser/SelectionList.h"

QString SelectionList::clean(const QString& line) {
  qsizetype n = line.size();
  while (n > 0 && (line[n - 1] == QLatin1Char(' ') || line[n - 1] == QLatin1Char('\t') ||
                   line[n - 1] == QLatin1Char('\r') || line[n - 1] == QLatin1Char('\n')))
    --n;
  return line.left(n);
}

void SelectionList::SetLines(const QStringList& lines) {
  QStringList next;
  next.reserve(lines.size());
  for (const QString& l : lines) {
    const QString c = clean(l);
    if (!c.isEmpty()) next << c;
  }
  // Compared after cleaning, so lines that differ only in trailing blanks emit nothing.
  if (next == lines_) return;
  lines_ = std::move(next);
  emit changed();
}

void SelectionList::Add(const QString& line) {
  const QString c = clean(line);
  if (c.isEmpty()) return;
  lines_ << c;
  emit changed();
}

void SelectionList::clear() {
  if (lines_.isEmpty()) return;
  lines_.clear();
  emit changed();
}
