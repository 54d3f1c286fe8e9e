/*
 * Decides how a picture is saved and phrases what the user is asked or told along the way.
 * SaveFilterTable feeds the rest: the dialog's filter string, its 1-based entry numbers and the
 * lookup by extension read it, and WritePicture takes the writer from the entry that the path's
 * extension finds. WritePicture asks nothing itself, so a caller has to put the questions about
 * overwriting, write protection, several pictures or JPEG quality before calling it. Texts that
 * exist in two languages take the language as an offset; WritePicture uses LangOffset for its own
 * messages.
 */
#include "app/SavePicture.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "app/Language.h"
#include "imagepack/IENFormat.h"
#include "imagepack/io/TImageEnIO.h"
#include "mytools/StringTable.h"
#include "vcl/AtomicFile.h"

namespace savepic {

namespace {

// Offsets from 10000 up count as German, lower ones as English. This picks between texts written
// out in this unit, while text() picks by resource id.
bool german(int langOffset) { return langOffset >= 10000; }

// Both languages use the same ids, shifted by the offset: id 173 at offset 10000 loads string
// 10173.
QString text(int id, int langOffset) { return mytools::LoadResText(id + langOffset); }

// The extension of the last part of a path, without the dot; empty when none.
// A leading dot ("/a/.hidden") is a name, not an extension.
int extensionDot(const QString& fileName) {
  const int slash = int(fileName.lastIndexOf('/'));
  const int dot = int(fileName.lastIndexOf('.'));
  // Without a slash, slash is -1 and the dot must stand at index 1 or later: "a.b" gives 1,
  // ".hidden" gives -1. In "/a.b/c" the dot at 2 lies before the slash at 4, so a folder's dot is
  // not taken for an extension.
  return dot > slash + 1 ? dot : -1;
}

}  // namespace

// ---- the save dialog's formats ------------------------------------------------------

const std::vector<TSaveFilter>& SaveFilterTable() {
  using W = TSaveWriter;
  // Built at the first call and never changed, so the pointers FilterOfPath hands out stay valid.
  // An entry's place gives its filter number, so inserting one in the middle renumbers those after
  // it. Patterns must be lower case, because FilterOfPath lowers the extension before comparing,
  // and the first pattern is the one FirstExtensionOfFilter returns. WritePicture does not read
  // the type of a Missing or Layered entry.
  static const std::vector<TSaveFilter> table = {
      {"JPEG Image", "*.jpg;*.jpeg;*.jpe;*.jif", W::Picture, ioJPEG},
      {"TIFF Image", "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif", W::Picture, ioTIFF},
      {"GIF Image", "*.gif", W::Picture, ioGIF},
      {"Portable Network Graphics", "*.png", W::Picture, ioPNG},
      {"Windows Bitmap", "*.bmp;*.dib;*.rle", W::Picture, ioBMP},
      {"Adobe PDF", "*.pdf", W::Pdf, ioPDF},
      {"Mervalo Format (ien;lyrl;all)", "*.ien;*.lyr;*.all", W::Layered, ioUnknown},
      {"JPEG2000", "*.jp2", W::Picture, ioJP2},
      {"JPEG2000 Code Stream", "*.j2k;*.jpc;*.j2c", W::Picture, ioJ2K},
      {"Photoshop PSD", "*.psd;*.psb", W::Picture, ioPSD},
      {"PaintBrush", "*.pcx", W::Picture, ioPCX},
      {"Wireless Bitmap", "*.wbmp", W::Picture, ioWBMP},
      {"DICOM Medical Image", "*.dcm;*.dic;*.dicom;*.v2", W::Missing, ioDICOM},
      {"Targa Image", "*.tga;*.targa;*.vda;*.icb;*.vst;*.win", W::Picture, ioTGA},
      {"Portable Pixmap, Graymap, Bitmap", "*.pxm;*.ppm;*.pgm;*.pbm", W::Picture, ioPXM},
      {"PostScript", "*.ps;*.eps", W::Missing, ioUnknown},
      {"Multipage PCX", "*.dcx", W::Picture, ioDCX},
      {"Microsoft HD Photo", "*.wdp;*.hdp;*.jxr", W::Missing, ioUnknown},
      {"Scalable Vector Graphics", "*.svg", W::Missing, ioSVG},
      {"DirectDraw Surface", "*.dds", W::Missing, ioUnknown},
      {"Windows Icon", "*.ico", W::Picture, ioICO},
      {"Video f\u00FCr Windows", "*.avi", W::Missing, ioUnknown},
  };
  return table;
}

// Each entry adds two parts, the caption with its patterns in brackets and the patterns alone, so
// the joined string alternates between them in table order. Captions are read as UTF-8 because one
// holds an umlaut.
QString SaveDialogFilter() {
  QStringList parts;
  for (const TSaveFilter& f : SaveFilterTable()) {
    const QString caption = QString::fromUtf8(f.caption);
    const QString patterns = QString::fromLatin1(f.patterns);
    parts << QStringLiteral("%1 (%2)").arg(caption, patterns) << patterns;
  }
  return parts.join('|');
}

const TSaveFilter* FilterOfPath(const QString& path) {
  const int dot = extensionDot(path);
  if (dot < 0) return nullptr;
  // "photo.JPG" becomes "*.jpg" and is compared with whole patterns after the split; a plain
  // substring search would also accept a cut-off extension such as ".jp".
  const QString pattern = QStringLiteral("*") + path.mid(dot).toLower();
  for (const TSaveFilter& f : SaveFilterTable())
    if (QString::fromLatin1(f.patterns).split(';').contains(pattern)) return &f;
  return nullptr;
}

QString FirstExtensionOfFilter(int filterIndex) {
  const auto& table = SaveFilterTable();
  // The range test comes before the cast: 0 would otherwise turn into a huge index. Entry 1 goes
  // from "*.jpg" to ".jpg", as mid(1) drops the star.
  if (filterIndex < 1 || filterIndex > int(table.size())) return {};
  return QString::fromLatin1(table[size_t(filterIndex - 1)].patterns).section(';', 0, 0).mid(1);
}

// ---- JPEG quality ---------------------------------------------------------------------

TJpegQuestion JpegQualityQuestion(int quality) {
  // The tests run upwards, so the second needs no lower bound: 19 is VeryBad, 20 and 74 are Low,
  // 75 is None. Negative values count as VeryBad.
  if (quality < 20) return TJpegQuestion::VeryBad;
  if (quality < 75) return TJpegQuestion::Low;
  return TJpegQuestion::None;
}

QString JpegQualityQuestionText(int quality, int langOffset) {
  // Low takes its first half from resource 199, VeryBad is written out here in full. None falls
  // through to the empty string, so an empty result means there is nothing to ask.
  switch (JpegQualityQuestion(quality)) {
    case TJpegQuestion::Low:
      return text(199, langOffset) + (german(langOffset) ? QStringLiteral(" Trotzdem speichern ?")
                                                        : QStringLiteral(" Save anyway ?"));
    case TJpegQuestion::VeryBad:
      return german(langOffset) ? QStringLiteral("JPEG Quality %1 = sehr schlecht. Trotzdem speichern ?").arg(quality)
                                : QStringLiteral("JPEG Quality %1 = very poor. Save anyway ?").arg(quality);
    case TJpegQuestion::None: break;
  }
  return {};
}

// ---- JPEG 2000 --------------------------------------------------------------------------------

double J2000RateOfSetting(const QString& setting) {
  bool ok = false;
  // Despite its name, kept holds the percentage saved: 90 gives 100 / (100 - 90) = 10, and 50
  // gives 2. The number is read with a decimal point, so "90,5" is unreadable and ends in the
  // lossless 1.0.
  const double kept = setting.trimmed().toDouble(&ok);
  // Rejecting 100 here also keeps the division below from a zero divisor.
  if (!ok || kept >= 100 || kept <= 0) return 1.0;
  return 100.0 / (100.0 - kept);
}

QString J2000SettingOfRate(double rate) {
  // Written as a negated comparison so that a NaN rate ends up as lossless too. Otherwise rate 10
  // gives "90", and rate 3 gives "66.67" after rounding.
  if (!(rate > 1.0)) return QStringLiteral("100");
  // Two decimals are more than the dialog can set; 'g' drops the trailing zeros.
  return QString::number(std::round((100.0 - 100.0 / rate) * 100.0) / 100.0, 'g', 6);
}

// ---- names ------------------------------------------------------------------------------------------

QString AutoSnapFileName(const QString& dir, const QString& ext,
                         const std::function<bool(const QString&)>& exists) {
  QString folder = dir;
  // An empty dir stays empty and gives a relative name; a slash added to it would point to the
  // root folder.
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  // ext must come without a dot, since the name template supplies one.
  const QString e = ext.isEmpty() ? QStringLiteral("JPG") : ext;
  // A million captures in one folder is far beyond any use; the bound only
  // keeps a broken exists() from looping for ever.
  for (int n = 0; n < 1000000; ++n) {
    const QString name = QStringLiteral("%1AutoSnap_%2.%3").arg(folder).arg(n).arg(e);
    // The first free number wins, also in a gap: with 0 and 2 taken the result is number 1.
    if (!exists(name)) return name;
  }
  // An empty name means that no number was free, so callers must not save to the result unchecked.
  return {};
}

QString CarryOverExtension(const QString& fileName, const QString& lastExt) {
  // Only the part before the first blank counts, so "JPG Image" turns "/a/b.png" into "/a/b.JPG".
  // A lastExt that starts with a blank gives an empty part and leaves the name alone.
  QString ext = lastExt.section(' ', 0, 0);
  if (ext.isEmpty()) return fileName;
  if (!ext.startsWith('.')) ext.prepend('.');
  return WithoutExtension(fileName) + ext;
}

// Takes off the last extension only: "a.tar.gz" becomes "a.tar", and ".hidden" stays whole.
QString WithoutExtension(const QString& fileName) {
  const int dot = extensionDot(fileName);
  return dot < 0 ? fileName : fileName.left(dot);
}

QString UpperExtension(const QString& fileName) {
  const int dot = extensionDot(fileName);
  return dot < 0 ? QString() : fileName.mid(dot).toUpper();
}

// ---- encryption ---------------------------------------------------------------------------------------

bool HasEncryptionRequest(const QString& fileName) { return fileName.contains(kEncryptionRequest); }

QString WithoutEncryptionRequest(const QString& fileName) {
  // remove() edits the string in place and drops each occurrence of the marker, hence the copy.
  QString s = fileName;
  return s.remove(kEncryptionRequest);
}

bool IsEncryptionFormat(const QString& ext) {
  QString e = ext.toUpper();
  if (e.startsWith('.')) e.remove(0, 1);
  // The comparison is exact after upper-casing and dropping one leading dot, so both TIF and TIFF
  // must be listed. An empty extension is refused.
  static const QStringList allowed = {"PNG", "BMP", "TIF", "TIFF", "PSD", "PCX", "JP2"};
  return allowed.contains(e);
}

QString EncryptionFormatMessage(bool upTo24Bit) {
  // Must name the same formats as the list in IsEncryptionFormat, or the message contradicts the
  // check.
  const QString list = QStringLiteral("\"PNG, BMP, TIF, PSD, PCX, JP2\"");
  if (upTo24Bit)
    return QStringLiteral("Zum verschlüsseln werden nur ") + list + QStringLiteral(" bis 24bit unterstützt !\n") +
           QStringLiteral("Wähle ein entsprechendes Bildformat, andernfalls kann nicht korrekt entschlüsselt werden !!!");
  return QStringLiteral("Zum verschlüsseln werden nur ") + list + QStringLiteral(" unterstützt !\n") +
         QStringLiteral("Wähle ein anderes Bildformat !");
}

// ---- texts ---------------------------------------------------------------------------------------------

QByteArray UserCommentCode() { return QByteArray(8, ' '); }

QString EncryptionAskText() {
  return QStringLiteral("Dateiname für Verschlüsselung gewählt ! Jetzt verschlüsseln und speichern ?");
}

QString EncryptionNotAvailableText(int langOffset) {
  return german(langOffset)
             ? QStringLiteral("Bilder können in dieser Version noch nicht verschlüsselt werden.\n"
                              "Es wurde nichts gespeichert.")
             : QStringLiteral("Pictures cannot be encrypted in this version yet.\nNothing has been saved.");
}

QString MissingWriterText(const QString& formatCaption, int langOffset) {
  return german(langOffset)
             ? QStringLiteral("Im Format \"%1\" kann noch nicht gespeichert werden.\n"
                              "Wähle ein anderes Bildformat ! Es wurde nichts gespeichert.").arg(formatCaption)
             : QStringLiteral("Pictures cannot be saved as \"%1\" yet.\n"
                              "Choose another picture format ! Nothing has been saved.").arg(formatCaption);
}

QString UnknownFormatText(const QString& fileName, int langOffset) {
  // A name without an extension and one with an unlisted extension need different advice, so the
  // two get separate texts.
  const QString ext = UpperExtension(fileName);
  if (ext.isEmpty())
    return german(langOffset) ? QStringLiteral("\"%1\" hat keine Dateiendung: Wähle ein Bildformat !").arg(fileName)
                              : QStringLiteral("\"%1\" has no extension: choose a picture format !").arg(fileName);
  return german(langOffset) ? QStringLiteral("Kein Bildformat hat die Endung \"%1\". Es wurde nichts gespeichert.").arg(ext)
                            : QStringLiteral("No picture format has the extension \"%1\". Nothing has been saved.").arg(ext);
}

QString OverwriteText(const QString& fileName, int langOffset) {
  return german(langOffset) ? QStringLiteral("%1 existiert bereits. Überschreiben ?").arg(fileName)
                            : QStringLiteral("%1 already exists. Overwrite ?").arg(fileName);
}

QString ReadOnlyText(const QString& fileName, int langOffset) {
  return fileName + ' ' + text(173, langOffset);
}

QString MultiPageTiffText(const QString& fileName, int langOffset) {
  return fileName + ' ' + text(174, langOffset) + '\n' +
         (german(langOffset) ? QStringLiteral("Der alte Inhalt geht dabei verloren !!!")
                             : QStringLiteral("The old content will be lost !!!"));
}

QString MultiPageText(const QString& fileName, TIOFileType type, int langOffset) {
  if (type == ioTIFF) return MultiPageTiffText(fileName, langOffset);
  const bool de = german(langOffset);
  // Any type other than TIFF and GIF is called DCX here, so pass only types that
  // IsMultiPictureType accepts.
  const QString kind = type == ioGIF ? QStringLiteral("GIF") : QStringLiteral("DCX");
  return fileName + ' ' +
         (de ? QStringLiteral("ist ein %1-File mit mehreren Bildern ! Überschreiben ?").arg(kind)
             : QStringLiteral("is a %1 file of several pictures ! Overwrite ?").arg(kind)) +
         '\n' + (de ? QStringLiteral("Der alte Inhalt geht dabei verloren !!!") : QStringLiteral("The old content will be lost !!!"));
}

QString ReplacePictureText(const QString& fileName, int pictures, int picture, int langOffset) {
  // picture counts from 0 but users count from 1: index 2 of 5 pictures reads as "picture 3".
  return german(langOffset)
             ? QStringLiteral("%1 enthält %2 Bilder.\nNur Bild %3 ersetzen und die anderen behalten ?")
                   .arg(fileName).arg(pictures).arg(picture + 1)
             : QStringLiteral("%1 holds %2 pictures.\nReplace only picture %3 and keep the others ?")
                   .arg(fileName).arg(pictures).arg(picture + 1);
}

QString PageSetAsPictureText(int langOffset) {
  return german(langOffset)
             ? QStringLiteral("Die Seiten einer mehrseitigen Datei können noch nicht gemeinsam gespeichert werden.\n"
                              "Gespeichert wird nur das aktuelle Bild.")
             : QStringLiteral("The pages of a multi-page file cannot be saved together yet.\n"
                              "Only the current picture is saved.");
}

QString WriteFailedText(const QString& fileName, const QString& why, int langOffset) {
  // The two-argument arg() fills both places in one pass, so a "%2" inside the file name is not
  // mistaken for the place of the reason.
  return german(langOffset)
             ? QStringLiteral("%1 konnte nicht gespeichert werden:\n%2\nDas Bild bleibt ungespeichert.").arg(fileName, why)
             : QStringLiteral("%1 could not be saved:\n%2\nThe picture stays unsaved.").arg(fileName, why);
}

// ---- files --------------------------------------------------------------------------------------------------

int TiffPageCount(const QString& path) { return PageCount(path, ioTIFF); }

int PageCount(const QString& path, TIOFileType type) {
  // A missing file or a folder, a file of another type and one whose parameters cannot be read all
  // give 0, and the caller cannot tell them apart.
  if (!QFileInfo(path).isFile()) return 0;
  if (TImageEnIO::FindFileFormat(path) != type) return 0;
  TImageEnIO io;
  if (!io.ParamsFromFile(path)) return 0;
  return io.Params().ImageCount;
}

bool IsMultiPictureType(TIOFileType type) { return type == ioTIFF || type == ioGIF || type == ioDCX; }

int MultiPictureCount(const QString& path) {
  const TIOFileType type = TImageEnIO::FindFileFormat(path);
  // PageCount repeats the type test and adds the one for an existing file, so a missing path gives
  // 0 whatever type was reported for it.
  return IsMultiPictureType(type) ? PageCount(path, type) : 0;
}

// The atomic writer's own test: what it refuses unasked is what is asked about.
bool IsReadOnlyFile(const QString& path) { return vcl::IsWriteProtected(path); }

bool ClearReadOnly(const QString& path) {
  // Adds the owner's write bit to the present permissions, so the other bits stay as they are. The
  // result is false when the system refuses the change.
  return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

// Checks the format first, then the picture, then whether a writer exists, and returns before
// anything is written when one of them fails. params is changed only after a successful Picture or
// Pdf save; the layered branch leaves it alone.
bool WritePicture(const TSaveSource& src, TIOParams& params, const QString& path, QString* error) {
  auto failWith = [&](const QString& why) {
    // error may be null when the caller wants only the result.
    if (error) *error = why;
    return false;
  };
  const TSaveFilter* filter = FilterOfPath(path);
  if (!filter) return failWith(UnknownFormatText(path, LangOffset));
  // The layered format needs a picture too, even when src.layers supplies what is written.
  if (!src.picture || src.picture->IsEmpty()) return failWith(QStringLiteral("There is no picture to save."));
  switch (filter->writer) {
    case TSaveWriter::Missing: return failWith(MissingWriterText(QString::fromUtf8(filter->caption), LangOffset));
    case TSaveWriter::Layered: {
      // With a stack the layers are written as they are; without one a temporary list holds the
      // picture as its single layer. Selection and vector objects go along in both cases.
      if (src.layers) return SaveLayersToFile(*src.layers, src.selection, path, error, src.objects);
      TIELayerList one;
      one.Reset(*src.picture);
      return SaveLayersToFile(one, src.selection, path, error, src.objects);
    }
    case TSaveWriter::Pdf:
    case TSaveWriter::Picture: {
      // The writer works on a shared copy: the document's pixels are not touched.
      TIEBitmap pic = *src.picture;
      // io keeps a pointer to pic, so pic has to be declared first to outlive it.
      TImageEnIO io(&pic);
      io.Params() = params;
      const bool ok = io.SaveToFile(path, filter->type);
      if (!ok) return failWith(io.LastError());
      // Recorded only once the file is written, so a failed save leaves the old name and type in
      // params.
      params.FileName = path;
      params.FileType = filter->type;
      return true;
    }
  }
  // Each listed writer returns inside the switch; this return serves a value outside the
  // enumeration.
  return failWith(UnknownFormatText(path, LangOffset));
}

}  // namespace savepic
