// The main window's "Masks": the mask dialog of key "Mask_Form" for an
// image layer; its composite reaches the runner's rule "Maske", which takes
// it into the action layer after OK (or at once when the stored choice is
// repeated). And "Convolution Filter" (key "Convolve_Form"), whose view the
// dispatcher copies into the action layer after OK.
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "filters/Convolve_Unit.h"
#include "filters/Mask_Unit.h"
#include "mytools/MyTools.h"

void TForm1::buildMaskCommands() {
  dispatch::Register(QStringLiteral("Mask_Form"), [](QWidget* owner) -> QDialog* {
    auto* d = new TMask_Form(owner);
    d->OnComposite = [](const TIEBitmap* picture) { RunnerViews().Mask = picture; };
    return d;
  });
  dispatch::Register(QStringLiteral("Convolve_Form"), [](QWidget* owner) -> QDialog* { return new TConvolve_Form(owner); });
}

void TForm1::MaskMouseDown(QObject* Sender) {
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
  Show_Form(Sender, QStringLiteral("Mask_Form"), true);
}

void TForm1::MaskeMask2Click(QObject* Sender) { MaskMouseDown(Sender); }

void TForm1::ConvolveFilter1Click(QObject* Sender) {
  if (!Active_Child(true) || !mytools::IsImageLayer(ActiveChild->Layers()) || !SelPasteOK()) return;
  hhTopic = QStringLiteral("convolve.htm");
  Show_Form(Sender, QStringLiteral("Convolve_Form"), true);
}
