/*
 * Stores a selection as a fixed 40-byte header plus the compressed coverage of its bounding box,
 * and turns such data back into masks. Saving copies the box out of the mask, compresses it,
 * builds the header and hands the finished bytes to the atomic writer. Loading runs the other way,
 * with its checks ordered so that a size is used only after it has been bounded. Loading and
 * refitting share placedPlane, which puts the box's bytes at their old place in a picture of the
 * new size.
 */
#include "imagepack/IESelectionFile.h"

#include <zlib.h>

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

#include "vcl/AtomicFile.h"

namespace {

constexpr char kMagic[4] = {'M', 'V', 'S', 'L'};
constexpr uint16_t kVersion = 1;
// The terms follow the order of the fields and add up to 40, so the checksum sits at offset 36.
// The fixed offsets in IELoadSelectionFile depend on this order.
constexpr int kHeader = 4 + 2 + 2 + 4 * 4 + 4 * 2 + 4 + 4;  // up to the data
constexpr uint32_t kMaxSide = 262144;
constexpr uint64_t kMaxPixels = 400000000ull;

void put32(QByteArray& b, uint32_t v) {
  char c[4];
  qToLittleEndian(v, c);
  b.append(c, 4);
}
void put16(QByteArray& b, uint16_t v) {
  char c[2];
  qToLittleEndian(v, c);
  b.append(c, 2);
}
uint32_t get32(const char* p) { return qFromLittleEndian<uint32_t>(p); }
uint16_t get16(const char* p) { return qFromLittleEndian<uint16_t>(p); }

// The first result seeds the second call, so the two buffers give the same checksum as one joined
// run of bytes.
uint32_t crcOf(const QByteArray& head, const char* data, size_t n) {
  uLong c = crc32(0L, reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size()));
  // zlib's crc32 takes at most 4 GB a call; the data is far smaller (bounded below).
  return uint32_t(crc32(c, reinterpret_cast<const Bytef*>(data), uInt(n)));
}

// A selection of width x height holding plane (the values of box, row after
// row) at box's place, cut to the picture.
TIEMask placedPlane(const uint8_t* plane, const QRect& box, int width, int height) {
  TIEMask m(width, height);
  // A box at x 90 and 20 wide in a picture 100 wide keeps columns 90 to 99. An empty box returns
  // below before plane, which may then be null, is read.
  const QRect keep = box.intersected(QRect(0, 0, width, height));
  if (keep.isEmpty()) return m;
  TIEBitmap grey(width, height, ie8g);
  grey.Fill(TRGB{0, 0, 0});
  // QRect's bottom() is the last row inside, hence <=. Source rows lie box.width() apart even
  // where fewer bytes are copied, such as 10 of 20.
  for (int y = keep.top(); y <= keep.bottom(); ++y)
    std::memcpy(grey.ScanLine(y) + keep.left(),
                plane + size_t(y - box.y()) * size_t(box.width()) + size_t(keep.left() - box.x()), size_t(keep.width()));
  m.FromBitmap(grey);
  return m;
}

}  // namespace

bool IESaveSelectionFile(const QString& path, const TIEMask& sel, QString* error) {
  const QRect box = sel.IsEmpty() ? QRect() : sel.BoundingBox();
  QByteArray plain;
  if (!box.isEmpty()) {
    plain.resize(qsizetype(box.width()) * box.height());
    for (int y = 0; y < box.height(); ++y) {
      const uint8_t* row = sel.ScanLine(box.y() + y);
      char* d = plain.data() + qsizetype(y) * box.width();
      // resize leaves new bytes uninitialised, so a row without data has to be written as zeros.
      if (row) std::memcpy(d, row + box.x(), size_t(box.width()));
      else std::memset(d, 0, size_t(box.width()));
    }
  }
  QByteArray packed;
  if (!plain.isEmpty()) {
    uLongf n = compressBound(uLong(plain.size()));
    packed.resize(qsizetype(n));
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(plain.constData()),
                  uLong(plain.size()), 6) != Z_OK) {
      if (error) *error = QStringLiteral("the selection could not be compressed");
      return false;
    }
    // compress2 has changed n from the buffer's capacity to the length really used.
    packed.resize(qsizetype(n));
  }
  QByteArray head(kMagic, 4);
  put16(head, kVersion);
  put16(head, 0);
  put32(head, uint32_t(sel.Width()));
  put32(head, uint32_t(sel.Height()));
  put32(head, uint32_t(std::max(0, box.x())));
  put32(head, uint32_t(std::max(0, box.y())));
  put32(head, uint32_t(box.width()));
  put32(head, uint32_t(box.height()));
  put32(head, uint32_t(packed.size()));
  QByteArray file = head;
  // head still ends before the checksum here, so 36 bytes of it are summed; the loader sums the
  // same 36.
  put32(file, crcOf(head, packed.constData(), size_t(packed.size())));
  file += packed;
  return vcl::WriteFileAtomic(path, file, error);
}

