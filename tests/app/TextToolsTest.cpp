// The text tools of the main window: the text button with its kinds and
// their refusal, the 3D label dragged and stamped, the multi-line text
// layer, and the text-layer tool bar applied to the current text layer.
#include <QAction>
#include <gtest/gtest.h>

#include <QLineEdit>

#include "ActionLayerWindowTest.h"
#include "app/DialogRegistry.h"
#include "app/LayerPaletteLink.h"
#include "layers/Layer_option_Unit.h"
#include "text/SmoothTextOut3D.h"
#include "text/Text_Unit.h"
#include "tools/TextKinds.h"

namespace {

class TextTools : public mvtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    app::InstallLayerPalette();
    palette = new TLayer_Option_Form;  // sets Layer_Option_Form
    mvtest::ProcessEvents(0);
  }
  void TearDown() override {
    delete palette;
    layerpalette::Hooks() = {};
    WindowTest::TearDown();
  }
  // A text layer made current, its box from the tool bar's spin edits.
  TIELayer& AddTextLayer(TMDIChild* c) {
    TIELayer l(ielkText);
    l.Vector().Text = QStringLiteral("Hallo");
    l.PosX = 5;
    l.PosY = 5;
    l.Width = 80;
    l.Height = 30;
    const int i = c->Layers().LayersAdd(l);
    c->Layers().SetLayersCurrent(i);
    form->TxtLeft_AdvSpinEdit->SetValue(5);
    form->TxtTop_AdvSpinEdit->SetValue(5);
    form->TxtWidth_AdvSpinEdit->SetValue(80);
    form->TxtHeight_AdvSpinEdit->SetValue(30);
    return c->Layers().CurrentLayer();
  }
  // The modal 3D text dialog answered with O.K. and a text.
  void AnswerTextDialog(const QString& text) {
    Dialogs().Handle([text](const vcl::TDialogRequest& rq) {
      auto* f = qobject_cast<TText_Form*>(rq.dialog);
      if (f) f->Text_Edit->setText(text);
      return vcl::TDialogAnswer{f ? vcl::mrOk : vcl::mrCancel};
    });
  }
  TLayer_Option_Form* palette = nullptr;
};

TEST_F(TextTools, TheTextButtonRefusesMaskAndTextLayers) {
  TMDIChild* c = NewDoc(120, 80);
  AddTextLayer(c);
  Dialogs().Answer(vcl::mrOk);
  form->Glow_AdvGlowButtonClick(form->Glow_AdvGlowButton);
  ASSERT_FALSE(Dialogs().Texts().isEmpty());
  EXPECT_EQ(Dialogs().Texts().back(), QStringLiteral("Text in dieser Ebene nicht möglich -> Ebene wechseln !"));
  const int asked = int(Dialogs().Requests().size());
  TIEBitmap plane(120, 80);
  const int mask = c->Layers().LayersAdd(plane);
  c->Layers()[mask].IsMask = true;
  c->Layers().SetLayersCurrent(mask);
  Dialogs().Answer(vcl::mrOk);
  form->Glow_AdvGlowButtonClick(form->Glow_AdvGlowButton);
  EXPECT_EQ(int(Dialogs().Requests().size()), asked + 1);
  EXPECT_EQ(Dialogs().Texts().back(), QStringLiteral("Text in dieser Ebene nicht möglich -> Ebene wechseln !"));
}

TEST_F(TextTools, AKindWhoseDialogIsMissingSaysSoWhenSet) {
  TMDIChild* c = NewDoc(120, 80);
  const int layers = c->Layers().LayersCount();
  // Every kind's dialog is built; a kind whose dialog went missing says so instead of starting nothing.
  for (const char* item : {"DrawTexteinfgen2", "FxGlowText_MenuItem", "CurvedText1", "FxText_MenuItem", "AntialiasText1"}) {
    auto* a = form->findChild<QAction*>(QString::fromLatin1(item));
    ASSERT_NE(a, nullptr) << item;
    EXPECT_TRUE(a->isEnabled()) << item;
  }
  dispatch::Unregister(QStringLiteral("FancyForm"));
  const int asked = int(Dialogs().Requests().size());
  Dialogs().Answer(vcl::mrOk);
  form->TextKindClick(4);  // the curved text, as a stored setting can choose it
  EXPECT_EQ(int(Dialogs().Requests().size()), asked + 1);
  EXPECT_EQ(Dialogs().Texts().back(), QStringLiteral("Diese Textart ist noch nicht verfügbar."));
  EXPECT_EQ(c->Layers().LayersCount(), layers);
  EXPECT_TRUE(form->Glow_AdvGlowButton->isEnabled());
}

