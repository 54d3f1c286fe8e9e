// Photoshop PSD/PSB: the merged (composite) picture is read in bitmap, grey,
// indexed, RGB and CMYK modes at 1, 8 and 16 bits; the layer count is
// reported. Written as an 8- or 16-bit RGB (or grey) composite with alpha.
#include <vector>

#include "imagepack/io/Codecs.h"
#include "imagepack/io/TImageEnIO.h"

namespace ieio {
namespace {

// Reads and writes layered pictures by walking the sections in file order: header, palette,
// resources, layers, composite. Reads go through a bounds-checked cursor whose failure is
// remembered: later number reads return 0 and ok stays false, so callers may read a group of
// fields and test once. ReadPSD hands the layer section to readLayers on a copy of its cursor, so
// damaged layers do not disturb the composite; both expand packed rows with unpackBits. WritePSD
// emits the same order with uncompressed planes and gets its layers from layerSection. Files hold
// one plane per channel while bitmaps interleave blue, green, red, so each direction reorders
// samples.
struct Cursor {
  const uint8_t* d;
  size_t n, pos = 0;
  bool ok = true;
  bool need(size_t k) {
    if (!ok || k > n - pos) ok = false;
    return ok;
  }
  uint32_t u16() { if (!need(2)) return 0; uint32_t v = Be16(d + pos); pos += 2; return v; }
  uint32_t u32() { if (!need(4)) return 0; uint32_t v = Be32(d + pos); pos += 4; return v; }
  uint64_t u64() { uint64_t hi = u32(); return (hi << 32) | u32(); }
  void skip(uint64_t k) { if (k > n - pos) ok = false; else pos += size_t(k); }
};

// PackBits into out (exactly want bytes); false when the data runs out.
bool unpackBits(Cursor& c, size_t len, uint8_t* out, size_t want) {
  if (!c.need(len)) return false;
  const uint8_t* s = c.d + c.pos;
  size_t i = 0, o = 0;
  while (o < want && i < len) {
    int8_t h = int8_t(s[i++]);
    if (h >= 0) {
      size_t k = std::min<size_t>(size_t(h) + 1, want - o);
      if (i + k > len) return false;
      memcpy(out + o, s + i, k);
      i += size_t(h) + 1;
      o += k;
    } else if (h != -128) {
      if (i >= len) return false;
      size_t k = std::min<size_t>(size_t(1 - h), want - o);
      memset(out + o, s[i++], k);
      o += k;
    }
  }
  // Moves by the stored length, not by the bytes used, so the next row starts in the right place
  // even when this one has bytes left over.
  c.pos += len;
  return o == want;
}

// Layer records and their channel data (8-bit RGB or grey files only).
void readLayers(Cursor l, bool psb, int mode, int depth, TIOParams& p) {
  if (depth != 8 || (mode != 1 && mode != 3)) return;
  // The count is signed; a negative one only marks that the composite's first extra channel is its
  // transparency, so the magnitude is what counts here.
  int count = std::abs(int(int16_t(l.u16())));
  if (!l.ok || count > 4000) return;
  struct Chan { int id; uint64_t len; };
  struct Rec { TIEPSDLayer layer; int top, left, bottom, right; std::vector<Chan> chans; };
  std::vector<Rec> recs;
  for (int i = 0; i < count && l.ok; ++i) {
    Rec r;
    r.top = int(int32_t(l.u32())); r.left = int(int32_t(l.u32()));
    r.bottom = int(int32_t(l.u32())); r.right = int(int32_t(l.u32()));
    int nch = int(l.u16());
    if (nch > 56) return;
    for (int k = 0; k < nch; ++k) {
      int id = int(int16_t(l.u16()));
      uint64_t len = psb ? l.u64() : l.u32();
      r.chans.push_back({id, len});
    }
    if (l.u32() != 0x3842494D) return;  // "8BIM"
    if (!l.need(4)) return;
    r.layer.BlendMode = QByteArray(reinterpret_cast<const char*>(l.d + l.pos), 4);
    l.skip(4);
    if (!l.need(4)) return;
    r.layer.Opacity = l.d[l.pos];
    // The four bytes are opacity, clipping, flags and filler; bit 1 of the flags means hidden,
    // hence the negation.
    r.layer.Visible = !(l.d[l.pos + 2] & 2);
    l.skip(4);
    uint32_t extra = l.u32();
    if (!l.need(extra)) return;
    // The extra data gets a cursor of its own, so a bad length inside it can cost the layer its
    // name but cannot move l, which skips the whole block below.
    Cursor e{l.d + l.pos, extra};
    e.skip(e.u32());  // mask data
    e.skip(e.u32());  // blending ranges
    if (e.need(1)) {
      uint32_t n = e.d[e.pos];
      if (e.need(1 + n)) r.layer.Name = QString::fromLatin1(reinterpret_cast<const char*>(e.d + e.pos + 1), int(n));
    }
    l.skip(extra);
    r.layer.PosX = r.left;
    r.layer.PosY = r.top;
    recs.push_back(std::move(r));
  }
  const int colours = mode == 3 ? 3 : 1;
  for (Rec& r : recs) {
    // Widened before subtracting, since the corners are arbitrary 32-bit values whose difference
    // may not fit an int.
    long long w = (long long)r.right - r.left, h = (long long)r.bottom - r.top;
    // An empty layer is still added to the list with its name and position, only without pixels;
    // its channels must still be stepped over to reach the next layer.
    bool empty = w <= 0 || h <= 0 || w > 300000 || h > 300000 || w * h > TImageEnIO::MaxPixels;
    // Allocate only what the stored channel data can fill (PackBits packs
    // at most 128 bytes into 2), so a damaged rectangle costs nothing.
    uint64_t stored = 0;
    for (const Chan& ch : r.chans) {
      stored += ch.len;
      // A 100 x 100 layer needs at least 157 bytes per wanted channel, as 156 * 64 = 9984 is below
      // 10000. One channel below the limit makes the whole layer empty.
      if (!empty && ch.id >= -1 && ch.id < colours && ch.len * 64 < uint64_t(w * h)) empty = true;
    }
    if (stored > l.n - l.pos) return;
    TIEBitmap bmp;
    std::vector<uint8_t> plane;
    if (!empty) {
      try {
        bmp.Allocate(int(w), int(h), colours == 3 ? ie24RGB : ie8g);
        plane.resize(size_t(w) * size_t(h));
      } catch (const std::bad_alloc&) {
        return;
      }
    }
    for (const Chan& ch : r.chans) {
      if (ch.len > l.n - l.pos) return;
      Cursor cd{l.d + l.pos, size_t(ch.len)};
      // Stepped over before decoding, so every continue below leaves l at the start of the next
      // channel.
      l.skip(ch.len);
      // Masks (-2, -3) have a size of their own; they are not taken over.
      if (empty || ch.id < -1 || ch.id >= colours || ch.len < 2) continue;
      // 0 is raw and 1 is PackBits; other methods leave ok false and the channel is passed over
      // while the rest of the layer is kept.
      uint32_t comp = cd.u16();
      bool ok = false;
      if (comp == 0) {
        ok = cd.need(plane.size());
        if (ok) memcpy(plane.data(), cd.d + cd.pos, plane.size());
      } else if (comp == 1) {
        std::vector<uint32_t> lens(static_cast<size_t>(h));
        // The packed lengths of all rows come before the first row, 2 bytes each or 4 in the large
        // format, so the whole table is read before unpacking.
        ok = cd.need(size_t(h) * (psb ? 4 : 2));
        for (auto& n : lens) n = psb ? cd.u32() : cd.u16();
        for (long long y = 0; ok && y < h; ++y) ok = unpackBits(cd, lens[size_t(y)], plane.data() + size_t(y) * size_t(w), size_t(w));
      }
      if (!ok) continue;
      for (long long y = 0; y < h; ++y) {
        const uint8_t* s = plane.data() + size_t(y) * size_t(w);
        if (ch.id == -1) {
          memcpy(bmp.AlphaScanLine(int(y)), s, size_t(w));
          continue;
        }
        uint8_t* d = bmp.ScanLine(int(y));
        if (colours == 1) memcpy(d, s, size_t(w));
        else for (long long x = 0; x < w; ++x) d[3 * x + 2 - ch.id] = s[x];
      }
    }
    r.layer.Bitmap = std::move(bmp);
    p.PSD_Layers.push_back(std::move(r.layer));
  }
}

}  // namespace

// Fills job.p as it goes, so the parameters may be set even when false is returned; job.bmp is
// assigned only after the last row has been converted. With paramsOnly it stops after the size
// checks and allocates no pixels.
bool ReadPSD(ReadJob& job) {
  Cursor c{job.bytes(), job.size()};
  c.skip(4);
  uint32_t version = c.u16();
  c.skip(6);
  uint32_t channels = c.u16(), h = c.u32(), w = c.u32(), depth = c.u16(), mode = c.u16();
  if (!c.ok || (version != 1 && version != 2)) return job.fail(QStringLiteral("Bad PSD file: unknown header."));
  TIOParams& p = job.p;
  // Capped so that the value stays a positive int; CheckSize gets the uncapped numbers.
  p.Width = p.OriginalWidth = int(std::min<uint32_t>(w, 1u << 30));
  p.Height = p.OriginalHeight = int(std::min<uint32_t>(h, 1u << 30));
  p.BitsPerSample = int(depth);
  p.SamplesPerPixel = int(channels);
  if (!CheckSize(job, w, h)) return false;
  // Bitmap mode and only bitmap mode stores 1 bit per pixel.
  if (channels < 1 || channels > 56 || (depth != 1 && depth != 8 && depth != 16) || ((mode == 0) != (depth == 1)))
    return job.fail(QStringLiteral("This kind of PSD picture (%1 channels, %2 bits) is not supported.").arg(channels).arg(depth));
  // The number of colour planes; a plane after these may be alpha.
  int base = mode == 3 ? 3 : mode == 4 ? 4 : 1;
  if (mode != 0 && mode != 1 && mode != 2 && mode != 3 && mode != 4 && mode != 8)
    return job.fail(QStringLiteral("This PSD colour mode (%1) is not supported.").arg(mode));
  if (int(channels) < base) return job.fail(QStringLiteral("Bad PSD file: too few channels."));
  uint32_t cmLen = c.u32();
  // Remembered because the palette is needed only after the later sections have been passed.
  size_t palAt = c.pos;
  c.skip(cmLen);
  uint32_t resLen = c.u32();
  if (c.need(resLen)) {  // image resources: only the resolution (1005) is used
    Cursor r{c.d + c.pos, resLen};
    // The smallest resource takes 12 bytes: signature 4, id 2, empty name 2, length 4. This also
    // guarantees that the name's length byte can be read.
    while (r.ok && r.n - r.pos >= 12) {
      if (r.u32() != 0x3842494D) break;  // "8BIM"
      uint32_t id = r.u16();
      uint32_t nameLen = r.d[r.pos];
      // The length byte and the name together are padded to an even size: a name of 3 takes 4
      // bytes, one of 4 takes 6.
      r.skip((nameLen + 2) & ~1u);
      uint32_t len = r.u32();
      if (!r.need(len)) break;
      if (id == 1005 && len >= 16) {
        // Rounds 16.16 fixed point to whole DPI: 72.5 is 0x00488000, and adding 0x8000 gives 73.
        // The vertical value lies 8 bytes on, after two unit fields.
        p.DpiX = int((Be32(r.d + r.pos) + 0x8000) >> 16);
        p.DpiY = int((Be32(r.d + r.pos + 8) + 0x8000) >> 16);
      }
      r.skip((len + 1) & ~1u);
    }
  }
  c.skip(resLen);
  uint64_t lmLen = version == 2 ? c.u64() : c.u32();
  if (lmLen >= 4) {
    // A copy, so that c can skip the section by its own length however far the layer parsing got.
    Cursor l = c;
    uint64_t liLen = version == 2 ? l.u64() : l.u32();
    if (liLen >= 2 && l.ok) {
      p.PSD_LayerCount = std::abs(int(int16_t(Be16(l.d + l.pos))));
      if (p.PSD_ReadLayers && !job.paramsOnly && l.need(size_t(std::min<uint64_t>(liLen, l.n - l.pos))))
        readLayers(Cursor{l.d + l.pos, size_t(std::min<uint64_t>(liLen, l.n - l.pos))}, version == 2, int(mode), int(depth), p);
    }
  }
  c.skip(lmLen);
  uint32_t comp = c.u16();
  // The first plane after the colours is taken as alpha; bitmap and indexed pictures never get
  // one.
  p.HasAlpha = int(channels) > base && mode != 0 && mode != 2;
  if (!c.ok) return job.fail(QStringLiteral("Bad PSD file: the file is truncated."));
  if (comp > 1) return job.fail(QStringLiteral("This PSD compression (%1) is not supported.").arg(comp));
  // One-bit rows are rounded up to whole bytes: 10 pixels take 2.
  size_t rowBytes = depth == 1 ? (w + 7) / 8 : size_t(w) * (depth / 8);
  int planes = std::min<int>(int(channels), base + (p.HasAlpha ? 1 : 0));
  size_t plane = rowBytes * h;
  if (comp == 0 && c.n - c.pos < plane * planes) return job.fail(QStringLiteral("Bad PSD file: the file is truncated."));
  // Tested before allocating: PackBits yields at most 128 bytes from 2, so data that cannot fill
  // the planes even at 64 to 1 is refused.
  if (comp == 1 && (c.n - c.pos) * 64 < plane * planes) return job.fail(QStringLiteral("Bad PSD file: the file is truncated."));
  if (job.paramsOnly) return true;
  std::vector<uint8_t> data;
  try {
    data.resize(plane * planes);
  } catch (const std::bad_alloc&) {
    return job.fail(QStringLiteral("Not enough memory for a %1 x %2 picture.").arg(w).arg(h));
  }
  if (comp == 0) {
    memcpy(data.data(), c.d + c.pos, data.size());
  } else {
    size_t countBytes = version == 2 ? 4 : 2;
    // Sized by channels, not planes: the table covers every stored channel and must be passed
    // completely to reach the first row. Planes beyond those wanted come last and are left unread.
    std::vector<uint32_t> lens(size_t(h) * channels);
    if (!c.need(lens.size() * countBytes)) return job.fail(QStringLiteral("Bad PSD file: the file is truncated."));
    for (auto& l : lens) l = version == 2 ? c.u32() : c.u16();
    for (int k = 0; k < planes; ++k)
      for (uint32_t y = 0; y < h; ++y)
        if (!unpackBits(c, lens[size_t(k) * h + y], data.data() + plane * k + rowBytes * y, rowBytes))
          return job.fail(QStringLiteral("Bad PSD file: the picture data is damaged."));
  }
  TIEBitmap bmp;
  // Only 16-bit RGB keeps its depth; 16-bit grey and CMYK are reduced to 8 bits by sample(). Mode
  // 8 is shown through its single plane as grey.
  TIEPixelFormat pf = mode == 0 ? ie1g : (mode == 1 || mode == 8) ? ie8g : (mode == 3 && depth == 16) ? ie48RGB : ie24RGB;
  if (!AllocateBitmap(job, bmp, int(w), int(h), pf)) return false;
  if (p.HasAlpha) bmp.EnsureAlphaChannel();
  const uint8_t* pal = job.bytes() + palAt;
  // The c.ok test above has already proved that cmLen bytes lie inside the file, so this length is
  // enough for the lookups. The palette holds 256 reds, then 256 greens, then 256 blues.
  bool palOk = mode == 2 && cmLen >= 768;
  if (mode == 2 && !palOk) return job.fail(QStringLiteral("Bad PSD file: the palette is missing."));
  auto sample = [&](int k, uint32_t x, uint32_t y) -> int {  // 8-bit value
    const uint8_t* q = data.data() + plane * k + rowBytes * y;
    // Samples are big-endian, so the first byte of a 16-bit one is its high byte.
    return depth == 16 ? q[2 * x] : q[x];
  };
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* d = bmp.ScanLine(int(y));
    if (pf == ie1g) {  // PSD bitmaps store 1 = black
      const uint8_t* q = data.data() + rowBytes * y;
      for (size_t i = 0; i < rowBytes; ++i) d[i] = uint8_t(~q[i]);
      int pad = int(rowBytes) * 8 - int(w);
      // The inversion also sets the unused bits at the row's end, so they are cleared: for 10
      // pixels pad is 6 and the mask 0xC0 keeps two bits.
      if (pad > 0) d[rowBytes - 1] &= uint8_t(0xFF << pad);
      continue;
    }
    if (pf == ie48RGB) {
      auto* dd = reinterpret_cast<uint16_t*>(d);
      for (uint32_t x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) dd[3 * x + 2 - k] = Be16(data.data() + plane * k + rowBytes * y + 2 * x);
    } else {
      for (uint32_t x = 0; x < w; ++x) {
        if (pf == ie8g) { d[x] = uint8_t(sample(0, x, y)); continue; }
        TRGB col;
        if (mode == 2) { int i = sample(0, x, y); col = CreateRGB(pal[i], pal[256 + i], pal[512 + i]); }
        else if (mode == 3) col = CreateRGB(sample(0, x, y), sample(1, x, y), sample(2, x, y));
        else {  // CMYK, stored as 255 - ink
          int C = sample(0, x, y), M = sample(1, x, y), Y = sample(2, x, y), K = sample(3, x, y);
          // With 255 meaning no ink, the product darkens each colour by black: C = 128 and K = 128
          // give red 64, and K = 0 gives black.
          col = CreateRGB(C * K / 255, M * K / 255, Y * K / 255);
        }
        reinterpret_cast<TRGB*>(d)[x] = col;
      }
    }
    if (p.HasAlpha) {
      uint8_t* a = bmp.AlphaScanLine(int(y));
      for (uint32_t x = 0; x < w; ++x) a[x] = uint8_t(sample(base, x, y));
    }
  }
  job.bmp = std::move(bmp);
  return true;
}

