// The whole start as a user meets it: command line, splash, the windows in
// their order, the single-instance question, the hand-over and the close.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "MainWindowTestSupport.h"
#include "imagepack/view/TImageEnFolderMView.h"
#include "app/LongLivedWindows.h"
#include "app/MainWindow.h"
#include "app/MainWindow_start.h"
#include "filterhost/PluginList.h"
#include "filterhost/SyntheticModule.h"
#include "text/GlyphCache.h"
#include "platform/ClipboardStore.h"
#include "platform/HandOver.h"
#include "platform/SingleInstance.h"
#include "vcl/Themes.h"
#include "vcl/Timers.h"
#include "views/AboutUnit.h"

namespace {

using mvtest::ShellTest;

const QString kWarning = QStringLiteral("Better start Mervalo.exe not MervaloPro.exe");

// A message loop that lets the start complete (first activation) and closes the window.
int runAndClose(TForm1& f) {
  for (int i = 0; i < 50 && !FirstActivationDone; ++i) mvtest::ProcessEvents(5);
  f.close();
  return 0;
}

class ProgramStart : public ShellTest {};

struct ArgCase {
  QStringList args;
  bool warning;
  bool splash;
  bool snap;
  bool justload;
};

TEST_F(ProgramStart, CommandLineDecidesLauncherWarningAndSplash) {
  const ArgCase cases[] = {
      {{}, true, true, false, false},
      {{"RunOK"}, false, true, false, false},
      {{"runok"}, true, true, false, false},
      {{"/c"}, true, false, true, false},
      {{"/C", "x"}, true, false, true, true},
      {{"a.jpg", "b.jpg"}, true, false, false, true},
  };
  for (const ArgCase& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    mvtest::DialogScript script;
    script.AnswerAllWith(vcl::mrOk);
    bool snap = false, justload = false;
    app::MervaloMain(c.args, {[&](TForm1& f) {
                       snap = f.snap;
                       justload = f.justload;
                       return 0;
                     }});
    EXPECT_EQ(script.Texts().contains(kWarning), c.warning);
    ASSERT_GE(app::StartLog().size(), 3u);
    EXPECT_EQ(app::StartLog()[2].window, "TAboutForm");
    EXPECT_EQ(app::StartLog()[2].splashVisible, c.splash);
    EXPECT_EQ(snap, c.snap);
    EXPECT_EQ(justload, c.justload);
  }
}

TEST_F(ProgramStart, CreatesEveryWindowInOrderWhileTheSplashTellsWhatComesNext) {
  // What the splash shows after each window: its bar and its text, read from
  // the splash itself. Its own clock is held, so only the start moves the bar.
  struct Step { const char* window; int progress; const char* text; };
  const Step expected[] = {
      {"TForm1", -1, ""},
      {"TSelectionDialog", -1, ""},
      {"TAboutForm", 5, ""},
      {"TProperties_Form", 5, ""},
      {"TSnap_Form", 10, ""},
      {"TLayerName_Form", 15, "Fill_Form"},
      {"TFill_Form", 20, "DektopAVI_Form"},
      {"TDesktop_AVI_Form", 25, "Lade AVI_Form..."},
      {"Tffplay", 25, "Lade AVI_Form..."},
      {"TLupe_Form", 25, "Lade AVI_Form..."},
      {"TZoomProp_Form", 30, "Progress_Form"},
      {"TProgressForm", 35, "LayerOption_Form"},
      {"TLayer_Option_Form", 40, "LayerMove_Form"},
      {"TLayerMove_Form", 50, "Text_Form"},
      {"TText_Form", 55, "Mask_Form"},
      {"TMaskForm", 55, "Mask_Form"},
      {"TSetup_Form", 60, "Thumbnail_Form"},
      {"TThumbnail_form", 65, "TW_Form"},
      {"TTW_Form", 70, "Print_Forms"},
      {"TPrint_form", 75, "Print_Forms"},
      {"TPosterPrint_Form", 75, "Print_Forms"},
      {"TCursor_Form", 80, "DateTime_Form"},
      {"TDateTime_Form", 85, "Resize_Form"},
      {"TResize_Form", 95, "New_Image_Form"},
      {"CreatePspi_Items", 95, "New_Image_Form"},
      {"TNew_Image_Form", 95, "Loading complete..."},
  };
  struct Hold {
    Hold() { vcl::testing::HoldTimers(true); }
    ~Hold() { vcl::testing::HoldTimers(false); }
  } hold;
  QStringList alive;
  bool splashInFront = false;
  app::MervaloMain({"RunOK"}, {[&](TForm1&) {
                     for (const Step& s : expected)
                       if (app::LongLivedWindow(s.window)) alive << s.window;
                     // The browser searches only when it is first shown.
                     EXPECT_FALSE(Thumbnail_form->Searching());
                     EXPECT_EQ(Thumbnail_form->IEFolderMView1->EntryCount(), 0);
                     // In front of the main window, which is shown after it.
                     splashInFront = AboutForm->isVisible() && (AboutForm->windowFlags() & Qt::WindowStaysOnTopHint);
                     // The splash's own clock takes the bar on from there and closes it.
                     while (AboutForm->Timer2->Enabled()) AboutForm->Timer2->Fire();
                     EXPECT_EQ(AboutForm->ProgressBar1->Position(), 100);
                     AboutForm->Timer1->Fire();
                     EXPECT_FALSE(AboutForm->isVisible());
                     EXPECT_FALSE(AboutForm->windowFlags() & Qt::WindowStaysOnTopHint) << "later an ordinary window";
                     return 0;
                   }});
  EXPECT_TRUE(splashInFront);
  const auto& log = app::StartLog();
  ASSERT_EQ(log.size(), std::size(expected));
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(expected[i].window);
    EXPECT_EQ(log[i].window, expected[i].window);
    EXPECT_EQ(log[i].progress, expected[i].progress);
    EXPECT_EQ(log[i].text, expected[i].text);
    EXPECT_EQ(log[i].splashVisible, i >= 2);
  }
  EXPECT_EQ(alive.size(), int(std::size(expected)) - 1);  // every window, not the plug-in step
  // Everything the start made is gone with it.
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(AboutForm, nullptr);
}

