/*
 * Runs the dialog that gives a picture a coloured edge, an outer shadow and an inner one, with a
 * live preview. A changed control goes through changed(), which keeps the check boxes in step and
 * starts a short timer; the timer calls Recompute, which lets ApplyTo turn the controls into layer
 * effects. Recompute starts from source_, the picture kept at the first showing, so effects do not
 * pile up in the preview. The flag sourceTaken_ separates set-up from use: until takeSource sets
 * it, changes start no computation. Another view's layer can get the same effects through
 * SetShadowBorderOn.
 */
#include "text/SoftShadowFrame.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

#include "imagepack/IEEffects.h"
#include "imagepack/IEGeometry.h"
#include "imagepack/TIELayer.h"
#include "imagepack/view/TImageEnVect.h"
#include "vcl/Numbers.h"
#include "vcl/Timers.h"

// Takes degrees and gives whole pixels cut toward zero. Used as a screen offset, y grows downward,
// so 45 degrees over 10 gives (7, 7), right and down, and 135 degrees gives (-7, 7).
QPoint PolarToXY(double angle, double distance) {
  const long double a = (long double)angle * 3.14159265358979323846L / 180.0L;
  return QPoint(int(vcl::Trunc(std::cos(a) * distance)), int(vcl::Trunc(std::sin(a) * distance)));
}

namespace {

vcl::TAdvFloatSpinEdit* decimalSpin(QWidget* owner, const char* name, const char* hint, double max, double step,
                                    double value) {
  auto* s = vcl::Named(new vcl::TAdvFloatSpinEdit(owner, 0, max, value, 1), name);
  s->setSingleStep(step);
  s->SetHint(QString::fromUtf8(hint));
  return s;
}

vcl::TAdvSpinEdit* spin(QWidget* owner, const char* name, const char* hint, int max, int value, bool wraps = false) {
  auto* s = vcl::Named(new vcl::TAdvSpinEdit(owner, 0, max, value), name);
  s->SetHint(QString::fromUtf8(hint));
  // Used for the angles: a step past 360 goes on at 0 instead of stopping.
  s->setWrapping(wraps);
  return s;
}

vcl::TColorSelector* colorSelector(QWidget* owner, const char* name, const char* hint, vcl::TColor c) {
  auto* s = vcl::Named(new vcl::TColorSelector(owner, c), name);
  s->SetHint(QString::fromUtf8(hint));
  return s;
}

vcl::TCheckBox* check(QWidget* owner, const char* name, const char* caption, bool on = false) {
  auto* c = vcl::Named(new vcl::TCheckBox(owner, QString::fromUtf8(caption)), name);
  c->SetChecked(on);
  return c;
}

// A decimal kept as text with '.', read on its own: no number keeps the default.
forms::TBinding decimalText(QDoubleSpinBox* s) {
  return {[s] { return QVariant(QString::number(s->value())); },
          [s](const QVariant& v) {
            bool ok = false;
            // This conversion knows just the point, whatever the system's language: "2.5" is
            // taken, while "2,5" leaves ok false and the field untouched.
            const double d = v.toString().trimmed().toDouble(&ok);
            if (ok) s->setValue(d);
          }};
}

}  // namespace

