/*
 * Packs a layer list, with an optional selection and vector objects, into tagged blocks of bytes
 * and unpacks it again; a smaller container with the same block layout holds objects alone. On
 * writing, property tables turn a record into key, type and value entries, bitmaps are added as
 * compressed planes, and chunk wraps the result with its length and checksum. On reading,
 * walkBlocks checks each block before a visitor decodes it through the same tables. Decoded data
 * collects in locals and reaches the caller's objects only after the walk has ended well. The
 * Reader's failure flag stays set once raised, so a run of reads needs one check at its end.
 */
#include "imagepack/IENFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <algorithm>
#include <cmath>

#include "imagepack/IEShapes.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/AtomicFile.h"

#include <zlib.h>

namespace {

// The CR LF pair and the 0x1A byte make a copy whose line ends were converted as text fail the
// signature test at once.
const char kMagic[8] = {'M', 'V', 'I', 'E', 'N', '\r', '\n', '\x1a'};

// The limits every picture reader shares: a forged size cannot make us
// allocate without bound.
constexpr qint64 kMaxSide = TImageEnIO::MaxSide;
constexpr qint64 kMaxPixels = TImageEnIO::MaxPixels;
// Checked against the count in HEAD; as layers beyond that count are refused, it also bounds how
// many are ever collected.
constexpr quint32 kMaxLayers = 10000;
// zlib cannot pack more than about 1032 bytes into one: a plane that claims
// more than that many times its compressed size is forged, and is refused
// before anything is allocated for it.
constexpr qint64 kMaxDeflateRatio = 1032;

// Table-driven CRC-32, low bit first. Passing an earlier result as crc continues it: the
// inversions at the end of one call and the start of the next cancel out, so tag and payload can
// be summed in two calls as if they were one run of bytes.
uint32_t crc32(const char* data, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // One step for each bit of the index. For i = 128 seven shifts bring c down to 1, and the
      // eighth step gives 0xEDB88320 as the entry.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    // The static table is built on the first call and only read afterwards.
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ uint8_t(data[i])) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// ---- writing ----
class Writer {
public:
  // Public because tags, signatures and nested records are appended without a length in front.
  QByteArray buf;
  void u8(uint8_t v) { buf.append(char(v)); }
  // Numbers are stored little-endian on any machine: 0x0102 becomes the bytes 02 01.
  void u16(uint16_t v) { raw(qToLittleEndian(v)); }
  void u32(uint32_t v) { raw(qToLittleEndian(v)); }
  void i32(int32_t v) { raw(qToLittleEndian(v)); }
  // The bit pattern is stored, not a decimal form, so a finite value comes back exactly as it was.
  void f64(double v) {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    raw(qToLittleEndian(b));
  }
  // The length goes first, so a reader can step over a value it does not understand. An empty
  // array still takes four bytes.
  void bytes(const QByteArray& b) {
    u32(uint32_t(b.size()));
    buf.append(b);
  }
  // Copies the memory of v as it stands: the caller has to put it in little-endian order first,
  // and T has to be a plain number.
  template <class T>
  void raw(T v) {
    buf.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
};

// Block layout: 4 bytes of tag, 4 of payload length, the payload, 4 of CRC. The CRC covers tag and
// payload but not the length. A block without payload, such as IEND, is 12 bytes long.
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
  // Borrows the bytes: the buffer has to outlive the reader and whatever is cut from it with sub
  // or here.
  Reader(const char* d, qint64 n) : d_(d), n_(n) {}
  bool ok() const { return ok_; }
  qint64 left() const { return n_ - pos_; }
  // Tests for k more bytes without consuming them. A failed test is remembered, and later reads
  // then return zero or empty. Comparing with left() rather than adding to the position leaves
  // nothing to overflow for a huge k.
  bool need(qint64 k) {
    if (!ok_ || k < 0 || k > left()) ok_ = false;
    return ok_;
  }
  uint8_t u8() { return need(1) ? uint8_t(d_[pos_++]) : 0; }
  uint16_t u16() { return take<uint16_t>(); }
  uint32_t u32() { return take<uint32_t>(); }
  int32_t i32() { return take<int32_t>(); }
  // NaN and infinities are read as 0.0 and do not count as damage, so later clamps and comparisons
  // meet only finite numbers.
  double f64() {
    uint64_t b = take<uint64_t>();
    double v;
    std::memcpy(&v, &b, 8);
    return std::isfinite(v) ? v : 0.0;
  }
  // Returns a copy of its own. An empty result can mean an empty value or a failure; ok() tells
  // them apart.
  QByteArray bytes() {
    const uint32_t n = u32();
    if (!need(n)) return QByteArray();
    QByteArray b(d_ + pos_, qsizetype(n));
    pos_ += n;
    return b;
  }
  // Cuts off the next n bytes as a reader with its own position and flag, and moves this one past
  // them. A failure inside the part does not mark this reader. Callers that ignore the result use
  // it just to skip.
  Reader sub(qint64 n) {
    if (!need(n)) return Reader(d_, 0);
    Reader r(d_ + pos_, n);
    pos_ += n;
    return r;
  }
  const char* here() const { return d_ + pos_; }
  // For values whose bytes are all present but whose content is refused.
  void fail() { ok_ = false; }

private:
  template <class T>
  T take() {
    if (!need(sizeof(T))) return T(0);
    T v;
    // Copied with memcpy because fields follow each other without padding, so a number may start
    // at any address.
    std::memcpy(&v, d_ + pos_, sizeof v);
    pos_ += sizeof v;
    return qFromLittleEndian(v);
  }
  const char* d_;
  qint64 n_, pos_ = 0;
  bool ok_ = true;
};

// ---- properties: one table per record, walked by writer and reader ----
enum PropType : uint8_t { tInt = 1, tBool, tReal, tText, tBytes, tPoints, tBitmap };

// How one field is stored. put writes the bare value, while encodeProps adds key, type and length;
// get is handed a reader that holds that value alone. The type is stored too, so a key whose type
// differs is skipped instead of misread.
template <class T>
struct Prop {
  uint16_t key;
  PropType type;
  std::function<void(const T&, Writer&)> put;
  std::function<void(T&, Reader&)> get;
};

// Far above any real drawing; a forged count is refused before allocating.
constexpr uint32_t kMaxPoints = 1u << 20;
// Bounds the count at the head of an object list before space is reserved for it.
constexpr uint32_t kMaxObjects = 100000;

void putPoints(Writer& w, const QVector<QPointF>& pts) {
  w.u32(uint32_t(pts.size()));
  for (const QPointF& p : pts) {
    w.f64(p.x());
    w.f64(p.y());
  }
}

// A point takes 16 bytes, so a count of 3 needs 48 bytes to be there before anything is reserved.
// On failure out keeps its old points.
void getPoints(Reader& r, QVector<QPointF>& out) {
  const uint32_t n = r.u32();
  if (n > kMaxPoints || !r.need(qint64(n) * 16)) {
    r.fail();
    return;
  }
  QVector<QPointF> pts;
  pts.reserve(qsizetype(n));
  for (uint32_t i = 0; i < n; ++i) {
    // x is read in a statement of its own because C++ does not fix the order in which call
    // arguments are evaluated; two reads inside the call could swap x and y.
    const double x = r.f64();
    pts.append(QPointF(x, r.f64()));
  }
  out = pts;
}

// expr is pasted behind "l.", so it may be a field, a nested field or a path through a call such
// as Vector().Shape. decltype casts the stored 32-bit number back to the field's own type. No
// range is checked here: that is left to sanitize and decodeObjects for the fields they clamp.
#define P_INT(T, k, expr)                                                      \
  Prop<T>{k, tInt, [](const T& l, Writer& w) { w.i32(int32_t(l.expr)); }, \
          [](T& l, Reader& r) { l.expr = decltype(l.expr)(r.i32()); }}
// Enumerations take only their own values: a number outside lo..hi is held
// to the nearest end (never stored as a value the type does not have).
#define P_ENUM(T, k, expr, lo, hi)                                                             \
  Prop<T>{k, tInt, [](const T& l, Writer& w) { w.i32(int32_t(l.expr)); },                    \
          [](T& l, Reader& r) { l.expr = decltype(l.expr)(std::clamp<int32_t>(r.i32(), lo, hi)); }}
// Written as 0 or 1; any other non-zero byte reads as true.
#define P_BOOL(T, k, expr)                                                    \
  Prop<T>{k, tBool, [](const T& l, Writer& w) { w.u8(l.expr ? 1 : 0); }, \
          [](T& l, Reader& r) { l.expr = r.u8() != 0; }}
#define P_REAL(T, k, expr)                                                  \
  Prop<T>{k, tReal, [](const T& l, Writer& w) { w.f64(double(l.expr)); }, \
          [](T& l, Reader& r) { l.expr = decltype(l.expr)(r.f64()); }}
// The stored length counts UTF-8 bytes, not characters.
#define P_TEXT(T, k, expr)                                                              \
  Prop<T>{k, tText, [](const T& l, Writer& w) { w.bytes(l.expr.toUtf8()); }, \
          [](T& l, Reader& r) { l.expr = QString::fromUtf8(r.bytes()); }}
#define P_POINTS(T, k, expr)                                              \
  Prop<T>{k, tPoints, [](const T& l, Writer& w) { putPoints(w, l.expr); }, \
          [](T& l, Reader& r) { getPoints(r, l.expr); }}

using L = TIELayer;

// The same table drives writing and reading, so the two cannot disagree about a key or a type. On
// reading, values are applied in the order of the file, not of the table.
const std::vector<Prop<L>>& props() {
  // Keys are stored: a property keeps its key for ever, new ones take new keys.
  static const std::vector<Prop<L>> table = {
      P_TEXT(L, 2, Name),
      P_INT(L, 3, Tag),
      P_INT(L, 4, PosX),
      P_INT(L, 5, PosY),
      P_INT(L, 6, Width),
      P_INT(L, 7, Height),
      P_INT(L, 8, Transparency),
      Prop<L>{9, tInt, [](const L& l, Writer& w) { w.i32(int32_t(l.Operation)); },
              [](L& l, Reader& r) { l.Operation = IEToRenderOperation(r.i32()); }},
      P_BOOL(L, 10, Locked),
      P_BOOL(L, 11, Visible),
      P_BOOL(L, 12, VisibleBox),
      P_BOOL(L, 13, Selectable),
      P_BOOL(L, 14, Selected),
      P_BOOL(L, 15, IsMask),
      P_BOOL(L, 16, Cropped),
      P_BOOL(L, 17, DrawOuter),
      P_REAL(L, 18, Rotate),
      P_BOOL(L, 19, AspectRatioLocked),
      P_ENUM(L, 20, ResampleFilter, rfNone, rfFilterCount - 1),
      Prop<L>{21, tBytes, [](const L& l, Writer& w) { w.bytes(l.UserData); },
              [](L& l, Reader& r) { l.UserData = r.bytes(); }},
      P_INT(L, 100, Vector().Shape),
      P_INT(L, 101, Vector().LineColor),
      P_INT(L, 102, Vector().LineWidth),
      P_INT(L, 103, Vector().LineStyle),
      P_INT(L, 104, Effects.FillColor),
      P_INT(L, 105, Effects.FillColor2),
      P_INT(L, 106, Effects.FillGradient),
      P_INT(L, 107, Effects.BorderColor),
      P_INT(L, 108, Effects.BorderWidth),
      P_INT(L, 109, Vector().StartShape),
      P_INT(L, 110, Vector().EndShape),
      P_POINTS(L, 111, Vector().Points),
      P_BOOL(L, 112, Vector().Closed),
      P_TEXT(L, 113, Vector().Text),
      P_TEXT(L, 114, Vector().FontName),
      P_INT(L, 115, Vector().FontSize),
      P_INT(L, 116, Vector().FontColor),
      P_BOOL(L, 117, Vector().Bold),
      P_BOOL(L, 118, Vector().Italic),
      P_BOOL(L, 119, Vector().Underline),
      P_INT(L, 120, Vector().Alignment),
      P_BOOL(L, 121, Vector().WordWrap),
      P_BOOL(L, 122, Vector().AutoSize),
      // Since version 1.1:
      P_INT(L, 123, Vector().ShapeModifier),
      P_INT(L, 124, Vector().LineEndSize),
      P_INT(L, 125, Vector().LineEndColor),
      P_BOOL(L, 126, Vector().IsRichText),
      P_INT(L, 127, Vector().TextLayout),
      P_INT(L, 128, Vector().TextOverflow),
      P_INT(L, 129, Vector().BorderShape),
      P_INT(L, 130, Vector().TextOutlineWidth),
      P_INT(L, 131, Vector().TextOutlineColor),
      P_INT(L, 132, Vector().TextOutlineJoin),
      P_INT(L, 133, Vector().TextFillTransparency),
      P_INT(L, 134, Vector().TextFillTransparency2),
      P_INT(L, 135, Vector().TextFillGradient),
      P_INT(L, 136, Vector().TextFillColor2),
      P_REAL(L, 137, Vector().TextOffsetX),
      P_REAL(L, 138, Vector().TextOffsetY),
      P_INT(L, 139, Vector().LabelPosition),
      P_INT(L, 140, Vector().LabelShape),
      P_BOOL(L, 141, Vector().RulerMode),
      P_INT(L, 142, Vector().RulerUnit),
      P_INT(L, 143, Vector().RulerDpi),
      P_BOOL(L, 200, Effects.AntiAlias),
      P_BOOL(L, 201, Effects.ShadowEnabled),
      P_REAL(L, 202, Effects.ShadowRadius),
      P_REAL(L, 203, Effects.ShadowAngle),
      P_REAL(L, 204, Effects.ShadowDistance),
      P_INT(L, 205, Effects.ShadowIntensity),
      P_INT(L, 206, Effects.ShadowColor),
      P_BOOL(L, 207, Effects.GlowEnabled),
      P_REAL(L, 208, Effects.GlowRadius),
      P_INT(L, 209, Effects.GlowColor),
      P_REAL(L, 210, Effects.GlowAngle),
      P_REAL(L, 211, Effects.GlowDistance),
      P_INT(L, 212, Effects.EdgeFeather),
  };
  return table;
}

using O = TIEVObject;

// Declared ahead because the object table below stores bitmaps through these two, which are
// defined further down.
void putBitmap(Writer& w, const TIEBitmap& b);
bool getBitmap(Reader& r, TIEBitmap& out, QString& why);

const std::vector<Prop<O>>& objectProps() {
  static const std::vector<Prop<O>> table = {
      Prop<O>{1, tInt, [](const O& o, Writer& w) { w.i32(int32_t(o.Kind)); },
              [](O& o, Reader& r) {
                // Unlike P_ENUM, an unknown kind is not held to the nearest value but fails the
                // property, and with it the whole object list.
                const int32_t k = r.i32();
                if (k < iekNONE || k >= iekKindCount) r.fail();  // a kind this program does not know
                else o.Kind = TIEVObjectKind(k);
              }},
      P_TEXT(O, 2, Name),
      P_REAL(O, 3, Left),
      P_REAL(O, 4, Top),
      P_REAL(O, 5, Width),
      P_REAL(O, 6, Height),
      P_POINTS(O, 7, Points),
      P_INT(O, 8, PenColor),
      P_INT(O, 9, PenWidth),
      P_ENUM(O, 10, PenStyle, Qt::NoPen, Qt::DashDotDotLine),
      P_INT(O, 11, BrushColor),
      P_ENUM(O, 12, BrushStyle, Qt::NoBrush, Qt::DiagCrossPattern),
      P_INT(O, 13, Transparency),
      P_TEXT(O, 14, Text),
      P_TEXT(O, 15, FontName),
      P_INT(O, 16, FontHeight),
      P_BOOL(O, 17, Bold),
      P_BOOL(O, 18, Italic),
      P_BOOL(O, 19, Underline),
      P_BOOL(O, 20, StrikeOut),
      P_REAL(O, 21, FontAngle),
      Prop<O>{22, tInt, [](const O& o, Writer& w) { w.i32(int32_t(o.TextAlign.toInt())); },
              [](O& o, Reader& r) { o.TextAlign = Qt::Alignment::fromInt(r.i32()); }},
      P_BOOL(O, 23, TextAutoSize),
      P_BOOL(O, 24, AntiAlias),
      P_INT(O, 25, CurveShape),
      P_BOOL(O, 26, CurveForward),
      P_INT(O, 27, CurvePhase),
      P_INT(O, 28, CharRotation),
      P_INT(O, 29, BeginShape),
      P_INT(O, 30, EndShape),
      P_INT(O, 31, LabelBorder),
      P_INT(O, 32, LabelBrushColor),
      P_ENUM(O, 33, LabelBrushStyle, Qt::NoBrush, Qt::DiagCrossPattern),
      P_INT(O, 34, LabelPosition),
      P_BOOL(O, 35, BoxHighlight),
      P_BOOL(O, 36, SoftShadow),
      P_INT(O, 37, ShadowRadius),
      P_INT(O, 38, ShadowOffsetX),
      P_INT(O, 39, ShadowOffsetY),
      P_INT(O, 40, ShadowColor),
      P_BOOL(O, 41, AspectRatioLocked),
      P_BOOL(O, 42, BitmapBorder),
      P_INT(O, 43, Style),
      Prop<O>{44, tBitmap, [](const O& o, Writer& w) { putBitmap(w, o.Bitmap); },
              [](O& o, Reader& r) {
                // The detailed reason is dropped here; decodeProps reports that property 44 is
                // damaged instead.
                QString why;
                if (!getBitmap(r, o.Bitmap, why)) r.fail();
              }},
  };
  return table;
}
#undef P_INT
#undef P_ENUM
#undef P_BOOL
#undef P_REAL
#undef P_TEXT
#undef P_POINTS

// Writes the number of entries, then key (2 bytes), type (1), value length (4) and value for each.
// A boolean thus takes 8 bytes and an integer 11. Every property in the table is written, also
// those that hold their default.
template <class T>
QByteArray encodeProps(const T& rec, const std::vector<Prop<T>>& table) {
  Writer w;
  w.u32(uint32_t(table.size()));
  for (const Prop<T>& p : table) {
    // The value gets a writer of its own because its length has to be known before it can be
    // written in front.
    Writer v;
    p.put(rec, v);
    w.u16(p.key);
    w.u8(p.type);
    w.bytes(v.buf);
  }
  return w.buf;
}

// Reads a property list into rec; unknown keys and keys of another type are
// skipped (a later version's), a damaged value fails with its key.
template <class T>
bool decodeProps(Reader& r, T& rec, const std::vector<Prop<T>>& table, QString& why) {
  // Properties missing from the list keep what rec already holds, so the caller's freshly built
  // record supplies the defaults. If a key occurs twice, the later value wins.
  const uint32_t count = r.u32();
  if (!r.ok() || count > 4096) {
    why = QStringLiteral("bad property list");
    return false;
  }
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    // The entry is read whole before its key is looked up; that is what lets an unknown key be
    // stepped over with the position still right for the next entry.
    const uint16_t key = r.u16();
    const uint8_t type = r.u8();
    const QByteArray value = r.bytes();
    if (!r.ok()) break;
    for (const Prop<T>& p : table) {
      if (p.key != key) continue;
      if (p.type != type) break;
      // Confined to this value, so a getter cannot run on into the next property. Bytes it leaves
      // unread are ignored.
      Reader v(value.constData(), value.size());
      p.get(rec, v);
      if (!v.ok()) {
        why = QStringLiteral("property %1 is damaged").arg(key);
        return false;
      }
      break;
    }
  }
  if (!r.ok()) why = QStringLiteral("property list cut short");
  return r.ok();
}

