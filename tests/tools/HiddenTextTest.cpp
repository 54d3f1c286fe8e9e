// The hidden text of the two top pixel rows: where the characters go, what
// reads back, and every text the rows cannot hold refused with the rows untouched.
#include <gtest/gtest.h>

#include "tools/HiddenText.h"

namespace {

TIEBitmap Rows(int w, int h, TRGB fill) {
  TIEBitmap b(w, h);
  b.Fill(fill);
  return b;
}

TEST(HiddenText, CharactersGoIntoTheOddColumnsOfTheTopRow) {
  TIEBitmap b = Rows(40, 3, TRGB{100, 100, 100});
  b.SetPixel(4, 0, TRGB{1, 2, 3});  // row 0 starts as a copy of row 1
  ASSERT_EQ(tools::WriteHiddenText(b, QStringLiteral("Hi")), tools::THiddenTextResult::Written);
  // 'H' = 72: 24 into red, green and blue.
  EXPECT_EQ(b.Pixel(1, 0), (TRGB{124, 124, 124}));
  // 'i' = 105: 35 into red and green, 35 into blue.
  EXPECT_EQ(b.Pixel(3, 0), (TRGB{135, 135, 135}));
  EXPECT_EQ(b.Pixel(0, 0), b.Pixel(0, 1));
  EXPECT_EQ(b.Pixel(4, 0), b.Pixel(4, 1));
  EXPECT_EQ(b.Pixel(1, 2), (TRGB{100, 100, 100}));  // below the two rows nothing changes
  // On a bright row the amounts go downward.
  TIEBitmap bright = Rows(40, 2, TRGB{240, 240, 240});
  ASSERT_EQ(tools::WriteHiddenText(bright, QStringLiteral("H")), tools::THiddenTextResult::Written);
  EXPECT_EQ(bright.Pixel(1, 0), (TRGB{216, 216, 216}));
}

TEST(HiddenText, TextsReadBackAsWritten) {
  for (const QString& text : {QStringLiteral("(c)opyright by Mervalo"), QStringLiteral("Ab 1~"), QString()}) {
    TIEBitmap b = Rows(120, 2, TRGB{30, 220, 90});
    ASSERT_EQ(tools::WriteHiddenText(b, text), tools::THiddenTextResult::Written) << text.toStdString();
    EXPECT_EQ(tools::ReadHiddenText(b), std::optional<QString>(text));
  }
}

TEST(HiddenText, APictureWithoutTextReadsNothing) {
  TIEBitmap b = Rows(20, 2, TRGB{50, 50, 50});
  b.SetPixel(0, 0, TRGB{51, 50, 50});
  EXPECT_EQ(tools::ReadHiddenText(b), std::nullopt);
  EXPECT_EQ(tools::ReadHiddenText(Rows(20, 1, TRGB{50, 50, 50})), std::nullopt);
}

TEST(HiddenText, TextsTheRowsCannotHoldAreRefusedAndChangeNothing) {
  struct {
    const char* name;
    TIEBitmap picture;
    QString text;
    tools::THiddenTextResult result;
  } cases[] = {
      {"an at sign", Rows(40, 2, TRGB{100, 100, 100}), QStringLiteral("a@b"), tools::THiddenTextResult::Unreadable},
      {"a wrap past 255", Rows(40, 2, TRGB{200, 200, 200}), QStringLiteral("ü"), tools::THiddenTextResult::Unreadable},
      {"one row", Rows(40, 1, TRGB{100, 100, 100}), QStringLiteral("a"), tools::THiddenTextResult::TooFewRows},
      {"too long", Rows(13, 2, TRGB{100, 100, 100}), QStringLiteral("abcd"), tools::THiddenTextResult::TooLong},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    k.picture.SetPixel(2, 0, TRGB{7, 8, 9});
    const TIEBitmap before = k.picture;
    EXPECT_EQ(tools::WriteHiddenText(k.picture, k.text), k.result);
    for (int y = 0; y < before.Height(); ++y)
      for (int x = 0; x < before.Width(); ++x) ASSERT_EQ(k.picture.Pixel(x, y), before.Pixel(x, y));
  }
  // Three characters fit in thirteen columns.
  TIEBitmap b = Rows(13, 2, TRGB{100, 100, 100});
  EXPECT_EQ(tools::WriteHiddenText(b, QStringLiteral("abc")), tools::THiddenTextResult::Written);
}

}  // namespace
