/*
 * Checks the language system on small windows built here, without the real main window. A text
 * number, held in a control's Tag, leads to a table text that is split into caption and hint, and
 * a walk over the windows hands both to each control according to its kind. The tests go from the
 * splitting through the walk, the language commands and user files to the stored settings. The
 * language state and the window list reach the code through an environment struct, while the
 * offset, the shortcut switch and the style colours are globals that the fixture resets.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>

#include "MervaloTest.h"
#include "app/Language.h"
#include "mytools/StringTable.h"
#include "vcl/Controls.h"
#include "vcl/IniFiles.h"

namespace {

using namespace vcl;

// Text numbers the tests rely on, with their table texts.
constexpr int kRadius = 436;        // "Radius#set radius for brush,pen ..."
constexpr int kCloneHint = 294;     // "#Clone, also from another picture" (hint only)
constexpr int kPlaceholder = 1099;  // "string"
constexpr int kCursorGroup = 795;   // radio group with four choices
constexpr int kFade = 700;          // German "Ak&tion abschwächen"
constexpr int kApply = 545, kCancel = 537, kLanguage = 19, kGerman = 20, kEnglish = 21, kOwn = 166;
constexpr int kDefaults = 784;      // a window caption

QString En(int n) { return mytools::LoadResText(n); }
// A German text lies kGermanOffset above its English twin, so with an offset of 10000 text 436 has
// its German form at 10436.
QString De(int n) { return mytools::LoadResText(n + app::kGermanOffset); }
// Expected captions are taken from the table and not spelled out, so most checks hold when a text
// is reworded. The splitting they rely on has a test of its own.
QString Cap(int n, bool german) {
  QString c, h;
  app::SplitText(german ? De(n) : En(n), c, h);
  return c;
}
// For a text without a '#' this is the whole text, the same as the caption.
QString Hint(int n, bool german) {
  QString c, h;
  app::SplitText(german ? De(n) : En(n), c, h);
  return h;
}

template <typename T>
T* Tagged(T* o, int tag, const QString& name = QString()) {
  vcl::SetTag(o, tag);
  if (!name.isEmpty()) o->setObjectName(name);
  return o;
}

// A label whose caption refuses every text: stands for a control that fails.
class TBrokenLabel : public TLabel {
public:
  using TLabel::TLabel;
  // A caption passed to the constructor still gets in, because a base constructor never reaches
  // the override of a derived class. Only later calls throw.
  void SetCaption(const QString&) override { throw std::runtime_error("cannot take a text"); }
};

// A main window with the language menu and a tool bar, and one dialog, as the
// program has them.
struct TestWindows {
  // The two windows own their controls through Qt's parent links, so the plain pointers below are
  // valid only as long as these live.
  std::unique_ptr<QMainWindow> main{new QMainWindow};
  std::unique_ptr<QDialog> dialog{new QDialog};
  app::LanguageState state;
  app::TLanguageEnv env;
  QMenu* sprache = nullptr;
  TMenuItem *deutsch = nullptr, *englisch = nullptr, *eigene = nullptr, *fade = nullptr;
  TLabel *mainLabel = nullptr, *dialogLabel = nullptr;
  TAdvGlowButton *ok = nullptr, *cancel = nullptr;
  QAction* toolAction = nullptr;

  TestWindows() {
    main->setObjectName("Form1");
    dialog->setObjectName("Properties_Form");
    // The window's own Tag binds its title, just as a control's Tag binds its caption.
    Tagged(dialog.get(), kDefaults);
    dialog->setWindowTitle("Voreinstellungen");
    sprache = Tagged(main->menuBar()->addMenu("Sprache"), kLanguage, "Sprache2");
    deutsch = Tagged(new TMenuItem(main.get(), "Deutsch"), kGerman, "Deutsch2");
    englisch = Tagged(new TMenuItem(main.get(), "Englisch"), kEnglish, "Englisch2");
    eigene = Tagged(new TMenuItem(main.get(), "Auswahl"), kOwn, "eigene2");
    fade = Tagged(new TMenuItem(main.get(), "Ak&tion abschwächen"), kFade, "Aktionabschwaechen");
    sprache->addActions({deutsch, englisch, eigene, fade});
    QToolBar* bar = main->addToolBar("tools");
    // Same Tag as the menu item above and the dialog's label below, so that one text has to arrive
    // at three places.
    toolAction = Tagged(new TMenuItem(bar, "Deutsch"), kGerman, "ToolDeutsch");
    bar->addAction(toolAction);
    auto* central = new QWidget(main.get());
    main->setCentralWidget(central);
    mainLabel = Tagged(new TLabel(central, "Radius"), kRadius, "RadiusLabel");
    ok = Tagged(new TAdvGlowButton(dialog.get(), "Anwenden"), kApply, "OK_AdvGlowButton");
    cancel = Tagged(new TAdvGlowButton(dialog.get(), "Abbrechen"), kCancel, "Cancel_AdvGlowButton");
    dialogLabel = Tagged(new TLabel(dialog.get(), "Deutsch"), kGerman, "Label1");

    env.Form1 = main.get();
    env.State = &state;
    env.Deutsch2 = deutsch;
    env.Englisch2 = englisch;
    env.eigene2 = eigene;
    // The function holds `this` and State points into the struct, so a TestWindows must stay where
    // it was made and must not be moved.
    env.Windows = [this] { return QWidgetList{main.get(), dialog.get()}; };
  }
};

// The language offset, the shortcut switch and the style colours are globals, so a test that
// changes them would otherwise decide the result of the next one.
class Language : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    LangOffset = 0;
    HideShortCuts = false;
    StyleColors = app::TStyleColors();
  }
  void TearDown() override {
    LangOffset = 0;
    HideShortCuts = false;
    MervaloTest::TearDown();
  }
  // Writes the bytes as they are, which lets a test choose the encoding. The file is closed when f
  // goes out of scope, so the content is complete by the time the caller has the path.
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = TempPath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
};

// Only the first '#' divides, so "a#b#c" keeps "b#c" as its hint. Without any '#' the text serves
// as both parts, and a leading '#' gives an empty caption.
TEST(LanguageTexts, CaptionAndHintSplitAtTheFirstHash) {
  struct Case {
    QString text, caption, hint;
  } cases[] = {
      {"Radius#set radius for brush,pen ...", "Radius", "set radius for brush,pen ..."},
      {"Anwenden", "Anwenden", "Anwenden"},
      {"#nur Hinweis", "", "nur Hinweis"},
      {"a#b#c", "a", "b#c"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    QString caption, hint;
    app::SplitText(c.text, caption, hint);
    EXPECT_EQ(caption, c.caption) << c.text.toStdString();
    EXPECT_EQ(hint, c.hint) << c.text.toStdString();
  }
  QString caption, hint;
  // A hint is cut at 255 characters; of the 300 given here 45 are dropped.
  app::SplitText("C#" + QString(300, 'h'), caption, hint);
  EXPECT_EQ(hint.size(), 255);
}

// Pairs are taken from the left: in "&&&Ende" the first two give one literal ampersand and the
// third is a mark that goes. A single one at the end marks nothing and goes too.
TEST(LanguageTexts, ShortCutMarksAreDroppedButALiteralAmpersandStays) {
  struct Case {
    QString in, out;
  } cases[] = {
      {"Ak&tion abschwächen", "Aktion abschwächen"},
      {"&Datei", "Datei"},
      {"Datum&&Zeit", "Datum&Zeit"},
      {"&&&Ende", "&Ende"},
      {"Ende&", "Ende"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::StripShortCuts(c.in), c.out) << c.in.toStdString();
}

TEST(LanguageTexts, TheTableHoldsTheTextsTheProgramQuotes) {
  EXPECT_EQ(En(kRadius), "Radius#set radius for brush,pen ...");
  EXPECT_EQ(De(kRadius), "Radius#setze Radius für Werkzeug");
  EXPECT_EQ(De(kFade), "Ak&tion abschwächen");
  EXPECT_EQ(En(kPlaceholder), "string");
  EXPECT_EQ(De(172), "Bilder aus der Zwischenablage entfernen ?");
  EXPECT_EQ(En(172), "Remove picture from the clipboard ?");
  EXPECT_EQ(De(170), "Das ist kein Truecolor Bild !");
  EXPECT_EQ(En(170), "This in't a truecolor picture !");
  EXPECT_TRUE(De(kCloneHint).startsWith('#'));
  // Every English text has its German twin and the other way round.
  for (int id : mytools::ResTextIds()) {
    // Numbers above the offset count as German and are taken down by it, the others are taken up.
    // Walking over all numbers thus finds a gap on either side.
    const int twin = id > app::kGermanOffset ? id - app::kGermanOffset : id + app::kGermanOffset;
    EXPECT_TRUE(mytools::HasResText(twin)) << id;
  }
}

// One window with a control of every kind the walk serves.
struct KindWindow {
  // Must stay the first member: the controls below are initialised in the order of declaration and
  // take this window as their parent.
  std::unique_ptr<QWidget> w{new QWidget};
  TLabel* label = Tagged(new TLabel(w.get(), "Radius"), kRadius);
  TAdvGlowButton* valueButton = Tagged(new TAdvGlowButton(w.get(), "5"), kRadius);
  // The hint-only text is given to several kinds, because they differ in what they do with an
  // empty caption.
  TAdvGlowButton* hintOnlyGlow = Tagged(new TAdvGlowButton(w.get(), "8"), kCloneHint);
  TButton* hintOnlyButton = Tagged(new TButton(w.get(), "Klonen"), kCloneHint);
  TAdvOfficeCheckBox* hintOnlyCheck = Tagged(new TAdvOfficeCheckBox(w.get(), "Klonen"), kCloneHint);
  TCheckBox* hintOnlyPlainCheck = Tagged(new TCheckBox(w.get(), "Klonen"), kCloneHint);
  TLabel* placeholder = Tagged(new TLabel(w.get(), "bleibt"), kPlaceholder);
  TAdvOfficeRadioGroup* cursorGroup = Tagged(new TAdvOfficeRadioGroup(w.get(), "Cursor Pinselwerkzeuge"), kCursorGroup);
  TRadioGroup* plainGroup = Tagged(new TRadioGroup(w.get(), "Cursor"), kCursorGroup);
  TEdit* edit = Tagged(new TEdit(w.get(), "128"), kApply);
  TAdvTrackBar* track = Tagged(new TAdvTrackBar(w.get()), kRadius);
  TAdvSpinEdit* spin = Tagged(new TAdvSpinEdit(w.get()), kCloneHint);
  TPanel* panel = Tagged(new TPanel(w.get(), "Tafel"), kApply);
  TGroupBox* group = Tagged(new TGroupBox(w.get(), "Gruppe"), kApply);
  TPageControl* pages = Tagged(new TPageControl(w.get()), kCancel);
  TMemo* memo = Tagged(new TMemo(w.get()), kApply);
  KindWindow() {
    // Both groups start with the same two choices, so it shows which of them had its list
    // replaced.
    cursorGroup->SetItems({"a", "b"});
    plainGroup->SetItems({"a", "b"});
    pages->AddPage("Seite 1");
    pages->AddPage("Seite 2");
    // The second page is the one shown during the walk, which leaves the first as the page that
    // must not change.
    pages->SetActivePageIndex(1);
    memo->SetLines({"Inhalt"});
  }
};

TEST_F(Language, EachKindTakesCaptionAndHintAsItsBindingSays) {
  KindWindow k;
  app::LanguageState state;
  // Sets the choice directly, without a menu command; the walk has to derive the language offset
  // from it.
  state.german = false;
  state.english = true;
  app::TLanguageEnv env;
  env.State = &state;
  env.Windows = [&] { return QWidgetList{k.w.get()}; };
  app::SetAktSprache(k.w.get(), env);
  EXPECT_EQ(LangOffset, 0);

  EXPECT_EQ(k.label->text(), "Radius");
  EXPECT_EQ(k.label->toolTip(), "set radius for brush,pen ...");
  // The glow button's caption shows a value: only its hint changes.
  EXPECT_EQ(k.valueButton->text(), "5");
  EXPECT_EQ(k.valueButton->toolTip(), "set radius for brush,pen ...");
  // A text starting with '#': captions set only when not empty stay, the others empty.
  const QString cloneHint = Hint(kCloneHint, false);
  // The glow button and the office check box leave their caption alone when the new one is empty,
  // while the plain button and the plain check box below take it and end up blank.
  EXPECT_EQ(k.hintOnlyGlow->text(), "8");
  EXPECT_EQ(k.hintOnlyGlow->toolTip(), cloneHint);
  EXPECT_EQ(k.hintOnlyButton->text(), "");
  EXPECT_EQ(k.hintOnlyButton->toolTip(), cloneHint);
  EXPECT_EQ(k.hintOnlyCheck->text(), "Klonen");
  EXPECT_EQ(k.hintOnlyCheck->toolTip(), cloneHint);
  EXPECT_EQ(k.hintOnlyPlainCheck->text(), "");
  EXPECT_EQ(k.spin->Caption(), "");  // empty label caption is not set ...
  EXPECT_EQ(k.spin->toolTip(), cloneHint);  // ... the hint always
  // "string" is no text.
  EXPECT_EQ(k.placeholder->text(), "bleibt");
  EXPECT_EQ(k.placeholder->toolTip(), "");
  // The radio group of Tag 795 takes its choices from the hint part.
  EXPECT_EQ(k.cursorGroup->title(), "Cursor Brushtools");
  EXPECT_EQ(k.cursorGroup->Items(), (QStringList{"Standard", "Standard + show diameters", "Reticle",
                                                 "Reticle + show diameters"}));
  // The same Tag on the plain radio group changes the title only; its choices stay.
  EXPECT_EQ(k.plainGroup->title(), "Cursor Brushtools");
  EXPECT_EQ(k.plainGroup->Items(), (QStringList{"a", "b"}));
  // Edits take only the hint; track bars take the value-label format.
  EXPECT_EQ(k.edit->text(), "128");
  EXPECT_EQ(k.edit->toolTip(), Hint(kApply, false));
  EXPECT_EQ(k.track->Caption(), "Radius");
  EXPECT_EQ(k.panel->Caption(), Cap(kApply, false));
  EXPECT_EQ(k.group->title(), Cap(kApply, false));
  // A page control captions the page shown at that moment.
  EXPECT_EQ(k.pages->tabText(1), Cap(kCancel, false));
  EXPECT_EQ(k.pages->tabText(0), "Seite 1");
  // Kinds without a text binding keep their content.
  EXPECT_EQ(k.memo->Lines(), QStringList{"Inhalt"});
}

// Here the window's name decides. A glow button in Thumbnail_form keeps its caption but takes the
// hint, and a speed button in Cursor_Form takes neither.
TEST_F(Language, NamedWindowsKeepTheirValueCaptions) {
  QWidget thumbs, cursors;
  thumbs.setObjectName("Thumbnail_form");
  cursors.setObjectName("Cursor_Form");
  auto* glow = Tagged(new TAdvGlowButton(&thumbs, "12"), kApply);
  auto* speed = Tagged(new TSpeedButton(&cursors, "c1"), kApply);
  // The counter-check: the same kind with the same Tag in another window does get its caption.
  auto* speedElsewhere = Tagged(new TSpeedButton(&thumbs, "x"), kApply);
  app::LanguageState state;
  app::TLanguageEnv env;
  env.State = &state;
  env.Form1 = &thumbs;
  env.Windows = [&] { return QWidgetList{&thumbs, &cursors}; };
  app::SetAktSprache(&thumbs, env);
  // The state was left at its defaults, which stand for German.
  EXPECT_EQ(LangOffset, app::kGermanOffset);
  EXPECT_EQ(glow->text(), "12");
  EXPECT_EQ(glow->toolTip(), Hint(kApply, true));
  EXPECT_EQ(speed->text(), "c1");
  EXPECT_EQ(speed->toolTip(), "");
  EXPECT_EQ(speedElsewhere->text(), Cap(kApply, true));
}

TEST_F(Language, SwitchingLanguageRecaptionsEveryWindowMenuAndAction) {
  TestWindows t;
  QList<bool> packLanguage;
  // Records each call, so that the end of the test can check both the values and that every switch
  // reports just once.
  t.env.SetPackLanguage = [&](bool german) { packLanguage << german; };
  // The captions were built in German, so English comes first; only then can the way back to
  // German show anything.
  app::Englisch1Click(t.env);
  EXPECT_EQ(LangOffset, 0);
  EXPECT_TRUE(t.englisch->isChecked());
  EXPECT_FALSE(t.deutsch->isChecked());
  EXPECT_TRUE(t.state.english);
  EXPECT_FALSE(t.state.german);
  EXPECT_EQ(t.dialog->windowTitle(), En(kDefaults));
  EXPECT_EQ(t.sprache->title(), Cap(kLanguage, false));
  EXPECT_EQ(t.deutsch->text(), Cap(kGerman, false));
  EXPECT_EQ(t.fade->text(), Cap(kFade, false));
  // The tool bar's action is reached as well, although it is in no menu.
  EXPECT_EQ(t.toolAction->text(), Cap(kGerman, false));
  EXPECT_EQ(t.mainLabel->toolTip(), "set radius for brush,pen ...");
  EXPECT_EQ(t.ok->text(), Cap(kApply, false));
  EXPECT_EQ(t.cancel->toolTip(), Hint(kCancel, false));
  EXPECT_EQ(t.dialogLabel->text(), Cap(kGerman, false));

  app::Deutsch1Click(t.env);
  EXPECT_EQ(LangOffset, app::kGermanOffset);
  EXPECT_TRUE(t.deutsch->isChecked());
  EXPECT_FALSE(t.englisch->isChecked());
  EXPECT_EQ(t.dialog->windowTitle(), De(kDefaults));
  EXPECT_EQ(t.sprache->title(), Cap(kLanguage, true));
  // The mark in the caption is kept, since hiding the shortcuts is off here.
  EXPECT_EQ(t.fade->text(), "Ak&tion abschwächen");
  EXPECT_EQ(t.toolAction->text(), Cap(kGerman, true));
  EXPECT_EQ(t.ok->text(), "Anwenden");
  EXPECT_EQ(t.ok->toolTip(), "Änderungen übernehmen");
  EXPECT_EQ(t.cancel->toolTip(), "Ohne Übernahme der Änderungen beenden");
  EXPECT_EQ(t.dialogLabel->text(), "Deutsch");
  EXPECT_EQ(packLanguage, (QList<bool>{false, true}));
}

TEST_F(Language, ADialogShownLaterTakesTheLanguageInForce) {
  TestWindows t;
  app::Englisch1Click(t.env);
  QDialog later;
  auto* ok = Tagged(new TAdvGlowButton(&later, "Anwenden"), kApply);
  // All three windows are on offer, so only the first argument of SetAktSprache can limit the walk
  // to one.
  t.env.Windows = [&] { return QWidgetList{t.main.get(), t.dialog.get(), &later}; };
  // A walk over the main window would put "Radius" back, which makes this text the witness that it
  // was left out.
  t.mainLabel->setText("geändert");
  app::SetAktSprache(&later, t.env);
  EXPECT_EQ(ok->text(), Cap(kApply, false));
  // Only the window shown was walked.
  EXPECT_EQ(t.mainLabel->text(), "geändert");
}

TEST_F(Language, EveryWindowTakesTheLanguageWhenItIsShown) {
  TestWindows t;
  app::Englisch1Click(t.env);
  int applied = 0;
  // The callback is called with the window being shown. It refers to the locals `applied` and `t`,
  // so it has to be removed before the test ends.
  app::InstallLanguageOnShow([&](QWidget* w) {
    ++applied;
    app::SetAktSprache(w, t.env);
  });
  QDialog later;
  auto* ok = Tagged(new TAdvGlowButton(&later, "Anwenden"), kApply);
  auto* menu = new QMenu(&later);
  later.show();
  // The menu appears on the screen like a window, so it could set off the callback a second time.
  menu->popup(QPoint(0, 0));
  mvtest::ProcessEvents();
  EXPECT_EQ(ok->text(), Cap(kApply, false));
  EXPECT_EQ(applied, 1);  // the pop-up menu is no window of its own
  menu->hide();
  later.hide();
  // An empty function takes the callback out; showing the dialog again must then leave the count
  // at 1.
  app::InstallLanguageOnShow(nullptr);
  later.show();
  EXPECT_EQ(applied, 1);
}

TEST_F(Language, HideShortCutsShowsMenuCaptionsWithoutMarks) {
  TestWindows t;
  auto* dateTime = Tagged(new TMenuItem(t.main.get(), "Datum"), 431, "Date");
  t.sprache->addAction(dateTime);
  // The switch has no effect by itself; captions change with the next run of a language command.
  HideShortCuts = true;
  app::Deutsch1Click(t.env);
  EXPECT_EQ(t.fade->text(), "Aktion abschwächen");
  // "Datum&&Zeit": the literal ampersand is kept for display.
  EXPECT_EQ(De(431).section('#', 0, 0), "Datum&&Zeit");
  EXPECT_EQ(dateTime->text(), "Datum&&Zeit");
  // Qt derives the icon text by resolving the ampersands, so it shows what the user reads: one
  // ampersand for the pair.
  EXPECT_EQ(dateTime->iconText(), "Datum&Zeit");
  // The marks come back because captions are taken from the table again, not from what the control
  // shows now.
  HideShortCuts = false;
  app::Deutsch1Click(t.env);
  EXPECT_EQ(t.fade->text(), "Ak&tion abschwächen");
}

// Text and colour are decided apart. Tag -1 has no text but takes the colours, Tag 999999 takes
// neither, and the label named CloneLabel is spared in spite of its Tag -1.
TEST_F(Language, ColourSchemeSparesTagsFromTheExemptRange) {
  QWidget w;
  auto* link = Tagged(new TLabel(&w, "www"), 999999);
  auto* plain = Tagged(new TLabel(&w, "Text"), -1);
  auto* clone = Tagged(new TLabel(&w, "1"), -1, "CloneLabel");
  auto* edit = Tagged(new TEdit(&w), 0);
  auto* glow = Tagged(new TAdvGlowButton(&w, "G"), 0);
  // Read before the walk, as the colour it is compared with afterwards.
  const QColor linkColour = link->palette().color(QPalette::WindowText);
  StyleColors.TextColor = RGBColor(10, 20, 30);
  StyleColors.FieldColor = RGBColor(1, 2, 3);
  StyleColors.PageColor = RGBColor(40, 50, 60);
  StyleColors.ButtonHotColor = RGBColor(0x70, 0x70, 0x70);
  app::LanguageState state;
  app::TLanguageEnv env;
  env.State = &state;
  // With a style name other than "Windows" the walk colours the controls from StyleColors.
  env.StyleName = "Auric";
  env.Windows = [&] { return QWidgetList{&w}; };
  app::SetAktSprache(&w, env);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), linkColour);
  EXPECT_EQ(link->text(), "www");
  EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(10, 20, 30));
  EXPECT_EQ(plain->text(), "Text");
  EXPECT_NE(clone->palette().color(QPalette::WindowText), QColor(10, 20, 30));
  EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(10, 20, 30));
  EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(1, 2, 3));
  // Hot-to: 18 parts hot colour, 7 parts white, per channel.
  const TColor hotTo = glow->property("ColorHotTo").value<TColor>();
  // With 0x70 = 112 this is (1785 + 2016) / 25 = 152 in whole numbers.
  EXPECT_EQ(GetRValue(hotTo), (255 * 7 + 0x70 * 18) / 25);
  EXPECT_TRUE(glow->styleSheet().contains(QColor(10, 20, 30).name()));
  // Without a visual style the window takes the form colour.
  env.StyleName = "Windows";
  app::SetAktSprache(&w, env);
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(40, 50, 60));
}

TEST_F(Language, AFailingControlIsLoggedAndTheWalkGoesOn) {
  QWidget w;
  // Made before the second label, so that Qt lists it first and the failure comes before the
  // control that must still be served.
  auto* broken = Tagged(new TBrokenLabel(&w, "kaputt"), kApply);
  auto* after = Tagged(new TLabel(&w, "Anwenden"), kApply);
  app::LanguageState state;
  state.german = false;
  state.english = true;
  app::TLanguageEnv env;
  env.State = &state;
  env.Windows = [&] { return QWidgetList{&w}; };
  app::SetAktSprache(&w, env);
  EXPECT_EQ(broken->text(), "kaputt");
  EXPECT_EQ(after->text(), Cap(kApply, false));
}

// Everything the file does not name must keep its German text, so the state before is saved for
// comparison.
TEST_F(Language, AUserFileWithOnlyOneKeyChangesOnlyThatTag) {
  TestWindows t;
  app::Deutsch1Click(t.env);
  const QString before = t.ok->text(), fadeBefore = t.fade->text(), title = t.dialog->windowTitle();
  const QString file = WriteFile("one.mvs", "[Mervalo_Sprache]\n20c = Deitsch\n");
  app::ChangeLan(file, t.env);
  // Tag 20 sits on a menu item, a tool action and a label; the single key has to reach all three.
  EXPECT_EQ(t.deutsch->text(), "Deitsch");
  EXPECT_EQ(t.toolAction->text(), "Deitsch");
  EXPECT_EQ(t.dialogLabel->text(), "Deitsch");
  EXPECT_EQ(t.ok->text(), before);
  EXPECT_EQ(t.fade->text(), fadeBefore);
  EXPECT_EQ(t.dialog->windowTitle(), title);
  // A user file lies on top of the built-in language, so the offset for texts it does not cover
  // remains.
  EXPECT_EQ(LangOffset, app::kGermanOffset);
}

TEST_F(Language, UserFilesAreUtf8OrWindows1252AndShownAsPlainText) {
  EXPECT_EQ(app::DecodeLanguageFile("M\xc3\xbcller"), QString::fromUtf8("Müller"));
  // The byte FC cannot occur in UTF-8, so the text is read as Windows-1252, where 80 is the euro
  // sign.
  EXPECT_EQ(app::DecodeLanguageFile("M\xfcller \x80"), QString::fromUtf8("Müller €"));

  TestWindows t;
  const QString file = WriteFile("cp.mvs", "[Mervalo_Sprache]\n20c=<b>Gr\xfc\xdf</b>\n545h=<i>kursiv</i>\n");
  app::ChangeLan(file, t.env);
  EXPECT_EQ(t.dialogLabel->text(), QString::fromUtf8("<b>Grüß</b>"));
  // Without the plain format Qt would recognise the tags in the caption and show it as rich text.
  EXPECT_EQ(t.dialogLabel->textFormat(), Qt::PlainText);
  // A tool tip has no such format setting, so the angle brackets are escaped instead.
  EXPECT_TRUE(t.ok->toolTip().contains("&lt;i&gt;kursiv&lt;/i&gt;"));
}

TEST_F(Language, UserFileCoversItsOwnKindsAndTheBlendMenus) {
  QWidget w;
  w.setObjectName("Form1");
  auto* glowValue = Tagged(new TAdvGlowButton(&w, "5"), kRadius);
  auto* edit = Tagged(new TEdit(&w, "x"), kRadius);
  auto* sheetOwner = new TPageControl(&w);
  auto* sheet = Tagged(sheetOwner->AddPage("Ebenen"), 601);
  // These menus belong to none of the windows listed; they can be reached only through the three
  // functions of the environment below.
  QMenu mainBlend, paletteBlend, nameBlend;
  for (QMenu* m : {&mainBlend, &paletteBlend, &nameBlend}) {
    m->addAction(Tagged(new TMenuItem(m, "Normal"), 704));
    // The submenu checks that the walk goes down into nested menus too.
    QMenu* sub = m->addMenu("math. Modi");
    sub->addAction(Tagged(new TMenuItem(sub, "Add"), 705));
  }
  const QString file = WriteFile("blend.mvs",
                                 "[Mervalo_Sprache]\n704c=Normaal\n705c=Optellen\n436c=Straal\n436h=straal\n601c=Lagen\n");
  app::TLanguageEnv env;
  env.Windows = [&] { return QWidgetList{&w}; };
  env.MainOperationMenu = [&] { return &mainBlend; };
  env.PaletteOperationMenu = [&] { return &paletteBlend; };
  env.LayerNameOperationMenu = [&] { return &nameBlend; };
  app::ChangeLan(file, env);
  for (QMenu* m : {&mainBlend, &paletteBlend, &nameBlend}) {
    EXPECT_EQ(m->actions()[0]->text(), "Normaal");
    EXPECT_EQ(m->actions()[1]->menu()->actions()[0]->text(), "Optellen");
  }
  // As with the built-in texts, a button showing a value keeps it although the file has a caption
  // for its Tag.
  EXPECT_EQ(glowValue->text(), "5");
  EXPECT_EQ(glowValue->toolTip(), "straal");
  EXPECT_EQ(edit->text(), "x");  // plain edits are not served by user files
  EXPECT_EQ(edit->toolTip(), "");
  EXPECT_EQ(sheet->Caption(), "Lagen");
  // The tab has to follow the caption of its sheet, since the tab is what the user sees.
  EXPECT_EQ(sheetOwner->tabText(0), "Lagen");
}

TEST_F(Language, AMissingUserFileChangesNothingAndShowsNothing) {
  TestWindows t;
  app::Deutsch1Click(t.env);
  const QString ok = t.ok->text(), label = t.dialogLabel->text(), title = t.dialog->windowTitle();
  // With both flags off the state stands for an own language, and `sprache` holds the path of its
  // file.
  t.state.german = false;
  t.state.english = false;
  t.state.sprache = TempPath("fehlt.mvs");
  app::AktSprache(t.env);
  // The menu still marks the own language, although no text could be loaded.
  EXPECT_TRUE(t.eigene->isChecked());
  EXPECT_FALSE(t.deutsch->isChecked());
  EXPECT_EQ(t.ok->text(), ok);
  EXPECT_EQ(t.dialogLabel->text(), label);
  EXPECT_EQ(t.dialog->windowTitle(), title);
  // A file that does not exist is passed over without a message, unlike one that exists but cannot
  // be read.
  EXPECT_TRUE(Dialogs().Requests().empty());
}

TEST_F(Language, ADeviceFifoOrHugeFileAsLanguageFileIsNotReadAndSaysSo) {
  const QString fifo = TempPath("pipe.mvs");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The file starts with a valid key and is then filled up with 5 MiB of semicolons, so it is its
  // size that rules it out. Had it been read, "Riesig" would appear in the captions.
  const QString huge = WriteFile("huge.mvs", "[Mervalo_Sprache]\n20c=Riesig\n" + QByteArray(5 << 20, ';'));
  for (const QString& path : {QStringLiteral("/dev/zero"), fifo, huge}) {
    SCOPED_TRACE(path.toStdString());
    TestWindows t;
    // Gives the windows a known language first, so that the texts saved next are what must remain.
    app::Deutsch1Click(t.env);
    const QString label = t.dialogLabel->text(), deutsch = t.deutsch->text();
    t.state.german = false;
    t.state.english = false;
    t.state.sprache = path;
    Dialogs().AnswerAllWith(mrOk);
    // Answered requests stay in the list, so the check has to count from here.
    const size_t before = Dialogs().Requests().size();
    // In a child first: /dev/zero would fill memory and the FIFO hang the start.
    const mvtest::TCappedRun run = mvtest::RunWithMemoryCap(
        128 << 20, [&] { app::AktSprache(t.env); return Dialogs().Requests().size() == before + 1; }, 20);
    EXPECT_TRUE(run.finished && run.result) << run.what;
    // The requests made in the child are not seen here, so the call is repeated and must add
    // exactly one message.
    app::AktSprache(t.env);
    ASSERT_EQ(Dialogs().Requests().size(), before + 1);
    EXPECT_TRUE(Dialogs().Requests().back().text.startsWith("Die Sprachdatei " + path + " kann nicht gelesen werden"))
        << Dialogs().Requests().back().text.toStdString();
    EXPECT_EQ(t.dialogLabel->text(), label);
    EXPECT_EQ(t.deutsch->text(), deutsch);
  }
}

TEST_F(Language, TheOwnLanguageCommandAsksForAFileAndRemembersIt) {
  TestWindows t;
  app::Englisch1Click(t.env);
  const QString file = WriteFile("mine.mvs", "[Mervalo_Sprache]\n545c=Toepassen\n");
  // Cancelling must return false and leave the state and the menu marks untouched.
  Dialogs().Answer(mrCancel);
  EXPECT_FALSE(app::eigene1Click(t.env));
  EXPECT_TRUE(t.state.english);
  EXPECT_TRUE(t.englisch->isChecked());

  // chopped(4) takes off ".mvs"; the full path found in the state further down shows that it was
  // put back.
  Dialogs().Answer(mrOk, file.chopped(4));  // the default extension is added
  EXPECT_TRUE(app::eigene1Click(t.env));
  // The cancelled attempt counts too, so the second entry is the one that loaded the file.
  ASSERT_EQ(Dialogs().Requests().size(), 2u);
  EXPECT_EQ(Dialogs().Requests()[1].caption, "Lade Sprache");
  EXPECT_EQ(Dialogs().Requests()[1].filter, "Sprache|*.mvs");
  EXPECT_EQ(t.ok->text(), "Toepassen");
  EXPECT_EQ(t.state.sprache, file);
  EXPECT_FALSE(t.state.german);
  EXPECT_FALSE(t.state.english);
  EXPECT_TRUE(t.eigene->isChecked());
  EXPECT_FALSE(t.englisch->isChecked());
  EXPECT_EQ(LangOffset, 0);  // the offset stays as it was
}

TEST_F(Language, TheChoiceSurvivesARestartThroughTheSettings) {
  const QString ini = ProgramDir() + "Mervalo.ini";
  {
    vcl::TIniFile empty(ini);
    app::LanguageState s;
    // Set against the default, so that the true expected below can only come from reading the
    // settings.
    s.german = false;
    app::ReadLanguageSettings(empty, s);
    EXPECT_TRUE(s.german);
    EXPECT_FALSE(s.english);
    EXPECT_EQ(s.sprache, "deutsch");
    EXPECT_FALSE(app::ReadHideShortCuts(empty));
  }
  {
    vcl::TIniFile f(ini);
    // The values follow the order german, english, sprache.
    app::LanguageState s{false, true, "/tmp/x.mvs"};
    app::WriteLanguageSettings(f, s);
    // True here means that the marks are hidden, as the check of ReadHideShortCuts below shows.
    f.WriteBool("ShortCut", "Visible", true);
    // Writes the settings to disk, where the object opened next has to find them.
    ASSERT_TRUE(f.UpdateFile());
  }
  vcl::TIniFile again(ini);
  app::LanguageState s;
  app::ReadLanguageSettings(again, s);
  EXPECT_FALSE(s.german);
  EXPECT_TRUE(s.english);
  EXPECT_EQ(s.sprache, "/tmp/x.mvs");
  EXPECT_TRUE(app::ReadHideShortCuts(again));
  EXPECT_TRUE(again.Text().contains("german=0"));

  // A restart with that state comes up English.
  TestWindows t;
  // The windows were built with German captions, so English ones can come only from the state read
  // back.
  t.state = s;
  app::AktSprache(t.env);
  EXPECT_EQ(LangOffset, 0);
  EXPECT_TRUE(t.englisch->isChecked());
  EXPECT_EQ(t.ok->text(), Cap(kApply, false));
}

TEST_F(Language, TheTextCheckFindsTagsWithoutBothTexts) {
  TestWindows t;
  // The only one of the three that may be reported. Tag 999999 is exempt, and a memo takes no text
  // at all, so its Tag 1097 is not missed.
  auto* missing = Tagged(new TLabel(t.dialog.get(), "?"), 1098, "NoText");
  Tagged(new TLabel(t.dialog.get(), "link"), 999999, "Link");
  Tagged(new TMemo(t.dialog.get()), 1097, "Memo");
  const auto found = app::MissingTexts({t.main.get(), t.dialog.get()});
  // Stops here on an empty list, which would make the access to its first entry invalid.
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].component, missing->objectName());
  EXPECT_EQ(found[0].tag, 1098);
  EXPECT_EQ(found[0].window, "Properties_Form");
}

TEST_F(Language, ComponentsOfAWindowIncludeMenusButNotOtherWindows) {
  TestWindows t;
  // A child of the main window to Qt, yet a window of its own, so neither it nor its label may
  // count as the main window's components. Being declared after t, it is destroyed before its
  // parent.
  QDialog child(t.main.get());
  auto* inner = new TLabel(&child, "inner");
  const QObjectList owned = app::OwnedComponents(t.main.get());
  EXPECT_TRUE(owned.contains(t.sprache));
  EXPECT_TRUE(owned.contains(t.deutsch));
  EXPECT_TRUE(owned.contains(t.mainLabel));
  EXPECT_FALSE(owned.contains(&child));
  EXPECT_FALSE(owned.contains(inner));
  const QWidgetList windows = app::ApplicationWindows(t.main.get());
  // The window passed in leads the list. A menu is a widget with a window of its own as well, but
  // it is not listed as one.
  EXPECT_EQ(windows.first(), t.main.get());
  EXPECT_FALSE(windows.contains(t.sprache));
}

}  // namespace
