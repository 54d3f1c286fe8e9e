// The displacement dialog: its controls, the settings [Versatz], the mask.
#include "filters/Versatz_Unit.h"

#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "imagepack/IEBlur.h"
#include "imagepack/IEColorOps.h"
#include "imagepack/io/TImageEnIO.h"
#include "platform/Paths.h"
#include "vcl/ControlMakers.h"

TVersatz_Form::TVersatz_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("Versatz_Form"), QStringLiteral("Versatz")) {
  setWindowTitle(QStringLiteral("Versetzen"));
  vcl::SetTag(this, 4498);
  resize(560, 380);
  auto* outer = new QHBoxLayout(this);
  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  int row = 0;
  // Adds one label and spin box pair to the grid; row is captured by reference and moves on only
  // with the second widget, so both land in the same grid row.
  auto spin = [&](const char* name, const char* caption, int tag, const char* hint) {
    auto* s = vcl::Named(new vcl::TAdvSpinEdit(this, 0, 250, 15), name);
    s->SetHint(QString::fromUtf8(hint));
    grid->addWidget(vcl::NewLabel(this, "", caption, tag), row, 0);
    grid->addWidget(s, row++, 1);
    return s;
  };
  HorizVersatz_SpinEdit = spin("HorizVersatz_SpinEdit", "Horizontal %", 4499, "Horizontaler Versatz\n 100% =128 Pixel");
  VertikVersatz_SpinEdit = spin("VertikVersatz_SpinEdit", "Vertikal %", 4500, "Vertikaler Versatz\n 100% =128 Pixel");
  Versatz_AdvRadioGroup = vcl::NewRadio(this, "Versatz_AdvRadioGroup", " Versatzmatrix ",
                                        {QStringLiteral("Maske auf Bildgröße skalieren"), QStringLiteral("Maske wiederholen")});
  Versatz_AdvRadioGroup->SetTag(4501);
  grid->addWidget(Versatz_AdvRadioGroup, row++, 0, 1, 2);
  UndefArea_AdvRadioGroup =
      vcl::NewRadio(this, "UndefArea_AdvRadioGroup", " Undefinierte Außenbereiche ",
                    {QStringLiteral("Mit Farbe füllen   ->"), QStringLiteral("Transparent darstellen")}, 1);
  UndefArea_AdvRadioGroup->SetTag(4502);
  Back_ColorSelector = vcl::Named(new vcl::TColorSelector(this, vcl::clRed), "Back_ColorSelector");
  Back_ColorSelector->setToolTip(QStringLiteral("Füllfarbe für evtl. durch Versatz leere Stellen"));
  grid->addWidget(UndefArea_AdvRadioGroup, row, 0);
  grid->addWidget(Back_ColorSelector, row++, 1);
  SoftEdgecheckbox = vcl::NewCheck(this, "SoftEdgecheckbox", " weiche Aussenkante erzeugen", 4503);
  SoftEdge_AdvTrackBar = vcl::NewTrack(this, "SoftEdge_AdvTrackBar", 1, 50, 5);
  SoftEdge_AdvTrackBar->SetHint(QStringLiteral("Breite der weichen Kante"));
  grid->addWidget(SoftEdgecheckbox, row++, 0, 1, 2);
  grid->addWidget(SoftEdge_AdvTrackBar, row++, 0, 1, 2);
  Gray_CheckBox = vcl::NewCheck(this, "Gray_CheckBox", " Grauton Maske", 4504, true);
  Gray_CheckBox->SetHint(QStringLiteral("Maske nach laden in Grauton Bild wandeln"));
  grid->addWidget(Gray_CheckBox, row++, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  OK_AdvGlowButton->setText(QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Versatz anwenden"));
  // Starts disabled because no mask is loaded yet; UpdateOk switches it on once its conditions
  // hold.
  OK_AdvGlowButton->setEnabled(false);
  grid->addLayout(buttons, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);
  auto* right = new QVBoxLayout;
  outer->addLayout(right, 1);
  LoadMask_AdvGlowButton = vcl::NewButton(this, "LoadMask_AdvGlowButton", "Versatzmaske laden");
  Blur_AdvGlowButton = vcl::NewButton(this, "Blur_AdvGlowButton", "weichere Maske",
                                      "Je Klick Maskenübergänge eine Stufe weicher machen");
  auto* maskButtons = new QHBoxLayout;
  maskButtons->addWidget(LoadMask_AdvGlowButton);
  maskButtons->addWidget(Blur_AdvGlowButton);
  right->addLayout(maskButtons);
  VersatzMask_ImageEnView = vcl::Named(new TImageEnView(this), "VersatzMask_ImageEnView");
  VersatzMask_ImageEnView->setMinimumSize(260, 220);
  right->addWidget(VersatzMask_ImageEnView, 1);
  Label1 = vcl::NewLabel(this, "Label1", "BxH: ");
  right->addWidget(Label1);

  // Both strengths report here, since OK depends on the two values together: 0 in one box still
  // allows OK while the other is above 0.
  connect(HorizVersatz_SpinEdit, &QSpinBox::valueChanged, this, [this] { UpdateOk(); });
  connect(VertikVersatz_SpinEdit, &QSpinBox::valueChanged, this, [this] { UpdateOk(); });
  connect(Blur_AdvGlowButton, &QAbstractButton::clicked, this, [this] { BlurMask(); });
  // The clicked signal comes from the user's click and not from setChecked, so a value set by code
  // does not convert the mask here.
  connect(Gray_CheckBox, &QAbstractButton::clicked, this, [this] {
    // Checking makes the mask grey at once; unchecking does not bring colour back.
    if (Gray_CheckBox->isChecked() && !mask_.IsEmpty()) {
      IEConvertToGray(mask_);
      showMask();
    }
  });
  connect(LoadMask_AdvGlowButton, &QAbstractButton::clicked, this, [this] {
    // The prompt starts at the last mask, or at the last folder when no mask is stored; the same
    // variable then carries the chosen file to LoadMask.
    QString path = MatrixFile.isEmpty() ? MatrixDir : MatrixFile;
    if (vcl::PromptOpenFile(QStringLiteral("Versatzmaske laden"),
                            QStringLiteral("Bilder|*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.gif"), path))
      LoadMask(path);
  });

  using forms::TKeyType;
  // The bindings point at controls and fields, so this must follow their creation. The limits
  // repeat those of the controls, 0 to 250 for the strengths and 1 to 50 for the soft edge, and
  // have to change with them. Day defaults to 0, which is no Qt weekday (1 to 7), so a first wide
  // picture brings the warning on whatever day it is.
  Settings().Add({
      {"Form_Top", TKeyType::Int, 100, forms::WithinOrKept(0, INT_MAX), forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 180, forms::WithinOrKept(0, INT_MAX), forms::FormLeft(this)},
      {"Horiz", TKeyType::Int, 15, forms::Clamped(0, 250), forms::Bind(HorizVersatz_SpinEdit)},
      {"Vertik", TKeyType::Int, 15, forms::Clamped(0, 250), forms::Bind(VertikVersatz_SpinEdit)},
      {"MatrixDir", TKeyType::Text, platform::ProgramFolder(), {}, forms::Bind(MatrixDir)},
      {"MatrixFile", TKeyType::Text, QString(), {}, forms::Bind(MatrixFile)},
      {"Matrixtyp", TKeyType::Int, 0, forms::WithinOrDefault(0, 1), forms::Bind(Versatz_AdvRadioGroup)},
      {"UndefArea", TKeyType::Int, 1, forms::WithinOrDefault(0, 1), forms::Bind(UndefArea_AdvRadioGroup)},
      {"SoftEdge", TKeyType::Bool, false, {}, forms::Bind(SoftEdgecheckbox)},
      {"SoftEdgePos", TKeyType::Int, 5, forms::Clamped(1, 50), forms::Bind(SoftEdge_AdvTrackBar)},
      {"Gray", TKeyType::Bool, true, {}, forms::Bind(Gray_CheckBox)},
      {"Day", TKeyType::Int, 0, forms::WithinOrDefault(0, 7), forms::Bind(Day)},
  });
  HelpTopic = QStringLiteral("versetzen.htm");
  Init();
  // At most 255 characters of the stored name count.
  MatrixFile = MatrixFile.left(255);
}

// The work is done on the first activation, so LayerWidth has to be set before the dialog is
// shown. With a width of 3000, Day 2 and today 3, the warning appears and Day becomes 3; a width
// of exactly 2800 brings none.
void TVersatz_Form::FormActivate() {
  if (!FirstActivation()) return;
  if (!MatrixFile.isEmpty()) {
    // The file test comes first, so a mask that has gone is forgotten silently; a file that exists
    // but can't be read still brings LoadMask's message. Clearing the name also keeps OK disabled.
    if (!QFileInfo(MatrixFile).isFile() || !LoadMask(MatrixFile)) MatrixFile.clear();
  }
  UpdateOk();
  const int today = QDate::currentDate().dayOfWeek();
  if (LayerWidth > 2800 && today != Day) {
    Day = today;
    vcl::ShowMessage(QStringLiteral("Achtung bei großer Bildbreite, langsamere Bearbeitung !"));
  }
}

bool TVersatz_Form::LoadMask(const QString& path) {
  TImageEnIO io;
  if (!QFileInfo(path).isFile() || !io.LoadFromFile(path)) {
    // Both arguments go in through one arg call, so a file name that itself contains "%2" is shown
    // as it is and not filled in again.
    vcl::ShowMessage(QStringLiteral("Die Versatzmaske \"%1\" kann nicht geladen werden.%2")
                         .arg(QFileInfo(path).fileName(),
                              io.LastError().isEmpty() ? QString() : QStringLiteral("\n") + io.LastError()));
    return false;
  }
  // From here on the load has succeeded; the failures returned above, before mask_, MatrixFile or
  // MatrixDir were touched. The mask goes into a member because io ends with this method.
  mask_ = *io.IEBitmap();
  if (mask_.PixelFormat() != ie24RGB) mask_.ConvertTo(ie24RGB);
  mask_.RemoveAlphaChannel();
  // Comes after the conversion to 24 bits, so the grey conversion gets the same pixel format for
  // every kind of file.
  if (Gray_CheckBox->isChecked()) IEConvertToGray(mask_);
  MatrixFile = path;
  MatrixDir = QFileInfo(path).absolutePath();
  showMask();
  // Must follow the assignments to mask_ and MatrixFile, as UpdateOk tests both.
  UpdateOk();
  return true;
}

// Works on the mask as it is now, so clicks add up: three clicks are three passes of radius 2. The
// sharper mask is not kept; loading the file again brings it back.
void TVersatz_Form::BlurMask() {
  if (mask_.IsEmpty()) return;
  IEBlur(mask_, 2);
  showMask();
}

// Has to be called after each change of mask_, as loading, greying and blurring do; otherwise the
// view and the size label would still describe the former mask.
void TVersatz_Form::showMask() {
  VersatzMask_ImageEnView->LayerList()[0].SetBitmap(mask_, true);
  VersatzMask_ImageEnView->Update();
  Label1->setText(QStringLiteral("BxH = %1x%2").arg(mask_.Width()).arg(mask_.Height()));
}

void TVersatz_Form::UpdateOk() {
  const bool strength = HorizVersatz_SpinEdit->value() != 0 || VertikVersatz_SpinEdit->value() != 0;
  // The name is tested as well as the picture, since FormActivate clears the name when the stored
  // mask can't be used.
  OK_AdvGlowButton->setEnabled(strength && !MatrixFile.isEmpty() && !mask_.IsEmpty());
}

// A soft edge of 0 stands for "off"; the track bar starts at 1, so a ticked box can't produce it
// by accident. Ticked with the bar at 5 gives 5.
filters::TDisplaceValues TVersatz_Form::Values(bool selection) const {
  return {.Horiz = HorizVersatz_SpinEdit->value(),
          .Vertik = VertikVersatz_SpinEdit->value(),
          .Selection = selection,
          .SoftEdge = SoftEdgecheckbox->isChecked() ? SoftEdge_AdvTrackBar->Position() : 0};
}
