/*
 * Keeps 3D glyph cells in numbered font slots and moves whole slots to and from a pair of files on
 * disk. A request enters through the manager's fill methods, which find or add the slot for a font
 * setting and render just the cells it lacks. Adding a slot may evict another, which saves it and
 * trims the folder, and may then load the new slot's earlier cells. All of this works on the one
 * cache that GlyphCache() returns, so every manager shares its slots, budgets and cursor. Occupied
 * slots run from 1 without gaps, and the searches rely on that.
 */
#include "text/GlyphCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtEndian>

#include "vcl/AtomicFile.h"
#include "vcl/Numbers.h"

Q_LOGGING_CATEGORY(lcGlyphCache, "mervalo.glyphcache")

using vcl::Round;

namespace {

constexpr char kMagic[4] = {'M', 'V', '3', 'G'};
// Bounds of what a header may claim, checked before anything is allocated.
constexpr qint64 kMaxHeaderBytes = 1 << 20;
constexpr qint64 kMaxDataBytes = 256LL << 20;
constexpr uint32_t kMaxIdentity = 4096;
// The largest header still fits kMaxHeaderBytes: 24 bytes of fixed fields, 4096 of identity, 65536
// * 12 of cell table and 20 of digest make 790572, below 1048576.
constexpr uint32_t kMaxCells = 65536;
constexpr int32_t kMaxCellSide = 16384;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
// The length of a SHA-1 result; it must change together with the algorithm in digestOf.
constexpr int kDigestBytes = 20;

QByteArray digestOf(const QByteArray& header, const QByteArray& data) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(header);
  h.addData(data);
  return h.result();
}

// Altitude and border height are compared in hundredths, so 1.231 and 1.234 are one setting. The
// fields must stay the same as those in Identity(), or slots that differ in memory would share a
// file pair on disk.
bool sameSetting(const TSmoothZeichensatz& z, const vcl::TFont& f, const TFont3D& d) {
  const TFont3D& s = z.Font3D;
  return z.Font.Height == f.Height && z.Font.Size == f.Size && z.Font.Name == f.Name && z.Font.Pitch == f.Pitch &&
         z.Font.PixelsPerInch == f.PixelsPerInch && z.Font.StyleBits() == f.StyleBits() &&
         Round(s.Shadow.Altitude() * 100) == Round(d.Shadow.Altitude() * 100) &&
         Round(s.Border.Height() * 100) == Round(d.Border.Height() * 100) && s.Shadow.Color() == d.Shadow.Color() &&
         s.Shadow.Style() == d.Shadow.Style() && s.Shadow.Site() == d.Shadow.Site() &&
         s.Shadow.ViewDirection() == d.Shadow.ViewDirection();
}

// The byte order is fixed, whatever the machine: 258 is stored as 02 01 00 00. A negative number
// passed through uint32_t comes back unchanged from TReader::i32().
void putLe32(QByteArray& b, uint32_t v) {
  char c[4];
  qToLittleEndian(v, c);
  b.append(c, 4);
}

// A read position in a header that never passes its end.
struct TReader {
  // Only a reference, so the header must outlive the reader.
  const QByteArray& b;
  qsizetype pos = 0;
  // Once false it stays false and every later read yields 0 or nothing, so a caller can do several
  // reads and check once.
  bool ok = true;
  uint32_t u32() {
    if (!ok || b.size() - pos < 4) {
      ok = false;
      return 0;
    }
    const uint32_t v = qFromLittleEndian<uint32_t>(b.constData() + pos);
    pos += 4;
    return v;
  }
  int32_t i32() { return int32_t(u32()); }
  QByteArray bytes(uint32_t n) {
    // Compared with the bytes left, not as pos + n, and in 64 bits, so a huge claimed length
    // cannot wrap round and pass.
    if (!ok || uint64_t(b.size() - pos) < n) {
      ok = false;
      return {};
    }
    const QByteArray v = b.mid(pos, qsizetype(n));
    pos += qsizetype(n);
    return v;
  }
};

// A regular file's whole content, when it is not larger than limit.
bool readSmallFile(const QString& path, qint64 limit, QByteArray& out) {
  const QFileInfo fi(path);
  if (!fi.isFile() || fi.isSymLink() || fi.size() > limit) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  out = f.readAll();
  // A file that changed its length between the size query and the read is refused.
  return out.size() == fi.size();
}

}  // namespace

