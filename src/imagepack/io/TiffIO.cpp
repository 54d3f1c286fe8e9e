// TIFF through libtiff: pages, compressions, alpha, 1/8/24/48-bit; other
// layouts (palette, CMYK, YCbCr, tiles, planar) through libtiff's RGBA reader.
// Page operations copy the stored strips of the untouched pages unchanged.
#include <tiffio.h>

#include <QFile>
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <vector>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/io/Codecs.h"
#include "imagepack/io/TiffPages.h"

namespace ieio {
namespace {

// Holds the first libtiff message since the last open on this thread. Both open functions clear
// it, so threads working on different files do not mix their messages.
thread_local QString t_tiffError;

// Keeps only the first message after an open, since later ones are usually consequences of it. The
// text is cut to the 512-byte buffer and the module name is dropped.
void onError(const char* module, const char* fmt, va_list ap) {
  char buf[512];
  vsnprintf(buf, sizeof buf, fmt, ap);
  if (t_tiffError.isEmpty()) t_tiffError = QString::fromLocal8Bit(buf);
}
void onWarning(const char*, const char*, va_list) {}

// libtiff's handlers are process-wide, so they are set once however many threads open files. The
// per-thread part is the string that onError fills.
void installHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(onError);
    TIFFSetWarningHandler(onWarning);
  });
}

// A read position over bytes owned by someone else. The QByteArray given to OpenTIFFMemory must
// stay alive and unchanged until TIFFClose.
struct MemFile {
  const uint8_t* data;
  toff_t size, pos;
};

// Gives at most what is left: with size 100, pos 90 and n = 20 it copies 10 bytes and returns 10.
// At or past the end it returns 0, which libtiff sees as a short read.
tsize_t memRead(thandle_t h, tdata_t buf, tsize_t n) {
  auto* m = static_cast<MemFile*>(h);
  if (n <= 0 || m->pos >= m->size) return 0;
  toff_t left = m->size - m->pos;
  tsize_t k = tsize_t(std::min<toff_t>(left, toff_t(n)));
  memcpy(buf, m->data + m->pos, size_t(k));
  m->pos += toff_t(k);
  return k;
}
tsize_t memWrite(thandle_t, tdata_t, tsize_t) { return -1; }
// Offsets are unsigned, so a negative one arrives wrapped and the addition wraps it back: SEEK_END
// with -10 gives size - 10. A position past the end is accepted here because memRead checks it
// before touching the data.
toff_t memSeek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<MemFile*>(h);
  toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
  m->pos = base + off;
  return m->pos;
}
int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) { return static_cast<MemFile*>(h)->size; }
// Returning 0 refuses memory mapping, so libtiff fetches its data through the read callback.
// OpenTIFFWrite uses the same pair.
int memMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void memUnmap(thandle_t, tdata_t, toff_t) {}

}  // namespace

// Builds the MemFile inside the caller's storage, so closing the handle frees nothing of the
// caller's. Returns null when libtiff rejects the data; LastTIFFError then has the reason.
TIFF* OpenTIFFMemory(const QByteArray& data, void* memFileStorage) {
  installHandlers();
  t_tiffError.clear();
  auto* m = static_cast<MemFile*>(memFileStorage);
  *m = MemFile{reinterpret_cast<const uint8_t*>(data.constData()), toff_t(data.size()), 0};
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  // Limits a single allocation inside libtiff to 1 GiB (1 << 30 bytes), so that a damaged tag with
  // a huge count fails instead of taking all the memory.
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(1) << 30);
  TIFF* t = TIFFClientOpenExt("memory", "rm", m, memRead, memWrite, memSeek, memClose, memSize, memMap, memUnmap, opts);
  TIFFOpenOptionsFree(opts);
  return t;
}

namespace {
// libtiff writes (and reads back its directories) through a checked sink.
tsize_t sinkRead(thandle_t h, tdata_t buf, tsize_t n) { return tsize_t(static_cast<vcl::TFileSink*>(h)->Read(buf, n)); }
// All or nothing: a failed sink write is reported as -1, never as a partial count.
tsize_t sinkWrite(thandle_t h, tdata_t buf, tsize_t n) { return static_cast<vcl::TFileSink*>(h)->Write(buf, n) ? n : -1; }
// Calculates in signed 64 bits, so a backward offset works from any base. The position returned is
// the sink's own after the seek.
toff_t sinkSeek(thandle_t h, toff_t off, int whence) {
  auto* out = static_cast<vcl::TFileSink*>(h);
  const qint64 base = whence == SEEK_CUR ? out->Pos() : whence == SEEK_END ? out->Size() : 0;
  return out->Seek(base + qint64(off)) ? toff_t(out->Pos()) : toff_t(-1);
}
// The sink stays open because it belongs to the caller, who can still ask it about bytes libtiff
// wrote during TIFFClose.
int sinkClose(thandle_t) { return 0; }
toff_t sinkSize(thandle_t h) { return toff_t(static_cast<vcl::TFileSink*>(h)->Size()); }
}  // namespace

