// The picture browser's list tools: the duplicate check (reduces the view to
// pictures that occur more than once and saves them as "Clone_Picture.csv")
// and the file list ("Mervalo_Picture.csv" for a spreadsheet).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>

#include "browser/thumbnail.h"
#include "imagepack/view/TImageEnFolderMView.h"
#include "platform/Paths.h"
#include "vcl/CsvFile.h"
#include "vcl/Dialogs.h"

namespace {

// Builds two tables from the entries of the folder view and writes them as CSV. In the duplicate
// check the button only sets the mode and the sort; Sort_TimerTimer does the work once
// ThumbsLoading is false, with fillCloneGrid filling one row per picture and check_Clone removing
// the single ones and rebuilding the view from the rest. The file list is filled, shown in the
// stack and offered for saving in one go. resetGrids creates both models on first use, and
// BrowserStop, set elsewhere in the form, ends the duplicate loops early.
const QString kDateTimeText = QStringLiteral("dd.MM.yyyy hh:mm:ss");
const QStringList kCloneHeader = {"Bildname", "Verzeichnis", "Datum", "Dateigröße", "Bildgröße", "Index"};
const QStringList kFileListHeader = {"Speicherort", "Erstellungsdatum", "Änderungsdatum", "Dateigröße", "Bildformat"};
constexpr int kKeyRole = Qt::UserRole + 1;   // the duplicate key of column 0: name without case
constexpr int kPathRole = Qt::UserRole + 2;  // the file as the file system names it
constexpr int kSortRole = Qt::UserRole + 3;  // what a header click sorts by

// Without a sort value the text itself is the sort key. Sizes need the number: as text "10000byte"
// would come before "900byte", as numbers 900 comes before 10000. The item belongs to nobody until
// a model takes it over with appendRow.
QStandardItem* item(const QString& text, const QVariant& sortBy = QVariant()) {
  auto* i = new QStandardItem(text);
  i->setEditable(false);
  i->setData(sortBy.isValid() ? sortBy : QVariant(text), kSortRole);
  return i;
}

// The widths go to the columns from left to right. The view does not own its model; both models
// are children of the form instead.
QTableView* grid(QWidget* parent, const char* name, QStandardItemModel* model, std::initializer_list<int> widths) {
  auto* v = new QTableView(parent);
  v->setObjectName(QString::fromLatin1(name));
  v->setModel(model);
  int c = 0;
  for (int w : widths) v->setColumnWidth(c++, w);
  v->verticalHeader()->hide();
  return v;
}

}  // namespace

// CloneGrid stands for both models and both views: if it is null, nothing has been created yet.
// Later calls only empty the tables, so the connections are made once.
void TThumbnail_form::resetGrids() {
  if (!CloneGrid) {
    CloneGrid = new QStandardItemModel(0, 6, this);
    FileListGrid = new QStandardItemModel(0, 5, this);
    FileListGrid->setSortRole(kSortRole);
    ADVStringGrid1 = grid(this, "ADVStringGrid1", CloneGrid, {150, 280, 80, 80, 100, 80});
    // This view is a child of the form and is not put into the stack, so it must be hidden
    // explicitly or it would appear together with the form.
    ADVStringGrid1->hide();
    AdvStringGrid2 = grid(this, "AdvStringGrid2", FileListGrid, {550, 120, 120, 100, 100});
    AdvStringGrid2->setToolTip(QStringLiteral("Sortierung ändern mit Mausclick in Kopfzeile der entsprechenden "
                                              "Spalte.\r\nMausklick wechselt zwischen auf- und absteigend."));
    View_Stack->addWidget(AdvStringGrid2);
    // A header click is passed on as row 0 and a cell click as its row plus 1, so row 0 in
    // AdvStringGrid2ClickCell means the header.
    connect(AdvStringGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { AdvStringGrid2ClickCell(0, col); });
    connect(AdvStringGrid2, &QTableView::clicked, this,
            [this](const QModelIndex& i) { AdvStringGrid2ClickCell(i.row() + 1, i.column()); });
  }
  // removeRows keeps the columns and their widths; clear() on the model would drop the columns
  // too.
  CloneGrid->removeRows(0, CloneGrid->rowCount());
  CloneGrid->setHorizontalHeaderLabels(kCloneHeader);
  FileListGrid->removeRows(0, FileListGrid->rowCount());
  FileListGrid->setHorizontalHeaderLabels(kFileListHeader);
}

