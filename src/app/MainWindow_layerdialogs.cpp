// The main window's doors to the layer dialogs: what they get of the current
// document (its canvas, its undo lists, the language walk, the palette), and
// the properties command of the layer pop-up menu.
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "imagepack/view/LayerTextEditor.h"
#include "layers/LayerDialogs.h"
#include "layers/Layer_option_Unit.h"

layerdlg::TLayerDialogTarget TForm1::LayerDialogTarget(TMDIChild* doc) {
  layerdlg::TLayerDialogTarget t;
  if (!doc) return t;
  t.View = doc->ImageEnVect;
  t.Proc = &doc->Proc();
  t.German = german;
  t.Translate = [this](QWidget* w) { Set_Akt_Sprache(w); };
  QPointer<TMDIChild> guard(doc);
  t.Changed = [guard] {
    if (!guard) return;
    guard->PictureChanged();
    if (Layer_Option_Form) Layer_Option_Form->RefreshLayerControls();
  };
  return t;
}

void TForm1::Layer_ParamChange1Click() {
  if (!Active_Child(true)) return;
  TMDIChild* doc = ActiveChild;
  const TIELayerKind kind = doc->Layers().CurrentLayer().Kind();
  if (kind != ielkImage && kind != ielkShape && kind != ielkLine && kind != ielkText) return;
  TLayerTextEditor::CloseOn(doc->ImageEnVect);
  layerdlg::LayerPropertiesDialog(LayerDialogTarget(doc));
  const TIELayer& l = doc->Layers().CurrentLayer();
  // The last text or label edited is what the next text layer says.
  if (kind == ielkText || kind == ielkLine) DefLayText = l.Vector().Text;
  if (kind == ielkText && l.Name.contains(QStringLiteral("Simple Text"))) {
    RefreshControls();
    if (StatusBar1) StatusBar1->SetPanelText(0, QStringLiteral("Textänderung = Doppelklick, EigenschaftenForm = Shift + Dpkl !"));
  }
}
