// The main window's menus and tool bars, walked through the rows they are
// built from: texts in both languages, commands not built yet, the window
// menu's document list and the tool-bar icons.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMenu>
#include <QToolButton>
#include <memory>
#include <set>
#include <string>

#include "MainWindowTestSupport.h"
#include "app/Childwin.h"
#include "app/CommandTable.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "mytools/StringTable.h"

namespace {

using commands::TCommandRow;

// Checks the live main window against the rows of MainCommandTable(). The fixture builds a fresh
// TForm1 for each test, finds controls by the object name a row gives, and compares their texts or
// enabled state with the row's tag, flags and rules. Language and icon settings are globals: the
// tests change them through the form's own handlers or directly, and TearDown puts the language
// and the icon colour back. Documents come from NewDoc, which hands them to the form.
class CommandTable : public mvtest::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    form = std::make_unique<TForm1>();
  }
  void TearDown() override {
    // The flags are cleared while the children still exist, before form.reset() destroys the
    // window that holds them.
    if (form)
      for (TMDIChild* c : form->MDIChildren()) c->Changed = c->pdfsave = false;
    form.reset();
    // These globals outlive the form, so a test that ended in English or with coloured icons would
    // otherwise pass that state on to the next one.
    LangOffset = app::kGermanOffset;
    ColorIcons = false;
    ShellTest::TearDown();
  }
  // The picture is set before the form adopts the child, so the window rules meet a document that
  // already has its 40 x 30 pixels.
  TMDIChild* NewDoc(const QString& caption) {
    auto* c = new TMDIChild();
    c->SetCaption(caption);
    c->SetPicture(TIEBitmap(40, 30));
    form->AdoptMDIChild(c);
    return c;
  }
  // Looks the control up by its Qt object name; the result is null when the form has no child of
  // that name.
  QObject* Object(const TCommandRow& r) const { return form->findChild<QObject*>(QString::fromLatin1(r.name)); }
  // The caller adds the language offset to the number beforehand; one text resource holds both the
  // caption and the hint, and SplitText parts them.
  static QString Caption(int text) {
    QString c, h;
    app::SplitText(mytools::LoadResText(text), c, h);
    return c;
  }
  static QString Hint(int text) {
    QString c, h;
    app::SplitText(mytools::LoadResText(text), c, h);
    return h;
  }
  // What the user reads on the row's control in the language of offset.
  void ExpectTexts(int offset) {
    for (const TCommandRow& r : commands::MainCommandTable()) {
      // Separators have no name and rows with a tag of 0 or below have no text number, so neither
      // can be compared.
      if (r.tag <= 0 || !r.name) continue;
      SCOPED_TRACE(r.name);
      QObject* o = Object(r);
      ASSERT_NE(o, nullptr);
      // The control keeps the bare row tag in both languages; the offset is added only for looking
      // up the text.
      EXPECT_EQ(vcl::TagOf(o), r.tag);
      const QString caption = Caption(r.tag + offset), hint = Hint(r.tag + offset);
      // The order of the casts matters: QToolButton is itself a QAbstractButton, so it has to be
      // tried first to get the tool-tip check.
      if (auto* m = qobject_cast<QMenu*>(o)) {
        EXPECT_EQ(m->title(), caption);
      } else if (auto* a = qobject_cast<QAction*>(o)) {
        EXPECT_EQ(a->text(), caption);
      } else if (auto* b = qobject_cast<QToolButton*>(o)) {
        if (!hint.isEmpty()) {
          EXPECT_EQ(b->toolTip(), hint);
        }
        // Buttons with tags 436 to 439 show a value instead of their caption, so only their tool
        // tip is compared.
        const bool showsValue = r.tag >= 436 && r.tag <= 439;
        if (!hint.isEmpty() && !caption.isEmpty() && !showsValue) {
          EXPECT_EQ(b->text(), caption);
        }
      } else if (auto* box = qobject_cast<QAbstractButton*>(o)) {
        EXPECT_EQ(box->text(), caption);
      }
    }
  }
  std::unique_ptr<TForm1> form;
};

TEST_F(CommandTable, RowsAreNamedOnceAndEveryShownTextHasBothLanguages) {
  std::set<std::string> names;
  for (const TCommandRow& r : commands::MainCommandTable()) {
    // A row without a name must be a separator; leaving the loop body here also keeps the null
    // pointer out of std::string.
    if (!r.name) {
      EXPECT_EQ(r.kind, commands::kSeparator);
      continue;
    }
    SCOPED_TRACE(r.name);
    // insert() reports false for a name met before. The same set then answers the parent check,
    // which works because the rows are walked in table order.
    EXPECT_TRUE(names.insert(r.name).second);
    // A parent is built before the rows it holds.
    if (r.parent) {
      EXPECT_TRUE(names.count(r.parent)) << r.parent;
    }
    const bool showsText = (r.caption && *r.caption) || (r.hint && *r.hint);
    // A row that shows a caption or hint needs a text number to be translatable, unless cfNoText
    // exempts it.
    if (showsText && !(r.flags & commands::cfNoText)) {
      EXPECT_GT(r.tag, 0);
    }
    if (r.tag > 0) {
      EXPECT_TRUE(mytools::HasResText(r.tag));
      EXPECT_TRUE(mytools::HasResText(r.tag + app::kGermanOffset));
    }
  }
}

