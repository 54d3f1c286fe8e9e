// The picture browser's search filters and sort: the filter controls of the
// search panel, the add filter handed to the listing, the size totals, the
// option interlocks, the display filter and the sort with its date correction
// and the "+ new Check" merge.
#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "browser/thumbnail.h"
#include "imagepack/view/TImageEnFolderMView.h"
#include "vcl/Dialogs.h"

namespace {

const QString kDateTimeText = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// The Qt parent owns the control and deletes it, so the returned pointer must not be deleted by
// the caller. The same holds for the two helpers below.
vcl::TCheckBox* box(QWidget* parent, const char* name, const QString& caption, const QString& hint, int tag) {
  auto* c = new vcl::TAdvOfficeCheckBox(parent, caption);
  c->setObjectName(QString::fromLatin1(name));
  c->setToolTip(hint);
  c->SetTag(tag);
  return c;
}

vcl::TAdvGlowButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint, int tag) {
  auto* b = new vcl::TAdvGlowButton(parent, caption);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->SetTag(tag);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

QDateEdit* datePicker(QWidget* parent, const char* name, const QString& hint) {
  auto* d = new QDateEdit(parent);
  d->setObjectName(QString::fromLatin1(name));
  d->setToolTip(hint);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  return d;
}

}  // namespace

