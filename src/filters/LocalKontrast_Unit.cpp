/*
 * Builds the local contrast dialog around one slider, whose position ComputeOn reads afresh at
 * each call, while the window's place is handled by the same key at the end of construction and on
 * closing.
 */
#include "filters/LocalKontrast_Unit.h"

#include "filters/LocalContrast.h"
#include "forms/FormSettings.h"

int LocalKontrastCountdown = 0;

TLocalKontrast_Form::TLocalKontrast_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("LocalKontrast_Form"), QString()) {
  setWindowTitle(QStringLiteral("Local Kontrast"));
  vcl::SetTag(this, 4220);
  resize(810, 480);
  UsePreviewRule(QStringLiteral("LocalKontrast"));
  UseCountdown(LocalKontrastCountdown);
  Reset_AdvGlowButton->hide();  // the slider resets on a right click
  OK_AdvGlowButton->setText(QStringLiteral("Übernehmen"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Anpassung übernehmen"));
  OK_AdvGlowButton->SetTag(4221);
  imgView = AddPreviewView(QStringLiteral("imgView"));
  imgView->setToolTip(QStringLiteral("Doppelklick für Ansicht 100%  E/A"));
  LocalKontrast_TrackBar = AddSlider(QStringLiteral("LocalKontrast_TrackBar"), -100, 100, 0, -1, nullptr);
  LocalKontrast_TrackBar->SetHint(QStringLiteral("Lokalen Kontrast stärken oder abschwächen, rechte Maustaste Reset."));
  LocalKontrast_TrackBar->SetTag(4222);
  Init();
  forms::RW_FormPos(this, QStringLiteral("LocalKontrast"), true);
}

void TLocalKontrast_Form::FormClosing() {
  forms::RW_FormPos(this, QStringLiteral("LocalKontrast"), false);
  EffectDialog::FormClosing();
}

// Position 0 leaves the picture untouched. The radius is given in pixels of the picture passed in,
// so a reduced copy would show a relatively wider effect than the full layer.
void TLocalKontrast_Form::ComputeOn(TIEBitmap& picture) {
  filters::fxLocalContrast(picture, kRadius, LocalKontrast_TrackBar->Position());
}
