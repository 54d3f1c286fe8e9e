// The brush bar on the real main window: the floating slider's write-back
// into the tool's fields, the automatic step, the blend-mode menu and the
// preview; the layer brush's dab layer, the brush outline and the stamping of
// a layer-brush stroke.
#include <gtest/gtest.h>

#include <QMenu>
#include <set>

#include "ActionLayerWindowTest.h"
#include "layers/BlendModeMenu.h"
#include "tools/BrushTables.h"

namespace {

class BrushPanel : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    mvtest::ProcessEvents(0);
  }
  TMDIChild* Doc(int w = 60, int h = 40) {
    TMDIChild* c = NewDoc(w, h, TRGB{100, 100, 100});
    c->ImageEnVect->SetZoom(100);
    c->ImageEnVect->SetViewXY(0, 0);
    return c;
  }
  // Opens the slider of a value button and moves it to p.
  void Slide(vcl::TAdvGlowButton* b, int p) {
    form->Ra_AdvGlowButtonDropDown(b);
    form->Slider_AdvTrackBar->SetPosition(p);
  }
  QAction* Item(const char* name) { return qobject_cast<QAction*>(form->DocControl(QString::fromLatin1(name))); }
  // The layer brush chosen through its menu item, with these values on the bar.
  void LayerBrush(int radius, int transition, int farbst, bool square) {
    form->ra_brush = radius;
    form->ueberg_brush = transition;
    form->Farbst = farbst;
    form->Quadratbrush_AdvOfficeCheckBox->SetChecked(square);
    form->QuadratBrush_AdvOfficeCheckBoxClick();
    if (farbst < 15) Dialogs().Answer(vcl::mrOk);  // the weak-strength warning
    form->Brush_MenuItemClick(Item("LayerPinselD"));
  }
  const TIELayer& BrushLayer(TMDIChild* c) { return c->Layers()[c->brushlayernr]; }
};

