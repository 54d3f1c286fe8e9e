#pragma once
// "Farben ersetzen" and "Farbbereich auswählen": the user picks up to ten
// hues from the picture (each with a tolerance), chooses a new hue and a
// saturation and brightness shift, and every pixel of the working layer whose
// hue lies in a picked range is recoloured live; the dialog's view shows the
// picture or the mask of the hit pixels. The two dialogs share all of it;
// only "Farben ersetzen" also takes picks from the document window.
#include <array>

#include "adjust/ColorReplace.h"
#include "forms/EffectDialog.h"

class TColorReplaceForm : public EffectDialog {
  Q_OBJECT
public:
  // section: [ColorChange] or [SelColorArea]; maskShown: the display's default.
  TColorReplaceForm(QWidget* owner, const QString& objectName, const QString& section, const QString& caption,
                    bool maskShown, bool documentPicks);
  void FormActivate() override;
  void Preview() override;
  void Reset_AdvGlowButtonClick() override;

  // Enters a hue with its tolerance into the slots by the pick mode.
  void SetSelColor(int hue0, int tol0);
  // A pick: from the document (the colour of the action's source layer) or
  // from the dialog's view at a view point.
  void PickColour(TRGB colour);
  void ImageEnView1MouseDown(QPoint viewPoint);
  void SelColorShapeMouseDown(int slot);  // 0-based
  void Pipette_GlowButtonClick();
  void PipettePlus_GlowButtonClick();
  void PipetteMinus_GlowButtonClick();
  void Anzeige_RadioGroupClick();
  bool MaskShown() const;

  colorreplace::THueSlots Slots;
  colorreplace::TPickMode PickMode = colorreplace::TPickMode::Single;

  vcl::TAdvTrackBar *Hue_AdvTrackBar = nullptr, *Tolerance_AdvTrackBar = nullptr, *Hue2_AdvTrackBar = nullptr,
                    *Sat_AdvTrackBar = nullptr, *Val_AdvTrackBar = nullptr;
  vcl::TAdvShape *SelColor_Shape = nullptr, *NewColor_Shape = nullptr;
  std::array<vcl::TAdvShape*, colorreplace::kSlotCount> SelColorShapes{};
  vcl::TAdvGlowButton *Pipette_GlowButton = nullptr, *PipettePlus_GlowButton = nullptr,
                      *PipetteMinus_GlowButton = nullptr;
  vcl::TRadioGroup* Anzeige_RadioGroup = nullptr;
  TImageEnView* ImageEnView1 = nullptr;
  TIEBitmap Reset_ImageEnView;  // the working layer as the dialog found it

protected:
  void FormClosing() override;

private:
  void showSlot(int slot);
  void showNewColour();
  void setMode(colorreplace::TPickMode m);
  void emptySlots(int from);
  bool documentPicks_;
  bool creating_ = true;
};

class TColorChange_Form : public TColorReplaceForm {
  Q_OBJECT
public:
  explicit TColorChange_Form(QWidget* owner = nullptr);
};

class TSelColorArea_Form : public TColorReplaceForm {
  Q_OBJECT
public:
  explicit TSelColorArea_Form(QWidget* owner = nullptr);
};

extern int ColorChangePreviewCountdown, SelColorAreaPreviewCountdown;
