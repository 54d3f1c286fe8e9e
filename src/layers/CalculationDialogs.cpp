/*
 * Two dialogs blend a picture or a single channel into the current layer, with a live preview in
 * that layer. The shared base copies the layer's picture on opening, and all later results are
 * computed from copies, not from the previewed layer. Work runs in two stages: Calculate prepares
 * the inputs and the mask, then calls BlendStep, which composes result_ and shows it if the
 * preview is ticked. Changing the operation or opacity repeats just the second stage. OK leaves
 * result_ in the layer, and Cancel puts the saved copy back.
 */
#include "layers/CalculationDialogs.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "imagepack/IEColorOps.h"
#include "imagepack/TIELayer.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/BlendControls.h"
#include "layers/BlendModeMenu.h"
#include "layers/OpacityDropDown.h"
#include "mytools/MyTools.h"
#include "vcl/Numbers.h"

namespace {

// Lists made without items are filled later by fillSources or setLists.
vcl::TComboBox* list(QWidget* owner, const char* name, const QStringList& items = {}) {
  auto* c = new vcl::TComboBox(owner);
  c->setObjectName(QString::fromLatin1(name));
  if (!items.isEmpty()) {
    c->SetItems(items);
    c->setCurrentIndex(0);
  }
  return c;
}

vcl::TAdvOfficeCheckBox* check(QWidget* owner, const char* name, const QString& caption, int tag = 0) {
  auto* c = new vcl::TAdvOfficeCheckBox(owner, caption);
  c->setObjectName(QString::fromLatin1(name));
  // A tag of 0 means that none is set.
  if (tag) c->SetTag(tag);
  return c;
}

TImageEnView* maskView(QWidget* owner, const char* name) {
  auto* v = new TImageEnView(owner);
  v->setObjectName(QString::fromLatin1(name));
  v->setFixedSize(96, 72);
  return v;
}

// "Ebene:" and "Kanal:" of a target, source or mask, then its "Umkehren" (and a view beside it).
QFormLayout* layerChannelRows(QFormLayout* f, QWidget* layer, QWidget* channel, QWidget* invert,
                              QWidget* view = nullptr) {
  f->addRow(QStringLiteral("Ebene:"), layer);
  f->addRow(QStringLiteral("Kanal:"), channel);
  // With a view, the check box takes the label column and the view the field column; without one,
  // the check box spans the row.
  if (view) f->addRow(invert, view);
  else f->addRow(invert);
  return f;
}

void showIn(TImageEnView* v, const TIEBitmap& pic) {
  v->IEBitmap() = pic;
  v->Update();
  v->Fit();
}

}  // namespace

// ---- what both share ---------------------------------------------------------------

TCalcDialog::TCalcDialog(QWidget* owner, const QString& objectName, const QString& section, TCalcTarget target)
    : TDialogForm(owner, objectName, section), target_(std::move(target)) {
  // This replaces the whole set of window flags, so a button or hint not named here is not
  // requested.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The caption is provisional: markOperation replaces it at the first activation with the one
  // belonging to op_.
  const TBlendControls blend = MakeBlendControls(this, QStringLiteral("Multiplizieren"),
                                                 [this](vcl::TMenuItem* item) { Normal1Click(item); });
  Operation_AdvGlowButton = blend.Operation;
  Operation_AdvPopupMenu = blend.Menu;
  deckung_AdvGlowButton = blend.DropDown;
  Deckung_AdvLUEdit = blend.Edit;
  LayerDeckung_AdvTrackBar = blend.Slider;
  LayerDeckung_AdvTrackBar->SetDefaultPosition(100);
  // The timer has to exist before dropDown_, which receives it. The handler reads dropDown_ when
  // it fires, so the later assignment is early enough as long as the timer starts disabled.
  Timer1 = new vcl::TTimer(this, 2500, false);
  Timer1->OnTimer = [this] { dropDown_->Hide(); };
  dropDown_ = new TOpacityDropDown(this, LayerDeckung_AdvTrackBar, Timer1, Deckung_AdvLUEdit);
  // The preview follows 300 ms after the last opacity change.
  Countdown_Timer = new vcl::TTimer(this, 100, false);
  Countdown_Timer->OnTimer = [this] {
    // Starting from 3, the ticks leave 2, 1 and 0, and the third one blends. The timer is switched
    // off first, so one change of the slider gives one BlendStep.
    if (--countdown_ > 0) return;
    Countdown_Timer->SetEnabled(false);
    BlendStep();
  };
  Vorschau_AdvOfficeCheckBox = check(this, "Vorschau_AdvOfficeCheckBox", QStringLiteral("Vorschau"));
  Vorschau_AdvOfficeCheckBox->SetChecked(true);
  MakeOkButton()->SetTag(545);
  MakeCancelButton()->SetTag(537);

  // Both copies have to be taken before the first preview overwrites the layer. Without a layer
  // list saved_ stays empty, which makes currentPicture return null and turns the calculations
  // into no-ops.
  if (TIELayerList* l = layers()) {
    saved_ = l->CurrentLayer().Bitmap();
    merged_ = calc::MergedPicture(saved_, *l);
  }
  connect(Vorschau_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Vorschau_AdvOfficeCheckBoxClick(); });
  connect(LayerDeckung_AdvTrackBar, &QSlider::valueChanged, this, [this] { LayerDeckung_AdvTrackBarChange(); });
  connect(deckung_AdvGlowButton, &QToolButton::clicked, this, [this] { dropDown_->DropDown(); });
  // The edit moves the slider and leaves the rest to the slider's change handler. That handler
  // writes the text back with setText, which does not emit editingFinished, so the two do not
  // trigger each other in a loop.
  connect(Deckung_AdvLUEdit, &QLineEdit::editingFinished, this, [this] {
    bool ok = false;
    const int v = Deckung_AdvLUEdit->text().toInt(&ok);
    if (ok) LayerDeckung_AdvTrackBar->SetPosition(std::clamp(v, 0, 100));
  });
}