// A plane of raw bytes, compressed; qCompress prefixes the big-endian size,
// which the reader checks against the size it expects before inflating.
void putPlane(Writer& w, const uint8_t* data, size_t n) {
  // Level 1 is zlib's fastest setting. The stored form is the length of the packed data, then the
  // 4-byte raw size from qCompress, then the zlib stream.
  w.bytes(qCompress(reinterpret_cast<const uchar*>(data), qsizetype(n), 1));
}

// The compressed plane of `expected` bytes, checked against the bytes that
// are there; nothing is allocated for the plane yet.
bool peekPlane(Reader& r, size_t expected, QByteArray& z) {
  // n counts the 4-byte size prefix as well, so anything shorter than 4 cannot be a plane.
  const uint32_t n = r.u32();
  if (!r.need(n) || n < 4) return false;
  // Only refers to the reader's bytes, without copying them: z must not outlive the buffer behind
  // r.
  z = QByteArray::fromRawData(r.here(), qsizetype(n));
  r.sub(n);
  const uint32_t claimed = qFromBigEndian<uint32_t>(z.constData());
  // The packed size has to make the claim possible: for 1,000,000 bytes n must be at least 973, as
  // 969 * 1032 + 64 is enough and 968 * 1032 + 64 is not.
  return claimed == expected && qint64(expected) <= (qint64(n) - 4) * kMaxDeflateRatio + 64;
}

