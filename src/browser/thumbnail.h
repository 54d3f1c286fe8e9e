#pragma once
// The picture browser: the user picks a folder, searches it (optionally with
// its subfolders) for files of chosen types, sees the hits as thumbnails,
// selects some and opens them in the editor or hands them to a batch tool or
// another window. One instance lives from the start to the end of the
// program; the main window shows it modally, others read its members.
//
// Its selection list Memo2 is the hand-over: the full path of every selected
// file, one a line, in display order. It doubles as the record of what the
// main window works on: one line is the file of the document just opened;
// two or more lines are a picture list.
//
// The class is split over files by concern: thumbnail.cpp (window, controls,
// settings), thumbnail_search.cpp (search, listing, folders, stop and keys),
// thumbnail_selection.cpp (selection, delete, display options, batch buttons).
#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

#include "browser/BrowserBatch.h"
#include "browser/Copy_Unit.h"
#include "browser/Exif_Unit.h"
#include "browser/GM_Unit.h"
#include "browser/Iptc_Unit.h"
#include "browser/SearchFilter.h"
#include "browser/SelectionList.h"
#include "forms/DialogForm.h"
#include "imagepack/io/TImageEnIO.h"
#include "platform/Icons.h"
#include "vcl/Controls.h"
#include "vcl/Timers.h"

class QFileSystemModel;
class QListWidget;
class QMainWindow;
class QDockWidget;
class QDateEdit;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QTreeView;
class QToolBar;
class TImageEnFolderMView;
namespace vcl { class TIniFile; }

// Stop request of every long loop of the browser (and of the video
// creator's clean-up loop): set by the stop buttons, ESC, a double click on
// the folder tree; cleared when a search or a batch tool starts.
extern bool BrowserStop;

// What the browser reaches of the main window. Every member may be empty
// (a browser made on its own, in tests): it then does nothing.
struct TBrowserTarget {
  std::function<void(const QString&)> SetLoadFileName;  // the picture the next open opens
  std::function<void(int)> SetAktpic;                   // the page-list picture to open next
  std::function<bool()> German;                         // German texts are shown
  std::function<bool()> PluginButtonEnabled;            // the main window's plug-in button
  std::function<void(const QString&)> SetHelpTopic;     // the main window's help topic
  std::function<void()> Help;                           // the main window's context help (F1)
  std::function<bool()> ToolbarLayoutLoaded;
  std::function<void()> SaveToolbarLayout;              // the main window's tool-bar layout, with the browser's docks
  // The date range's texts (dd.MM.yyyy hh:mm:ss) the main window keeps in its settings.
  std::function<void(const QString& from, const QString& to)> SetDateRangeTexts;
  // The program-wide "only pictures with EXIF data" flag ([Thumbnail] Exif).
  std::function<bool()> ExifOnly;
  std::function<void(bool)> SetExifOnly;
  // Opens a window of the main window's dialog dispatcher ("Avicreator_Form").
  std::function<void(const QString& key)> ShowForm;
  // Shows the video converter over the browser; its modal result.
  std::function<int()> ShowConverter;
  // The slide show over the selection list; true when files were deleted in it.
  std::function<bool(QStringList& list)> SlideShow;
  // What the EXIF window reaches of the main window (language, page counter, print).
  std::function<TExifTarget()> ExifWindow;
  std::function<TIptcTarget()> IptcWindow;
  std::function<TGMTarget()> GMWindow;
  // The PDF options dialog for this target file; false after Cancel.
  std::function<bool(const QString& file, ieio::TPdfSettings& settings)> PdfOptions;
  // The copyright stamp over the selection list, and its scrambled copies.
  std::function<void()> TextStamp;
  std::function<void()> Scramble;
  // The banner editor on the selection list's pictures.
  std::function<void(const QStringList& files)> Banner;
  // The collage window placing the selection list's pictures.
  std::function<void()> Collage;
  // The print window on the selection: file is line 0, the picture shown first.
  std::function<void(const QString& file)> Print;
  // The poster and thumbnail-sheet window on the browser's pictures.
  std::function<void()> PosterPrint;
  // The video creator filled with every frame or page of the files.
  std::function<void(const QStringList& files)> VideoCreator;
  // The main window's plug-in batch over the selection list (its timer).
  std::function<void()> PluginBatch;
  // The print preview of the files as thumbnail sheets, 2 x 2 a page.
  std::function<void(const QStringList& files)> ThumbnailPreview;
  // The save dialog of the multi-page TIFF export with its TIFF options,
  // showing the first picture; false after Cancel.
  std::function<bool(QString& file, TIOParams& params, const TIEBitmap& first)> TiffSaveDialog;
  // The main window's tool-bar icon set, which the tool bar takes on every activation.
  std::function<platform::TIconSet()> IconSet;
};