TCalcDialog::~TCalcDialog() = default;

// The row is returned without a parent; the caller has to add it to a layout, which then owns it.
// The edit's label is a separate widget and may be absent.
QBoxLayout* TCalcDialog::blendRow() {
  auto* row = new QHBoxLayout;
  row->addWidget(Operation_AdvGlowButton);
  row->addStretch();
  if (Deckung_AdvLUEdit->EditLabel()) row->addWidget(Deckung_AdvLUEdit->EditLabel());
  row->addWidget(Deckung_AdvLUEdit);
  row->addWidget(deckung_AdvGlowButton);
  return row;
}

// Brings menu and button in line with op_ without blending. If no item matches, the button keeps
// its caption.
void TCalcDialog::markOperation() {
  if (vcl::TMenuItem* item = blendmenu::Mark(Operation_AdvPopupMenu, op_))
    Operation_AdvGlowButton->SetCaption(blendmenu::ButtonCaption(item));
}

// The list is asked for on each call and not cached, and the result may be null, so callers have
// to check it.
TIELayerList* TCalcDialog::layers() const { return target_.Layers ? target_.Layers() : nullptr; }

// Serves as the guard of each calculation step as well as the access to the layer's bitmap. The
// layer that was current at construction has to stay current while the dialog is open, because
// saved_ was taken from it and is written back to whichever layer is current.
TIEBitmap* TCalcDialog::currentPicture() const {
  TIELayerList* l = layers();
  return l && !saved_.IsEmpty() ? &l->CurrentLayer().Bitmap() : nullptr;
}

// Preview, OK and Cancel all write to the layer through here, so the canvas is repainted after
// each write when a Repaint callback is set.
void TCalcDialog::showInLayer(const TIEBitmap& pic) {
  if (TIEBitmap* cur = currentPicture()) {
    *cur = pic;
    if (target_.Repaint) target_.Repaint();
  }
}

// The layer index travels as the item's user data. No data, a negative index or one past the end
// selects the merged picture: with 3 layers, 0 to 2 are layers and 3 gives merged_.
TIEBitmap TCalcDialog::sourceOf(const vcl::TComboBox* from) const {
  const int index = from->currentData().isValid() ? from->currentData().toInt() : -1;
  TIELayerList* l = layers();
  if (index < 0 || !l || index >= l->LayersCount()) return merged_;
  // The current layer holds the preview: its picture as it was is the saved copy.
  if (index == l->LayersCurrent()) return saved_;
  return (*l)[index].Bitmap();
}

// The constructors call this before they connect the boxes, so filling them starts no calculation.
void TCalcDialog::fillSources(vcl::TComboBox* c, const std::vector<calc::TSourceItem>& items) {
  c->clear();
  for (const calc::TSourceItem& it : items) c->addItem(it.Name, it.Layer);
  c->setCurrentIndex(0);
}

