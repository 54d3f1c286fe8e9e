// The main window's lens corrections: "Verzeichnungskorrektur" (the radial
// stretch of the whole layer after OK, step "Lens Distorsion", no action
// layer) and "Objektivkorrektur" (the vignette rings in the action layer).
#include <stdexcept>

#include "app/Childwin.h"
#include "app/DialogRegistry.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "filters/LensCorrection_Unit.h"

void TForm1::buildLensCommands() {
  dispatch::TBranchHooks lens;
  lens.AfterOk = [this](dispatch::TBranchContext& ctx) {
    auto* d = qobject_cast<TDistortion_Form*>(ctx.dialog);
    if (!d) return;
    // Both fields must hold numbers: the dispatcher shows why and puts the picture back.
    bool aOk = false, dOk = false;
    d->AdvLUEdit1->text().toDouble(&aOk);
    d->AdvLUEdit2->text().toDouble(&dOk);
    if (!aOk || !dOk)
      throw std::runtime_error(LangOffset == app::kGermanOffset
                                   ? "Die Verzeichnungskorrektur braucht zwei Zahlen."
                                   : "The distortion correction needs two numbers.");
    const filters::TLensCoefficients k = d->Coefficients();
    applyToLayer(ctx, [k](TIEBitmap& picture) { filters::RadialStretch(picture, k); });
    Set_Progressbar1(0);
  };
  dispatch::Register(
      QStringLiteral("Distortion_form"),
      [](QWidget* owner) -> QDialog* { return new TDistortion_Form(owner); }, lens);
  dispatch::Register(QStringLiteral("Vignette"), [this](QWidget* owner) -> QDialog* {
    auto* d = new TVignette_Form(owner);
    d->OnHelp = [this](const QString&) { Hilfe_InhaltClick(); };
    return d;
  });
}

void TForm1::Lens_DistortionClick(QObject* Sender) { RunOpener("Lens_DistortionClick", Sender); }

void TForm1::VignetteClick(QObject* Sender) { RunOpener("VignetteClick", Sender); }
