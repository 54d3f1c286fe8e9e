// Build tool: writes the help pages from their one source, share/help/pages.txt.
//
//   mv_helppages pages.txt help.css OUT_DIR...
//
// Each OUT_DIR gets help.css, de/ and en/: one page per entry, named as the
// entry, and index.htm with the contents by group and an alphabetical list.
// The source is checked while it is read (every page in both languages, every
// group and link known); any fault stops the build with its line number.
//
// pages.txt:
//   # comment
//   %group ID | German title | English title
//   @page FILE | GROUP ID | COMMAND ROW NAMES (blank-separated) or -
//   de German title
//   en English title
//   pending                       the command is not built yet
//   see FILE FILE ...             related pages
//   :de                           German text up to the next ':en'
//   :en                           English text up to the next '@page'
// Text: blank lines part paragraphs; "- " starts a list item; "## " a
// sub-heading; [[FILE]] links a page by its title, [[FILE|words]] by words.
#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The position is the language number used throughout: 0 German, 1 English. It indexes title, text
// and kWords, and the strings double as directory names and the html lang attribute, so the order
// must match in all of them.
const QStringList kLanguages{QStringLiteral("de"), QStringLiteral("en")};

struct TGroup {
  QString id;
  QString title[2];
};

// One @page entry. line is where the entry starts, kept so that faults found after reading can
// still name a place in the source.
struct TPage {
  QString file;
  QString group;
  QString title[2];
  QString text[2];
  QStringList see;
  bool pending = false;
  int line = 0;
};

// byFile holds positions in pages, not pointers, because the vector moves its elements as it
// grows.
struct TSource {
  std::vector<TGroup> groups;
  std::vector<TPage> pages;
  QHash<QString, int> byFile;
};

// Ends the whole program with exit code 1. Callers rely on it not returning: Read uses page right
// after its null check.
[[noreturn]] void Fail(const QString& where, const QString& what) {
  std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(what));
  std::exit(1);
}

QString Escaped(const QString& s) { return s.toHtmlEscaped(); }

