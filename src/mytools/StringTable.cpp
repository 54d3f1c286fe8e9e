/*
 * The first lookup parses the text resource into one hash, and later lookups read that same hash,
 * which is not changed again. If the resource cannot be opened the hash stays empty, and every
 * number then reads as an empty text.
 */
#include "mytools/StringTable.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

int LangOffset = 0;

static void initStringResource() { Q_INIT_RESOURCE(strings); }

namespace mytools {

namespace {
const QHash<int, QString>& table() {
  static const QHash<int, QString> t = [] {
    initStringResource();
    QHash<int, QString> out;
    QFile f(QStringLiteral(":/mervalo/strings.txt"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QString text = QString::fromUtf8(f.readAll());
    for (QStringView line : QStringView(text).split(u'\n')) {
      if (line.endsWith(u'\r')) line.chop(1);
      if (line.isEmpty() || line.startsWith(u';')) continue;
      qsizetype eq = line.indexOf(u'=');
      // Only the first '=' splits: "12=a=b" stores "a=b" under 12. Without '=' eq is -1, with a
      // leading one 0; both lines are skipped.
      if (eq <= 0) continue;
      bool ok = false;
      int id = line.left(eq).trimmed().toInt(&ok);
      // A number listed twice keeps its later text.
      if (ok) out.insert(id, line.mid(eq + 1).toString());
    }
    return out;
  }();
  return t;
}
}  // namespace

// A text is at most 255 characters, as every caller expects of a table text.
QString LoadResText(int id) { return table().value(id).left(255); }
bool HasResText(int id) { return table().contains(id); }

QList<int> ResTextIds() {
  QList<int> ids = table().keys();
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace mytools
