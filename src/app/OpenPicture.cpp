/*
 * Decides what a name or a picture size means for opening and prepares special inputs for display.
 * Names are matched against source markers and file suffixes, captions of recent files are
 * converted to paths and back, and sizes select a zoom filter or a warning. DICOM tags are picked
 * by position, reformatted and drawn onto a copy of the picture with a white margin. ZIP pictures
 * are unpacked into a folder that is emptied first, under limits that apply to the archive as a
 * whole. Apart from a few constant tables, no state is kept between calls.
 */
#include "app/OpenPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <archive.h>
#include <archive_entry.h>

#include "imagepack/IEGeometry.h"
#include "imagepack/io/TIOParams.h"
#include "vcl/AtomicFile.h"

namespace opening {

// ---- sources ----------------------------------------------------------------------

const std::vector<TSourceRow>& SourceTable() {
  // The order counts: SourceOfName returns the first row whose marker occurs anywhere in the name.
  // The last field is the answer StartsChanged gives for that source.
  static const std::vector<TSourceRow> table = {
      {"close", TSource::Close, false},
      {"RGB_Channel", TSource::RGBChannel, true},
      {"Testbild", TSource::Testbild, false},  // a blank white test picture
      {"AVI_Video", TSource::AVIVideo, true},
      {"VideoCapture", TSource::VideoCapture, true},
      {"MervScan", TSource::MervScan, true},
      {"Clipboard", TSource::Clipboard, true},
      {"Desktop", TSource::Desktop, true},
      {"Pic_", TSource::PicStrip, true},
      {"Collage", TSource::Collage, true},
      {"SnapDesk_", TSource::SnapDesk, true},
  };
  return table;
}

bool StartsChanged(TSource source) {
  if (source == TSource::Given) return true;  // no marker names it: it is made by a command
  for (const TSourceRow& row : SourceTable())
    if (row.source == source) return row.madeByCommand;
  return false;  // a file, or a blank picture
}

TSource SourceOfName(const QString& name, bool isExistingFile, bool newWindow) {
  // Existing files are settled before the markers are tried, so a picture on disk named
  // Collage.jpg is not mistaken for a source.
  if (isExistingFile) return newWindow ? TSource::Blank : TSource::File;
  for (const TSourceRow& row : SourceTable())
    if (name.contains(QLatin1String(row.marker), Qt::CaseSensitive)) return row.source;
  return TSource::Blank;
}

// ---- recent files ----------------------------------------------------------------------

QString RecentCaption(const QString& path) {
  QString c = path;
  // Menus take a single '&' as a hot-key mark, so it is doubled to be shown: "A&B.jpg" becomes
  // "A&&B.jpg".
  return c.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Undoes RecentCaption and also drops hot-key marks added since: "&A&&B" gives "A&B". Pairs are
// read from the left, so "&&&" yields one '&'.
QString RecentPathOfCaption(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;  // a lone '&' is the hot-key mark
    }
    out += caption[i];
  }
  return out;
}

// Returns true only if path was added. A path already listed keeps its place and is not moved to
// the front; empty entries are removed and the list is cut to length in either case.
bool AddRecentFile(QStringList& paths, const QString& path) {
  paths.removeAll(QString());
  if (path.isEmpty() || paths.contains(path)) {
    while (paths.size() > kRecentFileCount) paths.removeLast();
    return false;
  }
  paths.prepend(path);
  while (paths.size() > kRecentFileCount) paths.removeLast();
  return true;
}

// ---- new pictures ------------------------------------------------------------------------

QString NewPictureName(bool german, const QStringList& openCaptions) {
  const QString stem = german ? QStringLiteral("Neu") : QStringLiteral("New");
  // Takes the lowest free number, so gaps are filled: with New1 and New3 open the answer is New2.
  // The list is finite, so the loop ends.
  for (int n = 1;; ++n) {
    const QString name = stem + QString::number(n);
    if (!openCaptions.contains(name)) return name;
  }
}

// ---- zoom filter --------------------------------------------------------------------------

bool IsLargeForZoomFilter(int width, int height) {
  // Six bytes a pixel: the picture and the canvas's zoomed copy of it.
  const long double mb = (long double)width * height * 6 / 1024 / 1024;
  // The limit is 5242880 pixels, and the comparison is strict: 2560 x 2048 is exactly 30 and still
  // counts as small.
  return mb > 30;
}

