// PCX, Targa and WBMP: small public formats read and written here. Every
// length is checked against the bytes that are really there.
#include <algorithm>
#include <vector>

#include "imagepack/io/Codecs.h"

namespace ieio {
namespace {

// Bytes of a decoded stream: RLE may stop short in a damaged file, which
// is refused rather than shown half black.
bool pcxDecode(const uint8_t* s, size_t n, size_t& pos, uint8_t* out, size_t want) {
  size_t o = 0;
  while (o < want) {
    if (pos >= n) return false;
    uint8_t c = s[pos++];
    size_t run = 1;
    // Two set top bits mark a run: the low six bits are its length and the next byte its value, so
    // C3 05 gives 05 05 05. A length of 0 writes nothing, but the loop still ends because pos has
    // moved on.
    if ((c & 0xC0) == 0xC0) {
      run = c & 0x3F;
      if (pos >= n) return false;
      c = s[pos++];
    }
    // A run longer than the room left is cut at want, so memset stays inside out. The rest of the
    // run is not carried into the next call.
    run = std::min(run, want - o);
    memset(out + o, c, run);
    o += run;
  }
  return true;
}

// Packs one plane of one row, so no run crosses into the next call. Runs stop at 63 because the
// length has six bits.
void pcxEncodeLine(QByteArray& out, const uint8_t* s, int n) {
  for (int i = 0; i < n;) {
    int run = 1;
    while (i + run < n && run < 63 && s[i + run] == s[i]) ++run;
    // A single byte with both top bits set would read back as a run mark, so it goes out as a run
    // of one: 05 05 05 C8 becomes C3 05 C1 C8.
    if (run > 1 || (s[i] & 0xC0) == 0xC0) out.append(char(0xC0 | run));
    out.append(char(s[i]));
    i += run;
  }
}

}  // namespace

// Checks the header and the size first, then unpacks row by row into a local bitmap; with
// paramsOnly it stops before any pixel memory is taken. job.p is filled before the format checks,
// so it holds the header's values even when the picture is then refused.
bool ReadPCX(ReadJob& job) {
  const uint8_t* h = job.bytes();
  size_t n = job.size();
  if (n < 128) return job.fail(QStringLiteral("Bad PCX file: the header is incomplete."));
  int bpp = h[3], planes = h[65], bpl = Le16(h + 66);
  // The header stores inclusive corners: 0 and 639 make a width of 640.
  long long w = Le16(h + 8) - Le16(h + 4) + 1, hh = Le16(h + 10) - Le16(h + 6) + 1;
  TIOParams& p = job.p;
  p.Width = p.OriginalWidth = int(w);
  p.Height = p.OriginalHeight = int(hh);
  p.BitsPerSample = bpp;
  p.SamplesPerPixel = planes;
  if (Le16(h + 12) > 0 && Le16(h + 14) > 0) { p.DpiX = Le16(h + 12); p.DpiY = Le16(h + 14); }
  if (!CheckSize(job, w, hh)) return false;
  bool mono = bpp == 1 && planes == 1, ega = bpp == 1 && planes == 4, pal8 = bpp == 8 && planes == 1, rgb = bpp == 8 && (planes == 3 || planes == 4);
  if (!mono && !ega && !pal8 && !rgb) return job.fail(QStringLiteral("This kind of PCX picture (%1 bits, %2 planes) is not supported.").arg(bpp).arg(planes));
  if (bpl * 8LL < w * bpp) return job.fail(QStringLiteral("Bad PCX file: the line length is too short."));
  // A row holds its planes one after another, each bpl bytes long, so plane k starts at k * bpl in
  // buf.
  size_t line = size_t(bpl) * planes;
  // RLE packs at most 63 bytes into 2: a shorter file cannot hold the picture.
  if ((n - 128) * 32 < line * size_t(hh)) return job.fail(QStringLiteral("Bad PCX file: the file is truncated."));
  if (job.paramsOnly) return true;
  TIEBitmap bmp;
  if (!AllocateBitmap(job, bmp, int(w), int(hh), mono ? ie1g : ie24RGB)) return false;
  if (planes == 4 && rgb) bmp.EnsureAlphaChannel();
  std::vector<uint8_t> buf(line);
  size_t pos = 128;
  TRGB pal[256];
  for (int i = 0; i < 16; ++i) pal[i] = CreateRGB(h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i]);
  if (pal8) {
    // The 256 colours are the last 768 bytes, behind a 0x0C mark. The n < 769 test has to come
    // first, since n - 769 would wrap around in a shorter file.
    if (n < 769 || h[n - 769] != 0x0C) return job.fail(QStringLiteral("Bad PCX file: the palette is missing."));
    const uint8_t* q = h + n - 768;
    for (int i = 0; i < 256; ++i) pal[i] = CreateRGB(q[3 * i], q[3 * i + 1], q[3 * i + 2]);
  }
  for (int y = 0; y < hh; ++y) {
    if (!pcxDecode(h, n, pos, buf.data(), line)) {
      if (y == 0) return job.fail(QStringLiteral("Bad PCX file: the picture data ends too early."));
      job.endsEarly();  // the rows read so far are the picture's first part
      break;
    }
    uint8_t* d = bmp.ScanLine(y);
    if (mono) {
      memcpy(d, buf.data(), size_t(bmp.RowLen()));
      // Clears the bits beyond the picture's width: 13 pixels in a 2-byte row give pad 3 and mask
      // F8.
      int pad = bmp.RowLen() * 8 - int(w);
      if (pad > 0) d[bmp.RowLen() - 1] &= uint8_t(0xFF << pad);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      TRGB c;
      if (rgb) c = CreateRGB(buf[size_t(x)], buf[size_t(bpl) + x], buf[2 * size_t(bpl) + x]);
      else if (pal8) c = pal[buf[size_t(x)]];
      else {
        int idx = 0;
        // Each plane gives one bit of the colour number, plane 0 the lowest: bits 1, 0, 1, 0 from
        // planes 0 to 3 make index 5. Pixels run from the high bit down, so x = 10 is byte 1
        // shifted right by 5.
        for (int k = 0; k < 4; ++k) idx |= ((buf[size_t(k) * bpl + (x >> 3)] >> (7 - (x & 7))) & 1) << k;
        c = pal[idx];
      }
      reinterpret_cast<TRGB*>(d)[x] = c;
    }
    if (planes == 4 && rgb) memcpy(bmp.AlphaScanLine(y), buf.data() + 3 * size_t(bpl), size_t(w));
  }
  job.bmp = std::move(bmp);
  return true;
}

