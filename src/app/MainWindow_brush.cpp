// The brush model on the main window: the fall-off and footprint tables
// rebuilt from the brush bar and the preferences, and the two shape boxes.
#include "app/Childwin.h"
#include "app/MainWindow.h"
#include "tools/BrushTables.h"

int CaptionValue(const vcl::TAdvGlowButton* b, int fallback) {
  bool ok = false;
  const int v = b ? b->Caption().toInt(&ok) : 0;
  return ok ? v : fallback;
}

namespace {
// A caption that is no number reads as 0; the tables hold every value to their range.
int captionValue(const vcl::TAdvGlowButton* b) { return CaptionValue(b); }
}  // namespace

void TForm1::Ueberg() {
  if (!Active_Child(true)) return;
  // With the magic wand the radius button shows its tolerance: no capping then.
  if (ActiveChild->ImageEnVect->MouseInteractGeneral() != miSelectMagicWand &&
      captionValue(Uebergang_AdvGlowButton) > captionValue(Ra_AdvGlowButton))
    Uebergang_AdvGlowButton->SetCaption(Ra_AdvGlowButton->Caption());
  const int r = captionValue(Ra_AdvGlowButton), t = captionValue(Uebergang_AdvGlowButton);
  tools::BuildFalloff(tools::Brushes(), r, t, Deckung, Farbst);
  if (Deckung < 5 && r < 5) StatusBar1->SetPanelText(0, QStringLiteral("Radius/Deckung < 5 !!!"));
}

void TForm1::Durchmesser_Array() {
  if (Prefs.CursorStyle != 0) tools::BuildSquareFootprint(tools::Brushes());
  else
    tools::BuildEllipseBrushTable(tools::Brushes(), EllipseBrush_AdvOfficeCheckBox && EllipseBrush_AdvOfficeCheckBox->Checked(),
                                  Rundheit, WinkelEllipse);
}

void TForm1::EllipseBrush_AdvOfficeCheckBoxClick() {
  Prefs.CursorStyle = 0;
  if (EllipseBrush_AdvOfficeCheckBox->Checked()) {
    if (Rundheit == 100) Rundheit = 75;
    const QSignalBlocker quiet(Quadratbrush_AdvOfficeCheckBox);
    Quadratbrush_AdvOfficeCheckBox->SetChecked(false);
  } else {
    Rundheit = 100;
  }
  brushShapeChanged();
}

void TForm1::QuadratBrush_AdvOfficeCheckBoxClick() {
  if (Quadratbrush_AdvOfficeCheckBox->Checked()) {
    Prefs.CursorStyle = 1;
    const QSignalBlocker quiet(EllipseBrush_AdvOfficeCheckBox);
    EllipseBrush_AdvOfficeCheckBox->SetChecked(false);
  } else {
    Prefs.CursorStyle = 0;
  }
  brushShapeChanged();
}

void TForm1::brushShapeChanged() {
  if (Ra_AdvGlowButton)
    Ra_AdvGlowButton->SetHint(Prefs.CursorStyle != 0 ? QStringLiteral("Radius für Pinsel")
                                               : QStringLiteral("Radius für Pinsel\rRundheit=%1%, Winkel=%2°")
                                                     .arg(Rundheit)
                                                     .arg(WinkelEllipse));
  Durchmesser_Array();
  My_BrushObj();
  if (gradbrushdraw) GradBrushControlsChange();
}