// Inflates a checked plane straight into dest (no second copy).
bool inflatePlane(const QByteArray& z, uint8_t* dest, size_t expected) {
  // On entry the room in dest, on return the bytes produced. uncompress does not write beyond that
  // room, and a stream that ends early is caught by the comparison with expected.
  uLongf out = uLongf(expected);
  // The 4 bytes skipped are the size prefix of qCompress, which is not part of the zlib stream.
  const int rc = uncompress(dest, &out, reinterpret_cast<const Bytef*>(z.constData()) + 4, uLong(z.size() - 4));
  return rc == Z_OK && out == expected;
}


// Takes 64-bit values so that unsigned 32-bit sizes from a file keep their value and the product
// cannot wrap once both sides have passed. Zero is accepted; callers deal with empty pictures
// themselves.
bool sizeOk(qint64 w, qint64 h) { return w >= 0 && h >= 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

// A 10-byte header (format, width, height, alpha flag), then the pixel plane and, if flagged, the
// alpha plane with one byte a pixel. An empty picture is the header alone, and getBitmap stops at
// the same point.
void putBitmap(Writer& w, const TIEBitmap& b) {
  w.u8(uint8_t(b.PixelFormat()));
  w.u32(uint32_t(b.Width()));
  w.u32(uint32_t(b.Height()));
  w.u8(b.HasAlphaChannel() ? 1 : 0);
  if (!b.IsEmpty()) {
    putPlane(w, b.Bits(), b.ByteSize());
    if (b.HasAlphaChannel()) putPlane(w, b.AlphaScanLine(0), size_t(b.Width()) * size_t(b.Height()));
  }
}

// A bad header leaves out as it was; after that out is cleared first, so damaged planes leave it
// empty and never half filled.
bool getBitmap(Reader& r, TIEBitmap& out, QString& why) {
  const uint8_t fmt = r.u8();
  const uint32_t w = r.u32(), h = r.u32();
  const bool alpha = r.u8() != 0;
  // The format number is tested before it is cast to the enumeration further down.
  if (!r.ok() || fmt > ie48RGB || !sizeOk(w, h)) {
    why = QStringLiteral("bad picture header");
    return false;
  }
  out = TIEBitmap();
  if (fmt == ienull || w == 0 || h == 0) return true;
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
  // The size computed from the header must equal what the bitmap really allocated, since the plane
  // is inflated straight into its memory.
  if (size_t(b.ByteSize()) != bytes || !inflatePlane(pixels, b.Bits(), bytes)) {
    why = QStringLiteral("pixel data damaged");
    return false;
  }
  if (alpha) {
    // Has to come before AlphaScanLine, which gives the memory that the second plane is inflated
    // into.
    b.EnsureAlphaChannel();
    if (!inflatePlane(alphaPlane, b.AlphaScanLine(0), alphaBytes)) {
      why = QStringLiteral("alpha data damaged");
      return false;
    }
  }
  out = b;
  return true;
}

// The kind goes first because decodeLayer needs it to construct the layer before it can apply any
// property.
QByteArray encodeLayer(const TIELayer& l) {
  Writer w;
  w.u8(uint8_t(l.Kind()));
  w.buf.append(encodeProps(l, props()));
  putBitmap(w, l.Bitmap());
  return w.buf;
}

// Values a hostile or older file may hold outside what the model draws.
void sanitize(TIELayer& l) {
  // P_INT fields arrive as any 32-bit number, so they are brought into range here, after the whole
  // list has been read. A value outside moves to the nearest end: a transparency of 300 becomes
  // 255, one of -5 becomes 0.
  l.Transparency = std::clamp(l.Transparency, 0, 255);
  TIEVectorData& v = l.Vector();
  auto clamp = [](int& x, int lo, int hi) { x = std::clamp(x, lo, hi); };
  // The last valid shape is one below the count; the same holds for the other shape fields below.
  clamp(v.Shape, 0, IEShapeCount - 1);
  clamp(v.ShapeModifier, IEShapeModifierMin, IEShapeModifierMax);
  clamp(v.LineWidth, 0, 1000);
  clamp(v.LineStyle, 0, 4);
  clamp(v.StartShape, ieesNone, ieesDot);
  clamp(v.EndShape, ieesNone, ieesDot);
  // The lower end is 1 rather than 0 here, as it is for the font size and the ruler's dpi.
  clamp(v.LineEndSize, 1, 100);
  clamp(v.FontSize, 1, 4096);
  clamp(v.Alignment, iejLeft, iejJustify);
  clamp(v.TextLayout, ietlTop, ietlCenter);
  clamp(v.TextOverflow, ieoTruncate, ieoHide);
  clamp(v.BorderShape, 0, IEShapeCount - 1);
  clamp(v.TextOutlineWidth, 0, 250);
  clamp(v.TextOutlineJoin, ieljMiter, ieljRound);
  clamp(v.TextFillTransparency, 0, 255);
  clamp(v.TextFillTransparency2, 0, 255);
  clamp(v.TextFillGradient, gpgNone, gpgBottomRight);
  clamp(v.LabelPosition, ielpNone, ielpAutoBelow);
  clamp(v.LabelShape, 0, IEShapeCount - 1);
  clamp(v.RulerUnit, ieruPixels, ieruCount - 1);
  clamp(v.RulerDpi, 1, 100000);
  // std::clamp needs comparable numbers; f64 has already replaced NaN with 0, so the real-valued
  // clamps here can rely on that.
  v.TextOffsetX = std::clamp(v.TextOffsetX, -1.0, 1.0);
  v.TextOffsetY = std::clamp(v.TextOffsetY, -1.0, 1.0);
  TIELayerEffects& fx = l.Effects;
  clamp(fx.FillGradient, gpgNone, gpgBottomRight);
  clamp(fx.BorderWidth, 0, 1000);
  clamp(fx.ShadowIntensity, 0, 100);
  clamp(fx.EdgeFeather, 0, 255);
  fx.ShadowRadius = std::clamp(fx.ShadowRadius, 0.0, 250.0);
  fx.ShadowDistance = std::clamp(fx.ShadowDistance, 0.0, 500.0);
  fx.GlowRadius = std::clamp(fx.GlowRadius, 0.0, 250.0);
  fx.GlowDistance = std::clamp(fx.GlowDistance, 0.0, 500.0);
}

// Version 1.0 kept the points of vector layers in layer pixels and numbered
// the alignments left, centre, right.
void upgradeFrom10(TIELayer& l) {
  // Image layers are left alone: only vector layers had points in the old units.
  if (l.IsImageLayer()) return;
  TIEVectorData& v = l.Vector();
  // Needs Width and Height already decoded; the minimum of 1 avoids a division by zero. In a layer
  // of 200 x 100 the point (50, 20) becomes (0.25, 0.2).
  const double w = std::max(1, l.Width), h = std::max(1, l.Height);
  for (QPointF& p : v.Points) p = QPointF(p.x() / w, p.y() / h);
  // The else keeps an alignment that was just renumbered from being tested, and changed, a second
  // time.
  if (v.Alignment == 1) v.Alignment = iejCenter;
  else if (v.Alignment == 2) v.Alignment = iejRight;
}

// The steps build on each other: the kind creates the layer, the properties fill it, old units are
// converted, ranges are enforced, and the bitmap comes last. On failure l may be partly filled,
// and the caller throws it away. The reader is a copy, so the caller's position does not move.
bool decodeLayer(Reader r, TIELayer& l, int minor, QString& why) {
  const uint8_t kind = r.u8();
  if (kind > ielkAngle) {
    why = QStringLiteral("unknown layer kind %1").arg(kind);
    return false;
  }
  l = TIELayer(TIELayerKind(kind));
  if (!decodeProps(r, l, props(), why)) return false;
  // Runs before sanitize, whose ranges are meant for the current numbering.
  if (minor == 0) upgradeFrom10(l);
  sanitize(l);
  // This size comes from the properties and is separate from the bitmap's own, which getBitmap
  // checks. sanitize does not touch it, so negative or huge values are stopped here.
  if (!sizeOk(l.Width, l.Height)) {
    why = QStringLiteral("layer size out of range");
    return false;
  }
  TIEBitmap b;
  if (!getBitmap(r, b, why)) return false;
  // With an empty picture the layer keeps the bitmap it was constructed with.
  if (!b.IsEmpty()) l.SetBitmap(b, false);
  // The comma expression sets the reason and yields false, so a failed reader returns both at
  // once.
  return r.ok() || (why = QStringLiteral("layer record cut short"), false);
}

// Each object is a record with its length in front, so a damaged one can be named by its index
// when it is read.
QByteArray encodeObjects(const TIEVObjectList& objects) {
  Writer w;
  w.u32(uint32_t(objects.size()));
  for (const TIEVObject& o : objects) w.bytes(encodeProps(o, objectProps()));
  return w.buf;
}

// Fills a local list and moves it to out at the end, so a failure leaves out unchanged. The count
// is held against the bytes present: with 100 bytes left 13 objects are refused, as they need at
// least 104.
bool decodeObjects(Reader r, TIEVObjectList& out, QString& why) {
  const uint32_t n = r.u32();
  // Each object needs at least its length and its property count.
  if (!r.ok() || n > kMaxObjects || qint64(n) * 8 > r.left()) {
    why = QStringLiteral("bad object list");
    return false;
  }
  TIEVObjectList objects;
  objects.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    // Has to stay alive while pr is in use, which reads from these bytes directly.
    const QByteArray rec = r.bytes();
    if (!r.ok()) {
      why = QStringLiteral("object %1 cut short").arg(i);
      return false;
    }
    TIEVObject o;
    Reader pr(rec.constData(), rec.size());
    if (!decodeProps(pr, o, objectProps(), why)) {
      why = QStringLiteral("object %1: %2").arg(i).arg(why);
      return false;
    }
    // The object counterpart of sanitize, for the plain integers that the table reads without
    // limits.
    o.Transparency = std::clamp(o.Transparency, 0, 255);
    o.PenWidth = std::clamp(o.PenWidth, 0, 1000);
    o.FontHeight = std::clamp(o.FontHeight, 1, 4096);
    // Each value is finite on its own after f64, but the sum can still overflow, as with 1e308 +
    // 1e308. Such a geometry is reset to zero as a whole.
    if (!std::isfinite(o.Left + o.Top + o.Width + o.Height)) o.Left = o.Top = o.Width = o.Height = 0;
    objects.push_back(std::move(o));
  }
  out = std::move(objects);
  return true;
}

}  // namespace

