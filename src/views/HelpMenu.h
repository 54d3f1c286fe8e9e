#pragma once
// The Help and Tools menus' plain parts: the version file of the download
// server, the dates the update questions show, and the desktop entries.
#include <QByteArray>
#include <QDate>
#include <QString>

namespace views {

// Line 1 of mervalo.txt: characters 1-8 the newest version's date
// ("01.02.24"), characters 11-18 its version ("7.10.00"). A later line
// "sha256 <64 hex digits>" publishes the checksum of the program file;
// only the first five lines are read.
struct TVersionFile {
  QString date;     // "01.02.2024"
  QString version;  // "7.10.00"
  QString sha256;   // empty when none is published
  bool valid = false;
};
TVersionFile ParseVersionFile(const QByteArray& text);
// The first five lines of a version file: what is kept in the program folder.
QByteArray FirstLinesOf(const QByteArray& text, int lines = 5);

// The date of file as dd.MM.yyyy; today's when the file is missing.
QString InstalledDate(const QString& file, const QDate& today = QDate::currentDate());

// The two questions of the update command, word for word.
QString UpdateQuestion(const TVersionFile& newest, const QString& installedDate);
QString DownloadQuestion(const TVersionFile& newest, const QString& installedDate);

// Names of the desktop entries: "Mervalo7" / "Korvane1" followed by the
// program's platform suffix ("_x64" for this 64-bit program, "_x86" for a
// 32-bit one), and the names older versions used.
QString PlatformSuffix();
QString BitnessText();  // " - 64bit" / " - 32bit"
QStringList OlderDesktopEntryNames();

}  // namespace views
