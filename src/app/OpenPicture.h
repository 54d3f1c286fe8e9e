#pragma once
// The rules behind opening pictures that need no window: which source a
// document name selects, the recent-file list, the names of new pictures,
// the zoom filter a new document gets, the size warning, which extensions
// are videos, DICOM pictures or multi-page files, the DICOM caption overlay,
// the channel split and the ZIP entries taken out for opening. The main
// window's opening commands (MainWindow_open.cpp) only apply them.
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/view/ViewTypes.h"

namespace opening {

// ---- the sources of a new document -------------------------------------------

enum class TSource {
  File,          // the named file is read
  Close,         // nothing is made
  RGBChannel,    // three grey documents from the current one
  Testbild,      // a 580 x 420 test picture
  AVIVideo,      // sized like the desktop recorder's frame
  VideoCapture,  // the video player's current frame
  MervScan,      // sized like the scanner's picture
  Clipboard,     // the clipboard's picture
  Desktop,       // sized like the screen capture
  PicStrip,      // sized like the screen capture, anchored top left ("Pic_")
  Collage,       // the collage window's picture
  SnapDesk,      // a copy of the screen capture
  Blank,         // a blank picture of the new-picture dialog's size
  Given,         // the picture a command hands in (a scan, say), whatever the name says
};

struct TSourceRow {
  const char* marker;  // the name contains this (case matters)
  TSource source;
  // The picture comes from a command and is in no file: closing it asks
  // whether to save it, as for an edited picture. A blank picture does not.
  bool madeByCommand;
};
// The markers in the order they are tested; the first contained one wins.
const std::vector<TSourceRow>& SourceTable();
// A document of this source starts as changed (see TSourceRow).
bool StartsChanged(TSource source);

// The source a document name selects. A name that is an existing file is
// never tested against the markers, so "/photos/close-up.jpg" opens as a file
// (read when newWindow is false, else it names a blank picture).
TSource SourceOfName(const QString& name, bool isExistingFile, bool newWindow);

// ---- recent files ----------------------------------------------------------------

constexpr int kRecentFileCount = 5;

// A path as a menu caption: '&' would mark a hot key, so it is doubled.
QString RecentCaption(const QString& path);
// The path a caption stands for: "&&" is one '&', a single '&' is a hot-key mark.
QString RecentPathOfCaption(const QString& caption);

// Puts path first in the list of recent paths (at most kRecentFileCount, empty
// entries ignored) unless it is there already; the oldest falls off the end.
// True when the list changed.
bool AddRecentFile(QStringList& paths, const QString& path);

// ---- new pictures ---------------------------------------------------------------------

// "Neu1", "Neu2", ... ("New1" ... in English): the lowest number that no open
// document carries as its caption.
QString NewPictureName(bool german, const QStringList& openCaptions);

// ---- zoom filter ------------------------------------------------------------------------

// Pictures above 30 MB at six bytes a pixel are shown with the fast linear
// filter, smaller ones with Lanczos3. For a large picture with no zoom filter
// set, nothing changes.
struct TZoomFilterChoice {
  bool change = false;          // the document takes docFilter
  TResampleFilter docFilter = rfLanczos3;
  bool changeSetting = false;   // the editor's zoom-filter setting takes docFilter too
};
bool IsLargeForZoomFilter(int width, int height);
TZoomFilterChoice ZoomFilterFor(int width, int height, TResampleFilter setting);

// ---- size warning -----------------------------------------------------------------------------

constexpr int kSizeWarningSide = 6000;
bool NeedsSizeWarning(int width, int height);
// "Sie benutzen eine Bildgröße von H o.B > 6000 Bildpunkten." and its further lines.
QString SizeWarningText();

// ---- file kinds by extension (case-insensitive) -------------------------------------------

// Played by the video player instead of being opened (loadfile's list).
bool IsVideoFile(const QString& path);
// The open command's own, shorter list (without .MPEG, .OGM, .VOB).
bool IsOpenDialogVideo(const QString& path);
bool IsDicomFile(const QString& path);
bool IsMultiPageFile(const QString& path);  // .TIF, .TIFF, .PDF
bool IsZipFile(const QString& path);
bool IsLayeredFile(const QString& path);    // .IEN
bool IsObjectFile(const QString& path);     // .ALL
// "_$¯" or "_$." in the name: a picture that may be encrypted.
bool LooksEncrypted(const QString& openFileName);
// The file name without folder and extension, as documents keep it.
QString BareName(const QString& path);
// The message for a name that is no regular file (a folder, FIFO, device).
QString NotAPictureText(const QString& path, bool german);
// What the user hears of a picture read only in part; with a path the
// message names the file, without one it is the status-bar line.
QString EndsEarlyText(const QString& path, bool german);

// ---- DICOM caption overlay ------------------------------------------------------------------

// The value of a tag-list entry "(gggg,eeee) Name: value" (the text after the
// first ": "; the entry itself when it has none). Positions are 1-based; a
// position past the list gives an empty text.
QString DicomEntry(const QStringList& tags, int position);
// Every '^' between the second and the next-to-last character becomes a blank.
QString DicomName(const QString& v);
// "20240131" -> "31 01 2024"; anything else stays as read.
QString DicomDate(const QString& v);
// Containing "F" -> "Female", else containing "M" -> "Male", else as read.
QString DicomSex(const QString& v);

struct TDicomLine {
  QString left, right;
};
// The six caption lines written on a DICOM picture (left column, right column).
std::vector<TDicomLine> DicomOverlayLines(const QStringList& tags);
// Writes the caption lines in yellow on pic (font size width / 65) and puts
// the picture centred on a white border 180 pixels larger each way.
TIEBitmap DicomOverlay(const TIEBitmap& pic, const QStringList& tags);

// ---- channel split ----------------------------------------------------------------------------------

// One colour channel (0 red, 1 green, 2 blue) of pic as an 8-bit grey picture.
TIEBitmap ChannelAsGray(const TIEBitmap& pic, int channel);

// ---- ZIP archives ------------------------------------------------------------------------------------

// Where an archive entry is written in folder (with a trailing '/'): its base
// name only, so no entry can reach outside; empty for entries that name no
// file ("dir/", "..", ".").
QString ZipEntryTarget(const QString& folder, const QString& entryName);

// What one archive may unpack at most: more is refused as a whole.
struct TZipLimits {
  long long entries = 10000;     // every entry counts, pictures or not
  long long bytes = 2LL << 30;   // the bytes unpacked, whatever the headers claim
};

// The picture entries of a ZIP file written into folder by their base names
// (created when missing, emptied first: it holds one archive at a time), in
// archive order. Entries of one name are all kept: the second "a.jpg" becomes
// "a (2).jpg". Entries that are no picture (by extension) or unreadable are
// skipped. An archive beyond the limits is refused: nothing is kept and error
// says why. error also gets a message when the archive cannot be read.
QStringList ExtractZipPictures(const QString& zipPath, const QString& folder, QString* error = nullptr,
                               const TZipLimits& limits = TZipLimits());
// Removes the files of folder (the unpacked pictures of the last archive).
void EmptyZipFolder(const QString& folder);

}  // namespace opening