TIFF* OpenTIFFWrite(vcl::TFileSink& out) {
  installHandlers();
  t_tiffError.clear();
  // A sink that has already failed gives null without a libtiff message; the reason is then in the
  // sink, not in LastTIFFError.
  if (!out.Ok()) return nullptr;
  return TIFFClientOpen("picture", "w", &out, sinkRead, sinkWrite, sinkSeek, sinkClose, sinkSize, memMap, memUnmap);
}

QString LastTIFFError() { return t_tiffError.isEmpty() ? QStringLiteral("unknown error") : t_tiffError; }

// MemFile is private to this file, so code elsewhere can only learn from here how large the
// storage for OpenTIFFMemory must be.
size_t MemFileStorageSize() { return sizeof(MemFile); }

// Counts by walking the chain of directories without decoding any picture. Data that cannot be
// opened gives 0.
int TIFFPageCount(const QByteArray& data) {
  alignas(8) char store[64];
  TIFF* t = OpenTIFFMemory(data, store);
  if (!t) return 0;
  int n = int(TIFFNumberOfDirectories(t));
  TIFFClose(t);
  return n;
}

namespace {

// The pointer from libtiff is valid only while the directory is loaded, so the text is copied into
// a QString. A missing tag gives an empty string.
QString getString(TIFF* t, ttag_t tag) {
  char* s = nullptr;
  return TIFFGetField(t, tag, &s) && s ? QString::fromUtf8(s) : QString();
}

// Old and new variants fall together: both Deflate codes become ioTIFF_ZIP, which WriteTIFFPage
// writes as Adobe Deflate. A scheme not listed is reported as uncompressed; this affects only the
// parameters, as decoding goes by the tag itself.
TIOTIFFCompression compressionOf(uint16_t c) {
  switch (c) {
    case COMPRESSION_LZW: return ioTIFF_LZW;
    case COMPRESSION_PACKBITS: return ioTIFF_PACKBITS;
    case COMPRESSION_ADOBE_DEFLATE: case COMPRESSION_DEFLATE: return ioTIFF_ZIP;
    case COMPRESSION_JPEG: case COMPRESSION_OJPEG: return ioTIFF_JPEG;
    case COMPRESSION_CCITTFAX4: return ioTIFF_G4FAX;
    case COMPRESSION_CCITTFAX3: return ioTIFF_G3FAX2D;
    default: return ioTIFF_UNCOMPRESSED;
  }
}

// Reads the directory that is current in t. It fills job.p first, then decodes by one of two ways:
// row by row straight into the matching bitmap format, or for other layouts through libtiff's
// 32-bit RGBA reader into 24-bit. On false the reason has been left in the job, and the caller
// still closes t.
bool readPage(TIFF* t, ReadJob& job, TIEBitmap& bmp, std::vector<uint8_t>& buf) {
  uint32_t w = 0, h = 0;
  uint16_t bps = 1, spp = 1, photo = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG, comp = COMPRESSION_NONE;
  uint16_t resUnit = RESUNIT_INCH, nExtra = 0, sfmt = SAMPLEFORMAT_UINT;
  uint16_t* extra = nullptr;
  float xres = 0, yres = 0;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
  // The defaulted getters supply the TIFF default for a missing tag, such as 1 bit and 1 sample.
  // Photometric has no default and is guessed from the sample count below.
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &comp);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &sfmt);
  TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &nExtra, &extra);
  if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photo)) photo = spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &resUnit);
  TIOParams& p = job.p;
  p.Width = p.OriginalWidth = int(w);
  p.Height = p.OriginalHeight = int(h);
  p.BitsPerSample = bps;
  p.SamplesPerPixel = spp;
  p.TIFF_Compression = compressionOf(comp);
  p.TIFF_ImageDescription = getString(t, TIFFTAG_IMAGEDESCRIPTION);
  p.TIFF_DocumentName = getString(t, TIFFTAG_DOCUMENTNAME);
  p.TIFF_PageName = getString(t, TIFFTAG_PAGENAME);
  // Only the first extra sample can be alpha. One of unspecified meaning does not count, so an RGB
  // page with such a fourth sample fails the spp test below and goes to the RGBA reader.
  bool alphaExtra = nExtra > 0 && extra && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
  p.HasAlpha = alphaExtra;
  // The limits keep the conversion to int in range and also reject NaN. Without usable values the
  // DPI fields keep what they had.
  if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(t, TIFFTAG_YRESOLUTION, &yres) && xres > 0 && yres > 0 &&
      xres < 1e6f && yres < 1e6f) {
    // Dots per centimetre become dots per inch: 118.11 * 2.54 = 299.9994, and adding 0.5 before
    // truncating gives 300.
    double f = resUnit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    if (resUnit != RESUNIT_NONE) { p.DpiX = int(xres * f + 0.5); p.DpiY = int(yres * f + 0.5); }
  }
  // The size is checked before any memory is reserved for the picture. A request for parameters
  // only ends after this check, with no pixels decoded.
  if (!CheckSize(job, w, h)) return false;
  if (job.paramsOnly) return true;

  // Lets the JPEG codec convert to RGB, so the page can take the direct way. This must come before
  // TIFFScanlineSize, because the colour mode changes the row size.
  if (comp == COMPRESSION_JPEG && photo == PHOTOMETRIC_YCBCR) {
    TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    photo = PHOTOMETRIC_RGB;
  }
  bool grey = photo == PHOTOMETRIC_MINISBLACK || photo == PHOTOMETRIC_MINISWHITE;
  // The direct way needs untiled, unsigned samples interleaved in one plane (with one sample per
  // pixel the plane layout makes no difference), and exactly the colour samples plus an optional
  // alpha.
  bool simple = !TIFFIsTiled(t) && sfmt == SAMPLEFORMAT_UINT && (planar == PLANARCONFIG_CONTIG || spp == 1) &&
                ((grey && spp == 1 + (alphaExtra ? 1 : 0) && (bps == 1 || bps == 8)) ||
                 (photo == PHOTOMETRIC_RGB && spp == 3 + (alphaExtra ? 1 : 0) && (bps == 8 || bps == 16)));
  // With alpha, the grey and alpha bits alternate within each byte, so the row cannot be copied as
  // a packed 1-bit row.
  if (simple && bps == 1 && alphaExtra) simple = false;
  if (simple) {
    TIEPixelFormat pf = bps == 1 ? ie1g : grey ? ie8g : bps == 16 ? ie48RGB : ie24RGB;
    if (!AllocateBitmap(job, bmp, int(w), int(h), pf)) return false;
    if (alphaExtra) bmp.EnsureAlphaChannel();
    tmsize_t sl = TIFFScanlineSize(t);
    // The fewest bytes the loops below read from a row: 100 pixels of 16-bit RGB need 100 * 3 * 2
    // = 600. A shorter libtiff row is refused, as the loops would run past buf.
    size_t need = size_t(w) * spp * (bps == 16 ? 2 : 1);
    if (bps == 1) need = size_t(bmp.RowLen());
    if (sl <= 0 || size_t(sl) < need) return job.fail(QStringLiteral("Bad TIFF file: inconsistent row size."));
    buf.assign(size_t(sl), 0);
    bool assoc = alphaExtra && extra[0] == EXTRASAMPLE_ASSOCALPHA;
    for (uint32_t y = 0; y < h; ++y) {
      if (TIFFReadScanline(t, buf.data(), y, 0) < 0) return job.fail(QStringLiteral("Bad TIFF file: %1").arg(LastTIFFError()));
      uint8_t* d = bmp.ScanLine(int(y));
      uint8_t* a = alphaExtra ? bmp.AlphaScanLine(int(y)) : nullptr;
      const uint8_t* s = buf.data();
      if (pf == ie1g) {
        // The bitmap holds 1 as white, so a page where 0 is white is inverted, padding bits
        // included. That is why the padding is cleared afterwards.
        for (int i = 0; i < bmp.RowLen(); ++i) d[i] = photo == PHOTOMETRIC_MINISWHITE ? uint8_t(~s[i]) : s[i];
        // For w = 10 in a 2-byte row, pad is 6 and the mask 0xC0, which keeps the two used bits of
        // the last byte.
        int pad = bmp.RowLen() * 8 - int(w);  // keep the unused low bits clear
        if (pad > 0) d[bmp.RowLen() - 1] &= uint8_t(0xFF << pad);
      } else if (pf == ie8g) {
        for (uint32_t x = 0; x < w; ++x) {
          uint8_t v = s[spp * x];
          d[x] = photo == PHOTOMETRIC_MINISWHITE ? uint8_t(255 - v) : v;
          if (a) a[x] = s[spp * x + 1];
        }
      } else if (pf == ie24RGB) {
        for (uint32_t x = 0; x < w; ++x) {
          const uint8_t* q = s + spp * x;
          int al = a ? q[3] : 255;
          // Colour 100 with alpha 128 becomes 100 * 255 / 128 = 199. Alpha 0 would divide by zero
          // and 255 changes nothing, so both are copied as they are; min catches a colour larger
          // than its alpha.
          if (assoc && al > 0 && al < 255) {  // premultiplied: undo it
            d[3 * x] = uint8_t(std::min(255, q[2] * 255 / al));
            d[3 * x + 1] = uint8_t(std::min(255, q[1] * 255 / al));
            d[3 * x + 2] = uint8_t(std::min(255, q[0] * 255 / al));
          } else {
            d[3 * x] = q[2]; d[3 * x + 1] = q[1]; d[3 * x + 2] = q[0];
          }
          if (a) a[x] = uint8_t(al);
        }
      } else {
        // libtiff has already put the samples into the machine's byte order. The bitmap's alpha
        // has 8 bits, so only the high byte is kept: 0x80FF becomes 0x80.
        auto* dd = reinterpret_cast<uint16_t*>(d);
        auto* q = reinterpret_cast<const uint16_t*>(s);
        for (uint32_t x = 0; x < w; ++x) {
          dd[3 * x] = q[spp * x + 2]; dd[3 * x + 1] = q[spp * x + 1]; dd[3 * x + 2] = q[spp * x];
          if (a) a[x] = uint8_t(q[spp * x + 3] >> 8);
        }
      }
    }
    return true;
  }
  char emsg[1024] = {0};
  if (!TIFFRGBAImageOK(t, emsg)) return job.fail(QStringLiteral("This kind of TIFF picture is not supported: %1").arg(QString::fromLocal8Bit(emsg)));
  if (!AllocateBitmap(job, bmp, int(w), int(h), ie24RGB)) return false;
  // The raster takes 4 bytes per pixel besides the bitmap, 48 million bytes for 4000 x 3000, so
  // running out of memory is turned into an ordinary failure.
  std::vector<uint32_t> raster;
  try {
    raster.resize(size_t(w) * h);
  } catch (const std::bad_alloc&) {
    return job.fail(QStringLiteral("Not enough memory for a %1 x %2 picture.").arg(w).arg(h));
  }
  // Top-left orientation puts the top row first, matching ScanLine(0); libtiff's default would be
  // bottom-up. The final 0 tells it to go on after a decoding error instead of stopping.
  if (!TIFFReadRGBAImageOriented(t, w, h, raster.data(), ORIENTATION_TOPLEFT, 0))
    return job.fail(QStringLiteral("Bad TIFF file: %1").arg(LastTIFFError()));
  if (alphaExtra) bmp.EnsureAlphaChannel();
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* d = bmp.ScanLine(int(y));
    uint8_t* a = alphaExtra ? bmp.AlphaScanLine(int(y)) : nullptr;
    const uint32_t* s = raster.data() + size_t(y) * w;
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t v = s[x];
      int al = int(TIFFGetA(v));
      int r = int(TIFFGetR(v)), g = int(TIFFGetG(v)), b = int(TIFFGetB(v));
      if (a && al > 0 && al < 255) {  // the RGBA reader premultiplies
        r = std::min(255, r * 255 / al); g = std::min(255, g * 255 / al); b = std::min(255, b * 255 / al);
      }
      d[3 * x] = uint8_t(b); d[3 * x + 1] = uint8_t(g); d[3 * x + 2] = uint8_t(r);
      if (a) a[x] = uint8_t(al);
    }
  }
  return true;
}

}  // namespace

