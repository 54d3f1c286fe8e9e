// The main window's page sets: the page strip at the bottom of the document
// area with its tool bar "Tiff". A set is the pages of a multi-page TIFF or
// PDF file, the pictures of a ZIP file, or the pictures chosen in the
// browser; one document shows the current one. Edited pages wait in
// lossless temporary PNG files until the set is saved as TIFF or PDF.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QToolBar>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/OpenDocument.h"
#include "app/PageSets.h"
#include "browser/thumbnail.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "mytools/StringTable.h"
#include "platform/Paths.h"
#include "print/PDF_Unit.h"
#include "vcl/AtomicFile.h"
#include "vcl/Dialogs.h"
#include "vcl/IniFiles.h"

namespace {

// Qt keeps override cursors on a stack, so the constructor's push needs exactly one pop. The
// destructor does it on early returns too, and the scope of the object sets how long the wait
// cursor stays.
struct TBusy {
  TBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusy() { QApplication::restoreOverrideCursor(); }
};

// The file choice of the browser, one line each. It is empty when the browser form or its memo
// does not exist, so callers need no null test of their own.
QStringList selectionLines() {
  return Thumbnail_form && Thumbnail_form->Memo2 ? Thumbnail_form->Memo2->Lines() : QStringList();
}

void tell(const QString& msg, vcl::TMsgDlgType type = vcl::TMsgDlgType::mtInformation) {
  vcl::MessageDlg(msg, type, vcl::mbOK);
}

bool askYes(const QString& msg) {
  return vcl::MessageDlg(msg, vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes;
}

// Runs a handler when the mouse moves over a control (the counters' hints).
class TMouseMoveHook : public QObject {
public:
  TMouseMoveHook(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}
  // The handler runs before the event goes on, so a hint set on ToolTip is in place when the tip
  // is shown. The base class returns false, which lets the control see the event as usual.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter || e->type() == QEvent::ToolTip) run_();
    return QObject::eventFilter(o, e);
  }

private:
  std::function<void()> run_;
};

// The picture a page keeps: the background as it is (colour under clear
// alpha too), or the visible layers composed.
TIEBitmap pageOf(TMDIChild* doc) {
  if (doc->LayerCount() == 1) return doc->Layers()[0].Bitmap();
  TIEBitmap pic;
  doc->Layers().Render(pic);
  return pic;
}

// Object names of the buttons that edit a set. setPageSetButtonsVisible compares them with the
// tool bar's widgets, so a renamed button must be renamed here as well or it is no longer
// switched.
const char* const kPageSetButtons[] = {"PDFTIF_Save_AdvGlowButton", "PDFAdd_AdvGlowButton", "PDFClear_AdvGlowButton",
                                       "PDFMoveNext_dvGlowButton",  "PDFMoveBack_AdvGlowButton", "SavePage_AdvGlowButton"};

}  // namespace

// ---- the strip and its tool bar -----------------------------------------------------------

void TForm1::buildPageStrip() {
  // The panel is a child of the MDI area and not part of a layout there, so its place comes from
  // FormResize and raise() in placeStripPanel. It stays hidden until a set is shown.
  TN_AdvPanel = new QWidget(MdiArea);
  TN_AdvPanel->setObjectName(QStringLiteral("TN_AdvPanel"));
  TN_AdvPanel->setFixedHeight(96);
  auto* box = new QHBoxLayout(TN_AdvPanel);
  box->setContentsMargins(0, 0, 0, 0);
  TN_ImageEnMView = new TImageEnMView(TN_AdvPanel);
  TN_ImageEnMView->setObjectName(QStringLiteral("TN_ImageEnMView"));
  TN_ImageEnMView->SetThumbSize(70, 60);
  TN_ImageEnMView->SetHorizontal(true);
  box->addWidget(TN_ImageEnMView);
  TN_ImageEnMView->OnImageSelect = [this](int idx) {
    // stripQuiet_ is set while the code itself moves the selection. Without this test, showing a
    // page would select its entry, and that would start showing the page again.
    if (!stripQuiet_) Guarded("TN_ImageEnMViewImageSelect", [this, idx] { TN_ImageEnMViewImageSelect(idx); });
  };
  TN_AdvPanel->hide();
}

