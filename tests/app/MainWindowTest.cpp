// The main window on its own: keys, timers, menus built from the settings,
// the plug-in menu, the tool-bar layout, styles and the error guard.
#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <memory>
#include <stdexcept>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/LongLivedWindows.h"
#include "app/MainWindow.h"
#include "mytools/StringTable.h"
#include "platform/SystemStatus.h"
#include "vcl/IniFiles.h"

namespace {

// Each test builds its own main window. Flags such as FirstActivationDone and RightClickOnDocument
// are globals outside that window, so tests set the ones they depend on.
class MainWindow : public mvtest::ShellTest {
protected:
  // The constructor already reads the settings, so a test that needs its own ini file must write
  // it before calling this.
  std::unique_ptr<TForm1> NewForm(const QStringList& args = {}) { return std::make_unique<TForm1>(args); }
  // sendEvent delivers the key before it returns, so the effect can be checked on the next line.
  // Only the press is sent, with no release.
  static void Key(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, m);
    QApplication::sendEvent(w, &press);
  }
  // The point is given in the widget's own coordinates and also mapped to the screen, so the
  // receiver can work out which widget lies under the mouse.
  static void Press(QWidget* w, Qt::MouseButton b) {
    const QPointF p(5, 5);
    QMouseEvent e(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
};

TEST_F(MainWindow, HasTheDesignedFrame) {
  auto f = NewForm();
  EXPECT_EQ(f->objectName(), "Form1");
  EXPECT_EQ(f->minimumSize(), QSize(910, 720));
  EXPECT_TRUE(f->windowTitle().startsWith("Mervalo v7.09.00"));
  EXPECT_EQ(QCoreApplication::applicationName(), "Mervalo7");
  for (const char* bar : {"Datei_AdvToolBar", "Snap_AdvToolBar", "Filter_AdvToolBar", "Zoom_AdvToolBar",
                          "Undo_AdvToolBar", "Object_AdvToolBar", "Format_AdvToolBar", "Werkzeug_AdvToolBar",
                          "Brush_AdvToolBar", "TextLayer_AdvToolBar", "Tiff_AdvToolBar"})
    EXPECT_NE(f->findChild<QToolBar*>(bar), nullptr) << bar;
  EXPECT_EQ(vcl::TagOf(f->Toolbars2), 772);
  EXPECT_EQ(vcl::TagOf(f->ShowallToolbars2), 773);
  EXPECT_EQ(vcl::TagOf(f->Form_Style), 966);
  EXPECT_EQ(vcl::TagOf(f->Programm_Style2), 901);
  EXPECT_EQ(f->AdvStyleMenu_Button->Tag(), 315);
  EXPECT_EQ(f->StyleItems.size(), 30);
  EXPECT_EQ(f->Style2Items.size(), 16);
  EXPECT_EQ(f->cmbTextShape->count(), 119);
  EXPECT_EQ(f->hhTopic, "mervalo.html");
  // The form has not been shown, so isVisible would be false for every bar. isVisibleTo asks
  // whether the bar would appear once the form does.
  EXPECT_FALSE(f->TextLayer_AdvToolBar->isVisibleTo(f.get()));
  EXPECT_FALSE(f->Brush_AdvToolBar->isVisibleTo(f.get()));
}

// Indexes 0 to 11 stand for Alt with F1 to F12, and from 12 on the count starts again with Ctrl:
// 14 - 12 + 1 = 3 gives Ctrl_F3. The wording changes language with the key.
TEST_F(MainWindow, CaptureMenuCaptionFollowsTheHotKeyIndex) {
  struct Case { int index; const char* caption; };
  for (const Case& c : {Case{0, "Kopie mit Alt_F1"}, Case{11, "Kopie mit Alt_F12"}, Case{12, "Capture with Ctrl_F1"},
                        Case{14, "Capture with Ctrl_F3"}}) {
    // The caption is set while the form is built, so each case writes its own settings and creates
    // a new form.
    WriteIni(QString("[Main]\n[Ver]\nVersion=7.09.00\n[Capture]\nVKIndex=%1\n").arg(c.index).toUtf8());
    EXPECT_EQ(NewForm()->CaptureNow2->text(), c.caption);
  }
}

TEST_F(MainWindow, SoftSelectionFactorChecksItsMenuItem) {
  struct Case { int factor; const char* item; };
  // Factors 2, 4, 8 and 12 have their own items; any other value, here 3, falls to the last one.
  for (const Case& c : {Case{2, "SoftFaktor6"}, Case{4, "SoftFaktor7"}, Case{8, "SoftFaktor8"},
                        Case{12, "SoftFaktor9"}, Case{3, "SoftFaktor10"}}) {
    WriteIni(QString("[Main]\n[Ver]\nVersion=7.09.00\n[Selektion]\nweicheKante=%1\n").arg(c.factor).toUtf8());
    auto f = NewForm();
    // All five items are checked in each case, so a second tick left on would fail too.
    for (const char* name : {"SoftFaktor6", "SoftFaktor7", "SoftFaktor8", "SoftFaktor9", "SoftFaktor10"})
      EXPECT_EQ(f->findChild<QAction*>(name)->isChecked(), QLatin1String(name) == QLatin1String(c.item))
          << c.factor << " " << name;
  }
}

TEST_F(MainWindow, RecentFileThatWasDeletedStaysVisibleButDisabled) {
  const QString kept = TempPath("kept.jpg");
  // An empty file is enough, since the menu only asks whether the path exists.
  QFile(kept).open(QIODevice::WriteOnly);
  WriteIni(QString("[Main]\n[Ver]\nVersion=7.09.00\n[Load]\nHistory1=%1\nHistory2=%2\n")
               .arg(kept, TempPath("gone.jpg"))
               .toUtf8());
  auto f = NewForm();
  // The first stored path is entry 26 and the second 27. Entry 28 has no path and stays hidden,
  // unlike the missing file, which is shown but cannot be chosen.
  EXPECT_TRUE(f->DateiItems[25]->isVisible());
  EXPECT_TRUE(f->DateiItems[26]->isVisible());
  EXPECT_TRUE(f->DateiItems[26]->isEnabled());
  EXPECT_TRUE(f->DateiItems[27]->isVisible());
  EXPECT_FALSE(f->DateiItems[27]->isEnabled());
  EXPECT_FALSE(f->DateiItems[28]->isVisible());
}

TEST_F(MainWindow, CurveMenuListsTheStoredCurves) {
  QDir().mkpath(ProgramDir() + "LabCurves");
  // Soft is created before Hard and a text file is added, so the list must be sorted and filtered
  // by extension.
  for (const char* n : {"Soft.crv", "Hard.crv", "notes.txt"}) QFile(ProgramDir() + "LabCurves/" + n).open(QIODevice::WriteOnly);
  auto f = NewForm();
  QStringList captions;
  for (QAction* a : f->Kontrast_AdvPopupMenu->actions()) captions << a->text();
  // After the eight built-in presets and the user's own curve.
  ASSERT_EQ(captions.size(), 11);
  EXPECT_EQ(f->Kontrast_AdvPopupMenu->actions().first()->objectName(), "Benutzerdefiniert");
  EXPECT_EQ(captions.mid(9), (QStringList{"Hard", "Soft"}));
}

TEST_F(MainWindow, EscEndsTheToolAndF1OpensTheHelpTopic) {
  auto f = NewForm();
  f->show();
  // Set by hand to stand for a running tool; Esc must clear it even though the key goes to the MDI
  // area and not to the form.
  f->undoaktiv = true;
  Key(f->MdiArea, Qt::Key_Escape);
  EXPECT_EQ(f->lastKey, Qt::Key_Escape);
  EXPECT_FALSE(f->undoaktiv);
  Key(f->MdiArea, Qt::Key_F1);
  EXPECT_EQ(f->lastKey, Qt::Key_F1);
  ASSERT_EQ(Opened().size(), 1);
  EXPECT_TRUE(Opened()[0].endsWith("/help/de/mervalo.html")) << Opened()[0].toStdString();
  // The shift flag is taken from the modifiers of any key press, so the letter itself does not
  // matter.
  Key(f->MdiArea, Qt::Key_A, Qt::ShiftModifier);
  EXPECT_TRUE(LeftShiftDown);
}

TEST_F(MainWindow, RightClickRepeatIsArmedOnlyOnADocumentCanvasWithoutASelection) {
  auto f = NewForm();
  f->show();
  Press(f->MdiArea, Qt::RightButton);
  EXPECT_FALSE(RightClickOnDocument) << "no document, no repeat";
  auto* doc = new TMDIChild();
  doc->SetCaption("Neu1");
  doc->SetPicture(TIEBitmap(60, 40));
  f->AdoptMDIChild(doc);
  // Gives the adopted document time to be laid out and shown before presses are aimed at it.
  mvtest::ProcessEvents(20);
  // In a scrolling view the mouse events arrive at the viewport, not at the view around it.
  QWidget* canvas = doc->ImageEnVect->viewport();
  struct Case { const char* where; QWidget* widget; bool selection; bool armed; };
  // Only the canvas without a selection may arm the repeat. The other rows change one thing at a
  // time: the selection, or the widget that is pressed.
  const Case cases[] = {
      {"canvas", canvas, false, true},
      {"canvas", canvas, true, false},
      {"tool bar", f->Datei_AdvToolBar, false, false},
      {"tool bar", f->Datei_AdvToolBar, true, false},
      {"document frame", doc, false, false},
      {"status bar", f->StatusBar1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.where) + (c.selection ? " with a selection" : " without a selection"));
    if (c.selection) doc->ImageEnVect->Select(5, 5, 20, 20);
    else doc->ImageEnVect->Deselect();
    // Disarming before each case also keeps an armed flag from the case before out of the result.
    Press(f->MdiArea, Qt::LeftButton);  // a left press disarms
    EXPECT_FALSE(RightClickOnDocument);
    EXPECT_TRUE(LeftClickSeen);
    Press(c.widget, Qt::RightButton);
    EXPECT_EQ(RightClickOnDocument, c.armed);
  }
  // The flag is global and would otherwise reach the tests that follow.
  RightClickOnDocument = false;
}

TEST_F(MainWindow, DoubleClickWindowLastsThreeTicks) {
  auto f = NewForm();
  DoubleClickTicks = 0;
  // The ticks are fired by hand and no events are processed in between, so the count does not
  // depend on the clock.
  f->DblClick_Timer->SetEnabled(true);
  f->DblClick_Timer->Fire();
  EXPECT_EQ(DoubleClickTicks, 1);
  f->DblClick_Timer->Fire();
  EXPECT_EQ(DoubleClickTicks, 2);
  f->DblClick_Timer->Fire();
  EXPECT_EQ(DoubleClickTicks, 0);
  EXPECT_FALSE(f->DblClick_Timer->Enabled());
}

TEST_F(MainWindow, PluginMenuIsBuiltFromTheList) {
  auto f = NewForm();
  const QString longName(140, 'n');
  // The entries cover a repeated category, a name of 140 characters, an entry without a separator
  // and one without a name after it.
  f->BuildPluginMenu({"Blur|Gauss", "Sharp|Unsharp", "Blur|Motion", "Blur|" + longName, "NoCategory", "Empty|"});
  QStringList cats;
  QMenu* blur = nullptr;
  QMenu* empty = nullptr;
  for (QAction* a : f->PS_Plugin_Menu->actions())
    if (a->menu()) {
      // The menu also holds plain actions, so only those with a submenu count as categories.
      cats << a->text();
      if (a->text() == "Blur") blur = a->menu();
      if (a->text() == "Empty") empty = a->menu();
    }
  // Categories keep the order of their first appearance. The entry without a separator lands under
  // an empty caption, and the one without a name still gets its category, but no item in it.
  EXPECT_EQ(cats, (QStringList{"Blur", "Sharp", "", "Empty"}));
  ASSERT_NE(blur, nullptr);
  QStringList names;
  QList<int> tags;
  for (QAction* a : blur->actions()) {
    names << a->text();
    tags << vcl::TagOf(a);
  }
  EXPECT_EQ(names, (QStringList{"Gauss", "Motion", QString(100, 'n')}));
  // A tag is the position in the whole list, not in the submenu: Unsharp has 1, so Motion gets 2
  // and the long name, cut to 100 characters, gets 3.
  EXPECT_EQ(tags, (QList<int>{0, 2, 3}));
  EXPECT_EQ(blur->objectName(), "CategoryItem0");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->actions().isEmpty());
}

