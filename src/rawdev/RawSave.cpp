/*
 * Turns developed raw pictures into files, one at a time or as a batch. RunBatch plans a name for
 * each source with BatchTargets, develops the file through the function it is given, settles the
 * name with NumberedTarget and hands the picture to SaveDeveloped, which resizes by TargetSize and
 * writes. The planned names only avoid clashes among the sources; whether a name is free is
 * decided just before writing, when the files already written by the run are known.
 */
#include "rawdev/RawSave.h"

#include <QDir>
#include <QFileInfo>

#include "imagepack/IEResample.h"
#include "imagepack/io/TImageEnIO.h"

namespace rawdev {

const QStringList& SaveFormats() {
  static const QStringList l = {".JPG", ".PNG", ".DNG", ".BMP", ".TIF", ".PDF"};
  return l;
}

int HeldSize(int v) { return v < 0 ? -1 : std::max(v, 10); }

// With only the width given, 6000 x 4000 at width 1024 gives 4000 * 1024 * 2 / 6000 = 1365, plus
// 1, halved: 683. With both sides given the picture is stretched to them. The product is taken in
// long long because large pictures could overflow an int.
QSize TargetSize(int w, int h, const TSaveOptions& o) {
  if (o.orgSize || w <= 0 || h <= 0) return QSize(w, h);
  int nw = HeldSize(o.newWidth), nh = HeldSize(o.newHeight);
  if (nw < 0 && nh < 0) return QSize(w, h);
  // One side given: the other follows by aspect ratio (rounded, at least 1).
  if (nh < 0) nh = std::max(1, int((long long)h * nw * 2 / w + 1) / 2);
  else if (nw < 0) nw = std::max(1, int((long long)w * nh * 2 / h + 1) / 2);
  return QSize(nw, nh);
}

bool SaveDeveloped(const TIEBitmap& picture, const QString& path, const TSaveOptions& o, QString* why,
                   const QString& camera) {
  if (picture.IsEmpty()) {
    if (why) *why = QStringLiteral("There is no picture to save.");
    return false;
  }
  // A picture already at its target size is passed on without resampling, which would only soften
  // it.
  const QSize size = TargetSize(picture.Width(), picture.Height(), o);
  TImageEnIO io;
  *io.IEBitmap() = size == QSize(picture.Width(), picture.Height())
                       ? picture
                       : IEResample(picture, size.width(), size.height(), rfLanczos3);
  io.Params().JPEG_Quality = std::clamp(o.jpegQuality, 1, 100);
  io.Params().RAW_Camera = camera;
  if (io.SaveToFile(path)) return true;
  if (why) *why = io.LastError();
  return false;
}

QStringList BatchTargets(const QStringList& sources, const QString& folder, const QString& ext) {
  QString dir = folder;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  QStringList out;
  QStringList seen;  // base names taken, without case
  for (const QString& s : sources) {
    const QFileInfo fi(s);
    QString name = fi.completeBaseName();
    // Compared without case because IMG_1 and img_1 are the same file name on Windows.
    if (seen.contains(name, Qt::CaseInsensitive)) name += QLatin1Char('_') + fi.suffix();
    // The changed name is recorded too: after IMG_1_NEF has been given out, a source IMG_1_NEF.dng
    // becomes IMG_1_NEF_dng.
    seen << fi.completeBaseName() << name;
    out << dir + name + ext;
  }
  return out;
}

bool IsSource(const QString& path, const QStringList& sources) {
  const QFileInfo p(path);
  for (const QString& s : sources) {
    const QFileInfo fi(s);
    if (fi.absoluteFilePath() == p.absoluteFilePath()) return true;
    // The canonical path is empty for a missing file, so without the exists() tests two missing
    // files would count as the same.
    if (fi.exists() && p.exists() && fi.canonicalFilePath() == p.canonicalFilePath()) return true;
  }
  return false;
}

// The number goes before the extension: IMG_1.JPG becomes IMG_1_1.JPG. The loop has no limit and
// ends only when exists() returns false.
QString NumberedTarget(const QString& target, const std::function<bool(const QString&)>& exists) {
  if (!exists(target)) return target;
  const QFileInfo fi(target);
  const QString stem = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('_');
  const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
  for (int n = 1;; ++n) {
    const QString t = stem + QString::number(n) + ext;
    if (!exists(t)) return t;
  }
}

TBatchReport RunBatch(const QStringList& sources, const QString& folder, const QString& ext, const TSaveOptions& o,
                      bool overwrite, const TDevelopFn& develop, const std::function<void(int, int)>& progress,
                      const std::function<bool()>& stop) {
  TBatchReport rep;
  const QStringList targets = BatchTargets(sources, folder, ext);
  // With overwriting allowed the test for existing files is off, and this list alone keeps two
  // sources with equal planned names from writing to one file.
  QStringList written;  // names this run has taken
  const int total = int(sources.size());
  for (int i = 0; i < total; ++i) {
    if (stop && stop()) {
      rep.stopped = true;
      break;
    }
    // The stop function is also passed on as cancel, so a stop can take effect within a file. That
    // file counts as neither skipped nor failed.
    const TDevelopResult r = develop(sources[i], false, stop ? stop : std::function<bool()>());
    if (!r.ok) {
      if (r.cancelled) {
        rep.stopped = true;
        break;
      }
      ++rep.skipped;
      rep.errors << DevelopErrorText(sources[i]);
    } else {
      // A source is never a free name; an existing file is one only when
      // the user allowed overwriting; a name of this run never is.
      const QString target = NumberedTarget(targets[i], [&](const QString& t) {
        return IsSource(t, sources) || written.contains(t) || (!overwrite && QFileInfo::exists(t));
      });
      QString why;
      if (SaveDeveloped(r.picture, target, o, &why, r.camera)) {
        ++rep.saved;
        rep.saves << target;
        written << target;
      } else {
        ++rep.failed;
        rep.errors << target + QStringLiteral(": ") + why;
      }
    }
    if (progress) progress(i + 1, total);
  }
  return rep;
}

}  // namespace rawdev
