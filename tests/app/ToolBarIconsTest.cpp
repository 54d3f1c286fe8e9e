// The tool bars' pictures: every button of every tool bar of the main window,
// the picture browser and the print window shows its picture at each icon
// size, and no button draws a placeholder caption; the buttons the windows
// share show the same picture; the selection button's picture follows the
// chosen shape.
#include <QDialog>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <map>
#include <set>

#include "MainWindowTestSupport.h"
#include "MenuItemTrigger.h"
#include "PictureChecks.h"
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "browser/thumbnail.h"
#include "print/PrintUnit.h"
#include "vcl/Controls.h"

namespace {

using mvtest::AllGrey, mvtest::Drawn;

// The buttons that show words: a caption the user reads in place of a
// picture (the window's design shows them so, or they show a value or a name).
const std::set<QString> kWordButtons = {
    "TN_onOff_AdvGlowButton", "AdvStyleMenu_Button", "CloseAll_AdvGlowButton", "NoExif_AdvGlowButton",
    "NoIPTC_AdvGlowButton",   "ExifStamp_AdvGlowButton", "AdvColorMenu_Button", "Format_AdvGlowButton",
    "Operation_AdvGlowButton", "PaintMode_AdvGlowButton", "FillMode_AdvGlowButton"};
// The buttons whose caption stays beside their picture: the brush values, the
// wide buttons of the tool column, the browser's view.
const std::set<QString> kCaptionBeside = {
    "Ra_AdvGlowButton",       "Deckung_AdvGlowButton",   "Farbst_AdvGlowButton", "Uebergang_AdvGlowButton",
    "Step_AdvGlowButton",     "Standard_AdvGlowButton",  "QuickMask_AdvGlowButton", "LyrsMove_AdvGlowButton",
    "Style_AdvGlowButton"};

// The icon sets; the tool column's rows (22, 26 and 30 pixels apart) leave
// room for smaller pictures than the tool bars.
struct TIconCase {
  bool big, veryBig, colour;
  int px, columnPx;
};
constexpr TIconCase kCases[] = {
    {false, false, false, 16, 16}, {true, false, true, 24, 20}, {true, true, false, 32, 24}};

QImage Picture(const QToolButton* b, int px) { return b->icon().pixmap(QSize(px, px)).toImage(); }

// What a user or a screen reader meets on one button.
void ExpectShown(const vcl::TAdvGlowButton* b, int px, bool colour) {
  const QString name = b->objectName();
  SCOPED_TRACE(name.toStdString());
  if (kWordButtons.count(name)) {
    EXPECT_NE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Words, not a number or a sign standing in for a picture.
    EXPECT_GE(b->text().count(QRegularExpression(QStringLiteral("[A-Za-zÄÖÜäöüß]"))), 2) << b->text().toStdString();
    return;
  }
  ASSERT_FALSE(b->icon().isNull());
  EXPECT_EQ(b->iconSize(), QSize(px, px));
  const QImage picture = Picture(b, px);
  EXPECT_EQ(picture.size(), QSize(px, px));
  EXPECT_TRUE(Drawn(picture));
  EXPECT_EQ(AllGrey(picture), !colour);
  EXPECT_FALSE(AllGrey(b->icon().pixmap(QSize(px, px), QIcon::Active).toImage())) << "colour under the mouse";
  if (kCaptionBeside.count(name)) {
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    return;
  }
  // The picture alone: its caption is not drawn, and a screen reader hears a name.
  EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
  const QString heard = b->accessibleName();
  EXPECT_FALSE(heard.isEmpty());
  EXPECT_FALSE(QRegularExpression(QStringLiteral("^[0-9<>|.?]*$")).match(heard).hasMatch()) << heard.toStdString();
}

class ToolBarIcons : public mvtest::MainWindowTest<> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    mvtest::PrintIntoPdf(TempPath("druck.pdf"));
    browser->CurrentFolder = TempPath("");
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetPrinterFactory(nullptr);
    BigIcons = true;
    VeryBigIcons = ColorIcons = false;
  }
  void UseSet(const TIconCase& c) {
    BigIcons = c.big;
    VeryBigIcons = c.veryBig;
    ColorIcons = c.colour;
    form->BigIcons_AdvToolBarButtonClick();
  }
  TMDIChild* NewDoc() {
    auto* c = new TMDIChild();
    c->SetCaption("/p/bild.png");
    c->SetPicture(TIEBitmap(40, 30));
    form->AdoptMDIChild(c);
    c->Changed = false;
    return c;
  }
  // The main window's tool bars and its tool column.
  std::vector<vcl::TAdvGlowButton*> MainButtons() const {
    std::vector<vcl::TAdvGlowButton*> out;
    for (QToolBar* t : form->findChildren<QToolBar*>())
      if (t->window() == form.get())
        for (auto* b : t->findChildren<vcl::TAdvGlowButton*>()) out.push_back(b);
    return out;
  }
  // Runs look on a window while the dialog seam shows it; then the user closes it.
  template <class W>
  void WhileShown(std::function<void(W&)> look) {
    Dialogs().Handle([look](const vcl::TDialogRequest& rq) {
      auto* w = qobject_cast<W*>(rq.dialog);
      EXPECT_NE(w, nullptr);
      if (w) {
        w->show();
        look(*w);
        static_cast<QDialog*>(w)->reject();
      }
      return vcl::TDialogAnswer{vcl::mrCancel};
    });
  }
  void ShowBrowser(std::function<void(TThumbnail_form&)> look) {
    WhileShown<TThumbnail_form>([look](TThumbnail_form& b) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !b.Searching(); }, 20000));
      look(b);
    });
    QTest::mouseClick(form->findChild<vcl::TAdvGlowButton*>("Thumbnail_AdvGlowButton"), Qt::LeftButton);
  }
  void ShowPrintWindow(std::function<void(TPrint_form&)> look) {
    WhileShown<TPrint_form>(look);
    mvtest::TriggerEnabledItem(form.get(), "Print1");
  }
};

