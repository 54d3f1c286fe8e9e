// De-noising with edge protection: a left click shows no window and blurs
// with the stored strength; a right click asks, stores the threshold at
// most 100, and Cancel changes nothing; no selection is left behind.
#include <gtest/gtest.h>

#include "filters/DeNoise_Unit.h"
#include "filters/FilterCommandTest.h"
#include "filters/FilterShell.h"
#include "imagepack/view/TImageEnVect.h"

namespace {
class DeNoiseCommand : public mvtest::FilterCommandTest {
protected:
  void SetUp() override {
    FilterCommandTest::SetUp();
    EdgeProtectThreshold = 25;
    DeNoiseStrength = 1.2;
  }
};

// Flat grey with a little noise and one hard edge.
TIEBitmap Noisy(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = (x < w / 2 ? 60 : 200) + ((x * 7 + y * 13) % 5) - 2;
      b.SetPixel(x, y, CreateRGB(v, v, v));
    }
  return b;
}
}  // namespace

TEST_F(DeNoiseCommand, LeftClickAppliesTheStoredValuesRightClickAsks) {
  TMDIChild* c = NewDoc(40, 30);
  c->Layers()[0].SetBitmap(Noisy(40, 30), false);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  auto* button = form->findChild<QObject*>("Moiree_AdvGlowButton");
  ASSERT_NE(button, nullptr);

  form->Moiree_AdvGlowButtonMouseUp(button, Qt::LeftButton);
  EXPECT_TRUE(Dialogs().Requests().empty()) << "a left click shows no window";
  const TIEBitmap& after = c->Layers().CurrentLayer().Bitmap();
  EXPECT_FALSE(after.SameContent(before)) << "the flat noise is smoothed";
  EXPECT_EQ(after.Pixel(0, 10).r < 100, true);
  EXPECT_EQ(after.Pixel(39, 10).r > 160, true) << "the edge keeps its sides";
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Störungen entf.");
  EXPECT_FALSE(c->ImageEnVect->Selected());
  form->UndoClick(nullptr);
  ASSERT_EQ(c->UndoCount(), undo);

  Run<TDeNoise_Form>([&] { form->Moiree_AdvGlowButtonMouseUp(button, Qt::RightButton); }, vcl::mrCancel);
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));

  Run<TDeNoise_Form>([&] { form->Moiree_AdvGlowButtonMouseUp(button, Qt::RightButton); }, vcl::mrOk,
                     [](TDeNoise_Form& d) {
                       EXPECT_DOUBLE_EQ(d.Staerke->value(), 1.2);
                       d.Schwellwert->setValue(200);
                       d.Staerke->setValue(2.5);
                     });
  EXPECT_EQ(EdgeProtectThreshold, 100);
  EXPECT_DOUBLE_EQ(DeNoiseStrength, 2.5);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Störungen entf.");
}
