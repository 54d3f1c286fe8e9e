// The EXIF and IPTC stamp: its texts (labelled and text only, short and long
// exposures, the ISO from the EXIF field or the camera's maker note), and
// where it draws (box with corner marks, bottom line, added margin).
#include <gtest/gtest.h>

#include "imagepack/IEInfoStamp.h"

namespace {

TIOParams Shot(double exposure, int iso) {
  TIOParams p;
  p.EXIF_HasEXIFData = true;
  p.EXIF_FocalLength = 50;
  p.EXIF_FNumber = 5.6;
  p.EXIF_ExposureTime = exposure;
  p.EXIF_ISOSpeedRatings[0] = iso;
  p.EXIF_DateTimeOriginal = QStringLiteral("2024:05:01 10:20:30");
  return p;
}

TIEMakerNoteTag CanonIso(int code) {
  TIEMakerNoteTag t;
  t.Group = QStringLiteral("CanonCs");
  t.Tag = 16;
  t.Values = {code};
  return t;
}

TIEStampStyle Font() {
  TIEStampStyle s;
  s.FontName = QStringLiteral("DejaVu Sans");
  s.Height = 14;
  return s;
}

// Rows that hold a pixel that is not white.
std::pair<int, int> InkedRows(const TIEBitmap& b) {
  int first = -1, last = -1;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != CreateRGB(255, 255, 255)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

TIEBitmap White(int w, int h) {
  TIEBitmap b(w, h);
  b.Fill(CreateRGB(255, 255, 255));
  return b;
}

TEST(InfoStamp, ExifTexts) {
  struct Case {
    double exposure;
    int iso;
    int makerIso;  // -1: no maker note
    bool textOnly;
    const char* line;
  } cases[] = {
      {1.0 / 250, 200, -1, false,
       "Brennweite: 50.0mm   Blende: f5.6    Belichtung: 1/250sec   ISO: 200   Datum: 2024:05:01 10:20:30"},
      {1.0 / 250, 200, -1, true, "50.0mm  *   f5.6   *  1/250sec  *  200  *  2024:05:01 10:20:30"},
      {2, 0, 17, false,
       "Brennweite: 50.0mm   Blende: f5.6    Belichtung: 2sec   ISO: 100   Datum: 2024:05:01 10:20:30"},
      {2, 0, 15, true, "50.0mm  *   f5.6   *  2sec  *  Auto  *  2024:05:01 10:20:30"},
      // No exposure time: the part is left out; an unknown maker code leaves the ISO empty.
      {0, 0, 20, false, "Brennweite: 50.0mm   Blende: f5.6    ISO:    Datum: 2024:05:01 10:20:30"},
      {0, 0, -1, true, "50.0mm  *   f5.6   *    *  2024:05:01 10:20:30"},
  };
  for (const Case& c : cases) {
    TIOParams p = Shot(c.exposure, c.iso);
    if (c.makerIso >= 0) p.EXIF_MakerNote.push_back(CanonIso(c.makerIso));
    EXPECT_EQ(IEExifStampLine(p, c.textOnly).toStdString(), c.line);
  }
  // The EXIF field wins over the maker note.
  TIOParams both = Shot(0.01, 640);
  both.EXIF_MakerNote.push_back(CanonIso(17));
  EXPECT_EQ(IEStampISO(both), "640");
  EXPECT_EQ(IEStampExposure(1.0 / 3), "1/3sec");
  EXPECT_EQ(IEStampExposure(1.5), "1.5sec");

  const QStringList box = IEExifStampBox(Shot(0, 100));
  ASSERT_EQ(box.size(), 6);
  EXPECT_EQ(box[0], "Brennweite:  50.0mm");
  EXPECT_EQ(box[1], "Blende:         f5.6 ");  // "%-4.1f" pads to four characters
  EXPECT_EQ(box[2], "Belichtung:   Unknown");
  EXPECT_EQ(box[3], "ISO:             100");
  EXPECT_EQ(box[4], "Datum: ");
  EXPECT_EQ(box[5], " 2024:05:01 10:20:30");
}

TEST(InfoStamp, IptcEntriesByTag) {
  TIOParams p;
  p.IPTC_Info.AddStringData(2, 40, QStringLiteral("nicht drucken"));
  p.IPTC_Info.AddStringData(2, 25, QStringLiteral("See"));
  p.IPTC_Info.AddStringData(2, 25, QStringLiteral("Berge"));
  p.IPTC_Info.AddStringData(2, 5, QStringLiteral("Urlaub"));
  const auto e = IEIptcStampEntries(p);
  EXPECT_EQ(e[0], "Urlaub");
  EXPECT_EQ(e[1], "");  // no caption
  EXPECT_EQ(e[2], "See, Berge");
  EXPECT_EQ(e[3], "nicht drucken");
}

TEST(InfoStamp, WhereItDraws) {
  const TIEStampStyle font = Font();
  const TIEStampMetrics m = IEStampMetrics(font);
  ASSERT_GT(m.LineHeight, 10);
  ASSERT_GT(m.BoxWidth, 100);
  const TIOParams p = Shot(1.0 / 60, 100);

  // The box: corner marks from (10, 10) to (w + 20, 7m + 14), nothing outside.
  TIEBitmap box = White(400, 300);
  IEInfoStamp(box, p, {.Place = TIEStampPlace::TopLeft, .Style = font});
  EXPECT_NE(box.Pixel(10, 15), CreateRGB(255, 255, 255));                         // top-left mark
  EXPECT_NE(box.Pixel(m.BoxWidth + 20, 15), CreateRGB(255, 255, 255));            // top-right mark
  EXPECT_NE(box.Pixel(10, 7 * m.LineHeight + 4 + 5), CreateRGB(255, 255, 255));   // bottom-left mark
  EXPECT_EQ(box.Pixel(10, 40), CreateRGB(255, 255, 255));                         // the marks are corners only
  const auto [top, bottom] = InkedRows(box);
  EXPECT_GE(top, 9);
  EXPECT_LE(bottom, 7 * m.LineHeight + 4 + 11);

  // The bottom line: inside the picture, one line high, above the last 6 rows.
  TIEBitmap line = White(700, 200);
  IEInfoStamp(line, p, {.Place = TIEStampPlace::BottomEdge, .Style = font});
  EXPECT_EQ(line.Height(), 200);
  const auto [lt, lb] = InkedRows(line);
  EXPECT_GE(lt, 200 - m.LineHeight - 6);
  EXPECT_LT(lb, 200 - 6);

  // The added margin: two lines more, the old picture untouched, the line inside the margin.
  TIEBitmap grown = White(700, 200);
  grown.SetPixel(3, 3, CreateRGB(1, 2, 3));
  IEInfoStamp(grown, p, {.Place = TIEStampPlace::ExtraBottom, .Style = font, .Fill = CreateRGB(255, 255, 255)});
  ASSERT_EQ(grown.Height(), 200 + 2 * m.LineHeight);
  EXPECT_EQ(grown.Pixel(3, 3), CreateRGB(1, 2, 3));
  const auto [gt, gb] = InkedRows(grown);
  EXPECT_EQ(gt, 3);  // only the marked pixel above the margin
  int firstText = -1;
  for (int y = 4; y < grown.Height() && firstText < 0; ++y)
    for (int x = 0; x < grown.Width(); ++x)
      if (grown.Pixel(x, y) != CreateRGB(255, 255, 255)) {
        firstText = y;
        break;
      }
  EXPECT_GE(firstText, 200);
  EXPECT_LT(gb, grown.Height() - 6);
}

TEST(InfoStamp, IptcOnlyWhatIsThere) {
  const TIEStampStyle font = Font();
  const TIEStampMetrics m = IEStampMetrics(font);
  TIOParams p;
  p.IPTC_Info.AddStringData(2, 5, QStringLiteral("Urlaub"));
  TIEBitmap b = White(500, 300);
  IEInfoStamp(b, p, {.Data = TIEStampData::Iptc, .Place = TIEStampPlace::TopLeft, .Style = font});
  // Only the first entry's row (and the title above it) holds text; the box ends at 5m + 14.
  const auto [top, bottom] = InkedRows(b);
  EXPECT_GE(top, 9);
  EXPECT_LE(bottom, 5 * m.LineHeight + 4 + 11);
  bool rowThree = false;
  for (int y = 3 * m.LineHeight + 12; y < 4 * m.LineHeight + 12; ++y)
    for (int x = 12; x < 480; ++x) rowThree |= b.Pixel(x, y) != CreateRGB(255, 255, 255);
  EXPECT_FALSE(rowThree);
  // The box is as wide as the label and the entry.
  const int w = IEStampTextWidth(font, "Urlaub ") + IEStampTextWidth(font, "Bezeichnung: ");
  EXPECT_NE(b.Pixel(w + 20, 15), CreateRGB(255, 255, 255));
}

}  // namespace
