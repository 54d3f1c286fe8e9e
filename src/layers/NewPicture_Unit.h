#pragma once
// The new-picture dialog: the size of a new empty picture (a preset, a paper
// format at a resolution, or typed pixels), and the colours and background
// style its document view shows around the picture.
//
// The arithmetic lives in plain functions below (namespace newpicture) so it
// can be checked without a window; the dialog only wires controls to them.
#include <QSize>
#include <QString>
#include <array>
#include <functional>

#include "forms/DialogForm.h"
#include "imagepack/TIEBitmap.h"
#include "layers/ViewBackground.h"
#include "vcl/Controls.h"

namespace newpicture {

struct TSizePreset {
  const char* caption;
  int width, height;  // 0 x 0 for the typed size
};
constexpr int SizePresetCount = 16;
extern const std::array<TSizePreset, SizePresetCount> SizePresets;

// Paper formats by their portrait size in millimetres.
struct TPaperFormat {
  const char* caption;
  int widthMM, heightMM;  // portrait
};
constexpr int PaperFormatCount = 4;
extern const std::array<TPaperFormat, PaperFormatCount> PaperFormats;

extern const std::array<const char*, layers::BackgroundStyleCount> BackgroundStyleCaptions;

// 25.4 mm per inch; both round to the nearest integer, ties to even.
int MMToPixels(int mm, int dpi);
int PixelsToMM(int pixels, int dpi);

// Paper size in millimetres (width x height) in the orientation asked for.
QSize PaperMM(int format, bool portrait);
// Paper size in pixels at dpi.
QSize PaperPixels(int format, bool portrait, int dpi);
// size turned so that its height is the longer side (portrait) or the shorter.
QSize Oriented(QSize size, bool portrait);

// Memory of a 24-bit picture in megabytes, three decimals, "MB" without a space.
QString MemoryEstimate(int width, int height);

// The default printer's horizontal resolution in dots per inch; 200 when
// there is no printer.
int DefaultPrinterDpi();

// The example picture: yellow, with the word "Beispiel" at (10, 35).
TIEBitmap MakeExamplePicture(int width, int height);

}  // namespace newpicture

// Values the dialog shares with the main window, which keeps and saves them.
struct TNewImageShared {
  vcl::TColor New_image_color = 0xFFFFFF;           // background colour
  vcl::TColor New_image_color2 = 0x000000;          // second background colour
  vcl::TColor new_image_Gradient_color = 0xFF0000;  // gradient end colour
  int new_image_BackStyle = iebsChessboard; // background style index
  int new_sizefilterindex = 8;                      // size list index
};

// Printer metrics the print window keeps (0 while none are known).
struct TPrinterMetrics {
  float PpMMx = 0;  // printer pixels per millimetre, horizontal
  float PpMMy = 0;  // and vertical
  int DPI = 0;
};

// The example view: a small picture over the chosen background.
class TNewImageExampleView : public QWidget {
  Q_OBJECT
public:
  explicit TNewImageExampleView(QWidget* parent = nullptr);
  const layers::TViewBackground& Back() const { return back_; }
  void SetBack(const layers::TViewBackground& b);
  vcl::TColor Background() const { return back_.Background; }
  vcl::TColor BackgroundColor2() const { return back_.BackgroundColor2; }
  vcl::TColor GradientEndColor() const { return back_.GradientEndColor; }
  TIEBackgroundStyle BackgroundStyle() const { return back_.Style; }
  const TIEBitmap& Bitmap() const { return picture_; }
  void SetBitmap(const TIEBitmap& b);
  // What the view shows at its current size: background with the picture centred.
  TIEBitmap Rendered() const;
  QRect PictureRect() const;

protected:
  void paintEvent(QPaintEvent* e) override;

private:
  layers::TViewBackground back_;
  TIEBitmap picture_;
};

// Its settings are the [New] section of Mervalo.ini; Enter is OK.
class TNew_Image_Form : public TDialogForm {
  Q_OBJECT
public:
  // main and print point at the main window's and the print window's values;
  // null gives the dialog values of its own.
  explicit TNew_Image_Form(TNewImageShared* main = nullptr, TPrinterMetrics* print = nullptr,
                           QWidget* parent = nullptr);
  ~TNew_Image_Form() override;

  vcl::TComboBox* Size_ComboBox;
  vcl::TRadioGroup* DruckerFormat;
  vcl::TCheckBox* HF_AdvOfficeCheckBox;
  vcl::TCheckBox* DPI_AdvOfficeCheckBox;
  vcl::TAdvSpinEdit* Width_AdvSpinEdit;
  vcl::TAdvSpinEdit* Height_AdvSpinEdit;
  vcl::TAdvSpinEdit* DPI_AdvSpinEdit;
  vcl::TLabel* hoehe;   // height in mm
  vcl::TLabel* breite;  // width in mm
  vcl::TEdit* Memory;
  vcl::TColorSelector* Backcolor_AdvColorSelector;
  vcl::TColorSelector* BackColor2_AdvColorSelector;
  vcl::TColorSelector* gradientcolor_AdvColorSelector1;
  vcl::TComboBox* Style_ComboBox;
  TNewImageExampleView* ImageEnView1;
  TNewImageShared* Main;
  TPrinterMetrics* Print;
  // The printer's horizontal resolution (dots per inch); replaceable for tests.
  std::function<int()> PrinterDpi = newpicture::DefaultPrinterDpi;

  // Every showing: the printer's resolution, the sizes and the main window's colours.
  void FormActivate() override;
  // The size list's choice goes to the main window.
  void OK_AdvGlowButtonClick() override;

private:
  void buildControls();
  void declareSettings();
  void sizeListChanged(int index);
  void paperChosen(bool fromGroup);
  void orientationClicked();
  void orient();
  void sizeTyped();
  void printerDpiClicked();
  void dpiChanged();
  void followDpi();
  void styleShown(int index);
  void styleChosen(int index);
  void backColorsChosen();
  void gradientColorChosen();

  void setSize(int w, int h);
  void setDpi(int dpi);
  void setMM(int widthMM, int heightMM);
  void setSizeListIndex(int index, const QString& itemZeroText = QString());
  void showMMOfPixels();
  void refreshMemory();
  void refreshExample();
  void refreshStyleIcons();
  void takePrinterDpi();
  int printerDpi();
  void setExampleShape();

  int widthMM_ = 150, heightMM_ = 100;
  int printerDpi_ = 0;     // the printer's resolution, asked once per showing
  bool updating_ = false;  // our own changes of the size and DPI fields
  TNewImageShared ownMain_;
  TPrinterMetrics ownPrint_;
};