// One pass over the lines fills the groups and pages, then a second pass checks them. The see
// links have to wait for that second pass because they may name pages further down; a group, in
// contrast, must stand before its first page.
TSource Read(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) Fail(path, QStringLiteral("cannot be read"));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  TSource src;
  TPage* page = nullptr;
  int textLang = -1;  // the language whose text the lines belong to
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i];
    const QString where = path + QLatin1Char(':') + QString::number(i + 1);
    // Tested before anything else and on the untrimmed line, since it is what ends an English
    // text. It has to start in the first column.
    if (line.startsWith(QLatin1String("@page "))) {
      const QStringList f3 = line.mid(6).split(QLatin1Char('|'));
      if (f3.size() != 3) Fail(where, QStringLiteral("@page needs FILE | GROUP | COMMANDS"));
      TPage p;
      p.file = f3[0].trimmed();
      p.group = f3[1].trimmed();
      p.line = i + 1;
      if (p.file.isEmpty() || p.file.contains(QLatin1Char('/')) ||
          !(p.file.endsWith(QLatin1String(".htm")) || p.file.endsWith(QLatin1String(".html"))))
        Fail(where, QStringLiteral("a page is a plain .htm or .html name"));
      if (p.file == QLatin1String("index.htm")) Fail(where, QStringLiteral("index.htm is the contents page"));
      if (src.byFile.contains(p.file)) Fail(where, QStringLiteral("page written twice: ") + p.file);
      bool known = false;
      for (const TGroup& g : src.groups) known = known || g.id == p.group;
      if (!known) Fail(where, QStringLiteral("unknown group ") + p.group);
      // Taken before the push_back, so the size is the position the new page is about to get.
      src.byFile.insert(p.file, int(src.pages.size()));
      src.pages.push_back(p);
      // Stays valid until the next push_back into pages, and that is followed by this same
      // assignment.
      page = &src.pages.back();
      textLang = -1;
      continue;
    }
    // Inside a text every line is kept as it is, blank ones and those starting with '#' or '%'
    // included. Blank lines matter later, as Body parts paragraphs by them.
    if (textLang >= 0 && line != QLatin1String(":en")) {
      page->text[textLang] += line + QLatin1Char('\n');
      continue;
    }
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
    if (t.startsWith(QLatin1String("%group "))) {
      const QStringList f3 = t.mid(7).split(QLatin1Char('|'));
      if (f3.size() != 3) Fail(where, QStringLiteral("%group needs ID | German | English"));
      src.groups.push_back({f3[0].trimmed(), {f3[1].trimmed(), f3[2].trimmed()}});
      continue;
    }
    // Only comments, blank lines and groups may come before the first page; what follows writes
    // through page.
    if (!page) Fail(where, QStringLiteral("text before the first @page"));
    if (t.startsWith(QLatin1String("de "))) page->title[0] = t.mid(3).trimmed();
    else if (t.startsWith(QLatin1String("en "))) page->title[1] = t.mid(3).trimmed();
    else if (t == QLatin1String("pending")) page->pending = true;
    else if (t.startsWith(QLatin1String("see "))) page->see = t.mid(4).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    else if (t == QLatin1String(":de")) textLang = 0;
    else if (t == QLatin1String(":en")) textLang = 1;
    else Fail(where, QStringLiteral("unknown line: ") + t);
  }
  for (const TPage& p : src.pages) {
    const QString where = path + QLatin1Char(':') + QString::number(p.line);
    // Both languages must be complete, because Foot links each page to its namesake in the other
    // language.
    for (int l = 0; l < 2; ++l) {
      if (p.title[l].isEmpty()) Fail(where, p.file + QStringLiteral(" has no title in ") + kLanguages[l]);
      if (p.text[l].trimmed().isEmpty()) Fail(where, p.file + QStringLiteral(" has no text in ") + kLanguages[l]);
    }
    for (const QString& s : p.see)
      if (!src.byFile.contains(s)) Fail(where, p.file + QStringLiteral(" links the unknown page ") + s);
  }
  return src;
}

// Inline text: escaped, with [[FILE]] and [[FILE|words]] as links.
QString Inline(const TSource& src, const TPage& page, int lang, const QString& text) {
  // pos is the first character not yet written. In "see [[a.htm|the list]] now" the loop writes
  // "see ", then the link with the words "the list", and leaves pos at " now" for the return.
  QString out;
  int pos = 0;
  while (true) {
    const int open = text.indexOf(QLatin1String("[["), pos);
    if (open < 0) break;
    const int close = text.indexOf(QLatin1String("]]"), open);
    if (close < 0) Fail(page.file, QStringLiteral("unclosed [[ in the text"));
    // Escaped piece by piece: escaping the finished string would turn the link tags into visible
    // text.
    out += Escaped(text.mid(pos, open - pos));
    const QString inner = text.mid(open + 2, close - open - 2);
    const QString file = inner.section(QLatin1Char('|'), 0, 0).trimmed();
    if (!src.byFile.contains(file)) Fail(page.file, QStringLiteral("links the unknown page ") + file);
    // Everything after the first bar counts as words, so they may contain further bars. Without a
    // bar the target's title in the same language is shown.
    QString words = inner.contains(QLatin1Char('|')) ? inner.section(QLatin1Char('|'), 1).trimmed()
                                                     : src.pages[src.byFile.value(file)].title[lang];
    // Both values go into one arg call, which replaces in a single pass; a "%1" or "%2" within the
    // words is left alone.
    out += QStringLiteral("<a href=\"%1\">%2</a>").arg(Escaped(file), Escaped(words));
    pos = close + 2;
  }
  return out + Escaped(text.mid(pos));
}

