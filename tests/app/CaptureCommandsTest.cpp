// Screen capture in the real main window over a scripted back end: capture
// documents and their names, capture mode with the tray and the hot key, and
// the capture set-up.
#include <QDir>
#include <QMenuBar>
#include <QTest>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "platform/ClipboardStore.h"
#include "views/Capture.h"
#include "views/setupUnit1.h"

namespace {

// Answers every capture with a picture of the kind's own colour, or cancels.
class TFakeCapture : public capture::ICaptureBackend {
public:
  // Reports a working back end and leaves the reason string untouched.
  bool Available(QString*) override { return true; }
  // The kind is noted before the cancel check, so cancelled calls are recorded too. Width and red
  // both come from the kind's number, which lets a test recognise the source of a picture:
  // AllMonitors is 0 and gives 40 pixels and red 0, Polygon is 5 and gives 45 pixels and red 50.
  capture::TResult Capture(capture::TKind kind) override {
    kinds.push_back(kind);
    capture::TResult r;
    if (cancel) {
      r.cancelled = true;
      return r;
    }
    r.picture = TIEBitmap(40 + int(kind), 30);
    r.picture.Fill(CreateRGB(10 * int(kind), 100, 200));
    return r;
  }
  // Kinds asked for, in call order; tests clear it or look at its end.
  std::vector<capture::TKind> kinds;
  bool cancel = false;
};

// Runs the main window and a capture set-up form against the scripted back end. The tray and hot
// key queries of the form are replaced, so the tests do not depend on the desktop they run under.
// Ticks are fired by hand, and the hot key is a direct call of HotKeyPressed.
class CaptureCommands : public mvtest::MainWindowTest<> {
protected:
  void SetUp() override {
    fake = std::make_shared<TFakeCapture>();
    // The fixture keeps its own share of the back end, so it can read kinds and set cancel while
    // captures run.
    capture::SetBackend(fake);
    MainWindowTest::SetUp();
    setup = std::make_unique<TSetup_Form>();
    // The global is a plain pointer; the fixture's unique_ptr owns the form.
    Setup_Form = setup.get();
    setup->TrayAvailable = [] { return true; };
    setup->HotKeysAvailable = [] { return true; };
    // Comes last, when the global already points to the form and its queries are replaced.
    form->WireCaptureSetup();
  }
  void TearDown() override {
    // The main window goes first, while the set-up form it was wired to still exists. The global
    // is cleared before the form is destroyed, so it never points to a dead one.
    MainWindowTest::TearDown();
    Setup_Form = nullptr;
    setup.reset();
    capture::SetBackend(nullptr);
  }
  // Captions in the order of MDIChildren, where the newest document is the last.
  QStringList Captions() const {
    QStringList c;
    for (TMDIChild* d : form->MDIChildren()) c << d->Caption();
    return c;
  }
  QStringList SelectionList() const { return browser->Memo2->Lines(); }
  // The set-up's timer to its third tick: the tray icon goes up.
  void TrayComesUp() {
    // Fire runs a tick at once, so no test waits for real time.
    for (int i = 0; i < 3; ++i) setup->Timer1->Fire();
  }
  // The whole way into capture mode: the button starts the set-up's timer, and its third tick
  // hides the editor and brings up the tray icon.
  void SnapStart() {
    QTest::mouseClick(form->Capture_AdvGlowButton, Qt::LeftButton);
    TrayComesUp();
  }

