/*
 * Lets the user design a text stamp and see it on a copy of the picture scaled to 1000 pixels in
 * width. SetPicture comes first; the first activation then makes the snapshot. Most control
 * changes start a countdown, whose end works out the shadow offset and calls Render, while fonts,
 * colours, styles and blend modes call Render directly. Stamp turns the controls into a stamp
 * description for a given scale, and StampPicture puts such a description into a picture. The
 * static Stamp values are shared by all instances and outlast the dialog.
 */
#include "browser/TNcopyright_Unit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>

#include "imagepack/IEResample.h"
#include "imagepack/TImageEnProc.h"
#include "imagepack/view/TImageEnView.h"
#include "layers/BlendModeMenu.h"
#include "vcl/Numbers.h"
#include "vcl/Timers.h"

// Picture width divided by 1000, set on activation: the factor from the preview's font size to the
// picture's.
long double TTNcopyright_Form::StampScale = 1;
// A combination of the fsBold, fsItalic and fsUnderline bits, written by StyleClick and read by
// Stamp.
int TTNcopyright_Form::StampFontStyle = 0;
// The ImageIndex of the chosen blend menu item, cast to TIERenderOperation in Render.
int TTNcopyright_Form::StampBlendOp = 0;
// Index into the items of Position_RadioGroup; 4 is "Center". Render copies it from the group.
int TTNcopyright_Form::StampPosition = 4;
// Timer ticks left until the preview is redrawn.
int TTNcopyright_Form::StampCountdown = 0;

namespace {

// The characters the picker appends; 0x90 is a code of its own.
const char16_t kSpecialCharacters[] = {u'©', u'®', u'ª', u'™', u'•', u'”', u'<', u'>',
                                       u'«', u'»', u'£', u'$', u'ø', u'Ø', char16_t(0x90)};

vcl::TAdvGlowButton* toggle(QWidget* parent, const char* name, const char* caption) {
  auto* b = vcl::Named(new vcl::TAdvGlowButton(parent, QString::fromLatin1(caption)), name);
  b->setCheckable(true);
  return b;
}

}  // namespace