// Turns the marked-up text into HTML line by line. para collects the lines of an open paragraph
// and inList tells whether a ul is open; both are closed before a block of another kind starts.
QString Body(const TSource& src, const TPage& page, int lang) {
  QString out;
  QStringList para;
  bool inList = false;
  auto flush = [&] {
    // The lines are joined before Inline sees them, so a link in a paragraph may run over a line
    // end. List items and headings are converted a line at a time and need each link whole on its
    // line.
    if (!para.isEmpty()) out += QStringLiteral("<p>") + Inline(src, page, lang, para.join(QLatin1Char(' '))) + "</p>\n";
    para.clear();
  };
  auto endList = [&] {
    if (inList) out += QStringLiteral("</ul>\n");
    inList = false;
  };
  for (const QString& raw : page.text[lang].split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) {
      flush();
      endList();
    } else if (line.startsWith(QLatin1String("- "))) {
      flush();
      if (!inList) out += QStringLiteral("<ul>\n");
      inList = true;
      out += QStringLiteral("<li>") + Inline(src, page, lang, line.mid(2)) + "</li>\n";
    } else if (line.startsWith(QLatin1String("## "))) {
      flush();
      endList();
      out += QStringLiteral("<h2>") + Inline(src, page, lang, line.mid(3)) + "</h2>\n";
    } else if (inList) {
      // A list item goes on over several lines.
      out.chop(6);  // "</li>\n"
      // out is sure to end with that tag here: whatever else is written closes the list first,
      // which clears inList.
      out += QLatin1Char(' ') + Inline(src, page, lang, line) + "</li>\n";
    } else {
      para << line;
    }
  }
  // The text may end without a blank line, so whatever is still open is closed here, the paragraph
  // first.
  flush();
  endList();
  return out;
}

struct TWords {
  const char* contents;
  const char* help;
  const char* pending;
  const char* see;
  const char* alphabetical;
  const char* other;  // the other language's name
};
// In the order of kLanguages. The strings are UTF-8 bytes, hence the fromUtf8 at every use.
const TWords kWords[2] = {
    {"Inhalt", "Mervalo Hilfe", "Dieser Befehl ist in dieser Version noch nicht verfügbar.", "Siehe auch",
     "Alle Seiten von A bis Z", "English"},
    {"Contents", "Mervalo Help", "This command is not available in this version yet.", "See also",
     "All pages from A to Z", "Deutsch"},
};

// Takes the title unescaped and escapes it itself. The style sheet is one level up because the
// pages lie in de/ and en/.
QString Head(int lang, const QString& title) {
  return QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                        "<title>%2</title>\n<link rel=\"stylesheet\" href=\"../help.css\">\n</head>\n<body>\n")
      .arg(kLanguages[lang], Escaped(title));
}

QString Foot(int lang, const QString& file) {
  // 1 - lang is the other language: 0 becomes 1 and 1 becomes 0.
  return QStringLiteral("<p class=\"lang\"><a href=\"../%1/%2\">%3</a></p>\n</body>\n</html>\n")
      .arg(kLanguages[1 - lang], Escaped(file), QString::fromUtf8(kWords[lang].other));
}

QString GroupTitle(const TSource& src, const QString& id, int lang) {
  for (const TGroup& g : src.groups)
    if (g.id == id) return g.title[lang];
  return QString();
}

// Puts a page together: head, way back to the contents, title, notice if pending, text, related
// pages, foot. The see entries were checked by Read, so looking them up in byFile finds them.
QString Page(const TSource& src, const TPage& p, int lang) {
  const TWords& w = kWords[lang];
  QString out = Head(lang, p.title[lang] + QStringLiteral(" – ") + QString::fromUtf8(w.help));
  out += QStringLiteral("<p class=\"nav\"><a href=\"index.htm\">%1</a> › %2</p>\n")
             .arg(QString::fromUtf8(w.contents), Escaped(GroupTitle(src, p.group, lang)));
  out += QStringLiteral("<h1>") + Escaped(p.title[lang]) + "</h1>\n";
  if (p.pending) out += QStringLiteral("<p class=\"pending\">") + QString::fromUtf8(w.pending) + "</p>\n";
  out += Body(src, p, lang);
  if (!p.see.isEmpty()) {
    QStringList links;
    for (const QString& s : p.see)
      links << QStringLiteral("<a href=\"%1\">%2</a>").arg(Escaped(s), Escaped(src.pages[src.byFile.value(s)].title[lang]));
    out += QStringLiteral("<p class=\"see\">%1: %2</p>\n").arg(QString::fromUtf8(w.see), links.join(QStringLiteral(", ")));
  }
  return out + Foot(lang, p.file);
}

