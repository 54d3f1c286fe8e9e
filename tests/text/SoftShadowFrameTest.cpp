// The edge and shadow dialog: the offsets of its angles, the switches that
// follow the values, the preview recomputed from the copy, the effects it
// gives a layer, and the dispatcher's runs with it (OK, a selection, quick
// mode).
#include <QTest>

#include "app/ActionLayerWindowTest.h"
#include "imagepack/TIELayer.h"
#include "imagepack/view/TImageEnVect.h"
#include "platform/Paths.h"
#include "text/SoftShadowFrame.h"
#include "vcl/IniFiles.h"
#include "vcl/Timers.h"

namespace {

// Each test with a settings file of its own.
class SoftShadowFrame : public mvtest::MervaloTest {};

// Wraps a modal result as the answer a dialog handler has to return. The handlers below pass
// d->result(), so the dispatcher gets what the dialog's own OK code set and not a fixed value.
vcl::TDialogAnswer answer(int result) {
  vcl::TDialogAnswer a;
  a.result = result;
  return a;
}

TIEBitmap filled(int w, int h, TRGB c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

// A dialog shown on a picture, as the dispatcher hands it one.
struct TShown {
  explicit TShown(const TIEBitmap& pic) {
    d.ImageEnView1->LayerList().Reset(pic);
    d.show();
  }
  TSoftshadowFrame_Form d;
};

// x is the distance times the cosine and y the distance times the sine: 45 degrees at 10 gives
// 7.07 each way and is expected as 7. 135 degrees at 3 gives -2.12, expected as -2, so a negative
// offset must not be rounded down to -3.
TEST_F(SoftShadowFrame, AnglesGiveOffsetsWithYDown) {
  const struct {
    double angle, distance;
    QPoint offset;
  } cases[] = {{90, 10, {0, 10}}, {0, 10, {10, 0}}, {45, 10, {7, 7}}, {180, 10, {-10, 0}},
               {270, 10, {0, -10}}, {135, 3, {-2, 2}}, {30, 0, {0, 0}}};
  for (const auto& c : cases) EXPECT_EQ(PolarToXY(c.angle, c.distance), c.offset) << c.angle;
}

TEST_F(SoftShadowFrame, SwitchesFollowTheValuesAndAChangeArmsTheCountdown) {
  TShown s(filled(20, 20, TRGB{0, 0, 200}));
  TSoftshadowFrame_Form& d = s.d;
  ASSERT_TRUE(d.ShadowOut_CheckBox->Checked());
  // Showing the dialog must leave the timer off; otherwise the check after the first change would
  // prove nothing.
  EXPECT_FALSE(d.Timer1->Enabled());
  d.ShadowAbstand_SpinEdit->setValue(0);
  d.ShadowRa_SpinEdit->setValue(0);
  EXPECT_FALSE(d.ShadowOut_CheckBox->Checked());  // radius and distance 0
  EXPECT_TRUE(d.Timer1->Enabled());
  EXPECT_EQ(d.Timer1->Interval(), 300);
  // The radius is still 0 here, so a distance alone is enough to bring the switch back.
  d.ShadowAbstand_SpinEdit->setValue(4);
  EXPECT_TRUE(d.ShadowOut_CheckBox->Checked());
  d.Border_AdvSpinEdit->setValue(0);
  EXPECT_FALSE(d.Border_CheckBox->Checked());
  d.GlowAbstand_SpinEdit->setValue(3);
  EXPECT_TRUE(d.ShadowIn_CheckBox->Checked());
  d.ShadowWinkel_SpinEdit->setValue(90);
  d.ShadowAbstand_SpinEdit->setValue(10);
  // XShadow and YShadow are read before Fire() is called, so they have to follow angle and
  // distance at once and not wait for the tick.
  EXPECT_EQ(QPoint(d.XShadow, d.YShadow), QPoint(0, 10));
  d.ShadowWinkel_SpinEdit->setValue(0);
  EXPECT_EQ(QPoint(d.XShadow, d.YShadow), QPoint(10, 0));
  // The angle wraps: one step up from 360 is 0.
  d.ShadowWinkel_SpinEdit->setValue(360);
  // The wrap needs stepBy(): a Qt spin box clamps an out-of-range setValue() to its limit, and
  // only stepping honours wrapping.
  d.ShadowWinkel_SpinEdit->stepBy(1);
  EXPECT_EQ(d.ShadowWinkel_SpinEdit->value(), 0);
  d.Timer1->Fire();
  EXPECT_FALSE(d.Timer1->Enabled());
}

TEST_F(SoftShadowFrame, NoOuterShadowWithoutRadiusAndDistance) {
  TShown s(filled(20, 20, TRGB{0, 0, 200}));
  TSoftshadowFrame_Form& d = s.d;
  d.ShadowRa_SpinEdit->setValue(0);
  d.ShadowAbstand_SpinEdit->setValue(0);
  d.Border_CheckBox->SetChecked(false);
  TIELayer layer(filled(20, 20, TRGB{0, 0, 200}));
  d.ApplyTo(layer);
  EXPECT_FALSE(layer.Effects.ShadowEnabled);
  d.Recompute();
  EXPECT_EQ(d.ImageEnView1->IEBitmap().Width(), 20);
  EXPECT_EQ(d.ImageEnView1->IEBitmap().Height(), 20);
}

TEST_F(SoftShadowFrame, AShadowStraightDownGrowsThePictureDownwards) {
  TShown s(filled(20, 20, TRGB{0, 0, 200}));
  TSoftshadowFrame_Form& d = s.d;
  d.Border_CheckBox->SetChecked(false);
  // The small radius keeps the blur narrow: the width may grow by at most 4 from 20, while the
  // height has to gain at least the 10 of the distance.
  d.ShadowRa_SpinEdit->setValue(0.5);
  d.ShadowWinkel_SpinEdit->setValue(90);
  d.ShadowAbstand_SpinEdit->setValue(10);
  d.ShadowColor_AdvOfficeColorSelector->SetSelectedColor(vcl::clBlack);
  d.BackColor_AdvColorSelector->SetSelectedColor(vcl::clWhite);
  d.Recompute();
  const TIEBitmap& out = d.ImageEnView1->IEBitmap();
  ASSERT_GE(out.Height(), 30);
  EXPECT_LE(out.Width(), 24);
  EXPECT_EQ(out.Pixel(10, 5), (TRGB{0, 0, 200}));  // the picture stays at the top
  // The shadow is the 20 pixel square moved 10 down, about rows 10 to 29. Row 27 is below the
  // picture's last row, 19, and still inside the shadow's blurred end.
  const TRGB shadow = out.Pixel(10, 27);
  EXPECT_LT(int(shadow.r) + shadow.g + shadow.b, 100) << "shadow below";
  EXPECT_FALSE(out.HasAlphaChannel());

  // Recomputing starts from the copy again: twice is once.
  const TIEBitmap once = out;
  // Taking the shown result as input would add a second shadow and grow the height again.
  d.Recompute();
  EXPECT_TRUE(d.ImageEnView1->IEBitmap().SameContent(once));
  // The copy itself is untouched.
  EXPECT_EQ(d.Source().Height(), 20);
}

TEST_F(SoftShadowFrame, InnerShadowWithoutOuterShowsNoOuterShadow) {
  TShown s(filled(30, 30, TRGB{0, 200, 0}));
  TSoftshadowFrame_Form& d = s.d;
  d.Border_CheckBox->SetChecked(false);
  d.ShadowOut_CheckBox->SetChecked(false);
  d.ShadowIn_CheckBox->SetChecked(true);
  d.GlowRa_SpinEdit->setValue(4);
  d.GlowAbstand_SpinEdit->setValue(3);
  d.GlowColor_AdvOfficeColorSelector->SetSelectedColor(vcl::clBlack);
  TIELayer layer(filled(30, 30, TRGB{0, 200, 0}));
  d.ApplyTo(layer);
  EXPECT_TRUE(layer.Effects.GlowEnabled);
  // ShadowEnabled is set although the outer switch is off. A radius of 0.1 goes with it, and the
  // preview's size, still 30 by 30 below, shows that no outer shadow is added around the picture.
  EXPECT_TRUE(layer.Effects.ShadowEnabled);
  EXPECT_DOUBLE_EQ(layer.Effects.ShadowRadius, 0.1);
  EXPECT_EQ(layer.Effects.GlowColor, vcl::clBlack);
  d.Recompute();
  const TIEBitmap& out = d.ImageEnView1->IEBitmap();
  EXPECT_EQ(out.Width(), 30);
  EXPECT_EQ(out.Height(), 30);
  // Darker near the edge the inner shadow comes from (angle 45: from the top left), the middle unchanged.
  EXPECT_LT(out.Pixel(1, 1).g, 150);
  EXPECT_EQ(out.Pixel(15, 15), (TRGB{0, 200, 0}));

  // Baked: the picture itself carries it, the layer has no glow.
  d.GlowWeak_CheckBox->SetChecked(true);
  // A fresh layer, because in this mode ApplyTo() changes the layer's own bitmap and not just its
  // Effects.
  TIELayer baked(filled(30, 30, TRGB{0, 200, 0}));
  d.ApplyTo(baked);
  EXPECT_FALSE(baked.Effects.GlowEnabled);
  EXPECT_LT(baked.Bitmap().Pixel(1, 1).g, 150);
}

TEST_F(SoftShadowFrame, TheEdgeIsTheLayersBorderOfWholePixels) {
  TShown s(filled(20, 20, TRGB{0, 0, 0}));
  TSoftshadowFrame_Form& d = s.d;
  d.ShadowOut_CheckBox->SetChecked(false);
  d.Border_AdvSpinEdit->setValue(3);
  d.Border_AdvOfficeColorSelector->SetSelectedColor(vcl::TColor(0x00FF00));
  TIELayer layer(filled(20, 20, TRGB{0, 0, 0}));
  d.ApplyTo(layer);
  EXPECT_EQ(layer.Effects.BorderWidth, 3);
  EXPECT_EQ(layer.Effects.BorderColor, 0x00FF00u);
  EXPECT_FALSE(layer.Effects.AntiAlias);
  EXPECT_EQ(layer.Effects.EdgeFeather, 0);
  d.Recompute();
  EXPECT_EQ(d.ImageEnView1->IEBitmap().Pixel(1, 10), (TRGB{0, 255, 0}));
  EXPECT_EQ(d.ImageEnView1->IEBitmap().Pixel(10, 10), (TRGB{0, 0, 0}));
  d.Border_CheckBox->SetChecked(false);
  // The same layer is used again, so ApplyTo() has to write all three fields anew; left over from
  // the first call they would be width 3, feather 0 and no anti-aliasing.
  d.ApplyTo(layer);
  EXPECT_EQ(layer.Effects.BorderWidth, 0);
  EXPECT_EQ(layer.Effects.EdgeFeather, 1);
  EXPECT_TRUE(layer.Effects.AntiAlias);
}

TEST_F(SoftShadowFrame, TheMagnifierShowsTheTopLeftCorner) {
  // The picture is larger than 250 by 200 in both directions, so the sizes below show that a part
  // was cut out and not the whole preview copied.
  TShown s(filled(400, 300, TRGB{9, 9, 9}));
  TSoftshadowFrame_Form& d = s.d;
  d.Lupe_CheckBox->SetChecked(true);
  d.Recompute();
  ASSERT_TRUE(d.ImageEnView2->isVisible());
  EXPECT_EQ(d.ImageEnView2->IEBitmap().Width(), 250);
  EXPECT_EQ(d.ImageEnView2->IEBitmap().Height(), 200);
  EXPECT_EQ(d.ImageEnView2->IEBitmap().Pixel(100, 100), d.ImageEnView1->IEBitmap().Pixel(100, 100));
  d.Lupe_CheckBox->SetChecked(false);
  EXPECT_FALSE(d.ImageEnView2->isVisible());
}

class SoftShadowCommand : public mvtest::DispatchWindowTest {
protected:
  // Handlers have to be queued before Run(), since the dialog is answered while Show_Form() is
  // still running.
  void Run() { form->Show_Form(form.get(), "SoftShadowFrame", true); }
  TMDIChild* doc = nullptr;
};

TEST_F(SoftShadowCommand, OkTakesThePreviewIntoTheActionLayer) {
  doc = NewDoc(40, 30, TRGB{0, 0, 200});
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TSoftshadowFrame_Form*>(rq.dialog);
    EXPECT_NE(d, nullptr);
    if (!d) return answer(vcl::mrCancel);
    d->show();
    d->ShadowAbstand_SpinEdit->setValue(8);  // counting down when OK is pressed
    d->OK_AdvGlowButtonClick();
    return answer(d->result());
  });
  Run();
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& action = doc->Layers()[1];
  EXPECT_GT(action.Width, 40);  // grown by the shadow
  EXPECT_EQ(doc->Proc().UndoCaptions(0), "SoftShadow");
  const vcl::TIniFile ini(platform::SettingsFile());
  EXPECT_EQ(ini.ReadInteger("FrameSoftShadow", "Wide", -1), 8);
}

