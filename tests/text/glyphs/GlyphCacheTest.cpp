// The glyph cache: slot identity, the memory budget and round-robin
// eviction, the disk pairs under FontCache3D and their trimming, and the
// manager's life.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "MervaloTest.h"
#include "TestFonts.h"
#include "text/GlyphCache.h"

namespace {

using glyphtest::DejaVu;

// Drives the one shared cache behind GlyphCache() and checks what its slots, its memory count and
// the files in its folder hold afterwards. Most tests go through Fill, which finds or adds the
// slot for a font and its 3D settings and then renders a glyph into it; others add slots directly
// or let a TSmoothFontManager3D fill them. Because the cache is global, the fixture resets it
// around each test with the disk off, so the first slot added is number 1. Destroying a manager is
// also a step under test: it writes the slots out if the disk is still on at that moment.
class GlyphCacheTest : public glyphtest::CacheTest {
protected:
  void SetUp() override {
    CacheTest::SetUp();
    dir_ = Folder();
  }
  // Renders one character of font into its slot; the slot's number.
  int Fill(const vcl::TFont& font, TFont3D& f3, char32_t code = U'A') {
    // The slot has to exist first, because RenderGlyph3D writes its cell into the slot it is
    // handed.
    const int slot = GlyphCache().EnsureFontSlot(font, f3);
    RenderGlyph3D(f3, *GlyphCache().Slot(slot), code);
    return slot;
  }
  // Counts files, not pairs, so one saved slot gives 2 entries. Sorting by name puts a key's .Dat
  // before its .Hdr, and a folder that doesn't exist gives an empty list.
  QStringList Pairs() const { return QDir(dir_).entryList(QDir::Files, QDir::Name); }
  QString dir_;
};

TEST_F(GlyphCacheTest, TheFontAndTheShadowAndEdgeSettingDecideTheSlot) {
  TFont3D base;
  const int slot = Fill(DejaVu(20), base);
  ASSERT_EQ(slot, 1);
  const int offset = base.GlyphOffset;

  struct Case {
    const char* what;
    std::function<void(vcl::TFont&, TFont3D&)> change;
    bool sameSlot;
  };
  // The rows marked true change settings that don't belong to a slot's identity, so the cached
  // cells are shared; the rows marked false need cells of their own. The two altitude rows bracket
  // the precision: 3.004 still finds the slot of the default settings, 3.01 doesn't. Font names
  // are compared with their case.
  const Case cases[] = {
      {"altitude 0.004 higher", [](vcl::TFont&, TFont3D& d) { d.Shadow.SetAltitude(3.004L); }, true},
      {"face colour", [](vcl::TFont&, TFont3D& d) { d.SetFrontColor(vcl::clRed); }, true},
      {"edge colour", [](vcl::TFont&, TFont3D& d) { d.Border.SetColor(vcl::clBlue); }, true},
      {"gradient", [](vcl::TFont&, TFont3D& d) { d.Gradient.SetActive(true); }, true},
      {"texture", [](vcl::TFont&, TFont3D& d) { d.SetBitmap(QImage(4, 4, QImage::Format_RGB32)); }, true},
      {"character margin", [](vcl::TFont&, TFont3D& d) { d.SetCharacterMargin(5); }, true},
      {"font colour", [](vcl::TFont& f, TFont3D&) { f.Color = vcl::clRed; }, true},
      {"altitude 0.01 higher", [](vcl::TFont&, TFont3D& d) { d.Shadow.SetAltitude(3.01L); }, false},
      {"border", [](vcl::TFont&, TFont3D& d) { d.Border.SetHeight(2); }, false},
      {"shadow strength", [](vcl::TFont&, TFont3D& d) { d.Shadow.SetColor(100); }, false},
      {"view direction", [](vcl::TFont&, TFont3D& d) { d.Shadow.SetViewDirection(90); }, false},
      {"site", [](vcl::TFont&, TFont3D& d) { d.Shadow.SetSite(sfpRaised); }, false},
      {"pixels per inch", [](vcl::TFont& f, TFont3D&) { f.PixelsPerInch = 120; }, false},
      {"bold", [](vcl::TFont& f, TFont3D&) { f.Bold = true; }, false},
      {"name case", [](vcl::TFont& f, TFont3D&) { f.Name = "dejavu sans"; }, false},
  };
  for (const Case& c : cases) {
    vcl::TFont font = DejaVu(20);
    TFont3D f3;
    c.change(font, f3);
    // A marker value: if the offset equals the slot's afterwards, the lookup must have written it.
    f3.GlyphOffset = 99;
    EXPECT_EQ(GlyphCache().FindFontSlot(font, f3), c.sameSlot) << c.what;
    if (c.sameSlot) {
      EXPECT_EQ(f3.GlyphOffset, offset) << c.what << ": the slot's offset comes with it";
      // Reaches the slot through the changed settings and finds the glyph that was rendered for
      // the unchanged ones.
      EXPECT_TRUE(GlyphCache().Slot(GlyphCache().FontSlotIndex(font, f3))->Glyph(U'A').Rendered()) << c.what;
    }
  }
}

TEST_F(GlyphCacheTest, OverTheBudgetSlotsAreEvictedRoundRobin) {
  TFont3D f3;
  Fill(DejaVu(20), f3);
  const long long cell = GlyphCache().MemoryInUse();
  ASSERT_GT(cell, 0);
  // A cell is charged at three bytes per pixel of its width times height.
  EXPECT_EQ(cell, (long long)GlyphCache().Slot(1)->Glyph(U'A').Width * GlyphCache().Slot(1)->Glyph(U'A').Height * 3);
  GlyphCache().MemoryCacheSizeMax = cell + cell / 2;  // room for one cell more, not two

  std::vector<std::pair<int, int>> placed;  // (font size, slot)
  // The budget is checked when a slot is added, not while a glyph is rendered. Size 21 still finds
  // one cell in use, under the limit of one and a half, and takes slot 2. From then on about two
  // cells are in use, so 22 evicts slot 1, 23 evicts slot 2 and 24 evicts slot 1 again.
  for (int px : {21, 22, 23, 24}) {
    TFont3D d;
    placed.push_back({px, Fill(DejaVu(px), d)});
  }
  EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{21, 2}, {22, 1}, {23, 2}, {24, 1}}));
  // The cursor names the slot evicted last, here the third eviction in the order 1, 2, 1.
  EXPECT_EQ(GlyphCache().EvictionCursor(), 1);
  EXPECT_EQ(GlyphCache().OccupiedSlots(), 2);
  TFont3D d;
  EXPECT_FALSE(GlyphCache().FindFontSlot(DejaVu(20), d)) << "the first font went first";
}