TEST_F(BrushPanel, TheSliderWritesEachValueBackIntoTheActiveTool) {
  Doc();
  form->brushdraw = true;
  struct TCase {
    const char* name;
    vcl::TAdvGlowButton* TForm1::*button;
    int radius, transition, position;
    const char* radiusCaption;
    const char* transitionCaption;
  } cases[] = {
      {"radius below the transition pulls it down", &TForm1::Ra_AdvGlowButton, 20, 10, 6, "6", "6"},
      {"radius above the transition leaves it", &TForm1::Ra_AdvGlowButton, 20, 10, 30, "30", "10"},
      {"transition above the radius snaps back", &TForm1::Uebergang_AdvGlowButton, 8, 2, 20, "8", "8"},
      {"transition below the radius is taken", &TForm1::Uebergang_AdvGlowButton, 8, 2, 5, "8", "5"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    form->Ra_AdvGlowButton->SetCaption(QString::number(k.radius));
    form->Uebergang_AdvGlowButton->SetCaption(QString::number(k.transition));
    form->ra_brush = k.radius;
    form->ueberg_brush = k.transition;
    Slide(form.get()->*k.button, k.position);
    EXPECT_EQ(form->Ra_AdvGlowButton->Caption(), k.radiusCaption);
    EXPECT_EQ(form->Uebergang_AdvGlowButton->Caption(), k.transitionCaption);
    EXPECT_EQ(form->ra_brush, form->Ra_AdvGlowButton->Caption().toInt());
    EXPECT_EQ(form->ueberg_brush, form->Uebergang_AdvGlowButton->Caption().toInt());
  }
  // The snapped transition shows on the slider too.
  EXPECT_EQ(form->Slider_AdvTrackBar->Position(), 5);
  form->Uebergang_AdvGlowButton->SetCaption("2");
  Slide(form->Uebergang_AdvGlowButton, 50);
  EXPECT_EQ(form->Slider_AdvTrackBar->Position(), 8);
  // Opening alone writes nothing back: the opacity slider keeps the radius.
  form->Deckung_AdvGlowButton->SetCaption("40");
  form->Ra_AdvGlowButtonDropDown(form->Deckung_AdvGlowButton);
  EXPECT_EQ(form->Ra_AdvGlowButton->Caption(), "8");
  EXPECT_EQ(form->Slider_AdvTrackBar->Position(), 40);
}

TEST_F(BrushPanel, EachToolKeepsItsOwnValues) {
  Doc();
  struct TCase {
    const char* name;
    bool TToolState::*mode;
    vcl::TAdvGlowButton* TForm1::*button;
    int position;
    int TForm1::*field;
    int expected;
  } cases[] = {
      {"spray radius", &TToolState::spraydraw, &TForm1::Ra_AdvGlowButton, 33, &TForm1::ra_spray, 33},
      {"eraser radius", &TToolState::imgrubber, &TForm1::Ra_AdvGlowButton, 12, &TForm1::ra_rub, 12},
      {"sponge opacity", &TToolState::SpongeMode, &TForm1::Deckung_AdvGlowButton, 44, &TForm1::sponge_tr, 44},
      {"spray transition", &TToolState::spraydraw, &TForm1::Uebergang_AdvGlowButton, 7, &TForm1::ueberg_spray, 7},
      {"smudge step", &TToolState::DaubMode, &TForm1::Step_AdvGlowButton, 9, &TForm1::Daub_Step, 9},
      {"smudge radius", &TToolState::DaubMode, &TForm1::Ra_AdvGlowButton, 17, &TForm1::ra_daub, 17},
      {"wand tolerance", &TToolState::copyreg, &TForm1::Ra_AdvGlowButton, 25, &TForm1::Magic_toleranz, 25},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    form->AllToolsOff();
    form->copyreg = false;
    form.get()->*k.mode = true;
    form->Ra_AdvGlowButton->SetCaption("40");
    form->Uebergang_AdvGlowButton->SetCaption("0");
    Slide(form.get()->*k.button, k.position);
    EXPECT_EQ(form.get()->*k.field, k.expected);
  }
  form->copyreg = false;
}

TEST_F(BrushPanel, StepStrengthAndBlendMode) {
  Doc();
  form->brushdraw = true;
  // The automatic step is a fifth of the radius, truncated.
  form->BrushStep_AdvOfficeCheckBox->SetChecked(true);
  form->Ra_AdvGlowButton->SetCaption("4");
  form->BrushStep_AdvOfficeCheckBoxClick();
  EXPECT_EQ(form->Step_AdvGlowButton->Caption(), "0");
  EXPECT_EQ(form->STEP, 0);
  Slide(form->Ra_AdvGlowButton, 26);
  EXPECT_EQ(form->Step_AdvGlowButton->Caption(), "5");
  // A step set by hand ends it.
  Slide(form->Step_AdvGlowButton, 3);
  EXPECT_FALSE(form->BrushStep_AdvOfficeCheckBox->Checked());
  EXPECT_EQ(form->STEP, 3);
  Slide(form->Ra_AdvGlowButton, 50);
  EXPECT_EQ(form->STEP, 3);
  // Colour strength: the layer brush takes it as its opacity, the gradient brush does not.
  form->layerbrushdraw = true;
  form->Deckung = 80;
  Slide(form->Farbst_AdvGlowButton, 30);
  EXPECT_EQ(form->Farbst, 30);
  EXPECT_EQ(form->Deckung, 30);
  form->layerbrushdraw = false;
  form->gradbrushdraw = true;
  form->Deckung = 80;
  Slide(form->Farbst_AdvGlowButton, 45);
  EXPECT_EQ(form->Farbst, 45);
  EXPECT_EQ(form->Deckung, 80);
  form->gradbrushdraw = false;
  // The blend mode.
  vcl::TMenuItem* lum = blendmenu::FindItem(form->Operation_AdvPopupMenu, 37);
  ASSERT_NE(lum, nullptr);
  lum->trigger();
  EXPECT_EQ(form->brushmod, 37);
  EXPECT_TRUE(lum->isChecked());
  // The slider hides two seconds after its release.
  form->Slider_AdvTrackBarMouseUp();
  EXPECT_TRUE(form->Slider_Timer->Enabled());
  form->Slider_Timer->Fire();
  EXPECT_FALSE(form->Slider_AdvTrackBar->isVisible());
}

TEST_F(BrushPanel, ThePreviewBlursWithTheTransition) {
  Doc();
  EXPECT_DOUBLE_EQ(BrushPreviewBlur(0), 0);
  EXPECT_DOUBLE_EQ(BrushPreviewBlur(3), 0.5);
  EXPECT_NEAR(BrushPreviewBlur(24), 2.3, 1e-12);
  form->brushdraw = true;
  form->Deckung = 100;
  QPalette paint = form->VShape->palette();
  paint.setColor(QPalette::Window, Qt::black);
  form->VShape->setPalette(paint);
  auto colours = [&] {
    std::set<uint32_t> seen;
    const TIEBitmap& b = form->Brush_ImageEnView->IEBitmap();
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) seen.insert(TRGB2TColor(b.Pixel(x, y)));
    return seen.size();
  };
  form->ueberg_brush = 0;
  form->Slider_PanelDblClick();
  EXPECT_EQ(colours(), 2u);  // hard-edged: paper and paint only
  form->ueberg_brush = 24;
  form->Slider_PanelDblClick();
  EXPECT_DOUBLE_EQ(form->PreviewBlurRadius, BrushPreviewBlur(24));
  EXPECT_GT(colours(), 5u);
}

