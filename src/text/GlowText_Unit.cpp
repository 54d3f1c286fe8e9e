#include "text/GlowText_Unit.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>

#include "imagepack/view/TImageEnView.h"
#include "layers/BlendModeMenu.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"

using namespace glowtext;

int GlowTextCountdown = 0;

namespace {

const char* const kKindCaptions[gkCount] = {"Standard", "Ellipse ", "Cosinus", "Vertical", "Horizontal", "Arc"};
const char* const kFrameStyles[fsCount] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "InsideFrame"};
// The characters the selector appends (the control character U+0090 of the
// old list is left out: it shows nothing and draws nothing).
const char16_t kCharacters[] = {u'©', u'ª', u'™', u'•', u'”', u'<', u'>', u'£', u'$'};

const QString kTestHint = QStringLiteral("Glow-Text zum Test einfügen = Doppelklick");

// A row of the grid: a label and its control.
void row(QGridLayout* g, int r, const char* label, QWidget* w, int column = 0) {
  if (label) g->addWidget(vcl::NewLabel(w->parentWidget(), "", label), r, column);
  g->addWidget(w, r, column + 1);
}

}  // namespace

TGlowText_Form::TGlowText_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("GlowText_Form"), QStringLiteral("Glow")) {
  setWindowTitle(QStringLiteral("Glow & Shadow Text"));
  UsePreviewRule(QStringLiteral("GlowText"));
  UseCountdown(GlowTextCountdown);
  Settings().UseProgramNamedFile();
  HelpTopic = QStringLiteral("texteingabe2.htm");
  Reset_AdvGlowButton->hide();  // the dialog has no reset
  OK_AdvGlowButton->SetHint(QStringLiteral("Text übernehmen"));
  buildControls();
  addSettings();
  Init();
  // The stored kind, as if chosen from the menu.
  ChooseKind(kind_);
}

