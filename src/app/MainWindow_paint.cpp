// The main window's painting and film-look commands: coarse painting,
// painting easy, the easy pencil sketch, vintage and bleach bypass. Each
// shows its dialog first; only OK records the undo step, makes the action
// layer and applies the dialog's values at full size, so Cancel leaves the
// document, its layers and its undo list as they were.
#include <QPointer>
#include <memory>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "filters/Bleach_Bypass.h"
#include "filters/Nearest_Color.h"
#include "filters/PencilSketch.h"
#include "filters/Pencilmain.h"
#include "filters/PicturePaint_unit.h"
#include "filters/Vintage.h"
#include "imagepack/TIEEditScope.h"
#include "mytools/MyTools.h"
#include "vcl/Dialogs.h"

namespace {

// The command's start: a document, its pending action layer committed, the
// dialog shown; the dialog after OK, else null.
template <class D>
std::unique_ptr<TOwnedDialog<D>> okDialog(TForm1* f, QObject* Sender) {
  if (!f->Active_Child(true)) return nullptr;
  f->MergeTemplayer(Sender, true);
  auto dlg = std::make_unique<TOwnedDialog<D>>(f);
  f->akt_sprache();
  if (!dlg->Ok()) return nullptr;
  return dlg;
}

}  // namespace

// The step, the action layer and the work on it, in that order, for a
// dialog's OK; false (nothing changed) when the document cannot take it.
bool TForm1::applyOnActionLayer(QObject* Sender, const QString& caption, const std::function<void(TIEBitmap&)>& work) {
  if (!Active_Child(true)) return false;
  QPointer<TMDIChild> c = ActiveChild;
  c->Proc().AutoUndo = false;
  TIEEditScope step;
  if (!RunPixelOperation(caption, false, true, &step)) return false;
  SetTemplayer(Sender, true, false);
  if (!c) return false;
  TIELayer& layer = c->Layers().CurrentLayer();
  if (!layer.IsImageLayer()) return false;
  {
    mytools::TBusyCursor busy;
    work(layer.Bitmap());
  }
  step.Commit();
  Set_Progressbar1(0);
  c->PictureChanged();
  Active_Child(false);
  return true;
}

void TForm1::Painting1Click(QObject* Sender) {
  auto dlg = okDialog<TPicturePaint_Form>(this, Sender);
  if (!dlg) return;
  const int radius = dlg->d->Brush_AdvTrackBar->Position(), style = dlg->d->Style_RadioGroup->ItemIndex();
  const bool stronger = dlg->d->Modus_CheckBox->isChecked();
  applyOnActionLayer(Sender, QStringLiteral("Painting"), [&](TIEBitmap& b) {
    filters::CoarsePaint(b, radius, style, stronger, [this](int p) { Set_Progressbar1(p); });
  });
}

void TForm1::Paintingeasy1Click(QObject* Sender) {
  auto dlg = okDialog<TNearestColor_Form>(this, Sender);
  if (!dlg) return;
  const int strength = dlg->d->Staerke_AdvTrackBar->Position();
  if (strength <= 0) return;
  applyOnActionLayer(Sender, QStringLiteral("Painting_easy"),
                     [&](TIEBitmap& b) { IESymmetricNearestNeighbour(b, {.Radius = strength}); });
}

void TForm1::Stiftzeichnungeasy1Click(QObject* Sender) {
  auto dlg = okDialog<TPencilSketch_Form>(this, Sender);
  if (!dlg) return;
  // The preview's values at full size: lines are thinner on a large picture.
  const TIEPencilSketchParams p = dlg->d->Values();
  applyOnActionLayer(Sender, QStringLiteral("PencilSketch"),
                     [&](TIEBitmap& b) { IEPencilSketch(b, p, [this](int v) { Set_Progressbar1(v); }); });
}

void TForm1::StiftzeichnungPro1Click(QObject* Sender) {
  if (!Active_Child(true)) return;
  MergeTemplayer(Sender, true);
  if (!ActiveChild || !ActiveChild->Layers().CurrentLayer().IsImageLayer()) return;
  TOwnedDialog<TPencil_Form> dlg(this);
  akt_sprache();
  dlg.d->SetPicture(ActiveChild->Layers().CurrentLayer().Bitmap());
  if (!dlg.Ok()) return;
  const TIEBitmap result = dlg.d->Picture();
  applyOnActionLayer(Sender, QStringLiteral("PencilPro"), [&](TIEBitmap& b) {
    // The action layer of a selection is smaller than the dialog's copy.
    if (b.Width() == result.Width() && b.Height() == result.Height()) b = result;
  });
}

void TForm1::Vintage1Click(QObject* Sender) {
  auto dlg = okDialog<TVintage_Form>(this, Sender);
  if (!dlg) return;
  QPointer<TMDIChild> c = ActiveChild;
  if (!c) return;
  // One step holds every layer: one Undo brings the flattened ones back.
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("Vintage pur"), false, true, &step) || !c) return;
  {
    mytools::TBusyCursor busy;
    dlg->d->Setvintage(c->Proc());
  }
  step.Commit();
  c->PictureChanged();
  Active_Child(false);
}

void TForm1::BleachBypass1Click(QObject* Sender) {
  auto dlg = okDialog<TBleachBypass_Form>(this, Sender);
  if (!dlg || !dlg->d->ChangesSomething()) return;
  const int saturation = dlg->d->Saettigung_AdvTrackBar->Position();
  const double gamma = filters::BleachGamma(dlg->d->Gamma_AdvTrackBar->Position());
  applyOnActionLayer(Sender, QStringLiteral("Bleach_Bypass"),
                     [&](TIEBitmap& b) { filters::BleachBypass(b, saturation, gamma); });
}
