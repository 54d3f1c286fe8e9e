// The main window's motion-blur commands: the row average to both sides, to
// the left or to the right through the scratch view (step "BewUnscharf"),
// and the motion blur at an angle (step "MotionBlur_" and the radius used).
#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "filters/MotionBlur_Unit.h"
#include "imagepack/IEBlur.h"
#include "imagepack/view/TImageEnVect.h"
#include "mytools/MyTools.h"
#include "video/SlideShow.h"

namespace {

// The kind of the horizontal blur by the menu item that asked for it.
int bewUnsharpKind(const QObject* sender) {
  const QString name = sender ? sender->objectName() : QString();
  if (name == QLatin1String("Bewegungsunscharflinks1")) return 1;
  if (name == QLatin1String("Bewegungsunscharfrechts1")) return 2;
  return 0;
}

}  // namespace

void TForm1::Bewegungsunscharfrechts1Click(QObject* Sender) {
  QPointer<TMDIChild> c = filterCommandStart(Sender);
  if (!c) return;
  const bool hadSelection = c->ImageEnVect->Selected();
  TOwnedDialog<TBewUnsharp_Form> dlg(this);
  akt_sprache();
  SetTemplayer(Sender, true, false);
  if (!c) return;
  dlg->SetKind(bewUnsharpKind(Sender));
  const bool ok = dlg.Ok();
  if (!c) return;
  if (ok && c->Layers().CurrentLayer().IsImageLayer()) {
    mytools::TBusyCursor busy;
    TScratchBorrow scratch = BorrowScratchView("BewUnscharf");
    if (scratch) {
      scratch.Picture() = c->Layers().CurrentLayer().Bitmap();
      dlg->ComputeOn(scratch.Picture());
      RunScratchOperation(scratch, QStringLiteral("BewUnscharf"), true);
    }
  } else if (!ok) {
    RemoveTemplayer(Sender);
  }
  if (c && !hadSelection) c->ImageEnVect->Deselect();
  if (c) c->PictureChanged();
  Set_Progressbar1(0);
  Active_Child(false);
}

void TForm1::MotionBlur1Click(QObject* Sender) {
  QPointer<TMDIChild> c = filterCommandStart(Sender);
  if (!c) return;
  const bool hadSelection = c->ImageEnVect->Selected();
  TOwnedDialog<TMoBlur_Form> dlg(this);
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("MotionBlur_") + QString::number(dlg->Radius()), false, true, &step)) return;
  SetTemplayer(Sender, true, false);
  akt_sprache();
  Set_Akt_Sprache(dlg.operator->());
  if (!c) return;
  const bool ok = dlg.Ok();
  if (!c) return;
  if (ok && c->Layers().CurrentLayer().IsImageLayer()) {
    mytools::TBusyCursor busy;
    dlg->ComputeOn(c->Layers().CurrentLayer().Bitmap());
    // The step names the radius that was used, not the one the dialog opened with.
    step.Recaption(QStringLiteral("MotionBlur_") + QString::number(dlg->Radius()));
    step.Commit();
  } else if (!ok) {
    RemoveTemplayer(Sender);
    step.Rollback();
  } else {
    step.Commit();
  }
  if (c && !hadSelection) c->ImageEnVect->Deselect();
  if (c) c->PictureChanged();
  Set_Progressbar1(0);
  Active_Child(false);
}
