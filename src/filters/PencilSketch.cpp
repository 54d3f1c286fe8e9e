/*
 * Ties two sliders and a grey switch to the library's pencil sketch. The positions go through
 * Values into the shared parameter routine, and ComputeOn draws with the result while it moves the
 * progress bar. The controls have to exist before they are bound to the settings, and both steps
 * come before Init.
 */
#include "filters/PencilSketch.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "filters/FilterDialogs.h"

int PencilSketchCountdown = 0;

TPencilSketch_Form::TPencilSketch_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("PencilSketch_Form"), QStringLiteral("PencilSketch")) {
  setWindowTitle(QStringLiteral("Pencil_Form"));
  filters::SetUpCopyDialog(*this, QStringLiteral("PencilSketch"), PencilSketchCountdown,
                           effect::TCopySize::Lanczos640, 80, 400);
  QWidget* body = Body();
  // The cast is not checked at run time, so the body's layout must be a QVBoxLayout.
  auto* lay = static_cast<QVBoxLayout*>(body->layout());
  Staerke_Label = new vcl::TLabel(body);
  Staerke_Label->setObjectName(QStringLiteral("Staerke_Label"));
  lay->addWidget(Staerke_Label);
  Staerke_AdvTrackBar = AddSlider(QStringLiteral("Staerke_AdvTrackBar"), 5, 100, 10, 3, nullptr);
  Staerke_AdvTrackBar->SetHint(QStringLiteral("Linienstärke"));
  Blur_AdvTrackBar = AddSlider(QStringLiteral("Blur_AdvTrackBar"), 2, 10, 4, 3, nullptr);
  Blur_AdvTrackBar->SetHint(QStringLiteral("Unschärfewert"));
  Gray_AdvOfficeCheckBox = new vcl::TAdvOfficeCheckBox(body, QStringLiteral("Gray"));
  Gray_AdvOfficeCheckBox->setObjectName(QStringLiteral("Gray_AdvOfficeCheckBox"));
  Gray_AdvOfficeCheckBox->SetHint(QStringLiteral("Umschalten von Farbe in Grauwerte"));
  lay->addWidget(Gray_AdvOfficeCheckBox);
  ProgressBar1 = new vcl::TProgressBar(body);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  lay->addWidget(ProgressBar1);
  connect(Staerke_AdvTrackBar, &QSlider::valueChanged, this, [this] { showThickness(); });
  // A toggle is a single finished change, so it asks for the preview at once.
  connect(Gray_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this] { PreviewNow(); });
  using forms::TKeyType;
  // The limits repeat the slider ranges 5..100 and 2..10; a changed range has to be changed in
  // both places.
  Settings().Add({
      {"Staerke", TKeyType::Int, 6, forms::Clamped(5, 100), forms::Bind(Staerke_AdvTrackBar)},
      {"Blur", TKeyType::Int, 4, forms::Clamped(2, 10), forms::Bind(Blur_AdvTrackBar)},
      {"Gray", TKeyType::Bool, false, {}, forms::Bind(Gray_AdvOfficeCheckBox)},
  });
  Init();
  // Called directly because valueChanged stays silent while the slider keeps its value, and the
  // label would then have no text.
  showThickness();
}

void TPencilSketch_Form::showThickness() {
  // Dividing by 10.0 keeps the tenths: position 6 shows as 0.6, where a whole-number division
  // would give 0.
  Staerke_Label->setText(QStringLiteral("Linienstärke: ") + QString::number(Staerke_AdvTrackBar->Position() / 10.0, 'f', 1));
}

TIEPencilSketchParams TPencilSketch_Form::Values() const {
  return filters::EasyPencilParams(Staerke_AdvTrackBar->Position(), Blur_AdvTrackBar->Position(),
                                   Gray_AdvOfficeCheckBox->isChecked());
}

void TPencilSketch_Form::ComputeOn(TIEBitmap& picture) {
  IEPencilSketch(picture, Values(), [this](int p) {
    ProgressBar1->setValue(p);
    // The bar hides itself once the sketch reports 100 percent.
    ProgressBar1->setVisible(p < 100);
  });
}
