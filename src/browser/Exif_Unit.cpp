/*
 * Shows one selected picture with its EXIF lines and lets the user edit, delete or write its EXIF
 * data. Stepping goes through step and showEntry, which load the file, copy its parameters into
 * ImageEnIO1 and call GetEXIFInfo to fill the fields, Memo and the grid. Edits change ImageEnIO1
 * in memory and clear ExifSaved; files are written by the save button or by a batch over the whole
 * selection. A batch works in ImageEnIO1 too or changes files behind it, so the shown picture's
 * parameters are read again afterwards.
 */
#include "browser/Exif_Unit.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "browser/ExifDates.h"
#include "browser/ExifInfo.h"
#include "browser/Exif_MarkerNote_Unit.h"
#include "browser/thumbnail.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"
#include "vcl/AtomicFile.h"

// Path of the current picture, shared by all instances. It moves on before the file is loaded, so
// it can name a file that could not be shown; infoFile_ names the one the EXIF data belongs to.
QString TExif_Form::ExifFileName;
// False while changes in memory have not reached a file; FormClosing then offers to save them.
bool TExif_Form::ExifSaved = true;

namespace {

constexpr const char* kDateFormat = "yyyy:MM:dd HH:mm:ss";
// 1 << 20 is 1048576 bytes, passed as the size limit for reading a caption list.
constexpr qint64 kMaxListFile = 1 << 20;

// Names that end in one of these are pictures the window reads and writes.
bool isJpgOrTif(const QString& path) {
  // Only the name is looked at, not the content: "a.b.Jpeg" counts, since the suffix is what
  // follows the last dot.
  const QString ext = QFileInfo(path).suffix().toUpper();
  return ext == QLatin1String("JPG") || ext == QLatin1String("JPEG") || ext == QLatin1String("TIF") ||
         ext == QLatin1String("TIFF");
}

vcl::TAdvGlowButton* toolButton(QWidget* parent, const char* name, const char* icon, const QString& hint,
                                int tag = 0) {
  auto* b = vcl::Named(new vcl::TAdvGlowButton(parent), name);
  b->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
  b->setToolTip(hint);
  // Tag 0 means that the button has none, so the default argument leaves the tag untouched.
  if (tag) b->SetTag(tag);
  return b;
}

// The lists are sorted as the user reads them: case does not count.
void sortList(QListWidget* list) {
  // The texts are copied out, sorted and put back as new items, so the selection in the list is
  // lost.
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Texts that differ only in case are ordered by a plain comparison, so the result does not
    // depend on the order they came in.
    return c != 0 ? c < 0 : a < b;
  });
  list->clear();
  list->addItems(items);
}

QStringList listItems(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Exif1.dat / Exif2.dat: one caption a line, UTF-8. A missing file keeps the list.
void readList(QListWidget* list, const QString& path) {
  // A file that cannot be read leaves the list as it is, while a readable empty file empties it.
  // That matters when the user has moved all captions to the other list.
  QByteArray data;
  if (!vcl::IsRegularFile(path) || !vcl::ReadRegularFile(path, kMaxListFile, &data)) return;
  QStringList items;
  for (const QString& line : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
    // Removing the carriage return lets files with Windows line ends give the same captions; blank
    // lines are dropped.
    const QString item = QString(line).remove(QLatin1Char('\r'));
    if (!item.isEmpty()) items << item;
  }
  list->clear();
  list->addItems(items);
  sortList(list);
}

bool writeList(const QListWidget* list, const QString& path) {
  QByteArray data;
  for (const QString& item : listItems(list)) data += item.toUtf8() + "\n";
  QString error;
  // A failure is shown to the user here, so callers may ignore the result.
  if (vcl::WriteFileAtomic(path, data, &error)) return true;
  vcl::ShowMessage(QFileInfo(path).fileName() + QStringLiteral(": ") + error);
  return false;
}

}  // namespace

