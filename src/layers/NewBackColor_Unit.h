#pragma once
// "Neuer Hintergrund": how a document window paints the area around its
// picture — one of the view's fourteen background styles and up to three
// colours — previewed on a small copy of the picture.
#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"

class TImageEnView;

class TNew_BackColor_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TNew_BackColor_Form(QWidget* owner);

  // Takes the picture (shrunk for the preview) and the background of the document's view.
  void ShowFor(const TIEBitmap& picture, const TImageEnView& documentView);
  // The style list, the gradient selector's enabling and the preview follow the controls.
  void Style_ComboBoxChange();

  vcl::TComboBox* Style_ComboBox = nullptr;
  vcl::TColorSelector *Backcolor_AdvColorSelector = nullptr, *Backcolor2_AdvColorSelector = nullptr,
                      *gradientcolor_AdvColorSelector1 = nullptr;
  TImageEnView* ImageEnView1 = nullptr;

  static constexpr int kGradientStyle = 11;  // "Gradient Verlauf"
};