// Makes the checksum available outside this file. zlib has a function of the same name, but its
// parameters come in another order, so the pointer in first place selects the one above.
uint32_t IENCrc32(const char* data, size_t n, uint32_t crc) { return crc32(data, n, crc); }

// The size test comes first because memcmp reads 8 bytes.
bool IENIsFormat(const QByteArray& head) { return head.size() >= 8 && std::memcmp(head.constData(), kMagic, 8) == 0; }

// HEAD has to precede the layers, since the reader refuses a layer until it knows the count.
// Layers follow in index order, and their position in the file is their only index.
QByteArray IENEncode(const TIELayerList& layers, const TIEMask* selection, const TIEVObjectList* objects) {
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
  // A null or empty selection gets no block; the reader then sizes the caller's mask to the
  // picture instead.
  if (selection && !selection->IsEmpty()) {
    Writer s;
    s.u32(uint32_t(selection->Width()));
    s.u32(uint32_t(selection->Height()));
    // Kept in a local because putPlane reads through a pointer into it.
    const TIEBitmap plane = selection->ToBitmap();
    putPlane(s, plane.Bits(), plane.ByteSize());
    chunk(out, "SELE", s.buf);
  }
  if (objects && !objects->empty()) chunk(out, "VOBJ", encodeObjects(*objects));
  // The end mark lets the reader notice a file that was cut exactly between two blocks, where no
  // length or checksum would be wrong.
  chunk(out, "IEND", QByteArray());
  return out.buf;
}

