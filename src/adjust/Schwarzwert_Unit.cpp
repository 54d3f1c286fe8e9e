/*
 * Stretches the tones between a black and a white point, chosen on a range slider or by picking
 * colours from the picture. Both ways end in the slider's positions, whose Changed signal arms the
 * preview; Preview builds tables from them and runs the layer through these. A copy of the layer
 * feeds the first histogram, the live layer the second. While the window is open, a shared hook
 * routes picture clicks to Pick, and closing has to undo that hook and the histogram links.
 */
#include "adjust/Schwarzwert_Unit.h"

#include <QLayout>

#include "adjust/tw_new.h"
#include "imagepack/IEToneTables.h"
#include "imagepack/view/THistogramBox.h"
#include "vcl/Dialogs.h"
#include "vcl/RangeSlider.h"

TBlack_Form::TBlack_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Black_Form"), QString()) {
  UsePreviewRule(QStringLiteral("BlackWhitePoint"));
  SnapshotCaption = QStringLiteral("B&W tmp");
  setWindowTitle(QStringLiteral("Schwarz+Weisswert Korrektur"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(false);
  BlackWhite_Trackbar = new vcl::TAdvRangeSlider(Body(), 0, 255, 0, 255);
  BlackWhite_Trackbar->setObjectName(QStringLiteral("BlackWhite_Trackbar"));
  BlackWhite_Trackbar->SetDefaults(0, 255);
  BlackWhite_Trackbar->SetHint(
      QStringLiteral("Einstellung für Schwarz- und Weisswert erhöht den Kontrast, rechte Maustaste Reset."));
  Body()->layout()->addWidget(BlackWhite_Trackbar);
  connect(BlackWhite_Trackbar, &vcl::TAdvRangeSlider::Changed, this, [this] { ArmPreview(); });
  connect(BlackWhite_Trackbar, &vcl::TAdvRangeSlider::Released, this, [this] { unsetCursor(); });
  // Each entry pairs a member pointer with its object name and caption, so the loop fills both
  // HistogramBox1 and HistogramBox with the same set-up.
  for (auto [box, name, text] : {std::tuple{&HistogramBox1, "HistogramBox1", "Farbverteilung Original"},
                                 std::tuple{&HistogramBox, "HistogramBox", "Farbverteilung neu"}}) {
    Body()->layout()->addWidget(new vcl::TLabel(Body(), QString::fromUtf8(text)));
    *box = new THistogramBox(Body());
    (*box)->setObjectName(QString::fromLatin1(name));
    (*box)->SetHistogramKind(hkRed | hkGreen | hkBlue);
    (*box)->SetBackground(0x808080);
    Body()->layout()->addWidget(*box);
  }
  Label3 = new vcl::TLabel(Body(), QStringLiteral(
      "Linker Regler oder Mausklick ins Bild legt den Schwarzwert fest, rechter Regler oder Mausklick plus "
      "Shift/Umschalttaste legt den Weisswert fest."));
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setWordWrap(true);
  Body()->layout()->addWidget(Label3);
  AdvGlowButton1 = Reset_AdvGlowButton;
  if (AdvGlowButton1) AdvGlowButton1->SetHint(QStringLiteral("Korrektur zurücksetzen"));
  OK_AdvGlowButton->SetCaption(QStringLiteral("Übernehmen"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Korrektur Schwarz- und Weisswert anwenden !"));
  Init();
}

// The set-up after the base call runs on the first activation alone. Repeating it later would copy
// the already stretched layer into before_, and the "Original" histogram would no longer show the
// opening picture.
void TBlack_Form::FormActivate() {
  const bool first = FirstActivation();
  EffectDialog::FormActivate();  // the snapshot, the first preview
  if (!first || !HasDocument()) return;
  if (const TIELayer* l = WorkLayer()) before_.Reset(l->Bitmap());
  beforeProc_.Attach(&before_, nullptr);
  HistogramBox1->SetAttachedImageEnProc(&beforeProc_);
  HistogramBox->SetAttachedImageEnProc(Proc());
  // The hook keeps a pointer to this window, so FormClosing must clear it before the window is
  // deleted.
  if (tone::Hooks().BlackWhitePicks)
    tone::Hooks().BlackWhitePicks([this](int r, int g, int b, bool white) { Pick(r, g, b, white); });
  if (Canvas()) Canvas()->SetViewCursor(Qt::PointingHandCursor);
}

void TBlack_Form::Preview() {
  TIELayer* layer = WorkLayer();
  if (!layer || !layer->IsImageLayer() || layer->Bitmap().IsEmpty()) return;
  TIEBitmap& bmp = layer->Bitmap();
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  // Source and target are the same bitmap, so the stretch would build up if the layer were not put
  // back between runs.
  TTW_Form::applyfilter(IEStretchTables(BlackWhite_Trackbar->PositionLeft(), BlackWhite_Trackbar->PositionRight()),
                        bmp, bmp);
  HistogramBox->Update();
}

// Moves just the slider; the Changed signal brings the preview along.
void TBlack_Form::Reset_AdvGlowButtonClick() { BlackWhite_Trackbar->SetPositions(0, 255); }

// Uses the plain mean of the three values as the new point and keeps black strictly below white.
// With points 0 and 255, a click on (120, 90, 60) gives 90 as black; a white pick of 80 is then
// refused, since 80 is not above 90. Accepted picks return early and leave the arming to the
// slider's Changed signal.
void TBlack_Form::Pick(int r, int g, int b, bool white) {
  const int v = (r + g + b) / 3;
  const int black = BlackWhite_Trackbar->PositionLeft(), top = BlackWhite_Trackbar->PositionRight();
  if (!white) {
    if (v < top) {
      BlackWhite_Trackbar->SetPositionLeft(v);
      return;
    }
    vcl::MessageDlg(QStringLiteral("Schwarzwert darf nicht größer/gleich Weisswert sein !!!"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  } else {
    if (v > black) {
      BlackWhite_Trackbar->SetPositionRight(v);
      return;
    }
    vcl::MessageDlg(QStringLiteral("Weisswert darf nicht kleiner/gleich Schwarzwert sein !!!"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  }
  // The click put the snapshot back: the preview is computed again.
  ArmPreview();
}

void TBlack_Form::OK_AdvGlowButtonClick() {
  // A slider move may still be waiting for its preview; without running it now, the layer would
  // keep the stretch of the earlier positions.
  if (PreviewPending()) PreviewNow();
  // Set before the base handler, because FormClosing restores the layer whenever this is still
  // false.
  kept_ = true;
  EffectDialog::OK_AdvGlowButtonClick();
}

void TBlack_Form::FormClosing() {
  // Cleared first, so that no further click reaches Pick while the window is being taken down.
  if (tone::Hooks().BlackWhitePicks) tone::Hooks().BlackWhitePicks(nullptr);
  // Closed without OK: the layer as it was.
  if (!kept_ && SnapshotTaken()) RestoreSnapshot();
  EffectDialog::FormClosing();
  // Both boxes let go of their sources before deletion: beforeProc_ is a member and is destroyed
  // before the child widgets, so HistogramBox1 would otherwise outlive what it points to.
  HistogramBox->SetAttachedImageEnProc(nullptr);
  HistogramBox1->SetAttachedImageEnProc(nullptr);
  if (Canvas()) Canvas()->SetViewCursor(Qt::ArrowCursor);
  // Nobody waits for this window: it goes when it closes.
  deleteLater();
}