// The counters and their hints; called once the tool bars exist.
void TForm1::ResetPageCounter() {
  aktpic = 0;
  PageSetCount = 0;
  PageSetIndex = 0;
  if (Pagecount) {
    Pagecount->SetValue(Pagecount->minimum());
    Pagecount->setEnabled(false);
  }
  if (Tiff_count) {
    Tiff_count->setMaximum(0);
    Tiff_count->SetValue(0);
    Tiff_count->setEnabled(false);
  }
  if (TN_ImageEnMView) TN_ImageEnMView->Clear();
  if (TN_AdvPanel) TN_AdvPanel->hide();
}

void TForm1::setPageSetButtonsVisible(bool visible) {
  if (!Tiff_AdvToolBar) return;
  // A widget in a tool bar shows through its action.
  for (QAction* a : Tiff_AdvToolBar->actions())
    if (QWidget* w = Tiff_AdvToolBar->widgetForAction(a))
      for (const char* n : kPageSetButtons)
        if (w->objectName() == QLatin1String(n)) a->setVisible(visible);
}

void TForm1::ShowTiff_AdvToolBar(bool PDF_Bt) {
  if (!Tiff_AdvToolBar) return;
  // The property marks that the hook is installed. This method runs for every set that is opened,
  // and without the mark each run would add another filter and run the hint handler once more per
  // mouse move.
  if (Pagecount && Pagecount->property("mvHooked").isNull()) {
    auto* hook = new TMouseMoveHook(this, [this] { PagecountMouseMove(); });
    for (QWidget* w : {static_cast<QWidget*>(Pagecount), static_cast<QWidget*>(Tiff_count)}) {
      if (!w) continue;
      // Without tracking, Qt sends move events only while a mouse button is held down.
      w->setMouseTracking(true);
      w->installEventFilter(hook);
    }
    Pagecount->setProperty("mvHooked", true);
  }
  setPageSetButtonsVisible(PDF_Bt);
  Tiff_AdvToolBar->setEnabled(true);
  Tiff_AdvToolBar->show();
  if (TN_AdvPanel) TN_AdvPanel->setEnabled(true);
}

void TForm1::HideTiff_AdvToolBar() {
  if (Tiff_AdvToolBar) Tiff_AdvToolBar->hide();
}

// PageStripShown is the one source for the button and the panel, so both are set from it. The
// panel is raised last, since document windows in the same area could cover it.
void TForm1::placeStripPanel() {
  if (!TN_AdvPanel) return;
  if (TN_onOff_AdvGlowButton) TN_onOff_AdvGlowButton->SetDown(PageStripShown);
  TN_AdvPanel->setVisible(PageStripShown);
  FormResize();
  TN_AdvPanel->raise();
}

// The button's new state is kept in PageStripShown even when there is nothing to show, so the next
// set that is placed follows it.
void TForm1::TN_onOff_AdvGlowButtonClick() {
  PageStripShown = TN_onOff_AdvGlowButton && TN_onOff_AdvGlowButton->Down();
  if (!TN_AdvPanel) return;
  // Only a set has a strip to show.
  TN_AdvPanel->setVisible(PageStripShown && TN_ImageEnMView && TN_ImageEnMView->ImageCount() > 0);
  FormResize();
}

void TForm1::PagecountMouseMove() {
  if (Pagecount) Pagecount->SetHint(pageset::CounterHint(german, int(selectionLines().size())));
}

// Selects an entry without the reaction a click would cause. An index outside the strip is
// ignored, which also covers an empty strip.
void TForm1::selectStripQuietly(int index) {
  if (!TN_ImageEnMView || index < 0 || index >= TN_ImageEnMView->ImageCount()) return;
  stripQuiet_ = true;
  TN_ImageEnMView->SetSelectedImage(index);
  TN_ImageEnMView->EnsureVisible(index);
  stripQuiet_ = false;
}

// For n = 3 the name is temp/pdftmp3.png under the program folder. writePageIntoStrip recognises
// its own files by "pdftmp" in the name, so the two must change together.
QString TForm1::TempPageFile(int n) const {
  return platform::ProgramFolder() + QStringLiteral("temp/pdftmp%1.png").arg(n);
}

// The active document if it shows a page set, otherwise null. tiffmultiload is set by FillPageSet
// and FillZipSet but not by FillPictureList, so the set commands do nothing for a plain picture
// list.
TMDIChild* TForm1::pageDocument() const {
  return ActiveChild && ActiveChild->tiffmultiload ? ActiveChild.data() : nullptr;
}

// ---- filling ---------------------------------------------------------------------------------

