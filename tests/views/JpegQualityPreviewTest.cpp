// The JPEG quality preview: the size texts of a small picture, one encode
// per generation (through a counting codec), the quality and grey switches,
// and that the generations really degrade the picture.
#include <QLocale>
#include <QScrollBar>

#include "MervaloTest.h"
#include "imagepack/view/TImageEnView.h"
#include "views/JpegQualityPreview.h"

namespace {

class JpegQualityPreview : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    QLocale::setDefault(QLocale::c());
    picture = TIEBitmap(100, 50);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) picture.SetPixel(x, y, TRGB{uint8_t(x * 2), uint8_t(y * 5), uint8_t((x * y) % 256)});
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    MervaloTest::TearDown();
  }
  // The standard codec, counting what passes through it.
  jpegpreview::TCodec Counting() {
    const jpegpreview::TCodec& s = jpegpreview::StandardCodec();
    return {[this, s](const TIEBitmap& p, int q, bool g) {
              ++encodes;
              qualities.push_back(q);
              greys.push_back(g);
              return s.Encode(p, q, g);
            },
            s.Decode};
  }
  TIEBitmap picture;
  int encodes = 0;
  std::vector<int> qualities;
  std::vector<bool> greys;
};

TEST_F(JpegQualityPreview, TheLabelsShowTheSizesOfTheSmallPicture) {
  TShowJPG_Form form;
  form.Codec = Counting();
  form.SetPicture(picture);
  form.show();
  EXPECT_EQ(form.BMP_Size->text(), "BMP Dateigröße = 0.01 MB");  // 100 x 50 x 3 bytes
  EXPECT_TRUE(form.PNG_size->text().startsWith("PNG Dateigröße = ")) << form.PNG_size->text().toStdString();
  EXPECT_TRUE(form.PNG_size->text().endsWith(".00 KB"));
  const jpegpreview::TGenerations once = jpegpreview::Generations(picture, 75, false, 1);
  ASSERT_TRUE(once.ok);
  EXPECT_EQ(form.jpegsize->text(), jpegpreview::SizeText("JPG Dateigröße = ", double(once.bytes / 1024), " KB"));
  EXPECT_EQ(form.lblquality->text(), "JPG Qualität = 75%");
  EXPECT_EQ(encodes, 1);
  form.quality->setValue(30);
  EXPECT_EQ(form.lblquality->text(), "JPG Qualität = 30%");
  EXPECT_TRUE(form.ImageEnView1->toolTip().startsWith("So wirkt sich die Komprimierung von 30% nach"));
  EXPECT_EQ(qualities.back(), 30);
  form.jpgGray->click();
  EXPECT_TRUE(greys.back());
  EXPECT_EQ(form.ImageEnView1->IEBitmap().Width(), 100);
  form.close();
}

TEST_F(JpegQualityPreview, NGenerationsAreNEncodes) {
  TShowJPG_Form form;
  form.Codec = Counting();
  form.SetPicture(picture);
  form.show();
  encodes = 0;
  form.Count_AdvTrackBar->SetPosition(7);
  EXPECT_EQ(encodes, 7);
  EXPECT_EQ(form.Count_Label->text(), "Anzahl Speicherungen: 7");
  // Each generation starts from the last one's picture: at a low quality the
  // fiftieth differs more from the original than the first.
  const auto distance = [&](const TIEBitmap& b) {
    long long d = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) d += std::abs(int(b.Pixel(x, y).r) - int(picture.Pixel(x, y).r));
    return d;
  };
  const auto first = jpegpreview::Generations(picture, 5, false, 1);
  const auto fiftieth = jpegpreview::Generations(picture, 5, false, 50);
  ASSERT_TRUE(first.ok && fiftieth.ok);
  EXPECT_GT(distance(fiftieth.picture), distance(first.picture));
}

TEST_F(JpegQualityPreview, WithoutAPictureTheShowingEndsAtOnce) {
  TShowJPG_Form form;
  form.Codec = Counting();
  form.show();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(encodes, 0);
}

}  // namespace
