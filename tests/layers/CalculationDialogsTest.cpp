// The image and channel calculations: the routines (channels, blend,
// opacity, mask, write-back by colour model), the source lists, and both
// dialogs through the dispatcher on a real document: OK leaves the result as
// one step, Cancel puts the layer back bit for bit, the preview switches
// without recalculating.
#include <QTest>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/MainWindowTestSupport.h"
#include "imagepack/TIELayer.h"
#include "layers/BlendModeMenu.h"
#include "layers/CalculationDialogs.h"
#include "layers/ImageCalculation.h"
#include "mytools/MyTools.h"

using vcl::mrCancel, vcl::mrOk;

namespace {

TIEBitmap Solid(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

TEST(ImageCalculationRoutine, ChannelsBlendAndMask) {
  const TIEBitmap target = Solid(4, 3, CreateRGB(200, 100, 50));
  const TIEBitmap source = Solid(4, 3, CreateRGB(10, 20, 128));
  // "Blau" with multiply at full opacity: every channel times blue / 255.
  const TIEBitmap blue = calc::ChannelPicture(source, calc::scBlue);
  EXPECT_EQ(blue.Pixel(1, 1), CreateRGB(128, 128, 128));
  const TIEBitmap mul = calc::Compose(target, blue, ielMul, 255, nullptr);
  EXPECT_EQ(mul.Pixel(2, 2), CreateRGB(100, 50, 25));
  // 50 % is 127 of 255: normal blend goes 127/255 of the way.
  const TIEBitmap half = calc::Compose(target, Solid(4, 3, CreateRGB(0, 0, 0)), ielNormal, 127, nullptr);
  EXPECT_EQ(half.Pixel(0, 0), CreateRGB(100, 50, 25));
  // The mask's grey lets the blend through: black keeps the target.
  TIEBitmap mask = Solid(4, 3, CreateRGB(255, 255, 255));
  mask.SetPixel(0, 0, CreateRGB(0, 0, 0));
  const TIEBitmap masked = calc::Compose(target, blue, ielMul, 255, &mask);
  EXPECT_EQ(masked.Pixel(0, 0), CreateRGB(200, 100, 50));
  EXPECT_EQ(masked.Pixel(1, 0), CreateRGB(100, 50, 25));
  // A smaller source blends only where it lies.
  const TIEBitmap small = calc::Compose(target, Solid(2, 1, CreateRGB(0, 0, 0)), ielNormal, 255, nullptr);
  EXPECT_EQ(small.Pixel(1, 0), CreateRGB(0, 0, 0));
  EXPECT_EQ(small.Pixel(2, 0), CreateRGB(200, 100, 50));
  EXPECT_EQ(small.Pixel(0, 1), CreateRGB(200, 100, 50));
  // Grey of each RGB channel, and CMYK as C, M, Y in red, green, blue.
  EXPECT_EQ(calc::ChannelPicture(source, calc::scRed).Pixel(0, 0), CreateRGB(10, 10, 10));
  EXPECT_EQ(calc::ChannelPicture(source, calc::scGreen).Pixel(0, 0), CreateRGB(20, 20, 20));
  const TIEBitmap cmyk = calc::ChannelPicture(Solid(1, 1, CreateRGB(255, 0, 0)), calc::scCMYK);
  EXPECT_EQ(cmyk.Pixel(0, 0), CreateRGB(0, 255, 255));  // red: no cyan, full magenta and yellow
  EXPECT_EQ(calc::ChannelPicture(Solid(1, 1, CreateRGB(255, 0, 0)), calc::scMagenta).Pixel(0, 0),
            CreateRGB(255, 255, 255));
}

TEST(ImageCalculationRoutine, SourceItemsByIndex) {
  TIELayerList one;  // its background
  one[0].SetBitmap(Solid(2, 2, CreateRGB(1, 1, 1)));
  auto items = calc::SourceItems(one, true);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Name, "Hintergrund");
  EXPECT_EQ(items[0].Layer, -1);  // the merged picture

  TIELayerList many;
  many[0].SetBitmap(Solid(2, 2, CreateRGB(1, 1, 1)));
  for (const char* name : {"Sonne", "Mask", "Sonne", "TempLayer"}) {
    const int i = many.LayersAdd(Solid(2, 2, CreateRGB(2, 2, 2)));
    many[i].Name = QString::fromLatin1(name);
  }
  items = calc::SourceItems(many, true);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Name, "Zusammengefügt");
  EXPECT_EQ(items[1].Layer, 0);
  EXPECT_EQ(items[2].Layer, 1);
  EXPECT_EQ(items[3].Layer, 3);  // the second "Sonne" is a source of its own
  EXPECT_EQ(calc::SourceItems(many, false)[0].Name, "Hintergrund");
}

