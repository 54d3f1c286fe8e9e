// The main window's border commands: the colour border along transparency
// (step "TranzparentBorder", no action layer) and the blurred side bands
// (step "HandyEffekt"; the layer takes the larger picture).
#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "vcl/Controls.h"
#include "filters/SideBands.h"
#include "imagepack/TIEEditScope.h"

// Connects two border dialogs with the current layer; both deliver their picture through the
// result view "ImageEnView1". The side bands go through the dispatcher, whose after-OK hook stores
// the result, while FarbkanteZuTransparenz1Click runs its dialog itself and records its own undo
// step.
void TForm1::buildBorderCommands() {
  dispatch::TBranchHooks bands;
  bands.AfterOk = [](dispatch::TBranchContext& ctx) {
    // The cast gives null for a dialog of another class, and the hook then changes nothing.
    auto* d = qobject_cast<THandyEffect_Form*>(ctx.dialog);
    TMDIChild* c = ctx.doc;
    if (!d || !c) return;
    const TIEBitmap* result = d->ResultPicture(QStringLiteral("ImageEnView1"));
    TIELayer& layer = c->Layers().CurrentLayer();
    if (!result || result->IsEmpty() || !layer.IsImageLayer()) return;
    layer.SetBitmap(*result, true);
    c->PictureChanged();
    // The new bitmap can be larger than the old one, so the view is fitted again after the layer
    // has taken it.
    c->ImageEnVect->Fit();
  };
  dispatch::Register(
      QStringLiteral("HandyEffekt"), [](QWidget* owner) -> QDialog* { return new THandyEffect_Form(owner); }, bands);
  if (auto* moiree = findChild<vcl::TAdvGlowButton*>(QStringLiteral("Moiree_AdvGlowButton")))
    vcl::OnRightPress(moiree, [this, moiree] {
      Guarded("Moiree_AdvGlowButtonMouseUp", [this, moiree] { Moiree_AdvGlowButtonMouseUp(moiree, Qt::RightButton); });
    });
}

void TForm1::HandyEffektweicheSeiten1Click(QObject* Sender) { RunOpener("HandyEffektweicheSeiten1Click", Sender); }

void TForm1::FarbkanteZuTransparenz1Click(QObject* Sender) {
  // A QPointer, because the document can be closed while the dialog is open; it is tested again
  // after OK.
  QPointer<TMDIChild> c = filterCommandStart(Sender);
  if (!c) return;
  TOwnedDialog<TTransparentBorder_Form> dlg(this);
  akt_sprache();
  Set_Akt_Sprache(dlg.operator->());
  const bool ok = dlg.Ok();
  if (ok && c && c->Layers().CurrentLayer().IsImageLayer()) {
    const TIEBitmap* result = dlg->ResultPicture(QStringLiteral("ImageEnView1"));
    if (result && !result->IsEmpty()) {
      // The step starts only when there is a usable result and before SetBitmap, so it covers the
      // layer's old pixels.
      TIEEditScope step(c->Proc(), QStringLiteral("TranzparentBorder"));
      c->Layers().CurrentLayer().SetBitmap(*result, true);
      step.Commit();
      c->PictureChanged();
    }
  }
  Active_Child(false);
}
