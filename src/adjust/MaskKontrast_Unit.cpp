/*
 * Builds the contrast-masking dialog and runs the masking with its slider positions. Preview and
 * final picture take the same path: ComputeOn turns the two strengths into a curve text, loads it
 * into IEColorCurve1 and hands the curve and the blur position to maskcontrast::Apply. The sliders
 * are therefore the single source of the curve, which is rebuilt for each computation.
 */
#include "adjust/MaskKontrast_Unit.h"

#include <QLayout>
#include <QVBoxLayout>

#include "adjust/Kontrast_Unit.h"
#include "vcl/ControlMakers.h"

int MaskKontrastPreviewCountdown = 0;
QString MaskKontrastCurve;

TMaskKontrast_Form::TMaskKontrast_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("MaskKontrast_Form"), QStringLiteral("MaskKontrast")) {
  UsePreviewRule(QStringLiteral("MaskKontrast"));
  UseCountdown(MaskKontrastPreviewCountdown);
  CopySize = effect::TCopySize::LanczosSideAtMost800;
  SetPlaceDefaults(100, 150);
  setWindowTitle(QStringLiteral("Kontrastmaskierung (T/L)"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  resize(850, 500);
  Body()->layout()->addWidget(
      vcl::NewLabel(Body(), "Label3", "Kontrastverbesserung bei Über o. Unterbelichtung "));

  auto* frame = new vcl::TGroupBox(Body(), QStringLiteral(" Kontrast Verbesserung (T/L)"));
  frame->setObjectName(QStringLiteral("Tiefen_AdvGroupBox"));
  new QVBoxLayout(frame);
  Body()->layout()->addWidget(frame);
  // The strengths: a right click with the right button held sets 50, not the default.
  auto strength = [&](const char* name, const char* key, const char* label, const char* labelText, const char* hint) {
    vcl::TAdvTrackBar* s = AddSlider(QString::fromLatin1(name), 0, 100, 100, -1, key);
    s->ResetTest = vcl::TAdvTrackBar::TResetTest::ShiftState;
    s->SetDefaultPosition(50);
    s->SetCaption(QStringLiteral("%d %%"));
    s->SetHint(QString::fromUtf8(hint));
    frame->layout()->addWidget(vcl::NewLabel(frame, label, labelText));
    frame->layout()->addWidget(s);
    return s;
  };
  LKontrast_TrackBar = strength("LKontrast_TrackBar", "Lichter", "Label1", "Lichter", "Kontrastanpassung in den Lichtern");
  TKontrast_TrackBar = strength("TKontrast_TrackBar", "Tiefen", "Label2", "Tiefen", "Kontrastanpassung in den Tiefen");
  // Without a settings file the blur starts at 32; a right click sets 33.
  Blur_AdvTrackBar = AddSlider(QStringLiteral("Blur_AdvTrackBar"), 10, 55, 32, -1, "Fine");
  Blur_AdvTrackBar->ResetTest = vcl::TAdvTrackBar::TResetTest::ShiftState;
  Blur_AdvTrackBar->SetDefaultPosition(33);
  Blur_AdvTrackBar->SetCaption(QStringLiteral("schärfer   <-    Feinkorrektur    ->   weicher "));
  Blur_AdvTrackBar->SetHint(QString::fromUtf8("Kontraständerung in Tiefen und/oder Lichtern"));
  frame->layout()->addWidget(vcl::NewLabel(frame, "Label4", "schärfer   <-    Feinkorrektur    ->   weicher "));
  frame->layout()->addWidget(Blur_AdvTrackBar);

  Autofit_AdvOfficeCheckBox = AddAutofitPreview(this, Body());
  // No reset and no cancel button: Esc or closing the window cancels.
  Reset_AdvGlowButton->hide();
  Cancel_AdvGlowButton->hide();
  // The default height and width repeat the size given to resize above, so the two places have to
  // be changed together.
  Settings().Add({
      {QStringLiteral("Form_Height"), forms::TKeyType::Int, 500, forms::AtLeast(100), forms::FormHeight(this)},
      {QStringLiteral("Form_Width"), forms::TKeyType::Int, 850, forms::AtLeast(100), forms::FormWidth(this)},
      {QStringLiteral("Autofit"), forms::TKeyType::Bool, true, {}, forms::Bind(Autofit_AdvOfficeCheckBox)},
  });
  TMaskKontrastFields::ImageEnView1 = PreviewView();
  // The published function captures this dialog, so it may be called only while the dialog exists.
  // It reads the sliders at the time of the call, not at OK.
  TMaskKontrastFields::MaskKontrast = [this](TIEBitmap& picture) { ComputeOn(picture); };
  // The same middle point 127,127 stands in the text CurveText loads.
  IEColorCurve1.AddPoint(TIEColorCurve::AllChannels, 127, 127);
  Init();
}

void TMaskKontrast_Form::FormActivate() {
  // Asked before the base class handles the activation, so nothing that handler does can alter the
  // answer used below.
  const bool first = FirstActivation();
  EffectDialog::FormActivate();
  // The masking shows at once, not only after the first change.
  if (first && !PreviewSource().IsEmpty()) PreviewNow();
}

QString TMaskKontrast_Form::CurveText() {
  // Both strengths at 50 give 128 - 64 = 64 and 64 + 127 = 191, so the text starts
  // "0,64,127,127,255,191". At 100 the ends are 0 and 255 and the mask keeps its full range.
  const std::string text = maskcontrast::CurveText(LKontrast_TrackBar->Position(), TKontrast_TrackBar->Position());
  IEColorCurve1.SetCurveString(text);
  MaskKontrastCurve = QString::fromStdString(text);
  return MaskKontrastCurve;
}

void TMaskKontrast_Form::ComputeOn(TIEBitmap& picture) {
  // Has to come first: it loads the current slider positions into IEColorCurve1, which Apply reads
  // next. The returned text is not needed here.
  CurveText();
  maskcontrast::Apply(picture, Blur_AdvTrackBar->Position(), IEColorCurve1);
}
