// GIF through giflib. Frames are walked record by record (never slurped), so
// a frame that claims a huge size is refused before anything is allocated,
// and counting frames skips their data without decoding it. Frame n is shown
// as a viewer would: frames 0..n composed with their disposal modes.
#include <gif_lib.h>

#include <map>
#include <vector>

#include "imagepack/io/Codecs.h"

namespace ieio {
namespace {

// A read cursor over bytes owned elsewhere; pos never passes n, so n - pos cannot wrap.
struct MemIn {
  const uint8_t* d;
  size_t n, pos;
};

// At the end of the data the count comes back short or zero, which giflib takes as a read error. A
// negative len reads nothing.
int readMem(GifFileType* g, GifByteType* out, int len) {
  auto* m = static_cast<MemIn*>(g->UserData);
  size_t k = std::min(size_t(std::max(len, 0)), m->n - m->pos);
  memcpy(out, m->d + m->pos, k);
  m->pos += k;
  return int(k);
}

// Returning len tells giflib that everything was written; UserData is the QByteArray given to
// EGifOpen.
int writeMem(GifFileType* g, const GifByteType* data, int len) {
  static_cast<QByteArray*>(g->UserData)->append(reinterpret_cast<const char*>(data), len);
  return len;
}

// GifErrorString gives null for a code it does not know, so the number is shown instead.
QString gifError(int code) {
  const char* s = GifErrorString(code);
  return s ? QString::fromLatin1(s) : QStringLiteral("error %1").arg(code);
}

struct Rgba { uint8_t b, g, r, a; };

// One pass over the records: frames up to the target are drawn onto canvas, later ones are only
// counted, so ImageCount covers the whole file. With paramsOnly nothing is drawn and canvas stays
// empty. The caller closes g whatever the result.
bool walk(GifFileType* g, ReadJob& job, std::vector<Rgba>& canvas, bool& anyTransparent) {
  TIOParams& p = job.p;
  const int W = g->SWidth, H = g->SHeight;
  p.Width = p.OriginalWidth = W;
  p.Height = p.OriginalHeight = H;
  p.BitsPerSample = 8;
  p.SamplesPerPixel = 1;
  if (!CheckSize(job, W, H)) return false;
  // The background colour is only reported in the parameters; the canvas starts, and is cleared
  // to, fully transparent.
  if (g->SColorMap && g->SBackGroundColor < g->SColorMap->ColorCount) {
    GifColorType c = g->SColorMap->Colors[g->SBackGroundColor];
    p.GIF_Background = TRGB2TColor(CreateRGB(c.Red, c.Green, c.Blue));
  }
  const int target = p.ImageIndex;
  int frame = 0;
  GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  int prevDisposal = DISPOSAL_UNSPECIFIED;
  int prevX = 0, prevY = 0, prevW = 0, prevH = 0;
  std::vector<Rgba> saved;
  std::vector<GifPixelType> line;
  bool done = false;
  if (!job.paramsOnly) canvas.assign(size_t(W) * H, Rgba{0, 0, 0, 0});
  for (;;) {
    GifRecordType rec;
    if (DGifGetRecordType(g, &rec) == GIF_ERROR) {
      // The wanted picture is already complete, so it is kept; ImageCount then holds the frames
      // read so far.
      if (frame > target && done) break;  // trailing damage after the wanted frame
      return job.fail(QStringLiteral("Bad GIF file: %1").arg(gifError(g->Error)));
    }
    if (rec == TERMINATE_RECORD_TYPE) break;
    if (rec == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(g, &code, &ext) == GIF_ERROR) return job.fail(QStringLiteral("Bad GIF file: %1").arg(gifError(g->Error)));
      // ext[0] is the length of the sub-block and its data starts at ext + 1. The values wait in
      // gcb for the next image.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) DGifExtensionToGCB(ext[0], ext + 1, &gcb);
      // The remaining sub-blocks must be read, up to the null one, before the next record can be.
      while (ext) {
        if (DGifGetExtensionNext(g, &ext) == GIF_ERROR) return job.fail(QStringLiteral("Bad GIF file: %1").arg(gifError(g->Error)));
      }
      continue;
    }
    if (rec != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(g) == GIF_ERROR) return job.fail(QStringLiteral("Bad GIF file: %1").arg(gifError(g->Error)));
    const GifImageDesc& d = g->Image;
    // Frames before the target must be decoded too, as the target is drawn over what they leave.
    bool decodeIt = !job.paramsOnly && frame <= target;
    if (!decodeIt) {  // skip the compressed data
      int codeSize = 0;
      GifByteType* block = nullptr;
      if (DGifGetCode(g, &codeSize, &block) == GIF_ERROR) return job.fail(QStringLiteral("Bad GIF file: %1").arg(gifError(g->Error)));
      while (block)
        if (DGifGetCodeNext(g, &block) == GIF_ERROR) return job.fail(QStringLiteral("Bad GIF file: %1").arg(gifError(g->Error)));
    } else {
      if (d.Width <= 0 || d.Height <= 0 || d.Width > 65535 || d.Height > 65535)
        return job.fail(QStringLiteral("Bad GIF file: a frame has an impossible size."));
      // The previous frame's disposal happens before this frame is drawn.
      if (prevDisposal == DISPOSE_BACKGROUND) {
        // A frame may reach beyond the screen, so the cleared rectangle is clipped to the canvas.
        for (int y = prevY; y < prevY + prevH && y < H; ++y)
          for (int x = prevX; x < prevX + prevW && x < W; ++x) canvas[size_t(y) * W + x] = Rgba{0, 0, 0, 0};
      } else if (prevDisposal == DISPOSE_PREVIOUS && !saved.empty()) {
        canvas = saved;
      }
      // Taken after the previous frame's disposal and before this one is drawn: if frame 1 has
      // this mode, frame 2 is drawn over the canvas as it was before frame 1.
      if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;
      ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
      line.resize(size_t(d.Width));
      // Interlaced rows arrive in four passes. A height of 10 gives rows 0, 8, 4, 2, 6, 1, 3, 5,
      // 7, 9. In a low picture a pass may hold no row and is skipped: a height of 3 gives 0, 2, 1.
      static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      int pass = 0, row = d.Interlace ? kStart[0] : 0;
      for (int i = 0; i < d.Height; ++i) {
        // Each line is decoded even when it falls outside the canvas or has no colour table, to
        // keep the decoder in step.
        if (DGifGetLine(g, line.data(), d.Width) == GIF_ERROR) return job.fail(QStringLiteral("Bad GIF file: %1").arg(gifError(g->Error)));
        int y = d.Top + row;
        if (y >= 0 && y < H && map) {
          for (int x = 0; x < d.Width; ++x) {
            int cx = d.Left + x, idx = line[size_t(x)];
            if (cx < 0 || cx >= W) continue;
            // A transparent pixel leaves what earlier frames drew there. NO_TRANSPARENT_COLOR is
            // -1 and so matches no index.
            if (idx == gcb.TransparentColor) { anyTransparent = true; continue; }
            if (idx >= map->ColorCount) continue;
            GifColorType c = map->Colors[idx];
            canvas[size_t(y) * W + cx] = Rgba{c.Blue, c.Green, c.Red, 255};
          }
        }
        if (d.Interlace) {
          row += kStep[pass];
          while (row >= d.Height && pass < 3) row = kStart[++pass];
        } else {
          ++row;
        }
      }
      if (frame == target) {
        done = true;
        p.GIF_DelayTime = gcb.DelayTime;
        p.GIF_Interlaced = d.Interlace;
      }
      // Disposal is only noted here and carried out when the next frame is drawn, so the target is
      // returned as it looks before its own disposal.
      prevDisposal = gcb.DisposalMode;
      prevX = d.Left; prevY = d.Top; prevW = d.Width; prevH = d.Height;
    }
    // A control block counts for one image only; without this reset its transparency and delay
    // would carry over to the next frame.
    gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    ++frame;
    if (frame > 100000) return job.fail(QStringLiteral("Bad GIF file: too many frames."));
  }
  p.ImageCount = std::max(1, frame);
  if (frame == 0) return job.fail(QStringLiteral("The GIF file holds no picture."));
  // The number of frames is known only after the walk, so the index is checked here, for a
  // parameters-only read as well.
  if (target < 0 || target >= frame) return job.fail(QStringLiteral("The GIF file has no frame %1 (it has %2).").arg(target + 1).arg(frame));
  return true;
}

}  // namespace

