#pragma once
// "Exif_Form": the EXIF block of one picture of the browser's selection list
// at a time, as a two-column grid, and its editor. The user steps through
// the list, writes the user fields (copyright, software, description,
// comment, capture date) into the block, clears them, gives a picture
// without EXIF the template block (MVExifData.dat), deletes the block, and
// writes the result into the file: for the picture shown or, with "Action
// für alle Bilder", for every picture of the list. A second tab chooses the
// lines the grid shows. Changes live in memory until a save or a batch
// command writes them; every write keeps the compressed picture data.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "browser/BrowserBatch.h"
#include "forms/DialogForm.h"
#include "imagepack/io/TImageEnIO.h"

class QDateEdit;
class QListWidget;
class QTableWidget;
class QTimeEdit;
class TImageEnView;
class TExif_MarkerNote_Form;

// What the window reaches of the program around it; every member may be empty.
struct TExifTarget {
  std::function<QStringList()> Selection;        // the browser's selection list
  std::function<int()> PageCount;                // the main window's page counter
  std::function<void(QWidget*)> Language;        // language and visual style
  std::function<void(const TIEBitmap&)> Print;   // the print preview with this picture, modally
  std::function<browser::TBrowserBatch()> Batch; // the browser's batch runner
};

class TExif_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TExif_Form(QWidget* owner = nullptr);
  ~TExif_Form() override;

  TExifTarget Target;
  bool tnexif = false;  // steps through the selection list
  int iz = -1;          // index of the shown entry (activation sets it)

  // ---- state kept for the life of the program ----
  static QString ExifFileName;
  static bool ExifSaved;
  bool PendingExifReset = false, PendingExifPresent = false;
  bool KeepUserEdits = false;

  // ---- controls ----
  TImageEnView* ImageEnView1;
  TImageEnIO ImageEnIO1;  // the parameters of the shown picture (its pixels are the view's)
  QStringList Memo;       // the lines of GetEXIFInfo
  QTableWidget* Grid;
  QListWidget *ListBox1, *ListBox2;
  vcl::TAdvGlowButton *Next_Button, *Print_Button, *Exifadd_Button, *NoExif_Button, *ToolButton12, *Insert_ToolButton,
      *Delete_ToolButton, *Back_Button, *Left_Button, *Right_Button, *MarkerNote_Button, *Button3;
  vcl::TCheckBox *SaveAll_AdvOfficeCheckBox, *Insert_CheckBox, *Delete_CheckBox, *Digitized_CheckBox, *Info_CheckBox;
  vcl::TEdit *Number_Edit, *CopyrightEdit, *SoftwareEdit, *ImageDescriptionEdit, *UserCommentEdit;
  QDateEdit* DatePicker;
  QTimeEdit* DateTimePicker1;
  vcl::TPageControl* PageControl1;
  TExif_MarkerNote_Form* MarkerNoteForm;

  // ---- operations (the tool bar's and the lists') ----
  void Next_ButtonClick();
  void Back_ButtonClick();
  void Refresh();
  void GetEXIFInfo();
  void Insert_ToolButtonClick(bool fromButton = true);
  void Delete_ToolButtonClick(bool fromButton = true);
  void NoExif_ButtonClick();
  void Exifadd_ButtonClick();
  void ToolButton12Click();
  void PrintButtonClick();
  void MoveLeftClick();   // ListBox2 -> ListBox1
  void MoveRightClick();  // ListBox1 -> ListBox2
  void MarkerNote_ButtonClick();
  // The date dialog's per-file save: the capture date of fileName's EXIF
  // block := when, in place. False with why set when it could not be
  // written (why empty: the file has no EXIF block).
  static bool SaveButtonClick(const QString& fileName, const QDateTime& when, QString* why);

  // The capture date the user chose in the pickers (written only once chosen).
  bool DateChosen() const { return dateChosen_; }
  QDateTime ChosenDateTime() const;
  // The template picture: the program folder's copy, else the shipped one.
  static QString TemplateFile();
  bool BatchRunning() const { return running_; }

protected:
  void FormActivate() override;
  void FormClosing() override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void step(bool forward);
  void showEntry(bool previous);
  void showNoPicture(const QString& text);
  void fillGrid();
  void syncDatePickers();
  bool confirm(const char* text);
  // Runs one command over every entry of the selection list; failures are told at the end.
  void runBatch(const std::function<browser::TBatchStep(const QString& file)>& step);
  void rereadShown();
  void moveItems(QListWidget* from, QListWidget* to);
  QStringList selection() const;

  QString infoFile_;  // the file whose lines GetEXIFInfo builds
  bool dateChosen_ = false;
  bool running_ = false;
};