// Searches with find, since operator[] would add an empty entry for each miss. The shared static
// cell lets a miss return a reference too.
const TGlyphCell& TSmoothZeichensatz::Glyph(char32_t code) const {
  static const TGlyphCell notRendered;
  const auto it = Glyphs.find(code);
  return it == Glyphs.end() ? notRendered : it->second;
}

// Counts pixel data at three bytes each, so a 10 x 20 cell is 600; the map's own overhead is left
// out.
long long TSmoothZeichensatz::MemoryBytes() const {
  long long n = 0;
  for (const auto& [code, cell] : Glyphs)
    if (cell.Rendered()) n += (long long)cell.Width * cell.Height * 3;
  return n;
}

TGlyphCache& GlyphCache() {
  static TGlyphCache cache;
  return cache;
}

// Drops the slots without saving them and puts budgets, folder and disk switch back to their
// defaults. Pointers obtained from Slot() are invalid afterwards.
void TGlyphCache::Reset() { *this = TGlyphCache(); }

TSmoothZeichensatz* TGlyphCache::Slot(int slot) {
  return slot >= 1 && slot <= kSlots ? slots_[size_t(slot - 1)].get() : nullptr;
}

// Stops at the first empty slot. After an eviction the count is therefore short until
// AddFontSlot() has filled the gap.
int TGlyphCache::OccupiedSlots() const {
  int n = 0;
  while (n < kSlots && slots_[size_t(n)]) ++n;
  return n;
}

long long TGlyphCache::MemoryInUse() const {
  long long n = 0;
  for (const auto& s : slots_)
    if (s) n += s->MemoryBytes();
  return n;
}

// The first call empties the table and marks the cache as initialised, so a lookup must come
// before any direct AddFontSlot(). On a miss font3D stays as it was.
bool TGlyphCache::FindFontSlot(const vcl::TFont& font, TFont3D& font3D) {
  if (!initialised_) {
    for (auto& s : slots_) s.reset();
    initialised_ = true;
  }
  const int i = FontSlotIndex(font, font3D);
  if (i) font3D.GlyphOffset = slots_[size_t(i - 1)]->Font3D.GlyphOffset;
  return i != 0;
}

int TGlyphCache::FontSlotIndex(const vcl::TFont& font, const TFont3D& font3D) const {
  for (int i = 0; i < kSlots && slots_[size_t(i)]; ++i)
    if (sameSetting(*slots_[size_t(i)], font, font3D)) return i + 1;
  return 0;
}

int TGlyphCache::EnsureFontSlot(const vcl::TFont& font, TFont3D& font3D) {
  if (FindFontSlot(font, font3D)) return FontSlotIndex(font, font3D);
  return AddFontSlot(font, font3D);
}

// The budget is checked only here, not when cells are rendered, and one call evicts at most one
// slot, so memory can stay above the limit for a while.
int TGlyphCache::AddFontSlot(const vcl::TFont& font, const TFont3D& font3D) {
  const bool over = MemoryInUse() > MemoryCacheSizeMax;
  // Slots fill from 1 without gaps; over the budget (or with the table
  // full) the slot after the cursor makes room, round robin.
  int slot = 0;
  for (int i = 1; i <= kSlots; ++i) {
    if (!slots_[size_t(i - 1)]) {
      slot = i;
      break;
    }
    // With the budget exceeded, slots 1 to 5 occupied and the cursor at 2, the loop passes slot 1,
    // stops at 2 and evicts 3. A cursor of 0 means nothing was evicted yet, so slot 1 goes first.
    // The test for the last slot ensures that slot is never left at 0.
    if ((over && (cursor_ == 0 || cursor_ == i)) || i == kSlots) {
      slot = EvictFontSlot();
      break;
    }
  }
  auto z = std::make_unique<TSmoothZeichensatz>();
  z->Font = font;
  // Takes over just the settings that identify the slot; GlyphOffset arrives later, from the disk
  // pair or from RenderGlyph3D().
  TFont3D& d = z->Font3D;
  d.Shadow.SetAltitude(font3D.Shadow.Altitude());
  d.Border.SetHeight(font3D.Border.Height());
  d.Shadow.SetColor(font3D.Shadow.Color());
  d.Shadow.SetStyle(font3D.Shadow.Style());
  d.Shadow.SetSite(font3D.Shadow.Site());
  d.Shadow.SetViewDirection(font3D.Shadow.ViewDirection());
  slots_[size_t(slot - 1)] = std::move(z);
  // The slot has to be in the table by now, because loading finds it by number. The existence
  // check keeps an ordinary first use from being logged and handled as a damaged pair. A failed
  // load is harmless here: the slot stays empty and its glyphs get rendered.
  if (UseDiskCache && QFileInfo::exists(PairPath(DiskKey(font, font3D), ".Hdr"))) LoadSlotFromDisk(slot);
  return slot;
}

