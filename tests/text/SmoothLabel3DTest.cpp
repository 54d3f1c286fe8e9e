// The 3D label widget: a disabled label shows only its background, AutoSize
// wins over WordWrap at paint time and WordWrap switched on afterwards
// switches AutoSize off, and the shared 3D look.
#include <gtest/gtest.h>

#include "glyphs/TestFonts.h"
#include "text/SmoothLabel3D.h"

namespace {

class SmoothLabel : public glyphtest::CacheTest {
protected:
  void SetUp() override {
    CacheTest::SetUp();
    label.Font = glyphtest::DejaVu(20);
    label.SetCaption(QStringLiteral("Hallo"));
    label.Transparent = false;
    label.Color = 0x808080;
    label.setGeometry(0, 0, 120, 40);
    label.Font3D()->Shadow.SetStyle(sfssNone);
  }
  static bool OnlyColour(const QImage& img, QColor c) {
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) != c) return false;
    return true;
  }
  TSmoothLabel3D label;
};

}  // namespace

TEST_F(SmoothLabel, ADisabledLabelPaintsOnlyItsBackground) {
  EXPECT_FALSE(OnlyColour(label.Render(), QColor(128, 128, 128))) << "an enabled label shows its text";
  label.setEnabled(false);
  EXPECT_TRUE(OnlyColour(label.Render(), QColor(128, 128, 128)));
}

TEST_F(SmoothLabel, AutoSizeWinsOverWordWrapAndWordWrapLaterSwitchesAutoSizeOff) {
  label.SetWordWrap(true);
  label.AutoSize = true;
  label.Render();
  EXPECT_FALSE(label.WordWrap());
  EXPECT_TRUE(label.AutoSize);
  EXPECT_NE(label.width(), 120) << "the label took its text's width";
  label.SetWordWrap(true);
  EXPECT_FALSE(label.AutoSize);
}

TEST_F(SmoothLabel, TheLookIsSharedNotCopied) {
  auto shared = std::make_shared<TFont3D>();
  label.SetFont3D(shared);
  shared->SetCharacterMargin(5);
  EXPECT_EQ(label.Font3D()->CharacterMargin(), 5);
  EXPECT_EQ(label.Font3D().get(), shared.get());
}
