// The layer-properties dialog reached from the real main window: the layer
// pop-up's "Ebenen Parameter ändern" and a double click on a layer made by
// the new-layer command; its captions in the interface language.
#include <QTest>
#include <memory>

#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "app/MainWindowTestSupport.h"
#include "layers/LayerDialogs.h"
#include "layers/Layer_option_Unit.h"

namespace {

// Each test puts a document with one extra layer into the main window, registers a handler for the
// dialog and then fires the command that opens it. The handler must be registered first, because
// it runs while the command is still executing, and that is when the dialog's controls can be
// reached. What it sees is copied into locals captured by reference and checked afterwards. The
// white picture is layer 0, so the added layer is at index 1.
class LayerDialogsWindow : public mvtest::MainWindowTest<> {
protected:
  TMDIChild* NewDoc(TIELayer layer) {
    auto* c = new TMDIChild();
    c->SetCaption("Neu1");
    TIEBitmap white(200, 150);
    white.Fill(TRGB{255, 255, 255});
    c->SetPicture(white);
    c->Layers().LayersAdd(layer);
    form->AdoptMDIChild(c);
    return c;
  }
};

TIELayer TextLayer(const QString& name) {
  TIELayer l(ielkText);
  l.Name = name;
  l.Width = 100;
  l.Height = 40;
  l.Vector().Text = "alt";
  return l;
}

TEST_F(LayerDialogsWindow, PopupCommandEditsTheCurrentLayerAsOneStepAndSetsTheDefaultText) {
  form->Deutsch1Click();
  TMDIChild* doc = NewDoc(TextLayer("Simple Text 1"));
  // Counted after the document is set up, so that the later difference is the dialog's edit alone.
  const int steps = doc->UndoCount();
  QString generalCaption;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<layerdlg::TLayerProperties_Form*>(rq.dialog);
    EXPECT_NE(d, nullptr);
    vcl::TDialogAnswer a;
    // ASSERT_NE cannot be used in a lambda that returns a value, so a wrong dialog is reported
    // above and left here before d is dereferenced.
    if (!d) return a;
    generalCaption = d->Pages->tabText(0);
    d->Text->Text_Edit->setText("neu");
    // Qt does not send textEdited for setText, so the signal is sent by hand to pass the text off
    // as typed.
    emit d->Text->Text_Edit->textEdited("neu");
    a.result = vcl::mrOk;
    return a;
  });
  form->Layer_ParamChange1Click();
  EXPECT_EQ(doc->Layers()[1].Vector().Text, "neu");
  EXPECT_EQ(doc->UndoCount(), steps + 1);
  EXPECT_TRUE(doc->Changed);
  EXPECT_EQ(form->DefLayText, "neu");
  EXPECT_EQ(form->StatusBar1->PanelText(0), "Textänderung = Doppelklick, EigenschaftenForm = Shift + Dpkl !");
  EXPECT_EQ(generalCaption, "Allgemein");
  // In English the window speaks English.
  form->Englisch1Click();
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    auto* d = qobject_cast<layerdlg::TLayerProperties_Form*>(rq.dialog);
    if (d) generalCaption = d->Pages->tabText(0);
    return vcl::TDialogAnswer{};
  });
  form->Layer_ParamChange1Click();
  // The variable would still hold "Allgemein" if the second handler had not met the dialog.
  EXPECT_EQ(generalCaption, "General");
  EXPECT_EQ(doc->Layers()[1].Vector().Text, "neu");  // cancelled
}

TEST_F(LayerDialogsWindow, DoubleClickOnANewLayerCommandsLayerOpensItsProperties) {
  TIELayer shape(ielkShape);
  shape.Width = shape.Height = 50;
  shape.Tag = layerpalette::kTagNewLayer;
  TMDIChild* doc = NewDoc(shape);
  int asked = 0;
  Dialogs().Handle([&](const vcl::TDialogRequest& rq) {
    // The comparison is a bool and adds 1 only for this dialog class.
    asked += qobject_cast<layerdlg::TLayerProperties_Form*>(rq.dialog) != nullptr;
    return vcl::TDialogAnswer{};
  });
  doc->ImageEnVectLayerNotifyEx(1, ielDoubleClicked);
  EXPECT_EQ(asked, 1);
  // A polyline or a plain layer is not for this command.
  doc->Layers()[1].Tag = 0;
  doc->ImageEnVectLayerNotifyEx(1, ielDoubleClicked);
  EXPECT_EQ(asked, 1);
}

}  // namespace
