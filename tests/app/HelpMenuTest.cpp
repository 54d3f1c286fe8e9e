// The Help and Tools menus in the real main window: the version file and
// its questions, the checked update against a server of the test's own,
// no request without a server, desktop entries, uninstall, mail and the
// companion programs.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "MainWindowTestSupport.h"
#include "platform/Download.h"
#include "platform/HandOver.h"
#include "platform/Process.h"
#include "views/HelpMenu.h"

namespace {

// A plain HTTP server on the loopback address that serves a few files.
class FakeServer {
public:
  // No port is passed to listen(), so the system picks a free one, and Url() reads it back; test
  // runs side by side don't collide on a fixed number.
  FakeServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
          // A request may arrive in pieces, so each socket gathers its own bytes in the "req"
          // property, and nothing is answered until the blank line that ends the header is there.
          s->setProperty("req", s->property("req").toByteArray() + s->readAll());
          const QByteArray req = s->property("req").toByteArray();
          if (!req.contains("\r\n\r\n")) return;
          // The request line "GET /mervalo.txt HTTP/1.1" split at its spaces gives the path at
          // index 1. A malformed line yields an empty path there, which ends as a 404.
          const QByteArray path = req.split(' ').value(1);
          ++requests;
          const bool found = files.contains(path);
          const QByteArray body = files.value(path);
          s->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                   QByteArray("Content-Length: ") + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                   body);
          // This closes the connection only after the bytes written above have gone out, so the
          // client still gets the whole body.
          s->disconnectFromHost();
        });
      }
    });
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
  // Keys are paths as the request line has them, with the leading slash. They are looked up at
  // every request, so a test may swap a file between two downloads.
  QHash<QByteArray, QByteArray> files;
  int requests = 0;

private:
  // Declared last and so destroyed first: its sockets are its children and go with it, before the
  // files their handlers read.
  QTcpServer server_;
};

struct Started {
  QString program;
  QStringList args;
};

// Program starts are recorded here instead of being run. A test prepares files in the program
// folder, calls the form's handlers directly, then compares the dialog texts, the opened
// addresses, the recorded starts and the window's visibility.
class HelpMenu : public mvtest::MainWindowTest<> {
protected:
  // The handler reports success, so the form behaves as after a real start; a test that needs a
  // failing start sets its own handler.
  void SetUp() override {
    MainWindowTest::SetUp();
    platform::SetStartDetachedHandler([this](const QString& p, const QStringList& a, const QString&) {
      started.push_back({p, a});
      return true;
    });
  }
  // The handlers capture the fixture or a test's local variables, so they are taken out before
  // either can be called after its time.
  void TearDown() override {
    platform::SetStartDetachedHandler(nullptr);
    platform::SetDownloadHandler(nullptr);
    MainWindowTest::TearDown();
  }
  void Program(const QString& name, const QByteArray& body = "#!/bin/sh\n") const {
    QFile f(ProgramDir() + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  static QString Entries() { return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + "/"; }
  // Parsed as QUrl so that a test can look at the scheme and the query separately.
  QList<QUrl> OpenedUrls() const {
    QList<QUrl> out;
    for (const QString& u : Opened()) out << QUrl(u);
    return out;
  }
  std::vector<Started> started;
};

TEST(HelpMenuTexts, VersionFileDatesAndQuestions) {
  const views::TVersionFile v = views::ParseVersionFile(
      "01.02.24  7.10.00\r\nsha256 " + QByteArray(64, 'A') + "\nline 3\nline 4\nline 5\nsha256 " + QByteArray(64, 'b'));
  ASSERT_TRUE(v.valid);
  EXPECT_EQ(v.date, "01.02.2024");
  EXPECT_EQ(v.version, "7.10.00");
  EXPECT_EQ(v.sha256, QString(64, 'a'));
  EXPECT_TRUE(views::UpdateQuestion(v, "04.03.2026")
                  .startsWith("Neueste  Version v7.10.00 ist vom 01.02.2024,\nbenutzte Version v7.09.00 ist vom 04.03.2026 !"));
  EXPECT_EQ(views::DownloadQuestion(v, "04.03.2026"),
            "Mervalo Version 7.10.00 vom 04.03.2026 jetzt herunterladen,\nund nach dem Download starten ?");
  // Only five lines count: a checksum on line 6 is not published.
  EXPECT_TRUE(views::ParseVersionFile("01.02.24  7.10.00\n2\n3\n4\n5\nsha256 " + QByteArray(64, 'c')).sha256.isEmpty());
  // In turn: nothing at all, a single word, a day and month of one digit, and a date without a
  // version.
  for (const char* bad : {"", "garbage", "1.2.24  7.10.00", "01.02.24"}) EXPECT_FALSE(views::ParseVersionFile(bad).valid) << bad;

  QTemporaryDir dir;
  const QString file = dir.filePath("MervaloPro");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The time can be set only while the file is open, and nothing is written afterwards that would
  // move it again.
  f.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(12, 0)), QFileDevice::FileModificationTime);
  f.close();
  EXPECT_EQ(views::InstalledDate(file), "04.03.2026");
  // A file that does not exist has no time of its own, so the date passed as second argument is
  // used.
  EXPECT_EQ(views::InstalledDate(dir.filePath("missing"), QDate(2025, 12, 31)), "31.12.2025");
}