// The controls come first, then the layout, the connections and the settings table, whose bindings
// point at the controls; Init() follows once the table is filled. Setting values can fire the
// connections made before, which is why the timer is stopped at the end.
TTNcopyright_Form::TTNcopyright_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("Copyright_Form"), QStringLiteral("TNCopyright")) {
  setWindowTitle(QStringLiteral("Copyright_Form"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setMinimumSize(752, 500);

  ImageEnVect1 = vcl::Named(new TImageEnView(this), "ImageEnVect1");
  ImageEnVect1->setMinimumSize(420, 320);
  CopyrightEdit = vcl::Named(new vcl::TEdit(this, QStringLiteral("©")), "CopyrightEdit");
  AdvOfficeCharacterSelector2 = vcl::Named(new vcl::TComboBox(this), "AdvOfficeCharacterSelector2");
  QStringList chars;
  for (char16_t c : kSpecialCharacters) chars << QString(QChar(c));
  AdvOfficeCharacterSelector2->SetItems(chars);
  // Nothing is preselected: the box is a picker for characters and holds no setting.
  AdvOfficeCharacterSelector2->SetItemIndex(-1);
  AdvFontSelector = vcl::Named(new vcl::TFontSelector(this), "AdvFontSelector");
  FontSize_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(this, 8, 150, 100), "FontSize_AdvSpinEdit");
  FontSize_AdvSpinEdit->setSingleStep(2);
  Bold_AdvGlowButton = toggle(this, "Bold_AdvGlowButton", "B");
  Italic_AdvGlowButton = toggle(this, "Italic_AdvGlowButton", "I");
  Underline_AdvGlowButton = toggle(this, "Underline_AdvGlowButton", "U");
  TextColor_advcolorSelector = vcl::Named(new vcl::TColorSelector(this, 8421504), "TextColor_advcolorSelector");
  Transparenz_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(this, 1, 100, 30), "Transparenz_AdvTrackBar");
  Transparenz_AdvTrackBar->setToolTip(QStringLiteral("Deckung"));
  Transparenz_Label = new vcl::TLabel(this);
  A3D_AdvOfficeCheckBox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("3D Text")), "A3D_AdvOfficeCheckBox");
  softshadow_AdvOfficeCheckBox =
      vcl::Named(new vcl::TCheckBox(this, QStringLiteral("mit Schatten")), "softshadow_AdvOfficeCheckBox");
  softshadow_AdvOfficeCheckBox->setChecked(true);
  Shadowcolor_AdvColorSelector = vcl::Named(new vcl::TColorSelector(this, 16777215), "Shadowcolor_AdvColorSelector");
  Shadowcolor_AdvColorSelector->setToolTip(QStringLiteral("Schatten Farbe"));
  Radius_AdvSpinEdit = vcl::Named(new vcl::TAdvFloatSpinEdit(this, 0.5, 50, 6), "Radius_AdvSpinEdit");
  Radius_AdvSpinEdit->setSingleStep(0.5);
  Offs_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(this, 0, 100, 0), "Offs_AdvSpinEdit");
  Slider_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(this, 0, 360, 0), "Slider_AdvTrackBar");
  Slider_Label = new vcl::TLabel(this);
  // The inner glow is hidden and off: the stamp passes it on as it stands.
  InnerGlow_AdvOfficeCheckBox = vcl::Named(new vcl::TCheckBox(this, QStringLiteral("Glanz innen")), "InnerGlow_AdvOfficeCheckBox");
  Glow_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(this, 1, 50, 2), "Glow_AdvSpinEdit");
  Glow_AdvOfficeColorSelector = vcl::Named(new vcl::TColorSelector(this, vcl::RGBColor(255, 255, 0)), "Glow_AdvOfficeColorSelector");
  for (QWidget* w : std::initializer_list<QWidget*>{InnerGlow_AdvOfficeCheckBox, Glow_AdvSpinEdit, Glow_AdvOfficeColorSelector})
    w->hide();
  Position_RadioGroup = vcl::Named(new vcl::TRadioGroup(this, QStringLiteral(" Position")), "Position_RadioGroup");
  // The index is 3 x column + row, so "TopRight" is 6 and "DownRight" is 8. Stamp casts it to
  // TTextPosition and the "Position" setting stores it, so a new order here would move existing
  // stamps.
  Position_RadioGroup->SetItems({"TopLeft", "CenterLeft", "DownLeft", "TopCenter", "Center", "DownCenter", "TopRight",
                                 "CenterRight", "DownRight"});
  Position_RadioGroup->SetColumns(3);
  Position_RadioGroup->SetItemIndex(4);
  Operation_AdvGlowButton = vcl::Named(new vcl::TAdvGlowButton(this, QStringLiteral("Normal")), "Operation_AdvGlowButton");
  Operation_AdvGlowButton->SetTag(611);
  Operation_AdvPopupMenu = blendmenu::Build(this, QStringLiteral("Operation_AdvPopupMenu"),
                                            [this](vcl::TMenuItem* item) { Normal1Click(item); });
  Operation_AdvGlowButton->SetDropDownMenu(Operation_AdvPopupMenu);
  // Created switched off, with 200 ms a tick; StartCountdown switches it on.
  Timer1 = new vcl::TTimer(this, 200, false);
  Timer1->OnTimer = [this] { Timer1Timer(); };

  auto* controls = new QGridLayout;
  int r = 0;
  // Fills one grid row and moves r on to the next. A null label leaves column 0 empty; the missing
  // widgets b and c leave theirs empty.
  auto row = [&](const char* label, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
    if (label) controls->addWidget(new vcl::TLabel(this, QString::fromUtf8(label)), r, 0);
    controls->addWidget(a, r, 1);
    if (b) controls->addWidget(b, r, 2);
    if (c) controls->addWidget(c, r, 3);
    ++r;
  };
  row("Text", CopyrightEdit, AdvOfficeCharacterSelector2);
  row("Font", AdvFontSelector, FontSize_AdvSpinEdit);
  auto* styles = new QWidget(this);
  auto* styleRow = new QHBoxLayout(styles);
  styleRow->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : {static_cast<QWidget*>(Bold_AdvGlowButton), static_cast<QWidget*>(Italic_AdvGlowButton),
                     static_cast<QWidget*>(Underline_AdvGlowButton), static_cast<QWidget*>(TextColor_advcolorSelector)})
    styleRow->addWidget(w);
  row(nullptr, styles, A3D_AdvOfficeCheckBox);
  row(nullptr, Transparenz_Label, Transparenz_AdvTrackBar);
  row(nullptr, softshadow_AdvOfficeCheckBox, Shadowcolor_AdvColorSelector);
  row("Radius", Radius_AdvSpinEdit);
  row("Abstand", Offs_AdvSpinEdit);
  row(nullptr, Slider_Label, Slider_AdvTrackBar);
  row(nullptr, Operation_AdvGlowButton);
  controls->addWidget(Position_RadioGroup, r++, 0, 1, 4);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(MakeOkButton());
  buttons->addWidget(MakeCancelButton());
  OK_AdvGlowButton->SetTag(545);
  Cancel_AdvGlowButton->SetTag(537);
  auto* right = new QVBoxLayout;
  right->addLayout(controls);
  right->addStretch(1);
  right->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(ImageEnVect1, 1);
  layout->addLayout(right);

  // Typing waits for the last key; values wait three ticks, a position one.
  connect(CopyrightEdit, &QLineEdit::textEdited, this, [this] { StartCountdown(3); });
  // setText does not emit textEdited, so the countdown has to be started here as well.
  connect(AdvOfficeCharacterSelector2, &QComboBox::activated, this, [this](int i) {
    CopyrightEdit->setText(CopyrightEdit->text() + AdvOfficeCharacterSelector2->itemText(i));
    StartCountdown(3);
  });
  // The casts give the list one element type, since the two controls are of different pointer
  // types to the compiler.
  for (QSpinBox* s : {static_cast<QSpinBox*>(FontSize_AdvSpinEdit), static_cast<QSpinBox*>(Offs_AdvSpinEdit)})
    connect(s, &QSpinBox::valueChanged, this, [this] { StartCountdown(3); });
  connect(Radius_AdvSpinEdit, &QDoubleSpinBox::valueChanged, this, [this] { StartCountdown(3); });
  connect(Transparenz_AdvTrackBar, &QSlider::valueChanged, this, [this](int v) {
    Transparenz_Label->setText(QStringLiteral("Deckung %1%").arg(v));
    StartCountdown(3);
  });
  connect(Slider_AdvTrackBar, &QSlider::valueChanged, this, [this](int v) {
    Slider_Label->setText(QStringLiteral("Winkel %1°").arg(v));
    StartCountdown(3);
  });
  connect(Position_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { StartCountdown(1); });
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{Bold_AdvGlowButton, Italic_AdvGlowButton,
                                                                   Underline_AdvGlowButton, A3D_AdvOfficeCheckBox,
                                                                   softshadow_AdvOfficeCheckBox})
    connect(b, &QAbstractButton::clicked, this, [this] { StyleClick(); });
  // Fonts and colours are drawn at once, with the shadow offset of the last timer run, as they do
  // not change it.
  connect(AdvFontSelector, &QFontComboBox::currentFontChanged, this, [this] { Render(); });
  for (vcl::TColorSelector* c : {TextColor_advcolorSelector, Shadowcolor_AdvColorSelector})
    connect(c, &vcl::TColorSelector::ColorSelected, this, [this] { Render(); });

  using forms::TKeyType;
  // Each row holds a key, its type, the default, a limit and the binding to a control. The limits
  // repeat the ranges given to the controls above, and 752 and 500 repeat the minimum window size,
  // so both places have to change together.
  Settings().Add({
      {"Form_Top", TKeyType::Int, 50, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 100, {}, forms::FormLeft(this)},
      {"Form_Width", TKeyType::Int, 800, forms::AtLeast(752), forms::FormWidth(this)},
      {"Form_Height", TKeyType::Int, 600, forms::AtLeast(500), forms::FormHeight(this)},
      {"Font", TKeyType::Text, QStringLiteral("Arial"), {},
       forms::TBinding{[this] { return QVariant(AdvFontSelector->Caption()); },
                       [this](const QVariant& v) { AdvFontSelector->SetCaption(v.toString()); }}},
      {"Fontsize", TKeyType::Int, 100, forms::Clamped(8, 150), forms::Bind(FontSize_AdvSpinEdit)},
      {"Bold", TKeyType::Bool, false, {}, forms::Bind(Bold_AdvGlowButton)},
      {"Italic", TKeyType::Bool, false, {}, forms::Bind(Italic_AdvGlowButton)},
      {"Underline", TKeyType::Bool, false, {}, forms::Bind(Underline_AdvGlowButton)},
      {"TextColor", TKeyType::Color, 8421504, {}, forms::Bind(TextColor_advcolorSelector)},
      {"Transparent", TKeyType::Int, 30, forms::Clamped(1, 100), forms::Bind(Transparenz_AdvTrackBar)},
      {"3D", TKeyType::Bool, false, {}, forms::Bind(A3D_AdvOfficeCheckBox)},
      {"SoftShadow", TKeyType::Bool, true, {}, forms::Bind(softshadow_AdvOfficeCheckBox)},
      {"ShadowColor", TKeyType::Color, 16777215, {}, forms::Bind(Shadowcolor_AdvColorSelector)},
      // The radius is kept as a decimal text.
      {"Radius", TKeyType::Text, QStringLiteral("6"), {},
       forms::TBinding{[this] { return QVariant(QString::number(Radius_AdvSpinEdit->value())); },
                       [this](const QVariant& v) {
                         // Text that is no number gives 6, "80" gives 50 and "0.1" gives 0.5.
                         // QString's own conversions use a decimal point whatever the system's
                         // number format, so the stored text reads back the same everywhere.
                         bool ok = false;
                         const double r = v.toString().toDouble(&ok);
                         Radius_AdvSpinEdit->setValue(ok ? std::clamp(r, 0.5, 50.0) : 6.0);
                       }}},
      {"Offs", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(Offs_AdvSpinEdit)},
      {"Angle", TKeyType::Int, 0, forms::Clamped(0, 360), forms::Bind(Slider_AdvTrackBar)},
      {"Position", TKeyType::Int, 4, forms::Clamped(0, 8), forms::Bind(Position_RadioGroup)},
  });
  Init();
  // Set by hand because a slider emits valueChanged only on a real change; a value equal to the
  // starting one would leave the label blank.
  Transparenz_Label->setText(QStringLiteral("Deckung %1%").arg(Transparenz_AdvTrackBar->Position()));
  Slider_Label->setText(QStringLiteral("Winkel %1°").arg(Slider_AdvTrackBar->Position()));
  // Changes during the set-up may have started a countdown, but there is no snapshot to draw on
  // before FormActivate.
  Timer1->SetEnabled(false);
}

