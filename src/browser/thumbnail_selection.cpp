// The picture browser's selection list, loading progress, delete, display
// options and the buttons that work on the selection.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSet>
#include <QStackedWidget>

#include "browser/thumbnail.h"
#include "imagepack/view/TImageEnFolderMView.h"
#include "platform/Trash.h"
#include "vcl/Dialogs.h"

namespace {

// Shows the wait cursor for as long as the object lives. Qt stacks override cursors, so each push
// needs exactly one pop; the destructor supplies it on every way out of the scope.
struct TBusyCursor {
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Element i is the path of view entry i. The paths come from all entries, whatever is selected,
// which is why sel_all can use them for "everything".
QStringList TThumbnail_form::ListedFiles() const {
  QStringList out;
  out.reserve(IEFolderMView1->ImageCount());
  for (int i = 0; i < IEFolderMView1->ImageCount(); ++i) out << IEFolderMView1->Entry(i).path;
  return out;
}

// ---- buttons that work on the selection ----------------------------------------------------

void TThumbnail_form::Button_on(bool on) {
  // A missing callback counts as no plugin, so WithListAndPlugin buttons then stay off even with a
  // full list.
  const bool plugin = Target.PluginButtonEnabled && Target.PluginButtonEnabled();
  for (const TBatchButton& b : BatchButtons) {
    bool enabled = on;
    switch (b.enable) {
      case TEnable::WithList: break;
      case TEnable::WithListAndPlugin: enabled = on && plugin; break;
      case TEnable::Never: enabled = false; break;
      case TEnable::Always: enabled = true; break;
    }
    // A button without a run action stays disabled, even one marked TEnable::Always.
    b.button->setEnabled(enabled && bool(b.run));
  }
  Eraseall_AdvGlowButton->setEnabled(on);
  for (QAction* a : MyPopupMenu->actions())
    if (a->text() == QLatin1String("Löschen") || vcl::TagOf(a) == 3049) a->setEnabled(on);
  // Remembers the state last given here; sel_all also sets it, ahead of its own call.
  picsel_ = on;
}

// Resets the label and the path list alone; the view's selection, the buttons and picsel_ keep
// their state.
void TThumbnail_form::memo2clear() {
  Select_Label->setText(QStringLiteral("Selektiert : 0"));
  Memo2->clear();
}

// Replaces the whole of Memo2, the path list that delete, convert and "work with all" read instead
// of asking the view.
void TThumbnail_form::fillSelectionFromView() {
  Memo2->SetLines(IEFolderMView1->SelectedFiles());
}

// Follows the button's Down state and does not toggle it, so a caller sets that state first.
// Sender matters only when the button is up: it decides whether the marks in the view and list box
// are cleared too.
void TThumbnail_form::sel_all(QObject* Sender) {
  const bool down = Selall_AdvGlowButton->Down();
  picsel_ = down;
  const bool listMode = Listview_AdvOfficeCheckBox->Checked();
  if (down) {
    {
      // Silences the list box alone while its rows are selected; list, label and buttons are then
      // set directly below.
      const QSignalBlocker block(Img_ListBox);
      IEFolderMView1->SelectAll();
      if (listMode) Img_ListBox->setFocus();
      Img_ListBox->selectAll();
    }
    Memo2->SetLines(ListedFiles());
    Select_Label->setText((germanTexts() ? QStringLiteral("Selektiert : %1") : QStringLiteral("Selected : %1"))
                              .arg(Memo2->Count()));
    Button_on(true);
    Selall_AdvGlowButton->SetImageIndex(32);
    return;
  }
  // For any other sender the marks are left alone and just the list, label, icon and buttons are
  // reset. SetImgView, for one, has already called DeselectNone itself.
  if (Sender == Selall_AdvGlowButton) {
    const QSignalBlocker block(Img_ListBox);
    IEFolderMView1->DeselectNone();
    if (listMode) Img_ListBox->setFocus();
    Img_ListBox->clearSelection();
  }
  Memo2->clear();
  Select_Label->setText(germanTexts() ? QStringLiteral("Selektiert : 0") : QStringLiteral("Selected : 0"));
  Selall_AdvGlowButton->SetImageIndex(0);
  Button_on(false);
}

void TThumbnail_form::SetImgView(QObject*) {
  const int n = IEFolderMView1->ImageCount();
  // The first two entries and the last are not scrolled to: with n = 10, FocusIndex 2 to 8 passes.
  // The selection made here is dropped again by DeselectNone, so the scroll position is what
  // remains.
  if (FocusIndex >= 2 && FocusIndex < n - 1) {
    IEFolderMView1->SetSelectedImage(FocusIndex);
    IEFolderMView1->ScrollToCentre(FocusIndex);
  }
  IEFolderMView1->DeselectNone();
  // Must come before sel_all, which reads Down() and would otherwise select everything.
  Selall_AdvGlowButton->SetDown(false);
  sel_all(this);
}

// ---- the view's selection ------------------------------------------------------------------

void TThumbnail_form::IEFolderMView1SelectionChanged() {
  // ThumbsLoading has two uses: it marks a running load, and it mutes the view's handlers while
  // other methods here change the selection themselves.
  if (ThumbsLoading || DateRepairRunning) return;
  TBusyCursor busy;
  fillSelectionFromView();
  Button_on(!Memo2->IsEmpty());
  Select_Label->setText(QStringLiteral("Selektiert : %1").arg(Memo2->Count()));
}

void TThumbnail_form::IEFolderMView1ImageSelect(int index) {
  if (ThumbsLoading || DateRepairRunning) return;
  LoadFileName = IEFolderMView1->Entry(index).path;
  if (Target.SetLoadFileName) Target.SetLoadFileName(LoadFileName);
  // Two memories of one index: SetImgView scrolls to FocusIndex, selectRemembered uses
  // LastPicIndex. A deselect keeps both and clears the file name only.
  FocusIndex = LastPicIndex = index;
}

void TThumbnail_form::IEFolderMView1ImageDeselect(int) {
  if (ThumbsLoading || DateRepairRunning) return;
  LoadFileName.clear();
  if (Target.SetLoadFileName) Target.SetLoadFileName(QString());
}

void TThumbnail_form::IEFolderMView1Click(int) {
  // -1 means no remembered picture; selectRemembered then selects nothing.
  if (!DateRepairRunning) LastPicIndex = -1;
}

void TThumbnail_form::IEFolderMView1DblClick(int index) {
  if (DateRepairRunning) return;
  aktpic = 1;
  if (Target.SetAktpic) Target.SetAktpic(1);
  const TIEFolderEntry& e = IEFolderMView1->Entry(index);
  // A folder becomes the current folder and the dialog stays open; neither LoadFileName nor Memo2
  // changes.
  if (e.isFolder) {
    CurrentFolder = e.path;
    DirLabel->setText(CurrentFolder);
    BildDirectory_AdvEditBtn->setText(CurrentFolder);
    return;
  }
  // The picture double-clicked is the one to open, and it is in the list.
  LoadFileName = e.path;
  if (Target.SetLoadFileName) Target.SetLoadFileName(LoadFileName);
  // An existing selection is kept: with three paths listed, a double-click leaves those three.
  // Only an empty list receives the clicked picture.
  if (Memo2->IsEmpty()) Memo2->SetLines({e.path});
  // A name without an extension is noted as LoadFileName but does not close the dialog.
  if (!QFileInfo(LoadFileName).suffix().isEmpty()) done(vcl::mrOk);
}

void TThumbnail_form::Listview_AdvOfficeCheckBoxClick() {
  View_Stack->setCurrentWidget(Listview_AdvOfficeCheckBox->Checked() ? static_cast<QWidget*>(Img_ListBox)
                                                                      : static_cast<QWidget*>(IEFolderMView1));
  // On switching to the list, its selection takes over Memo2 and the grid. On switching back, the
  // call returns at once and Memo2 keeps its lines.
  Img_ListBoxMouseUp();
}

// List mode: the list's selection is the selection, in list order.
void TThumbnail_form::Img_ListBoxMouseUp() {
  if (!Listview_AdvOfficeCheckBox->Checked()) return;
  QStringList lines;
  std::vector<int> indexes;
  // Walking the rows fixes the order: rows 4 and 1, clicked in that order, give the lines of 1,
  // then 4.
  for (int i = 0; i < Img_ListBox->count(); ++i)
    if (Img_ListBox->item(i)->isSelected()) {
      lines << Img_ListBox->item(i)->text();
      indexes.push_back(i);
    }
  Select_Label->setText(QStringLiteral("Selektiert : %1").arg(lines.size()));
  Memo2->SetLines(lines);
  {
    // The grid follows by index; its own report would rebuild the list from it.
    const bool loading = ThumbsLoading;
    ThumbsLoading = true;
    // Row numbers serve as view indexes, which holds only while both show the same entries in the
    // same order.
    IEFolderMView1->SetMultiSelected(indexes);
    // Back to the earlier value, not to false, because a load may still be running.
    ThumbsLoading = loading;
  }
  Button_on(!lines.isEmpty());
}

// ---- loading progress ------------------------------------------------------------------------

void TThumbnail_form::showProgress(int percent) { ProgressBar1->SetPosition(std::clamp(percent, 0, 100)); }

// The remembered picture selected and centred when loading completes.
void TThumbnail_form::selectRemembered(bool enableButtons) {
  // The list may have shrunk since the index was stored: index 12 with 10 pictures is forgotten,
  // not clamped.
  if (LastPicIndex < 0 || LastPicIndex >= IEFolderMView1->ImageCount()) {
    LastPicIndex = -1;
    return;
  }
  const bool loading = ThumbsLoading;
  ThumbsLoading = true;  // the view's own report would run the handlers again
  IEFolderMView1->SetSelectedImage(LastPicIndex);
  ThumbsLoading = loading;
  // The muted handlers do not fill Memo2, so it is done by hand here.
  fillSelectionFromView();
  Select_Label->setText(QStringLiteral("Selektiert : %1").arg(Img_ListBox->selectedItems().size()));
  IEFolderMView1->ScrollToCentre(LastPicIndex);
  if (enableButtons) Button_on(true);
}

// Between 0 and 100 the bar receives just 0, 50, 98 and 100, because the value must also be even:
// 25 and 75 drop out.
void TThumbnail_form::IEFolderMView1Progress(int percent) {
  // A stopped or still running search drops even the 100, so none of the closing steps below
  // happen.
  if (BrowserStop || Searching()) return;
  // Only every quarter and the very end are shown: the bar is not repainted per picture.
  if (percent % 2 == 0 && (percent % 25 == 0 || percent > 96)) showProgress(percent);
  if (percent < 100) return;
  // After a re-sort the remembered index is not used, as it may now name another picture.
  // ThumbsLoading has to be tested before it is cleared below, so a repeated 100 does not select
  // again.
  if (!restoreSort() && ThumbsLoading) selectRemembered(true);
  SortRestorePending = false;
  ThumbsLoading = false;
  showProgress(0);
  resetCursors();
}

void TThumbnail_form::IEFolderMView1AllDisplayed() {
  // An empty view alone is not the end: remembered pictures still have to be joined in by
  // restoreSort.
  if (IEFolderMView1->ImageCount() == 0 && remembered_.isEmpty()) {
    ThumbsLoading = false;
    return;
  }
  // This handler and the progress handler at 100 both finish a load; whichever comes first uses up
  // SortRestorePending, so the saved sort is set once.
  restoreSort();
  resetCursors();
  showProgress(0);
  TN_Size_AdvSpinEdit->setEnabled(true);
  ThumbsLoading = false;
}

// Loading complete: the sort chosen before the search comes back, and the
// pictures "+ new Check" remembered join the result whatever the sort.
bool TThumbnail_form::restoreSort() {
  // Saved sort 2 with sort 0 active differs, so 2 is set and the result is true. With equal sorts
  // and nothing remembered the result is false, and the caller may select by index.
  const bool differs = SortRestorePending && SavedSortIndex != SortIndex();
  SortRestorePending = false;
  if (!differs && remembered_.isEmpty()) return false;
  if (differs) SetSortIndex(SavedSortIndex);
  Sort_AdvRadioGroupClick(nullptr);
  return true;
}

// ---- delete -------------------------------------------------------------------------------

void TThumbnail_form::DeleteSelected() {
  // Memo2 decides what is deleted, not the view's marks.
  const QStringList files = Memo2->Lines();
  if (files.isEmpty()) {
    vcl::MessageDlg(QStringLiteral("Es wurden keine Bilder selektiert !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  if (vcl::MessageDlg(QStringLiteral("ACHTUNG alle %1 selektierten Files werden GELÖSCHT (Papierkorb)!!!").arg(files.size()),
                      vcl::TMsgDlgType::mtWarning, vcl::mbYesNo) != vcl::mrYes)
    return;
  TBusyCursor busy;
  std::vector<int> sel = IEFolderMView1->SelectedInDisplayOrder();
  // The place to return to, taken before entries vanish. Deleting entries 4 and 5 of 10 gives back
  // = 4, which afterwards is the former entry 6.
  const int back = sel.empty() ? IEFolderMView1->SelectedImage() : sel.front();
  QStringList failed;
  QSet<QString> trashed;
  for (const QString& f : files) {
    // A file already gone is passed over and counts neither as trashed nor as failed.
    if (!QFileInfo::exists(f)) continue;
    Error_label->setText(QStringLiteral("lösche: ") + f);
    // Into the desktop's trash only: without one nothing is deleted.
    QString why;
    if (!platform::MoveToTrash(f, &why)) {
      failed << f + QStringLiteral(" (") + why + QLatin1Char(')');
      continue;
    }
    trashed.insert(f);
    const QList<QListWidgetItem*> hits = Img_ListBox->findItems(f, Qt::MatchExactly);
    // Deleting a QListWidgetItem also takes it out of its list. With the same path listed twice,
    // the last hit goes.
    if (!hits.isEmpty()) delete hits.back();
    ImgCount->setText(QStringLiteral("Bildanzahl: %1").arg(Img_ListBox->count()));
  }
  std::vector<int> gone;
  // Indexes are gathered first and removed in one call, since removing inside the loop would shift
  // the ones that follow. Failed files are not in trashed and keep their entries.
  for (int i = 0; i < IEFolderMView1->ImageCount(); ++i)
    if (trashed.contains(IEFolderMView1->Entry(i).path)) gone.push_back(i);
  IEFolderMView1->RemoveEntries(gone);
  if (!failed.isEmpty())
    vcl::MessageDlg(QStringLiteral("Diese Dateien konnten nicht in den Papierkorb verschoben werden und wurden nicht "
                                   "gelöscht:\n") +
                        failed.join(QLatin1Char('\n')),
                    vcl::TMsgDlgType::mtError, vcl::mbOK);
  const int n = IEFolderMView1->ImageCount();
  ImgCount->setText(QStringLiteral("Bildanzahl: %1").arg(n));
  // Fails when the tail was deleted: entries 8 and 9 of 10 give back = 8 and n = 8, so nothing is
  // scrolled.
  if (back >= 0 && back < n) {
    const bool loading = ThumbsLoading;
    ThumbsLoading = true;
    IEFolderMView1->SetSelectedImage(back);
    ThumbsLoading = loading;
    IEFolderMView1->ScrollToCentre(back);
  }
  TN_Size_AdvSpinEdit->setEnabled(n > 0);
  {
    const bool loading = ThumbsLoading;
    ThumbsLoading = true;
    // Muted like the selection above; Memo2, buttons and label are reset directly below.
    IEFolderMView1->DeselectNone();
    ThumbsLoading = loading;
  }
  IEFolderMView1->viewport()->update();
  Memo2->clear();
  Button_on(false);
  Select_Label->setText(QStringLiteral("Selektiert : 0"));
  Error_label->setText(QStringLiteral("Fehler : %1").arg(failed.size()));
}

// ---- display options -----------------------------------------------------------------------

void TThumbnail_form::Style_MenuClick(int item) {
  // Both arrays and StyleItems share one index, and the clamp to 0..3 keeps it inside them: item 7
  // becomes 3, "Dateinamen". A new style needs all of these extended.
  static const int viewStyles[] = {msTiles, msBanner, msList, msFileNames};
  static const char* captions[] = {"Kacheln", "Banner", "Liste", "Dateinamen"};
  item = std::clamp(item, 0, 3);
  for (int i = 0; i < StyleItems.size(); ++i) StyleItems[i]->setChecked(i == item);
  styleIndex_ = item;
  Style_AdvGlowButton->setText(QString::fromLatin1(captions[item]));
  IEFolderMView1->SetStyle(viewStyles[item]);
  TextKindChange();
}

void TThumbnail_form::TextKindChange() {
  IEFolderMView1->SetTextKinds(TopTxt_AdvComboBox->currentIndex(), Infotxt_AdvComboBox->currentIndex(),
                               Bottomtxt_AdvComboBox->currentIndex());
}

void TThumbnail_form::TN_Size_AdvSpinEditKeyUp() {
  // Keeps typed sizes in range: 900 becomes 800.
  TN_Size_AdvSpinEdit->SetValue(std::clamp(TN_Size_AdvSpinEdit->Value(), 150, 800));
}

void TThumbnail_form::TN_Size_AdvSpinEditChange() {
  // The guard swallows exactly one change and then resets itself; while the form is being built it
  // is left set.
  if (FolderTextGuard && !building_) {
    FolderTextGuard = false;
    return;
  }
  const int v = TN_Size_AdvSpinEdit->Value();
  // An unchanged width is skipped, so setting the field to the current size does not resize the
  // thumbnails again.
  if (building_ || v < 150 || v == IEFolderMView1->ThumbWidth() || IEFolderMView1->ImageCount() == 0) return;
  IEFolderMView1->SetThumbnailSize(v);
}

void TThumbnail_form::SelectionFrameChange() {
  IEFolderMView1->SetSelectionFrame(vcl::ToQColor(Colorbox_AdvColorSelector->SelectedColor()),
                                    SelBorderWidth_AdvSpinEdit->Value());
}

void TThumbnail_form::Help_AdvGlowButtonClick() {
  // The topic goes first, because Help takes no argument.
  if (Target.SetHelpTopic) Target.SetHelpTopic(QStringLiteral("thumbnails.htm"));
  if (Target.Help) Target.Help();
}

// Works with every selected picture: the main window opens the list, line 0 first.
void TThumbnail_form::WorkAll_AdvGlowButtonClick() {
  if (Memo2->IsEmpty()) return;
  LoadFileName = Memo2->Line(0);
  if (Target.SetLoadFileName) Target.SetLoadFileName(LoadFileName);
  aktpic = 1;
  if (Target.SetAktpic) Target.SetAktpic(1);
  done(vcl::mrOk);
}

void TThumbnail_form::Convert_AdvGlowButtonClick() {
  static const QStringList kVideoExtensions = {"3GP", "ASF", "AVI", "AVM", "AVS", "FLV", "MKV", "MOV", "MP4", "MPEG",
                                               "MPG", "NSV", "OGM", "RM", "RMVB", "TP", "TS", "VOB", "WMV"};
  const QStringList lines = Memo2->Lines();
  // all_of is true for an empty list, hence the separate test. One picture among the videos
  // refuses the whole selection; upper-casing lets "mp4" match.
  const bool allVideos = !lines.isEmpty() && std::all_of(lines.begin(), lines.end(), [](const QString& f) {
    return kVideoExtensions.contains(QFileInfo(f).suffix().toUpper());
  });
  if (!allVideos) {
    vcl::ShowMessage(QStringLiteral("Es können nur Videos bearbeitet werden !\rEvtl. Bilder aus der Auswahl entfernnen !"));
    return;
  }
  // The folder is searched again only after the converter ended with mrOk.
  if (Target.ShowConverter && Target.ShowConverter() == vcl::mrOk) Search(Go_AdvGlowButton);
}
