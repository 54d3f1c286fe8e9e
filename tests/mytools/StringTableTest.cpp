#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

#include "mytools/StringTable.h"

TEST(StringTable, UnknownNumbersGiveEmptyText) {
  EXPECT_EQ(mytools::LoadResText(-5), "");
  EXPECT_FALSE(mytools::HasResText(999999999));
}

// Two windows giving one number two texts: the later line would silently
// re-caption the other window's control.
TEST(StringTable, EachNumberHasOneLine) {
  (void)mytools::LoadResText(1);  // loads the table's resource
  QFile f(QStringLiteral(":/mervalo/strings.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QHash<int, int> lineOf;
  int lineNo = 0;
  for (const QByteArray& line : f.readAll().split('\n')) {
    ++lineNo;
    const qsizetype eq = line.indexOf('=');
    if (line.startsWith(';') || eq <= 0) continue;
    bool ok = false;
    const int id = line.left(eq).trimmed().toInt(&ok);
    if (!ok) continue;
    EXPECT_FALSE(lineOf.contains(id)) << id << " on lines " << lineOf.value(id) << " and " << lineNo;
    lineOf.insert(id, lineNo);
  }
}
