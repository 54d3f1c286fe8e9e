#pragma once
// The rules behind saving pictures that need no window: the save dialog's
// format list and which writer each entry uses, the JPEG quality questions,
// the names of automatically saved captures, the extension a new save
// proposes, the formats an encrypted picture may use, the page count of an
// existing TIFF file, and the one routine that writes a picture (or a layer
// stack) in the format its file name asks for. The main window's save and
// close commands (MainWindow_save.cpp) only apply them.
#include <QString>
#include <functional>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/TIELayer.h"
#include "imagepack/TIEMask.h"
#include "imagepack/TIEVectorObjects.h"
#include "imagepack/io/TIOParams.h"

namespace savepic {

// ---- the save dialog's formats ---------------------------------------------------

enum class TSaveWriter {
  Picture,  // the picture file writer for `type`
  Pdf,      // the PDF writer: one page
  Layered,  // our layered format: every layer with its settings, and the selection
  Missing,  // no writer yet: the save says so and writes nothing
};

struct TSaveFilter {
  const char* caption;   // as the dialog lists it
  const char* patterns;  // "*.jpg;*.jpeg"
  TSaveWriter writer;
  TIOFileType type;      // for TSaveWriter::Picture
};

// The dialog's entries in the order it lists them.
const std::vector<TSaveFilter>& SaveFilterTable();
// "JPEG Image (*.jpg;...)|*.jpg;...|TIFF Image ...": the table as the dialog seam takes it.
QString SaveDialogFilter();
// The entry whose patterns hold the extension of path (any case); null when none.
const TSaveFilter* FilterOfPath(const QString& path);
// The first extension of a 1-based entry, with the dot (".jpg"); empty outside the table.
QString FirstExtensionOfFilter(int filterIndex);

// ---- JPEG quality -----------------------------------------------------------------------

enum class TJpegQuestion {
  None,     // 75 and above: nothing is asked
  Low,      // 20 to 74: text 199 and " Trotzdem speichern ?"
  VeryBad,  // below 20: "JPEG Quality n = sehr schlecht. Trotzdem speichern ?"
};
TJpegQuestion JpegQualityQuestion(int quality);
// The question's text in the language of langOffset (0 English, 10000 German); empty for None.
QString JpegQualityQuestionText(int quality, int langOffset);

// ---- JPEG 2000 -------------------------------------------------------------------------------

// The settings keep the JPEG 2000 compression in percent (90 by default): the
// writer's rate is the raw size over the kept share, so 90 writes at 10:1 and
// 100 (or anything unreadable) writes losslessly.
double J2000RateOfSetting(const QString& setting);
// The setting that gives rate back ("90" for 10:1, "100" for lossless).
QString J2000SettingOfRate(double rate);

// ---- names -----------------------------------------------------------------------------------

// Captures saved without a dialog: dir + "AutoSnap_0." + ext, or the first of
// AutoSnap_1, AutoSnap_2, ... that does not exist yet. An empty ext is "JPG";
// dir gets a trailing '/' when it has none.
QString AutoSnapFileName(const QString& dir, const QString& ext,
                         const std::function<bool(const QString&)>& exists);

// The extension of the last save carried over to the name a new save proposes:
// lastExt is cut at its first blank (and given a dot when it has none); it
// replaces the extension of fileName's last part, or is appended when that has
// none. An empty lastExt leaves fileName as it is.
QString CarryOverExtension(const QString& fileName, const QString& lastExt);

// A name without its extension (only the last part of a path loses one).
QString WithoutExtension(const QString& fileName);
// ".JPG" for "/a/b.jpg": the extension with the dot, in upper case; empty when none.
QString UpperExtension(const QString& fileName);

// ---- encryption ---------------------------------------------------------------------------------

// The marker in a chosen file name that asks for the picture to be encrypted.
inline const QString kEncryptionRequest = QStringLiteral("_$\u00AF");
bool HasEncryptionRequest(const QString& fileName);
QString WithoutEncryptionRequest(const QString& fileName);
// PNG, BMP, TIF, PSD, PCX and JP2 (TIFF counts as TIF): the lossless formats
// an encrypted picture survives. ext with or without the dot, any case.
bool IsEncryptionFormat(const QString& ext);
// Two-line messages: the one shown when a scrambled picture is to be saved in
// another format (upTo24Bit), and the one that refuses an encrypted save.
QString EncryptionFormatMessage(bool upTo24Bit);

// ---- texts ---------------------------------------------------------------------------------------

inline const QString kUserComment = QStringLiteral("Bearbeitet mit Mervalo v7.09.00");
inline const QString kQuickSaveUserComment = QStringLiteral("bearbeitet mit Mervalo v7.09.00");
// Eight blanks: the user comment's code of "undefined" character set.
QByteArray UserCommentCode();
QString EncryptionAskText();  // "Dateiname für Verschlüsselung gewählt ! ..."
QString EncryptionNotAvailableText(int langOffset);
QString MissingWriterText(const QString& formatCaption, int langOffset);
QString UnknownFormatText(const QString& fileName, int langOffset);
QString OverwriteText(const QString& fileName, int langOffset);
QString ReadOnlyText(const QString& fileName, int langOffset);      // name, blank, text 173
QString MultiPageTiffText(const QString& fileName, int langOffset); // name, blank, text 174, second line
// The same question for an existing file of several pictures of any type
// (text 174 for TIFF; GIF and DCX files say what they are).
QString MultiPageText(const QString& fileName, TIOFileType type, int langOffset);
// Save into a GIF or DCX file of `pictures` pictures: only picture `picture`
// (0-based) is replaced, the others are kept.
QString ReplacePictureText(const QString& fileName, int pictures, int picture, int langOffset);
QString PageSetAsPictureText(int langOffset);
QString WriteFailedText(const QString& fileName, const QString& why, int langOffset);

// ---- files --------------------------------------------------------------------------------------------

// Pages of an existing TIFF file; 0 when it is none (or cannot be read).
int TiffPageCount(const QString& path);
// Pages of an existing file of that type (TIFF, PDF, GIF, DCX); 0 when it is none.
int PageCount(const QString& path, TIOFileType type);
// Formats whose files hold several pictures that a save can replace one by one.
bool IsMultiPictureType(TIOFileType type);
// Pictures of an existing file of one of those types (any of them); 0 otherwise.
int MultiPictureCount(const QString& path);
// An existing file that its owner (or this process) may not write to.
bool IsReadOnlyFile(const QString& path);
bool ClearReadOnly(const QString& path);

// What a save writes: the picture (always) and, for the layered format, the
// whole stack with its selection and the canvas's vector objects.
struct TSaveSource {
  const TIEBitmap* picture = nullptr;
  const TIELayerList* layers = nullptr;  // null: the layered format gets the picture as its one layer
  const TIEMask* selection = nullptr;
  const TIEVObjectList* objects = nullptr;
};
// Writes in the format the extension of path names (through a temporary file:
// a failure leaves an existing file whole). False with a message in *error
// (ready to show) on any failure, also for formats without a writer.
bool WritePicture(const TSaveSource& src, TIOParams& params, const QString& path, QString* error);

}  // namespace savepic