// Only creates and lays out the controls. It must run before wireFilterControls, which uses the
// pointers set here. As nothing is connected yet, the start values given below set off none of the
// handlers.
void TThumbnail_form::buildFilterControls(QWidget* panel, QVBoxLayout* form) {
  FilterRefresh_AdvGlowButton =
      button(panel, "FilterRefresh_AdvGlowButton", QStringLiteral("Filter"),
             QStringLiteral("Änderung der Filter Anzeige ohne neue Bildersuche (nur ein Filter möglich), z.B.: *210620* "
                            "oder *.bmp "),
             3076);
  form->addWidget(FilterRefresh_AdvGlowButton);
  Icon_AdvOfficeCheckBox = box(panel, "Icon_AdvOfficeCheckBox", QStringLiteral("nur Bilder bis Dateigroesse 2 KB"), QString(), 3077);
  Exif_AdvOfficeCheckBox = box(panel, "Exif_AdvOfficeCheckBox", QStringLiteral("nur Bilder mit Exif Daten anzeigen"),
                               QStringLiteral("Es werden nur Bilder die Kameradaten enthalten angezeigt."), 3078);
  NoExif_AdvOfficeCheckBox = box(panel, "NoExif_AdvOfficeCheckBox", QStringLiteral("Bilder ohne Exif Dat. anzeigen"),
                                 QStringLiteral("Es werden nur Bilder die keine Kamerdaten enthalten angezeigt."), 3079);
  for (QWidget* w : std::initializer_list<QWidget*>{Icon_AdvOfficeCheckBox, Exif_AdvOfficeCheckBox, NoExif_AdvOfficeCheckBox})
    form->addWidget(w);
  UserComment_AdvGlowButton =
      button(panel, "UserComment_AdvGlowButton", QStringLiteral("User Comment->"),
             QStringLiteral("nur Bilder mit Exifdaten und einem bestimmten Text im \r\nCopyright, Software oder "
                            "ImageDescription Feld anzeigen.\r\nLeer zeigt alle Bilder mit Exifdaten an."),
             3080);
  UserComment_Text = new vcl::TLabel(panel, QStringLiteral("???"));
  UserComment_Text->setObjectName(QStringLiteral("UserComment_Text"));
  auto* comment = new QHBoxLayout;
  comment->addWidget(UserComment_AdvGlowButton);
  comment->addWidget(UserComment_Text, 1);
  form->addLayout(comment);

  vonbis_checkbox = box(panel, "vonbis_checkbox", QStringLiteral("Bilder vom"), QString(), 3081);
  Ab_Date = datePicker(panel, "Ab_Date", QStringLiteral("suchen ab/\r\nsearch from"));
  Bis_Date = datePicker(panel, "Bis_Date", QStringLiteral("suchen bis/\r\nsearch to"));
  Bis_Date->setDate(QDate::currentDate());
  // The range starts 3650 days back, which is ten years less the leap days. The search uses it
  // only while vonbis_checkbox is ticked.
  Ab_Date->setDate(QDate::currentDate().addDays(-3650));
  Label1 = new vcl::TLabel(panel, QStringLiteral("bis"));
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->SetTag(3082);
  auto* range = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{vonbis_checkbox, Ab_Date, Label1, Bis_Date}) range->addWidget(w);
  form->addLayout(range);

  Fruehjahr_CheckBox = box(panel, "Fruehjahr_CheckBox", QStringLiteral("Frühling"), QStringLiteral("Mon 03,04,05"), 3083);
  Sommer_CheckBox = box(panel, "Sommer_CheckBox", QStringLiteral("Sommer"), QStringLiteral("Mon 06,07,08"), 3084);
  Herbst_CheckBox = box(panel, "Herbst_CheckBox", QStringLiteral("Herbst"), QStringLiteral("Mon 09,10,11"), 3085);
  Winter_CheckBox = box(panel, "Winter_CheckBox", QStringLiteral("Winter"), QStringLiteral("Mon 12,01,02"), 3086);
  auto* seasons = new QGridLayout;
  seasons->addWidget(Fruehjahr_CheckBox, 0, 0);
  seasons->addWidget(Sommer_CheckBox, 0, 1);
  seasons->addWidget(Herbst_CheckBox, 1, 0);
  seasons->addWidget(Winter_CheckBox, 1, 1);
  form->addLayout(seasons);

  Sort_AdvRadioGroup = new vcl::TAdvOfficeRadioGroup(panel, QStringLiteral(" Sortieren nach "));
  Sort_AdvRadioGroup->setObjectName(QStringLiteral("Sort_AdvRadioGroup"));
  Sort_AdvRadioGroup->SetTag(3087);
  // The position of an item is the sort key handed to SortOrder, so the order of these texts must
  // not change on its own. There are seven items, and SetSortIndex limits its value to 0 to 6 to
  // match; a new item needs both places changed.
  Sort_AdvRadioGroup->SetItems({"ohne", "Aufnahmedatum", "Aenderungsdatum", "Pfad+Dateiname", "nur Dateiname",
                                "Dateigroesse", "DateiType"});
  Sort_AdvRadioGroup->SetColumns(2);
  // Counted from 0, item 4 is "nur Dateiname".
  Sort_AdvRadioGroup->SetItemIndex(4);
  form->addWidget(Sort_AdvRadioGroup);
  // The caption and hint speak of descending order although the member is named for ascending. Go
  // by the caption when reading the state of this box.
  SortAscending_AdvOfficeCheckBox =
      box(panel, "SortAscending_AdvOfficeCheckBox", QStringLiteral("Absteigend"), QStringLiteral("Absteigend sortieren"), 3088);
  Add_AdvOfficeCheckBox = box(panel, "Add_AdvOfficeCheckBox", QStringLiteral(" + new Check"),
                              QStringLiteral("neuen Check zur vorhandenen Anzeige hinzufügen"), 3089);
  CrDateKorr_AdvOfficeCheckBox =
      box(panel, "CrDateKorr_AdvOfficeCheckBox", QStringLiteral("Korrektur Datum"),
          QStringLiteral("Korrektur wenn Erstellungsdatums > Änderungsdatum, dann Erst.Dat mit Änder.Dat. tauschen"), 3090);
  for (QWidget* w : std::initializer_list<QWidget*>{SortAscending_AdvOfficeCheckBox, Add_AdvOfficeCheckBox, CrDateKorr_AdvOfficeCheckBox})
    form->addWidget(w);

  Clone_AdvGlowButton = button(panel, "Clone_AdvGlowButton", QStringLiteral("Clone_Check"),
                               QStringLiteral("Suche nach doppelten Bildern aktivieren/deaktivieren."), 3091);
  // Checkable, so that the button stays down and the sort can ask with Down() whether the search
  // for duplicates is on.
  Clone_AdvGlowButton->setCheckable(true);
  Clone_AdvGlowButton->setEnabled(false);
  Excel_AdvGlowButton =
      button(panel, "Excel_AdvGlowButton", QStringLiteral("Dateiliste"),
             QStringLiteral("Zeigt Dateiliste an mit \"Speicherort, Datum, Dateigröße, .... \" \r\nSpeichern der Dateiliste "
                            "in CSV-Datei möglich, zur Bearbeitung in Excel."),
             3092);
  Excel_AdvGlowButton->setEnabled(false);
  auto* lists = new QHBoxLayout;
  lists->addWidget(Clone_AdvGlowButton);
  lists->addWidget(Excel_AdvGlowButton);
  form->addLayout(lists);
}