int TGlyphCache::EvictFontSlot() {
  for (int step = 0; step < kSlots; ++step) {
    // Steps from 1 to 1000 and wraps: 0 gives 1, 999 gives 1000, 1000 gives 1.
    cursor_ = cursor_ % kSlots + 1;
    if (slots_[size_t(cursor_ - 1)]) break;
  }
  // Reached with an empty slot only when the whole table is empty; there is nothing to save then.
  if (!slots_[size_t(cursor_ - 1)]) return cursor_;
  if (UseDiskCache) {
    QString error;
    // A failed save does not stop the eviction; the cells are lost and must be rendered again.
    if (!SaveSlotToDisk(cursor_, &error)) qCInfo(lcGlyphCache).noquote() << "slot not saved:" << error;
    TrimDiskCache();
  }
  slots_[size_t(cursor_ - 1)].reset();
  return cursor_;
}

// The name goes in last because each arg() call replaces the lowest place marker left: a font name
// containing "%3" would otherwise be filled by a later value. Any change to this text changes the
// disk keys, and existing pairs are no longer found.
QString TGlyphCache::Identity(const vcl::TFont& f, const TFont3D& d) {
  return QStringLiteral("height=%1 size=%2 pitch=%3 ppi=%4 style=%5 altitude=%6 border=%7 shadow=%8 shadowstyle=%9 "
                        "site=%10 direction=%11 name=%12")
      .arg(f.Height)
      .arg(f.Size)
      .arg(int(f.Pitch))
      .arg(f.PixelsPerInch)
      .arg(f.StyleBits())
      .arg(Round(d.Shadow.Altitude() * 100))
      .arg(Round(d.Border.Height() * 100))
      .arg(d.Shadow.Color())
      .arg(int(d.Shadow.Style()))
      .arg(int(d.Shadow.Site()))
      .arg(d.Shadow.ViewDirection())
      .arg(f.Name);
}

