#pragma once
#include <functional>

#include "imagepack/io/PdfDocument.h"
// TImageEnIO: reads and writes picture files into and out of a TIEBitmap.
//
// The format of a file to read is found from its content (magic bytes), never
// from its name; the format to write is chosen by the extension. Every write
// goes to a temporary file renamed over the target. Every failure leaves the
// bitmap as it was and returns false with a message in LastError() that can
// be shown to the user. Input is treated as hostile: sizes are checked before
// anything is allocated, and pictures above MaxPixels are refused.
#include <QString>
#include <QStringList>
#include <vector>

#include "imagepack/TIEBitmap.h"
#include "imagepack/io/TIOParams.h"

namespace vcl {
class TFileSink;
}

class TImageEnIO {
public:
  TImageEnIO() = default;
  explicit TImageEnIO(TIEBitmap* bitmap) : bitmap_(bitmap) {}

  // The picture read into and written from; an own one unless attached.
  TIEBitmap* IEBitmap() { return bitmap_ ? bitmap_ : &own_; }
  void AttachedIEBitmap(TIEBitmap* bitmap) { bitmap_ = bitmap; }

  TIOParams& Params() { return params_; }
  const TIOParams& Params() const { return params_; }
  const QString& LastError() const { return error_; }

  // Reads page Params().ImageIndex of the file (the rest of Params() is
  // replaced by what the file carries; reader settings such as the raw
  // settings, ImageIndex, JPEG_Scale, PDF_Dpi, PSD_ReadLayers and
  // EnableAdjustOrientation are kept).
  bool LoadFromFile(const QString& path);
  bool LoadFromFile(const QString& path, int imageIndex);
  // Format, size, page count and metadata, without decoding the picture.
  bool ParamsFromFile(const QString& path);
  // The writer for the extension of path; Params() gives its settings.
  bool SaveToFile(const QString& path);
  bool SaveToFile(const QString& path, TIOFileType type);

  // Multi-page TIFF: pages of other files are copied as they are stored.
  // index -1 appends; a missing file becomes a one-page file.
  bool InsertToFileTIFF(const QString& path, int index = -1);
  bool ReplaceFileTIFF(const QString& path, int index);
  bool DeleteTIFFPage(const QString& path, int index);
  // Any file of several pictures (TIFF, GIF, DCX): picture index is replaced
  // by this picture, the others keep their stored data.
  bool ReplaceFilePage(const QString& path, int index);

  // Multi-page TIFF of these pictures, in order, with the settings of Params().
  bool SaveToFileTIFFPages(const QString& path, const std::vector<TIEBitmap>& pages);
  // PDF: one picture per page, page size from each picture's DPI.
  bool SaveToFilePDF(const QString& path, const std::vector<TIEBitmap>& pages);
  // PDF with the document settings (paper, margin, compression, properties).
  bool SaveToFilePDF(const QString& path, const std::vector<TIEBitmap>& pages, const ieio::TPdfSettings& settings);

  // Metadata of Params() (EXIF with GPS, IPTC, XMP) written into an existing
  // JPEG, TIFF or PNG file without touching its picture data.
  bool InjectJpegEXIF(const QString& path);
  bool InjectJpegIPTC(const QString& path);
  // Removes EXIF (and GPS), IPTC and XMP from an existing file.
  bool RemoveMetadata(const QString& path);

  // Detects the format of a file or a buffer by content.
  static TIOFileType FindFileFormat(const QString& path);
  static TIOFileType FindFormatOfBuffer(const QByteArray& head, const QString& pathForRaw = QString());
  static bool CanWrite(TIOFileType t);
  // The filter of open dialogs ("All pictures|*.jpg;...|JPEG|*.jpg;...|...|All
  // files|*", German captions when german): every family the readers take,
  // then the extra families ("Name|*.a;*.b") the caller adds.
  static QString ReaderFilter(bool german, const QStringList& extraFamilies = QStringList());
  // The message of a write that failed for the system's reason (a full disk).
  static QString WriteErrorText(const QString& systemReason);

  // The largest picture a reader accepts (pixels and side length).
  static constexpr long long MaxPixels = 400LL * 1000 * 1000;
  static constexpr int MaxSide = 1 << 18;

private:
  bool fail(const QString& path, const QString& why);
  bool load(const QString& path, bool paramsOnly);
  bool inject(const QString& path, int parts, bool remove = false);
  using TPagesWriter = std::function<bool(vcl::TFileSink&, const std::vector<TIEBitmap>&, const TIOParams&, QString&)>;
  bool savePages(const QString& path, const std::vector<TIEBitmap>& pages, TPagesWriter write);

  TIEBitmap* bitmap_ = nullptr;
  TIEBitmap own_;
  TIOParams params_;
  QString error_;
};

// Turns pic upright for an EXIF orientation 1..8 (other values do nothing).
void IEAdjustOrientation(TIEBitmap& pic, int orientation);
