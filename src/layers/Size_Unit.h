#pragma once
// "Größe ändern": the dialog that settles a picture's new size (by a factor,
// a preset, or typed width and height with or without the ratio), the
// resampling filter, canvas-only enlargement with the picture's position and
// the colour of the new area, and what the picture would take as JPEG, BMP
// and PNG. Its group "Auf Formate B x H zuschneiden " puts a selection of a
// chosen format on the document instead. The dialog changes no picture; the
// main window's resize command and the browser's reduced copies read it
// after OK. One instance lives for the program's life.
#include <QRect>
#include <QSize>
#include <functional>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "vcl/Timers.h"

class QLabel;

namespace resize {

// Trunc(side x factor) in long double: 1000 x (1 / 1.5) gives 666, 750 gives 499.
int ScaledSide(int side, double factor);

// The formats of the crop group, by item.
enum TCropItem { cfPrinter = 0, cf18x13, cf17x11, cf15x10, cf13x9, cfFree, cfAbsolute, cfFraction, cfNone };
struct TCropInput {
  int item = cfNone;
  int W = 0, H = 0;           // the picture
  bool landscape = false;     // "Querformat"
  int wi = 9, hi = 16;        // free ratio
  int wiAbs = 300, hiAbs = 500;
  double fraction = 0.5;
  QSize printer;              // the printer's page in device pixels
};
struct TCropResult {
  QRect selection;            // empty: no selection
  int wiAbs = 0, hiAbs = 0;   // the absolute fields after clamping to the picture
  double factorh = 0, factorw = 0;
};
// The selection of a crop format: the largest rectangle of the format that
// fits the picture shrunk to 98 % at the top-left corner (items 0 to 5), an
// absolute size (6), a centred fraction (7), or none (8).
TCropResult CropSelection(const TCropInput& in);

}  // namespace resize

// What the dialog reaches of the main window. Every member may be empty.
struct TResizeTarget {
  std::function<const TIEBitmap*()> Picture;          // the current document's picture (null: none)
  std::function<void(const QRect&)> SetSelection;      // a null rect removes the selection
  std::function<void(const QString&)> SetStatus2;      // status panel 2
  std::function<void(bool)> SetResizeSelektion;        // the main window's resize_selektion
  std::function<int()> JpegQuality, PngCompression;
  std::function<QSize()> PrinterPage;                  // device pixels; empty: no printer
  std::function<QString()> FirstSelectedFile;          // the browser's line 0 (batch use)
};

class TResize_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TResize_Form(QWidget* owner = nullptr);
  ~TResize_Form() override;

  TResizeTarget Target;

  // ---- controls other windows read ----
  vcl::TRadioGroup* Faktor_RadioGroup;        // "verkleinern", "vergrößern", "Vorgabe"
  vcl::TAdvFloatSpinEdit* DivMulFak_AdvSpinEdit;
  vcl::TComboBox* Format_AdvComboBox;         // presets
  vcl::TAdvSpinEdit *Width_AdvSpinEdit, *Height_AdvSpinEdit;
  vcl::TCheckBox* AspectRatioAdvOfficeCheckBox;
  vcl::TComboBox* Quali_AdvComboBox;          // index = TResampleFilter
  vcl::TCheckBox* HiQuali_CheckBox;
  vcl::TCheckBox* Canvas_AdvOfficeCheckBox;
  vcl::TRadioGroup* BildPosition_RadioGroup;  // 3 x 3, column by column, 4 = centre
  vcl::TColorSelector* SizeBack_AdvColorSelector;
  vcl::TCheckBox* SizeTransparent_AdvOfficeCheckBox;
  vcl::TComboBox* Style_ComboBox;             // kept in the settings only
  vcl::TLabel *jpegsize, *BMP_Size, *PNG_size;
  vcl::TTimer* Size_Timer;
  // The crop-to-format group.
  vcl::TRadioGroup* Format;
  vcl::TCheckBox* Quer_AdvOfficeCheckBox;
  vcl::TAdvSpinEdit *Wi_AdvSpinEdit, *Hi_AdvSpinEdit, *WiAbs_AdvSpinEdit, *HiAbs_AdvSpinEdit;
  vcl::TAdvFloatSpinEdit* Faktor_AdvSpinEdit;

  // ---- fields ----
  double factor = 1.0;     // width / height while the ratio is kept
  double divfactor = 1.0;  // the scale the factor field means
  double divmul = 1.0;     // the factor remembered at OK
  int lastformat = 1;
  int tempitemindex = 4;   // the user's own filter choice
  bool startform = true;
  int druckbreite = 0, druckhoehe = 0;
  double factorh = 0, factorw = 0;
  bool landscape = false;
  int Countdown = 0;       // ticks of Size_Timer left before the estimates run
  int EstimatesRun = 0;    // how often the estimates ran (tests wait on it)

  // ---- operations ----
  void Selektion();
  void Format_ComboBoxChange();
  void Faktor_RadioGroupClick();
  void DivMulEditChange();
  void WidthChange();
  void HeightChange();
  void AspectRatioClick();
  void HiQuali_CheckBoxClick(bool byBox);
  void CanvasClick();
  void newfactor();
  void RestartEstimates();
  void RunEstimates();
  // The factor the callers apply (1: the width and height fields decide).
  double Factor() const;
  bool Enlarging() const;  // "vergrößern"
  TResampleFilter Filter() const;

protected:
  void FormActivate() override;
  void OK_AdvGlowButtonClick() override;

private:
  QSize reference() const;  // the reference picture's size
  void noCropSelection();
  void setFactorField(double v);  // without running its change step
  void sizeTyped(bool width);
  void setFields(int w, int h);
  void setItem0Caption();
  bool guard_ = false;      // the dialog writes its own fields
  TIEBitmap batchPicture_;  // the browser's first file in batch use
};

extern TResize_Form* Resize_Form;
// Set by the browser while it uses the dialog for reduced copies.
extern bool resize_batch;
