/*
 * Turns a help topic into a page file and hands that to the desktop. HelpPage tries the topic in
 * the current language, then in German, then the contents pages in the same order. The language is
 * the only state kept; a mutex guards it, so it may be set and read from different threads.
 */
#include "platform/Help.h"

#include <QFileInfo>
#include <mutex>

#include "platform/Paths.h"
#include "platform/Process.h"

namespace platform {

namespace {
std::mutex g_mutex;
QString g_language = QStringLiteral("de");

// A page name of our own making, never a path: no separators, no dot-dot.
bool PlainName(const QString& stem) {
  return !stem.isEmpty() && !stem.contains(QLatin1Char('/')) && !stem.contains(QLatin1Char('\\')) &&
         stem != QLatin1String("..");
}

QString Existing(const QString& path) { return QFileInfo(path).isFile() ? path : QString(); }
}  // namespace

void SetHelpLanguage(const QString& folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Any name but "en" selects German.
  g_language = folder == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("de");
}

QString HelpLanguage() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_language;
}

QString HelpFolder() {
  const QString shipped = ShareFolder() + QStringLiteral("help/");
  // The German contents page serves as the mark of an installed help folder, so a folder with
  // English pages only is passed over.
  if (QFileInfo::exists(shipped + QStringLiteral("de/index.htm"))) return shipped;
  const QString copy = ProgramFolder() + QStringLiteral("help/");
  if (QFileInfo::exists(copy + QStringLiteral("de/index.htm"))) return copy;
  // With no pages anywhere the result is still a path; HelpPage then finds no file in it and
  // returns an empty string.
  return shipped;
}

QString HelpPage(const QString& topic) {
  const QString folder = HelpFolder();
  // The help system jumps to the name before the first dot; no dot, no topic.
  const int dot = topic.indexOf(QLatin1Char('.'));
  const QString stem = dot < 0 ? QString() : topic.left(dot);
  QStringList languages{HelpLanguage()};
  if (languages.front() != QLatin1String("de")) languages << QStringLiteral("de");
  if (PlainName(stem)) {
    // Language counts before extension: for "hand.htm" in English the order is en/hand.htm,
    // en/hand.html, de/hand.htm, de/hand.html.
    for (const QString& lang : languages)
      for (const char* ext : {".htm", ".html"}) {
        const QString page = Existing(folder + lang + QLatin1Char('/') + stem + QLatin1String(ext));
        if (!page.isEmpty()) return page;
      }
  }
  for (const QString& lang : languages) {
    const QString index = Existing(folder + lang + QStringLiteral("/index.htm"));
    if (!index.isEmpty()) return index;
  }
  return QString();
}

bool OpenHelp(const QString& topic) {
  const QString page = HelpPage(topic);
  return !page.isEmpty() && ShellOpen(page);
}

}  // namespace platform
