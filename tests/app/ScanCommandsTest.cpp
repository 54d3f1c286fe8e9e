// Scanning in the real main window: "Scannen", "Scanner auswählen" and the
// "Scanner" tool button over a scripted source; then SANE's "test" backend
// and a camera folder end to end.
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "FakeAcquire.h"
#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "imagepack/io/TImageEnIO.h"
#include "vcl/IniFiles.h"
#include "views/ScanOptions_Unit.h"
#include "views/Scanner_Unit.h"

namespace {

using mvtest::TFakeSource;

// Runs the real main window against a scripted scan source. Answers to dialogs are queued first,
// in the order the dialogs will open, and then the command is started; a Pending() of 0 afterwards
// shows that each queued dialog really came. The helpers below queue one answer each.
class ScanCommands : public mvtest::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Scan settings outlive a single scan, so those left by an earlier test have to go before this
    // one starts.
    acquire::ForgetOptions();
    fake = std::make_shared<TFakeSource>();
    fake->devices = {TFakeSource::Scanner("acme:0", "Flat"), TFakeSource::Scanner("acme:1", "Sheet")};
    fake->script.picture = TIEBitmap(90, 60);
    // One solid colour makes any single pixel enough to recognise the scripted picture in a
    // document.
    fake->script.picture.Fill(CreateRGB(200, 100, 50));
    acquire::SetSources(fake);
    browser = std::make_unique<TThumbnail_form>();
    // The main window reaches the browser through this global pointer, while `browser` keeps the
    // ownership. It is set before the main window is created.
    Thumbnail_form = browser.get();
    form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    mvtest::ProcessEvents(20);  // the first activation's set-up is behind us
  }
  void TearDown() override {
    // Scanned documents are still marked as changed. Clearing the mark lets the window go without
    // a question about saving, for which no answer is queued.
    for (TMDIChild* c : form->MDIChildren()) c->Changed = false;
    // The main window goes first, while the browser it refers to still exists. The global is
    // cleared before the browser is deleted, so it does not dangle.
    form.reset();
    Thumbnail_form = nullptr;
    browser.reset();
    acquire::SetSources(nullptr);
    acquire::ForgetOptions();
    ShellTest::TearDown();
  }

  // The source window: shown, its listing waited for, then entry `pick` chosen (-1: as it came).
  void InSourceWindow(int pick, QStringList* listed = nullptr, QStringList* info = nullptr) {
    // The handler runs after this helper has returned, so it captures by value. `listed` and
    // `info` are copied as pointers, which means the caller's lists must live until the command
    // has run.
    Dialogs().Handle([=, this](const vcl::TDialogRequest& rq) {
      auto* w = dynamic_cast<TScanner_Form*>(rq.dialog);
      EXPECT_NE(w, nullptr) << "not the source window: " << rq.caption.toStdString();
      if (!w) return vcl::TDialogAnswer{vcl::mrCancel};
      EXPECT_EQ(w->windowTitle(), "Scanner Check");
      w->show();
      // The listing finishes while events are being processed, so it is polled. The loop gives up
      // after 500 rounds, and the check below then fails instead of the test hanging.
      for (int i = 0; i < 500 && w->Listing(); ++i) mvtest::ProcessEvents(10);
      EXPECT_FALSE(w->Listing());
      if (pick >= 0) w->Scanner_ComboBox->setCurrentIndex(pick);
      // Both lists are read after the choice, so the info lines describe the picked entry, or the
      // preselected one when pick is -1.
      if (listed) *listed = w->Scanner_ComboBox->Items();
      if (info) *info = w->memInfo->Lines();
      return vcl::TDialogAnswer{vcl::mrOk};
    });
  }
  // The device's dialog: set is run on it, then "Scannen" (or Cancel).
  void InOptions(int answer = vcl::mrOk, std::function<void(TScanOptions_Form&)> set = {}) {
    Dialogs().Handle([=, this](const vcl::TDialogRequest& rq) {
      auto* d = dynamic_cast<TScanOptions_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr) << "not the scanner's dialog: " << rq.caption.toStdString();
      EXPECT_EQ(form->hhTopic.toStdString(), "scannen.htm");
      // `set` is empty by default, and calling an empty std::function throws, hence the test
      // before the call.
      if (d && set) set(*d);
      return vcl::TDialogAnswer{answer};
    });
  }
  void NameIs(const QString& typed, const QString& proposed) {
    // Both strings are copied into the handler because the caller's temporaries are gone by the
    // time the dialog opens. `proposed` is what the input field must already contain, `typed` is
    // what it returns.
    Dialogs().Handle([=](const vcl::TDialogRequest& rq) {
      EXPECT_EQ(rq.kind, vcl::TDialogRequest::Input);
      EXPECT_EQ(rq.caption, "Name für Scan´s");
      EXPECT_EQ(rq.text, "Eingabe");
      EXPECT_EQ(rq.value, proposed);
      return vcl::TDialogAnswer{vcl::mrOk, typed};
    });
  }
  QStringList Captions() const {
    QStringList c;
    for (TMDIChild* d : form->MDIChildren()) c << d->Caption();
    return c;
  }
  void CloseAll() {
    for (TMDIChild* c : form->MDIChildren()) {
      c->Changed = false;
      c->close();
    }
    // Closed documents are removed by deferred deletion. Delivering those events here gets rid of
    // them at once, so that the next case counts documents from zero.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void PressScannerButton(Qt::MouseButton b = Qt::LeftButton) {
    // The left button needs a complete click, while for the right button the press alone must
    // already act.
    if (b == Qt::LeftButton) QTest::mouseClick(form->Twain_AdvGlowButton, Qt::LeftButton);
    else QTest::mousePress(form->Twain_AdvGlowButton, b);
  }

  // Shared with the acquire layer, so a test can go on changing the script, the devices or the
  // errors after the source has been installed.
  std::shared_ptr<TFakeSource> fake;
  std::unique_ptr<TThumbnail_form> browser;
  std::unique_ptr<TForm1> form;
};

