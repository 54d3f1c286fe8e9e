#pragma once
// What the dispatcher's filter and correction applies (MainWindow_filterapplies.cpp)
// read of dialogs that are not built yet, in the way of forms/TextDialogFields.h:
// the dialog derives from its key's fields struct, fills it while it runs and
// registers its factory with dispatch::RegisterDialog.
#include <QString>
#include <functional>

#include "forms/TextDialogFields.h"
#include "imagepack/TIEBitmap.h"

namespace dispatch {

// "Filterform": the filter dialog shown for one filter ("RGB", "Sat",
// "Noise", "Pixel", "Masksharp", "Gray", "HKG"); on OK it filters the
// picture under a step of its own. True when it applied.
struct TFilterFormFields : TPublishedFields {
  std::function<bool(TIEBitmap& picture, const QString& filter, bool withUndo)> ApplyFilter;
};

// "Rotate_Form": the preview view gets the (reduced) picture; the dialog
// rotates the document's picture itself.
struct TRotateFields : TPublishedFields {
  TImageEnView* ImageEnView1 = nullptr;
};
// The preview's width for a picture: with d = height div 1000, from d = 2 on
// it is height div d wide (the height in proportion), else the picture's.
int RotatePreviewWidth(int width, int height);

// "MaskKontrast": the view gets the picture; MaskKontrast computes the
// result into the picture it is given.
struct TMaskKontrastFields : TPublishedFields {
  TImageEnView* ImageEnView1 = nullptr;
  std::function<void(TIEBitmap& picture)> MaskKontrast;
};

// "Teiltonung_Form": FormActivate rebuilds the split toning of the picture
// it was given at full size into the view, whose picture is the result.
struct TSplitToningFields : TPublishedFields {
  TImageEnView* ImageEnView1 = nullptr;
  std::function<void()> FormActivate;
};

// "Custom_Form": the view gets the picture; Colors is the number of colours.
struct TCustomColorsFields : TPublishedFields {
  TImageEnView* ImageEnView1 = nullptr;
  int Colors = 25;  // Color_TrackBar, 2..256
};

}  // namespace dispatch
