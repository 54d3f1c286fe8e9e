/*
 * Sets up byte-range sliders and turns their raw positions into the figures the user reads. The
 * positions themselves stay 0..255; offsets and percentages exist only in the label texts.
 * KeepAroundNeutral may move a slider's thumbs, so labels written before it can show positions
 * that no longer hold.
 */
#include "adjust/LabLevelControls.h"

#include <cmath>

#include "imagepack/view/TImageEnView.h"
#include "vcl/Controls.h"
#include "vcl/Numbers.h"
#include "vcl/RangeSlider.h"

namespace lablevels {

vcl::TAdvRangeSlider* NewLevelSlider(QWidget* parent, const char* name, const char* hint) {
  auto* s = new vcl::TAdvRangeSlider(parent, 0, 255, 0, 255);
  s->setObjectName(QString::fromLatin1(name));
  s->SetHint(QString::fromUtf8(hint));
  s->SetDefaults(0, 255);
  return s;
}

void ShowLevelLabels(const vcl::TAdvRangeSlider& a, const vcl::TAdvRangeSlider& b, const vcl::TAdvRangeSlider& L,
                     vcl::TLabel* aLabel, vcl::TLabel* bLabel, vcl::TLabel* LLabel) {
  aLabel->setText(QStringLiteral("Farbkorrektur a-Kanal Green:%1 | Magenta:%2")
                      .arg(a.PositionLeft() - 128)
                      .arg(a.PositionRight() - 128));
  bLabel->setText(QStringLiteral("Farbkorrektur b-Kanal Blue:%1 | Yellow:%2")
                      .arg(b.PositionLeft() - 128)
                      .arg(b.PositionRight() - 128));
  // The fraction is cut off, not rounded: position 128 gives 128 / 2.55 = 50.19 and shows 50.
  LLabel->setText(QStringLiteral("Helligkeitskorrektur L-Kanal Schatten:%1 | Lichter:%2")
                      .arg(vcl::Trunc(L.PositionLeft() / 2.55L))
                      .arg(vcl::Trunc(L.PositionRight() / 2.55L)));
}

void KeepAroundNeutral(vcl::TAdvRangeSlider* s) {
  if (s->PositionLeft() >= 128) s->SetPositionLeft(127);
  if (s->PositionRight() <= 128) s->SetPositionRight(129);
}

bool ReadOutAt(const TImageEnView& view, int x, int y, vcl::TLabel* label, TIELabReadout* out) {
  // Rounding down puts a point just outside the left or top edge, such as -0.3, at pixel -1 and
  // not at 0.
  const int bx = int(std::floor(view.XScr2Bmp(x))), by = int(std::floor(view.YScr2Bmp(y)));
  TIELabReadout r;
  if (!IELabReadout3x3(view.IEBitmap(), bx, by, r)) return false;
  label->setText(QStringLiteral("L= %1, a= %2, b= %3").arg(vcl::Trunc(r.L / 2.55L)).arg(r.a).arg(r.b));
  if (out) *out = r;
  return true;
}

}  // namespace lablevels
