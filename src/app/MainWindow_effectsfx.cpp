// The main window's "Effekte FX" command: the effect engine's dialog on the
// current layer. The undo step and the action layer are made before the
// dialog shows, so its preview starts from the action layer's picture;
// anything but "Anwenden" removes exactly that step and that layer, never
// other history.
#include <QPointer>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "fxengine/EffectsFXDialog.h"
#include "imagepack/TIEEditScope.h"

void TForm1::EffekteFXClick(QObject* Sender) {
  if (!Active_Child(true)) return;
  MergeTemplayer(Sender, true);
  Move_AdvGlowButtonClick(Sender);
  QPointer<TMDIChild> c = ActiveChild;
  if (!c) return;
  TIEEditScope step;
  if (!RunPixelOperation(QStringLiteral("EffectFX"), false, true, &step) || !c) return;
  SetTemplayer(Sender, true, false);
  if (!c) return;
  auto giveUp = [&] {
    if (!c) return;
    if (c->templayer) RemoveTemplayer(Sender);
    step.Rollback();
    c->PictureChanged();
  };
  if (!c->Layers().CurrentLayer().IsImageLayer()) return giveUp();
  TOwnedDialog<fx::TEffekteFX_Form> dlg(this);
  akt_sprache();
  dlg->SetPicture(c->Layers().CurrentLayer().Bitmap());
  if (!dlg.Ok() || !c || !dlg->ResultReady()) return giveUp();
  TIELayer& layer = c->Layers().CurrentLayer();
  const TIEBitmap result = dlg->Result();
  if (!layer.IsImageLayer() || result.Width() != layer.Bitmap().Width() || result.Height() != layer.Bitmap().Height())
    return giveUp();
  layer.Bitmap() = result;
  step.Commit();
  c->PictureChanged();
  Active_Child(false);
}