namespace {
// The PCX bytes of one picture (also the pages of a DCX file).
bool encodePCX(WriteJob& job, const TIEBitmap& src, QByteArray& out) {
  TIEBitmap b = src;
  TIEPixelFormat pf = b.PixelFormat();
  if (pf == ie48RGB) { b.ConvertTo(ie24RGB); pf = ie24RGB; }
  if (b.Width() > 65535 || b.Height() > 65535) return job.fail(QStringLiteral("A PCX picture can be at most 65535 pixels wide and high."));
  int planes = pf == ie24RGB ? 3 : 1, bpp = pf == ie1g ? 1 : 8;
  // Rounds up to whole bytes, then to an even count: 5 bytes become 6, while 13 one-bit pixels
  // take 2 bytes and stay at 2.
  int bpl = ((b.Width() * bpp + 7) / 8 + 1) & ~1;  // even line length
  out = QByteArray(128, '\0');
  auto* h = reinterpret_cast<uint8_t*>(out.data());
  h[0] = 0x0A; h[1] = 5; h[2] = 1; h[3] = uint8_t(bpp);
  auto put16 = [&](int at, int v) { h[at] = uint8_t(v); h[at + 1] = uint8_t(v >> 8); };
  // The lower corner at offsets 4 and 6 stays zero from the fill, so the upper corner is the size
  // minus one; ReadPCX adds the one back.
  put16(8, b.Width() - 1);
  put16(10, b.Height() - 1);
  put16(12, job.p.DpiX);
  put16(14, job.p.DpiY);
  if (pf == ie1g) { h[16] = h[17] = h[18] = 0; h[19] = h[20] = h[21] = 255; }
  h[65] = uint8_t(planes);
  put16(66, bpl);
  put16(68, pf == ie8g ? 2 : 1);
  std::vector<uint8_t> line(size_t(bpl), 0);
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* s = b.ScanLine(y);
    for (int k = 0; k < planes; ++k) {
      std::fill(line.begin(), line.end(), 0);
      // Scan lines hold blue, green, red, but the planes go out red first, so k = 0 takes offset
      // 2.
      if (pf == ie24RGB) for (int x = 0; x < b.Width(); ++x) line[size_t(x)] = s[3 * x + 2 - k];
      else memcpy(line.data(), s, size_t(b.RowLen()));
      pcxEncodeLine(out, line.data(), bpl);
    }
  }
  // Grey goes out as a 256-colour picture whose entry i is (i, i, i). The mark and the table must
  // stay the last 769 bytes, because ReadPCX finds them from the end.
  if (pf == ie8g) {
    out.append(char(0x0C));
    for (int i = 0; i < 256; ++i) out.append(3, char(i));
  }
  return true;
}

