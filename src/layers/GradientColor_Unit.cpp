/*
 * Turns a colour into Lab bytes and runs the picker window around one colour box. A new choice in
 * the box goes through HSVBox1Change, which fills the swatch, the nine fields and the labels. A
 * colour under the mouse goes to ShowReadout alone, so hovering changes just the labels. When the
 * mouse leaves the box or moves over the form, swatch and labels return to the choice. The caller
 * therefore presets the box before showing the window and reads the swatch after OK.
 */
#include "layers/GradientColor_Unit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

#include "vcl/Numbers.h"

// White gives X, Y and Z of about 1, so L = 100 x 2.55 = 255 with a and b 0. Pure red gives L 135,
// a 80, b 67: the fractions are cut off, not rounded.
TLabBytes ColorToLabBytes(vcl::TColor c) {
  // sRGB's gamma curve undone, then XYZ (D65) and CIE L*a*b*.
  auto lin = [](int v) {
    const long double s = v / 255.0L;
    return s <= 0.04045L ? s / 12.92L : std::pow((s + 0.055L) / 1.055L, 2.4L);
  };
  const long double r = lin(vcl::GetRValue(c)), g = lin(vcl::GetGValue(c)), b = lin(vcl::GetBValue(c));
  const long double X = (0.4124564L * r + 0.3575761L * g + 0.1804375L * b) / 0.95047L;
  const long double Y = 0.2126729L * r + 0.7151522L * g + 0.0721750L * b;
  const long double Z = (0.0193339L * r + 0.1191920L * g + 0.9503041L * b) / 1.08883L;
  // Near zero the cube root is replaced by a straight line. At t = 0 it yields 16/116, which the
  // 116 x f - 16 of the lightness turns into 0 for black.
  auto f = [](long double t) { return t > 0.008856L ? std::cbrt(t) : 7.787L * t + 16.0L / 116.0L; };
  const long double fx = f(X), fy = f(Y), fz = f(Z);
  auto signedByte = [](long long v) { return int(std::clamp<long long>(v, -128, 127)); };
  TLabBytes out;
  out.L = vcl::ClampToByte(vcl::Trunc((116.0L * fy - 16.0L) * 2.55L));
  out.a = signedByte(vcl::Trunc((fx - fy) * 500.0L));
  out.b = signedByte(vcl::Trunc((fy - fz) * 200.0L));
  return out;
}

namespace {

// col counts label and field pairs, so pair 2 sits in grid columns 4 and 5. The parent owns both
// widgets.
vcl::TAdvEdit* readOnlyField(QWidget* parent, QGridLayout* grid, int row, int col, const char* name,
                             const char* label, const char* hint = nullptr) {
  auto* e = new vcl::TAdvEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  e->setFixedWidth(56);
  auto* l = new QLabel(parent);
  e->SetEditLabel(l);
  e->SetCaption(QString::fromUtf8(label));
  if (hint) e->SetHint(QString::fromUtf8(hint));
  grid->addWidget(l, row, col * 2);
  grid->addWidget(e, row, col * 2 + 1);
  return e;
}

}  // namespace