class TThumbnail_form : public TDialogForm {
  Q_OBJECT
public:
  explicit TThumbnail_form(QWidget* parent = nullptr);
  ~TThumbnail_form() override;

  TBrowserTarget Target;

  // ---- members other windows read or set ----
  SelectionList* Memo2;                      // the selection list
  TImageEnFolderMView* IEFolderMView1;       // the thumbnail grid
  QListWidget* Img_ListBox;                  // the list of list mode
  vcl::TCheckBox* LastCheck_CheckBox;        // "letzter Check"
  vcl::TAdvGlowButton *Go_AdvGlowButton, *GoAdvGlowButton;
  QDateEdit *Ab_Date, *Bis_Date;             // date range of the search filter ("Bilder vom" ... "bis")
  vcl::TLabel *Select_Label, *ImgCount, *Error_label, *DirLabel, *ShowPath, *FileSizeGes;
  TImageEnIO ImageEnIO1;                     // reads a file's parameters without its pixels
  struct TSaveDialog { QString FileName; } SaveDialog1;
  bool tncollage = false;
  QString CreateDateS;
  bool StopFlag = false;  // set by the update and reinstall commands
  // The picture the next open opens: the one clicked last, or line 0 of the
  // list when the user works with all selected pictures.
  QString LoadFileName;
  int aktpic = 0;

  // ---- state kept for the life of the program ----
  QString CurrentFolder;
  int LastPicIndex = -1;
  int FocusIndex = 0;
  bool ThumbsLoading = false;
  bool DateRepairRunning = false;
  bool SortRestorePending = false;
  int SavedSortIndex = 4;
  int SortIndex() const;        // the sort chosen (0..6) in Sort_AdvRadioGroup
  void SetSortIndex(int i);     // sets the sort group without running the sort
  long long TotalSizeKB = 0;
  QStringList SearchTerms;
  QString SeasonMonths;
  QString UserCommentText;
  QString PdfTargetName, SmallCopyFolder, CsvFolder;
  bool FolderTextGuard = false;

  // ---- published operations ----
  bool RW_Ini(bool read_ini) { return TDialogForm::RW_Ini(read_ini); }
  void Button_on(bool on);
  void memo2clear();
  void sel_all(QObject* Sender);
  void SetImgView(QObject* Sender);
  // Lists folder + "/" + type text into the view (returns at once; the
  // listing goes on in the background and ends in listingDone).
  void GetAllFiles(const QString& Mask);
  // The search of either search button (Sender: the button; the main
  // window, a timer or a batch tool pass themselves or null).
  void Search(QObject* Sender);
  bool Searching() const;  // a listing is still running
  void Stop();             // the stop buttons
  void DeleteSelected();   // the delete button and menu item
  // The DICOM button: renames the extension-less DICOM files of the folder
  // to name.DIC after one question naming their count; a taken name is
  // skipped and reported; then a new search.
  void DicomRename();
  // The extension-less files of CurrentFolder that hold a DICOM picture.
  QStringList DicomCandidates();
  // Its dock panels in the tool-bar layout file ([TN_Top], [TN_left],
  // [TN_Bottom]); the other windows' sections stay as they are.
  void SaveDockLayout();
  void LoadDockLayout();
  static QString DockLayoutFile();
  bool picsel() const { return picsel_; }
  // Duplicate check: reduces the view to the pictures whose name (without
  // case), size in KB and picture size match another listed picture.
  void check_Clone();
  // The file list: every listed picture with dates, size and format, saved as CSV.
  void Excel_AdvGlowButtonClick();
  void Clone_AdvGlowButtonClick();
  bool DupCheckMode = false;

