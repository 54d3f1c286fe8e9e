// PNG through libpng: every colour type and depth read (16-bit colour kept
// as 48-bit), alpha as the separate plane, DPI, background, compression.
#include <png.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/io/Codecs.h"

namespace ieio {
namespace {

struct PngErr {
  char message[256] = {0};
};

void onError(png_structp png, png_const_charp msg) {
  auto* e = static_cast<PngErr*>(png_get_error_ptr(png));
  snprintf(e->message, sizeof e->message, "%s", msg);
  png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

struct MemReader {
  const uint8_t* data;
  size_t size, pos;
};

void readMem(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<MemReader*>(png_get_io_ptr(png));
  if (n > r->size - r->pos) png_error(png, "the file ends too early");
  memcpy(out, r->data + r->pos, n);
  r->pos += n;
}

struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngErr err;
  MemReader src{nullptr, 0, 0};
  png_uint_32 rowsDone = 0;   // complete rows in the bitmap (single-pass files)
  bool partialOk = false;     // a fault now leaves rowsDone usable rows
};

// Converts one decoded row (after libpng's transforms) into the bitmap.
void storeRow(TIEBitmap& bmp, int y, const uint8_t* row, int channels, int depth, bool toBgr48) {
  int w = bmp.Width();
  uint8_t* a = channels == 2 || channels == 4 ? bmp.AlphaScanLine(y) : nullptr;
  if (bmp.PixelFormat() == ie1g || (channels == 3 && depth == 8)) {
    memcpy(bmp.ScanLine(y), row, size_t(bmp.RowLen()));
    return;
  }
  if (toBgr48) {  // 16-bit colour, words already little-endian B,G,R(,A)
    auto* d = reinterpret_cast<uint16_t*>(bmp.ScanLine(y));
    auto* s = reinterpret_cast<const uint16_t*>(row);
    for (int x = 0; x < w; ++x) {
      d[3 * x] = s[channels * x];
      d[3 * x + 1] = s[channels * x + 1];
      d[3 * x + 2] = s[channels * x + 2];
      if (a) a[x] = uint8_t(s[channels * x + 3] >> 8);
    }
    return;
  }
  uint8_t* d = bmp.ScanLine(y);
  int px = bmp.PixelFormat() == ie8g ? 1 : 3;
  for (int x = 0; x < w; ++x) {
    for (int k = 0; k < px; ++k) d[px * x + k] = row[channels * x + k];
    if (a) a[x] = row[channels * x + px];
  }
}

bool decode(ReadState& s, ReadJob& job, TIEBitmap& bmp, std::vector<uint8_t>& buf, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(s.png))) {
    // A file cut (or damaged) after the first rows still shows those rows.
    if (s.partialOk && s.rowsDone > 0) {
      job.endsEarly();
      return true;
    }
    job.err = QStringLiteral("Bad PNG file: %1").arg(QString::fromLocal8Bit(s.err.message));
    return false;
  }
  png_set_user_limits(s.png, TImageEnIO::MaxSide, TImageEnIO::MaxSide);
  png_set_chunk_malloc_max(s.png, 64u << 20);
  png_set_read_fn(s.png, &s.src, readMem);
  png_read_info(s.png, s.info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, ctype = 0, interlace = 0;
  png_get_IHDR(s.png, s.info, &w, &h, &depth, &ctype, &interlace, nullptr, nullptr);
  TIOParams& p = job.p;
  p.Width = p.OriginalWidth = int(w);
  p.Height = p.OriginalHeight = int(h);
  p.BitsPerSample = depth;
  p.SamplesPerPixel = png_get_channels(s.png, s.info);
  p.PNG_Interlaced = interlace != PNG_INTERLACE_NONE;
  p.ImageCount = 1;
  bool hasTrns = png_get_valid(s.png, s.info, PNG_INFO_tRNS);
  p.HasAlpha = (ctype & PNG_COLOR_MASK_ALPHA) || hasTrns;
  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(s.png, s.info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX > 0 && resY > 0) {
    p.DpiX = int(resX * 0.0254 + 0.5);
    p.DpiY = int(resY * 0.0254 + 0.5);
  }
  png_color_16p bg = nullptr;
  p.PNG_HasBackground = png_get_bKGD(s.png, s.info, &bg) && bg;
  if (p.PNG_HasBackground) {
    if (ctype == PNG_COLOR_TYPE_PALETTE) {
      png_colorp pal = nullptr;
      int n = 0;
      png_get_PLTE(s.png, s.info, &pal, &n);
      if (pal && bg->index < n)
        p.PNG_Background = TRGB2TColor(CreateRGB(pal[bg->index].red, pal[bg->index].green, pal[bg->index].blue));
    } else {
      int sh = depth == 16 ? 8 : 0;
      if (ctype & PNG_COLOR_MASK_COLOR)
        p.PNG_Background = TRGB2TColor(CreateRGB(bg->red >> sh, bg->green >> sh, bg->blue >> sh));
      else {
        int g = depth == 16 ? bg->gray >> 8 : depth < 8 ? bg->gray * 255 / ((1 << depth) - 1) : bg->gray;
        p.PNG_Background = TRGB2TColor(CreateRGB(g, g, g));
      }
    }
  }
  if (!CheckSize(job, w, h)) return false;
  if (job.paramsOnly) return true;

  bool bilevel = ctype == PNG_COLOR_TYPE_GRAY && depth == 1 && !hasTrns;
  bool colour48 = depth == 16 && (ctype & PNG_COLOR_MASK_COLOR);
  if (ctype == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
  if (hasTrns) png_set_tRNS_to_alpha(s.png);
  if (ctype == PNG_COLOR_TYPE_GRAY && depth < 8 && !bilevel) png_set_expand_gray_1_2_4_to_8(s.png);
  if (depth == 16 && !colour48) png_set_strip_16(s.png);
  if (colour48) png_set_swap(s.png);
  png_set_bgr(s.png);
  int passes = png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  int channels = png_get_channels(s.png, s.info);
  size_t rowBytes = png_get_rowbytes(s.png, s.info);
  TIEPixelFormat pf = bilevel ? ie1g : colour48 ? ie48RGB : (channels <= 2 ? ie8g : ie24RGB);
  if (!AllocateBitmap(job, bmp, int(w), int(h), pf)) return false;
  if (channels == 2 || channels == 4) bmp.EnsureAlphaChannel();
  bool direct = pf == ie1g || (pf == ie24RGB && channels == 3);
  if (passes > 1 && !direct) {
    // Interlaced rows are refined over seven passes: keep the whole picture.
    try {
      buf.resize(rowBytes * h);
      rows.resize(h);
    } catch (const std::bad_alloc&) {
      return job.fail(QStringLiteral("Not enough memory for a %1 x %2 picture.").arg(w).arg(h));
    }
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = buf.data() + rowBytes * y;
    png_read_image(s.png, rows.data());
    for (png_uint_32 y = 0; y < h; ++y) storeRow(bmp, int(y), rows[y], channels, depth, colour48);
  } else if (direct) {
    s.partialOk = passes == 1;
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < h; ++y) {
        png_read_row(s.png, bmp.ScanLine(int(y)), nullptr);
        s.rowsDone = y + 1;
      }
  } else {
    buf.resize(rowBytes);
    s.partialOk = true;
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(s.png, buf.data(), nullptr);
      storeRow(bmp, int(y), buf.data(), channels, depth, colour48);
      s.rowsDone = y + 1;
    }
  }
  // Whatever follows the last row (text, the end chunk) is not worth the picture.
  s.partialOk = s.rowsDone == h;
  png_read_end(s.png, nullptr);
  return true;
}

