// The objects file: every kind of object with its properties survives a save
// and a load, tool markers are left out, and damaged files are refused with
// a message while the objects stay as they were.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "imagepack/IENFormat.h"

namespace {

TIEVObjectList EveryKind() {
  TIEVObjectList list;
  for (int k = iekLINE; k < iekKindCount; ++k) {
    TIEVObject o;
    o.Kind = TIEVObjectKind(k);
    o.Name = QStringLiteral("object %1").arg(k);
    o.Left = 10 + k;
    o.Top = 20.5;
    o.Width = 30 * k;
    o.Height = -12;
    o.PenColor = 0x123456u + uint32_t(k);
    o.PenWidth = k;
    o.BrushColor = 0xABCDEF;
    o.BrushStyle = Qt::CrossPattern;
    o.Transparency = 200;
    o.Text = QStringLiteral("Grüße %1").arg(k);
    o.FontHeight = 17;
    o.Bold = true;
    o.BeginShape = ieaInner;
    o.EndShape = ieaOuter;
    o.LabelBorder = ielbRoundRect;
    o.SoftShadow = true;
    o.ShadowRadius = 5;
    o.ShadowOffsetX = 2;
    o.ShadowOffsetY = -3;
    if (IEIsPointKind(o.Kind)) o.Points = {{1, 2}, {3.5, 4}, {5, 6}};
    if (o.Kind == iekBITMAP) {
      o.Bitmap = TIEBitmap(4, 3);
      o.Bitmap.Fill(TRGB{1, 2, 3});
      o.Bitmap.SetPixel(2, 1, TRGB{200, 100, 50});
    }
    list.push_back(o);
  }
  return list;
}

TEST(ObjectsFile, EveryKindSurvivesASaveAndALoad) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("objects.IEV"));
  TIEVObjectList objects = EveryKind();
  TIEVObject marker;
  marker.Overlay = true;
  marker.Name = QStringLiteral("BrushRadius");
  objects.push_back(marker);
  QString error;
  ASSERT_TRUE(SaveObjectsToFile(objects, file, &error)) << error.toStdString();
  TIEVObjectList back;
  ASSERT_TRUE(LoadObjectsFromFile(file, back, &error)) << error.toStdString();
  const TIEVObjectList expected = EveryKind();
  ASSERT_EQ(back.size(), expected.size());  // the marker is not saved
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(back[i].SameContent(expected[i])) << i;
  EXPECT_EQ(back[3].Bitmap.Pixel(2, 1), (TRGB{200, 100, 50}));
  EXPECT_EQ(back[9].Points.size(), 3);
}

TEST(ObjectsFile, DamagedFilesAreRefusedAndChangeNothing) {
  const QByteArray good = IEVEncode(EveryKind());
  QByteArray flipped = good;
  flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
  QByteArray future = good;
  future[8] = 2;  // major version 2
  QByteArray huge = good;
  // The object count of the list (after magic, version, tag and length)
  // claims far too many, under a checksum that matches.
  huge[20] = huge[21] = huge[22] = char(0xFF);
  {
    const uint32_t len = uint32_t(uint8_t(huge[16])) | uint32_t(uint8_t(huge[17])) << 8 |
                         uint32_t(uint8_t(huge[18])) << 16 | uint32_t(uint8_t(huge[19])) << 24;
    const uint32_t crc = IENCrc32(huge.constData() + 20, len, IENCrc32(huge.constData() + 12, 4));
    for (int i = 0; i < 4; ++i) huge[int(20 + len) + i] = char((crc >> (8 * i)) & 0xFF);
  }
  struct {
    const char* name;
    QByteArray data;
  } cases[] = {{"empty", QByteArray()},
               {"not ours", QByteArray("MVIEN\r\n\x1a\x01\x00", 10)},
               {"truncated", good.left(good.size() - 7)},
               {"bit flipped", flipped},
               {"a later major version", future},
               {"an oversized count", huge}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TIEVObjectList objects = EveryKind();
    QString error;
    EXPECT_FALSE(IEVDecode(k.data, objects, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(objects.size(), EveryKind().size());
  }
  QTemporaryDir dir;
  TIEVObjectList objects;
  QString error;
  EXPECT_FALSE(LoadObjectsFromFile(dir.path(), objects, &error));  // a folder is no file
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace

TEST(ObjectsFile, AVersion10FileOfEveryKindStillOpens) {
  // Written by this program's first objects writer: every kind with its properties.
  QFile f(QStringLiteral(":/ien/objects-1.0.IEV"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  TIEVObjectList back;
  QString error;
  ASSERT_TRUE(IEVDecode(f.readAll(), back, &error)) << error.toStdString();
  const TIEVObjectList expected = EveryKind();
  ASSERT_EQ(back.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(back[i].SameContent(expected[i])) << i;
  EXPECT_EQ(back[iekAREA - 1].Points.size(), 3);
}