// Opens the bytes in memory, lets walk compose the frame and turns the canvas into a bitmap.
// giflib keeps a pointer to in, which must therefore live until DGifCloseFile.
bool ReadGIF(ReadJob& job) {
  MemIn in{job.bytes(), job.size(), 0};
  int err = 0;
  GifFileType* g = DGifOpen(&in, readMem, &err);
  if (!g) return job.fail(QStringLiteral("Bad GIF file: %1").arg(gifError(err)));
  std::vector<Rgba> canvas;
  bool transparent = false;
  bool ok = walk(g, job, canvas, transparent);
  // Closed before ok is looked at, so that a failed walk releases g too.
  DGifCloseFile(g, &err);
  if (!ok || job.paramsOnly) return ok;
  TIEBitmap bmp;
  if (!AllocateBitmap(job, bmp, job.p.Width, job.p.Height, ie24RGB)) return false;
  // Transparent where a transparent index was drawn or no frame covered the canvas.
  bool alpha = transparent;
  for (const Rgba& c : canvas) alpha = alpha || c.a != 255;
  if (alpha) bmp.EnsureAlphaChannel();
  job.p.HasAlpha = alpha;
  for (int y = 0; y < bmp.Height(); ++y) {
    TRGB* d = reinterpret_cast<TRGB*>(bmp.ScanLine(y));
    uint8_t* a = alpha ? bmp.AlphaScanLine(y) : nullptr;
    const Rgba* s = canvas.data() + size_t(y) * bmp.Width();
    for (int x = 0; x < bmp.Width(); ++x) {
      d[x] = TRGB{s[x].b, s[x].g, s[x].r};
      if (a) a[x] = s[x].a;
    }
  }
  job.bmp = std::move(bmp);
  return true;
}