TEST_F(BrushPanel, TheLayerBrushHoldsOneDabInItsAlpha) {
  TMDIChild* c = Doc();
  LayerBrush(10, 0, 100, true);
  ASSERT_GT(c->brushlayernr, 0);
  {
    const TIELayer& b = BrushLayer(c);
    EXPECT_EQ(b.Name, "BrushLayer");
    EXPECT_FALSE(b.Visible);
    ASSERT_EQ(b.Bitmap().Width(), 21);
    ASSERT_EQ(b.Bitmap().Height(), 21);
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 21; ++x) ASSERT_EQ(b.Bitmap().Alpha(x, y), 255) << x << "," << y;
    EXPECT_EQ(b.Bitmap().Pixel(10, 10), TColor2TRGB(uint32_t(form->brush_color)));
  }
  // Round: the corners stay clear, the cell at the radius itself is painted.
  form->Quadratbrush_AdvOfficeCheckBox->SetChecked(false);
  form->QuadratBrush_AdvOfficeCheckBoxClick();
  form->CreateLayerBrush();
  {
    const TIEBitmap& b = BrushLayer(c).Bitmap();
    EXPECT_EQ(b.Alpha(0, 0), 0);
    EXPECT_EQ(b.Alpha(20, 20), 0);
    EXPECT_EQ(b.Alpha(20, 10), 255);
    EXPECT_EQ(b.Alpha(10, 0), 255);
  }
  // Half the strength: alpha Trunc(255 - 0.75 * 255).
  form->Farbst = 50;
  form->Ueberg();
  form->CreateLayerBrush();
  EXPECT_EQ(BrushLayer(c).Bitmap().Alpha(10, 10), 63);
  // A caption that is no number gives a brush of radius 1.
  form->Ra_AdvGlowButton->SetCaption("abc");
  form->CreateLayerBrush();
  EXPECT_EQ(BrushLayer(c).Bitmap().Width(), 3);
  // The slider's release rebuilds it at the new radius.
  Slide(form->Ra_AdvGlowButton, 6);
  form->Slider_AdvTrackBarMouseUp();
  EXPECT_EQ(BrushLayer(c).Bitmap().Width(), 13);
}