  std::shared_ptr<TFakeCapture> fake;
  std::unique_ptr<TSetup_Form> setup;
};

TEST_F(CaptureCommands, EachCaptureIsTheNextSnapDeskDocument) {
  QTest::mouseClick(form->Desktop_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(SelectionList(), QStringList{"SnapDesk"});
  form->SnapBereich2->trigger();
  // The browser's list keeps the one line "SnapDesk" however many captures follow, while the
  // documents are numbered from 0.
  EXPECT_EQ(SelectionList(), QStringList{"SnapDesk"});
  QTest::mouseClick(form->DualDesktop_AdvGlowButton, Qt::LeftButton);
  EXPECT_EQ(SelectionList(), QStringList{"SnapDesk"});
  EXPECT_EQ(Captions(), (QStringList{"SnapDesk_0", "SnapDesk_1", "SnapDesk_2"}));
  EXPECT_EQ(fake->kinds, (std::vector{capture::TKind::Desktop, capture::TKind::Area, capture::TKind::AllMonitors}));
  // The newest holds the capture's own pixels, is changed and cannot be saved over a file it lacks.
  TMDIChild* last = form->MDIChildren().back();
  // The last capture was AllMonitors with the number 0, hence 40 + 0 pixels wide and no red in the
  // colour.
  EXPECT_EQ(last->ImageEnVect->IEBitmap().Width(), 40);
  EXPECT_EQ(last->ImageEnVect->IEBitmap().Pixel(3, 3), CreateRGB(0, 100, 200));
  EXPECT_TRUE(last->Changed);
  EXPECT_FALSE(form->DocControlEnabled("Save_AdvGlowButton"));
  EXPECT_FALSE(form->DocControlEnabled("Reload_AdvGlowButton"));
  EXPECT_EQ(LoadFileName, "SnapDesk_2");
}

TEST_F(CaptureCommands, EveryMenuItemAndButtonCapturesItsOwnKind) {
  using K = capture::TKind;
  const std::vector<std::pair<QObject*, K>> controls = {
      {form->SnapDualDesktop2, K::AllMonitors}, {form->SnapDesktop2, K::Desktop},
      {form->SnapBereich2, K::Area},            {form->Snapaktive2, K::ActiveWindow},
      {form->SnapObjekt2, K::Object},           {form->SnapPolygon2, K::Polygon},
      {form->AktiveForm_AdvGlowButton, K::ActiveWindow}, {form->Object_AdvGlowButton, K::Object},
      {form->Polygon_AdvGlowButton, K::Polygon}, {form->Area_AdvGlowButton, K::Area},
      {form->Bildschirmkopie1, K::Desktop}};
  for (const auto& [control, kind] : controls) {
    // Emptied for each control, so a size of 1 means that this control captured exactly once.
    fake->kinds.clear();
    // Menu items are actions and get triggered; for a button the cast gives null and a real mouse
    // click is sent.
    if (auto* a = qobject_cast<QAction*>(control)) {
      a->trigger();
    } else {
      QTest::mouseClick(qobject_cast<QWidget*>(control), Qt::LeftButton);
    }
    // Stops before kinds[0] is read from an empty list.
    ASSERT_EQ(fake->kinds.size(), 1u) << control->objectName().toStdString();
    EXPECT_EQ(fake->kinds[0], kind) << control->objectName().toStdString();
  }
  // The title may carry a mnemonic mark, which is taken out before comparing.
  EXPECT_EQ(form->Schnappschuss1->title().remove('&'), "Schnappschuß");
  for (QAction* a : {static_cast<QAction*>(form->Setup4), static_cast<QAction*>(form->SnapDesktop2),
                     static_cast<QAction*>(form->SnapPolygon2)})
    EXPECT_TRUE(form->Schnappschuss1->actions().contains(a)) << a->objectName().toStdString();
  EXPECT_TRUE(form->menuBar()->actions().contains(form->Schnappschuss1->menuAction()));
}

TEST_F(CaptureCommands, APolygonGoesToTheClipboardEvenWithoutTheSetting) {
  // The setting has to be off, or the polygon picture would reach the clipboard because of it.
  ASSERT_FALSE(form->a_c);
  platform::ClearClipboardPicture();
  // The counter-check: with the setting off a desktop capture leaves the clipboard empty, so what
  // is found later comes from the polygon.
  form->SnapDesktop2->trigger();
  EXPECT_FALSE(platform::HasClipboardPicture());
  form->SnapPolygon2->trigger();
  const QImage clip = platform::GetClipboardPicture();
  ASSERT_FALSE(clip.isNull());
  // Polygon is 5, so the picture is 45 by 30 with red 50.
  EXPECT_EQ(clip.size(), QSize(40 + int(capture::TKind::Polygon), 30));
  EXPECT_EQ(clip.pixelColor(2, 2), QColor(50, 100, 200));
}

TEST_F(CaptureCommands, ACancelledOrFailedCaptureMakesNoDocumentAndKeepsTheCount) {
  fake->cancel = true;
  form->SnapBereich2->trigger();
  EXPECT_TRUE(Captions().isEmpty());
  EXPECT_TRUE(Dialogs().Requests().empty());  // Esc is no failure
  fake->cancel = false;
  form->SnapDesktop2->trigger();
  // The first successful capture still gets number 0, so the cancelled one used none up.
  EXPECT_EQ(Captions(), QStringList{"SnapDesk_0"});

  // Without a back end of this desktop (offscreen): a message, no document.
  capture::SetBackend(nullptr);
  Dialogs().Answer(vcl::mrOk);
  form->SnapDesktop2->trigger();
  EXPECT_EQ(Captions(), QStringList{"SnapDesk_0"});
  // Counts the requests of the whole test, so the cancelled and the successful capture are shown
  // to have asked nothing.
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_TRUE(Dialogs().Texts().first().contains("nicht verfügbar"));
}

TEST_F(CaptureCommands, TheHotKeyCapturesOnlyInCaptureModeWhileTheEditorIsHidden) {
  form->HotKeyPressed();  // shown and never in capture mode
  EXPECT_TRUE(fake->kinds.empty());

  SnapStart();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->factive);
  EXPECT_EQ(form->hhTopic, "capture.htm");
  EXPECT_TRUE(setup->TrayShown());
  EXPECT_EQ(setup->TrayIcon->toolTip(), "Mervalo");
  EXPECT_TRUE(setup->TNA_Capture->isEnabled());
  form->HotKeyPressed();
  EXPECT_EQ(Captions(), QStringList{"SnapDesk_0"});
  EXPECT_EQ(fake->kinds.back(), capture::TKind::Desktop);  // f_s: the whole desktop

  // Back through the tray: the key does nothing while the editor shows.
  setup->TNA_Show->trigger();
  EXPECT_TRUE(form->isVisible());
  form->HotKeyPressed();
  // Still the one document from before: a visible editor blocks the key.
  EXPECT_EQ(Captions().size(), 1);

  // Hidden again by "Snap Start", it captures again; the set-up's area choice is taken.
  form->f_s = false;
  SnapStart();
  form->HotKeyPressed();
  EXPECT_EQ(Captions().size(), 2);
  EXPECT_EQ(fake->kinds.back(), capture::TKind::Area);

  // The tray's own commands; "Snap beenden" takes the icon away and shows the editor.
  setup->TNA_Capture->trigger();
  setup->TNA_Area->trigger();
  // Two documents from the hot key and one from each of the two tray commands.
  EXPECT_EQ(Captions().size(), 4);
  setup->TNA_End->trigger();
  EXPECT_FALSE(setup->TrayShown());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(CaptureCommands, CopyToTheClipboardFollowsTheSetting) {
  form->a_c = true;
  // Emptied first, so a picture left by an earlier test cannot pass for this one.
  platform::ClearClipboardPicture();
  SnapStart();
  form->HotKeyPressed();
  const QImage clip = platform::GetClipboardPicture();
  ASSERT_FALSE(clip.isNull());
  EXPECT_EQ(clip.width(), 40 + int(capture::TKind::Desktop));
}

TEST_F(CaptureCommands, WithoutATrayCaptureModeIsRefused) {
  // Replaced after the wiring and still obeyed, so the query is made when the button is clicked. A
  // hidden editor without a tray icon would have no tray command to bring it back.
  setup->TrayAvailable = [] { return false; };
  Dialogs().Answer(vcl::mrOk);
  QTest::mouseClick(form->Capture_AdvGlowButton, Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
  // The refusal has to leave the mode off as well as the window visible.
  EXPECT_FALSE(form->factive);
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
}

TEST_F(CaptureCommands, TheSetupWritesEveryChoiceToTheEditorAtOnce) {
  form->Setup4->trigger();
  ASSERT_TRUE(setup->isVisible());
  EXPECT_EQ(setup->windowTitle(), "Capture Setup");
  EXPECT_EQ(setup->Capture_box->count(), 24);
  EXPECT_EQ(setup->Capture_box->itemText(13), "Ctrl F2");

  setup->Capture_box->setCurrentIndex(13);
  EXPECT_EQ(form->VKIndex, 13);
  // The list shows "Ctrl F2" with a space, while the status bar and the menu item join the same
  // key with an underscore.
  EXPECT_EQ(form->StatusBar1->PanelText(0), "Capture mit Ctrl_F2");
  EXPECT_EQ(form->CaptureNow2->text(), "Capture mit Ctrl_F2");

  setup->SA_Button->click();
  // f_s and s_a are two halves of one choice and have to change together, as do h_p and q_p below.
  EXPECT_FALSE(form->f_s);
  EXPECT_TRUE(form->s_a);
  setup->quer_Button->click();
  EXPECT_FALSE(form->h_p);
  EXPECT_TRUE(form->q_p);
  setup->ac_CheckBox->click();
  EXPECT_TRUE(form->a_c);
  setup->Snap_CheckBox->click();
  EXPECT_TRUE(form->snap);

  // Digits only; nothing or 0 becomes 1.
  for (const auto& [typed, kept] : std::vector<std::pair<QString, int>>{{"0", 1}, {"", 1}, {"95", 95}, {"7x", 7}}) {
    setup->JPEGQuality->clear();
    // Typed key by key, so the field's own input filter takes part: of "7x" the 7 is kept and the
    // letter dropped.
    QTest::keyClicks(setup->JPEGQuality, typed);
    setup->JPEGQualityChange();
    EXPECT_EQ(form->auto_save_jpeg_quality, kept) << typed.toStdString();
  }
  // Quality only for JPG.
  setup->auto_Save_Type->setCurrentText("PNG");
  EXPECT_EQ(form->auto_save_ext, "PNG");
  EXPECT_FALSE(setup->JPEGQuality->isEnabled());
  setup->auto_Save_Type->setCurrentText("JPG");
  EXPECT_TRUE(setup->JPEGQuality->isEnabled());

  // "O.K.": the folder, with its separator (the program folder when empty).
  const QString folder = ProgramDir() + "snaps";
  // The folder is created first, so an existing directory is entered.
  ASSERT_TRUE(QDir().mkpath(folder));
  setup->CaptureBild_AdvDirectory->setText(folder);
  QTest::mouseClick(setup->Button1, Qt::LeftButton);
  EXPECT_FALSE(setup->isVisible());
  EXPECT_EQ(form->auto_save_dir, folder + "/");
  // "O.K." closed the set-up, so it is opened again for the case of an empty folder.
  form->Setup4->trigger();
  setup->CaptureBild_AdvDirectory->clear();
  QTest::mouseClick(setup->Button1, Qt::LeftButton);
  EXPECT_EQ(form->auto_save_dir, form->progdir);
}

TEST_F(CaptureCommands, WithoutGlobalKeysTheListIsDisabledWithANote) {
  // Set before the set-up is opened, which is when the list and its note are adjusted.
  setup->HotKeysAvailable = [] { return false; };
  form->Setup4->trigger();
  EXPECT_FALSE(setup->Capture_box->isEnabled());
  EXPECT_TRUE(setup->HotKey_Note->isVisible());
  EXPECT_EQ(setup->HotKey_Note->text(), "Globale Tastenkürzel sind unter diesem Desktop nicht verfügbar");
}

TEST_F(CaptureCommands, SnapAtStartStaysInCaptureModeAfterTheEditorComesBack) {
  // As the first activation of a program started with "/C" does.
  form->snap = true;
  setup->StartTimer(true);
  TrayComesUp();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->factive);
  EXPECT_TRUE(setup->TrayShown());
  // Entering capture mode started the timer again; its ticks do not enter it a second time.
  int entered = 0;
  // Swapped in after capture mode was entered once, so the counter sees later entries alone.
  setup->EnterCaptureMode = [&] { ++entered; };
  // With the timer stopped, the extra ticks would prove nothing.
  EXPECT_TRUE(setup->Timer1->Enabled());
  TrayComesUp();
  EXPECT_EQ(entered, 0);

  setup->TNA_Show->trigger();
  EXPECT_TRUE(form->isVisible());
  // Here the mode survives the return of the editor because snap is set.
  EXPECT_TRUE(form->factive);
  form->HotKeyPressed();
  EXPECT_TRUE(fake->kinds.empty());
  // Hiding the window is enough for the key to work again; no new "Snap Start" is needed while
  // factive is still true.
  form->hide();
  form->HotKeyPressed();
  EXPECT_EQ(fake->kinds.size(), 1u);
}

}  // namespace
