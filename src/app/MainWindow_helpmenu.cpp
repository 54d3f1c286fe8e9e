// The Help and Tools menus: the checked update and reinstallation through
// the launcher, the uninstall command, desktop entries, web pages and mail,
// and the companion programs.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include "app/MainWindow.h"
#include "mytools/MyTools.h"
#include "platform/Download.h"
#include "platform/HandOver.h"
#include "platform/Process.h"
#include "platform/SystemStatus.h"
#include "platform/Version.h"
#include "vcl/AtomicFile.h"
#include "vcl/Dialogs.h"
#include "views/HelpMenu.h"

namespace {
// The version file is a few lines; the program file a few MiB.
constexpr qint64 kVersionFileMax = 64 * 1024;
// Ceiling in bytes for the program file, 256 * 1024 * 1024 = 268,435,456, passed to the download
// as its limit. A larger package needs a larger value here.
constexpr qint64 kPackageMax = 256LL * 1024 * 1024;

void Tell(const QString& text, vcl::TMsgDlgType type = vcl::TMsgDlgType::mtInformation) {
  vcl::MessageDlg(text, type, vcl::mbOK);
}
bool Ask(const QString& text) {
  return vcl::MessageDlg(text, vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes;
}
}  // namespace

// The german flag is read at each call, so a language change shows in the next message. Both texts
// are decoded as UTF-8, which the umlauts in the literals need.
QString TForm1::uiText(const char* de, const char* en) const {
  return german ? QString::fromUtf8(de) : QString::fromUtf8(en);
}

// ---- downloads ------------------------------------------------------------------

bool TForm1::downloadServerReady() {
  // The checks run from cheap to costly: setting present, address usable, then the connection.
  // Each failure tells the user itself, so callers just return on false.
  if (DownloadServer.trimmed().isEmpty()) {
    Tell(uiText("Kein Download-Server eingestellt", "No download server set"));
    return false;
  }
  // The address is built here only to test the server setting; nothing is fetched yet.
  const QUrl url = platform::DownloadUrl(DownloadServer, QStringLiteral("mervalo.txt"));
  if (!url.isValid()) {
    Tell(uiText("Der Download-Server muss eine https-Adresse sein.", "The download server must be an https address."),
         vcl::TMsgDlgType::mtWarning);
    return false;
  }
  // A server on this machine needs no connection to the outside.
  const bool local = url.scheme() == QLatin1String("http");
  // An http scheme is taken as the sign of a server on this machine. This relies on DownloadUrl
  // giving an invalid URL for http to any other host.
  if (!local && !platform::IsOnline()) {
    Tell(QStringLiteral("Kein Update möglich, Internetverbindung prüfen !!!"), vcl::TMsgDlgType::mtWarning);
    return false;
  }
  return true;
}

// Blocks until the transfer ends, with the progress callback keeping the window alive. UpdateBreak
// is not cleared here: a caller must reset it first, or the callback returns false the first time
// it runs.
platform::TDownload TForm1::downloadFromServer(const QString& file, qint64 maxBytes) {
  // Esc cancels; the status bar shows how far it got.
  QShortcut cancel(QKeySequence(Qt::Key_Escape), this);
  // The shortcut is a local object, so Esc has this meaning only while the download runs, and the
  // connection ends with it.
  connect(&cancel, &QShortcut::activated, this, [this] { WebCopyCopyCancel(); });
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StatusBar1->SetPanelText(0, uiText("Download ", "Downloading ") + file + QStringLiteral("..."));
  const platform::TDownload d = platform::Download(
      platform::DownloadUrl(DownloadServer, file), maxBytes, [this](qint64 got, qint64 total) {
        // For example, got = 1,536,000 and total = 4,096,000 show as "1500 / 4000 KB". A total
        // that is zero or negative shows as 0.
        StatusBar1->SetPanelText(0, QStringLiteral("%1 / %2 KB").arg(got / 1024).arg(total > 0 ? total / 1024 : 0));
        // Delivers a waiting Esc press and repaints the status bar. It has to come before the
        // return, so that a press handled here stops the download in this same call.
        QCoreApplication::processEvents();
        return !UpdateBreak;
      });
  QApplication::restoreOverrideCursor();
  // A failed download only clears the panel; the message is left to the caller, which gets the
  // reason in the result's error.
  StatusBar1->SetPanelText(0, d.ok ? uiText("Download OK!", "Download OK!") : QString());
  if (d.cancelled) UpdateBreak = true;
  return d;
}

// Returns true only when v holds a valid version file. If the download fails or is cancelled, v is
// left as the caller passed it; a cancel gives no message.
bool TForm1::fetchVersionInfo(views::TVersionFile& v) {
  const platform::TDownload d = downloadFromServer(QStringLiteral("mervalo.txt"), kVersionFileMax);
  if (!d.ok) {
    if (!d.cancelled) Tell(uiText("Die Versionsdatei konnte nicht geladen werden: ", "The version file could not be downloaded: ") + d.error,
                           vcl::TMsgDlgType::mtWarning);
    return false;
  }
  const QByteArray kept = views::FirstLinesOf(d.data);
  // AutoupdateCheck reads this file back from the program folder instead of being given v, so the
  // write must come before that call. The stored bytes are the same ones parsed below.
  vcl::WriteFileAtomic(progdir + QStringLiteral("mervalo.txt"), kept);
  v = views::ParseVersionFile(kept);
  if (!v.valid) Tell(uiText("Die Versionsdatei ist nicht lesbar.", "The version file cannot be read."), vcl::TMsgDlgType::mtWarning);
  return v.valid;
}

// Downloads the program file, keeps it only when it matches the published
// checksum and starts the launcher to put it in place. Nothing is moved or
// started otherwise.
bool TForm1::fetchCheckedUpdate(const views::TVersionFile& v, const QString& mode) {
  // Stays true only when the launcher was started; every other way out of this method sets it back
  // to false.
  UpdatePending = true;
  // Paths are made by plain joining, so progdir must end with a separator.
  QDir().mkpath(progdir + QStringLiteral("temp"));
  // Puts a copy of the settings, at most 4 MiB, beside the update. If the settings file cannot be
  // opened, the copy is skipped and the update goes on.
  if (QFile ini(IniPath); ini.open(QIODevice::ReadOnly))
    vcl::WriteFileAtomic(progdir + QStringLiteral("temp/Mervalo.ini"), ini.read(4 * 1024 * 1024));
  // Common exit for failures: it resets the pending flag, shows the reason and returns false, so
  // callers can write "return refuse(...)".
  const auto refuse = [this](const QString& why) {
    UpdatePending = false;
    Tell(uiText("Das Update wird nicht installiert: ", "The update is not installed: ") + why, vcl::TMsgDlgType::mtWarning);
    return false;
  };
  // Tested before the download, so a version file without a checksum costs no transfer of the
  // large program file.
  if (v.sha256.isEmpty()) return refuse(uiText("der Server nennt keine Prüfsumme.", "the server publishes no checksum."));
  const platform::TDownload d = downloadFromServer(QStringLiteral("MervaloPro"), kPackageMax);
  // Tested before d.ok, because a cancelled download should end quietly and not with the refusal
  // message.
  if (UpdateBreak || d.cancelled) {
    UpdatePending = false;
    return false;
  }
  if (!d.ok) return refuse(d.error);
  QString why;
  // Must stay ahead of the launcher start: the downloaded data reaches the launcher only through
  // this check against the checksum.
  if (!platform::StoreCheckedPackage(progdir, d.data, v.sha256, &why)) return refuse(why);
  LauncherStarted = true;
  // The mode is the launcher's only argument, "upd" from AutoupdateCheck or "inst" from NewInst.
  if (!platform::StartDetached(QStringLiteral("Mervalo"), {mode}, progdir)) {
    LauncherStarted = false;
    return refuse(uiText("Mervalo (Starter) konnte nicht gestartet werden.", "Mervalo (the launcher) could not be started."));
  }
  return true;
}

// Runs from the Esc shortcut while the progress callback handles events. It only raises the flag;
// the callback then returns false, and the download ends from there.
void TForm1::WebCopyCopyCancel() {
  UpdateBreak = true;
  QApplication::restoreOverrideCursor();
}

void TForm1::Autoupdate1Click() {
  if (HasDocument()) {
    // Yes leaves the command so that the user can save first; No goes on to close the documents.
    if (Ask(QStringLiteral("Achtung, es sind noch Bilder geöffnet ! Sollen diese vorher erst noch gespeichert werden ?")))
      return;
    Closeall_ToolButtonClick();
    // Documents may still be open after the close command, and then the update is dropped.
    if (HasDocument()) return;
  }
  // Clears an Esc from an earlier run, which would otherwise stop the next download.
  UpdateBreak = false;
  if (!downloadServerReady()) return;
  views::TVersionFile v;
  if (!fetchVersionInfo(v)) return;
  if (!Ask(views::UpdateQuestion(v, views::InstalledDate(progdir + QStringLiteral("MervaloPro"))))) return;
  AutoupdateCheck();
  // AutoupdateCheck returns nothing, so the flag carries the result of the launcher start.
  if (LauncherStarted) close();
}

void TForm1::AutoupdateCheck() {
  const QString installed = views::InstalledDate(progdir + QStringLiteral("MervaloPro"));
  QFile f(progdir + QStringLiteral("mervalo.txt"));
  // A file that cannot be opened is parsed as empty data, and an invalid result ends the method
  // without a message.
  const views::TVersionFile v = views::ParseVersionFile(f.open(QIODevice::ReadOnly) ? f.read(kVersionFileMax) : QByteArray());
  if (!v.valid || !Ask(views::DownloadQuestion(v, installed))) return;
  fetchCheckedUpdate(v, QStringLiteral("upd"));
}

void TForm1::NeuInstallation1Click() { NewInst(); }

// A new installation is the same checked program file, put in place by the
// launcher's "inst".
void TForm1::NewInst() {
  if (!Ask(QStringLiteral("Soll Mervalo jetzt komplett neu installiert werden,\nund nach der Installation wieder starten ?")))
    return;
  UpdateBreak = false;
  if (!downloadServerReady()) return;
  views::TVersionFile v;
  if (!fetchVersionInfo(v)) return;
  // Unlike the update, this asks no second question after the version file is loaded, and it
  // closes on the return value.
  if (fetchCheckedUpdate(v, QStringLiteral("inst"))) close();
}

// ---- uninstall and desktop entries ---------------------------------------------

// No script and no deletion of folders: the package manager removes the
// program; here only what the program put outside it goes.
void TForm1::Mervaloentfernen1Click() {
  // CMakeCache.txt marks a build folder. Looking one level up also finds it when the program runs
  // from a subfolder of the build.
  if (QFileInfo::exists(progdir + QStringLiteral("CMakeCache.txt")) ||
      QFileInfo::exists(progdir + QStringLiteral("../CMakeCache.txt"))) {
    Tell(QStringLiteral("Deinstallation von Mervalo nicht möglich !\nBitte Entwickler informieren !"),
         vcl::TMsgDlgType::mtWarning);
    return;
  }
  if (!Ask(uiText("Sollen die Desktop-Verknüpfungen und die Übergabedatei von Mervalo jetzt entfernt werden ?",
               "Remove Mervalo's desktop entries and hand-over file now ?")))
    return;
  // Both switches must be off before ProgrammLinkClick runs, since it derives from them whether
  // each desktop entry should exist.
  ProgrammLink->setChecked(false);
  VideoLink = false;
  ProgrammLinkClick();
  QFile::remove(platform::HandOverFile());
  Tell(uiText("Programm über die Paketverwaltung entfernen", "Remove the program with the package manager"));
}

void TForm1::ProgrammLinkClick(QObject* sender) {
  // The start and the close run it too; only the menu sets the help topic.
  if (sender && sender == ProgrammLink) hhTopic = QStringLiteral("linkaufdesktop.htm");
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  // Qt returns an empty path when it knows no such folder; going on would build paths at the root.
  if (dir.isEmpty()) return;
  for (const QString& old : views::OlderDesktopEntryNames()) mytools::CreateShellLink({}, dir + QLatin1Char('/') + old + QStringLiteral(".lnk"), {}, false);
  // A program that is not installed gets no entry: it would lead nowhere.
  const QString launcher = platform::FindProgram(QStringLiteral("Mervalo"));
  const QString video = platform::FindProgram(QStringLiteral("Korvane"));
  const QString suffix = views::PlatformSuffix();
  // The launcher takes the pictures the desktop hands it (opened with, dropped on).
  mytools::CreateShellLink(launcher, dir + QStringLiteral("/Mervalo7") + suffix + QStringLiteral(".lnk"),
                           QStringLiteral("Mervalo Version: ") + platform::kVersion + suffix + views::BitnessText(),
                           ProgrammLink->isChecked() && !launcher.isEmpty(), QStringLiteral("%F"));
  // Follows the VideoLink member instead of a menu check mark. As with the launcher, a program
  // that is not found turns the entry off whatever the setting says.
  mytools::CreateShellLink(video, dir + QStringLiteral("/Korvane1") + suffix + QStringLiteral(".lnk"),
                           QStringLiteral("Korvane Version: 1.06.00") + suffix + views::BitnessText(),
                           VideoLink && !video.isEmpty());
}

// ---- web pages and mail ----------------------------------------------------------

void TForm1::openWebPage(const QString& address) {
  const QUrl url(address.trimmed());
  // Only http and https pass. An address entered without a scheme has an empty one and is refused
  // with the same message as an empty setting.
  if (address.trimmed().isEmpty() || !url.isValid() ||
      (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
    Tell(uiText("Keine Internetadresse eingestellt", "No web address set"));
    return;
  }
  if (!platform::ShellOpen(url.toString()))
    StatusBar1->SetPanelText(0, uiText("Die Seite konnte nicht geöffnet werden.", "The page could not be opened."));
}

void TForm1::HomepageClick() { openWebPage(HomepageAddress); }
void TForm1::MervaloBeispiele1Click() { openWebPage(ExamplesAddress); }
void TForm1::HomepageBsp1Click() { openWebPage(PluginExamplesAddress); }

void TForm1::openMail(const QString& subject, const QString& body) {
  QUrl url(QStringLiteral("mailto:") + MailAddress.trimmed());
  QUrlQuery q;
  q.addQueryItem(QStringLiteral("subject"), subject);
  q.addQueryItem(QStringLiteral("body"), body);
  url.setQuery(q);
  // The fully encoded form is needed for the spaces in subject and body: "Anfrage von" goes out as
  // "Anfrage%20von".
  if (!platform::ShellOpen(url.toString(QUrl::FullyEncoded)))
    StatusBar1->SetPanelText(0, uiText("Kein E-Mail-Programm gefunden.", "No e-mail program found."));
}

void TForm1::Help_per_MailClick() {
  openMail(QStringLiteral("Anfrage von Mervalo v") + platform::kVersion, QStringLiteral("Frage:"));
}
void TForm1::InfoAnEntwicklerClick() {
  openMail(QStringLiteral("Info von Benutzer Mervalo v") + platform::kVersion, QStringLiteral("Info:"));
}

// ---- companion programs ------------------------------------------------------------

bool TForm1::startCompanion(const QString& name) {
  const QString exe = platform::FindProgram(name);
  // False means only that the program was not found. A failed start is reported in the status bar
  // and still returns true, so callers do not add their "not present" message.
  if (exe.isEmpty()) return false;
  // The main window goes only once the companion is running.
  if (platform::StartDetached(exe, {}, progdir)) close();
  else StatusBar1->SetPanelText(0, name + uiText(" konnte nicht gestartet werden.", " could not be started."));
  QCoreApplication::processEvents();
  return true;
}

void TForm1::PDFsbearbeiten1Click() {
  if (!startCompanion(QStringLiteral("PageShow")))
    Tell(QStringLiteral("Datei PageShow nicht in Mervalo Verzeichnis vorhanden !"), vcl::TMsgDlgType::mtWarning);
}

void TForm1::RAWKonverter1Click() {
  if (!startCompanion(QStringLiteral("Tervane")))
    Tell(QStringLiteral("Datei Tervane nicht in Mervalo Verzeichnis vorhanden !"), vcl::TMsgDlgType::mtWarning);
}

void TForm1::Korvane1Click() {
  // The question appears only when Korvane was not found, and a Yes leads to nothing more than a
  // notice.
  if (startCompanion(QStringLiteral("Korvane"))) return;
  // Nothing is downloaded or installed from here.
  if (Ask(QStringLiteral("Das Programm \"Korvane\" ist nicht vorhanden !\nSoll \"Korvane\" jetzt nachinstalliert werden ?")))
    Tell(uiText("Korvane ist nicht Teil dieser Installation.", "Korvane is not part of this installation."));
}