void TGlowText_Form::buildControls() {
  ImageEnVect1 = AddPreviewView(QStringLiteral("ImageEnVect1"));
  ImageEnVect1->setMinimumSize(480, 260);
  ImageEnVect1->OnDblClick = [this] { MergeIntoBackground(); };
  auto* pages = new QTabWidget(Body());
  pages->setObjectName(QStringLiteral("AdvToolBarPager1"));
  Body()->layout()->addWidget(pages);

  // ---- page "TextStyle" ----
  auto* style = new QWidget(pages);
  auto* g = new QGridLayout(style);
  Text_AdvEdit = new vcl::TAdvEdit(style, QStringLiteral("Hello World !"));
  Text_AdvEdit->setObjectName(QStringLiteral("Text_AdvEdit"));
  AdvOfficeCharacterSelector2 = new vcl::TAdvGlowMenuButton(style, QStringLiteral("©"));
  AdvOfficeCharacterSelector2->setObjectName(QStringLiteral("AdvOfficeCharacterSelector2"));
  AdvOfficeCharacterSelector2->SetHint(QStringLiteral("Sonderzeichen hinzufügen"));
  auto* chars = new QMenu(AdvOfficeCharacterSelector2);
  for (const char16_t ch : kCharacters)
    chars->addAction(QString(QChar(ch)), this, [this, ch] { Text_AdvEdit->setText(Text_AdvEdit->text() + QChar(ch)); });
  AdvOfficeCharacterSelector2->SetDropDownMenu(chars);
  AdvOfficeFontSelector1 = new vcl::TFontSelector(style);
  AdvOfficeFontSelector1->setObjectName(QStringLiteral("AdvOfficeFontSelector1"));
  AdvOfficeFontSelector1->setCurrentFont(QFont(QStringLiteral("Arial Black")));
  Fontsize_AdvSpinEdit = vcl::NewSpin(style, "Fontsize_AdvSpinEdit", 3, 2000, 80);
  Bold_AdvGlowButton = vcl::NewButton(style, "Bold_AdvGlowButton", "B");
  Italic_AdvGlowButton = vcl::NewButton(style, "Italic_AdvGlowButton", "I");
  Unterline_AdvGlowButton = vcl::NewButton(style, "Unterline_AdvGlowButton", "U");
  for (auto* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Unterline_AdvGlowButton}) b->setCheckable(true);
  Text_ColorSelector = vcl::NewColor(style, "Text_ColorSelector", vcl::RGBColor(255, 255, 0), "Textfarbe");
  Back_ColorSelector = vcl::NewColor(style, "Back_ColorSelector", vcl::RGBColor(128, 0, 0), "Text Hintergrundfarbe");
  Transparent_CheckBox = vcl::NewCheck(style, "Transparent_CheckBox", "Transparent", 0, true);
  Kurve_AdvGlowMenuButton = new vcl::TAdvGlowMenuButton(style, QStringLiteral("Standard"));
  Kurve_AdvGlowMenuButton->setObjectName(QStringLiteral("Kurve_AdvGlowMenuButton"));
  Kurve_AdvPopupMenu = new QMenu(this);
  Kurve_AdvPopupMenu->setObjectName(QStringLiteral("Kurve_AdvPopupMenu"));
  for (int k = 0; k < gkCount; ++k) {
    auto* item = new vcl::TMenuItem(Kurve_AdvPopupMenu, QString::fromLatin1(kKindCaptions[k]));
    item->ImageIndex = k;
    Kurve_AdvPopupMenu->addAction(item);
    connect(item, &QAction::triggered, this, [this, k] { ChooseKind(k); });
  }
  Kurve_AdvGlowMenuButton->SetDropDownMenu(Kurve_AdvPopupMenu);
  Forward_AdvOfficeCheckBox = vcl::NewOfficeCheck(style, "Forward_AdvOfficeCheckBox", "Forward", true);
  SinCosAngel_AdvSpinEdit = vcl::NewSpin(style, "SinCosAngel_AdvSpinEdit", -360, 360, 0);
  CharAngel_AdvSpinEdit = vcl::NewSpin(style, "CharAngel_AdvSpinEdit", 0, 360, 0);
  CharAngel_AdvSpinEdit->SetHint(QStringLiteral("Buchstabenwinkel, -1 ist auto"));
  Width_AdvSpinEdit = vcl::NewSpin(style, "Width_AdvSpinEdit", -100, 100, 0);
  TextAngel_AdvSpinEdit = vcl::NewSpin(style, "TextAngel_AdvSpinEdit", 0, 180, 0);
  TextAngel_AdvSpinEdit->setSingleStep(2);
  Verhaeltnis_AdvSpinEdit = new vcl::TAdvFloatSpinEdit(style, 0.1, 5, 1, 2);
  Verhaeltnis_AdvSpinEdit->setObjectName(QStringLiteral("Verhaeltnis_AdvSpinEdit"));
  Verhaeltnis_AdvSpinEdit->setSingleStep(0.02);
  Frame_AdvOfficeCheckBox = vcl::NewOfficeCheck(style, "Frame_AdvOfficeCheckBox", "with frame", false);
  AdvOfficePenStyleSelector1 = new vcl::TComboBox(style);
  AdvOfficePenStyleSelector1->setObjectName(QStringLiteral("AdvOfficePenStyleSelector1"));
  AdvOfficePenStyleSelector1->SetHint(QStringLiteral("Rahmenstil"));
  for (const char* s : kFrameStyles) AdvOfficePenStyleSelector1->addItem(QString::fromLatin1(s));
  FrameWidth_AdvSpinEdit = vcl::NewSpin(style, "FrameWidth_AdvSpinEdit", 1, 100, 1);
  Antialias_AdvOfficeCheckBox = vcl::NewOfficeCheck(style, "Antialias_AdvOfficeCheckBox", "Antialias", true);
  Operation_AdvGlowMenuButton = new vcl::TAdvGlowMenuButton(style, QStringLiteral("Normal"));
  Operation_AdvGlowMenuButton->setObjectName(QStringLiteral("Operation_AdvGlowMenuButton"));
  Operation_AdvPopupMenu = blendmenu::Build(this, QStringLiteral("Operation_AdvPopupMenu"),
                                            [this](vcl::TMenuItem* item) { ChooseOperation(item->ImageIndex); });
  Operation_AdvGlowMenuButton->SetDropDownMenu(Operation_AdvPopupMenu);
  Transparenz_AdvTrackBar = AddSlider(QStringLiteral("Transparenz_AdvTrackBar"), 0, 100, 100, 0, "Transparenz");
  Transparenz_Label = vcl::NewLabel(style, "Transparenz_Label", "Deckung: 100 %");

  int r = 0;
  row(g, r, "Text", Text_AdvEdit);
  g->addWidget(AdvOfficeCharacterSelector2, r++, 2);
  row(g, r, "Font", AdvOfficeFontSelector1);
  g->addWidget(Fontsize_AdvSpinEdit, r++, 2);
  auto* styles = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Bold_AdvGlowButton, Italic_AdvGlowButton, Unterline_AdvGlowButton,
                                                    Text_ColorSelector, Back_ColorSelector, Transparent_CheckBox})
    styles->addWidget(w);
  g->addLayout(styles, r++, 1, 1, 2);
  row(g, r, "Kurve", Kurve_AdvGlowMenuButton);
  g->addWidget(Forward_AdvOfficeCheckBox, r++, 2);
  row(g, r++, "Angle Ellipse/Cos", SinCosAngel_AdvSpinEdit);
  row(g, r++, "AngleChar", CharAngel_AdvSpinEdit);
  row(g, r++, "CharWidth", Width_AdvSpinEdit);
  row(g, r++, "AngleText", TextAngel_AdvSpinEdit);
  row(g, r++, "Verhältnis h*b", Verhaeltnis_AdvSpinEdit);
  row(g, r, nullptr, Frame_AdvOfficeCheckBox);
  g->addWidget(AdvOfficePenStyleSelector1, r++, 2);
  row(g, r++, "FrameWitdh", FrameWidth_AdvSpinEdit);
  row(g, r, nullptr, Antialias_AdvOfficeCheckBox);
  g->addWidget(Operation_AdvGlowMenuButton, r++, 2);
  g->addWidget(Transparenz_Label, r, 0);
  Transparenz_AdvTrackBar->setParent(style);
  g->addWidget(Transparenz_AdvTrackBar, r++, 1, 1, 2);
  pages->addTab(style, QStringLiteral("TextStyle"));

  // ---- page "Shadow/Glow" ----
  auto* glow = new QWidget(pages);
  auto* h = new QGridLayout(glow);
  SAbstand_AdvSpinEdit = vcl::NewSpin(glow, "SAbstand_AdvSpinEdit", 0, 150, 5);
  SWinkel_AdvSpinEdit = vcl::NewSpin(glow, "SWinkel_AdvSpinEdit", 0, 360, 45);
  OutRad_AdvSpinEdit = vcl::NewSpin(glow, "OutRad_AdvSpinEdit", 1, 360, 2);
  OutShadow_ColorSelector = vcl::NewColor(glow, "OutShadow_ColorSelector", 0);
  OutShadow1_AdvOfficeCheckBox = vcl::NewOfficeCheck(glow, "OutShadow1_AdvOfficeCheckBox", "äußerer Schatten", false);
  InnGlow1_AdvOfficeCheckBox = vcl::NewOfficeCheck(glow, "InnGlow1_AdvOfficeCheckBox", "Innerer Glanz", false);
  AddInnGlow1_ADVOfficeCheckBox = vcl::NewOfficeCheck(glow, "AddInnGlow1_ADVOfficeCheckBox", "zus. Innerer Glanz +180°", false);
  InleftRad_AdvSpinEdit = vcl::NewSpin(glow, "InleftRad_AdvSpinEdit", 1, 360, 3);
  InleftWinkel_AdvSpinEdit = vcl::NewSpin(glow, "InleftWinkel_AdvSpinEdit", 1, 360, 45);
  InleftAbstand_AdvSpinEdit = vcl::NewSpin(glow, "InleftAbstand_AdvSpinEdit", 0, 150, 2);
  Inleft_ColorSelector = vcl::NewColor(glow, "Inleft_ColorSelector", 0);
  InrightRad_AdvSpinEdit = vcl::NewSpin(glow, "InrightRad_AdvSpinEdit", 1, 360, 3);
  InrightWinkel_AdvSpinEdit = vcl::NewSpin(glow, "InrightWinkel_AdvSpinEdit", 1, 360, 225);
  InrightAbstand_AdvSpinEdit = vcl::NewSpin(glow, "InrightAbstand_AdvSpinEdit", 0, 150, 2);
  Inright_ColorSelector = vcl::NewColor(glow, "Inright_ColorSelector", vcl::RGBColor(255, 255, 255));
  r = 0;
  h->addWidget(OutShadow1_AdvOfficeCheckBox, r, 0);
  h->addWidget(OutShadow_ColorSelector, r++, 1);
  row(h, r++, "Schatten Abstand", SAbstand_AdvSpinEdit);
  row(h, r++, "Schatten Winkel °", SWinkel_AdvSpinEdit);
  row(h, r++, "Schatten Radius ", OutRad_AdvSpinEdit);
  h->addWidget(InnGlow1_AdvOfficeCheckBox, r, 0);
  h->addWidget(AddInnGlow1_ADVOfficeCheckBox, r++, 1);
  row(h, r, "Glanz Radius links", InleftRad_AdvSpinEdit);
  row(h, r++, "Radius rechts", InrightRad_AdvSpinEdit, 2);
  row(h, r, "Glanz Winkel °", InleftWinkel_AdvSpinEdit);
  row(h, r++, "Winkel °", InrightWinkel_AdvSpinEdit, 2);
  row(h, r, "Glanz Breite links", InleftAbstand_AdvSpinEdit);
  row(h, r++, "Breite rechts", InrightAbstand_AdvSpinEdit, 2);
  h->addWidget(Inleft_ColorSelector, r, 1);
  h->addWidget(Inright_ColorSelector, r++, 3);
  pages->addTab(glow, QStringLiteral("Shadow/Glow"));

  StatusBar1 = new vcl::TStatusBar(this, 1);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  layout()->addWidget(StatusBar1);

  // Every change waits for the countdown; the opacity is set at once.
  connect(Text_AdvEdit, &QLineEdit::textChanged, this, [this] { arm(); });
  connect(AdvOfficeFontSelector1, &QFontComboBox::currentFontChanged, this, [this] { arm(); });
  for (auto* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Unterline_AdvGlowButton})
    connect(b, &QToolButton::toggled, this, [this] { arm(); });
  for (auto* c : {Text_ColorSelector, Back_ColorSelector, OutShadow_ColorSelector, Inleft_ColorSelector,
                  Inright_ColorSelector})
    connect(c, &vcl::TColorSelector::ColorSelected, this, [this] { arm(); });
  for (vcl::TCheckBox* c : std::initializer_list<vcl::TCheckBox*>{
           Transparent_CheckBox, Forward_AdvOfficeCheckBox, Frame_AdvOfficeCheckBox, Antialias_AdvOfficeCheckBox,
           OutShadow1_AdvOfficeCheckBox, InnGlow1_AdvOfficeCheckBox, AddInnGlow1_ADVOfficeCheckBox})
    connect(c, &QCheckBox::toggled, this, [this] { arm(); });
  for (vcl::TAdvSpinEdit* s : {Fontsize_AdvSpinEdit, SinCosAngel_AdvSpinEdit, CharAngel_AdvSpinEdit, Width_AdvSpinEdit,
                               TextAngel_AdvSpinEdit, FrameWidth_AdvSpinEdit, SAbstand_AdvSpinEdit,
                               SWinkel_AdvSpinEdit, OutRad_AdvSpinEdit, InleftRad_AdvSpinEdit,
                               InleftWinkel_AdvSpinEdit, InleftAbstand_AdvSpinEdit, InrightRad_AdvSpinEdit,
                               InrightWinkel_AdvSpinEdit, InrightAbstand_AdvSpinEdit}) {
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this] { arm(); });
    // A double click sets the spin to 0, or to its minimum where that is higher.
    if (QLineEdit* e = s->findChild<QLineEdit*>()) {
      e->setProperty("spin", QVariant::fromValue(static_cast<QObject*>(s)));
      e->installEventFilter(this);
    }
  }
  connect(Verhaeltnis_AdvSpinEdit, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this] { arm(); });
  connect(SAbstand_AdvSpinEdit, qOverload<int>(&QSpinBox::valueChanged), this,
          [this](int d) { SWinkel_AdvSpinEdit->setEnabled(d > 0); });
  connect(AdvOfficePenStyleSelector1, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    if (i == fsSolid) OutRad_AdvSpinEdit->setValue(OutRad_AdvSpinEdit->minimum());
    arm();
  });
  connect(Transparenz_AdvTrackBar, &QSlider::valueChanged, this, [this] {
    TransparenzPosition = Transparenz_AdvTrackBar->Position();
    showOpacity();
    TIELayerList& layers = ImageEnVect1->LayerList();
    if (layers.LayersCount() > 1) {
      layers.CurrentLayer().Transparency = Transparenz_AdvTrackBar->Position() * 255 / 100;
      ImageEnVect1->Update();
    }
  });
}

