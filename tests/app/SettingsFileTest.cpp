// Mervalo.ini as the main window reads and writes it: every key of the
// table, the clamps, the rules that throw a file away, the secret key.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <memory>
#include <unistd.h>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/MainWindow_settings.h"
#include "platform/SystemStatus.h"
#include "tools/SecretStore.h"
#include "vcl/IniFiles.h"

namespace {

// Most tests here run in the same order: WriteIni lays down a file, NewForm reads it in the
// constructor, and the test looks at the window or at the file. A second NewForm stands for the
// next start of the program, so what it holds must have come through the file or through something
// that outlives a window.
class Settings : public mvtest::ShellTest {
protected:
  std::unique_ptr<TForm1> NewForm() { return std::make_unique<TForm1>(); }
};

// Key names are decoded as UTF-8 because some hold umlauts, such as BrushColor_Stärke.
QString nameOf(const TIniKey& k) { return QStringLiteral("[%1] %2").arg(k.section, QString::fromUtf8(k.key)); }

// Keys whose read value is rewritten by a rule after reading (tested on their own).
bool ruled(const TIniKey& k) {
  // QStringList::contains compares letter case too, so an entry must be spelled as IniStoreKey
  // returns it: section, backslash and key in small letters. An entry in another spelling would
  // match nothing, and its key would fall back into the general tests.
  static const QStringList keys = {"ver\\windows", "ver\\videolink", "thumbnail\\ab_date", "thumbnail\\bis_date",
                                   "load\\plugins", "scanner\\index", "ver\\version", "view\\stylename",
                                   "ver\\runadmin"};
  return keys.contains(app::IniStoreKey(k.section, k.key));
}

TEST_F(Settings, EveryDefaultSurvivesAWriteAndARead) {
  QVariantList written;
  {
    auto a = NewForm();
    for (const TIniKey& k : TForm1::IniTable()) {
      // The flags are bits of a mask, so one test skips a row that carries either of them.
      if (k.flags & (WriteOnly | ReadOnly) || ruled(k)) continue;
      EXPECT_EQ(a->IniCurrent(k.section, k.key), app::ResolveIniDefault(k, ProgramDir())) << nameOf(k).toStdString();
    }
    // Set before each write in these tests, so that RW_Ini(false) and FormClose act as they do
    // once the window has been activated.
    FirstActivationDone = true;
    a->RW_Ini(false);
  }
  EXPECT_EQ(FirstLine(), "[Main]");
  vcl::TIniFile file(IniFile());
  for (const TIniKey& k : TForm1::IniTable()) {
    const bool stored = file.ValueExists(k.section, k.key);
    // No row is skipped here: WriteOnly rows and the keys of ruled() are left out of the value
    // checks but must still be stored. Just the ReadOnly and Secret rows have to be absent.
    if (k.flags & (ReadOnly | Secret)) EXPECT_FALSE(stored) << nameOf(k).toStdString();
    else EXPECT_TRUE(stored) << nameOf(k).toStdString();
  }
  auto b = NewForm();
  for (const TIniKey& k : TForm1::IniTable()) {
    if (k.flags & (WriteOnly | ReadOnly) || ruled(k)) continue;
    EXPECT_EQ(b->IniCurrent(k.section, k.key), app::ResolveIniDefault(k, ProgramDir())) << nameOf(k).toStdString();
  }
}

// A value other than the default for every key, so that a key bound to the
// wrong place (or to nothing) cannot pass.
QVariant changed(const TIniKey& k, const QVariant& def) {
  switch (k.type) {
    case TIniType::B: return !def.toBool();
    case TIniType::I: {
      const int d = def.toInt();
      // A default of 1 becomes 2, 0 becomes 1 and 25 becomes 24. Stepping down keeps a default
      // that sits on its upper limit valid, and 1 goes up because 0 is below the range of some
      // keys, such as Toleranz.
      return d == 1 ? 2 : d == 0 ? 1 : d - 1;  // inside every control's range and clamp
    }
    case TIniType::D: return QStringLiteral("2.5");
    // Appending also works for an empty default, which becomes "x".
    case TIniType::S: return def.toString() + QStringLiteral("x");
  }
  // Reached only if the type holds a value outside the four cases; the key then keeps its default.
  return def;
}

TEST_F(Settings, EveryChangedValueSurvivesAWriteAndARead) {
  // Holds pointers to the table's rows beyond the loop that collects them, so IniTable() must hand
  // out rows that stay in place and not a temporary copy.
  std::vector<std::pair<const TIniKey*, QVariant>> values;
  {
    auto a = NewForm();
    for (const TIniKey& k : TForm1::IniTable()) {
      if (k.flags & (WriteOnly | ReadOnly | NormalStateOnly) || ruled(k)) continue;
      if (QLatin1String(k.key) == QLatin1String("Form_WinState")) continue;
      // A changed path would name a picture that does not exist, and such a path is read back as
      // empty text (see ValuesOutsideTheirRangeAreClamped).
      if (QLatin1String(k.key) == QLatin1String("Aboutpicturename")) continue;
      if (QLatin1String(k.key) == QLatin1String("SaveChanges")) continue;  // would delete the file of another version
      if (QLatin1String(k.key) == QLatin1String("Beta")) continue;         // recomputed from the version
      const QVariant v = changed(k, a->IniCurrent(k.section, k.key));
      a->SetIniCurrent(k.section, k.key, v);
      values.emplace_back(&k, v);
    }
    FirstActivationDone = true;
    a->RW_Ini(false);
  }
  auto b = NewForm();
  // Compared as text because changed() gives a D key the string "2.5", while the value read back
  // may have another type.
  for (const auto& [k, v] : values)
    EXPECT_EQ(b->IniCurrent(k->section, k->key).toString(), v.toString()) << nameOf(*k).toStdString();
}

TEST_F(Settings, ValuesOutsideTheirRangeAreClamped) {
  struct Case { const char* section; const char* key; const char* stored; QVariant expected; };
  // A value out of range does not simply move to the nearest limit: Brush_Radius 0 becomes 2
  // although 1 is accepted as it stands, and Limit 0 becomes 10. Zoom Index does stop at its ends,
  // 12 at 9 and -3 at 0. VideoLink and RunAdmin are forced whatever the file says.
  const Case cases[] = {
      {"Undo", "Limit", "0", 10},           {"Zoom", "Index", "12", 9},
      {"Zoom", "Index", "-3", 0},           {"Draw", "Brush_Radius", "0", 2},
      {"Draw", "Brush_Radius", "1", 1},     {"Draw", "BrushColor_Stärke", "0", 25},
      {"Selektion", "Toleranz", "0", 1},    {"Ver", "VideoLink", "1", false},
      {"Load", "Plugins", "/no/such/folder", ProgramDir() + "Plug-Ins"},
      {"Load", "Plugins", "?", ProgramDir() + "Plug-Ins"},
      {"Ver", "Aboutpicturename", "/no/such/picture.jpg", ""},
      {"Ver", "RunAdmin", "0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.stored);
    // The version line makes the file one of this version, so the rule about other versions stays
    // out of the test. For the rows of section Ver the header [Ver] then stands twice in the file.
    WriteIni(QByteArray("[Main]\n[Ver]\nVersion=7.09.00\n[") + c.section + "]\n" + c.key + "=" + c.stored + "\n");
    auto f = NewForm();
    EXPECT_EQ(f->IniCurrent(c.section, c.key), c.expected);
  }
}

TEST_F(Settings, AnExistingPluginFolderIsKept) {
  const QString dir = TempPath("myplugins");
  // The folder has to exist before the window is built, since a missing one is replaced by
  // Plug-Ins.
  QDir().mkpath(dir);
  WriteIni(QString("[Main]\n[Load]\nPlugins=%1\n").arg(dir).toUtf8());
  EXPECT_EQ(NewForm()->plugin_dir, dir);
}

TEST_F(Settings, DeletionRules) {
  struct Case { const char* what; QByteArray content; bool deleted; };
  // The header must match to the letter, yet a byte-order mark before it is tolerated. A file of
  // another version goes only when SaveChanges is 1. Limit=7 is in each file to show that the
  // content was read before the deletion.
  const Case cases[] = {
      {"first line in other letter case", "[main]\n[Ver]\nVersion=7.09.00\n[Undo]\nLimit=7\n", true},
      {"byte-order mark before [Main]", "\xEF\xBB\xBF[Main]\n[Ver]\nVersion=7.09.00\n[Undo]\nLimit=7\n", false},
      {"another version, SaveChanges 1", "[Main]\n[Ver]\nVersion=7.08.00\nSaveChanges=1\n[Undo]\nLimit=7\n", true},
      {"another version, SaveChanges 0", "[Main]\n[Ver]\nVersion=7.08.00\nSaveChanges=0\n[Undo]\nLimit=7\n", false},
      {"this version", "[Main]\n[Ver]\nVersion=7.09.00\n[Undo]\nLimit=7\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteIni(c.content);
    auto f = NewForm();
    // Checked straight after construction: the file goes while the window is being built, not when
    // it closes.
    EXPECT_EQ(!QFileInfo::exists(IniFile()), c.deleted);
    // The window itself still uses what it read.
    EXPECT_EQ(f->IniCurrent("Undo", "Limit").toInt(), 7);
    QFile::remove(IniFile());
  }
}

TEST_F(Settings, MissingFileGivesDefaultsAndNoQuestion) {
  auto f = NewForm();
  // Starting without a file must not create one; that is left to the write.
  EXPECT_FALSE(QFileInfo::exists(IniFile()));
  EXPECT_EQ(f->ZoomIndex, 9);
  EXPECT_EQ(StyleName, "Auric");
  EXPECT_TRUE(Dialogs().Requests().empty());
}

TEST_F(Settings, ABadValueKeepsItsDefaultAndTheRestIsRead) {
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[Draw]\nBrush_Radius=abc\nSpray_Width=44\n[Zoom]\nIndex=5\n");
  auto f = NewForm();
  // Text that is no number takes the default 25, unlike the number 0, which the clamp turns into
  // 2. Spray_Width follows in the same section and shows that reading goes on after the bad line.
  EXPECT_EQ(f->ra_brush, 25);
  EXPECT_EQ(f->ra_spray, 44);
  EXPECT_EQ(f->ZoomIndex, 5);
}

TEST_F(Settings, MaximisedCloseKeepsTheNormalBounds) {
  // Bounds that fit the test screen's work area (800 x 800; the window is at least 910 x 720).
  WriteIni("[Main]\nForm_Top=40\nForm_Left=0\nForm_Height=760\nForm_Width=910\nForm_WinState=2\n[Ver]\nVersion=7.09.00\n");
  {
    auto f = NewForm();
    f->show();
    mvtest::ProcessEvents(20);
    f->showMaximized();
    mvtest::ProcessEvents(50);
    // State 0 is the maximised one: the file began with 2, and showMaximized must have changed it.
    // ASSERT ends the test here if the window was not maximised, because the bounds below would
    // then prove nothing.
    ASSERT_EQ(f->WinState, 0);
    FirstActivationDone = true;
    f->RW_Ini(false);
  }
  vcl::TIniFile ini(IniFile());
  EXPECT_EQ(ini.ReadInteger("Main", "Form_WinState", -1), 0);
  // These are the bounds from before maximising. Had the maximised geometry been stored, the next
  // window would have no normal size to return to.
  EXPECT_EQ(ini.ReadInteger("Main", "Form_Top", -1), 40);
  EXPECT_EQ(ini.ReadInteger("Main", "Form_Left", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Main", "Form_Height", -1), 760);
  EXPECT_EQ(ini.ReadInteger("Main", "Form_Width", -1), 910);
  auto next = NewForm();
  EXPECT_TRUE(next->windowState() & Qt::WindowMaximized);
  // The file lists top, left, height, width, while QRect takes left, top, width, height: 40, 0,
  // 760, 910 becomes QRect(0, 40, 910, 760).
  EXPECT_EQ(next->NormalBounds, QRect(0, 40, 910, 760));
}

TEST(SettingsGeometry, BoundsAreKeptOnTheWorkArea) {
  const QRect area(0, 30, 1920, 1050);  // a panel above
  const QSize minimum(910, 720);
  // The size is settled before the place. The area's lower edge is 30 + 1050 = 1080, so a height
  // of 760 puts the top at 1080 - 760 = 320. The window stored at 1800, 900 moves to 1920 - 1000 =
  // 920 and 1080 - 800 = 280.
  struct Case {
    QRect stored, kept;
  } cases[] = {
      {QRect(100, 80, 1200, 800), QRect(100, 80, 1200, 800)},     // fits: unchanged
      {QRect(0, 0, 32767, 32767), QRect(0, 30, 1920, 1050)},      // larger than the screen
      {QRect(-5000, 99999, 1000, 760), QRect(0, 320, 1000, 760)}, // placed off the screen
      {QRect(1800, 900, 1000, 800), QRect(920, 280, 1000, 800)},  // partly off: moved in
      {QRect(10, 40, 5, 5), QRect(10, 40, 910, 720)},             // below the smallest size
  };
  for (const Case& c : cases) EXPECT_EQ(app::ClampToWorkArea(c.stored, area, minimum), c.kept) << c.stored.x();
  // A work area smaller than the window's smallest size: the smallest size,
  // its corner kept on the screen.
  EXPECT_EQ(app::ClampToWorkArea(QRect(300, 300, 32767, 32767), QRect(0, 0, 800, 600), minimum), QRect(300, 300, 910, 720));
  // At 910 x 720 the window cannot fit into 800 x 600, so just its corner is held: 5000 comes back
  // to 700, which leaves 100 pixels of the window in view, and -40 rises to 0.
  EXPECT_EQ(app::ClampToWorkArea(QRect(5000, -40, 900, 700), QRect(0, 0, 800, 600), minimum), QRect(700, 0, 910, 720));
}

TEST_F(Settings, AHugeStoredWindowIsKeptOnTheScreenAndWrittenBackSo) {
  for (int state : {2, 0}) {
    SCOPED_TRACE(state);
    WriteIni(QStringLiteral("[Main]\nForm_Top=-3000\nForm_Left=70000\nForm_Height=32767\nForm_Width=32767\nForm_WinState=%1\n"
                            "[Ver]\nVersion=7.09.00\n").arg(state).toUtf8());
    // Taken from the running platform, so the limits below hold for whatever screen the tests get.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
      auto f = NewForm();
      // The larger of the two, since the window's smallest size wins over a smaller work area.
      EXPECT_LE(f->NormalBounds.width(), std::max(area.width(), f->minimumWidth()));
      EXPECT_LE(f->NormalBounds.height(), std::max(area.height(), f->minimumHeight()));
      EXPECT_TRUE(area.contains(f->NormalBounds.topLeft()));
      f->show();
      mvtest::ProcessEvents(20);
      // The limit is 9,216,000 pixels; the stored 32767 x 32767 would be 1,073,676,289.
      if (state == 2) EXPECT_LE((long long)f->width() * f->height(), 4LL * 1920 * 1200) << "no huge window surface";
      FirstActivationDone = true;
      f->FormClose();  // the close writes the bounds back
    }
    vcl::TIniFile ini(IniFile());
    // The window is gone by now, so its smallest size, 910 x 720, stands here as numbers.
    EXPECT_LE(ini.ReadInteger("Main", "Form_Width", -1), std::max(area.width(), 910));
    EXPECT_LE(ini.ReadInteger("Main", "Form_Height", -1), std::max(area.height(), 720));
    EXPECT_GE(ini.ReadInteger("Main", "Form_Top", -1), area.top());
    // QRect::right() is left + width - 1, the last column inside the area, so the left edge may
    // lie on it but not beyond.
    EXPECT_LE(ini.ReadInteger("Main", "Form_Left", -1), area.right());
  }
}

TEST_F(Settings, WritingKeepsOtherWindowsSectionsAndPutsMainFirst) {
  WriteIni("[RadialBlur]\nRadius=12\n[Main]\nForm_Top=3\n[Selektion]\nMagicwandmode=3\n");
  auto f = NewForm();  // a damaged first line: read, then the file goes
  EXPECT_FALSE(QFileInfo::exists(IniFile()));
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[RadialBlur]\nRadius=12\n[Selektion]\nMagicwandmode=3\n");
  // The new window is built before the assignment destroys the old one, so two exist for a moment,
  // and the file must be in place before this statement.
  f = NewForm();
  FirstActivationDone = true;
  f->RW_Ini(false);
  EXPECT_EQ(FirstLine(), "[Main]");
  vcl::TIniFile ini(IniFile());
  // The write has to update the file in place. Building it anew from the table would lose the
  // Radius that belongs to another window.
  EXPECT_EQ(ini.ReadInteger("RadialBlur", "Radius", 0), 12);
  EXPECT_EQ(ini.ReadInteger("Selektion", "Magicwandmode", 0), 3);  // read only here: left as it was
}

TEST(SettingsTable, LeadingKeysComeFirstAndShareTheFirstLinesSection) {
  // The writer stops at the first row that is not leading, and the reader
  // throws away a file whose first line is not "[Main]".
  bool leading = true;
  for (const TIniKey& k : TForm1::IniTable()) {
    // After the first row without the flag, leading stays false, so a Leading row further down
    // fails the check below.
    if (!(k.flags & Leading)) {
      leading = false;
      continue;
    }
    EXPECT_TRUE(leading) << nameOf(k).toStdString() << " comes after a row of another section";
    EXPECT_STREQ(k.section, "Main") << nameOf(k).toStdString();
    EXPECT_EQ(k.type, TIniType::I) << nameOf(k).toStdString();
  }
  int versions = 0;
  // Counts the rows flagged RunningVersion; exactly one may carry it.
  for (const TIniKey& k : TForm1::IniTable()) versions += (k.flags & RunningVersion) ? 1 : 0;
  EXPECT_EQ(versions, 1);
}

TEST_F(Settings, SmudgeOpacityAndRadiusHaveKeysOfTheirOwn) {
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[Draw]\nDaub_Transparenz=33\n");
  {
    auto f = NewForm();
    EXPECT_EQ(f->daub_tr, 33);
    EXPECT_EQ(f->ra_daub, 50);  // a file of the old form: the radius takes its default
    // Just the radius is changed. If both values shared a key, this 12 would overwrite the 33 or
    // be overwritten by it, and one of the last two checks would fail.
    f->ra_daub = 12;
    FirstActivationDone = true;
    f->RW_Ini(false);
  }
  auto g = NewForm();
  EXPECT_EQ(g->daub_tr, 33);
  EXPECT_EQ(g->ra_daub, 12);
}

TEST_F(Settings, TheScramblingKeyIsNeverWrittenInClear) {
  // A key standing in clear in the file is still accepted on reading; the write then has to drop
  // it.
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[Encrypt]\nSchluessel=Geheimnis\nFaktor=99\n");
  {
    auto f = NewForm();
    EXPECT_EQ(f->encrypttext, "Geheimnis");
    EXPECT_EQ(f->encryptfaktor, "99");
    FirstActivationDone = true;
    f->RW_Ini(false);
  }
  EXPECT_FALSE(ReadIni().contains("Geheimnis"));
  // Not even the key's name may remain, while Faktor is an ordinary value and stays.
  EXPECT_FALSE(ReadIni().contains("Schluessel"));
  EXPECT_TRUE(ReadIni().contains("Faktor=99"));
  // Within the run the key is still known.
  EXPECT_EQ(NewForm()->encrypttext, "Geheimnis");
  // The key outlives its window in the memory of the secret store. This call must come after the
  // check above; once that memory is emptied, neither file nor store knows the key and the default
  // applies.
  tools::testing::ForgetMemorySecrets();
  EXPECT_EQ(NewForm()->encrypttext, app::kDefaultEncryptKey);
}

TEST_F(Settings, ThumbnailDatesAreNormalised) {
  struct Case { const char* text; const char* now; const char* time; const char* expected; };
  // Day, month and year may be parted by / or -, and the given separator replaces them. The stored
  // time of day is dropped for the one passed in. Text that does not begin with the day, such as
  // 2025-12-24, or is empty, takes the date of "now": 01.02.2026.
  const Case cases[] = {
      {"24/12/2025 10:11:12", "01.02.2026 08:00:00", "23:59:59", "24.12.2025 23:59:59"},
      {"24-12-2025", "01.02.2026 08:00:00", "00:00:01", "24.12.2025 00:00:01"},
      {"2025-12-24 10:00:00", "01.02.2026 08:00:00", "23:59:59", "01.02.2026 23:59:59"},
      {"", "01.02.2026 08:00:00", "00:00:01", "01.02.2026 00:00:01"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::NormaliseThumbnailDate(c.text, c.now, '.', c.time), c.expected) << c.text;
  // Through the window, the end date gets the last second of its day.
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[Thumbnail]\nBis_Date=24/12/2025 10:11:12\n");
  EXPECT_EQ(NewForm()->tn_bis_date, "24.12.2025 23:59:59");
}

TEST_F(Settings, TextToolButtonTakesTheFirstKindThatIsSet) {
  // TxtLyr and FxText are both set, and TxtLyr wins.
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[Text]\nNormal=0\nTxtLyr=1\nFxText=1\n");
  auto f = NewForm();
  EXPECT_EQ(f->Glow_AdvGlowButton->ImageIndex(), 75);
  EXPECT_EQ(f->Glow_AdvGlowButton->Hint(), "einfache Textebene");
  EXPECT_EQ(f->Glow_AdvGlowButton->Tag(), 0);
}

TEST_F(Settings, PrintKindAndPipetteSizeChooseTheirMarks) {
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[Print]\nKind=2\n[Pipette]\nPipsize=3\n");
  auto f = NewForm();
  EXPECT_EQ(f->Print_AdvGlowButton->ImageIndex(), 119);
  EXPECT_TRUE(f->N3x31->isChecked());
  // Choosing one size must also clear the mark of the other.
  EXPECT_FALSE(f->N1x11->isChecked());
}

}  // namespace

namespace {

TEST_F(Settings, ZoomFilterAndItsDelayReachNewDocuments) {
  struct Case { const char* filter; int index; bool delay; TResampleFilter zoom; };
  for (const Case& c : {Case{"1", 5, true, rfLanczos3}, Case{"0", 0, false, rfNone}}) {
    SCOPED_TRACE(c.filter);
    WriteIni(QString("[Main]\n[Ver]\nVersion=7.09.00\n[Zoom]\nFilter=%1\nIndex=%2\n").arg(c.filter).arg(c.index).toUtf8());
    auto f = NewForm();
    auto* doc = new TMDIChild();
    doc->SetPicture(TIEBitmap(30, 20));
    // The document gets the zoom settings from the window here, so they are checked only
    // afterwards. The test does not delete it.
    f->AdoptMDIChild(doc);
    EXPECT_EQ(doc->ImageEnVect->DelayZoomFilter(), c.delay);
    EXPECT_EQ(doc->ImageEnVect->ZoomFilter(), c.zoom);
    EXPECT_EQ(f->IniCurrent("Zoom", "Filter").toBool(), c.delay);
  }
}

TEST_F(Settings, UndoStepsLeaveMemoryForTheTempFolderWhenTheSettingSaysSo) {
  struct Case { const char* memory; int files; };
  // Four saves leave three undo files when LocationMemory is 0, so one of the four steps is held
  // elsewhere; with 1 there are no files.
  for (const Case& c : {Case{"0", 3}, Case{"1", 0}}) {
    SCOPED_TRACE(c.memory);
    WriteIni(QByteArray("[Main]\n[Ver]\nVersion=7.09.00\n[Undo]\nLocationMemory=") + c.memory + "\n");
    auto f = NewForm();
    auto* doc = new TMDIChild();
    doc->SetPicture(TIEBitmap(30, 20));
    f->AdoptMDIChild(doc);
    for (int i = 0; i < 4; ++i) {
      doc->Proc().SaveUndoCaptioned(QString::number(i));  // the state before change i
      doc->Layers()[0].Bitmap().Fill(TRGB{uint8_t(i * 40), 0, 0});
    }
    const QStringList files = QDir(ProgramDir() + "temp").entryList({"undo-*"}, QDir::Files);
    EXPECT_EQ(files.size(), c.files);
    // Whichever the place, Undo brings the pictures back in order.
    for (int i = 3; i >= 0; --i) {
      doc->Proc().UndoAndSaveRedo();
      // The fills are 0, 40, 80 and 120, and step i holds the picture before fill i. Undoing step
      // 3 thus shows fill 2, (3 - 1) * 40 = 80. Step 0 is the picture as it was created, also 0.
      EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(5, 5).b, i == 0 ? 0 : (i - 1) * 40) << i;
    }
    doc->Changed = false;
  }
}

TEST_F(Settings, UndoDepthFollowsTheSettingUnlessMemoryIsShort) {
  // Its destructor runs on whichever way the test is left, so the replaced memory figures do not
  // reach later tests.
  struct Restore {
    ~Restore() { platform::testing::SetMemInfoText({}); }
  } restore;
  struct Case { const char* meminfo; int depth; const char* memtotal; };
  // The sums are in kB and divided by 1024, rounded down: (300000 + 99360) / 1024 = 390 and
  // (400000 + 112000) / 1024 = 500; 4000000 / 1024 gives 3906. 390 cuts the depth to 3 and 500
  // does not. An unknown amount counts as 0 but must not be taken for a shortage.
  const Case cases[] = {
      // MemAvailable + SwapFree is the available virtual memory: 390 MB, short.
      {"MemTotal: 8000000 kB\nMemAvailable: 300000 kB\nSwapFree: 99360 kB\n", 3, "390"},
      {"MemTotal: 8000000 kB\nMemAvailable: 400000 kB\nSwapFree: 112000 kB\n", 7, "500"},
      {"MemTotal: 16000000 kB\nMemAvailable: 4000000 kB\nSwapFree: 0 kB\n", 7, "3906"},
      {"nothing a kernel would write\n", 7, "0"},  // unknown: the setting holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meminfo);
    // Has to precede NewForm, whose memtotal comes from this text.
    platform::testing::SetMemInfoText(c.meminfo);
    WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[Undo]\nLimit=7\n");
    auto f = NewForm();
    EXPECT_EQ(f->memtotal, c.memtotal);
    // What a document then keeps: its depth, and the steps it holds after ten.
    auto* doc = new TMDIChild();
    doc->SetPicture(TIEBitmap(4, 4));
    f->AdoptMDIChild(doc);
    // Ten saves exceed either depth, so the oldest steps fall out. At depth 3 the captions 9, 8
    // and 7 remain, with the newest at index 0.
    for (int i = 0; i < 10; ++i) doc->Proc().SaveUndoCaptioned(QString::number(i));
    EXPECT_EQ(doc->Proc().UndoLimit(), c.depth);
    EXPECT_EQ(doc->UndoCount(), c.depth);
    EXPECT_EQ(doc->Proc().UndoCaptions(0), "9");
    doc->Changed = false;
  }
}

}  // namespace

namespace {

TEST_F(Settings, AnUnreadableSettingsFileIsReportedWhenTheWindowShows) {
  QDir().mkpath(IniFile() + "/blocker");  // a folder where the file should be: it cannot be removed
  // The answer is queued before FormShow, which opens the message.
  Dialogs().Answer(vcl::mrOk);
  auto f = NewForm();
  // The constructor only notes the damage; the message waits until the window shows.
  EXPECT_TRUE(f->IniDamaged);
  f->FormShow();
  // ASSERT, because first() below needs a list that is not empty.
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_TRUE(Dialogs().Texts().first().startsWith("Fehler in INI-Datei"));
  EXPECT_EQ(f->ZoomIndex, 9);  // defaults
}

}  // namespace

TEST_F(Settings, TheStartRemovesTemporaryFilesOfKilledSaves) {
  const QString saves = TempPath("saves/"), recent = TempPath("recent/");
  for (const QString& d : {saves, recent, ProgramDir() + "temp/"}) QDir().mkpath(d);
  // The window learns of the two outside folders through these entries: Save_Dir names one
  // directly, History1 by the folder of its file.
  WriteIni(("[Main]\n[Ver]\nVersion=7.09.00\n[Save]\nSave_Dir=" + saves + "\n[Load]\nHistory1=" + recent +
            "photo.jpg\n").toUtf8());
  // A process that has ended, as a save killed half way.
  QProcess p;
  p.start(QStringLiteral("true"), {});
  ASSERT_TRUE(p.waitForStarted());
  // Read while the process object is still running: after waitForFinished, processId() returns 0.
  const QString dead = QString::number(p.processId());
  ASSERT_TRUE(p.waitForFinished());
  // One leftover for each place that is searched: the save folder, the folder of a recent file,
  // the program folder and its temp folder. The number after mvtmp- is the process that wrote the
  // file, and it decides whether the file may go.
  const QStringList stale = {saves + ".a.jpg.mvtmp-" + dead + "-Ab12Cd", recent + ".photo.jpg.mvtmp-" + dead + "-Xy34Zw",
                             ProgramDir() + ".Mervalo.ini.mvtmp-" + dead + "-Qq11Rr",
                             ProgramDir() + "temp/.pic.png.mvtmp-" + dead + "-Ee55Ff"};
  // Carries the number of this test process, which is alive, so the file counts as one still being
  // written.
  const QString running = saves + ".b.jpg.mvtmp-" + QString::number(getpid()) + "-Gg66Hh";
  const QString userFile = saves + "holiday.jpg";
  for (const QString& f : stale + QStringList{running, userFile}) {
    QFile out(f);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(4096, 'x'));
  }
  // Building the window is enough to clear the leftovers; it need not be shown.
  auto f = NewForm();
  for (const QString& s : stale) EXPECT_FALSE(QFile::exists(s)) << s.toStdString();
  EXPECT_TRUE(QFile::exists(running)) << "a save still running keeps its file";
  EXPECT_TRUE(QFile::exists(userFile));
}
