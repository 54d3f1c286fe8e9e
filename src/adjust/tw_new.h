#pragma once
// The levels window (modeless, lives for the whole run) and the table applier
// the tone dialogs share.
//
// The window maps a work copy of the current layer through three tables made
// from an input range (black and white point), an output range and a gamma,
// per channel or for all three; automatic levels find the points in the
// document's histogram; a warm/cold tone lowers the top of some channels.
// The preview is the window's own view; the document changes only on OK,
// through what the main window gives it (TTW_Form::TTarget).
#include <QImage>
#include <QWidget>
#include <functional>

#include "adjust/LevelsCurve.h"
#include "adjust/ToneTables.h"
#include "forms/DialogForm.h"
#include "imagepack/TImageEnProc.h"

class TImageEnView;
class THistogramBox;
namespace vcl {
class TAdvRangeSlider;
class TTimer;
}  // namespace vcl

// The 256-wide strip over the document histogram: the black and white point
// markers; a left click sets the white point, a right click the black point.
class TLevelsMarkerImage : public QWidget {
  Q_OBJECT
public:
  explicit TLevelsMarkerImage(QWidget* parent = nullptr);
  void SetMarkers(int black, int white);
  const QImage& Picture() const { return img_; }
  QSize sizeHint() const override { return QSize(256, 110); }

signals:
  void Clicked(Qt::MouseButton button, int x);
  void Moved(int x);

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

private:
  void draw();
  QImage img_;
  int black_ = 0, white_ = 255;
};

class TTW_Form : public TDialogForm {
  Q_OBJECT
public:
  // What the main window does for the window.
  struct TTarget {
    std::function<int()> ColorModel;  // the layer palette's channel model: 0 RGB, 1 CMYK, 2 Lab
    // The work copy into the model's bytes (in place) and a mapped copy back to RGB.
    std::function<void(TIEBitmap& picture, int model)> SplitModel, MergeModel;
    // The grey pick's curve through (x, y).
    std::function<TToneCurve(int x, int y)> PowerCurve;
    // A pipette was armed or disarmed: the canvas routes its clicks to LevelsPick.
    std::function<void(bool armed)> PipetteArmed;
    // OK: the preview into the current layer as the named step; false when it could not.
    std::function<bool(const TIEBitmap& result)> Apply;
    // The window closed (byOk: after OK): refresh, drop the action layer when not by OK.
    std::function<void(bool byOk)> Closed;
    // The main window's [Tonwert] fields, copied in at activation and back at OK and close.
    bool* spitzl = nullptr;
    double* automtwert = nullptr;
    bool* usbyprint = nullptr;
  };

  explicit TTW_Form(QWidget* parent = nullptr);
  ~TTW_Form() override;

  TTarget Target;

  // Shows the window modeless for a copy of the layer picture (24-bit).
  void ShowFor(const TIEBitmap& layerPicture);

  // ---- controls ----
  TImageEnView* View_ImageEnView = nullptr;  // the preview: the work copy through the tables
  TImageEnView* Work_ImageEnView = nullptr;  // hidden: the work copy
  vcl::TComboBox* RGB_ComboBox = nullptr;
  vcl::TAdvRangeSlider* TWSpreizung_Trackbar = nullptr;  // input black and white point
  vcl::TAdvTrackBar* Gamma_TrackBar = nullptr;
  vcl::TEdit* Gamma_Edit = nullptr;
  vcl::TAdvRangeSlider* TWUmfang_Trackbar = nullptr;  // output low and high
  vcl::TAdvGlowButton *BPipette_BitBtn = nullptr, *GPipette_BitBtn = nullptr, *WPipette_BitBtn = nullptr;
  vcl::TAdvGlowButton* Autom_AdvGlowButton = nullptr;
  vcl::TAdvOfficeCheckBox *Farbstich_korr = nullptr, *Spitzlicht_AdvOfficeCheckBox = nullptr,
                          *Style_AdvOfficeCheckBox = nullptr;
  vcl::TAdvFloatSpinEdit *Tiefen_Beschneiden = nullptr, *Lichter_Beschneiden = nullptr,
                         *Tonwertkorrektur_ab = nullptr;
  vcl::TAdvSpinEdit* SpinEdit1 = nullptr;  // +warm / -kalt
  THistogramBox* HistogramBox1 = nullptr;  // the document layer
  THistogramBox* HistogramBox = nullptr;   // the preview
  TLevelsMarkerImage* Image1 = nullptr;
  vcl::TLabel *Label1 = nullptr, *Label2 = nullptr, *Label5 = nullptr, *Label10 = nullptr, *Label11 = nullptr,
              *Label3 = nullptr, *Label4 = nullptr;
  vcl::TAdvGlowButton* Reset_AdvGlowButton = nullptr;
  vcl::TTimer* Timer1 = nullptr;  // the gamma countdown

