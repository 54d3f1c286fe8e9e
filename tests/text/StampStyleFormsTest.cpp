// The style dialog of the EXIF/IPTC stamp (its size memory, the stored
// style, Esc) and the copyright form the language tools make: its tagged
// components and what it reads of [Copyright].
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTest>

#include "MervaloTest.h"
#include "layers/BlendModeMenu.h"
#include "platform/Paths.h"
#include "text/CopyRight_Unit.h"
#include "text/InfoStampStyle.h"
#include "vcl/IniFiles.h"

namespace {

// Each test with a settings file of its own.
class StampStyle : public mvtest::MervaloTest {};
class CopyrightForm : public mvtest::MervaloTest {};

TEST_F(StampStyle, AnEmptiedSizeGoesBackToTheLastOneTyped) {
  Tftext d;
  EXPECT_EQ(d.AdvOfficeFontSizeSelector->currentText(), "14");
  d.AdvOfficeFontSizeSelector->setEditText("");
  EXPECT_EQ(d.AdvOfficeFontSizeSelector->currentText(), "14");
  // Typing 22 passes through "2", and each non-empty text replaces the remembered one. After
  // clearing, the size must therefore be 22, not the 2 on the way or the 14 from the start.
  d.AdvOfficeFontSizeSelector->setEditText("2");
  d.AdvOfficeFontSizeSelector->setEditText("22");
  d.AdvOfficeFontSizeSelector->setEditText("");
  EXPECT_EQ(d.AdvOfficeFontSizeSelector->currentText(), "22");
  EXPECT_EQ(d.Stamp().Style.Height, 22);
}

TEST_F(StampStyle, TheStoredStyleTakesEffectAsTheButtonsShowIt) {
  {
    // The settings must be on disk before the dialog is built, as it reads them from the file;
    // hence UpdateFile() and the block that ends before Tftext is made.
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteBool("ITPC", "FontBold", true);
    ini.WriteInteger("ITPC", "DatenTyp", 1);
    ini.WriteInteger("ITPC", "Position", 2);
    ini.WriteString("ITPC", "Fontsize", "30");
    ASSERT_TRUE(ini.UpdateFile());
  }
  Tftext d;
  EXPECT_TRUE(d.Bold_AdvGlowButton->Down());
  EXPECT_FALSE(d.Italic_AdvGlowButton->Down());
  // Stamp() is asked with no button clicked, so the loaded style must already be in its result and
  // not just in the buttons' look. A DatenTyp of 1 comes out as Iptc and a Position of 2 as
  // ExtraBottom.
  const TIEStampParams s = d.Stamp();
  EXPECT_TRUE(s.Style.Bold);  // without a click on a style button
  EXPECT_FALSE(s.Style.Italic);
  EXPECT_EQ(s.Style.Height, 30);
  EXPECT_EQ(s.Data, TIEStampData::Iptc);
  EXPECT_EQ(s.Place, TIEStampPlace::ExtraBottom);
}

TEST_F(StampStyle, EscapeAnswersNoAndOkStoresTheStyle) {
  {
    Tftext d;
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), vcl::mrNo);
  }
  {
    Tftext d;
    d.show();
    d.Italic_AdvGlowButton->SetDown(true);
    d.Underline_AdvGlowButton->SetDown(true);
    d.OK_AdvGlowButtonClick();
    EXPECT_EQ(d.result(), vcl::mrOk);
  }
  const vcl::TIniFile ini(platform::SettingsFile());
  EXPECT_TRUE(ini.ReadBool("ITPC", "FontItalic", false));
  // ValueExists() is used because ReadBool() with a default of false could not tell a missing key
  // from a stored false.
  EXPECT_FALSE(ini.ValueExists("ITPC", "Underline"));  // underline is not kept
}

TEST_F(CopyrightForm, CarriesTheHiddenOperationButtonAndTheWholeBlendMenu) {
  TCopyright_Form f;
  EXPECT_EQ(f.windowTitle(), "Add Copyright");
  EXPECT_EQ(vcl::TagOf(f.Operation_AdvGlowButton), 611);
  EXPECT_TRUE(f.Operation_AdvGlowButton->isHidden());
  // Every operation the menu offers, 704 "Normal" to the last one.
  for (int op = 0; op < blendmenu::ItemCount; ++op) {
    const vcl::TMenuItem* item = blendmenu::FindItem(f.Operation_AdvPopupMenu, op);
    ASSERT_NE(item, nullptr) << op;
  }
}

TEST_F(CopyrightForm, ReadsItsSectionAndWritesNothing) {
  {
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteString("Copyright", "CopyrightText", "(c) Anna");
    ini.WriteInteger("Copyright", "FrameSize", 75);
    ini.WriteBool("Copyright", "SoftShadow", false);
    ini.WriteInteger("Copyright", "Form_Left", 321);
    ASSERT_TRUE(ini.UpdateFile());
  }
  QFile file(platform::SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file's bytes are taken after the test's own writing and before the form exists. They are
  // compared again once the form is destroyed, so a write in its constructor or its destructor
  // would show.
  const QByteArray before = file.readAll();
  file.close();
  {
    TCopyright_Form f;
    EXPECT_EQ(f.Values.CopyrightText, "(c) Anna");
    EXPECT_EQ(f.Values.FrameSize, 75);
    EXPECT_FALSE(f.Values.SoftShadow);
    EXPECT_EQ(f.Values.FormLeft, 321);
    // From here on the keys were not written above, so these are the form's defaults, each
    // standing in for its own missing key while the stored ones are kept.
    EXPECT_EQ(f.Values.FormTop, 80);
    EXPECT_EQ(f.Values.Font, "arial");
    EXPECT_EQ(f.Values.CopyrightSize, 20);
    EXPECT_TRUE(f.Values.Antialias);
    EXPECT_EQ(f.x(), 321);
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

}  // namespace
