/*
 * Works out the size and the name of a reduced copy and recognises camera RAW names, all by
 * calculation alone: no file is opened and no state is kept. An empty QSize tells the caller that
 * there is no copy to write.
 */
#include "browser/ReducedCopy.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>

namespace browser {

QSize ReducedSize(QSize picture, QSize dialog, double factor, bool multiply, bool keepRatio) {
  const int w = picture.width(), h = picture.height();
  if (w <= 0 || h <= 0) return QSize();
  if (picture == dialog && factor <= 1) return QSize();
  double hs, vs;
  if (factor > 1) {
    // One factor serves both sides: dividing 4000x3000 by 4 gives 1000x750.
    hs = vs = multiply ? factor : 1.0 / factor;
  } else {
    if (dialog.width() <= 0 || dialog.height() <= 0) return QSize();
    hs = double(dialog.width()) / w;
    vs = double(dialog.height()) / h;
  }
  const int nw = int(std::lround(w * hs));
  int nh = int(std::lround(h * vs));
  // This test comes before the ratio is applied, so the dialog's height counts even with
  // keepRatio: 800x3500 for a 4000x3000 picture is refused.
  if (nw > w || nh > h || nw < 1 || nh < 1) return QSize();
  // The height is recomputed from the new width: 4000x3000 into 800x800 becomes 800x600. A very
  // flat picture keeps at least one row.
  if (keepRatio) nh = std::max(1, int(std::lround(double(nw) * h / w)));
  return {nw, std::min(nh, h)};
}

QString SmallName(const QString& folder, const QString& file) {
  const QFileInfo fi(file);
  QString dir = folder;
  if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
  return dir + fi.completeBaseName() + QStringLiteral("_s") + ext;
}

bool IsRawName(const QString& file) {
  static const QStringList kRaw = {"CRW", "CR2", "NEF", "SRW", "RAW", "RW2", "PEF", "RAF",
                                   "X3F", "BAY", "ORF", "MRW", "SRF", "DNG", "DCR"};
  return kRaw.contains(QFileInfo(file).suffix().toUpper());
}

}  // namespace browser
