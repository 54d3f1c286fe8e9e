#pragma once
// "SharpenPlus": detail sharpening with noise reduction and an edge mask
// (filters::SharpenPlus). The dialog previews the part of the layer its view
// shows; OK computes the result on the whole current layer itself. The
// toggles "Details" and "Maske" (or Alt held on the detail, mask or soft-edge
// bar) show the detected details or the mask instead of the result.
#include "filters/SharpenPlus.h"
#include "filters/SidePanelDialog.h"

extern int SharpenPlusPreviewCountdown;

class TSharpenPlus_Form : public TSidePanelDialog {
  Q_OBJECT
public:
  explicit TSharpenPlus_Form(QWidget* owner = nullptr);

  filters::TSharpenPlusParams Values() const;
  void ComputeOn(TIEBitmap& picture) override;
  void FormActivate() override;
  void Reset_AdvGlowButtonClick() override;
  void done(int r) override;
  // What the preview shows: the result, the details or the mask.
  void SetShow(filters::TSharpenPlusShow show);
  filters::TSharpenPlusShow Show() const { return show_; }

  vcl::TAdvGroupBox* AdvGroupBox1 = nullptr;
  vcl::TAdvTrackBar* Strong_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Radius_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Detail_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Mask_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* SoftEdge_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Luminanz_AdvTrackBar = nullptr;
  vcl::TAdvTrackBar* Color_AdvTrackBar = nullptr;
  vcl::TAdvGlowButton* Details_AdvGlowButton = nullptr;
  vcl::TAdvGlowButton* Maske_AdvGlowButton = nullptr;
  vcl::TProgressBar* ProgressBar1 = nullptr;
  TImageEnView* SharpenPlus_ImageEnView = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void radiusChanged();
  void progress(int percent);
  filters::TSharpenPlusShow show_ = filters::TSharpenPlusShow::Result;
  bool resetting_ = false;
};