// The number goes on per name without regard to case, but the caption keeps the spelling typed:
// after Test_1 and Test_2, "test" becomes test_3, while "Other" starts at 1. Each time the name
// typed last is proposed, and "MervScan" the first time.
TEST_F(ScanCommands, TheToolButtonNamesEachScanAndCountsPerName) {
  struct Step {
    const char* typed;
    const char* proposed;
    const char* document;
  } steps[] = {{"Test", "MervScan", "Test_1"}, {"Test", "Test", "Test_2"}, {"test", "Test", "test_3"},
               {"Other", "test", "Other_1"}};
  bool first = true;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.document);
    if (first) InSourceWindow(0);  // nothing chosen yet: the source window comes first
    first = false;
    PressScannerButton();
    // The source window has to be answered during the click itself. The answers for the device's
    // dialog and the name are queued after this check, because those dialogs come when the timer
    // fires.
    EXPECT_EQ(Dialogs().Pending(), 0);
    ASSERT_TRUE(form->Scan_Timer->Enabled());
    EXPECT_EQ(form->Scan_Timer->Interval(), 300);
    InOptions();
    NameIs(QString::fromUtf8(s.typed), QString::fromUtf8(s.proposed));
    // Firing the timer by hand saves the wait of 300. It must switch itself off, or the scan would
    // start again.
    form->Scan_Timer->Fire();
    EXPECT_FALSE(form->Scan_Timer->Enabled());
    EXPECT_EQ(Dialogs().Pending(), 0);
    ASSERT_TRUE(form->Active_Child(true));
    // Active_Child() brings the global ActiveChild up to date, so it has to be called before the
    // pointer is read.
    TMDIChild* doc = ActiveChild;
    EXPECT_EQ(doc->Caption(), QString::fromUtf8(s.document));
    EXPECT_TRUE(doc->Changed) << "a scan is in no file yet";
    EXPECT_EQ(doc->PictureWidth(), 90);
    EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(7, 7), CreateRGB(200, 100, 50));
    EXPECT_EQ(Thumbnail_form->Memo2->Lines(), QStringList{"Scan"});
    EXPECT_FALSE(form->DocControlEnabled("Speichern2"));
    EXPECT_EQ(LoadFileName, QString::fromUtf8(s.document));
  }
  EXPECT_EQ(Captions(), QStringList({"Test_1", "Test_2", "test_3", "Other_1"}));
  EXPECT_EQ(form->ScanName, "Other");
  EXPECT_EQ(fake->opened, 5);  // four scans, and the source window's look at the first device
}

