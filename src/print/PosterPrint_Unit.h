#pragma once
// "Print": the poster and thumbnail-sheet print dialog. One picture fitted,
// stretched, filling the page, at a given size or as a poster over several
// pages, or sheets of thumbnails of several pictures. The numbers are
// printlayout::poster (PrintLayout.h); the printer is the program's one
// printer of this run (CurrentPrinter, PrintSetup.h). Copies are separate jobs.
#include <QStringList>
#include <functional>
#include <memory>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "print/PrintLayout.h"

class QPrinter;
class QSpinBox;
class QPainter;
class TImageEnView;
class TImageEnMView;

// Set by the browser's poster button: print the browser's selected pictures.
extern bool PosterFromBrowser;

class TPosterPrint_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TPosterPrint_Form(QWidget* parent = nullptr);
  ~TPosterPrint_Form() override;

  TImageEnView* imageenview1;   // the preview of the printed page
  TImageEnView* ImageEnView2;   // hidden: the picture to print
  TImageEnMView* ImageEnMView1; // the strip of the pictures to print
  vcl::TRadioGroup* Format_RadioGroup;
  vcl::TAdvGlowButton *Print_AdvGlowButton, *PrintSetup_AdvGlowButton, *Back_AdvGlowButton, *Next_AdvGlowButton,
      *Up_AdvGlowButton, *Down_AdvGlowButton;
  vcl::TAdvSpinEdit *PrintCount_AdvSpinEdit, *PageWide_AdvSpinEdit, *PageHeight_AdvSpinEdit, *Blatt_AdvSpinEdit;
  // The poster's columns and rows under the names the print commands use.
  QSpinBox *Columns_SpinEdit, *Rows_SpinEdit;
  vcl::TComboBox *PrintSize_AdvComboBox, *Position_AdvComboBox, *VorschauStyle_AdvComboBox;
  vcl::TAdvFloatSpinEdit *LeftMargin_AdvSpinEdit, *TopMargin_AdvSpinEdit, *BottomMargin_AdvSpinEdit,
      *RightMargin_AdvSpinEdit, *Gamma_AdvSpinEdit, *Abstand_AdvSpinEdit, *Width_AdvEdit, *Height_AdvEdit;
  vcl::TCheckBox *PrintAll_AdvOfficeCheckBox, *VorschauText_checkbox;
  vcl::TAdvTrackBar* Width_AdvTrackBar;
  vcl::TColorSelector* FrameColor_AdvOfficeColorSelector;
  vcl::TLabel *DPIx_Label, *rand_xy_Label, *Blattformat_Label, *Druckformat_Label, *Vorschaubreite_Label;

  double PicAspect = 1.33;
  printlayout::poster::TMetrics Metrics;
  printlayout::poster::TPrinter PrinterValues;
  int CurImg = 0, LastSize = 0, ThumbPage = 0;
  bool RandlosInfo = false;
  int JobsPrinted = 0;  // print jobs of the last print run
  // The browser's selected pictures (set by the program).
  std::function<QStringList()> BrowserSelection;

  void Printparams();
  void UpdateSizeFields();
  void LoadParameters();
  void PrintPreview();
  void PrintClick();
  void Print_AdvGlowButtonClick() { PrintClick(); }
  void SizeModeChanged();
  void OrientationChanged();
  void LoadStripPicture(int index);
  QPrinter* Printer() const;
  void ResetPrinter();
  void FormActivate() override;

protected:
  void FormClosing() override;

private:
  void buildControls();
  void buildSettings();
  printlayout::poster::TMargins margins(bool printing) const;
  QSizeF specified() const;
  // Draws one page: for the poster page `tile`, for thumbnails page `sheet`.
  void drawPage(QPainter& p, double pxPerMm, QPointF originMm, int tile, int sheet, bool printing);
  TIEBitmap gammaCopy(const TIEBitmap& b) const;
  void setPicture(const TIEBitmap& b);
  bool settingBar_ = false;
};

extern TPosterPrint_Form* PosterPrint_Form;
