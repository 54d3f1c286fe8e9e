/*
 * Picks a preview width: a 2500-pixel-high picture gets 2500 / 2 = 1250.
 */
#include "forms/FilterDialogFields.h"

int dispatch::RotatePreviewWidth(int width, int height) {
  const int d = height / 1000;
  return d >= 2 ? height / d : width;
}
