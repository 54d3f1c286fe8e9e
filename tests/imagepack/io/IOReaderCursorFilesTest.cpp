// Pointer files: a cursor with its hot spot, an animated cursor with its
// frames, order and rates, and a table of damaged animated cursors that must
// be refused with a reason (these tests also run in the AddressSanitizer build).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <functional>

#include "imagepack/io/Codecs.h"
#include "imagepack/io/CursorFiles.h"
#include "CursorFixtures.h"

namespace {

using ieio::TCursorFile;

using mvtest::Cursor;
using mvtest::TAni;
using mvtest::TwoFrames;

// The hot spot's x and y differ, 7 and 9, so a reader that swaps the two fails here.
TEST(IOReaderCursor, ACursorKeepsItsHotSpot) {
  TCursorFile f;
  QString error;
  ASSERT_TRUE(ieio::ReadCursorData(Cursor(32, qRgba(0, 255, 0, 255), 7, 9), f, &error)) << error.toStdString();
  // This stops the test on a wrong count, because the next lines index frames[0].
  ASSERT_EQ(f.frames.size(), 1u);
  EXPECT_EQ(f.frames[0].picture.size(), QSize(32, 32));
  EXPECT_EQ(f.frames[0].hotSpot, QPoint(7, 9));
  EXPECT_EQ(QColor(f.frames[0].picture.pixel(5, 5)), QColor(0, 255, 0));
  EXPECT_FALSE(f.Animated());
}

// The file has two frames but three steps: sequence holds frame indexes, so {1, 0, 1} shows the
// blue frame, the red one and the blue one again.
TEST(IOReaderCursor, AnAnimatedCursorHasItsFramesOrderAndRates) {
  TCursorFile f;
  QString error;
  ASSERT_TRUE(ieio::ReadCursorData(TwoFrames().Bytes(), f, &error)) << error.toStdString();
  ASSERT_EQ(f.frames.size(), 2u);
  EXPECT_EQ(QColor(f.frames[0].picture.pixel(1, 1)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(f.frames[1].picture.pixel(1, 1)), QColor(0, 0, 255));
  EXPECT_EQ(f.sequence, (std::vector<int>{1, 0, 1}));
  // The durations belong to steps, not frames, hence three of them. A step of 6 jiffies gives 6 *
  // 1000 / 60 = 100 ms.
  EXPECT_EQ(f.durationsMs, (std::vector<int>{100, 200, 500}));  // jiffies of 1/60 s
  EXPECT_TRUE(f.Animated());
}

TEST(IOReaderCursor, DamagedAnimatedCursorsAreRefused) {
  // The rows hold functions, so every case damages a fresh TwoFrames and no damage carries over to
  // the next.
  const std::pair<const char*, std::function<QByteArray()>> damaged[] = {
      {"no frames", [] { TAni a = TwoFrames(); a.frames = 0; return a.Bytes(); }},
      {"more than 256 frames", [] { TAni a = TwoFrames(); a.frames = 300; return a.Bytes(); }},
      {"fewer icons than frames", [] { TAni a = TwoFrames(); a.icons.pop_back(); return a.Bytes(); }},
      {"step names a missing frame", [] { TAni a = TwoFrames(); a.sequence = {0, 5, 1}; return a.Bytes(); }},
      {"short step order", [] { TAni a = TwoFrames(); a.sequence = {0}; return a.Bytes(); }},
      {"frame is no cursor", [] { TAni a = TwoFrames(); a.icons[1] = QByteArray(40, 'x'); return a.Bytes(); }},
      {"frame picture outside its chunk",
       [] {
         TAni a = TwoFrames();
         // A cursor's directory and its single entry take 6 + 16 = 22 bytes, so 30 bytes leave the
         // entry whole but its picture cut after 8.
         a.icons[0].truncate(30);
         return a.Bytes();
       }},
      {"RIFF size beyond the file",
       [] {
         QByteArray b = TwoFrames().Bytes();
         // Bytes 4 to 7 hold the little-endian RIFF size. Setting the low three makes it at least
         // 16777215, far more than the file has.
         b[4] = char(0xFF), b[5] = char(0xFF), b[6] = char(0xFF);
         return b;
       }},
      {"chunk runs past the end",
       [] {
         QByteArray b = TwoFrames().Bytes();
         // The RIFF header takes 12 bytes and the chunk's name 4, so its size starts at 16. Its
         // low half becomes 0xFFF0, or 65520.
         b[16] = char(0xF0), b[17] = char(0xFF);  // the header chunk's size
         return b;
       }},
      {"cut in the middle", [] { return TwoFrames().Bytes().left(120); }},
      {"not an animated cursor", [] { QByteArray b = TwoFrames().Bytes(); b.replace(8, 4, "WAVE"); return b; }},
      {"empty", [] { return QByteArray("RIFF"); }},
  };
  for (const auto& [name, make] : damaged) {
    // Both are new for each row, so an error text left by an earlier row cannot satisfy the check
    // below.
    TCursorFile f;
    QString error;
    EXPECT_FALSE(ieio::ReadCursorData(make(), f, &error)) << name;
    EXPECT_FALSE(error.isEmpty()) << name;
  }
}

TEST(IOReaderCursor, ADirectoryNamingMissingPicturesIsRefused) {
  TCursorFile f;
  QString error;
  QByteArray twice = Cursor(32, qRgba(0, 0, 0, 255), 0, 0);
  // The directory's count says two pictures where the file holds one.
  twice[4] = 2;
  // Refusal alone is checked here, not the error text, so f and error can be shared by both calls.
  EXPECT_FALSE(ieio::ReadCursorData(twice, f, &error));
  EXPECT_FALSE(ieio::ReadCursorData(QByteArray(), f, &error));
}

}  // namespace