// The order matters here: the controls come first, as layout, connections and setting bindings all
// point to them; Init runs once the bindings are registered; and the plain fields that mirror
// controls are filled after it, from the loaded values.
TSoftshadowFrame_Form::TSoftshadowFrame_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("SoftshadowFrame_Form"), QStringLiteral("FrameSoftShadow")) {
  setWindowTitle(QStringLiteral("Kanten und Schatten"));
  ShadowRa_SpinEdit = decimalSpin(this, "ShadowRa_SpinEdit", "Weichheit des Schattens", 350, 0.2, 10);
  ShadowWinkel_SpinEdit = spin(this, "ShadowWinkel_SpinEdit", "Schatten Winkel", 360, 45, true);
  ShadowAbstand_SpinEdit = spin(this, "ShadowAbstand_SpinEdit", "Schatten Abstand", 200, 0);
  ShadowIntensity_AdvSpinEdit = spin(this, "ShadowIntensity_AdvSpinEdit", "Schatten Stärke in %", 100, 100);
  ShadowIntensity_AdvSpinEdit->setSingleStep(2);
  ShadowColor_AdvOfficeColorSelector =
      colorSelector(this, "ShadowColor_AdvOfficeColorSelector", "Farbe des Schattens", vcl::clBlack);
  BackColor_AdvColorSelector = colorSelector(this, "BackColor_AdvColorSelector", "Hintergrundfarbe", vcl::clWhite);
  Border_AdvSpinEdit = decimalSpin(this, "Border_AdvSpinEdit", "Breite des farbigen Randes Px", 500, 0.5, 6);
  Border_AdvOfficeColorSelector =
      colorSelector(this, "Border_AdvOfficeColorSelector", "Farbe der Kante", vcl::TColor(255));
  GlowRa_SpinEdit = decimalSpin(this, "GlowRa_SpinEdit", "Größe/Weichheit des inneren Schattens", 350, 0.2, 0);
  GlowWinkel_SpinEdit = spin(this, "GlowWinkel_SpinEdit", "innerer Schatten Winkel", 360, 45, true);
  GlowAbstand_SpinEdit = spin(this, "GlowAbstand_SpinEdit", "innerer Schattenabstand vom Rand", 200, 0);
  GlowColor_AdvOfficeColorSelector =
      colorSelector(this, "GlowColor_AdvOfficeColorSelector", "Farbe des inneren Schattens", vcl::TColor(65535));
  GlowWeak_CheckBox = check(this, "GlowWeak_CheckBox", "innen Schatten hell");
  GlowWeak_CheckBox->SetHint(QStringLiteral("Schatten erscheint heller"));
  Border_CheckBox = check(this, "Border_CheckBox", " Kante", true);
  ShadowOut_CheckBox = check(this, "ShadowOut_CheckBox", "Schatten auss.", true);
  ShadowIn_CheckBox = check(this, "ShadowIn_CheckBox", " Schatten innen");
  Center_CheckBox = check(this, "Center_CheckBox", " Bildanzeige zentriert", true);
  Lupe_CheckBox = check(this, "Lupe_CheckBox", " + Lupenanzeige in 100%");
  Lupe_CheckBox->SetHint(QStringLiteral("Anzeige linke obere Ecke in 100% zur Einschätzung des Effektes"));

  ImageEnView1 = vcl::Named(new TImageEnView(this), "ImageEnView1");
  ImageEnView1->setMinimumSize(400, 300);
  ImageEnView1->installEventFilter(this);
  // Mouse events of a scrolling view arrive at its viewport, so the filter has to sit there as
  // well as on the view.
  ImageEnView1->viewport()->installEventFilter(this);
  // A child of the preview, so it floats above the picture instead of taking a place in the
  // layout.
  ImageEnView2 = vcl::Named(new TImageEnView(ImageEnView1), "ImageEnView2");
  ImageEnView2->setFixedSize(250, 200);
  ImageEnView2->hide();
  ImageEnView3 = vcl::Named(new TImageEnView(ImageEnView1), "ImageEnView3");
  ImageEnView3->hide();
  // Starts switched off. Recompute switches it off again as its first step, so one start gives one
  // computation.
  Timer1 = new vcl::TTimer(this, 300, false);
  Timer1->OnTimer = [this] { Recompute(); };

  auto* grid = new QGridLayout;
  int row = 0;
  // Puts one labelled row into the grid, the colour field in a third column where there is one,
  // and moves on to the next row.
  auto line = [&](const char* label, QWidget* a, QWidget* b = nullptr) {
    grid->addWidget(new vcl::TLabel(this, QString::fromUtf8(label)), row, 0);
    grid->addWidget(a, row, 1);
    if (b) grid->addWidget(b, row, 2);
    ++row;
  };
  line("Breite", Border_AdvSpinEdit, Border_AdvOfficeColorSelector);
  line("Radius", ShadowRa_SpinEdit, ShadowColor_AdvOfficeColorSelector);
  line("Winkel °", ShadowWinkel_SpinEdit);
  line("Abstand", ShadowAbstand_SpinEdit);
  line("Stärke %", ShadowIntensity_AdvSpinEdit);
  line("Radius", GlowRa_SpinEdit, GlowColor_AdvOfficeColorSelector);
  line("Winkel °", GlowWinkel_SpinEdit);
  line("Abstand", GlowAbstand_SpinEdit);
  grid->addWidget(GlowWeak_CheckBox, row++, 0, 1, 3);
  auto* onOff = new QGroupBox(QStringLiteral(" Ein/Aus "), this);
  auto* onOffColumn = new QVBoxLayout(onOff);
  for (QWidget* w : {static_cast<QWidget*>(Border_CheckBox), static_cast<QWidget*>(ShadowOut_CheckBox),
                     static_cast<QWidget*>(ShadowIn_CheckBox)})
    onOffColumn->addWidget(w);
  auto* side = new QVBoxLayout;
  side->addLayout(grid);
  side->addWidget(onOff);
  auto* back = new QHBoxLayout;
  back->addWidget(BackColor_AdvColorSelector);
  back->addWidget(Center_CheckBox);
  side->addLayout(back);
  side->addWidget(Lupe_CheckBox);
  side->addWidget(new vcl::TLabel(this, QStringLiteral("Doppelklick im Bild = 100%")));
  side->addStretch(1);
  auto* buttons = new QHBoxLayout;
  OK_AdvGlowButton = MakeOkButton();
  OK_AdvGlowButton->SetCaption(QStringLiteral("Anwenden"));
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton = MakeCancelButton();
  Cancel_AdvGlowButton->SetCaption(QStringLiteral("Abbrechen"));
  Cancel_AdvGlowButton->SetTag(537);
  buttons->addWidget(OK_AdvGlowButton);
  buttons->addWidget(Cancel_AdvGlowButton);
  side->addLayout(buttons);
  auto* columns = new QHBoxLayout(this);
  columns->addLayout(side);
  columns->addWidget(ImageEnView1, 1);

  for (QDoubleSpinBox* s : {static_cast<QDoubleSpinBox*>(ShadowRa_SpinEdit), static_cast<QDoubleSpinBox*>(Border_AdvSpinEdit),
                            static_cast<QDoubleSpinBox*>(GlowRa_SpinEdit)}) {
    connect(s, &QDoubleSpinBox::valueChanged, this, [this, s] { changed(s); });
    // The filter goes on the inner line edit because a double click on the number lands there, not
    // on the spin box; eventFilter finds the way back.
    s->findChild<QLineEdit*>()->installEventFilter(this);
  }
  for (QSpinBox* s : {static_cast<QSpinBox*>(ShadowWinkel_SpinEdit), static_cast<QSpinBox*>(ShadowAbstand_SpinEdit),
                      static_cast<QSpinBox*>(ShadowIntensity_AdvSpinEdit), static_cast<QSpinBox*>(GlowWinkel_SpinEdit),
                      static_cast<QSpinBox*>(GlowAbstand_SpinEdit)}) {
    connect(s, &QSpinBox::valueChanged, this, [this, s] { changed(s); });
    // Same reason as for the decimal fields above.
    s->findChild<QLineEdit*>()->installEventFilter(this);
  }
  for (vcl::TColorSelector* c : {ShadowColor_AdvOfficeColorSelector, Border_AdvOfficeColorSelector,
                                 GlowColor_AdvOfficeColorSelector})
    connect(c, &vcl::TColorSelector::ColorSelected, this, [this, c] { changed(c); });
  connect(BackColor_AdvColorSelector, &vcl::TColorSelector::ColorSelected, this, [this] { backColorChanged(); });
  // clicked fires for the user's click but not for SetChecked. changed() sets some of these boxes
  // itself, and with toggled it would call itself again.
  for (vcl::TCheckBox* c : {Border_CheckBox, ShadowOut_CheckBox, ShadowIn_CheckBox, GlowWeak_CheckBox})
    connect(c, &QCheckBox::clicked, this, [this, c] { changed(c); });
  // toggled is right here, since ShadowOut must also follow the box when changed() or the settings
  // switch it.
  connect(ShadowOut_CheckBox, &QCheckBox::toggled, this, [this](bool on) { ShadowOut = on; });
  connect(Center_CheckBox, &QCheckBox::toggled, this, [this] { ImageEnView1->Update(); });
  connect(Lupe_CheckBox, &QCheckBox::toggled, this, [this] { magnifier(); });

  using forms::TKeyType;
  // Each row gives key, type, default, range rule and binding. The defaults repeat the start
  // values given to the controls above, so change both together: a Radius text that is no number
  // leaves the control's own 10 standing. FitView stores whether the zoom differs from 100, and on
  // reading sets fit_, which FormActivate looks at after the first computation.
  Settings().Add({
      {"Form_Top", TKeyType::Int, 50, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 100, {}, forms::FormLeft(this)},
      {"Form_Width", TKeyType::Int, 880, forms::AtLeast(600), forms::FormWidth(this)},
      {"Form_Height", TKeyType::Int, 665, forms::AtLeast(450), forms::FormHeight(this)},
      {"ShadowOut", TKeyType::Bool, true, {}, forms::Bind(ShadowOut_CheckBox)},
      {"Radius", TKeyType::Text, QStringLiteral("10"), {}, decimalText(ShadowRa_SpinEdit)},
      {"Angle", TKeyType::Int, 45, forms::Clamped(0, 360), forms::Bind(ShadowWinkel_SpinEdit)},
      {"Wide", TKeyType::Int, 0, forms::Clamped(0, 200), forms::Bind(ShadowAbstand_SpinEdit)},
      {"Intensity", TKeyType::Int, 100, forms::Clamped(0, 100), forms::Bind(ShadowIntensity_AdvSpinEdit)},
      {"Color", TKeyType::Color, 0, {}, forms::Bind(ShadowColor_AdvOfficeColorSelector)},
      {"ShadowIn", TKeyType::Bool, false, {}, forms::Bind(ShadowIn_CheckBox)},
      {"GlowRadius", TKeyType::Text, QStringLiteral("0"), {}, decimalText(GlowRa_SpinEdit)},
      {"GlowAngle", TKeyType::Int, 45, forms::Clamped(0, 360), forms::Bind(GlowWinkel_SpinEdit)},
      {"GlowWide", TKeyType::Int, 0, forms::Clamped(0, 200), forms::Bind(GlowAbstand_SpinEdit)},
      {"GlowColor", TKeyType::Color, 65535, {}, forms::Bind(GlowColor_AdvOfficeColorSelector)},
      {"SGlowWeak", TKeyType::Bool, false, {}, forms::Bind(GlowWeak_CheckBox)},
      {"Border", TKeyType::Bool, true, {}, forms::Bind(Border_CheckBox)},
      {"Borderwidth", TKeyType::Float, 6.0, {}, forms::Bind(Border_AdvSpinEdit)},
      {"BorderColor", TKeyType::Color, 255, {}, forms::Bind(Border_AdvOfficeColorSelector)},
      {"BackColor", TKeyType::Color, 16777215, {}, forms::Bind(BackColor_AdvColorSelector)},
      {"ImgCenter", TKeyType::Bool, true, {}, forms::Bind(Center_CheckBox)},
      {"Lupe", TKeyType::Bool, false, {}, forms::Bind(Lupe_CheckBox)},
      {"FitView", TKeyType::Bool, false, {},
       {[this] { return QVariant(ImageEnView1->Zoom() != 100); }, [this](const QVariant& v) { fit_ = v.toBool(); }}},
  });
  // Changes while the settings are read and before the first showing are not the user's.
  Init();
  // toggled stays silent when the loaded state equals the present one, so the field is copied by
  // hand.
  ShadowOut = ShadowOut_CheckBox->Checked();
  BackColor = BackColor_AdvColorSelector->SelectedColor();
  offsets();
  // The qualified name is needed because the form has a method FormActivate, which would hide this
  // field. Unlike that method, this one computes on each call and leaves the zoom alone.
  dispatch::TSoftShadowFields::FormActivate = [this] {
    // Quick mode: the stored settings, computed now.
    QApplication::restoreOverrideCursor();
    takeSource();
    Recompute();
  };
  SetShadowBorder = [this](TImageEnVect* v) {
    // A null view is ignored.
    if (v) SetShadowBorderOn(*v);
  };
}

