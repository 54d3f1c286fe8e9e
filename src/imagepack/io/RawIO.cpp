// Camera raw files through LibRaw with the developer's settings of the
// editor: white balance (camera or automatic), quick (bilinear)
// interpolation, four-colour RGB, automatic brightness, brightness, gamma
// and output colour space.
#include <libraw/libraw.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>

#include "imagepack/io/Codecs.h"
#include "imagepack/io/RawParams.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/AtomicFile.h"

namespace ieio {

bool IsRawBuffer(const QByteArray& d) {
  auto has = [&](int at, const char* m, int n) { return d.size() >= at + n && memcmp(d.constData() + at, m, size_t(n)) == 0; };
  return has(0, "FUJIFILMCCD-RAW", 15) || has(0, "IIRO", 4) || has(0, "IIRS", 4) || has(0, "MMOR", 4) ||
         has(0, "IIU\0", 4) || has(0, "\0MRM", 4) || has(0, "FOVb", 4) || has(6, "HEAPCCDR", 8) || has(4, "ftypcrx ", 8);
}

bool ParseRawExtraParams(const QString& text, TRawExtraParams& out, QString* why) {
  auto refuse = [&](const QString& w) {
    if (why) *why = w;
    return false;
  };
  // A number as the option text writes it: digits with an optional '.'
  // fraction (no sign, no exponent, no locale's comma).
  auto number = [](const QString& t, double& v) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,6}(\\.[0-9]{1,9})?$"));
    if (!re.match(t).hasMatch()) return false;
    bool ok = false;
    v = t.toDouble(&ok);
    return ok && std::isfinite(v);
  };
  TRawExtraParams r;
  const QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < tokens.size(); ++i) {
    const QString& opt = tokens[i];
    if (opt == QLatin1String("-C")) {
      if (r.hasAberration) return refuse(QStringLiteral("The option -C is given twice."));
      double red = 0, blue = 0;
      if (i + 1 >= tokens.size() || i + 2 >= tokens.size() || !number(tokens[i + 1], red) || !number(tokens[i + 2], blue))
        return refuse(QStringLiteral("The option -C needs two scales."));
      if (red < 0.5 || red > 2 || blue < 0.5 || blue > 2)
        return refuse(QStringLiteral("The scales of -C must lie between 0.5 and 2."));
      r.hasAberration = true;
      r.redScale = red;
      r.blueScale = blue;
      i += 2;
    } else if (opt == QLatin1String("-n")) {
      if (r.hasNoise) return refuse(QStringLiteral("The option -n is given twice."));
      double n = 0;
      if (i + 1 >= tokens.size() || !number(tokens[i + 1], n)) return refuse(QStringLiteral("The option -n needs a threshold."));
      if (n > 1000) return refuse(QStringLiteral("The threshold of -n must lie between 0 and 1000."));
      r.hasNoise = true;
      r.noise = n;
      i += 1;
    } else {
      return refuse(QStringLiteral("Unknown raw option \"%1\".").arg(opt.left(40)));
    }
  }
  out = r;
  return true;
}

bool ApplyRawParams(const TIOParams& p, libraw_output_params_t& o, QString* why) {
  TRawExtraParams extra;
  if (!ParseRawExtraParams(p.RAW_ExtraParams, extra, why)) return false;
  o.use_camera_wb = p.RAW_CameraWB ? 1 : 0;
  o.use_auto_wb = p.RAW_AutoWB ? 1 : 0;
  o.user_qual = p.RAW_QuickInterpolate ? 0 : 3;  // bilinear or AHD
  o.four_color_rgb = p.RAW_FourColorRGB ? 1 : 0;
  o.no_auto_bright = p.RAW_AutoBright ? 0 : 1;
  o.bright = float(p.RAW_Bright > 0 ? p.RAW_Bright : 1.0);
  if (p.RAW_Gamma > 0) o.gamm[0] = 1.0 / p.RAW_Gamma;
  // Automatic colour adjustment: let LibRaw lower the saturation point to
  // what the picture really reaches, which removes the magenta cast of
  // clipped highlights.
  o.adjust_maximum_thr = p.RAW_AutoAdjustColors ? 0.75f : 0.0f;
  o.output_color = std::clamp(p.RAW_OutputColor, 0, 5);
  o.output_bps = 8;
  o.half_size = p.RAW_HalfSize ? 1 : 0;
  // The flip is applied by the caller when asked (RAW_Unturned) or here.
  o.user_flip = p.RAW_Unturned ? 0 : -1;
  // As dcraw's -C: the engine divides by the scale the user gives.
  o.aber[0] = extra.hasAberration ? 1.0 / extra.redScale : 1.0;
  o.aber[2] = extra.hasAberration ? 1.0 / extra.blueScale : 1.0;
  o.threshold = extra.hasNoise ? float(extra.noise) : 0.0f;
  return true;
}

int OrientationOfRawFlip(int flip) {
  // LibRaw's flip codes (bit 0 mirror, bit 1 upside down, bit 2 transposed)
  // against the EXIF codes that describe the same turn.
  static const int kExif[8] = {1, 2, 4, 3, 5, 8, 6, 7};
  return flip >= 0 && flip < 8 ? kExif[flip] : 1;
}