class ImageCalculation : public mvtest::MainWindowTest<> {
protected:
  // Background and one layer "Quelle" above it.
  TMDIChild* TwoLayers() {
    auto* c = new TMDIChild();
    c->SetCaption("/p/ziel.png");
    c->SetPicture(Solid(6, 4, CreateRGB(200, 100, 50)));
    form->AdoptMDIChild(c);
    const int i = c->Layers().LayersAdd(Solid(6, 4, CreateRGB(10, 20, 128)));
    c->Layers()[i].Name = QStringLiteral("Quelle");
    c->Layers().SetLayersCurrent(0);
    c->PictureChanged();
    return c;
  }
  // Runs the dialog: choose the source layer and channel, then OK or Cancel.
  void Run(int sourceItem, int channel, int answer, const std::function<void(TBildBerechnung_Form*)>& more = {}) {
    Dialogs().Handle([=](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TBildBerechnung_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (!d) return vcl::TDialogAnswer{mrCancel};
      d->show();
      d->Ebene_AdvComboBox->setCurrentIndex(sourceItem);
      d->Kanal_AdvComboBox->setCurrentIndex(channel);
      if (more) more(d);
      QTest::mouseClick(answer == mrOk ? d->OK_AdvGlowButton : d->Cancel_AdvGlowButton, Qt::LeftButton);
      return vcl::TDialogAnswer{answer};
    });
    form->Show_Form(form.get(), QStringLiteral("Bildberechnungen"), true);
  }
};

TEST_F(ImageCalculation, BlueMultiplyOnTheCurrentLayerIsOneStep) {
  TMDIChild* doc = TwoLayers();
  Run(2, calc::scBlue, mrOk);  // "Quelle", "Blau"; multiply is the start
  EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(3, 2), CreateRGB(100, 50, 25));
  EXPECT_EQ(doc->UndoCount(), 1);
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Bildberechnung");
  EXPECT_EQ(doc->Layers()[1].Bitmap().Pixel(0, 0), CreateRGB(10, 20, 128));  // the source stays
}

TEST_F(ImageCalculation, CancelPutsTheLayerBackBitForBit) {
  TMDIChild* doc = TwoLayers();
  const TIEBitmap before = doc->Layers()[0].Bitmap();
  bool previewed = false;
  Run(2, calc::scRed, mrCancel, [&](TBildBerechnung_Form* d) {
    previewed = !doc->Layers()[0].Bitmap().SameContent(before);
  });
  EXPECT_TRUE(previewed);  // the preview was in the layer
  EXPECT_TRUE(doc->Layers()[0].Bitmap().SameContent(before));
  EXPECT_EQ(doc->UndoCount(), 0);
}

TEST_F(ImageCalculation, PreviewOffShowsTheUntouchedLayerAndOkAppliesTheResult) {
  TMDIChild* doc = TwoLayers();
  const TIEBitmap before = doc->Layers()[0].Bitmap();
  Run(2, calc::scRGB, mrOk, [&](TBildBerechnung_Form* d) {
    // Screen instead of multiply, at 50 %.
    d->Normal1Click(blendmenu::FindItem(d->Operation_AdvPopupMenu, ielScreen));
    d->LayerDeckung_AdvTrackBar->SetPosition(50);
    d->BlendStep();
    const TIEBitmap result = doc->Layers()[0].Bitmap();
    EXPECT_FALSE(result.SameContent(before));
    d->Vorschau_AdvOfficeCheckBox->click();
    EXPECT_TRUE(doc->Layers()[0].Bitmap().SameContent(before));
    EXPECT_TRUE(d->Result().SameContent(result));
  });
  // Screen of (200,100,50) with (10,20,128): 255 - (255-b)(255-s)/255, then half of the way.
  const TRGB full = IEBlendPixel(ielScreen, CreateRGB(200, 100, 50), CreateRGB(10, 20, 128));
  const TRGB got = doc->Layers()[0].Bitmap().Pixel(0, 0);
  EXPECT_EQ(got.r, 200 + ((full.r - 200) * 127 + 127) / 255);
  EXPECT_NE(got, CreateRGB(200, 100, 50));
}

TEST(ChannelCalculationRoutine, WriteBackKeepsTheOtherChannels) {
  const TIEBitmap target = Solid(2, 2, CreateRGB(200, 100, 50));
  const TIEBitmap drawn = Solid(2, 2, CreateRGB(1, 2, 3));
  EXPECT_EQ(calc::WriteBack(target, drawn, calc::TCalcModel::RGB, "B").Pixel(0, 0), CreateRGB(200, 100, 3));
  EXPECT_EQ(calc::WriteBack(target, drawn, calc::TCalcModel::RGB, "Red").Pixel(1, 1), CreateRGB(1, 100, 50));
  EXPECT_EQ(calc::WriteBack(target, drawn, calc::TCalcModel::RGB, "RGB").Pixel(1, 0), CreateRGB(1, 2, 3));
  // CMYK: yellow replaced by the grey value 0 turns the orange into a magenta-red shade.
  const TIEBitmap cmyk = calc::WriteBack(target, Solid(2, 2, CreateRGB(0, 0, 0)), calc::TCalcModel::CMYK, "Y");
  EXPECT_EQ(cmyk.Pixel(0, 0).b, 200);  // no yellow ink: blue as bright as red
  EXPECT_EQ(cmyk.Pixel(0, 0).r, 200);
  const auto lists = calc::ChannelLists(calc::TCalcModel::Lab);
  EXPECT_EQ(lists.Target, QStringList({"Lab", "L", "a", "b"}));
  EXPECT_EQ(lists.Source, QStringList({"L", "a", "b"}));
  EXPECT_EQ(calc::ChannelLists(calc::TCalcModel::RGB, true).Target, QStringList({"RGB", "Red", "Green", "Blue"}));
}