void TForm1::fillStrip(const std::vector<std::pair<QString, int>>& entries) {
  {
    TBusy busy;
    TN_ImageEnMView->Clear();
    // Entries name their file and page; thumbnails are read when they come into view.
    for (const auto& [file, page] : entries) {
      const int i = TN_ImageEnMView->AppendImage();
      TN_ImageEnMView->SetImageFileName(i, file, page);
      TN_ImageEnMView->SetImageBottomText(i, QFileInfo(file).fileName());
    }
  }
  // The first entry is selected without loading it. PageSetIndex counts from 0 and aktpic from 1;
  // from here on the two describe the same entry.
  selectStripQuietly(0);
  PageSetIndex = 0;
  aktpic = 1;
}

void TForm1::showCounters(int current, int count) {
  if (Pagecount) {
    Pagecount->setEnabled(true);
    Pagecount->SetValue(current);
  }
  if (Tiff_count) {
    Tiff_count->setEnabled(true);
    // The maximum is raised before the value is set, because a counter limited to the old maximum
    // could not take a larger count.
    Tiff_count->setMaximum(std::max(count, 0));
    Tiff_count->SetValue(count);
  }
}

// Makes the file named by LoadFileName the set of the document. For a file with fewer than two
// pages the user is asked first, and a No leaves the strip, the counters and the document as they
// were.
void TForm1::FillPageSet(TMDIChild* doc) {
  if (!doc || !TN_ImageEnMView) return;
  const QString file = LoadFileName;
  const int pages = PageCountOf(file);
  if (pages < 2 && !askYes(QStringLiteral("Die TIF/PDF-Datei besteht aus einem Bild !\rSoll die Bildanzahl auch erweitert werden ?")))
    return;
  if (PDFTIF_Save_AdvGlowButton)
    PDFTIF_Save_AdvGlowButton->SetCaption(pageset::IsPdfName(file) ? QStringLiteral("Save als PDF")
                                                                   : QStringLiteral("Save als TIF"));
  // Numbers for temporary pages start again with each set, so the first page edited in the new set
  // is written to pdftmp0.png.
  TempPageCounter = 0;
  std::vector<std::pair<QString, int>> entries;
  // One entry per page, all with the same file: three pages give (file, 0), (file, 1) and (file,
  // 2).
  for (int p = 0; p < pages; ++p) entries.emplace_back(file, p);
  fillStrip(entries);
  doc->SetCaption(doc->openfilename);
  ShowTiff_AdvToolBar(true);
  doc->pagepos = DocumentIOParams(doc).ImageIndex;
  showCounters(1, pages);
  // Read back from the counter, so showCounters has to run first.
  PageSetCount = Tiff_count ? Tiff_count->Value() : pages;
  if (PDFClear_AdvGlowButton) PDFClear_AdvGlowButton->setEnabled(PageSetCount > 1);
  doc->tiffmultiload = true;
  placeStripPanel();
}

// Like FillPageSet, but each entry is a file of its own with page 0. The buttons for editing a set
// are hidden, and the strip is switched on even if the user had turned it off.
void TForm1::FillZipSet(TMDIChild* doc, const QStringList& pictures) {
  if (!doc || !TN_ImageEnMView) return;
  TempPageCounter = 0;
  std::vector<std::pair<QString, int>> entries;
  for (const QString& p : pictures) entries.emplace_back(p, 0);
  // The caption names the picture shown, not the archive: Save as proposes a picture.
  fillStrip(entries);
  ShowTiff_AdvToolBar(false);
  doc->pagepos = DocumentIOParams(doc).ImageIndex;
  showCounters(1, int(pictures.size()));
  PageSetCount = int(pictures.size());
  doc->tiffmultiload = true;
  PageStripShown = true;
  placeStripPanel();
}

// Fills the strip from the browser's choice without marking a document as a page set. Moving
// through it therefore takes the second half of NextimageClick, which loads file after file.
void TForm1::FillPictureList(const QStringList& files) {
  if (!TN_ImageEnMView) return;
  std::vector<std::pair<QString, int>> entries;
  for (const QString& f : files) entries.emplace_back(f, 0);
  fillStrip(entries);
  showCounters(1, int(files.size()));
  if (StatusBar1) StatusBar1->SetPanelText(2, QStringLiteral("Image : %1 from %2").arg(aktpic).arg(files.size()));
}

// ---- moving between the pictures ------------------------------------------------------------