void TSoftshadowFrame_Form::takeSource() {
  if (sourceTaken_) return;
  // Set once per showing; FormClosing clears it. A second call must not get through, because by
  // then the view holds the computed result and not the picture as it came.
  sourceTaken_ = true;
  source_ = ImageEnView1->IEBitmap();
  // The background colour loaded from the settings gives way to NewPictureColor, in the selector
  // and in the field alike, so that Recompute fills new margins with it.
  BackColor_AdvColorSelector->SetSelectedColor(NewPictureColor);
  BackColor = NewPictureColor;
  ImageEnView1->SetBackground(NewPictureColor);
  ImageEnView1->SetBackground2(NewPictureColor2);
}

void TSoftshadowFrame_Form::FormActivate() {
  // Being activated again while open, for instance after a switch to another window, must not
  // start over.
  if (sourceTaken_) return;
  takeSource();
  Recompute();
  // Comes after Recompute so that the fit applies to the finished picture, margins included. The
  // test itself uses the source's width.
  if (fit_ || source_.Width() > ImageEnView1->viewport()->width()) ImageEnView1->Fit();
}

// The spin boxes hold the truth and these four fields are derived from them, so this runs again
// whenever the fields are about to be used.
void TSoftshadowFrame_Form::offsets() {
  const QPoint o = PolarToXY(ShadowWinkel_SpinEdit->value(), ShadowAbstand_SpinEdit->value());
  XShadow = o.x();
  YShadow = o.y();
  const QPoint g = PolarToXY(GlowWinkel_SpinEdit->value(), GlowAbstand_SpinEdit->value());
  XGlow = g.x();
  YGlow = g.y();
}

