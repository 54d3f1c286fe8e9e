// The quick mask, the selections from tones and edges, the soft selection,
// kept selections and the mask window on the real main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>

#include "ActionLayerWindowTest.h"
#include "layers/MaskUnit.h"

namespace {

class MaskCommands : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    LeftShiftDown = false;
    mvtest::ProcessEvents(0);
  }
  void TearDown() override {
    LeftShiftDown = false;
    WindowTest::TearDown();
  }
  TMDIChild* Doc(int w = 120, int h = 90, TRGB fill = TRGB{40, 80, 120}) {
    TMDIChild* c = NewDoc(w, h, fill);
    c->ImageEnVect->SetZoom(100);
    return c;
  }
  QObject* Item(const char* name) { return form->DocControl(QString::fromLatin1(name)); }
  static TIEMask Sel(TMDIChild* c) { return c->ImageEnVect->SelectionPlane(); }
};

TEST_F(MaskCommands, QuickMaskGivesBackTheSelectionAndKeepsTheUsersLayers) {
  TMDIChild* c = Doc();
  TImageEnVect* v = c->ImageEnVect;
  // The opacity slider in percent: 25 → 64, 100 → 255.
  for (auto [percent, opacity] : {std::pair{25, 64}, std::pair{100, 255}}) {
    form->QMTransparenz_AdvTrackBar->SetPosition(percent);
    form->QuickMask_AdvGlowButtonClick(form->QuickMask_AdvGlowButton);
    ASSERT_TRUE(c->quickmask);
    EXPECT_EQ(c->Layers().CurrentLayer().Name, "Quickselect");
    EXPECT_EQ(c->Layers().CurrentLayer().Transparency, opacity);
    form->Standard_AdvGlowButtonClick(form->Standard_AdvGlowButton);
    EXPECT_FALSE(c->quickmask);
  }
  // Without a selection the layer covers everything: nothing is selected after.
  EXPECT_FALSE(v->Selected());
  EXPECT_EQ(c->LayerCount(), 1);
  // Enter with a rectangle selection and leave at once: the same selection,
  // and the rectangle tool comes back as "Quadrat".
  form->SelectShapeClick(Item("Menue_Rechteck"));
  v->Select(10, 20, 60, 50);
  const TIEMask before = Sel(c);
  form->QuickMask_AdvGlowButtonClick(form->QuickMask_AdvGlowButton);
  EXPECT_TRUE(form->quickmaskdraw);
  EXPECT_FALSE(v->Selected());
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Alpha(30, 30), 0);
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().Alpha(5, 5), 255);
  // QuickMask while on stays on.
  form->QuickMask_AdvGlowButtonClick(form->QuickMask_AdvGlowButton);
  EXPECT_TRUE(form->QuickMask_AdvGlowButton->Down());
  EXPECT_EQ(c->LayerCount(), 2);
  form->Standard_AdvGlowButtonClick(form->Standard_AdvGlowButton);
  EXPECT_TRUE(Sel(c) == before);
  EXPECT_FALSE(form->quickmaskdraw);
  EXPECT_TRUE(form->Standard_AdvGlowButton->Down());
  EXPECT_EQ(vcl::TagOf(form->Select_AdvGlowButton), 681);  // "Quadrat"
  // Standard while off stays off, and changes nothing.
  form->Standard_AdvGlowButtonClick(form->Standard_AdvGlowButton);
  EXPECT_TRUE(form->Standard_AdvGlowButton->Down());
  EXPECT_TRUE(Sel(c) == before);
}