// Without a host program in the program folder a plug-in item says so once,
// in the interface language, and the picture stays as it was.
TEST_F(MainWindow, APluginItemWithoutItsHostSaysSoOnceAndChangesNothing) {
  // The language offset is global, so it is kept here and put back after the last case.
  const int keptOffset = LangOffset;
  struct Case { bool german; const char* says; const char* status; };
  for (const Case& c : {Case{true, "konnte nicht gestartet werden", "Plugin fehlgeschlagen"},
                        Case{false, "could not be started", "Plugin failed"}}) {
    auto f = NewForm();
    // The form's flag and the global offset are set together, so that the message and the status
    // text come in the same language.
    f->german = c.german;
    LangOffset = c.german ? app::kGermanOffset : 0;
    f->show();
    auto* doc = new TMDIChild();
    doc->SetCaption("Neu1");
    TIEBitmap pic(8, 6);
    pic.Fill(TRGB{10, 20, 30});
    doc->SetPicture(pic);
    f->AdoptMDIChild(doc);
    f->BuildPluginMenu({"Blur|Gauss"});
    auto* item = f->PS_Plugin_Menu->findChild<QAction*>("FilterItem0");
    ASSERT_NE(item, nullptr);
    // The list of shown texts goes on growing across both cases, so each case compares with the
    // count it started from.
    const int asked = int(Dialogs().Texts().size());
    // One answer serves for two clicks, because the second click must not ask again.
    Dialogs().Answer(vcl::mrOk);
    item->trigger();
    item->trigger();
    ASSERT_EQ(Dialogs().Texts().size(), asked + 1);
    EXPECT_TRUE(Dialogs().Texts().last().contains(QString::fromUtf8(c.says))) << Dialogs().Texts().last().toStdString();
    // The fill value lists blue first, so red is the 30.
    EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(3, 3).r, 30);
    EXPECT_EQ(f->StatusBar1->PanelText(0), c.status);
    doc->Changed = false;
  }
  LangOffset = keptOffset;
}