bool TForm1::showStripEntry(TMDIChild* doc, int index) {
  // Loads into a local picture first, so a file that cannot be read leaves the document's picture,
  // parameters and page position untouched. False is returned for that and for an index outside
  // the strip.
  if (!doc || !TN_ImageEnMView || index < 0 || index >= TN_ImageEnMView->ImageCount()) return false;
  const QString file = TN_ImageEnMView->ImageFileName(index);
  TIEBitmap pic;
  TImageEnIO io(&pic);
  bool ok;
  {
    TBusy busy;
    ok = io.LoadFromFile(file, TN_ImageEnMView->ImagePage(index));
  }
  if (!ok) {
    tell(file + QLatin1Char('\n') + io.LastError(), vcl::TMsgDlgType::mtError);
    return false;
  }
  doc->SetPicture(pic);
  TIOParams& params = DocumentIOParams(doc);
  params = io.Params();
  // The loaded parameters belong to the entry's file, which may be a temporary PNG or an added
  // picture. The document keeps its own file name, since saving the set proposes a name from it.
  params.FileName = doc->openfilename;
  doc->pagepos = TN_ImageEnMView->ImagePage(index);
  selectStripQuietly(index);
  doc->ImageEnVect->Update();
  return true;
}

void TForm1::TN_ImageEnMViewImageSelect(int idx) {
  // The strip counts from 0, aktpic from 1. The strip's object name matches none of the four
  // buttons in NextimageClick, so the step is Keep and the entry clicked becomes the target.
  aktpic = idx + 1;
  NextimageClick(TN_ImageEnMView);
}

// Serves the four navigation buttons and the strip, told apart by object name. Two or more lines
// in the browser's choice select the picture list; with fewer, the active page set is used if
// there is one.
void TForm1::NextimageClick(QObject* Sender) {
  const QString by = Sender ? Sender->objectName() : QString();
  const pageset::TStep step = by == QLatin1String("FirstImg_AdvGlowButton")  ? pageset::TStep::First
                              : by == QLatin1String("BackImg_AdvGlowButton") ? pageset::TStep::Back
                              : by == QLatin1String("NextImg_AdvGlowButton") ? pageset::TStep::Next
                              : by == QLatin1String("LastImg_AdvGlowButton") ? pageset::TStep::Last
                                                                             : pageset::TStep::Keep;
  const QStringList lines = selectionLines();
  // The document that shows a page file or ZIP moves through its strip; a
  // picture list loads its files one by one.
  if (TMDIChild* doc = lines.size() < 2 ? pageDocument() : nullptr) {
    // Done before Changed is tested, so that the question and a page saved below are based on the
    // merged picture.
    MergeTemplayer(true);
    // Asked before anything of the page is dropped; a save that fails stays here.
    if (doc->Changed) {
      // The && decides the outcome: No skips the save and drops the change, Yes saves the page and
      // goes on, and Yes with a failed save returns with the page still shown.
      if (askYes(QStringLiteral("Bild wurde geändert !\rSoll die Änderung erst gespeichert werden ?")) &&
          !SavePage_AdvGlowButtonClick())
        return;
      doc->Changed = false;
    }
    alleEbenenloeschen1Click();
    const int count = TN_ImageEnMView ? TN_ImageEnMView->ImageCount() : 0;
    aktpic = pageset::StepPicture(step, aktpic, count);
    if (aktpic < 1) return;
    // Moved only now, because writePageIntoStrip saves to PageSetIndex. After a click in the strip
    // aktpic already names the new page, while PageSetIndex still named the edited one during the
    // save above.
    PageSetIndex = aktpic - 1;
    if (Pagecount) {
      Pagecount->setEnabled(true);
      Pagecount->SetValue(aktpic);
    }
    if (ProgressBar1) ProgressBar1->setValue(0);
    showStripEntry(doc, PageSetIndex);
    // The undo steps belong to the page just left; kept, they would bring its picture back over
    // the new page.
    doc->Proc().ClearAllUndo();
    doc->Proc().ClearAllRedo();
    doc->Changed = false;
    placeStripPanel();
    doc->SetCaption(pageset::IsPageFileName(doc->openfilename) ? pageset::PageCaption(doc->openfilename, aktpic)
                                                               : TN_ImageEnMView->ImageFileName(PageSetIndex));
    UpdateUndoRedoMenu();
    return;
  }

  if (lines.isEmpty()) return;
  MergeTemplayer(true);
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (MultiPageChild) {
    if (MultiPageChild->Changed && askYes(mytools::LoadResText(177 + LangOffset))) {
      // A save that is cancelled or fails keeps the current picture and stops the move before
      // aktpic is changed.
      if (!SaveAsDocument(MultiPageChild)) return;
      ShowTiff_AdvToolBar(false);
    }
    if (MdiArea) MdiArea->setActiveSubWindow(MultiPageChild);
    // Set explicitly so that the calls that work on the active document, such as loadfile below,
    // meet the window that shows the list.
    ActiveChild = MultiPageChild;
    MultiPageChild->Proc().ClearAllUndo();
    MultiPageChild->Proc().ClearAllRedo();
    alleEbenenloeschen1Click();
  }
  aktpic = pageset::StepPicture(step, aktpic, int(lines.size()));
  // value() gives an empty string for an index outside the list, also for -1 when aktpic is 0, and
  // the next line then stops.
  LoadFileName = lines.value(aktpic - 1);
  if (LoadFileName.isEmpty()) return;
  // The first picture of a list opens a document, which is remembered as MultiPageChild; later
  // ones are loaded into it. The state is taken before loadfile, so the test after it still knows
  // which case applied.
  const bool into = MultiPageChild;
  loadfile(!into);
  if (!into && ActiveChild) MultiPageChild = ActiveChild;
  TMDIChild* doc = MultiPageChild;
  if (!doc) return;
  doc->Proc().ClearAllUndo();
  doc->Proc().ClearAllRedo();
  if (Pagecount) {
    Pagecount->setEnabled(true);
    Pagecount->SetValue(aktpic);
  }
  doc->Changed = false;
  doc->SetCaption(LoadFileName);
  doc->savefilename = LoadFileName;
  if (ProgressBar1) ProgressBar1->setValue(0);
  if (StatusBar1) StatusBar1->SetPanelText(2, QStringLiteral("Image : %1 from %2").arg(aktpic).arg(lines.size()));
  // The list's picture is already loaded, so the strip only has to follow. Quiet selection keeps
  // it from calling this method again.
  selectStripQuietly(aktpic - 1);
  UpdateUndoRedoMenu();
}

