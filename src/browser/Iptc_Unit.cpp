/*
 * Shows the IPTC entries of one picture in an editable grid beside a small preview and writes them
 * back into JPEG files. Loading fills the shared parameter object, the file name, the file type
 * and the grid; saving merges the grid into those parameters and then writes them. Activation
 * picks the source, either the first entry of the browser's selection or the current document. The
 * dataset table ties it together: its order fixes which grid row belongs to which IPTC dataset,
 * for loading, clearing and saving alike.
 */
#include "browser/Iptc_Unit.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "imagepack/IEResample.h"
#include "imagepack/view/TImageEnView.h"

namespace iptcinfo {
// Entry i belongs to grid row i + 1, because row 0 holds the headings. Order is therefore free to
// change, but a new entry also needs a larger grid: a row the grid lacks reads back as empty text,
// and saving treats empty as "remove this dataset". The table is built on the first call and lives
// until the program ends, so callers may hold the reference.
const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      {5, "Kurzbezeichnung"},
      {120, "Beschreibung"},
      {25, "Stichworte"},
      {40, "sonstige Hinweise"},
      {55, "Aufnahmedatum (YYYYMMDD)"},
      {60, "Aufnahmezeit (HHMMSS±HHMM)"},
      {80, "Name des Autors"},
      {85, "Titel des Autors"},
      {90, "Ort"},
      {95, "Bundesland/Provinz"},
      {100, "Land/Primary Location Code"},
      {101, "Land"},
      {103, "Original Vermittlung Referenz"},
      {110, "Bildrechte"},
      {115, "Quelle"},
      {122, "Herausgeber"},
      {7, "Status"},
      {10, "Dringlichkeit"},
      {15, "Kategorie"},
      {20, "zusätzliche Kategorie"},
      {22, "Fixture Identifier"},
      {30, "Release Date (CCYYMMDD)"},
      {35, "Release Time (HHMMSS±HHMM)"},
      {45, "Reference Service"},
      {47, "Reference Date (CCYYMMDD)"},
      {50, "Reference Number"},
      {65, "Original Programm"},
      {70, "Programm Version"},
      {75, "Objekt Zyklus (a=morning, b=evening, c=both)"},
      {116, "Copyright Vermerk"},
      {130, "Bild Typ"},
  };
  return rows;
}
}  // namespace iptcinfo

namespace {
const QString kSaved = QStringLiteral("Achtung IPTC-Daten werden nicht autom. ins aktuelle Bild übernommen, dazu Bild neu öffnen!");

// A tag of 0 means the button gets none, as with the two step buttons.
vcl::TAdvGlowButton* button(QWidget* parent, const char* name, const char* caption, const char* hint, int tag) {
  auto* b = vcl::Named(new vcl::TAdvGlowButton(parent, QString::fromUtf8(caption)), name);
  b->setToolTip(QString::fromUtf8(hint));
  if (tag) b->SetTag(tag);
  return b;
}
}  // namespace