void TSoftshadowFrame_Form::changed(QObject* control) {
  if (!sourceTaken_) return;  // set-up: not the user's change
  // Stopping and starting again lets a quick run of steps end in one computation, 300 ms after the
  // last of them.
  Timer1->SetEnabled(false);
  // The boxes follow the numbers: a width of 0 switches the edge off and a width above 0 switches
  // it on. The shadows below do the same with radius or distance, while angle, colour and
  // intensity leave the boxes alone.
  if (control == Border_AdvSpinEdit) Border_CheckBox->SetChecked(Border_AdvSpinEdit->value() > 0);
  offsets();
  if (control == ShadowRa_SpinEdit || control == ShadowAbstand_SpinEdit)
    ShadowOut_CheckBox->SetChecked(ShadowRa_SpinEdit->value() > 0 || ShadowAbstand_SpinEdit->value() > 0);
  if (control == GlowRa_SpinEdit || control == GlowAbstand_SpinEdit)
    ShadowIn_CheckBox->SetChecked(GlowRa_SpinEdit->value() > 0 || GlowAbstand_SpinEdit->value() > 0);
  Timer1->SetInterval(300);
  Timer1->SetEnabled(true);
}

void TSoftshadowFrame_Form::ApplyTo(TIELayer& layer) {
  offsets();
  rashadow = ShadowRa_SpinEdit->value() > 0 ? ShadowRa_SpinEdit->value() : 0;
  raglow = GlowRa_SpinEdit->value() > 0 ? GlowRa_SpinEdit->value() : 0;
  TIELayerEffects& fx = layer.Effects;
  if (Border_CheckBox->Checked()) {
    fx.EdgeFeather = 0;
    fx.AntiAlias = false;
    fx.BorderColor = Border_AdvOfficeColorSelector->SelectedColor();
    // The layer takes whole pixels, halves going up: 6.4 gives 6, 0.5 gives 1 and 0.4 gives 0.
    fx.BorderWidth = int(std::lround(Border_AdvSpinEdit->value()));
  } else {
    // Without a coloured edge the rim is softened by one pixel of feather and smoothing instead.
    fx.BorderWidth = 0;
    fx.EdgeFeather = 1;
    fx.AntiAlias = true;
  }
  // The layer effects count angles counter-clockwise with y up: the
  // mirrored angle over the same distance gives the same offset.
  if (ShadowIn_CheckBox->Checked()) {
    // Tests the truncated offset, not the distance: a distance of 1 at 45 degrees ends as (0, 0)
    // and without a radius counts as no glow.
    fx.GlowEnabled = XGlow != 0 || raglow > 0 || YGlow != 0;
    if (fx.GlowEnabled) {
      fx.ShadowEnabled = true;
      if (!ShadowOut_CheckBox->Checked()) {
        // A shadow that shows nothing: right under the layer, not blurred.
        fx.ShadowRadius = 0.1;
        fx.ShadowDistance = 0;
      }
    }
    fx.GlowRadius = raglow;
    // 45 on the control means right and down on the screen; with y up that is -45.
    fx.GlowAngle = -GlowWinkel_SpinEdit->value();
    fx.GlowDistance = GlowAbstand_SpinEdit->value();
    if (GlowWeak_CheckBox->Checked()) {
      // Baked into the picture instead of the layer's glow.
      fx.GlowEnabled = false;
      // This alters the layer's own pixels, so a second call on the same layer adds a second
      // shadow. Recompute is unaffected, as it builds a new layer from source_ each time.
      TIEBitmap pic = layer.Bitmap();
      IEAddInnerShadow(pic, raglow, XGlow, YGlow, GlowColor_AdvOfficeColorSelector->SelectedColor());
      layer.SetBitmap(pic, false);
    } else {
      fx.GlowColor = GlowColor_AdvOfficeColorSelector->SelectedColor();
    }
  }
  // With the box off, this block leaves the layer's shadow fields as they stand.
  if (ShadowOut_CheckBox->Checked()) {
    // The same rule as for the glow: some offset or some blur is needed before the shadow counts.
    fx.ShadowEnabled = XShadow != 0 || rashadow > 0 || YShadow != 0;
    fx.ShadowRadius = rashadow;
    fx.ShadowAngle = -ShadowWinkel_SpinEdit->value();
    fx.ShadowDistance = ShadowAbstand_SpinEdit->value();
    fx.ShadowIntensity = ShadowIntensity_AdvSpinEdit->value();
    fx.ShadowColor = ShadowColor_AdvOfficeColorSelector->SelectedColor();
  }
}

