#pragma once
// The new-layer dialog "Neue Ebene": name, fill colour (or none), opacity
// and blend mode of a new layer. The palette's new-layer command shows it
// and reads its results (NewLayerResults, NewLayerOperation). One dialog is
// made at program start and kept; its place is kept under "LayerName" in
// the geometry file.
#include <QString>
#include <QToolButton>
#include <cstdint>
#include <functional>

#include "forms/DialogForm.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class QMenu;
class TOpacityDropDown;

// What the dialog's last OK chose; kept until it is confirmed again.
struct TNewLayerResults {
  QString Name;           // at most 255 characters
  uint32_t Color = 0;     // 0x00BBGGRR
  int Opacity = 100;      // percent
  bool NoFill = false;    // "leere Ebene": a transparent layer
  bool Grey = false;      // filled with 50 % grey
  bool Mask = false;      // with a layer mask (the box is hidden: always false)
};
extern TNewLayerResults NewLayerResults;

// A colour chooser whose first entry is "leere Ebene" (no colour): choosing
// it shows the text "ohne"; any colour clears the text.
class TLayerColorSelector : public QToolButton, public vcl::TControlText {
  Q_OBJECT
public:
  explicit TLayerColorSelector(QWidget* parent = nullptr);
  QString Caption() const override { return QString(); }
  void SetCaption(const QString&) override {}
  MV_CONTROL_HINT_AND_TAG
  vcl::TColor SelectedColor() const { return color_; }
  void SetSelectedColor(vcl::TColor c);
  QString Text() const { return text_; }
  void SetText(const QString& t);
  // The two ways of choosing, as the drop-down's entries do.
  void ChooseNoFill();
  void ChooseColor(vcl::TColor c);

private:
  void show_();
  vcl::TColor color_ = vcl::clWhite;
  QString text_;
};

class TLayerName_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TLayerName_Form(QWidget* owner = nullptr);
  ~TLayerName_Form() override;

  vcl::TAdvEdit* AdvEdit1;
  vcl::TAdvGlowButton* Operation_AdvGlowButton;
  QMenu* Operation_AdvPopupMenu;
  vcl::TLabel* Label1;
  TLayerColorSelector* Back_AdvColorSelector;
  vcl::TAdvEdit* Deckung_AdvLUEdit;
  vcl::TAdvGlowButton* deckung_AdvGlowButton;
  vcl::TAdvTrackBar* LayerDeckung_AdvTrackBar;
  vcl::TCheckBox* Gray_AdvCheckBox;
  vcl::TCheckBox* Mask_AdvCheckBox;
  vcl::TTimer* Timer1;

  // The layer count of the current document (for the proposed name) and the
  // palette's blend caption; set by the palette.
  std::function<int()> LayerCount;
  std::function<QString()> PaletteBlendCaption;
  // The palette's blend button takes the dialog's caption on OK.
  std::function<void(const QString&)> BlendCaptionChosen;

  // Every showing: the proposed name, the boxes off, the palette's blend caption.
  void FormActivate() override;
  void OK_AdvGlowButtonClick() override;
  // The opacity the edit holds (an empty edit reads 0).
  int Opacity() const;

protected:
  void FormClosing() override;

private:
  TOpacityDropDown* dropDown_;
};
extern TLayerName_Form* LayerName_Form;
