#include "tools/Selektion_Unit.h"

#include <QVBoxLayout>

#include "imagepack/view/ViewTypes.h"

TSelectionDialog* SelectionDialog = nullptr;
int MagicWandMode = 1, MagicWandSize = 1;

TSelectionDialog::TSelectionDialog(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("SelectionDialog"));
  setWindowTitle(QStringLiteral("Selektion"));
  auto* v = new QVBoxLayout(this);
  SelAnimated_AdvOfficeCheckBox = new vcl::TCheckBox(this, QStringLiteral("Selektion animiert"));
  SelAnimated_AdvOfficeCheckBox->setObjectName(QStringLiteral("SelAnimated_AdvOfficeCheckBox"));
  SelAnimated_AdvOfficeCheckBox->SetChecked(true);
  Intensity_AdvTrackBar = new vcl::TAdvTrackBar(this, 0, 255, 255);
  Intensity_AdvTrackBar->setObjectName(QStringLiteral("Intensity_AdvTrackBar"));
  Intensity_AdvTrackBar->setOrientation(Qt::Horizontal);
  v->addWidget(SelAnimated_AdvOfficeCheckBox);
  v->addWidget(Intensity_AdvTrackBar);
  auto box = [&](const char* name, const QString& caption) {
    auto* b = new vcl::TAdvOfficeCheckBox(this, caption);
    b->setObjectName(QString::fromLatin1(name));
    v->addWidget(b);
    return b;
  };
  Outer_AdvOfficeCheckBox = box("Outer_AdvOfficeCheckBox", QStringLiteral("Außenbereich markieren"));
  CutBorder_AdvOfficeCheckBox = box("CutBorder_AdvOfficeCheckBox", QStringLiteral("Rand begrenzt nicht"));
  filledselection_AdvOfficeCheckBox =
      box("filledselection_AdvOfficeCheckBox", QStringLiteral("Bereich invertiert Anzeigen"));
  delaydisplay_AdvOfficeCheckBox =
      box("delaydisplay_AdvOfficeCheckBox", QStringLiteral("verzögerte Anzeige beim verschieben"));
  ColorBoxColor1 = new vcl::TColorSelector(this, 0x008000);
  ColorBoxColor1->setObjectName(QStringLiteral("ColorBoxColor1"));
  ColorBoxColor2 = new vcl::TColorSelector(this, 0x00FF00);
  ColorBoxColor2->setObjectName(QStringLiteral("ColorBoxColor2"));
  Rundeck_AdvSpinEdit = new vcl::TAdvSpinEdit(this, 1, 500, 20);
  Rundeck_AdvSpinEdit->setObjectName(QStringLiteral("Rundeck_AdvSpinEdit"));
  Rundeck_AdvSpinEdit->SetCaption(QStringLiteral("Radius für Rundeck "));
  Magicwand_RadioGroup = new vcl::TRadioGroup(this, QStringLiteral("Zauberstab"));
  Magicwand_RadioGroup->setObjectName(QStringLiteral("Magicwand_RadioGroup"));
  Magicwand_RadioGroup->SetItems(
      {QStringLiteral("Pixel Inclusive"), QStringLiteral("Pixel Exclusive"), QStringLiteral("Pixel Global")});
  Magicwandsize_AdvSpinEdit = new vcl::TAdvSpinEdit(this, 1, 10, 1);
  Magicwandsize_AdvSpinEdit->setObjectName(QStringLiteral("Magicwandsize_AdvSpinEdit"));
  Magicwandsize_AdvSpinEdit->SetCaption(QStringLiteral("Pixelradius für Farbauswahl "));
  for (QWidget* w : std::initializer_list<QWidget*>{ColorBoxColor1, ColorBoxColor2, Rundeck_AdvSpinEdit,
                                                    Magicwand_RadioGroup, Magicwandsize_AdvSpinEdit})
    v->addWidget(w);
  // The choices are the tool's globals: they follow each other.
  connect(Magicwand_RadioGroup, &vcl::TRadioGroup::Changed, this, [](int i) { MagicWandMode = i; });
  connect(Magicwandsize_AdvSpinEdit, &QSpinBox::valueChanged, this, [](int n) { MagicWandSize = n; });
  using forms::TKeyType;
  settings_.Add({
      // The settings count the modes from 1; the tool from 0.
      {"Magicwandmode", TKeyType::Int, 2, forms::Clamped(1, 3),
       {[] { return QVariant(MagicWandMode + 1); }, [](const QVariant& v) { MagicWandMode = v.toInt() - 1; }}},
      {"Magicwandsize", TKeyType::Int, 1, forms::AtLeast(1), forms::Bind(MagicWandSize)},
  });
  RW_Ini(true);
  Magicwand_RadioGroup->SetItemIndex(MagicWandMode);
  Magicwandsize_AdvSpinEdit->SetValue(MagicWandSize);
}

uint32_t TSelectionDialog::SelectionOptions() const {
  uint32_t o = iesoSizeable | iesoMoveable | iesoCanScroll;
  if (Outer_AdvOfficeCheckBox->Checked()) o |= iesoMarkOuter;
  if (CutBorder_AdvOfficeCheckBox->Checked()) o |= iesoCutBorders;
  if (filledselection_AdvOfficeCheckBox->Checked()) o |= iesoFilled;
  if (SelAnimated_AdvOfficeCheckBox->Checked()) o |= iesoAnimated;
  return o;
}

void TSelectionDialog::RW_Ini(bool read_ini) {
  if (read_ini) settings_.Read();
  else settings_.Write(nullptr);
}