TExif_Form::TExif_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Exif_Form"), QStringLiteral("Exif")) {
  setWindowTitle(QStringLiteral("Exif_Form"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Both flags are requests to showEntry: they are applied to the next picture that loads and then
  // cleared.
  PendingExifReset = PendingExifPresent = false;

  // ---- tool bar, left to right ----
  auto* bar = vcl::Named(new QWidget(this), "ToolBar1");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  Next_Button = toolButton(bar, "Next_Button", "go-next", QStringLiteral("zeige nächstes Bild\nshow next picture"));
  Print_Button = toolButton(bar, "Print_Button", "document-print", QStringLiteral("drucke Formular\nprint formular"));
  Exifadd_Button = toolButton(bar, "Exifadd_Button", "view-refresh", QStringLiteral("ExifDaten neu laden, Exifdata new load"));
  SaveAll_AdvOfficeCheckBox = vcl::Named(new vcl::TCheckBox(bar, QStringLiteral("Action für alle Bilder")),
                                         "SaveAll_AdvOfficeCheckBox");
  SaveAll_AdvOfficeCheckBox->SetTag(4430);
  NoExif_Button = toolButton(bar, "NoExif_Button", "edit-delete", QStringLiteral("ExifDaten löschen, \ndelete exifdata"));
  ToolButton12 = toolButton(bar, "ToolButton12", "document-save", QStringLiteral("ExifDaten im Bild speichern"), 4433);
  Number_Edit = vcl::Named(new vcl::TEdit(bar), "Number_Edit");
  Number_Edit->setReadOnly(true);
  Number_Edit->setMaximumWidth(50);
  Insert_ToolButton = toolButton(bar, "Insert_ToolButton", "list-add",
                                 QStringLiteral("Exif Userdaten in linke Exif Liste übernehmen, \nexif userdata insert to left list"));
  Delete_ToolButton = toolButton(bar, "Delete_ToolButton", "list-remove",
                                 QStringLiteral("Exif Userdaten im Bild löschen\nexif userdata delete from picture"));
  Back_Button = toolButton(bar, "Back_Button", "go-previous", QStringLiteral("zeige vorherioges Bild\nshow last picture"));
  for (QWidget* w : std::initializer_list<QWidget*>{Next_Button, Print_Button, Exifadd_Button, SaveAll_AdvOfficeCheckBox,
                                                    NoExif_Button, ToolButton12, Number_Edit, Insert_ToolButton,
                                                    Delete_ToolButton, Back_Button})
    row->addWidget(w);
  row->addStretch(1);

  // ---- picture, tabs, grid ----
  ImageEnView1 = vcl::Named(new TImageEnView(this), "ImageEnView1");
  ImageEnView1->setMinimumSize(320, 240);

  PageControl1 = vcl::Named(new vcl::TPageControl(this), "PageControl1");
  vcl::TTabSheet* user = PageControl1->AddPage(QStringLiteral("Exif User Daten"));
  user->SetTag(4420);
  auto* group = new vcl::TGroupBox(user);
  group->setTitle(QStringLiteral("Exif User Daten"));
  group->SetTag(4420);
  auto* userLayout = new QVBoxLayout(user);
  userLayout->addWidget(group);
  auto* form = new QGridLayout(group);
  CopyrightEdit = vcl::Named(new vcl::TEdit(group), "CopyrightEdit");
  Button3 = vcl::Named(new vcl::TAdvGlowButton(group, QStringLiteral("...")), "Button3");
  SoftwareEdit = vcl::Named(new vcl::TEdit(group), "SoftwareEdit");
  ImageDescriptionEdit = vcl::Named(new vcl::TEdit(group), "ImageDescriptionEdit");
  UserCommentEdit = vcl::Named(new vcl::TEdit(group), "UserCommentEdit");
  DatePicker = vcl::Named(new QDateEdit(group), "DatePicker");
  DatePicker->setDisplayFormat(QStringLiteral("yyyy:MM:dd"));
  DatePicker->setCalendarPopup(true);
  DateTimePicker1 = vcl::Named(new QTimeEdit(group), "DateTimePicker1");
  DateTimePicker1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  Insert_CheckBox = vcl::Named(new vcl::TCheckBox(group, QStringLiteral("Daten immer einfügen")), "Insert_CheckBox");
  Insert_CheckBox->SetTag(4423);
  Delete_CheckBox = vcl::Named(new vcl::TCheckBox(group, QStringLiteral("Daten immer loeschen")), "Delete_CheckBox");
  Delete_CheckBox->SetTag(4424);
  Digitized_CheckBox = vcl::Named(new vcl::TCheckBox(group, QStringLiteral("+Digitized Date")), "Digitized_CheckBox");
  int r = 0;
  // Each call fills one row of the grid and moves r on; the check boxes below continue with the
  // same counter.
  auto line = [&](const char* label, QWidget* w, QWidget* extra = nullptr) {
    form->addWidget(new vcl::TLabel(group, QString::fromLatin1(label)), r, 0);
    form->addWidget(w, r, 1);
    if (extra) form->addWidget(extra, r, 2);
    ++r;
  };
  line("Copyright", CopyrightEdit, Button3);
  line("Software", SoftwareEdit);
  line("Image Description", ImageDescriptionEdit);
  line("User Comment", UserCommentEdit);
  line("DateTimeOriginal", DatePicker, DateTimePicker1);
  form->addWidget(Insert_CheckBox, r++, 1);
  form->addWidget(Delete_CheckBox, r++, 1);
  form->addWidget(Digitized_CheckBox, r++, 1);

  vcl::TTabSheet* shown = PageControl1->AddPage(QStringLiteral("Exif Anzeige"));
  shown->SetTag(4421);
  auto* lists = new QGridLayout(shown);
  ListBox1 = vcl::Named(new QListWidget(shown), "ListBox1");
  ListBox2 = vcl::Named(new QListWidget(shown), "ListBox2");
  for (QListWidget* l : {ListBox1, ListBox2}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // At first every caption is in the right list, the store, and the left list, which acts as
  // filter, is empty. FormActivate replaces both when saved lists exist.
  ListBox2->addItems(exifinfo::DefaultCaptions());
  sortList(ListBox2);
  auto* label1 = new vcl::TLabel(shown, QStringLiteral("angezeigte ExifInfos"));
  label1->SetTag(4426);
  auto* label2 = new vcl::TLabel(shown, QStringLiteral("ExifInfos"));
  label2->SetTag(4427);
  Left_Button = vcl::Named(new vcl::TAdvGlowButton(shown, QStringLiteral("<")), "Left_Button");
  Left_Button->setToolTip(QStringLiteral("verschiebe selektierte Zeilen nach links"));
  Left_Button->SetTag(4431);
  Right_Button = vcl::Named(new vcl::TAdvGlowButton(shown, QStringLiteral(">")), "Right_Button");
  Right_Button->setToolTip(QStringLiteral("verschiebe selektierte Zeilen nach rechts"));
  Right_Button->SetTag(4432);
  Info_CheckBox = vcl::Named(new vcl::TCheckBox(shown, QStringLiteral("Zeige nur diese Infos")), "Info_CheckBox");
  Info_CheckBox->SetTag(4428);
  MarkerNote_Button = vcl::Named(new vcl::TAdvGlowButton(shown, QStringLiteral("Canon MarkerNotes")), "MarkerNote_Button");
  MarkerNote_Button->setToolTip(QStringLiteral("zeige Markernotes(nur Canon)"));
  MarkerNote_Button->SetTag(4429);
  auto* arrows = new QVBoxLayout;
  arrows->addStretch(1);
  arrows->addWidget(Left_Button);
  arrows->addWidget(Right_Button);
  arrows->addStretch(1);
  lists->addWidget(label1, 0, 0);
  lists->addWidget(label2, 0, 2);
  lists->addWidget(ListBox1, 1, 0);
  lists->addLayout(arrows, 1, 1);
  lists->addWidget(ListBox2, 1, 2);
  lists->addWidget(Info_CheckBox, 2, 0);
  lists->addWidget(MarkerNote_Button, 2, 2);

  Grid = vcl::Named(new QTableWidget(200, 2, this), "Grid");
  Grid->horizontalHeader()->hide();
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(14);
  Grid->setColumnWidth(0, 150);
  Grid->setColumnWidth(1, 240);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(ImageEnView1, 1);
  left->addWidget(PageControl1, 1);
  body->addLayout(left, 1);
  body->addWidget(Grid, 1);
  layout->addLayout(body, 1);
  resize(860, 640);

  // As a child of this form it is deleted together with it.
  MarkerNoteForm = new TExif_MarkerNote_Form(this);

  connect(Next_Button, &QToolButton::clicked, this, [this] { Next_ButtonClick(); });
  connect(Back_Button, &QToolButton::clicked, this, [this] { Back_ButtonClick(); });
  connect(Print_Button, &QToolButton::clicked, this, [this] { PrintButtonClick(); });
  connect(Exifadd_Button, &QToolButton::clicked, this, [this] { Exifadd_ButtonClick(); });
  connect(NoExif_Button, &QToolButton::clicked, this, [this] { NoExif_ButtonClick(); });
  connect(ToolButton12, &QToolButton::clicked, this, [this] { ToolButton12Click(); });
  connect(Insert_ToolButton, &QToolButton::clicked, this, [this] { Insert_ToolButtonClick(); });
  connect(Delete_ToolButton, &QToolButton::clicked, this, [this] { Delete_ToolButtonClick(); });
  connect(Left_Button, &QToolButton::clicked, this, [this] { MoveLeftClick(); });
  connect(Right_Button, &QToolButton::clicked, this, [this] { MoveRightClick(); });
  connect(MarkerNote_Button, &QToolButton::clicked, this, [this] { MarkerNote_ButtonClick(); });
  connect(Button3, &QToolButton::clicked, this, [this] { CopyrightEdit->setText(Button3->text()); });
  // clicked is emitted for the user's clicks and not for setChecked, so setting the box from code
  // does not reload the picture.
  connect(Info_CheckBox, &QCheckBox::clicked, this, [this] { Refresh(); });
  // Inserting and deleting exclude each other, but both may be off. Unchecking the other box fires
  // its handler with false, which does nothing, so the two do not call each other in circles.
  connect(Insert_CheckBox, &QCheckBox::toggled, this, [this](bool on) {
    if (on) Delete_CheckBox->setChecked(false);
  });
  connect(Delete_CheckBox, &QCheckBox::toggled, this, [this](bool on) {
    if (on) Insert_CheckBox->setChecked(false);
  });
  // A date the user picks is the capture date the user data writes.
  connect(DatePicker, &QDateEdit::dateChanged, this, [this] { dateChosen_ = true; });
  // syncDatePickers blocks the signals of both pickers, so filling them from a picture does not
  // count as a choice.
  connect(DateTimePicker1, &QTimeEdit::timeChanged, this, [this] { dateChosen_ = true; });

  HelpTopic = QStringLiteral("exif.html");
  using forms::TKeyType;
  Settings().Add({
      {"Form_Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 300, {}, forms::FormLeft(this)},
      // Unchecked by default: showing a picture must not change it unasked.
      {"Insert", TKeyType::Bool, false, {}, forms::Bind(Insert_CheckBox)},
  });
  Init();
}

TExif_Form::~TExif_Form() = default;

QStringList TExif_Form::selection() const { return Target.Selection ? Target.Selection() : QStringList(); }

QString TExif_Form::TemplateFile() {
  // A template in the program folder takes precedence over the one in the share folder. The
  // returned path is not tested in the second case.
  const QString own = platform::ProgramFolder() + QStringLiteral("MVExifData.dat");
  return QFileInfo::exists(own) ? own : platform::ShareFolder() + QStringLiteral("MVExifData.dat");
}

QDateTime TExif_Form::ChosenDateTime() const { return QDateTime(DatePicker->date(), DateTimePicker1->time()); }

// ---- showing ------------------------------------------------------------------------------

void TExif_Form::FormActivate() {
  if (Target.Language) Target.Language(this);
  const QString dir = platform::ProgramFolder();
  readList(ListBox1, dir + QStringLiteral("Exif1.dat"));
  readList(ListBox2, dir + QStringLiteral("Exif2.dat"));
  for (QWidget* w : {static_cast<QWidget*>(Next_Button), static_cast<QWidget*>(Back_Button),
                     static_cast<QWidget*>(Print_Button)})
    w->setVisible(true);
  // Without a print callback the button would do nothing, so it is disabled.
  Print_Button->setEnabled(bool(Target.Print));
  Grid->setColumnWidth(1, 240);
  // The buttons start disabled and are enabled below only if there is a selection; with none, the
  // method ends without loading a picture.
  Next_Button->setEnabled(false);
  Back_Button->setEnabled(false);
  SaveAll_AdvOfficeCheckBox->setEnabled(false);
  if (selection().isEmpty()) return;
  // Next_ButtonClick adds one before it shows, hence the 2: a page count of 3 gives 1, then index
  // 2, shown as number 3. Without a callback it starts at -1 and so at the first picture.
  iz = (Target.PageCount ? Target.PageCount() : 1) - 2;
  Next_Button->setEnabled(true);
  Back_Button->setEnabled(true);
  SaveAll_AdvOfficeCheckBox->setEnabled(true);
  Next_ButtonClick();
}

void TExif_Form::step(bool forward) {
  const QStringList list = selection();
  // With tnexif unset or an empty selection the index stays, and showEntry loads the current file
  // again.
  if (tnexif && !list.isEmpty()) {
    const int n = int(list.size());
    // Both directions wrap around. With 5 files, forward goes from 4 to 0 and backward from 0 to
    // 4. An index outside the list, after the selection has shrunk for example, is brought back
    // into it, and a negative one goes to 0.
    if (forward) iz = iz < n - 1 ? std::max(iz + 1, 0) : 0;
    else iz = iz < 1 || iz > n ? n - 1 : iz - 1;
    ExifFileName = list[iz];
    Number_Edit->setText(QString::number(iz + 1));
  }
  showEntry(!forward);
}

void TExif_Form::Next_ButtonClick() { step(true); }
void TExif_Form::Back_ButtonClick() { step(false); }

void TExif_Form::Refresh() {
  // Steps back by one so that the step forward lands on the same picture; from 0 it goes to -1 and
  // back to 0. The file is loaded again, so its parameters replace those in memory.
  --iz;
  Next_ButtonClick();
}

// The view shows why there is no picture; the grid keeps what it showed.
void TExif_Form::showNoPicture(const QString& text) {
  // The image is at least 200 x 220, so the text at height 200 lies inside it even when the view
  // is small.
  QImage img(ImageEnView1->size().expandedTo(QSize(200, 220)), QImage::Format_RGB888);
  img.fill(QColor(192, 192, 192));
  QPainter painter(&img);
  painter.setPen(Qt::black);
  painter.drawText(20, 200, text);
  // Painting has to be finished before the image is handed on.
  painter.end();
  ImageEnView1->LayerList().Reset(TIEBitmap::FromQImage(img));
  ImageEnView1->Update();
}

void TExif_Form::showEntry(bool previous) {
  // A file that is refused here or fails to load leaves ImageEnIO1, infoFile_, the grid and the
  // pending flags as they were; only the view changes.
  if (!isJpgOrTif(ExifFileName)) {
    showNoPicture(ExifFileName + QStringLiteral(" = ist kein JPG oder TIF Image!"));
    return;
  }
  TIEBitmap picture;
  TImageEnIO io(&picture);
  if (!io.LoadFromFile(ExifFileName)) {
    showNoPicture(ExifFileName + QStringLiteral(": ") + io.LastError());
    return;
  }
  ImageEnView1->LayerList().Reset(picture);
  // The loader is local and ends with this method, so the form keeps its own copy of the
  // parameters for editing and saving.
  ImageEnIO1.Params() = io.Params();
  TIOParams& p = ImageEnIO1.Params();
  // A reset requested by NoExif_ButtonClick is repeated here, because loading has just brought the
  // file's EXIF data back. Going backward clears through ResetInfo, going forward through
  // ResetEXIF.
  if (PendingExifReset) {
    if (previous) p.ResetInfo();
    else p.ResetEXIF();
  }
  if (PendingExifPresent) p.EXIF_HasEXIFData = true;
  PendingExifReset = PendingExifPresent = false;
  infoFile_ = ExifFileName;
  // Has to come before GetEXIFInfo: with the flag still set, syncDatePickers would leave the
  // previous picture's date in the pickers.
  dateChosen_ = false;
  GetEXIFInfo();
  ImageEnView1->Update();
}

// Until the user picks a date, the pickers show the picture's capture date.
void TExif_Form::syncDatePickers() {
  if (dateChosen_) return;
  QDateTime when = QDateTime::fromString(ImageEnIO1.Params().EXIF_DateTimeOriginal, QLatin1String(kDateFormat));
  // A missing or unreadable capture date shows the present moment. It is written only if the user
  // then changes a picker, since dateChosen_ stays false.
  if (!when.isValid()) when = QDateTime::currentDateTime();
  const QSignalBlocker b1(DatePicker), b2(DateTimePicker1);
  DatePicker->setDate(when.date());
  DateTimePicker1->setTime(when.time());
}

void TExif_Form::GetEXIFInfo() {
  // A picture without EXIF data leaves Memo empty, and with it the grid.
  Memo.clear();
  TIOParams& p = ImageEnIO1.Params();
  syncDatePickers();
  if (p.EXIF_HasEXIFData) {
    // Runs before the edits are refilled, so that what the user typed goes into the parameters
    // first and is then read back unchanged. The argument must be false: with true,
    // Insert_ToolButtonClick would call this method again without end.
    if (Insert_CheckBox->isChecked()) Insert_ToolButtonClick(false);
    // Delete_ToolButtonClick sets KeepUserEdits so that the typed texts outlast the deletion.
    if (!KeepUserEdits) {
      CopyrightEdit->setText(p.EXIF_Copyright);
      ImageDescriptionEdit->setText(p.EXIF_ImageDescription);
      UserCommentEdit->setText(p.EXIF_UserComment);
    }
    // This default text lasts only while KeepUserEdits is set; otherwise the next line replaces it
    // with the picture's own value.
    if (SoftwareEdit->text().isEmpty()) SoftwareEdit->setText(QStringLiteral("Mervalo v7.09.00"));
    if (!KeepUserEdits) SoftwareEdit->setText(p.EXIF_Software);
    // ExifLines decides by the version field whether to show a position, so an incomplete one has
    // to be dropped first.
    exifinfo::DropIncompleteGps(p);
    const TIEBitmap& pic = ImageEnView1->IEBitmap();
    Memo = exifinfo::ExifLines(p, QFileInfo(infoFile_).fileName(), QSize(pic.Width(), pic.Height()));
  }
  fillGrid();
}

void TExif_Form::fillGrid() {
  Grid->clearContents();
  const bool filtered = Info_CheckBox->isChecked();
  const auto rows = exifinfo::GridRows(Memo, filtered, listItems(ListBox1));
  // Row 0 stays blank and the data starts at row 1, hence the extra row: 5 filter items give 6
  // rows. Filtered, the count follows the items, even when some of them match nothing.
  Grid->setRowCount(int(filtered ? ListBox1->count() : Memo.size()) + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    Grid->setItem(int(i) + 1, 0, new QTableWidgetItem(rows[i].first));
    Grid->setItem(int(i) + 1, 1, new QTableWidgetItem(rows[i].second));
  }
}

// ---- user data ----------------------------------------------------------------------------

void TExif_Form::Insert_ToolButtonClick(bool fromButton) {
  TIOParams& p = ImageEnIO1.Params();
  if (!p.EXIF_HasEXIFData) {
    // The template's EXIF block seeds the picture's; its other parameters
    // (size, format, writer settings) are the template's own and stay out.
    TImageEnIO templ;
    // The casts limit the assignment to the EXIF part of the parameters. If the template cannot be
    // read, the block starts from the fields already there.
    if (templ.ParamsFromFile(TemplateFile()))
      static_cast<TIEExifFields&>(p) = static_cast<const TIEExifFields&>(templ.Params());
    p.EXIF_HasEXIFData = true;
  }
  // The four texts are taken over as they stand, so an empty edit clears the field in the picture.
  p.EXIF_Copyright = CopyrightEdit->text();
  p.EXIF_Software = SoftwareEdit->text();
  p.EXIF_ImageDescription = ImageDescriptionEdit->text();
  p.EXIF_UserComment = UserCommentEdit->text();
  // The comment's code names how its bytes are to be read.
  bool ascii = true;
  for (QChar c : p.EXIF_UserComment) ascii = ascii && c.unicode() < 128;
  // The code is eight bytes long. The length is given because a QByteArray made from the text
  // alone would end at the first zero byte. "Grün" contains a character above 127 and so gets the
  // UNICODE code.
  p.EXIF_UserCommentCode = p.EXIF_UserComment.isEmpty() ? QByteArray()
                           : ascii                        ? QByteArray("ASCII\0\0\0", 8)
                                                          : QByteArray("UNICODE\0", 8);
  // The capture date is left alone unless the user changed a picker, so the present moment shown
  // for a picture without a date is not written by accident.
  if (dateChosen_) {
    p.EXIF_DateTimeOriginal = ChosenDateTime().toString(QLatin1String(kDateFormat));
    if (Digitized_CheckBox->isChecked()) p.EXIF_DateTimeDigitized = p.EXIF_DateTimeOriginal;
  }
  // With false, the call comes from a batch or from GetEXIFInfo itself, and the caller takes care
  // of display and saving.
  if (fromButton) {
    ExifSaved = false;
    GetEXIFInfo();
  }
}

void TExif_Form::Delete_ToolButtonClick(bool fromButton) {
  TIOParams& p = ImageEnIO1.Params();
  if (!p.EXIF_Copyright.isEmpty() || !p.EXIF_Software.isEmpty() || !p.EXIF_ImageDescription.isEmpty()) {
    p.EXIF_Copyright.clear();
    p.EXIF_Software.clear();
    p.EXIF_ImageDescription.clear();
    p.EXIF_UserComment.clear();
    p.EXIF_UserCommentCode.clear();
    // The capture date goes as well (rather than a date nobody took the picture on).
    p.EXIF_DateTimeOriginal.clear();
    // The digitized date goes only if the user has included it with the check box, the same rule
    // as when inserting.
    if (Digitized_CheckBox->isChecked()) p.EXIF_DateTimeDigitized.clear();
    if (fromButton) ExifSaved = false;
  }
  if (!fromButton) return;
  // GetEXIFInfo inserts the user data while this box is checked and would put back at once what
  // has just been deleted.
  Insert_CheckBox->setChecked(false);
  // Keeps the edits filled during the refresh, so the user can insert the same texts again.
  KeepUserEdits = true;
  GetEXIFInfo();
  KeepUserEdits = false;
}

// ---- writing ------------------------------------------------------------------------------

bool TExif_Form::confirm(const char* text) {
  return vcl::MessageDlg(QString::fromUtf8(text), vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) == vcl::mrYes;
}

void TExif_Form::runBatch(const std::function<browser::TBatchStep(const QString& file)>& step) {
  browser::TBrowserBatch batch = Target.Batch ? Target.Batch() : browser::TBrowserBatch();
  // The browser's own callback is kept and called first; replacing OnRunning without it would cut
  // the browser off from the start and end of the run.
  const auto browserRunning = batch.OnRunning;
  batch.OnRunning = [this, browserRunning](bool on) {
    if (browserRunning) browserRunning(on);
    // While running_ is set, keyPressEvent and closeEvent turn Esc and closing into a request to
    // stop. The tool bar and tabs are disabled so that no second run or edit can start in between.
    running_ = on;
    for (QWidget* w : {findChild<QWidget*>(QStringLiteral("ToolBar1")), static_cast<QWidget*>(PageControl1)})
      w->setEnabled(!on);
  };
  const browser::TBatchReport r = batch.Run(selection(), [&](const QString& f, int) { return step(f); });
  const QString failures = browser::TBrowserBatch::FailureText(r, QStringLiteral("Exifdaten / Exif data:"));
  if (!failures.isEmpty()) vcl::ShowMessage(failures);
}

// The shown picture's parameters as its file has them now.
void TExif_Form::rereadShown() {
  TImageEnIO io;
  // The batches for creating and saving read each file into ImageEnIO1, which then holds the last
  // file's data. Without this, a later save could write that data into the shown picture.
  if (isJpgOrTif(ExifFileName) && io.ParamsFromFile(ExifFileName)) ImageEnIO1.Params() = io.Params();
  infoFile_ = ExifFileName;
  GetEXIFInfo();
}

namespace {
// Used by the save run, where such files are reported as failures; the runs that delete or create
// data skip them.
browser::TBatchStep notJpgOrTif() { return browser::TBatchStep::Fail(QStringLiteral("übersprungen, kein JPG oder TIF")); }

browser::TBatchStep injected(TImageEnIO& io, const QString& file) {
  // Success is the default step, whose kind the save run compares with Done.
  if (io.InjectJpegEXIF(file)) return {};
  return browser::TBatchStep::Fail(io.LastError());
}
}  // namespace

void TExif_Form::NoExif_ButtonClick() {
  // For a single picture nothing is written here: the data is cleared in memory, and the file
  // changes only with the save button.
  if (!SaveAll_AdvOfficeCheckBox->isChecked()) {
    // Loading the picture again, as Refresh does, would bring the EXIF data back from the file, so
    // showEntry is told to clear it once more.
    PendingExifReset = true;
    ExifSaved = false;
    ImageEnIO1.Params().ResetEXIF();
    GetEXIFInfo();
    return;
  }
  if (confirm("Exifdaten werden in allen selektierten Files gelöscht !\rExifdata will be deleted by all selected files !")) {
    // Only the EXIF segment is rewritten: the picture is never encoded again.
    runBatch([](const QString& f) -> browser::TBatchStep {
      if (!isJpgOrTif(f)) return {browser::TBatchStep::Skipped, QString()};
      TImageEnIO io;
      if (!io.ParamsFromFile(f)) return browser::TBatchStep::Fail(io.LastError());
      // There is nothing to delete, so the file is not rewritten.
      if (!io.Params().EXIF_HasEXIFData) return {browser::TBatchStep::Skipped, QString()};
      io.Params().ResetEXIF();
      return injected(io, f);
    });
  }
  // Also runs after a "no" to the question; it then just shows the state of the file.
  rereadShown();
  Refresh();
}

void TExif_Form::Exifadd_ButtonClick() {
  if (!SaveAll_AdvOfficeCheckBox->isChecked()) {
    PendingExifPresent = true;
    ExifSaved = false;
    TImageEnIO io;
    // Fetches the file's parameters again, which drops edits not yet saved.
    if (isJpgOrTif(ExifFileName) && io.ParamsFromFile(ExifFileName)) ImageEnIO1.Params() = io.Params();
    // Set after the assignment above, which would overwrite it with the file's own state.
    ImageEnIO1.Params().EXIF_HasEXIFData = true;
    GetEXIFInfo();
    return;
  }
  if (confirm("Exifdaten werden in allen selektierten Files neu erstellt oder geändert !\rExifdata will be created or "
              "changed by all selected files !")) {
    runBatch([this](const QString& f) -> browser::TBatchStep {
      if (!isJpgOrTif(f)) return {browser::TBatchStep::Skipped, QString()};
      if (!ImageEnIO1.ParamsFromFile(f)) return browser::TBatchStep::Fail(ImageEnIO1.LastError());
      infoFile_ = f;
      GetEXIFInfo();
      // GetEXIFInfo has skipped a file without a block, so the block is switched on here and the
      // user data inserted before writing.
      ImageEnIO1.Params().EXIF_HasEXIFData = true;
      if (Insert_CheckBox->isChecked()) Insert_ToolButtonClick(false);
      return injected(ImageEnIO1, f);
    });
  }
  rereadShown();
  Refresh();
}

void TExif_Form::ToolButton12Click() {
  if (SaveAll_AdvOfficeCheckBox->isChecked()) {
    if (!confirm("Exifdaten werden in allen selektierten Files neu erstellt oder geändert !\rExifdata will be changed by "
                 "all selected files !"))
      return;
    // Shared with the batch step by reference, which works because the run has ended before this
    // method returns.
    bool wrote = false;
    runBatch([this, &wrote](const QString& f) -> browser::TBatchStep {
      // Only JPEG and TIFF files carry a block the window can write.
      if (!isJpgOrTif(f)) return notJpgOrTif();
      if (!ImageEnIO1.ParamsFromFile(f)) return browser::TBatchStep::Fail(ImageEnIO1.LastError());
      infoFile_ = f;
      GetEXIFInfo();
      // For a file with a block, GetEXIFInfo has already inserted the data. This call matters for
      // one without: Insert_ToolButtonClick then starts a block from the template.
      if (Insert_CheckBox->isChecked()) Insert_ToolButtonClick(false);
      if (Delete_CheckBox->isChecked()) Delete_ToolButtonClick(false);
      // Tested after inserting, so a file that has just received a block is written and one that
      // still has none is left alone.
      if (!ImageEnIO1.Params().EXIF_HasEXIFData) return {browser::TBatchStep::Skipped, QString()};
      browser::TBatchStep s = injected(ImageEnIO1, f);
      wrote = wrote || s.kind == browser::TBatchStep::Done;
      return s;
    });
    // One written file is enough to count as saved. If all were skipped or failed, the question on
    // closing stays.
    if (wrote) ExifSaved = true;
    rereadShown();
    return;
  }
  if (!confirm("Exifdaten werden im aktuellen File neu erstellt oder geändert !\rExifdata will be created or changed by "
               "selected file !"))
    return;
  // ExifSaved is not touched here, so unsaved changes stay marked as such.
  if (!isJpgOrTif(ExifFileName)) return;
  TImageEnIO io;
  // A separate loader does the writing, so ImageEnIO1 stays as it is shown. The file's own
  // parameters are needed only when the block is to be removed.
  if (ImageEnIO1.Params().EXIF_HasEXIFData) {
    io.Params() = ImageEnIO1.Params();
  } else if (io.ParamsFromFile(ExifFileName)) {
    // A picture without EXIF: the file loses its block, its picture data stays as it is.
    io.Params().ResetEXIF();
  }
  // On failure ExifSaved stays false, so the user is asked again on closing.
  if (!io.InjectJpegEXIF(ExifFileName)) {
    vcl::ShowMessage(QStringLiteral("Fehler bei speichern der Exif Daten, Error Injecting EXIF data..."));
    return;
  }
  ExifSaved = true;
}

bool TExif_Form::SaveButtonClick(const QString& fileName, const QDateTime& when, QString* why) {
  // Needs no open window, so the date dialog can call it for each file of its batch. Only the
  // capture date is replaced; the modification date is written back as read.
  return exifdates::EditDates(
      fileName,
      [&when](exifdates::TDates& d) {
        d.original = exifdates::ExifText(when);
        return true;
      },
      why);
}

// ---- lists, maker notes, print ------------------------------------------------------------

void TExif_Form::moveItems(QListWidget* from, QListWidget* to) {
  // Goes from the end to the start, because taking an item out moves all later ones up by one.
  for (int i = from->count() - 1; i >= 0; --i) {
    if (!from->item(i)->isSelected()) continue;
    to->addItem(from->item(i)->text());
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete from->takeItem(i);
  }
  sortList(to);
  // ListBox1 is the filter of the grid, so the rows have to be built again after a move in either
  // direction.
  Refresh();
}

void TExif_Form::MoveLeftClick() { moveItems(ListBox2, ListBox1); }
void TExif_Form::MoveRightClick() { moveItems(ListBox1, ListBox2); }

void TExif_Form::MarkerNote_ButtonClick() {
  // The tags have to be handed over before the window opens, since it builds its rows when it is
  // activated.
  MarkerNoteForm->MakerNote = ImageEnIO1.Params().EXIF_MakerNote;
  vcl::ShowModal(MarkerNoteForm);
}

void TExif_Form::PrintButtonClick() {
  if (!Target.Print) return;
  const std::initializer_list<QWidget*> buttons = {Next_Button, Back_Button, Print_Button};
  // The three buttons are hidden so that they do not appear in the printed image of the form, and
  // they are shown again afterwards.
  for (QWidget* w : buttons) w->setVisible(false);
  const TIEBitmap shot = TIEBitmap::FromQImage(grab().toImage().convertToFormat(QImage::Format_RGB888));
  Target.Print(shot);
  for (QWidget* w : buttons) w->setVisible(true);
}

// ---- closing ------------------------------------------------------------------------------

void TExif_Form::FormClosing() {
  // ToolButton12Click asks its own question before it writes. Declining it or a failed write does
  // not keep the form open, and the caption lists are saved in any case.
  if (!ExifSaved && confirm("Exifdaten geändert speichern ?\rExifdata changed save ?")) ToolButton12Click();
  const QString dir = platform::ProgramFolder();
  writeList(ListBox1, dir + QStringLiteral("Exif1.dat"));
  writeList(ListBox2, dir + QStringLiteral("Exif2.dat"));
  // Puts an empty picture into the view, so the last one is not held while the form is closed.
  ImageEnView1->LayerList().Reset(TIEBitmap());
  ImageEnView1->Update();
}

void TExif_Form::keyPressEvent(QKeyEvent* e) {
  // While a batch runs, Esc stops it after the current file; it does not close.
  if (running_) {
    if (e->key() == Qt::Key_Escape) BrowserStop = true;
    // All other keys are swallowed during a run, so none of them reaches the dialog's normal
    // handling.
    return;
  }
  TDialogForm::keyPressEvent(e);
}

void TExif_Form::closeEvent(QCloseEvent* e) {
  if (running_) {
    // Closing during a run only asks it to stop; the form stays open, and the user has to close it
    // again once the run has ended.
    BrowserStop = true;
    e->ignore();
    return;
  }
  TDialogForm::closeEvent(e);
}