  // ---- controls ----
  QMainWindow* Dock_Area;  // holds the three dock panels around the grid
  QDockWidget *Top_AdvDockPanel, *Left_AdvDockPanel, *Bottom_AdvDockPanel;
  QToolBar* Top_Toolbar;
  vcl::TAdvGlowButton *StopAdvGlowButton, *Stop_AdvGlowButton, *Back_AdvGlowButton, *AdvGlowButton1,
      *Refresh_AdvGlowButton, *Selall_AdvGlowButton, *Eraseall_AdvGlowButton, *Style_AdvGlowButton,
      *Help_AdvGlowButton, *Sel_AdvGlowButtonx, *BildDirectory_Button, *BildDirectory_Button1;
  vcl::TAdvGlowButton* Dicom_ToolBarButton = nullptr;  // made by the batch-button table
  vcl::TEdit *BildDirectory_AdvEditBtn, *BildDirectory_AdvEditBtn1, *Search_Edit;
  vcl::TCheckBox *With_Subdirs, *subdirs1, *ShowFolders_AdvOfficeCheckBox, *Anz_RightAdvOfficeCheckBox,
      *Listview_AdvOfficeCheckBox, *DateiNamen_AdvOfficeCheckBox, *TNHint_AdvOfficeCheckBox,
      *Quick_AdvOfficeCheckBox;
  vcl::TComboBox *Type_AdvComboBox, *Type_AdvComboBox1, *TopTxt_AdvComboBox, *Infotxt_AdvComboBox,
      *Bottomtxt_AdvComboBox;
  vcl::TAdvSpinEdit *TN_Size_AdvSpinEdit, *SelBorderWidth_AdvSpinEdit;
  vcl::TColorSelector* Colorbox_AdvColorSelector;
  vcl::TProgressBar* ProgressBar1;
  QWidget *Search_Panel, *Panel4;
  QTreeView* IEFolderTree1;
  QFileSystemModel* FolderModel;
  QStackedWidget* View_Stack;
  QMenu *MyPopupMenu, *Style_PopupMenu;
  QList<QAction*> StyleItems;  // "Kachel", "Banner", "Liste", "Dateinamen"
  vcl::TTimer* DblClick_Timer;  // 250 ms: the folder tree's double click starts a search
  // The batch and hand-over buttons, one row each: what Button_on does to
  // the button, and what a click runs.
  enum class TEnable {
    WithList,            // enabled exactly while the selection list holds files
    WithListAndPlugin,   // ... and the main window's plug-in button is enabled
    Never,               // Button_on only ever disables it
    Always,              // works on the folder, not on the selection
  };
  struct TBatchButton {
    const char* name;
    vcl::TAdvGlowButton* button;
    std::function<void()> run;  // null: the tool is not built yet, the button stays disabled
    TEnable enable = TEnable::WithList;
  };
  std::vector<TBatchButton> BatchButtons;
  vcl::TAdvGlowButton* BatchButton(const QString& name) const;
  // The tool bar's buttons (and their twins on the search panel) show their pictures of the set.
  void ApplyToolBarIcons(const platform::TIconSet& set);

  // ---- search filters, sort, duplicate check and file list ----
  vcl::TAdvGlowButton *FilterRefresh_AdvGlowButton, *UserComment_AdvGlowButton, *Clone_AdvGlowButton,
      *Excel_AdvGlowButton;
  vcl::TCheckBox *Icon_AdvOfficeCheckBox, *Exif_AdvOfficeCheckBox, *NoExif_AdvOfficeCheckBox, *vonbis_checkbox,
      *Fruehjahr_CheckBox, *Sommer_CheckBox, *Herbst_CheckBox, *Winter_CheckBox, *SortAscending_AdvOfficeCheckBox,
      *Add_AdvOfficeCheckBox, *CrDateKorr_AdvOfficeCheckBox;
  vcl::TLabel *UserComment_Text, *Label1;
  vcl::TRadioGroup* Sort_AdvRadioGroup;
  vcl::TTimer* Sort_Timer;  // 500 ms: the duplicate check waits for the thumbnails
  // The duplicate grid (never shown) and the file-list grid (shown while it is saved).
  QStandardItemModel *CloneGrid = nullptr, *FileListGrid = nullptr;
  QTableView *ADVStringGrid1 = nullptr, *AdvStringGrid2 = nullptr;
  bool FileListAscending = true;  // the file list's next header click sorts ascending
  // The add filter of the search panel as it stands.
  browser::TAddFilter AddFilter() const;

