#pragma once
// The perspective dialog ("Korrektur stürzende Linien") as the main window's
// two perspective commands use it. The dialog belongs to the text and
// decoration subsystem; it derives from TTransformFields and registers its
// factory with SetTransformDialog when the program starts. Until one is
// registered the commands do nothing (their menu rows stay disabled).
#include <QDialog>
#include <functional>

#include "imagepack/TIEBitmap.h"

class TImageEnView;

struct TTransformFields {
  virtual ~TTransformFields() = default;
  QDialog* Dialog = nullptr;  // the window itself
  // Set by the caller: the colour of the uncovered areas (after the modal
  // run), and whether the command is "Ausrichten vert/horiz" (before it).
  int trcol = 0;
  bool ausrichten = false;
  // Filled by the dialog before it closes with OK: its view holds the
  // corrected picture (layer 1 with "Ränder nicht beschneiden", else layer 0
  // with its alpha), and whether the view's alpha is to be copied.
  TImageEnView* ImageEnView1 = nullptr;
  bool BigPic = false;       // BigPic_CheckBox
  bool Transparent = false;  // Transparent_CheckBox
};

using TransformDialogFactory = std::function<TTransformFields*(QWidget* owner)>;
void SetTransformDialog(TransformDialogFactory factory);
const TransformDialogFactory& TransformDialog();

// The corrected picture into the layer, pixel by pixel over the layer's size
// (where from reaches): the colours, and the alpha when withAlpha. progress
// gets Trunc(100 / height x row).
void CopyTransformResult(TIEBitmap& layer, const TIEBitmap& from, bool withAlpha,
                         const std::function<void(int)>& progress);
