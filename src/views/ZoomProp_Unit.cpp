#include "views/ZoomProp_Unit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TZoomProp_Form* ZoomProp_Form = nullptr;

TZoomProp_Form::TZoomProp_Form(QWidget* parent) : TDialogForm(parent, QStringLiteral("ZoomProp_Form"), QString()) {
  setWindowTitle(QStringLiteral("ZoomFilter Eigenschaften"));
  vcl::SetTag(this, 969);
  ZoomFilter_AdvComboBox = new vcl::TComboBox(this);
  ZoomFilter_AdvComboBox->setObjectName(QStringLiteral("ZoomFilter_AdvComboBox"));
  ZoomFilter_AdvComboBox->SetItems({"None     - super fast", "Triangle - fast", "Hermite - Quality", "Bell        - Quality",
                                    "Spline    - Quality", "Lanczos - Quality", "Mitchell  - Quality",
                                    "Nearest - Quality", "Linear    - medium", "FastLinear - very fast",
                                    "Bilinear  - Quality", "Bicubic   - best Quality"});
  ZoomFilter_AdvComboBox->SetItemIndex(9);
  ZoomFilter_AdvComboBox->SetHint(QStringLiteral("Filterauswahl, Bicubic nur\r\nbei schnellen Rechner Sinnvoll.\r\n"
                                                 "Einstellung hat keine Auswirkung\r\nauf die Bildqualität."));
  // The list is chosen from, never typed into.
  ZoomFilter_AdvComboBox->installEventFilter(this);
  ZoomDelay_AdvOfficeCheckBox = new vcl::TCheckBox(this, QStringLiteral("Delayed filtering"));
  ZoomDelay_AdvOfficeCheckBox->SetTag(968);
  ZoomDelay_AdvOfficeCheckBox->SetChecked(true);
  ZoomDelay_AdvOfficeCheckBox->SetHint(QStringLiteral(
      "Filter während des Zooms inaktiv, dadurch wird das Zoomen schneller.\r\nFilter during the zoom inactive, the "
      "zoom becomes faster through it."));
  ZoomDelay_AdvOfficeCheckBox->setObjectName(QStringLiteral("ZoomDelay_AdvOfficeCheckBox"));
  auto* form = new QFormLayout;
  form->addRow(new vcl::TLabel(this, QStringLiteral("Zoom Filter ")), ZoomFilter_AdvComboBox);
  form->addRow(ZoomDelay_AdvOfficeCheckBox);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  vcl::TAdvGlowButton* ok = MakeOkButton();
  ok->SetCaption(QStringLiteral("Übernehmen"));
  ok->SetTag(393);
  ok->SetHint(QStringLiteral("Filter im Hauptbild anwenden"));
  buttons->addWidget(ok);
  auto* v = new QVBoxLayout(this);
  v->addLayout(form);
  v->addLayout(buttons);
  Init();
}

bool TZoomProp_Form::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ZoomFilter_AdvComboBox && e->type() == QEvent::KeyPress) {
    // Esc still reaches the dialog; letters and arrows choose nothing.
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key != Qt::Key_Escape && key != Qt::Key_F1;
  }
  return TDialogForm::eventFilter(watched, e);
}
