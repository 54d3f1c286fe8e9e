// PNG through libpng: every colour type and depth read (16-bit colour kept
// as 48-bit), alpha as the separate plane, DPI, background, compression.
#include <png.h>
#include <zlib.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "imagepack/IEParallel.h"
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

// How a bitmap is stored in a PNG file: bit depth and colour type.
struct PngLayout {
  bool alpha;
  int depth, ctype;
  explicit PngLayout(const TIEBitmap& b)
      : alpha(b.HasAlphaChannel() && b.PixelFormat() != ie1g),
        depth(b.PixelFormat() == ie1g ? 1 : b.PixelFormat() == ie48RGB ? 16 : 8),
        ctype(b.PixelFormat() == ie1g || b.PixelFormat() == ie8g
                  ? (alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                  : (alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB)) {}
  int channels() const { return (ctype & PNG_COLOR_MASK_COLOR ? 3 : 1) + (alpha ? 1 : 0); }
  size_t rowBytes(int w) const { return depth == 1 ? size_t(w + 7) / 8 : size_t(w) * channels() * (depth / 8); }
};

// The background colour chunk's value at the file's depth.
png_color_16 backgroundOf(const TIOParams& p, int depth) {
  png_color_16 bg{};
  TRGB c = TColor2TRGB(p.PNG_Background);
  int scale = depth == 16 ? 257 : 1;
  bg.red = png_uint_16(c.r * scale);
  bg.green = png_uint_16(c.g * scale);
  bg.blue = png_uint_16(c.b * scale);
  bg.gray = png_uint_16(depth == 1 ? (c.r + c.g + c.b >= 384) : ((c.r * 299 + c.g * 587 + c.b * 114) / 1000) * scale);
  return bg;
}

// Interlaced pictures: libpng writes the seven passes.
bool encode(WriteState& s, WriteJob& job, std::vector<uint8_t>& row) {
  if (setjmp(png_jmpbuf(s.png))) return job.writeFailed(QStringLiteral("PNG writing failed: %1").arg(QString::fromLocal8Bit(s.err.message)));
  const TIEBitmap& b = job.bmp;
  const TIOParams& p = job.p;
  const PngLayout layout(b);
  const bool alpha = layout.alpha;
  const int depth = layout.depth, ctype = layout.ctype;
  png_set_write_fn(s.png, &job.out, writeSink, flushSink);
  png_set_compression_level(s.png, std::clamp(p.PNG_Compression, 0, 9));
  png_set_IHDR(s.png, s.info, png_uint_32(b.Width()), png_uint_32(b.Height()), depth, ctype,
               p.PNG_Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(s.png, s.info, png_uint_32(p.DpiX / 0.0254 + 0.5), png_uint_32(p.DpiY / 0.0254 + 0.5), PNG_RESOLUTION_METER);
  png_color_16 bg = backgroundOf(p, depth);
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

namespace {

// ---- single-pass pictures: row filters and deflate in bands on all cores ----
//
// Each row gets the filter the PNG format recommends and common
// encoders use by default: for 8 and 16 bits the one of the five whose
// output has the smallest sum of absolute values (bytes taken as signed),
// for 1 bit none. The filtered rows are cut into bands of about 1 MB, fixed
// by the picture and not by the cores, and each band is deflated on its own
// thread at the settings' compression level, primed with the 32 KB that
// precede it (so the ratio stays that of one stream) and ended on a byte
// boundary (a sync flush); the bands joined are one zlib stream, whose
// Adler-32 is combined from the bands'. The file is the same for any number
// of threads.

// The row y in PNG byte order (R, G, B[, A]; 16-bit words big-endian).
void packRow(const TIEBitmap& b, const PngLayout& layout, int y, uint8_t* out) {
  const int w = b.Width();
  const uint8_t* s = b.ScanLine(y);
  const uint8_t* a = layout.alpha ? b.AlphaScanLine(y) : nullptr;
  switch (b.PixelFormat()) {
    case ie1g: memcpy(out, s, layout.rowBytes(w)); return;
    case ie8g:
      if (!a) { memcpy(out, s, size_t(w)); return; }
      for (int x = 0; x < w; ++x) out[2 * x] = s[x], out[2 * x + 1] = a[x];
      return;
    case ie48RGB: {
      auto* q = reinterpret_cast<const uint16_t*>(s);
      const int n = a ? 8 : 6;
      for (int x = 0; x < w; ++x) {
        uint8_t* d = out + size_t(x) * n;
        for (int k = 0; k < 3; ++k) d[2 * k] = uint8_t(q[3 * x + 2 - k] >> 8), d[2 * k + 1] = uint8_t(q[3 * x + 2 - k]);
        if (a) d[6] = d[7] = a[x];  // a * 257
      }
      return;
    }
    default:
      if (!a) {
        for (int x = 0; x < w; ++x) out[3 * x] = s[3 * x + 2], out[3 * x + 1] = s[3 * x + 1], out[3 * x + 2] = s[3 * x];
        return;
      }
      for (int x = 0; x < w; ++x)
        out[4 * x] = s[3 * x + 2], out[4 * x + 1] = s[3 * x + 1], out[4 * x + 2] = s[3 * x], out[4 * x + 3] = a[x];
  }
}

inline uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters row (prev: the row above, zeros for the first) into out: the
// filter's type byte, then n bytes. bpp: bytes of a whole pixel (at least 1).
void filterRow(const uint8_t* row, const uint8_t* prev, size_t n, int bpp, bool adaptive, uint8_t* out,
               std::vector<uint8_t>& trial) {
  if (!adaptive) {
    out[0] = 0;
    memcpy(out + 1, row, n);
    return;
  }
  trial.resize(5 * n);
  uint8_t* t[5] = {trial.data(), trial.data() + n, trial.data() + 2 * n, trial.data() + 3 * n, trial.data() + 4 * n};
  for (size_t i = 0; i < n; ++i) {
    const int left = i >= size_t(bpp) ? row[i - bpp] : 0, up = prev[i], corner = i >= size_t(bpp) ? prev[i - bpp] : 0;
    t[0][i] = row[i];
    t[1][i] = uint8_t(row[i] - left);
    t[2][i] = uint8_t(row[i] - up);
    t[3][i] = uint8_t(row[i] - ((left + up) >> 1));
    t[4][i] = uint8_t(row[i] - paeth(left, up, corner));
  }
  int best = 0;
  uint64_t bestSum = UINT64_MAX;
  for (int f = 0; f < 5; ++f) {
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum += uint64_t(std::abs(int(int8_t(t[f][i]))));
    if (sum < bestSum) bestSum = sum, best = f;
  }
  out[0] = uint8_t(best);
  memcpy(out + 1, t[best], n);
}

struct Band {
  std::vector<uint8_t> z;  // raw deflate data, ending on a byte boundary
  uLong adler = 1;
  uLong length = 0;        // filtered bytes
  bool ok = false;
};

// Filtered rows [y0, y1) into out (the row above y0 is packed here too).
void filterRows(const TIEBitmap& b, const PngLayout& layout, int y0, int y1, std::vector<uint8_t>& out) {
  const size_t n = layout.rowBytes(b.Width());
  const int bpp = std::max(1, layout.channels() * layout.depth / 8);
  const bool adaptive = layout.depth >= 8;
  std::vector<uint8_t> prev(n, 0), row(n), trial;
  if (y0 > 0) packRow(b, layout, y0 - 1, prev.data());
  out.resize((n + 1) * size_t(y1 - y0));
  for (int y = y0; y < y1; ++y) {
    packRow(b, layout, y, row.data());
    filterRow(row.data(), prev.data(), n, bpp, adaptive, out.data() + (n + 1) * size_t(y - y0), trial);
    std::swap(prev, row);
  }
}

void deflateBand(const TIEBitmap& b, const PngLayout& layout, int y0, int y1, bool last, int level, Band& band) {
  const size_t n = layout.rowBytes(b.Width());
  std::vector<uint8_t> data, dict;
  filterRows(b, layout, y0, y1, data);
  // The 32 KB of filtered rows before the band prime its dictionary.
  const int before = std::min(y0, int((32768 + n) / (n + 1)));
  if (before > 0) filterRows(b, layout, y0 - before, y0, dict);
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, layout.depth >= 8 ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK) return;
  if (!dict.empty()) {
    const size_t keep = std::min<size_t>(dict.size(), 32768);
    deflateSetDictionary(&zs, dict.data() + dict.size() - keep, uInt(keep));
  }
  band.z.resize(deflateBound(&zs, uLong(data.size())) + 64);
  zs.next_in = data.data();
  zs.avail_in = uInt(data.size());
  zs.next_out = band.z.data();
  zs.avail_out = uInt(band.z.size());
  const int rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
  band.ok = (last ? rc == Z_STREAM_END : rc == Z_OK) && zs.avail_in == 0;
  band.z.resize(band.z.size() - zs.avail_out);
  deflateEnd(&zs);
  band.length = uLong(data.size());
  band.adler = adler32(1, data.data(), uInt(data.size()));
}

void putChunk(QByteArray& out, const char* type, const uint8_t* data, size_t n) {
  PutBe32(out, uint32_t(n));
  const qsizetype at = out.size();
  out.append(type, 4);
  if (n) out.append(reinterpret_cast<const char*>(data), qsizetype(n));
  PutBe32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.constData() + at), uInt(n + 4))));
}

