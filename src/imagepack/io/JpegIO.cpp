// JPEG through libjpeg-turbo's IJG API (version 62): 24-bit and grey
// pictures, CMYK/YCCK read, DPI, quality, progressive, kept markers.
#include <algorithm>
#include <csetjmp>
#include <vector>
#include <cstdio>
#include <cstring>
#include <optional>
#include <jerror.h>
#include <jpeglib.h>

#include "imagepack/IEPagesAhead.h"
#include "imagepack/io/Codecs.h"
#include "imagepack/io/Thumbnails.h"

namespace ieio {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the setjmp of the routine that runs the codec.
struct ErrorMgr {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool endsEarly = false;
};

void onError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<ErrorMgr*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  longjmp(e->jump, 1);
}
// Warnings (corrupt data) still give a picture; a file that ends early is
// remembered, so that the user hears that the rest of the picture is missing.
void onMessage(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<ErrorMgr*>(cinfo->err);
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) e->endsEarly = true;
}

// The encoder's output goes through the job's checked sink in large blocks.
struct SinkDest {
  jpeg_destination_mgr pub;
  vcl::TFileSink* out;
  std::vector<JOCTET> buf;
};

void destInit(j_compress_ptr c) {
  auto* d = reinterpret_cast<SinkDest*>(c->dest);
  d->pub.next_output_byte = d->buf.data();
  d->pub.free_in_buffer = d->buf.size();
}
boolean destEmpty(j_compress_ptr c) {
  auto* d = reinterpret_cast<SinkDest*>(c->dest);
  if (!d->out->Write(d->buf.data(), qint64(d->buf.size()))) ERREXIT(c, JERR_FILE_WRITE);
  d->pub.next_output_byte = d->buf.data();
  d->pub.free_in_buffer = d->buf.size();
  return TRUE;
}
void destTerm(j_compress_ptr c) {
  auto* d = reinterpret_cast<SinkDest*>(c->dest);
  const size_t n = d->buf.size() - d->pub.free_in_buffer;
  if (!d->out->Write(d->buf.data(), qint64(n))) ERREXIT(c, JERR_FILE_WRITE);
}

bool keepMarker(const jpeg_saved_marker_ptr m) {
  // EXIF, XMP and IPTC travel through the metadata fields; JFIF and Adobe
  // segments are written anew by the encoder from its own settings.
  auto starts = [m](const char* s) {
    size_t n = strlen(s);
    return m->data_length >= n && memcmp(m->data, s, n) == 0;
  };
  if (m->marker == JPEG_APP0 && starts("JFIF")) return false;
  if (m->marker == JPEG_APP0 + 1) return false;
  if (m->marker == JPEG_APP0 + 13) return false;
  if (m->marker == JPEG_APP0 + 14 && starts("Adobe")) return false;
  return true;
}

struct DecodeState {
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  std::optional<ie::TPagesAhead> pagesAhead;  // must end before the picture
};

