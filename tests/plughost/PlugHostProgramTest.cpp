// The plug-in host programs as the main program starts them: real
// processes in a fresh program folder with modules in Plug-Ins (command
// lines, list files, exit codes, the module of the other machine type), and
// the 64-bit host's run path in-process with real test plug-ins.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "MervaloTest.h"
#include "filterhost/SyntheticModule.h"
#include "platform/ClipboardStore.h"
#include "plughost/PlugHost.h"

namespace {

using namespace plughost;

struct TRun {
  int code = -1;
  QString err;
};

class PlugHostProgram : public mvtest::MervaloTest {
protected:
  static TRun Run(const char* host, const QStringList& args, const QString& folder = QString()) {
    QProcess p;
    p.setProgram(QStringLiteral(MERVALO_PLUGHOST_DIR "/") + QString::fromLatin1(host));
    p.setArguments(args);
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start();
    EXPECT_TRUE(p.waitForFinished(20000)) << host;
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
  }
  std::filesystem::path Plugins() const { return (ProgramDir() + "Plug-Ins").toStdString(); }
  // Two i386 modules of three filters and one x86-64 module, named so that
  // the order they are found in differs from the sorted one.
  void FourModules() const {
    using synthetic::FilterPipl;
    using synthetic::ModuleWriter;
    ModuleWriter::Save(Plugins() / "a.8bf", ModuleWriter().Add("PIPL", 1, FilterPipl("Zeta", "Last")).Build());
    ModuleWriter::Save(Plugins() / "b.8bf", ModuleWriter()
                                                .Add("PIPL", 1, FilterPipl("Blur", "Soft"))
                                                .Add("PIPL", 2, FilterPipl("Art", ""))
                                                .Build());
    ModuleWriter::Save(Plugins() / "c.8bf", ModuleWriter(true).Add("PIPL", 1, FilterPipl("Blur", "Wide")).Build());
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QString ListFile() const { return ProgramDir() + "MVPlugins.mvf"; }
};

TEST_F(PlugHostProgram, TheTokensOfThe32BitHost) {
  FourModules();
  const TRun list = Run("MV_PlugHost32", {"MVItems"});
  EXPECT_EQ(list.code, exDone) << list.err.toStdString();
  EXPECT_EQ(Read(ListFile()), "Art|\nBlur|Soft\nBlur|Wide\nZeta|Last\n");
  QFile::remove(ListFile());
  struct TCase {
    QStringList args;
    int code;
    const char* says;
  } cases[] = {
      {{"mvitems"}, exRefused, "Only work with Mervalo :-( !"},
      {{}, exRefused, "Only work with Mervalo :-( !"},
      {{"MVPSPI", "1"}, exRefused, "Only work with Mervalo :-( !"},
      {{"MVPspi", "x"}, exFailed, "Ungültiger Plugin-Index"},
      {{"MVPspi", "-1"}, exFailed, "Ungültiger Plugin-Index"},
      {{"MVPspi"}, exFailed, "Ungültiger Plugin-Index"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const TRun r = Run("MV_PlugHost32", c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    // Nothing but a run lists the plug-ins.
    EXPECT_FALSE(QFile::exists(ListFile()));
  }
}

TEST_F(PlugHostProgram, AnEmptyPluginFolderGivesAnEmptyList) {
  QDir().mkpath(ProgramDir() + "Plug-Ins");
  EXPECT_EQ(Run("MV_PlugHost32", {"MVItems"}).code, exDone);
  EXPECT_EQ(Read(ListFile()), "");
}

TEST_F(PlugHostProgram, ARunNamesItsLineAndRunsOnlyModulesOfItsOwnType) {
  FourModules();
  const QImage picture = [] {
    QImage p(4, 3, QImage::Format_RGB32);
    p.fill(qRgb(10, 20, 30));
    return p;
  }();
  // The fourth line of the sorted list is a.8bf's, an i386 module that this
  // build cannot load: a failed run, which empties the store.
  ASSERT_TRUE(platform::PutStorePicture(picture));
  TRun r = Run("MV_PlugHost32", {"MVPspi", "3"});
  EXPECT_EQ(r.code, exFailed) << r.err.toStdString();
  EXPECT_TRUE(platform::GetStorePicture().isNull());
  // The third is the x86-64 module: refused, the store as it was.
  ASSERT_TRUE(platform::PutStorePicture(picture));
  r = Run("MV_PlugHost32", {"MVPspi", "2"});
  EXPECT_EQ(r.code, exOtherMachine) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("c.8bf")) << r.err.toStdString();
  EXPECT_EQ(platform::GetStorePicture().pixel(1, 1), picture.pixel(1, 1));
  // Past the end of the list.
  EXPECT_EQ(Run("MV_PlugHost32", {"MVPspi", "4"}).code, exFailed);
  // The 64-bit host counts in the order found: a.8bf, b.8bf's two, c.8bf.
  EXPECT_EQ(Run("MV_PlugHost64", {"MVPspi", "0"}).code, exOtherMachine);
}

TEST_F(PlugHostProgram, The64BitHostListsInTheOrderFoundIntoTheCurrentFolder) {
  FourModules();
  const QString here = TempPath("work");
  QDir().mkpath(here);
  const TRun r = Run("MV_PlugHost64", {"MVItems"}, here);
  EXPECT_EQ(r.code, kHost64ListExit) << r.err.toStdString();
  const QString nameless = QString::fromStdString((Plugins() / "b.8bf").string());
  EXPECT_EQ(QString::fromUtf8(Read(here + "/PspiItems.mvf")),
            "Zeta|Last\nBlur|Soft\nArt|" + nameless + "\nBlur|Wide\n");
  EXPECT_FALSE(QFile::exists(ProgramDir() + "PspiItems.mvf"));
  EXPECT_EQ(Run("MV_PlugHost64", {"mvitems"}, here).code, exRefused);
}

// The 64-bit host's run path with real test plug-ins (native modules of
// the same entry contract), as its window runs them.
class PlugHostRun : public mvtest::MervaloTest {
protected:
  int Add(TPspi_Form& form, const std::string& module, const std::string& entry,
          filterhost::TMachine machine = filterhost::TMachine::x86_64) {
    auto m = std::make_unique<filterhost::TPIPLManager>();
    m->SetPluginName(std::string(MERVALO_TEST_PLUGINS) + "/" + module + ".so");
    m->AddStringProperty(filterhost::FourCC("name"), module);
    m->AddPropertyEx(filterhost::FourCC("wx86"), entry);
    m->Machine = machine;
    form.Host.FPluginList.Add(std::move(m));
    form.lbxPlugIns->addItem(QString::fromStdString(module));
    return form.Host.FPluginList.Count() - 1;
  }
};

TEST_F(PlugHostRun, EachWayAPluginEndsGivesItsExitCodeAndStore) {
  TPspi_Form form;
  const int invert = Add(form, "Invert", "PluginMain");
  struct TCase {
    const char* what;
    int index, code;
    bool result;
  } cases[] = {
      {"inverts", invert, exDone, true},
      {"cancels", Add(form, "Cancel", "CancelMain"), exCancelled, false},
      {"fails", Add(form, "ErrorCode", "ErrorMain"), exFailed, false},
      {"other machine", Add(form, "Invert", "PluginMain", filterhost::TMachine::i386), exOtherMachine, false},
  };
  QImage picture(5, 3, QImage::Format_RGB888);
  picture.fill(QColor(40, 60, 200));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(platform::PutStorePicture(picture));
    form.lbxPlugIns->setCurrentRow(c.index);
    EXPECT_EQ(form.btnExecuteClick(), c.code);
    const QImage out = platform::GetStorePicture();
    if (c.result) EXPECT_EQ(out.pixelColor(2, 1), QColor(215, 195, 55));
    else if (c.code == exOtherMachine) EXPECT_EQ(out.pixelColor(2, 1), QColor(40, 60, 200));
    else EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(form.progressBar->value(), 0);
  }
  // Nothing selected: nothing runs.
  form.lbxPlugIns->setCurrentRow(-1);
  EXPECT_EQ(form.btnExecuteClick(), exFailed);
}

}  // namespace
