// Hostile cache files: a pair on disk that is cut, lies about its sizes,
// belongs to another setting or has flipped bits is a miss. The pair is
// deleted and the glyphs are rendered afresh, never drawn from bad data.
// (These tests also run in the AddressSanitizer build.)
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <functional>
#include <random>

#include "MervaloTest.h"
#include "TestFonts.h"
#include "text/GlyphCache.h"

namespace {

// Saves one sound pair of cache files, then damages copies of it and checks how the cache takes
// them. The fixture keeps the header bytes, the data bytes and the rendered glyphs; a test writes
// a changed pair and calls Load, which asks for a new slot, notes whether it arrived filled,
// renders what is missing and compares with the kept glyphs. Load empties the memory cache at its
// end, so the next call has to go to the disk again. Tests that change the files start from the
// kept bytes, since a rejected pair is gone afterwards.
vcl::TFont font() { return glyphtest::DejaVu(18); }

class GlyphCacheFiles : public glyphtest::CacheTest {
protected:
  void SetUp() override {
    CacheTest::SetUp();
    FreshCache(true);
    // A sound pair for "Ag" and what rendering gives for those glyphs.
    TFont3D d;
    const int slot = GlyphCache().EnsureFontSlot(font(), d);
    for (char32_t c : {U'A', U'g'}) RenderGlyph3D(d, *GlyphCache().Slot(slot), c);
    // A copy, as the slot does not outlive the fresh cache below.
    fresh_ = GlyphCache().Slot(slot)->Glyphs;
    ASSERT_TRUE(GlyphCache().SaveSlotToDisk(slot));
    // The key names both files, so it has to be set before read and write build their paths.
    key_ = TGlyphCache::DiskKey(font(), d);
    hdr_ = read(".Hdr");
    dat_ = read(".Dat");
    // Drops the slot from memory but leaves the files, or Load would never reach the disk.
    FreshCache(true);
  }
  QByteArray read(const char* ending) {
    QFile f(GlyphCache().PairPath(key_, ending));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  void write(const char* ending, const QByteArray& b) {
    QFile f(GlyphCache().PairPath(key_, ending));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
  }
  bool pairExists() const {
    // True while either file is left, so a false result means that both are gone.
    return QFile::exists(GlyphCache().PairPath(key_, ".Hdr")) || QFile::exists(GlyphCache().PairPath(key_, ".Dat"));
  }
  // A new slot for the setting: true when it came from the disk.
  bool Load() {
    TFont3D d;
    const int slot = GlyphCache().EnsureFontSlot(font(), d);
    // Has to be taken before the manager runs, which fills the slot in either case.
    const bool loaded = !GlyphCache().Slot(slot)->Glyphs.empty();
    // What the text output does next: render what is missing.
    TSmoothFontManager3D manager;
    manager.FillMemoryCacheString(font(), d, QStringLiteral("Ag"));
    EXPECT_EQ(GlyphCache().Slot(slot)->Glyphs, fresh_) << "the glyphs are the right ones";
    manager.SetUseDiskCache(false);
    FreshCache(true);
    return loaded;
  }
  // Writes four bytes without a range check: the offset must leave room for them.
  static void put32(QByteArray& b, qsizetype at, uint32_t v) { qToLittleEndian(v, b.data() + at); }
  // Offset of the first cell's code in the header.
  qsizetype cellsAt() const { return 12 + qsizetype(qFromLittleEndian<uint32_t>(hdr_.constData() + 8)) + 12; }

  QString key_;
  QByteArray hdr_, dat_;
  std::unordered_map<char32_t, TGlyphCell> fresh_;
};

TEST_F(GlyphCacheFiles, ASoundPairLoads) {
  EXPECT_TRUE(Load());
  EXPECT_TRUE(pairExists());
}

TEST_F(GlyphCacheFiles, DamagedPairsAreDeletedAndTheGlyphsRenderedAfresh) {
  struct Case {
    const char* what;
    std::function<void(QByteArray& hdr, QByteArray& dat)> damage;
  };
  // The header has the magic at 0, the version at 4, the identity's length at 8 and the identity
  // from 12. Three 32-bit fields follow, the second being the glyph offset (cells - 8) and the
  // third the cell count (cells - 4). A cell takes 12 bytes: code, width, height; so cells + 12 is
  // the second cell's code.
  const qsizetype cells = cellsAt();
  const Case cases[] = {
      {"data cut short", [](QByteArray&, QByteArray& d) { d.chop(1); }},
      {"data longer", [](QByteArray&, QByteArray& d) { d.append('x'); }},
      {"data empty", [](QByteArray&, QByteArray& d) { d.clear(); }},
      {"header cut in the cell table", [&](QByteArray& h, QByteArray&) { h.truncate(cells + 5); }},
      {"header of four bytes", [](QByteArray& h, QByteArray&) { h.truncate(4); }},
      {"empty header", [](QByteArray& h, QByteArray&) { h.clear(); }},
      {"other magic", [](QByteArray& h, QByteArray&) { h[0] = 'X'; }},
      {"other version", [](QByteArray& h, QByteArray&) { put32(h, 4, 2); }},
      {"identity length past the header", [](QByteArray& h, QByteArray&) { put32(h, 8, 100000); }},
      {"other identity", [](QByteArray& h, QByteArray&) { h[20] = h[20] == 'z' ? 'y' : 'z'; }},
      {"cell count of 2^31", [&](QByteArray& h, QByteArray&) { put32(h, cells - 4, 0x80000000u); }},
      {"width too large", [&](QByteArray& h, QByteArray&) { put32(h, cells + 4, 100000); }},
      {"height of 2^31 - 1", [&](QByteArray& h, QByteArray&) { put32(h, cells + 8, 0x7fffffffu); }},
      {"negative width", [&](QByteArray& h, QByteArray&) { put32(h, cells + 4, uint32_t(-5)); }},
      {"codes out of order", [&](QByteArray& h, QByteArray&) { put32(h, cells + 12, 1); }},
      {"code past Unicode", [&](QByteArray& h, QByteArray&) { put32(h, cells, 0x110000); }},
      {"sizes swapped (same total)",
       [&](QByteArray& h, QByteArray&) {
         // The product of width and height stays the same, so comparing the data length alone
         // would not notice the swap.
         const uint32_t w = qFromLittleEndian<uint32_t>(h.constData() + cells + 4);
         put32(h, cells + 4, qFromLittleEndian<uint32_t>(h.constData() + cells + 8));
         put32(h, cells + 8, w);
       }},
      {"glyph offset changed", [&](QByteArray& h, QByteArray&) { put32(h, cells - 8, 7); }},
      {"one data byte changed", [](QByteArray&, QByteArray& d) { d[d.size() / 2] = char(d[d.size() / 2] ^ 0x40); }},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, so that one damage does not hide behind the one before.
    QByteArray h = hdr_, d = dat_;
    c.damage(h, d);
    write(".Hdr", h);
    write(".Dat", d);
    EXPECT_FALSE(Load()) << c.what;
    EXPECT_FALSE(pairExists()) << c.what << ": the pair is deleted";
  }
}

TEST_F(GlyphCacheFiles, AMissingDataFileOrAFolderInItsPlaceIsAMiss) {
  QFile::remove(GlyphCache().PairPath(key_, ".Dat"));
  EXPECT_FALSE(Load());
  EXPECT_FALSE(pairExists());
  // The miss above removed the header as well, so it is written again before a folder takes the
  // data file's name.
  write(".Hdr", hdr_);
  QDir().mkpath(GlyphCache().PairPath(key_, ".Dat"));
  EXPECT_FALSE(Load());
}

TEST_F(GlyphCacheFiles, FlippedBitsAnywhereAreMisses) {
  // The fixed seed gives the same flips on every run, so the round number in a failure is enough
  // to find them again.
  std::mt19937 rng(7301);
  for (int round = 0; round < 300; ++round) {
    QByteArray h = hdr_, d = dat_;
    QByteArray& target = rng() % 2 ? h : d;
    // One to three bits, all in the same file of the pair.
    const int flips = 1 + int(rng() % 3);
    for (int k = 0; k < flips; ++k) {
      const qsizetype at = qsizetype(rng() % uint32_t(target.size()));
      target[at] = char(target[at] ^ char(1 << (rng() % 8)));
    }
    write(".Hdr", h);
    write(".Dat", d);
    ASSERT_FALSE(Load()) << "round " << round;
  }
}

}  // namespace