// Decodes into bmp; every local object that must be destroyed lives in the
// caller, so a longjmp out of libjpeg skips no destructor.
bool decode(DecodeState& s, ReadJob& job, TIEBitmap& bmp, std::vector<uint8_t>& cmykRow) {
  jpeg_decompress_struct& c = s.cinfo;
  if (setjmp(s.err.jump)) {
    job.err = QStringLiteral("Bad JPEG file: %1").arg(QString::fromLocal8Bit(s.err.message));
    return false;
  }
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, job.bytes(), (unsigned long)job.size());
  jpeg_save_markers(&c, JPEG_COM, 0xFFFF);
  for (int m = 0; m < 16; ++m) jpeg_save_markers(&c, JPEG_APP0 + m, 0xFFFF);
  if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK) return job.fail(QStringLiteral("Bad JPEG file: no picture"));

  TIOParams& p = job.p;
  p.Width = p.OriginalWidth = int(c.image_width);
  p.Height = p.OriginalHeight = int(c.image_height);
  p.BitsPerSample = 8;
  p.SamplesPerPixel = c.num_components;
  p.ImageCount = 1;
  if (c.saw_JFIF_marker && c.X_density > 0 && c.Y_density > 0) {
    if (c.density_unit == 1) { p.DpiX = c.X_density; p.DpiY = c.Y_density; }
    else if (c.density_unit == 2) { p.DpiX = int(c.X_density * 2.54 + 0.5); p.DpiY = int(c.Y_density * 2.54 + 0.5); }
  }
  p.JPEG_Progressive = jpeg_has_multiple_scans(&c);
  p.JPEG_MarkerList.clear();
  for (jpeg_saved_marker_ptr m = c.marker_list; m; m = m->next)
    if (keepMarker(m))
      p.JPEG_MarkerList.push_back({int(m->marker), QByteArray(reinterpret_cast<const char*>(m->data), int(m->data_length))});
  if (!CheckSize(job, c.image_width, c.image_height)) return false;
  if (job.paramsOnly) return true;

  int scale = p.JPEG_Scale;
  if (job.coverWidth > 0 && job.coverHeight > 0) scale = CoveringJpegScale(int(c.image_width), int(c.image_height), job.coverWidth, job.coverHeight);
  c.scale_num = 1;
  c.scale_denom = (scale == 2 || scale == 4 || scale == 8) ? unsigned(scale) : 1;
  bool grey = c.num_components == 1;
  bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  c.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
  c.dct_method = JDCT_ISLOW;
  jpeg_calc_output_dimensions(&c);
  // libjpeg gives every row, also those of a file that ends early (grey):
  // the picture needs no zero-filling first.
  if (!AllocateBitmap(job, bmp, int(c.output_width), int(c.output_height), grey ? ie8g : ie24RGB, TPixels::Overwritten))
    return false;
  jpeg_start_decompress(&c);
  if (cmyk) cmykRow.resize(size_t(c.output_width) * 4);
  // Photoshop writes CMYK inverted (Adobe marker); others store plain ink.
  bool inverted = c.saw_Adobe_marker;
  uint8_t* const bits = bmp.Bits();
  const size_t stride = size_t(bmp.RowLen());
  // A large picture's pages come from the system on other cores while the
  // decoder fills the first rows.
  s.pagesAhead.emplace(bits, stride * size_t(c.output_height));
  while (c.output_scanline < c.output_height) {
    int y = int(c.output_scanline);
    if (!cmyk) {
      // Straight into the picture, as many rows a call as the decoder has ready.
      JSAMPROW rows[16];
      const int n = std::min<int>(16, int(c.output_height) - y);
      for (int k = 0; k < n; ++k) rows[k] = bits + stride * size_t(y + k);
      jpeg_read_scanlines(&c, rows, JDIMENSION(n));
      continue;
    }
    JSAMPROW row = cmykRow.data();
    jpeg_read_scanlines(&c, &row, 1);
    uint8_t* d = bits + stride * size_t(y);
    for (unsigned x = 0; x < c.output_width; ++x) {
      int C = row[4 * x], M = row[4 * x + 1], Y = row[4 * x + 2], K = row[4 * x + 3];
      if (!inverted) { C = 255 - C; M = 255 - M; Y = 255 - Y; K = 255 - K; }
      d[3 * x + 2] = uint8_t(C * K / 255);
      d[3 * x + 1] = uint8_t(M * K / 255);
      d[3 * x + 0] = uint8_t(Y * K / 255);
    }
  }
  jpeg_finish_decompress(&c);
  if (s.err.endsEarly) job.endsEarly();
  return true;
}

struct EncodeState {
  jpeg_compress_struct cinfo;
  ErrorMgr err;
  SinkDest dest;
};