// Header row first, then every row as the grid shows it.
std::vector<QStringList> TThumbnail_form::gridRows(const QStandardItemModel* g) const {
  std::vector<QStringList> rows;
  QStringList header;
  for (int c = 0; c < g->columnCount(); ++c) header << g->headerData(c, Qt::Horizontal).toString();
  rows.push_back(header);
  for (int r = 0; r < g->rowCount(); ++r) {
    QStringList row;
    // A cell without an item becomes an empty text, so each row has as many fields as the header.
    for (int c = 0; c < g->columnCount(); ++c) row << (g->item(r, c) ? g->item(r, c)->text() : QString());
    rows.push_back(row);
  }
  return rows;
}

// ---- duplicate check ---------------------------------------------------------------------------

void TThumbnail_form::Clone_AdvGlowButtonClick() {
  DupCheckMode = Clone_AdvGlowButton->Down();
  // The sort choice is locked while the check is on; done in check_Clone unlocks it again.
  Sort_AdvRadioGroup->setEnabled(!DupCheckMode);
  if (DupCheckMode) {
    Clone_AdvGlowButton->SetImageIndex(33);
    SetSortIndex(0);
    Sort_AdvRadioGroupClick(Clone_AdvGlowButton);
  } else {
    // fillCloneGrid sees this flag after its next processEvents and leaves its loop.
    BrowserStop = true;
    Clone_AdvGlowButton->SetImageIndex(-1);
  }
}

// Waits for the thumbnails, then fills the duplicate grid and runs the check.
void TThumbnail_form::Sort_TimerTimer() {
  if (ThumbsLoading) return;  // fires again in 500 ms
  // Switched off before the work starts: fillCloneGrid processes events, and another tick would
  // start the check a second time inside the first.
  Sort_Timer->SetEnabled(false);
  if (Clone_AdvGlowButton->Down() && IEFolderMView1->ImageCount() > 0 && !BrowserStop) {
    fillCloneGrid();
    // The flag is asked again because the user may have stopped during the filling. The grid is
    // then incomplete, and check_Clone would remove pictures whose twin was not reached yet.
    if (!BrowserStop) check_Clone();
  }
  showProgress(0);
  IEFolderMView1->unsetCursor();
}

void TThumbnail_form::fillCloneGrid() {
  if (!CloneGrid) resetGrids();
  CloneGrid->removeRows(0, CloneGrid->rowCount());
  const int n = IEFolderMView1->ImageCount();
  ImgCount->setText(QStringLiteral("Bildanzahl: %1").arg(n));
  for (int i = 0; i < n && !BrowserStop; ++i) {
    const TIEFolderEntry& e = IEFolderMView1->Entry(i);
    if (e.isFolder) continue;
    const QFileInfo fi(e.path);
    int w = e.width, h = e.height;
    // A width below 2 means the entry has no usable size yet, so it is read from the file. If that
    // fails, the entry's own values stay.
    if (w < 2) {
      TImageEnIO io;
      if (io.ParamsFromFile(e.path)) {
        w = io.Params().Width;
        h = io.Params().Height;
      }
    }
    const QString folder = fi.absolutePath() + QLatin1Char('/');
    // Size and dimensions are compared later as these texts. Whole KB are cut off, so 2048 and
    // 3071 bytes both give "2 KB" and count as equal. The last column holds the index in the view,
    // which differs from the grid row once a folder was skipped.
    QList<QStandardItem*> row = {item(fi.fileName()),
                                 item(folder),
                                 item(browser::PictureDate(e.path, true).toString(kDateTimeText)),
                                 item(QStringLiteral("%1 KB").arg(e.size / 1024)),
                                 item(QStringLiteral("%1 x %2").arg(w).arg(h)),
                                 item(QString::number(i))};
    // Upper case makes "a.jpg" and "A.JPG" one name, while the cell still shows the name as it is
    // on disk.
    row[0]->setData(fi.fileName().toUpper(), kKeyRole);
    row[0]->setData(e.path, kPathRole);
    CloneGrid->appendRow(row);
    if (i % 2 == 1) {
      // With 8 entries, i = 1 gives 100 * 2 / 8 = 25 percent. The 64-bit factor keeps the product
      // from overflowing on long lists.
      showProgress(int(100LL * (i + 1) / n));
      QApplication::processEvents();  // the duplicate button can be turned off meanwhile
    }
  }
}

