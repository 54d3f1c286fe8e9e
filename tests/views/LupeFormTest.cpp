// The magnifier's settings window on a view of its own: the rate, the
// search for the "Lupe" layer and the removal of every such layer at close.
#include "MervaloTest.h"
#include "imagepack/view/TImageEnView.h"
#include "views/Lupe_Unit.h"

namespace {

class LupeForm : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    view.IEBitmap() = TIEBitmap(200, 150);
    lupe.CurrentView = [this]() -> TImageEnView* { return &view; };
  }
  int AddLayer(const QString& name) {
    const int i = view.LayersAdd(TIEBitmap(20, 20));
    view.LayerList()[i].Name = name;
    return i;
  }
  TImageEnView view;
  TLupe_Form lupe;
};

TEST_F(LupeForm, RateGivesTheMagnification) {
  struct Case { int rate; double magnification; } cases[] = {{2, 1.2}, {5, 1.5}, {200, 21.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TLupe_Form::MagnificationOf(c.rate), c.magnification) << c.rate;
  AddLayer("Lupe");
  lupe.show();
  lupe.MagnifierRate_AdvSpinEdit->setValue(2);
  EXPECT_DOUBLE_EQ(view.LayerList()[1].Magnify.Rate, 1.2);
  lupe.MagnifierRate_AdvSpinEdit->setValue(200);
  EXPECT_DOUBLE_EQ(view.LayerList()[1].Magnify.Rate, 21.0);
  lupe.MagnifierSize_AdvSpinEdit->setValue(150);
  EXPECT_EQ(view.LayerList()[1].Width, 150);
  EXPECT_EQ(view.LayerList()[1].Height, 150);
}

TEST_F(LupeForm, WithoutALupeLayerTheWindowClosesItself) {
  AddLayer("Text");
  lupe.show();
  EXPECT_FALSE(lupe.isVisible());
  EXPECT_EQ(lupe.MagnifierLayer, 0);
}

TEST_F(LupeForm, ClosingRemovesEveryLupeLayerAboveTheBackground) {
  view.LayerList()[0].Name = "Lupe";  // the background is never removed
  AddLayer("Lupe");
  AddLayer("Text");
  AddLayer("Lupe");
  lupe.LupeMode = true;
  lupe.show();
  EXPECT_EQ(lupe.MagnifierLayer, 1);  // the lowest one found going down
  lupe.MagnifierTransparency_AdvSpinEdit->setValue(100);
  EXPECT_EQ(view.LayerList()[1].Transparency, 100);
  lupe.close();
  ASSERT_EQ(view.LayerList().LayersCount(), 2);
  EXPECT_EQ(view.LayerList()[0].Name, "Lupe");
  EXPECT_EQ(view.LayerList()[1].Name, "Text");
  EXPECT_FALSE(lupe.LupeMode);
}

}  // namespace