int TCalcDialog::Opacity() const { return vcl::PercentToOpacity(LayerDeckung_AdvTrackBar->Position()); }

void TCalcDialog::Normal1Click(vcl::TMenuItem* item) {
  const int op = blendmenu::OperationOf(item);
  // Separators, headers and foreign actions give -1 and leave op_ as it was.
  if (op < 0) return;
  op_ = TIERenderOperation(op);
  Operation_AdvGlowButton->SetCaption(blendmenu::ButtonCaption(item));
  // Needed after each click, since the click toggled just the clicked item and left the earlier
  // choice ticked.
  blendmenu::Mark(Operation_AdvPopupMenu, op);
  BlendStep();
}

void TCalcDialog::LayerDeckung_AdvTrackBarChange() {
  Deckung_AdvLUEdit->setText(QString::number(LayerDeckung_AdvTrackBar->Position()));
  // Each movement sets the count back to 3, so a continuous drag postpones the blend until the
  // slider rests.
  countdown_ = 3;
  Countdown_Timer->SetEnabled(true);
}

// Swapping the two pictures is enough, because BlendStep keeps result_ current even while the
// preview is off.
void TCalcDialog::Vorschau_AdvOfficeCheckBoxClick() { showInLayer(Vorschau_AdvOfficeCheckBox->Checked() ? result_ : saved_); }

void TCalcDialog::OK_AdvGlowButtonClick() {
  // With the preview ticked the layer already holds result_; otherwise it still shows the saved
  // picture and gets the result now.
  if (!Vorschau_AdvOfficeCheckBox->Checked()) showInLayer(result_);
  TDialogForm::OK_AdvGlowButtonClick();
}

void TCalcDialog::Cancel_AdvGlowButtonClick() {
  // The picture is restored before the base class handles the button, whether or not a preview was
  // shown.
  showInLayer(saved_);
  TDialogForm::Cancel_AdvGlowButtonClick();
}

void TCalcDialog::FormClosing() {
  dropDown_->Release();
  // A countdown still running would call BlendStep after closing and could write a preview over
  // the picture that Cancel has just restored.
  Countdown_Timer->SetEnabled(false);
}

// ---- image calculation ---------------------------------------------------------------

