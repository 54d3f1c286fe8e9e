// The effect-text layer editor: the render routine's rules (key colour,
// working size, shadow offsets), the editor's debounce on the test clock,
// the re-use of preview layer 1, opacity, the record round trip through a
// layered file, the [TextLayer] defaults and the document layer made on OK.
#include <QApplication>
#include <QTest>

#include "HeldTimers.h"
#include "MervaloTest.h"
#include "imagepack/IENFormat.h"
#include "imagepack/view/TImageEnVect.h"
#include "layers/TextLayerRender.h"
#include "layers/TextLayer_Unit.h"
#include "vcl/IniFiles.h"

namespace {

using layers::TTxtLyrData;

// A plain straight text on transparency. Each render test starts from this record and changes only
// the fields it is about.
TTxtLyrData Text(const QString& s) {
  TTxtLyrData d;
  d.Text = s;
  d.FontName = "DejaVu Sans";
  d.FontSize = 12;
  d.Transparent = true;
  d.Forward = true;
  d.LetterAngle = -1;
  d.BackColor = 15066597;
  d.FrameColor = 8421504;
  return d;
}

// The key colour marks what will become transparent, so it must not occur in the text's own
// colours. The search starts at grey 155 and lowers blue until the colour is free: with grey 155
// and the one with blue 154 both taken, the result has blue 153. Only an exact match counts, so a
// colour that differs in red alone does not move it.
TEST(TextLayerRender, KeyColourSkipsEveryColourOfTheText) {
  struct Case {
    std::initializer_list<uint32_t> avoid;
    TRGB key;
  };
  const uint32_t grey155 = 155 | (155 << 8) | (155 << 16);
  const uint32_t grey154 = 154 | (155 << 8) | (155 << 16);  // blue 155, green 155, red 154
  EXPECT_EQ(textlayer::KeyColour({0, 0}), CreateRGB(155, 155, 155));
  EXPECT_EQ(textlayer::KeyColour({grey155}), CreateRGB(155, 155, 154));
  EXPECT_EQ(textlayer::KeyColour({grey155, uint32_t(155 | (155 << 8) | (154 << 16))}), CreateRGB(155, 155, 153));
  EXPECT_EQ(textlayer::KeyColour({grey154}), CreateRGB(155, 155, 155));
}

TEST(TextLayerRender, WorkingSizeAndShadowOffsets) {
  // Up to ten characters get a square, longer straight text a canvas half as high as wide. Curved
  // text stays square at any length, since it also needs height.
  const QSize ten = textlayer::WorkingSize(Text("0123456789"));
  EXPECT_EQ(ten.width(), ten.height());
  const QSize eleven = textlayer::WorkingSize(Text("0123456789A"));
  EXPECT_EQ(eleven.height(), eleven.width() / 2);
  TTxtLyrData curved = Text("0123456789A");
  curved.TextShape = 1;
  EXPECT_EQ(textlayer::WorkingSize(curved).height(), textlayer::WorkingSize(curved).width());
  // Angle in degrees, then distance: 10 * cos 45° = 7.07 gives 7, and 3 * cos 225° = -2.12 gives
  // -2.
  EXPECT_EQ(textlayer::PolarToXY(45, 10), QPoint(7, 7));
  EXPECT_EQ(textlayer::PolarToXY(180, 5), QPoint(-5, 0));
  EXPECT_EQ(textlayer::PolarToXY(225, 3), QPoint(-2, -2));
}

TEST(TextLayerRender, TheTextIsVisibleOnTransparencyAndTheBackgroundFillsTheRectangle) {
  TTxtLyrData d = Text("Hallo");
  d.TextColor = 0x0000FF;  // red
  d.ShadowSize = 0;
  QString why;
  TIEBitmap t = textlayer::RenderTextLayer(d, {}, nullptr, &why);
  ASSERT_FALSE(t.IsEmpty()) << why.toStdString();
  ASSERT_TRUE(t.HasAlphaChannel());
  int opaqueRed = 0, clear = 0;
  for (int y = 0; y < t.Height(); ++y)
    for (int x = 0; x < t.Width(); ++x) {
      // Smoothed edge pixels fall into neither count. Just the solid inside of the letters and the
      // fully clear ground are counted.
      if (t.Alpha(x, y) == 0) ++clear;
      else if (t.Alpha(x, y) == 255 && t.Pixel(x, y).r > 200 && t.Pixel(x, y).g < 60) ++opaqueRed;
    }
  EXPECT_GT(opaqueRed, 20);
  EXPECT_GT(clear, 20);
  EXPECT_EQ(t.Alpha(0, 0), 0);  // the margin
  // Not transparent: every pixel of the rectangle is covered, the margin shows the background colour.
  d.Transparent = false;
  d.BackColor = 0x00FF00;
  TIEBitmap b = textlayer::RenderTextLayer(d, {});
  ASSERT_FALSE(b.IsEmpty());
  // Filling the background must not change the size of the picture, only its coverage.
  EXPECT_EQ(b.Width(), t.Width());
  EXPECT_TRUE(b.IsAlphaOpaque());
  EXPECT_EQ(b.Pixel(0, 0), CreateRGB(0, 255, 0));
  // A frame of width 3 is drawn inside the enlarged picture.
  d.Transparent = true;
  d.FrameSize = 3;
  d.FrameColor = 0xFF0000;
  TIEBitmap f = textlayer::RenderTextLayer(d, {});
  // Row 1 in the middle of the top edge lies within the 3-pixel frame and away from the text.
  EXPECT_GT(f.Alpha(f.Width() / 2, 1), 0);
  // A text far too large is refused with a reason.
  d.FontSize = 300;
  // 400 wide letters at size 300. Failure is reported by an empty bitmap, with the reason in why.
  d.Text = QString(400, 'W');
  why.clear();
  EXPECT_TRUE(textlayer::RenderTextLayer(d, {}, nullptr, &why).IsEmpty());
  EXPECT_FALSE(why.isEmpty());
}

// Timer1 is held and runs only when a test calls Fire, so a countdown can be followed tick by tick
// without waiting.
class TextLayerEditor : public mvtest::WithHeldTimers<mvtest::MervaloTest> {
protected:
  QString IniPath() const { return ProgramDir() + "Mervalo.ini"; }
  // The picture is layer 0. An edited layer is added as layer 1 and new_layer cleared before show,
  // because the first activation decides what the controls are filled from.
  std::unique_ptr<TTextLayer_Form> Open(const TIELayer* edited = nullptr) {
    auto f = std::make_unique<TTextLayer_Form>(nullptr);
    TIEBitmap bg(400, 300);
    bg.Fill(TRGB{255, 255, 255});
    f->ImageEnVect->LayerList().Reset(bg);
    if (edited) {
      f->ImageEnVect->LayerList().LayersAdd(*edited);
      f->new_layer = false;
    }
    f->show();  // the first activation
    QApplication::processEvents();
    return f;
  }
  static void FirstRender(TTextLayer_Form& f) {
    // Stops as soon as OK is enabled, and after three ticks at the latest, so a render that never
    // comes fails the test instead of hanging it.
    for (int i = 0; i < 3 && !f.OK_AdvGlowButton->isEnabled(); ++i) f.Timer1->Fire();
  }
  // Fetched anew at each use, because a render may replace the layer object and leave an older
  // reference dangling. For a new text it is valid only after the first render.
  static TIELayer& Text1(TTextLayer_Form& f) { return f.ImageEnVect->LayerList()[1]; }
};

TEST_F(TextLayerEditor, OkWaitsForTheFirstRenderAndChangesWaitForTheirCountdown) {
  auto f = Open();
  EXPECT_FALSE(f->OK_AdvGlowButton->isEnabled());
  EXPECT_EQ(f->ImageEnVect->LayerList().LayersCount(), 1);
  f->Timer1->Fire();
  EXPECT_TRUE(f->OK_AdvGlowButton->isEnabled());
  ASSERT_EQ(f->ImageEnVect->LayerList().LayersCount(), 2);
  EXPECT_EQ(Text1(*f).Name, "FXTextLayer");
  EXPECT_TRUE(Text1(*f).AspectRatioLocked);
  const int width = Text1(*f).Width;
  // The text waits 8 ticks, the size 5.
  f->Text_Edit->setText("Your Text! and more");
  // Seven of the eight ticks leave the old picture standing; the eighth renders the longer text,
  // and the timer then switches itself off.
  for (int i = 0; i < 7; ++i) f->Timer1->Fire();
  EXPECT_EQ(Text1(*f).Width, width);
  f->Timer1->Fire();
  EXPECT_GT(Text1(*f).Width, width);
  EXPECT_FALSE(f->Timer1->Enabled());
  f->Fontsize_AdvSpinEdit->SetValue(40);
  // Setting the size starts a countdown of its own, shorter than that of the text.
  EXPECT_EQ(f->Countdown(), 5);
}

TEST_F(TextLayerEditor, OutlineZeroReusesTheLayerAndOpacityFollowsTheSlider) {
  auto f = Open();
  FirstRender(*f);
  Text1(*f).Tag = 77;  // a mark on the layer object
  // Controls2Text renders at once, without the countdown. With outline 0 the layer object stays
  // and just gets a new bitmap, so the mark survives; with an outline the layer is replaced and
  // the mark is gone.
  f->Controls2Text();
  EXPECT_EQ(Text1(*f).Tag, 77);
  f->Outline_AdvSpinEdit->SetValue(2);
  f->Controls2Text();
  EXPECT_EQ(Text1(*f).Tag, 0);  // made anew
  f->Opacity_AdvTrackBar->SetPosition(50);
  // 50 % of 255 is 127.5, cut off to 127. The slider acts on the layer directly, with no tick in
  // between.
  EXPECT_EQ(Text1(*f).Transparency, 127);
  f->Opacity_AdvTrackBar->SetPosition(100);
  EXPECT_EQ(Text1(*f).Transparency, 255);
}

TEST_F(TextLayerEditor, TheThreeDExampleSetsBothInnerShadows) {
  auto f = Open();
  FirstRender(*f);
  f->Text3D_CheckBox->click();
  EXPECT_EQ(f->GlowSize1_AdvSpinEdit->Value(), 5);
  EXPECT_EQ(f->GlowOffset2_AdvSpinEdit->Value(), 5);
  EXPECT_EQ(f->GlowAngle2_AdvSpinEdit->Value(), 225);
  EXPECT_EQ(f->InnerGlow2_AdvColorSelector->SelectedColor(), 0xFFFFFFu);
  f->Text_Edit->setText("x");
  // Eight ticks carry the text change through to its render.
  for (int i = 0; i < 8; ++i) f->Timer1->Fire();
  EXPECT_FALSE(f->Text3D_CheckBox->Checked());  // unchecked, the values stay
  EXPECT_EQ(f->GlowSize1_AdvSpinEdit->Value(), 5);
}

TEST_F(TextLayerEditor, TheRecordSurvivesALayeredFileAndEditingKeepsTheDefaults) {
  QString key;
  TIELayerList doc;
  {
    // Written before the form is opened, since a new text takes its starting values from here.
    vcl::TIniFile ini(IniPath());
    ini.WriteString("TextLayer", "Caption", "Vorgabe");
    ini.WriteInteger("TextLayer", "FontSize", 33);
    ini.UpdateFile();
  }
  {
    auto f = Open();
    EXPECT_EQ(f->Text_Edit->text(), "Vorgabe");
    EXPECT_EQ(f->Fontsize_AdvSpinEdit->Value(), 33);
    FirstRender(*f);
    f->Text_Edit->setText("Gespeichert");
    f->FrameSize_AdvSpinEdit->SetValue(4);
    f->Schrift_Form_ComboBox->SetItemIndex(2);
    // Renders now, so that the bitmap copied below and the key belong to the changed settings.
    f->Controls2Text();
    key = f->CurrentKey();
    EXPECT_FALSE(key.isEmpty());
    TIEBitmap bg(50, 50);
    doc.Reset(bg);
    // The document layer is built from the preview's bitmap, and SetTxtLyrData attaches the
    // record. Without the record the file would hold just a picture, and the text could not be
    // edited again.
    TIELayer l(Text1(*f).Bitmap());
    l.Name = "FXTextLayer";
    f->SetTxtLyrData(l);
    doc.LayersAdd(l);
    f->FormClose();  // a new text: the defaults are written
  }
  EXPECT_EQ(vcl::TIniFile(IniPath()).ReadString("TextLayer", "Caption", ""), "Gespeichert");
  const QString path = TempPath("text.ien");
  QString why;
  ASSERT_TRUE(SaveLayersToFile(doc, nullptr, path, &why)) << why.toStdString();
  TIELayerList back;
  ASSERT_TRUE(LoadLayersFromFile(path, back, nullptr, &why)) << why.toStdString();
  ASSERT_EQ(back.LayersCount(), 2);
  auto g = Open(&back[1]);
  FirstRender(*g);
  EXPECT_EQ(g->Text_Edit->text(), "Gespeichert");
  EXPECT_EQ(g->FrameSize_AdvSpinEdit->Value(), 4);
  EXPECT_EQ(g->Schrift_Form_ComboBox->ItemIndex(), 2);
  // The key comes back from the file with the record. It also names the text's temp files, so a
  // different key would lose their connection to this text.
  EXPECT_EQ(g->CurrentKey(), key);
  g->Text_Edit->setText("Geändert");
  g->FormClose();  // an edited text leaves the defaults alone
  EXPECT_EQ(vcl::TIniFile(IniPath()).ReadString("TextLayer", "Caption", ""), "Gespeichert");
}

TEST_F(TextLayerEditor, CancelledPictureAndGradientChoices) {
  auto f = Open();
  FirstRender(*f);
  // The choosers are replaceable functions; false means the user cancelled. The three buttons
  // answer differently: the picture button pops up again, the background stays transparent, and
  // the gradient button stays down.
  f->ChoosePicture = [](TIEBitmap&) { return false; };
  f->ChooseGradient = [](const QString&, TIEBitmap&) { return false; };
  f->Pic_AdvGlowButton->click();
  EXPECT_FALSE(f->Pic_AdvGlowButton->Down());
  f->BackGradient_AdvGlowButton->click();
  EXPECT_TRUE(f->Transparent_CheckBox->Checked());  // no background rectangle
  f->Gradient_AdvGlowButton->click();
  EXPECT_TRUE(f->Gradient_AdvGlowButton->Down());  // nothing changes
  // A chosen gradient goes to the key's temp file and releases the picture fill.
  f->ChooseGradient = [](const QString& caption, TIEBitmap& p) {
    EXPECT_EQ(caption, "BackGradient");
    p = TIEBitmap(32, 32);
    p.Fill(CreateRGB(0, 0, 255));
    return true;
  };
  // The cancelled choice left this button down, so the first click only releases it and the second
  // one opens the chooser.
  f->BackGradient_AdvGlowButton->click();
  EXPECT_FALSE(f->BackGradient_AdvGlowButton->Down());  // the click released it
  f->BackGradient_AdvGlowButton->click();
  EXPECT_FALSE(f->Transparent_CheckBox->Checked());
  EXPECT_TRUE(QFile::exists(layers::BackGradientFile(f->CurrentKey())));
  // The corner belongs to the margin, where no letter reaches, so it shows the chosen background.
  EXPECT_EQ(Text1(*f).Bitmap().Pixel(0, 0), CreateRGB(0, 0, 255));
}

}  // namespace