// Opens job.data, selects page ImageIndex (counted from 0, shown from 1 in messages) and lets
// readPage do the work. ImageCount is set even when the page does not exist. job.bmp is replaced
// only after a complete decode, so a failure leaves no half-read picture there.
bool ReadTIFF(ReadJob& job) {
  alignas(8) char store[64];
  TIFF* t = OpenTIFFMemory(job.data, store);
  if (!t) return job.fail(QStringLiteral("Bad TIFF file: %1").arg(LastTIFFError()));
  int count = int(TIFFNumberOfDirectories(t));
  job.p.ImageCount = std::max(1, count);
  int idx = job.p.ImageIndex;
  if (idx < 0 || idx >= count) {
    TIFFClose(t);
    return job.fail(QStringLiteral("The TIFF file has no page %1 (it has %2).").arg(idx + 1).arg(count));
  }
  if (!TIFFSetDirectory(t, tdir_t(idx))) {
    TIFFClose(t);
    return job.fail(QStringLiteral("Bad TIFF file: page %1 cannot be read.").arg(idx + 1));
  }
  TIEBitmap bmp;
  std::vector<uint8_t> buf;
  bool ok = readPage(t, job, bmp, buf);
  TIFFClose(t);
  if (ok && !job.paramsOnly) job.bmp = std::move(bmp);
  return ok;
}