QString Index(const TSource& src, int lang) {
  const TWords& w = kWords[lang];
  QString out = Head(lang, QString::fromUtf8(w.help));
  out += QStringLiteral("<h1>") + QString::fromUtf8(w.help) + "</h1>\n";
  auto item = [&](const TPage& p) {
    return QStringLiteral("<li><a href=\"%1\">%2</a></li>\n").arg(Escaped(p.file), Escaped(p.title[lang]));
  };
  for (const TGroup& g : src.groups) {
    QString items;
    for (const TPage& p : src.pages)
      if (p.group == g.id) items += item(p);
    // A group without pages gets no heading.
    if (items.isEmpty()) continue;
    out += QStringLiteral("<h2>") + Escaped(g.title[lang]) + "</h2>\n<ul>\n" + items + "</ul>\n";
  }
  // Pointers suffice for sorting, as src is const here and its pages stay where they are.
  std::vector<const TPage*> sorted;
  for (const TPage& p : src.pages) sorted.push_back(&p);
  QCollator collator{QLocale(kLanguages[lang])};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Compares by the rules of the page's language, ignoring case; pages with equal titles keep the
  // order of the source.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const TPage* a, const TPage* b) { return collator.compare(a->title[lang], b->title[lang]) < 0; });
  out += QStringLiteral("<h2>") + QString::fromUtf8(w.alphabetical) + "</h2>\n<ul class=\"az\">\n";
  for (const TPage* p : sorted) out += item(*p);
  out += QStringLiteral("</ul>\n");
  return out + Foot(lang, QStringLiteral("index.htm"));
}

void Write(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  // QSaveFile puts the file in place only at commit, so a write that fails does not leave half a
  // page under the final name.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    Fail(path, QStringLiteral("cannot be written"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // The program's own name counts as the first argument, so 4 means at least one output directory.
  if (args.size() < 4) Fail(QStringLiteral("mv_helppages"), QStringLiteral("usage: pages.txt help.css OUT_DIR..."));
  // The source and the style sheet are read before the loop below, so a fault in reading either
  // stops the run while the old output is still there.
  const TSource src = Read(args[1]);
  QFile css(args[2]);
  if (!css.open(QIODevice::ReadOnly)) Fail(args[2], QStringLiteral("cannot be read"));
  const QByteArray style = css.readAll();
  for (int i = 3; i < args.size(); ++i) {
    const QString out = QDir(args[i]).absolutePath() + QLatin1Char('/');
    // Both language directories are emptied and built anew on each run; nothing else may be kept
    // in them.
    for (int lang = 0; lang < 2; ++lang) {
      // A page dropped from the source goes from the output too.
      QDir(out + kLanguages[lang]).removeRecursively();
      // The removal took the directory itself too, so it has to be made again before the first
      // Write.
      if (!QDir().mkpath(out + kLanguages[lang])) Fail(out, QStringLiteral("cannot be made"));
      for (const TPage& p : src.pages) Write(out + kLanguages[lang] + QLatin1Char('/') + p.file, Page(src, p, lang).toUtf8());
      Write(out + kLanguages[lang] + QStringLiteral("/index.htm"), Index(src, lang).toUtf8());
    }
    Write(out + QStringLiteral("help.css"), style);
  }
  return 0;
}