// Sets the effects on the view's current layer directly, without merging it, unlike the preview in
// Recompute.
void TSoftshadowFrame_Form::SetShadowBorderOn(TImageEnView& view) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ApplyTo(view.LayerList().CurrentLayer());
  view.Update();
  QApplication::restoreOverrideCursor();
}

void TSoftshadowFrame_Form::Recompute() {
  // Covers calls that do not come from the timer: a pending tick would only repeat the work.
  Timer1->SetEnabled(false);
  if (source_.IsEmpty()) return;
  // A copy with the effects over the picture as it came, merged into one
  // picture that grows to hold them; new margins get the background colour.
  TIELayer fxLayer(source_);
  ApplyTo(fxLayer);
  QPoint off;
  const TIEBitmap drawn = TIELayerList::DrawnBitmap(fxLayer, &off);
  // A source of 100 x 80 whose drawn effects measure 120 x 100 from (-5, -5) gives an area of 120
  // x 100 starting at (-5, -5).
  const QRect area = QRect(0, 0, source_.Width(), source_.Height()).united(QRect(off, QSize(drawn.Width(), drawn.Height())));
  TIEBitmap ground(area.width(), area.height(), ie24RGB);
  ground.Fill(BackColor_AdvColorSelector->SelectedColor());
  TIELayerList merge;
  merge.Reset(ground);
  // Moving by the negated corner brings the area to the origin; in the example above the source
  // lands at (5, 5). The effect layer gets the same position, so the two cover each other exactly.
  merge.LayersAdd(source_, -area.left(), -area.top());
  fxLayer.PosX = -area.left();
  fxLayer.PosY = -area.top();
  merge.LayersAdd(fxLayer);
  TIEBitmap result;
  merge.Render(result);
  // From here on the view shows the merged result, and source_ is what still holds the plain
  // picture.
  ImageEnView1->LayerList().Reset(result);
  ImageEnView1->Update();
  // Cut from the view's picture, so it has to come after the result is in place.
  if (Lupe_CheckBox->Checked()) magnifier();
}

