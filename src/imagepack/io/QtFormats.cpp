// BMP, PBM/PGM/PPM, ICO (and SVG, read) through Qt's image readers and writers, which
// cover every variant of these formats and are fuzzed upstream; the size is
// checked from the header before any pixel is decoded.
#include <vector>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "imagepack/io/Codecs.h"
#include "imagepack/io/TImageEnIO.h"

namespace ieio {
namespace {

// Converts between files and the program's bitmaps with QImage as the step between. Reading goes
// through readQt, which checks index and size, decodes, and lets fromQt choose the smallest
// fitting pixel format; a two-colour image becomes 1-bit only if its palette is exactly black and
// white, in either order. Writing goes through toQt or a direct conversion into writeQt, which
// adds the resolution. Colour PPM output bypasses Qt and streams its rows to job.out.
bool isBlackWhite(const QImage& img) {
  if (img.colorCount() != 2) return false;
  QRgb a = img.color(0), b = img.color(1);
  return (a == qRgb(0, 0, 0) && b == qRgb(255, 255, 255)) || (a == qRgb(255, 255, 255) && b == qRgb(0, 0, 0));
}

// Tries the narrowest format first: 1-bit, then 8-bit grey, then whatever FromQImage gives. A mono
// image with other colours falls through to the later cases.
TIEBitmap fromQt(const QImage& img) {
  if (img.format() == QImage::Format_Mono && isBlackWhite(img)) {
    TIEBitmap out(img.width(), img.height(), ie1g);
    // A set bit must mean white in the result, so the bits are flipped when palette entry 0 is
    // white.
    bool inverted = img.color(0) == qRgb(255, 255, 255);
    for (int y = 0; y < img.height(); ++y) {
      const uchar* s = img.constScanLine(y);
      uint8_t* d = out.ScanLine(y);
      for (int i = 0; i < out.RowLen(); ++i) d[i] = inverted ? uint8_t(~s[i]) : s[i];
      int pad = out.RowLen() * 8 - img.width();
      // Clears the bits after the last pixel, which flipping may have set: with 10 pixels in a
      // 2-byte row, pad is 6 and the mask is 0xC0.
      if (pad > 0) d[out.RowLen() - 1] &= uint8_t(0xFF << pad);
    }
    return out;
  }
  if (!img.hasAlphaChannel() && img.isGrayscale()) {
    QImage g = img.convertToFormat(QImage::Format_Grayscale8);
    TIEBitmap out(g.width(), g.height(), ie8g);
    // Copied row by row because QImage pads its rows to 4 bytes, so the two row lengths can
    // differ.
    for (int y = 0; y < g.height(); ++y) memcpy(out.ScanLine(y), g.constScanLine(y), size_t(g.width()));
    return out;
  }
  TIEBitmap out = TIEBitmap::FromQImage(img);
  if (out.HasAlphaChannel() && out.IsAlphaOpaque()) out.RemoveAlphaChannel();
  return out;
}

QImage toQt(const TIEBitmap& b) {
  if (b.PixelFormat() == ie1g) {
    QImage img(b.Width(), b.Height(), QImage::Format_Mono);
    img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < b.Height(); ++y) memcpy(img.scanLine(y), b.ScanLine(y), size_t(b.RowLen()));
    return img;
  }
  // Grey with alpha does not take this path, as Format_Grayscale8 has no room for alpha; it is
  // converted to 24-bit below.
  if (b.PixelFormat() == ie8g && !b.HasAlphaChannel()) {
    QImage img(b.Width(), b.Height(), QImage::Format_Grayscale8);
    for (int y = 0; y < b.Height(); ++y) memcpy(img.scanLine(y), b.ScanLine(y), size_t(b.Width()));
    return img;
  }
  TIEBitmap c = b;
  if (c.PixelFormat() != ie24RGB) c.ConvertTo(ie24RGB);
  return c.ToQImage();
}

// format selects Qt's reader and name appears only in messages. The order matters: choose the
// picture, check its size, stop if only parameters are wanted, then decode.
bool readQt(ReadJob& job, const char* format, const char* name) {
  QBuffer buf;
  buf.setData(job.data);
  buf.open(QIODevice::ReadOnly);
  QImageReader r(&buf, format);
  // Keeps the decoded picture in the same orientation as the size checked below.
  r.setAutoTransform(false);
  // The limit is in megabytes at 4 bytes per pixel: 268435456 pixels would give 1024.
  r.setAllocationLimit(int(TImageEnIO::MaxPixels * 4 / (1024 * 1024)));
  // Qt gives 0 when a format cannot tell its count; such a file is treated as holding one picture.
  int count = std::max(1, r.imageCount());
  job.p.ImageCount = count;
  int idx = job.p.ImageIndex;
  if (idx < 0 || idx >= count) return job.fail(QStringLiteral("The file has no picture %1 (it has %2).").arg(idx + 1).arg(count));
  // Picture 0 needs no jump, which spares formats that cannot jump at all.
  if (idx > 0 && !r.jumpToImage(idx)) return job.fail(QStringLiteral("Picture %1 of the file cannot be read.").arg(idx + 1));
  // Asked after the jump, since the pictures of an icon file may differ in size.
  QSize sz = r.size();
  if (!sz.isValid()) return job.fail(QStringLiteral("Bad %1 file: the header is damaged or describes no usable picture.").arg(QLatin1String(name)));
  job.p.Width = job.p.OriginalWidth = sz.width();
  job.p.Height = job.p.OriginalHeight = sz.height();
  if (!CheckSize(job, sz.width(), sz.height())) return false;
  if (job.paramsOnly) return true;
  QImage img;
  if (!r.read(&img) || img.isNull()) return job.fail(QStringLiteral("Bad %1 file: %2").arg(QLatin1String(name), r.errorString()));
  // Dots per metre to DPI, rounded: 3780 * 0.0254 = 96.01 gives 96. Without a stored resolution
  // the earlier value stays.
  if (img.dotsPerMeterX() > 0) job.p.DpiX = int(img.dotsPerMeterX() * 0.0254 + 0.5);
  if (img.dotsPerMeterY() > 0) job.p.DpiY = int(img.dotsPerMeterY() * 0.0254 + 0.5);
  job.p.HasAlpha = img.hasAlphaChannel();
  try {
    job.bmp = fromQt(img);
  } catch (const std::bad_alloc&) {
    return job.fail(QStringLiteral("Not enough memory for the picture."));
  }
  // Taken from the converted bitmap, so these describe the result rather than the file's own
  // storage; alpha is not counted as a sample.
  job.p.BitsPerSample = job.bmp.PixelFormat() == ie1g ? 1 : 8;
  job.p.SamplesPerPixel = job.bmp.PixelFormat() == ie24RGB ? 3 : 1;
  return true;
}

bool writeQt(WriteJob& job, QImage img, const char* format, const char* subType = nullptr) {
  // The inverse of the rounding in readQt: 96 DPI gives 3780 and reads back as 96.
  img.setDotsPerMeterX(int(job.p.DpiX / 0.0254 + 0.5));
  img.setDotsPerMeterY(int(job.p.DpiY / 0.0254 + 0.5));
  SinkDevice device(job.out);
  QImageWriter w(&device, format);
  if (subType) w.setSubType(subType);
  // The output keeps its own status, so both it and Qt's result must be good.
  if (!w.write(img) || !job.out.Ok()) return job.writeFailed(QStringLiteral("Writing failed: %1").arg(w.errorString()));
  return true;
}

}  // namespace