namespace {
bool decodeAll(const QByteArray& data, TIELayerList& layersOut, TIEMask* selectionOut, QString* error,
               TIEVObjectList* objectsOut);
}

bool IENDecode(const QByteArray& data, TIELayerList& layersOut, TIEMask* selectionOut, QString* error,
               TIEVObjectList* objectsOut) {
  // A picture within the size limits can still need more memory than there is; that is reported
  // like any other failure.
  try {
    return decodeAll(data, layersOut, selectionOut, error, objectsOut);
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("Not enough memory to open the layered picture.");
    return false;
  }
}

namespace {
// Walks the blocks that follow a header: each is checked for its length and
// CRC-32 and handed to visit, until "IEND" (haveEnd) or the end of the data.
// Returns why the data is damaged, or nothing.
QString walkBlocks(Reader& r, bool& haveEnd, const std::function<QString(const QByteArray&, Reader)>& visit) {
  while (r.left() > 0 && !haveEnd) {
    // Room for tag and length together, so the two reads that follow cannot fail.
    if (!r.need(8)) return QStringLiteral("the file is cut short");
    const char* tagAt = r.here();
    const QByteArray tag(tagAt, 4);
    r.sub(4);
    const uint32_t len = r.u32();
    // Payload plus its CRC, added in 64 bits so that a length near 4 GB does not wrap to a small
    // number.
    if (!r.need(qint64(len) + 4)) return QStringLiteral("the file is cut short");
    const char* payloadAt = r.here();
    Reader payload = r.sub(len);
    const uint32_t stored = r.u32();
    // Tested before visit sees the block. The tag is shown in hex because a damaged one may not be
    // printable: LAYR reads 4c415952.
    if (crc32(payloadAt, len, crc32(tagAt, 4)) != stored)
      return QStringLiteral("checksum error in a \"%1\" block").arg(QString::fromLatin1(tag.toHex()));
    // Ends the loop, so bytes behind the IEND block are not looked at.
    if (tag == "IEND") haveEnd = true;
    else if (QString why = visit(tag, payload); !why.isEmpty()) return why;
  }
  return QString();
}

bool decodeAll(const QByteArray& data, TIELayerList& layersOut, TIEMask* selectionOut, QString* error,
               TIEVObjectList* objectsOut) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString damaged = QStringLiteral("The layered picture is damaged: %1.");
  // Also guarantees the 8 bytes that the next line skips.
  if (!IENIsFormat(data)) return fail(QStringLiteral("This is not a layered picture (.ien)."));
  Reader r(data.constData() + 8, data.size() - 8);
  // The two declarators are evaluated from left to right, so major is read first, as it was
  // written. Only major can refuse the file; a higher minor is read, and blocks and keys unknown
  // here are passed over.
  const int major = r.u16(), minor = r.u16();
  if (!r.ok()) return fail(damaged.arg(QStringLiteral("the header is cut short")));
  if (major != IENVersionMajor)
    return fail(QStringLiteral("The layered picture was written in format version %1.%2, which this program cannot read.")
                    .arg(major)
                    .arg(minor));
  std::vector<TIELayer> layers;
  TIEMask selection;
  TIEVObjectList objects;
  bool haveHead = false, haveEnd = false, haveSel = false;
  quint32 width = 0, height = 0, count = 0, current = 0;
  const QString walked = walkBlocks(r, haveEnd, [&](const QByteArray& tag, Reader payload) -> QString {
    if (tag == "HEAD") {
      width = payload.u32();
      height = payload.u32();
      count = payload.u32();
      current = payload.u32();
      // At least one layer is required, while a width or height of 0 passes.
      if (!payload.ok() || !sizeOk(width, height) || count == 0 || count > kMaxLayers)
        return QStringLiteral("bad picture header");
      haveHead = true;
    } else if (tag == "LAYR") {
      // The number of layers already collected is the index of the next one, and one more than
      // HEAD announced is refused here.
      if (!haveHead || layers.size() >= count) return QStringLiteral("unexpected layer");
      TIELayer l;
      QString why;
      if (!decodeLayer(payload, l, minor, why)) return QStringLiteral("layer %1: %2").arg(layers.size()).arg(why);
      layers.push_back(std::move(l));
    } else if (tag == "SELE") {
      // With a side of 0 there is no plane to check or inflate, and both steps below are skipped.
      const uint32_t w = payload.u32(), h = payload.u32();
      if (!payload.ok() || !sizeOk(w, h)) return QStringLiteral("bad selection");
      QByteArray z;
      if (w && h && !peekPlane(payload, size_t(TIEBitmap::RowLenFor(int(w), ie8g)) * h, z))
        return QStringLiteral("selection data damaged");
      TIEBitmap plane(int(w), int(h), ie8g);
      if (w && h && !inflatePlane(z, plane.Bits(), plane.ByteSize()))
        return QStringLiteral("selection data damaged");
      selection.FromBitmap(plane);
      haveSel = true;
    } else if (tag == "VOBJ") {
      QString why;
      if (!decodeObjects(payload, objects, why)) return why;
    }
    // Other blocks belong to later versions: skipped.
    return QString();
  });
  if (!walked.isEmpty()) return fail(damaged.arg(walked));
  // Without IEND the walk simply runs out of data and reports no error, so that case is caught
  // here.
  if (!haveHead || !haveEnd) return fail(damaged.arg(QStringLiteral("the file is cut short")));
  // Only too few is possible at this point, as a surplus layer already stopped the walk.
  if (layers.size() != count) return fail(damaged.arg(QStringLiteral("layers are missing")));
  TIELayerList result;
  // Reset leaves a layer at index 0, which the first decoded one replaces; the rest are added
  // behind it. Three layers thus take one assignment and two additions.
  result.Reset(TIEBitmap());
  for (size_t i = 0; i < layers.size(); ++i) {
    if (i == 0) {
      result[0] = layers[0];
    } else {
      result.LayersAdd(layers[i]);
    }
  }
  // Set after the loop because the index refers to the complete list.
  result.SetLayersCurrent(int(current));
  layersOut = std::move(result);
  if (selectionOut) {
    // A selection of another size than the picture is dropped and treated as if the file had none.
    if (haveSel && selection.Width() == int(width) && selection.Height() == int(height)) *selectionOut = selection;
    else selectionOut->SetSize(int(width), int(height));
  }
  // Done also when the file had no objects: the caller's earlier list is then replaced by an empty
  // one.
  if (objectsOut) *objectsOut = std::move(objects);
  return true;
}
}  // namespace

