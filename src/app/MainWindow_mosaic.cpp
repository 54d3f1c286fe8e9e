// The main window's mosaic commands: "Mosaik aus Bild" (a grid of tiles on
// the action layer, blended live, undo step "Mosaic") and "Mosaik Effekte"
// (the cell mosaic through the dispatcher key "MosaikEffekte").
#include <QPointer>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "filters/CellMosaic_Unit.h"
#include "filters/TileMosaic_Unit.h"

void TForm1::buildMosaicCommands() {
  dispatch::Register(QStringLiteral("MosaikEffekte"),
                     [](QWidget* owner) -> QDialog* { return new TMosaikeffekt_Form(owner); });
}

void TForm1::MosaikEffekte1Click(QObject* Sender) { Show_Form(Sender, QStringLiteral("MosaikEffekte"), true); }

void TForm1::Mosaic1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  MergeTemplayer(Sender, true);
  if (!Active_Child(true)) return;
  QPointer<TMDIChild> c = ActiveChild;
  TOwnedDialog<TMosaic_Form> dlg(this);
  akt_sprache();
  Set_Akt_Sprache(dlg.d);
  const bool autoUndo = c->Proc().AutoUndo;
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("Mosaic"), false, true, &step)) return;
  SetTemplayer(Sender, true, false);
  if (!c || !dlg.d) return;
  dlg->SetAutoUndoBefore(autoUndo);
  const bool ok = dlg.Ok();
  if (!c) return;
  if (ok) {
    step.Commit();  // the action layer stays with its operation and transparency
  } else {
    RemoveTemplayer(Sender);
    step.Rollback();
  }
  c->Proc().AutoUndo = autoUndo;
  Set_Progressbar1(0);
  c->PictureChanged();
}
