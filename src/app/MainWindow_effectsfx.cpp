// The main window's "Effekte FX" command: the effect engine's dialog on the
// current layer. The undo step and the action layer are made before the
// dialog shows, so its preview starts from the action layer's picture;
// anything but "Anwenden" removes exactly that step and that layer, never
// other history. The same frame serves every dialog on a copy of the layer.
#include <QPointer>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/OwnedDialog.h"
#include "fxengine/EffectsFXDialog.h"
#include "imagepack/TIEEditScope.h"

void TForm1::actionLayerDialog(QObject* Sender, const QString& undoName,
                               const std::function<std::optional<TIEBitmap>(const TIEBitmap&)>& dialog) {
  QPointer<TMDIChild> c = ActiveChild;
  if (!c) return;
  TIEEditScope step;
  if (!RunPixelOperation(undoName, false, true, &step) || !c) return;
  SetTemplayer(Sender, true, false);
  if (!c) return;
  // Exactly that step and that layer go again, never other history.
  auto giveUp = [&] {
    if (!c) return;
    if (c->templayer) RemoveTemplayer(Sender);
    step.Rollback();
    c->PictureChanged();
    Active_Child(false);
  };
  if (!c->Layers().CurrentLayer().IsImageLayer()) return giveUp();
  const std::optional<TIEBitmap> result = dialog(c->Layers().CurrentLayer().Bitmap());
  if (!result || !c) return giveUp();
  TIELayer& layer = c->Layers().CurrentLayer();
  if (!layer.IsImageLayer() || result->Width() != layer.Bitmap().Width() ||
      result->Height() != layer.Bitmap().Height())
    return giveUp();
  layer.Bitmap() = *result;
  step.Commit();
  c->PictureChanged();
  Active_Child(false);
}

void TForm1::EffekteFXClick(QObject* Sender) {
  if (!Active_Child(true)) return;
  MergeTemplayer(Sender, true);
  Move_AdvGlowButtonClick(Sender);
  actionLayerDialog(Sender, QStringLiteral("EffectFX"), [this](const TIEBitmap& picture) -> std::optional<TIEBitmap> {
    TOwnedDialog<fx::TEffekteFX_Form> dlg(this);
    akt_sprache();
    dlg->SetPicture(picture);
    if (!dlg.Ok() || !dlg->ResultReady()) return std::nullopt;
    return dlg->Result();
  });
}