TEST_F(ProgramStart, AboutSettingSuppressesTheSplashButCreatesEveryWindow) {
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\nAbout=1\n");
  int windows = 0;
  app::MervaloMain({"RunOK"}, {[&](TForm1& f) {
                     EXPECT_TRUE(f.about_checkbox);
                     for (QWidget* w : QApplication::topLevelWidgets())
                       if (!w->objectName().isEmpty()) ++windows;
                     return 0;
                   }});
  for (const auto& s : app::StartLog()) EXPECT_FALSE(s.splashVisible) << s.window.toStdString();
  EXPECT_EQ(app::StartLog().size(), 26u);
  EXPECT_GE(windows, 25);
}

TEST_F(ProgramStart, SecondStartAnsweredNoCreatesNoWindow) {
  platform::SingleInstanceLock first;
  ASSERT_TRUE(first.TryAcquire());
  Dialogs().Answer(vcl::mrNo);
  bool looped = false;
  EXPECT_EQ(app::MervaloMain({"RunOK"}, {[&](TForm1&) {
              looped = true;
              return 0;
            }}),
            0);
  EXPECT_FALSE(looped);
  EXPECT_TRUE(app::StartLog().empty());
  EXPECT_EQ(Form1, nullptr);
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_EQ(Dialogs().Texts().first(), "Mervalo ist schon gestartet ! Nochmal starten ?");
  EXPECT_EQ(Dialogs().Requests().front().type, vcl::TMsgDlgType::mtConfirmation);
}

