#pragma once
// "Druck Vorschau": the print window. One long-lived instance, Print_form,
// shown modally by its callers and hidden again. It keeps the printer's
// metrics in public fields (other windows read and write them), lays out the
// preview sheet, pages through the browser's selection (or shows the current
// document), and prints through QPrinter. The printer comes from a small seam
// the run's one printer (CurrentPrinter, PrintSetup.h): the system's default
// printer, a PDF printer in tests, or none, which leaves the metrics 0 and
// the print button disabled.
//
// Callers put the picture into ImageEnView3 and call vcl::ShowModal; the
// window replaces it by the picture of its own mode on opening (the
// browser's selection at NormalIndex, else the current document).
#include <QPrinter>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "forms/DialogForm.h"
#include "layers/NewPicture_Unit.h"
#include "print/PrintLayout.h"

class TImageEnView;
class QPainter;

namespace printwin {
// The sheet geometry of the preview in a panel (pixels), for a sheet of
// width x height millimetres: a wide sheet fills the width less 20, a tall
// one the height less 20; centred the other way.
struct TSheetGeometry {
  int left = 0, top = 0, width = 0, height = 0;
  double scaleX = 0, scaleY = 0;  // preview pixels per sheet millimetre
};
TSheetGeometry SheetGeometry(double sheetWidthMM, double sheetHeightMM, QSize panel, int panelLeft);

// The photo size buttons by PhotoSizeIndex: the button a stored RB_Cecked
// value checks, -1 for none.
QStringList PhotoSizeCaptions();
int PhotoSizeButton(int photoSizeIndex);
}  // namespace printwin

// What the window asks of the program around it.
struct TPrintTarget {
  std::function<bool()> BrowserVisible;
  std::function<QStringList()> Selection;               // the browser's selection list
  std::function<bool(TIEBitmap& picture)> CurrentPicture;  // the current document's; false without one
  // The main window's h_p / q_p as the orientation sets them.
  std::function<void(bool portrait, bool landscape)> Orientation;
  // The new-picture dialog's width and height fields get the sheet in printer pixels.
  std::function<void(int width, int height)> SheetPixels;
  std::function<void()> SaveToolBars;
  std::function<void(const QString& topic)> Help;
};

class TPrint_form : public TDialogForm, public TPrinterMetrics {
  Q_OBJECT
public:
  explicit TPrint_form(QWidget* parent = nullptr);
  ~TPrint_form() override;

  // ---- the metrics (DPI, PpMMx and PpMMy come from TPrinterMetrics) ----
  int DPIy = 0;
  float druckbreite = 0, druckhoehe = 0;  // printable size, mm
  float blattbreite = 0, blatthoehe = 0;  // sheet size, mm
  float MMproPixelY = 0, MMproPixelX = 0;
  float minLRand = 0, minORand = 0;       // printable offsets, mm
  QSize PhysicalSize;                     // the sheet in printer pixels
  double PreviewScaleX = 0, PreviewScaleY = 0;
  int ZoomPos = 1001;
  bool StopRequest = false;
  int PicsPerSheet = 4, PicIndex = 0, SheetStart = 0, NormalIndex = 0;
  int PhotoSizeIndex = 1;
  bool FirstPhotoUse = true;
  TPrintTarget Target;

  // ---- controls ----
  TImageEnView* ImageEnView3;  // hidden: the picture to print
  TImageEnView* ImageEnView1;  // the preview sheet
  QWidget* Panel2;             // 400 x 400, the preview sheet's panel
  QWidget* AdvToolBar1;        // the tool bar
  vcl::TAdvGlowButton *Print_AdvGlowButton, *Printersetup_AdvGlowButton, *Stop_AdvGlowButton;
  vcl::TAdvSpinEdit* anz_bilder;
  vcl::TEdit* Blatt_nr;
  vcl::TAdvGlowButton *Back_AdvGlowButton, *Next_AdvGlowButton;
  vcl::TCheckBox* allPages_AdvToolBarButton;
  vcl::TPageControl* AdvPageControl;
  vcl::TCheckBox* Foto_AdvOfficeCheckBox;
  vcl::TRadioButton *PortraitButton_AdvOfficeRadioButton, *LandscapeButton_AdvOfficeRadioButton;
  vcl::TLabel *Druckername, *FotoDruckername, *Label10, *PageSizeLabel, *PrintSizeLabel, *Status_Label;
  // ---- "Normal Print" ----
  vcl::TCheckBox *Fit_AdvOfficeCheckBox, *CenterTop_AdvOfficeCheckBox, *Center_AdvOfficeCheckBox;
  vcl::TAdvTrackBar* Zoom_AdvTrackBar;  // ZoomPos, thousandths of a mm a picture pixel
  vcl::TAdvFloatSpinEdit *LRandbreite_AdvSpinEdit, *ORandbreite_AdvSpinEdit;
  vcl::TAdvFloatSpinEdit *Rrandbreite_AdvSpinEdit, *Urandbreite_AdvSpinEdit;  // computed, shown only
  vcl::TAdvSpinEdit* SoftBorder_AdvSpinEdit1;
  vcl::TColorSelector* Softbordercolor_AdvColorSelector1;
  vcl::TLabel *ImageSizeLabel, *PPI_Label, *CutLabel;
  // ---- "Photo Print" ----
  std::vector<vcl::TRadioButton*> Size_Buttons;  // by printwin::PhotoSizeCaptions() (= printlayout::TPhotoSize)
  vcl::TAdvSpinEdit *Width_AdvSpinEdit, *Height_AdvSpinEdit;  // Variabel, cm
  vcl::TCheckBox *left_AdvOfficeCheckBox, *right_AdvOfficeCheckBox, *Date_AdvOfficeCheckBox;
  vcl::TAdvSpinEdit* SoftBorder_AdvSpinEdit;
  vcl::TColorSelector *Softbordercolor_AdvColorSelector, *datecolor_AdvColorSelector;
  vcl::TLabel* Label5;