TEST_F(TextTools, TheKindChosenLastSurvivesARestart) {
  NewDoc(120, 80);
  // "mehrzeiliger Text" needs no dialog: it adds its layer at once.
  form->TextKindClick(7);
  EXPECT_EQ(form->Glow_AdvGlowButton->Tag(), 857);
  EXPECT_EQ(form->Glow_AdvGlowButton->ImageIndex(), 77);
  EXPECT_EQ(form->TextKind(), 7);
  FirstActivationDone = true;
  form->RW_Ini(false);
  for (TMDIChild* c : form->MDIChildren()) c->Changed = false;
  form.reset();
  form = std::make_unique<TForm1>();
  EXPECT_EQ(form->TextKind(), 7);
  EXPECT_EQ(form->Glow_AdvGlowButton->Tag(), 857);
  EXPECT_EQ(form->Glow_AdvGlowButton->ImageIndex(), 77);
  EXPECT_EQ(form->Glow_AdvGlowButton->Hint(), mytools::LoadResText(857 + LangOffset).section('#', -1));
}

TEST_F(TextTools, TheMultiLineLayerIsA500By250RichTextLayer) {
  TMDIChild* c = NewDoc(600, 400);
  form->mehrzeiligerText();
  const TIELayer& l = c->Layers().CurrentLayer();
  EXPECT_EQ(l.Kind(), ielkText);
  EXPECT_EQ(l.Name, QStringLiteral("MZTextEbene"));
  EXPECT_EQ(QSize(l.Width, l.Height), QSize(500, 250));
  EXPECT_TRUE(l.Vector().IsRichText);
  EXPECT_TRUE(l.Vector().Text.contains(QStringLiteral("Beispiel")));
  EXPECT_TRUE(c->Changed);
}

TEST_F(TextTools, TheLabelFollowsThePointerAndStampsOnlyWhileActive) {
  TMDIChild* c = NewDoc(200, 120, TRGB{255, 255, 255});
  c->ImageEnVect->SetZoom(100);
  c->ImageEnVect->SetViewXY(0, 0);
  AnswerTextDialog(QStringLiteral("Hi"));
  form->Text_SpeedButtonClick();
  ASSERT_TRUE(form->o_l);
  TSmoothLabel3D* label = c->SmoothLabel3D;
  EXPECT_TRUE(label->isVisible());
  // Dragged by its centre.
  EXPECT_EQ(label->Caption(), QStringLiteral("Hi"));
  EXPECT_EQ(label->Font3D(), Text_Form->Font3D()) << "the dialog's look, shared";
  label->move(10, 10);
  const QPoint dragged(10 + 30 - label->width() / 2, 10 + 20 - label->height() / 2);
  form->SmoothLabel3DMouseDown(Qt::LeftButton, {}, 5, 5);
  form->SmoothLabel3DMouseMove({}, 30, 20);
  form->SmoothLabel3DMouseUp(Qt::LeftButton, {}, 30, 20);
  EXPECT_EQ(label->pos(), dragged);
  // The stamp: one step "Text", the pixels SmoothTextOut3D gives on a copy, the label 5, 5 on.
  const int undo = c->UndoCount();
  const QPoint corner = c->ImageEnVect->viewport()->mapFrom(c->ImageEnVect, label->pos());
  TIELayer& layer = c->Layers().CurrentLayer();
  QImage expected = layer.Bitmap().ToQImage().convertToFormat(QImage::Format_ARGB32);
  font3d::SmoothTextOut3D(expected, int(std::floor(c->ImageEnVect->XScr2Bmp(corner.x()))) - layer.PosX,
                          int(std::floor(c->ImageEnVect->YScr2Bmp(corner.y()))) - layer.PosY, QStringLiteral("Hi"),
                          Text_Form->OutputFont(), *label->Font3D(), 0);
  form->SmoothLabel3DDblClick();
  EXPECT_EQ(c->UndoCount(), undo + 1);
  EXPECT_EQ(c->Proc().UndoCaptions(0), QStringLiteral("Text"));
  EXPECT_EQ(c->Layers().CurrentLayer().Bitmap().ToQImage().convertToFormat(QImage::Format_ARGB32), expected);
  EXPECT_EQ(label->pos(), dragged + QPoint(5, 5));
  // Once the tool is left the label stamps nothing.
  form->o_l = false;
  const TIEBitmap before = c->Layers().CurrentLayer().Bitmap();
  form->SmoothLabel3DDblClick();
  EXPECT_TRUE(c->Layers().CurrentLayer().Bitmap().SameContent(before));
  EXPECT_EQ(label->pos(), dragged + QPoint(5, 5));
}