void TGlowText_Form::addSettings() {
  using forms::TKeyType;
  AddPlaceRows("Top", "Left");
  SetPlaceDefaults(30, 30);
  Settings().Add({
      {"Height", TKeyType::Int, 700, forms::Clamped(200, 4000), forms::FormHeight(this)},
      {"Width", TKeyType::Int, 980, forms::Clamped(300, 6000), forms::FormWidth(this)},
      {"Text", TKeyType::Text, QStringLiteral("Hello World !"), {}, forms::BindText(Text_AdvEdit)},
      {"Font", TKeyType::Text, QStringLiteral("Arial Black"), {}, forms::BindFontName(AdvOfficeFontSelector1)},
      {"FontSize", TKeyType::Int, 60, forms::Clamped(3, 2000), forms::Bind(Fontsize_AdvSpinEdit)},
      {"Bold", TKeyType::Bool, false, {}, forms::BindDown(Bold_AdvGlowButton)},
      {"Italic", TKeyType::Bool, false, {}, forms::BindDown(Italic_AdvGlowButton)},
      {"Unterline", TKeyType::Bool, false, {}, forms::BindDown(Unterline_AdvGlowButton)},
      {"TextColor", TKeyType::Color, 255, {}, forms::Bind(Text_ColorSelector)},
      {"BackColor", TKeyType::Color, 128, {}, forms::Bind(Back_ColorSelector)},
      {"Transparenz", TKeyType::Int, 100, forms::Clamped(0, 100), forms::Bind(Transparenz_AdvTrackBar)},
      {"Transparent", TKeyType::Bool, true, {}, forms::Bind(Transparent_CheckBox)},
      {"Antialias", TKeyType::Bool, true, {}, forms::Bind(Antialias_AdvOfficeCheckBox)},
      {"OutShadow", TKeyType::Bool, false, {}, forms::Bind(OutShadow1_AdvOfficeCheckBox)},
      {"InnerGlow", TKeyType::Bool, true, {}, forms::Bind(InnGlow1_AdvOfficeCheckBox)},
      {"AddInnerGlow1", TKeyType::Bool, false, {}, forms::Bind(AddInnGlow1_ADVOfficeCheckBox)},
      {"Forward", TKeyType::Bool, true, {}, forms::Bind(Forward_AdvOfficeCheckBox)},
      {"Frame", TKeyType::Bool, false, {}, forms::Bind(Frame_AdvOfficeCheckBox)},
      {"FrameStyle", TKeyType::Int, 0, forms::Clamped(0, fsCount - 1), forms::Bind(AdvOfficePenStyleSelector1)},
      {"AngelChar", TKeyType::Int, 0, forms::Clamped(0, 360), forms::Bind(CharAngel_AdvSpinEdit)},
      {"AngelText", TKeyType::Int, 0, forms::Clamped(0, 180), forms::Bind(TextAngel_AdvSpinEdit)},
      {"TextWidth", TKeyType::Int, 0, forms::Clamped(-100, 100), forms::Bind(Width_AdvSpinEdit)},
      {"FrameWidth", TKeyType::Int, 1, forms::Clamped(1, 100), forms::Bind(FrameWidth_AdvSpinEdit)},
      {"SinCosAngel", TKeyType::Int, 0, forms::Clamped(-360, 360), forms::Bind(SinCosAngel_AdvSpinEdit)},
      {"Curve", TKeyType::Int, 0, forms::Clamped(0, gkCount - 1), forms::Bind(kind_)},
      {"OutRad", TKeyType::Int, 3, forms::Clamped(1, 360), forms::Bind(OutRad_AdvSpinEdit)},
      {"ShadowAngle", TKeyType::Int, 45, forms::Clamped(0, 360), forms::Bind(SWinkel_AdvSpinEdit)},
      {"ShadowWide", TKeyType::Int, 5, forms::Clamped(0, 150), forms::Bind(SAbstand_AdvSpinEdit)},
      {"OutShadowColor", TKeyType::Color, 0, {}, forms::Bind(OutShadow_ColorSelector)},
      {"InLeftRad", TKeyType::Int, 3, forms::Clamped(1, 360), forms::Bind(InleftRad_AdvSpinEdit)},
      {"InLeftAngle", TKeyType::Int, 45, forms::Clamped(1, 360), forms::Bind(InleftWinkel_AdvSpinEdit)},
      {"InLeftWide", TKeyType::Int, 2, forms::Clamped(0, 150), forms::Bind(InleftAbstand_AdvSpinEdit)},
      {"InLeftColor", TKeyType::Color, 65535, {}, forms::Bind(Inleft_ColorSelector)},
      {"InRightRad", TKeyType::Int, 3, forms::Clamped(1, 360), forms::Bind(InrightRad_AdvSpinEdit)},
      {"InRightAngle", TKeyType::Int, 225, forms::Clamped(1, 360), forms::Bind(InrightWinkel_AdvSpinEdit)},
      {"InRightWide", TKeyType::Int, 2, forms::Clamped(0, 150), forms::Bind(InrightAbstand_AdvSpinEdit)},
      {"InRightColor", TKeyType::Color, 65535, {}, forms::Bind(Inright_ColorSelector)},
  });
}

