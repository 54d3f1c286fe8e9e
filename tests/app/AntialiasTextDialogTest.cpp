// The anti-aliased text dialog in the main window: the text button's kind,
// the centred layer and its opacity, the half-size work on pictures wider
// than 2050 pixels with the full-size redraw on OK, and its settings in the
// program-named file.
#include <QAction>

#include "TextDialogTest.h"
#include "forms/FormSettings.h"
#include "text/AntialiasTxt_Unit.h"
#include "vcl/IniFiles.h"

namespace {

using AntialiasTextDialog = mvtest::TextDialogTest<TAntialiasTxt_Form>;

TEST_F(AntialiasTextDialog, TheTextButtonsKindAddsACentredTextLayer) {
  TMDIChild* doc = NewDoc(400, 300, TRGB{0, 0, 0});
  auto* item = form->findChild<QAction*>(QStringLiteral("AntialiasText1"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  QRect shown;
  User([&](TAntialiasTxt_Form& f) {
    EXPECT_EQ(f.ScaleFactor, 1);
    EXPECT_TRUE(f.Center_AdvOfficeCheckBox->Checked());
    f.Size_AdvSpinEdit->setValue(40);
    f.Copyright_AdvLUEdit->setText(QStringLiteral("Mervalo"));
    // The text waits for three ticks of the countdown.
    const TIEBitmap before = f.ImageEnView1->LayerList().CurrentLayer().Bitmap();
    f.Timer1->Fire();
    f.Timer1->Fire();
    EXPECT_TRUE(f.ImageEnView1->LayerList().CurrentLayer().Bitmap().SameContent(before));
    f.Timer1->Fire();
    const TIELayer& t = f.ImageEnView1->LayerList().CurrentLayer();
    EXPECT_FALSE(t.Bitmap().SameContent(before));
    shown = QRect(t.PosX, t.PosY, t.Bitmap().Width(), t.Bitmap().Height());
    EXPECT_EQ(shown.x(), 200 - shown.width() / 2);
    EXPECT_EQ(shown.y(), 150 - shown.height() / 2);
    return true;
  }, true);
  form->TextKindClick(8);
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& l = doc->Layers()[1];
  EXPECT_EQ(l.Name, "AntialiasText_Form");
  EXPECT_EQ(l.Transparency, 153);  // 60 %
  // The transparent border is cropped: the layer lies within what the dialog showed.
  EXPECT_TRUE(shown.contains(QRect(l.PosX, l.PosY, l.Bitmap().Width(), l.Bitmap().Height())));
}

TEST_F(AntialiasTextDialog, PicturesWiderThan2050AreEditedAtHalfSizeAndAppliedInFull) {
  for (const int width : {2050, 2051}) {
    SCOPED_TRACE(width);
    TMDIChild* doc = NewDoc(width, 400, TRGB{0, 0, 0});
    QRect preview;
    int scale = 0;
    User([&](TAntialiasTxt_Form& f) {
      scale = f.ScaleFactor;
      f.Size_AdvSpinEdit->setValue(30);
      f.DrawTextLayer();
      const TIELayer& t = f.ImageEnView1->LayerList().CurrentLayer();
      preview = QRect(t.PosX, t.PosY, t.Bitmap().Width(), t.Bitmap().Height());
      return true;
    }, true);
    form->TextKindClick(8);
    EXPECT_EQ(scale, width > 2050 ? 2 : 1);
    ASSERT_EQ(doc->LayerCount(), 2);
    const TIELayer& l = doc->Layers()[1];
    // Centred on the whole picture: twice the preview place, drawn at full size.
    EXPECT_NEAR(l.PosX + l.Bitmap().Width() / 2.0, width / 2.0, 8 * scale);
    EXPECT_NEAR(l.Bitmap().Width(), preview.width() * scale, 6 * scale);
    doc->Changed = false;
    doc->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(AntialiasTextDialog, SettingsLiveInTheProgramNamedFile) {
  NewDoc(300, 200);
  User([](TAntialiasTxt_Form& f) {
    f.Copyright_AdvLUEdit->setText(QStringLiteral("Gespeichert"));
    f.Frame_AdvSpinEdit->setValue(4);
    f.Transparency_TrackBar->SetPosition(80);
    return true;
  }, true);
  form->TextKindClick(8);
  const vcl::TIniFile ini(forms::FormPosFile());
  EXPECT_EQ(ini.ReadString(QStringLiteral("AntialiasText"), QStringLiteral("Text"), QString()),
            QStringLiteral("Gespeichert"));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("AntialiasText"), QStringLiteral("Frame"), -1), 4);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("AntialiasText"), QStringLiteral("BmpW1"), -1), 300);
  TAntialiasTxt_Form again;
  EXPECT_EQ(again.Copyright_AdvLUEdit->text(), QStringLiteral("Gespeichert"));
  EXPECT_EQ(again.Transparency_TrackBar->Position(), 80);
}

}  // namespace