TEST_F(TextTools, TheThreeDKindRunsTheDialogAndOKHandsItsLookToTheLabel) {
  TMDIChild* c = NewDoc(200, 120, TRGB{255, 255, 255});
  c->ImageEnVect->SetZoom(200);
  c->Changed = false;
  const int layers = c->Layers().LayersCount();
  // O.K. with an empty text is Cancel: no label, no action layer, nothing changed.
  AnswerTextDialog(QString());
  form->TextKindClick(1);  // "Normal": the 3D text
  ASSERT_NE(Text_Form, nullptr);
  EXPECT_FALSE(form->o_l);
  EXPECT_FALSE(c->SmoothLabel3D->isVisible());
  EXPECT_EQ(c->Layers().LayersCount(), layers);
  EXPECT_FALSE(c->Changed);
  EXPECT_TRUE(form->StatusBar1->PanelText(0).isEmpty());
  // With a text: the label over the picture, the dialog's font at the zoom, its look shared.
  AnswerTextDialog(QStringLiteral("Hallo"));
  form->Glow_AdvGlowButtonClick(form->Glow_AdvGlowButton);
  TSmoothLabel3D* label = c->SmoothLabel3D;
  EXPECT_TRUE(form->o_l);
  EXPECT_TRUE(form->newwork);
  EXPECT_TRUE(c->Changed);
  EXPECT_EQ(form->ol_text, QStringLiteral("Hallo"));
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->Caption(), QStringLiteral("Hallo"));
  EXPECT_EQ(label->Font.Name, Text_Form->OutputFont().Name);
  EXPECT_EQ(label->Font.Size, 2 * Text_Form->OutputFont().Size);
  EXPECT_EQ(label->Font3D(), Text_Form->Font3D());
  EXPECT_EQ(label->Transparent, Text_Form->SmoothLabel3D->Transparent);
  EXPECT_EQ(form->StatusBar1->PanelText(0), QStringLiteral("Text einfügen mit Doppelklick"));
  // The label shows its text over the picture beneath it.
  const QImage shown = label->Render();
  bool text = false, white = false;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor p = shown.pixelColor(x, y);
      (p == QColor(255, 255, 255) ? white : text) = true;
    }
  EXPECT_TRUE(text);
  EXPECT_TRUE(white) << "transparent: the white picture around the letters";
}

TEST_F(TextTools, TheAngleEditsRunRound) {
  struct Case {
    int set, shown;
  };
  const Case cases[] = {{1, -359}, {-361, 0}, {0, 0}, {45, 45}, {-360, -360}};
  NewDoc(120, 80);
  for (vcl::TAdvSpinEdit* edit : {form->ShadowAngle_AdvSpinEdit, form->GlowAngle_AdvSpinEdit})
    for (const Case& k : cases) {
      edit->SetValue(k.set);
      EXPECT_EQ(edit->Value(), k.shown) << k.set;
    }
}