// IsDCX tests this number and WriteDCX writes it; ReadDCX steps over the four bytes without
// testing them.
constexpr uint32_t kDcxMagic = 987654321u;
}  // namespace

bool WritePCX(WriteJob& job) {
  QByteArray out;
  return encodePCX(job, job.bmp, out) && WriteBytes(job, out);
}

// DCX: a table of up to 1023 page offsets, each page a PCX picture.
bool IsDCX(const QByteArray& d) { return d.size() >= 8 && Le32(reinterpret_cast<const uint8_t*>(d.constData())) == kDcxMagic; }

// Picks page ImageIndex from the table and hands its bytes to ReadPCX as if they were a whole
// file. ImageCount is set before the index is tested, so a refused index still tells how many
// pages there are.
bool ReadDCX(ReadJob& job) {
  const uint8_t* h = job.bytes();
  size_t n = job.size();
  std::vector<uint32_t> offs;
  for (size_t i = 4; i + 4 <= n && offs.size() < 1023; i += 4) {
    uint32_t o = Le32(h + i);
    // A zero ends the table; without one, reading stops after 1023 entries or at the end of the
    // data.
    if (o == 0) break;
    if (o >= n) return job.fail(QStringLiteral("Bad DCX file: a page lies outside the file."));
    offs.push_back(o);
  }
  if (offs.empty()) return job.fail(QStringLiteral("The DCX file holds no page."));
  job.p.ImageCount = int(offs.size());
  int idx = job.p.ImageIndex;
  if (idx < 0 || idx >= int(offs.size())) return job.fail(QStringLiteral("The DCX file has no page %1 (it has %2).").arg(idx + 1).arg(offs.size()));
  // The page ends at the nearest offset above its own, or at the end of the file, so the table
  // need not be sorted: with offsets 12, 5000 and 3000, page 0 ends at 3000. ReadPCX needs this
  // end to find a 256-colour palette.
  uint32_t end = uint32_t(n);
  for (uint32_t o : offs)
    if (o > offs[size_t(idx)] && o < end) end = o;
  // fromRawData does not copy the bytes, so job.data must stay alive and unchanged while the page
  // is read.
  QByteArray page = QByteArray::fromRawData(job.data.constData() + offs[size_t(idx)], int(end - offs[size_t(idx)]));
  ReadJob sub{job.path, page, job.bmp, job.p, job.paramsOnly, QString()};
  int count = job.p.ImageCount;
  bool ok = ReadPCX(sub);
  job.p.ImageCount = count;
  if (!ok) job.err = sub.err;
  return ok;
}

bool WriteDCX(WriteJob& job) {
  QByteArray page;
  if (!encodePCX(job, job.bmp, page)) return false;
  QByteArray out;
  PutLe32(out, kDcxMagic);
  PutLe32(out, 8 + 4);  // one page after the table and its terminating zero
  PutLe32(out, 0);
  out.append(page);
  return WriteBytes(job, out);
}

