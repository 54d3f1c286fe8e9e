// The fill colour window: the tolerance typed into one channel reaches all
// three, the wand and the brush button after one tick; colours picked in
// the wheel or the panels become the fill colour, Cancel brings the last
// one back and O.K. makes it the foreground colour.
#include "ActionLayerWindowTest.h"
#include "text/Fill_Unit.h"

namespace {

class FillForm : public mvtest::WithHeldTimers<mvtest::WindowTest> {
protected:
  void SetUp() override {
    WithHeldTimers::SetUp();
    window = std::make_unique<TFill_Form>();
    Fill_Form = window.get();
    form->WireFillForm();
    SetSwatchColour(form->VShape, vcl::RGBColor(10, 200, 30));
  }
  void TearDown() override {
    Fill_Form = nullptr;
    window.reset();
    WithHeldTimers::TearDown();
  }
  std::unique_ptr<TFill_Form> window;
};

TEST_F(FillForm, ATypedToleranceReachesAllChannelsAndTheWandAfterOneTick) {
  TMDIChild* doc = NewDoc(40, 30);
  window->FormActivate();
  window->GreenEdit1->setValue(200);
  EXPECT_TRUE(window->Timer1->Enabled());
  EXPECT_EQ(window->RedEdit1->Value(), form->fill_dif);  // not yet
  window->Timer1->Fire();
  for (auto* e : {window->RedEdit1, window->GreenEdit1, window->BlueEdit1}) EXPECT_EQ(e->Value(), 200);
  EXPECT_EQ(form->Magic_toleranz, 200);
  EXPECT_EQ(doc->ImageEnVect->MagicWandTolerance(), 200);
  EXPECT_EQ(form->Ra_AdvGlowButton->Caption(), "200");
  EXPECT_FALSE(window->Timer1->Enabled());
}

TEST_F(FillForm, PickedColoursFillCancelRestoresAndOkSetsTheForeground) {
  NewDoc(40, 30);
  window->FormActivate();
  const vcl::TColor start = vcl::RGBColor(10, 200, 30);
  EXPECT_EQ(window->FillColor(), start);
  // The wheel's square, top right: white.
  EXPECT_TRUE(window->Image1->PickAt(QPoint(108, 38), Qt::LeftButton, true));
  EXPECT_EQ(form->fill_color, int(vcl::RGBColor(255, 255, 255)));
  window->Black->click();
  EXPECT_EQ(form->fill_color, 0);
  window->Cancel_ButtonClick();
  EXPECT_EQ(form->fill_color, int(start));
  window->FormActivate();
  window->White->click();
  window->OK_ButtonClick();
  EXPECT_EQ(form->fill_color, int(vcl::RGBColor(255, 255, 255)));
  EXPECT_EQ(form->VShape->palette().color(QPalette::Window), QColor(255, 255, 255));
  // A right click in the ring only shows the hue's shades.
  window->FormActivate();
  const int before = form->fill_color;
  window->Image1->PickAt(QPoint(73, 12), Qt::RightButton, true);
  EXPECT_EQ(form->fill_color, before);
}

}  // namespace