TIptc_Form::TIptc_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Iptc_Form"), QStringLiteral("Iptc")) {
  setWindowTitle(QStringLiteral("IPTC information "));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  ImageEnView1 = vcl::Named(new TImageEnView(this), "ImageEnView1");
  ImageEnView1->setFixedSize(193, 161);
  // 32 rows are one heading row plus the 31 entries of the dataset table.
  StringGrid1 = vcl::Named(new QTableWidget(32, 2, this), "StringGrid1");
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->verticalHeader()->setDefaultSectionSize(18);
  StringGrid1->setColumnWidth(0, 270);
  StringGrid1->setColumnWidth(1, 385);
  // With only the enabled flag a cell can be neither selected nor edited, which protects headings
  // and captions; the value cells keep the default flags and stay editable.
  auto fixed = [](const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
  };
  StringGrid1->setItem(0, 0, fixed(QStringLiteral("Bezeichnung")));
  StringGrid1->setItem(0, 1, fixed(QStringLiteral("Wert")));
  const auto& rows = iptcinfo::Rows();
  for (int r = 0; r < int(rows.size()); ++r) {
    StringGrid1->setItem(r + 1, 0, fixed(QString::fromUtf8(rows[size_t(r)].caption)));
    StringGrid1->setItem(r + 1, 1, new QTableWidgetItem());
  }
  ProgressBar1 = vcl::Named(new vcl::TProgressBar(this), "ProgressBar1");
  Edit1 = vcl::Named(new vcl::TEdit(this, QStringLiteral("1")), "Edit1");
  Edit1->setReadOnly(true);
  Edit1->setMaximumWidth(50);
  Save_Button = button(this, "Save_Button", "Speichern", "Änderungen speichern", 593);
  Clear_Button = button(this, "Clear_Button", "Löschen", "IPTC Daten löschen", 594);
  Button1 = button(this, "Button1", "Aktualisieren", "IPTC Daten aus Datei aktualisieren", 592);
  SpeedButton1 = button(this, "SpeedButton1", ">", "", 0);
  SpeedButton2 = button(this, "SpeedButton2", "<", "", 0);
  // Saving stays locked until a file's parameters have been read successfully.
  Save_Button->setEnabled(false);

  auto* side = new QVBoxLayout;
  side->addWidget(ImageEnView1);
  auto* steps = new QHBoxLayout;
  steps->addWidget(SpeedButton2);
  steps->addWidget(Edit1);
  steps->addWidget(SpeedButton1);
  side->addLayout(steps);
  for (QWidget* w : {static_cast<QWidget*>(Save_Button), static_cast<QWidget*>(Clear_Button),
                     static_cast<QWidget*>(Button1), static_cast<QWidget*>(ProgressBar1)})
    side->addWidget(w);
  side->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(side);
  layout->addWidget(StringGrid1, 1);
  resize(900, 640);

  connect(Save_Button, &QToolButton::clicked, this, [this] { Save_ButtonClick(); });
  connect(Clear_Button, &QToolButton::clicked, this, [this] { Clear_ButtonClick(); });
  connect(Button1, &QToolButton::clicked, this, [this] { Button1Click(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

  HelpTopic = QStringLiteral("exif.html");
  using forms::TKeyType;
  Settings().Add({
      {"Form_Top", TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 300, {}, forms::FormLeft(this)},
  });
  Init();
}

// A row without an item gives empty text instead of a null access.
QString TIptc_Form::Value(int row) const {
  QTableWidgetItem* item = StringGrid1->item(row, 1);
  return item ? item->text() : QString();
}

void TIptc_Form::SetValue(int row, const QString& text) {
  if (QTableWidgetItem* item = StringGrid1->item(row, 1)) item->setText(text);
}

// The smaller of the two ratios keeps the proportions: 1930 x 1000 gives min(0.1, 0.161) = 0.1 and
// so 193 x 100. The lower bound of 1 matters for extreme shapes, where the short side would
// otherwise round down to 0. An empty bitmap clears the box and also avoids a division by zero.
void TIptc_Form::showPreview(const TIEBitmap& picture) {
  if (picture.IsEmpty()) {
    ImageEnView1->LayerList().Reset(TIEBitmap());
  } else {
    // Shrunk (or stretched) to fit the preview's box.
    const double f = std::min(193.0 / picture.Width(), 161.0 / picture.Height());
    ImageEnView1->LayerList().Reset(IEResample(picture, std::max(1, int(picture.Width() * f)),
                                               std::max(1, int(picture.Height() * f)), rfLanczos3));
  }
  ImageEnView1->Update();
}

void TIptc_Form::FormActivate() {
  if (Target.Language) Target.Language(this);
  iz = 0;
  const QStringList list = Target.Selection ? Target.Selection() : QStringList();
  if (tn) {
    if (!list.isEmpty()) iptc_load(list.first());
  } else {
    const QString file = Target.DocumentFile ? Target.DocumentFile() : QString();
    iptc_load(file);
    TIEBitmap picture;
    // Comes after the load on purpose: the document's own picture replaces the preview read from
    // the file, and it also appears when the document has no readable file.
    if (Target.DocumentPicture && Target.DocumentPicture(picture)) showPreview(picture);
    if (QFileInfo(file).isFile()) Button1->setEnabled(false);
  }
  Edit1->setText(QString::number(iz + 1));
  // Stepping needs at least two selected entries; with one, both directions would only reload it.
  const bool several = tn && list.size() >= 2;
  SpeedButton1->setEnabled(several);
  SpeedButton2->setEnabled(several);
  ProgressBar1->SetPosition(0);
}

void TIptc_Form::iptc_load(const QString& path) {
  // Parameters are read into a local object first, so a failed read cannot leave half-read data in
  // the form's own one.
  TImageEnIO io;
  const TIOFileType type = QFileInfo(path).isFile() ? TImageEnIO::FindFileFormat(path) : ioUnknown;
  if (type == ioUnknown || !io.ParamsFromFile(path)) {
    setWindowTitle(path + QStringLiteral(" dieses Fileformat enthält noch keine IPTC-Informationen !"));
    // Nothing of the entry shown before stays reachable: a save cannot write into it.
    for (int r = 1; r <= int(iptcinfo::Rows().size()); ++r) SetValue(r, QString());
    iptcfilename.clear();
    fileType_ = ioUnknown;
    Save_Button->setEnabled(false);
    return;
  }
  // The preview is read at a reduced size: JPEG decodes at 1/2, 1/4 or 1/8 where that still fills it.
  TIEBitmap preview;
  TImageEnIO pio(&preview);
  // Doubles only while the next size still covers 193 x 161. For 1000 x 700, 500 x 350 and 250 x
  // 175 are large enough but 125 x 87 is not, so the scale ends at 4. A small picture stays at 1.
  int scale = 1;
  while (scale < 8 && io.Params().Width / (scale * 2) >= 193 && io.Params().Height / (scale * 2) >= 161) scale *= 2;
  // Must be set before the load, which decodes at this scale.
  pio.Params().JPEG_Scale = scale;
  ProgressBar1->SetPosition(50);
  if (pio.LoadFromFile(path)) showPreview(preview);
  IO.Params() = io.Params();
  iptcfilename = path;
  fileType_ = type;
  Save_Button->setEnabled(true);
  setWindowTitle(QStringLiteral("IPTC Informationen von ") + path);
  ProgressBar1->SetPosition(0);
  const TIEIPTCInfoList& list = IO.Params().IPTC_Info;
  const auto& rows = iptcinfo::Rows();
  for (int r = 0; r < int(rows.size()); ++r) SetValue(r + 1, list.GetStringData(list.IndexOf(2, rows[size_t(r)].dataset)));
}

void TIptc_Form::step(int delta) {
  const QStringList list = Target.Selection ? Target.Selection() : QStringList();
  if (list.isEmpty()) return;
  const int n = int(list.size());
  // Adding n keeps the sum from going negative, since % in C++ keeps the sign: from 0 back in a
  // list of 5 gives (0 - 1 + 5) % 5 = 4. The remainder also brings the position back into range if
  // the selection has shrunk since the last step.
  iz = (iz + delta + n) % n;
  iptc_load(list[iz]);
  Edit1->setText(QString::number(iz + 1));
}

void TIptc_Form::SpeedButton1Click() { step(1); }
void TIptc_Form::SpeedButton2Click() { step(-1); }

// Reloading refills the whole grid, so unsaved edits are lost. Without a document file the empty
// path takes the failure branch of the load.
void TIptc_Form::Button1Click() { iptc_load(Target.DocumentFile ? Target.DocumentFile() : QString()); }

// Changes memory only; the file keeps its data until a save. Clearing the list also drops repeated
// items and datasets the grid doesn't show, which emptying the cells by hand would leave in place.
void TIptc_Form::Clear_ButtonClick() {
  IO.Params().IPTC_Info.Clear();
  for (int r = 1; r <= int(iptcinfo::Rows().size()); ++r) SetValue(r, QString());
}

void TIptc_Form::Save_ButtonClick() {
  // The urgency is one digit, 1 to 8.
  const auto& rows = iptcinfo::Rows();
  // All checks run before the list is touched, so a refused save leaves the loaded parameters as
  // they were. "5" passes; "9" and "12" stop the save.
  for (int r = 0; r < int(rows.size()); ++r) {
    const QString v = Value(r + 1).trimmed();
    if (rows[size_t(r)].dataset == 10 && !v.isEmpty() && (v.size() != 1 || v[0] < QLatin1Char('1') || v[0] > QLatin1Char('8'))) {
      vcl::ShowMessage(QStringLiteral("\"%1\": nur eine Ziffer von 1 bis 8 !").arg(QString::fromUtf8(rows[size_t(r)].caption)));
      return;
    }
  }
  // The file is tested again because it may have vanished since it was loaded; the save then goes
  // the way of a picture without a file.
  const bool hasFile = !iptcfilename.isEmpty() && QFileInfo(iptcfilename).isFile();
  if (hasFile && fileType_ != ioJPEG) {
    vcl::ShowMessage(QStringLiteral("IPTC-Daten werden nur in JPG-Dateien gespeichert, diese Datei bleibt unverändert !"));
    return;
  }
  // The first item of each dataset takes the cell's text; an empty cell removes it.
  TIEIPTCInfoList& list = IO.Params().IPTC_Info;
  for (int r = 0; r < int(rows.size()); ++r) {
    // Looked up afresh for each row, since a removal or addition in an earlier round can shift the
    // positions.
    const int i = list.IndexOf(2, rows[size_t(r)].dataset);
    const QString v = Value(r + 1);
    if (v.isEmpty()) list.DeleteItem(i);
    else if (i >= 0) list.SetStringData(i, v);
    else list.AddStringData(2, rows[size_t(r)].dataset, v);
  }
  bool written = false;
  QString error;
  if (!hasFile) {
    // A picture without a file of its own: the document's picture as a new JPEG.
    TIEBitmap picture;
    // Leaving here or at the file dialog writes nothing, but the grid's texts are already merged
    // into the parameters in memory.
    if (!Target.DocumentPicture || !Target.DocumentPicture(picture)) return;
    QString name;
    if (!vcl::PromptSaveFile(QStringLiteral("Bild mit IPTC Daten speichern"), QStringLiteral("JPG Bitmaps (*.JPG)|*.jpg"), name))
      return;
    // "Foto" becomes "Foto.jpg"; a name that already has an ending is left alone.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".jpg");
    TImageEnIO out(&picture);
    // The new file is written by a separate object that holds the document's pixels, so the merged
    // list has to be copied over.
    out.Params().IPTC_Info = list;
    written = out.SaveToFile(name, ioJPEG);
    if (!written) error = out.LastError();
  } else {
    // The form's own object was given parameters but no pixels, so the data goes into the existing
    // file instead of a newly encoded picture.
    written = IO.InjectJpegIPTC(iptcfilename);
    if (!written) error = IO.LastError();
  }
  ProgressBar1->SetPosition(0);
  vcl::ShowMessage(written ? kSaved : error);
}

// Only the preview is dropped on closing; the parameters and file name stay until the next load.
void TIptc_Form::FormClosing() {
  ImageEnView1->LayerList().Reset(TIEBitmap());
  ImageEnView1->Update();
}