TBildBerechnung_Form::TBildBerechnung_Form(QWidget* owner, TCalcTarget target)
    : TCalcDialog(owner, QStringLiteral("BildBerechnung_Form"), QStringLiteral("BildBerechnung"), std::move(target)) {
  setWindowTitle(QStringLiteral("BildBerechnungen"));
  Label2 = new vcl::TLabel(this, QStringLiteral("Ziel:  ") + QFileInfo(target_.FileName).fileName() +
                                     QStringLiteral(" (RGB)"));
  Label2->setObjectName(QStringLiteral("Label2"));
  Ebene_AdvComboBox = list(this, "Ebene_AdvComboBox");
  Kanal_AdvComboBox = list(this, "Kanal_AdvComboBox", calc::SourceChannelNames());
  Umkehren_AdvOfficeCheckBox = check(this, "Umkehren_AdvOfficeCheckBox", QStringLiteral("Umkehren"), 815);
  Mask_AdvOfficeCheckBox = check(this, "Mask_AdvOfficeCheckBox", QStringLiteral("Maske"));
  Mask_GroupBox = new vcl::TGroupBox(this, QStringLiteral("Maske"));
  Mask_GroupBox->setObjectName(QStringLiteral("Mask_GroupBox"));
  // The mask controls stay disabled until Mask_AdvOfficeCheckBoxClick enables them; in the channel
  // dialog they are hidden instead.
  Mask_GroupBox->setEnabled(false);
  MaskEbene_AdvComboBox = list(Mask_GroupBox, "MaskEbene_AdvComboBox");
  Mask_AdvComboBox = list(Mask_GroupBox, "Mask_AdvComboBox", calc::MaskChannelNames());
  UmkMask_AdvOfficeCheckBox = check(Mask_GroupBox, "UmkMask_AdvOfficeCheckBox", QStringLiteral("Umkehren"), 815);
  Mask_Imageen = maskView(Mask_GroupBox, "Mask_Imageen");
  Vorschau_AdvOfficeCheckBox->SetCaption(QStringLiteral("Vorschau im Originalbild"));
  OK_AdvGlowButton->SetCaption(QStringLiteral("Anwenden"));

  auto* source = new QFormLayout;
  source->addRow(Label2);
  layerChannelRows(source, Ebene_AdvComboBox, Kanal_AdvComboBox, Umkehren_AdvOfficeCheckBox);
  layerChannelRows(new QFormLayout(Mask_GroupBox), MaskEbene_AdvComboBox, Mask_AdvComboBox, UmkMask_AdvOfficeCheckBox,
                   Mask_Imageen);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Vorschau_AdvOfficeCheckBox);
  buttons->addStretch();
  buttons->addWidget(OK_AdvGlowButton);
  buttons->addWidget(Cancel_AdvGlowButton);
  auto* all = new QVBoxLayout(this);
  all->addLayout(source);
  all->addWidget(Mask_AdvOfficeCheckBox);
  all->addWidget(Mask_GroupBox);
  all->addLayout(blendRow());
  all->addLayout(buttons);

  // Filling has to come before the connections below, or each box would start Calculate while the
  // dialog is still being built.
  if (TIELayerList* l = layers()) {
    const std::vector<calc::TSourceItem> items = calc::SourceItems(*l, true);
    fillSources(Ebene_AdvComboBox, items);
    fillSources(MaskEbene_AdvComboBox, items);
  }
  for (vcl::TComboBox* c : {Ebene_AdvComboBox, Kanal_AdvComboBox, MaskEbene_AdvComboBox, Mask_AdvComboBox})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { Calculate(); });
  // The mask check box is connected separately, because it also has to enable the group before
  // calculating.
  for (vcl::TAdvOfficeCheckBox* c : {Umkehren_AdvOfficeCheckBox, UmkMask_AdvOfficeCheckBox})
    connect(c, &QCheckBox::clicked, this, [this] { Calculate(); });
  connect(Mask_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Mask_AdvOfficeCheckBoxClick(); });

  HelpTopic = QStringLiteral("bildberechnungen.htm");
  Settings().Add({
      {"Form_Top", forms::TKeyType::Int, 80, {}, forms::FormTop(this)},
      {"Form_Left", forms::TKeyType::Int, 250, {}, forms::FormLeft(this)},
  });
  Init();
}

// Calculating on each activation picks up changes made to other layers in the meantime, as
// sourceOf reads those directly. saved_ and merged_ remain as they were at construction.
void TBildBerechnung_Form::FormActivate() {
  if (FirstActivation()) {
    SetFirstActivation(false);
    Kanal_AdvComboBox->SetHint(QStringLiteral("Kanäle werden nur mit Kanälen des entsprechenden Farbraums verrechnet\n"
                                              "RGB mit R.B, CMYK mit C..K, Lab mit L.b"));
    markOperation();
  }
  Calculate();
}

// The first stage prepares source_ and mask_ and ends in BlendStep. With the preview off, the
// layer is first set back to the saved picture.
void TBildBerechnung_Form::Calculate() {
  if (!currentPicture()) return;
  mytools::TBusyCursor busy;
  if (!Vorschau_AdvOfficeCheckBox->Checked()) showInLayer(saved_);
  // The list position is cast straight to the enum, so the order of SourceChannelNames has to
  // match TSourceChannel; the same goes for the mask's names and TMaskChannel.
  source_ = calc::ChannelPicture(sourceOf(Ebene_AdvComboBox), calc::TSourceChannel(Kanal_AdvComboBox->ItemIndex()));
  if (Umkehren_AdvOfficeCheckBox->Checked()) IENegative(source_);
  // An empty mask_ means "no mask" to BlendStep. Without this reset, the previous mask would still
  // apply after the check box is unticked.
  mask_ = TIEBitmap();
  if (Mask_AdvOfficeCheckBox->Checked()) {
    mask_ = calc::MaskPicture(sourceOf(MaskEbene_AdvComboBox), calc::TMaskChannel(Mask_AdvComboBox->ItemIndex()));
    if (UmkMask_AdvOfficeCheckBox->Checked()) IENegative(mask_);
    showIn(Mask_Imageen, mask_);
  }
  BlendStep();
}

