// The layer settings editor on copies of real documents: defaults from the
// settings file, the controls written into the preview layer, reading a
// layer back, the shadow debounce, and the layout aids (grid, help lines,
// snapping, zoom, keys, the move page, delete and undo, status panels).
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

#include "MervaloTest.h"
#include "imagepack/IEShapes.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/LayerSettings_Unit.h"
#include "layers/LayoutAids.h"
#include "vcl/IniFiles.h"

namespace {

// Opens the real settings form on a document held in memory, drives its controls, and compares the
// layer the form is editing with the layer in the document. SetUp fills the document with a 300 x
// 200 background as layer 0, and the layer under test goes in as layer 1 before the form is
// opened, because the form takes its values from the document and the ini file at that moment.
// Timers are held, so time passes only when a test calls Fire. The document belongs to the fixture
// and outlives the forms, which are locals of the tests.
class LayerSettingsEditor : public mvtest::MervaloTest {
protected:
  void SetUp() override {
    MervaloTest::SetUp();
    vcl::testing::HoldTimers(true);
    TIEBitmap bg(300, 200);
    // The braces fill TRGB with blue first, so this is r=50, g=100, b=200. The inverted help line
    // further down is worked out from that.
    bg.Fill(TRGB{200, 100, 50});
    doc.Reset(bg);
  }
  void TearDown() override {
    // The hold is set by a free function and does not end with the fixture, so it is released here
    // for the tests that follow.
    vcl::testing::HoldTimers(false);
    MervaloTest::TearDown();
  }
  QString IniPath() const { return ProgramDir() + "Mervalo.ini"; }
  void WriteKeys(std::initializer_list<std::pair<const char*, QString>> keys) {
    vcl::TIniFile ini(IniPath());
    // Every value is written as text, numbers included: "44" is read back by the editor as the
    // size 44.
    for (const auto& [k, v] : keys) ini.WriteString("EinstEbenen_Form", k, v);
    ini.UpdateFile();
  }
  // A layer of that kind added to the document, as the palette adds a new one.
  TIELayer& AddLayer(TIELayerKind kind) {
    TIELayer l(kind);
    l.PosX = 100;
    l.PosY = 100;
    l.Width = 100;
    l.Height = 60;
    // The picture is 40 x 30 while the layer measures 100 x 60, so bitmap size and layer size
    // differ on purpose.
    if (kind == ielkImage) {
      TIEBitmap b(40, 30);
      b.Fill(TRGB{0, 255, 0});
      l.SetBitmap(b);
    }
    if (kind == ielkText) l.Vector().Text = "Hallo";
    doc.LayersAdd(l);
    // The layer was built in a local, so the reference must come from the list. Changes made
    // through it reach the document, which is how tests prepare a layer before Open.
    return doc.CurrentLayer();
  }
  // With layerchange false the layer counts as new and takes the stored defaults; with true the
  // controls are filled from the layer's own values.
  std::unique_ptr<TLayerSettings_Form> Open(bool layerchange) {
    auto f = std::make_unique<TLayerSettings_Form>(nullptr, doc, layerchange);
    f->resize(1000, 700);
    return f;
  }
  static const TIELayer& Edited(TLayerSettings_Form& f) { return f.EditedLayer(); }
  TIELayerList doc;
};

TEST_F(LayerSettingsEditor, ANewTextLayerTakesTheStoredDefaults) {
  // Alignment, like the shape, is stored as the number of the enum value: 2 comes back as
  // iejCenter.
  WriteKeys({{"TextFont", "DejaVu Serif"}, {"TextSize", "44"}, {"TextColor", "255"}, {"TextAlignment", "2"},
             {"TextShape", "3"}, {"Border", "4"}, {"BorderColor", "65280"}, {"EdgeFeather", "7"}});
  AddLayer(ielkText);
  auto f = Open(false);
  const TIELayer& l = Edited(*f);
  EXPECT_EQ(l.Vector().FontName, "DejaVu Serif");
  EXPECT_EQ(l.Vector().FontSize, 44);
  EXPECT_EQ(l.Vector().FontColor, 255u);
  EXPECT_EQ(l.Vector().Alignment, iejCenter);
  EXPECT_EQ(l.Vector().BorderShape, 3);
  EXPECT_EQ(l.Effects.BorderWidth, 4);
  EXPECT_EQ(l.Effects.BorderColor, 65280u);
  EXPECT_EQ(l.Effects.EdgeFeather, 7);
  EXPECT_EQ(l.Transparency, 255);  // the stored 255 keeps the slider at its maximum
  EXPECT_EQ(f->PageControl1->currentWidget(), f->TextLayerProperties1);
  // Without a file: face "Arial Black" (kept by name even where it is not installed), size 30.
  doc.LayersRemove(1);
  // The first form is still open, but each form reads the file when it is created, so only the
  // second one finds it gone.
  QFile::remove(IniPath());
  AddLayer(ielkText);
  auto g = Open(false);
  EXPECT_EQ(Edited(*g).Vector().FontName, "Arial Black");
  EXPECT_EQ(Edited(*g).Vector().FontSize, 30);
  EXPECT_EQ(Edited(*g).Vector().Alignment, iejLeft);
}

TEST_F(LayerSettingsEditor, EditingReadsTheLayerAndCancelLeavesTheDocumentAlone) {
  // The values are picked so that the controls cannot show them exactly: 127 is no whole percent,
  // and angle and distance have fractions.
  TIELayer& l = AddLayer(ielkLine);
  l.Vector().Bold = true;
  l.Vector().FontSize = 17;
  l.Transparency = 127;
  l.Effects.ShadowEnabled = true;
  l.Effects.ShadowAngle = -45.7;
  l.Effects.ShadowDistance = 12.9;
  // Copied after the layer is prepared and before the form opens, so any later difference must
  // come from the form.
  const TIELayerList before = doc;
  auto f = Open(true);
  EXPECT_EQ(f->Transparenz_AdvTrackBar->Position(), 49);  // 127 / 2.55 cut down
  // Fractions are cut towards zero: -45.7 shows as -45, where rounding down would give -46.
  EXPECT_EQ(f->Angle_AdvSpinEdit->Value(), -45);
  EXPECT_EQ(f->Distance_AdvSpinEdit->Value(), 12);
  EXPECT_EQ(f->Line_FontSizeSelector->Value(), 17);
  EXPECT_TRUE(f->LBold_AdvGlowButton->Down());
  // Another line colour keeps the label bold, and the opacity is not rewritten from the slider.
  f->Line_AdvOfficeColorSelector->SetSelectedColor(0x0000FF);
  // Setting the selector's colour only stores it; the signal, sent by hand here, stands for the
  // user's pick and makes the form apply it.
  emit f->Line_AdvOfficeColorSelector->ColorSelected(0x0000FF);
  EXPECT_TRUE(Edited(*f).Vector().Bold);
  EXPECT_EQ(Edited(*f).Vector().LineColor, 0x0000FFu);
  // Position 49 written back would give 49 * 2.55 = 124.95, so 124. An unchanged 127 proves that
  // the slider was left out.
  EXPECT_EQ(Edited(*f).Transparency, 127);
  // The slider at 50 gives 127, at 100 gives 255; the hint shows percent.
  f->Transparenz_AdvTrackBar->SetPosition(50);
  // 50 * 2.55 = 127.5, cut to 127.
  EXPECT_EQ(Edited(*f).Transparency, 127);
  EXPECT_EQ(f->OpacityHint(), "Deckung = 50%");
  f->Transparenz_AdvTrackBar->SetPosition(100);
  EXPECT_EQ(Edited(*f).Transparency, 255);
  // Nothing of it reached the document.
  EXPECT_TRUE(doc[1].SameContent(before[1]));
  EXPECT_EQ(doc[1].Transparency, 127);
}

TEST_F(LayerSettingsEditor, FillGradientAndFillMemory) {
  AddLayer(ielkShape);
  auto f = Open(false);
  f->FillColor_Selector->SetSelectedColor(0x112233);
  emit f->FillColor_Selector->ColorSelected(0x112233);
  f->Gradient_ColorSelector->SetSelectedColor(0x445566);
  // The second colour was set without its signal; choosing a gradient is what carries it into the
  // layer.
  f->Gradient_ComboBox->SetItemIndex(gpgVertical);
  EXPECT_EQ(Edited(*f).Effects.FillGradient, gpgVertical);
  EXPECT_EQ(Edited(*f).Effects.FillColor, 0x112233u);
  EXPECT_EQ(Edited(*f).Effects.FillColor2, 0x445566u);
  f->Gradient_ComboBox->SetItemIndex(gpgNone);
  // Without a gradient the second colour is cleared to IEColorNone and not kept from before.
  EXPECT_EQ(Edited(*f).Effects.FillColor2, IEColorNone);
  // Fill off and on again: the last fill colour comes back.
  f->SolidFill_CheckBox->click();
  EXPECT_EQ(Edited(*f).Effects.FillColor, IEColorNone);
  // The selector is moved to 0 while the fill is off. The 0x112233 that returns can therefore only
  // come from the form's memory, not from the selector.
  f->FillColor_Selector->SetSelectedColor(0);
  f->SolidFill_CheckBox->click();
  EXPECT_EQ(Edited(*f).Effects.FillColor, 0x112233u);
}

TEST_F(LayerSettingsEditor, BorderShapesOtherThanTheRectanglesCentreTheText) {
  AddLayer(ielkText);
  auto f = Open(false);
  for (int shape : {int(iesRectangle), int(iesRoundRect)}) {
    // Alignment and layout are set before the shape, since the change of shape is the step that
    // may overwrite them.
    f->cmbAlignment->SetItemIndex(iejRight);
    f->cmbTextLayout->SetItemIndex(ietlBottom);
    f->cmbTextShape->SetItemIndex(shape);
    EXPECT_EQ(f->cmbAlignment->ItemIndex(), iejRight) << shape;
    EXPECT_EQ(Edited(*f).Vector().BorderShape, shape);
  }
  // The loop left right alignment and bottom layout behind, so both centred values below are real
  // changes.
  f->cmbTextShape->SetItemIndex(iesEllipse);
  EXPECT_EQ(Edited(*f).Vector().Alignment, iejCenter);
  EXPECT_EQ(Edited(*f).Vector().TextLayout, ietlCenter);
}

TEST_F(LayerSettingsEditor, ShadowWaitsThreeTicksAndTheAngleWrapsAround) {
  AddLayer(ielkShape);
  auto f = Open(false);
  f->Shadow_AdvOfficeCheckBox->click();
  ASSERT_TRUE(Edited(*f).Effects.ShadowEnabled);
  f->Distance_AdvSpinEdit->SetValue(40);
  // 5 is the distance a new shadow starts with; the new value sits in the control until the third
  // tick.
  EXPECT_EQ(Edited(*f).Effects.ShadowDistance, 5);  // not yet
  f->Timer1->Fire();
  f->Timer1->Fire();
  EXPECT_EQ(Edited(*f).Effects.ShadowDistance, 5);
  f->Timer1->Fire();
  EXPECT_EQ(Edited(*f).Effects.ShadowDistance, 40);
  // The timer switches itself off once the value is applied, so it does not go on ticking while
  // nothing changes.
  EXPECT_FALSE(f->Timer1->Enabled());
  // Up from 0 gives -359, down from -360 gives 0.
  f->Angle_AdvSpinEdit->SetValue(0);
  // The angle runs from -360 to 0. One step above 0 would be 1, which is the same direction as 1 -
  // 360 = -359.
  f->Angle_AdvSpinEdit->stepBy(1);
  EXPECT_EQ(f->Angle_AdvSpinEdit->Value(), -359);
  f->Angle_AdvSpinEdit->SetValue(-360);
  f->Angle_AdvSpinEdit->stepBy(-1);
  EXPECT_EQ(f->Angle_AdvSpinEdit->Value(), 0);
}

TEST_F(LayerSettingsEditor, ShapeModifierAndPolygonPoints) {
  AddLayer(ielkShape);
  auto f = Open(false);
  f->cmbShape->SetItemIndex(iesCustomStar);
  // The modifier field is open only for shapes that use it: the custom star does, the fixed
  // five-pointed star does not.
  EXPECT_TRUE(f->edtModifier->isEnabled());
  EXPECT_EQ(Edited(*f).Vector().Shape, iesCustomStar);
  f->cmbShape->SetItemIndex(iesStar5);
  EXPECT_FALSE(f->edtModifier->isEnabled());

  doc.LayersRemove(1);
  TIELayer& p = AddLayer(ielkPolyline);
  p.Vector().Points.clear();
  // Twelve points on a circle of radius 0.4 around the middle of the unit square, so all
  // coordinates lie between 0.1 and 0.9. Steps of 0.52 radians add up to just under a full turn,
  // so no point falls on the first.
  for (int i = 0; i < 12; ++i) p.Vector().Points << QPointF(0.5 + 0.4 * std::cos(i * 0.52), 0.5 + 0.4 * std::sin(i * 0.52));
  p.Tag = -1;  // no shape chosen: the editor keeps the points
  auto g = Open(true);
  ASSERT_EQ(Edited(*g).Vector().Points.size(), 12);
  // Each click halves the number of points, 12 to 6 to 3, until the lower limit stops it.
  g->ReducePoints->click();
  EXPECT_EQ(Edited(*g).Vector().Points.size(), 6);
  g->ReducePoints->click();
  EXPECT_EQ(Edited(*g).Vector().Points.size(), 3);
  g->ReducePoints->click();
  EXPECT_EQ(Edited(*g).Vector().Points.size(), 3);  // 5 points and fewer stay
}

TEST_F(LayerSettingsEditor, UncheckingTheMaskRestoresTheStartingPicture) {
  AddLayer(ielkImage);
  auto f = Open(true);
  ASSERT_TRUE(f->Mask_AdvOfficeCheckBox->isEnabled());
  // A copy, not a reference, because the clicks below change the edited layer's own bitmap.
  const TIEBitmap start = Edited(*f).Bitmap();
  f->Mask_AdvOfficeCheckBox->click();
  EXPECT_TRUE(Edited(*f).IsMask);
  f->Mask_AdvOfficeCheckBox->click();
  EXPECT_FALSE(Edited(*f).IsMask);
  EXPECT_TRUE(Edited(*f).Visible);
  EXPECT_TRUE(Edited(*f).Bitmap().SameContent(start));
  // Other kinds cannot be masks.
  doc.LayersRemove(1);
  AddLayer(ielkShape);
  auto g = Open(true);
  EXPECT_FALSE(g->Mask_AdvOfficeCheckBox->isEnabled());
}

TEST_F(LayerSettingsEditor, GridSnapsTheLayerAndHelpLinesStayInThePreview) {
  AddLayer(ielkShape).PosX = 17;
  doc.CurrentLayer().PosY = 18;
  auto f = Open(true);
  const TIEBitmap cleanBackground = f->ImageEnView1->LayerList()[0].Bitmap();
  f->Raster_AdvSpinEdit->SetValue(12);
  f->Raster_AdvGlowButton->click();
  // Nearest multiple of 12: 17 / 12 = 1.42 goes to 1, giving 12, and 18 / 12 = 1.5 goes to 2,
  // giving 24.
  EXPECT_EQ(Edited(*f).PosX, 12);
  EXPECT_EQ(Edited(*f).PosY, 24);
  // A move: the snap follows two ticks after the start.
  f->ImageEnView1->LayerList()[1].PosX = -7;
  // This only starts the timer; the position changes on the second tick.
  f->StartGridSnap();
  EXPECT_TRUE(f->Grid_Timer->Enabled());
  f->Grid_Timer->Fire();
  EXPECT_EQ(Edited(*f).PosX, -7);
  f->Grid_Timer->Fire();
  // -7 is nearer to -12 than to 0, yet the layer lands on 0: a place left of the picture is not
  // simply rounded to the nearest grid line.
  EXPECT_EQ(Edited(*f).PosX, 0);
  EXPECT_FALSE(f->Grid_Timer->Enabled());
  // Grid marks and thirds only in the preview's background, and gone again with "Ohne" and grid off.
  f->HelpLine_AdvOfficeRadioGroup->SetItemIndex(2);
  // The handler is called by hand after the index is set, in place of the user's click.
  f->HelpLine_AdvOfficeRadioGroupClick();
  const TIEBitmap& bg = f->ImageEnView1->LayerList()[0].Bitmap();
  // 255 minus each background channel: r 255 - 50 = 205, g 255 - 100 = 155, b 255 - 200 = 55.
  EXPECT_EQ(bg.Pixel(100, 0), CreateRGB(205, 155, 55));  // 300 / 3, inverted
  EXPECT_EQ(bg.Pixel(12, 12), CreateRGB(128, 0, 0));     // a grid corner mark
  EXPECT_TRUE(doc[0].Bitmap().SameContent(cleanBackground));
  f->HelpLine_AdvOfficeRadioGroup->SetItemIndex(0);
  f->HelpLine_AdvOfficeRadioGroupClick();
  // The second click on the same button switches the grid off again.
  f->Raster_AdvGlowButton->click();
  EXPECT_TRUE(f->ImageEnView1->LayerList()[0].Bitmap().SameContent(cleanBackground));
}

TEST_F(LayerSettingsEditor, KeysMovePageZoomAndStatusPanels) {
  AddLayer(ielkShape);
  auto f = Open(true);
  f->show();
  QTest::keyClick(f->ImageEnView1, Qt::Key_Right, Qt::ShiftModifier);
  // From the starting 100, Shift with the arrow moves the layer by 11.
  EXPECT_EQ(Edited(*f).PosX, 111);
  QTest::keyClick(f->ImageEnView1, Qt::Key_Left, Qt::ControlModifier);
  // Ctrl with the left arrow still moves by one, 111 to 110, and also takes 10 off the width.
  EXPECT_EQ(Edited(*f).PosX, 110);
  EXPECT_EQ(Edited(*f).Width, 90);
  // The move page: the edited layer only by its own buttons, in grid steps.
  f->Raster_AdvSpinEdit->SetValue(20);
  f->XPosRight_AdvGlowButton->click();
  EXPECT_EQ(Edited(*f).PosX, 110);
  f->YPosDownOne_AdvGlowButton->click();
  EXPECT_EQ(Edited(*f).PosY, 120);
  f->IncLyrwidth_AdvGlowButton->click();
  // The width grows by 10 here although the step is 20.
  EXPECT_EQ(Edited(*f).Width, 100);
  // Below zero the zoom is 100 + p, so -50 gives 50. Above zero it is 100 + 9 * p, so 10 gives 190
  // and 100 gives 1000.
  for (auto [p, zoom] : {std::pair{-50, 50}, {10, 190}, {100, 1000}}) {
    f->Zoom_AdvTrackBar->SetPosition(p);
    EXPECT_DOUBLE_EQ(f->ImageEnView1->Zoom(), zoom) << p;
  }
  EXPECT_FALSE(f->Fit_GlowButton->Down());
  EXPECT_EQ(f->StatusBar1->PanelText(0), "Farbe: RGB24-bit");
  // The background is not counted: the list holds two layers, the panel says 1.
  EXPECT_EQ(f->StatusBar1->PanelText(3), "Ebenenanzahl: 1");
  EXPECT_EQ(f->StatusBar1->PanelText(7), "Modifiziert");
  EXPECT_EQ(f->StatusBar1->PanelText(8), "");
  EXPECT_FALSE(f->Undo_AdvGlowButton->isEnabled());
}

TEST_F(LayerSettingsEditor, DeleteInThePreviewKeepsTheEditedLayerAndUndoBringsBackOne) {
  AddLayer(ielkShape);
  auto f = Open(true);
  TIELayerList& preview = f->ImageEnView1->LayerList();
  TIELayer extra(ielkShape);
  extra.Name = "Extra";
  // Added to the preview only, so it becomes layer 2 behind the background and the edited layer.
  preview.LayersAdd(extra);
  f->ImageEnView1->SetLayersCurrent(1);
  f->DeleteSelectedLayer();  // the edited layer cannot go
  EXPECT_EQ(preview.LayersCount(), 3);
  f->ImageEnView1->SetLayersCurrent(2);
  f->DeleteSelectedLayer();
  EXPECT_EQ(preview.LayersCount(), 2);
  EXPECT_EQ(f->Undo_AdvGlowButton->toolTip(), "Entfernte Ebene 1");
  EXPECT_EQ(f->StatusBar1->PanelText(8), "Undo: 1");
  f->Undo_AdvGlowButton->click();
  EXPECT_EQ(preview.LayersCount(), 3);
  EXPECT_EQ(preview[2].Name, "Extra");
  // The handler is called directly because click() does nothing on a disabled button. With nothing
  // left to undo it must leave the layers as they are.
  f->Undo_AdvGlowButtonClick();
  EXPECT_EQ(preview.LayersCount(), 3);
  EXPECT_FALSE(f->Undo_AdvGlowButton->isEnabled());
}

TEST_F(LayerSettingsEditor, ClosingWritesTheKeys) {
  AddLayer(ielkShape);
  {
    auto f = Open(false);
    f->Raster_AdvSpinEdit->SetValue(16);
    f->HelpLine_AdvOfficeRadioGroup->SetItemIndex(1);
    f->Ruler_AdvOfficeCheckBox->click();
    f->cmbShape->SetItemIndex(iesEllipse);
    // The keys are written here, and the block ends the form's life before the file is read.
    f->FormClose();
  }
  vcl::TIniFile ini(IniPath());
  // The fallback values differ from the expected ones, so a key that was never written fails the
  // check.
  EXPECT_EQ(ini.ReadInteger("EinstEbenen_Form", "RasterSize", 0), 16);
  EXPECT_EQ(ini.ReadInteger("EinstEbenen_Form", "Helpline", 0), 1);
  EXPECT_TRUE(ini.ReadBool("EinstEbenen_Form", "ShowRuler", false));
  EXPECT_EQ(ini.ReadInteger("EinstEbenen_Form", "ShapeItem", -1), int(iesEllipse));
  // The layer's own 0 to 255 value is stored, not the slider's percent.
  EXPECT_EQ(ini.ReadInteger("EinstEbenen_Form", "Transparenz", 0), 255);
  // The next editor opens without rulers all the same.
  auto g = Open(false);
  EXPECT_FALSE(g->Ruler_AdvOfficeCheckBox->Checked());
  EXPECT_TRUE(g->HorzRuler->isHidden());
}

}  // namespace
