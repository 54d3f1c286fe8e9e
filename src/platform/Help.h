#pragma once
// The help pages: HTML files in share/help/<language>/ beside the programs,
// opened in the user's browser at the page of a help topic.
//
// A topic is a page name as the commands set it ("hand.htm"); the page is
// found by the name up to its first dot, so "video.htm" and "video.html" are
// one topic. A topic without a dot, or one that has no page, opens the
// contents page index.htm.
#include <QString>

namespace platform {

// The language folder of the pages: "de" (the default) or "en". The language
// switch of the main window sets it; a user language has no pages of its own
// and keeps German.
void SetHelpLanguage(const QString& folder);
QString HelpLanguage();

// The folder of the shipped pages, with a trailing '/': share/help/ beside the
// executable, else the copy in the program folder's help/.
QString HelpFolder();

// The page file of a topic in the current language, falling back to German,
// then to the contents page; empty when no help pages are installed at all.
QString HelpPage(const QString& topic);

// Opens the page of a topic with the desktop's browser. False when no page is
// installed or the desktop refused to open it.
bool OpenHelp(const QString& topic);

}  // namespace platform