TEST_F(ProgramStart, SecondStartAnsweredYesRunsASecondEditor) {
  platform::SingleInstanceLock first;
  ASSERT_TRUE(first.TryAcquire());
  Dialogs().Answer(vcl::mrYes);
  bool looped = false;
  app::MervaloMain({"RunOK"}, {[&](TForm1&) {
                     looped = true;
                     return 0;
                   }});
  EXPECT_TRUE(looped);
}

TEST_F(ProgramStart, LockIsReleasedAfterTheLoopUnlessAnUpdateIsPending) {
  app::MervaloMain({"RunOK"}, {[](TForm1&) { return 0; }});
  platform::SingleInstanceLock probe;
  EXPECT_TRUE(probe.TryAcquire());
}

TEST_F(ProgramStart, FreshProgramFolderGetsAllSubFolders) {
  app::MervaloMain({"RunOK"}, {[](TForm1&) { return 0; }});
  for (const char* sub : {"Plug-Ins", "Filter", "Selektion", "Frames", "Mask", "Curves", "Gradients", "temp",
                          "temp/zip", "LabCurves", "FontCache3D", "cfg", "Muster", "cache_gps"})
    EXPECT_TRUE(QFileInfo(ProgramDir() + sub).isDir()) << sub;
}

TEST_F(ProgramStart, BackupCopyOfTheSettingsIsMadeOnce) {
  QDir().mkpath(ProgramDir() + "temp");
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[Undo]\nLimit=7\n");
  app::MervaloMain({"RunOK"}, {[](TForm1&) { return 0; }});
  QFile backup(ProgramDir() + "temp/Mervalo.ini");
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_TRUE(backup.readAll().contains("Limit=7"));
}

TEST_F(ProgramStart, HandedOverPictureOpensOnceAndEmptiesTheStore) {
  Dialogs().AnswerAllWith(vcl::mrOk);  // the picture is not there: the loader says so
  const QString pic = TempPath("holiday.jpg");
  platform::WriteHandOverBool("RunOK", true);
  platform::WriteHandOver("ImgName", pic);
  QStringList opened;
  QString topicDuringOpen;
  app::MervaloMain({"RunOK"}, {[&](TForm1& f) {
                     runAndClose(f);
                     opened = f.LoadedFiles;
                     EXPECT_EQ(Thumbnail_form->Memo2->Lines(), QStringList{pic});
                     EXPECT_EQ(f.hhTopic, "mervalo.html");
                     EXPECT_TRUE(f.justload);
                     return 0;
                   }});
  EXPECT_EQ(opened, QStringList{pic});
  EXPECT_EQ(platform::ReadHandOver("ImgName"), "");
  EXPECT_TRUE(platform::ReadHandOverBool("RunOK", false));
}

TEST_F(ProgramStart, PictureNamedOnTheCommandLineTakesTheHandOverRoad) {
  Dialogs().AnswerAllWith(vcl::mrOk);
  const QString pic = TempPath("a.png");
  QStringList opened;
  app::MervaloMain({"open", pic}, {[&](TForm1& f) {
                     runAndClose(f);
                     opened = f.LoadedFiles;
                     return 0;
                   }});
  EXPECT_EQ(opened, QStringList{pic});
}

TEST_F(ProgramStart, NoHandOverOpensNothingAndTheStatusTickWaitsForADocument) {
  QStringList opened{"sentinel"};
  bool tickRuns = true;
  app::MervaloMain({"RunOK"}, {[&](TForm1& f) {
                     for (int i = 0; i < 50 && !FirstActivationDone; ++i) mvtest::ProcessEvents(5);
                     tickRuns = f.Ram_Timer->Enabled();
                     f.close();
                     opened = f.LoadedFiles;
                     return 0;
                   }});
  EXPECT_TRUE(FirstActivationDone);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_FALSE(tickRuns);
}

