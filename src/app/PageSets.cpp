/*
 * Works out, from plain numbers and strings, where a page counter moves, which names count as page
 * files and which texts or names a command proposes. The functions share no state and open no
 * file; positions are 1-based, with 0 or -1 as the answer where there is none.
 */
#include "app/PageSets.h"

#include <QFileInfo>

namespace pageset {

int StepPicture(TStep step, int current, int count) {
  if (count < 1) return 0;
  // The reset comes before the step, so a counter of 0 in a set of 12 gives 2 for Next and 12 for
  // Back.
  if (current < 1 || current > count) current = 1;
  switch (step) {
    case TStep::First: return 1;
    case TStep::Last: return count;
    case TStep::Next: return current >= count ? 1 : current + 1;
    case TStep::Back: return current <= 1 ? count : current - 1;
    case TStep::Keep: break;
  }
  return current;
}

bool IsPdfName(const QString& path) { return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0; }

bool IsPageFileName(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  return ext == QLatin1String("tif") || ext == QLatin1String("tiff") || ext == QLatin1String("pdf");
}

QString ProposedTiffName(const QString& openFileName) {
  const QFileInfo fi(openFileName);
  // QFileInfo gives "." as the folder of a bare name; dropping it keeps scan_x.tif from becoming
  // ./scan_x.tif.
  const QString folder = fi.path() == QLatin1String(".") && !openFileName.startsWith(QLatin1String("./"))
                             ? QString()
                             : fi.path() + QLatin1Char('/');
  // The extension is what follows the last dot of the name, not of the path.
  return folder + fi.completeBaseName() + QStringLiteral("_x.tif");
}

QString CounterHint(bool german, int pictures) {
  return (german ? QStringLiteral("Bildzähler, max = ") : QStringLiteral("Picturecounter, max = ")) +
         QString::number(pictures);
}

QString PageCaption(const QString& file, int page) { return file + QStringLiteral("  (%1)").arg(page); }

int BoundedPosition(const QString& typed, int count) {
  bool ok = false;
  const int n = typed.trimmed().toInt(&ok);
  return ok && n >= 1 && n <= count ? n : -1;
}

}  // namespace pageset