  // ---- operations ----
  // Reads the metrics of the current printer and page (0 without a printer).
  void GetPrinterParam();
  // Lays out the preview sheet and its labels.
  void blattanpassen();
  // The tool bar's place in the tool-bar layout file, section [Pr_Top].
  void SaveDockLayout();
  void LoadDockLayout();
  static QString DockLayoutFile();
  void set_AnzeigeStart();
  void OrientationClick(bool landscape);
  void PrintersetupButtonClick();
  // The print run: the page shown, or with "alle Seiten drucken" every
  // picture of the selection from the one shown on, one page each.
  void PrintButtonClick();
  void Stop_AdvGlowButtonClick();
  void NextClick();
  void BackClick();
  void Blatt_nrChange();
  // Rebuilds the preview of the current mode.
  void Foto_AdvOfficeCheckBoxClick();
  // The normal print's preview: fit loop, placement, margins, labels.
  void ZoomClick();
  // Draws the page(s) of the current mode onto the printer.
  void printnow(QPainter& painter);
  // The photo size chosen (4 x max when none is).
  printlayout::TPhotoSize ChosenSize() const;
  void SizeClick(int button);
  // The page as the layouts need it.
  printlayout::TPage Page() const;
  printlayout::TNormalLayout NormalLayout;  // of the last ZoomClick
  bool Printing() const { return printing_; }
  QPrinter* Printer() const;
  // Takes the printer from the seam again (after the factory changed).
  void ResetPrinter();
  // The selection list the window pages through (empty with the browser
  // hidden, or while a window's picture is printed).
  QStringList PageList() const;
  // A picture a caller hands over for one showing (an image of a window): it
  // is printed in place of the selection or the document, without the photo print.
  TIEBitmap WindowPicture;

  void FormActivate() override;

protected:
  void FormClosing() override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  // The window is built bar by bar and page by page, then wired.
  void buildControls();
  void buildToolBar();
  void buildPages();
  void buildNormalPage(QWidget* normal);
  void buildPhotoPage(QWidget* photo);
  void buildPreviewSheet();
  void wireControls();
  void buildSettings();
  bool loadPageNormal();     // the picture of the current page into ImageEnView3
  void drawPreview();        // the current mode's preview
  void prepareNormal();
  void buildPhotoPreview();
  void buildOverviewPreview();
  // The picture of a photo cell: from the list (or the current document),
  // squeezed, turned and fitted; its EXIF date. False when it cannot be read.
  bool photoPicture(const QString& file, TIEBitmap& picture, QString* date, bool preview);
  void drawPhotoCell(QPainter& p, const TIEBitmap& picture, const QRect& rect, const QPoint& datePos,
                     const QString& date, int pointSize);
  bool printPhotoSheets(QPainter& painter);
  bool printOverviewSheets(QPainter& painter);
  void softBorder(TIEBitmap& picture, int width) const;
  void centreBoxToggled(vcl::TCheckBox* box, vcl::TCheckBox* other, bool on);
  void applyOrientation();   // the radio buttons onto the printer
  bool askAbort();
  void updatePrintButton();
  void setStatus(const QString& text);
  QString printFailure_;  // a picture that could not be read ends the run
  bool printing_ = false, aborted_ = false;
  bool activated_ = false;  // the first activation of a showing ran
};

extern TPrint_form* Print_form;
