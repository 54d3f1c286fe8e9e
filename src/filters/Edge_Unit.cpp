// The contour dialog: its controls, the settings [Edge], the preview.
#include "filters/Edge_Unit.h"

#include <QGridLayout>

#include "filters/FilterControls.h"
#include "filters/FilterDialogs.h"

// Stands outside the class and is declared in the header, so code beyond the dialog can reach it
// too.
int ConturPreviewCountdown = 0;

// The controls are created before Settings().Add binds them, and Init comes last, when the
// settings' section is decided.
TContur_Form::TContur_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Contur_Form"), QStringLiteral("Edge")) {
  setWindowTitle(QStringLiteral("Konturen finden"));
  vcl::SetTag(this, 540);
  resize(413, 372);
  filters::UseApplyButtons(*this);
  // The place comes first in [Edge].
  ImageEnView1 = filters::SetUpCopyDialog(*this, QStringLiteral("Contur"), ConturPreviewCountdown,
                                          effect::TCopySize::AsItIs, 80, 200);
  ImageEnView1->setMinimumSize(380, 260);
  ImageEnView1->SetMouseInteract(miZoom);
  QWidget* body = Body();
  auto* grid = new QGridLayout;
  static_cast<QBoxLayout*>(body->layout())->addLayout(grid);
  Edge_AdvSpinEdit = vcl::Named(new vcl::TAdvFloatSpinEdit(body, 0.1, 0.9, 0.5, 2), "Edge_AdvSpinEdit");
  Edge_AdvSpinEdit->setSingleStep(0.05);
  Edge_AdvSpinEdit->SetHint(QStringLiteral("Schwellwert des Kontrastunterschiedes"));
  grid->addWidget(vcl::NewLabel(body, "Edge_Label", "Schwellwert", 543), 0, 0);
  grid->addWidget(Edge_AdvSpinEdit, 0, 1);
  Window_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(body, 1, 50, 7), "Window_AdvSpinEdit");
  Window_AdvSpinEdit->SetHint(QStringLiteral("Größe des ausgewerteten Bereichs, Bsp.: 7 = 7*7 Px"));
  grid->addWidget(vcl::NewLabel(body, "Window_Label", "Fenstergröße", 542), 0, 2);
  grid->addWidget(Window_AdvSpinEdit, 0, 3);
  Thin_AdvComboBox = vcl::Named(new vcl::TComboBox(body), "Thin_AdvComboBox");
  // The line samples: solid, then a dot followed by 1 .. 11 spaces (only the index counts).
  QStringList lines{QStringLiteral("__________")};
  // With the solid line this makes 12 entries, indices 0 to 11. The limit of "Thin" below has to
  // change along with this count.
  for (int gaps = 1; gaps <= 11; ++gaps) lines << (QStringLiteral(".") + QString(gaps, QLatin1Char(' '))).repeated(3);
  Thin_AdvComboBox->SetItems(lines);
  Thin_AdvComboBox->SetItemIndex(0);
  Thin_AdvComboBox->SetHint(QStringLiteral("Linienform"));
  grid->addWidget(vcl::NewLabel(body, "Thin_Label", "Linienform", 4480), 1, 0);
  grid->addWidget(Thin_AdvComboBox, 1, 1, 1, 3);
  body->layout()->addWidget(ImageEnView1);
  // A change only arms the preview; the values themselves are read by Params when the preview is
  // computed.
  connect(Edge_AdvSpinEdit, &QDoubleSpinBox::valueChanged, this, [this] { ArmPreview(); });
  connect(Window_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] { ArmPreview(); });
  connect(Thin_AdvComboBox, &QComboBox::currentIndexChanged, this, [this] { ArmPreview(); });
  using forms::TKeyType;
  // A stored window size outside 1 to 50 is moved to the nearest limit, while a line form outside
  // 0 to 11 falls back to 0. "Value" has no rule of its own here; the bound field has the range
  // 0.1 to 0.9.
  Settings().Add({
      {"Value", TKeyType::Float, 0.7, {}, forms::Bind(Edge_AdvSpinEdit)},
      {"Window", TKeyType::Int, 7, forms::Clamped(1, 50), forms::Bind(Window_AdvSpinEdit)},
      {"Thin", TKeyType::Int, 0, forms::WithinOrDefault(0, 11), forms::Bind(Thin_AdvComboBox)},
  });
  // The settings are kept only while a document is open.
  if (!HasDocument()) Settings().SetSection(QString());
  Init();
}

// The field labelled "Schwellwert" supplies Smooth, while Ratio is fixed. The list index is
// shifted by one, so the solid line at index 0 gives a thinning factor of 1 and the last entry
// gives 12.
TIEShenCastanParams TContur_Form::Params() const {
  return {.Ratio = 0.99,
          .Smooth = Edge_AdvSpinEdit->value(),
          .WindowSize = std::max(1, Window_AdvSpinEdit->value()),
          .ThinFactor = Thin_AdvComboBox->ItemIndex() + 1,
          .Hysteresis = true};
}

// Replaces the picture by its edges in place, so each run needs a fresh copy; a second run on the
// same picture would look for edges of edges. The picture is made 24-bit before the detector gets
// it.
void TContur_Form::ComputeOn(TIEBitmap& picture) {
  if (picture.PixelFormat() != ie24RGB) picture.ConvertTo(ie24RGB);
  IEEdgeDetectShenCastan(picture, Params());
}