void TBildBerechnung_Form::BlendStep() {
  if (!currentPicture()) return;
  // The base is the saved copy and not the layer, so repeated blends do not add up: going from 100
  // to 50 and back to 100 gives the first result again.
  result_ = calc::Compose(saved_, source_, op_, Opacity(), mask_.IsEmpty() ? nullptr : &mask_);
  if (Vorschau_AdvOfficeCheckBox->Checked()) showInLayer(result_);
}

// AlphaOn is optional and is called on ticking as well as unticking. Calculate follows in both
// cases, since unticking has to drop the mask from the result.
void TBildBerechnung_Form::Mask_AdvOfficeCheckBoxClick() {
  if (target_.AlphaOn) target_.AlphaOn();
  Mask_GroupBox->setEnabled(Mask_AdvOfficeCheckBox->Checked());
  Calculate();
}

// ---- channel calculation ---------------------------------------------------------------

TKanalBerechnung_Form::TKanalBerechnung_Form(QWidget* owner, TCalcTarget target)
    : TCalcDialog(owner, QStringLiteral("KanalBerechnung_Form"), QString(), std::move(target)) {
  setWindowTitle(QStringLiteral("KanalBerechnungen"));
  // Width is capped at 605, while the height is later fixed to kHeight or, with the mask group
  // shown, to kMaskHeight.
  setMaximumSize(605, kMaskHeight);
  Label3 = new vcl::TLabel(this, QStringLiteral("Ziel:  ") + QFileInfo(target_.FileName).fileName());
  Label3->setObjectName(QStringLiteral("Label3"));
  ZielEbene_AdvComboBox = list(this, "ZielEbene_AdvComboBox");
  // The channel boxes start empty because their names depend on the colour model; setLists fills
  // them.
  ZielKanal_AdvComboBox = list(this, "ZielKanal_AdvComboBox");
  ZielUmkehren_AdvOfficeCheckBox = check(this, "ZielUmkehren_AdvOfficeCheckBox", QStringLiteral("Umkehren"), 815);
  QuellEbene_AdvComboBox = list(this, "QuellEbene_AdvComboBox");
  QuellKanal_AdvComboBox = list(this, "QuellKanal_AdvComboBox");
  QuelleUmkehren_AdvOfficeCheckBox =
      check(this, "QuelleUmkehren_AdvOfficeCheckBox", QStringLiteral("Umkehren"), 815);
  Mask_AdvOfficeCheckBox = check(this, "Mask_AdvOfficeCheckBox", QStringLiteral("Maske"));
  Mask_GroupBox = new vcl::TGroupBox(this, QStringLiteral("Maske"));
  Mask_GroupBox->setObjectName(QStringLiteral("Mask_GroupBox"));
  Mask_GroupBox->hide();
  MaskEbene_AdvComboBox = list(Mask_GroupBox, "MaskEbene_AdvComboBox");
  Mask_AdvComboBox = list(Mask_GroupBox, "Mask_AdvComboBox");
  UmkMask_AdvOfficeCheckBox = check(Mask_GroupBox, "UmkMask_AdvOfficeCheckBox", QStringLiteral("Umkehren"), 815);
  Mask_ImageEn = maskView(Mask_GroupBox, "Mask_ImageEn");
  Modus_AdvComboBox = list(this, "Modus_AdvComboBox", {"RGB", "Lab", "CMYK"});
  new_imageen = maskView(this, "new_imageen");
  new_imageen->setFixedSize(160, 120);

  auto* targetBox = new vcl::TGroupBox(this, QStringLiteral(" Ziel: "));
  auto* t = new QFormLayout(targetBox);
  t->addRow(Label3);
  layerChannelRows(t, ZielEbene_AdvComboBox, ZielKanal_AdvComboBox, ZielUmkehren_AdvOfficeCheckBox);
  auto* sourceBox = new vcl::TGroupBox(this, QStringLiteral(" Quelle: "));
  layerChannelRows(new QFormLayout(sourceBox), QuellEbene_AdvComboBox, QuellKanal_AdvComboBox,
                   QuelleUmkehren_AdvOfficeCheckBox);
  layerChannelRows(new QFormLayout(Mask_GroupBox), MaskEbene_AdvComboBox, Mask_AdvComboBox, UmkMask_AdvOfficeCheckBox,
                   Mask_ImageEn);
  auto* blendBox = new vcl::TGroupBox(this, QStringLiteral(" Fuellmethode: "));
  auto* b = new QVBoxLayout(blendBox);
  auto* model = new QFormLayout;
  model->addRow(QStringLiteral("Modus:"), Modus_AdvComboBox);
  b->addLayout(model);
  b->addLayout(blendRow());
  auto* left = new QVBoxLayout;
  left->addWidget(targetBox);
  left->addWidget(sourceBox);
  left->addWidget(Mask_AdvOfficeCheckBox);
  left->addWidget(Mask_GroupBox);
  auto* right = new QVBoxLayout;
  right->addWidget(blendBox);
  right->addWidget(new_imageen);
  right->addWidget(Vorschau_AdvOfficeCheckBox);
  right->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OK_AdvGlowButton);
  buttons->addWidget(Cancel_AdvGlowButton);
  right->addLayout(buttons);
  auto* all = new QHBoxLayout(this);
  all->addLayout(left);
  all->addLayout(right);

  // Channel and layer lists are both filled before the connections below, so that the first
  // calculation waits for FormActivate.
  setLists(calc::ChannelLists(calc::TCalcModel::RGB, true));
  if (TIELayerList* l = layers()) {
    fillSources(ZielEbene_AdvComboBox, calc::SourceItems(*l, true));
    const std::vector<calc::TSourceItem> sources = calc::SourceItems(*l, false);
    fillSources(QuellEbene_AdvComboBox, sources);
    fillSources(MaskEbene_AdvComboBox, sources);
  }
  for (vcl::TComboBox* c : {ZielEbene_AdvComboBox, ZielKanal_AdvComboBox, QuellEbene_AdvComboBox,
                            QuellKanal_AdvComboBox, MaskEbene_AdvComboBox, Mask_AdvComboBox})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { Calculate(); });
  for (vcl::TAdvOfficeCheckBox* c :
       {ZielUmkehren_AdvOfficeCheckBox, QuelleUmkehren_AdvOfficeCheckBox, UmkMask_AdvOfficeCheckBox})
    connect(c, &QCheckBox::clicked, this, [this] { Calculate(); });
  connect(Mask_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { Mask_AdvOfficeCheckBoxClick(); });
  // The model box has its own handler, since the channel lists have to be replaced before anything
  // is calculated.
  connect(Modus_AdvComboBox, &QComboBox::currentIndexChanged, this, [this] { Modus_AdvComboBoxChange(); });

  HelpTopic = QStringLiteral("kanalberechnungen.htm");
  resize(605, kHeight);
  setFixedHeight(kHeight);
  // The window position goes through this call, with a counterpart in FormClosing that passes
  // false; both have to use the same name.
  forms::RW_FormPos(this, QStringLiteral("Kanalberechnung"), true);
}

