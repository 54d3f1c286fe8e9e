// Rules of the document window (see Childwin_rules.h).
#include "app/Childwin_rules.h"

#include <QFileInfo>

#include "mytools/StringTable.h"

namespace childwin {

int SnapToGrid(int pos, int spacing) {
  if (spacing <= 1) return pos;
  const int q = pos / spacing;  // C++ division truncates toward zero, as the design's div
  const int r = pos % spacing;
  return r >= spacing / 2 ? (q + 1) * spacing : q * spacing;
}

bool AsksPageSetQuestion(const QString& openFileName, int browserLines, bool changed, bool pdfsave) {
  const QString ext = QFileInfo(openFileName).suffix();
  const bool pageFile = ext.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0 ||
                        ext.compare(QLatin1String("tif"), Qt::CaseInsensitive) == 0;
  return (pageFile && browserLines == 1 && changed) || pdfsave;
}

QString PageSetQuestionText() {
  return QStringLiteral("PDF/TIF-Datei wurde geändert ! Sollen die Änderungen gespeichert werden ?\n"
                        "Dann Button \"Save PDF\" unten benutzen!");
}

QString SaveQuestionText(const QString& caption, bool german) {
  QString lead = mytools::LoadResText(german ? 10207 : 207);
  // The texts arrive with the language data; until a table holds 207 the
  // question still reads right.
  if (lead.isEmpty()) lead = german ? QStringLiteral("Bild speichern unter") : QStringLiteral("Save picture as");
  const int hash = lead.indexOf(QLatin1Char('#'));
  if (hash >= 0) lead.truncate(hash);
  return lead + QStringLiteral(" \"") + caption + QStringLiteral("\" ?");
}

}  // namespace childwin
