// The gradient fill, the gradient map and the pattern on the real main
// window: the menu items, the dispatcher's undo steps and action layer, and
// what the commands take from their windows after OK.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "ActionLayerWindowTest.h"
#include "imagepack/io/TImageEnIO.h"
#include "layers/GradientFiles.h"
#include "layers/GradientUnit.h"
#include "layers/VollTonFarbe_Unit.h"
#include "platform/Paths.h"
#include "vcl/Timers.h"

namespace {

class GradientCommands : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    GrayLayerActive = false;
    RightClickOnDocument = false;
    vcl::testing::HoldTimers(true);
    mvtest::ProcessEvents(0);
  }
  void TearDown() override {
    vcl::testing::HoldTimers(false);
    WindowTest::TearDown();
  }
  // Answers the editor: shown (its activation), `during` as the user, then
  // "Anwenden" or Esc.
  void Answer(bool ok, const std::function<void(TGradientForm&)>& during = {}) {
    Dialogs().Handle([=](const vcl::TDialogRequest& rq) {
      auto* g = qobject_cast<TGradientForm*>(rq.dialog);
      EXPECT_NE(g, nullptr);
      if (!g) return vcl::TDialogAnswer{vcl::mrCancel};
      g->show();
      if (during) during(*g);
      if (ok) QTest::mouseClick(g->Beenden, Qt::LeftButton);
      else QTest::keyClick(g, Qt::Key_Escape);
      return vcl::TDialogAnswer{ok ? vcl::mrOk : vcl::mrCancel};
    });
  }
};

TEST_F(GradientCommands, GradientMapRecoloursTheActionLayerByBrightness) {
  // The strip is the square render at the picture's size, then 256 wide:
  // a picture of some width keeps it fine.
  TMDIChild* c = NewDoc(600, 1);
  TIEBitmap& b = c->Layers()[0].Bitmap();
  b.SetPixel(0, 0, CreateRGB(0, 0, 0));
  b.SetPixel(1, 0, CreateRGB(255, 255, 255));
  b.SetPixel(2, 0, CreateRGB(255, 0, 0));
  b.SetPixel(3, 0, CreateRGB(0, 0, 255));
  QString caption;
  Answer(true, [&](TGradientForm& g) {
    caption = g.windowTitle();
    EXPECT_FALSE(g.Alpha_CheckBox->isEnabled());
    EXPECT_FALSE(g.Load_gr->isEnabled());
    EXPECT_EQ(g.Gradient_Style_combobox->ItemIndex(), 1);
  });
  auto* item = form->findChild<QAction*>("verlaufsumsetzung");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(caption, "Verlaufsumsetzung");
  ASSERT_EQ(c->LayerCount(), 2);
  // Blue to white: black takes the blue end, white nearly white; red and
  // blue share one brightness, so one colour, a third along.
  const TRGB black = Px(c, 1, 0, 0), white = Px(c, 1, 1, 0), red = Px(c, 1, 2, 0), blue = Px(c, 1, 3, 0);
  EXPECT_EQ(black.b, 255);
  EXPECT_LE(black.r, 3);
  EXPECT_GE(white.r, 250);
  EXPECT_EQ(red, blue);
  EXPECT_NEAR(red.r, 85, 3);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Verlaufsumsetzung");
  EXPECT_EQ(Px(c, 0, 0, 0), CreateRGB(0, 0, 0));  // the source waits for the merge
  EXPECT_EQ(RunnerViews().Scratch, nullptr);
}

TEST_F(GradientCommands, CancelledMapLeavesNothing) {
  TMDIChild* c = NewDoc(8, 8);
  const int undo = c->Proc().UndoCount();
  Answer(false);
  form->VerlaufsumsetzungClick(form.get());
  EXPECT_EQ(c->LayerCount(), 1);
  EXPECT_EQ(c->Proc().UndoCount(), undo);
  EXPECT_EQ(Px(c, 0, 3, 3), CreateRGB(30, 20, 10));
}

TEST_F(GradientCommands, GradientFillTakesThePreviewAtItsOpacity) {
  TMDIChild* c = NewDoc(40, 30);
  Answer(true, [](TGradientForm& g) { g.Deckung_Gradient->SetPosition(50); });
  form->Verlauf1Click(form.get());
  ASSERT_EQ(c->LayerCount(), 2);
  const TIELayer& action = c->Layers()[1];
  EXPECT_EQ(action.Transparency, 127);
  EXPECT_EQ(action.Bitmap().Pixel(0, 10), CreateRGB(0, 0, 255));  // style 1: the blue end on the left
  EXPECT_GE(action.Bitmap().Pixel(39, 10).r, 240);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Gradient");
  EXPECT_TRUE(QFile::exists(layers::LastGradientPath()));
}

TEST_F(GradientCommands, TheAlphaOptionWritesTheLayersOwnAlphaUnderItsOwnStep) {
  TMDIChild* c = NewDoc(40, 30);
  const int undo = c->Proc().UndoCount();
  Answer(true, [](TGradientForm& g) { g.Alpha_CheckBox->SetChecked(true); });
  form->Verlauf_AdvGlowButtonMouseUp(form.get());
  EXPECT_EQ(c->LayerCount(), 1);  // no action layer
  const TIEBitmap& b = c->Layers()[0].Bitmap();
  EXPECT_EQ(b.Alpha(0, 5), IELuma601(CreateRGB(0, 0, 255)));
  EXPECT_GE(b.Alpha(39, 5), 245);
  EXPECT_EQ(b.Pixel(0, 5), CreateRGB(30, 20, 10));  // the colours stay
  EXPECT_EQ(c->Proc().UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "AlphaGradient");
}

TEST_F(GradientCommands, RightClickOnTheDocumentTurnsTheButtonIntoTheMap) {
  NewDoc(8, 8);
  RightClickOnDocument = true;
  QString caption;
  Answer(false, [&](TGradientForm& g) { caption = g.windowTitle(); });
  form->Verlauf_AdvGlowButtonMouseUp(form.get());
  EXPECT_EQ(caption, "Verlaufsumsetzung");
  RightClickOnDocument = false;
}

TEST_F(GradientCommands, PatternCommandTakesTheTiledLayer) {
  QDir().mkpath(platform::ProgramFolder() + "Muster");
  TIEBitmap tile(10, 10);
  tile.Fill(CreateRGB(0, 200, 0));
  TImageEnIO io(&tile);
  ASSERT_TRUE(io.SaveToFile(platform::ProgramFolder() + "Muster/gruen.png"));
  TMDIChild* c = NewDoc(40, 30);
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* m = qobject_cast<TMusterForm*>(rq.dialog);
    EXPECT_NE(m, nullptr);
    if (!m) return vcl::TDialogAnswer{vcl::mrCancel};
    m->show();
    EXPECT_EQ(m->ChosenIndex(), 0);
    return vcl::TDialogAnswer{vcl::mrOk};
  });
  form->Muster1Click(form.get());
  ASSERT_EQ(c->LayerCount(), 2);
  EXPECT_EQ(Px(c, 1, 5, 5), CreateRGB(0, 200, 0));
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Maske");
}

}  // namespace