TEST_F(HelpMenu, WithoutAServerNothingIsRequested) {
  int requests = 0;
  // Stands in for the real download: a request would be counted here and get an empty result,
  // without touching the network.
  platform::SetDownloadHandler([&](const QUrl&, qint64, const platform::TDownloadProgress&) {
    ++requests;
    return platform::TDownload{};
  });
  form->DownloadServer.clear();
  // Every question gets a yes, so a count of zero cannot come from a question that was declined.
  Dialogs().AnswerAllWith(vcl::mrYes);
  form->Autoupdate1Click();
  form->NewInst();
  EXPECT_EQ(Dialogs().Texts().count("Kein Download-Server eingestellt"), 2);
  form->DownloadServer = "http://example.org/mv";  // plain http from afar is not fetched
  form->Autoupdate1Click();
  EXPECT_EQ(Dialogs().Texts().count("Der Download-Server muss eine https-Adresse sein."), 1);
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(form->isVisible());
}

// The three cases share one window and one program folder, and their order matters: the matching
// checksum comes last because its package stays on disk, where the earlier cases expect none and
// the launcher's part below needs it.
TEST_F(HelpMenu, UpdateIsInstalledOnlyWhenItsChecksumMatches) {
  Program("MervaloPro", "old program");
  FakeServer server;
  const QByteArray program = "new program";
  server.files["/MervaloPro"] = program;
  form->DownloadServer = server.Url();
  struct Case {
    const char* name;
    QString checksum;
    bool installed;
  } cases[] = {{"wrong checksum", platform::Sha256Hex("something else"), false},
               {"no checksum", QString(), false},
               {"right checksum", platform::Sha256Hex(program), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.files["/mervalo.txt"] = "01.02.24  7.10.00\n" + (c.checksum.isEmpty() ? QByteArray() : "sha256 " + c.checksum.toLatin1() + "\n");
    started.clear();
    Dialogs().AnswerAllWith(vcl::mrYes);
    // Shown anew for each case, as visibility is one of the signs that tell a refused update from
    // an accepted one.
    form->show();
    form->Autoupdate1Click();
    EXPECT_EQ(QFileInfo::exists(platform::UpdatePackageFile(ProgramDir())), c.installed);
    if (c.installed) {
      ASSERT_EQ(started.size(), 1u);
      // "MervaloPro" would not pass this test, so it proves that the launcher was started and not
      // the editor itself.
      EXPECT_TRUE(started[0].program.endsWith("Mervalo"));
      EXPECT_EQ(started[0].args, QStringList{"upd"});
      EXPECT_FALSE(form->isVisible());  // the launcher takes over
    } else {
      EXPECT_TRUE(started.empty());
      EXPECT_TRUE(form->isVisible());
      EXPECT_TRUE(Dialogs().Texts().back().startsWith("Das Update wird nicht installiert: "));
    }
    QFile current(ProgramDir() + "MervaloPro");
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_EQ(current.readAll(), "old program");  // the editor never replaces itself
  }
  // The expected text is built from the date of the installed file, so this has to run before the
  // installation below replaces that file.
  EXPECT_TRUE(Dialogs().Texts().contains(views::UpdateQuestion(views::ParseVersionFile("01.02.24  7.10.00"),
                                                             views::InstalledDate(ProgramDir() + "MervaloPro"))));
  // The launcher's part: checked once more, then put in place.
  QString why;
  ASSERT_TRUE(platform::InstallCheckedPackage(ProgramDir(), &why)) << why.toStdString();
  // The replaced program is kept beside the new one under the name with ".old".
  QFile now(ProgramDir() + "MervaloPro"), old(ProgramDir() + "MervaloPro.old");
  ASSERT_TRUE(now.open(QIODevice::ReadOnly) && old.open(QIODevice::ReadOnly));
  EXPECT_EQ(now.readAll(), program);
  EXPECT_EQ(old.readAll(), "old program");
  EXPECT_FALSE(platform::InstallCheckedPackage(ProgramDir()));  // nothing ready any more
}

// The checksum is tested at both ends: when a package is stored and again when it is installed, so
// a change on disk between the two is noticed.
TEST(HelpMenuPackage, AlteredPackageIsRemovedNotInstalled) {
  QTemporaryDir dir;
  const QString progdir = dir.path() + "/";
  ASSERT_TRUE(platform::StoreCheckedPackage(progdir, "program", platform::Sha256Hex("program")));
  EXPECT_FALSE(platform::StoreCheckedPackage(progdir, "program", platform::Sha256Hex("other")));
  QFile p(platform::UpdatePackageFile(progdir));
  // Opening for writing empties or creates the file, so the altered content is there whatever the
  // refused second call left behind.
  ASSERT_TRUE(p.open(QIODevice::WriteOnly));
  p.write("changed on disk");
  p.close();
  QString why;
  EXPECT_FALSE(platform::InstallCheckedPackage(progdir, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(platform::UpdatePackageFile(progdir)));
  EXPECT_FALSE(QFileInfo::exists(progdir + "MervaloPro"));
}

TEST_F(HelpMenu, DesktopEntriesFollowTheirFlagsAndOlderOnesGo) {
  Program("Mervalo");
  Program("Korvane");
  // QFile creates files but no folders, so the entries' folder has to exist before the old entries
  // are laid down.
  QDir().mkpath(Entries());
  for (const char* old : {"Mervalo7_32bit.desktop", "Korvane1__64bit.desktop", "Mervalo.desktop"}) {
    QFile f(Entries() + old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The suffix is asked from the program, so the expected names fit whichever platform the test
  // runs on.
  const QString mervalo = Entries() + "Mervalo7" + views::PlatformSuffix() + ".desktop";
  const QString korvane = Entries() + "Korvane1" + views::PlatformSuffix() + ".desktop";
  form->ProgrammLink->setChecked(true);
  form->VideoLink = true;
  form->ProgrammLinkClick();
  EXPECT_TRUE(QFileInfo::exists(mervalo));
  EXPECT_TRUE(QFileInfo::exists(korvane));
  for (const char* old : {"Mervalo7_32bit.desktop", "Korvane1__64bit.desktop", "Mervalo.desktop"})
    EXPECT_FALSE(QFileInfo::exists(Entries() + old)) << old;
  // Each flag rules its own entry: clearing this one takes away Korvane's and leaves Mervalo's in
  // place.
  form->VideoLink = false;
  form->ProgrammLinkClick();
  EXPECT_TRUE(QFileInfo::exists(mervalo));
  EXPECT_FALSE(QFileInfo::exists(korvane));
  form->ProgrammLink->setChecked(false);
  form->ProgrammLinkClick(form->ProgrammLink);
  EXPECT_FALSE(QFileInfo::exists(mervalo));
  EXPECT_EQ(form->hhTopic, "linkaufdesktop.htm");
}

// The same command runs twice, first answered with no, then with yes, so the files seen to survive
// the first run are the ones seen to vanish in the second.
TEST_F(HelpMenu, UninstallRemovesOnlyWhatTheProgramPutOutside) {
  Program("Mervalo");
  form->ProgrammLink->setChecked(true);
  form->ProgrammLinkClick();
  const QString entry = Entries() + "Mervalo7" + views::PlatformSuffix() + ".desktop";
  ASSERT_TRUE(QFileInfo::exists(entry));
  platform::WriteHandOver("ImgName", "/tmp/a.png");
  ASSERT_TRUE(QFileInfo::exists(platform::HandOverFile()));
  Dialogs().Answer(vcl::mrNo);
  form->Mervaloentfernen1Click();
  EXPECT_TRUE(QFileInfo::exists(entry));
  Dialogs().AnswerAllWith(vcl::mrYes);
  form->Mervaloentfernen1Click();
  EXPECT_FALSE(QFileInfo::exists(entry));
  EXPECT_FALSE(QFileInfo::exists(platform::HandOverFile()));
  EXPECT_TRUE(QFileInfo::exists(ProgramDir() + "Mervalo"));  // the program folder stays whole
  EXPECT_EQ(Dialogs().Texts().back(), "Programm über die Paketverwaltung entfernen");
  // The link box was ticked above, so closing the window is a moment at which the entry could come
  // back.
  form->FormClose();  // closing makes no entry again
  EXPECT_FALSE(QFileInfo::exists(entry));
}

TEST_F(HelpMenu, MailAndWebPages) {
  form->Help_per_MailClick();
  form->InfoAnEntwicklerClick();
  QList<QUrl> opened = OpenedUrls();
  // Fatal on purpose, since the two addresses are read by index right after it.
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0].scheme(), "mailto");
  // Full decoding turns the escaped spaces back into plain ones, so subject and body compare with
  // readable text.
  const QUrlQuery ask(opened[0]), info(opened[1]);
  EXPECT_EQ(ask.queryItemValue("subject", QUrl::FullyDecoded), "Anfrage von Mervalo v7.09.00");
  EXPECT_EQ(ask.queryItemValue("body", QUrl::FullyDecoded), "Frage:");
  EXPECT_EQ(info.queryItemValue("subject", QUrl::FullyDecoded), "Info von Benutzer Mervalo v7.09.00");
  EXPECT_EQ(info.queryItemValue("body", QUrl::FullyDecoded), "Info:");
  // No address set: said, nothing opened.
  form->HomepageAddress.clear();
  Dialogs().AnswerAllWith(vcl::mrOk);
  form->HomepageClick();
  // The list of opened addresses only grows within the test: still two means that the homepage
  // command opened nothing.
  EXPECT_EQ(OpenedUrls().size(), 2);
  EXPECT_EQ(Dialogs().Texts().back(), "Keine Internetadresse eingestellt");
  form->HomepageAddress = "https://example.org/mervalo";
  form->HomepageClick();
  opened = OpenedUrls();
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[2], QUrl("https://example.org/mervalo"));
}

TEST_F(HelpMenu, CompanionsMissingSayWhichAndStartedCloseTheWindow) {
  Dialogs().AnswerAllWith(vcl::mrYes);
  form->PDFsbearbeiten1Click();
  form->RAWKonverter1Click();
  form->Korvane1Click();
  const auto texts = Dialogs().Texts();
  EXPECT_TRUE(texts.contains("Datei PageShow nicht in Mervalo Verzeichnis vorhanden !"));
  EXPECT_TRUE(texts.contains("Datei Tervane nicht in Mervalo Verzeichnis vorhanden !"));
  EXPECT_TRUE(texts.contains("Das Programm \"Korvane\" ist nicht vorhanden !\nSoll \"Korvane\" jetzt nachinstalliert werden ?"));
  // The yes to the question about installing Korvane leads to this last message, not to a start.
  EXPECT_EQ(texts.back(), "Korvane ist nicht Teil dieser Installation.");
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(form->isVisible());
  // A start that fails leaves the window open; a start that works closes it.
  Program("Tervane");
  // Replaces the recorder from SetUp and notes nothing, so the single start counted below is the
  // later, successful one.
  platform::SetStartDetachedHandler([](const QString&, const QStringList&, const QString&) { return false; });
  form->RAWKonverter1Click();
  EXPECT_TRUE(form->isVisible());
  platform::SetStartDetachedHandler([this](const QString& p, const QStringList& a, const QString&) {
    started.push_back({p, a});
    return true;
  });
  form->RAWKonverter1Click();
  ASSERT_EQ(started.size(), 1u);
  // The slash makes the whole file name count, not just its ending.
  EXPECT_TRUE(started[0].program.endsWith("/Tervane"));
  EXPECT_TRUE(started[0].args.isEmpty());
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
