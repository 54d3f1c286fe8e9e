/*
 * Loads and saves picture files through one reader or writer function per format, and edits pages
 * and metadata of files that already exist. A load finds the format from the first bytes, reads
 * the whole file and lets the reader fill a local bitmap and local parameters, which replace the
 * object's own only after everything has succeeded. A save runs the other way: the writer fills a
 * temporary file, metadata is added to that file, and the commit over the target comes last.
 * Failures are worded in the job or in a local string and end in fail(), which stores the message
 * and returns false.
 */
#include "imagepack/io/TImageEnIO.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

#include "imagepack/io/Codecs.h"
#include "imagepack/io/PdfWriter.h"
#include "imagepack/io/TiffPages.h"
#include "vcl/AtomicFile.h"

namespace ieio {

// Takes long long so that the product cannot overflow: the sides are tested first, so w * h is at
// most 2^18 * 2^18 = 2^36. The pixel limit is inclusive: 20000 x 20000 is exactly 400 million and
// passes, 20001 x 20000 does not.
bool CheckSize(ReadJob& job, long long w, long long h) {
  if (w <= 0 || h <= 0) return job.fail(QStringLiteral("The picture has no size (%1 x %2).").arg(w).arg(h));
  if (w > TImageEnIO::MaxSide || h > TImageEnIO::MaxSide || w * h > TImageEnIO::MaxPixels)
    return job.fail(QStringLiteral("The picture is too large (%1 x %2 pixels); at most %3 megapixels can be opened.")
                        .arg(w).arg(h).arg(TImageEnIO::MaxPixels / 1000000));
  return true;
}

// Tests the size before any memory is requested and turns a failed allocation into an ordinary job
// failure, so a reader only has to check the result. TPixels::Overwritten is for a reader that
// sets every pixel itself.
bool AllocateBitmap(ReadJob& job, TIEBitmap& bmp, int w, int h, TIEPixelFormat pf, TPixels pixels) {
  if (!CheckSize(job, w, h)) return false;
  try {
    if (pixels == TPixels::Overwritten) bmp.AllocateForOverwrite(w, h, pf);
    else bmp.Allocate(w, h, pf);
  } catch (const std::bad_alloc&) {
    return job.fail(QStringLiteral("Not enough memory for a %1 x %2 picture.").arg(w).arg(h));
  }
  return true;
}

// The right side runs only when Write() fails; it records the message and gives false, so the
// result is false in that case.
bool WriteBytes(WriteJob& job, const QByteArray& bytes) {
  return job.out.Write(bytes) || job.writeFailed(QString());
}

// An error of the output comes before the library's text, because a library usually reports just
// the consequence of a write that the system refused.
bool WriteJob::writeFailed(const QString& libraryText) {
  if (!out.Ok()) return fail(TImageEnIO::WriteErrorText(out.Error()));
  return fail(libraryText.isEmpty() ? QStringLiteral("Writing failed.") : libraryText);
}

QString ReadJob::EndsEarlyText() {
  return QStringLiteral("The file ends early: only the part of the picture that is there could be read.");
}

}  // namespace ieio

using namespace ieio;

