// The detail-sharpening dialog: its bars and labels, the settings
// [SharpPlus], the details and mask displays, the viewport preview and the
// final pass on OK.
#include "filters/SharpenPlus_Unit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

int SharpenPlusPreviewCountdown = 0;

namespace {
// Ticks passed to ArmPreview when a bar moves or a key is let go on one. SetShow passes 1 instead,
// so a change of display is answered sooner.
constexpr int kChangeArm = 3;
using filters::TSharpenPlusShow;
}  // namespace

// Builds the controls first, then the settings rows that bind to them, then calls Init. The rows
// take the bar pointers by value, so the bars must exist before Settings().Add runs.
TSharpenPlus_Form::TSharpenPlus_Form(QWidget* owner)
    : TSidePanelDialog(owner, QStringLiteral("SharpenPlus_Form"), QStringLiteral("SharpPlus")) {
  setWindowTitle(QStringLiteral("SharpenPlus"));
  vcl::SetTag(this, 4245);
  resize(700, 500);
  UsePreviewRule(QStringLiteral("SharpenPlus"));
  UseCountdown(SharpenPlusPreviewCountdown);
  // Its own Reset "R" and hints on the buttons.
  Reset_AdvGlowButton->show();
  Reset_AdvGlowButton->setText(QStringLiteral("R"));
  Reset_AdvGlowButton->SetHint(QStringLiteral("Werte auf Anfang zurück setzen"));
  Reset_AdvGlowButton->SetTag(4256);
  OK_AdvGlowButton->SetHint(QStringLiteral("Schärfung anwenden"));
  OK_AdvGlowButton->SetTag(4257);
  Cancel_AdvGlowButton->SetHint(QStringLiteral("Schärfung abbrechen"));
  Cancel_AdvGlowButton->SetTag(4258);

  // The parameter bars in " Details ", disabled while a computation runs.
  AdvGroupBox1 = new vcl::TAdvGroupBox(Body(), QStringLiteral(" Details "));
  AdvGroupBox1->setObjectName(QStringLiteral("AdvGroupBox1"));
  AdvGroupBox1->SetTag(4259);
  auto* box = new QVBoxLayout(AdvGroupBox1);
  AddRow(AdvGroupBox1);
  auto oneDecimal = [](double v) { return QString::number(v, 'f', 1); };
  const struct {
    vcl::TAdvTrackBar** track;
    const char* name;
    int max, pos, tag;
    const char* hint;
    const char* format;  // null: the label is made below
  } tracks[] = {
      {&Strong_AdvTrackBar, "Strong_AdvTrackBar", 150, 75, 4247, "Stärke der Schärfung", "Betrag:  %d"},
      {&Radius_AdvTrackBar, "Radius_AdvTrackBar", 100, 10, 4248,
       "Radius für Schärfung, <1.5 bei scharfen Kanten >1.5 für weichere Kanten", nullptr},
      {&Detail_AdvTrackBar, "Detail_AdvTrackBar", 100, 100, 4249,
       "Details die geschärft werden <- weniger Details -> viele Details, 100 = Alles", "Details: %d"},
      {&Mask_AdvTrackBar, "Mask_AdvTrackBar", 100, 0, 4250,
       "Stärke der Maskierung 0=keine Maskierung, >0 leichte..100 starke Maskierung", "Maskieren:  %d"},
      {&SoftEdge_AdvTrackBar, "SoftEdge_AdvTrackBar", 40, 2, 4251,
       "weichen Kante der Maske einstellen,  0=sehr scharfe Kante 0.5..10 weichere Kante ", nullptr},
      {&Luminanz_AdvTrackBar, "Luminanz_AdvTrackBar", 100, 0, 4252, "Stärke Rauschunterdrückung Luminanz",
       "Luminanz:  %d"},
      {&Color_AdvTrackBar, "Color_AdvTrackBar", 100, 0, 4253, "Stärke Unterdrückung Farbrauschen", "Farbe:  %d"},
  };
  // The table holds the addresses of the members, because the members are still null here.
  // Comparing t.track with such an address tells which bar a row is for, and the member is filled
  // at the end of the pass.
  for (const auto& t : tracks) {
    if (t.track == &Luminanz_AdvTrackBar) box->addWidget(vcl::NewLabel(AdvGroupBox1, "Label1", "Rauschreduzierung", 4254));
    // Only the radius starts at 1, which is the lower limit of its settings row as well; the other
    // bars may go down to 0.
    vcl::TAdvTrackBar* bar = vcl::NewTrack(AdvGroupBox1, t.name, t.track == &Radius_AdvTrackBar ? 1 : 0, t.max,
                                               t.pos, t.tag);
    bar->SetHint(QString::fromUtf8(t.hint));
    // The two computed labels use the divisors that SharpenPlus applies to the same positions.
    // Radius position 10 reads 1.0 and soft-edge position 2 reads 0.4. A changed divisor has to
    // change in both places, or the label no longer tells the blur in use.
    vcl::TLabel* label =
        t.format ? trackLabels_.Add(AdvGroupBox1, bar, t.format)
        : t.track == &Radius_AdvTrackBar
            ? trackLabels_.Add(AdvGroupBox1, bar, [=](int pos) { return QStringLiteral("Radius: ") + oneDecimal(pos / 10.0); })
            : trackLabels_.Add(AdvGroupBox1, bar,
                               [=](int pos) { return QStringLiteral("weiche Kante: ") + oneDecimal(pos / 5.0); });
    box->addWidget(label);
    box->addWidget(bar);
    // Key events go to the bar that has the focus, so the dialog sees Alt and key releases there
    // only through this filter.
    bar->installEventFilter(this);
    *t.track = bar;
  }
  // The soft-edge bar is left out because it has a condition of its own below.
  for (vcl::TAdvTrackBar* t : {Strong_AdvTrackBar, Radius_AdvTrackBar, Detail_AdvTrackBar, Mask_AdvTrackBar,
                               Luminanz_AdvTrackBar, Color_AdvTrackBar})
    connect(t, &QSlider::valueChanged, this, [this] {
      // Runs during a reset too, since the soft-edge bar must follow the mask bar whoever moved
      // it. Only the arming is held back by resetting_.
      radiusChanged();
      if (!resetting_) ArmPreview(kChangeArm);
    });
  // Without a mask the soft edge changes nothing in the result, so no recompute is armed. Testing
  // the position agrees with the filter: mask position 1 already gives threshold 1, and only 0
  // gives 0.
  connect(SoftEdge_AdvTrackBar, &QSlider::valueChanged, this, [this] {
    if (!resetting_ && Mask_AdvTrackBar->Position() > 0) ArmPreview(kChangeArm);
  });

  // Alt on a bar is often the desktop's: the two toggles show the same.
  AddRow(vcl::NewLabel(Body(), "Label2", "+Alt = Anzeige Details / Maske", 4255));
  Details_AdvGlowButton = new vcl::TAdvGlowButton(Body(), QStringLiteral("Details"));
  Details_AdvGlowButton->setObjectName(QStringLiteral("Details_AdvGlowButton"));
  Details_AdvGlowButton->SetTag(4260);
  Maske_AdvGlowButton = new vcl::TAdvGlowButton(Body(), QStringLiteral("Maske"));
  Maske_AdvGlowButton->setObjectName(QStringLiteral("Maske_AdvGlowButton"));
  Maske_AdvGlowButton->SetTag(4261);
  for (auto [button, show] : {std::pair{Details_AdvGlowButton, TSharpenPlusShow::Details},
                              std::pair{Maske_AdvGlowButton, TSharpenPlusShow::Mask}}) {
    button->setCheckable(true);
    AddRow(button);
    // The click has already flipped the button, so isChecked is the new state, and switching a
    // toggle off leads back to the result. The signal is clicked because setChecked does not emit
    // it, so SetShow can set both buttons without coming back here.
    connect(button, &QAbstractButton::clicked, this, [this, button, show] {
      SetShow(button->isChecked() ? show : TSharpenPlusShow::Result);
    });
  }
  ProgressBar1 = new vcl::TProgressBar(Body());
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  // The pass itself reports 0 to 98 and ends with 0, which empties the bar again.
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  AddRow(ProgressBar1);
  EndRows();
  SharpenPlus_ImageEnView = AddSideView(QStringLiteral("SharpenPlus_ImageEnView"));
  SharpenPlus_ImageEnView->setMinimumSize(400, 300);

  AddPlaceAndSizeRows(150, 240, 500, 700);
  using forms::TKeyType;
  // Limits and defaults repeat the ranges and starting positions of the bars above, for example 75
  // within 0..150 for the amount; change them together. The key "Blur" belongs to the soft-edge
  // bar, not to the radius.
  Settings().Add({
      {"Strong", TKeyType::Int, 75, forms::Clamped(0, 150), forms::Bind(Strong_AdvTrackBar)},
      {"Radius", TKeyType::Int, 10, forms::Clamped(1, 100), forms::Bind(Radius_AdvTrackBar)},
      {"Detail", TKeyType::Int, 100, forms::Clamped(0, 100), forms::Bind(Detail_AdvTrackBar)},
      {"Mask", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(Mask_AdvTrackBar)},
      {"Blur", TKeyType::Int, 2, forms::Clamped(0, 40), forms::Bind(SoftEdge_AdvTrackBar)},
      {"Luminanz", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(Luminanz_AdvTrackBar)},
      {"Color", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(Color_AdvTrackBar)},
  });
  Init();
  // The bars got their starting positions before the signals were connected. If the mask is still
  // at its initial 0, no signal has come, and the soft-edge bar would stay enabled without this
  // call.
  radiusChanged();
}

