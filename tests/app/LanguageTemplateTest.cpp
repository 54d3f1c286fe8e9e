// The translators' tools: the template's lines by component kind, its sort
// and removal rules, the component list, and the two commands on the real
// main window writing into the program folder.
#include <QFile>
#include <QWidget>

#include "ActionLayerWindowTest.h"
#include "app/LanguageTemplate.h"
#include "vcl/Controls.h"

namespace {

using namespace langtemplate;

// A window of our own with named, tagged components.
struct TToolWindow {
  // The window carries a Tag of its own, so it adds a line to both lists besides those of its
  // components.
  TToolWindow() {
    w.setObjectName(QStringLiteral("Probe_Form"));
    w.setWindowTitle(QStringLiteral("Probe"));
    vcl::SetTag(&w, 77);
  }
  // Makes a component as a child of w, which deletes it, so the pointer is good only while the
  // TToolWindow lives. The hint is set only when one is given.
  template <class T>
  T* Add(const char* name, int tag, const QString& caption, const QString& hint = QString()) {
    auto* c = new T(&w);
    c->setObjectName(QString::fromLatin1(name));
    vcl::SetTag(c, tag);
    vcl::SetCaptionOf(c, caption);
    if (!hint.isEmpty()) vcl::SetHintOf(c, hint);
    return c;
  }
  QWidget w;
};

// Label and button share Tag 436, yet the label gives only the caption line and the button only
// the hint line. Tags of 0 and below give no line here, nor do empty captions and placeholders.
TEST(LanguageTemplateLines, CaptionsAndHintsByKindSortedAndCleaned) {
  TToolWindow t;
  t.Add<vcl::TLabel>("Radius_Label", 436, "Radius", "ein Hinweis, den ein Label nicht gibt");
  t.Add<vcl::TAdvGlowButton>("Radius_Button", 436, "R", "setze Radius für Werkzeug");
  t.Add<vcl::TLabel>("Big_Label", 1000, "Tausend");
  t.Add<vcl::TLabel>("Small_Label", 100, "Hundert");
  t.Add<vcl::TLabel>("Twin_Label", 100, "Anderes");        // same key: the one that sorts first stays
  t.Add<vcl::TLabel>("Place_Label", 200, "x");             // placeholders go
  t.Add<vcl::TLabel>("Small_x_Label", 201, "xmal");
  t.Add<vcl::TLabel>("String_Label", 202, "string");
  t.Add<vcl::TLabel>("Empty_Label", 203, "");
  t.Add<vcl::TLabel>("Zero_Label", 0, "ohne Tag");
  t.Add<vcl::TLabel>("Minus_Label", -1, "ausgenommen");
  t.Add<vcl::TLabel>("Two_Lines", 300, "eins\nzwei");
  const QStringList lines = TemplateLines({&t.w});
  // The order is that of text, not of numbers: 1000c comes before 100c because the digit 0 sorts
  // before the letter c. For the same reason Anderes wins over Hundert under Tag 100. A line break
  // in a caption is written as a plus sign, which keeps each entry on one line.
  EXPECT_EQ(lines, (QStringList{"1000c = Tausend", "100c = Anderes", "300c = eins+zwei", "436c = Radius",
                                "436h = setze Radius für Werkzeug", "77c = Probe"}));

  // The file is the section header and the lines, each ended by CR LF, in UTF-8.
  const QByteArray file = TemplateFile(lines);
  EXPECT_TRUE(file.startsWith("[Mervalo_Sprache]\r\n1000c = Tausend\r\n"));
  EXPECT_TRUE(file.endsWith("77c = Probe\r\n"));
  EXPECT_TRUE(file.contains(QStringLiteral("für").toUtf8()));
}

// Unlike the template, this list takes in Tag 0 and leaves out only negative Tags.
TEST(LanguageTemplateLines, ComponentListNamesEveryNamedComponentFromTagZero) {
  TToolWindow t;
  t.Add<vcl::TLabel>("Zero_Label", 0, "ohne Tag");
  t.Add<vcl::TAdvGlowButton>("Go_Button", 5, "Los", "startet");
  t.Add<vcl::TLabel>("Minus_Label", -1, "ausgenommen");
  auto* group = t.Add<vcl::TAdvOfficeRadioGroup>("Pos_Group", 8, "Lage");
  // A radio group shows its choices in the hint column, joined by commas; the choice with a blank
  // in it is put in quotes.
  group->SetItems({"oben", "ganz unten"});
  t.Add<vcl::TComboBox>("Pick_Box", 9, "", "wählen");
  const QStringList lines = ComponentLines({&t.w});
  const QString dashes(48, QLatin1Char('-'));
  // The fixed lines are read by index below, so a shorter list has to stop the test here.
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], "FormObj.Name; Tag; Caption | Hint");
  EXPECT_EQ(lines[1], dashes);
  EXPECT_EQ(lines[2], "Form.Probe_Form  ;77; Caption: Probe");
  EXPECT_EQ(lines[3], dashes);
  EXPECT_TRUE(lines.contains("Probe_Form.Zero_Label.Tag; 0 ; ohne Tag | "));
  EXPECT_TRUE(lines.contains("Probe_Form.Go_Button.Tag; 5 ; Los | startet"));
  EXPECT_TRUE(lines.contains("Probe_Form.Pos_Group.Tag; 8 ; Lage | oben,\"ganz unten\""));
  EXPECT_TRUE(lines.contains("Probe_Form.Pick_Box.Tag; 9 ;  | wählen"));
  for (const QString& l : lines) EXPECT_FALSE(l.contains("Minus_Label")) << qPrintable(l);
}

