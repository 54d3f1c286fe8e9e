#pragma once
// The layer dialogs of the canvas: the new-layer dialog for image, shape,
// line and polyline layers, the layer-properties dialog of a layer of any
// kind, and the exchange of an image layer's picture. Their look is ours;
// each is one TLayerProperties_Form (the general page, the kind's page and
// the effects page, shared with the layer settings editor), run through the
// modal-dialog seam.
//
// Every edit shows on the canvas at once. OK keeps the change as one undo
// step; Cancel puts the layers back exactly as they were (a new layer goes
// again) and records nothing.
#include <QString>
#include <QStringList>
#include <functional>

#include "forms/DialogForm.h"
#include "imagepack/TIELayer.h"
#include "layers/LayerPages.h"

class TImageEnView;
class TImageEnProc;

namespace layerdlg {

// What the dialogs need of the program around them.
struct TLayerDialogTarget {
  TImageEnView* View = nullptr;  // the canvas whose own layers are edited
  TImageEnProc* Proc = nullptr;  // its undo lists; null: no step is recorded
  // The language walk of a new window, before it is shown.
  std::function<void(QWidget* window)> Translate;
  std::function<void()> Changed;  // a change was kept
  bool German = true;             // the file dialog's captions
};

// The defaults for new layers as SetNewLayDefaults prepares them
// ("IELP_Name=Form3", "IELP_Locked=0", ...), given to a layer: name, frame,
// cropping, lock, outer area, aspect lock, the label text of a line and the
// text of a text layer. Unknown lines are left alone.
void ApplyNewLayerDefaults(TIELayer& layer, const QStringList& lines);

class TLayerProperties_Form : public TDialogForm {
  Q_OBJECT
public:
  // A dialog on layer `layer` of the view's own layers.
  TLayerProperties_Form(QWidget* owner, TImageEnView* view, int layer, bool german = true);

  vcl::TPageControl* Pages;
  TGeneralPage* General;
  TEffectsPage* Effects;
  // The page of the layer's kind (one of them; null for the others).
  TShapePage* Shape = nullptr;
  TLinePage* Line = nullptr;
  TTextPage* Text = nullptr;
  TPolylinePage* Polyline = nullptr;
  TImagePage* Image = nullptr;

  int LayerIndex() const { return layer_; }
  // The pages' changes into the layer, the layer fitted to its content where
  // its kind asks for it, the canvas repainted.
  void Apply();

private:
  TIELayer& current();
  void replacePicture();
  TImageEnView* view_;
  int layer_;
  bool german_;
};

// A new layer of that kind (image, shape, line, polyline) with the defaults,
// then its pages; an image layer starts from the open-picture dialog. Returns
// the new layer's index, -1 when nothing was made (Cancel in either dialog, a
// picture that cannot be read: its message is shown).
int NewLayerDialog(const TLayerDialogTarget& target, TIELayerKind kind, const QStringList& defaults = QStringList());
// The properties of a layer (-1: the current one); true when OK kept them.
bool LayerPropertiesDialog(const TLayerDialogTarget& target, int layer = -1);
// An image layer's picture exchanged for one chosen in the open-picture
// dialog; the layer keeps its place and size, the new picture is stretched
// into it with the layer's resample filter. False for other kinds, a
// cancelled dialog or a picture that cannot be read (its message is shown).
bool ReplaceLayerPicture(const TLayerDialogTarget& target, int layer = -1);

}  // namespace layerdlg
