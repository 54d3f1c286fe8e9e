/*
 * Changes the opacity and blend operation of the action layer while the user watches. FormActivate
 * looks the layer up by name and makes it current; the handlers then write to whatever layer is
 * current, so they rely on that step and on the selection staying put. The document is reached
 * only through the callbacks of target_, which may be unset. Typed opacity goes through the
 * slider, whose change handler writes it to the layer and repaints.
 */
#include "layers/setLayerUnit.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "imagepack/TIELayer.h"
#include "layers/BlendControls.h"
#include "layers/BlendModeMenu.h"
#include "layers/OpacityDropDown.h"
#include "vcl/Dialogs.h"

TSetLayer_Form::TSetLayer_Form(QWidget* owner, TFadeTarget target)
    : TDialogForm(owner, QStringLiteral("SetLayer_Form"), QStringLiteral("SetLayer_Form")), target_(std::move(target)) {
  setWindowTitle(QStringLiteral("Aktion abschwächen"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(288, 91);

  Modus_Label = new vcl::TLabel(this, QStringLiteral("Modus"));
  Modus_Label->setObjectName(QStringLiteral("Modus_Label"));
  const TBlendControls blend =
      MakeBlendControls(this, QStringLiteral("Normal"), [this](vcl::TMenuItem* item) { Normal1Click(item); });
  Operation_AdvGlowButton = blend.Operation;
  Operation_AdvPopupMenu = blend.Menu;
  deckung_AdvGlowButton = blend.DropDown;
  Deckung_AdvLUEdit = blend.Edit;
  Deckung_AdvLUEdit->SetHint(QStringLiteral("Deckungsstärke verändern !"));
  LayerDeckung_AdvTrackBar = blend.Slider;
  Timer1 = new vcl::TTimer(this, 3500, false);
  Timer1->OnTimer = [this] { Timer1Timer(); };
  dropDown_ = new TOpacityDropDown(this, LayerDeckung_AdvTrackBar, Timer1, Deckung_AdvLUEdit);

  MakeOkButton()->SetTag(545);
  MakeCancelButton()->SetTag(537);

  auto* top = new QHBoxLayout;
  top->addWidget(Modus_Label);
  top->addWidget(Operation_AdvGlowButton);
  top->addStretch();
  if (Deckung_AdvLUEdit->EditLabel()) top->addWidget(Deckung_AdvLUEdit->EditLabel());
  top->addWidget(Deckung_AdvLUEdit);
  top->addWidget(deckung_AdvGlowButton);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OK_AdvGlowButton);
  buttons->addWidget(Cancel_AdvGlowButton);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addStretch();
  all->addLayout(buttons);

  connect(LayerDeckung_AdvTrackBar, &QSlider::valueChanged, this, [this] { LayerDeckung_AdvTrackBarChange(); });
  connect(deckung_AdvGlowButton, &QToolButton::clicked, this, [this] { deckung_AdvGlowButtonDropDown(); });
  // The typed number only moves the slider, so the layer is written in one place,
  // LayerDeckung_AdvTrackBarChange. Text that is no whole number leaves the slider where it is;
  // 150 is set as 100 and -5 as 0.
  connect(Deckung_AdvLUEdit, &QLineEdit::editingFinished, this, [this] {
    bool ok = false;
    const int v = Deckung_AdvLUEdit->text().toInt(&ok);
    if (ok) LayerDeckung_AdvTrackBar->SetPosition(std::clamp(v, 0, 100));
  });

  HelpTopic = QStringLiteral("aktionabschwachen.htm");
  connect(this, &TDialogForm::HelpTopicChanged, this, [this](const QString& topic) {
    if (target_.HelpTopic) target_.HelpTopic(topic);
  });
  OnHelp = [this](const QString&) {
    if (target_.Help) target_.Help();
  };
  Settings().Add({
      {"Top", forms::TKeyType::Int, 55, {}, forms::FormTop(this)},
      {"Left", forms::TKeyType::Int, 150, {}, forms::FormLeft(this)},
  });
  Init();
}

TSetLayer_Form::~TSetLayer_Form() = default;

// Null when the callback is unset or there is no document, so each caller tests the result. The
// list is asked for anew at each use and not kept.
TIELayerList* TSetLayer_Form::layers() const { return target_.Layers ? target_.Layers() : nullptr; }

void TSetLayer_Form::repaint() {
  if (target_.Repaint) target_.Repaint();
}

void TSetLayer_Form::FormActivate() {
  // The texts are set at every activation, the layer's values are read only at the first.
  if (target_.Language) target_.Language(this);
  if (!FirstActivation()) return;
  SetFirstActivation(false);
  if (TIELayerList* l = layers()) {
    for (int i = 0; i < l->LayersCount(); ++i) {
      if ((*l)[i].Name != QLatin1String(ActionLayerName)) continue;
      // Has to come before Menuitem2Mod below, which reads the operation of the current layer. The
      // search ends at the first layer of that name.
      l->SetLayersCurrent(i);
      // From 0..255 to percent, rounded down: 128 gives 12800 / 255 = 50.
      const int pos = (*l)[i].Transparency * 100 / 255;
      // Without the blocker the slider's handler would write the rounded value back and alter the
      // layer just by opening the dialog: 128 shows as 50, and 50 would return as 127. The edit
      // field is therefore filled by hand.
      const QSignalBlocker quiet(LayerDeckung_AdvTrackBar);
      LayerDeckung_AdvTrackBar->SetPosition(pos);
      Deckung_AdvLUEdit->setText(QString::number(pos));
      break;
    }
  }
  Menuitem2Mod();
}

void TSetLayer_Form::Menuitem2Mod() {
  Operation_AdvGlowButton->SetCaption(QStringLiteral("Normal"));
  TIELayerList* l = layers();
  // With no layer the operation is -1; if Mark then finds no item, the caption stays "Normal".
  const int op = l && l->LayersCount() > 0 ? int(l->CurrentLayer().Operation) : -1;
  if (vcl::TMenuItem* item = blendmenu::Mark(Operation_AdvPopupMenu, op))
    Operation_AdvGlowButton->SetCaption(blendmenu::ButtonCaption(item));
}

void TSetLayer_Form::Normal1Click(vcl::TMenuItem* item) {
  const int op = blendmenu::OperationOf(item);
  // An entry that stands for no operation changes neither the layer nor the caption.
  if (op < 0) return;
  NewLayerOperation = TIERenderOperation(op);
  Operation_AdvGlowButton->SetCaption(blendmenu::ButtonCaption(item));
  if (TIELayerList* l = layers(); l && l->LayersCount() > 0) l->CurrentLayer().Operation = TIERenderOperation(op);
  repaint();
  // Reads the operation back from the layer, so mark and caption show what is really set there.
  Menuitem2Mod();
}

void TSetLayer_Form::LayerDeckung_AdvTrackBarChange() {
  const int pos = LayerDeckung_AdvTrackBar->Position();
  Deckung_AdvLUEdit->setText(QString::number(pos));
  // From percent to 0..255 in whole numbers: 100 gives 255, 50 gives 127 and 0 gives 0.
  if (TIELayerList* l = layers(); l && l->LayersCount() > 0) l->CurrentLayer().Transparency = pos * 255 / 100;
  repaint();
}

void TSetLayer_Form::deckung_AdvGlowButtonDropDown() { dropDown_->DropDown(); }

int TSetLayer_Form::PositionAt(int x, int sliderWidth) { return TOpacityDropDown::PositionAt(x, sliderWidth); }

void TSetLayer_Form::Timer1Timer() { dropDown_->Hide(); }

void TSetLayer_Form::FormClosing() { dropDown_->Release(); }