// Looks at the mask bar alone: the soft edge can be set only while there is a mask to blur.
void TSharpenPlus_Form::radiusChanged() { SoftEdge_AdvTrackBar->setEnabled(Mask_AdvTrackBar->Position() > 0); }

// The values are matched to the fields of TSharpenPlusParams by position. Seven of them are plain
// ints, so a swapped pair would still compile and feed the wrong bar into the filter.
filters::TSharpenPlusParams TSharpenPlus_Form::Values() const {
  return {Strong_AdvTrackBar->Position(), Radius_AdvTrackBar->Position(),   Detail_AdvTrackBar->Position(),
          Mask_AdvTrackBar->Position(),   SoftEdge_AdvTrackBar->Position(), Luminanz_AdvTrackBar->Position(),
          Color_AdvTrackBar->Position(),  show_};
}

// The early return matters while Alt is held: a repeated key press asks for the same display again
// and must not arm another recompute. Otherwise both toggles are set from show, so at most one is
// checked.
void TSharpenPlus_Form::SetShow(TSharpenPlusShow show) {
  if (show == show_) return;
  show_ = show;
  Details_AdvGlowButton->setChecked(show == TSharpenPlusShow::Details);
  Maske_AdvGlowButton->setChecked(show == TSharpenPlusShow::Mask);
  ArmPreview(1);
}