TEST_F(MainWindow, EmptyPluginListSaysSo) {
  auto f = NewForm();
  f->BuildPluginMenu({});
  // With no plug-ins a single placeholder category is made, whose object name carries no number,
  // unlike those of real categories.
  auto* cat = f->PS_Plugin_Menu->findChild<QMenu*>("CategoryItem");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->title(), "Plugin Verzeichnis leer !");
  ASSERT_EQ(cat->actions().size(), 1);
  EXPECT_EQ(cat->actions().first()->text(), "plugins could not loaded");
}

TEST_F(MainWindow, ToolbarLayoutDefaultSaveAndVersionChange) {
  auto f = NewForm();
  f->show();
  // No layout file exists yet, so this shows the built-in default arrangement.
  f->Load_AdvToolBars();
  EXPECT_TRUE(f->ToolbarLayoutLoaded);
  EXPECT_FALSE(f->Format_AdvToolBar->isVisible());
  EXPECT_FALSE(f->Brush_AdvToolBar->isVisible());
  EXPECT_TRUE(f->Datei_AdvToolBar->isVisible());
  EXPECT_EQ(f->toolBarArea(f->Werkzeug_AdvToolBar), Qt::LeftToolBarArea);
  const QString file = ProgramDir() + "MVToolBar.ini";
  f->Save_AdvToolBars();  // before the first activation: nothing
  EXPECT_FALSE(QFileInfo::exists(file));
  FirstActivationDone = true;
  f->Zoom_AdvToolBar->hide();
  f->Werkzeug_AdvToolBar->show();  // without a document it is hidden; an open document shows it
  f->Save_AdvToolBars();
  ASSERT_TRUE(QFileInfo::exists(file));
  // Bars are stored under the section of the edge they are docked to, which is why one key is read
  // from Top and the other from Left.
  vcl::TIniFile ini(file);
  EXPECT_FALSE(ini.ReadBool("Top", "Zoom_AdvToolBar", true));
  EXPECT_TRUE(ini.ReadBool("Left", "Werkzeug_AdvToolBar", false));

  // A second window has to pick up the layout that the first one stored.
  auto g = NewForm();
  g->show();
  g->Load_AdvToolBars();
  EXPECT_FALSE(g->Zoom_AdvToolBar->isVisible());
  // A version that differs from the running one marks the layout as coming from an older
  // installation; loading it then also deletes the file.
  g->old_sn_ver = "7.08.00";
  g->Load_AdvToolBars();
  EXPECT_FALSE(QFileInfo::exists(file));  // used once, then dropped
}