TEST_F(GlyphCacheTest, AFullTableEvictsEvenWithinTheBudget) {
  // Each altitude is a different identity, so every pass takes the next free slot. With no glyph
  // rendered, only the number of slots can force the eviction below.
  for (int i = 0; i < TGlyphCache::kSlots; ++i) {
    TFont3D d;
    d.Shadow.SetAltitude(i);  // a thousand settings, no glyph rendered
    ASSERT_EQ(GlyphCache().AddFontSlot(DejaVu(20), d), i + 1);
  }
  TFont3D extra;
  extra.Shadow.SetAltitude(5000);
  EXPECT_EQ(GlyphCache().AddFontSlot(DejaVu(20), extra), 1);
  EXPECT_EQ(GlyphCache().EvictionCursor(), 1);
  EXPECT_EQ(GlyphCache().OccupiedSlots(), TGlyphCache::kSlots);
}

TEST_F(GlyphCacheTest, EvictedSlotsGoToDiskAndComeBackAsTheyWere) {
  GlyphCache().UseDiskCache = true;
  TFont3D f3;
  f3.Shadow.SetStyle(sfssDiffuse);
  TSmoothFontManager3D manager;
  manager.FillMemoryCacheString(DejaVu(20), f3, QString::fromUtf8("Ab€"));
  // A copy, not a reference: slot 1 is about to be evicted and filled with another font.
  const TSmoothZeichensatz before = *GlyphCache().Slot(1);
  // With a budget of 0 the glyphs already rendered are over the limit, so the next slot added has
  // to evict.
  GlyphCache().MemoryCacheSizeMax = 0;
  TFont3D other;
  ASSERT_EQ(GlyphCache().AddFontSlot(DejaVu(30), other), 1) << "the first slot made room";
  ASSERT_EQ(Pairs().size(), 2u);
  EXPECT_TRUE(Pairs()[0].endsWith(".Dat"));
  // The name is a key of 40 characters followed by the four of ".Dat".
  EXPECT_EQ(Pairs()[0].size(), 40 + 4);

  TFont3D again;
  // The style has to match the saved slot, or the lookup on disk would go to a different key. The
  // offset is left at 0, so the right one can only come from the saved pair.
  again.Shadow.SetStyle(sfssDiffuse);
  again.GlyphOffset = 0;
  const int slot = GlyphCache().AddFontSlot(DejaVu(20), again);
  const TSmoothZeichensatz& back = *GlyphCache().Slot(slot);
  EXPECT_EQ(back.Glyphs, before.Glyphs);
  EXPECT_EQ(back.Font3D.GlyphOffset, before.Font3D.GlyphOffset);
  EXPECT_TRUE(back.Glyph(U'€').Rendered());
  manager.SetUseDiskCache(false);  // nothing more written when it goes
}