void TKanalBerechnung_Form::setLists(const calc::TChannelLists& lists) {
  // Filled quietly: the caller recalculates once.
  for (auto [box, items] : {std::pair{ZielKanal_AdvComboBox, lists.Target}, std::pair{QuellKanal_AdvComboBox, lists.Source},
                            std::pair{Mask_AdvComboBox, lists.Mask}}) {
    // Without the blocker, Calculate could run between two boxes, with the target channel already
    // from the new model and the source channel still from the old one. It lasts for one pass of
    // the loop.
    const QSignalBlocker quiet(box);
    box->SetItems(items);
    box->setCurrentIndex(0);
  }
}

// The first activation also sets up the operation, the height and the extra channel; later ones
// just recalculate.
void TKanalBerechnung_Form::FormActivate() {
  if (FirstActivation()) {
    SetFirstActivation(false);
    markOperation();
    setFixedHeight(Mask_AdvOfficeCheckBox->Checked() ? kMaskHeight : kHeight);
    Calculate();
    // The palette's channel view adds its channel as a source and target item.
    if (target_.ChannelView) {
      auto [text, picture] = target_.ChannelView();
      // The first character of the text is dropped, so at least two are needed to leave a name:
      // "#Rot" would give "Rot". At most 100 characters are kept, and pictures up to 3 pixels wide
      // are ignored.
      if (picture.Width() > 3 && text.size() > 1) {
        extraName_ = text.mid(1, 100);
        extraPicture_ = picture;
        for (vcl::TComboBox* c : {QuellKanal_AdvComboBox, ZielKanal_AdvComboBox}) {
          const QSignalBlocker quiet(c);
          // The item has to go to the end of the list, because extraSourceChosen recognises it by
          // being last.
          c->addItem(extraName_);
        }
      }
    }
    // The calculation has already run above, and appending the item did not change the selected
    // channels.
    return;
  }
  Calculate();
}