TIESelFileError IELoadSelectionFile(const QString& path, int width, int height, TIEMask& out, QString* detail) {
  auto fail = [&](TIESelFileError e, const char* why) {
    if (detail) *detail = QString::fromLatin1(why);
    return e;
  };
  QByteArray file;
  QString why;
  // The largest file a valid selection can make: the header and the
  // compressed bound of the largest plane.
  const qint64 maxBytes = kHeader + qint64(compressBound(uLong(kMaxPixels)));
  if (!vcl::ReadRegularFile(path, maxBytes, &file, &why)) {
    if (detail) *detail = why;
    return TIESelFileError::Unreadable;
  }
  if (file.size() < kHeader || std::memcmp(file.constData(), kMagic, 4) != 0)
    return fail(TIESelFileError::NotASelection, "not a selection file");
  const char* p = file.constData();
  if (get16(p + 4) != kVersion) return fail(TIESelFileError::Version, "unknown version");
  const uint32_t w = get32(p + 8), h = get32(p + 12);
  const uint32_t bx = get32(p + 16), by = get32(p + 20), bw = get32(p + 24), bh = get32(p + 28);
  const uint32_t n = get32(p + 32), crc = get32(p + 36);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || uint64_t(w) * h > kMaxPixels)
    return fail(TIESelFileError::TooLarge, "picture size out of range");
  // The sums are 64-bit because in 32 bits 4294967295 + 2 would wrap to 1 and pass. A box with
  // just one zero side is refused.
  if (uint64_t(bx) + bw > w || uint64_t(by) + bh > h || (bw == 0) != (bh == 0))
    return fail(TIESelFileError::Damaged, "bounding box outside the picture");
  if (uint64_t(n) != uint64_t(file.size() - kHeader)) return fail(TIESelFileError::Damaged, "data cut short");
  if (crcOf(file.left(kHeader - 4), p + kHeader, n) != crc) return fail(TIESelFileError::Damaged, "checksum wrong");
  // The box lies inside the bounded picture, so this is at most kMaxPixels bytes.
  std::vector<uint8_t> plane(size_t(bw) * bh);
  if (!plane.empty()) {
    uLongf got = uLongf(plane.size());
    // A stream that unpacks without error but to fewer bytes than the box needs is refused too.
    if (uncompress(plane.data(), &got, reinterpret_cast<const Bytef*>(p + kHeader), uLong(n)) != Z_OK ||
        got != plane.size())
      return fail(TIESelFileError::Damaged, "selection data damaged");
  }
  // The picture size in the file served only the checks; placement uses the caller's size.
  out = placedPlane(plane.data(), QRect(int(bx), int(by), int(bw), int(bh)), width, height);
  return TIESelFileError::None;
}

TIEMask IEFitSelection(const TIEMask& sel, int width, int height) {
  if (sel.Width() == width && sel.Height() == height) return sel;
  if (sel.IsEmpty()) return TIEMask(width, height);
  const QRect box = sel.BoundingBox();
  // The vector starts zeroed, so rows for which ScanLine gives null stay unselected.
  std::vector<uint8_t> plane(size_t(box.width()) * size_t(box.height()));
  for (int y = 0; y < box.height(); ++y)
    if (const uint8_t* row = sel.ScanLine(box.y() + y))
      std::memcpy(plane.data() + size_t(y) * size_t(box.width()), row + box.x(), size_t(box.width()));
  return placedPlane(plane.data(), box, width, height);
}