TEST_F(ProgramStart, ClosingWritesSettingsWithMainFirst) {
  app::MervaloMain({"RunOK"}, {runAndClose});
  EXPECT_EQ(FirstLine(), "[Main]");
  EXPECT_TRUE(ReadIni().contains("Version=7.09.00"));
  // A fresh start switches the style to "Auric", and the close stores it.
  EXPECT_TRUE(ReadIni().contains("StyleName=Auric"));
}

TEST_F(ProgramStart, ClosingBeforeTheFirstActivationWritesNothing) {
  app::MervaloMain({"RunOK"}, {[](TForm1& f) {
                     EXPECT_FALSE(FirstActivationDone);
                     f.close();
                     return 0;
                   }});
  EXPECT_FALSE(QFileInfo::exists(IniFile()));
  EXPECT_FALSE(QFileInfo::exists(ProgramDir() + "MVToolBar.ini"));
}

TEST_F(ProgramStart, StyleWindowsActivatesNoVisualStyle) {
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[View]\nStyleName=Windows\n");
  ASSERT_TRUE(vcl::TStyleManager::TrySetStyle("Carbon"));
  app::MervaloMain({"RunOK"}, {[](TForm1& f) {
                     EXPECT_EQ(StyleName, "Windows");
                     EXPECT_TRUE(f.Programm_Style2->isEnabled());
                     return 0;
                   }});
  EXPECT_EQ(vcl::TStyleManager::ActiveStyleName(), "Carbon");  // the style manager was not asked
}

// The items of the plug-in menu below its fixed ones: category -> filter names with Tags.
QStringList pluginItems(TForm1& f) {
  QStringList items;
  for (QAction* a : f.PS_Plugin_Menu->actions()) {
    if (a->isSeparator()) continue;
    if (!a->menu()) {
      items << a->objectName();
      continue;
    }
    QStringList names;
    for (QAction* p : a->menu()->actions()) names << QStringLiteral("%1=%2").arg(p->text()).arg(vcl::TagOf(p));
    items << a->text() + ": " + names.join(", ");
  }
  return items;
}

TEST_F(ProgramStart, ModulesInThePluginFolderAreListedInTheMenuAndTheListFile) {
  const std::filesystem::path dir = (ProgramDir() + "Plug-Ins").toStdString();
  synthetic::ModuleWriter::Save(dir / "blur.8bf", synthetic::ModuleWriter()
                                                     .Add("PIPL", 16000, synthetic::FilterPipl("Blur", "Soft"))
                                                     .Add("PIPL", 16001, synthetic::FilterPipl("Blur", "Caf\xe9"))
                                                     .Build());
  synthetic::ModuleWriter::Save(dir / "x64" / "wave.8bf",
                                synthetic::ModuleWriter(true).Add("PIPL", 1, synthetic::FilterPipl("Distort", "Wave")).Build());
  app::MervaloMain({"RunOK"}, {[&](TForm1& f) {
                     EXPECT_EQ(pluginItems(f), (QStringList{"Last_PluginMenu", "HomepageBsp1",
                                                            QString::fromUtf8("Blur: Café=0, Soft=1"), "Distort: Wave=2"}));
                     const filterhost::TPIPLManager* wave = f.PluginOf(2);
                     EXPECT_TRUE(wave && wave->Machine == filterhost::TMachine::x86_64);
                     EXPECT_TRUE(wave && QString::fromStdString(wave->PluginName()).endsWith("/x64/wave.8bf"));
                     EXPECT_EQ(f.PluginOf(0)->Machine, filterhost::TMachine::i386);
                     EXPECT_EQ(f.PluginOf(3), nullptr);
                     return 0;
                   }});
  QFile list(ProgramDir() + "MVPlugins.mvf");
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(list.readAll()), QString::fromUtf8("Blur|Café\nBlur|Soft\nDistort|Wave\n"));
}