void TThumbnail_form::wireFilterControls() {
  connect(FilterRefresh_AdvGlowButton, &QToolButton::clicked, this, [this] { FilterRefresh_AdvGlowButtonClick(); });
  // Qt sends clicked for the user's clicks but not when code sets a check mark. That lets the
  // handlers clear each other's boxes without calling one another in a circle.
  connect(Exif_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Exif_AdvOfficeCheckBoxClick(); });
  connect(NoExif_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { NoExif_AdvOfficeCheckBoxClick(); });
  connect(UserComment_AdvGlowButton, &QToolButton::clicked, this, [this] { UserComment_AdvGlowButtonClick(); });
  for (vcl::TCheckBox* c : {Fruehjahr_CheckBox, Sommer_CheckBox, Herbst_CheckBox, Winter_CheckBox})
    connect(c, &QCheckBox::clicked, this, [this] { SeasonClick(); });
  connect(vonbis_checkbox, &QCheckBox::clicked, this, [this] { vonbis_checkboxClick(); });
  // Unlike clicked, dateChanged is also sent when code sets the date, so the two date handlers
  // must block signals when they move the other end.
  connect(Ab_Date, &QDateEdit::dateChanged, this, [this] { Ab_DateChange(); });
  connect(Bis_Date, &QDateEdit::dateChanged, this, [this] { Bis_DateChange(); });
  // The group passes itself as the sender. The sort tells by this that the user picked a new
  // order, as other controls start the same method.
  connect(Sort_AdvRadioGroup, &vcl::TRadioGroup::Changed, this, [this] { Sort_AdvRadioGroupClick(Sort_AdvRadioGroup); });
  connect(SortAscending_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { SortAscending_AdvOfficeCheckBoxClick(); });
  connect(Clone_AdvGlowButton, &QToolButton::clicked, this, [this] { Clone_AdvGlowButtonClick(); });
  connect(Excel_AdvGlowButton, &QToolButton::clicked, this, [this] { Excel_AdvGlowButtonClick(); });
  // Created switched off; the sort starts it when the duplicate check is on.
  Sort_Timer = new vcl::TTimer(this, 500, false);
  Sort_Timer->OnTimer = [this] { Sort_TimerTimer(); };
}

// A group with no item chosen reports a negative index, which is read here as item 0.
int TThumbnail_form::SortIndex() const { return std::max(0, Sort_AdvRadioGroup->ItemIndex()); }
void TThumbnail_form::SetSortIndex(int i) { Sort_AdvRadioGroup->SetItemIndex(std::clamp(i, 0, 6)); }

// ---- the add filter -------------------------------------------------------------------------

browser::TAddFilter TThumbnail_form::AddFilter() const {
  // Collects the state of the panel into a value, so changes to the controls during a listing
  // don't reach a filter already handed out. The months and the comment text come from members
  // that their click handlers keep up to date.
  browser::TAddFilter f;
  const QString text = Search_Edit->text();
  f.useTerms = browser::TextHasTerms(text);
  f.terms = browser::SearchTermsOf(text);
  f.upTo2000Bytes = Icon_AdvOfficeCheckBox->Checked();
  f.seasonMonths = SeasonMonths;
  f.exifRequired = Exif_AdvOfficeCheckBox->Checked();
  f.exifForbidden = NoExif_AdvOfficeCheckBox->Checked();
  f.userComment = UserCommentText;
  f.dateRange = vonbis_checkbox->Checked();
  f.from = Ab_Date->date();
  f.to = Bis_Date->date();
  return f;
}

// The totals of what the listing let in so far.
void TThumbnail_form::countListed(int listed) {
  // counted_ carries on from the last call, so each entry adds to the total once: with counted_ at
  // 10 and listed at 25, entries 10 to 24 are added. The second limit stops the loop at what the
  // view really holds. Folders add nothing to the size.
  for (; counted_ < listed && counted_ < IEFolderMView1->EntryCount(); ++counted_) {
    const TIEFolderEntry& e = IEFolderMView1->ListedEntry(counted_);
    if (!e.isFolder) TotalSizeKB += e.size / 1024;
  }
  ImgCount->setText(QStringLiteral("Bildanzahl: %1").arg(listed));
  FileSizeGes->setText(browser::TotalSizeText(TotalSizeKB));
}

// ---- option clicks --------------------------------------------------------------------------