TEST_F(CommandTable, EveryTextOfTheRowsFollowsTheLanguageMenu) {
  form->Englisch1Click();
  ASSERT_EQ(LangOffset, 0);
  ExpectTexts(0);
  // ExpectTexts takes its expected values from the string table too, so a few literal texts pin
  // down that the table itself holds the right language.
  EXPECT_EQ(form->datei2->title(), "&File");
  EXPECT_EQ(form->findChild<QToolButton*>("New_AdvGlowButton")->toolTip(), "New picture");
  form->Deutsch1Click();
  ExpectTexts(app::kGermanOffset);
  EXPECT_EQ(form->datei2->title(), "&Datei");
}

TEST_F(CommandTable, WindowMenuListsOnlyDocumentsInEitherLanguage) {
  // Enough documents that their numbers reach Tags that are texts (12, 19).
  QStringList captions;
  for (int i = 0; i < 16; ++i) {
    captions << QStringLiteral("/p/pic%1.png").arg(i);
    NewDoc(captions.last());
  }
  for (bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "German");
    if (english) form->Englisch1Click();
    else form->Deutsch1Click();
    const QList<QAction*> items = form->Window_Menu->actions();
    // Four commands and a separator come first, so 16 documents give 21 items and the list begins
    // at index 5. The second round also shows that a language change does not append the documents
    // again.
    ASSERT_EQ(items.size(), 5 + captions.size());
    EXPECT_TRUE(items[4]->isSeparator());
    QStringList listed;
    for (int i = 5; i < items.size(); ++i) listed << items[i]->text();
    EXPECT_EQ(listed, captions);
    EXPECT_EQ(form->Cascade1->text(), english ? "Cascade" : "Kaskade");
    EXPECT_EQ(form->Window_Menu->title(), english ? "&Window" : "&Fenster");
  }
}

// A plug-in item's Tag is its index in the list, which is no text number.
TEST_F(CommandTable, PluginItemsKeepTheirNamesInEitherLanguage) {
  QStringList lines, names;
  // The 24 items get the indexes 0 to 23, all under the one category "Cat", so the names can be
  // compared as a single ordered list.
  for (int i = 0; i < 24; ++i) {
    names << QStringLiteral("Filter %1").arg(i);
    lines << QStringLiteral("Cat|") + names.last();
  }
  form->BuildPluginMenu(lines);
  for (bool english : {true, false}) {
    if (english) form->Englisch1Click();
    else form->Deutsch1Click();
    QStringList listed;
    for (QMenu* cat : form->PS_Plugin_Menu->findChildren<QMenu*>())
      for (QAction* a : cat->actions()) listed << a->text();
    EXPECT_EQ(listed, names) << (english ? "English" : "German");
  }
}