void TSoftshadowFrame_Form::backColorChanged() {
  BackColor = BackColor_AdvColorSelector->SelectedColor();
  ImageEnView1->SetBackground(BackColor);
  // Before the first showing there is nothing to compute, but the field and the view's background
  // have been updated by then.
  if (!sourceTaken_) return;
  Timer1->SetInterval(300);
  Timer1->SetEnabled(true);
}

void TSoftshadowFrame_Form::magnifier() {
  if (!Lupe_CheckBox->Checked()) {
    ImageEnView2->hide();
    return;
  }
  // The top left corner of the result at 100 %, over white.
  TIEBitmap corner(250, 200, ie24RGB);
  corner.Fill(vcl::clWhite);
  TIELayerList put;
  put.Reset(corner);
  // The cut has the fixed size given to ImageEnView2 in the constructor, so one picture pixel
  // fills one view pixel; change the sizes together.
  put.LayersAdd(IECrop(ImageEnView1->IEBitmap(), QRect(0, 0, 250, 200)));
  TIEBitmap shown;
  put.Render(shown);
  ImageEnView2->LayerList().Reset(shown);
  ImageEnView2->SetZoom(100);
  ImageEnView2->Update();
  // Places the 250 x 200 box near the middle: a preview 800 wide gives x = 270. The lower bound
  // keeps its corner visible in a small window. resizeEvent repeats this formula, so keep both
  // alike.
  ImageEnView2->move(std::max(0, ImageEnView1->width() / 2 - 130), std::max(0, height() / 2 - 110));
  ImageEnView2->show();
  ImageEnView2->raise();
}

