#pragma once
// "Masken": a mask picture from the program folder's Mask collection laid
// over the current layer (inverted, rotated, at a strength), shown on a
// chessboard; OK takes the composite as the undo step "Maske". Masks can be
// added to the collection and removed from it (both ask first when a file
// would be replaced or deleted). The stored choice can be applied again
// without showing the dialog.
#include "filters/MaskPicture.h"
#include "forms/EffectDialog.h"
#include "imagepack/view/TImageEnMView.h"

class TMask_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TMask_Form(QWidget* owner = nullptr);
  ~TMask_Form() override;

  // The collection listed, the stored mask chosen and the composite computed.
  void FormActivate() override;
  // The folder of the collection: the program folder's "Mask".
  static QString MaskFolder();
  // A thumbnail chosen: the composite of that mask (false, with a message, when its file can't be read).
  bool ImageSelect(int index);
  // The composite for the chosen mask and the current values.
  bool Composite();
  // "Neue Maske" with that file; "Maske loeschen" of the chosen one.
  bool AddMask(const QString& path);
  bool DeleteMask();
  filters::TMaskValues Values() const;
  // Told of the composite shown (null: none), which OK takes into the layer.
  std::function<void(const TIEBitmap*)> OnComposite;

  TImageEnView* ImageEnView1 = nullptr;
  TImageEnMView* ImageEnMView1 = nullptr;
  vcl::TCheckBox* CbInvert_AdvOfficeCheckBox = nullptr;
  vcl::TCheckBox* CbRot_AdvOfficeCheckBox = nullptr;
  vcl::TEdit* Degrees = nullptr;
  vcl::TAdvTrackBar* Tranzparenz_AdvTrackBar = nullptr;
  vcl::TAdvGlowButton* Load_AdvGlowButton = nullptr;
  vcl::TAdvGlowButton* Del_AdvGlowButton = nullptr;
  int SelImg = 0;

private:
  void showPlain();
  void fillList();
};
