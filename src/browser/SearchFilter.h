#pragma once
// The browser's search filters and sort as pure functions over small records,
// so the listing worker can run them and tests can feed them tables.
//
// The add filter decides, once per listed file, whether the file enters the
// view: name terms, a size limit, seasons, EXIF required or forbidden (with
// an optional text the EXIF copyright, software or description must hold),
// and a date range whose both end days pass. It reads file parameters only,
// never pixels.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

struct TIEFolderEntry;

namespace browser {

// What the add filter knows of a file.
struct TFilterRecord {
  QString name;           // without folder, as the file system spells it
  qint64 size = 0;        // bytes
  QDateTime pictureDate;  // EXIF original date, else birth time, else modification time
  bool hasExif = false;
  QString exifCopyright, exifSoftware, exifDescription;
};

// The filter's settings, taken from the search panel when a search starts.
struct TAddFilter {
  QStringList terms;           // upper-cased name terms; used only when useTerms
  bool useTerms = false;       // the filter text holds a comma and is not empty
  bool upTo2000Bytes = false;  // "nur Bilder bis Dateigroesse 2 KB"
  QString seasonMonths;        // "03,04,05,..." (SeasonMonthsText); empty: every month
  bool exifRequired = false;
  bool exifForbidden = false;
  QString userComment;         // with exifRequired: copyright, software or description holds it (any case)
  bool dateRange = false;      // "Bilder vom" ... "bis", both days included
  QDate from, to;

  // The EXIF tests need the file's parameters read.
  bool NeedsParameters() const { return exifRequired || exifForbidden; }
};

// The filter text split into the add filter's terms: upper-cased, at most 255 characters, split at commas.
QStringList SearchTermsOf(const QString& filterText);
// Whether the text is used as name terms (a comma in it) rather than as the view's display filter.
bool TextHasTerms(const QString& filterText);
// The months of the checked seasons in the order spring, summer, autumn, winter.
QString SeasonMonthsText(bool spring, bool summer, bool autumn, bool winter);

bool PassesAddFilter(const TAddFilter& f, const TFilterRecord& r);

// The record of a listed entry; with readParameters the file's EXIF block is
// read (a file whose parameters cannot be read counts as having none).
TFilterRecord FilterRecordOf(const TIEFolderEntry& e, bool readParameters);

// The picture date of a file: the EXIF original date of a JPEG, else its
// birth time, else its modification time (without fallBack: invalid when it
// has no EXIF date).
QDateTime PictureDate(const QString& path, bool fallBack);

// "Dateigrösse ges.: n Kbyte", switching to Mbyte above 499 KB.
QString TotalSizeText(long long totalKB);

// ---- sort ----
enum TSortKey { skNone = 0, skCreated, skModified, skPath, skFileName, skSize, skType, skCount };
struct TSortRecord {
  QString path;
  QDateTime created, modified;
  qint64 size = 0;
};
// The order (indexes into records) of a sort by key; equal keys keep their
// order; key skNone keeps the order as it is.
std::vector<int> SortOrder(const std::vector<TSortRecord>& records, int key, bool descending);

}  // namespace browser
