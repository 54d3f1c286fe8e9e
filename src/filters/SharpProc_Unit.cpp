#include "filters/SharpProc_Unit.h"

#include "imagepack/TImageEnProc.h"

int SharpProcCountdown = 0;

TSharpProc_Form::TSharpProc_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("SharpProc_Form"), QStringLiteral("SharpProc")) {
  setWindowTitle(QStringLiteral("Schärfen"));
  vcl::SetTag(this, 4240);
  UsePreviewRule(QStringLiteral("SharpProc"));
  UseCountdown(SharpProcCountdown);
  SnapshotCaption = QStringLiteral("SharpenTmp");
  Reset_AdvGlowButton->hide();  // a right click on a slider resets it
  OK_AdvGlowButton->setText(QStringLiteral("Übernehmen"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Belichtungskorrektur anwenden !"));
  OK_AdvGlowButton->SetTag(4241);
  // Only a release recomputes; the sliders are not stored.
  Staerke_TrackBar = AddSlider(QStringLiteral("Staerke_TrackBar"), 1, 100, 10, 0, nullptr);
  Staerke_TrackBar->SetHint(QStringLiteral("Stärke der Schärfung"));
  Staerke_TrackBar->SetTag(4242);
  Radius_TrackBar = AddSlider(QStringLiteral("Radius_TrackBar"), 1, 10, 4, 0, nullptr);
  Radius_TrackBar->SetHint(QStringLiteral("Radius der Schärfung"));
  Radius_TrackBar->SetTag(4243);
  for (vcl::TAdvTrackBar* t : {Staerke_TrackBar, Radius_TrackBar})
    connect(t, &vcl::TAdvTrackBar::Released, this, [this] {
      released_ = true;
      PreviewNow();
    });
  // The place as "Top" and "Left", as the file has always had it.
  SetPlaceDefaults(100, 400);
  AddPlaceRows("Top", "Left");
  Init();
}

int TSharpProc_Form::Neighbourhood() const { return Radius_TrackBar->Position() + (released_ ? 1 : 0); }

void TSharpProc_Form::Preview() {
  if (TImageEnProc* p = Proc()) p->Sharpen(Staerke_TrackBar->Position(), Neighbourhood());
}