// Has to be called before the dialog is activated, because the snapshot that Render draws on is
// made from picture_ only then. Until that moment the view shows the picture in its own size.
void TTNcopyright_Form::SetPicture(const TIEBitmap& picture) {
  picture_ = picture;
  ImageEnVect1->LayerList().Reset(picture);
  ImageEnVect1->Update();
}

// Maps the track bar's 1 to 100 to a layer opacity of 2 to 254; the default 30 gives 76.
int TTNcopyright_Form::StampOpacity(int position) {
  // The factor as a double is a little below 2.55: 100 gives 254, not 255.
  return int(vcl::Trunc(position * static_cast<long double>(2.55)));
}

// The preview passes a scale of 1, as its snapshot is 1000 pixels wide. For a picture 600 pixels
// wide the scale is 0.6, and font size 30 becomes 18. Only the font size is scaled; shadow radius
// and offset are passed on as they are.
mytools::TShadowText TTNcopyright_Form::Stamp(long double scale) const {
  mytools::TShadowText t;
  t.text = CopyrightEdit->text();
  t.fontName = AdvFontSelector->Caption();
  t.fontSize = int(vcl::Trunc(FontSize_AdvSpinEdit->Value() * scale));
  t.fontColor = TextColor_advcolorSelector->SelectedColor();
  t.fontStyle = StampFontStyle;
  t.layerTransparency = StampOpacity(Transparenz_AdvTrackBar->Position());
  // The clamp turns an index of -1, no button chosen, into 0, the top left.
  t.position = mytools::TTextPosition(std::clamp(Position_RadioGroup->ItemIndex(), 0, 8));
  t.centre = false;
  t.bevel = A3D_AdvOfficeCheckBox->isChecked();
  t.innerShadow = InnerGlow_AdvOfficeCheckBox->isChecked();
  t.innerRadius = Glow_AdvSpinEdit->Value();
  t.innerColor = Glow_AdvOfficeColorSelector->SelectedColor();
  t.softShadow = softshadow_AdvOfficeCheckBox->isChecked();
  // The stamp takes whole radii while the control goes down to 0.5, so the result is held at 1 or
  // more.
  t.softRadius = std::max(1, int(vcl::Round(Radius_AdvSpinEdit->value())));
  // Both offsets come from the last run of Timer1Timer; they are not worked out here.
  t.softX = XShadow;
  t.softY = YShadow;
  t.softColor = Shadowcolor_AdvColorSelector->SelectedColor();
  return t;
}