namespace {

// The length is compared first, so a short buffer is a mismatch and is not read past its end. The
// count n is passed because several signatures contain zero bytes, where a string function would
// stop.
bool hasMagic(const QByteArray& d, int at, const char* magic, int n) {
  return d.size() >= at + n && memcmp(d.constData() + at, magic, size_t(n)) == 0;
}

bool looksLikePCX(const QByteArray& d) {
  if (d.size() < 128) return false;
  auto* b = reinterpret_cast<const uint8_t*>(d.constData());
  // One magic byte proves little, so the other header fields must fit too. The window's last
  // column and row are inclusive: equal to the first ones they mean one pixel, and 0 to 639 means
  // 640.
  return b[0] == 0x0A && (b[1] <= 5 && b[1] != 1) && b[2] == 1 && (b[3] == 1 || b[3] == 2 || b[3] == 4 || b[3] == 8) &&
         Le16(b + 8) >= Le16(b + 4) && Le16(b + 10) >= Le16(b + 6) && b[65] >= 1 && b[65] <= 4;
}

bool looksLikeTGA(const QByteArray& d) {
  if (d.size() < 18) return false;
  // The signature sits in the last 18 bytes, 17 characters and a closing zero; 44 is the 18-byte
  // header plus the 26-byte footer. It can be found only if d reaches the end of the file; with
  // just the head of a longer file the header tests below decide.
  if (d.size() >= 44 && hasMagic(d, int(d.size()) - 18, "TRUEVISION-XFILE.", 17)) return true;
  auto* b = reinterpret_cast<const uint8_t*>(d.constData());
  int cmapType = b[1], type = b[2], bpp = b[16];
  bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  // Types 1 and 9 are the colour-mapped ones, plain and run-length coded: they must have a colour
  // map, and the other types must have none.
  bool cmapOk = (cmapType == 0 && type != 1 && type != 9) || (cmapType == 1 && (type == 1 || type == 9));
  bool bppOk = bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32;
  return typeOk && cmapOk && bppOk && Le16(b + 12) > 0 && Le16(b + 14) > 0 && (b[17] & 0xC0) == 0;
}

// An XML declaration alone is not enough: "<svg" must also occur within the first 4096 bytes, so
// other XML files are not taken. White space is trimmed again after the byte order mark, as it may
// stand on either side of it.
bool looksLikeSVG(const QByteArray& d) {
  QByteArray head = d.left(4096).trimmed();
  if (head.startsWith("\xEF\xBB\xBF")) head = head.mid(3).trimmed();
  return (head.startsWith("<?xml") || head.startsWith("<svg") || head.startsWith("<!DOCTYPE svg")) && head.contains("<svg");
}

// d may be just the head of the file, which is why the real size comes separately.
bool looksLikeWBMP(const QByteArray& d, qint64 fileSize) {
  // No magic: type 0, header 0, two multi-byte sizes, and exactly the bytes they need.
  auto* b = reinterpret_cast<const uint8_t*>(d.constData());
  size_t n = size_t(d.size()), pos = 2;
  if (n < 4 || b[0] != 0 || b[1] != 0) return false;
  uint64_t v[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    int bytes = 0;
    // Each byte adds its low seven bits, and a set high bit announces another byte: 0x81 0x00
    // gives 1 * 128 + 0 = 128. With at most four bytes a side stays below 2^28, so the size
    // computed below fits in 64 bits.
    do {
      if (pos >= n || ++bytes > 4) return false;
      v[k] = (v[k] << 7) | (b[pos] & 0x7F);
    } while (b[pos++] & 0x80);
    if (v[k] == 0) return false;
  }
  // Rows are padded to whole bytes. A 10 x 3 picture has a 4-byte header and rows of (10 + 7) / 8
  // = 2 bytes, so the file must have exactly 4 + 2 * 3 = 10 bytes.
  return uint64_t(fileSize) == pos + ((v[0] + 7) / 8) * v[1];
}

QString ext(const QString& path) { return QFileInfo(path).suffix().toLower(); }

// The format from the first bytes of a file of fileSize bytes.
TIOFileType findFormat(const QByteArray& d, qint64 fileSize, const QString& pathForRaw);

// Format detection reads only this much of a file.
constexpr qint64 kHeadBytes = 64 * 1024;
// No picture file this program can open is larger: 400 megapixels of 16-bit
// RGBA uncompressed plus room for metadata and layers.
constexpr qint64 kMaxFileBytes = 4LL << 30;

}  // namespace

QString TImageEnIO::WriteErrorText(const QString& systemReason) {
  return QStringLiteral("The file cannot be written: %1").arg(systemReason);
}

// Treats d as the complete file. This matters for WBMP, which is recognised by its exact length.
TIOFileType TImageEnIO::FindFormatOfBuffer(const QByteArray& d, const QString& pathForRaw) {
  return findFormat(d, d.size(), pathForRaw);
}

