/*
 * Builds a small colour and tolerance window and passes each choice on through the callbacks in
 * Target. A colour click, or a colour accepted in the dialog, ends in Choose, which hands the
 * colour over at once; OK confirms it and Cancel puts the remembered one back. Tolerance edits
 * gather in tolerance_ and are sent on by ApplyTolerance, usually after a Timer1 tick. Showing the
 * window runs FormActivate, which resets the three stored colours, so it must come before OK or
 * Cancel can mean anything.
 */
#include "text/Fill_Unit.h"

#include <QGridLayout>

#include "platform/Paths.h"
#include "vcl/IniFiles.h"
#include "vcl/ColorPick.h"

TFill_Form* Fill_Form = nullptr;

namespace {
// Reads back the palette role that swatch writes, so a panel's own colour is its stored value.
vcl::TColor colourOf(const vcl::TButton* b) {
  const QColor c = b->palette().color(QPalette::Button);
  return vcl::RGBColor(c.red(), c.green(), c.blue());
}
}  // namespace

// Handlers are connected only after the controls have their start values; otherwise checking
// All_CheckBox here would already run ApplyTolerance.
TFill_Form::TFill_Form(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Fill_Form"));
  setWindowTitle(QStringLiteral("Füll_Farbe"));
  vcl::SetTag(this, 990);
  auto* g = new QGridLayout(this);
  Image1 = vcl::Named(new vcl::TColorWheel(this, 147, vcl::RGBColor(0xAC, 0xAB, 0xA8)), "Image1");
  Color_Label = vcl::Named(new vcl::TLabel(this, QStringLiteral("FillColor")), "Color_Label");
  Color_Label->SetTag(981);
  Color_Label->SetHint(QStringLiteral("aktuelle füll Farbe"));
  auto panel = [this](const char* name, const char* hint, int tag) {
    auto* b = vcl::Named(new vcl::TButton(this), name);
    b->SetHint(QString::fromUtf8(hint));
    if (tag) b->SetTag(tag);
    b->setFixedSize(28, 22);
    b->setCursor(Qt::CrossCursor);
    return b;
  };
  Forground = panel("Forground", "selektierte Farbe", 0);
  Background = panel("Background", "letzte benutzte Farbe", 0);
  White = panel("White", "weiß", 987);
  Black = panel("Black", "schwarz", 984);
  swatch(White, vcl::RGBColor(255, 255, 255));
  swatch(Black, 0);
  Color_SpeedButton = vcl::Named(new vcl::TAdvGlowButton(this, QStringLiteral("...")), "Color_SpeedButton");
  Color_SpeedButton->SetTag(982);
  Color_SpeedButton->SetHint(QStringLiteral("WindowsColorDialog"));
  RedEdit1 = vcl::Named(new vcl::TAdvSpinEdit(this, 1, 255, 5), "RedEdit1");
  GreenEdit1 = vcl::Named(new vcl::TAdvSpinEdit(this, 1, 255, 5), "GreenEdit1");
  BlueEdit1 = vcl::Named(new vcl::TAdvSpinEdit(this, 1, 255, 5), "BlueEdit1");
  RedEdit1->SetTag(553);
  All_CheckBox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("alle Farben ändern")), "All_CheckBox");
  All_CheckBox->SetTag(986);
  All_CheckBox->SetHint(QStringLiteral("alle Farbe gleich aendern"));
  All_CheckBox->SetChecked(true);
  All_CheckBox->setEnabled(false);
  OK_Button = vcl::Named(new vcl::TButton(this, QStringLiteral("O.K.")), "OK_Button");
  Cancel_Button = vcl::Named(new vcl::TButton(this, QStringLiteral("Abbrechen")), "Cancel_Button");
  Cancel_Button->SetTag(537);
  Timer1 = new vcl::TTimer(this, 100, false);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->OnTimer = [this] { ApplyTolerance(); };

  g->addWidget(Image1, 0, 0, 4, 1);
  g->addWidget(Color_Label, 0, 1, 1, 4);
  int c = 1;
  for (QWidget* w : std::initializer_list<QWidget*>{Forground, Background, White, Black}) g->addWidget(w, 1, c++);
  g->addWidget(Color_SpeedButton, 2, 1);
  auto* diff = vcl::Named(new vcl::TLabel(this, QStringLiteral("Diff. zur sel. Farbe")), "StaticText1");
  diff->SetTag(989);
  g->addWidget(diff, 4, 0);
  g->addWidget(RedEdit1, 4, 1);
  g->addWidget(GreenEdit1, 4, 2);
  g->addWidget(BlueEdit1, 4, 3);
  g->addWidget(All_CheckBox, 5, 0);
  g->addWidget(OK_Button, 6, 1, 1, 2);
  g->addWidget(Cancel_Button, 6, 3, 1, 2);

  connect(Image1, &vcl::TColorWheel::Picked, this, [this](vcl::TColor c, Qt::MouseButton b) {
    // The right button in the ring only shows that hue's shades.
    if (b != Qt::LeftButton) return;
    // selected_ changes only on a wheel or dialog pick and on activation, so Forground can bring
    // that colour back after White or Black was chosen.
    selected_ = c;
    swatch(Forground, c);
    Choose(c);
  });
  connect(White, &QPushButton::clicked, this, [this] { Choose(colourOf(White)); });
  connect(Black, &QPushButton::clicked, this, [this] { Choose(colourOf(Black)); });
  connect(Background, &QPushButton::clicked, this, [this] { Choose(last_); });
  connect(Forground, &QPushButton::clicked, this, [this] { Choose(selected_); });
  connect(Color_SpeedButton, &QToolButton::clicked, this, [this] {
    // The dialog starts from the current colour; if it is not accepted, nothing changes.
    vcl::TColor c = colour_;
    if (!vcl::PickColor(this, c, vcl::TColorPickStyle(1))) return;
    selected_ = c;
    swatch(Forground, c);
    Choose(c);
  });
  vcl::TAdvSpinEdit* edits[] = {RedEdit1, GreenEdit1, BlueEdit1};
  for (int i = 0; i < 3; ++i)
    connect(edits[i], qOverload<int>(&QSpinBox::valueChanged), this, [this, i](int v) {
      tolerance_ = v;
      ChannelTolerance[i] = v;
      // Further changes before the tick only overwrite tolerance_, so the tick sends just the
      // latest value.
      if (All_CheckBox->Checked()) Timer1->SetEnabled(true);
    });
  connect(All_CheckBox, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) return;
    // Integer mean of the three channels: 10, 20 and 31 give 61 / 3 = 20.
    tolerance_ = (RedEdit1->Value() + GreenEdit1->Value() + BlueEdit1->Value()) / 3;
    ApplyTolerance();
  });
  connect(OK_Button, &QPushButton::clicked, this, [this] { OK_ButtonClick(); });
  connect(Cancel_Button, &QPushButton::clicked, this, [this] { Cancel_ButtonClick(); });
  const vcl::TIniFile ini(platform::SettingsFile());
  move(ini.ReadInteger(QStringLiteral("Fill"), QStringLiteral("Form_Left"), 200),
       ini.ReadInteger(QStringLiteral("Fill"), QStringLiteral("Form_Top"), 100));
}

