// The raw developer's quick corrections panel "Ziel SchnellKorrektur": its
// ten sliders, the histogram clicks and the runs over the developed picture.
#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TImageEnView.h"
#include "rawdev/RawForm.h"
#include "rawdev/RawStrip.h"
#include "vcl/Controls.h"

namespace rawdev {

namespace {

// Each row ties one slider of the form to one field of TQuickSliders through two member pointers,
// so building, reading and setting all loop over the same table. A row that names the wrong field
// would compile and silently swap two corrections.
struct TQuickSlider {
  vcl::TAdvTrackBar* TRAW_Form::*bar;
  const char* caption;
  const char* hint;
  int min, max, neutral;
  int TQuickSliders::*value;
};

// The sliders of the panel in their order, with hint, range and neutral value.
const TQuickSlider kQuick[] = {
    {&TRAW_Form::Blende_AdvTrackBar, "Belichtung", "Änderung der Belichtung", -100, 100, 0, &TQuickSliders::exposure},
    {&TRAW_Form::Reparatur_AdvTrackBar, "Reparatur", "Absenkung der Helligkeit in den Lichtern", 0, 100, 0,
     &TQuickSliders::highlights},
    {&TRAW_Form::Fuellicht_AdvTrackBar, "Fülllicht", "Aufhellen der dunklen Farbtöne", 0, 100, 0,
     &TQuickSliders::fillLight},
    {&TRAW_Form::Kontrast_AdvTrackBar, "Kontrast", "Erhöhung oder Absenkung des Mittelton Kontrastes", -100, 100, 0,
     &TQuickSliders::contrast},
    {&TRAW_Form::Helligkeit_AdvTrackBar, "Helligkeit", "Helligkeit ändern ohne Bescheidung der Lichter", -100, 100, 0,
     &TQuickSliders::brightness},
    {&TRAW_Form::Schwarzwert_AdvTrackBar, "Schwarzwert", "Schwarzwert setzen, Korrektur der Tiefen ", 0, 255, 0,
     &TQuickSliders::black},
    {&TRAW_Form::Weiss_AdvTrackBar, "Weißwert", "Weißwert anpassen, Korrektur der Lichter", 0, 255, 255,
     &TQuickSliders::white},
    {&TRAW_Form::Sat_AdvTrackBar, "Sättigung", "Sättigung/Entsättigung der Farben", -100, 100, 0,
     &TQuickSliders::saturation},
    {&TRAW_Form::Klarheit_AdvTrackBar, "Klarheit", "Klarheit +schärft die Farben, -macht weicher", -15, 15, 0,
     &TQuickSliders::clarity},
    {&TRAW_Form::Dynamik_AdvTrackBar, "Dynamik", "Dynamik sättigen/entsättigen schwacher Farben", -100, 100, 0,
     &TQuickSliders::vibrance},
};

}  // namespace

// Builds the sliders from kQuick and stores each in the form member its row names. It has to run
// before QuickSliders, SetQuickSliders or HistogramClick, which use those members unchecked. The
// widgets are children of page and are deleted with it.
void TRAW_Form::buildQuickPanel(QWidget* page) {
  auto* v = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  int row = 0;
  for (const TQuickSlider& q : kQuick) {
    auto* bar = new vcl::TAdvTrackBar(page, q.min, q.max, q.neutral);
    bar->setOrientation(Qt::Horizontal);
    bar->SetDefaultPosition(q.neutral);
    bar->SetHint(QString::fromUtf8(q.hint));
    bar->setObjectName(QString::fromUtf8(q.caption));
    // Stored through the member pointer, this is the address that eventFilter compares a pressed
    // widget with.
    this->*q.bar = bar;
    grid->addWidget(new vcl::TLabel(page, QString::fromUtf8(q.caption)), row, 0);
    grid->addWidget(bar, row, 1);
    ++row;
    // A press stops the timer and starts the corrections; a release (also
    // the right-click reset to neutral) starts the run.
    bar->installEventFilter(this);
    connect(bar, &vcl::TAdvTrackBar::Released, this, [this] { Raw_Timer.SetEnabled(true); });
  }
  v->addLayout(grid);
  v->addWidget(new vcl::TLabel(page, QStringLiteral("Einzelne Regler mit rechts Klick")));
  v->addWidget(new vcl::TLabel(page, QStringLiteral("Korrektur opt. in 100% Ansicht !")));
  Reset_BitBtn2 = new vcl::TAdvGlowButton(page, QStringLiteral("Reset"));
  v->addWidget(Reset_BitBtn2);
  connect(Reset_BitBtn2, &QToolButton::clicked, this, [this] { Reset_BitBtnClick(); });
  v->addStretch(1);
}

// Reads the sliders as they stand now; RunQuick takes its values here at the start of a run and
// not at the press.
TQuickSliders TRAW_Form::QuickSliders() const {
  TQuickSliders s;
  for (const TQuickSlider& q : kQuick) s.*q.value = (this->*q.bar)->Position();
  return s;
}

void TRAW_Form::SetQuickSliders(const TQuickSliders& s) {
  for (const TQuickSlider& q : kQuick) (this->*q.bar)->setValue(s.*q.value);
}

// Vibrance is read back first because SetQuickSliders writes every slider of the table; the other
// fields take the defaults of a new TQuickSliders.
void TRAW_Form::ResetQuickSliders() {
  TQuickSliders s;
  s.vibrance = Dynamik_AdvTrackBar->Position();  // the reset keeps vibrance
  SetQuickSliders(s);
}

// A press on the histogram ends here, while a press on a slider is only noted and passed on, so
// the slider still moves.
bool TRAW_Form::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(e);
    if (watched == HistogramBox) {
      // The x position in the box is used directly as a tone level, one pixel per level.
      HistogramClick(int(me->position().x()), me->button());
      return true;
    }
    for (const TQuickSlider& q : kQuick)
      if (watched == this->*q.bar) {
        // A run still waiting from the last release would otherwise start in the middle of the new
        // drag.
        Raw_Timer.SetEnabled(false);
        ImageEnView1->SetViewCursor(Qt::PointingHandCursor);
        // The first press starts the corrections over the stored state.
        ToneEditsActive = true;
        break;
      }
  }
  return QMainWindow::eventFilter(watched, e);
}

