// The gradient, gradient-map, solid-colour and pattern windows as the
// settings windows of the layer palette's slots, in the real main window.
#include <QDir>
#include <QTest>
#include <memory>

#include "app/Childwin.h"
#include "app/LayerPaletteLink.h"
#include "app/MainWindow.h"
#include "app/MainWindowTestSupport.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/GradientFiles.h"
#include "layers/GradientUnit.h"
#include "layers/Layer_option_Unit.h"
#include "layers/LyrSettingSlots.h"
#include "layers/VollTonFarbe_Unit.h"
#include "LayerTestDocs.h"
#include "vcl/Timers.h"

namespace {

// Runs the palette's fill and gradient slots inside a real main window, with the modal settings
// windows answered by scripted handlers. A test makes a document, registers a handler, then calls
// NewOrChange_Layer, which runs the handler before it returns; so the handler has to be registered
// first. Inside it, the settings window is shown and edited while the slot's layer already exists,
// and the checks afterwards read that layer back from the document.
class GradientSlots : public mvtest::MainWindowTest<> {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Held until TearDown: the tests fire the windows' timers by hand, so a refresh happens at a
    // known point instead of after a delay.
    vcl::testing::HoldTimers(true);
    QDir().mkpath(layers::GradientsFolder());
    app::InstallLayerPalette();
    palette = std::make_unique<TLayer_Option_Form>();
    palette->show();
  }
  void TearDown() override {
    // The palette is destroyed while the main window still stands, and the slots and hooks are
    // reset only after it.
    palette.reset();
    lyrslots::Reset();
    layerpalette::Hooks() = {};
    vcl::testing::HoldTimers(false);
    MainWindowTest::TearDown();
  }
  TMDIChild* NewDoc(int w, int h) {
    TMDIChild* c = mvtest::AdoptLayerDoc(*form, w, h);
    palette->RefreshLayerControls();
    return c;
  }
  std::unique_ptr<TLayer_Option_Form> palette;
};

TEST_F(GradientSlots, SolidColourLayerIsFilledByItsWindow) {
  TMDIChild* c = NewDoc(30, 20);
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* f = dynamic_cast<TVollTonFarbeForm*>(rq.dialog);
    EXPECT_NE(f, nullptr);
    // EXPECT does not end the lambda, and ASSERT cannot be used where a value is returned, so the
    // null case leaves by hand.
    if (!f) return vcl::TDialogAnswer{vcl::mrCancel};
    f->ColorSelector->SetSelectedColor(vcl::RGBColor(0, 0, 255));
    f->Deckung_AdvTrackBar->SetPosition(50);
    f->show();  // the activation fills the slot's layer
    EXPECT_TRUE(f->Active());
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  palette->NewOrChange_Layer("Vollton", 0);
  ASSERT_EQ(c->Layers().LayersCount(), 2);
  const TIELayer& l = c->Layers().CurrentLayer();
  EXPECT_EQ(l.Tag, 1);
  // 50 percent is 50 x 2.55 = 127.5, cut to 127.
  EXPECT_EQ(l.Transparency, 127);
  EXPECT_EQ(l.Bitmap().Pixel(0, 0), CreateRGB(0, 0, 255));
  EXPECT_EQ(l.Bitmap().Alpha(l.Bitmap().Width() - 1, l.Bitmap().Height() - 1), 255);
}

TEST_F(GradientSlots, GradientMapLayerIsMappedLiveByItsSlotWindow) {
  TMDIChild* c = NewDoc(40, 10);
  TIEBitmap& bg = c->Layers()[0].Bitmap();
  // Columns 0 to 19 turn black and 20 to 39 stay white, so x = 5 and x = 35 sample the two ends of
  // the map.
  bg.FillRect(QRect(0, 0, 20, 10), CreateRGB(0, 0, 0));
  palette->RefreshLayerControls();
  QString caption;
  bool slotWindow = false;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* g = dynamic_cast<TGradientForm*>(rq.dialog);
    EXPECT_NE(g, nullptr);
    if (!g) return vcl::TDialogAnswer{vcl::mrCancel};
    caption = g->windowTitle();
    g->show();
    slotWindow = g->IsSlotWindow();
    EXPECT_FALSE(g->Alpha_CheckBox->isEnabled());
    g->Timer3->Fire();  // the refresh maps and previews into the layer
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  palette->NewOrChange_Layer("Verlaufsumsetzung", 0);
  EXPECT_EQ(caption, "Verlaufsumsetzung LayerNr. 1");
  EXPECT_TRUE(slotWindow);
  ASSERT_EQ(c->Layers().LayersCount(), 2);
  const TIELayer& l = c->Layers().CurrentLayer();
  EXPECT_EQ(l.Tag, 1);
  // Blue to white: black takes the blue end, white the (nearly) white end.
  EXPECT_EQ(l.Bitmap().Pixel(5, 5), CreateRGB(0, 0, 255));
  EXPECT_GE(l.Bitmap().Pixel(35, 5).r, 240);
  // The mapped picture goes into the new layer; the background it was computed from keeps its
  // black.
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(5, 5), CreateRGB(0, 0, 0));
  // Reopening the layer runs the same window again.
  QPointer<QDialog> first;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    first = rq.dialog;
    return vcl::TDialogAnswer{vcl::mrCancel};
  });
  palette->NewOrChange_Layer("Verlaufsumsetzung", 1);
  EXPECT_EQ(static_cast<QDialog*>(first), lyrslots::Window("Verlaufsumsetzung", 1)->Dialog());
}

TEST_F(GradientSlots, GradientLayerTakesThePreviewAtItsOpacity) {
  TMDIChild* c = NewDoc(40, 10);
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* g = dynamic_cast<TGradientForm*>(rq.dialog);
    if (!g) return vcl::TDialogAnswer{vcl::mrCancel};
    g->show();
    g->Deckung_Gradient->SetPosition(40);
    g->Timer3->Fire();
    g->Timer1->Fire();
    QTest::mouseClick(g->Beenden, Qt::LeftButton);
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  palette->NewOrChange_Layer("Verlauf", 0);
  ASSERT_EQ(c->Layers().LayersCount(), 2);
  const TIELayer& l = c->Layers().CurrentLayer();
  EXPECT_EQ(l.Transparency, 102);  // Trunc(40 x 2.55)
  // Column 0 is the very start of the gradient, so the exact start colour can be demanded.
  EXPECT_EQ(l.Bitmap().Pixel(0, 5), CreateRGB(0, 0, 255));
}

}  // namespace