QString RawCancelledText() { return QStringLiteral("The development was cancelled."); }

namespace {
int progressHook(void* data, enum LibRaw_progress, int, int) {
  const auto* cancel = static_cast<const std::function<bool()>*>(data);
  return (*cancel)() ? 1 : 0;
}
}  // namespace

bool ReadRAW(ReadJob& job) {
  auto raw = std::make_unique<LibRaw>(0);
  TIOParams& p = job.p;
  QString why;
  // A refused option text loads nothing, not even the file's head.
  if (!ApplyRawParams(p, raw->imgdata.params, &why)) return job.fail(QStringLiteral("Bad raw options: %1").arg(why));
  if (p.RAW_Cancel) raw->set_progress_handler(progressHook, &p.RAW_Cancel);
  int rc = raw->open_buffer(const_cast<char*>(job.data.constData()), size_t(job.size()));
  if (rc != LIBRAW_SUCCESS) return job.fail(QStringLiteral("Bad camera raw file: %1").arg(QString::fromLatin1(libraw_strerror(rc))));
  const auto& sz = raw->imgdata.sizes;
  p.RAW_Orientation = OrientationOfRawFlip(sz.flip);
  bool turned = !p.RAW_Unturned && (sz.flip == 5 || sz.flip == 6);
  p.Width = p.OriginalWidth = turned ? sz.height : sz.width;
  p.Height = p.OriginalHeight = turned ? sz.width : sz.height;
  p.BitsPerSample = 8;
  p.SamplesPerPixel = 3;
  p.RAW_Camera = QStringLiteral("%1 %2").arg(QString::fromLatin1(raw->imgdata.idata.make), QString::fromLatin1(raw->imgdata.idata.model)).trimmed();
  if (!CheckSize(job, sz.width, sz.height)) return false;
  if (job.paramsOnly) return true;
  rc = raw->unpack();
  if (rc == LIBRAW_SUCCESS) rc = raw->dcraw_process();
  if (rc == LIBRAW_CANCELLED_BY_CALLBACK) return job.fail(RawCancelledText());
  if (rc != LIBRAW_SUCCESS) return job.fail(QStringLiteral("The camera raw file cannot be developed: %1").arg(QString::fromLatin1(libraw_strerror(rc))));
  // LibRaw writes its 8-bit output straight into the picture, in our
  // blue-green-red order: no intermediate copy of the developed picture.
  int w = 0, h = 0, colors = 0, bps = 0;
  raw->get_mem_image_format(&w, &h, &colors, &bps);
  if (bps != 8 || (colors != 3 && colors != 1)) return job.fail(QStringLiteral("The camera raw file gave an unexpected picture."));
  if (!CheckSize(job, w, h)) return false;
  TIEBitmap bmp;
  if (!AllocateBitmap(job, bmp, w, h, colors == 1 ? ie8g : ie24RGB, TPixels::Overwritten)) return false;
  rc = raw->copy_mem_image(bmp.Bits(), bmp.RowLen(), colors == 3 ? 1 : 0);
  if (rc != LIBRAW_SUCCESS) return job.fail(QStringLiteral("The camera raw file cannot be developed: %1").arg(QString::fromLatin1(libraw_strerror(rc))));
  p.Width = bmp.Width();
  p.Height = bmp.Height();
  job.bmp = std::move(bmp);
  return true;
}

TIEBitmap IERawThumbnail(const QString& path, int w, int h, QString* why) {
  auto refuse = [&](const QString& t) {
    if (why) *why = t;
    return TIEBitmap();
  };
  if (w < 1 || h < 1) return refuse(QStringLiteral("No thumbnail size."));
  if (!vcl::IsRegularFile(path)) return refuse(QStringLiteral("This is not a regular file."));
  auto fit = [&](const QImage& img) {
    return TIEBitmap::FromQImage(img.width() > w || img.height() > h
                                     ? img.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     : img);
  };
  {
    auto raw = std::make_unique<LibRaw>(0);
    if (raw->open_file(QFile::encodeName(path).constData()) == LIBRAW_SUCCESS && raw->unpack_thumb() == LIBRAW_SUCCESS) {
      const auto& t = raw->imgdata.thumbnail;
      constexpr unsigned kMaxThumbBytes = 32u << 20;
      if (t.tformat == LIBRAW_THUMBNAIL_JPEG && t.thumb && t.tlength > 0 && t.tlength <= kMaxThumbBytes) {
        QImage img = QImage::fromData(reinterpret_cast<const uchar*>(t.thumb), int(t.tlength), "JPEG");
        if (!img.isNull()) {
          TIEBitmap b = fit(img);
          IEAdjustOrientation(b, OrientationOfRawFlip(raw->imgdata.sizes.flip));
          return b;
        }
      }
    }
  }
  TImageEnIO io;
  io.Params().RAW_HalfSize = true;
  io.Params().RAW_QuickInterpolate = true;
  if (!io.LoadFromFile(path)) return refuse(io.LastError());
  return fit(io.IEBitmap()->ToQImage());
}

}  // namespace ieio