// The whole file is encoded in memory before the write begins.
bool SaveLayersToFile(const TIELayerList& layers, const TIEMask* selection, const QString& path, QString* error,
                      const TIEVObjectList* objects) {
  return vcl::WriteFileAtomic(path, IENEncode(layers, selection, objects), error);
}

namespace {

// A regular file of at most maxBytes, whole; false with the reason otherwise.
bool readBounded(const QString& path, qint64 maxBytes, QByteArray& data, QString* error) {
  // Receives the bare reason, which is then put into a message that names the path.
  QString why;
  try {
    if (vcl::ReadRegularFile(path, maxBytes, &data, &why)) return true;
    if (error) *error = QStringLiteral("Cannot open \"%1\": %2").arg(path, why);
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("\"%1\" is too large to be read.").arg(path);
  }
  return false;
}

}  // namespace

// The file is decoded only if it could be read, so error comes from whichever of the two steps
// failed. The limit of 4 GB applies to the packed file, not to the layers in memory.
bool LoadLayersFromFile(const QString& path, TIELayerList& layers, TIEMask* selection, QString* error,
                        TIEVObjectList* objects) {
  // Layers of 400 megapixels compress to far less than this.
  constexpr qint64 kMaxFile = qint64(4) << 30;
  QByteArray data;
  return readBounded(path, kMaxFile, data, error) && IENDecode(data, layers, selection, error, objects);
}