TEST_F(MainWindow, SaveChangesOffWritesNoLayout) {
  auto f = NewForm();
  // Saving needs a completed first activation as well. It is set here so that only the SaveChanges
  // switch can hold the file back.
  FirstActivationDone = true;
  f->SaveChanges = false;
  f->Save_AdvToolBars();
  EXPECT_FALSE(QFileInfo::exists(ProgramDir() + "MVToolBar.ini"));
}

TEST_F(MainWindow, ToolbarTogglesShowAndHideTheirBars) {
  auto f = NewForm();
  f->show();
  // Light mode is on at first, so the test can show that changing a single bar ends it.
  f->MervaloLight->setChecked(true);
  f->ToggleToolbar(f->Filtertoolbar1, f->Filter_AdvToolBar);
  EXPECT_FALSE(f->Filtertoolbar1->isChecked());
  EXPECT_FALSE(f->Filter_AdvToolBar->isVisible());
  EXPECT_FALSE(f->MervaloLight->isChecked());
  // The bar is hidden without its menu item, so the item and the bar can be checked separately
  // below.
  f->Format_AdvToolBar->hide();
  f->ShowallToolbars1Click();
  EXPECT_TRUE(f->Filter_AdvToolBar->isVisible());
  EXPECT_TRUE(f->FormatToolbar1->isChecked());
  EXPECT_FALSE(f->Format_AdvToolBar->isVisible());  // checked, but left hidden
  f->Symbolleistenfixieren1Click(f->Symbolleistenfixieren1);
  EXPECT_FALSE(f->Datei_AdvToolBar->isMovable());
}