namespace {
// The first match wins, so the order counts: distinct signatures come first, and the formats known
// only by plausible header fields come last. An empty pathForRaw turns off the decision by name
// for raw files with a TIFF header.
TIOFileType findFormat(const QByteArray& d, qint64 fileSize, const QString& pathForRaw) {
  if (hasMagic(d, 0, "\xFF\xD8\xFF", 3)) return ioJPEG;
  if (hasMagic(d, 0, "\x89PNG\r\n\x1A\n", 8)) return ioPNG;
  if (hasMagic(d, 0, "GIF87a", 6) || hasMagic(d, 0, "GIF89a", 6)) return ioGIF;
  if (hasMagic(d, 0, "\0\0\0\x0CjP  \r\n\x87\n", 12)) return ioJP2;
  if (hasMagic(d, 0, "\xFF\x4F\xFF\x51", 4)) return ioJ2K;
  if (hasMagic(d, 0, "8BPS", 4)) return ioPSD;
  if (hasMagic(d, 128, "DICM", 4)) return ioDICOM;
  if (hasMagic(d, 0, "%PDF-", 5)) return ioPDF;
  // Has to stand before the TIFF test, which would otherwise claim raw files that begin with a
  // TIFF header.
  if (IsRawBuffer(d)) return ioRAW;
  // Both byte orders of classic TIFF (42, the character *) and of BigTIFF (43, the character +).
  if (hasMagic(d, 0, "II*\0", 4) || hasMagic(d, 0, "MM\0*", 4) || hasMagic(d, 0, "II+\0", 4) || hasMagic(d, 0, "MM\0+", 4)) {
    // Most camera raw files are TIFF inside; their name tells them apart.
    if (!pathForRaw.isEmpty() && TIOParams::FileTypeFromExtension(pathForRaw) == ioRAW) return ioRAW;
    return ioTIFF;
  }
  // Two letters are a weak signature, so there must also be room for the 14-byte file header and
  // the smallest, 12-byte info header.
  if (hasMagic(d, 0, "BM", 2) && d.size() >= 26) return ioBMP;
  if (d.size() >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' && QByteArray(" \t\r\n#").contains(d[2])) return ioPXM;
  // The minimum of 22 bytes is the 6-byte directory header plus one 16-byte entry, and the entry
  // count must not be zero.
  if (hasMagic(d, 0, "\0\0\1\0", 4) && d.size() >= 22 && Le16(reinterpret_cast<const uint8_t*>(d.constData()) + 4) > 0) return ioICO;
  if (looksLikePCX(d)) return ioPCX;
  if (IsDCX(d)) return ioDCX;
  if (looksLikeSVG(d)) return ioSVG;
  if (looksLikeWBMP(d, fileSize)) return ioWBMP;
  if (looksLikeTGA(d)) return ioTGA;
  return ioUnknown;
}
}  // namespace

// A file whose head cannot be read counts as ioUnknown; no reason is passed on.
TIOFileType TImageEnIO::FindFileFormat(const QString& path) {
  QByteArray head;
  if (!vcl::ReadFileHead(path, kHeadBytes, &head)) return ioUnknown;
  return findFormat(head, QFileInfo(path).size(), path);
}

// Raw is refused here as a whole; SaveToFile() makes its own exception for the dng extension.
bool TImageEnIO::CanWrite(TIOFileType t) { return t != ioUnknown && t != ioDICOM && t != ioRAW && t != ioSVG; }

// Puts only the file name, without its folder, before the reason. The result is false so that
// callers can return it directly.
bool TImageEnIO::fail(const QString& path, const QString& why) {
  error_ = path.isEmpty() ? why : QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why);
  return false;
}

bool TImageEnIO::LoadFromFile(const QString& path) { return load(path, false); }

// load() takes the page from params_, so the index is stored there first and stays set even if the
// load fails.
bool TImageEnIO::LoadFromFile(const QString& path, int imageIndex) {
  params_.ImageIndex = imageIndex;
  return load(path, false);
}

bool TImageEnIO::ParamsFromFile(const QString& path) { return load(path, true); }