// Position and text are both compared. The regular list may contain the same name further up, and
// that entry has to read the chosen layer and not extraPicture_.
bool TKanalBerechnung_Form::extraSourceChosen() const {
  return !extraName_.isEmpty() && QuellKanal_AdvComboBox->currentIndex() == QuellKanal_AdvComboBox->count() - 1 &&
         QuellKanal_AdvComboBox->currentText() == extraName_;
}

void TKanalBerechnung_Form::Modus_AdvComboBoxChange() {
  // The extra channel item lives only until the model changes.
  extraName_.clear();
  setLists(calc::ChannelLists(Model()));
  if (Model() == calc::TCalcModel::Lab) {
    const QSignalBlocker quiet(ZielKanal_AdvComboBox);
    ZielKanal_AdvComboBox->setCurrentIndex(1);  // "L"
  }
  // The one recalculation for the model change, after lists and selection have been set with
  // signals blocked.
  Calculate();
}

// The height is changed before the group is shown or hidden; both follow the check box, as does
// the mask in Calculate.
void TKanalBerechnung_Form::Mask_AdvOfficeCheckBoxClick() {
  setFixedHeight(Mask_AdvOfficeCheckBox->Checked() ? kMaskHeight : kHeight);
  if (target_.AlphaOn) target_.AlphaOn();
  Mask_GroupBox->setVisible(Mask_AdvOfficeCheckBox->Checked());
  Calculate();
}

// Prepares three single-channel inputs: base_ from the target, source_, and the optional mask_.
// Each is inverted, if asked, after extraction, so the layers themselves are not altered.
void TKanalBerechnung_Form::Calculate() {
  if (!currentPicture()) return;
  mytools::TBusyCursor busy;
  if (!Vorschau_AdvOfficeCheckBox->Checked()) showInLayer(saved_);
  showIn(new_imageen, saved_);
  // The target's full picture is kept beside its extracted channel, because BlendStep needs it to
  // put the blended channel back.
  unprocessed_ = sourceOf(ZielEbene_AdvComboBox);
  // Channels are chosen by their text and not by position, since the lists differ between the
  // colour models.
  base_ = calc::ModelChannel(unprocessed_, ZielKanal_AdvComboBox->currentText());
  if (ZielUmkehren_AdvOfficeCheckBox->Checked()) IENegative(base_);
  source_ = calc::ModelChannel(extraSourceChosen() ? extraPicture_ : sourceOf(QuellEbene_AdvComboBox),
                               QuellKanal_AdvComboBox->currentText());
  if (QuelleUmkehren_AdvOfficeCheckBox->Checked()) IENegative(source_);
  // Cleared on each run so that an unticked mask does not linger from the previous one.
  mask_ = TIEBitmap();
  if (Mask_AdvOfficeCheckBox->Checked()) {
    mask_ = calc::ModelChannel(sourceOf(MaskEbene_AdvComboBox), Mask_AdvComboBox->currentText());
    if (UmkMask_AdvOfficeCheckBox->Checked()) IENegative(mask_);
    showIn(Mask_ImageEn, mask_);
  }
  BlendStep();
}

// Blends the channel alone, then WriteBack combines it with the unprocessed target picture for the
// chosen model and channel. Since base_ and unprocessed_ stay unchanged, a new opacity or
// operation can run this step by itself. The small view shows the result even when the preview in
// the layer is off.
void TKanalBerechnung_Form::BlendStep() {
  if (!currentPicture()) return;
  const TIEBitmap drawn = calc::Compose(base_, source_, op_, Opacity(), mask_.IsEmpty() ? nullptr : &mask_);
  result_ = calc::WriteBack(unprocessed_, drawn, Model(), ZielKanal_AdvComboBox->currentText());
  showIn(new_imageen, result_);
  if (Vorschau_AdvOfficeCheckBox->Checked()) showInLayer(result_);
}

// The base class goes first and stops the countdown; the window position is handed over after
// that.
void TKanalBerechnung_Form::FormClosing() {
  TCalcDialog::FormClosing();
  forms::RW_FormPos(this, QStringLiteral("Kanalberechnung"), false);
}
