// The pen and fill colour picker's ring and square, its dialog's ways to set
// the colour and what OK keeps; the colour charts' pick.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>

#include "MervaloTest.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Download.h"
#include "tools/HautFarben_Unit.h"
#include "tools/PenBrushColorPicture.h"
#include "tools/PenBrushColor_Unit.h"

namespace {

using tools::TPickerGeometry;

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

TEST(PenBrushColorPicture, RingAndSquareOfThePicture) {
  const TPickerGeometry g = TPickerGeometry::For(147, 146);
  EXPECT_EQ(g.half, 73);
  EXPECT_EQ(g.inner, 51);
  EXPECT_EQ(g.outer, 66);
  EXPECT_EQ(g.lo, 38);
  EXPECT_EQ(g.hi, 108);
  EXPECT_EQ(g.n, 70);
  EXPECT_FALSE(g.InRing({73, 73}));
  EXPECT_TRUE(g.InSquare({73, 73}));
  EXPECT_FALSE(g.InRing({73 + 51, 73}));
  EXPECT_TRUE(g.InRing({73 + 52, 73}));
  EXPECT_FALSE(g.InRing({73 + 66, 73}));
  // Above, right, below and left of the centre.
  struct {
    QPoint p;
    uint32_t colour;
  } cases[] = {{{73, 73 - 58}, Rgb(255, 0, 0)},
               {{73 + 58, 73}, Rgb(128, 255, 0)},
               {{73, 73 + 58}, Rgb(0, 255, 255)},
               {{73 - 58, 73}, Rgb(128, 0, 255)}};
  for (const auto& k : cases)
    EXPECT_EQ(tools::PickerHueColor(tools::PickerHue(g, k.p)), k.colour) << k.p.x() << "," << k.p.y();
  // The square: the colour at its top left, white at the top right, black at the bottom.
  const uint32_t c = Rgb(200, 40, 90);
  EXPECT_EQ(tools::PickerShade(g, {g.lo, g.lo}, c), c);
  EXPECT_EQ(tools::PickerShade(g, {g.lo + g.n, g.lo}, c), Rgb(255, 255, 255));
  EXPECT_EQ(tools::PickerShade(g, {g.lo + 10, g.lo + g.n}, c), 0u);
}

class PenBrushColor : public mvtest::MervaloTest {
protected:
  int colour = 0x123456, brushStyle = 3, penStyle = 2;
  TPenBrushTarget Target() { return {&colour, &brushStyle, &penStyle}; }
};

TEST_F(PenBrushColor, OkWithoutChangesKeepsTheFieldsAndPicksSetTheColour) {
  TPenBrushColor_Form f(nullptr, Target());
  f.show();
  f.OK_AdvGlowButton->click();
  EXPECT_EQ(colour, 0x123456);
  EXPECT_EQ(brushStyle, 3);
  EXPECT_EQ(penStyle, 2);
  // A corner outside ring and square picks nothing; the ring above the centre
  // red, and the square then starts with red.
  TPenBrushColor_Form g(nullptr, Target());
  g.show();
  g.Image1MouseDown({3, 3});
  EXPECT_FALSE(g.new_color);
  EXPECT_EQ(g.ChosenColor(), 0x123456u);
  g.Image1MouseDown({73, 73 - 58});
  EXPECT_TRUE(g.new_color);
  EXPECT_EQ(g.ChosenColor(), Rgb(255, 0, 0));
  EXPECT_EQ(g.Picture.pixel(38, 38), qRgb(255, 0, 0));
  EXPECT_EQ(g.Picture.pixel(108, 38), qRgb(255, 255, 255));
  EXPECT_EQ(g.Red_Edit->value(), 255);
  // White everywhere.
  g.WhiteClick();
  EXPECT_EQ(g.ChosenColor(), 0xFFFFFFu);
  EXPECT_EQ(g.Label1->text(), "R: 255");
  EXPECT_EQ(g.Blue_Edit->value(), 255);
  // 300 typed for red keeps its low byte.
  Dialogs().Answer(vcl::mrOk, QStringLiteral("300"));
  g.LabelClick(0);
  EXPECT_EQ(g.ChosenColor() & 0xFF, 44u);
  g.AdvBrushStyleSelector1->SetItemIndex(5);
  g.OK_AdvGlowButton->click();
  EXPECT_EQ(colour, int(Rgb(44, 255, 255)));
  EXPECT_EQ(brushStyle, 5);
}

TEST(ColourCharts, ThreeByThreeAverageDropsTheRemainderAndWhitePicksNothing) {
  TIEBitmap chart(10, 10);
  chart.Fill(TRGB{10, 20, 30});
  // Red sums of 2294 and 2295 over the nine pixels around (5, 5).
  auto redSum = [&](int sum) {
    for (int i = 0; i < 9; ++i) {
      TRGB p = chart.Pixel(4 + i % 3, 4 + i / 3);
      p.r = uint8_t(sum / 9 + (i < sum % 9 ? 1 : 0));
      chart.SetPixel(4 + i % 3, 4 + i / 3, p);
    }
  };
  redSum(2294);
  EXPECT_EQ(ChartPick(chart, {5, 5}).value_or(0) & 0xFF, 254u);
  redSum(2295);
  EXPECT_EQ(ChartPick(chart, {5, 5}).value_or(0) & 0xFF, 255u);
  chart.Fill(TRGB{251, 252, 255});
  EXPECT_EQ(ChartPick(chart, {5, 5}), std::nullopt);
  EXPECT_EQ(ChartPick(chart, {20, 5}), std::nullopt);
}

class ColourChartWindow : public mvtest::MervaloTest {};

TEST_F(ColourChartWindow, MissingChartsAreSaidAndFetchedOnlyFromAConfiguredServer) {
  uint32_t picked = 0;
  bool closed = false;
  QString server;
  // Without a server the window asks nothing and says the charts are missing.
  auto* w = new THautFarben_Form(nullptr, {.ColorPicked = [&](uint32_t c) { picked = c; },
                                           .DownloadServer = [&] { return server; },
                                           .Closed = [&] { closed = true; }});
  w->show();
  EXPECT_TRUE(Dialogs().Texts().isEmpty());
  EXPECT_TRUE(w->Missing_Label->isVisible());
  w->close();
  EXPECT_TRUE(closed);
  // With one, Yes fetches the five charts; only what decodes as JPEG is kept.
  QByteArray jpeg;
  {
    QImage chart(30, 20, QImage::Format_RGB32);
    chart.fill(qRgb(200, 100, 50));
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    chart.save(&buffer, "JPG", 100);
  }
  QStringList asked;
  platform::SetDownloadHandler([&](const QUrl& url, qint64, const platform::TDownloadProgress&) {
    asked << url.toString();
    platform::TDownload d;
    d.ok = true;
    d.data = url.toString().endsWith("FT4.jpg") ? QByteArray("not a picture") : jpeg;
    return d;
  });
  server = QStringLiteral("https://charts.example");
  Dialogs().Answer(vcl::mrYes);
  auto* again = new THautFarben_Form(nullptr, {.ColorPicked = [&](uint32_t c) { picked = c; },
                                               .DownloadServer = [&] { return server; },
                                               .Closed = [] {}});
  again->show();
  platform::SetDownloadHandler(nullptr);
  ASSERT_EQ(asked.size(), 5);
  EXPECT_EQ(asked.first(), "https://charts.example/MV_DLLs/cfg/hf.jpg");
  EXPECT_TRUE(QFileInfo(THautFarben_Form::ChartFile(0)).isFile());
  EXPECT_FALSE(QFileInfo(THautFarben_Form::ChartFile(4)).exists());
  EXPECT_FALSE(again->Missing_Label->isVisible());
  // A click in the chart picks its colour.
  TImageEnView* v = again->ImageEnView1;
  again->ImageEnView1MouseDown(QPoint(int(v->XBmp2Scr(15.5)), int(v->YBmp2Scr(10.5))));
  const TRGB c = TColor2TRGB(picked);
  EXPECT_NEAR(c.r, 200, 3);
  EXPECT_NEAR(c.g, 100, 3);
  EXPECT_NEAR(c.b, 50, 3);
  again->close();
}

}  // namespace
