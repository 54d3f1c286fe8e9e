// The picture browser's search: folders, listing, the end of a search,
// showing and closing, stop and keys.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTreeView>

#include "browser/BrowserTypes.h"
#include "browser/thumbnail.h"
#include "imagepack/view/TImageEnFolderMView.h"
#include "platform/Paths.h"
#include "platform/SystemStatus.h"
#include "vcl/Dialogs.h"

namespace {

// The hourglass while a step runs, also when it leaves early.
struct TBusyCursor {
  // Qt keeps override cursors on a stack, so nested objects of this type are fine as long as each
  // set has its one restore in the destructor.
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The length check keeps "/" itself, while "/a//" becomes "/a". An empty text stays empty.
QString withoutTrailingSlash(QString f) {
  while (f.size() > 1 && f.endsWith(QLatin1Char('/'))) f.chop(1);
  return f;
}

}  // namespace

// ---- folders ------------------------------------------------------------------------------

// A folder is a root (a whole volume) when it is "/" or the mount point of its volume.
bool TThumbnail_form::isRoot(const QString& folder) const {
  // An empty text counts as a root too. For "/media/usb/pics" on a volume mounted at "/media/usb"
  // the mount point differs from the folder, so the result is false. A path that belongs to no
  // valid volume is no root either.
  const QString f = withoutTrailingSlash(QDir::cleanPath(folder));
  if (f.isEmpty() || f == QLatin1String("/")) return true;
  const QStorageInfo s(f);
  return s.isValid() && withoutTrailingSlash(s.rootPath()) == f;
}

// The text and not the index, because the user can type types that are not in the list.
QString TThumbnail_form::typeText() const { return Type_AdvComboBox->currentText(); }

// Writes CurrentFolder into the label and the folder boxes while FolderTextGuard is set. The old
// guard value is put back instead of false, so a caller that had set it itself keeps its
// protection.
void TThumbnail_form::setFolderTexts(bool both) {
  const bool guard = FolderTextGuard;
  FolderTextGuard = true;
  DirLabel->setText(CurrentFolder);
  BildDirectory_AdvEditBtn->setText(CurrentFolder);
  if (both) BildDirectory_AdvEditBtn1->setText(CurrentFolder);
  FolderTextGuard = guard;
}

// Moves the tree to a folder without the tree reporting it as the user's choice. An empty or
// missing folder leaves the tree where it is.
void TThumbnail_form::setTreeFolder(const QString& folder) {
  if (folder.isEmpty() || !QDir(folder).exists()) return;
  const bool guard = FolderTextGuard;
  FolderTextGuard = true;
  const QModelIndex i = FolderModel->index(withoutTrailingSlash(QDir::cleanPath(folder)));
  if (i.isValid()) {
    // Without the blocker the new current row would be signalled as a change, as if the user had
    // picked it.
    const QSignalBlocker block(IEFolderTree1->selectionModel());
    IEFolderTree1->setCurrentIndex(i);
    IEFolderTree1->scrollTo(i);
  }
  FolderTextGuard = guard;
}

QString TThumbnail_form::folderOfTree() const {
  const QModelIndex i = IEFolderTree1->currentIndex();
  return i.isValid() ? FolderModel->filePath(i) : QString();
}

// Takes over the folder the user moved to in the tree. It does not search; that needs a double
// click or one of the search controls.
void TThumbnail_form::IEFolderTree1Change() {
  // The guard is set while the form itself writes folder texts or moves the tree; such changes
  // must not come back as the user's.
  if (!isVisible() || FolderTextGuard) return;
  TBusyCursor busy;
  FolderTextGuard = true;
  // The remembered picture is a position in the old folder's result and means nothing in the new
  // one.
  FocusIndex = 0;
  LastPicIndex = -1;
  if (!building_) {
    const QString f = folderOfTree();
    // A row without a path in the model falls back to the text it shows.
    CurrentFolder = f.isEmpty() ? IEFolderTree1->currentIndex().data().toString() : f;
    DirLabel->setText(CurrentFolder);
    BildDirectory_AdvEditBtn->setText(CurrentFolder);
    // On a whole volume the subfolders are switched off, so that the next search does not go
    // through all of it by accident.
    if (isRoot(CurrentFolder)) {
      With_Subdirs->SetChecked(false);
      subdirs1->SetChecked(false);
    }
  }
  // Plain false is right here, since the function leaves at the top when the guard was already
  // set.
  FolderTextGuard = false;
}

void TThumbnail_form::IEFolderTree1Click() {
  const QString f = folderOfTree();
  if (f.isEmpty()) return;
  CurrentFolder = f;
  setFolderTexts(true);
}

// Also the common way for firstShow and the folder dialog to get a search going. The flag ends
// loops still running, and the timer starts only while the search button is enabled, which it is
// not during a listing.
void TThumbnail_form::IEFolderTree1DblClick() {
  BrowserStop = true;
  if (Go_AdvGlowButton->isEnabled()) DblClick_Timer->SetEnabled(true);
}

void TThumbnail_form::Back_AdvGlowButtonClick() {
  // With no current folder the one the view shows is the starting point.
  const QString base = CurrentFolder.isEmpty() ? IEFolderMView1->Folder() : CurrentFolder;
  QDir d(withoutTrailingSlash(QDir::cleanPath(base)));
  // "/a/b/" leads to "/a". At the top there is no parent, and nothing changes, not even the
  // selection.
  if (!d.cdUp()) return;
  IEFolderMView1->DeselectNone();
  CurrentFolder = d.absolutePath();
  setFolderTexts(true);
  setTreeFolder(CurrentFolder);
  Search(Back_AdvGlowButton);
}

void TThumbnail_form::BildDirectory_AdvEditBtnClick(vcl::TEdit* edit) {
  if (FolderTextGuard) {
    FolderTextGuard = false;
    return;
  }
  vcl::TEdit* other = edit == BildDirectory_AdvEditBtn ? BildDirectory_AdvEditBtn1 : BildDirectory_AdvEditBtn;
  if (!other->text().isEmpty()) CurrentFolder = other->text();
  QString picked = CurrentFolder;
  if (vcl::PromptFolder(QStringLiteral("Bildverzeichnis"), picked) && !picked.isEmpty()) {
    CurrentFolder = picked;
    setFolderTexts(true);
    setTreeFolder(CurrentFolder);
    // Goes the way of a double click in the tree, so the search starts through the timer and not
    // inside this handler.
    IEFolderTree1DblClick();
  } else {
    setFolderTexts(true);
    setTreeFolder(CurrentFolder);
  }
}

// Keeps both subfolder boxes equal. Unlike With_SubdirsClick it searches at once in both
// directions, and on a whole volume it asks first.
void TThumbnail_form::subdirs1Click() {
  With_Subdirs->SetChecked(subdirs1->Checked());
  if (!subdirs1->Checked()) {
    Search(subdirs1);
    return;
  }
  if (isRoot(BildDirectory_AdvEditBtn->text()) &&
      vcl::MessageDlg(QStringLiteral("Achtung komplettes Laufwerk mit Unterverzeichnissen durchsuchen, \r"
                                     "kann sehr sehr lange dauern !!! Trotzdem durchsuchen ?"),
                      vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) != vcl::mrYes)
    return;
  // Subfolders and shown folders exclude each other; ShowFolders_AdvOfficeCheckBoxClick does the
  // same from its side.
  ShowFolders_AdvOfficeCheckBox->SetChecked(false);
  Search(subdirs1);
}

// Switching on only warns about a whole volume and leaves the start to the user; switching off
// searches at once.
void TThumbnail_form::With_SubdirsClick() {
  subdirs1->SetChecked(With_Subdirs->Checked());
  if (With_Subdirs->Checked()) {
    ShowFolders_AdvOfficeCheckBox->SetChecked(false);
    if (isRoot(BildDirectory_AdvEditBtn->text()))
      vcl::MessageDlg(QStringLiteral("Achtung ! Ein komplettes Laufwerk mit Unterverzeichnissen\r"
                                     "zu durchsuchen kann sehr lange dauern !!!"),
                      vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  } else {
    Search(With_Subdirs);
  }
}

void TThumbnail_form::ShowFolders_AdvOfficeCheckBoxClick() {
  if (ShowFolders_AdvOfficeCheckBox->Checked()) {
    With_Subdirs->SetChecked(false);
    subdirs1->SetChecked(false);
  }
  Search(ShowFolders_AdvOfficeCheckBox);
}

// Keeps the two type boxes equal, whichever of them was changed.
void TThumbnail_form::Type_AdvComboBoxChange(vcl::TComboBox* from) {
  vcl::TComboBox* to = from == Type_AdvComboBox ? Type_AdvComboBox1 : Type_AdvComboBox;
  {
    // Without the blocker the other box would report its change and send it back to this one.
    const QSignalBlocker block(to);
    // The index is copied only when the text is really that of the list entry. If the user typed
    // something else, the index may still point at an old entry, and only the text is passed on.
    if (from->currentIndex() >= 0 && from->currentText() == from->itemText(from->currentIndex()))
      to->setCurrentIndex(from->currentIndex());
    to->setEditText(from->currentText());
  }
  LastPicIndex = -1;
  Go_AdvGlowButton->setEnabled(true);
  GoAdvGlowButton->setEnabled(true);
}

bool TThumbnail_form::eventFilter(QObject* o, QEvent* e) {
  // In an editable box the keys reach the line edit inside, so both objects are watched.
  const bool typeBox = o == Type_AdvComboBox || o == Type_AdvComboBox->lineEdit();
  if (typeBox && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Search(Type_AdvComboBox);
      // The event counts as handled, so Return starts the search and does not also press a button
      // of the dialog.
      return true;
    }
  }
  if (typeBox && e->type() == QEvent::MouseButtonDblClick) {
    Search(Type_AdvComboBox);
    return true;
  }
  return TDialogForm::eventFilter(o, e);
}

// ---- the search -------------------------------------------------------------------------

void TThumbnail_form::enableSearch(bool on) {
  // Search switches these three off and afterSearch switches them on again, so no second start
  // comes from the buttons during a listing.
  for (QWidget* w : std::initializer_list<QWidget*>{Go_AdvGlowButton, GoAdvGlowButton, Quick_AdvOfficeCheckBox})
    w->setEnabled(on);
}

// Clears only the cursors of the view and the form. Override cursors are a separate stack and need
// their own restore.
void TThumbnail_form::resetCursors() {
  IEFolderMView1->unsetCursor();
  unsetCursor();
}

bool TThumbnail_form::Searching() const { return IEFolderMView1->IsListing(); }

// Prepares the form and starts the listing; listingDone does the rest when the listing ends.
// Sender only tells which control asked, so nullptr, as renameDicom passes it, is just a search
// that did not come from a button.
void TThumbnail_form::Search(QObject* Sender) {
  const bool byButton = Sender == Go_AdvGlowButton || Sender == GoAdvGlowButton;
  searchFromButton_ = byButton;
  // 1.-2. The volume's use, and a fresh start of the hint and the remembered picture on a big one.
  const quint64 GB = 1024ull * 1024ull * 1024ull;
  // Both values are cut to whole GB before the subtraction: 100.2 total and 50.9 free give 100 -
  // 50 = 50 used.
  const quint64 total = platform::DiskSize(CurrentFolder) / GB, freeGb = platform::DiskFree(CurrentFolder) / GB;
  // Signed, so that a free value above the total gives a negative number and not a huge one that
  // would pass the test against 25.
  const qint64 used = qint64(total) - qint64(freeGb);
  const QString drive = QStringLiteral("DrvSize : %1Gbyte").arg(used);
  Error_label->setText(drive);
  if (used > 25 && byButton) {
    IEFolderMView1->SetShowHint(TNHint_AdvOfficeCheckBox->Checked());
    FocusIndex = 0;
    LastPicIndex = -1;
  }
  // 3. The name terms of the add filter; the display filter goes.
  SearchTerms = browser::SearchTermsOf(Search_Edit->text());
  IEFolderMView1->SetDisplayFilter(QString());
  // The add filter runs on the listing worker with the panel's settings as they are now.
  IEFolderMView1->AllowFile = [f = AddFilter()](TIEFolderEntry& e) {
    return browser::PassesAddFilter(f, browser::FilterRecordOf(e, f.NeedsParameters()));
  };
  // 4. Nothing can start twice while the listing runs.
  DateRepairRunning = false;
  enableSearch(false);
  // The stop buttons stay off while the form is being prepared and come on directly before the
  // listing starts.
  StopAdvGlowButton->setEnabled(false);
  Stop_AdvGlowButton->setEnabled(false);
  // Must be cleared before the listing: with the flag still set, the first Esc would close the
  // window instead of stopping the search.
  BrowserStop = false;
  Error_label->setText(QStringLiteral("Fehler :0"));
  Select_Label->setText(QStringLiteral("Selektiert :0"));
  ShowPath->setText(QStringLiteral("SuchPfad"));
  Selall_AdvGlowButton->SetDown(false);
  Button_on(false);
  // 5. Fresh counts, unless this result joins the last one.
  const bool addToLast = Add_AdvOfficeCheckBox->Checked();
  if (!addToLast) {
    TotalSizeKB = 0;
    // The reset above has replaced the drive figure, so a fresh search puts it back.
    Error_label->setText(drive);
    FileSizeGes->setText(QStringLiteral("Dateigrösse ges.: 0"));
    ImgCount->setText(QStringLiteral("Bildanzahl : 0"));
    resetGrids();
  }
  counted_ = 0;
  // The first header click after a search sorts upwards.
  FileListAscending = true;
  // 6. The listing runs unsorted; the sort chosen comes back when loading completes.
  IEFolderMView1->DeselectNone();
  // (A search started while the last one still waits for its sort keeps the one chosen.)
  if (!SortRestorePending) SavedSortIndex = SortIndex();
  // Only after the old choice was saved, or the 0 itself would be saved and restored.
  SetSortIndex(0);
  if (Sender == Go_AdvGlowButton) LastPicIndex = -1;
  Search_Panel->setEnabled(false);
  // 7. The listing itself.
  Quick_AdvOfficeCheckBox->setEnabled(false);
  // "+ new Check" remembers the pictures of the last result (their own paths) to join them afterwards.
  remembered_ = addToLast ? ListedFiles() : QStringList();
  Img_ListBox->clear();
  Img_ListBox->addItems(remembered_);
  Memo2->clear();
  Search_Panel->setEnabled(true);
  StopAdvGlowButton->setEnabled(true);
  Stop_AdvGlowButton->setEnabled(true);
  SortRestorePending = true;
  GetAllFiles(withoutTrailingSlash(CurrentFolder) + QLatin1Char('/') + typeText());
}

void TThumbnail_form::GetAllFiles(const QString& Mask) {
  const int slash = Mask.lastIndexOf(QLatin1Char('/'));
  const QString types = Mask.mid(slash + 1);
  const QString folder = slash <= 0 ? QStringLiteral("/") : Mask.left(slash);
  // Shortened in the middle to 280 pixels, so the start of the path and the types at its end both
  // stay readable.
  ShowPath->setText(fontMetrics().elidedText(folder + QLatin1Char('/') + types, Qt::ElideMiddle, 280));
  TIEFolderListing what;
  what.folder = folder;
  what.extensions = browser::ExtensionsOfTypeText(types);
  what.subfolders = With_Subdirs->Checked();
  what.showFolders = ShowFolders_AdvOfficeCheckBox->Checked();
  what.maxFolders = 5000;
  IEFolderMView1->ListFolder(what);
}

// The end of the listing: the rest of the search (steps 8 to 12).
void TThumbnail_form::listingDone(bool stopped) {
  // Shows the count, copies the hits into the list box and then goes one of two ways: the DICOM
  // question, or afterSearch.
  Q_UNUSED(stopped);
  const int count = IEFolderMView1->ImageCount();
  ImgCount->setText(QStringLiteral("Bildanzahl: %1").arg(count));
  Selall_AdvGlowButton->setEnabled(count > 0);
  // The search's hits are also the list of list mode.
  Img_ListBox->clear();
  Img_ListBox->addItems(ListedFiles());
  const QString types = browser::ExtensionsOfTypeText(typeText()).join(QLatin1Char(','));
  // Only a listing that ran to its end proves that there is no hit, so a stopped one never leads
  // to the question.
  if (count == 0 && !stopped && browser::IsDicomTypeText(types)) {
    // Asked only when there is something to rename, with the count.
    const QStringList dicom = DicomCandidates();
    if (!dicom.isEmpty() &&
        vcl::MessageDlg(QStringLiteral("Im Verzeichnis: %1 wurden keine Bilder mit Dicom Endung funden !\r"
                                       "Manchmal haben die Bilddateien keine Endungen, sollen evtl. vorhandene "
                                       "DICOM Bilder jetzt in xxx.DIC geändert werden ?\r"
                                       "(%2 DICOM Bilder ohne Endung gefunden)")
                            .arg(IEFolderMView1->Folder())
                            .arg(dicom.size()),
                        vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) == vcl::mrYes) {
      renameDicom(dicom);
      // afterSearch is left out on purpose: renameDicom ends with a new Search, and that one comes
      // back here and finishes the form.
      return;
    }
  }
  afterSearch(stopped);
}

// Opens the controls again after a listing, applies the quick scan and the name filter, and brings
// the remembered picture back into sight.
void TThumbnail_form::afterSearch(bool stopped) {
  // 8. A search the user stopped stays stopped: the next Esc closes.
  enableSearch(true);
  BrowserStop = stopped;
  Memo2->clear();
  const int count = IEFolderMView1->ImageCount();
  Selall_AdvGlowButton->setEnabled(count > 0);
  picsel_ = false;
  IEFolderMView1->setVisible(true);
  // 9. Quick scan: the remembered names only, with their dates on top.
  if (Quick_AdvOfficeCheckBox->Checked()) {
    // The list box was filled by listingDone with the hits of this search, so the view can be
    // cleared and built again from it.
    const QStringList names = [this] {
      QStringList l;
      for (int i = 0; i < Img_ListBox->count(); ++i) l << Img_ListBox->item(i)->text();
      return l;
    }();
    IEFolderMView1->Clear();
    for (const QString& n : names) {
      const int i = IEFolderMView1->AppendFile(n);
      TIEFolderEntry& e = IEFolderMView1->EditEntry(i);
      // The entry brings its own two lines, date on top and name below, in place of those chosen
      // in the text boxes.
      e.ownTexts = true;
      e.top = e.created.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
      e.bottom = e.FileName();
      CreateDateS = e.top;
    }
  }
  // 10.
  const bool any = IEFolderMView1->ImageCount() > 0;
  TN_Size_AdvSpinEdit->setEnabled(any);
  Excel_AdvGlowButton->setEnabled(any);
  Clone_AdvGlowButton->setEnabled(any);
  Clone_AdvGlowButton->SetDown(false);
  Clone_AdvGlowButton->SetImageIndex(-1);
  // Holds back Sort_TimerTimer, which does nothing until the thumbnails are loaded.
  ThumbsLoading = true;
  showProgress(0);
  resetCursors();
  // 11. The name filter without commas works as the view's display filter.
  const QString filter = Search_Edit->text().trimmed();
  // A text with a comma is left alone here; its words already went into the add filter through
  // SearchTerms.
  if (any && !filter.isEmpty() && !filter.contains(QLatin1Char(','))) {
    // Plain words are looked for anywhere in the name, as the hint promises.
    const bool wild = filter.contains(QLatin1Char('*')) || filter.contains(QLatin1Char('?'));
    IEFolderMView1->SetDisplayFilter(wild ? filter : QLatin1Char('*') + filter + QLatin1Char('*'));
  } else if (!any && !stopped) {
    vcl::MessageDlg(QStringLiteral("Es wurden keine Bilder gefunden, evtl. Bildtyp oder Suchbegriff ändern !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  }
  // 12. The remembered picture is shown in the middle, not selected.
  IEFolderMView1->viewport()->update();
  raise();
  // The position comes from an earlier result, and the new one may be shorter.
  if (LastPicIndex >= 0 && LastPicIndex < IEFolderMView1->ImageCount()) {
    IEFolderMView1->SetSelectedImage(LastPicIndex);
    Select_Label->setText(QStringLiteral("Selektiert : %1").arg(Img_ListBox->selectedItems().size()));
    IEFolderMView1->ScrollToCentre(LastPicIndex);
    // Selected only to be placed; afterwards the user starts with nothing selected.
    IEFolderMView1->DeselectNone();
  }
  ImgCount->setText(QStringLiteral("Bildanzahl: %1").arg(IEFolderMView1->EntryCount()));
}

// ---- stop, keys, showing and closing ---------------------------------------------------------

void TThumbnail_form::Stop() {
  // Two things must stop: the form's own loops look at the flag, the listing has to be told by the
  // view.
  BrowserStop = true;
  IEFolderMView1->StopListing();
  IEFolderMView1->setEnabled(true);
  IEFolderMView1->setUpdatesEnabled(true);
  resetCursors();
  // Waiting events are handled inside this call, so other handlers may have run by the time it
  // returns.
  QApplication::processEvents();
}

// Esc: the first one stops; once stopped, it closes the window with Cancel.
void TThumbnail_form::reject() {
  // After a search that ran to its end the flag is false, so Esc then only sets it through Stop,
  // and the next one closes.
  if (closing_ || BrowserStop) {
    enableSearch(true);
    BrowserStop = true;
    TDialogForm::reject();
    return;
  }
  Stop();
}

// Brings the form into a known state at each activation: colours and icons from outside, the tree
// on the current folder, search controls on, duplicate check off. The first time it also runs
// firstShow.
void TThumbnail_form::FormActivate() {
  // Without a supplier an empty icon set is handed over.
  ApplyToolBarIcons(Target.IconSet ? Target.IconSet() : platform::TIconSet{});
  IEFolderMView1->SetSelectionFrame(vcl::ToQColor(Colorbox_AdvColorSelector->SelectedColor()),
                                    SelBorderWidth_AdvSpinEdit->Value());
  BatchButton(QStringLiteral("Plugin_AdvGlowButton"))->setEnabled(false);
  DirLabel->setText(CurrentFolder);
  setTreeFolder(CurrentFolder);
  enableSearch(true);
  Search_Panel->setEnabled(true);
  raise();
  TN_Size_AdvSpinEdit->setEnabled(IEFolderMView1->ImageCount() > 0);
  // The duplicate check starts switched off; the EXIF filter takes the program-wide flag.
  Clone_AdvGlowButton->setEnabled(false);
  Clone_AdvGlowButton->SetDown(false);
  Clone_AdvGlowButton->SetImageIndex(-1);
  DupCheckMode = false;
  Sort_AdvRadioGroup->setEnabled(true);
  // Without the callback the box keeps its present state.
  if (Target.ExifOnly) Exif_AdvOfficeCheckBox->SetChecked(Target.ExifOnly());
  ThumbsLoading = true;
  if (!firstShowDone_) firstShow();
  SortRestorePending = false;
}

// Runs once per form, since the flag is set before anything else. An existing folder is searched
// through the timer, an empty one leaves the form waiting.
void TThumbnail_form::firstShow() {
  firstShowDone_ = true;
  {
    // The boxes stay silent during the first setup, so their change handlers do not run in
    // between.
    const QSignalBlocker b1(TopTxt_AdvComboBox), b2(Infotxt_AdvComboBox), b3(Bottomtxt_AdvComboBox);
    TextKindChange();
  }
  Refresh_AdvGlowButton->hide();
  LoadDockLayout();
  if (CurrentFolder.isEmpty()) return;
  if (QDir(CurrentFolder).exists()) {
    IEFolderTree1DblClick();
  } else {
    // The remembered folder is gone, so the program folder is shown instead, without starting a
    // search in it.
    CurrentFolder = platform::ProgramFolder();
    setFolderTexts(true);
  }
}

void TThumbnail_form::FormClosing() {
  const std::vector<int> sel = IEFolderMView1->SelectedInDisplayOrder();
  // The first selected picture as the view shows them, or the current one if none is selected.
  // afterSearch scrolls to this position.
  LastPicIndex = sel.empty() ? IEFolderMView1->SelectedImage() : sel.front();
  FocusIndex = 0;
  tncollage = false;
  // A tick still waiting would otherwise act on a closed window.
  DblClick_Timer->SetEnabled(false);
  // Saved only when a layout was loaded before, so that an unloaded state does not replace the
  // stored one.
  if (Target.ToolbarLayoutLoaded && Target.ToolbarLayoutLoaded() && Target.SaveToolbarLayout) Target.SaveToolbarLayout();
  FolderTextGuard = true;
}

// ---- DICOM files without an extension ---------------------------------------------------------

QStringList TThumbnail_form::DicomCandidates() {
  // Looks only in CurrentFolder itself, not below it. A stop during the run gives back what was
  // found so far; a stop set before gives an empty list.
  QStringList found;
  if (BrowserStop) return found;
  TBusyCursor busy;
  QDirIterator it(CurrentFolder, QDir::Files | QDir::Hidden | QDir::System);
  int n = 0;
  while (it.hasNext() && !BrowserStop) {
    const QString path = it.next();
    const QFileInfo fi(path);
    // Any ending rules a file out: "scan.001" has the suffix "001" and is not opened, "IM01" is.
    if (!fi.suffix().isEmpty() || !fi.isFile()) continue;
    // Counts only files without an ending, the ones that are read. Each 20th lets events through,
    // so that Esc can set BrowserStop.
    if (++n % 20 == 0) QApplication::processEvents();
    // The reader knows DICOM by its content ("DICM" at 128, or a bare data set).
    if (ImageEnIO1.ParamsFromFile(path) && ImageEnIO1.Params().FileType == ioDICOM) found << path;
  }
  // The iterator promises no order, and the renaming should go through the files by name.
  found.sort();
  return found;
}

// The same renaming on request, for a folder whose listing did not lead to the question by itself.
// Nothing is touched before the user agrees.
void TThumbnail_form::DicomRename() {
  const QStringList dicom = DicomCandidates();
  if (dicom.isEmpty()) {
    vcl::ShowMessage(QStringLiteral("Im Verzeichnis: %1 gibt es keine DICOM Bilder ohne Endung.").arg(CurrentFolder));
    return;
  }
  if (vcl::MessageDlg(QStringLiteral("Im Verzeichnis: %1 wurden %2 DICOM Bilder ohne Endung gefunden.\r"
                                     "Sollen sie jetzt in xxx.DIC umbenannt werden ?")
                          .arg(CurrentFolder)
                          .arg(dicom.size()),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return;
  renameDicom(dicom);
}

// Renames one file after the other through the batch, reports failures and skipped files in one
// message, and searches again because the view still knows the old names.
void TThumbnail_form::renameDicom(const QStringList& files) {
  QStringList taken;
  browser::TBrowserBatch batch = Batch();
  const browser::TBatchReport r = batch.Run(files, [&taken](const QString& path, int) -> browser::TBatchStep {
    // The name keeps its case, only the new extension is upper-case; a
    // taken name is never overwritten.
    const QString to = path + QStringLiteral(".DIC");
    // For "/scans/IM01" the target is "/scans/IM01.DIC". If it exists, the file is skipped and
    // listed apart from the failures.
    if (QFileInfo::exists(to)) {
      taken << QFileInfo(to).fileName();
      return {browser::TBatchStep::Skipped, {}};
    }
    if (!QFile::rename(path, to)) return browser::TBatchStep::Fail(QStringLiteral("nicht umbenannt"));
    return {};
  });
  // Failures come first, then the skipped names, with a line break between them only when both
  // exist. An empty text means there is nothing to report, and no message appears.
  QString text = browser::TBrowserBatch::FailureText(r, QStringLiteral("Nicht umbenannt:"));
  if (!taken.isEmpty())
    text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
            QStringLiteral("Übersprungen, diese Namen gibt es schon:\n") + taken.join(QLatin1Char('\n'));
  if (!text.isEmpty()) vcl::MessageDlg(text, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  Search(nullptr);
}