TZoomFilterChoice ZoomFilterFor(int width, int height, TResampleFilter setting) {
  TZoomFilterChoice c;
  // A large picture with the filter already off is left as it is. With a filter set, both the
  // document and the stored setting are changed to the fast one.
  if (IsLargeForZoomFilter(width, height)) {
    if (setting != rfNone) {
      c.change = c.changeSetting = true;
      c.docFilter = rfFastLinear;
    }
  } else {
    // Small pictures get the better filter whatever the setting says, and the setting itself is
    // not marked for change.
    c.change = true;
    c.docFilter = rfLanczos3;
  }
  return c;
}

// ---- size warning -------------------------------------------------------------------------

bool NeedsSizeWarning(int width, int height) { return width > kSizeWarningSide || height > kSizeWarningSide; }

QString SizeWarningText() {
  return QStringLiteral(
      "Sie benutzen eine Bildgröße von H o.B > 6000 Bildpunkten.\nDas entspricht einer ca.: 25MP Auflösung.\n"
      "Sie sollten das Bild vor der Bearbeitung verkleinern !\nSonst entstehen sehr lange Bearbeitungszeiten !");
}

// ---- file kinds --------------------------------------------------------------------------------

namespace {

// Takes what follows the last dot, in capitals, so the lists given to suffixIn must be written in
// capitals to match.
QString upperSuffix(const QString& path) { return QFileInfo(path).suffix().toUpper(); }

bool suffixIn(const QString& path, std::initializer_list<const char*> list) {
  const QString s = upperSuffix(path);
  for (const char* e : list)
    if (s == QLatin1String(e)) return true;
  return false;
}

}  // namespace

bool IsVideoFile(const QString& path) {
  return suffixIn(path, {"AVI", "SWF", "MP4", "MPG", "MPEG", "OGM", "VOB", "MKV", "WMV", "FLV", "MOV"});
}
bool IsOpenDialogVideo(const QString& path) {
  // Narrower than IsVideoFile: MPEG, OGM and VOB are not accepted here.
  return suffixIn(path, {"AVI", "SWF", "MP4", "MPG", "MKV", "WMV", "FLV", "MOV"});
}
bool IsDicomFile(const QString& path) { return suffixIn(path, {"DICOM", "DCM", "DIC", "V2"}); }
bool IsMultiPageFile(const QString& path) { return suffixIn(path, {"TIF", "TIFF", "PDF"}); }
bool IsZipFile(const QString& path) { return suffixIn(path, {"ZIP"}); }
bool IsLayeredFile(const QString& path) { return suffixIn(path, {"IEN"}); }
bool IsObjectFile(const QString& path) { return suffixIn(path, {"ALL"}); }

// Goes by the name alone; the file's contents are not looked at.
bool LooksEncrypted(const QString& openFileName) {
  return openFileName.contains(QStringLiteral("_$\u00AF")) || openFileName.contains(QLatin1String("_$."));
}

// Cuts at the last dot, so "scan.v2.tif" gives "scan.v2".
QString BareName(const QString& path) { return QFileInfo(path).completeBaseName(); }

QString NotAPictureText(const QString& path, bool german) {
  const QFileInfo fi(path);
  const QString kind = fi.isDir() ? (german ? QStringLiteral("ein Ordner") : QStringLiteral("a folder"))
                                  : (german ? QStringLiteral("keine gewöhnliche Datei") : QStringLiteral("not a regular file"));
  return german ? QStringLiteral("%1\nist keine Bilddatei (%2).").arg(path, kind)
                : QStringLiteral("%1\nis not a picture file (%2).").arg(path, kind);
}

QString EndsEarlyText(const QString& path, bool german) {
  const QString line = german ? QStringLiteral("Die Datei endet vorzeitig: nur ein Teil des Bildes wurde gelesen.")
                              : QStringLiteral("The file ends early: only part of the picture was read.");
  return path.isEmpty() ? line : path + QLatin1Char('\n') + line;
}

// ---- DICOM overlay --------------------------------------------------------------------------------

QString DicomEntry(const QStringList& tags, int position) {
  // Positions count from 1. One outside the list gives an empty string, so short tag lists need no
  // check by the caller.
  if (position < 1 || position > tags.size()) return QString();
  const QString& e = tags.at(position - 1);
  // Splits at the first ": " only, so a value that contains another one stays whole. An entry
  // without a separator is returned complete.
  const int colon = e.indexOf(QLatin1String(": "));
  return colon < 0 ? e : e.mid(colon + 2);
}

QString DicomName(const QString& v) {
  QString s = v;
  // The first and last characters are left alone, so a trailing caret survives: "A^B^" becomes "A
  // B^".
  for (int i = 1; i < s.size() - 1; ++i)
    if (s[i] == QLatin1Char('^')) s[i] = QLatin1Char(' ');
  return s;
}

