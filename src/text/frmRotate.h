#pragma once
// "Rotate preview": turns the current picture by a free angle (-180..180).
// The preview shows a (possibly reduced) copy turned fast; the corners the
// turn uncovers get the background colour, or stay transparent without
// "Hintergrund"; on OK the dialog turns the document's current layer itself
// with the chosen quality, as one undo step "Rotate" + (count + 1).
#include <functional>

#include "forms/DialogForm.h"
#include "forms/FilterDialogFields.h"
#include "imagepack/IEGeometry.h"

class QMenu;
class TIELayerList;
class TImageEnProc;
namespace vcl {
class THSVBox;
class TAdvShape;
}

// What the dialog reaches of the document it turns and of the main window.
struct TRotateTarget {
  std::function<TIELayerList*()> Layers;  // the document's layers; null once it is gone
  std::function<TImageEnProc*()> Proc;    // its processing object, which keeps the undo steps
  std::function<void()> Changed;          // the picture changed: marked unsaved, shown anew, fitted
  vcl::TColor WindowColor = 0x404040;     // the colour scheme's window colour (view, first corners)
};

class TfRotate : public TDialogForm, public dispatch::TRotateFields {
  Q_OBJECT
public:
  explicit TfRotate(QWidget* owner = nullptr);

  vcl::TAdvFloatSpinEdit* Angle_AdvSpinEdit = nullptr;
  vcl::THSVBox* HSVBox1 = nullptr;
  vcl::TAdvShape *Black_Shape = nullptr, *White_Shape = nullptr;
  vcl::TAdvOfficeCheckBox* Alpha_AdvOfficeCheckBox = nullptr;
  vcl::TCheckBox* Antialiasing_AdvCheckBox = nullptr;
  vcl::TAdvGlowButton* Antialias_AdvGlowButton = nullptr;
  QMenu* Antialias_AdvPopupMenu = nullptr;
  vcl::TMenuItem *fast = nullptr, *bilin = nullptr, *bicu = nullptr;

  vcl::TColor bcolor = 0xFF0000;  // the corners' colour, kept equal to the colour box
  // The document whose current layer OK turns; the main window's memory of
  // the antialiasing choice between uses.
  TRotateTarget Target;
  bool* RotateAntialiasing = nullptr;

  // The quality choice: 0 fast, 1 bilinear, 2 bicubic.
  int Quality() const { return quality_; }
  static TIERotateQuality QualityMode(int choice);

  void FormActivate() override;
  void OK_AdvGlowButtonClick() override;
  // Turns the preview copy by the angle again (fast; the colour or clear corners).
  void Recompute();
  void SetColor(vcl::TColor c);  // colour box, swatches

private:
  void antialiasingClick();
  void backgroundClick();
  void chooseQuality(vcl::TMenuItem* item);
  TIEBitmap source_;  // the preview's copy as it came, without alpha
  int quality_ = 2;
  bool activated_ = false;
};