TEST_F(MainWindow, ChoosingTheSameStyleAgainDoesNotCallTheStyleManager) {
  auto f = NewForm();
  vcl::TMenuItem* glow = nullptr;
  for (auto* a : f->StyleItems)
    if (a->text() == "Glow") glow = a;
  ASSERT_NE(glow, nullptr);
  f->Carbon1Click(glow);
  // Taken after the first choice, so the second click on the same item must leave the count as it
  // is.
  const int calls = f->StyleManagerCalls;
  EXPECT_EQ(StyleName, "Glow");
  // The tool-bar looks apply only to the plain style, so their menu is locked until Windows is
  // chosen again.
  EXPECT_FALSE(f->Programm_Style2->isEnabled());
  f->Carbon1Click(glow);
  EXPECT_EQ(f->StyleManagerCalls, calls);
  f->Carbon1Click(f->Windows1);
  EXPECT_EQ(StyleName, "Windows");
  EXPECT_TRUE(f->Programm_Style2->isEnabled());
  EXPECT_EQ(StyleColors.WindowColor, StyleColors.PageColor);
}

TEST_F(MainWindow, ToolbarLookCannotChangeWhileAVisualStyleIsActive) {
  auto f = NewForm();
  // Only the name is set, without applying the style, because the handler decides by the name.
  StyleName = "Glow";
  Dialogs().Answer(vcl::mrOk);
  const int before = SavedToolBarLook;
  f->Style_MenuItemClick(f->Style2Items[3]);
  EXPECT_EQ(SavedToolBarLook, before);
  ASSERT_EQ(Dialogs().Texts().size(), 1);
  EXPECT_TRUE(Dialogs().Texts().first().startsWith("Achtung über Menü"));
  // The same click now succeeds, so it was the active style that held the first one back, not the
  // item.
  StyleName = "Windows";
  f->Style_MenuItemClick(f->Style2Items[3]);
  EXPECT_EQ(SavedToolBarLook, 3);
  EXPECT_EQ(ToolBarLookName, "Office2003Classic");
}

TEST_F(MainWindow, AnExceptionInAHandlerIsReportedNotLost) {
  auto f = NewForm();
  Dialogs().Answer(vcl::mrOk);
  // The handler name and the exception text must both reach the message, since together they tell
  // where and why it failed.
  f->Guarded("TestClick", [] { throw std::runtime_error("kaputt"); });
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests().front().type, vcl::TMsgDlgType::mtError);
  EXPECT_TRUE(Dialogs().Texts().first().contains("TestClick"));
  EXPECT_TRUE(Dialogs().Texts().first().contains("kaputt"));
}

TEST_F(MainWindow, NeutralToolAndPasteTestWithoutADocument) {
  auto f = NewForm();
  f->copyreg = true;
  // Without a document the answer rests on the copy flag alone; clearing it must also disable the
  // menu item that pastes as a layer.
  EXPECT_TRUE(f->SelPasteOK());
  f->copy_ok(false);
  EXPECT_FALSE(f->copyreg);
  EXPECT_FALSE(f->selektionalsEbene2->isEnabled());
  // 128 ticks the item for selecting objects, and 0 has to release the selectable item again.
  // Neither may raise a message when no document is open.
  f->Set_MouseInteractVT(128);
  EXPECT_TRUE(f->Objekteselektieren1->isChecked());
  f->Set_MouseInteractVT(0);
  EXPECT_FALSE(f->Objekteselektierbar1->isChecked());
  EXPECT_TRUE(Dialogs().Requests().empty());
}

