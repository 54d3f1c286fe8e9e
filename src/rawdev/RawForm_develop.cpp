// The raw developer's options, development, reset, rotation and histogram.
#include <QApplication>
#include <QDockWidget>

#include "imagepack/IEGeometry.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TImageEnView.h"
#include "rawdev/RawForm.h"
#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/RangeSlider.h"

namespace rawdev {

TRawOptions TRAW_Form::CurrentOptions() const {
  TRawOptions o;
  o.autoWB = chkUseAutoWB->isChecked();
  o.cameraWB = chkUseCameraWB->isChecked();
  o.quickInterpolate = chkQuickInterpolate->isChecked();
  o.fourColorRGB = chkFourColorRGB->isChecked();
  o.autoAdjustColors = chkAutoAdjustColors->isChecked();
  o.autoBright = chkAutoBright->isChecked();
  o.outputColor = RGB_AdvComboBox->currentIndex();
  o.brightFactor = BrightFactor;
  o.gammaFactor = GammaFactor;
  o.aberRed = LabA_AdvTrackBar->Position();
  o.aberBlue = LabB_AdvTrackBar->Position();
  o.caRedScale = CaRedScale;
  o.caBlueScale = CaBlueScale;
  o.noise = Noise_AdvTrackBar->Position();
  return o;
}

void TRAW_Form::RestartReload() { ReloadTimer.SetEnabled(true); }

void TRAW_Form::setThumbs(int left, int right) { BrightAdvRangeSlider->SetPositions(left, right); }

void TRAW_Form::resetFactors(double gamma) {
  LabA_AdvTrackBar->setValue(0);
  LabB_AdvTrackBar->setValue(0);
  // Order matters: a thumb that really moves recomputes both factors, the
  // gamma factor is then set over it and the brightness factor is kept.
  BrightFactor = 0.97;
  setThumbs(-100, 95);
  GammaFactor = gamma;
  CaRedScale = CaBlueScale = 1.0;
}

void TRAW_Form::BrightSliderChange() {
  // The thumbs keep clear of the middle: the factors stay above 1/3 and 1/10 x √10.
  const int left = BrightAdvRangeSlider->PositionLeft(), right = BrightAdvRangeSlider->PositionRight();
  if (right != SnapBrightThumb(right)) {
    BrightAdvRangeSlider->SetPositionRight(SnapBrightThumb(right));
    return;  // the snap reports itself
  }
  if (left != SnapGammaThumb(left)) {
    BrightAdvRangeSlider->SetPositionLeft(SnapGammaThumb(left));
    return;
  }
  GammaFactor = GammaOfThumb(left);
  BrightFactor = BrightOfThumb(right);
}

void TRAW_Form::AberrationChange() {
  CaRedScale = AberrationScale(LabA_AdvTrackBar->Position());
  CaBlueScale = AberrationScale(LabB_AdvTrackBar->Position());
  LabA_Label->setText(ShortestDecimal(LabA_AdvTrackBar->Position() / 1000.0));
  LabB_Label->setText(ShortestDecimal(LabB_AdvTrackBar->Position() / 1000.0));
}

void TRAW_Form::DevelopRaw() {
  ReloadTimer.SetEnabled(false);
  if (fFilename.isEmpty()) return;
  if (!busyCursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
  busyCursor_ = true;
  Progress->setValue(10);
  Developer.Request(fFilename, CurrentOptions());
}

bool TRAW_Form::WaitForDevelopment(int timeoutMs) { return Developer.Wait(timeoutMs); }

void TRAW_Form::developed(const QString& path, const TDevelopResult& r) {
  if (busyCursor_) QApplication::restoreOverrideCursor();
  busyCursor_ = false;
  Progress->setValue(0);
  if (!r.ok) {
    if (r.cancelled) return;
    // The view keeps what it showed; no file stays selected.
    vcl::MessageDlg(DevelopErrorText(path), vcl::TMsgDlgType::mtError, vcl::mbOK);
    if (fFilename == path) fFilename.clear();
    return;
  }
  ImageEnView1->IEBitmap() = r.picture;
  ImageEnView1->Update();
  ImageEnView1->Fit();
  Camera = r.camera;
  StatusBar1->SetPanelText(0, r.camera);
  StatusBar1->SetPanelText(1, SizeText(r.width, r.height));
  // The state the quick corrections and the rotation start from.
  UndoBase = r.picture;
  UndoCaption = QStringLiteral("SchnellKorrektur");
  DevelopedWidth = r.picture.Width();
  if (OrgSize_CheckBox->isChecked()) NewWidth_Edit->setValue(r.picture.Width());
  // The corrections follow a change of the raw options.
  if (ToneEditsActive) Raw_Timer.SetEnabled(true);
  PictureDeveloped = true;
  // A developed picture (also the stored one at start) opens the panels.
  EnablePanels();
  UpdateHistogram();
}

void TRAW_Form::Reset_BitBtnClick() {
  for (auto* c : {chkFourColorRGB, chkQuickInterpolate, chkUseAutoWB, chkUseCameraWB, chkAutoAdjustColors})
    c->setChecked(false);
  StatusBar1->SetPanelText(0, QString());
  JPG_AdvTrackBar->setValue(85);
  NewWidth_Edit->setValue(1024);
  NewHeight_Edit->setValue(-1);
  Noise_AdvTrackBar->setValue(100);
  resetFactors(3.2);
  if (ToneEditsActive) {
    if (!UndoBase.IsEmpty()) {
      ImageEnView1->IEBitmap() = UndoBase;
      ImageEnView1->Update();
    }
    ResetQuickSliders();
  }
  Raw_IntensityCurve.ResetCurve();
  Raw_Timer.SetEnabled(false);
  ToneEditsActive = false;
  if (RGB_AdvComboBox->currentIndex() != 1) RGB_AdvComboBox->setCurrentIndex(1);
  QCoreApplication::processEvents();
  DevelopRaw();
}

void TRAW_Form::RotateClick(bool counterClockwise) {
  if (UndoBase.IsEmpty()) return;
  // From the stored state, turned exactly; the turn becomes the new state.
  UndoBase = IERotate(UndoBase, counterClockwise ? 90 : -90, false, TRGB{0, 0, 0});
  ImageEnView1->IEBitmap() = UndoBase;
  ImageEnView1->Update();
  ImageEnView1->Fit();
  UpdateHistogram();
}

void TRAW_Form::UpdateHistogram() {
  THistogramKind kind = 0;
  if (Hist_Red->isChecked()) kind |= hkRed;
  if (Hist_Green->isChecked()) kind |= hkGreen;
  if (Hist_Blue->isChecked()) kind |= hkBlue;
  if (Hist_Gray->isChecked()) kind |= hkGray;
  HistogramBox->SetHistogramKind(kind);
  HistogramBox->SetHistogramStyle(Hist_Lines->isChecked() ? hsFilledLines : hsBars);
  HistogramBox->Update();
}

QString TRAW_Form::SizeTextShown() const { return StatusBar1->PanelText(1); }
QString TRAW_Form::CameraShown() const { return StatusBar1->PanelText(0); }

}  // namespace rawdev
