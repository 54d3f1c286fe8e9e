// The 3D font settings and the glyph rasteriser.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include "TestFonts.h"
#include "text/Font3D.h"
#include "vcl/Numbers.h"

using namespace font3d;

namespace {

using glyphtest::DejaVu;

// Per channel (shadow, edge, face): the summed coverage of a cell.
std::array<long, 3> channelSums(const TGlyphCell& c) {
  // The data holds three values a pixel, one after the other, so the index modulo 3 is the
  // channel.
  std::array<long, 3> s{};
  for (size_t i = 0; i < c.Data.size(); ++i) s[i % 3] += c.Data[i];
  return s;
}

TEST(Font3D, TheFontIsTheBundledOne) {
  EXPECT_EQ(QFontInfo(DejaVu(20).ToQFont()).family(), "DejaVu Sans");
}

TEST(Font3D, SettersFireOnlyForADifferentValueAndTheSubObjectsReachTheOwner) {
  TFont3D f;
  int changes = 0;
  f.OnChange = [&] { ++changes; };
  f.Border.SetHeight(1.0L);  // the default: no event
  f.Shadow.SetViewDirection(135);
  EXPECT_EQ(changes, 0);
  f.Border.SetHeight(2.5L);
  f.Shadow.SetStyle(sfssDiffuse);
  f.Gradient.SetActive(true);
  f.SetCharacterMargin(-2);
  // One event for each of the four setters above, although three of them belong to sub-objects.
  EXPECT_EQ(changes, 4);

  // A copy's sub-objects report to the copy.
  TFont3D copy = f;
  int copyChanges = 0;
  copy.OnChange = [&] { ++copyChanges; };
  copy.Shadow.SetAltitude(9);
  EXPECT_EQ(copyChanges, 1);
  // The original's count stands still: a copy that kept the old owner link would raise it to 5.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(copy.Border.Height(), 2.5L);
}

TEST(Font3D, DefaultsAfterCreation) {
  const TFont3D f;
  EXPECT_EQ(f.Shadow.Altitude(), 3.0L);
  EXPECT_EQ(f.Border.Color(), vcl::clGray);
  EXPECT_EQ(f.Border.Height(), 1.0L);
  EXPECT_EQ(f.Border.EffectColor(), -1.0L);
  EXPECT_EQ(f.CharacterMargin(), 0);
  EXPECT_EQ(f.FrontColor(), vcl::clBlack);
  EXPECT_FALSE(f.Gradient.Active());
  EXPECT_EQ(f.Gradient.Kind(), sfgkVertical);
  EXPECT_EQ(f.Gradient.BeginColor(), vcl::clBlack);
  EXPECT_EQ(f.Gradient.EndColor(), vcl::clWhite);
  EXPECT_EQ(f.Shadow.Style(), sfssSharp);
  EXPECT_EQ(f.Shadow.Color(), 32);
  EXPECT_EQ(f.Shadow.Site(), sfpFlying);
  EXPECT_EQ(f.Shadow.ViewDirection(), 135);
  EXPECT_TRUE(f.Bitmap().isNull());
}

TEST(Font3D, OffsetsLieOnASquareTowardTheViewDirection) {
  struct Case {
    int theta, dx, dy;
  };
  // tan 30 = 0.577, tan 44 = 0.966, tan 45 = 1; length 100.
  const Case cases[] = {
      {0, 0, -100},    {30, 58, -100},  {45, 100, -100}, {46, 100, -97},  {90, 100, 0},
      {135, 100, 100}, {180, 0, 100},   {225, -100, 100}, {270, -100, 0}, {315, -100, -100},
      {359, -2, -100},
  };
  // Angles run clockwise from straight up, with y growing downwards. The longer side keeps the
  // full length and the other is scaled by the tangent: 30 gives 100 * 0.577 = 58 across, and 46
  // gives 100 * tan 44 = 97 upwards. At 45 both sides are 100, where a circle would give 71.
  for (const Case& c : cases) EXPECT_EQ(SquareOffset(c.theta, 100), (TOffset{c.dx, c.dy})) << c.theta;
}

TEST(Font3D, SupersamplingFallsAsTheFontGrows) {
  // The pairs sit on both sides of each step: 12 and 13, then 50 and 51.
  const std::pair<int, int> cases[] = {{5, 16}, {12, 16}, {13, 8}, {50, 8}, {51, 4}, {400, 4}};
  for (auto [height, factor] : cases) EXPECT_EQ(SuperSampling(height), factor) << height;
}

TEST(Font3D, CellsAreAsLargeAsTheMetricsAndMarginsSay) {
  struct Case {
    const char* what;
    bool italic;
    TSmoothFontShadowStyle style;
    long double altitude, border;
  };
  const Case cases[] = {
      {"plain", false, sfssSharp, 3.0L, 1.0L},
      {"italic", true, sfssSharp, 3.0L, 1.0L},
      {"diffuse", false, sfssDiffuse, 4.5L, 2.0L},
      {"negative altitude", false, sfssNone, -3.0L, 0.0L},
  };
  for (int px : {20, 48}) {
    for (const Case& c : cases) {
      const vcl::TFont font = DejaVu(px, c.italic);
      TFont3D f3;
      f3.Shadow.SetStyle(c.style);
      f3.Shadow.SetAltitude(c.altitude);
      f3.Border.SetHeight(c.border);
      // The measurements as Qt gives them, hinting off.
      QFont q = font.ToQFont();
      const int hX = QFontMetrics(q).height(), w = QFontMetrics(q).horizontalAdvance(QStringLiteral("W"));
      // Only the diffuse style needs room for its blur, a twentieth of the text height.
      const long double dm = c.style == sfssDiffuse ? vcl::Round(hX * 0.05L) : 0;
      const long double im = c.italic ? vcl::Round(hX * 0.1L) : 0;
      const long double a = std::fabs(c.altitude), b = std::fabs(c.border);
      // The sums are cut to whole numbers only at the end, so fractions of altitude and border add
      // up first. With a text height of 24, altitude 4.5, border 2 and a diffuse margin of 1, the
      // height is int(33.5) = 33 and the offset -int(7.5) = -7. Altitude counts by its size,
      // whatever its sign and even with no shadow style.
      const TCellMetrics expected{int(w + a + b + 2 + dm + im), int(hX + a + b + 2 + dm), -int(a + b + dm + im)};
      EXPECT_EQ(CellMetrics(hX, w, c.italic, f3), expected) << c.what << " " << px;
      const TGlyphCell cell = RasterizeGlyph3D(font, f3, U'W');
      EXPECT_EQ(cell.Width, expected.Width) << c.what << " " << px;
      EXPECT_EQ(cell.Height, expected.Height) << c.what << " " << px;
      // Rasterising also writes the offset into the TFont3D it was given, so this is read after
      // the call.
      EXPECT_EQ(f3.GlyphOffset, expected.GlyphOffset) << c.what << " " << px;
      // Three bytes a pixel and no padding at the row ends, unlike TFastBMP.
      EXPECT_EQ(cell.Data.size(), size_t(cell.Width) * cell.Height * 3);
    }
  }
}

TEST(Font3D, ItalicWidensTheCellButKeepsTheAdvance) {
  TFont3D plain3, italic3;
  const TGlyphCell plain = RasterizeGlyph3D(DejaVu(30), plain3, U'A');
  const TGlyphCell italic = RasterizeGlyph3D(DejaVu(30, true), italic3, U'A');
  const int hX = TextHeight(DejaVu(30));
  EXPECT_EQ(italic.Width - plain.Width, vcl::Round(hX * 0.1L));
  // The slant's extra width is taken back by an equally larger negative offset, so the sum, which
  // places the next character, stays the same. Were only the width to grow, italic text would be
  // spaced too far apart.
  EXPECT_EQ(italic.Width + italic3.GlyphOffset, plain.Width + plain3.GlyphOffset);
}

TEST(Font3D, EveryPixelSplitsItsCoverageAtMostWhole) {
  struct Case {
    const char* what;
    TSmoothFontSite site;
    TSmoothFontShadowStyle style;
    bool shadow;  // whether shadow coverage is expected
  };
  // A lowered site gives no shadow coverage even when a shadow style is set.
  const Case cases[] = {
      {"flying sharp", sfpFlying, sfssSharp, true},   {"flying diffuse", sfpFlying, sfssDiffuse, true},
      {"flying none", sfpFlying, sfssNone, false},    {"raised sharp", sfpRaised, sfssSharp, true},
      {"raised diffuse", sfpRaised, sfssDiffuse, true}, {"lowered sharp", sfpLowered, sfssSharp, false},
      {"lowered diffuse", sfpLowered, sfssDiffuse, false},
  };
  for (const Case& c : cases) {
    TFont3D f3;
    f3.Shadow.SetSite(c.site);
    f3.Shadow.SetStyle(c.style);
    f3.Border.SetHeight(2);
    const TGlyphCell cell = RasterizeGlyph3D(DejaVu(24), f3, U'M');
    // Shadow, edge and face share one pixel, so together they may not exceed full coverage of 255;
    // more would overshoot when the three colours are mixed by these weights.
    for (size_t i = 0; i < cell.Data.size(); i += 3)
      ASSERT_LE(cell.Data[i] + cell.Data[i + 1] + cell.Data[i + 2], 255) << c.what << " at " << i / 3;
    const auto sums = channelSums(cell);
    EXPECT_EQ(sums[0] > 0, c.shadow) << c.what;
    EXPECT_GT(sums[1], 0) << c.what << ": the edge";
    EXPECT_GT(sums[2], 0) << c.what << ": the face";
  }
  TFont3D noEdge;
  noEdge.Border.SetHeight(0);
  const TGlyphCell flat = RasterizeGlyph3D(DejaVu(24), noEdge, U'M');
  EXPECT_EQ(channelSums(flat)[1], 0) << "no edge without a border height";
  // 3 is the default altitude and 2 the fixed margin; the border adds nothing at 0.
  EXPECT_EQ(flat.Height, TextHeight(DejaVu(24)) + 3 + 2) << "the two-pixel margin stays";
}

TEST(Font3D, TheShadowFallsTowardTheViewDirection) {
  // Straight down (180): the face stands at the top, the shadow below it.
  TFont3D f3;
  f3.Shadow.SetViewDirection(180);
  f3.Shadow.SetAltitude(6);
  // Without a border the distance between the two lowest rows is the altitude alone.
  f3.Border.SetHeight(0);
  const TGlyphCell cell = RasterizeGlyph3D(DejaVu(24), f3, U'I');
  auto lowestRow = [&](int channel) {
    // -1 stands for a channel with no coverage at all; otherwise the last row that has some wins.
    int row = -1;
    for (int y = 0; y < cell.Height; ++y)
      for (int x = 0; x < cell.Width; ++x)
        if (cell.Data[(size_t(y) * cell.Width + x) * 3 + channel]) row = y;
    return row;
  };
  // Both channels come from the same outline, so the shadow's lowest row lies exactly the
  // altitude, 6, below the face's.
  EXPECT_EQ(lowestRow(0) - lowestRow(2), 6);

  TFont3D up = f3, full = f3;
  up.Shadow.SetViewDirection(0);
  full.Shadow.SetViewDirection(360);
  EXPECT_EQ(RasterizeGlyph3D(DejaVu(24), up, U'I'), RasterizeGlyph3D(DejaVu(24), full, U'I')) << "360 is 0";
}

TEST(Font3D, StampingTheOutlineGivesTheSameCellAsDrawingItEachTime) {
  struct Case {
    const char* what;
    TSmoothFontSite site;
    TSmoothFontShadowStyle style;
    int direction;
    bool underline;
  };
  const Case cases[] = {
      {"flying diffuse", sfpFlying, sfssDiffuse, 135, false},
      {"raised diffuse", sfpRaised, sfssDiffuse, 300, false},
      {"raised sharp", sfpRaised, sfssSharp, 45, false},
      {"lowered", sfpLowered, sfssSharp, 225, false},
      {"underlined", sfpFlying, sfssSharp, 90, true},
  };
  for (const Case& c : cases) {
    // Two separate objects, because each rasteriser call changes the TFont3D it works on.
    TFont3D a, b;
    for (TFont3D* f : {&a, &b}) {
      f->Shadow.SetSite(c.site);
      f->Shadow.SetStyle(c.style);
      f->Shadow.SetViewDirection(c.direction);
      f->Border.SetHeight(1.5);
    }
    const vcl::TFont font = DejaVu(18, false, c.underline);
    // The draw mode may change only the way the outline is repeated, never a byte of the cell,
    // over the three sites, several directions and an underlined font.
    EXPECT_EQ(RasterizeGlyph3D(font, a, U'g', TDrawMode::Stamp), RasterizeGlyph3D(font, b, U'g', TDrawMode::Redraw))
        << c.what;
  }
}

TEST(Font3D, AnUnderlineRunsOnIntoTheNeighbouringCells) {
  TFont3D f3;
  f3.Border.SetHeight(0);
  f3.Shadow.SetStyle(sfssNone);
  // The dot's own ink is narrow, so coverage in the outermost columns can only come from the
  // underline. It has to cross the margin and the room for the altitude too, or a line of text
  // would show gaps between its cells.
  const TGlyphCell cell = RasterizeGlyph3D(DejaVu(24, false, true), f3, U'.');
  auto faceInColumn = [&](int x) {
    long n = 0;
    for (int y = 0; y < cell.Height; ++y) n += cell.Data[(size_t(y) * cell.Width + x) * 3 + 2];
    return n;
  };
  EXPECT_GT(faceInColumn(0), 0);
  EXPECT_GT(faceInColumn(cell.Width - 1), 0);
}

TEST(Font3D, CodesBeyondLatin1HaveCells) {
  TFont3D f3;
  const TGlyphCell euro = RasterizeGlyph3D(DejaVu(20), f3, U'€');
  EXPECT_GT(channelSums(euro)[2], 0);
  // This code lies above 0xFFFF and takes two UTF-16 units. Which font supplies the glyph is left
  // open, so only the existence of a cell is checked.
  const TGlyphCell cjkOrFallback = RasterizeGlyph3D(DejaVu(20), f3, char32_t(0x1F600));
  EXPECT_TRUE(cjkOrFallback.Rendered());
}

TEST(FastBMP, RowsArePaddedAndBlocksAverageDown) {
  TFastBMP big(6, 4);
  // Rows are filled up to a multiple of four bytes: 18 bytes of pixels and 2 of padding make 20.
  EXPECT_EQ(big.RowStride(), 6 * 3 + 2);
  EXPECT_EQ(big.Gap(), 2);
  EXPECT_EQ(big.Size(), size_t(20 * 4));
  FillRect(big, 0, 0, 2, 2, 200, 100, 9);  // red 200, green 100, blue 9
  FillRect(big, 2, 0, 1, 1, 255, 255, 255);
  // Only the pixel at (5, 3) lies inside the 6 by 4 bitmap; the rest of the rectangle must not be
  // written.
  FillRect(big, 5, 3, 10, 10, 40, 40, 40);  // clipped
  TFastBMP small(3, 2);
  Downsample(big, small, 2);
  EXPECT_EQ(small.Row(0)[0], 9);    // blue of the first block
  // The fill takes red, green, blue, but the bytes lie as blue, green, red.
  EXPECT_EQ(small.Row(0)[2], 200);  // red
  EXPECT_EQ(small.Row(0)[3], 63);   // 255 / 4, truncated
  // The third block of the lower row holds a single pixel of 40 among four, the one left by the
  // clipped fill.
  EXPECT_EQ(small.Row(1)[6], 10);   // 40 / 4
  EXPECT_EQ(small.Row(1)[0], 0);
}

}  // namespace
