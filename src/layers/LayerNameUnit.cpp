/*
 * Asks for the name, blend mode, fill and opacity of a new layer and leaves the answers in globals
 * for the caller. A blend mode goes into NewLayerOperation as soon as it is picked; the other
 * choices are gathered into NewLayerResults by the OK handler. The form is reused, so FormActivate
 * resets part of it at each showing. The colour chooser keeps a colour and a text side by side,
 * and a text that is not empty stands for "no fill".
 */
#include "layers/LayerNameUnit.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "layers/BlendModeMenu.h"
#include "layers/OpacityDropDown.h"
#include "vcl/Dialogs.h"

TNewLayerResults NewLayerResults;
TLayerName_Form* LayerName_Form = nullptr;

// ---- the colour chooser ----

TLayerColorSelector::TLayerColorSelector(QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(this);
  QAction* none = menu->addAction(QStringLiteral("leere Ebene"));
  none->setObjectName(QStringLiteral("NoFill_Item"));
  none->setToolTip(QStringLiteral("leer"));
  connect(none, &QAction::triggered, this, [this] { ChooseNoFill(); });
  menu->addSeparator();
  // The values are 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
  static const vcl::TColor palette[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF, 0x008080, 0x00FFFF,
                                        0x008000, 0x00FF00, 0x808000, 0xFFFF00, 0x800000, 0xFF0000, 0x800080, 0xFF00FF};
  for (vcl::TColor c : palette) {
    QPixmap swatch(16, 16);
    swatch.fill(vcl::ToQColor(c));
    // The colour is captured by value because the entry is triggered long after the loop variable
    // has gone.
    connect(menu->addAction(QIcon(swatch), QString()), &QAction::triggered, this, [this, c] { ChooseColor(c); });
  }
  menu->addSeparator();
  connect(menu->addAction(QStringLiteral("weitere Farben...")), &QAction::triggered, this, [this] {
    QColorDialog dlg(vcl::ToQColor(color_), this);
    // Cancel leaves both the colour and the text as they were, so "ohne" stays chosen.
    if (vcl::ShowModal(&dlg) == vcl::mrOk) ChooseColor(vcl::FromQColor(dlg.selectedColor()));
  });
  setMenu(menu);
  show_();
}

void TLayerColorSelector::SetSelectedColor(vcl::TColor c) {
  color_ = c;
  show_();
}

void TLayerColorSelector::SetText(const QString& t) {
  text_ = t;
  show_();
}

// Only the text changes; color_ keeps the last colour, and SelectedColor still returns it.
void TLayerColorSelector::ChooseNoFill() { SetText(QStringLiteral("ohne")); }

void TLayerColorSelector::ChooseColor(vcl::TColor c) {
  // The colour is set before SetText, whose redraw then shows the new swatch.
  color_ = c;
  SetText(QString());
}