// Writes one picture as the current directory of t (the caller writes the directory).
bool WriteTIFFPage(TIFF* t, const TIEBitmap& src, const TIOParams& p, QString& err) {
  TIEBitmap conv;
  const TIEBitmap* b = &src;
  // Alpha is dropped for 1-bit pictures. It is decided before the compression, because the choice
  // of JPEG depends on it.
  bool alpha = b->HasAlphaChannel() && b->PixelFormat() != ie1g;
  TIOTIFFCompression c = p.TIFF_Compression;
  // The fax codecs encode only 1-bit pictures, and JPEG here takes neither 1-bit nor alpha. Such
  // combinations become LZW, which loses nothing.
  if ((c == ioTIFF_G4FAX || c == ioTIFF_G3FAX2D) && b->PixelFormat() != ie1g) c = ioTIFF_LZW;
  if (c == ioTIFF_JPEG && (b->PixelFormat() == ie1g || alpha)) c = ioTIFF_LZW;
  // JPEG is written with 8 bits per sample, so a 48-bit picture is reduced in a copy and src stays
  // as it is.
  if (c == ioTIFF_JPEG && b->PixelFormat() == ie48RGB) {
    conv = *b;
    conv.ConvertTo(ie24RGB);
    b = &conv;
  }
  int bps = b->PixelFormat() == ie1g ? 1 : b->PixelFormat() == ie48RGB ? 16 : 8;
  int colour = b->PixelFormat() == ie24RGB || b->PixelFormat() == ie48RGB;
  int spp = (colour ? 3 : 1) + (alpha ? 1 : 0);
  uint16_t comp = c == ioTIFF_LZW ? COMPRESSION_LZW : c == ioTIFF_PACKBITS ? COMPRESSION_PACKBITS
                : c == ioTIFF_ZIP ? COMPRESSION_ADOBE_DEFLATE : c == ioTIFF_JPEG ? COMPRESSION_JPEG
                : c == ioTIFF_G4FAX ? COMPRESSION_CCITTFAX4 : c == ioTIFF_G3FAX2D ? COMPRESSION_CCITTFAX3
                : COMPRESSION_NONE;
  // The tags have to be set before the first row, and the compression before the tags that belong
  // to a codec, such as JPEG quality, predictor and Group 3 options; libtiff does not know those
  // until the codec is chosen.
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(b->Width()));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(b->Height()));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(bps));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spp));
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, comp);
  if (comp == COMPRESSION_JPEG && colour) {
    // The file stores YCbCr, while the colour mode lets the rows below be handed over as RGB for
    // the codec to convert.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_JPEGQUALITY, std::clamp(p.TIFF_JPEGQuality, 1, 100));
    TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  } else {
    if (comp == COMPRESSION_JPEG) TIFFSetField(t, TIFFTAG_JPEGQUALITY, std::clamp(p.TIFF_JPEGQuality, 1, 100));
    // Only the fax compressions store 0 as white, their usual convention. Other 1-bit and grey
    // pictures store 0 as black, as the bitmap does.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, colour ? PHOTOMETRIC_RGB : (bps == 1 && comp != COMPRESSION_NONE && comp != COMPRESSION_LZW &&
                                                                     comp != COMPRESSION_PACKBITS && comp != COMPRESSION_ADOBE_DEFLATE)
                                                       ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
  }
  uint16_t photo = 0;
  TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photo);
  // Storing differences between neighbouring samples helps LZW and Deflate on continuous tones. It
  // works on whole samples, hence not for 1-bit rows.
  if ((comp == COMPRESSION_LZW || comp == COMPRESSION_ADOBE_DEFLATE) && bps >= 8) TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  if (comp == COMPRESSION_CCITTFAX3) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
  if (alpha) {
    uint16_t ex = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &ex);
  }
  TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(t, TIFFTAG_XRESOLUTION, float(std::max(1, p.DpiX)));
  TIFFSetField(t, TIFFTAG_YRESOLUTION, float(std::max(1, p.DpiY)));
  if (!p.TIFF_ImageDescription.isEmpty()) TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, p.TIFF_ImageDescription.toUtf8().constData());
  if (!p.TIFF_DocumentName.isEmpty()) TIFFSetField(t, TIFFTAG_DOCUMENTNAME, p.TIFF_DocumentName.toUtf8().constData());
  if (!p.TIFF_PageName.isEmpty()) TIFFSetField(t, TIFFTAG_PAGENAME, p.TIFF_PageName.toUtf8().constData());
  // JPEG strips must hold whole blocks, up to 16 rows with subsampled colour. A default of 21 rows
  // becomes 16, and one of 5 is raised to 16. The default depends on the row size, so it is asked
  // for after the size and sample tags.
  uint32_t rps = comp == COMPRESSION_JPEG ? 16 * std::max<uint32_t>(1, TIFFDefaultStripSize(t, 0) / 16) : TIFFDefaultStripSize(t, 0);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rps);
  std::vector<uint8_t> row(size_t(b->Width()) * spp * (bps == 16 ? 2 : 1) + 8);
  int w = b->Width();
  for (int y = 0; y < b->Height(); ++y) {
    const uint8_t* s = b->ScanLine(y);
    const uint8_t* a = alpha ? b->AlphaScanLine(y) : nullptr;
    uint8_t* d = row.data();
    if (bps == 1) {
      memcpy(d, s, size_t(b->RowLen()));
      if (photo == PHOTOMETRIC_MINISWHITE)
        for (int i = 0; i < b->RowLen(); ++i) d[i] = uint8_t(~d[i]);
    } else if (bps == 16) {
      auto* dd = reinterpret_cast<uint16_t*>(d);
      auto* ss = reinterpret_cast<const uint16_t*>(s);
      for (int x = 0; x < w; ++x) {
        dd[spp * x] = ss[3 * x + 2]; dd[spp * x + 1] = ss[3 * x + 1]; dd[spp * x + 2] = ss[3 * x];
        // Multiplying by 257 spreads 8 bits over 16: 255 becomes 65535 and 128 becomes 0x8080.
        // readPage gets the old value back from the high byte.
        if (a) dd[spp * x + 3] = uint16_t(a[x] * 257);
      }
    } else if (colour) {
      for (int x = 0; x < w; ++x) {
        d[spp * x] = s[3 * x + 2]; d[spp * x + 1] = s[3 * x + 1]; d[spp * x + 2] = s[3 * x];
        if (a) d[spp * x + 3] = a[x];
      }
    } else {
      for (int x = 0; x < w; ++x) {
        d[spp * x] = s[x];
        if (a) d[spp * x + 1] = a[x];
      }
    }
    if (TIFFWriteScanline(t, d, uint32_t(y), 0) < 0) {
      err = QStringLiteral("TIFF writing failed: %1").arg(LastTIFFError());
      return false;
    }
  }
  return true;
}

bool WriteTIFF(WriteJob& job) {
  TIFF* t = OpenTIFFWrite(job.out);
  if (!t) return job.writeFailed(QStringLiteral("TIFF writing failed: %1").arg(LastTIFFError()));
  // The directory is written only after a complete page. TIFFClose may still write, so the sink is
  // checked after it; a message from WriteTIFFPage takes precedence over libtiff's last one.
  bool ok = WriteTIFFPage(t, job.bmp, job.p, job.err) && TIFFWriteDirectory(t);
  TIFFClose(t);
  if (!ok || !job.out.Ok()) return job.writeFailed(job.err.isEmpty() ? QStringLiteral("TIFF writing failed: %1").arg(LastTIFFError()) : job.err);
  return true;
}

}  // namespace ieio