// The layer and mask section for 8-bit layers, channels stored raw.
QByteArray layerSection(const std::vector<TIEPSDLayer>& layers, bool grey) {
  QByteArray recs, data;
  const int colours = grey ? 1 : 3;
  for (const TIEPSDLayer& L : layers) {
    TIEBitmap b = L.Bitmap;
    // Converts the local bitmap to the composite's colour kind, since a file has one mode for all
    // layers.
    if (!b.IsEmpty() && b.PixelFormat() != (grey ? ie8g : ie24RGB)) b.ConvertTo(grey ? ie8g : ie24RGB);
    const int w = b.Width(), h = b.Height();
    const bool alpha = b.HasAlphaChannel();
    PutBe32(recs, uint32_t(L.PosY)); PutBe32(recs, uint32_t(L.PosX));
    PutBe32(recs, uint32_t(L.PosY + h)); PutBe32(recs, uint32_t(L.PosX + w));
    const int nch = colours + (alpha ? 1 : 0);
    PutBe16(recs, nch);
    for (int k = 0; k < nch; ++k) {
      int id = k < colours ? k : -1;
      PutBe16(recs, id & 0xFFFF);
      // The length includes the 2-byte compression code: a 100 x 50 layer gives 5002.
      PutBe32(recs, uint32_t(2 + size_t(w) * h));
      PutBe16(data, 0);
      for (int y = 0; y < h; ++y) {
        if (id == -1) { data.append(reinterpret_cast<const char*>(b.AlphaScanLine(y)), w); continue; }
        const uint8_t* s = b.ScanLine(y);
        if (grey) data.append(reinterpret_cast<const char*>(s), w);
        else for (int x = 0; x < w; ++x) data.append(char(s[3 * x + 2 - id]));
      }
    }
    recs.append("8BIM");
    recs.append(L.BlendMode.size() == 4 ? L.BlendMode : QByteArray("norm"));
    recs.append(char(std::clamp(L.Opacity, 0, 255)));
    recs.append(char(0));
    recs.append(char(L.Visible ? 0 : 2));
    recs.append(char(0));
    QByteArray name = L.Name.toLatin1().left(255);
    QByteArray extra;
    PutBe32(extra, 0);  // no layer mask
    PutBe32(extra, 0);  // no blending ranges
    extra.append(char(name.size()));
    extra.append(name);
    // Pads length byte and name to a multiple of 4: "abcd" takes 5 bytes and gets 3 zeros. name
    // grows only as the loop's counter; its true length is already written.
    while ((name.size() + 1) % 4) { extra.append(char(0)); name.append(char(0)); }
    PutBe32(recs, uint32_t(extra.size()));
    recs.append(extra);
  }
  QByteArray info;
  PutBe16(info, int(layers.size()));
  info.append(recs);
  info.append(data);
  // Padded before the size is taken, so the stored length is even and includes the pad byte.
  if (info.size() % 2) info.append(char(0));
  QByteArray section;
  PutBe32(section, uint32_t(info.size()));
  section.append(info);
  PutBe32(section, 0);  // no global layer mask
  QByteArray out;
  PutBe32(out, uint32_t(section.size()));
  out.append(section);
  return out;
}

