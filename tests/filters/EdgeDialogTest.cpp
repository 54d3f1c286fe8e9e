// The contour dialog on the real main window: its menu item and button, the
// whole-copy preview with the controls' values, OK as one undo step, Cancel,
// the settings [Edge]; and the reflection dialog of the language tools.
#include <gtest/gtest.h>

#include "filters/Edge_Unit.h"
#include "filters/FilterCommandTest.h"
#include "filters/MotionBlur_Unit.h"
#include "vcl/IniFiles.h"

namespace {
class ConturCommand : public mvtest::FilterCommandTest {};
}  // namespace

TEST_F(ConturCommand, OkPutsThePreviewedEdgesIntoTheLayerAsOneStep) {
  QAction* item = form->findChild<QAction*>("Umrisse2");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isEnabled());  // no document
  TMDIChild* c = Picture(60, 40);
  mvtest::ProcessEvents(0);
  EXPECT_TRUE(item->isEnabled());
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount();
  TIEShenCastanParams used;
  Run<TContur_Form>([&] { item->trigger(); }, vcl::mrOk, [&](TContur_Form& d) {
    // The first preview: the stored values' defaults on the whole copy.
    TIEBitmap want = before;
    IEEdgeDetectShenCastan(want, {.Ratio = 0.99, .Smooth = 0.7, .WindowSize = 7, .ThinFactor = 1});
    EXPECT_TRUE(d.ImageEnView1->IEBitmap().SameContent(want));
    d.Edge_AdvSpinEdit->setValue(0.35);
    d.Window_AdvSpinEdit->setValue(11);
    d.Thin_AdvComboBox->SetItemIndex(11);
    EXPECT_TRUE(d.PreviewPending());
    for (int i = 0; i < 5 && d.Timer1->Enabled(); ++i) d.Timer1->Fire();
    used = d.Params();
  });
  EXPECT_DOUBLE_EQ(used.Smooth, 0.35);
  EXPECT_EQ(used.WindowSize, 11);
  EXPECT_EQ(used.ThinFactor, 12);  // list index 11
  TIEBitmap want = before;
  IEEdgeDetectShenCastan(want, used);
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(want));
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Contur");
  vcl::TIniFile ini(IniFile());
  EXPECT_EQ(ini.ReadString("Edge", "Value", ""), "0.35");
  EXPECT_EQ(ini.ReadInteger("Edge", "Window", 0), 11);
  EXPECT_EQ(ini.ReadInteger("Edge", "Thin", -1), 11);
  form->UndoClick(nullptr);
  for (int i = 0; i < c->LayerCount(); ++i) EXPECT_TRUE(c->Layers()[i].Bitmap().SameContent(before)) << i;

  // The next showing starts from the stored values.
  Run<TContur_Form>([&] { form->Edge_AdvGlowButtonClick(nullptr); }, vcl::mrCancel, [&](TContur_Form& d) {
    EXPECT_DOUBLE_EQ(d.Edge_AdvSpinEdit->value(), 0.35);
    EXPECT_EQ(d.Window_AdvSpinEdit->value(), 11);
    EXPECT_EQ(d.Thin_AdvComboBox->ItemIndex(), 11);
    EXPECT_EQ(d.Thin_AdvComboBox->count(), 12);
  });
}

TEST_F(ConturCommand, CancelLeavesPixelsLayersAndUndoList) {
  TMDIChild* c = Picture(30, 20);
  const TIEBitmap before = c->Layers()[0].Bitmap();
  const int undo = c->UndoCount(), layers = c->LayerCount();
  Run<TContur_Form>([&] { form->Edge_AdvGlowButtonClick(nullptr); }, vcl::mrCancel,
                    [](TContur_Form& d) { d.Thin_AdvComboBox->SetItemIndex(3); });
  EXPECT_EQ(c->UndoCount(), undo);
  EXPECT_EQ(c->LayerCount(), layers);
  EXPECT_TRUE(c->Layers()[0].Bitmap().SameContent(before));
  // The quick-panel button runs the same command.
  auto* button = form->findChild<vcl::TAdvGlowButton*>("Edge_AdvGlowButton");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled());
}

TEST_F(ConturCommand, ReflexionIsTheAngleDialogWithoutTheDial) {
  TReflexion_Form r(form.get());
  TMoBlur_Form m(form.get());
  EXPECT_EQ(r.findChild<filters::TAngleDial*>(), nullptr);
  EXPECT_NE(m.findChild<filters::TAngleDial*>(), nullptr);
  for (auto [a, b] : {std::pair{r.MoBlurRadius_AdvTrackBar, m.MoBlurRadius_AdvTrackBar},
                      std::pair{r.MoBlurAngle_AdvTrackBar, m.MoBlurAngle_AdvTrackBar}}) {
    EXPECT_EQ(a->minimum(), b->minimum());
    EXPECT_EQ(a->maximum(), b->maximum());
    EXPECT_EQ(a->Position(), b->Position());
    EXPECT_EQ(a->Tag(), b->Tag());
  }
  EXPECT_EQ(r.Timer1->Interval(), 50);
  EXPECT_EQ(r.windowTitle(), "Reflexion");
  // Moving the angle updates its field without a dial.
  r.MoBlurAngle_AdvTrackBar->SetPosition(120);
  EXPECT_EQ(r.MoBlurangle_LUEdit->text(), "120");
}