// ---- changing the set --------------------------------------------------------------------------

bool TForm1::writePageIntoStrip(TMDIChild* doc) {
  if (!TN_ImageEnMView || PageSetIndex < 0 || PageSetIndex >= TN_ImageEnMView->ImageCount()) return false;
  const QString old = TN_ImageEnMView->ImageFileName(PageSetIndex);
  // A page edited before keeps its file; the others get one of their own.
  QString target = old;
  // If pages 5 and 2 of a new set are edited in that order, they get pdftmp0.png and pdftmp1.png:
  // the number follows the order of editing, not the page. Editing page 5 again overwrites
  // pdftmp0.png.
  if (!QFileInfo(old).fileName().contains(QLatin1String("pdftmp"))) target = TempPageFile(TempPageCounter++);
  QDir().mkpath(QFileInfo(target).absolutePath());
  TIEBitmap pic = pageOf(doc);
  TImageEnIO io(&pic);
  if (!io.SaveToFile(target)) {
    tell(io.LastError(), vcl::TMsgDlgType::mtError);
    return false;
  }
  // The entry is replaced at the same index, so the order of the pages does not change. The
  // selection is set again afterwards because the selected entry was removed.
  TN_ImageEnMView->DeleteImage(PageSetIndex);
  TN_ImageEnMView->InsertImage(PageSetIndex);
  TN_ImageEnMView->SetImageFileName(PageSetIndex, target);
  TN_ImageEnMView->SetImageBottomText(PageSetIndex, QFileInfo(target).fileName());
  selectStripQuietly(PageSetIndex);
  doc->pdfsave = true;
  return true;
}

// True means the page now lies in the strip. NextimageClick relies on this to decide whether it
// may leave the page; an unchanged page gives a message and false.
bool TForm1::SavePage_AdvGlowButtonClick() {
  TMDIChild* doc = pageDocument();
  if (!doc) return false;
  if (!doc->Changed) {
    tell(QStringLiteral("Bild wurde nicht geändert !"));
    return false;
  }
  MergeTemplayer(true);
  Move_AdvGlowButtonClick(Move_AdvGlowButton);
  if (!writePageIntoStrip(doc)) return false;
  // The change lives in the set now, which pdfsave keeps asking about.
  doc->Changed = false;
  return true;
}

