// Camera raw files through LibRaw with the developer's settings of the
// editor: white balance (camera or automatic), quick (bilinear)
// interpolation, four-colour RGB, automatic brightness, brightness, gamma
// and output colour space.
#include <libraw/libraw.h>

#include <memory>

#include "imagepack/io/Codecs.h"

namespace ieio {

bool IsRawBuffer(const QByteArray& d) {
  auto has = [&](int at, const char* m, int n) { return d.size() >= at + n && memcmp(d.constData() + at, m, size_t(n)) == 0; };
  return has(0, "FUJIFILMCCD-RAW", 15) || has(0, "IIRO", 4) || has(0, "IIRS", 4) || has(0, "MMOR", 4) ||
         has(0, "IIU\0", 4) || has(0, "\0MRM", 4) || has(0, "FOVb", 4) || has(6, "HEAPCCDR", 8) || has(4, "ftypcrx ", 8);
}

bool ReadRAW(ReadJob& job) {
  auto raw = std::make_unique<LibRaw>(0);
  TIOParams& p = job.p;
  int rc = raw->open_buffer(const_cast<char*>(job.data.constData()), size_t(job.size()));
  if (rc != LIBRAW_SUCCESS) return job.fail(QStringLiteral("Bad camera raw file: %1").arg(QString::fromLatin1(libraw_strerror(rc))));
  const auto& sz = raw->imgdata.sizes;
  bool turned = sz.flip == 5 || sz.flip == 6;
  p.Width = p.OriginalWidth = turned ? sz.height : sz.width;
  p.Height = p.OriginalHeight = turned ? sz.width : sz.height;
  p.BitsPerSample = 8;
  p.SamplesPerPixel = 3;
  p.RAW_Camera = QStringLiteral("%1 %2").arg(QString::fromLatin1(raw->imgdata.idata.make), QString::fromLatin1(raw->imgdata.idata.model)).trimmed();
  if (!CheckSize(job, sz.width, sz.height)) return false;
  if (job.paramsOnly) return true;
  auto& o = raw->imgdata.params;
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
  rc = raw->unpack();
  if (rc == LIBRAW_SUCCESS) rc = raw->dcraw_process();
  if (rc != LIBRAW_SUCCESS) return job.fail(QStringLiteral("The camera raw file cannot be developed: %1").arg(QString::fromLatin1(libraw_strerror(rc))));
  int err = 0;
  libraw_processed_image_t* img = raw->dcraw_make_mem_image(&err);
  if (!img) return job.fail(QStringLiteral("The camera raw file cannot be developed: %1").arg(QString::fromLatin1(libraw_strerror(err))));
  std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> guard(img, LibRaw::dcraw_clear_mem);
  if (img->type != LIBRAW_IMAGE_BITMAP || img->bits != 8 || (img->colors != 3 && img->colors != 1))
    return job.fail(QStringLiteral("The camera raw file gave an unexpected picture."));
  TIEBitmap bmp;
  if (!AllocateBitmap(job, bmp, img->width, img->height, img->colors == 1 ? ie8g : ie24RGB)) return false;
  for (int y = 0; y < img->height; ++y) {
    const uint8_t* s = img->data + size_t(y) * img->width * img->colors;
    uint8_t* d = bmp.ScanLine(y);
    if (img->colors == 1) memcpy(d, s, img->width);
    else for (int x = 0; x < img->width; ++x) { d[3 * x] = s[3 * x + 2]; d[3 * x + 1] = s[3 * x + 1]; d[3 * x + 2] = s[3 * x]; }
  }
  p.Width = bmp.Width();
  p.Height = bmp.Height();
  job.bmp = std::move(bmp);
  return true;
}

}  // namespace ieio
