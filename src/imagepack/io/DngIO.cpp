// DNG writers: the linear DNG of a developed picture and the mosaic DNG of
// sensor samples. Both write the tags raw developers need to develop the file
// without a camera profile: DNG version, unique camera model, colour matrix
// (XYZ to camera, D65), the neutral of the shot and the black and white levels.
#include <QFileInfo>
#include <cmath>

#include "imagepack/io/Codecs.h"
#include "imagepack/io/DngWriter.h"
#include "imagepack/io/TiffPages.h"

namespace ieio {

namespace {

constexpr uint16_t kPhotometricLinearRaw = 34892;
constexpr uint8_t kDngVersion[4] = {1, 4, 0, 0};
// XYZ (D65) to linear sRGB: a camera whose colours are those of sRGB.
constexpr float kXyzToSrgb[9] = {3.2404542f, -1.5371385f, -0.4985314f, -0.9692660f, 1.8760108f,
                                 0.0415560f, 0.0556434f,  -0.2040259f, 1.0572252f};

// The tags both kinds share; false with err set when libtiff refuses one.
bool setCommonTags(TIFF* t, uint32_t w, uint32_t h, const QString& make, const QString& model, int orientation) {
  const QByteArray mk = make.toUtf8(), md = model.toUtf8();
  const QByteArray unique = (make.isEmpty() ? model : make + QLatin1Char(' ') + model).toUtf8();
  const float neutral[3] = {1.f, 1.f, 1.f};
  return TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0) && TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w) &&
         TIFFSetField(t, TIFFTAG_IMAGELENGTH, h) && TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
         TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
         TIFFSetField(t, TIFFTAG_ORIENTATION, uint16_t(std::clamp(orientation, 1, 8))) &&
         TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1u) && TIFFSetField(t, TIFFTAG_MAKE, mk.constData()) &&
         TIFFSetField(t, TIFFTAG_MODEL, md.constData()) && TIFFSetField(t, TIFFTAG_DNGVERSION, kDngVersion) &&
         TIFFSetField(t, TIFFTAG_DNGBACKWARDVERSION, kDngVersion) &&
         TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL, unique.isEmpty() ? "Mervalo" : unique.constData()) &&
         TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, kXyzToSrgb) && TIFFSetField(t, TIFFTAG_CALIBRATIONILLUMINANT1, 21) &&
         TIFFSetField(t, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
}

// Opens the temporary file, lets fill write the directory and commits.
template <class F>
bool writeDng(const QString& path, QString* why, F&& fill) {
  auto refuse = [&](const QString& w) {
    if (why) *why = w;
    return false;
  };
  vcl::TTempTarget target(path);
  if (!target.Valid()) return refuse(target.CreateError());
  {
    vcl::TFileSink out(target.TempPath());
    TIFF* t = OpenTIFFWrite(out);
    if (!t) return refuse(out.Ok() ? LastTIFFError() : out.Error());
    QString err;
    const bool ok = fill(t, err) && TIFFWriteDirectory(t);
    TIFFClose(t);
    if (!out.Close() || !out.Ok()) return refuse(QStringLiteral("Writing failed: %1").arg(out.Error()));
    if (!ok) return refuse(err.isEmpty() ? LastTIFFError() : err);
  }
  QString err;
  if (!target.Commit(&err)) return refuse(QStringLiteral("Writing failed: %1").arg(err));
  return true;
}

}  // namespace

bool WriteDNG(WriteJob& job) {
  // The picture as developed: 8-bit RGB, its values sRGB-encoded; the
  // linearisation table gives each value its linear light (16 bits).
  TIEBitmap rgb = job.bmp;
  if (rgb.PixelFormat() != ie24RGB) rgb.ConvertTo(ie24RGB);
  const int w = rgb.Width(), h = rgb.Height();
  TIFF* t = OpenTIFFWrite(job.out);
  if (!t) return job.writeFailed(LastTIFFError());
  uint16_t table[256];
  for (int v = 0; v < 256; ++v) {
    const double c = v / 255.0;
    const double lin = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    table[v] = uint16_t(std::lround(lin * 65535.0));
  }
  const uint32_t white = 65535;
  // The camera's name as the raw reader gave it ("make model"): its first
  // word becomes the make, so that readers name the camera alike again.
  const QString camera = job.p.RAW_Camera.trimmed();
  const QString make = camera.section(QLatin1Char(' '), 0, 0);
  const QString model = camera.section(QLatin1Char(' '), 1).trimmed();
  bool ok = setCommonTags(t, uint32_t(w), uint32_t(h), make, model.isEmpty() ? camera : model, 1) &&
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, kPhotometricLinearRaw) && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3) &&
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(t, TIFFTAG_LINEARIZATIONTABLE, 256, table) &&
            TIFFSetField(t, TIFFTAG_WHITELEVEL, 1, &white);
  std::vector<uint8_t> row(size_t(w) * 3);
  for (int y = 0; ok && y < h; ++y) {
    const uint8_t* s = rgb.ScanLine(y);
    for (int x = 0; x < w; ++x) {  // stored blue, green, red
      row[size_t(3 * x)] = s[3 * x + 2];
      row[size_t(3 * x + 1)] = s[3 * x + 1];
      row[size_t(3 * x + 2)] = s[3 * x];
    }
    ok = TIFFWriteScanline(t, row.data(), uint32_t(y), 0) >= 0;
  }
  ok = ok && TIFFWriteDirectory(t);
  TIFFClose(t);
  if (!ok) return job.writeFailed(LastTIFFError());
  return true;
}

}  // namespace ieio

bool IEWriteMosaicDNG(const QString& path, const TIEMosaicDNG& m, QString* why) {
  if (m.width < 2 || m.height < 2 || m.width > 65534 || m.height > 65534 || m.width % 2 || m.height % 2 ||
      m.samples.size() != size_t(m.width) * size_t(m.height) || m.whiteLevel < 1 || m.whiteLevel > 65535) {
    if (why) *why = QStringLiteral("The mosaic has no valid size or level.");
    return false;
  }
  return ieio::writeDng(path, why, [&](TIFF* t, QString& err) {
    const uint16_t dim[2] = {2, 2};
    const uint8_t pattern[4] = {0, 1, 1, 2};  // red, green / green, blue
    const uint32_t white = uint32_t(m.whiteLevel);
    if (!ieio::setCommonTags(t, uint32_t(m.width), uint32_t(m.height), m.make, m.model, m.orientation) ||
        !TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA) || !TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1) ||
        !TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16) || !TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, dim) ||
        !TIFFSetField(t, TIFFTAG_CFAPATTERN, 4, pattern) || !TIFFSetField(t, TIFFTAG_WHITELEVEL, 1, &white)) {
      err = ieio::LastTIFFError();
      return false;
    }
    std::vector<uint16_t> row(size_t(m.width));
    for (int y = 0; y < m.height; ++y) {
      std::copy_n(m.samples.begin() + ptrdiff_t(size_t(y) * size_t(m.width)), m.width, row.begin());
      if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) < 0) return false;
    }
    return true;
  });
}