// Reduces the picture to palette indices, encodes it into a byte array and passes that to
// WriteBytes only when every giflib step has succeeded.
bool WriteGIF(WriteJob& job) {
  TIEBitmap b = job.bmp;
  if (b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
  const int W = b.Width(), H = b.Height();
  if (W > 65535 || H > 65535) return job.fail(QStringLiteral("A GIF picture can be at most 65535 pixels wide and high."));
  bool alpha = b.HasAlphaChannel() && !b.IsAlphaOpaque();
  // With transparency one of the 256 indices is kept free for it.
  int maxColours = alpha ? 255 : 256;
  std::vector<GifPixelType> idx(size_t(W) * H);
  std::vector<GifColorType> pal;
  // Exact palette when the picture has few enough colours (lossless), else median cut.
  std::map<uint32_t, int> exact;
  bool fits = true;
  for (int y = 0; y < H && fits; ++y) {
    const TRGB* s = reinterpret_cast<const TRGB*>(b.ScanLine(y));
    for (int x = 0; x < W; ++x) {
      // Each new colour gets the next palette index, in order of first appearance.
      uint32_t key = TRGB2TColor(s[x]);
      auto it = exact.find(key);
      if (it == exact.end()) {
        // The half-filled palette and indices are replaced by the quantiser below.
        if (int(exact.size()) >= maxColours) { fits = false; break; }
        it = exact.emplace(key, int(exact.size())).first;
        pal.push_back(GifColorType{s[x].r, s[x].g, s[x].b});
      }
      idx[size_t(y) * W + x] = GifPixelType(it->second);
    }
  }
  if (!fits) {
    std::vector<GifByteType> r(idx.size()), g(idx.size()), bl(idx.size());
    for (int y = 0; y < H; ++y) {
      const TRGB* s = reinterpret_cast<const TRGB*>(b.ScanLine(y));
      for (int x = 0; x < W; ++x) {
        size_t i = size_t(y) * W + x;
        r[i] = s[x].r; g[i] = s[x].g; bl[i] = s[x].b;
      }
    }
    // With transparency 256 colours would leave no free index, so the next lower power, 128, is
    // used.
    int size = maxColours == 256 ? 256 : 128;  // GifQuantizeBuffer wants a power of two
    pal.assign(256, GifColorType{0, 0, 0});
    if (GifQuantizeBuffer(unsigned(W), unsigned(H), &size, r.data(), g.data(), bl.data(), idx.data(), pal.data()) == GIF_ERROR)
      return job.fail(QStringLiteral("Reducing the picture to 256 colours failed."));
    // size comes back as the number of colours in use; cutting to it puts the transparent index
    // right behind them.
    pal.resize(size_t(size));
  }
  int transparentIndex = -1;
  if (alpha) {
    transparentIndex = int(pal.size());
    pal.push_back(GifColorType{0, 0, 0});
    for (int y = 0; y < H; ++y) {
      const uint8_t* a = b.AlphaScanLine(y);
      // GIF transparency is all or nothing: alpha 127 becomes transparent, 128 stays opaque.
      for (int x = 0; x < W; ++x)
        if (a[x] < 128) idx[size_t(y) * W + x] = GifPixelType(transparentIndex);
    }
  }
  // A GIF colour table holds a power of two entries, at least 2. Six colours give 3 bits, and the
  // table is padded with black to 8.
  int bits = 1;
  while ((1 << bits) < int(pal.size())) ++bits;
  pal.resize(size_t(1) << bits, GifColorType{0, 0, 0});
  QByteArray out;
  int err = 0;
  GifFileType* gf = EGifOpen(&out, writeMem, &err);
  if (!gf) return job.fail(QStringLiteral("GIF writing failed: %1").arg(gifError(err)));
  ColorMapObject* map = GifMakeMapObject(int(pal.size()), pal.data());
  bool ok = map != nullptr;
  // Must come before EGifPutScreenDesc, which writes the signature; the control block below needs
  // GIF89a.
  EGifSetGifVersion(gf, true);
  ok = ok && EGifPutScreenDesc(gf, W, H, bits, 0, map) != GIF_ERROR;
  if (ok && alpha) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    // The control block applies to the image after it, so it goes out before the image descriptor.
    ok = EGifPutExtension(gf, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR;
  }
  ok = ok && EGifPutImageDesc(gf, 0, 0, W, H, false, nullptr) != GIF_ERROR;
  for (int y = 0; ok && y < H; ++y) ok = EGifPutLine(gf, idx.data() + size_t(y) * W, W) != GIF_ERROR;
  // Read before closing, because EGifCloseFile frees gf.
  int code = gf->Error;
  // Closing writes the trailer and can fail itself; an earlier error keeps its own code.
  if (EGifCloseFile(gf, &err) == GIF_ERROR && ok) { ok = false; code = err; }
  // EGifPutScreenDesc made its own copy of the map, so this one is still ours to free.
  if (map) GifFreeMapObject(map);
  if (!ok) return job.fail(QStringLiteral("GIF writing failed: %1").arg(gifError(code)));
  return WriteBytes(job, out);
}

}  // namespace ieio
