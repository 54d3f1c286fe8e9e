/*
 * Turns the work layer into pure black and white, with a threshold taken from the slider or worked
 * out from the picture. Dragging updates just the number in the edit; releasing the slider or
 * clicking the check box starts the conversion through PreviewNow. Preview overwrites the layer's
 * bitmap, so each run needs the unconverted picture put back first.
 */
#include "adjust/SW_Unit.h"

#include <QLayout>

#include "forms/FormSettings.h"
#include "imagepack/IEColorOps.h"
#include "vcl/ControlMakers.h"

// Set by the slider branch of Preview. The average branch leaves it alone, so it then still holds
// the last slider threshold, or 128 if there was none.
int SWThreshold = 128;

TSW_Form::TSW_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("SW_Form"), QString()) {
  UsePreviewRule(QStringLiteral("Threshold"));
  SnapshotCaption = QStringLiteral("SW tmp");
  setWindowTitle(QStringLiteral("Schwellwert"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  vcl::SetTag(this, 816);
  SW_AdvTrackBar = AddSlider(QStringLiteral("SW_AdvTrackBar"), 1, 255, 128, 0, nullptr);
  SW_AdvTrackBar->SetTag(818);
  SW_AdvTrackBar->SetCaption(QStringLiteral("Pos: %d"));
  SW_AdvTrackBar->SetHint(QStringLiteral("schwarz = << Schwellwert >> = weiss \nreMB = 128"));
  auto* label = vcl::NewLabel(Body(), "Label1", "Schwellwert:");
  Body()->layout()->addWidget(label);
  SW_AdvEdit = new vcl::TAdvEdit(Body());
  SW_AdvEdit->setObjectName(QStringLiteral("SW_AdvEdit"));
  SW_AdvEdit->SetTag(816);
  SW_AdvEdit->setReadOnly(true);
  SW_AdvEdit->setText(QStringLiteral("128"));
  Body()->layout()->addWidget(SW_AdvEdit);
  Average_CheckBox = vcl::NewCheck(Body(), "Average_CheckBox", "Durchschnitt", 817);
  Average_CheckBox->SetHint(QStringLiteral("Schwellwert wird aus dem Durchschnitt aller Farben ermittelt !"));
  Body()->layout()->addWidget(Average_CheckBox);
  connect(SW_AdvTrackBar, &QSlider::valueChanged, this,
          [this](int p) { SW_AdvEdit->setText(QString::number(p)); });
  // The Released handler below gets no button, so the press notes which one it was.
  vcl::OnMousePress(SW_AdvTrackBar, [this](Qt::MouseButton b) {
    rightPress_ = b == Qt::RightButton;
    return false;
  });
  connect(SW_AdvTrackBar, &vcl::TAdvTrackBar::Released, this, [this] {
    if (rightPress_) {
      // Cleared here so that the next release with the left button converts again.
      rightPress_ = false;
      return;
    }
    SW_AdvTrackBarMouseUp();
  });
  connect(Average_CheckBox, &QCheckBox::clicked, this, [this] { Average_CheckBoxClick(); });
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->setObjectName(QStringLiteral("SWOK_AdvGlowButton"));
  OK_AdvGlowButton->SetCaption(QStringLiteral("Übernehmen"));
  OK_AdvGlowButton->SetHint(QStringLiteral("Schwellwert anwenden !"));
  OK_AdvGlowButton->SetTag(819);
  Init();
  // Only the place is kept, in the program's own settings file.
  forms::RW_FormPos(this, QStringLiteral("SWForm"), true);
}

void TSW_Form::FormClosing() {
  EffectDialog::FormClosing();
  forms::RW_FormPos(this, QStringLiteral("SWForm"), false);
}

// Does nothing without a layer or with an empty bitmap; otherwise the bitmap is brought to 24-bit
// RGB before it is measured and converted.
void TSW_Form::Preview() {
  TIELayer* layer = WorkLayer();
  if (!layer || layer->Bitmap().IsEmpty()) return;
  TIEBitmap& bmp = layer->Bitmap();
  if (bmp.PixelFormat() != ie24RGB) bmp.ConvertTo(ie24RGB);
  if (Average_CheckBox->Checked()) {
    // The edit shows the plain mean of the three channel means; the conversion
    // takes the grey level of the mean colour.
    const TRGB m = IEAverageRGB(bmp);
    // Integer division: channel means of 200, 100 and 31 show 110. The mean has to be taken before
    // the conversion below, which leaves just black and white in the bitmap.
    SW_AdvEdit->setText(QString::number((m.r + m.g + m.b) / 3));
    // The -1 asks for the automatic threshold instead of a fixed one.
    IEConvertToBWThreshold(bmp, -1);
    return;
  }
  SWThreshold = SW_AdvTrackBar->Position();
  IEConvertToBWThreshold(bmp, SWThreshold);
}

void TSW_Form::SW_AdvTrackBarMouseUp() {
  if (HasDocument()) PreviewNow();
}

void TSW_Form::Average_CheckBoxClick() {
  const bool average = Average_CheckBox->Checked();
  // The slider has no influence in average mode, so it is locked for that time.
  SW_AdvTrackBar->setEnabled(!average);
  // The edit still shows the picture's mean, and the slider has not moved, so no valueChanged
  // would bring its number back.
  if (!average) SW_AdvEdit->setText(QString::number(SW_AdvTrackBar->Position()));
  if (HasDocument()) PreviewNow();
}
