#pragma once
// The two tone-reduction dialogs of the picture menu:
//  - "Custom Color" (TCustom_Form, key "Custom_Form"): 2..256 colours; the
//    view shows the picture reduced by ordered dithering, recomputed about
//    400 ms after the last change of the slider (four ticks of 100 ms); the
//    opener reduces the layer itself after OK (MainWindow_filterapplies);
//  - "Tonwerttrennung" (TTwStufen_Form, key "TW_Stufen"): each checked
//    channel mapped onto N tone levels; the view holds the selected part (or
//    the whole layer) mapped, and the runner's rule "TW_Stufen" copies it into
//    the layer through the selection after OK.
#include <array>

#include "app/FilterDialogFields.h"
#include "forms/DialogForm.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

// The posterize table of N levels (2..255): with s = 255 / N, entry i is
// Trunc((g + 1) s) (at most 255) for the largest g = 1..N with i > g s, and 0
// where no g passes - the lowest band maps to 0, every other band to its
// upper edge.
std::array<uint8_t, 256> PosterizeTable(int levels);

class TCustom_Form : public TDialogForm, public dispatch::TCustomColorsFields {
  Q_OBJECT
public:
  explicit TCustom_Form(QWidget* owner = nullptr);
  // The reduced copy of the picture the view was given first.
  void Vorschau_AdvGlowButtonClick();
  vcl::TAdvTrackBar* Color_TrackBar = nullptr;
  vcl::TLabel* Color_Label = nullptr;
  vcl::TTimer* Timer1 = nullptr;

protected:
  void showEvent(QShowEvent* e) override;

private:
  TIEBitmap source_;
};

class TTwStufen_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TTwStufen_Form(QWidget* owner = nullptr);
  ~TTwStufen_Form() override;
  // Maps the document's current layer (its selected part) into the view.
  void TWSt_TrackBarChange();
  TImageEnView* ImageEnVect1 = nullptr;
  vcl::TAdvTrackBar* TWSt_TrackBar = nullptr;
  vcl::TLabel *StaticText1 = nullptr, *StaticText2 = nullptr;
  vcl::TCheckBox *Red_CheckBox = nullptr, *Green_CheckBox = nullptr, *Blue_CheckBox = nullptr;

protected:
  void showEvent(QShowEvent* e) override;
};
