#pragma once
// TRAW_Form: the main window of the raw developer Tervane. The thumbnail
// strip of a folder's raw files (with check marks for batch saving) under the
// main view, and on the right the two tool panels "RAW Optionen" (development
// options, histogram, save options) and "Ziel SchnellKorrektur" (quick
// corrections). Settings live in [MVRAW] of Tervane.ini in the program
// folder, the panels' layout in tervane.ini.
//
// The window's files: RawForm.cpp (building, menus, settings, styles, the
// strip and the file commands), RawForm_develop.cpp (options, development,
// reset, rotate, histogram).
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "adjust/IntensityCurve.h"
#include "forms/FormSettings.h"
#include "imagepack/TIEBitmap.h"
#include "rawdev/QuickCorrections.h"
#include "rawdev/RawDevelop.h"
#include "rawdev/RawSave.h"
#include "vcl/Timers.h"

class QDockWidget;
class QMenu;
class THistogramBox;
class TImageEnProc;
class TImageEnView;

namespace vcl {
class TAdvGlowButton;
class TAdvRangeSlider;
class TAdvSpinEdit;
class TAdvTrackBar;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMenuItem;
class TProgressBar;
class TStatusBar;
}  // namespace vcl

namespace rawdev {

class TRawStrip;

// What a style index gives the three parts of the window.
struct TRawStyle {
  const char* panels;  // the tool panels' style
  const char* status;  // the status bar's
  const char* menus;   // the menus'
};
// Index 0..9 the "Style" menu's items, 10 the Windows 8 look; null otherwise.
const TRawStyle* RawStyle(int index);

class TRAW_Form : public QMainWindow {
  Q_OBJECT
public:
  explicit TRAW_Form(QWidget* parent = nullptr);
  ~TRAW_Form() override;

  // ---- state ----
  QString fFilename;  // the raw file being developed
  QString fftmp;      // fFilename while a single click waits for a double click
  QString progdir;    // the program folder, with a trailing '/'
  double BrightFactor = 0.97, GammaFactor = 3.2;
  double CaRedScale = 1.0, CaBlueScale = 1.0;
  bool PictureDeveloped = false;
  bool ToneEditsActive = false;  // quick corrections are applied to the developed picture
  int Idx = 0;                   // the strip index last chosen by a click
  int StyleIndex = 7;
  bool CreateShortCut = true;
  QString PanelStyle, StatusStyle, MenuStyle;  // the looks now applied
  QString Camera;                              // of the developed file
  QString UndoCaption;                         // the caption of the stored state
  TIEBitmap UndoBase;                          // the state the quick corrections start from

  // ---- controls ----
  TImageEnView* ImageEnView1 = nullptr;
  TImageEnProc* Proc = nullptr;
  TRawStrip* ImageEnMView1 = nullptr;
  vcl::TCheckBox* SelectAll_CheckBox = nullptr;
  QDockWidget* RawOptions_Panel = nullptr;
  QDockWidget* Quick_Panel = nullptr;
  vcl::TStatusBar* StatusBar1 = nullptr;
  vcl::TProgressBar* Progress = nullptr;
  vcl::TCheckBox *chkUseAutoWB = nullptr, *chkUseCameraWB = nullptr, *chkQuickInterpolate = nullptr,
                 *chkFourColorRGB = nullptr, *chkAutoAdjustColors = nullptr, *chkAutoBright = nullptr;
  vcl::TComboBox* RGB_AdvComboBox = nullptr;
  vcl::TAdvRangeSlider* BrightAdvRangeSlider = nullptr;
  vcl::TAdvTrackBar *Noise_AdvTrackBar = nullptr, *LabA_AdvTrackBar = nullptr, *LabB_AdvTrackBar = nullptr;
  vcl::TLabel *LabA_Label = nullptr, *LabB_Label = nullptr;
  vcl::TCheckBox* AutoReset_CheckBox = nullptr;
  vcl::TAdvGlowButton *Rotate_AdvGlowButton = nullptr, *Reset_BitBtn = nullptr, *Reset_BitBtn2 = nullptr;
  vcl::TAdvGlowButton *ZoomIn_Button = nullptr, *ZoomOut_Button = nullptr, *FullSize_Button = nullptr;
  THistogramBox* HistogramBox = nullptr;
  vcl::TCheckBox *Hist_Red = nullptr, *Hist_Green = nullptr, *Hist_Blue = nullptr, *Hist_Gray = nullptr,
                 *Hist_Lines = nullptr;
  // Save options.
  vcl::TAdvSpinEdit *NewWidth_Edit = nullptr, *NewHeight_Edit = nullptr;
  vcl::TAdvTrackBar* JPG_AdvTrackBar = nullptr;
  vcl::TCheckBox* OrgSize_CheckBox = nullptr;
  vcl::TComboBox* Format_ComboBox = nullptr;
  vcl::TEdit* SaveDir_Edit = nullptr;
  vcl::TAdvGlowButton* SaveDir_Button = nullptr;
  // Quick corrections.
  vcl::TAdvTrackBar *Blende_AdvTrackBar = nullptr, *Reparatur_AdvTrackBar = nullptr, *Fuellicht_AdvTrackBar = nullptr,
                    *Kontrast_AdvTrackBar = nullptr, *Helligkeit_AdvTrackBar = nullptr,
                    *Schwarzwert_AdvTrackBar = nullptr, *Weiss_AdvTrackBar = nullptr, *Sat_AdvTrackBar = nullptr,
                    *Klarheit_AdvTrackBar = nullptr, *Dynamik_AdvTrackBar = nullptr;
  TIntensityCurveModel Raw_IntensityCurve;
  bool CurveUsed = false;
  int DevelopedWidth = 0;  // of the last development
  // Menus.
  QMenu *Datei_Menu = nullptr, *Style_Menu = nullptr;
  vcl::TMenuItem *OpenRaw_Item = nullptr, *OpenLast_Item = nullptr, *SaveAs_Item = nullptr, *SaveAll_Item = nullptr,
                 *Close_Item = nullptr, *ExitToMervalo_Item = nullptr, *Shortcut_Item = nullptr, *Exit_Item = nullptr;

