// The convolution dialog: the grid and its typing filter, presets, the
// automatic divisor, Apply, kernel files and zoom.
#include "filters/Convolve_Unit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <cmath>

#include "imagepack/IEConvolve.h"
#include "platform/Paths.h"
#include "vcl/AtomicFile.h"
#include "vcl/ControlMakers.h"

namespace {

// Only digits, "-" and "," are typed, at most four characters a cell.
class TCellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The pattern limits which characters can be typed, not their order; whether a cell is a number
  // is decided later by ParseKernelNumber in AutoDivisor and Apply. SetCells writes to the items
  // directly, so a text such as "-9999", five characters long, can still stand in a cell.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(4);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-,0-9]*")), e));
    return e;
  }
};

// The name is appended directly, so ProgramFolder has to end with a separator.
QString KernelFolder() { return platform::ProgramFolder() + QStringLiteral("Filter/"); }

}  // namespace

TConvolve_Form::TConvolve_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("Convolve_Form"), QStringLiteral("Convolve")) {
  setWindowTitle(QStringLiteral("Convolve_Filter"));
  resize(720, 480);
  UsePreviewRule(QStringLiteral("BlackAndWhite"));  // no countdown: Apply runs when asked
  OK_AdvGlowButton->setText(QStringLiteral("Übernehmen"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Filter im Hauptbild anwenden"));
  OK_AdvGlowButton->SetTag(393);
  Reset_AdvGlowButton->SetHint(QStringLiteral("Bild zurücksetzen"));
  Reset_AdvGlowButton->SetTag(392);
  Cancel_AdvGlowButton->SetTag(537);
  HelpTopic = QStringLiteral("convolve.htm");
  QWidget* body = Body();
  auto* row = new QHBoxLayout;
  static_cast<QBoxLayout*>(body->layout())->addLayout(row, 1);
  auto* grid = new QGridLayout;
  row->addLayout(grid);
  StringGrid1 = vcl::Named(new QTableWidget(5, 5, body), "StringGrid1");
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setItemDelegate(new TCellDelegate(StringGrid1));
  for (int i = 0; i < 5; ++i) {
    StringGrid1->setColumnWidth(i, 44);
    StringGrid1->setRowHeight(i, 24);
  }
  // 224 x 124 pixels: the five columns and rows plus 4 pixels of room for the frame.
  StringGrid1->setFixedSize(5 * 44 + 4, 5 * 24 + 4);
  StringGrid1->installEventFilter(this);
  int r = 0;
  grid->addWidget(StringGrid1, r++, 0, 1, 2);
  AdvComboBox1 = vcl::Named(new vcl::TComboBox(body), "AdvComboBox1");
  QStringList names;
  // The position in the list is also the index into kConvolvePresets that PresetChosen uses, so
  // the list must keep the table's order.
  for (const auto& p : filters::kConvolvePresets) names << QString::fromLatin1(p.name);
  AdvComboBox1->SetItems(names);
  AdvComboBox1->setEditable(true);
  // The order matters: an index of -1 clears the edit text, so the text is set afterwards, and
  // setEditText needs the box to be editable first.
  AdvComboBox1->setCurrentIndex(-1);
  AdvComboBox1->setEditText(QStringLiteral("Nothing"));
  AdvComboBox1->SetTag(384);
  grid->addWidget(AdvComboBox1, r++, 0, 1, 2);
  Divisor_Edit = vcl::Named(new vcl::TAdvFloatSpinEdit(body, -9999, 9999, 1, 2), "Divisor_Edit");
  Divisor_Edit->setSingleStep(0.1);
  Divisor_Edit->SetHint(QStringLiteral("Divisor: wird bei Eingabe im Raster berechnet und kann danach korrigiert werden"));
  Divisor_Edit->SetTag(387);
  grid->addWidget(vcl::NewLabel(body, "Divisor_Label", "Divisor"), r, 0);
  grid->addWidget(Divisor_Edit, r++, 1);
  Versatz_edit = vcl::Named(new vcl::TAdvSpinEdit(body, -255, 255, 0), "Versatz_edit");
  grid->addWidget(vcl::NewLabel(body, "Versatz_Label", "Versatz", 4509), r, 0);
  grid->addWidget(Versatz_edit, r++, 1);
  Auto_AdvOfficeCheckBox = vcl::NewCheck(body, "Auto_AdvOfficeCheckBox", "Divisor anpassen", 4510, true);
  Auto_AdvOfficeCheckBox->SetHint(QStringLiteral("Divisor wird autom neu berechnet bei Eingabe"));
  Reset_AdvOfficeCheckBox = vcl::NewCheck(body, "Reset_AdvOfficeCheckBox", "Reset Image", 388, true);
  grid->addWidget(Auto_AdvOfficeCheckBox, r++, 0, 1, 2);
  grid->addWidget(Reset_AdvOfficeCheckBox, r++, 0, 1, 2);
  Anwenden_AdvGlowButton = vcl::NewButton(body, "Anwenden_AdvGlowButton", "Anwenden", "Filter im Beispiel anwenden");
  Anwenden_AdvGlowButton->SetTag(545);
  Load_AdvGlowButton = vcl::NewButton(body, "Load_AdvGlowButton", "Filter laden", "laden eines gespeicherten Filter");
  Load_AdvGlowButton->SetTag(390);
  AdvGlowButton1 = vcl::NewButton(body, "AdvGlowButton1", "Filter speichern", "speichere Filter");
  AdvGlowButton1->SetTag(389);
  grid->addWidget(Anwenden_AdvGlowButton, r++, 0, 1, 2);
  grid->addWidget(Load_AdvGlowButton, r, 0);
  grid->addWidget(AdvGlowButton1, r++, 1);
  Zoomout_AdvGlowButton = vcl::NewButton(body, "Zoomout_AdvGlowButton", "-", "verkleinern 5%");
  Zoom100_AdvGlowButton = vcl::NewButton(body, "Zoom100_AdvGlowButton", "opt.", "einpassen/zoom");
  ZoomIn_AdvGlowButton = vcl::NewButton(body, "ZoomIn_AdvGlowButton", "+", "vergrößern 5%");
  auto* zoom = new QHBoxLayout;
  for (auto* b : {Zoomout_AdvGlowButton, Zoom100_AdvGlowButton, ZoomIn_AdvGlowButton}) zoom->addWidget(b);
  grid->addLayout(zoom, r++, 0, 1, 2);
  grid->setRowStretch(r, 1);
  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(380, 300);
  row->addWidget(ImageEnView1, 1);
  // Creates the 25 items before itemChanged is connected; later calls reuse them.
  SetCells(filters::IdentityCells());

  connect(Anwenden_AdvGlowButton, &QAbstractButton::clicked, this, [this] { Apply(); });
  // activated comes only from the user's choice, also when the same entry is chosen again. Setting
  // the edit text from LoadKernel or SaveKernel therefore starts no preset.
  connect(AdvComboBox1, &QComboBox::activated, this, [this](int i) { PresetChosen(i); });
  // A divisor changed by the user turns a small preset into a free kernel (10). Code that sets the
  // divisor itself raises settingCells_ first, so that KernelKind survives.
  connect(Divisor_Edit, &QDoubleSpinBox::valueChanged, this, [this] {
    if (!settingCells_) KernelKind = 10;
  });
  // itemChanged also fires for setText. Without the flag, the SetCells inside AutoDivisor would
  // call AutoDivisor again.
  connect(StringGrid1, &QTableWidget::itemChanged, this, [this] {
    if (!settingCells_) AutoDivisor();
  });
  connect(Load_AdvGlowButton, &QAbstractButton::clicked, this, [this] {
    QDir().mkpath(KernelFolder());
    QString path = KernelFolder();
    // path goes in as the start folder and comes back as the chosen file.
    if (vcl::PromptOpenFile(QStringLiteral("Filter laden"), QStringLiteral("Filter|*.cnv"), path)) LoadKernel(path);
  });
  connect(AdvGlowButton1, &QAbstractButton::clicked, this, [this] {
    QDir().mkpath(KernelFolder());
    QString path = KernelFolder();
    if (vcl::PromptSaveFile(QStringLiteral("Filter speichern"), QStringLiteral("Filter|*.cnv"), path)) SaveKernel(path);
  });
  // Fitting is switched off first so that the chosen zoom holds. Steps are 5 from 100 upwards and
  // 3 below: 100 goes to 105 or down to 97. At 30 or less zooming out does nothing, so 31 still
  // goes to 28 and stays there. The lambda is copied into both connections and so outlives the
  // constructor.
  auto zoomBy = [this](bool in) {
    ImageEnView1->SetAutoFit(false);
    const double z = ImageEnView1->Zoom();
    if (in) ImageEnView1->SetZoom(z + (z >= 100 ? 5 : 3));
    else if (z > 100) ImageEnView1->SetZoom(z - 5);
    else if (z > 30) ImageEnView1->SetZoom(z - 3);
  };
  connect(Zoomout_AdvGlowButton, &QAbstractButton::clicked, this, [zoomBy] { zoomBy(false); });
  connect(ZoomIn_AdvGlowButton, &QAbstractButton::clicked, this, [zoomBy] { zoomBy(true); });
  connect(Zoom100_AdvGlowButton, &QAbstractButton::clicked, this,
          [this] { ImageEnView1->SetAutoFit(!ImageEnView1->AutoFit()); });
  SetPlaceDefaults(100, 150);
  Init();
}

// The result is indexed column first, while the table's item() takes the row first. A place
// without an item reads as empty text.
filters::TKernelCells TConvolve_Form::Cells() const {
  filters::TKernelCells c;
  for (int col = 0; col < 5; ++col)
    for (int row = 0; row < 5; ++row) {
      const QTableWidgetItem* it = StringGrid1->item(row, col);
      c[size_t(col)][size_t(row)] = it ? it->text() : QString();
    }
  return c;
}

// Clears settingCells_ at its end whatever it was before, so a caller that needs the flag for its
// own changes must set it after this call, as PresetChosen and LoadKernel do.
void TConvolve_Form::SetCells(const filters::TKernelCells& cells) {
  settingCells_ = true;
  for (int col = 0; col < 5; ++col)
    for (int row = 0; row < 5; ++row) {
      QTableWidgetItem* it = StringGrid1->item(row, col);
      // The table takes ownership of the new item.
      if (!it) StringGrid1->setItem(row, col, it = new QTableWidgetItem);
      it->setText(cells[size_t(col)][size_t(row)]);
    }
  settingCells_ = false;
}

void TConvolve_Form::FormActivate() {
  if (FirstActivation())
    if (const TIELayer* l = WorkLayer(); l && l->IsImageLayer()) {
      unfiltered_ = l->Bitmap();
      // Apply walks the rows as three bytes per pixel, so the copy has to be 24-bit. Without an
      // image layer unfiltered_ stays empty and Apply returns at once.
      if (unfiltered_.PixelFormat() != ie24RGB) unfiltered_.ConvertTo(ie24RGB);
      ImageEnView1->LayerList()[0].SetBitmap(unfiltered_, true);
      ImageEnView1->Update();
    }
  EffectDialog::FormActivate();
  Apply();
}

// Only the picture goes back; cells, divisor and offset keep their values. Apply calls this too.
void TConvolve_Form::Reset_AdvGlowButtonClick() {
  ImageEnView1->LayerList()[0].SetBitmap(unfiltered_, true);
  ImageEnView1->Update();
}

// All cells are parsed before the first pixel is filtered, so a bad cell never leaves a
// half-filtered picture.
bool TConvolve_Form::Apply() {
  if (unfiltered_.IsEmpty()) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor restores the cursor on every way out, including the return from inside the cell
  // loop.
  struct TRestore {
    ~TRestore() { QApplication::restoreOverrideCursor(); }
  } restore;
  // With the box cleared the filter works on the result of the previous run, so two runs of a blur
  // blur twice.
  if (Reset_AdvOfficeCheckBox->isChecked()) Reset_AdvGlowButtonClick();
  filters::TKernelCells cells = Cells();
  for (auto& col : cells)
    for (QString& c : col)
      if (c.trimmed().isEmpty()) c = QStringLiteral("0");
  // The zeros put in for blank cells are shown in the grid too.
  SetCells(cells);
  std::vector<double> k5(25), k3(9);
  bool outerZero = true;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col) {
      double v = 0;
      const QString& text = cells[size_t(col)][size_t(row)];
      // The middle 3 x 3 block, indices 1 to 3, which the message counts as rows and columns 2 to
      // 4. A fraction is accepted in the ring around it but refused inside.
      const bool inner = row >= 1 && row <= 3 && col >= 1 && col <= 3;
      bool ok = filters::ParseKernelNumber(text, v);
      // The inner cells are whole numbers (the transfer copy holds integers).
      if (ok && inner && v != std::trunc(v)) ok = false;
      if (!ok) {
        vcl::ShowMessage(QStringLiteral("\"%1\" ist kein gültiger Wert (Zeile %2, Spalte %3).")
                             .arg(text)
                             .arg(row + 1)
                             .arg(col + 1));
        return false;
      }
      // Both kernels are stored row by row, unlike the cells: row 1, column 2 goes to k5[7] and,
      // as an inner cell, to k3[1].
      k5[size_t(row) * 5 + size_t(col)] = v;
      if (inner) k3[size_t(row - 1) * 3 + size_t(col - 1)] = v;
      else if (v != 0) outerZero = false;
    }
  // Avoids a division by zero. The flag keeps this correction from counting as the user's input,
  // which would set KernelKind to 10.
  if (Divisor_Edit->value() == 0) {
    settingCells_ = true;
    Divisor_Edit->setValue(1);
    settingCells_ = false;
  }
  const double factor = 1.0 / Divisor_Edit->value();
  // A reference to the view's own bitmap: the filter and the offset change it in place.
  TIEBitmap& picture = ImageEnView1->LayerList()[0].Bitmap();
  // A KernelKind below 9 comes from a small preset and uses the inner block alone. For other
  // kernels a ring of zeros adds nothing to the sums, so 3 x 3 is enough there as well.
  if (KernelKind < 9 || outerZero) IEConvolve(picture, k3, 3, factor);
  else IEConvolve(picture, k5, 5, factor);
  // The offset is added to finished bytes, so it can't bring back what the convolution cut off at
  // 0 or 255. All three channels move alike: 200 + 100 gives 255, 30 - 50 gives 0.
  if (const int offset = Versatz_edit->value(); offset != 0)
    for (int y = 0; y < picture.Height(); ++y) {
      uint8_t* p = picture.ScanLine(y);
      for (int x = 0; x < picture.Width() * 3; ++x) p[x] = uint8_t(std::clamp(p[x] + offset, 0, 255));
    }
  ImageEnView1->LayerList()[0].SetBitmap(picture, true);
  ImageEnView1->Update();
  return true;
}

void TConvolve_Form::PresetChosen(int index) {
  if (index < 0 || index >= int(filters::kConvolvePresets.size())) return;
  const filters::TConvolvePreset& p = filters::kConvolvePresets[size_t(index)];
  SetCells(filters::PresetCells(index));
  // Set only now because SetCells has just cleared it. The offset below needs no flag, as nothing
  // here listens to it.
  settingCells_ = true;
  Divisor_Edit->setValue(p.divisor);
  settingCells_ = false;
  Versatz_edit->setValue(0);
  // A small preset at index 4 gives 4, which makes Apply take the 3 x 3 kernel; a large one gives
  // 10.
  KernelKind = p.small ? index : 10;
  Apply();
}

// Runs after each edit of a cell and on Enter. A cell that can't be parsed ends it before
// SetCells, leaving grid, divisor and KernelKind as they were. Blank cells count as nothing and
// stay blank until Apply.
bool TConvolve_Form::AutoDivisor() {
  filters::TKernelCells cells = Cells();
  double sum = 0;
  for (int col = 0; col < 5; ++col)
    for (int row = 0; row < 5; ++row) {
      QString& text = cells[size_t(col)][size_t(row)];
      if (text.trimmed().isEmpty()) continue;
      double v = 0;
      if (!filters::ParseKernelNumber(text, v)) {
        vcl::ShowMessage(QStringLiteral("\"%1\" ist kein gültiger Wert (Zeile %2, Spalte %3).")
                             .arg(text)
                             .arg(row + 1)
                             .arg(col + 1));
        return false;
      }
      // text refers into cells, so the limited value is written back below and the sum matches
      // what the grid shows: 12000 becomes 9999 in both.
      if (v > 9999) text = QStringLiteral("9999"), v = 9999;
      if (v < -9999) text = QStringLiteral("-9999"), v = -9999;
      sum += v;
    }
  SetCells(cells);
  if (Auto_AdvOfficeCheckBox->isChecked()) {
    settingCells_ = true;
    // Dividing by the sum keeps the brightness: nine ones give 9. An edge kernel of 8 with eight
    // times -1 sums to 0 and gets 1.
    Divisor_Edit->setValue(sum == 0 ? 1 : sum);
    settingCells_ = false;
  }
  // Typing into a small preset makes it a free kernel, so values in the outer ring count from now
  // on.
  KernelKind = 10;
  return true;
}

bool TConvolve_Form::eventFilter(QObject* watched, QEvent* e) {
  // The release is used because Enter pressed in a cell editor first commits and closes that
  // editor; the release then normally reaches the table, with the new text already in the item.
  if (watched == StringGrid1 && e->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // A bad cell stops here, since Apply would report it a second time.
      if (AutoDivisor()) Apply();
      return true;
    }
  }
  return EffectDialog::eventFilter(watched, e);
}