// Gives 40 lowercase hex digits, the form TrimDiskCache() recognises as its own.
QString TGlyphCache::DiskKey(const vcl::TFont& f, const TFont3D& d) {
  return QString::fromLatin1(QCryptographicHash::hash(Identity(f, d).toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString TGlyphCache::PairPath(const QString& key, const char* ending) const {
  return DiskCacheDirectory + QLatin1Char('/') + key + QLatin1String(ending);
}

// Header: magic, format version, identity (length, UTF-8), pixels per inch,
// glyph offset, cell count, then code, width and height of each cell in
// ascending code, and last the SHA-1 of everything before it followed by
// the data; little-endian. The data file holds the cells' bytes in the same
// order, nothing between them. The digest makes any changed byte a miss.
bool TGlyphCache::SaveSlotToDisk(int slot, QString* error) {
  const TSmoothZeichensatz* z = Slot(slot);
  if (!z) return false;
  std::vector<char32_t> codes;
  for (const auto& [code, cell] : z->Glyphs)
    if (cell.Rendered()) codes.push_back(code);
  // The map has no order of its own, and LoadSlotFromDisk() rejects codes that do not ascend.
  std::sort(codes.begin(), codes.end());
  QByteArray hdr(kMagic, 4), dat;
  putLe32(hdr, kFormatVersion);
  const QByteArray identity = Identity(z->Font, z->Font3D).toUtf8();
  putLe32(hdr, uint32_t(identity.size()));
  hdr += identity;
  putLe32(hdr, uint32_t(z->Font.PixelsPerInch));
  putLe32(hdr, uint32_t(z->Font3D.GlyphOffset));
  putLe32(hdr, uint32_t(codes.size()));
  for (char32_t c : codes) {
    const TGlyphCell& cell = z->Glyphs.at(c);
    putLe32(hdr, uint32_t(c));
    putLe32(hdr, uint32_t(cell.Width));
    putLe32(hdr, uint32_t(cell.Height));
    dat.append(reinterpret_cast<const char*>(cell.Data.data()), qsizetype(cell.Data.size()));
  }
  // The digest is computed before it is appended, so it covers the header without itself.
  hdr += digestOf(hdr, dat);
  QDir().mkpath(DiskCacheDirectory);
  const QString key = DiskKey(z->Font, z->Font3D);
  // The data first: a header never promises data that is not there.
  return vcl::WriteFileAtomic(PairPath(key, ".Dat"), dat, error) && vcl::WriteFileAtomic(PairPath(key, ".Hdr"), hdr, error);
}

bool TGlyphCache::LoadSlotFromDisk(int slot) {
  TSmoothZeichensatz* z = Slot(slot);
  if (!z) return false;
  const QString key = DiskKey(z->Font, z->Font3D);
  const QString hdrPath = PairPath(key, ".Hdr"), datPath = PairPath(key, ".Dat");
  // Every failed check ends here: both files go, so the next save starts clean, and the slot is
  // left without cells.
  auto reject = [&](const char* why) {
    qCInfo(lcGlyphCache).noquote() << "cache pair" << key << "dropped:" << why;
    QFile::remove(hdrPath);
    QFile::remove(datPath);
    z->Glyphs.clear();
    return false;
  };
  QByteArray hdr;
  if (!readSmallFile(hdrPath, kMaxHeaderBytes, hdr)) return reject("header unreadable");
  TReader r{hdr};
  if (r.bytes(4) != QByteArray(kMagic, 4)) return reject("not a glyph cache header");
  if (r.u32() != kFormatVersion) return reject("other format version");
  const uint32_t idLen = r.u32();
  if (idLen > kMaxIdentity) return reject("identity too long");
  if (QString::fromUtf8(r.bytes(idLen)) != Identity(z->Font, z->Font3D)) return reject("other font setting");
  if (r.i32() != z->Font.PixelsPerInch) return reject("other pixels per inch");
  // Kept aside until all checks have passed, so a rejected pair does not alter the slot's offset.
  const int32_t glyphOffset = r.i32();
  const uint32_t count = r.u32();
  // The rest must fit exactly: two cells need 2 * 12 + 20 = 44 bytes. This also bounds the reserve
  // below and guarantees that the loop's reads do not run out.
  if (!r.ok || count > kMaxCells || uint64_t(hdr.size() - r.pos) != uint64_t(count) * 12 + kDigestBytes)
    return reject("cell table size");
  struct Entry {
    char32_t code;
    int32_t w, h;
  };
  std::vector<Entry> entries;
  entries.reserve(count);
  qint64 total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // The braces matter: they fix the evaluation from left to right, so the three reads give code,
    // width and height in file order.
    const Entry e{char32_t(r.u32()), r.i32(), r.i32()};
    // Strictly ascending, which rules out duplicates as well.
    if (e.code > kMaxCodePoint || (!entries.empty() && e.code <= entries.back().code)) return reject("cell codes");
    const bool unrendered = e.w == -1 && e.h == -1;
    if (!unrendered && (e.w < 0 || e.h < 0 || e.w > kMaxCellSide || e.h > kMaxCellSide)) return reject("cell size");
    if (!unrendered) total += qint64(e.w) * e.h * 3;
    // Checked after each cell, so the sum cannot grow far enough to overflow.
    if (total > kMaxDataBytes) return reject("cells too large");
    entries.push_back(e);
  }
  const QFileInfo datInfo(datPath);
  if (!datInfo.isFile() || datInfo.size() != total) return reject("data size differs from the header");
  QByteArray dat;
  if (!readSmallFile(datPath, kMaxDataBytes, dat) || dat.size() != total) return reject("data unreadable");
  if (digestOf(hdr.left(hdr.size() - kDigestBytes), dat) != hdr.right(kDigestBytes)) return reject("digest differs");
  z->Glyphs.clear();
  qsizetype at = 0;
  for (const Entry& e : entries) {
    TGlyphCell cell;
    cell.Width = e.w;
    cell.Height = e.h;
    if (cell.Rendered()) {
      // Stays inside dat, because the sizes added up to exactly its length.
      const size_t n = size_t(e.w) * size_t(e.h) * 3;
      cell.Data.assign(reinterpret_cast<const uint8_t*>(dat.constData() + at),
                       reinterpret_cast<const uint8_t*>(dat.constData() + at) + n);
      at += qsizetype(n);
      z->Glyphs.emplace(e.code, std::move(cell));
    }
  }
  z->Font3D.GlyphOffset = glyphOffset;
  return true;
}

void TGlyphCache::TrimDiskCache() {
  // Only pairs of ours: a folder set to the wrong place loses nothing else.
  static const QRegularExpression ours(QStringLiteral("^[0-9a-f]{40}\\.Dat$"));
  // Lists the folder afresh after each deletion. With a limit of 5000000 and three pairs of
  // 2000000 each, the oldest goes and the second pass returns at 4000000.
  for (;;) {
    const QFileInfoList dats = QDir(DiskCacheDirectory).entryInfoList({QStringLiteral("*.Dat")}, QDir::Files, QDir::Name);
    qint64 total = 0;
    const QFileInfo* oldest = nullptr;
    for (const QFileInfo& fi : dats) {
      if (!ours.match(fi.fileName()).hasMatch()) continue;
      const QFileInfo hdr(PairPath(fi.completeBaseName(), ".Hdr"));
      total += fi.size() + (hdr.exists() ? hdr.size() : 0);
      if (!oldest || fi.lastModified() < oldest->lastModified()) oldest = &fi;
    }
    if (!oldest || total <= DiskCacheSizeMax) return;
    const bool gone = QFile::remove(oldest->absoluteFilePath());
    QFile::remove(PairPath(oldest->completeBaseName(), ".Hdr"));
    if (!gone) return;  // cannot delete: no endless loop
  }
}

// Replaces a cell that is already there. The offset is copied after rasterizing, so that
// FindFontSlot() can hand it to later callers.
void RenderGlyph3D(TFont3D& font3D, TSmoothZeichensatz& slot, char32_t code) {
  slot.Glyphs[code] = font3d::RasterizeGlyph3D(slot.Font, font3D, code);
  slot.Font3D.GlyphOffset = font3D.GlyphOffset;
}

// ---- the manager ----

TSmoothFontManager3D::TSmoothFontManager3D() { GlyphCache().UseDiskCache = true; }

// The constructor has already called GlyphCache(), so even a static manager is destroyed before
// the cache it saves here.
TSmoothFontManager3D::~TSmoothFontManager3D() {
  TGlyphCache& c = GlyphCache();
  if (!c.Initialised() || !c.UseDiskCache) return;
  WriteMemoryCacheToDiskCache();
  c.TrimDiskCache();
}

// Drops trailing slashes, since PairPath() adds its own, but leaves a lone "/" as the root.
void TSmoothFontManager3D::SetDiskCacheDirectory(const QString& dir) {
  QString d = dir;
  while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
  GlyphCache().DiskCacheDirectory = d;
}

void TSmoothFontManager3D::FillMemoryCacheChar(const vcl::TFont& font, TFont3D& font3D, char32_t code) {
  // EnsureFontSlot() returns the number of an occupied slot, so the pointer is not null.
  TSmoothZeichensatz& z = *GlyphCache().Slot(GlyphCache().EnsureFontSlot(font, font3D));
  if (!z.Glyph(code).Rendered()) RenderGlyph3D(font3D, z, code);
}

void TSmoothFontManager3D::FillMemoryCacheString(const vcl::TFont& font, TFont3D& font3D, const QString& text) {
  // Goes by code point, so a surrogate pair is one glyph and not two.
  for (char32_t c : text.toUcs4()) FillMemoryCacheChar(font, font3D, c);
}

void TSmoothFontManager3D::FillMemoryCacheAlphaNumeric(const vcl::TFont& font, TFont3D& font3D) {
  for (char32_t c = 32; c <= 122; ++c) FillMemoryCacheChar(font, font3D, c);
}

void TSmoothFontManager3D::WriteMemoryCacheToDiskCache() {
  TGlyphCache& c = GlyphCache();
  // A slot that cannot be saved is logged and the others are still written.
  for (int i = 1; i <= c.OccupiedSlots(); ++i) {
    QString error;
    if (!c.SaveSlotToDisk(i, &error)) qCInfo(lcGlyphCache).noquote() << "slot not saved:" << error;
  }
}