TGradientColor_Form::TGradientColor_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("GradientColor_Form"), QStringLiteral("GradientColor")) {
  setWindowTitle(QStringLiteral("GradientColor"));
  // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent could
  // not restore the labels on a plain move.
  setMouseTracking(true);
  auto* top = new QHBoxLayout(this);
  HSVBox1 = new vcl::THSVBox(this);
  HSVBox1->setObjectName(QStringLiteral("HSVBox1"));
  HSVBox1->setFixedSize(300, 362);
  HSVBox1->SetHint(QStringLiteral("Farbe selektieren, Doppelklick = OK "));
  HSVBox1->SetTag(415);
  // The Leave event goes to the box, not to the form, so the form has to watch it through
  // eventFilter.
  HSVBox1->installEventFilter(this);
  top->addWidget(HSVBox1);

  auto* side = new QVBoxLayout;
  top->addLayout(side);
  Shape1 = new vcl::TAdvShape(this, HSVBox1->Color());
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setFixedSize(95, 55);
  side->addWidget(Shape1);
  RL = new vcl::TLabel(this, QStringLiteral("RGB:"));
  RL->setObjectName(QStringLiteral("RL"));
  HSV_L = new vcl::TLabel(this, QStringLiteral("HSV:"));
  HSV_L->setObjectName(QStringLiteral("HSV_L"));
  side->addWidget(RL);
  side->addWidget(HSV_L);
  auto* grid = new QGridLayout;
  side->addLayout(grid);
  Red_AdvEdit = readOnlyField(this, grid, 0, 0, "Red_AdvEdit", "(R)ot");
  Green_AdvEdit = readOnlyField(this, grid, 1, 0, "Green_AdvEdit", "(G)ruen");
  Blue_AdvEdit = readOnlyField(this, grid, 2, 0, "Blue_AdvEdit", "(B)lau");
  Hue_AdvEdit = readOnlyField(this, grid, 0, 1, "Hue_AdvEdit", "Hue", "Farbton Winkel 0..360°");
  Sat_AdvEdit = readOnlyField(this, grid, 1, 1, "Sat_AdvEdit", "Sat", "Sättigung");
  Val_AdvEdit = readOnlyField(this, grid, 2, 1, "Val_AdvEdit", "Val", "Helligkeit");
  L_AdvEdit = readOnlyField(this, grid, 0, 2, "L_AdvEdit", "(L)ab", "Lab Helligkeit");
  a_AdvEdit = readOnlyField(this, grid, 1, 2, "a_AdvEdit", "L(a)b", "Lab a-Kanal");
  b_AdvEdit = readOnlyField(this, grid, 2, 2, "b_AdvEdit", "La(b)", "Lab b-Kanal");
  side->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  Cancel_AdvGlowButton->SetTag(537);
  side->addLayout(buttons);

  connect(HSVBox1, &vcl::THSVBox::Changed, this, [this] { HSVBox1Change(); });
  connect(HSVBox1, &vcl::THSVBox::Hover, this, [this](vcl::TColor c) { ShowReadout(c); });
  connect(HSVBox1, &vcl::THSVBox::DoubleClicked, this, [this] { OK_AdvGlowButtonClick(); });

  Settings().Add({
      {QStringLiteral("Top"), forms::TKeyType::Int, 150, {}, forms::FormTop(this)},
      {QStringLiteral("Left"), forms::TKeyType::Int, 150, {}, forms::FormLeft(this)},
  });
  Init();
}

// Hue, saturation and value come from the box itself, while ShowReadout works them out again from
// the RGB colour, so the fields and the label need not agree to the last digit.
void TGradientColor_Form::HSVBox1Change() {
  const vcl::TColor c = HSVBox1->Color();
  Shape1->SetColor(c);
  Red_AdvEdit->setText(QString::number(vcl::GetRValue(c)));
  Green_AdvEdit->setText(QString::number(vcl::GetGValue(c)));
  Blue_AdvEdit->setText(QString::number(vcl::GetBValue(c)));
  Hue_AdvEdit->setText(QString::number(HSVBox1->Hue()));
  Sat_AdvEdit->setText(QString::number(HSVBox1->Saturation()));
  Val_AdvEdit->setText(QString::number(HSVBox1->Value()));
  const TLabBytes lab = ColorToLabBytes(c);
  // The field shows the byte lowered by 127, so black reads -127 and white 128; a and b appear as
  // computed.
  L_AdvEdit->setText(QString::number(lab.L - 127));
  a_AdvEdit->setText(QString::number(lab.a));
  b_AdvEdit->setText(QString::number(lab.b));
  ShowReadout(c);
}

void TGradientColor_Form::ShowReadout(vcl::TColor c) {
  int h, s, v;
  vcl::THSVBox::ColorToHSV(c, h, s, v);
  RL->setText(QStringLiteral("Rot: %1   Grün: %2   Blau: %3")
                  .arg(vcl::GetRValue(c)).arg(vcl::GetGValue(c)).arg(vcl::GetBValue(c)));
  HSV_L->setText(QStringLiteral("Farbe: %1   Sättigung: %2   Helligkeit: %3").arg(h).arg(s).arg(v));
}

// Brings the swatch and fields in line with a colour the caller put into the box before the window
// was shown.
void TGradientColor_Form::FormActivate() { HSVBox1Change(); }

void TGradientColor_Form::mouseMoveEvent(QMouseEvent* e) {
  // Outside the box the labels show the choice again.
  Shape1->SetColor(HSVBox1->Color());
  ShowReadout(HSVBox1->Color());
  TDialogForm::mouseMoveEvent(e);
}

// Covers the mouse going straight from the box to another widget or out of the window, where the
// form may get no move event. The event is still passed on.
bool TGradientColor_Form::eventFilter(QObject* o, QEvent* e) {
  if (o == HSVBox1 && e->type() == QEvent::Leave) {
    Shape1->SetColor(HSVBox1->Color());
    ShowReadout(HSVBox1->Color());
  }
  return TDialogForm::eventFilter(o, e);
}