// Works on a layer list of its own and reads no control, so a stamp taken once can be put on many
// pictures. After the merge layer 0 holds picture and text together; picture is replaced only at
// the end, without an alpha channel.
void TTNcopyright_Form::StampPicture(TIEBitmap& picture, const mytools::TShadowText& stamp) {
  TIELayerList layers;
  layers.Reset(picture);
  mytools::AddShadowTextLayer(layers, stamp);
  layers.LayersMergeAll();
  TIEBitmap merged = layers[0].Bitmap();
  merged.RemoveAlphaChannel();
  picture = merged;
}

// A window is activated again whenever it regains the focus, so the snapshot is made only the
// first time after creation or closing.
void TTNcopyright_Form::FormActivate() {
  if (!firstActivation_) return;
  // Cleared before processEvents, which can deliver another activation and enter this method
  // again.
  firstActivation_ = false;
  QCoreApplication::processEvents();
  const TIEBitmap& pic = picture_;
  // In long double: 600 / 1000 times 30 must give 18, not 17.999...
  StampScale = pic.Width() / 1000.0L;
  // The preview is 1000 pixels wide, whatever the picture's width.
  if (!pic.IsEmpty()) {
    // The height keeps the proportions: 600 x 400 becomes 1000 x 667. A very flat picture such as
    // 5000 x 2 would round to 0, hence the lower bound of 1.
    const int h = std::max(1, int(std::lround(pic.Height() * 1000.0 / pic.Width())));
    snapshot_ = IEResample(pic, 1000, h, rfFastLinear);
  }
  ImageEnVect1->LayerList().Reset(snapshot_);
  ImageEnVect1->Update();
  // The first drawing goes through the timer too, so that the shadow offset is worked out before
  // Render uses it.
  StartCountdown(1);
}

