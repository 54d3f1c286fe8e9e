/*
 * Moves the canvas's current layer while the user edits its position. Both edits and the zero
 * button end in moveTo, which writes the position into the layer, repaints the canvas and then
 * calls Moved. FormActivate goes the other way, from the layer to the edits, and sets filling_ so
 * that this does not count as a move.
 */
#include "layers/LayerMove_Unit.h"

#include <QGridLayout>
#include <QSignalBlocker>

#include "imagepack/view/TImageEnView.h"

TLayerMove_Form* LayerMove_Form = nullptr;

TLayerMove_Form::TLayerMove_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("LayerMove_Form"), QString()) {
  LayerMove_Form = this;
  setWindowTitle(QStringLiteral("Layer verschieben"));
  resize(232, 86);
  auto spin = [this](const char* name, const QString& caption) {
    auto* s = new vcl::TAdvSpinEdit(this, -999999, 999999, 0);
    s->setObjectName(QString::fromLatin1(name));
    s->setPrefix(caption + QLatin1Char(' '));
    return s;
  };
  Left_AdvSpinEdit = spin("Left_AdvSpinEdit", QStringLiteral("X-Position"));
  Top_AdvSpinEdit = spin("Top_AdvSpinEdit", QStringLiteral("Y-Position"));
  PosX0Y0Layer_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("0"));
  PosX0Y0Layer_AdvGlowButton->setObjectName(QStringLiteral("PosX0Y0Layer_AdvGlowButton"));
  PosX0Y0Layer_AdvGlowButton->SetHint(QStringLiteral("Layer an Pos. x=0,y=0 verschieben"));
  Label1 = new vcl::TLabel(this, QStringLiteral("Layer Pos=0"));
  Label1->setObjectName(QStringLiteral("Label1"));
  MakeOkButton()->SetTag(545);
  OK_AdvGlowButton->SetCaption(QStringLiteral("Anwenden"));
  // Esc keeps the position reached as well.
  CancelResult = vcl::mrCancel;
  auto* grid = new QGridLayout(this);
  grid->addWidget(Left_AdvSpinEdit, 0, 0);
  grid->addWidget(Top_AdvSpinEdit, 1, 0);
  grid->addWidget(PosX0Y0Layer_AdvGlowButton, 0, 1);
  grid->addWidget(Label1, 0, 2);
  grid->addWidget(OK_AdvGlowButton, 1, 1, 1, 2);
  connect(Left_AdvSpinEdit, &QSpinBox::valueChanged, this, [this](int x) { moveTo(x, Top_AdvSpinEdit->value()); });
  connect(Top_AdvSpinEdit, &QSpinBox::valueChanged, this, [this](int y) { moveTo(Left_AdvSpinEdit->value(), y); });
  connect(PosX0Y0Layer_AdvGlowButton, &QToolButton::clicked, this, [this] { PosX0Y0Layer_AdvGlowButtonClick(); });
  forms::RW_FormPos(this, QStringLiteral("LayerMove"), true);
  Init();
}

TLayerMove_Form::~TLayerMove_Form() {
  // A form made later may have taken the global over, so it is cleared only while it still points
  // here.
  if (LayerMove_Form == this) LayerMove_Form = nullptr;
}

void TLayerMove_Form::FormActivate() {
  TImageEnView* c = Canvas ? Canvas() : nullptr;
  if (!c) return;
  const TIELayer& l = c->LayerList().CurrentLayer();
  // setValue signals at once. With the edits at 5, 7 and a layer at 30, 40, the first call would
  // move the layer to 30, 7, and its own y would be lost before the next line reads it.
  filling_ = true;
  Left_AdvSpinEdit->setValue(l.PosX);
  Top_AdvSpinEdit->setValue(l.PosY);
  filling_ = false;
}

void TLayerMove_Form::moveTo(int x, int y) {
  if (filling_) return;
  TImageEnView* c = Canvas ? Canvas() : nullptr;
  if (!c) return;
  TIELayer& l = c->LayerList().CurrentLayer();
  l.PosX = x;
  l.PosY = y;
  c->Update();
  if (Moved) Moved();
}

void TLayerMove_Form::PosX0Y0Layer_AdvGlowButtonClick() {
  {
    // With both edits silent the layer moves once; otherwise a layer at 30, 40 would pass through
    // 0, 40 and be repainted there.
    const QSignalBlocker a(Left_AdvSpinEdit), b(Top_AdvSpinEdit);
    Left_AdvSpinEdit->setValue(0);
    Top_AdvSpinEdit->setValue(0);
  }
  moveTo(0, 0);
}

void TLayerMove_Form::FormClosing() { forms::RW_FormPos(this, QStringLiteral("LayerMove"), false); }
