// The mask dialog: its controls, the settings [Mask_Form], the collection and the composite.
#include "filters/Mask_Unit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>

#include "imagepack/io/TImageEnIO.h"
#include "platform/Paths.h"
#include "vcl/ControlMakers.h"

namespace {
// QDir matches these patterns without regard to case, so "A.JPG" is listed as well.
const QStringList kPictureFilters{"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.tif", "*.tiff", "*.gif"};

// A mask file through the picture readers; empty (and the reason) when it can't be read.
TIEBitmap ReadMask(const QString& path, QString& error) {
  TImageEnIO io;
  if (!QFileInfo(path).isFile() || !io.LoadFromFile(path)) {
    error = io.LastError();
    return {};
  }
  return *io.IEBitmap();
}

// The reason goes on a second line, which is left out when the reader gave none.
void TellUnreadable(const QString& path, const QString& error) {
  vcl::ShowMessage(QStringLiteral("Die Maske \"%1\" kann nicht geladen werden.%2")
                       .arg(QFileInfo(path).fileName(), error.isEmpty() ? QString() : QStringLiteral("\n") + error));
}
}  // namespace

TMask_Form::TMask_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Mask_Form"), QStringLiteral("Mask_Form")) {
  setWindowTitle(QStringLiteral("Masken"));
  vcl::SetTag(this, 4506);
  resize(800, 600);
  UsePreviewRule(QStringLiteral("BlackAndWhite"));  // no countdown: every change computes at once
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->setText(QStringLiteral("OK"));
  OK_AdvGlowButton->SetTag(545);
  // OK stays locked until Composite() has produced a picture to take.
  OK_AdvGlowButton->setEnabled(false);
  Cancel_AdvGlowButton->SetTag(537);
  HelpTopic = QStringLiteral("masken.htm");
  QWidget* body = Body();
  auto* row = new QHBoxLayout;
  static_cast<QBoxLayout*>(body->layout())->addLayout(row, 1);
  ImageEnMView1 = vcl::Named(new TImageEnMView(body), "ImageEnMView1");
  ImageEnMView1->setMinimumWidth(150);
  row->addWidget(ImageEnMView1);
  ImageEnView1 = vcl::Named(new TImageEnView(body), "ImageEnView1");
  ImageEnView1->setMinimumSize(400, 300);
  row->addWidget(ImageEnView1, 1);
  auto* grid = new QGridLayout;
  static_cast<QBoxLayout*>(body->layout())->addLayout(grid);
  CbInvert_AdvOfficeCheckBox = vcl::NewCheck(body, "CbInvert_AdvOfficeCheckBox", "invertiere Maske", 669);
  CbRot_AdvOfficeCheckBox = vcl::NewCheck(body, "CbRot_AdvOfficeCheckBox", "rotiere Maske", 670);
  Degrees = vcl::Named(new vcl::TEdit(body, QStringLiteral("180")), "Degrees");
  Degrees->setMaxLength(3);
  Degrees->SetHint(QStringLiteral("Winkel für rotieren"));
  Tranzparenz_AdvTrackBar = AddSlider(QStringLiteral("Tranzparenz_AdvTrackBar"), 1, 100, 100, 0, "Transparency");
  Tranzparenz_AdvTrackBar->SetTag(600);
  Tranzparenz_AdvTrackBar->SetHint(QStringLiteral("Transparency"));
  Tranzparenz_AdvTrackBar->setEnabled(false);
  Load_AdvGlowButton = vcl::NewButton(body, "Load_AdvGlowButton", "Neue Maske", "Neue Maske aus Datei hinzufügen.");
  Del_AdvGlowButton = vcl::NewButton(body, "Del_AdvGlowButton", "Maske loeschen", "selektierte Maske für immer  löschen");
  grid->addWidget(CbInvert_AdvOfficeCheckBox, 0, 0);
  grid->addWidget(CbRot_AdvOfficeCheckBox, 0, 1);
  grid->addWidget(Degrees, 0, 2);
  grid->addWidget(vcl::NewLabel(body, "Degree_Label", "°"), 0, 3);
  grid->addWidget(Load_AdvGlowButton, 0, 4);
  grid->addWidget(Del_AdvGlowButton, 0, 5);
  grid->addWidget(Tranzparenz_AdvTrackBar, 1, 0, 1, 6);

  ImageEnMView1->OnImageSelect = [this](int index) { ImageSelect(index); };
  // clicked, unlike toggled, is not emitted when code sets the box, so loading the stored settings
  // starts no composite.
  for (vcl::TCheckBox* b : {CbInvert_AdvOfficeCheckBox, CbRot_AdvOfficeCheckBox})
    connect(b, &QAbstractButton::clicked, this, [this] { Composite(); });
  // textEdited reports typing only, not setText. While the rotation is off the angle has no effect
  // on the result, so nothing is computed.
  connect(Degrees, &QLineEdit::textEdited, this, [this] {
    if (CbRot_AdvOfficeCheckBox->isChecked()) Composite();
  });
  // Computed on release rather than on each movement, since every composite reads the mask file
  // again.
  connect(Tranzparenz_AdvTrackBar, &vcl::TAdvTrackBar::Released, this, [this] { Composite(); });
  connect(Load_AdvGlowButton, &QAbstractButton::clicked, this, [this] {
    // Goes in as the starting folder and comes back as the chosen file.
    QString path = QDir::homePath();
    if (vcl::PromptOpenFile(QStringLiteral("Neue Maske"), QStringLiteral("Bilder|*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.gif"),
                            path))
      AddMask(path);
  });
  connect(Del_AdvGlowButton, &QAbstractButton::clicked, this, [this] { DeleteMask(); });
  SetPlaceDefaults(100, 150);
  AddPlaceRows("Top", "Left");
  using forms::TKeyType;
  // SelImg is a position in the list sorted by name, not a file name; -1 stands for no mask.
  Settings().Add({
      {"Height", TKeyType::Int, 600, forms::Clamped(200, 4000), forms::FormHeight(this)},
      {"Width", TKeyType::Int, 800, forms::Clamped(300, 6000), forms::FormWidth(this)},
      {"Degrees", TKeyType::Text, QStringLiteral("180"), {}, forms::Bind(Degrees)},
      {"InvertMask", TKeyType::Bool, false, {}, forms::Bind(CbInvert_AdvOfficeCheckBox)},
      {"RotateMask", TKeyType::Bool, false, {}, forms::Bind(CbRot_AdvOfficeCheckBox)},
      {"SelImg", TKeyType::Int, 0, forms::AtLeast(-1), forms::Bind(SelImg)},
  });
  Init();
}

