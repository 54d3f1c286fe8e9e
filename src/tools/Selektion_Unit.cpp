#include "tools/Selektion_Unit.h"

#include <QVBoxLayout>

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
  using forms::TKeyType;
  settings_.Add({
      // The settings count the modes from 1; the tool from 0.
      {"Magicwandmode", TKeyType::Int, 2, forms::Clamped(1, 3),
       {[] { return QVariant(MagicWandMode + 1); }, [](const QVariant& v) { MagicWandMode = v.toInt() - 1; }}},
      {"Magicwandsize", TKeyType::Int, 1, forms::AtLeast(1), forms::Bind(MagicWandSize)},
  });
  RW_Ini(true);
}

void TSelectionDialog::RW_Ini(bool read_ini) {
  if (read_ini) settings_.Read();
  else settings_.Write(nullptr);
}