// Every picture of the strip, in strip order, read at full size.
bool TForm1::loadStripPictures(std::vector<TIEBitmap>& pages) {
  TBusy busy;
  pages.clear();
  for (int i = 0; i < TN_ImageEnMView->ImageCount(); ++i) {
    TIEBitmap pic;
    TImageEnIO io(&pic);
    if (!io.LoadFromFile(TN_ImageEnMView->ImageFileName(i), TN_ImageEnMView->ImagePage(i))) {
      // The message should appear with the normal cursor. The override is set again afterwards
      // because the destructor of busy will still take one off.
      QApplication::restoreOverrideCursor();
      tell(TN_ImageEnMView->ImageFileName(i) + QLatin1Char('\n') + io.LastError(), vcl::TMsgDlgType::mtError);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      return false;
    }
    pages.push_back(std::move(pic));
  }
  return !pages.empty();
}

namespace {
// The PDF settings dialog of the dispatcher: made with the main window's
// [Compression] PDF, its OK values kept for the writer.
void registerPdfSettings() {
  // Called before every use of the dialog; after the first time it does nothing.
  if (dispatch::IsRegistered(QStringLiteral("PDF_Form"))) return;
  dispatch::Register(
      QStringLiteral("PDF_Form"),
      [](QWidget* owner) -> QDialog* {
        auto* d = new TPDF_Form(owner);
        // A function rather than a value: the settings file is read whenever the dialog asks, with
        // 4 if the entry is missing.
        d->CompressionSetting = [] {
          return vcl::TIniFile(platform::SettingsFile()).ReadInteger(QStringLiteral("Compression"), QStringLiteral("PDF"), 4);
        };
        return d;
      },
      {{}, [](dispatch::TBranchContext& c) {
         if (auto* d = qobject_cast<TPDF_Form*>(c.dialog)) pdfunit::Chosen(d->PdfSettings());
       }});
}
}  // namespace

bool TForm1::BrowserPdfOptions(const QString& file, ieio::TPdfSettings& settings) {
  registerPdfSettings();
  // Clears the answer of an earlier dialog. LastChoice is filled when the dialog's values are
  // accepted, so an empty one after Show_Form means Cancel, and settings is then left unchanged.
  pdfunit::ResetChoice();
  pdfunit::Preset(file);
  Show_Form(Thumbnail_form, QStringLiteral("PDF_Form"), true);
  if (!pdfunit::LastChoice()) return false;
  settings = *pdfunit::LastChoice();
  return true;
}

// Writes the strip, not the document: pages are read back from their entries in strip order. A
// changed current page must therefore go into the strip first; after a No its stored version is
// written.
void TForm1::PDFTIF_Save_AdvGlowButtonClick() {
  TMDIChild* doc = pageDocument();
  if (!doc || !TN_ImageEnMView) return;
  if (doc->Changed &&
      askYes(QStringLiteral("Ein Bild in der PDF/TIF-Datei wurde geändert !\rSoll diese Änderung vorher übernommen werden?"))) {
    if (!writePageIntoStrip(doc)) return;
    doc->Changed = false;
  }
  const bool pdf = pageset::IsPdfName(doc->openfilename);
  QString target = pdf ? doc->openfilename : pageset::ProposedTiffName(doc->openfilename);
  const QString filter = pdf ? QStringLiteral("PDF-Files|*.pdf") : QStringLiteral("TIF-Files|*.tif");
  if (!vcl::PromptSaveFile(german ? QStringLiteral("Speichern unter") : QStringLiteral("Save as"), filter, target) ||
      target.isEmpty())
    return;
  // The dialog lets the user type any name, and the format was already settled by the document's
  // own name, so the extension is checked again here.
  if (pdf && !pageset::IsPdfName(target)) {
    tell(german ? QStringLiteral("Eine PDF-Datei braucht die Endung .pdf: %1").arg(target)
                : QStringLiteral("A PDF file needs the extension .pdf: %1").arg(target));
    return;
  }
  // The PDF settings: Cancel writes nothing.
  if (pdf) {
    registerPdfSettings();
    pdfunit::ResetChoice();
    pdfunit::Preset(target);
    Show_Form(PDFTIF_Save_AdvGlowButton, QStringLiteral("PDF_Form"), false);
    if (!pdfunit::LastChoice()) return;
  }
  std::vector<TIEBitmap> pages;
  // All pages are in memory before writing starts. The target may be the very file that the
  // entries read from, so loading page by page during the write would not do.
  if (!loadStripPictures(pages)) return;
  TImageEnIO io;
  io.Params() = DocumentIOParams(doc);
  bool ok;
  {
    TBusy busy;
    if (pdf) {
      ieio::TPdfSettings settings = *pdfunit::LastChoice();
      // The resolution comes from the document and is held within 10 to 9600: 300 stays 300, and a
      // missing value of 0 becomes 10.
      settings.dpi = std::clamp(io.Params().DpiX, 10, 9600);
      ok = io.SaveToFilePDF(target, pages, settings);
    } else {
      ok = io.SaveToFileTIFFPages(target, pages);
    }
  }
  if (ProgressBar1) ProgressBar1->setValue(0);
  if (!ok) {
    tell(io.LastError(), vcl::TMsgDlgType::mtError);
    return;
  }
  // Entries that named pages of the file just replaced name its new pages.
  if (QFileInfo(target) == QFileInfo(doc->openfilename))
    for (int i = 0; i < TN_ImageEnMView->ImageCount(); ++i)
      if (QFileInfo(TN_ImageEnMView->ImageFileName(i)) == QFileInfo(target))
        TN_ImageEnMView->SetImageFileName(i, target, i);
  // Cleared after a successful write; each earlier return leaves the set marked as unsaved.
  doc->pdfsave = false;
}

