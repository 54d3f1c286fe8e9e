/*
 * Lets the user bend tone curves over a picture and shows the result with its histogram. LyrImage
 * keeps the unchanged copy and the preview view holds the result; the curves are applied from the
 * first to the second, so repeated changes do not add up. FormActivate fills both pictures and
 * hands their bitmaps to the curve control. The control keeps pointers to them, so connectPictures
 * has to run again after the preview bitmap has been set anew.
 */
#include "adjust/Curves_Unit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>

#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TImageEnView.h"
#include "platform/Paths.h"

namespace {
// A tag of 0 means that no tag is set.
vcl::TAdvGlowButton* glow(QWidget* parent, const char* name, const char* caption, int tag) {
  auto* b = new vcl::TAdvGlowButton(parent, QString::fromUtf8(caption));
  b->setObjectName(QString::fromLatin1(name));
  if (tag) b->SetTag(tag);
  return b;
}
const char* const kCurveFilter = "curves|*.crv";
}  // namespace

TCurves_Form::TCurves_Form(QWidget* owner) : EffectDialog(owner, QStringLiteral("Curves_Form"), QStringLiteral("Curves")) {
  UsePreviewRule(QStringLiteral("Curves"));
  SetPlaceDefaults(80, 400);
  setWindowTitle(QStringLiteral("Tonwertkurve"));
  vcl::SetTag(this, 499);
  HelpTopic = QStringLiteral("tonwertkurven.htm");
  auto* grid = new QGridLayout;
  Body()->layout()->addItem(grid);
  IntensityCurve = new TIntensityCurve(Body());
  IntensityCurve->setObjectName(QStringLiteral("IntensityCurve"));
  IntensityCurve->setToolTip(QStringLiteral("Rechtsklick für neuen Button"));
  grid->addWidget(IntensityCurve, 0, 0);
  auto* side = new QVBoxLayout;
  grid->addLayout(side, 0, 1);
  Channel_ComboBox = new vcl::TComboBox(Body());
  Channel_ComboBox->setObjectName(QStringLiteral("Channel_ComboBox"));
  Channel_ComboBox->SetItems({QStringLiteral("RGB"), QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
  side->addWidget(Channel_ComboBox);
  Reset_BitBtn = glow(Body(), "Reset_BitBtn", "R", 0);
  Freihand_AdvGlowButton = glow(Body(), "Freihand_AdvGlowButton", "Freihand", 496);
  Load_AdvGlowButton = glow(Body(), "Load_AdvGlowButton", "Load Curve", 497);
  Save_AdvGlowButton = glow(Body(), "Save_AdvGlowButton", "Save Curve", 498);
  for (auto* b : {Reset_BitBtn, Freihand_AdvGlowButton, Load_AdvGlowButton, Save_AdvGlowButton}) side->addWidget(b);
  Histogramstyle_CheckBox = new vcl::TCheckBox(Body(), QStringLiteral("Bars/Lines"));
  Histogramstyle_CheckBox->setObjectName(QStringLiteral("Histogramstyle_CheckBox"));
  Histogramstyle_CheckBox->SetTag(654);
  // Checked before the connection exists, so this does not set the histogram style; the matching
  // hsBars is set separately below and the two must agree.
  Histogramstyle_CheckBox->SetChecked(true);
  side->addWidget(Histogramstyle_CheckBox);
  xytext = new vcl::TLabel(Body(), QStringLiteral("x:    y:"));
  xytext->setObjectName(QStringLiteral("xytext"));
  Label1 = new vcl::TLabel(Body(), QStringLiteral("Rechter Mausklick auf Kurve"));
  side->addWidget(xytext);
  side->addWidget(Label1);
  side->addStretch();
  HistogramBox = new THistogramBox(Body());
  HistogramBox->setObjectName(QStringLiteral("HistogramBox"));
  HistogramBox->SetHistogramKind(hkRed | hkGreen | hkBlue | hkGray);
  HistogramBox->SetHistogramStyle(hsBars);
  grid->addWidget(HistogramBox, 1, 0);
  Memo1 = new vcl::TMemo(Body());
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->hide();
  // The memo stays hidden and is only lent to the curve control.
  IntensityCurve->Memo = Memo1;
  ImageEnView1_ = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1()->SetAutoFit(true);
  LyrImage = new TImageEnView(this);
  LyrImage->setObjectName(QStringLiteral("LyrImage"));
  LyrImage->hide();
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton->SetTag(537);

  // Connected after the items were added: filling an empty combo box changes its index to 0, which
  // would otherwise run the handler and its reset during construction.
  connect(Channel_ComboBox, &QComboBox::currentIndexChanged, this, [this] { Channel_ComboBoxChange(); });
  connect(Reset_BitBtn, &QToolButton::clicked, this, [this] { Reset_AdvGlowButtonClick(); });
  connect(Freihand_AdvGlowButton, &QToolButton::clicked, this, [this] { IntensityCurve->FreeHand = true; });
  connect(Load_AdvGlowButton, &QToolButton::clicked, this, [this] { Load_AdvGlowButtonClick(); });
  connect(Save_AdvGlowButton, &QToolButton::clicked, this, [this] { Save_AdvGlowButtonClick(); });
  connect(Histogramstyle_CheckBox, &QCheckBox::toggled, this,
          [this](bool bars) { HistogramBox->SetHistogramStyle(bars ? hsBars : hsFilledLines); });
  // Only repaints. The control has the preview bitmap as its destination, so no pixels are
  // computed here.
  connect(IntensityCurve, &TIntensityCurve::Changed, this, [this] {
    ImageEnView1()->Update();
    HistogramBox->Update();
  });
  connect(IntensityCurve, &TIntensityCurve::MouseMoved, this,
          [this](int x, int y) { xytext->setText(QStringLiteral("x:%1  y:%2").arg(x).arg(y)); });
  Init();
}

// Hands over the addresses of bitmaps inside the two layer lists, so both views need a layer 0.
// Both callers run it straight after SetBitmap and before ResetCurve, so the control works on the
// current pair.
void TCurves_Form::connectPictures() {
  IntensityCurve->SetSrcIeBitmap(&LyrImage->LayerList()[0].Bitmap());
  IntensityCurve->DstIeBitmap = &ImageEnView1()->LayerList()[0].Bitmap();
}

void TCurves_Form::FormActivate() {
  // Asked before the base call, so the test below does not depend on what that call does to the
  // state.
  const bool first = FirstActivation();
  EffectDialog::FormActivate();  // the view takes a copy of the layer
  // Later activations end here. Going on would take the already changed preview as the new
  // original and drop the user's curve.
  if (!first) return;
  // Must follow the base call, which fills the view, and come before the curve is used, while the
  // copy is still unchanged.
  LyrImage->LayerList()[0].SetBitmap(ImageEnView1()->LayerList()[0].Bitmap(), true);
  connectPictures();
  IntensityCurve->ResetCurve(true);
  // Attached to the preview's layers and not to LyrImage, so the histogram shows the picture after
  // the curve.
  viewProc_.Attach(&ImageEnView1()->LayerList(), nullptr);
  HistogramBox->SetAttachedImageEnProc(&viewProc_);
  HistogramBox->Update();
}

void TCurves_Form::ComputeOn(TIEBitmap& picture) {
  // The source is the kept original and not the incoming picture, so computing twice gives the
  // same result as computing once.
  IntensityCurve->Model().Apply(LyrImage->LayerList()[0].Bitmap(), picture);
}

void TCurves_Form::Reset_AdvGlowButtonClick() {
  // The pixels are restored first, then the control is connected and its curve reset. Restoring
  // them later would leave the control with the earlier connection.
  ImageEnView1()->LayerList()[0].SetBitmap(LyrImage->LayerList()[0].Bitmap(), true);
  connectPictures();
  IntensityCurve->ResetCurve(true);
  // Clears the edited mark of every channel, not just of the one on show.
  for (int c = 0; c < TIntensityCurveModel::Channels; ++c) IntensityCurve->Model().SetEdited(c, false);
  // A combo box without a selection gives -1, which is treated as the composite, channel 0.
  IntensityCurve->SetChannel(std::max(0, Channel_ComboBox->ItemIndex()));
  ImageEnView1()->Update();
  HistogramBox->Update();
}

void TCurves_Form::Channel_ComboBoxChange() {
  const int i = std::max(0, Channel_ComboBox->ItemIndex());
  // Back on the composite every channel curve is dropped.
  if (i == 0) Reset_AdvGlowButtonClick();
  // For index 0 the reset has already set the channel; for the others this is the only place.
  // Picking "Green" gives index 2 and keeps the curves of the other channels.
  IntensityCurve->SetChannel(i);
  IntensityCurve->CurveColor = IntensityCurve->ChannelColor(i);
  IntensityCurve->update();
}

void TCurves_Form::Load_AdvGlowButtonClick() {
  QString file;
  // Cancelling the prompt leaves the curve as it is. The folder name is appended without a
  // separator, so ProgramFolder() has to end with one; the save prompt relies on the same.
  if (!vcl::PromptOpenFile(QStringLiteral("Kurve laden"), QString::fromLatin1(kCurveFilter), file, nullptr,
                           platform::ProgramFolder() + QStringLiteral("Curves")))
    return;
  IntensityCurve->LoadFromFile(file);
}

void TCurves_Form::Save_AdvGlowButtonClick() {
  QString file;
  if (!vcl::PromptSaveFile(QStringLiteral("Kurve speichern"), QString::fromLatin1(kCurveFilter), file, nullptr,
                           platform::ProgramFolder() + QStringLiteral("Curves")))
    return;
  IntensityCurve->SaveToFile(file);
}

void TCurves_Form::keyPressEvent(QKeyEvent* e) {
  // Every key names the dialog's help page (F1 opens it).
  emit HelpTopicChanged(HelpTopic);
  // Comes after the signal, so the help topic is named before the base class acts on the key.
  EffectDialog::keyPressEvent(e);
}
