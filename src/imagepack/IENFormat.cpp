#include "imagepack/IENFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

#include "imagepack/io/TImageEnIO.h"
#include "vcl/AtomicFile.h"

#include <zlib.h>

namespace {

const char kMagic[8] = {'M', 'V', 'I', 'E', 'N', '\r', '\n', '\x1a'};

// The limits every picture reader shares: a forged size cannot make us
// allocate without bound.
constexpr qint64 kMaxSide = TImageEnIO::MaxSide;
constexpr qint64 kMaxPixels = TImageEnIO::MaxPixels;
constexpr quint32 kMaxLayers = 10000;
// zlib cannot pack more than about 1032 bytes into one: a plane that claims
// more than that many times its compressed size is forged, and is refused
// before anything is allocated for it.
constexpr qint64 kMaxDeflateRatio = 1032;

uint32_t crc32(const char* data, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ uint8_t(data[i])) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// ---- writing ----
class Writer {
public:
  QByteArray buf;
  void u8(uint8_t v) { buf.append(char(v)); }
  void u16(uint16_t v) { raw(qToLittleEndian(v)); }
  void u32(uint32_t v) { raw(qToLittleEndian(v)); }
  void i32(int32_t v) { raw(qToLittleEndian(v)); }
  void f64(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    raw(qToLittleEndian(b));
  }
  void bytes(const QByteArray& b) {
    u32(uint32_t(b.size()));
    buf.append(b);
  }
  template <class T>
  void raw(T v) {
    buf.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
};

void chunk(Writer& out, const char tag[4], const QByteArray& payload) {
  out.buf.append(tag, 4);
  out.u32(uint32_t(payload.size()));
  out.buf.append(payload);
  uint32_t c = crc32(tag, 4);
  c = crc32(payload.constData(), size_t(payload.size()), c);
  out.u32(c);
}

// ---- reading ----
class Reader {
public:
  Reader(const char* d, qint64 n) : d_(d), n_(n) {}
  bool ok() const { return ok_; }
  qint64 left() const { return n_ - pos_; }
  bool need(qint64 k) {
    if (!ok_ || k < 0 || k > left()) ok_ = false;
    return ok_;
  }
  uint8_t u8() { return need(1) ? uint8_t(d_[pos_++]) : 0; }
  uint16_t u16() { return take<uint16_t>(); }
  uint32_t u32() { return take<uint32_t>(); }
  int32_t i32() { return take<int32_t>(); }
  double f64() {
    uint64_t b = take<uint64_t>();
    double v;
    std::memcpy(&v, &b, 8);
    return std::isfinite(v) ? v : 0.0;
  }
  QByteArray bytes() {
    const uint32_t n = u32();
    if (!need(n)) return QByteArray();
    QByteArray b(d_ + pos_, qsizetype(n));
    pos_ += n;
    return b;
  }
  Reader sub(qint64 n) {
    if (!need(n)) return Reader(d_, 0);
    Reader r(d_ + pos_, n);
    pos_ += n;
    return r;
  }
  const char* here() const { return d_ + pos_; }
  void fail() { ok_ = false; }

private:
  template <class T>
  T take() {
    if (!need(sizeof(T))) return T(0);
    T v;
    std::memcpy(&v, d_ + pos_, sizeof v);
    pos_ += sizeof v;
    return qFromLittleEndian(v);
  }
  const char* d_;
  qint64 n_, pos_ = 0;
  bool ok_ = true;
};

// ---- layer properties: one table, walked by writer and reader ----
enum PropType : uint8_t { tInt = 1, tBool, tReal, tText, tBytes, tPoints };

struct Prop {
  uint16_t key;
  PropType type;
  std::function<void(const TIELayer&, Writer&)> put;
  std::function<void(TIELayer&, Reader&)> get;
};

#define P_INT(k, expr)                                                  \
  Prop{k, tInt, [](const TIELayer& l, Writer& w) { w.i32(int32_t(l.expr)); }, \
       [](TIELayer& l, Reader& r) { l.expr = decltype(l.expr)(r.i32()); }}
#define P_BOOL(k, expr)                                                \
  Prop{k, tBool, [](const TIELayer& l, Writer& w) { w.u8(l.expr ? 1 : 0); }, \
       [](TIELayer& l, Reader& r) { l.expr = r.u8() != 0; }}
#define P_TEXT(k, expr)                                                            \
  Prop{k, tText, [](const TIELayer& l, Writer& w) { w.bytes(l.expr.toUtf8()); }, \
       [](TIELayer& l, Reader& r) { l.expr = QString::fromUtf8(r.bytes()); }}

const std::vector<Prop>& props() {
  static const std::vector<Prop> table = {
      P_TEXT(2, Name),
      P_INT(3, Tag),
      P_INT(4, PosX),
      P_INT(5, PosY),
      P_INT(6, Width),
      P_INT(7, Height),
      P_INT(8, Transparency),
      P_INT(9, Operation),
      P_BOOL(10, Locked),
      P_BOOL(11, Visible),
      P_BOOL(12, VisibleBox),
      P_BOOL(13, Selectable),
      P_BOOL(14, Selected),
      P_BOOL(15, IsMask),
      P_BOOL(16, Cropped),
      P_BOOL(17, DrawOuter),
      Prop{18, tReal, [](const TIELayer& l, Writer& w) { w.f64(l.Rotate); },
           [](TIELayer& l, Reader& r) { l.Rotate = r.f64(); }},
      P_BOOL(19, AspectRatioLocked),
      P_INT(20, ResampleFilter),
      Prop{21, tBytes, [](const TIELayer& l, Writer& w) { w.bytes(l.UserData); },
           [](TIELayer& l, Reader& r) { l.UserData = r.bytes(); }},
      P_INT(100, Vector().Shape),
      P_INT(101, Vector().LineColor),
      P_INT(102, Vector().LineWidth),
      P_INT(103, Vector().LineStyle),
      P_INT(104, Vector().FillColor),
      P_INT(105, Vector().FillColor2),
      P_INT(106, Vector().FillGradient),
      P_INT(107, Vector().BorderColor),
      P_INT(108, Vector().BorderWidth),
      P_INT(109, Vector().StartShape),
      P_INT(110, Vector().EndShape),
      Prop{111, tPoints,
           [](const TIELayer& l, Writer& w) {
             w.u32(uint32_t(l.Vector().Points.size()));
             for (const QPointF& p : l.Vector().Points) {
               w.f64(p.x());
               w.f64(p.y());
             }
           },
           [](TIELayer& l, Reader& r) {
             const uint32_t n = r.u32();
             if (!r.need(qint64(n) * 16)) return;
             QVector<QPointF> pts;
             pts.reserve(qsizetype(n));
             for (uint32_t i = 0; i < n; ++i) {
               const double x = r.f64();
               pts.append(QPointF(x, r.f64()));
             }
             l.Vector().Points = pts;
           }},
      P_BOOL(112, Vector().Closed),
      P_TEXT(113, Vector().Text),
      P_TEXT(114, Vector().FontName),
      P_INT(115, Vector().FontSize),
      P_INT(116, Vector().FontColor),
      P_BOOL(117, Vector().Bold),
      P_BOOL(118, Vector().Italic),
      P_BOOL(119, Vector().Underline),
      P_INT(120, Vector().Alignment),
      P_BOOL(121, Vector().WordWrap),
      P_BOOL(122, Vector().AutoSize),
  };
  return table;
}
#undef P_INT
#undef P_BOOL
#undef P_TEXT

// A plane of raw bytes, compressed; qCompress prefixes the big-endian size,
// which the reader checks against the size it expects before inflating.
void putPlane(Writer& w, const uint8_t* data, size_t n) {
  w.bytes(qCompress(reinterpret_cast<const uchar*>(data), qsizetype(n), 1));
}

// The compressed plane of `expected` bytes, checked against the bytes that
// are there; nothing is allocated for the plane yet.
bool peekPlane(Reader& r, size_t expected, QByteArray& z) {
  const uint32_t n = r.u32();
  if (!r.need(n) || n < 4) return false;
  z = QByteArray::fromRawData(r.here(), qsizetype(n));
  r.sub(n);
  const uint32_t claimed = qFromBigEndian<uint32_t>(z.constData());
  return claimed == expected && qint64(expected) <= (qint64(n) - 4) * kMaxDeflateRatio + 64;
}

// Inflates a checked plane straight into dest (no second copy).
bool inflatePlane(const QByteArray& z, uint8_t* dest, size_t expected) {
  uLongf out = uLongf(expected);
  const int rc = uncompress(dest, &out, reinterpret_cast<const Bytef*>(z.constData()) + 4, uLong(z.size() - 4));
  return rc == Z_OK && out == expected;
}

bool getPlane(Reader& r, uint8_t* dest, size_t expected) {
  QByteArray z;
  return peekPlane(r, expected, z) && inflatePlane(z, dest, expected);
}

bool sizeOk(qint64 w, qint64 h) { return w >= 0 && h >= 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

QByteArray encodeLayer(const TIELayer& l) {
  Writer w;
  w.u8(uint8_t(l.Kind()));
  const auto& table = props();
  w.u32(uint32_t(table.size()));
  for (const Prop& p : table) {
    Writer v;
    p.put(l, v);
    w.u16(p.key);
    w.u8(p.type);
    w.bytes(v.buf);
  }
  const TIEBitmap& b = l.Bitmap();
  w.u8(uint8_t(b.PixelFormat()));
  w.u32(uint32_t(b.Width()));
  w.u32(uint32_t(b.Height()));
  w.u8(b.HasAlphaChannel() ? 1 : 0);
  if (!b.IsEmpty()) {
    putPlane(w, b.Bits(), b.ByteSize());
    if (b.HasAlphaChannel()) putPlane(w, b.AlphaScanLine(0), size_t(b.Width()) * size_t(b.Height()));
  }
  return w.buf;
}

bool decodeLayer(Reader r, TIELayer& l, QString& why) {
  const uint8_t kind = r.u8();
  if (kind > ielkAngle) {
    why = QStringLiteral("unknown layer kind %1").arg(kind);
    return false;
  }
  l = TIELayer(TIELayerKind(kind));
  const uint32_t count = r.u32();
  if (!r.ok() || count > 4096) {
    why = QStringLiteral("bad property list");
    return false;
  }
  const auto& table = props();
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    const uint16_t key = r.u16();
    const uint8_t type = r.u8();
    const QByteArray value = r.bytes();
    if (!r.ok()) break;
    for (const Prop& p : table) {
      if (p.key != key) continue;
      if (p.type != type) break;  // a property of another type: not ours, skipped
      Reader v(value.constData(), value.size());
      p.get(l, v);
      if (!v.ok()) {
        why = QStringLiteral("property %1 is damaged").arg(key);
        return false;
      }
      break;
    }
  }
  l.Transparency = std::clamp(l.Transparency, 0, 255);
  l.Operation = IEToRenderOperation(int(l.Operation));
  if (int(l.ResampleFilter) < rfNone || int(l.ResampleFilter) >= rfFilterCount) l.ResampleFilter = rfNone;
  if (!sizeOk(l.Width, l.Height)) {
    why = QStringLiteral("layer size out of range");
    return false;
  }
  const uint8_t fmt = r.u8();
  const uint32_t w = r.u32(), h = r.u32();
  const bool alpha = r.u8() != 0;
  if (!r.ok() || fmt > ie48RGB || !sizeOk(w, h)) {
    why = QStringLiteral("bad picture header");
    return false;
  }
  if (fmt != ienull && w > 0 && h > 0) {
    // Both planes are checked against the bytes present before the picture
    // is allocated: a tiny file cannot claim gigabytes.
    const size_t bytes = size_t(TIEBitmap::RowLenFor(int(w), TIEPixelFormat(fmt))) * h, alphaBytes = size_t(w) * h;
    QByteArray pixels, alphaPlane;
    if (!peekPlane(r, bytes, pixels)) {
      why = QStringLiteral("pixel data damaged");
      return false;
    }
    if (alpha && !peekPlane(r, alphaBytes, alphaPlane)) {
      why = QStringLiteral("alpha data damaged");
      return false;
    }
    TIEBitmap b{int(w), int(h), TIEPixelFormat(fmt)};
    if (size_t(b.ByteSize()) != bytes || !inflatePlane(pixels, b.Bits(), bytes)) {
      why = QStringLiteral("pixel data damaged");
      return false;
    }
    if (alpha) {
      b.EnsureAlphaChannel();
      if (!inflatePlane(alphaPlane, b.AlphaScanLine(0), alphaBytes)) {
        why = QStringLiteral("alpha data damaged");
        return false;
      }
    }
    l.SetBitmap(b, false);
  }
  return r.ok() || (why = QStringLiteral("layer record cut short"), false);
}

}  // namespace

uint32_t IENCrc32(const char* data, size_t n, uint32_t crc) { return crc32(data, n, crc); }

bool IENIsFormat(const QByteArray& head) { return head.size() >= 8 && std::memcmp(head.constData(), kMagic, 8) == 0; }

QByteArray IENEncode(const TIELayerList& layers, const TIEMask* selection) {
  Writer out;
  out.buf.append(kMagic, 8);
  out.u16(IENVersionMajor);
  out.u16(IENVersionMinor);
  Writer head;
  head.u32(uint32_t(layers.Width()));
  head.u32(uint32_t(layers.Height()));
  head.u32(uint32_t(layers.LayersCount()));
  head.u32(uint32_t(layers.LayersCurrent()));
  chunk(out, "HEAD", head.buf);
  for (int i = 0; i < layers.LayersCount(); ++i) chunk(out, "LAYR", encodeLayer(layers[i]));
  if (selection && !selection->IsEmpty()) {
    Writer s;
    s.u32(uint32_t(selection->Width()));
    s.u32(uint32_t(selection->Height()));
    const TIEBitmap plane = selection->ToBitmap();
    putPlane(s, plane.Bits(), plane.ByteSize());
    chunk(out, "SELE", s.buf);
  }
  chunk(out, "IEND", QByteArray());
  return out.buf;
}

namespace {
bool decodeAll(const QByteArray& data, TIELayerList& layersOut, TIEMask* selectionOut, QString* error);
}

bool IENDecode(const QByteArray& data, TIELayerList& layersOut, TIEMask* selectionOut, QString* error) {
  try {
    return decodeAll(data, layersOut, selectionOut, error);
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("Not enough memory to open the layered picture.");
    return false;
  }
}

namespace {
bool decodeAll(const QByteArray& data, TIELayerList& layersOut, TIEMask* selectionOut, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString damaged = QStringLiteral("The layered picture is damaged: %1.");
  if (!IENIsFormat(data)) return fail(QStringLiteral("This is not a layered picture (.ien)."));
  Reader r(data.constData() + 8, data.size() - 8);
  const int major = r.u16(), minor = r.u16();
  if (!r.ok()) return fail(damaged.arg(QStringLiteral("the header is cut short")));
  if (major != IENVersionMajor)
    return fail(QStringLiteral("The layered picture was written in format version %1.%2, which this program cannot read.")
                    .arg(major)
                    .arg(minor));
  std::vector<TIELayer> layers;
  TIEMask selection;
  bool haveHead = false, haveEnd = false, haveSel = false;
  quint32 width = 0, height = 0, count = 0, current = 0;
  while (r.left() > 0 && !haveEnd) {
    if (!r.need(8)) return fail(damaged.arg(QStringLiteral("the file is cut short")));
    const char* tagAt = r.here();
    const QByteArray tag(tagAt, 4);
    r.sub(4);
    const uint32_t len = r.u32();
    if (!r.need(qint64(len) + 4)) return fail(damaged.arg(QStringLiteral("the file is cut short")));
    const char* payloadAt = r.here();
    Reader payload = r.sub(len);
    const uint32_t stored = r.u32();
    uint32_t c = crc32(tagAt, 4);
    c = crc32(payloadAt, len, c);
    if (c != stored) return fail(damaged.arg(QStringLiteral("checksum error in a \"%1\" block").arg(QString::fromLatin1(tag.toHex()))));
    if (tag == "HEAD") {
      width = payload.u32();
      height = payload.u32();
      count = payload.u32();
      current = payload.u32();
      if (!payload.ok() || !sizeOk(width, height) || count == 0 || count > kMaxLayers)
        return fail(damaged.arg(QStringLiteral("bad picture header")));
      haveHead = true;
    } else if (tag == "LAYR") {
      if (!haveHead || layers.size() >= count) return fail(damaged.arg(QStringLiteral("unexpected layer")));
      TIELayer l;
      QString why;
      if (!decodeLayer(payload, l, why)) return fail(damaged.arg(QStringLiteral("layer %1: %2").arg(layers.size()).arg(why)));
      layers.push_back(std::move(l));
    } else if (tag == "SELE") {
      const uint32_t w = payload.u32(), h = payload.u32();
      if (!payload.ok() || !sizeOk(w, h)) return fail(damaged.arg(QStringLiteral("bad selection")));
      QByteArray z;
      if (w && h && !peekPlane(payload, size_t(TIEBitmap::RowLenFor(int(w), ie8g)) * h, z))
        return fail(damaged.arg(QStringLiteral("selection data damaged")));
      TIEBitmap plane(int(w), int(h), ie8g);
      if (w && h && !inflatePlane(z, plane.Bits(), plane.ByteSize()))
        return fail(damaged.arg(QStringLiteral("selection data damaged")));
      selection.FromBitmap(plane);
      haveSel = true;
    } else if (tag == "IEND") {
      haveEnd = true;
    }
    // Other blocks belong to later versions: skipped.
  }
  if (!haveHead || !haveEnd) return fail(damaged.arg(QStringLiteral("the file is cut short")));
  if (layers.size() != count) return fail(damaged.arg(QStringLiteral("layers are missing")));
  TIELayerList result;
  result.Reset(TIEBitmap());
  for (size_t i = 0; i < layers.size(); ++i) {
    if (i == 0) {
      result[0] = layers[0];
    } else {
      result.LayersAdd(layers[i]);
    }
  }
  result.SetLayersCurrent(int(current));
  layersOut = std::move(result);
  if (selectionOut) {
    if (haveSel && selection.Width() == int(width) && selection.Height() == int(height)) *selectionOut = selection;
    else selectionOut->SetSize(int(width), int(height));
  }
  return true;
}
}  // namespace

bool SaveLayersToFile(const TIELayerList& layers, const TIEMask* selection, const QString& path, QString* error) {
  return vcl::WriteFileAtomic(path, IENEncode(layers, selection), error);
}

bool LoadLayersFromFile(const QString& path, TIELayerList& layers, TIEMask* selection, QString* error) {
  // Layers of 400 megapixels compress to far less than this.
  constexpr qint64 kMaxFile = qint64(4) << 30;
  QByteArray data;
  QString why;
  try {
    if (!vcl::ReadRegularFile(path, kMaxFile, &data, &why)) {
      if (error) *error = QStringLiteral("Cannot open \"%1\": %2").arg(path, why);
      return false;
    }
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("\"%1\" is too large to be read.").arg(path);
    return false;
  }
  return IENDecode(data, layers, selection, error);
}