  // ---- handlers (the Part's names) ----
  void Type_AdvComboBoxChange(vcl::TComboBox* from);
  void IEFolderTree1Change();
  void IEFolderTree1Click();
  void IEFolderTree1DblClick();
  void Back_AdvGlowButtonClick();
  void BildDirectory_AdvEditBtnClick(vcl::TEdit* edit);
  void subdirs1Click();
  void With_SubdirsClick();
  void ShowFolders_AdvOfficeCheckBoxClick();
  void Style_MenuClick(int item);
  void TextKindChange();
  void TN_Size_AdvSpinEditChange();
  void TN_Size_AdvSpinEditKeyUp();
  void SelectionFrameChange();
  void Listview_AdvOfficeCheckBoxClick();
  void Img_ListBoxMouseUp();
  void Help_AdvGlowButtonClick();
  void WorkAll_AdvGlowButtonClick();
  // "Videos konvertieren": only when every selected file is a video; a new
  // search after the converter's OK.
  void Convert_AdvGlowButtonClick();
  // "Umbenennen": the rename dialog, then every selected file renamed.
  void Rename1Click();
  // "Kopieren" / "Verschieben" with the target window, "Kopieren sofort"
  // (showWindow false) into the last target.
  void CopyFiles(TCopyForm::TOperation operation, bool showWindow);
  // "Rotieren": the direction dialog, then every selected picture turned.
  void Rotate1Click();
  // "Verkleinern": the resize dialog in its batch use, then a smaller copy
  // ("_s") of every selected picture in the chosen folder.
  void Savesmall1Click();
  // The batch runner on the browser's progress bar, its buttons disabled while it runs.
  browser::TBrowserBatch Batch();
  // "Exif": the EXIF window over the selection list (nothing with an empty list).
  void Exif_AdvGlowButtonClick();
  // "IPTC": the IPTC window over the selection list.
  void Iptc_AdvGlowButtonClick();
  // "GPS": the GPS map over the selection list.
  void GPS_AdvGlowButtonClick();
  // The exports of the selection list: one PDF file, one multi-page TIFF file.
  void PDF_AdvGlowButtonClick();
  void TIFF_AdvGlowButtonClick();
  // "Drucken": the print window on the selection ("Es wurden keine Bilder
  // selektiert !" with an empty list).
  void Print_AdvGlowButtonClick();
  // The video creator filled with every frame of the selected files.
  void AVI_AdvGlowButtonClick();
  // The selection as thumbnail sheets in the print preview.
  void Sel_AdvGlowButtonxClick();
  // The EXIF date tools: the shift dialog, the repair (with the report file
  // Exif_Dates.txt when report is set: the right button), and the set-date dialog.
  void ExifDateShiftClick();
  // The selected files, or none after telling the user that none are selected.
  QStringList SelectedOrTell() const;
  void DateRepairClick(bool report);
  void SetDateClick();

  // The view's reports.
  void IEFolderMView1SelectionChanged();
  void IEFolderMView1ImageSelect(int index);
  void IEFolderMView1ImageDeselect(int index);
  void IEFolderMView1Click(int index);
  void IEFolderMView1DblClick(int index);
  void IEFolderMView1Progress(int percent);
  void IEFolderMView1AllDisplayed();

  // The sort of the listed pictures; the browser's own sort runs it after a
  // search when the chosen one differs from the listing's.
  void Sort_AdvRadioGroupClick(QObject* Sender);
  void Exif_AdvOfficeCheckBoxClick();
  void NoExif_AdvOfficeCheckBoxClick();
  void UserComment_AdvGlowButtonClick();
  void SeasonClick();
  void vonbis_checkboxClick();
  void Ab_DateChange();
  void Bis_DateChange();
  void FilterRefresh_AdvGlowButtonClick();
  void SortAscending_AdvOfficeCheckBoxClick();
  void Sort_TimerTimer();
  void AdvStringGrid2ClickCell(int row, int col);

  int StyleIndex() const { return styleIndex_; }  // 0..3 of the style menu
  // Every path of the search's hits, in display order (what list mode lists).
  QStringList ListedFiles() const;

protected:
  void FormActivate() override;
  void FormClosing() override;
  void reject() override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void buildControls();
  void buildDocks();
  void buildBatchButtons(QToolBar* bar);
  void buildContextMenu();
  void buildFilterControls(QWidget* panel, class QVBoxLayout* form);
  void wireFilterControls();
  void countListed(int listed);
  void mergeRemembered();
  void fillCloneGrid();
  std::vector<QStringList> gridRows(const QStandardItemModel* grid) const;
  void resetGrids();
  bool restoreSort();
  void buildSettings();
  void applyReadSettings();
  void firstShow();
  void listingDone(bool stopped);
  void renameDicom(const QStringList& files);
  void afterSearch(bool stopped);
  void setFolderTexts(bool both);
  void setTreeFolder(const QString& folder);
  void enableSearch(bool on);
  void resetCursors();
  void showProgress(int percent);
  void fillSelectionFromView();
  void selectRemembered(bool enableButtons);
  QString folderOfTree() const;
  bool isRoot(const QString& folder) const;
  bool germanTexts() const;
  QString typeText() const;

  bool picsel_ = false;
  QStringList remembered_;  // "+ new Check": the pictures of the last result, merged when loading completes
  int counted_ = 0;         // listed entries already in TotalSizeKB
  bool firstShowDone_ = false;
  bool searchFromButton_ = false;
  bool closing_ = false;   // the close box: Esc-like stop first does not apply
  bool building_ = true;   // creation has not finished
  int styleIndex_ = 0;
  int searchIndexSetting_ = 0;
  QString searchTextSetting_, styleCaption_;
  QSize normalSize_;
  QPoint normalPos_;
};

extern TThumbnail_form* Thumbnail_form;