// Works on locals up to the last lines, so each early return leaves the bitmap and params_ as they
// were. With paramsOnly the file is still read whole, but the bitmap is not replaced.
bool TImageEnIO::load(const QString& path, bool paramsOnly) {
  error_.clear();
  QFileInfo fi(path);
  if (!fi.exists()) return fail(path, QStringLiteral("File not found."));
  // Only the head decides the format: a huge file of no known format is
  // refused before it is read, and what is not a regular file (a folder, a
  // FIFO, a device) is never read at all.
  QByteArray head, data;
  QString why;
  if (!vcl::ReadFileHead(path, kHeadBytes, &head, &why)) {
    // The head can fail for two reasons, and the message tells a folder or device from a file that
    // could not be opened.
    if (!vcl::IsRegularFile(path)) return fail(path, QStringLiteral("This is not a picture file: %1").arg(why));
    return fail(path, QStringLiteral("Cannot open the file: %1").arg(why));
  }
  if (head.isEmpty()) return fail(path, QStringLiteral("The file is empty."));
  TIOFileType type = findFormat(head, fi.size(), path);
  if (type == ioUnknown) return fail(path, QStringLiteral("This is not a picture file (unknown or unsupported format)."));
  try {
    if (!vcl::ReadRegularFile(path, kMaxFileBytes, &data, &why)) return fail(path, QStringLiteral("Cannot read the file: %1").arg(why));
  } catch (const std::bad_alloc&) {
    return fail(path, QStringLiteral("The file is too large to be read."));
  }
  // Tested again because the file is read a second time here and may have been emptied since its
  // head was read.
  if (data.isEmpty()) return fail(path, QStringLiteral("The file is empty."));

  // Reader settings survive the load; everything else comes from the file.
  TIOParams np;
  // np starts from defaults, so nothing of the previous picture's metadata lingers. A new reader
  // setting must be added to this list, or each load resets it.
  np.ImageIndex = params_.ImageIndex;
  np.EnableAdjustOrientation = params_.EnableAdjustOrientation;
  np.JPEG_Scale = params_.JPEG_Scale;
  np.PDF_Dpi = params_.PDF_Dpi;
  np.PSD_ReadLayers = params_.PSD_ReadLayers;
  np.RAW_AutoWB = params_.RAW_AutoWB;
  np.RAW_CameraWB = params_.RAW_CameraWB;
  np.RAW_QuickInterpolate = params_.RAW_QuickInterpolate;
  np.RAW_FourColorRGB = params_.RAW_FourColorRGB;
  np.RAW_AutoAdjustColors = params_.RAW_AutoAdjustColors;
  np.RAW_AutoBright = params_.RAW_AutoBright;
  np.RAW_OutputColor = params_.RAW_OutputColor;
  np.RAW_Bright = params_.RAW_Bright;
  np.RAW_Gamma = params_.RAW_Gamma;
  np.RAW_ExtraParams = params_.RAW_ExtraParams;
  np.RAW_HalfSize = params_.RAW_HalfSize;
  np.RAW_Unturned = params_.RAW_Unturned;
  np.RAW_Cancel = params_.RAW_Cancel;
  np.FileName = path;
  np.FileType = type;

  TIEBitmap pic;
  // The reader works directly on pic and np through the job, so its results are in these locals
  // when it returns.
  ReadJob job{path, data, pic, np, paramsOnly, QString()};
  bool ok = false;
  try {
    switch (type) {
      case ioJPEG: ok = ReadJPEG(job); break;
      case ioPNG: ok = ReadPNG(job); break;
      case ioTIFF: ok = ReadTIFF(job); break;
      case ioGIF: ok = ReadGIF(job); break;
      case ioJP2: case ioJ2K: ok = ReadJ2000(job); break;
      case ioBMP: ok = ReadBMP(job); break;
      case ioPXM: ok = ReadPXM(job); break;
      case ioICO: ok = ReadICO(job); break;
      case ioPCX: ok = ReadPCX(job); break;
      case ioDCX: ok = ReadDCX(job); break;
      case ioSVG: ok = ReadSVG(job); break;
      case ioTGA: ok = ReadTGA(job); break;
      case ioWBMP: ok = ReadWBMP(job); break;
      case ioPSD: ok = ReadPSD(job); break;
      case ioDICOM: ok = ReadDICOM(job); break;
      case ioRAW: ok = ReadRAW(job); break;
      case ioPDF: ok = ReadPDF(job); break;
      case ioUnknown: break;
    }
    // Runs for paramsOnly as well, and before np.EXIF_Orientation is used below. The result is
    // ignored, but an exception thrown in here still fails the load.
    if (ok && (type == ioJPEG || type == ioTIFF || type == ioPNG || type == ioJP2 || type == ioPSD || type == ioRAW)) {
      // Damaged metadata does not cost the picture. A JPEG's metadata all
      // comes before its first scan: the picture data is not copied for it.
      ReadMetadata(type == ioJPEG ? QByteArray::fromRawData(data.constData(), JpegHeadLength(data)) : data, np, nullptr);
    }
  } catch (const std::bad_alloc&) {
    ok = job.fail(QStringLiteral("Not enough memory to read the picture."));
  } catch (const std::exception& e) {
    ok = job.fail(QStringLiteral("The file cannot be read: %1").arg(QString::fromLocal8Bit(e.what())));
  }
  if (!ok) return fail(path, job.err.isEmpty() ? QStringLiteral("The file cannot be read.") : job.err);
  if (!paramsOnly) {
    // A reader may report success without having delivered any pixels.
    if (pic.IsEmpty()) return fail(path, QStringLiteral("The file holds no picture."));
    if (np.EnableAdjustOrientation && np.EXIF_Orientation >= 2 && np.EXIF_Orientation <= 8) {
      IEAdjustOrientation(pic, np.EXIF_Orientation);
      // The pixels are upright now; keeping the old value would make a later save describe a turn
      // that has already been made.
      np.EXIF_Orientation = 1;
    }
    *IEBitmap() = std::move(pic);
  }
  params_ = std::move(np);
  return true;
}