// The pointer handed to OnComposite leads into this form's view, so the receiver is told to drop
// it before the view goes.
TMask_Form::~TMask_Form() {
  if (OnComposite) OnComposite(nullptr);
}

QString TMask_Form::MaskFolder() { return platform::ProgramFolder() + QStringLiteral("Mask/"); }

// Rebuilds the list from the disk, so indexes taken before the call may mean other masks
// afterwards. A missing folder gives an empty list.
void TMask_Form::fillList() {
  ImageEnMView1->Clear();
  const QFileInfoList files = QDir(MaskFolder()).entryInfoList(kPictureFilters, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& f : files) {
    const int i = ImageEnMView1->AppendImage();
    ImageEnMView1->SetImageFileName(i, f.absoluteFilePath());
  }
}

// The list must be filled before the stored index can be checked against it. The plain layer is
// shown first, so the view has a picture even when the index is out of range or the mask can't be
// read.
void TMask_Form::FormActivate() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  fillList();
  showPlain();
  if (SelImg >= 0 && SelImg < ImageEnMView1->ImageCount()) ImageSelect(SelImg);
  QApplication::restoreOverrideCursor();
  EffectDialog::FormActivate();
}

void TMask_Form::showPlain() {
  if (const TIELayer* l = WorkLayer()) ImageEnView1->LayerList()[0].SetBitmap(l->Bitmap(), true);
  ImageEnView1->Update();
}

bool TMask_Form::ImageSelect(int index) {
  if (index < 0 || index >= ImageEnMView1->ImageCount()) return false;
  if (ImageEnMView1->SelectedImage() != index) {
    // The handler is taken out while the selection is set from code, so that one choice leads to
    // one composite and not to a nested second one. A click in the list arrives with the index
    // already selected and skips this.
    auto select = std::move(ImageEnMView1->OnImageSelect);
    ImageEnMView1->SetSelectedImage(index);
    ImageEnMView1->OnImageSelect = std::move(select);
  }
  // Remembered before the composite, so the choice is kept whatever Composite() returns.
  SelImg = index;
  return Composite();
}

filters::TMaskValues TMask_Form::Values() const {
  // Designated initialisers have to follow the order of the fields in TMaskValues.
  return {.Invert = CbInvert_AdvOfficeCheckBox->isChecked(),
          .Rotate = CbRot_AdvOfficeCheckBox->isChecked(),
          .Degrees = filters::MaskDegrees(Degrees->text()),
          .Strength = Tranzparenz_AdvTrackBar->Position()};
}