TEST_F(BrushPanel, ALayerBrushStrokeStampsIntoTheActionLayer) {
  TMDIChild* c = Doc();
  form->brush_color = 0x0000FF;  // red
  form->STEP = 2;
  form->BrushStep_AdvOfficeCheckBox->SetChecked(false);
  form->brush_tr = 100;
  LayerBrush(3, 0, 100, true);
  ASSERT_TRUE(c->templayer);
  const int action = c->templayernr;
  ASSERT_GT(action, 0);
  ASSERT_NE(action, c->brushlayernr);
  TImageEnVect* v = c->ImageEnVect;
  auto at = [&](int bx, int by) { return QPoint(int(v->XBmp2Scr(bx + 0.5)), int(v->YBmp2Scr(by + 0.5))); };
  form->ImageEnVect1MouseDown(Qt::LeftButton, {}, at(20, 20).x(), at(20, 20).y());
  form->ImageEnVect1MouseMove({}, at(30, 20).x(), at(30, 20).y());
  form->ImageEnVect1MouseUp(Qt::LeftButton, {}, at(30, 20).x(), at(30, 20).y());
  const TIELayer& layer = c->Layers()[action];
  auto px = [&](int x, int y) { return layer.Bitmap().Pixel(x - layer.PosX, y - layer.PosY); };
  EXPECT_EQ(px(20, 20), CreateRGB(255, 0, 0));
  EXPECT_EQ(px(30, 20), CreateRGB(255, 0, 0));
  EXPECT_EQ(px(45, 20), (TRGB{100, 100, 100}));  // beyond the stroke
  EXPECT_EQ(c->Proc().UndoCaptions(0), "Ebenen Pinsel");
}

TEST_F(BrushPanel, TheOutlineFollowsThePointerChoiceAndTheLayerItPaintsOn) {
  TMDIChild* c = Doc();
  TImageEnVect* v = c->ImageEnVect;
  for (int choice : {0, 1, 2, 3}) {
    SCOPED_TRACE(choice);
    form->Prefs.Pinselspitze = choice;
    form->NonBrushTool = false;
    form->Ra_AdvGlowButton->SetCaption("7");
    form->My_BrushObj();
    ASSERT_TRUE(v->IsObject(c->brushobj));
    const TIEVObject& o = v->Object(c->brushobj);
    EXPECT_EQ(o.Name, "BrushRadius");
    EXPECT_EQ(o.Width, 16);
    EXPECT_EQ(bool(o.Style & ievsVisible), choice == 1 || choice == 3);
  }
  // The outline is no object of the picture: saving and merging do not see it.
  EXPECT_EQ(c->ObjectCount(), 0);
  EXPECT_TRUE(v->Objects().empty());
  v->CopyObjectsToBack();
  EXPECT_TRUE(v->IsObject(c->brushobj));
  EXPECT_EQ(c->Layers()[0].Bitmap().Pixel(0, 0), (TRGB{100, 100, 100}));
  // On a mask the outline belongs to the layer below it.
  c->Layers().LayersAdd(ielkImage);
  const int mask = c->Layers().LayersAdd(ielkImage);
  c->Layers()[mask].IsMask = true;
  form->My_BrushObj();
  EXPECT_EQ(c->brushobjlayer, mask - 1);
  // A moving slider takes the outline away and it comes back after six ticks.
  form->brushdraw = true;
  Slide(form->Ra_AdvGlowButton, 9);
  EXPECT_EQ(c->brushobj, -1);
  for (int i = 0; i < 5; ++i) form->brushObj_Timer->Fire();
  EXPECT_EQ(c->brushobj, -1);
  form->brushObj_Timer->Fire();
  ASSERT_TRUE(v->IsObject(c->brushobj));
  EXPECT_EQ(v->Object(c->brushobj).Width, 20);
  EXPECT_FALSE(form->brushObj_Timer->Enabled());
}

}  // namespace
