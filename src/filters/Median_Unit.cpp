/*
 * Builds the median dialog and turns its control positions into one parameter record. A changed
 * slider or group calls ArmPreview here and filters nothing by itself; the work is done in
 * ComputeOn, which reads the controls afresh through Values each time. The controls are created
 * before Init, and the window's place is read last, under the same key that FormClosing writes.
 */
#include "filters/Median_Unit.h"

#include "filters/FilterDialogs.h"
#include "forms/FormSettings.h"

int MedianPreviewCountdown = 0;

TMedian_Form::TMedian_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Median_Form"), QString()) {
  setWindowTitle(QStringLiteral("MedianFilter"));
  vcl::SetTag(this, 4160);
  UsePreviewRule(QStringLiteral("Median"));
  UseCountdown(MedianPreviewCountdown);
  resize(537, 446);
  filters::UseApplyButtons(*this);

  QWidget* body = Body();
  const auto [main, left] = filters::SplitBody(body);
  int row = 0;
  // Each row holds the address of a member pointer, so the loop can build a slider and also fill
  // the member that Values reads later. A further slider needs a row here and a line in Values.
  const struct {
    vcl::TAdvTrackBar** track;
    const char* name;
    int min, max, pos, tag;
    const char* label;
    const char* hint;
  } tracks[] = {
      {&Window_AdvTrackBar, "Window_AdvTrackBar", 2, 20, 2, 4161, "Größe: %d Px", "Size"},
      {&Threshold_AdvTrackBar, "Threshold_AdvTrackBar", 1, 99, 20, 4162, "Schwellwert: %d", "Schwellwert"},
      {&Contrast_AdvTrackBar, "Contrast_AdvTrackBar", 1, 100, 50, 4163, "Kontrast: %d", "Schwellwert Contrast"},
      {&Hell_AdvTrackBar, "Hell_AdvTrackBar", 1, 100, 50, 4164, "Helligkeit: %d", "Schwellwert Helligkeit"},
  };
  for (const auto& t : tracks) {
    vcl::TAdvTrackBar* bar = vcl::NewTrack(body, t.name, t.min, t.max, t.pos, t.tag);
    bar->SetHint(QString::fromUtf8(t.hint));
    // Label and slider take one grid row each, so the four entries fill rows 0 to 7 and the two
    // hidden controls get 8 and 9.
    left->addWidget(trackLabels_.Add(body, bar, t.label), row++, 0);
    left->addWidget(bar, row++, 0);
    // A change waits ten ticks (half a second); releasing it changes nothing more.
    connect(bar, &QSlider::valueChanged, this, [this] { ArmPreview(); });
    *t.track = bar;
  }
  Effect_RadioGroup = new vcl::TRadioGroup(body, QStringLiteral("Effect"));
  Effect_RadioGroup->setObjectName(QStringLiteral("Effect_RadioGroup"));
  Effect_RadioGroup->SetItems({QStringLiteral("MedianFilter"), QStringLiteral("EdgeExtract")});
  Effect_RadioGroup->SetItemIndex(0);
  Effect_RadioGroup->hide();
  left->addWidget(Effect_RadioGroup, row++, 0);
  connect(Effect_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { ArmPreview(); });
  // Takes no part in the preview or the result.
  Grid_AdvOfficeCheckBox = vcl::NewCheck(body, "Grid_AdvOfficeCheckBox", "Vorschau", 4141, false);
  Grid_AdvOfficeCheckBox->hide();
  left->addWidget(Grid_AdvOfficeCheckBox, row++, 0);
  // row is 10 by now, the first unused one; it takes the spare height and keeps the controls at
  // the top.
  left->setRowStretch(row, 1);
  Edge_ImageEnView = AddPreviewView(QStringLiteral("Edge_ImageEnView"));
  main->addWidget(Edge_ImageEnView, 1);
  Init();
  forms::RW_FormPos(this, QStringLiteral("MedianForm"), true);
}

void TMedian_Form::FormClosing() {
  forms::RW_FormPos(this, QStringLiteral("MedianForm"), false);
  EffectDialog::FormClosing();
}

void TMedian_Form::FormActivate() {
  trackLabels_.Show();
  EffectDialog::FormActivate();
}

TIEMedianParams TMedian_Form::Values() const {
  TIEMedianParams p;
  // One slider sets both sides, so the window is square.
  p.WindowX = p.WindowY = Window_AdvTrackBar->Position();
  p.Threshold = Threshold_AdvTrackBar->Position();
  // Item 1 becomes operation 2, and any other index gives 0.
  p.Operation = Effect_RadioGroup->ItemIndex() == 1 ? 2 : 0;
  p.Contrast = Contrast_AdvTrackBar->Position();
  p.Brightness = Hell_AdvTrackBar->Position();
  return p;
}

void TMedian_Form::ComputeOn(TIEBitmap& picture) { IEMedianFilter(picture, Values()); }