// SharpenPlus calls this between its bands on the thread that started it, so touching the widget
// is allowed.
void TSharpenPlus_Form::progress(int percent) {
  ProgressBar1->setValue(percent);
  // The bar repaints; input waits until the pass is done.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Works in place, both on the preview's picture and, from done, on the whole layer. Values() is a
// copy taken before the pass begins, so one pass runs with one set of values.
void TSharpenPlus_Form::ComputeOn(TIEBitmap& picture) {
  AdvGroupBox1->setEnabled(false);
  filters::SharpenPlus(picture, Values(), [this](int p) { progress(p); });
  AdvGroupBox1->setEnabled(true);
}

void TSharpenPlus_Form::FormActivate() {
  trackLabels_.Show();
  radiusChanged();
  TSidePanelDialog::FormActivate();
}

// SetPosition emits valueChanged before it returns, so resetting_ has to stay set around the whole
// loop. The chosen display, show_, is not reset.
void TSharpenPlus_Form::Reset_AdvGlowButtonClick() {
  // The bars go back without a recompute: the preview keeps the old values until the next change.
  resetting_ = true;
  for (vcl::TAdvTrackBar* t : {Strong_AdvTrackBar, Radius_AdvTrackBar, Detail_AdvTrackBar, Mask_AdvTrackBar,
                               SoftEdge_AdvTrackBar, Luminanz_AdvTrackBar, Color_AdvTrackBar})
    t->SetPosition(t->DefaultPosition());
  resetting_ = false;
  radiusChanged();
}

// Watches the keys on the bars but swallows none: every event goes on to the base class. Keys that
// arrive during a recompute do not change the display.
bool TSharpenPlus_Form::eventFilter(QObject* watched, QEvent* e) {
  const bool press = e->type() == QEvent::KeyPress, release = e->type() == QEvent::KeyRelease;
  if ((press || release) && !Recomputing()) {
    const bool alt = static_cast<QKeyEvent*>(e)->key() == Qt::Key_Alt;
    const bool detail = watched == Detail_AdvTrackBar;
    // The soft edge shapes the mask, so Alt on its bar shows the mask as well.
    const bool mask = watched == Mask_AdvTrackBar || watched == SoftEdge_AdvTrackBar;
    if (press && alt && (detail || mask)) {
      SetShow(detail ? TSharpenPlusShow::Details : TSharpenPlusShow::Mask);
    } else if (release && qobject_cast<vcl::TAdvTrackBar*>(watched)) {
      // Any key let go on a bar: the result again, and a recompute after three ticks.
      show_ = TSharpenPlusShow::Result;
      // The state is set directly because SetShow would return early when the result is already
      // shown, and would arm with one tick instead of three.
      Details_AdvGlowButton->setChecked(false);
      Maske_AdvGlowButton->setChecked(false);
      ArmPreview(kChangeArm);
    }
  }
  return TSidePanelDialog::eventFilter(watched, e);
}

// For OK with a document the full pass runs before the base class closes the dialog; other results
// go straight to the base. Timer1 is stopped first because progress lets timer events through in
// the middle of the pass.
void TSharpenPlus_Form::done(int r) {
  if (r == vcl::mrOk && HasDocument()) {
    // The final pass on the whole layer, with the result shown.
    Timer1->SetEnabled(false);
    // Values() passes show_ on to the filter. With a toggle still on, the grey details or mask
    // picture would be written into the layer.
    show_ = TSharpenPlusShow::Result;
    ProgressBar1->setValue(5);
    // Without a layer, or with one that holds no image, the pass is skipped and the dialog still
    // closes.
    if (TIELayer* l = WorkLayer(); l && l->IsImageLayer()) {
      ComputeOn(l->Bitmap());
      if (Canvas()) Canvas()->Update();
    }
  }
  TSidePanelDialog::done(r);
}
