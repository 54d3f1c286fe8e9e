#pragma once
// "Rahmenfarben": a coloured frame around the picture or the selection,
// rectangular or elliptic, plain, soft or in one of five shaded styles, from
// one colour to another picked on the colour wheel. The frame is drawn into
// layer 1 of the dialog's preview view; after OK the dispatcher's
// "Border_Form" apply puts it into the document's action layer. The frame
// alone can be saved as a mask into the Frames folder, where the picture-frame
// dialog lists it. Settings: [Border].
#include "forms/DialogForm.h"
#include "forms/TextDialogFields.h"
#include "text/BorderFrame.h"

namespace vcl {
class TColorWheel;
class TTimer;
}  // namespace vcl

// The width countdown and the width seen at the last tick (kept from one
// opening to the next).
extern int BorderCountdown;
extern int BorderSettledWidth;

class TBorder_Form : public TDialogForm, public dispatch::TBorderFields {
  Q_OBJECT
public:
  explicit TBorder_Form(QWidget* owner = nullptr);

  borderframe::TBorderParams Params() const;
  // The from-colour (left) or the to-colour, then a redraw.
  void setcolor(bool left, vcl::TColor colour);
  vcl::TColor FromColor() const { return from_; }
  vcl::TColor ToColor() const { return to_; }
  void SwapColors();
  // The preview routine: the frame layer and the mask drawn anew (only with
  // "mit Vorschau").
  void Preview_CheckBoxMouseUp();
  // "Bild einpassen": layer 0 anew from the picture, grown when checked.
  void Fit();
  // One tick of Timer1.
  void Timer1Timer();
  // "speichern": the mask into a file the user names (the Frames folder).
  void Save_AdvGlowButtonClick();
  // The frame alone as the mask view shows it.
  const TIEBitmap& Mask() const { return mask_; }

  void FormActivate() override;
  void OK_AdvGlowButtonClick() override;
  void Cancel_AdvGlowButtonClick() override;

  vcl::TColorWheel* Image1 = nullptr;
  vcl::TLabel *Color_Label = nullptr, *toColor_Label = nullptr;
  vcl::TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  vcl::TAdvShape *White_AdvShape = nullptr, *Black_AdvShape = nullptr;
  vcl::TAdvShape *Forground_AdvShape = nullptr, *Background_AdvShape = nullptr;
  vcl::TAdvGlowButton *Color_SpeedButton = nullptr, *Change_color = nullptr;
  vcl::TRadioButton *Rectangle_RadioButton = nullptr, *Ellipse_RadioButton = nullptr;
  vcl::TAdvOfficeCheckBox *T3d_AdvOfficeCheckBox = nullptr, *f3d_AdvOfficeCheckBox = nullptr,
                          *m3D_AdvOfficeCheckBox = nullptr, *Soft3D_AdvOfficeCheckBox = nullptr,
                          *Flat_AdvOfficeCheckBox = nullptr, *Soft_AdvOfficeCheckBox = nullptr,
                          *Einpassen_AdvOfficeCheckBox = nullptr, *Preview_AdvOfficeCheckBox = nullptr;
  vcl::TAdvTrackBar* Width_AdvTrackBar = nullptr;
  vcl::TLabel* Width_Label = nullptr;
  TImageEnView *ImageEnVect1 = nullptr, *ImageEnVect2 = nullptr;
  vcl::TAdvGlowButton *SpeedButton1 = nullptr, *Save_AdvGlowButton = nullptr;
  vcl::TTimer* Timer1 = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void buildControls();
  void styleClicked(borderframe::TStyleBox box, bool checked);
  void showStyle(const borderframe::TBorderStyle& s);
  borderframe::TBorderStyle style() const;
  void showChannels(vcl::TColor c);
  void addFrameLayer();
  vcl::TColor from_ = vcl::RGBColor(255, 0, 0), to_ = vcl::RGBColor(255, 255, 0);
  TIEBitmap mask_;
  bool showing_ = false;  // the check boxes are being set by the exclusion rule
};
