// The language system on the real main window and its long-lived windows.
#include <QApplication>
#include <QFile>

#include "MainWindowTestSupport.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/MainWindow_start.h"
#include "layers/Layer_option_Unit.h"
#include "vcl/Controls.h"

namespace {

class LanguageOnMainWindow : public mvtest::ShellTest {};

// Every Tag that binds a control of the windows that exist to a text has an
// English and a German text.
TEST_F(LanguageOnMainWindow, EveryTaggedControlOfEveryWindowHasBothTexts) {
  Dialogs().AnswerAllWith(vcl::mrOk);
  QList<app::TMissingText> missing;
  int windows = 0;
  app::MervaloMain({"RunOK"}, {[&](TForm1& f) {
                     const QWidgetList all = app::ApplicationWindows(&f);
                     windows = all.size();
                     missing = app::MissingTexts(all);
                     return 0;
                   }});
  EXPECT_GT(windows, 20);
  for (const auto& m : missing)
    ADD_FAILURE() << m.window.toStdString() << "." << m.component.toStdString() << " Tag " << m.tag
                  << (m.english ? "" : " (no English)") << (m.german ? "" : " (no German)");
}

// The language chosen in the menu is still chosen after the next start.
TEST_F(LanguageOnMainWindow, ChoiceSurvivesARestart) {
  Dialogs().AnswerAllWith(vcl::mrOk);
  QString captionEnglish;
  app::MervaloMain({"RunOK"}, {[&](TForm1& f) {
                     for (int i = 0; i < 50 && !FirstActivationDone; ++i) mvtest::ProcessEvents(5);
                     f.Englisch1Click();
                     EXPECT_EQ(LangOffset, 0);
                     captionEnglish = f.Toolbars2->title();
                     f.close();
                     return 0;
                   }});
  LangOffset = 10000;
  FirstActivationDone = false;
  app::MervaloMain({"RunOK"}, {[&](TForm1& f) {
                     for (int i = 0; i < 50 && !FirstActivationDone; ++i) mvtest::ProcessEvents(5);
                     EXPECT_EQ(LangOffset, 0);
                     EXPECT_FALSE(f.german);
                     EXPECT_EQ(f.Toolbars2->title(), captionEnglish);
                     f.Deutsch1Click();
                     EXPECT_EQ(LangOffset, 10000);
                     EXPECT_NE(f.Toolbars2->title(), captionEnglish);
                     f.close();
                     return 0;
                   }});
}

// Without a visual style the language walk paints panels in the tool-bar
// look's dock colour and glow buttons in its faces.
TEST_F(LanguageOnMainWindow, PanelsAndGlowButtonsTakeTheToolBarLooksColours) {
  WriteIni("[Main]\n[Ver]\nVersion=7.09.00\n[View]\nStyleName=Windows\n[Toolbar]\nStyle=0\n");
  TForm1 f;
  ASSERT_EQ(StyleName, "Windows");
  auto* panel = new vcl::TPanel(&f);
  for (int look : {0, 15}) {
    SCOPED_TRACE(look);
    ToolBarLook = look;
    f.Set_Akt_Sprache(&f);
    const app::TToolBarLookColours want = app::ToolBarLookColours(look);
    EXPECT_EQ(panel->palette().color(QPalette::Window), vcl::ToQColor(want.dock));
    EXPECT_EQ(f.New_AdvGlowButton->property("Color").toUInt(), want.face);
    EXPECT_EQ(f.New_AdvGlowButton->property("ColorHot").toUInt(), want.hot);
  }
  EXPECT_NE(app::ToolBarLookColours(0).dock, app::ToolBarLookColours(15).dock);
}

// A user language file reaches the layer palette's blend-mode menu.
TEST_F(LanguageOnMainWindow, AUserLanguageFileCaptionsThePalettesBlendMenu) {
  const QString file = TempPath("eigen.mvs");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Mervalo_Sprache]\n704c=Gewoon\n");
  }
  TForm1 f;
  Layer_Option_Form = new TLayer_Option_Form;
  f.german = f.english = false;
  f.sprache = file;
  f.akt_sprache();
  QAction* normal = nullptr;
  for (QAction* a : Layer_Option_Form->Operation_AdvPopupMenu->findChildren<QAction*>())
    if (vcl::TagOf(a) == 704) normal = a;
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->text(), "Gewoon");
  delete Layer_Option_Form;
  Layer_Option_Form = nullptr;
  f.Deutsch1Click();
}

// [ShortCut] Visible is the preference "ShortCut ausblenden": menu captions lose their marks.
TEST_F(LanguageOnMainWindow, ShortCutSettingDecidesWhetherMenuCaptionsShowTheirMarks) {
  struct Case { const char* visible; const char* title; };
  for (const Case& c : {Case{"1", "Sprache"}, Case{"0", "&Sprache"}}) {
    WriteIni(QByteArray("[Main]\n[Ver]\nVersion=7.09.00\n[ShortCut]\nVisible=") + c.visible + "\n");
    TForm1 f;
    f.Deutsch1Click();
    EXPECT_EQ(f.Sprache2->title(), c.title) << c.visible;
  }
  HideShortCuts = false;
}

}  // namespace
