/*
 * Pins down the 900-byte record that a text layer carries in its UserData: byte offsets, the round
 * trip through Encode and Decode, string limits and the handling of malformed blocks. Several
 * cases write one Sample() record with SetTxtLyrData and compare it with what GetTxtLyrData
 * returns. The later tests cover the key built from a date and time, the temp file names made from
 * it, and a layered file that must carry the block unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "MervaloTest.h"
#include "imagepack/IENFormat.h"
#include "imagepack/TIELayer.h"
#include "layers/TxtLyrData.h"
#include "platform/Paths.h"

using namespace layers;

namespace {

// Every field set to a value different from its default.
TTxtLyrData Sample() {
  TTxtLyrData d;
  d.TxtLyrKey = QStringLiteral("19122026054833");
  d.FontName = QStringLiteral("DejaVu Sans");
  d.FontSize = 48;
  d.Text = QStringLiteral("Grüße");
  d.TextColor = 0x00112233;
  d.Bold = d.Italic = d.Underline = d.Transparent = true;
  d.BackColor = 0x00ABCDEF;
  d.TextGradient = d.BackGradient = d.PictureFill = true;
  d.ShadowSize = 7, d.ShadowAngle = 315, d.ShadowDistance = -4, d.ShadowColor = 0x00010203;
  d.GlowSizeOut = 9, d.GlowOutOverflow = 2, d.GlowOutColor = 0x00040506;
  d.GlowSizeIn = 3, d.GlowInOverflow = 1, d.GlowInColor = 0x00070809;
  d.GlowSize1 = 11, d.GlowOffset1 = 12, d.GlowAngle1 = 13, d.GlowColor1 = 0x000A0B0C;
  d.GlowSize2 = 21, d.GlowOffset2 = 22, d.GlowAngle2 = 23, d.GlowColor2 = 0x000D0E0F;
  d.FrameSize = 5, d.FrameColor = 0x00FF00FF, d.Angle = -30, d.Opacity = 64, d.Outline = 2;
  d.TextShape = 5;  // Arc
  d.Forward = true;
  d.Phase = 90, d.LetterAngle = -1, d.OffsXY = 17;
  return d;
}

// Each byte goes through uint8_t first, because a plain char may be signed and would spread its
// sign bit over the higher bytes. The bytes FC FF FF FF give 0xFFFFFFFC, which returns as -4.
int32_t IntAt(const QByteArray& b, int off) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(uint8_t(b[off + i])) << (8 * i);
  return int32_t(u);
}

}  // namespace

TEST(TxtLyrData, EncodesTheFixedLayoutLittleEndian) {
  const QByteArray b = Sample().Encode();
  ASSERT_EQ(b.size(), 900);
  EXPECT_EQ(uint8_t(b[0]), 14);
  EXPECT_EQ(b.mid(1, 14), QByteArray("19122026054833"));
  EXPECT_EQ(uint8_t(b[256]), 11);
  EXPECT_EQ(IntAt(b, 512), 48);
  EXPECT_EQ(uint8_t(b[516]), 5);
  // Five characters take five bytes here, where UTF-8 would need seven. The literal is split
  // because a hex escape takes in every hex digit that follows, so the e would otherwise join
  // \xDF.
  EXPECT_EQ(b.mid(517, 5), QByteArray("Gr\xFC\xDF" "e"));  // single-byte form
  EXPECT_EQ(IntAt(b, 772), 0x00112233);
  EXPECT_EQ(uint8_t(b[772]), 0x33);  // low byte first
  // Each flag takes one byte holding 1. Four of them fill 776 to 779, so the integer at 780
  // follows directly; the groups of three and one are padded up to the next multiple of four.
  for (int off : {776, 777, 778, 779, 784, 785, 786, 884}) EXPECT_EQ(uint8_t(b[off]), 1) << off;
  EXPECT_EQ(IntAt(b, 780), 0x00ABCDEF);
  EXPECT_EQ(IntAt(b, 796), -4);
  EXPECT_EQ(IntAt(b, 868), -30);
  EXPECT_EQ(IntAt(b, 872), 64);
  EXPECT_EQ(IntAt(b, 880), 5);
  EXPECT_EQ(IntAt(b, 888), 90);
  EXPECT_EQ(IntAt(b, 892), -1);
  EXPECT_EQ(IntAt(b, 896), 17);
  // Padding is written as zero, so equal records give equal blocks.
  for (int off : {787, 885, 886, 887}) EXPECT_EQ(uint8_t(b[off]), 0) << off;
}

TEST(TxtLyrData, RoundTripsEveryFieldThroughALayer) {
  TIELayer layer;
  SetTxtLyrData(layer, Sample());
  EXPECT_EQ(layer.UserData.size(), 900);
  const auto back = GetTxtLyrData(layer);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, Sample());
  EXPECT_EQ(back->TextShape, 5);
  EXPECT_TRUE(back->Forward);
}

TEST(TxtLyrData, OverwritesAnExistingBlockAndKeepsItsSize) {
  TIELayer layer;
  SetTxtLyrData(layer, Sample());
  TTxtLyrData changed = Sample();
  changed.Text = QStringLiteral("x");
  changed.Bold = false;
  SetTxtLyrData(layer, changed);
  // A second write replaces the block; appending would have left 1800 bytes.
  EXPECT_EQ(layer.UserData.size(), 900);
  EXPECT_EQ(*GetTxtLyrData(layer), changed);
}

TEST(TxtLyrData, CutsStringsTo255AndLosesCharactersOutsideTheCodePage) {
  TTxtLyrData d;
  // The length is a single byte and the slot from 516 to 771 holds it plus 255 characters, so 300
  // letters are cut to 255. Storing 300 unbounded would wrap the length to 44.
  d.Text = QString(300, u'a');
  // The middle character has no single-byte form but still takes one place, so the size stays 3.
  // What stands in its place is left unchecked.
  d.FontName = QStringLiteral("A\u4E2DB");
  const auto back = TTxtLyrData::Decode(d.Encode());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Text, QString(255, u'a'));
  EXPECT_EQ(back->FontName.size(), 3);
  EXPECT_EQ(back->FontName.front(), u'A');
  EXPECT_EQ(back->FontName.back(), u'B');
}

TEST(TxtLyrData, HostileBlocksNeverReadPastTheEnd) {
  TIELayer none;
  EXPECT_FALSE(GetTxtLyrData(none));
  EXPECT_FALSE(HasTxtLyrData(none));
  for (int len : {1, 255, 899}) {
    TIELayer l;
    // The first byte claims a 255-character key, more than the two shorter blocks hold. Even 899
    // bytes, one short of a record, must be refused as a whole.
    l.UserData = QByteArray(len, '\xFF');
    EXPECT_FALSE(GetTxtLyrData(l)) << len;
  }
  // Garbage of the full size: lengths are bounded, flags other than 1 are false.
  QByteArray junk(900, '\0');
  for (int i = 0; i < 900; ++i) junk[i] = char((i * 37 + 11) & 0xFF);
  junk[0] = char(0xFF);
  junk[776] = 2;
  junk[884] = char(0xFF);
  const auto d = TTxtLyrData::Decode(junk);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->TxtLyrKey.size(), 255);
  EXPECT_FALSE(d->Bold);
  EXPECT_FALSE(d->Forward);
  // A longer block (a later version) is read by its first 900 bytes.
  QByteArray longer = Sample().Encode() + QByteArray(100, 'z');
  EXPECT_EQ(*TTxtLyrData::Decode(longer), Sample());
}

TEST(TxtLyrData, KeyIsTheDateTimeTextWithoutSeparators) {
  const QDateTime when(QDate(2026, 12, 19), QTime(5, 48, 33));
  EXPECT_EQ(MakeTxtLyrKey(when, QStringLiteral("dd.MM.yyyy HH:mm:ss")), QStringLiteral("19122026054833"));
  // Separators that cannot stand in a file name are dropped too.
  EXPECT_EQ(MakeTxtLyrKey(when, QStringLiteral("MM/dd/yyyy HH:mm:ss")), QStringLiteral("12192026054833"));
  const QString key = MakeTxtLyrKey(when);
  EXPECT_FALSE(key.isEmpty());
  EXPECT_FALSE(TextGradientFile(key).isEmpty());
}

class TxtLyrDataFiles : public mvtest::MervaloTest {};

TEST_F(TxtLyrDataFiles, TempFilesLiveInTheProgramTempFolder) {
  const QString temp = platform::ProgramFolder() + QStringLiteral("temp/");
  EXPECT_EQ(TextGradientFile(QStringLiteral("K1")), temp + QStringLiteral("GradientK1.jpg"));
  EXPECT_EQ(BackGradientFile(QStringLiteral("K1")), temp + QStringLiteral("BGradientK1.jpg"));
  EXPECT_EQ(PictureFillFile(QStringLiteral("K1")), temp + QStringLiteral("PicbmpK1.png"));
  // A key read from a file must not lead outside the folder.
  for (const char* bad : {"", "../x", "a/b", "a\\b", "a b"}) {
    // An empty path is the refusal. The space in the last key is refused too, though it would not
    // lead out of the folder.
    EXPECT_TRUE(TextGradientFile(QString::fromLatin1(bad)).isEmpty()) << bad;
    EXPECT_TRUE(PictureFillFile(QString::fromLatin1(bad)).isEmpty()) << bad;
  }
}

TEST_F(TxtLyrDataFiles, RecordSurvivesTheLayeredFile) {
  TIELayerList layers;
  layers.Reset(8, 6);
  // Reset leaves one layer in the list, so the new one gets index 1 and the loaded list must count
  // 2.
  const int i = layers.LayersAdd(TIEBitmap(4, 3));
  layers[i].Name = QStringLiteral("FXTextLayer");
  SetTxtLyrData(layers[i], Sample());
  const QByteArray before = layers[i].UserData;
  const QString path = QDir(platform::ProgramFolder()).filePath(QStringLiteral("t.ien"));
  QString error;
  ASSERT_TRUE(SaveLayersToFile(layers, nullptr, path, &error)) << error.toStdString();
  TIELayerList back;
  ASSERT_TRUE(LoadLayersFromFile(path, back, nullptr, &error)) << error.toStdString();
  ASSERT_EQ(back.LayersCount(), 2);
  EXPECT_EQ(back[1].UserData, before);
  EXPECT_EQ(*GetTxtLyrData(back[1]), Sample());
}