TEST_F(CommandTable, CommandsNotBuiltStayDisabledWhateverEnablesThem) {
  int notBuilt = 0;
  // The same walk runs at three moments, and the label names the moment in a failure message.
  auto expectRows = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const TCommandRow& r : commands::MainCommandTable()) {
      if (!r.IsCommand() || r.Built()) continue;
      QObject* o = Object(r);
      ASSERT_NE(o, nullptr) << r.name;
      if (auto* a = qobject_cast<QAction*>(o)) {
        EXPECT_FALSE(a->isEnabled()) << r.name;
      } else if (auto* w = qobject_cast<QWidget*>(o)) {
        EXPECT_FALSE(w->isEnabled()) << r.name;
      }
    }
  };
  for (const TCommandRow& r : commands::MainCommandTable())
    if (r.IsCommand() && !r.Built()) ++notBuilt;
  // Without at least one such row the walks would check nothing and still pass.
  EXPECT_GT(notBuilt, 0);
  expectRows("at start");
  NewDoc("/p/a.png");
  expectRows("with a document");
  // Rules and commands that enable them by name find them held.
  for (const char* name : {"Druckvorschau1", "GMaps_AdvGlowButton", "selektionalsEbene2"})
    form->SetDocControlEnabled(name, true);
  form->copyreg = true;
  form->copy_ok(true);
  expectRows("after enabling them");
  EXPECT_FALSE(form->findChild<QAction*>("Druckvorschau1")->isEnabled());
  EXPECT_EQ(form->findChild<QAction*>("Print1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
}

TEST_F(CommandTable, DocumentRulesOfTheRowsFollowTheFirstAndLastDocument) {
  auto enabled = [](QObject* o) {
    // A menu is asked through the action that stands for it in its parent; QMenu is also a
    // QWidget, so this cast has to come before the last one.
    if (auto* m = qobject_cast<QMenu*>(o)) return m->menuAction()->isEnabled();
    if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
    return qobject_cast<QWidget*>(o)->isEnabled();
  };
  TMDIChild* doc = NewDoc("/p/a.png");
  for (const TCommandRow& r : commands::MainCommandTable()) {
    // The EXIF controls follow the picture's data (this one has none).
    if (r.Built() && (r.rules & docstate::dcEnable)) {
      // Rows not built are left out above because they stay disabled anyway. For the rest the
      // expected value is true, or false when dcExifOnly is set.
      EXPECT_EQ(enabled(Object(r)), !(r.rules & docstate::dcExifOnly)) << r.name;
    }
  }
  doc->close();
  // No event loop runs here, so a deletion posted by close() is carried out by hand before the
  // form is asked whether it still has a document.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(form->HasDocument());
  for (const TCommandRow& r : commands::MainCommandTable()) {
    // Built() needs no check this time: a command that is not built is expected to be disabled as
    // well.
    if (r.rules & docstate::dcDisable) {
      EXPECT_FALSE(enabled(Object(r))) << r.name;
    }
  }
}

// Grey icons are grey in every pixel; coloured ones have a pixel that is not.
bool AllGrey(const QPixmap& p) {
  const QImage img = p.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      // Fully transparent pixels are skipped since their colour cannot be seen; a visible (90, 90,
      // 91) is enough to return false.
      if (qAlpha(c) > 0 && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))) return false;
    }
  // An empty or wholly transparent picture also ends here as grey, so callers need to rule out a
  // missing icon themselves.
  return true;
}

TEST_F(CommandTable, ToolBarIconsTakeTheSetsSizeAndColour) {
  auto* save = form->findChild<QToolButton*>("Save_AdvGlowButton");
  auto* undo = form->findChild<QToolButton*>("Undo_AdvGlowButton");
  ASSERT_TRUE(save && undo);
  auto* move = form->findChild<QToolButton*>("Move_AdvGlowButton");
  ASSERT_NE(move, nullptr);
  // Both big sets set: the very big one wins.
  struct Case { bool big, veryBig, colour; int px, pitch, minHeight, containerH; };
  // The sets run grey, coloured, grey, so the last case also shows that colour does not stick once
  // it is switched off.
  for (const Case& c : {Case{false, false, false, 16, 22, 710, 390}, Case{true, false, true, 24, 26, 730, 430},
                        Case{true, true, false, 32, 30, 750, 500}}) {
    SCOPED_TRACE(c.px);
    BigIcons = c.big;
    VeryBigIcons = c.veryBig;
    ColorIcons = c.colour;
    // The handler reads the three globals, so they have to be set before it is called.
    form->BigIcons_AdvToolBarButtonClick();
    EXPECT_EQ(form->minimumHeight(), c.minHeight);
    EXPECT_EQ(form->Werkzeug_Container->minimumHeight(), c.containerH);
    // The pitch counts one pixel more than the button's height: a pitch of 22 means a button 21
    // pixels high.
    EXPECT_EQ(move->height() + 1, c.pitch);
    for (QToolButton* b : {save, undo}) {
      ASSERT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
      EXPECT_EQ(b->iconSize(), QSize(c.px, c.px));
      EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
      const QPixmap normal = b->icon().pixmap(QSize(c.px, c.px), QIcon::Normal);
      EXPECT_EQ(normal.size(), QSize(c.px, c.px));
      // For the 24 pixel set this demands at least one coloured pixel, for the 16 and 32 pixel
      // sets none.
      EXPECT_EQ(AllGrey(normal), !c.colour);
      // Under the mouse the colours show.
      EXPECT_FALSE(AllGrey(b->icon().pixmap(QSize(c.px, c.px), QIcon::Active)));
    }
  }
  // A button without an icon row shows its caption.
  auto* plain = form->findChild<QToolButton*>("Size_AdvGlowButton");
  EXPECT_TRUE(plain->icon().isNull());
  EXPECT_NE(plain->toolButtonStyle(), Qt::ToolButtonIconOnly);
  // Menu items show their icons in colour.
  EXPECT_FALSE(AllGrey(form->findChild<QAction*>("Speichern1")->icon().pixmap(16, 16)));
}

}  // namespace
