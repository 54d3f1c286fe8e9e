/*
 * Builds two dialogs that each turn two slider positions into a tone curve and apply it to a
 * picture. ComputeOn takes the curve from Curve(), makes channel tables of it and maps the picture
 * in place. Both dialogs share the strength slider and the preview with its autofit box. The
 * contrast dialog registers its size and the autofit state as settings, while the midtone dialog
 * handles its place through forms::RW_FormPos.
 */
#include "adjust/Kontrast_Unit.h"

#include <QLayout>

#include "adjust/tw_new.h"
#include "imagepack/view/TImageEnView.h"

int KontrastPreviewCountdown = 0;
int MittenPreviewCountdown = 0;

namespace {

// The parts both dialogs share: the strength slider (a right click with the
// right button held resets it), the view with its autofit box, the OK caption.
vcl::TAdvTrackBar* strengthSlider(EffectDialog* d, const char* name, const char* hint) {
  // Runs from -100 to 100 and starts at 0, the middle.
  vcl::TAdvTrackBar* s = d->AddSlider(QString::fromLatin1(name), -100, 100, 0, -1, nullptr);
  s->ResetTest = vcl::TAdvTrackBar::TResetTest::ShiftState;
  s->SetCaption(QStringLiteral("%d %%"));
  s->SetHint(QString::fromUtf8(hint));
  return s;
}

}  // namespace

// Needs a body that already has a layout. The returned box is what the dialogs keep, and
// TKontrast_Form also binds it to a setting.
vcl::TAdvOfficeCheckBox* AddAutofitPreview(EffectDialog* d, QWidget* body) {
  TImageEnView* v = d->AddPreviewView(QStringLiteral("ImageEnView1"));
  v->SetBackground(vcl::clSilver);
  v->SetAutoFit(true);
  auto* fit = new vcl::TAdvOfficeCheckBox(body, QStringLiteral("autofit"));
  fit->setObjectName(QStringLiteral("Autofit_AdvOfficeCheckBox"));
  fit->SetChecked(true);
  body->layout()->addWidget(fit);
  // Listens to toggled rather than clicked, so a change made from code reaches the view too. The
  // box was checked before this connection, hence the direct SetAutoFit(true) above.
  QObject::connect(fit, &QCheckBox::toggled, d, [v](bool on) {
    v->SetAutoFit(on);
    // Leaving autofit goes to 100 percent instead of keeping the fitted zoom.
    if (!on) v->SetZoom(100);
  });
  // Only clears the box; the handler above does the rest. A second click changes nothing, as the
  // box is already clear.
  v->OnClick = [fit] { fit->SetChecked(false); };
  d->OK_AdvGlowButton->SetCaption(QStringLiteral("Übernehmen"));
  d->OK_AdvGlowButton->SetHint(QStringLiteral("Anpassung übernehmen"));
  return fit;
}


TKontrast_Form::TKontrast_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("Kontrast_Form"), QStringLiteral("Kontrast")) {
  UsePreviewRule(QStringLiteral("Contrast"));
  UseCountdown(KontrastPreviewCountdown);
  SetPlaceDefaults(100, 150);
  setWindowTitle(QStringLiteral("Kontrast"));
  resize(800, 500);
  Body()->layout()->addWidget(new vcl::TLabel(Body(), QStringLiteral("Stärke")));
  StKontrast_TrackBar = strengthSlider(this, "StKontrast_TrackBar", "Kontrast verstärken oder absenken,");
  Body()->layout()->addWidget(new vcl::TLabel(Body(), QStringLiteral("Tonbreite")));
  // Its change arms nothing: releasing it starts the countdown's timer.
  Tonbreite_TrackBar = AddSlider(QStringLiteral("Tonbreite_TrackBar"), 1, 100, 100, 0, nullptr);
  Tonbreite_TrackBar->SetCaption(QStringLiteral("%d %%"));
  Tonbreite_TrackBar->SetHint(
      QStringLiteral("Tonbreite für Kontrast 100% = ges.Bild,\nsonst weniger Kontraständerung in den Mitten"));
  Autofit_AdvOfficeCheckBox = AddAutofitPreview(this, Body());
  // Must follow AddAutofitPreview, because the autofit binding takes the box's pointer, which is
  // null until then.
  Settings().Add({
      {QStringLiteral("Form_Height"), forms::TKeyType::Int, 500, forms::AtLeast(100), forms::FormHeight(this)},
      {QStringLiteral("Form_Width"), forms::TKeyType::Int, 800, forms::AtLeast(100),
       forms::TBinding{[this] { return QVariant(width()); }, [this](const QVariant& v) { resize(v.toInt(), height()); }}},
      {QStringLiteral("Autofit"), forms::TKeyType::Bool, true, {}, forms::Bind(Autofit_AdvOfficeCheckBox)},
  });
  Init();
}

void TKontrast_Form::ComputeOn(TIEBitmap& picture) {
  New_Filter = SameTables(Curve());
  // Source and destination are the same picture, so a second call on the same one would apply the
  // curve twice. New_Filter keeps the tables last used.
  TTW_Form::applyfilter(New_Filter, picture, picture);
}

TMitten_Form::TMitten_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Mitten_Form"), QString()) {
  UsePreviewRule(QStringLiteral("Midtones"));
  UseCountdown(MittenPreviewCountdown);
  setWindowTitle(QStringLiteral("Mitteltöne"));
  resize(800, 500);
  Body()->layout()->addWidget(new vcl::TLabel(Body(), QStringLiteral("Stärke")));
  StMitten_TrackBar = strengthSlider(this, "StMitten_TrackBar", "Mitteltöne aufhellen oder abdunkeln");
  Body()->layout()->addWidget(new vcl::TLabel(Body(), QStringLiteral("Tonbreite")));
  // The width starts at 75 and can't go below 50, unlike the contrast dialog's, which runs from 1
  // to 100.
  TbrMitten_TrackBar = AddSlider(QStringLiteral("TbrMitten_TrackBar"), 50, 100, 75, -1, nullptr);
  TbrMitten_TrackBar->SetCaption(QStringLiteral("%d %%"));
  TbrMitten_TrackBar->SetHint(
      QStringLiteral("Tonbreite für Mitteltöne 100% beeinflust\nauch die Tiefen und Lichter geringfügig"));
  Autofit_AdvOfficeCheckBox = AddAutofitPreview(this, Body());
  Init();
  // Only the place is kept, in the program's own settings file.
  forms::RW_FormPos(this, QStringLiteral("MittenForm"), true);
}

void TMitten_Form::ComputeOn(TIEBitmap& picture) {
  New_Filter = SameTables(Curve());
  TTW_Form::applyfilter(New_Filter, picture, picture);
}

void TMitten_Form::FormClosing() {
  EffectDialog::FormClosing();
  // Shares the key "MittenForm" with the constructor's call; change both together.
  forms::RW_FormPos(this, QStringLiteral("MittenForm"), false);
}