TEST_F(SoftShadowCommand, QuickModeComputesWithTheStoredSettings) {
  {
    vcl::TIniFile ini(platform::SettingsFile());
    ini.WriteString("FrameSoftShadow", "Radius", "nonsense");  // read on its own: the default
    ini.WriteInteger("FrameSoftShadow", "Wide", 6);
    ASSERT_TRUE(ini.UpdateFile());
  }
  doc = NewDoc(40, 30, TRGB{0, 0, 200});
  // This flag selects quick mode: the dispatcher then asks no dialog, which the empty request list
  // below proves. It is set back right after the run so that it holds for this one command.
  RightClickOnDocument = true;
  Run();
  RightClickOnDocument = false;
  EXPECT_TRUE(Dialogs().Requests().empty());
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& action = doc->Layers()[1];
  EXPECT_GT(action.Width, 40);
  // The red edge (6 wide) is in the picture.
  bool edge = false;
  // Red is the last value of a TRGB. The picture's own red is 200, so an exact 255 comes from the
  // edge. Both loops test edge, which ends the whole search at the first hit.
  for (int y = 0; y < action.Bitmap().Height() && !edge; ++y)
    for (int x = 0; x < action.Bitmap().Width() && !edge; ++x) edge = action.Bitmap().Pixel(x, y) == TRGB{0, 0, 255};
  EXPECT_TRUE(edge);
}

TEST_F(SoftShadowCommand, WithASelectionTheEffectsStayLive) {
  doc = NewDoc(40, 30, TRGB{0, 0, 200});
  doc->ImageEnVect->Select(5, 5, 25, 20);
  Dialogs().Handle([](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<TSoftshadowFrame_Form*>(rq.dialog);
    if (!d) return answer(vcl::mrCancel);
    d->show();
    d->OK_AdvGlowButtonClick();
    return answer(d->result());
  });
  Run();
  ASSERT_EQ(doc->LayerCount(), 2);
  const TIELayer& action = doc->Layers()[1];
  EXPECT_TRUE(action.Effects.ShadowEnabled);
  EXPECT_EQ(action.Effects.BorderWidth, 6);
  // The selection runs from x 5 to 25, which makes 20. In the run without a selection the shadow
  // was drawn into the picture and widened it; here it stays in Effects and the bitmap keeps its
  // size.
  EXPECT_EQ(action.Width, 20);  // the selected part, not grown
}

}  // namespace
