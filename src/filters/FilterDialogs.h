#pragma once
// The set-up the painting and film-look dialogs share: their row of the
// preview rules and their unit's countdown, a whole copy of the layer (as it
// is or resampled for the preview), no Reset button (their sliders reset on
// a right click), Cancel with its text number, the place first in their
// settings at (top, left), and the preview view.
#include "forms/EffectDialog.h"

namespace filters {

// The buttons of most filter dialogs: OK "Anwenden", "Abbrechen", no Reset
// (their sliders reset one by one on a right click).
inline void UseApplyButtons(EffectDialog& d) {
  d.Reset_AdvGlowButton->hide();
  d.OK_AdvGlowButton->setText(QStringLiteral("Anwenden"));
  d.OK_AdvGlowButton->SetTag(545);
  d.Cancel_AdvGlowButton->SetTag(537);
}

inline TImageEnView* SetUpCopyDialog(EffectDialog& d, const QString& rule, int& countdown, effect::TCopySize size,
                                     int top, int left) {
  d.UsePreviewRule(rule);
  d.UseCountdown(countdown);
  d.CopySize = size;
  d.Reset_AdvGlowButton->hide();
  d.Cancel_AdvGlowButton->SetTag(537);
  d.SetPlaceDefaults(top, left);
  d.AddPlaceRows();  // their stored order puts the place first
  TImageEnView* v = d.AddPreviewView(QStringLiteral("ImageEnView1"));
  v->setMinimumSize(400, 300);
  return v;
}

}  // namespace filters