TEST_F(MaskCommands, QuickMaskOnALayeredPictureAddsItsOwnLayer) {
  TMDIChild* c = Doc(60, 40);
  TIELayerList& layers = c->Layers();
  for (int k = 0; k < 2; ++k) {
    TIEBitmap b(30, 20);
    b.Fill(TRGB{uint8_t(200 - k * 50), 10, 10});
    layers.LayersAdd(TIELayer(b));
    layers.CurrentLayer().Name = QStringLiteral("Mine%1").arg(k);
  }
  std::vector<TIEBitmap> pixels;
  for (int i = 0; i < 3; ++i) pixels.push_back(layers[i].Bitmap());
  form->QuickMask_AdvGlowButtonClick(form->QuickMask_AdvGlowButton);
  ASSERT_EQ(c->LayerCount(), 4);
  EXPECT_EQ(layers[3].Name, "Quickselect");
  form->Standard_AdvGlowButtonClick(form->Standard_AdvGlowButton);
  ASSERT_EQ(c->LayerCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layers[i].Bitmap().Pixel(5, 5), pixels[size_t(i)].Pixel(5, 5));
    EXPECT_EQ(layers[i].Bitmap().Width(), pixels[size_t(i)].Width());
  }
  EXPECT_EQ(layers[1].Name, "Mine0");
  EXPECT_EQ(layers[2].Name, "Mine1");
}

TEST_F(MaskCommands, ToneHueAndProtectionSelections) {
  // Left half blue, right half red.
  TMDIChild* c = Doc(40, 20);
  TIEBitmap b(40, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) b.SetPixel(x, y, x < 20 ? TRGB{220, 20, 20} : TRGB{20, 20, 220});
  c->SetPicture(b);
  form->Rot_toeneClick(Item("Blau_toene"));
  ASSERT_TRUE(c->ImageEnVect->Selected());
  EXPECT_GT(Sel(c).Value(5, 5), 0);
  EXPECT_EQ(Sel(c).Value(30, 5), 0);
  // With Shift held the reds are added, the blues kept.
  LeftShiftDown = true;
  form->Rot_toeneClick(Item("Rot_toene"));
  LeftShiftDown = false;
  EXPECT_GT(Sel(c).Value(5, 5), 0);
  EXPECT_GT(Sel(c).Value(30, 5), 0);
  // Without it the new hue replaces the selection.
  form->Rot_toeneClick(Item("Rot_toene"));
  EXPECT_EQ(Sel(c).Value(5, 5), 0);
  // A tolerance that is no number ends the command with a message and keeps the selection.
  const TIEMask reds = Sel(c);
  Dialogs().Answer(vcl::mrOk, QStringLiteral("abc"));
  Dialogs().Answer(vcl::mrOk);
  form->Sel_tiefenClick(Item("Sel_tiefen"));
  EXPECT_TRUE(Dialogs().Texts().back().contains("abc"));
  EXPECT_TRUE(Sel(c) == reds);
  // A typed tolerance is kept as the next default.
  Dialogs().Answer(vcl::mrOk, QStringLiteral("0"));
  form->Sel_tiefenClick(Item("Sel_tiefen"));
  EXPECT_EQ(form->ToneToleranceInput, 0);
  EXPECT_EQ(Sel(c).Value(5, 5), 255);  // the blue half is dark (L 43)
  EXPECT_EQ(Sel(c).Value(30, 5), 0);   // the red one is not (L 80)
  // Edge protection on a flat picture selects all, area protection nothing.
  TMDIChild* flat = Doc(30, 20, TRGB{90, 90, 90});
  Dialogs().Answer(vcl::mrOk, QStringLiteral("25"));
  form->Kantenschutz_hartClick(Item("Kantenschutz_hart1"));
  EXPECT_TRUE(Sel(flat).IsFull());
  EXPECT_EQ(flat->ImageEnVect->SelColor2(), 0x00FFFFu);
  EXPECT_EQ(form->StatusBar1->PanelText(0), "Kantenschutz_hart");
  Dialogs().Answer(vcl::mrOk, QStringLiteral("500"));  // held to 100
  form->FlaechenSchutz_hartClick(Item("FlaechenSchutz_weich1"));
  EXPECT_EQ(form->Kantenschutz, 100);
  EXPECT_FALSE(flat->ImageEnVect->Selected());
  EXPECT_EQ(form->StatusBar1->PanelText(0), "Flaechenschutz_weich");
}