TEST_F(MainWindow, CaptureSetupEntersCaptureModeOnItsThirdTick) {
  // The /C argument sets snap, which the setup window asks for through its callback before it
  // enters capture mode.
  auto f = NewForm({"/C"});
  ASSERT_TRUE(f->snap);
  TSetup_Form setup;
  setup.TrayAvailable = [] { return true; };
  setup.SnapWanted = [&] { return f->snap; };
  int entered = 0;
  // Counts the calls and then does what the real button does, so both the moment and the effect
  // can be checked.
  setup.EnterCaptureMode = [&] { ++entered; f->Capture_ButtonClick(); };
  f->show();
  setup.show();
  setup.StartTimer(true);  // as the first activation starts it
  setup.Timer1->Fire();
  setup.Timer1->Fire();
  EXPECT_EQ(entered, 0);
  setup.Timer1->Fire();
  EXPECT_EQ(entered, 1);
  // In capture mode both the setup window and the editor disappear.
  EXPECT_FALSE(setup.isVisible());
  EXPECT_TRUE(f->factive);
  EXPECT_FALSE(f->isVisible());
}

TEST_F(MainWindow, WithoutATrayCaptureModeLeavesTheEditorVisible) {
  auto f = NewForm({"/C"});
  TSetup_Form setup;
  // The only difference from the test before is the missing tray: with snap still wanted, three
  // ticks must neither start capture mode nor hide the editor.
  setup.TrayAvailable = [] { return false; };
  setup.SnapWanted = [&] { return f->snap; };
  setup.EnterCaptureMode = [&] { f->Capture_ButtonClick(); };
  f->show();
  for (int i = 0; i < 3; ++i) setup.Timer1->Fire();
  EXPECT_FALSE(f->factive);
  EXPECT_TRUE(f->isVisible());
}

TEST_F(MainWindow, SplashAdvancesAndClosesItself) {
  TAboutForm about;
  about.show();
  about.Timer2->SetEnabled(false);  // driven by hand below
  int ticks = 0;
  // After 19 ticks the bar stands at 95, still below 96, and the twentieth brings it to 100. The
  // limit of 100 ticks ends the loop if the bar stops moving.
  while (about.ProgressBar1->Position() < 96 && ticks < 100) {
    about.Timer2->Fire();
    ++ticks;
  }
  EXPECT_EQ(ticks, 20);  // from 0 in steps of 5: about ten seconds
  // The full bar only starts the closing timer; it is that timer's tick that hides the window and
  // sets the bar back to 0 for the next showing.
  EXPECT_TRUE(about.Timer1->Enabled());
  about.Timer1->Fire();
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.ProgressBar1->Position(), 0);
}

TEST_F(MainWindow, DesktopShortcutFollowsTheLinkSetting) {
  const QString entry = qEnvironmentVariable("XDG_DATA_HOME") + "/applications/Mervalo7" + views::PlatformSuffix() + ".desktop";
  // The form is built first and lives to the end of the expression, so the file is looked for
  // after the constructor has had its chance to write it.
  EXPECT_FALSE(NewForm() && QFileInfo::exists(entry));  // no launcher installed: no entry
  QFile launcher(ProgramDir() + "Mervalo");
  ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
  launcher.write("#!/bin/sh\n");
  launcher.close();
  // The execute permission is added because a freshly written file does not have it.
  launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner);
  auto f = NewForm();
  QFile written(entry);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The entry starts the launcher and hands it the pictures opened with it.
  EXPECT_TRUE(written.readAll().contains("\nExec=" + ProgramDir().toUtf8() + "Mervalo %F\n"));
  // setChecked does not run the click handler, so it is called by hand to remove the entry.
  f->ProgrammLink->setChecked(false);
  f->ProgrammLinkClick();
  EXPECT_FALSE(QFileInfo::exists(entry));
}

}  // namespace

namespace {

TEST_F(MainWindow, VersionFileNeedsADownloadServer) {
  auto f = NewForm();
  EXPECT_TRUE(f->DownloadServer.isEmpty());
  EXPECT_FALSE(f->FetchVersionFile());
  f->DownloadServer = "ftp://example.invalid/";
  // A refused address must fail quietly: no version file is left behind and no message appears.
  EXPECT_FALSE(f->FetchVersionFile());  // only web addresses are fetched
  EXPECT_FALSE(QFileInfo::exists(ProgramDir() + "mervalo.txt"));
  EXPECT_TRUE(Dialogs().Requests().empty());
}

}  // namespace

