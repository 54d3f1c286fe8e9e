/*
 * Swaps a view's layers for one picture, then repaints it.
 */
#include "forms/TextDialogFields.h"

#include "imagepack/view/TImageEnView.h"

void dispatch::GivePicture(TImageEnView* v, const TIEBitmap& bmp) {
  if (!v) return;
  v->LayerList().Reset(bmp);
  v->Update();
}
