/*
 * Checks the conversion of a colour to Lab bytes and the colour picker built around it. The
 * picker's box holds the current colour, and the fields and the swatch follow it. Moving the mouse
 * changes only the readout, while Escape and a double click end the dialog with different results.
 */
#include <QTest>

#include "MervaloTest.h"
#include "layers/GradientColor_Unit.h"
#include "vcl/IniFiles.h"
#include "platform/Paths.h"

class GradientColorTest : public mvtest::MervaloTest {};

TEST_F(GradientColorTest, LabBytesFollowTheSRGBFormula) {
  struct Case {
    vcl::TColor c;
    int L, a, b;
  };
  // L* a* b* of sRGB (D65): black 0/0/0, grey 128 53.59/0/0, white 100/0/0,
  // red 53.24/80.09/67.20, lime 87.73/-86.18/83.18, blue 32.30/79.19/-107.86
  // (b below -128 is held to the signed byte).
  const Case cases[] = {{vcl::clBlack, 0, 0, 0},     {vcl::RGBColor(128, 128, 128), 136, 0, 0},
                        {vcl::clWhite, 255, 0, 0},   {vcl::clRed, 135, 80, 67},
                        {vcl::clLime, 223, -86, 83}, {vcl::clBlue, 82, 79, -107}};
  for (const Case& k : cases) {
    // L is scaled by 2.55 to fill a byte, and fractions are cut towards zero: grey 53.59 gives
    // 136, lime's a of -86.18 gives -86.
    const TLabBytes lab = ColorToLabBytes(k.c);
    EXPECT_EQ(lab.L, k.L) << k.c;
    EXPECT_EQ(lab.a, k.a) << k.c;
    EXPECT_EQ(lab.b, k.b) << k.c;
  }
}

TEST_F(GradientColorTest, FieldsShowTheChoiceAndEscKeepsTheCaller) {
  TGradientColor_Form f;
  f.HSVBox1->SetColor(vcl::clBlack);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  // The field shows the L byte less 127, so black's 0 reads -127 and grey's 136 reads 9.
  EXPECT_EQ(f.L_AdvEdit->text(), "-127");
  EXPECT_EQ(f.a_AdvEdit->text(), "0");
  EXPECT_EQ(f.b_AdvEdit->text(), "0");
  EXPECT_EQ(f.RL->text(), "Rot: 0   Grün: 0   Blau: 0");
  f.HSVBox1->SetColor(vcl::RGBColor(128, 128, 128));
  // Called by hand after SetColor() to carry the box's colour into the fields and the swatch.
  f.HSVBox1Change();
  EXPECT_EQ(f.L_AdvEdit->text(), "9");
  EXPECT_EQ(f.Red_AdvEdit->text(), "128");
  EXPECT_EQ(f.Shape1->Color(), vcl::RGBColor(128, 128, 128));
  // Hovering reads out the colour under the mouse but chooses nothing.
  const QRect field = f.HSVBox1->FieldRect();
  QTest::mouseMove(f.HSVBox1, QPoint(field.right(), 1));
  EXPECT_NE(f.RL->text(), "Rot: 128   Grün: 128   Blau: 128");
  // The swatch holds the choice, so hovering must leave it alone.
  EXPECT_EQ(f.Shape1->Color(), vcl::RGBColor(128, 128, 128));
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_EQ(f.result(), vcl::mrCancel);
  // The place is kept in the main settings file.
  const vcl::TIniFile ini(platform::SettingsFile());
  EXPECT_EQ(ini.ReadInteger("GradientColor", "Top", -1), f.y());
}

TEST_F(GradientColorTest, DoubleClickOnTheBoxIsOK) {
  TGradientColor_Form f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  QTest::mouseDClick(f.HSVBox1, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(f.result(), vcl::mrOk);
  // The swatch and the box must agree once the double click has closed the dialog.
  EXPECT_EQ(f.Shape1->Color(), f.HSVBox1->Color());
}