struct WriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngErr err;
};

// libpng's output goes through the job's checked sink.
void writeSink(png_structp png, png_bytep data, png_size_t n) {
  if (!static_cast<vcl::TFileSink*>(png_get_io_ptr(png))->Write(data, qint64(n))) png_error(png, "write error");
}
void flushSink(png_structp) {}

bool encode(WriteState& s, WriteJob& job, std::vector<uint8_t>& row) {
  if (setjmp(png_jmpbuf(s.png))) return job.writeFailed(QStringLiteral("PNG writing failed: %1").arg(QString::fromLocal8Bit(s.err.message)));
  const TIEBitmap& b = job.bmp;
  const TIOParams& p = job.p;
  bool alpha = b.HasAlphaChannel() && b.PixelFormat() != ie1g;
  int depth = b.PixelFormat() == ie1g ? 1 : b.PixelFormat() == ie48RGB ? 16 : 8;
  int ctype = b.PixelFormat() == ie1g || b.PixelFormat() == ie8g
                  ? (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                  : (alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
  png_set_write_fn(s.png, &job.out, writeSink, flushSink);
  png_set_compression_level(s.png, std::clamp(p.PNG_Compression, 0, 9));
  png_set_IHDR(s.png, s.info, png_uint_32(b.Width()), png_uint_32(b.Height()), depth, ctype,
               p.PNG_Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(s.png, s.info, png_uint_32(p.DpiX / 0.0254 + 0.5), png_uint_32(p.DpiY / 0.0254 + 0.5), PNG_RESOLUTION_METER);
  png_color_16 bg{};
  TRGB c = TColor2TRGB(p.PNG_Background);
  int scale = depth == 16 ? 257 : 1;
  bg.red = png_uint_16(c.r * scale);
  bg.green = png_uint_16(c.g * scale);
  bg.blue = png_uint_16(c.b * scale);
  bg.gray = png_uint_16(depth == 1 ? (c.r + c.g + c.b >= 384) : ((c.r * 299 + c.g * 587 + c.b * 114) / 1000) * scale);
  png_set_bKGD(s.png, s.info, &bg);
  png_write_info(s.png, s.info);
  if (depth == 16) png_set_swap(s.png);
  if (ctype & PNG_COLOR_MASK_COLOR) png_set_bgr(s.png);
  int passes = png_set_interlace_handling(s.png);
  int channels = png_get_channels(s.png, s.info);
  int w = b.Width();
  row.resize(size_t(w) * size_t(channels) * (depth == 16 ? 2 : 1) + 16);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < b.Height(); ++y) {
      const uint8_t* src = b.ScanLine(y);
      if (!alpha) {
        png_write_row(s.png, const_cast<png_bytep>(src));
        continue;
      }
      const uint8_t* a = b.AlphaScanLine(y);
      if (depth == 16) {
        auto* d = reinterpret_cast<uint16_t*>(row.data());
        auto* sp = reinterpret_cast<const uint16_t*>(src);
        for (int x = 0; x < w; ++x) {
          d[4 * x] = sp[3 * x]; d[4 * x + 1] = sp[3 * x + 1]; d[4 * x + 2] = sp[3 * x + 2];
          d[4 * x + 3] = uint16_t(a[x] * 257);
        }
      } else {
        int px = channels - 1;
        uint8_t* d = row.data();
        for (int x = 0; x < w; ++x) {
          for (int k = 0; k < px; ++k) d[channels * x + k] = src[px * x + k];
          d[channels * x + px] = a[x];
        }
      }
      png_write_row(s.png, row.data());
    }
  }
  png_write_end(s.png, s.info);
  return true;
}

}  // namespace

bool ReadPNG(ReadJob& job) {
  ReadState s;
  s.src = MemReader{job.bytes(), job.size(), 0};
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.err, onError, onWarning);
  if (!s.png) return job.fail(QStringLiteral("Not enough memory to read a PNG file."));
  s.info = png_create_info_struct(s.png);
  TIEBitmap bmp;
  std::vector<uint8_t> buf;
  std::vector<png_bytep> rows;
  bool ok = s.info && decode(s, job, bmp, buf, rows);
  png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
  if (ok && !job.paramsOnly) job.bmp = std::move(bmp);
  return ok;
}

bool WritePNG(WriteJob& job) {
  WriteState s;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.err, onError, onWarning);
  s.info = s.png ? png_create_info_struct(s.png) : nullptr;
  std::vector<uint8_t> row;
  bool ok = s.info && encode(s, job, row);
  if (!s.info && job.err.isEmpty()) job.err = QStringLiteral("Not enough memory to write a PNG file.");
  png_destroy_write_struct(&s.png, &s.info);
  return ok;
}

}  // namespace ieio