// Works in stages: header, palette, length tests, unpacking of the whole picture when it is
// run-length coded, then one loop that converts rows. That loop reads through src, which points
// either into the file or at the unpacked bytes in px.
bool ReadTGA(ReadJob& job) {
  const uint8_t* h = job.bytes();
  size_t n = job.size();
  if (n < 18) return job.fail(QStringLiteral("Bad Targa file: the header is incomplete."));
  int idLen = h[0], cmapType = h[1], type = h[2], cmapFirst = Le16(h + 3), cmapLen = Le16(h + 5), cmapBits = h[7];
  int w = Le16(h + 12), hh = Le16(h + 14), bpp = h[16], desc = h[17];
  TIOParams& p = job.p;
  p.Width = p.OriginalWidth = w;
  p.Height = p.OriginalHeight = hh;
  p.BitsPerSample = 8;
  p.HasAlpha = bpp == 32 || (bpp == 16 && (desc & 15));
  if (!CheckSize(job, w, hh)) return false;
  // Types 9 to 11 are the run-length forms of 1 to 3, so type 10 gives base 2 with rle set. Base 1
  // uses the palette, 2 is colour and 3 is grey.
  bool rle = type >= 9;
  int base = type & 7;
  if ((base != 1 && base != 2 && base != 3) || (bpp != 8 && bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) ||
      (base == 1 && (cmapType != 1 || bpp != 8)))
    return job.fail(QStringLiteral("This kind of Targa picture is not supported."));
  int bytesPP = (bpp + 7) / 8;
  size_t pos = 18 + size_t(idLen);
  std::vector<TRGB> pal;
  std::vector<uint8_t> palA;
  // A palette is read even when the pixels do not use it, because the pixel data starts behind it.
  if (cmapType == 1) {
    int eb = (cmapBits + 7) / 8;
    if (eb < 2 || eb > 4) return job.fail(QStringLiteral("Bad Targa file: bad palette entry size."));
    if (pos + size_t(cmapLen) * eb > n) return job.fail(QStringLiteral("Bad Targa file: the palette is incomplete."));
    // Leaving room below cmapFirst lets a pixel value index the table directly: first 16 and
    // length 240 make 256 places. Entries without an alpha byte stay opaque at 255.
    pal.resize(size_t(cmapFirst) + cmapLen);
    palA.assign(pal.size(), 255);
    for (int i = 0; i < cmapLen; ++i) {
      const uint8_t* q = h + pos + size_t(i) * eb;
      if (eb == 2) {
        int v = Le16(q);
        pal[size_t(cmapFirst + i)] = CreateRGB(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
      } else {
        pal[size_t(cmapFirst + i)] = CreateRGB(q[2], q[1], q[0]);
        if (eb == 4) palA[size_t(cmapFirst + i)] = q[3];
      }
    }
    pos += size_t(cmapLen) * eb;
  }
  size_t need = size_t(w) * hh * bytesPP, rowBytes = size_t(w) * bytesPP;
  // A cut file shows its complete rows, but only when it holds a fair part of
  // the picture: a few bytes cannot make us allocate gigabytes.
  if (!rle && (pos + rowBytes > n || need / 64 > n - pos)) return job.fail(QStringLiteral("Bad Targa file: the file is truncated."));
  // RLE packs at most 128 pixels into 1 + bytesPP bytes.
  if (rle && (n - pos) * 128 < need / bytesPP) return job.fail(QStringLiteral("Bad Targa file: the file is truncated."));
  if (job.paramsOnly) return true;
  std::vector<uint8_t> px;
  const uint8_t* src = h + pos;
  size_t have = std::min(need, n - pos);  // bytes of pixel data there
  if (rle) {
    px.resize(need);
    size_t o = 0;
    while (o < need) {
      int c = pos < n ? h[pos++] : -1;
      // The low seven bits are the pixel count less one: 83 repeats one pixel 4 times, 03 is
      // followed by 4 separate pixels. At the end of the data c is -1 and count means nothing; the
      // cut test leaves the loop before it is used.
      size_t count = size_t(c & 0x7F) + 1;
      size_t bytes = std::min(count * bytesPP, need - o);
      const bool cut = c < 0 || ((c & 0x80) ? pos + bytesPP > n : pos + count * bytesPP > n);
      if (cut) break;
      if (c & 0x80) {
        for (size_t k = 0; k < bytes; ++k) px[o + k] = h[pos + k % bytesPP];
        pos += bytesPP;
      } else {
        memcpy(px.data() + o, h + pos, bytes);
        pos += count * bytesPP;
      }
      o += bytes;
    }
    src = px.data();
    have = o;
  }
  // Packets may run across row ends, so rows are counted only after unpacking; an incomplete last
  // row is dropped.
  const int rows = int(have / rowBytes);
  if (rows == 0) return job.fail(QStringLiteral("Bad Targa file: the picture data ends too early."));
  if (rows < hh) job.endsEarly();
  TIEBitmap bmp;
  bool grey = base == 3 && bpp == 8;
  if (!AllocateBitmap(job, bmp, w, hh, grey ? ie8g : ie24RGB)) return false;
  bool alpha = bpp == 32 || (bpp == 16 && (desc & 15)) || (base == 1 && cmapBits == 32);
  if (alpha) bmp.EnsureAlphaChannel();
  // The origin bits: bit 5 set stores the top row first, else the bottom
  // row; bit 4 set stores each row from the right.
  bool topDown = desc & 0x20, rightToLeft = desc & 0x10;
  for (int y = 0; y < rows; ++y) {
    // Without the top-down bit the first stored row lands at hh - 1, so a cut file fills the
    // picture from the bottom up.
    int ty = topDown ? y : hh - 1 - y;
    uint8_t* d = bmp.ScanLine(ty);
    uint8_t* a = alpha ? bmp.AlphaScanLine(ty) : nullptr;
    const uint8_t* s = src + size_t(y) * w * bytesPP;
    for (int x = 0; x < w; ++x) {
      int tx = rightToLeft ? w - 1 - x : x;
      const uint8_t* q = s + size_t(x) * bytesPP;
      if (grey) { d[tx] = q[0]; continue; }
      TRGB c{0, 0, 0};
      uint8_t al = 255;
      if (base == 1) {
        // An index beyond the palette leaves the pixel black and opaque.
        if (q[0] < pal.size()) { c = pal[q[0]]; al = palA[q[0]]; }
      } else if (bpp == 8) {
        c = CreateRGB(q[0], q[0], q[0]);
      } else if (bpp <= 16) {
        int v = Le16(q);
        // Stretches five bits to the full byte range: 31 becomes 255 and 16 becomes 131.
        c = CreateRGB(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
        al = (v & 0x8000) ? 255 : 0;
      } else {
        // The file's blue, green, red order is also that of TRGB in memory, so nothing is swapped;
        // WriteTGA relies on the same match.
        c = TRGB{q[0], q[1], q[2]};
        if (bpp == 32) al = q[3];
      }
      reinterpret_cast<TRGB*>(d)[tx] = c;
      if (a) a[tx] = al;
    }
  }
  job.bmp = std::move(bmp);
  return true;
}

bool WriteTGA(WriteJob& job) {
  TIEBitmap b = job.bmp;
  if (b.Width() > 65535 || b.Height() > 65535) return job.fail(QStringLiteral("A Targa picture can be at most 65535 pixels wide and high."));
  // Grey with an alpha plane is written as 32-bit colour, since the grey form written here has no
  // room for alpha.
  bool grey = b.PixelFormat() == ie8g && !b.HasAlphaChannel();
  if (!grey && b.PixelFormat() != ie24RGB) b.ConvertTo(ie24RGB);
  bool alpha = !grey && b.HasAlphaChannel();
  int bpp = grey ? 8 : alpha ? 32 : 24;
  QByteArray out(18, '\0');
  out[2] = char(grey ? 3 : 2);
  auto* h = reinterpret_cast<uint8_t*>(out.data());
  h[12] = uint8_t(b.Width()); h[13] = uint8_t(b.Width() >> 8);
  h[14] = uint8_t(b.Height()); h[15] = uint8_t(b.Height() >> 8);
  h[16] = uint8_t(bpp);
  h[17] = uint8_t(0x20 | (alpha ? 8 : 0));  // rows top to bottom
  out.reserve(18 + b.Width() * b.Height() * (bpp / 8));
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* s = b.ScanLine(y);
    if (!alpha) {
      out.append(reinterpret_cast<const char*>(s), b.RowLen());
      continue;
    }
    const uint8_t* a = b.AlphaScanLine(y);
    for (int x = 0; x < b.Width(); ++x) {
      out.append(reinterpret_cast<const char*>(s + 3 * x), 3);
      out.append(char(a[x]));
    }
  }
  return WriteBytes(job, out);
}

bool ReadWBMP(ReadJob& job) {
  const uint8_t* h = job.bytes();
  size_t n = job.size(), pos = 2;
  if (n < 4 || h[0] != 0 || h[1] != 0) return job.fail(QStringLiteral("Bad WBMP file: unknown header."));
  uint64_t v[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    int bytes = 0;
    do {
      if (pos >= n || ++bytes > 4) return job.fail(QStringLiteral("Bad WBMP file: bad size field."));
      // Each byte adds seven bits and its top bit says that another follows: 81 00 gives 1 * 128 +
      // 0 = 128. The limit of four bytes keeps a size below 2^28.
      v[k] = (v[k] << 7) | (h[pos] & 0x7F);
    } while (h[pos++] & 0x80);
  }
  TIOParams& p = job.p;
  p.Width = p.OriginalWidth = int(std::min<uint64_t>(v[0], 1u << 30));
  p.Height = p.OriginalHeight = int(std::min<uint64_t>(v[1], 1u << 30));
  p.BitsPerSample = 1;
  p.SamplesPerPixel = 1;
  if (!CheckSize(job, (long long)v[0], (long long)v[1])) return false;
  size_t rowLen = size_t((v[0] + 7) / 8);
  // With both sizes below 2^28 the product stays below 2^53, so it cannot overflow in 64 bits and
  // let a short file pass.
  if (n - pos < rowLen * v[1]) return job.fail(QStringLiteral("Bad WBMP file: the file is truncated."));
  if (job.paramsOnly) return true;
  TIEBitmap bmp;
  if (!AllocateBitmap(job, bmp, int(v[0]), int(v[1]), ie1g)) return false;
  for (int y = 0; y < int(v[1]); ++y) {
    uint8_t* d = bmp.ScanLine(y);
    memcpy(d, h + pos + rowLen * y, rowLen);
    // Clears the unused low bits of the last byte: a width of 10 takes 2 bytes, leaving pad 6 and
    // mask C0.
    int pad = int(rowLen) * 8 - int(v[0]);
    if (pad > 0) d[rowLen - 1] &= uint8_t(0xFF << pad);
  }
  job.bmp = std::move(bmp);
  return true;
}

bool WriteWBMP(WriteJob& job) {
  TIEBitmap b = job.bmp;
  if (b.PixelFormat() != ie1g) b.ConvertTo(ie1g);
  QByteArray out(2, '\0');
  // The reverse of ReadWBMP's size loop: seven-bit groups are collected lowest first and sent
  // highest first, with the top bit set on all but the last. 300 splits into 2C and 02 and goes
  // out as 82 2C. Five places are enough for 32 bits.
  auto putMulti = [&](uint32_t v) {
    char tmp[5];
    int k = 0;
    do { tmp[k++] = char(v & 0x7F); v >>= 7; } while (v);
    for (int i = k - 1; i >= 0; --i) out.append(char(tmp[i] | (i ? 0x80 : 0)));
  };
  putMulti(uint32_t(b.Width()));
  putMulti(uint32_t(b.Height()));
  for (int y = 0; y < b.Height(); ++y) out.append(reinterpret_cast<const char*>(b.ScanLine(y)), b.RowLen());
  return WriteBytes(job, out);
}

}  // namespace ieio