void TSoftshadowFrame_Form::OK_AdvGlowButtonClick() {
  // A change still counting down is computed first.
  if (Timer1->Enabled()) Recompute();
  // Both fields are brought up to date before the base class handles the button.
  ShadowOut = ShadowOut_CheckBox->Checked();
  BackColor = BackColor_AdvColorSelector->SelectedColor();
  TDialogForm::OK_AdvGlowButtonClick();
}

void TSoftshadowFrame_Form::FormClosing() {
  // Otherwise a pending tick would still compute for a closed form.
  Timer1->SetEnabled(false);
  sourceTaken_ = false;  // set up again for a next showing
}

void TSoftshadowFrame_Form::resizeEvent(QResizeEvent* e) {
  TDialogForm::resizeEvent(e);
  // Moving is enough, as the magnified content does not depend on the window's size.
  if (ImageEnView2 && ImageEnView2->isVisible())
    ImageEnView2->move(std::max(0, ImageEnView1->width() / 2 - 130), std::max(0, height() / 2 - 110));
}

bool TSoftshadowFrame_Form::eventFilter(QObject* watched, QEvent* e) {
  // Press, release and double click on the preview are watched here and still passed on, so the
  // view's own mouse handling goes on working.
  if (watched == ImageEnView1->viewport() || watched == ImageEnView1) {
    if (e->type() == QEvent::MouseButtonPress && sourceTaken_) {
      // The picture without the effects while the button is held.
      Timer1->SetEnabled(false);
      ImageEnView1->LayerList().Reset(source_);
      ImageEnView1->Update();
    } else if (e->type() == QEvent::MouseButtonRelease && sourceTaken_) {
      // The effects return through the timer, one interval after release, and not at once.
      Timer1->SetEnabled(true);
    } else if (e->type() == QEvent::MouseButtonDblClick) {
      ImageEnView1->SetZoom(100);
    }
    return false;
  }
  if (e->type() == QEvent::MouseButtonDblClick) {
    // A double click in a field: "Stärke %" to 100, every other one to 0.
    for (QAbstractSpinBox* s : findChildren<QAbstractSpinBox*>()) {
      // Finds the spin box by its inner line edit, the object the filter was installed on.
      if (s->findChild<QLineEdit*>() != watched) continue;
      // Setting a value runs through changed() like typing does, so a double click that zeroes the
      // edge width also clears its check box.
      if (s == ShadowIntensity_AdvSpinEdit) ShadowIntensity_AdvSpinEdit->setValue(100);
      else if (auto* i = qobject_cast<QSpinBox*>(s)) i->setValue(0);
      else if (auto* d = qobject_cast<QDoubleSpinBox*>(s)) d->setValue(0);
      // The event stops here, so the line edit does not select a word on top of it.
      return true;
    }
  }
  return TDialogForm::eventFilter(watched, e);
}