// ---- the objects file ----

namespace {

// Differs from kMagic in the fifth byte alone, which is enough for each of the two formats to
// refuse the other's files.
constexpr char kObjectsMagic[8] = {'M', 'V', 'I', 'E', 'V', '\r', '\n', '\x1a'};
constexpr qint64 kMaxObjectsFile = qint64(1) << 31;  // 2 GB: beyond this a file is refused unread

}  // namespace

bool IEVIsFormat(const QByteArray& head) {
  return head.size() >= 8 && std::memcmp(head.constData(), kObjectsMagic, 8) == 0;
}

// Overlay objects are left out: the property table has no entry for that flag, so it could not be
// restored. The VOBJ block is written even for an empty list, because IEVDecode insists on one.
QByteArray IEVEncode(const TIEVObjectList& objects) {
  TIEVObjectList kept;
  for (const TIEVObject& o : objects)
    if (!o.Overlay) kept.push_back(o);
  Writer out;
  out.buf.append(kObjectsMagic, 8);
  out.u16(IEVVersionMajor);
  out.u16(IEVVersionMinor);
  chunk(out, "VOBJ", encodeObjects(kept));
  chunk(out, "IEND", QByteArray());
  return out.buf;
}

// Same walk as for layered pictures, but with exactly one object list required. objectsOut is
// replaced only after the end mark has been found.
bool IEVDecode(const QByteArray& data, TIEVObjectList& objectsOut, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  try {
    const QString damaged = QStringLiteral("The objects file is damaged: %1.");
    if (!IEVIsFormat(data)) return fail(QStringLiteral("This is not an objects file (.iev)."));
    Reader r(data.constData() + 8, data.size() - 8);
    const int major = r.u16(), minor = r.u16();
    if (!r.ok()) return fail(damaged.arg(QStringLiteral("the header is cut short")));
    if (major != IEVVersionMajor)
      return fail(QStringLiteral("The objects file was written in format version %1.%2, which this program cannot read.")
                      .arg(major)
                      .arg(minor));
    TIEVObjectList objects;
    bool haveObjects = false, haveEnd = false;
    const QString walked = walkBlocks(r, haveEnd, [&](const QByteArray& tag, Reader payload) -> QString {
      if (tag != "VOBJ") return QString();  // blocks of later minor versions are skipped
      // A second list would silently replace the first, so it counts as damage.
      if (haveObjects) return QStringLiteral("a second object list");
      QString why;
      if (!decodeObjects(payload, objects, why)) return why;
      haveObjects = true;
      return QString();
    });
    if (!walked.isEmpty()) return fail(damaged.arg(walked));
    if (!haveObjects || !haveEnd) return fail(damaged.arg(QStringLiteral("the file is cut short")));
    objectsOut = std::move(objects);
    return true;
  } catch (const std::bad_alloc&) {
    return fail(QStringLiteral("Not enough memory to open the objects file."));
  }
}

bool SaveObjectsToFile(const TIEVObjectList& objects, const QString& path, QString* error) {
  return vcl::WriteFileAtomic(path, IEVEncode(objects), error);
}

// Shares the reading step with LoadLayersFromFile but with the lower limit for objects files;
// objects stays as it was if reading or decoding fails.
bool LoadObjectsFromFile(const QString& path, TIEVObjectList& objects, QString* error) {
  QByteArray data;
  return readBounded(path, kMaxObjectsFile, data, error) && IEVDecode(data, objects, error);
}