bool TImageEnIO::SaveToFile(const QString& path) {
  TIOFileType t = TIOParams::FileTypeFromExtension(path);
  if (t == ioUnknown) return fail(path, QStringLiteral("No picture format has the extension \"%1\".").arg(ext(path)));
  return SaveToFile(path, t);
}

// The writer, the metadata step and the commit follow one another, and each can stop the save
// while the target is still untouched.
bool TImageEnIO::SaveToFile(const QString& path, TIOFileType type) {
  error_.clear();
  // Of the camera raw formats only the digital negative is written (a linear DNG).
  const bool dng = type == ioRAW && ext(path).compare(QLatin1String("dng"), Qt::CaseInsensitive) == 0;
  if (!CanWrite(type) && !dng)
    return fail(path, QStringLiteral("%1 files can be read but not written.").arg(TIOParams::FileTypeName(type)));
  const TIEBitmap& pic = *IEBitmap();
  if (pic.IsEmpty()) return fail(path, QStringLiteral("There is no picture to save."));
  // savePages() makes its own temporary target, so PDF leaves before one is created here.
  if (type == ioPDF) return SaveToFilePDF(path, {pic});
  vcl::TTempTarget target(path);
  if (!target.Valid()) return fail(path, target.CreateError());
  QString err;
  bool ok = false;
  {
    // The inner block ends the sink's life before WriteMetadata() opens the same temporary file by
    // its path and before the commit.
    vcl::TFileSink out(target.TempPath());
    WriteJob job{pic, params_, out, QString(), path};
    try {
      switch (type) {
        case ioJPEG: ok = WriteJPEG(job); break;
        case ioPNG: ok = WritePNG(job); break;
        case ioTIFF: ok = WriteTIFF(job); break;
        case ioGIF: ok = WriteGIF(job); break;
        case ioJP2: ok = WriteJ2000(job, false); break;
        case ioJ2K: ok = WriteJ2000(job, true); break;
        case ioBMP: ok = WriteBMP(job); break;
        case ioPXM: ok = WritePXM(job); break;
        case ioICO: ok = WriteICO(job); break;
        case ioPCX: ok = WritePCX(job); break;
        case ioDCX: ok = WriteDCX(job); break;
        case ioTGA: ok = WriteTGA(job); break;
        case ioWBMP: ok = WriteWBMP(job); break;
        case ioPSD: ok = WritePSD(job); break;
        case ioRAW: ok = WriteDNG(job); break;
        // Not reached by a type that passed the checks above: PDF has already left, and the
        // unwritable types were refused. ok would stay false.
        default: break;
      }
    } catch (const std::bad_alloc&) {
      ok = job.fail(QStringLiteral("Not enough memory to write the picture."));
    } catch (const std::exception& e) {
      ok = job.fail(QString::fromLocal8Bit(e.what()));
    }
    // The sink saw every byte: a write the library did not report still counts.
    if (!out.Close() || (!ok && !out.Ok())) ok = job.writeFailed(job.err);
    // The job ends with this block, so its message is carried out in err.
    if (!ok) err = job.err.isEmpty() ? QStringLiteral("Writing failed.") : job.err;
  }
  if (!ok) return fail(path, err);
  // Metadata goes into the finished temporary file, not the target, so a failure here costs
  // nothing of an existing file. With nothing to write the step is skipped.
  bool metadata = params_.EXIF_HasEXIFData || params_.IPTC_Info.Count() > 0 || !params_.XMP_Info.isEmpty();
  if (metadata && (type == ioJPEG || type == ioTIFF || type == ioPNG || type == ioJP2 || type == ioPSD) &&
      !WriteMetadata(target.TempPath(), params_, &err))
    return fail(path, err);
  if (!target.Commit(&err)) return fail(path, QStringLiteral("Writing failed: %1").arg(err));
  // Name and type are recorded only after the commit, so they do not point to a file that was
  // never finished.
  params_.FileName = path;
  params_.FileType = type;
  return true;
}