TEST_F(ProgramStart, TheGlyphCacheLivesInFontCache3DAndWritesNothingAtClose) {
  GlyphCache().Reset();
  const QString folder = ProgramDir() + "FontCache3D";
  app::MervaloMain({"RunOK"}, {[&](TForm1& f) {
                     EXPECT_EQ(GlyphCache().DiskCacheDirectory, folder);
                     EXPECT_TRUE(QFileInfo(folder).isDir());
                     EXPECT_TRUE(f.SmoothFontManager3D && f.SmoothFontManager3D->UseDiskCache());
                     vcl::TFont font;
                     font.Name = "DejaVu Sans";
                     TFont3D d;
                     f.SmoothFontManager3D->FillMemoryCacheChar(font, d, U'A');
                     return runAndClose(f);
                   }});
  EXPECT_FALSE(GlyphCache().UseDiskCache);
  EXPECT_TRUE(QDir(folder).isEmpty()) << "slots reach the disk only when evicted";
  GlyphCache().Reset();
}

TEST_F(ProgramStart, AnEmptyPluginFolderSaysSoInTheMenu) {
  app::MervaloMain({"RunOK"}, {[](TForm1& f) {
                     EXPECT_EQ(pluginItems(f), (QStringList{"Last_PluginMenu", "HomepageBsp1",
                                                            "Plugin Verzeichnis leer !: plugins could not loaded=0"}));
                     return 0;
                   }});
  EXPECT_TRUE(QFileInfo(ProgramDir() + "Plug-Ins").isDir()) << "made at the first start";
  EXPECT_EQ(QFileInfo(ProgramDir() + "MVPlugins.mvf").size(), 0);
  EXPECT_TRUE(QFileInfo::exists(ProgramDir() + "MVPlugins.mvf"));
}

}  // namespace

namespace {

using mvtest::ShellTest;

class ProgramClose : public ShellTest {};

TEST_F(ProgramClose, OffersToClearAPictureLeftOnTheClipboard) {
  QImage pic(4, 4, QImage::Format_RGB32);
  pic.fill(Qt::red);
  ASSERT_TRUE(platform::PutClipboardPicture(pic));
  Dialogs().Answer(vcl::mrYes);
  app::MervaloMain({"RunOK"}, {[](TForm1& f) {
                     for (int i = 0; i < 50 && !FirstActivationDone; ++i) mvtest::ProcessEvents(5);
                     f.close();
                     return 0;
                   }});
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_EQ(Dialogs().Texts().first(), "Bilder aus der Zwischenablage entfernen ?");
  EXPECT_FALSE(platform::HasClipboardPicture());
  EXPECT_EQ(FirstLine(), "[Main]");  // the settings are written after the question
}

TEST_F(ProgramClose, KeepsTheClipboardWhenAnUpdateIsPending) {
  QImage pic(4, 4, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  ASSERT_TRUE(platform::PutClipboardPicture(pic));
  app::MervaloMain({"RunOK"}, {[](TForm1& f) {
                     for (int i = 0; i < 50 && !FirstActivationDone; ++i) mvtest::ProcessEvents(5);
                     UpdatePending = true;
                     f.close();
                     return 0;
                   }});
  EXPECT_TRUE(platform::HasClipboardPicture());
  // The lock stays with the process while the launcher updates.
  platform::SingleInstanceLock probe;
  EXPECT_FALSE(probe.TryAcquire());
}

TEST_F(ProgramClose, CaptureModeStartArmsTheCaptureSetUp) {
  Dialogs().AnswerAllWith(vcl::mrOk);
  app::MervaloMain({"/c"}, {[](TForm1& f) {
                     for (int i = 0; i < 50 && !FirstActivationDone; ++i) mvtest::ProcessEvents(5);
                     EXPECT_TRUE(f.snap);
                     EXPECT_TRUE(Setup_Form->Timer1->Enabled());
                     Setup_Form->TrayAvailable = [] { return true; };
                     for (int i = 0; i < 3; ++i) Setup_Form->Timer1->Fire();
                     EXPECT_TRUE(f.factive);
                     EXPECT_FALSE(f.isVisible());
                     return 0;
                   }});
}

}  // namespace
