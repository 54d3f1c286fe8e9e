// Which host runs a plug-in from the menu: a Windows module through the
// Windows host of its machine type under Wine, the 64-bit host with the
// index in its own order, and what the user is told when Wine, 32-bit Wine
// or the host program is missing (nothing runs then).
#include <QDir>
#include <QFile>

#include "PluginMenuTest.h"
#include "filterhost/SyntheticModule.h"
#include "platform/ClipboardStore.h"

namespace {

class PluginHostChoice : public mvtest::PluginMenuTest {
protected:
  void SetUp() override {
    PluginMenuTest::SetUp();
    using synthetic::FilterPipl;
    using synthetic::ModuleWriter;
    const std::filesystem::path dir = (ProgramDir() + "Plug-Ins").toStdString();
    ModuleWriter::Save(dir / "a.8bf", ModuleWriter().Add("PIPL", 1, FilterPipl("Zeta", "Last")).Build());
    ModuleWriter::Save(dir / "b.8bf", ModuleWriter()
                                          .Add("PIPL", 1, FilterPipl("Blur", "Soft"))
                                          .Add("PIPL", 2, FilterPipl("Art", "Oil"))
                                          .Build());
    ModuleWriter::Save(dir / "c.8bf", ModuleWriter(true).Add("PIPL", 1, FilterPipl("Blur", "Wide")).Build());
    for (const char* exe : {"MV_PlugHost32.exe", "MV_PlugHost64.exe"}) {
      QFile f(ProgramDir() + exe);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("MZ");
    }
    form->CreatePspi_Items();  // sorted: Art|Oil, Blur|Soft, Blur|Wide, Zeta|Last
    form->FindWine = [this](const QString& name) { return wines.contains(name) ? "/opt/" + name : QString(); };
    form->CompanionStarter = [this](const QString& program, const QStringList& args, const QString&) {
      calls << QStringList{program} + args;
      if (args.size() == 1) return probe;  // the 32-bit host without a token
      QImage in = platform::GetStorePicture();
      in.invertPixels();
      platform::PutStorePicture(in);
      return 0;
    };
  }
  QStringList wines{"wine", "wine64"};
  int probe = 3;
  QList<QStringList> calls;
};

TEST_F(PluginHostChoice, EachModuleGoesToTheHostOfItsMachineType) {
  ASSERT_EQ(Item(2)->text(), "Wide");
  TMDIChild* doc = Doc();
  Item(2)->trigger();
  // The 64-bit host finds a.8bf, b.8bf's two filters, then c.8bf.
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0], (QStringList{"/opt/wine64", ProgramDir() + "MV_PlugHost64.exe", "MVPspi", "3"}));
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "PSPi_Wide");
  EXPECT_EQ(qEnvironmentVariable("MERVALO_STORE_WIN"), "Z:" + platform::ClipboardStoreFolder().chopped(1).replace('/', '\\'));
  // An i386 module: 32-bit Wine is asked for once, then the 32-bit host runs its sorted index.
  Item(3)->trigger();
  Item(0)->trigger();
  EXPECT_EQ(calls.mid(1), (QList<QStringList>{{"/opt/wine", ProgramDir() + "MV_PlugHost32.exe"},
                                              {"/opt/wine", ProgramDir() + "MV_PlugHost32.exe", "MVPspi", "3"},
                                              {"/opt/wine", ProgramDir() + "MV_PlugHost32.exe", "MVPspi", "0"}}));
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "PSPi_Oil");
  doc->Changed = false;
}

TEST_F(PluginHostChoice, WhatIsMissingIsSaidAndNothingRuns) {
  struct TCase {
    const char* what;
    QStringList wines;
    int probe, item;
    const char* says;
  } cases[] = {
      {"no Wine", {}, 3, 2, "Wine fehlt: Windows-Plugins brauchen Wine (wine64)."},
      {"no Wine for an i386 module", {}, 3, 0, "Wine fehlt: Windows-Plugins brauchen Wine (wine64)."},
      {"64-bit Wine only", {"wine64"}, 3, 0, "32-Bit-Plugins brauchen 32-Bit-Wine (wine32)."},
      {"wine without its 32-bit half", {"wine", "wine64"}, 1, 0, "32-Bit-Plugins brauchen 32-Bit-Wine (wine32)."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    wines = c.wines;
    probe = c.probe;
    form->Wine32Present = -1;
    calls.clear();
    TMDIChild* doc = Doc();
    Dialogs().Answer(vcl::mrOk);
    Item(c.item)->trigger();
    EXPECT_EQ(Dialogs().Texts().back(), c.says);
    EXPECT_EQ(doc->UndoCount(), 0);
    EXPECT_EQ(form->StatusBar1->PanelText(0), "Plugin fehlgeschlagen");
    for (const QStringList& call : calls) EXPECT_EQ(call.size(), 2) << "only the probe may run";
    doc->Changed = false;
  }
  // The host program itself missing.
  wines = {"wine", "wine64"};
  QFile::remove(ProgramDir() + "MV_PlugHost64.exe");
  TMDIChild* doc = Doc();
  Dialogs().Answer(vcl::mrOk);
  Item(2)->trigger();
  EXPECT_EQ(Dialogs().Texts().back(), "Das Programm MV_PlugHost64.exe fehlt.");
  EXPECT_EQ(doc->UndoCount(), 0);
  doc->Changed = false;
}

}  // namespace

namespace {

// The whole road under Wine: the menu lists the real inverting module, a
// click runs it through MV_PlugHost64.exe and the layer comes back
// inverted with its undo step. CTest runs it with the Windows build's paths
// (MERVALO_WINDOWS_HOST, MERVALO_WINDOWS_MODULE); without them it is skipped.
class WindowsPlugin : public mvtest::PluginMenuTest {};

TEST_F(WindowsPlugin, TheMenuRunsARealModuleUnderWine) {
  const QString host = qEnvironmentVariable("MERVALO_WINDOWS_HOST");
  const QString module = qEnvironmentVariable("MERVALO_WINDOWS_MODULE");
  if (host.isEmpty() || module.isEmpty()) GTEST_SKIP() << "no Windows host build";
  QDir().mkpath(ProgramDir() + "Plug-Ins");
  ASSERT_TRUE(QFile::copy(host, ProgramDir() + "MV_PlugHost64.exe"));
  ASSERT_TRUE(QFile::copy(module, ProgramDir() + "Plug-Ins/Invert.8bf"));
  form->CreatePspi_Items();
  QAction* item = Item(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Invert");
  TMDIChild* doc = Doc();
  item->trigger();
  EXPECT_EQ(form->StatusBar1->PanelText(0), "Plugin OK.") << Dialogs().Texts().join('\n').toStdString();
  ASSERT_GT(doc->UndoCount(), 0);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "PSPi_Invert");
  EXPECT_EQ(doc->Layers().CurrentLayer().Bitmap().Pixel(2, 2), CreateRGB(245, 235, 225));
  doc->Changed = false;
}

}  // namespace