bool encode(EncodeState& s, WriteJob& job, const TIEBitmap& src) {
  jpeg_compress_struct& c = s.cinfo;
  if (setjmp(s.err.jump)) return job.writeFailed(QStringLiteral("JPEG writing failed: %1").arg(QString::fromLocal8Bit(s.err.message)));
  jpeg_create_compress(&c);
  s.dest.pub.init_destination = destInit;
  s.dest.pub.empty_output_buffer = destEmpty;
  s.dest.pub.term_destination = destTerm;
  s.dest.out = &job.out;
  s.dest.buf.resize(1 << 16);
  c.dest = &s.dest.pub;
  const TIOParams& p = job.p;
  bool grey = src.PixelFormat() == ie8g;
  c.image_width = JDIMENSION(src.Width());
  c.image_height = JDIMENSION(src.Height());
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, std::clamp(p.JPEG_Quality, 1, 100), TRUE);
  if (p.JPEG_Progressive) jpeg_simple_progression(&c);
  c.optimize_coding = p.JPEG_OptimalHuffman ? TRUE : FALSE;
  c.smoothing_factor = std::clamp(p.JPEG_Smooth, 0, 100);
  c.dct_method = JDCT_ISLOW;
  c.write_JFIF_header = TRUE;
  c.density_unit = 1;
  c.X_density = UINT16(std::clamp(p.DpiX, 1, 65535));
  c.Y_density = UINT16(std::clamp(p.DpiY, 1, 65535));
  jpeg_start_compress(&c, TRUE);
  for (const TIEJpegMarker& m : p.JPEG_MarkerList)
    if (m.Data.size() <= 65533)
      jpeg_write_marker(&c, m.Marker, reinterpret_cast<const JOCTET*>(m.Data.constData()), unsigned(m.Data.size()));
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(src.ScanLine(int(c.next_scanline)));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  return true;
}

}  // namespace

int CoveringJpegScale(int width, int height, int coverWidth, int coverHeight) {
  if (width <= 0 || height <= 0 || coverWidth <= 0 || coverHeight <= 0) return 1;
  // The fitted size, as the thumbnail will show it (never enlarged).
  const QSize fit = IEFittedSize(width, height, coverWidth, coverHeight);
  const int fw = fit.width(), fh = fit.height();
  for (int d : {8, 4, 2})
    // libjpeg rounds a reduced size up.
    if ((width + d - 1) / d >= fw && (height + d - 1) / d >= fh) return d;
  return 1;
}

qsizetype JpegHeadLength(const QByteArray& data) {
  const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
  const qsizetype n = data.size();
  qsizetype pos = 2;  // after SOI
  while (pos + 4 <= n) {
    if (d[pos] != 0xFF) return n;  // not a marker where one belongs: let the reader judge it all
    const uint8_t marker = d[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      pos += 2;
      continue;
    }
    const qsizetype len = Be16(d + pos + 2);
    if (len < 2) return n;
    pos += 2 + len;
    if (marker == 0xDA) return std::min(pos, n);  // start of scan: every segment is behind us
  }
  return n;
}

bool ReadJPEG(ReadJob& job) {
  DecodeState s{};
  s.cinfo.err = jpeg_std_error(&s.err.pub);
  s.err.pub.error_exit = onError;
  s.err.pub.output_message = onMessage;
  TIEBitmap bmp;
  std::vector<uint8_t> cmykRow;
  bool ok = decode(s, job, bmp, cmykRow);
  s.pagesAhead.reset();
  jpeg_destroy_decompress(&s.cinfo);
  if (ok && !job.paramsOnly) job.bmp = std::move(bmp);
  return ok;
}

bool WriteJPEG(WriteJob& job) {
  TIEBitmap conv;
  const TIEBitmap* src = &job.bmp;
  if (src->PixelFormat() != ie24RGB && src->PixelFormat() != ie8g) {
    conv = *src;
    conv.ConvertTo(src->PixelFormat() == ie1g ? ie8g : ie24RGB);
    src = &conv;
  }
  if (src->Width() > 65500 || src->Height() > 65500) return job.fail(QStringLiteral("A JPEG picture can be at most 65500 pixels wide and high."));
  EncodeState s{};
  s.cinfo.err = jpeg_std_error(&s.err.pub);
  s.err.pub.error_exit = onError;
  s.err.pub.output_message = onMessage;
  bool ok = encode(s, job, *src);
  jpeg_destroy_compress(&s.cinfo);
  return ok;
}

bool EncodeJPEG(const TIEBitmap& bmp, TIOParams& p, QByteArray& out, QString& err) {
  vcl::TFileSink sink;
  WriteJob job{bmp, p, sink};
  if (!WriteJPEG(job)) {
    err = job.err;
    return false;
  }
  out = sink.Data();
  return true;
}

}  // namespace ieio