// Needs a grid filled by fillCloneGrid. It sorts by name, counts equal keys, removes the rows that
// occur once, shows the remaining files and offers the list for saving.
void TThumbnail_form::check_Clone() {
  // Both ways out end here. The button stays disabled until afterSearch enables it for a new
  // result, because the view now holds only the duplicates.
  const auto done = [this] {
    Clone_AdvGlowButton->SetDown(false);
    Clone_AdvGlowButton->SetImageIndex(-1);
    Clone_AdvGlowButton->setEnabled(false);
    DupCheckMode = false;
    Sort_AdvRadioGroup->setEnabled(true);
    resetCursors();
  };
  if (IEFolderMView1->ImageCount() <= 3 || !Clone_AdvGlowButton->Down() || !CloneGrid) {
    done();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Sorted by name (without case); a row stays when another has the same name, KB and picture size.
  CloneGrid->setSortRole(kKeyRole);
  // Equal names must stand next to each other, both for the view and for the name count below.
  CloneGrid->sort(0);
  // The zero characters keep the fields apart: without them "A1" with "2 KB" and "A" with "12 KB"
  // would both start with "A12 KB".
  auto key = [this](int r) {
    return CloneGrid->item(r, 0)->data(kKeyRole).toString() + QChar(0) + CloneGrid->item(r, 3)->text() + QChar(0) +
           CloneGrid->item(r, 4)->text();
  };
  // Counted completely before the first removal, so the second of two twins still finds the count
  // 2 after other rows have gone.
  QHash<QString, int> count;
  for (int r = 0; r < CloneGrid->rowCount(); ++r) ++count[key(r)];
  // Runs from the end, since removing a row moves the rows after it up by one.
  for (int r = CloneGrid->rowCount() - 1; r >= 0 && !BrowserStop; --r) {
    if (count.value(key(r)) < 2) CloneGrid->removeRow(r);
    if (r % 2 == 1) ImgCount->setText(QStringLiteral("Bildanzahl: %1").arg(CloneGrid->rowCount()));
  }
  // The view is rebuilt from the kept rows' own paths, with the texts that tell duplicates apart.
  IEFolderMView1->Clear();
  int names = 0;
  if (CloneGrid->rowCount() > 0) {
    {
      // The three boxes change without signals; TextKindChange then applies them together, once.
      const QSignalBlocker b1(TopTxt_AdvComboBox), b2(Infotxt_AdvComboBox), b3(Bottomtxt_AdvComboBox);
      TopTxt_AdvComboBox->setCurrentIndex(tkFileName);
      Infotxt_AdvComboBox->setCurrentIndex(tkEditDateTime);
      Bottomtxt_AdvComboBox->setCurrentIndex(tkDimensionsAndSize);
    }
    TextKindChange();
    QString last;
    for (int r = 0; r < CloneGrid->rowCount(); ++r) {
      IEFolderMView1->AppendFile(CloneGrid->item(r, 0)->data(kPathRole).toString());
      const QString name = CloneGrid->item(r, 0)->data(kKeyRole).toString();
      // Counts different names, not groups: rows A, A, B, B, B give 2, and the label shows 5
      // pictures and 2 names. It relies on the sort above.
      if (r == 0 || name != last) ++names;
      last = name;
    }
    IEFolderMView1->EnsureVisible(0);
  }
  const int shown = IEFolderMView1->ImageCount();
  ImgCount->setText(QStringLiteral("Bildanzahl: %1 --> mehrfach: %2").arg(shown == 1 ? 0 : shown).arg(names));
  // Taken back before the question, so the dialog does not appear under the hourglass.
  QApplication::restoreOverrideCursor();
  if (shown > 1 && !BrowserStop &&
      vcl::MessageDlg(QStringLiteral("Solle eine Liste der Dateinamen gleicher Bilder gespeichert werden ?"),
                      vcl::TMsgDlgType::mtInformation, vcl::mbYesNo) == vcl::mrYes) {
    QString file = QDir(CsvFolder).filePath(QStringLiteral("Clone_Picture.csv"));
    if (vcl::PromptSaveFile(QStringLiteral("Liste der mehrfachen Bilder speichern unter"),
                            QStringLiteral("CSV-Files|*.csv"), file, nullptr, CsvFolder)) {
      // "liste" becomes "liste.csv", while "liste.txt" keeps its ending.
      if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".csv");
      // Remembered as soon as the user confirms, so the next list starts in this folder even if
      // writing fails.
      CsvFolder = QFileInfo(file).absolutePath() + QLatin1Char('/');
      QString why;
      if (!vcl::WriteCsvFile(file, gridRows(CloneGrid), QLatin1Char(','), &why))
        vcl::MessageDlg(QStringLiteral("Die Liste konnte nicht gespeichert werden: %1\n%2").arg(file, why),
                        vcl::TMsgDlgType::mtError, vcl::mbOK);
    }
  }
  done();
}