bool TImageEnIO::InsertToFileTIFF(const QString& path, int index) {
  error_.clear();
  if (IEBitmap()->IsEmpty()) return fail(path, QStringLiteral("There is no picture to save."));
  QString err;
  if (!EditTIFFPages(path, TiffPageOp::Insert, index, IEBitmap(), &params_, err)) return fail(path, err);
  return true;
}

bool TImageEnIO::ReplaceFileTIFF(const QString& path, int index) {
  error_.clear();
  if (IEBitmap()->IsEmpty()) return fail(path, QStringLiteral("There is no picture to save."));
  QString err;
  if (!EditTIFFPages(path, TiffPageOp::Replace, index, IEBitmap(), &params_, err)) return fail(path, err);
  return true;
}

// Needs neither a picture nor settings, hence the null pointers and no test for an empty bitmap.
bool TImageEnIO::DeleteTIFFPage(const QString& path, int index) {
  error_.clear();
  QString err;
  if (!EditTIFFPages(path, TiffPageOp::Delete, index, nullptr, nullptr, err)) return fail(path, err);
  return true;
}

// XMP is written along with EXIF; IPTC has its own call.
bool TImageEnIO::InjectJpegEXIF(const QString& path) { return inject(path, MetaExif | MetaXmp); }

// Reads the whole file, changes it in memory and writes it back atomically, so the file on disk is
// not touched until the edit has succeeded. parts is a bit mask of the metadata kinds concerned.
bool TImageEnIO::inject(const QString& path, int parts, bool remove) {
  error_.clear();
  if (!vcl::IsRegularFile(path)) return fail(path, QStringLiteral("File not found."));
  QByteArray file;
  QString err;
  if (!vcl::ReadRegularFile(path, kMaxFileBytes, &file, &err)) return fail(path, err);
  // Null parameters mean removal of the given parts instead of replacement.
  if (!EditMetadataInMemory(file, remove ? nullptr : &params_, parts, &err)) return fail(path, err);
  if (!vcl::WriteFileAtomic(path, file, &err)) return fail(path, WriteErrorText(err));
  return true;
}

