#include "views/ZoomProp_Unit.h"

#include <QVBoxLayout>

TZoomProp_Form* ZoomProp_Form = nullptr;

TZoomProp_Form::TZoomProp_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("ZoomProp_Form"));
  setWindowTitle(QStringLiteral("Zoom"));
  auto* v = new QVBoxLayout(this);
  ZoomFilter_AdvComboBox = new vcl::TComboBox(this);
  ZoomFilter_AdvComboBox->setObjectName(QStringLiteral("ZoomFilter_AdvComboBox"));
  // Index = the resampling filter number 0..9 of the settings' [Zoom] Index.
  ZoomFilter_AdvComboBox->SetItems({"None", "Triangle", "Hermite", "Bell", "BSpline", "Lanczos3", "Mitchell",
                                    "Nearest", "Linear", "FastLinear"});
  ZoomFilter_AdvComboBox->SetItemIndex(9);
  ZoomDelay_AdvOfficeCheckBox = new vcl::TCheckBox(this, QStringLiteral("Delayed filtering"));
  ZoomDelay_AdvOfficeCheckBox->SetTag(968);
  ZoomDelay_AdvOfficeCheckBox->SetChecked(true);
  ZoomDelay_AdvOfficeCheckBox->SetHint(QStringLiteral(
      "Filter während des Zooms inaktiv, dadurch wird das Zoomen schneller.\r\nFilter during the zoom inactive, the "
      "zoom becomes faster through it."));
  ZoomDelay_AdvOfficeCheckBox->setObjectName(QStringLiteral("ZoomDelay_AdvOfficeCheckBox"));
  v->addWidget(ZoomFilter_AdvComboBox);
  v->addWidget(ZoomDelay_AdvOfficeCheckBox);
}