// The left button sets the black point, any other button the white point. A click at x = 300 is
// held to 255, the end of both sliders' range. No slider is released here, so the method starts
// the timer itself.
void TRAW_Form::HistogramClick(int x, Qt::MouseButton button) {
  if (ImageEnMView1->ImageCount() < 1) return;
  x = std::clamp(x, 0, 255);
  if (button == Qt::LeftButton) Schwarzwert_AdvTrackBar->setValue(x);
  else Weiss_AdvTrackBar->setValue(x);
  ToneEditsActive = true;
  Raw_Timer.SetEnabled(true);
}

// Computes from UndoBase and not from the picture shown, so runs do not add up: exposure set to 20
// and then to 30 gives 30, not 50. A rotation replaces UndoBase, so later runs keep the turn.
void TRAW_Form::RunQuick() {
  // Switched off first, so that the early return below also leaves no run pending.
  Raw_Timer.SetEnabled(false);
  if (!ToneEditsActive || UndoBase.IsEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The view stays locked until the new picture is in place; the progress callback works while the
  // lock holds.
  ImageEnView1->LockPaint();
  const TQuickResult r = RunQuickCorrections(UndoBase, QuickSliders(), Raw_IntensityCurve, {},
                                             [this](int p) { Progress->setValue(p); });
  CurveUsed = r.curveUsed;
  ImageEnView1->IEBitmap() = r.picture;
  ImageEnView1->UnlockPaint();
  ImageEnView1->Update();
  UpdateHistogram();
  QApplication::restoreOverrideCursor();
}

}  // namespace rawdev