TEST_F(ToolBarIcons, EveryButtonOfEveryToolBarShowsItsPictureAtEachSizeAndNoPlaceholder) {
  NewDoc();
  for (const TIconCase& c : kCases) {
    SCOPED_TRACE(c.px);
    UseSet(c);
    const std::vector<vcl::TAdvGlowButton*> buttons = MainButtons();
    ASSERT_GT(buttons.size(), 100u);
    for (const vcl::TAdvGlowButton* b : buttons)
      ExpectShown(b, b->parentWidget() == form->Werkzeug_Container ? c.columnPx : c.px, c.colour);
    // The tool column's pictures tell the tools apart.
    std::set<std::vector<uchar>> seen;
    for (auto* b : form->Werkzeug_Container->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
      const QImage p = Picture(b, c.columnPx).convertToFormat(QImage::Format_ARGB32);
      EXPECT_LE(c.columnPx + 4, b->height()) << "the picture fits its row";
      EXPECT_TRUE(seen.insert(std::vector<uchar>(p.constBits(), p.constBits() + p.sizeInBytes())).second)
          << b->objectName().toStdString() << " looks like another tool";
    }
    bool browserSeen = false, printSeen = false;
    ShowBrowser([&](TThumbnail_form& browser) {
      browserSeen = true;
      const auto shown = browser.Top_Toolbar->findChildren<vcl::TAdvGlowButton*>();
      ASSERT_GT(shown.size(), 30);
      for (const vcl::TAdvGlowButton* b : shown) ExpectShown(b, c.px, c.colour);
    });
    // The print window's tool bar has a normal and a big size.
    ShowPrintWindow([&](TPrint_form& print) {
      printSeen = true;
      const auto shown = print.AdvToolBar1->findChildren<vcl::TAdvGlowButton*>();
      ASSERT_EQ(shown.size(), 6);
      for (const vcl::TAdvGlowButton* b : shown) ExpectShown(b, c.px > 16 ? 24 : 16, c.colour);
    });
    EXPECT_TRUE(browserSeen && printSeen);
  }
}

