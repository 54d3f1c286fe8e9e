/*
 * Reads a whole JPEG into memory, turns its coded blocks with TurboJPEG, writes the result to a
 * temporary file, has Exiv2 correct the EXIF there, and only then commits it to the target. The
 * order matters: the EXIF step needs the finished file on disk and the size read back from the
 * turned data. A failing step puts its text in the result's error and returns, so ok becomes true
 * only after the commit.
 */
#include "imagepack/io/JpegTransform.h"

#include <QByteArray>
#include <exiv2/exiv2.hpp>
#include <turbojpeg.h>

#include <memory>

#include "vcl/AtomicFile.h"

namespace ieio {

namespace {

// Frees the handle on every return path. h is null when tjInitTransform fails, so it must be
// tested before use.
struct TjHandle {
  tjhandle h = tjInitTransform();
  ~TjHandle() {
    if (h) tjDestroy(h);
  }
};

QString tjError(tjhandle h) { return QString::fromLocal8Bit(tjGetErrorStr2(h)); }

// The EXIF of the turned file: no thumbnail, pixel dimensions as the picture's.
QString fixExif(const QString& path, int width, int height) {
  // An empty string means success, also for a file without EXIF, which is left unwritten.
  try {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path.toStdString());
    if (!image.get()) return QString();
    image->readMetadata();
    Exiv2::ExifData& ed = image->exifData();
    if (ed.empty()) return QString();
    Exiv2::ExifThumb(ed).erase();
    for (const char* key : {"Exif.Photo.PixelXDimension", "Exif.Photo.PixelYDimension"}) {
      auto it = ed.findKey(Exiv2::ExifKey(key));
      if (it != ed.end()) ed.erase(it);
    }
    ed["Exif.Photo.PixelXDimension"] = uint32_t(width);
    ed["Exif.Photo.PixelYDimension"] = uint32_t(height);
    image->writeMetadata();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  }
  return QString();
}

}  // namespace

TJpegTransformResult JpegLosslessTransform(const QString& source, const QString& target, TJpegTurn turn,
                                           qint64 maxBytes) {
  TJpegTransformResult r;
  QByteArray data;
  if (!vcl::ReadRegularFile(source, maxBytes, &data, &r.error)) return r;
  TjHandle tj;
  if (!tj.h) {
    r.error = QStringLiteral("The JPEG transform could not start.");
    return r;
  }
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
  if (tjDecompressHeader3(tj.h, in, static_cast<unsigned long>(data.size()), &w, &h, &subsamp, &colorspace) != 0) {
    r.error = QStringLiteral("%1 is not a readable JPEG file: %2").arg(source, tjError(tj.h));
    return r;
  }
  tjtransform t{};
  // TurboJPEG counts angles clockwise, so a left turn is 270 degrees.
  t.op = turn == TJpegTurn::Right90 ? TJXOP_ROT90 : turn == TJpegTurn::Left90 ? TJXOP_ROT270 : TJXOP_ROT180;
  const bool quarter = turn != TJpegTurn::Half;
  // A size that is a whole number of blocks turns perfectly; otherwise the
  // partial edge blocks are dropped rather than coded again.
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  t.options = TJXOPT_PERFECT;
  // TJXOPT_PERFECT makes the call fail on partial edge blocks. Whatever the cause, a failure leads
  // to the trimming retry, and only the retry's error is reported.
  if (tjTransform(tj.h, in, static_cast<unsigned long>(data.size()), 1, &out, &outSize, &t, 0) != 0) {
    if (out) tjFree(out);
    out = nullptr;
    outSize = 0;
    t.options = TJXOPT_TRIM;
    if (tjTransform(tj.h, in, static_cast<unsigned long>(data.size()), 1, &out, &outSize, &t, 0) != 0) {
      if (out) tjFree(out);
      r.error = QStringLiteral("%1 could not be turned: %2").arg(source, tjError(tj.h));
      return r;
    }
  }
  const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(out, [](unsigned char* p) { tjFree(p); });
  int ow = 0, oh = 0;
  if (tjDecompressHeader3(tj.h, out, outSize, &ow, &oh, &subsamp, &colorspace) != 0) {
    r.error = QStringLiteral("%1 could not be turned: %2").arg(source, tjError(tj.h));
    return r;
  }
  r.width = ow;
  r.height = oh;
  // A quarter turn swaps the sides, so the result's width is compared with the source's height. If
  // an 800 x 1003 source comes back as 992 x 800, lostColumns is 1003 - 992 = 11 and lostRows is
  // 0.
  r.lostColumns = (quarter ? h : w) - ow;
  r.lostRows = (quarter ? w : h) - oh;

  vcl::TTempTarget file(target);
  if (!file.Valid()) {
    r.error = file.CreateError();
    return r;
  }
  {
    vcl::TFileSink sink(file.TempPath());
    sink.Write(reinterpret_cast<const char*>(out), qint64(outSize));
    // The sink has to be closed before fixExif opens the same path.
    if (!sink.Close()) {
      r.error = QStringLiteral("Writing %1 failed: %2").arg(target, sink.Error());
      return r;
    }
  }
  const QString exifError = fixExif(file.TempPath(), ow, oh);
  if (!exifError.isEmpty()) {
    r.error = QStringLiteral("The EXIF data of %1 could not be written: %2").arg(target, exifError);
    return r;
  }
  if (!file.Commit(&r.error)) return r;
  r.ok = true;
  return r;
}

}  // namespace ieio
