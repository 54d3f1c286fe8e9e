// Selection files: a round trip keeps the mask, a selection of a larger
// picture is clipped in place, damaged files are refused and change nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "imagepack/IESelectionFile.h"

namespace {

// gtest builds a new fixture object for each test, so each one works in its own temporary folder
// and the two files named a.sel never meet. QTemporaryDir deletes the folder when the fixture
// goes.
class SelectionFile : public ::testing::Test {
protected:
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // A file that cannot be opened reads as an empty array, so a caller has to check the size before
  // it indexes into the bytes.
  static QByteArray Read(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // ASSERT_TRUE returns from this helper only, and the calling test runs on. The QFile closes on
  // return, so the bytes are written out before a load opens the same path.
  static void Write(const QString& p, const QByteArray& b) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
  }
  // Feathering gives the edge values between 0 and 255, so comparisons cover more than a hard mask
  // would.
  static TIEMask Soft(int w, int h) {
    TIEMask m(w, h);
    m.SelectEllipse(QRect(10, 5, 40, 30));
    m.Feather(3);
    return m;
  }
  QTemporaryDir dir;
};

TEST_F(SelectionFile, RoundTripKeepsTheMaskAndALargerPictureIsClipped) {
  const TIEMask m = Soft(80, 60);
  ASSERT_TRUE(IESaveSelectionFile(Path("a.sel"), m));
  TIEMask back;
  ASSERT_EQ(IELoadSelectionFile(Path("a.sel"), 80, 60, back), TIESelFileError::None);
  EXPECT_TRUE(back == m);
  // Into a smaller picture: the same place, the rest cut off, never scaled.
  TIEMask small;
  // The ellipse starts at column 10 and row 5 and runs past 30 x 20, so the cut goes through
  // selected pixels.
  ASSERT_EQ(IELoadSelectionFile(Path("a.sel"), 30, 20, small), TIESelFileError::None);
  EXPECT_EQ(QSize(small.Width(), small.Height()), QSize(30, 20));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(small.Value(x, y), m.Value(x, y)) << x << "," << y;
  // An empty selection is kept as empty.
  ASSERT_TRUE(IESaveSelectionFile(Path("empty.sel"), TIEMask(80, 60)));
  // Starts as a copy of a filled mask, so that only the load can have emptied it.
  TIEMask e = m;
  ASSERT_EQ(IELoadSelectionFile(Path("empty.sel"), 80, 60, e), TIESelFileError::None);
  EXPECT_TRUE(e.IsEmpty());
}

TEST_F(SelectionFile, DamagedFilesAreRefusedAndLeaveTheSelection) {
  ASSERT_TRUE(IESaveSelectionFile(Path("a.sel"), Soft(80, 60)));
  const QByteArray good = Read(Path("a.sel"));
  ASSERT_GT(good.size(), 60);
  // Overwrites the little-endian width at byte 8 and height at byte 12 in a copy. 300000 x 10 is
  // only 3,000,000 pixels, so that case is about the side and not the area.
  auto withSize = [&](uint32_t w, uint32_t h) {
    QByteArray b = good;
    qToLittleEndian(w, b.data() + 8);
    qToLittleEndian(h, b.data() + 12);
    return b;
  };
  QByteArray flipped = good;
  // Changes one bit near the end; the length and the header stay as they were.
  flipped[good.size() - 5] = char(flipped[good.size() - 5] ^ 0x10);
  struct {
    const char* what;
    QByteArray bytes;
    TIESelFileError error;
  } cases[] = {
      {"truncated", good.left(good.size() - 7), TIESelFileError::Damaged},
      {"header only", good.left(20), TIESelFileError::NotASelection},
      {"bit flipped", flipped, TIESelFileError::Damaged},
      {"oversized side", withSize(300000, 10), TIESelFileError::TooLarge},
      {"oversized area", withSize(200000, 200000), TIESelFileError::TooLarge},
      {"not a selection", QByteArray("PNG and more bytes than a header has, and more still"),
       TIESelFileError::NotASelection},
  };
  // Its size differs from the 80 x 60 asked for below, so a refused load must not leave a resized
  // mask either.
  const TIEMask before = Soft(40, 40);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(Path("bad.sel"), c.bytes);
    TIEMask kept = before;
    QString why;
    EXPECT_EQ(IELoadSelectionFile(Path("bad.sel"), 80, 60, kept, &why), c.error);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(kept == before);
  }
  TIEMask kept = before;
  EXPECT_EQ(IELoadSelectionFile(dir.path(), 80, 60, kept), TIESelFileError::Unreadable);  // a folder
  EXPECT_TRUE(kept == before);
}

}  // namespace
