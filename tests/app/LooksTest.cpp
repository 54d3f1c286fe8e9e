// The main window's looks: the four form colours of the plain style, the
// own look read from cfg, the customiser reached from the View menu, and
// the moments the tool-bar layout is stored at close.
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

#include "MainWindowTestSupport.h"
#include "vcl/IniFiles.h"
#include "vcl/Themes.h"
#include "views/Customizer_Unit.h"

namespace {

class Looks : public mvtest::ShellTest {
protected:
  void TearDown() override {
    StyleName = "Windows";
    vcl::TStyleManager::TrySetStyle("Windows");
    ShellTest::TearDown();
  }
};

TEST_F(Looks, ThePlainStyleGivesTheFormsTheLooksBackground) {
  auto f = std::make_unique<TForm1>();
  StyleName = "Windows";
  for (int look : {3, 12}) {
    SCOPED_TRACE(look);
    f->Style_MenuItemClick(f->Style2Items[look]);
    const vcl::TColor dock = app::ToolBarLookColours(look).dock;
    EXPECT_EQ(StyleColors.WindowColor, dock);
    EXPECT_EQ(StyleColors.PageColor, dock);
    EXPECT_EQ(StyleColors.GradientBase, dock);
    EXPECT_EQ(StyleColors.GradientEnd, dock);
  }
  // An unknown style name ends as the plain look.
  StyleName = "No such style";
  f->Carbon1Click(f.get());
  EXPECT_EQ(StyleName, "Windows");
  EXPECT_TRUE(f->Windows1->isChecked());
}

TEST_F(Looks, TheOwnLookIsReadFromCfgAndABadFileIsToldOnce) {
  auto f = std::make_unique<TForm1>();
  StyleName = "Windows";
  QDir().mkpath(f->CfgFolder());
  looks::TToolbarLook own;
  own.PanelColor = 0x00FF80;
  own.Hot.Color = 0x1020FF;
  ASSERT_TRUE(looks::SaveToolbarLook(f->CfgFolder() + "Mervalotmp.sty", own));
  SavedToolBarLook = 8;
  f->Style_MenuItemClick(f.get());
  EXPECT_TRUE(f->Custom_MenuItem->isChecked());
  EXPECT_EQ(f->currentLookColours().dock, 0x00FF80u);
  EXPECT_EQ(f->currentLookColours().hot, 0x1020FFu);
  EXPECT_EQ(StyleColors.WindowColor, 0x00FF80u);
  EXPECT_TRUE(Dialogs().Requests().empty());

  QFile bad(f->CfgFolder() + "Mervalotmp.mty");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("no look at all");
  bad.close();
  Dialogs().AnswerAllWith(vcl::mrOk);
  f->Style_MenuItemClick(f.get());
  f->Style_MenuItemClick(f.get());
  EXPECT_EQ(Dialogs().Texts().count("Fehler ! Mervalo neu starten."), 1);
  EXPECT_EQ(f->currentLookColours().dock, 0x00FF80u) << "the readable half stays";
}

TEST_F(Looks, TheViewMenuOpensTheCustomiserOnlyWithThePlainStyle) {
  auto f = std::make_unique<TForm1>();
  StyleName = "Windows";
  f->SetForm_Style();
  ASSERT_TRUE(f->Customize_Toolbarstyle->isEnabled());
  QString opened;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    if (auto* c = qobject_cast<TCustomizer_Form*>(rq.dialog)) opened = c->windowTitle();
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  f->Customize_Toolbarstyle->trigger();
  EXPECT_EQ(opened, "Toolbar Anpassung");
  StyleName = "Glow";
  f->SetForm_Style();
  EXPECT_FALSE(f->Customize_Toolbarstyle->isEnabled());
}

// The buttons the option menu hid come back hidden at the next start, and
// the browser's and print preview's sections survive the main window's save.
TEST_F(Looks, ClosingStoresTheLayoutOnlyAfterTheOptionMenuWasUsed) {
  WriteIni("[Ver]\nVersion=7.09.00\n");
  const QString layout = ProgramDir() + "MVToolBar.ini";
  QString hiddenName;
  {
    auto f = std::make_unique<TForm1>();
    f->show();
    FirstActivationDone = true;
    EXPECT_TRUE(f->FormCloseQuery());
    EXPECT_FALSE(QFileInfo::exists(layout));
    {
      vcl::TIniFile others(layout);
      others.WriteString("TN_Top", "Layout", "AAAA");
      others.WriteString("Pr_Top", "Layout", "BBBB");
    }
    // "Add or Remove Buttons": hiding a button of the file bar marks the menu as used.
    const QList<QAction*> items = f->ToolbarOptionActions(f->Datei_AdvToolBar);
    ASSERT_FALSE(items.isEmpty());
    QAction* firstButton = nullptr;
    for (QAction* a : f->Datei_AdvToolBar->actions())
      if (!a->isSeparator() && !firstButton) firstButton = a;
    items.first()->setChecked(false);
    EXPECT_FALSE(firstButton->isVisible());
    hiddenName = f->Datei_AdvToolBar->widgetForAction(firstButton)->objectName();
    EXPECT_TRUE(f->FormCloseQuery());
    EXPECT_TRUE(QFileInfo::exists(layout));
    qDeleteAll(items);
  }
  const vcl::TIniFile ini(layout);
  EXPECT_EQ(ini.ReadString("Top", "Datei_AdvToolBar.Hidden", ""), hiddenName);
  EXPECT_EQ(ini.ReadString("TN_Top", "Layout", ""), "AAAA");
  EXPECT_EQ(ini.ReadString("Pr_Top", "Layout", ""), "BBBB");

  auto g = std::make_unique<TForm1>();
  g->show();
  g->Load_AdvToolBars();
  int hidden = 0;
  for (QAction* a : g->Datei_AdvToolBar->actions()) {
    if (a->isSeparator()) continue;
    const bool wasHidden = g->Datei_AdvToolBar->widgetForAction(a)->objectName() == hiddenName;
    EXPECT_EQ(a->isVisible(), !wasHidden);
    hidden += wasHidden;
  }
  EXPECT_EQ(hidden, 1);
}

// Each look of the View menu draws the tool bars and menus in its own
// colours; a visual style takes that drawing over.
TEST_F(Looks, EveryLookDrawsTheToolBarsItsOwnWay) {
  auto f = std::make_unique<TForm1>();
  StyleName = "Windows";
  QSet<QString> sheets;
  for (vcl::TMenuItem* item : f->Style2Items) {
    if (item->ImageIndex == 8) continue;
    SCOPED_TRACE(item->text().toStdString());
    f->Style_MenuItemClick(item);
    const QString sheet = f->Datei_AdvToolBar->styleSheet();
    EXPECT_TRUE(sheet.contains(vcl::ToQColor(app::ToolBarLookColours(item->ImageIndex).hot).name()));
    EXPECT_EQ(f->Zoom_AdvToolBar->styleSheet(), sheet);
    EXPECT_FALSE(f->menuBar()->styleSheet().isEmpty());
    sheets.insert(sheet);
  }
  EXPECT_EQ(sheets.size(), f->Style2Items.size() - 1);
  vcl::TMenuItem* glow = nullptr;
  for (auto* a : f->StyleItems)
    if (a->text() == "Glow") glow = a;
  ASSERT_NE(glow, nullptr);
  f->Carbon1Click(glow);
  EXPECT_TRUE(f->Datei_AdvToolBar->styleSheet().isEmpty());
  EXPECT_TRUE(f->menuBar()->styleSheet().isEmpty());
}

}  // namespace