void TForm1::PDFAdd_AdvGlowButtonClick() {
  TMDIChild* doc = pageDocument();
  if (!doc || !TN_ImageEnMView) return;
  QString file;
  // A copy, so that a cancelled dialog does not change the remembered filter.
  int filter = open_filterindex;
  if (!vcl::PromptOpenFile(german ? QStringLiteral("Bild öffnen") : QStringLiteral("Open picture"),
                           TImageEnIO::ReaderFilter(german), file, &filter, load_dir) ||
      file.isEmpty())
    return;
  const QString folder = QFileInfo(file).absolutePath();
  // C:/Pics becomes C:/Pics/, while a root such as C:/ already ends with the slash and stays as it
  // is.
  load_dir = folder.size() > 3 && !folder.endsWith(QLatin1Char('/')) ? folder + QLatin1Char('/') : folder;
  open_filterindex = filter;
  // The new entry goes in front of the selected one, or to the start when nothing is selected (a
  // negative index).
  const int at = std::max(0, TN_ImageEnMView->SelectedImage());
  TN_ImageEnMView->InsertImage(at);
  TN_ImageEnMView->SetImageFileName(at, file);
  TN_ImageEnMView->SetImageBottomText(at, QFileInfo(file).fileName());
  if (!showStripEntry(doc, at)) {
    // The entry was inserted before its file was read, because showStripEntry works on entries. If
    // reading fails it is taken out again.
    TN_ImageEnMView->DeleteImage(at);
    return;
  }
  doc->pdfsave = true;
  doc->Changed = false;
  entryBecameCurrent(at);
}

// Brings index, page number, total and counters into line after the strip was changed. The total
// is taken from the strip, so call this after inserting, deleting or moving. A single remaining
// page switches the delete button off.
void TForm1::entryBecameCurrent(int index) {
  PageSetIndex = index;
  aktpic = index + 1;
  PageSetCount = TN_ImageEnMView->ImageCount();
  showCounters(aktpic, PageSetCount);
  if (PDFClear_AdvGlowButton) PDFClear_AdvGlowButton->setEnabled(PageSetCount > 1);
}