// A %d in the scan name is replaced by the number of open documents plus one, so "Scan%d" gives
// Scan1 with none open and Scan2 with one. A name without %d is used as it is when nothing is
// open, otherwise the number of open documents is appended: two open give MervScan2. Other percent
// signs stay literal, since "%s%n" used as a format string would read arguments that do not exist.
TEST_F(ScanCommands, TheMenuNamesTheScanByTheScanNameAndTheOpenDocuments) {
  struct Case {
    const char* scanName;
    int openBefore;
    const char* document;
  } cases[] = {{"MervScan", 0, "MervScan"}, {"Scan%d", 0, "Scan1"},    {"100%", 0, "100%"},
               {"%s%n", 0, "%s%n"},         {"Scan%d", 1, "Scan2"},    {"MervScan", 2, "MervScan2"}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    // The name depends on how many documents are open, so each case starts with none.
    CloseAll();
    for (int i = 0; i < c.openBefore; ++i) form->CreatePictureDocument(QString("Doc%1").arg(i), TIEBitmap(10, 10));
    form->ScanName = QString::fromUtf8(c.scanName);
    if (first) InSourceWindow(1);
    first = false;
    // The menu command asks for no name, so the device's dialog is the one answer queued here.
    InOptions();
    form->Scan2->trigger();
    EXPECT_EQ(Dialogs().Pending(), 0);
    ASSERT_TRUE(form->Active_Child(true));
    EXPECT_EQ(ActiveChild->Caption(), QString::fromUtf8(c.document));
    EXPECT_TRUE(ActiveChild->Changed);
    EXPECT_EQ(int(form->MDIChildren().size()), c.openBefore + 1);
  }
  EXPECT_EQ(form->ScannerDevice, "acme:1");
}

TEST_F(ScanCommands, TheRightButtonOpensTheSourceWindowEveryTime) {
  InSourceWindow(0);
  // A device is chosen beforehand, so the window that opens on the right button cannot be
  // explained by a missing choice.
  form->SelectSource2->trigger();
  ASSERT_EQ(form->ScannerDevice, "acme:0");
  InSourceWindow(1);
  PressScannerButton(Qt::RightButton);
  EXPECT_EQ(Dialogs().Pending(), 0) << "the source window did not open";
  EXPECT_EQ(form->ScannerDevice, "acme:1");
  EXPECT_TRUE(form->Scan_Timer->Enabled());
  // Cancelling here must also skip the question for a name; no answer is queued for one.
  InOptions(vcl::mrCancel);
  form->Scan_Timer->Fire();
  EXPECT_TRUE(form->MDIChildren().isEmpty()) << "a cancelled scan makes no document";
}

TEST_F(ScanCommands, TheSourceWindowFindsTheStoredDeviceAndKeepsTheChoice) {
  fake->devices = {TFakeSource::Scanner("c:2", "C"), TFakeSource::Scanner("b:1", "B"), TFakeSource::Scanner("a:0", "A")};
  acquire::TOption depth;
  depth.name = "depth";
  depth.type = acquire::TOptionType::Int;
  depth.value = 16.0;
  fake->script.options = {depth};
  form->ScannerDevice = "b:1";  // as the settings gave it, from a run when B was first
  // Name and index disagree on purpose: index 0 is now C, while b:1 stands at 1. The name must
  // win, so the expected index is 1.
  form->ScannerStoredIndex = 0;
  QStringList listed, info;
  InSourceWindow(-1, &listed, &info);
  form->SelectSource1Click();
  // The entries keep the order in which the source reports them; they are not sorted.
  EXPECT_EQ(listed, QStringList({"Acme C", "Acme B", "Acme A"}));
  EXPECT_EQ(form->ScannerIndex, 1);
  EXPECT_EQ(info.value(0), "Device Name: Acme B");
  EXPECT_EQ(info.value(1), "API: SANE");
  EXPECT_EQ(info.value(3), "Bit Depth: 16");

  InSourceWindow(2);
  form->SelectSource1Click();
  EXPECT_EQ(form->ScannerIndex, 2);
  EXPECT_EQ(form->ScannerDevice, "a:0");
  form->RW_Ini(false);
  vcl::TIniFile ini(IniFile());
  EXPECT_EQ(ini.ReadString("Scanner", "Device", ""), "a:0");
  // The default of -5 is neither a valid index nor the -1 used for no choice, so a missing key
  // cannot pass for a stored value.
  EXPECT_EQ(ini.ReadInteger("Scanner", "Index", -5), 2);
  vcl::TIniFile pos(ProgramDir() + "MervaloPro.ini");
  EXPECT_TRUE(pos.ValueExists("ScannerForm", "Form_Top"));

  // A new run: the index is chosen afresh, the device name preselects it.
  form->RW_Ini(true);
  // Reading the settings puts the saved number into ScannerStoredIndex and leaves ScannerIndex at
  // -1, which makes the program ask for a source again in a new run.
  EXPECT_EQ(form->ScannerIndex, -1);
  EXPECT_EQ(form->ScannerDevice, "a:0");
  EXPECT_EQ(form->ScannerStoredIndex, 2);
}

