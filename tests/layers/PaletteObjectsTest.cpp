// The palette's Objects page in the real main window: the shared change
// handler on selected objects, a new object's look, the memo and the text
// box, the transparency bar, stacking, rotation and flips.
#include "LayerTestDocs.h"

namespace {

// Objects are put straight into the view and selected by handle; the palette's controls are then
// moved and the objects read back. The test of a new object's look calls OnNewObject itself.
class PaletteObjects : public mvtest::LayerPaletteWindowTest {
protected:
  TMDIChild* Doc() {
    TMDIChild* c = mvtest::AdoptLayerDoc(*form, 200, 100);
    palette->RefreshLayerControls();
    return c;
  }
  // Returns the object's handle, which is what Obj and AddSelObject take. It is not the stacking
  // index: that one changes when objects are moved to the top or back.
  int Add(TMDIChild* c, TIEVObjectKind kind, const char* name, QRectF r = QRectF(10, 10, 40, 20)) {
    TIEVObject o;
    o.Kind = kind;
    o.Name = QString::fromLatin1(name);
    o.Left = r.x();
    o.Top = r.y();
    o.Width = r.width();
    o.Height = r.height();
    return c->ImageEnVect->AddNewObject(o);
  }
  // A reference to the stored object, so a test can write to it directly, past the palette's
  // handlers.
  TIEVObject& Obj(TMDIChild* c, int h) { return c->ImageEnVect->Object(h); }
};

TEST_F(PaletteObjects, ATextBoxGetsTheDefaultTextAndAMemoKeepsItsOwn) {
  TMDIChild* c = Doc();
  const int box = Add(c, iekTEXT, "Text Box");
  const int memo = Add(c, iekMEMO, "Memo");
  const int empty = Add(c, iekMEMO, "Memo");
  Obj(c, memo).Text = QStringLiteral("getippt");
  for (int h : {box, memo, empty}) c->ImageEnVect->AddSelObject(h);
  // With the edit empty, the handler has no text to hand out and falls back on the default, which
  // it also writes into the edit. The font change below is just the trigger.
  palette->Obj_TextEdit->setText(QString());
  palette->font_combobox->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
  EXPECT_EQ(palette->Obj_TextEdit->text(), QStringLiteral("your Text!"));
  EXPECT_EQ(Obj(c, box).Text, QStringLiteral("your Text!"));
  EXPECT_EQ(Obj(c, memo).Text, QStringLiteral("getippt"));
  // A memo without text is filled like a text box; only one that already has text keeps it.
  EXPECT_EQ(Obj(c, empty).Text, QStringLiteral("your Text!"));
  EXPECT_EQ(Obj(c, box).TextAlign, Qt::AlignHCenter);
}

TEST_F(PaletteObjects, TheRadiusIsRaisedToOneBeforeAnythingIsApplied) {
  TMDIChild* c = Doc();
  const int h = Add(c, iekBOX, "Box");
  c->ImageEnVect->AddSelObject(h);
  palette->Soft_AdvOfficeCheckBox->SetChecked(true);
  // The 0 must not get through anywhere: the control, the form's setting and the object all have
  // to show 1.
  palette->Object_shadow_Ra_Edit->SetValue(0);
  EXPECT_EQ(palette->Object_shadow_Ra_Edit->Value(), 1);
  EXPECT_EQ(form->ra_softshadow, 1);
  EXPECT_EQ(Obj(c, h).ShadowRadius, 1);
  palette->Object_shadow_offsX_Edit->SetValue(7);
  EXPECT_EQ(Obj(c, h).ShadowOffsetX, 7);
  EXPECT_TRUE(Obj(c, h).SoftShadow);
}

TEST_F(PaletteObjects, CurveAsksForACurveAndPlacesALine) {
  TMDIChild* c = Doc();
  const int h = Add(c, iekTEXT, "Text Box");
  c->ImageEnVect->AddSelObject(h);
  // The answer is queued first because the message opens inside the setEditText call.
  Dialogs().Answer(vcl::mrOk);
  palette->Schrift_Form_ComboBox->setEditText(QStringLiteral("Curve"));
  EXPECT_EQ(Dialogs().Texts().last(), QStringLiteral("Please draw a curve"));
  EXPECT_EQ(c->ImageEnVect->MouseInteractVt(), TIEMouseInteractVt(miPutLine));
  // A shape chosen from the list bends the text and lets the phase be set.
  palette->Schrift_Form_ComboBox->SetItemIndex(iecArc);
  EXPECT_EQ(Obj(c, h).CurveShape, int(iecArc));
  EXPECT_TRUE(palette->Phase_SpinEdit->isEnabled());
}

TEST_F(PaletteObjects, ANewLabelPointsOutwardsAndDropsTheAspectLock) {
  TMDIChild* c = Doc();
  palette->ObjAspectRatio_AdvOfficeCheckBox->SetChecked(true);
  // Colours are 0x00BBGGRR, so this is green. It is chosen before the object is announced, since
  // the handler copies the palette's settings into the new object.
  palette->Brush_AdvColorSelector->SetSelectedColor(0x00FF00);
  const int h = Add(c, iekLINELABEL, "Label");
  c->ImageEnVect->OnNewObject(h);
  EXPECT_EQ(Obj(c, h).EndShape, int(ieaOuter));
  EXPECT_EQ(palette->RArrow_ComboBox->ItemIndex(), int(ieaOuter));
  EXPECT_FALSE(palette->ObjAspectRatio_AdvOfficeCheckBox->isChecked());
  EXPECT_FALSE(Obj(c, h).AspectRatioLocked);
  EXPECT_EQ(Obj(c, h).BrushStyle, Qt::SolidPattern);
  EXPECT_EQ(Obj(c, h).LabelBrushColor, 0x00FF00u);
  // The object's font height is twice the number in the size control: 20 there would give 40 here.
  EXPECT_EQ(Obj(c, h).FontHeight, 2 * palette->TextObject_Fontsize->Value());
}

TEST_F(PaletteObjects, TheTransparencyBarShowsPercentAndReachesObjectsOrLayer) {
  TMDIChild* c = Doc();
  const int h = Add(c, iekBOX, "Box");
  c->ImageEnVect->AddSelObject(h);
  // The bar has one handler and two targets: with myobj set it changes the selected objects, with
  // layer_da set the current layer. The bar runs to 255 and the label shows percent: 128 / 255 is
  // 50 %.
  form->myobj = true;
  palette->Transparent_TrackBar->SetPosition(128);
  EXPECT_EQ(palette->obj_deckung_edit->text(), QStringLiteral("50 %"));
  EXPECT_EQ(Obj(c, h).Transparency, 128);
  EXPECT_EQ(form->object_tr, 128);
  form->myobj = false;
  c->Layers().LayersAdd(TIEBitmap(5, 5));
  form->layer_da = true;
  palette->Transparent_TrackBar->SetPosition(64);
  EXPECT_EQ(c->Layers().CurrentLayer().Transparency, 64);
  EXPECT_EQ(form->layer_tr, 64);
  // The object keeps its 128 although it is still selected, because myobj was cleared.
  EXPECT_EQ(Obj(c, h).Transparency, 128);
  form->layer_da = false;
}

TEST_F(PaletteObjects, StackingRotationAndFlips) {
  TMDIChild* c = Doc();
  // Red on the left and blue on the right, so a horizontal flip can be read from pixel (0, 0).
  TIEBitmap pic(2, 1);
  pic.SetPixel(0, 0, CreateRGB(255, 0, 0));
  pic.SetPixel(1, 0, CreateRGB(0, 0, 255));
  const int a = Add(c, iekBITMAP, "Bitmap", QRectF(0, 0, 20, 10));
  const int b = Add(c, iekBITMAP, "Bitmap", QRectF(30, 0, 20, 10));
  const int t = Add(c, iekTEXT, "Text Box", QRectF(60, 0, 40, 10));
  Obj(c, a).Bitmap = pic;
  Obj(c, b).Bitmap = pic;
  for (int h : {a, b}) c->ImageEnVect->AddSelObject(h);
  palette->Fliphor_AdvGlowButton->pressed();
  EXPECT_EQ(Obj(c, a).Bitmap.Pixel(0, 0), CreateRGB(0, 0, 255));
  EXPECT_EQ(Obj(c, b).Bitmap.Pixel(0, 0), CreateRGB(255, 0, 0));  // only the first
  c->ImageEnVect->AddSelObject(t);
  palette->ObjRotate_AdvGlowButton->click();
  // A quarter turn about the centre (10, 5): 20 x 10 becomes 10 x 20, so the left edge is 10 - 5 =
  // 5 and the top is 5 - 10 = -5.
  EXPECT_EQ(Obj(c, a).Rect(), QRectF(5, -5, 10, 20));
  EXPECT_EQ(Obj(c, t).Rect(), QRectF(60, 0, 40, 10));  // text objects do not turn
  c->ImageEnVect->UnSelAllObjects();
  c->ImageEnVect->AddSelObject(a);
  palette->OnTop_AdvGlowButton->click();
  // Three objects have the indices 0 to 2, with the topmost last.
  EXPECT_EQ(c->ImageEnVect->GetObjFromIndex(2), a);
  palette->OnBack_AdvGlowButton->click();
  EXPECT_EQ(c->ImageEnVect->GetObjFromIndex(0), a);
}

TEST_F(PaletteObjects, TheMemoFormatFollowsTheControlsBothWays) {
  TMDIChild* c = Doc();
  const int h = Add(c, iekMEMO, "Memo");
  Obj(c, h).Text = QStringLiteral("abc");
  // The format calls work on the inline editor, which must be open before Controls2Text.
  c->ImageEnVect->EditObjectText(h);
  ASSERT_NE(c->ImageEnVect->TextEditor(), nullptr);
  palette->Bold_AdvGlowButton->SetDown(true);
  palette->Right_AdvGlowButton->SetDown(true);
  palette->TextObject_Fontsize->SetValue(33);
  palette->Controls2Text();
  QTextCursor cur = c->ImageEnVect->TextEditor()->textCursor();
  EXPECT_GE(cur.charFormat().fontWeight(), int(QFont::Bold));
  // The alignment is a set of flags, so just the right-hand flag is compared.
  EXPECT_EQ(cur.blockFormat().alignment() & Qt::AlignRight, Qt::AlignRight);
  // The controls are moved away from the text on purpose. Bold and 33 can then come back only from
  // the text itself, which shows that Text2Controls reads it.
  palette->Bold_AdvGlowButton->SetDown(false);
  palette->TextObject_Fontsize->SetValue(12);
  palette->Text2Controls();
  EXPECT_TRUE(palette->Bold_AdvGlowButton->Down());
  EXPECT_EQ(palette->TextObject_Fontsize->Value(), 33);
  EXPECT_TRUE(palette->Right_AdvGlowButton->Down());
  EXPECT_FALSE(palette->Left_AdvGlowButton->Down());
}

}  // namespace