void TForm1::PDFClear_AdvGlowButtonClick() {
  TMDIChild* doc = pageDocument();
  if (!doc || !TN_ImageEnMView || TN_ImageEnMView->ImageCount() < 1) return;
  if (vcl::MessageDlg(QStringLiteral("Soll, das selektierte Bild/Seite, jetzt aus der Datei gelöscht werden ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrNo)
    return;
  // The last page stays: a set is never emptied.
  if (TN_ImageEnMView->ImageCount() < 2) return;
  const int sel = std::max(0, TN_ImageEnMView->SelectedImage());
  TN_ImageEnMView->DeleteImage(sel);
  // The page after the deleted one takes its index and is shown. With five pages, deleting index 2
  // shows index 2 again; deleting the last, index 4, leaves four pages and shows index 3.
  const int now = std::min(sel, TN_ImageEnMView->ImageCount() - 1);
  showStripEntry(doc, now);
  doc->Changed = false;
  entryBecameCurrent(now);
  doc->pdfsave = true;
}

// The selected page moves one place left (-1) or right (+1); the selection follows it.
void TForm1::moveSelectedPage(int by) {
  TMDIChild* doc = pageDocument();
  if (!doc || !TN_ImageEnMView) return;
  const int sel = TN_ImageEnMView->SelectedImage();
  const int to = sel + by;
  // Covers no selection and both ends: in a set of five, index 0 cannot move left (-1) and index 4
  // cannot move right (5).
  if (sel < 0 || to < 0 || to >= TN_ImageEnMView->ImageCount()) return;
  TN_ImageEnMView->MoveImage(sel, to);
  showStripEntry(doc, to);
  entryBecameCurrent(to);
  doc->pdfsave = true;
}

void TForm1::PDFMoveBack_AdvGlowButtonClick() { moveSelectedPage(-1); }
void TForm1::PDFMoveNext_dvGlowButtonClick() { moveSelectedPage(1); }

// ---- pages of a TIFF file on disk ---------------------------------------------------------------

void TForm1::Add_TiffMultiImageClick() {
  if (!Active_Child(true)) return;
  MergeTemplayer(true);
  hhTopic = QStringLiteral("anhangenantiffdatei.htm");
  QString file;
  if (!vcl::PromptOpenFile(QStringLiteral("Append image to TIFF file"), QStringLiteral("TIFF files|*.tif;*.tiff"), file) ||
      file.isEmpty())
    return;
  if (!vcl::IsRegularFile(file)) {
    tell(file + QLatin1Char(' ') + mytools::LoadResText(175 + LangOffset));
    return;
  }
  TImageEnIO probe;
  if (!probe.ParamsFromFile(file)) {
    tell(file + QLatin1Char('\n') + probe.LastError(), vcl::TMsgDlgType::mtError);
    return;
  }
  // Counts as at least one page, so the range offered is never smaller than 1 .. 2.
  const int count = std::max(1, probe.Params().ImageCount);
  // The new page's number, 1 .. count + 1 (the end, as proposed).
  QString typed = QString::number(count + 1);
  if (!vcl::InputQuery(QStringLiteral("Seite einfügen"), QStringLiteral("Position der neuen Seite festlegen"), typed)) return;
  // A negative result stands for input that is not accepted. The user counts from 1 and the writer
  // from 0: with three pages the proposal is 4, passed on as 3, which is the place after the last
  // page.
  const int at = pageset::BoundedPosition(typed, count + 1);
  if (at < 0) {
    tell(QStringLiteral("1 .. %1 ?").arg(count + 1));
    return;
  }
  TIEBitmap pic = pageOf(ActiveChild);
  TImageEnIO io(&pic);
  io.Params() = DocumentIOParams(ActiveChild);
  bool ok;
  {
    TBusy busy;
    ok = io.InsertToFileTIFF(file, at - 1);
  }
  if (!ok) {
    tell(io.LastError(), vcl::TMsgDlgType::mtError);
    return;
  }
  // The maximum is only ever raised here, so a larger count from an open set stays valid.
  if (Tiff_count) Tiff_count->setMaximum(std::max(Tiff_count->maximum(), count + 1));
}

// Needs no open document, since it works on the chosen file alone; an active one just has its
// layer merged first.
void TForm1::Delete_TiffMultiimageClick() {
  if (ActiveChild) MergeTemplayer(true);
  hhTopic = QStringLiteral("bildaustiffdateiloschen.htm");
  QString file;
  if (!vcl::PromptOpenFile(QStringLiteral("Append image to TIFF file"), QStringLiteral("TIFF files|*.tif;*.tiff"), file) ||
      file.isEmpty())
    return;
  TImageEnIO probe;
  if (!vcl::IsRegularFile(file) || !probe.ParamsFromFile(file)) {
    tell(file + QLatin1Char('\n') + probe.LastError(), vcl::TMsgDlgType::mtError);
    return;
  }
  const int count = probe.Params().ImageCount;
  // A file has to keep one page, so nothing is offered for a single picture.
  if (count < 2) {
    tell(QStringLiteral("Datei besteht nur aus einem Bild, Einzelbilder können nicht gelöscht werden !"));
    return;
  }
  QString typed = QString::number(count);
  if (!vcl::InputQuery(QStringLiteral("Lösche Bild aus TIFF-Datei"), QStringLiteral("Welches Bild soll gelöscht werden ?"),
                       typed))
    return;
  const int page = pageset::BoundedPosition(typed, count);
  if (page < 0) {
    tell(QStringLiteral("1 .. %1 ?").arg(count));
    return;
  }
  TImageEnIO io;
  bool ok;
  {
    TBusy busy;
    // The number typed counts from 1, the page index from 0: of five pages, the proposed 5 deletes
    // index 4.
    ok = io.DeleteTIFFPage(file, page - 1);
  }
  if (!ok) tell(io.LastError(), vcl::TMsgDlgType::mtError);
}