QString DicomDate(const QString& v) {
  // Needs exactly eight digits, apart from blanks around them: "20240131" becomes "31 01 2024".
  // Anything else, including an empty value, is returned unchanged.
  static const QRegularExpression eight(QStringLiteral("^\\s*(\\d{4})(\\d{2})(\\d{2})\\s*$"));
  const auto m = eight.match(v);
  if (!m.hasMatch()) return v;
  return m.captured(3) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ') + m.captured(1);
}

QString DicomSex(const QString& v) {
  // F has to be tested first, because "FEMALE" contains an M as well.
  if (v.contains(QLatin1Char('F'))) return QStringLiteral("Female");
  if (v.contains(QLatin1Char('M'))) return QStringLiteral("Male");
  return v;
}

// Pairs the left and right text of each overlay line by fixed tag positions, so tags must arrive
// complete and in their original order. The added blanks keep those right-hand texts from ever
// being empty.
std::vector<TDicomLine> DicomOverlayLines(const QStringList& t) {
  return {
      {DicomName(DicomEntry(t, 35)), DicomEntry(t, 23)},
      {DicomDate(DicomEntry(t, 38)), DicomDate(DicomEntry(t, 12)) + QLatin1Char(' ')},
      {DicomName(DicomEntry(t, 36)), DicomEntry(t, 26)},
      {DicomSex(DicomEntry(t, 39)), DicomEntry(t, 27)},
      {DicomSex(DicomEntry(t, 40)), DicomEntry(t, 25)},
      {QString(), DicomEntry(t, 28) + QLatin1Char(' ')},
  };
}

TIEBitmap DicomOverlay(const TIEBitmap& pic, const QStringList& tags) {
  if (pic.IsEmpty()) return pic;
  TIEBitmap rgb = pic;
  rgb.ConvertTo(ie24RGB);
  QImage img = rgb.ToQImage().convertToFormat(QImage::Format_RGB32);
  // The text grows with the picture: 1300 pixels wide gives size 20 and a line height of 32, so
  // the lines start at y = 14, 46, 78 and so on.
  const int fontSize = std::max(1, pic.Width() / 65);
  const int h = fontSize + 12;
  {
    // The painter lives in its own block so that it has finished with img before the image is
    // converted back.
    QPainter p(&img);
    QFont f = p.font();
    f.setPointSize(fontSize);
    p.setFont(f);
    p.setPen(QColor(255, 255, 0));
    const auto lines = DicomOverlayLines(tags);
    for (int i = 0; i < int(lines.size()); ++i) {
      const int y = (i + 1) * h - 18;
      const int boxH = h + 18;
      if (!lines[size_t(i)].left.isEmpty())
        p.drawText(QRect(15, y, img.width() - 15, boxH), Qt::AlignLeft | Qt::AlignTop, lines[size_t(i)].left);
      if (!lines[size_t(i)].right.isEmpty())
        p.drawText(QRect(0, y, img.width(), boxH), Qt::AlignRight | Qt::AlignTop, lines[size_t(i)].right);
    }
  }
  TIEBitmap drawn = TIEBitmap::FromQImage(img);
  drawn.ConvertTo(ie24RGB);
  drawn.RemoveAlphaChannel();
  // With the picture centred, the added 180 pixels make a white margin of 90 on each side.
  return IEResizeCanvas(drawn, {.width = drawn.Width() + 180, .height = drawn.Height() + 180, .h = iehCenter,
                                .v = ievCenter, .fill = TRGB{255, 255, 255}});
}

// ---- channel split -----------------------------------------------------------------------------------

TIEBitmap ChannelAsGray(const TIEBitmap& pic, int channel) {
  TIEBitmap src = pic;
  if (src.PixelFormat() != ie24RGB) src.ConvertTo(ie24RGB);
  TIEBitmap out(src.Width(), src.Height(), ie8g);
  // Stored order is blue, green, red.
  const int offset = channel == 0 ? 2 : channel == 1 ? 1 : 0;
  for (int y = 0; y < src.Height(); ++y) {
    const uint8_t* s = src.ScanLine(y) + offset;
    uint8_t* d = out.ScanLine(y);
    for (int x = 0; x < src.Width(); ++x, s += 3) d[x] = *s;
  }
  return out;
}

// ---- ZIP ------------------------------------------------------------------------------------------------

