// Photoshop PSD/PSB: the merged (composite) picture is read in bitmap, grey,
// indexed, RGB and CMYK modes at 1, 8 and 16 bits; the layer count is
// reported. Written as an 8- or 16-bit RGB (or grey) composite with alpha.
#include <vector>

#include "imagepack/io/Codecs.h"

namespace ieio {
namespace {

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
  c.pos += len;
  return o == want;
}

}  // namespace

bool ReadPSD(ReadJob& job) {
  Cursor c{job.bytes(), job.size()};
  c.skip(4);
  uint32_t version = c.u16();
  c.skip(6);
  uint32_t channels = c.u16(), h = c.u32(), w = c.u32(), depth = c.u16(), mode = c.u16();
  if (!c.ok || (version != 1 && version != 2)) return job.fail(QStringLiteral("Bad PSD file: unknown header."));
  TIOParams& p = job.p;
  p.Width = p.OriginalWidth = int(std::min<uint32_t>(w, 1u << 30));
  p.Height = p.OriginalHeight = int(std::min<uint32_t>(h, 1u << 30));
  p.BitsPerSample = int(depth);
  p.SamplesPerPixel = int(channels);
  if (!CheckSize(job, w, h)) return false;
  if (channels < 1 || channels > 56 || (depth != 1 && depth != 8 && depth != 16))
    return job.fail(QStringLiteral("This kind of PSD picture (%1 channels, %2 bits) is not supported.").arg(channels).arg(depth));
  int base = mode == 3 ? 3 : mode == 4 ? 4 : 1;
  if (mode != 0 && mode != 1 && mode != 2 && mode != 3 && mode != 4 && mode != 8)
    return job.fail(QStringLiteral("This PSD colour mode (%1) is not supported.").arg(mode));
  if (int(channels) < base) return job.fail(QStringLiteral("Bad PSD file: too few channels."));
  uint32_t cmLen = c.u32();
  size_t palAt = c.pos;
  c.skip(cmLen);
  uint32_t resLen = c.u32();
  if (c.need(resLen)) {  // image resources: only the resolution (1005) is used
    Cursor r{c.d + c.pos, resLen};
    while (r.ok && r.n - r.pos >= 12) {
      if (r.u32() != 0x3842494D) break;  // "8BIM"
      uint32_t id = r.u16();
      uint32_t nameLen = r.d[r.pos];
      r.skip((nameLen + 2) & ~1u);
      uint32_t len = r.u32();
      if (!r.need(len)) break;
      if (id == 1005 && len >= 16) {
        p.DpiX = int((Be32(r.d + r.pos) + 0x8000) >> 16);
        p.DpiY = int((Be32(r.d + r.pos + 8) + 0x8000) >> 16);
      }
      r.skip((len + 1) & ~1u);
    }
  }
  c.skip(resLen);
  uint64_t lmLen = version == 2 ? c.u64() : c.u32();
  if (lmLen >= 4) {
    Cursor l = c;
    uint64_t liLen = version == 2 ? l.u64() : l.u32();
    if (liLen >= 2 && l.ok) p.PSD_LayerCount = std::abs(int(int16_t(l.u16())));
  }
  c.skip(lmLen);
  uint32_t comp = c.u16();
  p.HasAlpha = int(channels) > base && mode != 0 && mode != 2;
  if (!c.ok) return job.fail(QStringLiteral("Bad PSD file: the file is truncated."));
  if (comp > 1) return job.fail(QStringLiteral("This PSD compression (%1) is not supported.").arg(comp));
  size_t rowBytes = depth == 1 ? (w + 7) / 8 : size_t(w) * (depth / 8);
  int planes = std::min<int>(int(channels), base + (p.HasAlpha ? 1 : 0));
  size_t plane = rowBytes * h;
  if (comp == 0 && c.n - c.pos < plane * planes) return job.fail(QStringLiteral("Bad PSD file: the file is truncated."));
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
    std::vector<uint32_t> lens(size_t(h) * channels);
    if (!c.need(lens.size() * countBytes)) return job.fail(QStringLiteral("Bad PSD file: the file is truncated."));
    for (auto& l : lens) l = version == 2 ? c.u32() : c.u16();
    for (int k = 0; k < planes; ++k)
      for (uint32_t y = 0; y < h; ++y)
        if (!unpackBits(c, lens[size_t(k) * h + y], data.data() + plane * k + rowBytes * y, rowBytes))
          return job.fail(QStringLiteral("Bad PSD file: the picture data is damaged."));
  }
  TIEBitmap bmp;
  TIEPixelFormat pf = mode == 0 ? ie1g : (mode == 1 || mode == 8) ? ie8g : (mode == 3 && depth == 16) ? ie48RGB : ie24RGB;
  if (!AllocateBitmap(job, bmp, int(w), int(h), pf)) return false;
  if (p.HasAlpha) bmp.EnsureAlphaChannel();
  const uint8_t* pal = job.bytes() + palAt;
  bool palOk = mode == 2 && cmLen >= 768;
  if (mode == 2 && !palOk) return job.fail(QStringLiteral("Bad PSD file: the palette is missing."));
  auto sample = [&](int k, uint32_t x, uint32_t y) -> int {  // 8-bit value
    const uint8_t* q = data.data() + plane * k + rowBytes * y;
    return depth == 16 ? q[2 * x] : q[x];
  };
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* d = bmp.ScanLine(int(y));
    if (pf == ie1g) {  // PSD bitmaps store 1 = black
      const uint8_t* q = data.data() + rowBytes * y;
      for (size_t i = 0; i < rowBytes; ++i) d[i] = uint8_t(~q[i]);
      int pad = int(rowBytes) * 8 - int(w);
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
  PutBe32(out, 0);  // no layers: the picture is the composite
  PutBe16(out, 0);  // raw planes
  out.reserve(out.size() + b.Width() * b.Height() * channels * bytes);
  for (int k = 0; k < channels; ++k) {
    for (int y = 0; y < b.Height(); ++y) {
      const uint8_t* s = b.ScanLine(y);
      if (k == base) {
        const uint8_t* a = b.AlphaScanLine(y);
        for (int x = 0; x < b.Width(); ++x) {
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