void TFill_Form::swatch(vcl::TButton* b, vcl::TColor c) {
  QPalette p = b->palette();
  p.setColor(QPalette::Button, vcl::ToQColor(c));
  b->setPalette(p);
  b->setAutoFillBackground(true);
}

void TFill_Form::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormActivate();
}

void TFill_Form::FormActivate() {
  // An unset callback would throw when called, hence the test before each use; without Foreground
  // the current colour stays.
  const vcl::TColor fg = Target.Foreground ? Target.Foreground() : colour_;
  Image1->SetHue(fg);
  // The clamp keeps to the edit's range, so 0 becomes 1 and 300 becomes 255. A changed value fires
  // the edit's handler, which carries it to the other channels through Timer1.
  if (Target.FillDif) RedEdit1->setValue(std::clamp(Target.FillDif(), 1, 255));
  // last_ is what Cancel returns to. The target's fill colour is not touched here.
  colour_ = last_ = selected_ = fg;
  swatch(Forground, fg);
  swatch(Background, fg);
  Color_Label->setStyleSheet(QStringLiteral("color: %1").arg(vcl::ToQColor(fg).name()));
}

void TFill_Form::Choose(vcl::TColor c) {
  colour_ = c;
  Color_Label->setStyleSheet(QStringLiteral("color: %1").arg(vcl::ToQColor(c).name()));
  if (Target.SetFillColor) Target.SetFillColor(c);
}

void TFill_Form::ApplyTolerance() {
  // Stopping first makes the repeating timer act once per burst of edits.
  Timer1->SetEnabled(false);
  for (vcl::TAdvSpinEdit* e : {RedEdit1, GreenEdit1, BlueEdit1}) {
    // Unblocked, these writes would run the valueChanged handlers and start Timer1 for a needless
    // second pass.
    const QSignalBlocker quiet(e);
    e->setValue(tolerance_);
  }
  for (int& t : ChannelTolerance) t = tolerance_;
  if (Target.SetTolerance) Target.SetTolerance(tolerance_);
}

void TFill_Form::OK_ButtonClick() {
  last_ = colour_;
  swatch(Background, colour_);
  // Needed even though Choose sends colours at once: with OK straight after opening, Choose has
  // not run yet.
  if (Target.SetFillColor) Target.SetFillColor(colour_);
  if (Target.SetForeground) Target.SetForeground(colour_);
  close(true);
}

void TFill_Form::Cancel_ButtonClick() {
  // Earlier picks have already reached the target, so the colour must be sent back, not merely
  // forgotten; the tolerance stays as set.
  Choose(last_);
  close(true);
}

// Hides QWidget::close() inside this class. The window is only hidden, so its members live on
// until the next showing.
void TFill_Form::close(bool write) {
  if (write) {
    // A place that cannot be written is only lost.
    vcl::TIniFile ini(platform::SettingsFile());
    // x() and y() include the window frame, as does move() in the constructor, so the place does
    // not drift between runs.
    ini.WriteInteger(QStringLiteral("Fill"), QStringLiteral("Form_Top"), y());
    ini.WriteInteger(QStringLiteral("Fill"), QStringLiteral("Form_Left"), x());
    ini.UpdateFile();
  }
  hide();
}
