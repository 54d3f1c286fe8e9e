// The browser's add filter, picture date and sort.
#include "browser/SearchFilter.h"

#include <QFileInfo>
#include <algorithm>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnFolderMView.h"

namespace browser {

// Only the first 255 characters count. The terms are upper-cased to match the upper-cased name in
// PassesAddFilter. Blanks are kept: "sea, sun" gives "SEA" and " SUN", and the second finds only
// names with a blank before it.
QStringList SearchTermsOf(const QString& filterText) {
  QStringList terms;
  for (const QString& t : filterText.left(255).toUpper().split(QLatin1Char(',')))
    if (!t.isEmpty()) terms << t;
  return terms;
}

// A comma is what marks the text as a list of terms; a single word without one is not treated as
// such.
bool TextHasTerms(const QString& filterText) {
  return filterText.contains(QLatin1Char(',')) && !filterText.trimmed().isEmpty();
}

// Winter comes last and has no closing comma. The comma left by the other seasons gives an empty
// entry when the text is split, which is harmless because no two-digit month equals it.
QString SeasonMonthsText(bool spring, bool summer, bool autumn, bool winter) {
  QString s;
  if (spring) s += QStringLiteral("03,04,05,");
  if (summer) s += QStringLiteral("06,07,08,");
  if (autumn) s += QStringLiteral("09,10,11,");
  if (winter) s += QStringLiteral("12,01,02");
  return s;
}

namespace {

bool anyHolds(const TFilterRecord& r, const QString& text) {
  for (const QString* field : {&r.exifCopyright, &r.exifSoftware, &r.exifDescription})
    if (field->contains(text, Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

// The tests in their order; the first that fails rejects.
bool PassesAddFilter(const TAddFilter& f, const TFilterRecord& r) {
  // Name terms: some term occurs in the upper-cased name.
  if (f.useTerms && !f.terms.isEmpty()) {
    const QString name = r.name.toUpper();
    // One matching term is enough. An empty list never gets here, since none_of would be true for
    // it and reject every name.
    if (std::none_of(f.terms.begin(), f.terms.end(), [&](const QString& t) { return name.contains(t); })) return false;
  }
  // A file of exactly 2000 bytes still passes.
  if (f.upTo2000Bytes && r.size > 2000) return false;
  // Season: the picture's month as two digits among the chosen months.
  if (!f.seasonMonths.isEmpty()) {
    if (!r.pictureDate.isValid()) return false;
    // The padding is needed for the comparison with the listed months: March must read "03", not
    // "3".
    const QString month = QStringLiteral("%1").arg(r.pictureDate.date().month(), 2, 10, QLatin1Char('0'));
    if (!f.seasonMonths.split(QLatin1Char(',')).contains(month)) return false;
  }
  if (f.exifRequired) {
    if (!r.hasExif) return false;
    if (!f.userComment.isEmpty() && !anyHolds(r, f.userComment)) return false;
  }
  // With both EXIF options set nothing passes: pictures without EXIF fail above, those with it
  // fail here.
  if (f.exifForbidden && r.hasExif) return false;
  // Date range, to the day, both ends included; with "EXIF required" only pictures with EXIF data are dated.
  if (f.dateRange && (!f.exifRequired || r.hasExif)) {
    // An undated picture is rejected even when both ends of the range are open.
    if (!r.pictureDate.isValid()) return false;
    const QDate d = r.pictureDate.date();
    // An invalid from or to leaves that end open.
    if ((f.from.isValid() && d < f.from) || (f.to.isValid() && d > f.to)) return false;
  }
  return true;
}

// Without readParameters the record rests on the listing alone and its three text fields stay
// empty, so a filter on those texts needs it set. It opens the file, which costs time in large
// folders.
TFilterRecord FilterRecordOf(const TIEFolderEntry& e, bool readParameters) {
  TFilterRecord r;
  r.name = e.FileName();
  r.size = e.size;
  r.pictureDate = e.created;  // the listing took the EXIF date of a JPEG already
  r.hasExif = e.hasExif;
  if (readParameters) {
    TImageEnIO io;
    if (io.ParamsFromFile(e.path)) {
      const TIOParams& p = io.Params();
      r.hasExif = p.EXIF_HasEXIFData;
      r.exifCopyright = p.EXIF_Copyright;
      r.exifSoftware = p.EXIF_Software;
      r.exifDescription = p.EXIF_ImageDescription;
    } else {
      // If the parameters cannot be read, this overrides what the listing said about EXIF; the
      // name, size and date from the listing stay.
      r.hasExif = false;
    }
  }
  return r;
}

// Only names with a JPEG extension are opened for their EXIF date. Without a usable one the result
// is invalid, or with fallBack a date from the file system.
QDateTime PictureDate(const QString& path, bool fallBack) {
  const QFileInfo fi(path);
  static const QStringList jpeg = {"jpg", "jpeg", "jpe", "jif", "jfif"};
  if (jpeg.contains(fi.suffix(), Qt::CaseInsensitive)) {
    TImageEnIO io;
    if (io.ParamsFromFile(path) && io.Params().EXIF_HasEXIFData) {
      // "0000:00:00 00:00:00" and an empty text are no date.
      const QDateTime d = QDateTime::fromString(io.Params().EXIF_DateTimeOriginal.left(19),
                                                QStringLiteral("yyyy:MM:dd HH:mm:ss"));
      if (d.isValid() && d.date().year() > 0) return d;
    }
  }
  if (!fallBack) return QDateTime();
  // Not every file system records a creation time; the last change stands in for it.
  const QDateTime birth = fi.birthTime();
  return birth.isValid() ? birth : fi.lastModified();
}

QString TotalSizeText(long long totalKB) {
  if (totalKB > 499) return QStringLiteral("Dateigrösse ges.: %1 Mbyte").arg(totalKB / 1024);
  return QStringLiteral("Dateigrösse ges.: %1 Kbyte").arg(totalKB);
}

// The records stay where they are; the result lists their indices in sorted order, so order[0] is
// the position of the record to show first.
std::vector<int> SortOrder(const std::vector<TSortRecord>& records, int key, bool descending) {
  std::vector<int> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  // An unknown key returns the indices as they came: 0, 1, 2 and so on.
  if (key <= skNone || key >= skCount) return order;
  // -1, 0, 1 of the chosen key; names compare without case, then with it, so the order is total.
  auto cmpText = [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c : a.compare(b);
  };
  auto cmp = [&](const TSortRecord& a, const TSortRecord& b) -> int {
    switch (key) {
      case skCreated: return a.created < b.created ? -1 : (b.created < a.created ? 1 : 0);
      case skModified: return a.modified < b.modified ? -1 : (b.modified < a.modified ? 1 : 0);
      case skPath: return cmpText(a.path, b.path);
      case skFileName: return cmpText(QFileInfo(a.path).fileName(), QFileInfo(b.path).fileName());
      case skSize: return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
      case skType: return cmpText(QFileInfo(a.path).suffix(), QFileInfo(b.path).suffix());
      default: return 0;
    }
  };
  // Descending turns the comparison round instead of reversing the result. Together with the
  // stable sort this keeps records with equal keys in their incoming order in both directions, for
  // example all ".jpg" files when sorting by type.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = cmp(records[size_t(a)], records[size_t(b)]);
    return descending ? c > 0 : c < 0;
  });
  return order;
}

}  // namespace browser