// Swatch and text exclude each other: an empty text shows the colour as an icon, any other text
// hides it.
void TLayerColorSelector::show_() {
  QPixmap swatch(24, 14);
  swatch.fill(vcl::ToQColor(color_));
  setIcon(text_.isEmpty() ? QIcon(swatch) : QIcon());
  setText(text_);
  setToolButtonStyle(text_.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
}

// ---- the dialog ----

TLayerName_Form::TLayerName_Form(QWidget* owner) : TDialogForm(owner, QStringLiteral("LayerName_Form"), QString()) {
  LayerName_Form = this;
  setWindowTitle(QStringLiteral("Neue Ebene"));
  vcl::SetTag(this, 963);
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(441, 161);
  NewLayerOperation = ielNormal;

  AdvEdit1 = new vcl::TAdvEdit(this, QStringLiteral("Ebene 1"));
  AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
  AdvEdit1->SetTag(960);
  AdvEdit1->SetCaption(QStringLiteral("Ebenen Name"));
  AdvEdit1->setMaxLength(255);
  Operation_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("Normal"));
  Operation_AdvGlowButton->setObjectName(QStringLiteral("Operation_AdvGlowButton"));
  Operation_AdvGlowButton->SetTag(611);
  Operation_AdvPopupMenu = blendmenu::Build(this, QStringLiteral("Operation_AdvPopupMenu"), [this](vcl::TMenuItem* item) {
    NewLayerOperation = TIERenderOperation(blendmenu::OperationOf(item));
    Operation_AdvGlowButton->SetCaption(blendmenu::ButtonCaption(item));
  });
  Operation_AdvGlowButton->SetDropDownMenu(Operation_AdvPopupMenu);
  Label1 = new vcl::TLabel(this, QStringLiteral("Hintergrundfarbe"));
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->SetTag(961);
  Back_AdvColorSelector = new TLayerColorSelector(this);
  Back_AdvColorSelector->setObjectName(QStringLiteral("Back_AdvColorSelector"));
  Back_AdvColorSelector->SetHint(QStringLiteral("Hintergrundfarbe"));
  Deckung_AdvLUEdit = new vcl::TAdvEdit(this, QStringLiteral("100"));
  Deckung_AdvLUEdit->setObjectName(QStringLiteral("Deckung_AdvLUEdit"));
  Deckung_AdvLUEdit->SetTag(962);
  Deckung_AdvLUEdit->SetCaption(QStringLiteral("Deckung %"));
  // The validator lets an empty edit stand while typing, and setText from code bypasses it, so
  // Opacity clamps once more. The placeholder shows the 0 that an empty edit reads as.
  Deckung_AdvLUEdit->setValidator(new QIntValidator(0, 100, Deckung_AdvLUEdit));
  Deckung_AdvLUEdit->setPlaceholderText(QStringLiteral("0"));
  Deckung_AdvLUEdit->setMaximumWidth(48);
  deckung_AdvGlowButton = new vcl::TAdvGlowButton(this, QStringLiteral("-"));
  deckung_AdvGlowButton->setObjectName(QStringLiteral("deckung_AdvGlowButton"));
  LayerDeckung_AdvTrackBar = new vcl::TAdvTrackBar(this, 0, 100, 100);
  LayerDeckung_AdvTrackBar->setObjectName(QStringLiteral("LayerDeckung_AdvTrackBar"));
  Timer1 = new vcl::TTimer(this, 1500, false);
  // dropDown_ is read when the timer fires, not here. The order matters because the drop-down
  // takes the timer in its constructor and so has to be made after it.
  Timer1->OnTimer = [this] { dropDown_->Hide(); };
  dropDown_ = new TOpacityDropDown(this, LayerDeckung_AdvTrackBar, Timer1, Deckung_AdvLUEdit);
  Gray_AdvCheckBox = new vcl::TCheckBox(this, QStringLiteral("Ebene mit neutraler Farbe füllen (50% Grau)"));
  Gray_AdvCheckBox->setObjectName(QStringLiteral("Gray_AdvCheckBox"));
  Gray_AdvCheckBox->SetTag(780);
  Gray_AdvCheckBox->SetHint(QStringLiteral("Grau hat in diesen Modus keine Auswirkung"));
  Mask_AdvCheckBox = new vcl::TCheckBox(this, QStringLiteral("mit Ebenenmaske"));
  Mask_AdvCheckBox->setObjectName(QStringLiteral("Mask_AdvCheckBox"));
  Mask_AdvCheckBox->SetTag(781);
  Mask_AdvCheckBox->hide();
  MakeOkButton();
  MakeCancelButton()->SetTag(537);

  auto* nameRow = new QHBoxLayout;
  if (AdvEdit1->EditLabel()) nameRow->addWidget(AdvEdit1->EditLabel());
  nameRow->addWidget(AdvEdit1, 1);
  nameRow->addWidget(Operation_AdvGlowButton);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(Label1);
  colourRow->addWidget(Back_AdvColorSelector);
  colourRow->addStretch();
  if (Deckung_AdvLUEdit->EditLabel()) colourRow->addWidget(Deckung_AdvLUEdit->EditLabel());
  colourRow->addWidget(Deckung_AdvLUEdit);
  colourRow->addWidget(deckung_AdvGlowButton);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OK_AdvGlowButton);
  buttons->addWidget(Cancel_AdvGlowButton);
  auto* all = new QVBoxLayout(this);
  all->addLayout(nameRow);
  all->addLayout(colourRow);
  all->addWidget(Gray_AdvCheckBox);
  all->addWidget(Mask_AdvCheckBox);
  all->addStretch();
  all->addLayout(buttons);

  connect(deckung_AdvGlowButton, &QToolButton::clicked, this, [this] { dropDown_->DropDown(); });
  // The bar writes into the edit, and the edit alone is what Opacity reads.
  connect(LayerDeckung_AdvTrackBar, &QSlider::valueChanged, this,
          [this](int v) { Deckung_AdvLUEdit->setText(QString::number(v)); });
  HelpTopic = QStringLiteral("neue-ebene-erzeugen.htm");
  forms::RW_FormPos(this, QStringLiteral("LayerName"), true);
  Init();
}

TLayerName_Form::~TLayerName_Form() {
  if (LayerName_Form == this) LayerName_Form = nullptr;
}

void TLayerName_Form::FormActivate() {
  // The palette's functions are optional; without this one the button keeps its last caption.
  if (PaletteBlendCaption) Operation_AdvGlowButton->SetCaption(PaletteBlendCaption());
  // With three layers the proposal is "Ebene 3"; without a LayerCount function it is "Ebene 0".
  // Colour and opacity are not touched here and stay as the last showing left them.
  AdvEdit1->setText(QStringLiteral("Ebene ") + QString::number(LayerCount ? LayerCount() : 0));
  Gray_AdvCheckBox->setChecked(false);
  Mask_AdvCheckBox->setChecked(false);
}

// toInt gives 0 for an empty or unreadable text, and a text of 250 set from code reads as 100.
int TLayerName_Form::Opacity() const { return std::clamp(Deckung_AdvLUEdit->text().toInt(), 0, 100); }

void TLayerName_Form::OK_AdvGlowButtonClick() {
  if (BlendCaptionChosen) BlendCaptionChosen(Operation_AdvGlowButton->Caption());
  TNewLayerResults& r = NewLayerResults;
  r.Opacity = Opacity();
  r.Color = Back_AdvColorSelector->SelectedColor();
  // Color is filled even when nothing is to be filled, so a reader has to look at NoFill first.
  r.NoFill = !Back_AdvColorSelector->Text().isEmpty();
  // A box that is ticked but disabled counts as off.
  r.Grey = Gray_AdvCheckBox->isChecked() && Gray_AdvCheckBox->isEnabled();
  r.Mask = Mask_AdvCheckBox->isChecked() && Mask_AdvCheckBox->isEnabled();
  // The grey fill replaces the chosen colour; each channel is 0x80, that is 128 of 255.
  if (r.Grey) r.Color = 0x808080;
  r.Name = AdvEdit1->text().left(255);
  // The results are complete before the base class handles OK.
  TDialogForm::OK_AdvGlowButtonClick();
}

void TLayerName_Form::FormClosing() {
  dropDown_->Release();
  forms::RW_FormPos(this, QStringLiteral("LayerName"), false);
}