  // ---- state ----
  double pixel_ges = 0, middl = 0, faktor = 0;
  double autom_wert = 0.1;
  TIEChannelTables New_Filter = TIEChannelTables::Identity();
  bool Auto = false;  // the last change was the automatic mode's
  bool bpip = false, gpip = false, wpip = false;
  int schatten = 0, mitten = 128, lichter = 255;
  uint8_t twr = 0, twg = 0, twb = 0;
  int tz = 0;
  int OutLow() const { return low_; }
  int OutHigh() const { return high_; }
  double Gamma() const { return gamma_; }
  bool InUse() const { return !closedByOk_; }

  // ---- what the controls and the tool engine run ----
  void apply();  // the recompute
  void Col_Change();
  void RGB_ComboBoxChange();
  void Autom_AdvGlowButtonClick();
  void Orig_BitBtnClick();  // reset
  void SpinEdit1Change();
  void Gamma_TrackBarChange();
  void Gamma_TrackBarRelease();
  void ArmPipette(int which);  // 0 black, 1 grey, 2 white; another press disarms
  // A pick of the tool engine: sums over the block around the point.
  void LevelsPick(int sumR, int sumG, int sumB, int count);
  void OK_AdvGlowButtonClick() override;

  // The applier the tone dialogs share: maps from through the tables into to
  // over the current document's selection (or the whole picture), and tells
  // the main window's clipping indicators what happened. The tables are the
  // caller's own. Never an undo step of its own. False, with a message, when
  // the pictures cannot be mapped (not 24-bit, sizes differ): nothing is
  // changed then.
  static bool applyfilter(const TIEChannelTables& filter, const TIEBitmap& frombitmap, TIEBitmap& tobitmap);

protected:
  void FormActivate() override;
  void FormClosing() override;
  void keyPressEvent(QKeyEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

private:
  void activate();
  void takeHistogram();
  void draw_histogramm();
  void HistDraw();
  void inputChanged(bool leftMoved);
  void outputChanged();
  void placeGamma();
  void disarm();
  void setPoints(int black, int white);
  void markerMoved(int x);
  void findPoints(int channel);
  void colorTone();
  void setListIndexQuiet(int i);
  void resetGammaAndOutput(const QString& gammaText = QStringLiteral("1.00"));
  TIEChannelTables& tables() { return New_Filter; }
  std::array<uint8_t, 256>* tableOf(int channel);

  int low_ = 0, high_ = 255;
  double gamma_ = 1.0;
  int savedIndex_ = 0;
  TIEHistogram hist_;
  uint32_t max_ = 0, min_ = 0;
  bool closedByOk_ = true;
  bool busy_ = false;  // the program moves controls: their handlers wait
  int model_ = 0;
  TImageEnProc viewProc_;
  QWidget* sliderPanel_ = nullptr;
};

extern TTW_Form* TW_Form;

namespace tone {
// What the main window gives the tone dialogs.
struct THooks {
  // The highlight and shadow indicators: red when a value went up / down.
  std::function<void(bool highlights, bool shadows)> Clipping;
  // The main window's caption (the histogram's file name is made from it).
  std::function<QString()> MainCaption;
  // The black and white point window waits for clicks into the picture
  // (pick) or stops waiting (null).
  std::function<void(std::function<void(int r, int g, int b, bool white)> pick)> BlackWhitePicks;
  // The colour replacement waits for clicks into the document (pick gets the
  // colour of the action's source layer there) or stops waiting (null).
  std::function<void(std::function<void(TRGB colour)> pick)> ColorChangePicks;
  // The main window's tool bar, disabled while a dialog takes the picture's clicks.
  std::function<void(bool enabled)> ToolBarEnabled;
  // The Lab form of an RGB picture (L in the red byte, a and b in green and
  // blue), and the L bytes of such a picture merged back into the RGB
  // picture it was made from (its a and b kept); false when they fail.
  std::function<bool(const TIEBitmap& rgb, TIEBitmap& lab)> SplitLab;
  std::function<bool(const TIEBitmap& lab, TIEBitmap& rgb)> MergeLabL;
};
THooks& Hooks();
}  // namespace tone