glowtext::TGlowParams TGlowText_Form::Params() const {
  TGlowParams p;
  p.Text = Text_AdvEdit->text();
  p.FontName = AdvOfficeFontSelector1->currentFont().family();
  p.FontSize = Fontsize_AdvSpinEdit->Value();
  p.Bold = Bold_AdvGlowButton->Down();
  p.Italic = Italic_AdvGlowButton->Down();
  p.Underline = Unterline_AdvGlowButton->Down();
  p.TextColor = Text_ColorSelector->SelectedColor();
  p.BackColor = Back_ColorSelector->SelectedColor();
  p.Transparent = Transparent_CheckBox->Checked();
  p.Kind = kind_;
  p.Forward = Forward_AdvOfficeCheckBox->Checked();
  p.SinCosAngle = SinCosAngel_AdvSpinEdit->Value();
  p.CharAngle = CharAngel_AdvSpinEdit->Value();
  p.CharWidth = Width_AdvSpinEdit->Value();
  p.TextAngle = TextAngel_AdvSpinEdit->Value();
  p.Ratio = Verhaeltnis_AdvSpinEdit->value();
  p.Frame = Frame_AdvOfficeCheckBox->Checked();
  p.FrameStyle = AdvOfficePenStyleSelector1->ItemIndex();
  p.FrameWidth = FrameWidth_AdvSpinEdit->Value();
  p.Antialias = Antialias_AdvOfficeCheckBox->Checked();
  p.OutShadow = OutShadow1_AdvOfficeCheckBox->Checked();
  p.ShadowDistance = SAbstand_AdvSpinEdit->Value();
  p.ShadowAngle = SWinkel_AdvSpinEdit->Value();
  p.OutRadius = OutRad_AdvSpinEdit->Value();
  p.OutShadowColor = OutShadow_ColorSelector->SelectedColor();
  p.InnerGlow = InnGlow1_AdvOfficeCheckBox->Checked();
  p.AddInnerGlow = AddInnGlow1_ADVOfficeCheckBox->Checked();
  p.Left = {InleftRad_AdvSpinEdit->Value(), InleftWinkel_AdvSpinEdit->Value(), InleftAbstand_AdvSpinEdit->Value(),
            Inleft_ColorSelector->SelectedColor()};
  p.Right = {InrightRad_AdvSpinEdit->Value(), InrightWinkel_AdvSpinEdit->Value(), InrightAbstand_AdvSpinEdit->Value(),
             Inright_ColorSelector->SelectedColor()};
  return p;
}