bool writeBanded(WriteJob& job) {
  const TIEBitmap& b = job.bmp;
  const TIOParams& p = job.p;
  const PngLayout layout(b);
  const int w = b.Width(), h = b.Height(), level = std::clamp(p.PNG_Compression, 0, 9);
  const size_t n = layout.rowBytes(w);
  const int rowsPerBand = int(std::max<size_t>(1, (1u << 20) / (n + 1)));
  const int bands = (h + rowsPerBand - 1) / rowsPerBand;
  std::vector<Band> parts(static_cast<size_t>(bands));
  ie::ParallelRows(bands, [&](int k0, int k1) {
    for (int k = k0; k < k1; ++k)
      deflateBand(b, layout, k * rowsPerBand, std::min(h, (k + 1) * rowsPerBand), k == bands - 1, level, parts[size_t(k)]);
  }, 1);
  for (const Band& band : parts)
    if (!band.ok) return job.fail(QStringLiteral("PNG writing failed: the compressor refused the picture."));

  QByteArray head("\x89PNG\r\n\x1a\n", 8);
  uint8_t ihdr[13];
  for (int k = 0; k < 4; ++k) ihdr[k] = uint8_t(uint32_t(w) >> (24 - 8 * k)), ihdr[4 + k] = uint8_t(uint32_t(h) >> (24 - 8 * k));
  ihdr[8] = uint8_t(layout.depth);
  ihdr[9] = uint8_t(layout.ctype);
  ihdr[10] = ihdr[11] = ihdr[12] = 0;
  putChunk(head, "IHDR", ihdr, sizeof ihdr);
  QByteArray phys;
  PutBe32(phys, uint32_t(p.DpiX / 0.0254 + 0.5));
  PutBe32(phys, uint32_t(p.DpiY / 0.0254 + 0.5));
  phys.append(char(1));  // metres
  putChunk(head, "pHYs", reinterpret_cast<const uint8_t*>(phys.constData()), size_t(phys.size()));
  const png_color_16 bg = backgroundOf(p, layout.depth);
  QByteArray bkgd;
  if (layout.ctype & PNG_COLOR_MASK_COLOR) PutBe16(bkgd, bg.red), PutBe16(bkgd, bg.green), PutBe16(bkgd, bg.blue);
  else PutBe16(bkgd, bg.gray);
  putChunk(head, "bKGD", reinterpret_cast<const uint8_t*>(bkgd.constData()), size_t(bkgd.size()));
  if (!job.out.Write(head)) return job.writeFailed(QString());

  // One IDAT a band: the zlib header goes before the first, the Adler-32 after the last.
  uLong adler = 1;
  for (size_t k = 0; k < parts.size(); ++k) {
    const Band& band = parts[k];
    adler = k == 0 ? band.adler : adler32_combine(adler, band.adler, z_off_t(band.length));
    QByteArray chunk;
    chunk.reserve(qsizetype(band.z.size()) + 8);
    if (k == 0) {
      // CMF: deflate with a 32 KB window; FLG: the level's class, checked to a multiple of 31.
      const int cmf = 0x78, flevel = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
      int flg = flevel << 6;
      flg += 31 - (cmf * 256 + flg) % 31;
      chunk.append(char(cmf)).append(char(flg));
    }
    chunk.append(reinterpret_cast<const char*>(band.z.data()), qsizetype(band.z.size()));
    if (k + 1 == parts.size()) PutBe32(chunk, uint32_t(adler));
    QByteArray framed;
    putChunk(framed, "IDAT", reinterpret_cast<const uint8_t*>(chunk.constData()), size_t(chunk.size()));
    if (!job.out.Write(framed)) return job.writeFailed(QString());
  }
  QByteArray end;
  putChunk(end, "IEND", nullptr, 0);
  return job.out.Write(end) || job.writeFailed(QString());
}

}  // namespace

