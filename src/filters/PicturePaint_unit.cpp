/*
 * Paints a picture in coarse brush strokes with values set in a dialog. The constructor creates
 * the controls, binds them to the stored settings and finishes with Init. The preview button leads
 * through PreviewNow to a computation in ComputeOn, which calls Paint and then blurs if asked.
 * Paint can also be called alone and then gives the strokes without the blur. While it works,
 * CoarsePaint reports back through ShowProgress.
 */
#include "filters/PicturePaint_unit.h"

#include <QApplication>
#include <QVBoxLayout>

#include "filters/FilterDialogs.h"
#include "imagepack/IEBlur.h"

TPicturePaint_Form::TPicturePaint_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("PicturePaint_Form"), QStringLiteral("PicturePaint")) {
  setWindowTitle(QStringLiteral("Grobe Malerei"));
  UsePreviewRule(QStringLiteral("PicturePaint"));
  filters::UseApplyButtons(*this);
  SetPlaceDefaults(50, 100);
  AddPlaceRows();  // the stored order puts the place first
  QWidget* body = Body();
  // The cast is unchecked: it relies on the body's layout being a QVBoxLayout.
  auto* lay = static_cast<QVBoxLayout*>(body->layout());
  AddPreviewView(QStringLiteral("imgView"))->setMinimumSize(400, 300);
  // The slider reaches 15 while the Brush setting below accepts 1..10, so a radius of 12 can be
  // used now but comes back as 8 when it is read from the settings.
  Brush_AdvTrackBar = AddSlider(QStringLiteral("Brush_AdvTrackBar"), 1, 15, 3, 0, nullptr);
  Brush_AdvTrackBar->SetHint(QStringLiteral("Radius des Pinsels"));
  Style_RadioGroup = new vcl::TRadioGroup(body, QStringLiteral(" Style "));
  Style_RadioGroup->setObjectName(QStringLiteral("Style_RadioGroup"));
  Style_RadioGroup->SetItems({QStringLiteral("grobes malen einfach"), QStringLiteral("grobes malen mit Rand")});
  Style_RadioGroup->SetItemIndex(0);
  lay->addWidget(Style_RadioGroup);
  Modus_CheckBox = new vcl::TCheckBox(body, QStringLiteral("Effekt verstärken"));
  Modus_CheckBox->setObjectName(QStringLiteral("Modus_CheckBox"));
  lay->addWidget(Modus_CheckBox);
  Blur_CheckBox = new vcl::TCheckBox(body, QStringLiteral("weicher Übergang"));
  Blur_CheckBox->setObjectName(QStringLiteral("Blur_CheckBox"));
  lay->addWidget(Blur_CheckBox);
  Blur_AdvTrackBar = AddSlider(QStringLiteral("Blur_AdvTrackBar"), 1, 10, 2, 0, nullptr);
  Blur_AdvTrackBar->SetHint(QStringLiteral("Stärke der Weichzeichnung"));
  Preview_GlowButton = new vcl::TAdvGlowButton(body, QStringLiteral("Vorschau"));
  Preview_GlowButton->setObjectName(QStringLiteral("Preview_GlowButton"));
  lay->addWidget(Preview_GlowButton);
  pnlCtrls = new QFrame(body);
  pnlCtrls->setObjectName(QStringLiteral("pnlCtrls"));
  pnlCtrls->setFixedHeight(10);
  shpPrg = new QFrame(pnlCtrls);
  shpPrg->setObjectName(QStringLiteral("shpPrg"));
  shpPrg->setStyleSheet(QStringLiteral("background: #3060c0"));
  // Starts 8 px from the panel's left edge; ShowProgress subtracts 16 from the panel's width to
  // leave the same margin on the right.
  shpPrg->setGeometry(8, 2, 1, 6);
  shpPrg->hide();
  lay->addWidget(pnlCtrls);
  connect(Preview_GlowButton, &QToolButton::clicked, this, [this] { PreviewNow(); });
  using forms::TKeyType;
  // Added after the controls are created, since the pointers given to Bind are null before that,
  // and ahead of Init.
  Settings().Add({
      // A radius stored above 10 would make the dialog crawl: it opens at 8.
      {"Brush", TKeyType::Int, 5, forms::WithinOr(1, 10, 8), forms::Bind(Brush_AdvTrackBar)},
      {"Blur", TKeyType::Int, 2, forms::Clamped(1, 10), forms::Bind(Blur_AdvTrackBar)},
      {"Style", TKeyType::Int, 0, forms::Clamped(0, 1), forms::Bind(Style_RadioGroup)},
      {"Modus", TKeyType::Bool, false, {}, forms::Bind(Modus_CheckBox)},
      {"IsBlur", TKeyType::Bool, false, {}, forms::Bind(Blur_CheckBox)},
  });
  Init();
}

void TPicturePaint_Form::ShowProgress(int percent) {
  // At least 1, so a very narrow panel never yields a zero or negative width. With a panel of 216
  // px full is 200, and 50 percent draws 100 px.
  const int full = std::max(1, pnlCtrls->width() - 16);
  if (percent > 99) {
    shpPrg->hide();
    return;
  }
  const int w = percent <= 0 ? 1 : percent >= 99 ? full : std::max(1, percent * full / 100);
  shpPrg->setGeometry(8, 2, w, 6);
  shpPrg->show();
  // The painting keeps the event loop waiting, so the shape is redrawn from here. User input stays
  // queued, so a click cannot start another action in the middle of the painting.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The closing 100 hides the shape whatever percentage CoarsePaint reported last.
void TPicturePaint_Form::Paint(TIEBitmap& picture) {
  ShowProgress(0);
  filters::CoarsePaint(picture, Brush_AdvTrackBar->Position(), Style_RadioGroup->ItemIndex(),
                       Modus_CheckBox->isChecked(), [this](int p) { ShowProgress(p); });
  ShowProgress(100);
}

// The blur follows the painting so that it softens the finished strokes. Dividing by 2.0 keeps
// half steps: slider positions 1..10 become 0.5..5.0, and 3 gives 1.5.
void TPicturePaint_Form::ComputeOn(TIEBitmap& picture) {
  Paint(picture);
  // The soft transition only smooths what the preview shows.
  if (Blur_CheckBox->isChecked()) IEBlur(picture, Blur_AdvTrackBar->Position() / 2.0);
}