bool TImageEnIO::InjectJpegIPTC(const QString& path) { return inject(path, MetaIptc); }

bool TImageEnIO::RemoveMetadata(const QString& path) { return inject(path, MetaAll, true); }

// Builds a second bitmap and swaps it in at the end, so memory for both is needed for a while.
// Orientation 1, values out of range and an empty picture return unchanged.
void IEAdjustOrientation(TIEBitmap& pic, int o) {
  if (o < 2 || o > 8 || pic.IsEmpty()) return;
  const int W = pic.Width(), H = pic.Height();
  // Orientations 5 to 8 exchange rows and columns, so the result is H wide and W high.
  const bool swap = o >= 5;
  TIEBitmap out(swap ? H : W, swap ? W : H, pic.PixelFormat());
  if (pic.HasAlphaChannel()) out.EnsureAlphaChannel();
  // Where source pixel (x, y) lands for each orientation (2..8).
  auto target = [&](int x, int y, int& tx, int& ty) {
    // For a 3 x 2 picture with orientation 6 the result is 2 x 3: source (0, 0) goes to (1, 0),
    // the top right, and (2, 1) goes to (0, 2), the bottom left. That is a quarter turn clockwise;
    // 8 is the opposite turn.
    switch (o) {
      case 2: tx = W - 1 - x; ty = y; break;
      case 3: tx = W - 1 - x; ty = H - 1 - y; break;
      case 4: tx = x; ty = H - 1 - y; break;
      case 5: tx = y; ty = x; break;
      case 6: tx = H - 1 - y; ty = x; break;
      case 7: tx = H - 1 - y; ty = W - 1 - x; break;
      default: tx = y; ty = W - 1 - x; break;
    }
  };
  // Bytes per pixel. One bit per pixel gives 1 / 8 = 0, which marks the bitwise copy below.
  const int bpp = TIEBitmap::BitsPerPixel(pic.PixelFormat()) / 8;
  // Row pointers once: the writable accessors check for sharing on each call.
  std::vector<uint8_t*> rows(size_t(out.Height())), alphaRows(size_t(out.Height()), nullptr);
  for (int y = 0; y < out.Height(); ++y) {
    rows[size_t(y)] = out.ScanLine(y);
    if (pic.HasAlphaChannel()) alphaRows[size_t(y)] = out.AlphaScanLine(y);
  }
  // Reading through a const reference keeps the source on the read-only accessors.
  const TIEBitmap& src = pic;
  // Blocks of 64 x 64 keep both the read and the (turned) write side in cache.
  constexpr int B = 64;
  // std::min cuts the last blocks to the picture: a width of 100 is walked as 0 to 63 and 64 to
  // 99.
  for (int by = 0; by < H; by += B)
  for (int bx = 0; bx < W; bx += B)
  for (int y = by; y < std::min(H, by + B); ++y) {
    const uint8_t* s = src.ScanLine(y);
    const uint8_t* a = src.AlphaScanLine(y);
    for (int x = bx; x < std::min(W, bx + B); ++x) {
      int tx, ty;
      target(x, y, tx, ty);
      uint8_t* d = rows[size_t(ty)];
      if (bpp == 0) {
        // The leftmost pixel is the highest bit: x = 10 is byte 1, mask 0x80 >> 2 = 0x20. Only set
        // bits are written, so the new bitmap has to start out cleared.
        if (s[x >> 3] & (0x80 >> (x & 7))) d[tx >> 3] |= uint8_t(0x80 >> (tx & 7));
      } else if (bpp == 3) {
        d[3 * tx] = s[3 * x]; d[3 * tx + 1] = s[3 * x + 1]; d[3 * tx + 2] = s[3 * x + 2];
      } else {
        memcpy(d + size_t(tx) * bpp, s + size_t(x) * bpp, size_t(bpp));
      }
      // Alpha is kept in rows of its own, one byte per pixel, and follows the same mapping as the
      // colours.
      if (a) alphaRows[size_t(ty)][tx] = a[x];
    }
  }
  pic = std::move(out);
}