namespace {

// Waits (at most two seconds) until the window's frame has its top-left corner at p.
bool arrivesAt(QWidget* w, QPoint p) {
  // One hundred rounds of 20 ms make the two seconds. The loop also ends when the time is up, so
  // the position is compared once more for the result.
  for (int i = 0; i < 100 && w->frameGeometry().topLeft() != p; ++i) mvtest::ProcessEvents(20);
  return w->frameGeometry().topLeft() == p;
}

TEST_F(MainWindow, WindowPushedIntoTheCornerGoesBackToItsStoredPlace) {
  // The test screen is 800 x 800 and the window at least 910 wide: the
  // stored width is the smallest one, so that it is kept as stored. Top and
  // left are the frame's, and the frame fits the screen's height.
  WriteIni("[Main]\nForm_Top=50\nForm_Left=70\nForm_Height=740\nForm_Width=910\n[Ver]\nVersion=7.09.00\n");
  // The settings must be on disk by now, because the stored place is read while the form is built.
  auto f = NewForm();
  f->show();
  ASSERT_TRUE(arrivesAt(f.get(), QPoint(70, 50)));
  f->move(0, 0);  // what a desktop does to a window it cannot place: its frame in the corner
  EXPECT_TRUE(arrivesAt(f.get(), QPoint(70, 50))) << "still at " << f->x() << "," << f->y();
  // The size is checked too, since moving the window back must not change the stored 910 x 740.
  EXPECT_EQ(f->geometry().size(), QSize(910, 740));
  mvtest::ProcessEvents(400);
  EXPECT_FALSE(f->ResizeTimer->Enabled()) << "a one-shot: it stops once the window is back";
  // A place of the user's choosing stays, and is what the settings keep.
  f->move(200, 150);
  // Long enough for a correction to happen if one were still pending; the new place has to survive
  // it.
  mvtest::ProcessEvents(400);
  // The frame's corner is kept before closing, as this is what the settings store, not the corner
  // of the client area.
  const QRect chosen = f->frameGeometry();
  EXPECT_EQ(f->pos(), QPoint(200, 150));
  // Set before closing, as the settings are expected to be written only by a window that has been
  // active.
  FirstActivationDone = true;
  f->close();
  vcl::TIniFile ini(IniFile());
  EXPECT_EQ(ini.ReadInteger("Main", "Form_Left", -1), chosen.left());
  EXPECT_EQ(ini.ReadInteger("Main", "Form_Top", -1), chosen.top());
}

TEST_F(MainWindow, AWindowStoredInTheCornerStaysThere) {
  // Here the corner is the stored place itself, so a move to 0, 0 must not be taken for a push by
  // the desktop.
  WriteIni("[Main]\nForm_Top=0\nForm_Left=0\nForm_Height=740\nForm_Width=980\n[Ver]\nVersion=7.09.00\n");
  auto f = NewForm();
  f->show();
  f->move(0, 0);
  mvtest::ProcessEvents(400);
  EXPECT_EQ(f->pos(), QPoint(0, 0));
}

TEST_F(MainWindow, ShiftEndsASelectionMove) {
  auto f = NewForm();
  f->show();
  f->selection_move = true;
  // The arrow key would normally continue the move; the shift modifier alone has to end it.
  Key(f->MdiArea, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_FALSE(f->selection_move);
}

}  // namespace

namespace {

TEST_F(MainWindow, FrameMenuCommands) {
  auto f = NewForm();
  // The settings dialog is a global that the menu commands use, so the test has to create it
  // before triggering them.
  Properties_Form = new TProperties_Form;
  f->UndoLimit2->trigger();
  EXPECT_EQ(f->hhTopic, "standardeinstellungen.htm");
  // Each command opens the same dialog on its own page, so the page index tells which command has
  // run.
  EXPECT_EQ(Properties_Form->PageControl1->ActivePageIndex(), 0);
  EXPECT_TRUE(Properties_Form->isVisible());
  f->CursoralsKreuz2->trigger();
  EXPECT_EQ(Properties_Form->PageControl1->ActivePageIndex(), 1);
  f->CursorKoordanzeigen2->trigger();
  EXPECT_EQ(f->hhTopic, "zeige-koordinaten.htm");
  EXPECT_TRUE(f->CursorKoordanzeigen2->isChecked());
  delete Properties_Form;
  // The pointer is cleared after the delete, so that closing the form and later tests do not meet
  // a deleted dialog.
  Properties_Form = nullptr;
  f->show();
  FirstActivationDone = true;
  f->Exit2->trigger();
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(FirstLine(), "[Main]");
}

}  // namespace

namespace {

TEST_F(MainWindow, ToolbarMenuItemsShowAndHideTheirBars) {
  auto f = NewForm();
  f->show();
  // Bar and tick are both switched on first, so that the trigger starts from a known, matching
  // state.
  f->Filter_AdvToolBar->show();
  f->Filtertoolbar1->setChecked(true);
  f->Filtertoolbar1->trigger();
  EXPECT_FALSE(f->Filtertoolbar1->isChecked());
  EXPECT_FALSE(f->Filter_AdvToolBar->isVisible());
  f->Filtertoolbar1->trigger();
  EXPECT_TRUE(f->Filter_AdvToolBar->isVisible());
  f->Symbolleistenfixieren1->setChecked(false);
  // trigger flips the tick before the handler runs, so the bars are fixed according to the new
  // state.
  f->Symbolleistenfixieren1->trigger();
  EXPECT_TRUE(f->Symbolleistenfixieren1->isChecked());
  EXPECT_FALSE(f->Zoom_AdvToolBar->isMovable());
  f->MervaloLight->trigger();  // no document: light mode stays off
  EXPECT_FALSE(f->MervaloLight->isChecked());
}

}  // namespace

namespace {

TEST_F(MainWindow, AboutWindowWarnsOfASmallScreenOncePerRun) {
  auto f = NewForm();
  AboutForm = new TAboutForm;
  f->warnung = false;
  // What is warned of depends on the machine that runs the test, so the expected number, from 0 to
  // 2, is worked out here from its screen width and memory.
  const bool small = QGuiApplication::primaryScreen()->size().width() < 1024;
  const bool littleMemory = platform::TotalMemory() <= 9ull * 1024 * 1024 * 1024;
  Dialogs().AnswerAllWith(vcl::mrOk);
  f->About1->trigger();
  EXPECT_TRUE(AboutForm->isVisible());
  // This count is the measure for the rest: the same menu item must add nothing to it, while the
  // other one must bring it to exactly twice the number.
  const int first = int(Dialogs().Requests().size());
  EXPECT_EQ(first, int(small) + int(littleMemory));
  if (small) EXPECT_EQ(Dialogs().Texts().first(), mytools::LoadResText(10488));
  f->About1->trigger();
  EXPECT_EQ(int(Dialogs().Requests().size()), first);  // not again
  EXPECT_TRUE(f->warnung);
  // The other "Info.." shows the same window, its splash progress stopped,
  // and says the words again.
  AboutForm->hide();
  // The splash parts are switched on again by hand; otherwise their being off afterwards would
  // prove nothing.
  AboutForm->ProgressBar1->show();
  AboutForm->Timer2->SetEnabled(true);
  auto* about = f->findChild<QAction*>(QStringLiteral("About"));
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(about->isEnabled());
  about->trigger();
  EXPECT_TRUE(AboutForm->isVisible());
  EXPECT_FALSE(AboutForm->ProgressBar1->isVisibleTo(AboutForm));
  EXPECT_FALSE(AboutForm->Timer2->Enabled());
  EXPECT_EQ(int(Dialogs().Requests().size()), 2 * first);
  // The window is a global that this test created, so it is deleted here and the pointer cleared
  // for the tests that follow.
  delete AboutForm;
  AboutForm = nullptr;
}

}  // namespace

namespace {

TEST(StyleColours, LightColoursAreDarkenedAStep) {
  struct Case { QColor in; double lightness; };
  // Lightness is (max + min) / 2: the first colour has 382 / 510 = 0.749 and drops by 0.1 to
  // 0.649. The grey, at 0.698, lies just under the limit of 0.7 and stays, as does the blue at
  // 0.431.
  for (const Case& c : {Case{QColor(255, 127, 127), 0.649}, Case{QColor(178, 178, 178), 0.698},
                        Case{QColor(20, 40, 200), 0.431}}) {
    const QColor out = vcl::ToQColor(app::DarkenStyleColor(vcl::FromQColor(c.in)));
    EXPECT_NEAR(out.lightnessF(), c.lightness, 0.01) << c.in.name().toStdString();
    // A darkened colour must keep its hue, within the rounding to whole channel values; a colour
    // under the limit must come back exactly as it was.
    if (c.in.lightnessF() > 0.7) EXPECT_NEAR(out.hslHueF(), c.in.hslHueF(), 0.01);
    else EXPECT_EQ(out, c.in);
  }
}

}  // namespace