TEST_F(ScanCommands, AFailedOrCancelledScanMakesNoDocument) {
  InSourceWindow(0);
  form->SelectSource1Click();
  form->CreatePictureDocument("Earlier", TIEBitmap(10, 10));
  // The list gets other content first, so that finding "Scan" in it proves that the failed scan
  // replaced it.
  Thumbnail_form->Memo2->SetLines({"a.jpg", "b.jpg"});

  fake->script.readError = "Document feeder jammed";
  InOptions();
  // The second answer is for the error message that follows the device's dialog.
  Dialogs().Answer(vcl::mrOk);
  form->Scan1Click();
  EXPECT_EQ(Captions(), QStringList{"Earlier"});
  EXPECT_TRUE(Dialogs().Texts().last().contains("Document feeder jammed"));
  EXPECT_TRUE(Dialogs().Texts().last().contains("Acme Flat"));
  EXPECT_EQ(Thumbnail_form->Memo2->Lines(), QStringList{"Scan"}) << "with a document open the list still names the scan";

  fake->script.readError.clear();
  fake->openError = "Device busy";
  // A device that cannot be opened shows no dialog of its own, so the message is the single thing
  // to answer.
  Dialogs().Answer(vcl::mrOk);
  form->Scan1Click();
  EXPECT_EQ(Captions(), QStringList{"Earlier"});
  EXPECT_TRUE(Dialogs().Texts().last().contains("Device busy"));

  fake->openError.clear();
  // The count is taken before the scan. One more request means that the device's dialog came and
  // no message followed its cancelling.
  const size_t asked = Dialogs().Requests().size();
  InOptions(vcl::mrCancel);
  form->Scan1Click();
  EXPECT_EQ(Captions(), QStringList{"Earlier"});
  EXPECT_EQ(Dialogs().Requests().size(), asked + 1) << "a cancel tells nothing more";
}

TEST_F(ScanCommands, EscDuringTheTransferStopsItAndTheWindowWaitsMeanwhile) {
  InSourceWindow(0);
  form->SelectSource1Click();
  fake->script.blocks = 200;
  // 200 blocks of 20 ms make 4000 ms. Esc comes at about 200 ms, so finishing under 2000 ms shows
  // that the transfer was cut short.
  fake->script.blockMs = 20;  // four seconds
  bool menusHeld = false;
  // Scan1Click() returns after the scan has ended, so the key press has to be scheduled before it.
  // The timer fires because events are still processed during the transfer, and that is also the
  // moment to see menus and toolbar locked.
  QTimer::singleShot(200, form.get(), [&] {
    menusHeld = !form->menuBar()->isEnabled() && !form->Datei_AdvToolBar->isEnabled() && form->Scanning;
    QTest::keyClick(form.get(), Qt::Key_Escape);
  });
  InOptions();
  QElapsedTimer clock;
  clock.start();
  form->Scan1Click();
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(menusHeld);
  EXPECT_TRUE(form->MDIChildren().isEmpty());
  EXPECT_FALSE(form->Scanning);
  EXPECT_TRUE(form->menuBar()->isEnabled());
  EXPECT_TRUE(form->Datei_AdvToolBar->isEnabled());
  // After the stop everything must be back as before: controls enabled, the flag cleared and the
  // progress bar at 0.
  EXPECT_EQ(form->ProgressBar1->Position(), 0);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "Scan abgebrochen");
}

// ---- SANE's test backend and a camera folder ------------------------------------------

class ScanWithSane : public ScanCommands {
protected:
  void SetUp() override {
    ScanCommands::SetUp();
    // The base set-up installed the scripted source. Removing it lets the program's own sources
    // answer, which then find the test backend's devices.
    acquire::SetSources(nullptr);
    backend_ = std::make_unique<mvtest::TSaneTestBackend>(TempPath("sane"));
  }
  void TearDown() override {
    backend_.reset();
    ScanCommands::TearDown();
  }
  static void expectGrid(const TIEBitmap& pic) { mvtest::TSaneTestBackend::ExpectGrid(pic); }
  std::unique_ptr<mvtest::TSaneTestBackend> backend_;
};