QString ZipEntryTarget(const QString& folder, const QString& entryName) {
  // Keeps only the last part of the entry's name, so "a/b/c.jpg" and "../c.jpg" both land in
  // folder as c.jpg. The parts are simply joined, so folder must end with a slash. An empty result
  // means the entry is to be skipped.
  QString name = entryName;
  // Some archives use backslashes between folders; without this the whole path would be taken for
  // the file name.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString base = name.section(QLatin1Char('/'), -1);
  if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) return QString();
  return folder + base;
}

void EmptyZipFolder(const QString& folder) {
  QDir dir(folder);
  // Removes files, hidden and system ones included, but leaves subfolders and their contents.
  for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) dir.remove(f);
}

namespace {
// "a.jpg", then "a (2).jpg", "a (3).jpg", ... for the names already taken.
QString freeName(const QString& target, const QSet<QString>& taken) {
  // Only names written during the current run are compared. That is enough because the folder was
  // emptied beforehand.
  if (!taken.contains(target)) return target;
  const QFileInfo fi(target);
  const QString stem = fi.path() + QLatin1Char('/') + fi.completeBaseName();
  const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
  for (int n = 2;; ++n) {
    const QString name = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
    if (!taken.contains(name)) return name;
  }
}
}  // namespace

// Returns the paths written, in archive order. Exceeding a limit discards everything, whereas one
// unreadable or unwritable entry is merely left out.
QStringList ExtractZipPictures(const QString& zipPath, const QString& folder, QString* error, const TZipLimits& limits) {
  QStringList written;
  QSet<QString> taken;
  struct archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  const QByteArray local = QFile::encodeName(zipPath);
  if (archive_read_open_filename(a, local.constData(), 1 << 16) != ARCHIVE_OK) {
    // The message belongs to the archive object, so it must be copied before the object is freed.
    if (error) *error = QString::fromLocal8Bit(archive_error_string(a));
    archive_read_free(a);
    return written;
  }
  QDir().mkpath(folder);
  // Done only once the archive has opened, so a failed open leaves the earlier pictures in place.
  EmptyZipFolder(folder);
  // Takes back a partial result: files already written are deleted and the list is emptied, so the
  // caller gets an error and no pictures.
  auto refuse = [&](const QString& why) {
    if (error) *error = why;
    for (const QString& f : written) QFile::remove(f);
    written.clear();
  };
  long long entries = 0, unpacked = 0;
  bool refused = false;
  struct archive_entry* entry = nullptr;
  int r = ARCHIVE_OK;
  // A warning still delivers a usable entry. The end of the archive and real errors both leave the
  // loop, and r tells them apart afterwards.
  while (!refused && ((r = archive_read_next_header(a, &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN)) {
    // Counts every entry, folders and other files included, before any of them is filtered out.
    if (++entries > limits.entries) {
      refuse(QStringLiteral("The archive holds more than %1 entries; it is not unpacked.").arg(limits.entries));
      refused = true;
      break;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* raw = archive_entry_pathname_utf8(entry);
    // Falls back to the stored name when it can't be given as UTF-8. With no name at all the
    // target comes out empty and the entry is skipped.
    if (!raw) raw = archive_entry_pathname(entry);
    const QString target = ZipEntryTarget(folder, QString::fromUtf8(raw ? raw : ""));
    if (target.isEmpty() || TIOParams::FileTypeFromExtension(target) == ioUnknown) continue;
    // An entry is held in memory before it is written; the limit on the
    // whole archive bounds it too, whatever its header claims.
    QByteArray data;
    char buf[1 << 16];
    la_ssize_t n;
    while ((n = archive_read_data(a, buf, sizeof buf)) > 0) {
      unpacked += n;
      // Tested before the block is appended, so data never grows past the limit. The sum runs on
      // across entries, but those skipped above add nothing to it.
      if (unpacked > limits.bytes) break;
      data.append(buf, qsizetype(n));
    }
    if (unpacked > limits.bytes) {
      refuse(QStringLiteral("The archive unpacks to more than %1 MB; it is not unpacked.").arg(limits.bytes >> 20));
      refused = true;
      break;
    }
    // A read error drops this entry, and the loop goes on with the next header.
    if (n < 0) continue;
    const QString name = freeName(target, taken);
    // The name is marked as taken only after a successful write, so a failed one leaves it free
    // for a later entry.
    if (vcl::WriteFileAtomic(name, data)) {
      taken.insert(name);
      written << name;
    }
  }
  // A fatal error is reported only if nothing could be unpacked; otherwise the pictures read so
  // far are returned without a message.
  if (!refused && r == ARCHIVE_FATAL && error && written.isEmpty()) *error = QString::fromLocal8Bit(archive_error_string(a));
  archive_read_free(a);
  return written;
}

}  // namespace opening
