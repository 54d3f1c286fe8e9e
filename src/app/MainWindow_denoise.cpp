// The main window's de-noising with edge protection ("Moiree"): a left click
// applies the stored values at once, a right click asks for them first. The
// layer is blurred only through a soft mask of its nearly flat parts (step
// "Störungen entf."); the user's selection comes back afterwards.
#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "filters/DeNoise_Unit.h"
#include "filters/FilterShell.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/MyTools.h"

void TForm1::Moiree_AdvGlowButtonMouseUp(QObject* Sender, Qt::MouseButton Button) {
  if (!Active_Child(true) || !ActiveChild->Layers().CurrentLayer().IsImageLayer() || !SelPasteOK()) return;
  QPointer<TMDIChild> c = filterCommandStart(Sender);
  if (!c) return;
  TImageEnVect* v = c->ImageEnVect;
  const bool hadSelection = v->Selected();
  const TIEMask saved = hadSelection ? v->SelectionPlane() : TIEMask();
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("Störungen entf."), false, true, &step)) return;
  SetTemplayer(Sender, true, false);
  if (Button == Qt::RightButton) {
    TOwnedDialog<TDeNoise_Form> dlg(this);
    akt_sprache();
    if (!dlg.Ok() || !c) {
      if (c) RemoveTemplayer(Sender);
      step.Rollback();
      return;
    }
    EdgeProtectThreshold = dlg->Schwellwert->value();
    DeNoiseStrength = dlg->Staerke->value();
  }
  EdgeProtectThreshold = std::clamp(EdgeProtectThreshold, 1, 100);
  // The stored edge protection is the mask's tolerance: the design's fixed 3 left the setting without effect.
  maskSoft(true, EdgeProtectThreshold);
  if (!c) return;
  Set_Progressbar1(10);
  {
    mytools::TBusyCursor busy;
    c->Proc().Blur(DeNoiseStrength);
  }
  v->Deselect();
  copy_ok(false);
  if (hadSelection && !saved.IsEmpty()) v->SelectCustom(saved, iespReplace);
  step.Commit();
  Set_Progressbar1(0);
  c->PictureChanged();
  Active_Child(false);
}