TEST_F(GlyphCacheTest, ASavedPairReloadsInANewProcess) {
  GlyphCache().UseDiskCache = true;
  TFont3D f3;
  f3.Shadow.SetSite(sfpRaised);
  {
    // The inner scope makes the manager go, and so write its pair, before the child process
    // starts.
    TSmoothFontManager3D manager;
    manager.FillMemoryCacheString(DejaVu(26), f3, QStringLiteral("Qz"));
  }  // saved (and trimmed) as the manager goes
  ASSERT_EQ(Pairs().size(), 2u);
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MERVALO_GLYPH_CACHE_DIR", dir_);
  child.setProcessEnvironment(env);
  // Starts this same test program again, with the filter leaving only the child's test.
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=GlyphCacheChild.*"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  // The exit code alone proves too little: googletest also returns 0 when the filter matches no
  // test or the test is skipped.
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
  EXPECT_FALSE(out.contains("SKIPPED")) << out.toStdString();
}

// Run by the test above in a process of its own.
TEST(GlyphCacheChild, LoadsTheCellsAnotherProcessSaved) {
  const QByteArray dir = qgetenv("MERVALO_GLYPH_CACHE_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "started only by ASavedPairReloadsInANewProcess";
  // There is no fixture here, so the test sets up the shared cache itself and resets it again at
  // the end.
  GlyphCache().Reset();
  GlyphCache().DiskCacheDirectory = QString::fromLocal8Bit(dir);
  GlyphCache().UseDiskCache = true;
  TFont3D f3;
  // Font size and site must equal those the parent saved, since together they select the pair to
  // load.
  f3.Shadow.SetSite(sfpRaised);
  const int slot = GlyphCache().AddFontSlot(DejaVu(26), f3);
  const TSmoothZeichensatz& z = *GlyphCache().Slot(slot);
  for (char32_t c : {U'Q', U'z'}) {
    ASSERT_TRUE(z.Glyph(c).Rendered()) << "loaded, not rendered";
    TFont3D fresh;
    fresh.Shadow.SetSite(sfpRaised);
    // Comparing with a freshly rasterized cell shows that the way through the disk loses nothing.
    EXPECT_EQ(z.Glyph(c), font3d::RasterizeGlyph3D(DejaVu(26), fresh, c));
  }
  EXPECT_FALSE(z.Glyph(U'x').Rendered());
  GlyphCache().Reset();
}

TEST_F(GlyphCacheTest, TrimmingDeletesTheOldestPairsFirst) {
  QDir().mkpath(dir_);
  for (int px : {20, 21, 22}) {
    TFont3D d;
    Fill(DejaVu(px), d);
  }
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(GlyphCache().SaveSlotToDisk(i));
  // The ending is the cache's but the name is not a key. Its 100000 bytes must not count towards
  // the limit either: if they did, the 20-pixel pair would be deleted along with the oldest one.
  QFile foreign(dir_ + "/notes.Dat");
  ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
  foreign.write(QByteArray(100000, 'x'));
  foreign.close();
  // Ages: the 21-pixel pair oldest, then 20, then 22.
  const QDateTime now = QDateTime::currentDateTime();
  auto age = [&](int px, int hoursAgo) {
    TFont3D d;
    const QString key = TGlyphCache::DiskKey(DejaVu(px), d);
    for (const char* ending : {".Dat", ".Hdr"}) {
      QFile f(GlyphCache().PairPath(key, ending));
      // ReadWrite leaves the contents as they are, and setFileTime needs an open file. These are
      // EXPECTs because an ASSERT can't be used in a lambda that returns a value.
      EXPECT_TRUE(f.open(QIODevice::ReadWrite));
      EXPECT_TRUE(f.setFileTime(now.addSecs(-3600 * hoursAgo), QFileDevice::FileModificationTime));
    }
    return key;
  };
  // The ages follow neither slot order nor font size, so only the file time can explain why the
  // 21-pixel pair goes first.
  const QString k20 = age(20, 2), k21 = age(21, 3), k22 = age(22, 1);
  auto size = [&](const QString& key) {
    return QFileInfo(GlyphCache().PairPath(key, ".Dat")).size() + QFileInfo(GlyphCache().PairPath(key, ".Hdr")).size();
  };
  GlyphCache().DiskCacheSizeMax = size(k22) + size(k20);  // one pair too many
  GlyphCache().TrimDiskCache();
  EXPECT_FALSE(QFileInfo::exists(GlyphCache().PairPath(k21, ".Dat")));
  EXPECT_FALSE(QFileInfo::exists(GlyphCache().PairPath(k21, ".Hdr")));
  EXPECT_TRUE(QFileInfo::exists(GlyphCache().PairPath(k20, ".Dat")));
  EXPECT_TRUE(QFileInfo::exists(GlyphCache().PairPath(k22, ".Hdr")));
  GlyphCache().DiskCacheSizeMax = size(k22);
  GlyphCache().TrimDiskCache();
  EXPECT_FALSE(QFileInfo::exists(GlyphCache().PairPath(k20, ".Dat")));
  EXPECT_TRUE(QFileInfo::exists(GlyphCache().PairPath(k22, ".Dat")));
  EXPECT_TRUE(foreign.exists()) << "files not of the cache are left alone";

  QDir().mkpath(dir_ + "/empty");
  GlyphCache().DiskCacheDirectory = dir_ + "/empty";
  GlyphCache().TrimDiskCache();  // nothing listed: ends at once
}

TEST_F(GlyphCacheTest, AFontNamedLikeAPathWritesOnlyInsideTheFolder) {
  GlyphCache().UseDiskCache = true;
  // Taken before anything is saved. A file escaping by "../x" would show up here as a new entry;
  // one landing further away would be missing from the six files counted below.
  QStringList outsideBefore = QDir(ProgramDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  for (const char* name : {"../x", "../../etc/passwd", "a/b\\c"}) {
    vcl::TFont font = DejaVu(20);
    font.Name = QString::fromLatin1(name);
    TFont3D d;
    Fill(font, d);
  }
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(GlyphCache().SaveSlotToDisk(i));
  QStringList outsideAfter = QDir(ProgramDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  outsideBefore << "FontCache3D";
  outsideBefore.sort();
  // Both lists are sorted the same way, because the folder name was appended at the end and QDir
  // has its own order.
  outsideAfter.sort();
  EXPECT_EQ(outsideAfter, outsideBefore);
  const QStringList pairs = Pairs();
  EXPECT_EQ(pairs.size(), 6);
  for (const QString& p : pairs) EXPECT_TRUE(QRegularExpression("^[0-9a-f]{40}\\.(Dat|Hdr)$").match(p).hasMatch()) << p.toStdString();
  GlyphCache().UseDiskCache = false;
}

TEST_F(GlyphCacheTest, TheManagerSwitchesTheDiskOnAndSavesWhenItGoes) {
  EXPECT_FALSE(GlyphCache().UseDiskCache);
  {
    TSmoothFontManager3D manager;
    EXPECT_TRUE(manager.UseDiskCache());
    manager.SetDiskCacheDirectory(dir_ + "/");
    EXPECT_EQ(manager.DiskCacheDirectory(), dir_);
    TFont3D d;
    manager.FillMemoryCacheAlphaNumeric(DejaVu(14), d);
    const TSmoothZeichensatz& z = *GlyphCache().Slot(1);
    EXPECT_TRUE(z.Glyph(U' ').Rendered());
    EXPECT_TRUE(z.Glyph(U'z').Rendered());
    // '{' is the character directly after 'z', so this pins the upper end of the filled range.
    EXPECT_FALSE(z.Glyph(U'{').Rendered());
    EXPECT_TRUE(Pairs().isEmpty()) << "nothing on disk while it runs";
  }
  EXPECT_EQ(Pairs().size(), 2u);

  // With the disk switched off before it goes (as the main window does at close), nothing is written.
  QDir(dir_).removeRecursively();
  {
    TSmoothFontManager3D manager;
    TFont3D d;
    manager.FillMemoryCacheChar(DejaVu(14), d, U'k');
    manager.SetUseDiskCache(false);
  }
  // Saving creates the folder when needed, so its absence shows that no save took place.
  EXPECT_FALSE(QFileInfo::exists(dir_));
}

}  // namespace