class ChannelCalculation : public ImageCalculation {
protected:
  void Run(const std::function<void(TKanalBerechnung_Form*)>& set, int answer) {
    Dialogs().Handle([=](const vcl::TDialogRequest& rq) {
      auto* d = qobject_cast<TKanalBerechnung_Form*>(rq.dialog);
      EXPECT_NE(d, nullptr);
      if (!d) return vcl::TDialogAnswer{mrCancel};
      d->show();
      set(d);
      QTest::mouseClick(answer == mrOk ? d->OK_AdvGlowButton : d->Cancel_AdvGlowButton, Qt::LeftButton);
      return vcl::TDialogAnswer{answer};
    });
    form->Show_Form(form.get(), QStringLiteral("Kanalberechnungen"), true);
  }
};

TEST_F(ChannelCalculation, BlueTimesRedOfTheSameLayer) {
  TMDIChild* doc = TwoLayers();
  Run(
      [](TKanalBerechnung_Form* d) {
        // The merged picture is a target only: the source list starts with the background.
        EXPECT_EQ(d->ZielEbene_AdvComboBox->itemText(0), "Zusammengefügt");
        EXPECT_EQ(d->QuellEbene_AdvComboBox->itemText(0), "Hintergrund");
        EXPECT_EQ(d->height(), TKanalBerechnung_Form::kHeight);
        d->ZielEbene_AdvComboBox->setCurrentIndex(1);  // "Hintergrund"
        d->ZielKanal_AdvComboBox->setCurrentText("Blue");
        d->QuellEbene_AdvComboBox->setCurrentIndex(0);
        d->QuellKanal_AdvComboBox->setCurrentText("Red");
      },
      mrOk);
  EXPECT_EQ(doc->Layers()[0].Bitmap().Pixel(1, 1), CreateRGB(200, 100, 39));  // 50 * 200 / 255
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "Kanalberechnung");
}

TEST_F(ChannelCalculation, LabLightnessReplacedKeepsTheColoursAndCancelRestores) {
  static const bool tables = mytools::ComputeLabTables();
  ASSERT_TRUE(tables);
  TMDIChild* doc = TwoLayers();
  doc->Layers()[1].Bitmap().Fill(CreateRGB(170, 170, 170));  // a lightness the orange can take
  const TIEBitmap before = doc->Layers()[0].Bitmap();
  Run(
      [](TKanalBerechnung_Form* d) {
        d->Modus_AdvComboBox->setCurrentIndex(1);  // Lab: the target channel goes to "L"
        EXPECT_EQ(d->ZielKanal_AdvComboBox->currentText(), "L");
        d->ZielEbene_AdvComboBox->setCurrentIndex(1);
        d->QuellEbene_AdvComboBox->setCurrentIndex(1);  // "Quelle"
        d->QuellKanal_AdvComboBox->setCurrentText("L");
        d->Normal1Click(blendmenu::FindItem(d->Operation_AdvPopupMenu, ielNormal));
      },
      mrOk);
  uint8_t L0, L1, Ls;
  int8_t a0, b0, a1, b1, as, bs;  // as, bs: unused colours of the grey source
  mytools::ColorToLab(0xC86432, L0, a0, b0);  // the target (200, 100, 50)
  mytools::ColorToLab(0xAAAAAA, Ls, as, bs);  // the source (170, 170, 170)
  const TRGB got = doc->Layers()[0].Bitmap().Pixel(2, 2);
  mytools::ColorToLab((uint32_t(got.r) << 16) | (uint32_t(got.g) << 8) | got.b, L1, a1, b1);
  EXPECT_NEAR(L1, Ls, 2);
  EXPECT_NEAR(a1, a0, 3);
  EXPECT_NEAR(b1, b0, 3);
  EXPECT_GT(std::abs(int(L1) - int(L0)), 5);
  EXPECT_NE(got, CreateRGB(200, 100, 50));

  form->UndoClick(form.get());
  ASSERT_TRUE(doc->Layers()[0].Bitmap().SameContent(before));
  Run([](TKanalBerechnung_Form* d) { d->QuellKanal_AdvComboBox->setCurrentIndex(2); }, mrCancel);
  EXPECT_TRUE(doc->Layers()[0].Bitmap().SameContent(before));
}

}  // namespace
