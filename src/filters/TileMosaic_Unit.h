#pragma once
// "Mosaic_Einstellungen": a grid of square tiles drawn on the action layer,
// which is blended over the picture with a chosen operation and
// transparency (both applied live, without redrawing). The tile is the
// centre square of the picture under the action layer, a picture file, or
// the centre square of the clipboard picture; a change of the size or the
// source redraws 750 ms later (countdown 3 at 250 ms). The command records
// the undo step "Mosaic" before the dialog; the place is kept as "MosaicForm".
#include "filters/TileMosaic.h"
#include "forms/EffectDialog.h"

extern int MosaicPreviewCountdown;

class TMosaic_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TMosaic_Form(QWidget* owner = nullptr);

  void FormActivate() override;
  // The tiles into the action layer (after the snapshot was restored).
  void Preview() override;
  // The tile of the chosen source at the spin edit's size (empty when there is none).
  TIEBitmap Tile() const;
  // Loads a tile file through the picture readers; false (with a message) and nothing changed when it can't.
  bool LoadTileFile(const QString& path);
  // "Übernahme aus Clipboard" checked or unchecked.
  void ClipboardClick();
  // The layer's operation and transparency from the controls.
  void ApplyBlend();
  void Reset_AdvGlowButtonClick() override;

  vcl::TAdvSpinEdit* Size_AdvSpinEdit = nullptr;
  vcl::TAdvTrackBar* Transparent_TrackBar = nullptr;
  vcl::TComboBox* Layer_action_ComboBox = nullptr;
  vcl::TEdit* AdvEditBtn1 = nullptr;
  vcl::TAdvGlowButton* AdvEditBtn1_Button = nullptr;
  vcl::TCheckBox* Clipboard_AdvOfficeCheckBox = nullptr;
  TImageEnView* ImageEnView = nullptr;

protected:
  void FormClosing() override;

private:
  TIEBitmap fileTile_;  // the loaded file, resampled to the size
  TIEBitmap clipTile_;  // the clipboard picture as pasted
};
