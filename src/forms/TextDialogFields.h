#pragma once
// What the dispatcher's text and decoration applies (MainWindow_textapplies.cpp)
// read of their dialogs after OK. A dialog of one of these keys derives from
// QDialog and from its key's fields struct, fills the fields while it runs
// and registers its factory with dispatch::RegisterDialog; the apply finds
// the fields by dynamic_cast and does nothing for a dialog without them.
//
//   class TGlowText_Form : public EffectDialog, public dispatch::TGlowTextFields { ... };
//   dispatch::RegisterDialog("FxGlowForm", [](QWidget* o) { return new TGlowText_Form(o); });
//
// The views are the dialogs' own widgets: the apply puts the document's
// picture into the input view before the run and reads the result from it
// afterwards, so a field is a pointer to the dialog's view.
#include <QDialog>
#include <QRect>
#include <QString>
#include <functional>

#include "vcl/Graphics.h"

class TIEBitmap;
class TImageEnView;
class TImageEnVect;

namespace dispatch {

struct TPublishedFields {
  virtual ~TPublishedFields() = default;
};

// The dialogs that publish only their picture view (ImageEnView1 or
// ImageEnVect1 as the dialog names it):
// - "DrawTextForm": the view gets the document's picture; its picture after
//   OK is the captioned one (larger by the frame and margin);
// - "FancyForm": its current layer is the text on the curve;
// - "FxForm": the view gets the document's current picture; layer 1 is the
//   effect text, the current layer gives its size;
// - "PictureFrame_Form": its picture is the framed picture, its current layer
//   the frame layer (properties, position relative to the picture);
// - "Border_Form": its current layer is the bordered picture.
struct TPictureViewFields : TPublishedFields {
  TImageEnView* View = nullptr;
};

// "Border_Form": besides its view (whose current layer is the frame after
// OK) the dialog is handed what it draws on: the document's action layer, the
// selection's rectangle, the bottom layer for the half-transparent style and
// the view's background colour for the margin of a fitted picture.
struct TBorderFields : TPictureViewFields {
  const TIEBitmap* Picture = nullptr;  // the action layer's picture
  const TIEBitmap* Bottom = nullptr;   // the document's bottom layer
  QRect Selection;                     // corners included; empty: the picture's edges
  vcl::TColor Background = vcl::clWhite;
  bool border_paint = false;           // true after OK
};

// "FxGlowForm": the view gets the picture under the glow text; its current
// layer is the glow text (pixels and blend operation).
struct TGlowTextFields : TPublishedFields {
  TImageEnView* ImageEnVect1 = nullptr;
  int TransparenzPosition = 100;  // opacity in percent
};

// "AntialiasText_Form": the view's current layer is the text at the
// dialog's working scale (1, or 2 when the dialog worked at half size).
struct TAntialiasTextFields : TPublishedFields {
  TImageEnView* ImageEnView1 = nullptr;
  bool Cropped = false;  // Cropp_AdvOfficeCheckBox
  int ScaleFactor = 1;
};

// "SoftShadowFrame": the view gets the document's picture and shows the
// result; with a selection the dialog draws into the document's view itself.
struct TSoftShadowFields : TPublishedFields {
  TImageEnView* ImageEnView1 = nullptr;
  vcl::TColor BackColor = vcl::clWhite;   // BackColor_AdvColorSelector
  bool ShadowOut = false;            // ShadowOut_CheckBox: the picture grows
  std::function<void()> FormActivate;                    // recomputes with the stored settings
  std::function<void(TImageEnVect* view)> SetShadowBorder;  // draws into the selection
};

// The dialog's view shows a copy of bmp (one background layer); null: nothing.
void GivePicture(TImageEnView* view, const TIEBitmap& bmp);

// The fields of the key's dialog; null for a dialog that publishes none.
template <class T>
T* FieldsOf(QDialog* dialog) {
  return dynamic_cast<T*>(dialog);
}

}  // namespace dispatch