// Each call sets the count anew, so a run of quick changes ends in one redraw after the last of
// them. Three ticks are about 600 ms.
void TTNcopyright_Form::StartCountdown(int ticks) {
  StampCountdown = ticks;
  Timer1->SetEnabled(true);
}

void TTNcopyright_Form::Timer1Timer() {
  // A count of 3 passes through 2 and 1 and draws on the third tick; a count of 1 draws on the
  // first.
  if (--StampCountdown > 0) return;
  Timer1->SetEnabled(false);
  const long double angle = Slider_AdvTrackBar->Position() * 3.14159265358979323846L / 180;
  const int distance = Offs_AdvSpinEdit->Value();
  // Angle and distance become x and y in pixels, cut towards zero: 45° at distance 10 gives 7 and
  // 7, and 180° gives -10 and 0.
  XShadow = int(vcl::Trunc(std::cos(angle) * distance));
  YShadow = int(vcl::Trunc(std::sin(angle) * distance));
  rashadow = 0;
  Render();
}

// Builds the style bits anew from all three buttons. The 3D and shadow boxes end up here as well;
// they add no bit, as Stamp reads them directly, and need just the redraw.
void TTNcopyright_Form::StyleClick() {
  StampFontStyle = (Italic_AdvGlowButton->isChecked() ? mytools::fsItalic : 0) |
                   (Underline_AdvGlowButton->isChecked() ? mytools::fsUnderline : 0) | (Bold_AdvGlowButton->isChecked() ? mytools::fsBold : 0);
  Render();
}

void TTNcopyright_Form::Normal1Click(vcl::TMenuItem* item) {
  if (!item) return;
  // The image index doubles as the number of the blend operation, so the menu's image order and
  // TIERenderOperation have to stay in step.
  StampBlendOp = item->ImageIndex;
  // The search includes submenus, so one item in the whole menu carries the mark.
  for (QAction* a : Operation_AdvPopupMenu->findChildren<QAction*>()) a->setChecked(a == item);
  // Only a checkable action can show a mark, so the chosen item is made checkable first.
  item->setCheckable(true);
  item->setChecked(true);
  Operation_AdvGlowButton->SetCaption(item->text());
  Render();
}

void TTNcopyright_Form::Render() {
  Timer1->SetEnabled(false);
  // Before the first activation, or without a picture, there is nothing to draw on.
  if (snapshot_.IsEmpty()) return;
  StampPosition = Position_RadioGroup->ItemIndex();
  TIELayerList& layers = ImageEnVect1->LayerList();
  // Every drawing starts from the clean snapshot; the merge below melts the text into the picture,
  // and stamps would otherwise pile up.
  layers.Reset(snapshot_);
  const int added = mytools::AddShadowTextLayer(layers, Stamp(1));
  // Has to be set before the merge, which is where the text layer is blended with the snapshot.
  layers[added].Operation = TIERenderOperation(StampBlendOp);
  layers.LayersMergeAll();
  TImageEnProc(&layers, nullptr).CropTransparentBorder();
  ImageEnVect1->Update();
}

// Stops a pending redraw and arms FormActivate again, so the next showing makes a snapshot of the
// picture set by then.
void TTNcopyright_Form::FormClosing() {
  Timer1->SetEnabled(false);
  firstActivation_ = true;
}