TEST_F(TextTools, TheToolBarStylesTheCurrentTextLayer) {
  TMDIChild* c = NewDoc(200, 120);
  TIELayer& l = AddTextLayer(c);
  // "Kante" with an outline width of 0: width 1 and hollow letters.
  form->TextBorder_AdvSpinEdit->SetValue(0);
  form->OnlyTextBorder_CheckBox->SetChecked(true);
  form->Bold_AdvGlowButtonClick(form->OnlyTextBorder_CheckBox);
  EXPECT_EQ(form->TextBorder_AdvSpinEdit->Value(), 1);
  EXPECT_EQ(l.Vector().TextOutlineWidth, 1);
  EXPECT_EQ(l.Vector().TextFillTransparency, 0);
  EXPECT_EQ(l.Vector().TextFillTransparency2, 0);
  // Fill transparency: the spin value x 255 div 100.
  form->OnlyTextBorder_CheckBox->SetChecked(false);
  form->TextTranzp1_AdvSpinedit->SetValue(50);
  form->TextTranzp2_AdvSpinedit->SetValue(35);
  EXPECT_EQ(l.Vector().TextFillTransparency, 127);
  EXPECT_EQ(l.Vector().TextFillTransparency2, 89);
  // A colour sender checks "Hintergrund" and fills with it.
  form->BackColor_CheckBox->SetChecked(false);
  form->TextBack_Color->SetSelectedColor(0x00FF00);
  form->TextEbeneSetParams(form->TextBack_Color);
  EXPECT_TRUE(form->BackColor_CheckBox->isChecked());
  EXPECT_EQ(l.Effects.FillColor, 0x00FF00u);
  // "AutoSize" and "Textumbruch" exclude each other: the one clicked last stays.
  form->WordWrap_CheckBox->SetChecked(true);
  form->AutoSize_CheckBox->SetChecked(true);
  form->AutoSize_CheckBoxClick();
  EXPECT_FALSE(form->WordWrap_CheckBox->isChecked());
  EXPECT_TRUE(l.Vector().AutoSize);
  EXPECT_FALSE(l.Vector().WordWrap);
  form->WordWrap_CheckBox->SetChecked(true);
  form->WordWrap_CheckBoxClick();
  EXPECT_FALSE(form->AutoSize_CheckBox->isChecked());
  EXPECT_TRUE(l.Vector().WordWrap);
  // Alignment: one button down, the centre when neither side is.
  form->RightText_AdvGlowButton->SetDown(true);
  form->LeftText_AdvGlowButtonClick(form->RightText_AdvGlowButton);
  EXPECT_EQ(l.Vector().Alignment, iejRight);
  form->RightText_AdvGlowButton->SetDown(false);
  form->LeftText_AdvGlowButtonClick(form->RightText_AdvGlowButton);
  EXPECT_TRUE(form->CenterText_AdvGlowButton->Down());
  EXPECT_EQ(l.Vector().Alignment, iejCenter);
  // "Textstärke": the layer's opacity and the hint.
  form->Txtstaerke_AdvTrackBar->SetPosition(40);
  EXPECT_EQ(l.Transparency, 102);
  EXPECT_EQ(form->Txtstaerke_AdvTrackBar->Hint(), QStringLiteral("Textstärke 40%"));
}

TEST_F(TextTools, TheToolBarShowsOnlyOnTextLayersAndTheSimpleLayerIsTagged) {
  TMDIChild* c = NewDoc(300, 200);
  form->SetTxtLyrToolbar(0);
  EXPECT_FALSE(form->TextLayer_AdvToolBar->isVisible());
  form->einfacheTextebeneeinfgen1Click();
  const TIELayer& l = c->Layers().CurrentLayer();
  ASSERT_EQ(l.Kind(), ielkText);
  EXPECT_EQ(l.Tag, 9999);
  EXPECT_TRUE(form->TextLayer_AdvToolBar->isVisible());
  EXPECT_FALSE(form->SimpleTextInsert);
  form->SetTxtLyrToolbar(0);
  EXPECT_FALSE(form->TextLayer_AdvToolBar->isVisible());
}

TEST_F(TextTools, EditingTextAsksForALayerWithText) {
  NewDoc(120, 80);
  Dialogs().Answer(vcl::mrOk);
  form->nurTexteditieren1Click();
  EXPECT_EQ(Dialogs().Texts().back(), QStringLiteral("Selektierte Ebene besitzt keinen Text !"));
}

}  // namespace