TEST_F(MaskCommands, SoftSelectionWidthAndPendingPaste) {
  TMDIChild* c = Doc();
  TImageEnVect* v = c->ImageEnVect;
  v->Select(30, 30, 90, 70);
  struct {
    const char* typed;
    int width;
  } cases[] = {{"abc", 10}, {"0", 1}, {"900", 150}, {"12", 12}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    Dialogs().Answer(vcl::mrOk, QString::fromLatin1(k.typed));
    form->StaerkeWeichheit1Click();
    EXPECT_EQ(form->SoftFactor, k.width);
  }
  EXPECT_TRUE(qobject_cast<QAction*>(Item("SoftFaktor10"))->isChecked());
  // The edge goes soft: partly selected pixels at the rim.
  v->Select(30, 30, 90, 70);
  Dialogs().Answer(vcl::mrOk, QStringLiteral("12"));
  form->StaerkeWeichheit1Click();
  EXPECT_GT(Sel(c).Value(60, 50), 250);
  EXPECT_GT(Sel(c).Value(30, 50), 0);
  EXPECT_LT(Sel(c).Value(30, 50), 255);
  // With a floating paste pending nothing changes.
  v->Select(30, 30, 90, 70);
  const TIEMask hard = Sel(c);
  c->SelPaste = true;
  form->weicher1Click();
  EXPECT_TRUE(Sel(c) == hard);
  c->SelPaste = false;
}

TEST_F(MaskCommands, KeptSelectionsFilesAndTheMaskWindow) {
  TMDIChild* c = Doc(80, 60);
  TImageEnVect* v = c->ImageEnVect;
  // Saving with nothing selected still enables the restore button.
  form->Saveselection_AdvGlowButtonClick();
  EXPECT_TRUE(qobject_cast<QWidget*>(Item("RestoreSelection_AdvGlowButton"))->isEnabled());
  EXPECT_EQ(v->SavedSelectionCount(), 0);
  v->SelectEllipse(40, 30, 30, 20);
  const TIEMask ellipse = Sel(c);
  form->Saveselection_AdvGlowButtonClick();
  v->Deselect();
  for (int k = 0; k < 2; ++k) {
    form->RestoreSelection_AdvGlowButtonClick();
    EXPECT_TRUE(Sel(c) == ellipse) << k;
  }
  EXPECT_EQ(v->MouseInteractGeneral(), uint32_t(miSelect));
  // A file round trip, in the program's "Selektion" folder.
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    EXPECT_EQ(rq.caption, "Selektion speichern als");
    EXPECT_TRUE(rq.initialDir.endsWith("Selektion"));
    vcl::TDialogAnswer a;
    a.result = vcl::mrOk;
    a.value = rq.initialDir + "/oval";
    return a;
  });
  form->Save_maskxClick();
  const QString file = ProgramDir() + "Selektion/oval.sel";
  ASSERT_TRUE(QFile::exists(file));
  v->Deselect();
  Dialogs().Answer(vcl::mrOk, file);
  form->Load_maskClick();
  EXPECT_TRUE(Sel(c) == ellipse);
  // A damaged file gives a message and keeps the selection.
  v->Select(0, 0, 10, 10);
  const TIEMask small = Sel(c);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.resize(f.size() - 3);
  f.close();
  Dialogs().Answer(vcl::mrOk, file);
  Dialogs().Answer(vcl::mrOk);
  form->Load_maskClick();
  EXPECT_TRUE(Dialogs().Texts().back().contains("oval.sel"));
  EXPECT_TRUE(Sel(c) == small);
  // The mask window shows the selection as grey.
  form->MaskForm_AdvGlowButtonClick(Item("SelectedMask1"));
  ASSERT_TRUE(MaskForm);
  EXPECT_TRUE(MaskForm->isVisible());
  EXPECT_EQ(MaskForm->ImageEnView1->IEBitmap().Pixel(5, 5).g, 255);
  EXPECT_EQ(MaskForm->ImageEnView1->IEBitmap().Pixel(50, 50).g, 0);
  MaskForm->close();
}

}  // namespace