// ---- file list ---------------------------------------------------------------------------------

void TThumbnail_form::Excel_AdvGlowButtonClick() {
  if (!FileListGrid) resetGrids();
  // A click while the list is showing only leads back; nothing is filled or saved.
  if (View_Stack->currentWidget() == AdvStringGrid2) {
    Listview_AdvOfficeCheckBoxClick();  // back to the view
    Excel_AdvGlowButton->SetDown(false);
    return;
  }
  FileListGrid->removeRows(0, FileListGrid->rowCount());
  FileListGrid->setHorizontalHeaderLabels(kFileListHeader);
  for (int i = 0; i < IEFolderMView1->ImageCount(); ++i) {
    const TIEFolderEntry& e = IEFolderMView1->Entry(i);
    if (e.isFolder) continue;
    // The dates carry themselves as sort value: as text "01.02.2024" would come before
    // "31.01.2023". Path and picture format have none and sort as text.
    FileListGrid->appendRow({item(e.path), item(e.created.toString(kDateTimeText), e.created),
                             item(e.modified.toString(kDateTimeText), e.modified),
                             item(QStringLiteral("%1byte").arg(e.size), e.size),
                             item(QStringLiteral("%1x%2x%3Pixel").arg(e.width).arg(e.height).arg(e.bitsPerPixel))});
  }
  // Switched before the save dialog opens, so the list can be seen while the dialog asks for the
  // name.
  View_Stack->setCurrentWidget(AdvStringGrid2);
  QString file = platform::ProgramFolder() + QStringLiteral("Mervalo_Picture.csv");
  if (vcl::PromptSaveFile(QStringLiteral("Dateiliste speichern unter"), QStringLiteral("CSV-Files|*.csv"), file, nullptr,
                          platform::ProgramFolder())) {
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".csv");
    QString why;
    if (!vcl::WriteCsvFile(file, gridRows(FileListGrid), QLatin1Char(';'), &why))
      vcl::MessageDlg(QStringLiteral("Die Liste konnte nicht gespeichert werden: %1\n%2").arg(file, why),
                      vcl::TMsgDlgType::mtError, vcl::mbOK);
  }
  // Reached after saving, after cancelling and after a failed write alike.
  Listview_AdvOfficeCheckBoxClick();
}

// A click in the header row sorts by that column; every click flips the direction.
void TThumbnail_form::AdvStringGrid2ClickCell(int row, int col) {
  if (row == 0 && FileListGrid) FileListGrid->sort(col, FileListAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
  FileListAscending = !FileListAscending;
}
