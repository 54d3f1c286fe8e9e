/*
 * Lets the user choose between a threshold and ordered dithering and packs the choice into one
 * number. Changes of the radio group and of the automatic box both lead to enable(), which greys
 * out the controls that have no effect. Threshold() reads the same controls when it is called, so
 * no stored copy can go out of step with the dialog.
 */
#include "adjust/ConvBW.h"

#include <QLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TfConvBW::TfConvBW(QWidget* owner) : EffectDialog(owner, QStringLiteral("fConvBW"), QStringLiteral("ConvBW")) {
  UsePreviewRule(QStringLiteral("BlackAndWhite"));
  SetPlaceDefaults(100, 200);
  vcl::SetTag(this, 550);
  setWindowTitle(QStringLiteral("Konvertieren Schwarz/Weiss"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  RadioGroup1 = new vcl::TRadioGroup(Body(), QStringLiteral(" Dithering "));
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  vcl::SetTag(RadioGroup1, 551);
  RadioGroup1->SetItems({QStringLiteral("Threshold"), QStringLiteral("Ordered")});
  // Set before the connections below are made. A toggled signal reaching enable() at this point
  // would meet controls that are still null.
  RadioGroup1->SetItemIndex(0);
  Body()->layout()->addWidget(RadioGroup1);
  GroupBox1 = new vcl::TGroupBox(Body(), QStringLiteral(" Schwellwert Parameter "));
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  vcl::SetTag(GroupBox1, 552);
  auto* box = new QVBoxLayout(GroupBox1);
  Label1 = new vcl::TLabel(GroupBox1, QStringLiteral("Schwellwert"));
  Label1->setObjectName(QStringLiteral("Label1"));
  vcl::SetTag(Label1, 554);
  box->addWidget(Label1);
  // The lower limit of 1 keeps 0 and -1 free for the special results of Threshold().
  Value_Edit = new vcl::TAdvSpinEdit(GroupBox1, 1, 255, 128);
  Value_Edit->setObjectName(QStringLiteral("Value_Edit"));
  vcl::SetTag(Value_Edit, 553);
  Value_Edit->SetHint(QStringLiteral("Schwellwert zwischen schwarz und weiß wählen 1..255"));
  box->addWidget(Value_Edit);
  Auto_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(GroupBox1, QStringLiteral("Auto Schwellwert"));
  Auto_AdvOfficeCheckBox->setObjectName(QStringLiteral("Auto_AdvOfficeCheckBox"));
  vcl::SetTag(Auto_AdvOfficeCheckBox, 555);
  box->addWidget(Auto_AdvOfficeCheckBox);
  Body()->layout()->addWidget(GroupBox1);
  // Also when the method is set from code, not only by a click.
  for (int i = 0; i < RadioGroup1->Count(); ++i)
    connect(RadioGroup1->Button(i), &QRadioButton::toggled, this, [this] { enable(); });
  connect(Auto_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this] { enable(); });
  OK_AdvGlowButton->SetCaption(QStringLiteral("Anwenden"));
  vcl::SetTag(OK_AdvGlowButton, 545);
  Init();
  // The starting selection was made before the connections, so the enabled states are set once by
  // hand.
  enable();
}

// Works everything out from the current state, so it does no harm that a change of method runs it
// for both radio buttons. With the threshold method and the automatic box checked, the group stays
// usable but the value and its label are greyed.
void TfConvBW::enable() {
  const bool threshold = RadioGroup1->ItemIndex() == 0;
  GroupBox1->setEnabled(threshold);
  Auto_AdvOfficeCheckBox->setEnabled(threshold);
  const bool fixed = threshold && !Auto_AdvOfficeCheckBox->isChecked();
  Value_Edit->setEnabled(fixed);
  Label1->setEnabled(fixed);
}

int TfConvBW::Threshold() const {
  // Ordered dithering is tested first, so a checked automatic box or an entered value has no
  // influence then. With the threshold method and the box unchecked, a value of 128 is returned as
  // 128.
  if (RadioGroup1->ItemIndex() == 1) return 0;
  return Auto_AdvOfficeCheckBox->isChecked() ? -1 : Value_Edit->Value();
}
