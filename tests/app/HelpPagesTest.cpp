// The help pages: every topic the program sets has its page in both
// languages, every link inside the pages leads to a page, the "not built yet"
// line follows the menu table, and F1 opens the page of the current topic.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <memory>

#include "MainWindowTestSupport.h"
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "platform/Help.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace {

// A file that cannot be read gives an empty text. The callers notice: they look for a known topic,
// a doctype or a minimum number of lines.
QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString Folder() { return platform::ShareFolder() + "help/"; }

// Every page name written as a literal in the program's sources.
QSet<QString> TopicsInSources() {
  // Matches a quoted name without any path: "hand.htm" is taken, "de/hand.htm" is not because of
  // its slash. The raw string needs its own delimiter, as the pattern itself contains a bracket
  // followed by a quote.
  static const QRegularExpression literal(QStringLiteral(R"re("([A-Za-z0-9äöüßÄÖÜ_-]+\.html?)")re"));
  QSet<QString> topics;
  QDirIterator it(QStringLiteral(MERVALO_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString text = ReadText(it.next());
    for (const auto& m : literal.globalMatch(text)) topics << m.captured(1);
  }
  return topics;
}

class HelpPages : public mvtest::ShellTest {
protected:
  // The help language outlives a single test, so it goes back to German even when a test stopped
  // half-way.
  void TearDown() override {
    platform::SetHelpLanguage("de");
    mvtest::ShellTest::TearDown();
  }
  // The page that F1 would show, as a path below the help folder ("de/hand.htm").
  static QString Shown(const QString& topic) { return platform::HelpPage(topic).mid(Folder().size()); }
  // Converted from a file URL to a plain path, to compare with Folder(); empty when nothing was
  // opened yet.
  QString LastOpened() const { return Opened().isEmpty() ? QString() : QUrl(Opened().last()).toLocalFile(); }
};

TEST_F(HelpPages, EveryTopicTheProgramSetsHasItsPageInBothLanguages) {
  const QSet<QString> topics = TopicsInSources();
  // With an empty set the loops below would check nothing and pass.
  ASSERT_TRUE(topics.contains("hand.htm")) << "the sources were not found";
  for (const QString& lang : {QStringLiteral("de"), QStringLiteral("en")}) {
    platform::SetHelpLanguage(lang);
    for (const QString& topic : topics) {
      const QString page = Shown(topic);
      const bool contents = topic == "index.htm";  // the contents page itself
      // A missing page shows up as the contents page. For "hand.htm", "en/hand.htm" passes,
      // "en/index.htm" fails as the fallback and "de/hand.htm" fails as the wrong language; only
      // the topic "index.htm" may end at the contents.
      EXPECT_TRUE(page.startsWith(lang + "/") && page.endsWith("/index.htm") == contents)
          << topic.toStdString() << " has no page in " << lang.toStdString() << " (shows " << page.toStdString() << ")";
    }
  }
}

TEST_F(HelpPages, EveryLinkLeadsToAPageAndNothingComesFromOutside) {
  static const QRegularExpression href(QStringLiteral(R"re((?:href|src)="([^"]*)")re"));
  int pages = 0;
  QDirIterator it(Folder(), {"*.htm", "*.html"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString text = ReadText(path);
    ++pages;
    EXPECT_TRUE(text.startsWith("<!DOCTYPE html>")) << path.toStdString();
    EXPECT_TRUE(text.contains("<meta charset=\"utf-8\">")) << path.toStdString();
    EXPECT_FALSE(text.contains("<script", Qt::CaseInsensitive)) << path.toStdString();
    for (const auto& m : href.globalMatch(text)) {
      const QString target = m.captured(1);
      // A colon would mean a scheme such as https: or mailto:, so only relative targets pass.
      EXPECT_FALSE(target.contains(':')) << path.toStdString() << " reaches outside: " << target.toStdString();
      // Targets count from the folder of the page that holds them. The whole target is taken as a
      // file name, so a link with a "#" part would fail here.
      const QString file = QFileInfo(path).absolutePath() + "/" + target;
      EXPECT_TRUE(QFileInfo(file).isFile()) << path.toStdString() << " links " << target.toStdString();
    }
  }
  // Without this count an empty or missing folder would pass, since the loop would never run.
  EXPECT_GT(pages, 100) << "the help pages are not installed in " << Folder().toStdString();
}

TEST_F(HelpPages, TheNotBuiltLineFollowsTheMenuTable) {
  // pages.txt: "@page FILE | GROUP | HANDLERS", later a line "pending" for a
  // command not built yet. A handler counts as built when a row of the menu
  // table runs it.
  QSet<QString> built;
  // A row with a name but no handler does not count as built.
  for (const commands::TCommandRow& r : commands::MainCommandTable())
    if (r.handler && r.handlerName) built << QString::fromLatin1(r.handlerName);
  const QStringList lines = ReadText(MERVALO_SOURCE_DIR "/share/help/pages.txt").split('\n');
  ASSERT_GT(lines.size(), 100);
  QString file;
  QStringList handlers;
  bool pending = false;
  // Judges the page gathered so far. It does nothing before the first page or for one without
  // handlers; otherwise one built handler is enough: with one built and one not, "pending" must be
  // gone.
  auto check = [&] {
    if (file.isEmpty() || handlers.isEmpty()) return;
    bool any = false;
    for (const QString& h : handlers) any = any || built.contains(h);
    if (any) EXPECT_FALSE(pending) << file.toStdString() << ": its command is built now; drop its \"pending\" line";
    else EXPECT_TRUE(pending) << file.toStdString() << ": no row runs " << handlers.join(' ').toStdString()
                              << ", so the page must say the command is not built yet";
  };
  for (const QString& line : lines) {
    if (line.startsWith("@page ")) {
      // The "pending" line comes after its "@page" line, so a page is complete only when the next
      // one begins; it is checked before its values are overwritten.
      check();
      const QStringList f = line.mid(6).split('|');
      ASSERT_EQ(f.size(), 3) << line.toStdString();
      file = f[0].trimmed();
      // A lone "-" stands for no handlers. Runs of spaces are reduced to one first, so the split
      // gives no empty names, which would never be found in the table.
      handlers = f[2].trimmed() == "-" ? QStringList() : f[2].simplified().split(' ');
      pending = false;
    } else if (line.trimmed() == "pending") {
      pending = true;
    }
  }
  // No further "@page" line follows the last page, so it is checked here.
  check();
}

TEST_F(HelpPages, TheTopicIsTheNameUpToItsFirstDot) {
  EXPECT_EQ(Shown("hand.htm"), "de/hand.htm");
  EXPECT_EQ(Shown("video.html"), "de/video.htm") << "one topic, whichever extension names it";
  EXPECT_EQ(Shown("öffnen.html"), "de/öffnen.htm");
  EXPECT_EQ(Shown("nirgends.htm"), "de/index.htm");
  EXPECT_EQ(Shown("hand"), "de/index.htm") << "no dot, no topic";
  EXPECT_EQ(Shown(""), "de/index.htm");
  EXPECT_EQ(Shown("../de/hand.htm"), "de/index.htm") << "a topic is a name, never a path";
  platform::SetHelpLanguage("en");
  EXPECT_EQ(Shown("hand.htm"), "en/hand.htm");
  platform::SetHelpLanguage("fr");
  EXPECT_EQ(Shown("hand.htm"), "de/hand.htm") << "a language without pages reads German";
}

TEST_F(HelpPages, F1OpensTheTopicsPageInTheLanguageOfTheInterface) {
  auto f = std::make_unique<TForm1>(QStringList{});
  f->show();
  f->hhTopic = "hand.htm";
  f->Hilfe_InhaltClick();
  EXPECT_EQ(LastOpened(), Folder() + "de/hand.htm");

  f->Englisch1Click();
  // Set again after the switch of language, so the result does not hang on what the switch does to
  // the topic.
  f->hhTopic = "hand.htm";
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // Sent to the area inside the window, not to the window itself, to show that F1 works from
  // there. The event is handled before the call returns, so the page can be checked at once.
  QApplication::sendEvent(f->MdiArea, &press);
  EXPECT_EQ(LastOpened(), Folder() + "en/hand.htm");

  f->hhTopic = "gibtsnicht.htm";
  f->Hilfe_InhaltClick();
  EXPECT_EQ(LastOpened(), Folder() + "en/index.htm");

  f->Deutsch1Click();
  f->hhTopic = "zoom.htm";
  f->Hilfe_InternetClick();  // the pages ship with the program: the contents open, nothing is fetched
  EXPECT_EQ(LastOpened(), Folder() + "de/index.htm");
  // Two openings by topic, one by F1 and one of the contents: each command opened exactly one
  // page.
  EXPECT_EQ(Opened().size(), 4);
}

TEST_F(HelpPages, ARefusedPageIsSaidInTheStatusBar) {
  auto f = std::make_unique<TForm1>(QStringList{});
  // Every attempt to open a page is now refused, which is the only way to reach the message.
  platform::SetShellOpenHandler([](const QUrl&) { return false; });
  f->hhTopic = "hand.htm";
  f->Hilfe_InhaltClick();
  EXPECT_EQ(f->StatusBar1->PanelText(0), "Die Hilfeseite konnte nicht geöffnet werden.");
}

}  // namespace
