#pragma once
// "Convolve_Filter": a 5 x 5 kernel typed into a grid (or one of 25 presets,
// or a ".cnv" file), a divisor and an offset, applied to a whole copy of the
// layer when asked (Apply, a preset, a load, Enter in the grid); with
// "Reset Image" each run starts from the unfiltered copy, otherwise the runs
// accumulate. The dispatcher copies the view into the action layer after OK
// (undo step "Convolve").
#include <QTableWidget>

#include "filters/ConvolveKernel.h"
#include "forms/EffectDialog.h"

class TConvolve_Form : public EffectDialog {
  Q_OBJECT
public:
  explicit TConvolve_Form(QWidget* owner = nullptr);

  // The layer into the view, then Apply.
  void FormActivate() override;
  // Steps of Apply; false (with a message, the view as after the reset) for a cell that is no number.
  bool Apply();
  // A preset of the list (its cells, divisor, offset 0, KernelKind), then Apply.
  void PresetChosen(int index);
  // The automatic divisor after typing: cells held to -9999..9999, their sum (0 gives 1).
  bool AutoDivisor();
  // Kernel files: false (with a message) when the file can't be read or written.
  bool LoadKernel(const QString& path);
  bool SaveKernel(const QString& path);
  // Restores the view from the unfiltered copy.
  void Reset_AdvGlowButtonClick() override;

  filters::TKernelCells Cells() const;
  void SetCells(const filters::TKernelCells& cells);
  int KernelKind = 10;

  QTableWidget* StringGrid1 = nullptr;
  vcl::TComboBox* AdvComboBox1 = nullptr;
  vcl::TAdvFloatSpinEdit* Divisor_Edit = nullptr;
  vcl::TAdvSpinEdit* Versatz_edit = nullptr;
  vcl::TCheckBox* Auto_AdvOfficeCheckBox = nullptr;
  vcl::TCheckBox* Reset_AdvOfficeCheckBox = nullptr;
  vcl::TAdvGlowButton* Anwenden_AdvGlowButton = nullptr;
  vcl::TAdvGlowButton* Load_AdvGlowButton = nullptr;
  vcl::TAdvGlowButton* AdvGlowButton1 = nullptr;
  vcl::TAdvGlowButton *Zoomout_AdvGlowButton = nullptr, *Zoom100_AdvGlowButton = nullptr,
                      *ZoomIn_AdvGlowButton = nullptr;
  TImageEnView* ImageEnView1 = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  TIEBitmap unfiltered_;
  bool settingCells_ = false;
};