// The error is tested before anything changes, so a failed load leaves the dialog as it was. The
// file's divisor is taken as it is, not recalculated, and the offset is left alone.
bool TConvolve_Form::LoadKernel(const QString& path) {
  const filters::TKernelFile f = filters::ReadKernelFile(path);
  if (!f.error.isEmpty()) {
    vcl::ShowMessage(f.error);
    return false;
  }
  SetCells(f.cells);
  settingCells_ = true;
  Divisor_Edit->setValue(f.divisor);
  settingCells_ = false;
  const QString name = QFileInfo(path).fileName();
  // Cut at the first dot: "soft.v2.cnv" shows as "soft"; a name without a dot is shown whole.
  AdvComboBox1->setEditText(name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.'))));
  KernelKind = 10;
  // The result is ignored: true from LoadKernel means the file was read, not that the filter ran.
  Apply();
  return true;
}

bool TConvolve_Form::SaveKernel(const QString& chosen) {
  // The final name is formed first, so the overwrite question concerns the file that is really
  // written.
  const QString path = filters::KernelFileName(chosen);
  // A path that ends in a separator names no file; this and a refused overwrite return false
  // without a message.
  if (QFileInfo(path).fileName().isEmpty()) return false;
  if (QFileInfo::exists(path) &&
      vcl::MessageDlg(QStringLiteral("Filter ") + path + QStringLiteral(" schon vorhanden, überschreiben ?"),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return false;
  QString error;
  // Writes the cells as they stand and the divisor; the offset is not saved.
  if (!vcl::WriteFileAtomic(path, filters::KernelFileText(Cells(), Divisor_Edit->value()), &error)) {
    vcl::ShowMessage(QStringLiteral("Filter \"%1\" konnte nicht gespeichert werden: %2").arg(path, error));
    return false;
  }
  AdvComboBox1->setEditText(QFileInfo(path).completeBaseName());
  return true;
}
