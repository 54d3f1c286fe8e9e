/*
 * Builds the text of a launcher file line by line, writes it in one go and then marks it
 * executable. Values pass through desktopValue, and the program path first through desktopExecArg,
 * because the Exec line is unescaped twice by its readers: once as a value, once as a command
 * line.
 */
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "vcl/AtomicFile.h"

namespace platform {

namespace {

// Quoting of the desktop-entry format: an argument with reserved characters
// goes in double quotes with ", `, $ and \ escaped; the value as a whole then
// has its backslashes doubled, and % is written %%.
QString desktopExecArg(const QString& arg) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  // An empty argument needs the quotes too, or it would vanish from the command line.
  bool quote = arg.isEmpty();
  for (QChar c : arg) quote = quote || reserved.contains(c);
  QString a = arg;
  if (quote) {
    QString q;
    for (QChar c : a) {
      if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
        q += QLatin1Char('\\');
      q += c;
    }
    a = QLatin1Char('"') + q + QLatin1Char('"');
  }
  a.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return a;
}

QString desktopValue(QString v) {
  // Backslashes go first; done later, this would double the ones that the next three replacements
  // add.
  v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  v.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  v.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
  v.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  return v;
}

}  // namespace

bool CreateDesktopEntry(const QString& targetPath, const QString& linkPath, const QString& description, bool create,
                        const QString& fieldCodes) {
  const QFileInfo li(linkPath);
  // completeBaseName drops only the part after the last dot: "My.App.lnk" becomes
  // "My.App.desktop".
  const QString file = li.path() + QLatin1Char('/') + li.completeBaseName() + QStringLiteral(".desktop");
  if (!create) {
    // With create false the result is true whether or not there was a file to delete.
    if (QFileInfo::exists(file)) QFile::remove(file);
    return true;
  }
  const QFileInfo ti(targetPath);
  QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
  text += QStringLiteral("Name=") + desktopValue(li.completeBaseName()) + QLatin1Char('\n');
  if (!description.isEmpty()) text += QStringLiteral("Comment=") + desktopValue(description) + QLatin1Char('\n');
  // The path /opt/a$b/x becomes "/opt/a\$b/x" in quotes, and desktopValue then doubles the
  // backslash: "/opt/a\\$b/x".
  text += QStringLiteral("Exec=") + desktopValue(desktopExecArg(ti.absoluteFilePath()));
  // The field codes are added after the escaping, since desktopExecArg would turn %F into %%F, a
  // plain percent sign and an F.
  if (!fieldCodes.isEmpty()) text += QLatin1Char(' ') + fieldCodes;
  text += QLatin1Char('\n');
  text += QStringLiteral("Path=") + desktopValue(ti.absolutePath()) + QLatin1Char('\n');
  text += QStringLiteral("Terminal=false\n");
  QDir().mkpath(li.path());
  if (!vcl::WriteFileAtomic(file, text.toUtf8())) return false;
  // Desktops only start launchers that are marked executable.
  QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
  return true;
}

}  // namespace platform