bool TImageEnIO::SaveToFilePDF(const QString& path, const std::vector<TIEBitmap>& pages) {
  return savePages(path, pages, WritePDF);
}

bool TImageEnIO::SaveToFilePDF(const QString& path, const std::vector<TIEBitmap>& pages,
                               const ieio::TPdfSettings& settings) {
  // Capturing settings by reference is enough because savePages() calls the writer before it
  // returns. The writer's TIOParams argument is ignored here: the document settings take its
  // place.
  return savePages(path, pages,
                   [&settings](vcl::TFileSink& out, const std::vector<TIEBitmap>& pg, const TIOParams&, QString& err) {
                     return ieio::WritePdfDocument(out, pg, settings, err);
                   });
}

bool TImageEnIO::SaveToFileTIFFPages(const QString& path, const std::vector<TIEBitmap>& pages) {
  return savePages(path, pages, WriteTIFFPages);
}

// The common path of the multi-page writers, which differ only in the function passed as write.
// Every page is checked before a temporary file is made, so one empty page refuses the whole
// document.
bool TImageEnIO::savePages(const QString& path, const std::vector<TIEBitmap>& pages, TPagesWriter write) {
  error_.clear();
  if (pages.empty()) return fail(path, QStringLiteral("There is no picture to save."));
  for (const TIEBitmap& b : pages)
    if (b.IsEmpty()) return fail(path, QStringLiteral("There is no picture to save."));
  vcl::TTempTarget target(path);
  if (!target.Valid()) return fail(path, target.CreateError());
  QString err;
  {
    vcl::TFileSink out(target.TempPath());
    bool ok = write(out, pages, params_, err);
    // Close() stands first so that it runs even when the writer failed, and data that cannot be
    // flushed still counts as a failure. An error of the sink is preferred to the writer's text.
    if (!out.Close() || !ok) return fail(path, out.Ok() ? err : WriteErrorText(out.Error()));
  }
  if (!target.Commit(&err)) return fail(path, QStringLiteral("Writing failed: %1").arg(err));
  return true;
}

QString TImageEnIO::ReaderFilter(bool german, const QStringList& extraFamilies) {
  static const char* const families[] = {
      "JPEG|*.jpg;*.jpeg;*.jpe;*.jfif", "PNG|*.png", "TIFF|*.tif;*.tiff", "GIF|*.gif", "Bitmap|*.bmp;*.dib",
      "JPEG 2000|*.jp2;*.j2k;*.jpc", "PDF|*.pdf", "Photoshop|*.psd", "PCX|*.pcx;*.dcx", "SVG|*.svg;*.svgz",
      "Targa|*.tga;*.targa", "PBM/PGM/PPM|*.pbm;*.pgm;*.ppm;*.pnm", "Icon|*.ico", "WBMP|*.wbmp",
      "DICOM|*.dcm;*.dic;*.dicom;*.v2",
      "Camera RAW|*.crw;*.cr2;*.cr3;*.nef;*.nrw;*.arw;*.orf;*.rw2;*.raf;*.dng;*.pef;*.srw"};
  QStringList all, parts;
  QStringList list;
  for (const char* f : families) list << QString::fromLatin1(f);
  list << extraFamilies;
  for (const QString& f : list) {
    // Takes what follows the first bar, so "PNG|*.png" adds "*.png" to the joint pattern. An extra
    // family must therefore contain a bar, or it adds an empty pattern and shifts the caption and
    // pattern pairs after it.
    all << f.section(QLatin1Char('|'), 1);
    parts << f;
  }
  return (german ? QStringLiteral("Alle Bilder") : QStringLiteral("All pictures")) + QLatin1Char('|') +
         all.join(QLatin1Char(';')) + QLatin1Char('|') + parts.join(QLatin1Char('|')) +
         (german ? QStringLiteral("|Alle Dateien|*") : QStringLiteral("|All files|*"));
}
