// JPEG 2000 (JP2 boxes and bare J2K code streams) through OpenJPEG.
// Rate 1 or less writes losslessly with the reversible 5/3 wavelet.
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "imagepack/io/Codecs.h"

namespace ieio {
namespace {

// Borrows the caller's bytes. The three callbacks below keep pos between 0 and n, so n - pos can't
// wrap around.
struct MemIn {
  const uint8_t* d;
  OPJ_SIZE_T n, pos;
};

// OpenJPEG takes a size of -1 as the end of the stream, so a read at the end must not return 0.
// The last block may be shorter than len.
OPJ_SIZE_T readMem(void* buf, OPJ_SIZE_T len, void* user) {
  auto* m = static_cast<MemIn*>(user);
  if (m->pos >= m->n) return OPJ_SIZE_T(-1);
  OPJ_SIZE_T k = std::min(len, m->n - m->pos);
  memcpy(buf, m->d + m->pos, k);
  m->pos += k;
  return k;
}
// Returns the distance really moved: with n = 100 and pos = 90, a skip of 20 stops at 100 and
// returns 10. A step back past the start fails and leaves pos alone.
OPJ_OFF_T skipMem(OPJ_OFF_T off, void* user) {
  auto* m = static_cast<MemIn*>(user);
  if (off < 0 && OPJ_SIZE_T(-off) > m->pos) return -1;
  OPJ_SIZE_T np = m->pos + off;
  if (np > m->n) np = m->n;
  OPJ_OFF_T moved = OPJ_OFF_T(np) - OPJ_OFF_T(m->pos);
  m->pos = np;
  return moved;
}
// Seeking to exactly n is allowed; the next readMem then reports the end.
OPJ_BOOL seekMem(OPJ_OFF_T off, void* user) {
  auto* m = static_cast<MemIn*>(user);
  if (off < 0 || OPJ_SIZE_T(off) > m->n) return OPJ_FALSE;
  m->pos = OPJ_SIZE_T(off);
  return OPJ_TRUE;
}

OPJ_SIZE_T writeSink(void* buf, OPJ_SIZE_T len, void* user) {
  return static_cast<vcl::TFileSink*>(user)->Write(buf, qint64(len)) ? len : OPJ_SIZE_T(-1);
}
// OpenJPEG skips by a relative distance while the sink seeks to an absolute position, hence the
// sum with Pos().
OPJ_OFF_T skipSink(OPJ_OFF_T off, void* user) {
  auto* out = static_cast<vcl::TFileSink*>(user);
  return out->Seek(out->Pos() + off) ? off : -1;
}
OPJ_BOOL seekSink(OPJ_OFF_T off, void* user) { return static_cast<vcl::TFileSink*>(user)->Seek(off) ? OPJ_TRUE : OPJ_FALSE; }

// Keeps the first message only, as later ones tend to be consequences of it. The user pointer is
// the caller's err string.
void onError(const char* msg, void* user) {
  auto* s = static_cast<QString*>(user);
  if (s->isEmpty()) *s = QString::fromLocal8Bit(msg).trimmed();
}
void onQuiet(const char*, void*) {}

// Lets the reader and writer return at any point without leaking. Whoever destroys a member early
// must set it to null, as WriteJ2000 does with the stream.
struct Handles {
  opj_codec_t* codec = nullptr;
  opj_stream_t* stream = nullptr;
  opj_image_t* image = nullptr;
  ~Handles() {
    if (image) opj_image_destroy(image);
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
  }
};

// Signed samples are first shifted to start at zero, so a signed 8-bit -128 becomes 0. Deeper
// samples lose their low bits (12-bit 4095 >> 4 = 255); shallower ones refill them from their own
// high bits, so that 5-bit 31 gives 248 | 7 = 255.
int to8(int v, const opj_image_comp_t& c) {
  if (c.sgnd) v += 1 << (c.prec - 1);
  if (c.prec > 8) v >>= (c.prec - 8);
  else if (c.prec < 8) v = (v << (8 - c.prec)) | (v >> std::max(0, int(2 * c.prec) - 8));
  return std::clamp(v, 0, 255);
}
// Works like to8 but leaves the added low bits zero: 12-bit 4095 becomes 65520.
int to16(int v, const opj_image_comp_t& c) {
  if (c.sgnd) v += 1 << (c.prec - 1);
  if (c.prec < 16) v <<= (16 - c.prec);
  else if (c.prec > 16) v >>= (c.prec - 16);
  return std::clamp(v, 0, 65535);
}

}  // namespace

bool ReadJ2000(ReadJob& job) {
  // A JP2 file opens with a signature box: four length bytes, then a type that starts with 'j'. A
  // bare code stream has marker data there.
  const bool jp2 = job.size() >= 12 && job.bytes()[4] == 'j';
  Handles h;
  QString err;
  h.codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  opj_set_error_handler(h.codec, onError, &err);
  opj_set_warning_handler(h.codec, onQuiet, nullptr);
  opj_set_info_handler(h.codec, onQuiet, nullptr);
  opj_dparameters_t dp;
  opj_set_default_decoder_parameters(&dp);
  if (!opj_setup_decoder(h.codec, &dp)) return job.fail(QStringLiteral("JPEG 2000 decoder set-up failed."));
  MemIn in{job.bytes(), job.size(), 0};
  h.stream = opj_stream_create(1 << 16, OPJ_TRUE);
  opj_stream_set_user_data(h.stream, &in, nullptr);
  // OpenJPEG works out the bytes left from this length, so it has to match what readMem can
  // deliver.
  opj_stream_set_user_data_length(h.stream, in.n);
  opj_stream_set_read_function(h.stream, readMem);
  opj_stream_set_skip_function(h.stream, skipMem);
  opj_stream_set_seek_function(h.stream, seekMem);
  if (!opj_read_header(h.stream, h.codec, &h.image) || !h.image)
    return job.fail(QStringLiteral("Bad JPEG 2000 file: %1").arg(err.isEmpty() ? QStringLiteral("unreadable header") : err));
  opj_image_t* im = h.image;
  // The corners are unsigned 32-bit values; widening first makes a reversed pair negative instead
  // of huge. CheckSize gets these exact values, while the parameters get clamped ones that fit an
  // int.
  long long w = (long long)im->x1 - im->x0, hh = (long long)im->y1 - im->y0;
  TIOParams& p = job.p;
  p.Width = p.OriginalWidth = int(std::clamp<long long>(w, 0, 1 << 30));
  p.Height = p.OriginalHeight = int(std::clamp<long long>(hh, 0, 1 << 30));
  p.SamplesPerPixel = int(im->numcomps);
  p.BitsPerSample = im->numcomps ? int(im->comps[0].prec) : 8;
  if (!CheckSize(job, w, hh)) return false;
  if (im->numcomps < 1 || im->numcomps > 16384) return job.fail(QStringLiteral("Bad JPEG 2000 file: no colour components."));
  p.HasAlpha = im->numcomps == 2 || im->numcomps >= 4;
  // The parameters come from the header alone, so this path skips the costly decoding.
  if (job.paramsOnly) return true;
  if (!opj_decode(h.codec, h.stream, im) || !opj_end_decompress(h.codec, h.stream))
    return job.fail(QStringLiteral("Bad JPEG 2000 file: %1").arg(err.isEmpty() ? QStringLiteral("the picture data is damaged") : err));
  int nc = int(im->numcomps);
  int colours = nc >= 3 ? 3 : 1;
  for (int k = 0; k < nc && k < 4; ++k) {
    const opj_image_comp_t& c = im->comps[k];
    // Each plane must hold the picture size divided by its subsampling step, rounded up, or the
    // lookup below would read past its end. For w = 101 and dx = 2 that is 51 samples, and the
    // last column, 100, reads index 50. The limit on prec keeps the shifts in to8 and to16 within
    // an int.
    if (!c.data || c.dx == 0 || c.dy == 0 || c.prec < 1 || c.prec > 31 || c.w < (w + c.dx - 1) / c.dx || c.h < (hh + c.dy - 1) / c.dy)
      return job.fail(QStringLiteral("Bad JPEG 2000 file: inconsistent components."));
  }
  bool deep = colours == 3 && im->comps[0].prec > 8;
  TIEBitmap bmp;
  if (!AllocateBitmap(job, bmp, int(w), int(hh), colours == 1 ? ie8g : deep ? ie48RGB : ie24RGB)) return false;
  // Two components are taken as grey plus alpha; from four on, the fourth is alpha and the rest
  // are ignored.
  int alphaComp = nc == 2 ? 1 : nc >= 4 ? 3 : -1;
  if (alphaComp >= 0) bmp.EnsureAlphaChannel();
  bool ycc = im->color_space == OPJ_CLRSPC_SYCC && colours == 3;
  // Repeats subsampled values without smoothing: with dx = 2, columns 6 and 7 both read sample 3.
  auto at = [&](int k, int x, int y) {
    const opj_image_comp_t& c = im->comps[k];
    return c.data[size_t(y / int(c.dy)) * c.w + size_t(x / int(c.dx))];
  };
  for (int y = 0; y < hh; ++y) {
    uint8_t* d = bmp.ScanLine(y);
    uint8_t* a = alphaComp >= 0 ? bmp.AlphaScanLine(y) : nullptr;
    for (int x = 0; x < w; ++x) {
      if (colours == 1) d[x] = uint8_t(to8(at(0, x, y), im->comps[0]));
      else if (deep) {
        auto* dd = reinterpret_cast<uint16_t*>(d);
        // Component 0 is red, but the bitmap stores blue first, hence the reversed index.
        for (int k = 0; k < 3; ++k) dd[3 * x + 2 - k] = uint16_t(to16(at(k, x, y), im->comps[k]));
      } else {
        int r = to8(at(0, x, y), im->comps[0]), g = to8(at(1, x, y), im->comps[1]), b = to8(at(2, x, y), im->comps[2]);
        if (ycc) {
          // Chroma is centred on 128. For example Y = 100, cb = 0 and a stored Cr of 178 (cr = 50)
          // give r = 170, g = 64, b = 100.
          double Y = r, cb = g - 128.0, cr = b - 128.0;
          r = std::clamp(int(std::lround(Y + 1.402 * cr)), 0, 255);
          g = std::clamp(int(std::lround(Y - 0.344136 * cb - 0.714136 * cr)), 0, 255);
          b = std::clamp(int(std::lround(Y + 1.772 * cb)), 0, 255);
        }
        d[3 * x] = uint8_t(b); d[3 * x + 1] = uint8_t(g); d[3 * x + 2] = uint8_t(r);
      }
      if (a) a[x] = uint8_t(to8(at(alphaComp, x, y), im->comps[alphaComp]));
    }
  }
  // The job receives the bitmap only once each row has been filled.
  job.bmp = std::move(bmp);
  return true;
}

// Spreads the interleaved rows over one plane per component, then encodes these through the job's
// sink. The codestream flag selects a bare stream instead of JP2 boxes.
bool WriteJ2000(WriteJob& job, bool codestream) {
  TIEBitmap b = job.bmp;
  // The copy loop reads one byte per grey pixel, so 1-bit pictures are widened first.
  if (b.PixelFormat() == ie1g) b.ConvertTo(ie8g);
  bool grey = b.PixelFormat() == ie8g, deep = b.PixelFormat() == ie48RGB, alpha = b.HasAlphaChannel();
  int nc = (grey ? 1 : 3) + (alpha ? 1 : 0);
  const int W = b.Width(), H = b.Height();
  opj_image_cmptparm_t parms[4];
  memset(parms, 0, sizeof parms);
  for (int k = 0; k < nc; ++k) {
    parms[k].dx = parms[k].dy = 1;
    parms[k].w = OPJ_UINT32(W);
    parms[k].h = OPJ_UINT32(H);
    // Alpha stays at 8 bits even beside 16-bit colours.
    parms[k].prec = deep && k < 3 ? 16 : 8;
    parms[k].sgnd = 0;
  }
  Handles h;
  h.image = opj_image_create(OPJ_UINT32(nc), parms, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
  if (!h.image) return job.fail(QStringLiteral("Not enough memory to write the JPEG 2000 file."));
  // opj_image_create leaves the image area unset; with the origin at zero, the far corner equals
  // the size.
  h.image->x1 = OPJ_UINT32(W);
  h.image->y1 = OPJ_UINT32(H);
  // Marks the last plane as opacity rather than a further colour.
  if (alpha) h.image->comps[nc - 1].alpha = 1;
  for (int y = 0; y < H; ++y) {
    const uint8_t* s = b.ScanLine(y);
    const uint8_t* a = alpha ? b.AlphaScanLine(y) : nullptr;
    for (int x = 0; x < W; ++x) {
      size_t i = size_t(y) * W + x;
      if (grey) h.image->comps[0].data[i] = s[x];
      else if (deep) for (int k = 0; k < 3; ++k) h.image->comps[k].data[i] = reinterpret_cast<const uint16_t*>(s)[3 * x + 2 - k];
      else for (int k = 0; k < 3; ++k) h.image->comps[k].data[i] = s[3 * x + 2 - k];
      if (a) h.image->comps[nc - 1].data[i] = a[x];
    }
  }
  opj_cparameters_t cp;
  opj_set_default_encoder_parameters(&cp);
  cp.tcp_numlayers = 1;
  // Makes the encoder allocate by the rate in tcp_rates, which is a compression ratio: 20 asks for
  // about a twentieth of the raw size.
  cp.cp_disto_alloc = 1;
  if (job.p.J2000_Rate > 1) {
    cp.tcp_rates[0] = float(job.p.J2000_Rate);
    cp.irreversible = 1;
  } else {
    cp.tcp_rates[0] = 0;  // lossless
    cp.irreversible = 0;
  }
  // Each resolution level halves the picture; small pictures get fewer.
  int levels = 1;
  while (levels < 6 && (std::min(W, H) >> levels) >= 1) ++levels;
  // The count includes the full size. A shorter side of 5 gives 3 levels (5, 2, 1); from 32 on it
  // is the maximum of 6.
  cp.numresolution = levels;
  // The colour transform needs three colour planes, which a grey picture lacks.
  cp.tcp_mct = (!grey) ? 1 : 0;
  QString err;
  h.codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  opj_set_error_handler(h.codec, onError, &err);
  opj_set_warning_handler(h.codec, onQuiet, nullptr);
  opj_set_info_handler(h.codec, onQuiet, nullptr);
  if (!opj_setup_encoder(h.codec, &cp, h.image)) return job.fail(QStringLiteral("JPEG 2000 writing failed: %1").arg(err));
  // The code stream goes through the job's checked sink.
  h.stream = opj_stream_create(1 << 20, OPJ_FALSE);
  if (!h.stream) return job.fail(QStringLiteral("Not enough memory to write the JPEG 2000 file."));
  opj_stream_set_user_data(h.stream, &job.out, nullptr);
  opj_stream_set_write_function(h.stream, writeSink);
  opj_stream_set_skip_function(h.stream, skipSink);
  opj_stream_set_seek_function(h.stream, seekSink);
  bool ok = opj_start_compress(h.codec, h.image, h.stream) && opj_encode(h.codec, h.stream) && opj_end_compress(h.codec, h.stream);
  opj_stream_destroy(h.stream);  // writes out what the stream buffered
  // Keeps the destructor of Handles from destroying the stream again.
  h.stream = nullptr;
  // The sink is asked as well, since a write error must fail the job even if the encoder reported
  // success.
  if (!ok || !job.out.Ok())
    return job.writeFailed(QStringLiteral("JPEG 2000 writing failed: %1").arg(err.isEmpty() ? QStringLiteral("encoder error") : err));
  return true;
}

}  // namespace ieio