void TThumbnail_form::Exif_AdvOfficeCheckBoxClick() {
  // The EXIF box excludes both the size box and the "no EXIF" box. They are cleared whether this
  // box was just switched on or off.
  Icon_AdvOfficeCheckBox->SetChecked(false);
  NoExif_AdvOfficeCheckBox->SetChecked(false);
  const bool on = Exif_AdvOfficeCheckBox->Checked();
  if (Target.SetExifOnly) Target.SetExifOnly(on);
  if (on && !UserCommentText.isEmpty())
    vcl::MessageDlg(QStringLiteral("Achtung nur Bilder mit User Comment: %1 werden angezeigt !").arg(UserCommentText),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  // Sorts with this box as the sender, so SavedSortIndex keeps the order the user last picked in
  // the group.
  Sort_AdvRadioGroupClick(Exif_AdvOfficeCheckBox);
}

void TThumbnail_form::NoExif_AdvOfficeCheckBoxClick() { Exif_AdvOfficeCheckBox->SetChecked(false); }

void TThumbnail_form::UserComment_AdvGlowButtonClick() {
  QString text = UserCommentText;
  UserCommentText = vcl::InputQuery(QStringLiteral("User Comment"), QStringLiteral("Suchbegriff eingeben"), text)
                        ? text.toUpper()
                        : QString();
  UserComment_Text->setText(UserCommentText.isEmpty() ? QStringLiteral("???") : UserCommentText);
}

void TThumbnail_form::SeasonClick() {
  SeasonMonths = browser::SeasonMonthsText(Fruehjahr_CheckBox->Checked(), Sommer_CheckBox->Checked(),
                                           Herbst_CheckBox->Checked(), Winter_CheckBox->Checked());
  // Seasons and the date range exclude each other. Unticking the last season leaves the range off;
  // the user has to switch it on again.
  if (!SeasonMonths.isEmpty()) vonbis_checkbox->SetChecked(false);
}

void TThumbnail_form::vonbis_checkboxClick() {
  // Only switching on has an effect here; switching off leaves the seasons and the order alone.
  if (!vonbis_checkbox->Checked()) return;
  for (vcl::TCheckBox* c : {Fruehjahr_CheckBox, Sommer_CheckBox, Herbst_CheckBox, Winter_CheckBox}) c->SetChecked(false);
  // Clearing the boxes by code doesn't send clicked, so SeasonClick won't run and the month text
  // has to be emptied here. Otherwise AddFilter would still pass on the old months.
  SeasonMonths.clear();
  Sort_AdvRadioGroupClick(vonbis_checkbox);
}

// The range never runs backwards: the other end follows.
void TThumbnail_form::Ab_DateChange() {
  if (Bis_Date->date() < Ab_Date->date()) {
    // Without the block, setting the other date would call Bis_DateChange and report the range
    // twice. Example: with the end at 01.05.2024, choosing 10.05.2024 as the start moves the end
    // to 10.05.2024 as well.
    const QSignalBlocker block(Bis_Date);
    Bis_Date->setDate(Ab_Date->date());
  }
  // Reported after the ends have been brought in order. The texts span the days from one second
  // past midnight to the last second, as in "10.05.2024 00:00:01" and "10.05.2024 23:59:59".
  if (Target.SetDateRangeTexts)
    Target.SetDateRangeTexts(QDateTime(Ab_Date->date(), QTime(0, 0, 1)).toString(kDateTimeText),
                             QDateTime(Bis_Date->date(), QTime(23, 59, 59)).toString(kDateTimeText));
}

void TThumbnail_form::Bis_DateChange() {
  if (Ab_Date->date() > Bis_Date->date()) {
    const QSignalBlocker block(Ab_Date);
    Ab_Date->setDate(Bis_Date->date());
  }
  if (Target.SetDateRangeTexts)
    Target.SetDateRangeTexts(QDateTime(Ab_Date->date(), QTime(0, 0, 1)).toString(kDateTimeText),
                             QDateTime(Bis_Date->date(), QTime(23, 59, 59)).toString(kDateTimeText));
}

void TThumbnail_form::FilterRefresh_AdvGlowButtonClick() {
  const QString text = Search_Edit->text();
  // A comma separates several search terms, but the display filter takes a single one, so such a
  // text leaves the view as it is.
  if (text.contains(QLatin1Char(','))) return;
  IEFolderMView1->SetDisplayFilter(text.trimmed());
  ImgCount->setText(QStringLiteral("Bildanzahl: %1").arg(IEFolderMView1->ImageCount()));
}

void TThumbnail_form::SortAscending_AdvOfficeCheckBoxClick() {
  Sort_AdvRadioGroupClick(SortAscending_AdvOfficeCheckBox);
  if (IEFolderMView1->ImageCount() > 1) IEFolderMView1->EnsureVisible(0);
}

// ---- sort -----------------------------------------------------------------------------------

// "+ new Check": the pictures of the previous result join this one (those it found again stay once).
void TThumbnail_form::mergeRemembered() {
  // Holds the paths already shown. Appended ones are added as well, so a path that occurs twice in
  // remembered_ joins the view once.
  QSet<QString> present;
  for (int i = 0; i < IEFolderMView1->ImageCount(); ++i) present.insert(IEFolderMView1->Entry(i).path);
  int n = 0;
  for (const QString& f : std::as_const(remembered_)) {
    // Files deleted or moved since the previous search are left out.
    if (present.contains(f) || !QFileInfo::exists(f)) continue;
    present.insert(f);
    IEFolderMView1->AppendFile(f);
    // The label is refreshed at every second picture only; the line after the loop sets the final
    // number.
    if (++n % 2 == 0) ImgCount->setText(QStringLiteral("Bildanzahl: %1").arg(IEFolderMView1->ImageCount()));
  }
  // Emptied so that the next sort doesn't merge the same pictures again.
  remembered_.clear();
  ImgCount->setText(QStringLiteral("Bildanzahl: %1").arg(IEFolderMView1->ImageCount()));
}

// The sort of the listed pictures. Every sort leaves nothing selected.
void TThumbnail_form::Sort_AdvRadioGroupClick(QObject* Sender) {
  // The merge comes before the count, so that the pictures it adds are sorted too and a result of
  // one picture can grow past the limit below.
  if (!remembered_.isEmpty()) mergeRemembered();
  const int n = IEFolderMView1->ImageCount();
  if (n <= 1) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Selection reports of the reorder are not the user's.
  const bool loading = ThumbsLoading;
  // The earlier value is put back at the end, not simply false, because the sort can be called
  // while a loading is already under way.
  ThumbsLoading = true;
  // "Korrektur Datum": a creation day after the modification day swaps the two, in the view only.
  if (CrDateKorr_AdvOfficeCheckBox->Checked()) {
    for (int i = 0; i < n; ++i) {
      const TIEFolderEntry& e = IEFolderMView1->Entry(i);
      // Compares days and ignores the time: created at 15:00 and modified at 09:00 on the same day
      // stays as it is. After a swap the creation day is the earlier one, so a further sort finds
      // nothing to swap back.
      if (e.created.date() > e.modified.date()) {
        TIEFolderEntry& w = IEFolderMView1->EditEntry(i);
        std::swap(w.created, w.modified);
      }
    }
  }
  // Only a choice made in the group itself is remembered as the user's order. Calls from the check
  // boxes sort by the current key and leave it alone.
  if (Sender == Sort_AdvRadioGroup) SavedSortIndex = SortIndex();
  SortRestorePending = false;
  const int key = SortIndex();
  SortAscending_AdvOfficeCheckBox->setEnabled(key != browser::skNone);
  if (key != browser::skNone) {
    std::vector<browser::TSortRecord> records;
    records.reserve(size_t(n));
    // The records are filled in the order shown, so record i stands for the picture at place i
    // when ReorderShown applies the result.
    for (int i = 0; i < n; ++i) {
      const TIEFolderEntry& e = IEFolderMView1->Entry(i);
      records.push_back({e.path, e.created, e.modified, e.size});
    }
    IEFolderMView1->ReorderShown(browser::SortOrder(records, key, SortAscending_AdvOfficeCheckBox->Checked()));
  }
  // List mode lists the pictures in the new order.
  {
    // Refilling the list would otherwise report row changes the user didn't make. It is done even
    // without a sort key, since the merge above may have added pictures.
    const QSignalBlocker block(Img_ListBox);
    Img_ListBox->clear();
    Img_ListBox->addItems(ListedFiles());
  }
  if (Clone_AdvGlowButton->Down() && DupCheckMode) Sort_Timer->SetEnabled(true);
  ThumbsLoading = loading;
  showProgress(0);
  QApplication::restoreOverrideCursor();
  // While the duplicate check is on, the view isn't scrolled to the top.
  if (!Clone_AdvGlowButton->Down()) IEFolderMView1->EnsureVisible(0);
  // The button is released before sel_all is called with it as the sender. ThumbsLoading already
  // has its earlier value back by then, so this deselection isn't covered by the flag set for the
  // reorder.
  Selall_AdvGlowButton->SetDown(false);
  sel_all(Selall_AdvGlowButton);
}
