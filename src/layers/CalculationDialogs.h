#pragma once
// The image-calculation dialog "BildBerechnungen" and the channel-calculation
// dialog "KanalBerechnungen". Both blend a source of the current document
// (a layer or the merged picture, one of its channels, perhaps inverted)
// onto a target with a blend operation and an opacity, optionally through a
// mask from a layer's channel, and put the result into the current layer
// (at every change while the preview is on). Cancel puts the layer back as
// it was. The channel calculation works in a colour model (RGB, Lab, CMYK)
// and writes only the chosen target channel back.
#include <functional>
#include <utility>

#include "forms/DialogForm.h"
#include "layers/ImageCalculation.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class QBoxLayout;
class QMenu;
class TImageEnView;
class TIELayerList;
class TOpacityDropDown;

// What the dialogs reach of the main window and the current document.
struct TCalcTarget {
  std::function<TIELayerList*()> Layers;  // the current document's layers; null without one
  std::function<void()> Repaint;          // the document view shows the layers anew
  std::function<void()> AlphaOn;          // the main window's alpha command (the mask check box)
  // The layer palette's channel view: its text and picture (empty text: none).
  std::function<std::pair<QString, TIEBitmap>()> ChannelView;
  QString FileName;                       // of the document, for the target line
};

// What both dialogs share: the saved layer, the blend operation and opacity
// with their pop-ups, the preview switch, OK and Cancel.
class TCalcDialog : public TDialogForm {
  Q_OBJECT
public:
  TCalcDialog(QWidget* owner, const QString& objectName, const QString& section, TCalcTarget target);
  ~TCalcDialog() override;

  vcl::TAdvGlowButton* Operation_AdvGlowButton;
  QMenu* Operation_AdvPopupMenu;
  vcl::TAdvGlowButton* deckung_AdvGlowButton;
  vcl::TAdvEdit* Deckung_AdvLUEdit;
  vcl::TAdvTrackBar* LayerDeckung_AdvTrackBar;
  vcl::TTimer *Timer1, *Countdown_Timer;
  vcl::TAdvOfficeCheckBox* Vorschau_AdvOfficeCheckBox;

  // Layers, channels, inverts or the mask changed: the pictures made anew, then the blend step.
  virtual void Calculate() = 0;
  // The operation, opacity and mask onto the target; with the preview on into the current layer.
  virtual void BlendStep() = 0;
  void Normal1Click(vcl::TMenuItem* item);
  void LayerDeckung_AdvTrackBarChange();
  void Vorschau_AdvOfficeCheckBoxClick();
  void OK_AdvGlowButtonClick() override;
  void Cancel_AdvGlowButtonClick() override;
  TIERenderOperation Operation() const { return op_; }
  const TIEBitmap& Result() const { return result_; }
  // The slider's percent as a layer opacity (50 % -> 127).
  int Opacity() const;

protected:
  void FormClosing() override;
  // The first activation: multiply marked and on the button.
  void markOperation();
  // The blend row (operation, opacity) for the layout.
  QBoxLayout* blendRow();
  TIELayerList* layers() const;
  TIEBitmap* currentPicture() const;
  // The picture of a layer list's chosen item (-1: the merged picture).
  TIEBitmap sourceOf(const vcl::TComboBox* from) const;
  void showInLayer(const TIEBitmap& pic);
  static void fillSources(vcl::TComboBox* c, const std::vector<calc::TSourceItem>& items);
  TCalcTarget target_;
  TOpacityDropDown* dropDown_;
  TIEBitmap saved_, merged_, result_;
  TIERenderOperation op_ = ielMul;
  int countdown_ = 0;
};

class TBildBerechnung_Form : public TCalcDialog {
  Q_OBJECT
public:
  TBildBerechnung_Form(QWidget* owner, TCalcTarget target);

  vcl::TLabel* Label2;
  vcl::TComboBox *Ebene_AdvComboBox, *Kanal_AdvComboBox, *MaskEbene_AdvComboBox, *Mask_AdvComboBox;
  vcl::TAdvOfficeCheckBox *Umkehren_AdvOfficeCheckBox, *Mask_AdvOfficeCheckBox, *UmkMask_AdvOfficeCheckBox;
  vcl::TGroupBox* Mask_GroupBox;
  TImageEnView* Mask_Imageen;

  void FormActivate() override;
  void Calculate() override;
  void BlendStep() override;
  void Mask_AdvOfficeCheckBoxClick();

private:
  TIEBitmap source_, mask_;
};

class TKanalBerechnung_Form : public TCalcDialog {
  Q_OBJECT
public:
  TKanalBerechnung_Form(QWidget* owner, TCalcTarget target);

  static constexpr int kHeight = 348, kMaskHeight = 440;

  vcl::TLabel* Label3;
  vcl::TComboBox *ZielEbene_AdvComboBox, *ZielKanal_AdvComboBox, *QuellEbene_AdvComboBox, *QuellKanal_AdvComboBox,
      *MaskEbene_AdvComboBox, *Mask_AdvComboBox, *Modus_AdvComboBox;
  vcl::TAdvOfficeCheckBox *ZielUmkehren_AdvOfficeCheckBox, *QuelleUmkehren_AdvOfficeCheckBox,
      *Mask_AdvOfficeCheckBox, *UmkMask_AdvOfficeCheckBox;
  vcl::TGroupBox* Mask_GroupBox;
  TImageEnView *Mask_ImageEn, *new_imageen;

  void FormActivate() override;
  void Calculate() override;
  void BlendStep() override;
  void Modus_AdvComboBoxChange();
  void Mask_AdvOfficeCheckBoxClick();
  calc::TCalcModel Model() const { return calc::TCalcModel(Modus_AdvComboBox->ItemIndex()); }

protected:
  void FormClosing() override;

private:
  void setLists(const calc::TChannelLists& lists);
  bool extraSourceChosen() const;
  TIEBitmap base_, unprocessed_, source_, mask_;
  QString extraName_;
  TIEBitmap extraPicture_;
};