TEST_F(ToolBarIcons, TheWindowsShowTheSamePictureForTheSameCommand) {
  NewDoc();
  UseSet(kCases[0]);
  auto main = [this](const char* name) { return Picture(form->findChild<vcl::TAdvGlowButton*>(name), 16); };
  std::map<std::string, QImage> inBrowser, inPrint;
  ShowBrowser([&](TThumbnail_form& b) {
    for (auto* button : b.Top_Toolbar->findChildren<vcl::TAdvGlowButton*>())
      inBrowser[button->objectName().toStdString()] = Picture(button, 16);
  });
  ShowPrintWindow([&](TPrint_form& p) {
    for (auto* button : p.AdvToolBar1->findChildren<vcl::TAdvGlowButton*>())
      inPrint[button->objectName().toStdString()] = Picture(button, 16);
  });
  const std::pair<const char*, const char*> shared[] = {
      {"Print_AdvGlowButton", "Print_AdvGlowButton"},   {"Banner_AdvGlowButton", "Banner_AdvGlowButton"},
      {"Collage_AdvGlowButton", "TNCollage_AdvGlowButton"}, {"Exif_AdvGlowButton", "Exif_AdvGlowButton"},
      {"IPTC_AdvGlowButton", "Iptc_AdvGlowButton"},     {"GMaps_AdvGlowButton", "GPS_AdvGlowButton"},
      {"PSPlugin_AdvGlowButton", "Plugin_AdvGlowButton"}, {"Video_AdvGlowButton", "Convert_AdvGlowButton"},
      {"Copy_AdvGlowButton", "Copy_AdvGlowButton"}};
  for (const auto& [ours, theirs] : shared) {
    SCOPED_TRACE(ours);
    ASSERT_TRUE(inBrowser.count(theirs));
    EXPECT_TRUE(main(ours) == inBrowser[theirs]);
  }
  EXPECT_TRUE(main("Print_AdvGlowButton") == inPrint["Print_AdvGlowButton"]);
  EXPECT_TRUE(inBrowser["Stop_AdvGlowButton"] == inPrint["Stop_AdvGlowButton"]);
  EXPECT_TRUE(inBrowser["Help_AdvGlowButton"] == inPrint["Help_AdvGlowButton"]);
}

TEST_F(ToolBarIcons, TheSelectionAndLassoButtonsShowTheChosenShape) {
  NewDoc();
  UseSet(kCases[1]);
  auto* select = form->findChild<vcl::TAdvGlowButton*>("Select_AdvGlowButton");
  auto* lasso = form->findChild<vcl::TAdvGlowButton*>("Lasso_AdvGlowButton");
  ASSERT_TRUE(select && lasso);
  std::vector<QImage> shapes{Picture(select, 20)};
  for (const char* item : {"Ellipse2", "Quadrat2", "Kreis2", "Rundeck3"}) {
    mvtest::TriggerEnabledItem(form.get(), item);
    const QImage now = Picture(select, 20);
    for (const QImage& before : shapes) EXPECT_FALSE(now == before) << item;
    shapes.push_back(now);
  }
  mvtest::TriggerEnabledItem(form.get(), "Rechteck2");
  EXPECT_TRUE(Picture(select, 20) == shapes.front());
  EXPECT_EQ(select->toolButtonStyle(), Qt::ToolButtonIconOnly);

  const QImage freehand = Picture(lasso, 20);
  mvtest::TriggerEnabledItem(form.get(), "P2PLasso1");
  EXPECT_FALSE(Picture(lasso, 20) == freehand);
  EXPECT_EQ(lasso->text(), "2") << "the caption stays, only the picture shows";
}

}  // namespace