bool ReadBMP(ReadJob& job) { return readQt(job, "bmp", "BMP"); }
bool WriteBMP(WriteJob& job) { return writeQt(job, toQt(job.bmp), "bmp"); }

// The digit after 'P' gives the kind: 1 or 4 bitmap, 2 or 5 grey, anything else colour.
bool ReadPXM(ReadJob& job) { return readQt(job, job.data[1] == '1' || job.data[1] == '4' ? "pbm" : job.data[1] == '2' || job.data[1] == '5' ? "pgm" : "ppm", "PNM"); }

bool WritePXM(WriteJob& job) {
  // The extension chooses the kind; ".pxm" and ".pnm" take the picture's own.
  QString ext = job.targetPath.section('.', -1).toLower();
  TIEPixelFormat pf = job.bmp.PixelFormat();
  const char* fmt = ext == "pbm" ? "pbm" : ext == "pgm" ? "pgm" : ext == "ppm" ? "ppm"
                  : pf == ie1g ? "pbm" : pf == ie8g ? "pgm" : "ppm";
  TIEBitmap b = job.bmp;
  // These three kinds have no alpha, so it is dropped from the local bitmap before any conversion.
  b.RemoveAlphaChannel();
  if (QByteArray(fmt) == "pbm" && pf != ie1g) b.ConvertTo(ie1g);
  if (QByteArray(fmt) == "pgm" && pf != ie8g) b.ConvertTo(ie8g);
  if (QByteArray(fmt) == "ppm") {
    // Binary RGB rows straight from the picture: the largest files of this
    // family (developed raw pictures) are not copied twice on their way.
    if (pf != ie24RGB) b.ConvertTo(ie24RGB);
    const int w = b.Width();
    // A 640 x 480 picture gets the header "P6", "640 480", "255" on three lines, with the pixel
    // bytes directly after it.
    if (!job.out.Write(QByteArray("P6\n") + QByteArray::number(w) + ' ' + QByteArray::number(b.Height()) + "\n255\n"))
      return job.writeFailed(QString());
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int y = 0; y < b.Height(); ++y) {
      const uint8_t* s = b.ScanLine(y);
      for (int x = 0; x < w; ++x) {  // stored blue, green, red
        row[size_t(3 * x)] = s[3 * x + 2];
        row[size_t(3 * x + 1)] = s[3 * x + 1];
        row[size_t(3 * x + 2)] = s[3 * x];
      }
      if (!job.out.Write(row.data(), qint64(row.size()))) return job.writeFailed(QString());
    }
    return true;
  }
  return writeQt(job, toQt(b), fmt);
}

// ImageIndex picks one of the icon's pictures, and ImageCount reports how many there are.
bool ReadICO(ReadJob& job) { return readQt(job, "ico", "icon"); }

// Qt's SVG plug-in draws the picture at the size the file gives.
bool ReadSVG(ReadJob& job) { return readQt(job, "svg", "SVG"); }

bool WriteICO(WriteJob& job) {
  // The icon directory stores each side in one byte, with 0 standing for 256, so nothing larger
  // can be described.
  if (job.bmp.Width() > 256 || job.bmp.Height() > 256) return job.fail(QStringLiteral("An icon can be at most 256 x 256 pixels."));
  TIEBitmap b = job.bmp;
  if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
  QImage img = b.ToQImage().convertToFormat(QImage::Format_ARGB32);
  return writeQt(job, img, "ico");
}

}  // namespace ieio
