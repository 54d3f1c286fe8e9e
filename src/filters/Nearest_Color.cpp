/*
 * Builds a dialog with a single strength slider and runs the symmetric-nearest-neighbour filter on
 * the picture it is given.
 */
#include "filters/Nearest_Color.h"

#include "filters/FilterDialogs.h"
#include "imagepack/IEArtistic.h"

int NearestColorCountdown = 0;

TNearestColor_Form::TNearestColor_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("NearestColor_Form"), QStringLiteral("NearestColor")) {
  setWindowTitle(QStringLiteral("Paint_Form"));
  filters::SetUpCopyDialog(*this, QStringLiteral("NearestColor"), NearestColorCountdown, effect::TCopySize::AsItIs, 80,
                           80);
  Staerke_AdvTrackBar = AddSlider(QStringLiteral("Staerke_AdvTrackBar"), 1, 25, 6, 3, "Staerke");
  Staerke_AdvTrackBar->SetHint(QStringLiteral("Effektstärke des Malens"));
  Init();
}

void TNearestColor_Form::ComputeOn(TIEBitmap& picture) {
  // The slider position is used directly as the radius; the parameters not named here keep their
  // default values.
  IESymmetricNearestNeighbour(picture, {.Radius = Staerke_AdvTrackBar->Position()});
}