  vcl::TTimer ClickTimer;   // 500 ms: a single click that no double click followed
  vcl::TTimer ReloadTimer;  // 250 ms: options changed, develop again
  vcl::TTimer Raw_Timer;    // 200 ms: a quick-correction slider was released
  TRawDeveloper Developer;

  // Starts a program of the set without waiting; false when it could not be
  // started (tests answer it).
  std::function<bool(const QString& program, const QStringList& args, const QString& dir)> StartProgram;

  // ---- settings ----
  QString IniFile() const { return progdir + QStringLiteral("Tervane.ini"); }
  QString LayoutFile() const { return progdir + QStringLiteral("tervane.ini"); }
  forms::TSettings& Settings() { return settings_; }
  void ReadSettings();
  bool WriteSettings();

  // ---- commands ----
  void OpenRawClick();
  void OpenLastClick();
  void CloseImageClick();
  void ExitAndStartMervaloClick();
  void ShortcutClick();
  void UpdateShortcut();
  void StyleClick(int index);
  void ApplyStyle(int index, bool fromMenu);
  void FillStrip(const QStringList& extensions);
  void EnablePanels();
  void FormActivate();

  // ---- development ----
  TRawOptions CurrentOptions() const;
  // Starts developing fFilename (the result is shown when it arrives).
  void DevelopRaw();
  // Waits for the running development; false on timeout.
  bool WaitForDevelopment(int timeoutMs = 120000);
  void Reset_BitBtnClick();
  void RotateClick(bool counterClockwise);
  void BrightSliderChange();
  void AberrationChange();
  void RestartReload();
  void UpdateHistogram();
  // The size text of panel 1 and the camera name of panel 0.
  QString SizeTextShown() const;
  QString CameraShown() const;

  // ---- quick corrections ----
  TQuickSliders QuickSliders() const;
  void SetQuickSliders(const TQuickSliders& s);
  // Every slider but vibrance to neutral.
  void ResetQuickSliders();
  // One run over the stored state (only while ToneEditsActive).
  void RunQuick();
  // A click in the histogram at box x: left sets the black point, other buttons the white point.
  void HistogramClick(int x, Qt::MouseButton button);

  // ---- saving ----
  TSaveOptions SaveOptions() const;
  QString FormatText() const;  // ".JPG" ...
  void SaveAsClick();
  void SaveAllClick();
  bool BatchRunning() const { return batchRunning_; }
  // Develops a file for saving, keeping the window alive; tests answer it.
  TDevelopFn Develop;

protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  void buildMenus();
  void buildPanels();
  void buildSettings();
  void stripSelect(int index);
  void stripDoubleClick(int index);
  void clickTimerFired();
  void developed(const QString& path, const TDevelopResult& r);
  void shortcutFile(bool create);
  void tellError(const QString& text);
  void setThumbs(int left, int right);
  // Aberration sliders 0, the slider thumbs and factors as after a reset, gamma factor gamma.
  void resetFactors(double gamma);
  void buildQuickPanel(QWidget* page);
  void sizeChanged(bool width);
  TDevelopResult developBlocking(const QString& path, bool turn, const std::function<bool()>& cancel);

  forms::TSettings settings_{QStringLiteral("MVRAW")};
  bool closing_ = false;
  bool firstFill_ = true;
  bool busyCursor_ = false;
  bool selecting_ = false;
  bool batchRunning_ = false, batchStop_ = false;
  bool sizeGuard_ = false;  // the program selects a thumbnail: no click logic
};

}  // namespace rawdev
