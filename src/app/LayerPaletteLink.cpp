#include "app/LayerPaletteLink.h"

#include <QAction>

#include "app/Childwin.h"
#include "app/Imageprocessing_Unit.h"
#include "app/MainWindow.h"
#include "app/MainWindow_start.h"
#include "layers/Layer_option_Unit.h"
#include "views/Properties_Unit.h"

namespace app {

void InstallLayerPalette() {
  layerpalette::THooks& h = layerpalette::Hooks();
  h.CurrentCanvas = []() -> TImageEnView* { return ActiveChild ? ActiveChild->ImageEnVect : nullptr; };
  h.HasActionLayer = [] { return ActiveChild && ActiveChild->templayer; };
  h.CommitActionLayer = [] {
    if (Form1) Form1->MergeTemplayer(Form1, true);
  };
  h.LeaveChannelEdit = [] { EditChannel = QLatin1Char('A'); };
  h.LayersChanged = [] {
    if (ActiveChild) ActiveChild->Changed = true;
  };
  h.LockStateShown = [](bool notLocked) {
    if (!Form1) return;
    if (Form1->LyrsMove_AdvGlowButton) Form1->LyrsMove_AdvGlowButton->SetDown(notLocked);
    if (Form1->SetLayerFix_MenuItem) Form1->SetLayerFix_MenuItem->setChecked(!notLocked);
  };
  // The settings windows of adjustment layers and the layer settings editor
  // answer through the main window's layer-parameter command.
  h.OpenSlotSettings = [](int) {
    if (Form1) Form1->Layer_ParamChange1Click();
  };
  h.OpenLayerSettings = [] {
    if (!Form1) return;
    Form1->Layer_ParamChange1Click();
    Form1->RefreshControls();
  };
  h.AfterSelect = [] {
    if (!Form1 || !ActiveChild) return;
    Form1->info(ActiveChild, ActiveChild->Layers().CurrentLayer().Bitmap().PixelFormat());
    Form1->HistDraw();
  };
  h.Preferences = [] {
    layerpalette::TNewLayerPreferences p;
    if (!Properties_Form) return p;
    p.Locked = Properties_Form->LayerLocked_CheckBox->isChecked();
    p.AspectRatio = Properties_Form->AspectRatio_CheckBox->isChecked();
    p.NotVisible = Properties_Form->LayerNotVisible_CheckBox->isChecked();
    p.DrawOuter = Properties_Form->DrawOuter_CheckBox->isChecked();
    p.Frame = Properties_Form->Frame_CheckBox->isChecked();
    p.Cropped = Properties_Form->CroppedLayer_AdvOfficeCheckBox->isChecked();
    p.Rotate = Properties_Form->RotateLayer_AdvOfficeCheckBox->isChecked();
    p.VisibleAll = Properties_Form->VisibleAll_CheckBox->isChecked();
    return p;
  };
  h.LayerInteractionSet = [](int interaction) {
    if (Form1) Form1->Set_MouseInteractLayers(interaction);
  };
  h.RotationShown = [](bool rotatable) {
    if (!Form1) return;
    if (Form1->Ebenendrehbar1) Form1->Ebenendrehbar1->setChecked(rotatable);
    if (auto* a = qobject_cast<QAction*>(Form1->DocControl(QStringLiteral("Auswahldrehbar1")))) a->setChecked(rotatable);
  };
  h.LeaveQuickMask = [] {
    if (Form1) Form1->Standard_AdvGlowButtonClick();
  };
  h.MaskCommandsShown = [](bool isMask) {
    if (!Form1) return;
    for (const char* name : {"Use_Mask", "invert_Mask", "Del_Mask"})
      Form1->SetDocControlEnabled(QString::fromLatin1(name), isMask);
  };
  SetWindowFactory(QStringLiteral("TLayer_Option_Form"), [] { return new TLayer_Option_Form(); });
}

void RefreshLayerPalette() {
  if (Layer_Option_Form) Layer_Option_Form->RefreshLayerControls();
}

void LayerPaletteDocumentSwitched() {
  if (Layer_Option_Form) Layer_Option_Form->DocumentSwitched();
}

void LayerPaletteSelect(int layer) {
  if (Layer_Option_Form) Layer_Option_Form->IELayerMView1ImageSelect(layer);
}

void LayerPaletteDoubleClick() {
  if (Layer_Option_Form) Layer_Option_Form->IELayerMView1DblClick();
}

}  // namespace app
