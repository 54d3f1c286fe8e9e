#include "tools/Selektion_Unit.h"

#include <QVBoxLayout>
#include <algorithm>

#include "platform/Paths.h"
#include "vcl/IniFiles.h"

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
  RW_Ini(true);
}

void TSelectionDialog::RW_Ini(bool read_ini) {
  vcl::TIniFile ini(platform::SettingsFile());
  if (read_ini) {
    // The settings count the modes from 1; the tool from 0.
    MagicWandMode = std::clamp(ini.ReadInteger("Selektion", "Magicwandmode", 2), 1, 3) - 1;
    MagicWandSize = std::max(1, ini.ReadInteger("Selektion", "Magicwandsize", 1));
  } else {
    ini.WriteInteger("Selektion", "Magicwandmode", MagicWandMode + 1);
    ini.WriteInteger("Selektion", "Magicwandsize", MagicWandSize);
    ini.UpdateFile();
  }
}