// Starts each time from the work layer's own bitmap, not from the picture shown, so repeated
// changes do not add up. The layer itself is only read here; the result goes into the view.
bool TMask_Form::Composite() {
  const int index = ImageEnMView1->SelectedImage();
  const TIELayer* l = WorkLayer();
  if (index < 0 || !l || !l->IsImageLayer()) return false;
  const QString path = ImageEnMView1->ImageFileName(index);
  QString error;
  const TIEBitmap mask = ReadMask(path, error);
  if (mask.IsEmpty()) {
    TellUnreadable(path, error);
    showPlain();
    OK_AdvGlowButton->setEnabled(false);
    return false;
  }
  CbInvert_AdvOfficeCheckBox->setEnabled(true);
  CbRot_AdvOfficeCheckBox->setEnabled(true);
  Tranzparenz_AdvTrackBar->setEnabled(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TIEBitmap& shown = ImageEnView1->LayerList()[0].Bitmap();
  ImageEnView1->LayerList()[0].SetBitmap(filters::MaskComposite(l->Bitmap(), mask, Values()), true);
  QApplication::restoreOverrideCursor();
  ImageEnView1->Update();
  // The receiver gets the address of the view's bitmap, not a copy. It holds until the null notice
  // from DeleteMask or the destructor.
  if (OnComposite) OnComposite(&shown);
  OK_AdvGlowButton->setEnabled(true);
  return true;
}

bool TMask_Form::AddMask(const QString& path) {
  QString error;
  // Read once as a test before anything is copied, so a file the readers can't open does not enter
  // the collection.
  if (ReadMask(path, error).IsEmpty()) {
    TellUnreadable(path, error);
    return false;
  }
  const QString target = MaskFolder() + QFileInfo(path).fileName();
  // A file picked from the collection itself needs no copy and is only selected below.
  if (QFileInfo(target).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
    if (QFileInfo::exists(target) &&
        vcl::MessageDlg(QStringLiteral("Maske \"%1\" schon vorhanden, überschreiben ?").arg(QFileInfo(target).fileName()),
                        vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
      return false;
    QDir().mkpath(MaskFolder());
    // A copy beside the target, renamed over it: a failed copy leaves the old file.
    const QString part = target + QStringLiteral(".part");
    // QFile::copy refuses an existing destination, so a leftover from an earlier attempt has to go
    // first. The ending ".part" matches none of the picture patterns, which keeps such a file out
    // of the list.
    QFile::remove(part);
    // The order counts: the old mask is removed only after the copy has succeeded, and it must be
    // gone before the rename, because QFile::rename does not overwrite either.
    if (!QFile::copy(path, part) || (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(part, target)) {
      QFile::remove(part);
      vcl::ShowMessage(QStringLiteral("Die Maske konnte nicht nach \"%1\" kopiert werden.").arg(MaskFolder()));
      return false;
    }
  }
  fillList();
  // The new mask's place depends on the sorting, so it is looked up by name in the refilled list
  // instead of being taken as the last entry.
  for (int i = 0; i < ImageEnMView1->ImageCount(); ++i)
    if (QFileInfo(ImageEnMView1->ImageFileName(i)).fileName() == QFileInfo(target).fileName()) return ImageSelect(i);
  return false;
}

bool TMask_Form::DeleteMask() {
  const int index = ImageEnMView1->SelectedImage();
  if (index < 0) return false;
  const QString path = ImageEnMView1->ImageFileName(index);
  if (vcl::MessageDlg(QStringLiteral("Maske \"%1\" für immer löschen ?").arg(QFileInfo(path).fileName()),
                      vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes)
    return false;
  // The file goes before its thumbnail, so a failed removal leaves the list matching the folder.
  if (!QFile::remove(path)) {
    vcl::ShowMessage(QStringLiteral("Die Maske \"%1\" konnte nicht gelöscht werden.").arg(QFileInfo(path).fileName()));
    return false;
  }
  ImageEnMView1->DeleteImage(index);
  // No neighbour takes over the selection; Composite() returns false until a mask is chosen again.
  ImageEnMView1->SetSelectedImage(-1);
  // Announced before showPlain() replaces the bitmap that the receiver's pointer leads to.
  if (OnComposite) OnComposite(nullptr);
  OK_AdvGlowButton->setEnabled(false);
  showPlain();
  return true;
}