namespace {

// A picture asked for as one 8-bit sample a pixel (a colour reduction set
// the parameters so) and holding at most 256 colours, without alpha: its
// palette and one index a pixel. Empty when it has more colours.
struct TPaletted {
  std::vector<png_color> palette;
  std::vector<uint8_t> index;
};
bool palettedOf(const TIEBitmap& b, TPaletted& out) {
  if (b.PixelFormat() != ie24RGB || b.HasAlphaChannel()) return false;
  std::vector<uint32_t> colours;  // sorted, at most 256
  out.index.resize(size_t(b.Width()) * size_t(b.Height()));
  for (int pass = 0; pass < 2; ++pass)
    for (int y = 0; y < b.Height(); ++y) {
      const TRGB* p = b.PPixels_ie24RGB(0, y);
      for (int x = 0; x < b.Width(); ++x) {
        const uint32_t c = uint32_t(p[x].r) << 16 | uint32_t(p[x].g) << 8 | p[x].b;
        auto at = std::lower_bound(colours.begin(), colours.end(), c);
        if (pass == 1) {
          out.index[size_t(y) * size_t(b.Width()) + size_t(x)] = uint8_t(at - colours.begin());
        } else if (at == colours.end() || *at != c) {
          if (colours.size() == 256) return false;
          colours.insert(at, c);
        }
      }
    }
  for (uint32_t c : colours) out.palette.push_back(png_color{png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
  return true;
}

bool encodePaletted(WriteState& s, WriteJob& job, const TPaletted& pal) {
  if (setjmp(png_jmpbuf(s.png))) return job.writeFailed(QStringLiteral("PNG writing failed: %1").arg(QString::fromLocal8Bit(s.err.message)));
  const TIEBitmap& b = job.bmp;
  const TIOParams& p = job.p;
  png_set_write_fn(s.png, &job.out, writeSink, flushSink);
  png_set_compression_level(s.png, std::clamp(p.PNG_Compression, 0, 9));
  png_set_IHDR(s.png, s.info, png_uint_32(b.Width()), png_uint_32(b.Height()), 8, PNG_COLOR_TYPE_PALETTE,
               p.PNG_Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(s.png, s.info, pal.palette.data(), int(pal.palette.size()));
  png_set_pHYs(s.png, s.info, png_uint_32(p.DpiX / 0.0254 + 0.5), png_uint_32(p.DpiY / 0.0254 + 0.5), PNG_RESOLUTION_METER);
  png_write_info(s.png, s.info);
  const int passes = png_set_interlace_handling(s.png);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < b.Height(); ++y)
      png_write_row(s.png, const_cast<png_bytep>(pal.index.data() + size_t(y) * size_t(b.Width())));
  png_write_end(s.png, s.info);
  return true;
}

}  // namespace

bool WritePNG(WriteJob& job) {
  TPaletted pal;
  const bool paletted = job.p.BitsPerSample == 8 && job.p.SamplesPerPixel == 1 && palettedOf(job.bmp, pal);
  if (!job.p.PNG_Interlaced && !paletted) return writeBanded(job);
  WriteState s;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.err, onError, onWarning);
  s.info = s.png ? png_create_info_struct(s.png) : nullptr;
  std::vector<uint8_t> row;
  bool ok = s.info && (paletted ? encodePaletted(s, job, pal) : encode(s, job, row));
  if (!s.info && job.err.isEmpty()) job.err = QStringLiteral("Not enough memory to write a PNG file.");
  png_destroy_write_struct(&s.png, &s.info);
  return ok;
}

}  // namespace ieio