// Only a registered class can be made; a name without a maker ends up in `missing` and does not
// stop the others.
TEST(LanguageTemplateLines, MakesTheListedWindowsItCanAndLogsTheRest) {
  int made = 0;
  RegisterWindowClass(QStringLiteral("TAboutForm"), [&](QWidget*) -> QWidget* {
    ++made;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("AboutForm"));
    return w;
  });
  {
    TCreatedWindows windows = CreateMissingWindows({"TAboutForm", "TNoSuch_Form"}, {}, nullptr);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(windows.windows.size(), 1u);
    EXPECT_EQ(windows.missing, QStringList{"TNoSuch_Form"});
  }
  // The maker registered above refers to the local `made`, so it must be gone before this test
  // returns.
  ClearWindowClasses();
}

class LanguageTools : public mvtest::WindowTest {};

TEST_F(LanguageTools, TemplateWrittenIntoTheProgramFolderWithTheMessage) {
  // The message comes up inside the click, so its answer has to be waiting beforehand.
  Dialogs().Answer(vcl::mrOk);
  form->Sprachdatei_erzeugenClick();
  const QString path = ProgramDir() + "Mervalo_Sprache.mvs";
  ASSERT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_EQ(Dialogs().Requests()[0].text, "Neue Sprachdatei unter " + path + " erzeugt !");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray data = f.readAll();
  EXPECT_TRUE(data.startsWith("[Mervalo_Sprache]\r\n"));
  // The menu item "Sprachdatei erzeugen" itself (Tag 194) is among the captions.
  EXPECT_TRUE(data.contains("\r\n194c = "));
  // No window of the walk is left behind.
  const int windowsAfter = app::ApplicationWindows(form.get()).size();
  // The second run needs an answer of its own. Comparing the window count after the first and the
  // second run shows whether a walk leaves windows behind, as each run would then add some.
  Dialogs().Answer(vcl::mrOk);
  form->Sprachdatei_erzeugenClick();
  EXPECT_EQ(app::ApplicationWindows(form.get()).size(), windowsAfter);
}

// The window is made for its texts alone: its blend-mode entries must reach the template while it
// stays hidden.
TEST_F(LanguageTools, TheCopyrightFormIsMadeForTheWalkWithItsTags) {
  TCreatedWindows made = CreateMissingWindows({"TCopyright_Form"}, {}, form.get());
  ASSERT_EQ(made.windows.size(), 1u);
  EXPECT_TRUE(made.missing.isEmpty());
  const QStringList lines = TemplateLines({made.windows.front().get()});
  EXPECT_TRUE(lines.contains("704c = Normal"));
  EXPECT_TRUE(lines.contains("723c = ColorBurn/Farbig nachbelichten"));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("746c = "); }));
  EXPECT_FALSE(made.windows.front()->isVisible());
  // The component list names the hidden operation button with its Tag.
  const QStringList components = ComponentLines({made.windows.front().get()});
  EXPECT_TRUE(std::any_of(components.begin(), components.end(), [](const QString& l) {
    return l.startsWith("Copyright_Form.Operation_AdvGlowButton.Tag; 611 ;");
  })) << components.join("\n").toStdString();
}

TEST_F(LanguageTools, ComponentButtonOnlyWithoutADocument) {
  const QString path = ProgramDir() + "Form_Sprache.txt";
  auto* button = form->findChild<QWidget*>("Components_Button");
  ASSERT_NE(button, nullptr);
  // With a document open the button does nothing, so no file may appear until the documents are
  // closed.
  NewDoc();
  form->Components_ButtonClick();
  EXPECT_FALSE(QFile::exists(path));
  for (TMDIChild* c : form->MDIChildren()) {
    c->Changed = false;
    c->close();
  }
  // Closing only posts the deletion; it has to run before the second click so that no document is
  // left.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  form->Components_ButtonClick();
  ASSERT_TRUE(QFile::exists(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("FormObj.Name; Tag; Caption | Hint\r\n"));
  EXPECT_TRUE(button->isHidden());
}

// This command does not simply refuse when a document is open, as the button does, but tries to
// close it. Cancel keeps the document, and then no list is written.
TEST_F(LanguageTools, ListerAsksTheSaveQuestionAndStopsWhenTheDocumentStays) {
  TMDIChild* doc = NewDoc();
  doc->Changed = true;
  Dialogs().Answer(vcl::mrCancel);  // "save changes?" answered with Cancel
  form->ComponentsClick();
  EXPECT_EQ(Dialogs().Requests().size(), 1u);
  EXPECT_FALSE(QFile::exists(ProgramDir() + "Form_Sprache.txt"));
  // Clears the mark so that closing the document at the end of the test does not ask again.
  doc->Changed = false;
}

}  // namespace
