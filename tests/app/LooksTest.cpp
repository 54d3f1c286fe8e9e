// The main window's looks: the four form colours of the plain style, the
// own look read from cfg, the customiser reached from the View menu, and
// the moments the tool-bar layout is stored at close.
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>

#include "MainWindowTestSupport.h"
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

TEST_F(Looks, ClosingStoresTheLayoutOnlyAfterTheOptionMenuWasUsed) {
  WriteIni("[Ver]\nVersion=7.09.00\n");
  const QString layout = ProgramDir() + "MVToolBar.ini";
  {
    auto f = std::make_unique<TForm1>();
    f->show();
    FirstActivationDone = true;
    EXPECT_TRUE(f->FormCloseQuery());
    EXPECT_FALSE(QFileInfo::exists(layout));
    // "Add or Remove Buttons": hiding a button of the file bar marks the menu as used.
    const QList<QAction*> items = f->ToolbarOptionActions(f->Datei_AdvToolBar);
    ASSERT_FALSE(items.isEmpty());
    QAction* firstButton = nullptr;
    for (QAction* a : f->Datei_AdvToolBar->actions())
      if (!a->isSeparator() && !firstButton) firstButton = a;
    items.first()->setChecked(false);
    EXPECT_FALSE(firstButton->isVisible());
    EXPECT_TRUE(f->FormCloseQuery());
    EXPECT_TRUE(QFileInfo::exists(layout));
    qDeleteAll(items);
  }
}

}  // namespace