void TGlowText_Form::arm() {
  // Before the first build nothing waits: the first activation builds at once.
  if (built_) ArmPreview(3);
}

void TGlowText_Form::showOpacity() {
  Transparenz_Label->SetCaption(QStringLiteral("Deckung: %1 %").arg(Transparenz_AdvTrackBar->Position()));
}

void TGlowText_Form::ChooseKind(int kind) {
  kind_ = std::clamp(kind, 0, gkCount - 1);
  Kurve_AdvGlowMenuButton->SetCaption(QString::fromLatin1(kKindCaptions[kind_]));
  const bool standard = kind_ == gkStandard;
  Frame_AdvOfficeCheckBox->setEnabled(standard);
  if (!standard) Frame_AdvOfficeCheckBox->SetChecked(false);
  SinCosAngel_AdvSpinEdit->setEnabled(kind_ == gkEllipse || kind_ == gkCosinus || kind_ == gkArc);
  CharAngel_AdvSpinEdit->setEnabled(!standard);
  Width_AdvSpinEdit->setEnabled(!standard);
  TextAngel_AdvSpinEdit->setEnabled(standard);
  Forward_AdvOfficeCheckBox->setEnabled(kind_ == gkEllipse || kind_ == gkVertical || kind_ == gkHorizontal ||
                                        kind_ == gkArc);
  Verhaeltnis_AdvSpinEdit->setEnabled(!standard);
  arm();
}