TEST_F(ScanWithSane, ColourAndGreyScansBecomeDocumentsAndEscLeavesNone) {
  QStringList listed;
  // No device is chosen yet, so the source window comes before the device's dialog, and the
  // answers are queued in that order.
  InSourceWindow(0, &listed);
  InOptions(vcl::mrOk, [](TScanOptions_Form& d) {
    d.SetValue("mode", QStringLiteral("Color"));
    d.SetValue("test-picture", QStringLiteral("Grid"));
  });
  form->Scan1Click();
  EXPECT_EQ(Dialogs().Pending(), 0);
  EXPECT_TRUE(listed.contains("Noname frontend-tester (test:0)"));
  EXPECT_TRUE(listed.contains("Noname frontend-tester (test:1)"));
  ASSERT_TRUE(form->Active_Child(true));
  EXPECT_EQ(ActiveChild->Caption(), "MervScan");
  EXPECT_EQ(ActiveChild->PictureWidth(), 157);
  EXPECT_EQ(ActiveChild->PictureHeight(), 196);
  EXPECT_EQ(ActiveChild->PixelFormat(), ie24RGB);
  expectGrid(ActiveChild->Layers()[0].Bitmap());

  // The tool button scans with the settings last made, here changed to grey.
  InOptions(vcl::mrOk, [](TScanOptions_Form& d) {
    // The dialog must open with the mode of the first scan. Just the mode is changed, and the grid
    // check below shows that the test picture setting was kept too.
    EXPECT_EQ(qobject_cast<QComboBox*>(d.ControlOf("mode"))->currentText(), "Color");
    d.SetValue("mode", QStringLiteral("Gray"));
  });
  NameIs("Grau", "MervScan");
  PressScannerButton();
  form->Scan_Timer->Fire();
  ASSERT_TRUE(form->Active_Child(true));
  EXPECT_EQ(ActiveChild->Caption(), "Grau_1");
  EXPECT_EQ(ActiveChild->PixelFormat(), ie8g);
  EXPECT_EQ(ActiveChild->PictureWidth(), 157);
  expectGrid(ActiveChild->Layers()[0].Bitmap());

  InOptions(vcl::mrOk, [](TScanOptions_Form& d) {
    // Small reads with a pause after each keep the transfer going until Esc arrives. The grey
    // picture has 157 * 196 = 30772 bytes, about 31 reads of 1000, and with 100000 microseconds
    // each that takes around three seconds against the 400 ms of the timer.
    d.SetValue("read-limit", true);
    d.SetValue("read-limit-size", 1000.0);
    d.SetValue("read-delay", true);
    d.SetValue("read-delay-duration", 100000.0);
  });
  QTimer::singleShot(400, form.get(), [&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
  form->Scan1Click();
  EXPECT_EQ(Captions(), QStringList({"MervScan", "Grau_1"}));
}

TEST_F(ScanWithSane, ACameraFolderGivesThePicturePickedInIt) {
  // The path imitates a phone that GVfs has mounted over MTP; its folder name appears as the entry
  // in the source window.
  const QString dcim = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/gvfs/mtp:host=Phone/DCIM";
  ASSERT_TRUE(QDir().mkpath(dcim + "/Camera"));
  TIEBitmap shot(48, 32);
  shot.Fill(CreateRGB(10, 200, 30));
  TImageEnIO io(&shot);
  const QString file = dcim + "/Camera/IMG_1.png";
  ASSERT_TRUE(io.SaveToFile(file));
  QStringList listed;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* w = dynamic_cast<TScanner_Form*>(rq.dialog);
    EXPECT_NE(w, nullptr);
    if (!w) return vcl::TDialogAnswer{vcl::mrCancel};
    w->show();
    for (int i = 0; i < 500 && w->Listing(); ++i) mvtest::ProcessEvents(10);
    listed = w->Scanner_ComboBox->Items();
    // If the camera is not listed, indexOf() gives -1 and nothing is selected. The check after the
    // scan then reports the entries that were found.
    w->Scanner_ComboBox->setCurrentIndex(int(listed.indexOf("mtp:host=Phone")));
    EXPECT_TRUE(w->memInfo->Lines().contains("API: DCIM"));
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  // A camera has no scan settings, so a file dialog takes the place of the device's dialog. It
  // must start in the DCIM folder, and the file returned becomes the document.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.kind, vcl::TDialogRequest::OpenFile);
    EXPECT_EQ(rq.initialDir, dcim);
    return vcl::TDialogAnswer{vcl::mrOk, file};
  });
  form->Scan1Click();
  EXPECT_EQ(Dialogs().Pending(), 0);
  ASSERT_TRUE(listed.contains("mtp:host=Phone")) << listed.join(", ").toStdString();
  ASSERT_TRUE(form->Active_Child(true));
  EXPECT_EQ(ActiveChild->Caption(), "MervScan");
  EXPECT_EQ(ActiveChild->PictureWidth(), 48);
  EXPECT_EQ(ActiveChild->Layers()[0].Bitmap().Pixel(5, 5), CreateRGB(10, 200, 30));
  // Although the picture came from a file, the document counts as unsaved and is named like a
  // scan.
  EXPECT_TRUE(ActiveChild->Changed);
}

}  // namespace
