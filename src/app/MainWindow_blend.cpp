// The main window's blend-mode menu (the brush's operation) and the fade
// dialog, which the dispatcher opens with "MergeActionLayer".
#include <QMenu>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/MainWindow.h"
#include "layers/BlendModeMenu.h"
#include "layers/setLayerUnit.h"

// Builds the blend-mode popup for the brush and registers the factory of the fade dialog. A chosen
// menu item arrives in Normal1Click, which keeps its operation in brushmod and brings the button
// caption and the menu mark in line with it.
void TForm1::buildBlendMenus() {
  Operation_AdvPopupMenu = blendmenu::Build(this, QStringLiteral("Operation_AdvPopupMenu"),
                                            [this](vcl::TMenuItem* item) {
                                              Guarded("Normal1Click", [this, item] { Normal1Click(item); });
                                            });
  if (Operation_AdvGlowButton) Operation_AdvGlowButton->SetDropDownMenu(Operation_AdvPopupMenu);

  dispatch::Register(QStringLiteral("MergeActionLayer"), [this](QWidget* owner) -> QDialog* {
    TFadeTarget target;
    // Looked up at each call, so the dialog follows the active document and gets null when there
    // is none.
    target.Layers = [this]() -> TIELayerList* { return ActiveChild ? &ActiveChild->Layers() : nullptr; };
    target.Repaint = [] {
      if (ActiveChild) ActiveChild->PictureChanged();
    };
    target.HelpTopic = [this](const QString& topic) { hhTopic = topic; };
    target.Help = [this] { Hilfe_InhaltClick(); };
    target.Language = [this](QWidget* w) { Set_Akt_Sprache(w); };
    return new TSetLayer_Form(owner, std::move(target));
  });
}

void TForm1::Normal1Click(QAction* item) {
  const int op = blendmenu::OperationOf(item);
  // A negative code means the item carries no operation; the brush, caption and mark stay as they
  // were.
  if (op < 0) return;
  brushmod = op;
  if (Operation_AdvGlowButton) Operation_AdvGlowButton->SetCaption(blendmenu::ButtonCaption(item));
  blendmenu::Mark(Operation_AdvPopupMenu, op);
  // The gradient brush controls are refreshed only while gradbrushdraw is set.
  if (gradbrushdraw) GradBrushControlsChange();
}