void TGlowText_Form::ChooseOperation(int operation) {
  if (operation < 0) return;
  operation_ = operation;
  if (vcl::TMenuItem* item = blendmenu::Mark(Operation_AdvPopupMenu, operation))
    Operation_AdvGlowMenuButton->SetCaption(blendmenu::ButtonCaption(item));
  TIELayerList& layers = ImageEnVect1->LayerList();
  if (layers.LayersCount() > 1) {
    layers.CurrentLayer().Operation = TIERenderOperation(operation);
    ImageEnVect1->Update();
  }
}

void TGlowText_Form::FormActivate() {
  if (!FirstActivation()) return;
  SetFirstActivation(false);
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, ImageEnVect1);
  StatusBar1->SetPanelText(0, kTestHint);
  showOpacity();
  TransparenzPosition = Transparenz_AdvTrackBar->Position();
  textPos_ = QPoint(10, 15);
  GlowTextCountdown = 0;
  Build();
}

void TGlowText_Form::Build() {
  TIELayerList& layers = ImageEnVect1->LayerList();
  // The text keeps the place it was dragged to.
  if (built_ && layers.LayersCount() > 1) {
    const TIELayer& old = layers[layers.LayersCount() - 1];
    textPos_ = QPoint(old.PosX - cropOffset_.x(), old.PosY - cropOffset_.y());
  }
  const TGlowResult r = RenderGlowText(Params());
  if (r.Layer.IsEmpty()) {
    vcl::MessageDlg(r.Error.isEmpty() ? QStringLiteral("Der Text ist zu groß.") : r.Error,
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  ImageEnVect1->LockPaint();
  while (layers.LayersCount() > 1) layers.LayersRemove(layers.LayersCount() - 1);
  const QPoint at(textPos_.x() < 0 ? 2 : textPos_.x(), textPos_.y() < 0 ? 2 : textPos_.y());
  TIELayer text(r.Layer);
  text.PosX = at.x() + r.Offset.x();
  text.PosY = at.y() + r.Offset.y();
  text.Transparency = Transparenz_AdvTrackBar->Position() * 255 / 100;
  text.Operation = TIERenderOperation(operation_);
  text.ResampleFilter = rfLanczos3;
  const int index = layers.LayersAdd(text);
  layers.SetLayersCurrent(index);
  cropOffset_ = r.Offset;
  textPos_ = at;
  built_ = true;
  ImageEnVect1->UnlockPaint();
  ImageEnVect1->SetMouseInteractLayers(mlMoveLayers);
  ImageEnVect1->Update();
}

void TGlowText_Form::MergeIntoBackground() {
  TIELayerList& layers = ImageEnVect1->LayerList();
  if (layers.LayersCount() < 2) return;
  layers.LayersMergeAll();
  ImageEnVect1->Update();
  StatusBar1->SetPanelText(0, kTestHint);
}

bool TGlowText_Form::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (auto* s = qobject_cast<QSpinBox*>(watched->property("spin").value<QObject*>())) {
      s->setValue(std::max(0, s->minimum()));
      return true;
    }
  }
  return EffectDialog::eventFilter(watched, e);
}