// Writes version 1 with raw planes. One-bit pictures become 8-bit grey first, as only grey, 24-bit
// and 48-bit rows are handled below.
bool WritePSD(WriteJob& job) {
  TIEBitmap b = job.bmp;
  if (b.PixelFormat() == ie1g) b.ConvertTo(ie8g);
  if (b.Width() > 30000 || b.Height() > 30000) return job.fail(QStringLiteral("A PSD picture can be at most 30000 pixels wide and high."));
  bool grey = b.PixelFormat() == ie8g, deep = b.PixelFormat() == ie48RGB, alpha = b.HasAlphaChannel();
  int base = grey ? 1 : 3, channels = base + (alpha ? 1 : 0), bytes = deep ? 2 : 1;
  QByteArray out("8BPS");
  PutBe16(out, 1);
  out.append(6, '\0');
  PutBe16(out, channels);
  PutBe32(out, uint32_t(b.Height()));
  PutBe32(out, uint32_t(b.Width()));
  PutBe16(out, deep ? 16 : 8);
  PutBe16(out, grey ? 1 : 3);
  PutBe32(out, 0);  // colour mode data
  // Resolution info (resource 1005): DPI as 16.16 fixed, unit inch.
  QByteArray res("8BIM");
  PutBe16(res, 1005);
  PutBe16(res, 0);
  PutBe32(res, 16);
  PutBe32(res, uint32_t(job.p.DpiX) << 16); PutBe16(res, 1); PutBe16(res, 1);
  PutBe32(res, uint32_t(job.p.DpiY) << 16); PutBe16(res, 1); PutBe16(res, 1);
  PutBe32(out, uint32_t(res.size()));
  out.append(res);
  // 16-bit pictures are written without their layers, because layerSection produces 8-bit channels
  // only.
  if (job.p.PSD_Layers.empty() || deep) PutBe32(out, 0);  // no layers: the picture is the composite
  else out.append(layerSection(job.p.PSD_Layers, grey));
  PutBe16(out, 0);  // raw planes
  out.reserve(out.size() + b.Width() * b.Height() * channels * bytes);
  for (int k = 0; k < channels; ++k) {
    for (int y = 0; y < b.Height(); ++y) {
      const uint8_t* s = b.ScanLine(y);
      if (k == base) {
        const uint8_t* a = b.AlphaScanLine(y);
        for (int x = 0; x < b.Width(); ++x) {
          // Alpha is held in 8 bits; times 257 spreads it over the full 16-bit range, so 255
          // becomes 65535 and 128 becomes 32896.
          if (deep) PutBe16(out, a[x] * 257);
          else out.append(char(a[x]));
        }
        continue;
      }
      for (int x = 0; x < b.Width(); ++x) {
        if (grey) out.append(char(s[x]));
        else if (deep) PutBe16(out, reinterpret_cast<const uint16_t*>(s)[3 * x + 2 - k]);
        else out.append(char(s[3 * x + 2 - k]));
      }
    }
  }
  return WriteBytes(job, out);
}

}  // namespace ieio
