/*
 * Runs the dialog that puts one line of text on a copy of the work layer's picture. Params()
 * gathers the controls' values, drawAt() has them rendered and lays the result as a layer above
 * the picture, which stays at index 0. FormActivate() loads the picture once and then sets
 * activated_; until that flag is set, changes of text, font, colours and effects draw nothing.
 * last_ carries the text's place from one drawing to the next, and ScaleFactor tells the OK button
 * whether to draw again at full size.
 */
#include "text/AntialiasTxt_Unit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>

#include "imagepack/IEResample.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"

using namespace aatext;

// One counter for the whole program: the constructor hands this variable to UseCountdown, so two
// instances of the dialog would share it.
int AntialiasTextCountdown = 0;

namespace {

// Pictures wider than this are worked on at half size.
constexpr int kHalfSizeFrom = 2050;

// The characters the picker appends (the control character U+0090 of the old
// list is left out: it shows and draws nothing).
const char16_t kCharacters[] = {u'©', u'®', u'ª', u'™', u'•', u'”', u'<', u'>', u'«', u'»', u'£', u'$', u'ø', u'Ø'};

}  // namespace

// buildControls() must come before addSettings(), because the settings rows take the control
// pointers as they are at that moment and would otherwise bind null pointers.
TAntialiasTxt_Form::TAntialiasTxt_Form(QWidget* owner)
    : EffectDialog(owner, QStringLiteral("AntialiasTxt_Form"), QStringLiteral("AntialiasText")) {
  setWindowTitle(QStringLiteral("Antialias Text"));
  UsePreviewRule(QStringLiteral("AntialiasText"));
  UseCountdown(AntialiasTextCountdown);
  Settings().UseProgramNamedFile();
  HelpTopic = QStringLiteral("texteingabe2.htm");
  Reset_AdvGlowButton->hide();  // the dialog has no reset
  buildControls();
  addSettings();
  Init();
  // The toggled handler also sets Cropped, but it fires on a change alone; a box that kept its
  // starting state would not have reported it.
  Cropped = Cropp_AdvOfficeCheckBox->Checked();
}

// Creates the controls, lays them out, adds the preview and connects the signals last. In that
// order the starting values reach no handler connected here, and the handlers can rely on
// ImageEnView1, the labels and the status bar.
void TAntialiasTxt_Form::buildControls() {
  auto* bar = new QWidget(Body());
  bar->setObjectName(QStringLiteral("AdvDockPanel1"));
  Body()->layout()->addWidget(bar);
  auto* g = new QGridLayout(bar);
  Copyright_AdvLUEdit = new vcl::TAdvEdit(bar, QStringLiteral("Hier Text Eingabe !!!"));
  Copyright_AdvLUEdit->setObjectName(QStringLiteral("Copyright_AdvLUEdit"));
  AdvOfficeFontSelector1 = new vcl::TFontSelector(bar);
  AdvOfficeFontSelector1->setObjectName(QStringLiteral("AdvOfficeFontSelector1"));
  AdvOfficeFontSelector1->setCurrentFont(QFont(QStringLiteral("Arial")));
  Size_AdvSpinEdit = vcl::NewSpin(bar, "Size_AdvSpinEdit", 6, 500, 100);
  Size_AdvSpinEdit->setSingleStep(5);
  Bold_AdvGlowButton = vcl::NewButton(bar, "Bold_AdvGlowButton", "B");
  Italic_AdvGlowButton = vcl::NewButton(bar, "Italic_AdvGlowButton", "I");
  Underline_AdvGlowButton = vcl::NewButton(bar, "Underline_AdvGlowButton", "U");
  for (auto* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton}) b->setCheckable(true);
  FontColor_AdvOfficeColorSelector = vcl::NewColor(bar, "FontColor_AdvOfficeColorSelector", 65280, "Text Farbe");
  Background_AdvOfficeCheckBox = vcl::NewOfficeCheck(bar, "Background_AdvOfficeCheckBox", "Hintergrund");
  Background_AdvOfficeColorSelector =
      vcl::NewColor(bar, "Background_AdvOfficeColorSelector", 8421504, "Hintergrund Farbe");
  Center_AdvOfficeCheckBox = vcl::NewOfficeCheck(bar, "Center_AdvOfficeCheckBox", "Center");
  Angle_TrackBar = AddSlider(QStringLiteral("Angle_TrackBar"), -90, 90, 0, 2, "Angle");
  Transparency_TrackBar = AddSlider(QStringLiteral("Transparency_TrackBar"), 5, 100, 60, 0, "Transparency");
  Zoom_AdvTrackBar = AddSlider(QStringLiteral("Zoom_AdvTrackBar"), 5, 300, 100, 0, nullptr);
  Transparency_TrackBar->SetDefaultPosition(50);  // the right button's value
  Angle_Label = vcl::NewLabel(bar, "Angle_Label", "Textwinkel: 0 °");
  Transparency_Label = vcl::NewLabel(bar, "Transparency_Label", "Deckung: 60");
  Zoom_Label = vcl::NewLabel(bar, "Zoom_Label", "Zoom: 100 %");
  Autofit_AdvGlowButton = vcl::NewButton(bar, "Autofit_AdvGlowButton", "Fit", "Bild einpassen");
  Autofit_AdvGlowButton->setCheckable(true);
  Autofit_AdvGlowButton->SetDown(true);
  AdvOfficeCharacterSelector1 = new vcl::TAdvGlowMenuButton(bar, QStringLiteral("©"));
  AdvOfficeCharacterSelector1->setObjectName(QStringLiteral("AdvOfficeCharacterSelector1"));
  auto* chars = new QMenu(AdvOfficeCharacterSelector1);
  // ch is captured by value because the actions run long after the loop. Setting the text emits
  // textChanged, so a picked character waits for the countdown like a typed one.
  for (const char16_t ch : kCharacters)
    chars->addAction(QString(QChar(ch)), this, [this, ch] {
      Copyright_AdvLUEdit->setText(Copyright_AdvLUEdit->text() + QChar(ch));
      AdvOfficeCharacterSelector1->SetCaption(QString(QChar(ch)));
    });
  AdvOfficeCharacterSelector1->SetDropDownMenu(chars);
  ShadowIn_AdvOfficeColorSelector = vcl::NewColor(bar, "ShadowIn_AdvOfficeColorSelector", 0);
  ShadowsizeIn_AdvSpinEdit = vcl::NewSpin(bar, "ShadowsizeIn_AdvSpinEdit", 0, 200, 0, "Schatten weiche Kante");
  ShadowAngleIn_AdvSpinEdit = vcl::NewSpin(bar, "ShadowAngleIn_AdvSpinEdit", 0, 360, 45, "Schatten innen Winkel");
  ShadowWidthIn_AdvSpinEdit = vcl::NewSpin(bar, "ShadowWidthIn_AdvSpinEdit", 0, 500, 0, "Schatten Abstand");
  Strong_OfficeCheckbox = vcl::NewOfficeCheck(bar, "Strong_OfficeCheckbox", "Schatten innen stark");
  Glow_AdvOfficeColorSelector = vcl::NewColor(bar, "Glow_AdvOfficeColorSelector", 65535, "Leucht Farbe / Glow color");
  Glow_AdvSpinEdit = new vcl::TAdvFloatSpinEdit(bar, 0, 200, 3, 1);
  Glow_AdvSpinEdit->setObjectName(QStringLiteral("Glow_AdvSpinEdit"));
  Glow_AdvSpinEdit->setSingleStep(0.5);
  ShadowAngleOut_AdvSpinEdit = vcl::NewSpin(bar, "ShadowAngleOut_AdvSpinEdit", 0, 360, 45);
  ShadowSizeOut_AdvSpinEdit = vcl::NewSpin(bar, "ShadowSizeOut_AdvSpinEdit", 0, 200, 0);
  ShadowWidthOut_AdvSpinEdit = vcl::NewSpin(bar, "ShadowWidthOut_AdvSpinEdit", 0, 500, 0);
  ShadowOut_AdvOfficeColorSelector = vcl::NewColor(bar, "ShadowOut_AdvOfficeColorSelector", 0);
  Cropp_AdvOfficeCheckBox = vcl::NewOfficeCheck(bar, "Cropp_AdvOfficeCheckBox", "Beschneiden", false,
                                                "Text am Bildrand beschneiden");
  Frame_AdvSpinEdit = vcl::NewSpin(bar, "Frame_AdvSpinEdit", 0, 100, 0);

  int r = 0;
  g->addWidget(Copyright_AdvLUEdit, r, 0, 1, 3);
  g->addWidget(AdvOfficeCharacterSelector1, r, 3);
  g->addWidget(AdvOfficeFontSelector1, r, 4);
  g->addWidget(Size_AdvSpinEdit, r++, 5);
  int c = 0;
  // The element type is spelled out because the controls are of different classes, from which a
  // plain braced list could not deduce a common one.
  for (QWidget* w : std::initializer_list<QWidget*>{Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton,
                                                    FontColor_AdvOfficeColorSelector, Background_AdvOfficeCheckBox,
                                                    Background_AdvOfficeColorSelector, Center_AdvOfficeCheckBox,
                                                    Cropp_AdvOfficeCheckBox})
    g->addWidget(w, r, c++);
  ++r;
  g->addWidget(Angle_Label, r, 0);
  g->addWidget(Angle_TrackBar, r, 1, 1, 2);
  g->addWidget(Transparency_Label, r, 3);
  g->addWidget(Transparency_TrackBar, r, 4, 1, 2);
  g->addWidget(Zoom_Label, r, 6);
  g->addWidget(Zoom_AdvTrackBar, r, 7);
  g->addWidget(Autofit_AdvGlowButton, r++, 8);
  c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{
           ShadowIn_AdvOfficeColorSelector, ShadowsizeIn_AdvSpinEdit, ShadowAngleIn_AdvSpinEdit,
           ShadowWidthIn_AdvSpinEdit, Strong_OfficeCheckbox, Glow_AdvOfficeColorSelector, Glow_AdvSpinEdit})
    g->addWidget(w, r, c++);
  ++r;
  c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ShadowAngleOut_AdvSpinEdit, ShadowSizeOut_AdvSpinEdit,
                                                    ShadowWidthOut_AdvSpinEdit, ShadowOut_AdvOfficeColorSelector,
                                                    Frame_AdvSpinEdit})
    g->addWidget(w, r, c++);
  for (auto* t : {Angle_TrackBar, Transparency_TrackBar, Zoom_AdvTrackBar}) t->setOrientation(Qt::Horizontal);

  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(480, 300);
  ImageEnView1->SetZoomFilter(rfLanczos3);
  // A click may leave another layer current. Making the top one current again keeps the opacity
  // slider, which works on CurrentLayer(), on the text and off the picture.
  ImageEnView1->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    TIELayerList& layers = ImageEnView1->LayerList();
    if (layers.LayersCount() > 0) layers.SetLayersCurrent(layers.LayersCount() - 1);
    ImageEnView1->Update();
  };
  StatusBar1 = new vcl::TStatusBar(this, 4);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  layout()->addWidget(StatusBar1);

  // Text and spins wait for the countdown; buttons and check boxes draw at once.
  auto armed = [this] {
    // Controls may change before FormActivate() has put the picture in place; there is nothing to
    // draw on then, so such changes start no preview.
    if (activated_) ArmPreview(3);
  };
  auto now = [this] {
    if (activated_) DrawTextLayer();
  };
  connect(Copyright_AdvLUEdit, &QLineEdit::textChanged, this, armed);
  for (vcl::TAdvSpinEdit* s : {Size_AdvSpinEdit, ShadowsizeIn_AdvSpinEdit, ShadowAngleIn_AdvSpinEdit,
                               ShadowWidthIn_AdvSpinEdit, ShadowAngleOut_AdvSpinEdit, ShadowSizeOut_AdvSpinEdit,
                               ShadowWidthOut_AdvSpinEdit, Frame_AdvSpinEdit})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, armed);
  connect(Glow_AdvSpinEdit, qOverload<double>(&QDoubleSpinBox::valueChanged), this, armed);
  for (auto* b : {Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton})
    connect(b, &QToolButton::toggled, this, now);
  for (auto* b : {Background_AdvOfficeCheckBox, Strong_OfficeCheckbox}) connect(b, &QCheckBox::toggled, this, now);
  connect(Cropp_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this, now](bool on) {
    Cropped = on;
    now();
  });
  connect(AdvOfficeFontSelector1, &QFontComboBox::currentFontChanged, this, now);
  for (auto* c2 : {FontColor_AdvOfficeColorSelector, Background_AdvOfficeColorSelector,
                   ShadowIn_AdvOfficeColorSelector, Glow_AdvOfficeColorSelector, ShadowOut_AdvOfficeColorSelector})
    connect(c2, &vcl::TColorSelector::ColorSelected, this, now);
  // clicked, unlike toggled, is not emitted when code sets the box, so SetChecked(true) in
  // FormActivate() does not run centreClick().
  connect(Center_AdvOfficeCheckBox, &QCheckBox::clicked, this, [this] { centreClick(); });
  connect(Angle_TrackBar, &QSlider::valueChanged, this, [this](int a) {
    Angle_Label->SetCaption(QStringLiteral("Textwinkel: %1 °").arg(a));
    Angle_TrackBar->SetHint(QStringLiteral("Angle = %1°").arg(a));
  });
  connect(Transparency_TrackBar, &QSlider::valueChanged, this, [this](int t) {
    Transparency_Label->SetCaption(QStringLiteral("Deckung: %1").arg(t));
    TIELayerList& layers = ImageEnView1->LayerList();
    // Opacity belongs to the layer, so it changes in place without rendering the text again: 60
    // gives 60 * 255 / 100 = 153. A single layer is the picture itself, which must stay as it is.
    if (layers.LayersCount() > 1) {
      layers.CurrentLayer().Transparency = OpacityOf(t);
      ImageEnView1->Update();
    }
  });
  connect(Zoom_AdvTrackBar, &QSlider::valueChanged, this, [this](int z) {
    // Fit goes off first, or the view would go on choosing the zoom itself and override the
    // slider.
    Autofit_AdvGlowButton->SetDown(false);
    ImageEnView1->SetAutoFit(false);
    ImageEnView1->SetZoom(z);
    const QString text = QStringLiteral("Zoom - %1%").arg(z);
    Zoom_Label->SetCaption(QStringLiteral("Zoom: %1 %").arg(z));
    Zoom_AdvTrackBar->SetHint(text);
    StatusBar1->SetPanelText(3, text);
  });
  connect(Autofit_AdvGlowButton, &QToolButton::toggled, this, [this](bool fit) {
    ImageEnView1->SetAutoFit(fit);
    if (fit) ImageEnView1->Fit();
    else ImageEnView1->SetZoom(Zoom_AdvTrackBar->Position());
    ImageEnView1->Update();
  });
}

// Each row names a key, its type, the default, a limit where one is needed, and the control or
// field it is bound to. The number limits repeat the spin ranges of buildControls(), so both must
// be changed together.
void TAntialiasTxt_Form::addSettings() {
  using forms::TKeyType;
  SetPlaceDefaults(100, 50);
  AddPlaceRows("Form_Top", "Form_Left");
  // Four rows near the end bind plain fields instead of controls: the size of the picture worked
  // on, and the two halves of last_, which rx() and ry() give by reference.
  Settings().Add({
      {"Form_Height", TKeyType::Int, 720, forms::Clamped(200, 4000), forms::FormHeight(this)},
      {"Form_Width", TKeyType::Int, 950, forms::Clamped(300, 6000), forms::FormWidth(this)},
      {"Font", TKeyType::Text, QStringLiteral("Arial"), {}, forms::BindFontName(AdvOfficeFontSelector1)},
      {"TextSize", TKeyType::Int, 150, forms::Clamped(6, 500), forms::Bind(Size_AdvSpinEdit)},
      {"TextColor", TKeyType::Color, 65280, {}, forms::Bind(FontColor_AdvOfficeColorSelector)},
      {"Bold", TKeyType::Bool, false, {}, forms::BindDown(Bold_AdvGlowButton)},
      {"Italic", TKeyType::Bool, false, {}, forms::BindDown(Italic_AdvGlowButton)},
      {"Underline", TKeyType::Bool, false, {}, forms::BindDown(Underline_AdvGlowButton)},
      {"Background", TKeyType::Bool, false, {}, forms::Bind(Background_AdvOfficeCheckBox)},
      {"BackgroundColor", TKeyType::Color, 8421504, {}, forms::Bind(Background_AdvOfficeColorSelector)},
      {"TextCenter", TKeyType::Bool, false, {}, forms::Bind(Center_AdvOfficeCheckBox)},
      {"GlowRadius", TKeyType::Int, 0, forms::Clamped(0, 200), forms::Bind(Glow_AdvSpinEdit)},
      {"GlowColor", TKeyType::Color, 65535, {}, forms::Bind(Glow_AdvOfficeColorSelector)},
      {"ShadowRadiusIn", TKeyType::Int, 0, forms::Clamped(0, 200), forms::Bind(ShadowsizeIn_AdvSpinEdit)},
      {"OffsXYIn", TKeyType::Int, 45, forms::Clamped(0, 360), forms::Bind(ShadowAngleIn_AdvSpinEdit)},
      {"ShadowWidthIn", TKeyType::Int, 0, forms::Clamped(0, 500), forms::Bind(ShadowWidthIn_AdvSpinEdit)},
      {"ShadowColorIn", TKeyType::Color, 0, {}, forms::Bind(ShadowIn_AdvOfficeColorSelector)},
      {"ShadowRadiusOut", TKeyType::Int, 0, forms::Clamped(0, 200), forms::Bind(ShadowSizeOut_AdvSpinEdit)},
      {"OffsXYOut", TKeyType::Int, 45, forms::Clamped(0, 360), forms::Bind(ShadowAngleOut_AdvSpinEdit)},
      {"ShadowWidthOut", TKeyType::Int, 0, forms::Clamped(0, 500), forms::Bind(ShadowWidthOut_AdvSpinEdit)},
      {"ShadowColorOut", TKeyType::Color, 0, {}, forms::Bind(ShadowOut_AdvOfficeColorSelector)},
      {"Text", TKeyType::Text, QStringLiteral("(c)opyright Text"), {}, forms::BindText(Copyright_AdvLUEdit)},
      {"BmpW1", TKeyType::Int, 1, {}, forms::Bind(workWidth_)},
      {"BmpH1", TKeyType::Int, 1, {}, forms::Bind(workHeight_)},
      {"lpx1", TKeyType::Int, 0, {}, forms::Bind(last_.rx())},
      {"lpy1", TKeyType::Int, 0, {}, forms::Bind(last_.ry())},
      {"Frame", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(Frame_AdvSpinEdit)},
  });
}

// Size is passed as entered and EffectScale keeps its default of 1, since drawAt() scales its own
// copy. Position, opacity and cropping are left out because drawAt() sets them on the layer.
aatext::TAntialiasParams TAntialiasTxt_Form::Params() const {
  TAntialiasParams p;
  p.Text = Copyright_AdvLUEdit->text();
  p.FontName = AdvOfficeFontSelector1->currentFont().family();
  p.Size = Size_AdvSpinEdit->Value();
  p.Bold = Bold_AdvGlowButton->Down();
  p.Italic = Italic_AdvGlowButton->Down();
  p.Underline = Underline_AdvGlowButton->Down();
  p.TextColor = FontColor_AdvOfficeColorSelector->SelectedColor();
  p.Background = Background_AdvOfficeCheckBox->Checked();
  p.BackgroundColor = Background_AdvOfficeColorSelector->SelectedColor();
  p.Angle = Angle_TrackBar->Position();
  p.Frame = Frame_AdvSpinEdit->Value();
  p.ShadowRadiusIn = ShadowsizeIn_AdvSpinEdit->Value();
  p.ShadowAngleIn = ShadowAngleIn_AdvSpinEdit->Value();
  p.ShadowWidthIn = ShadowWidthIn_AdvSpinEdit->Value();
  p.ShadowColorIn = ShadowIn_AdvOfficeColorSelector->SelectedColor();
  p.Strong = Strong_OfficeCheckbox->Checked();
  p.GlowRadius = Glow_AdvSpinEdit->value();
  p.GlowColor = Glow_AdvOfficeColorSelector->SelectedColor();
  p.ShadowRadiusOut = ShadowSizeOut_AdvSpinEdit->Value();
  p.ShadowAngleOut = ShadowAngleOut_AdvSpinEdit->Value();
  p.ShadowWidthOut = ShadowWidthOut_AdvSpinEdit->Value();
  p.ShadowColorOut = ShadowOut_AdvOfficeColorSelector->SelectedColor();
  return p;
}

void TAntialiasTxt_Form::FormActivate() {
  // A window is activated again whenever it regains focus. A second run would reset the layers and
  // centre the text anew, so the flag is cleared before the work starts.
  if (!FirstActivation()) return;
  SetFirstActivation(false);
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, ImageEnView1);
  ImageEnView1->SetAutoUndo(false);
  TIELayerList& layers = ImageEnView1->LayerList();
  const TIELayer* work = WorkLayer();
  // Without a work layer activated_ stays false, and since this method does not run twice, the
  // handlers keep from drawing.
  if (!work) return;
  // Wide pictures are edited at half size and drawn again in full on OK.
  TIEBitmap picture = work->Bitmap();
  ScaleFactor = 1;
  // Exactly 2050 pixels still counts as small. The height is worked out in 64 bits because the
  // product of two sides can exceed an int: 4000 × 3001 becomes 2000 × 1500. A strip of 3000 × 1
  // would get height 0, hence the minimum of 1.
  if (picture.Width() > kHalfSizeFrom) {
    const int w = picture.Width() / 2;
    picture = IEResample(picture, w, std::max(1, int(qint64(picture.Height()) * w / picture.Width())), rfLanczos3);
    ScaleFactor = 2;
  }
  if (picture.HasAlphaChannel()) picture.FillAlpha(255);
  layers.Reset(picture);
  workWidth_ = picture.Width();
  workHeight_ = picture.Height();
  // The text starts centred whatever the box showed before, so the first drawing overwrites last_
  // with the centred place.
  Center_AdvOfficeCheckBox->SetChecked(true);
  activated_ = true;
  Copyright_AdvLUEdit->setFocus();
  DrawTextLayer();
  if (Autofit_AdvGlowButton->Down()) ImageEnView1->Fit();
}

void TAntialiasTxt_Form::DrawTextLayer() { drawAt(1); }

// Puts the newly rendered text in place of everything above layer 0, so a successful run leaves
// exactly one text layer. fontScale is 1 while working and 2 for the full-size drawing on OK.
void TAntialiasTxt_Form::drawAt(int fontScale) {
  TIELayerList& layers = ImageEnView1->LayerList();
  if (layers.LayersCount() == 0) return;
  TAntialiasParams p = Params();
  // Font and effects must grow together, or the shadows would look thinner at full size: at scale
  // 2, size 150 becomes 300 and a shadow radius of 4 counts as 8.
  p.Size *= fontScale;
  p.EffectScale = fontScale;
  const TAntialiasResult r = RenderAntialiasText(p);
  // Leaving here, before any layer is removed, keeps the former text in view when the rendering
  // fails; leaving before LockPaint means no lock stays open.
  if (r.Layer.IsEmpty()) {
    vcl::MessageDlg(r.Error.isEmpty() ? QStringLiteral("Der Text ist zu groß.") : r.Error,
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  ImageEnView1->LockPaint();
  while (layers.LayersCount() > 1) layers.LayersRemove(layers.LayersCount() - 1);
  // The layer is a new one at each drawing, so the opacity and cropping chosen in the dialog have
  // to be applied again.
  TIELayer text(r.Layer);
  text.Transparency = OpacityOf(Transparency_TrackBar->Position());
  text.VisibleBox = false;
  text.Cropped = Cropp_AdvOfficeCheckBox->Checked();
  text.ResampleFilter = rfLanczos3;
  if (Center_AdvOfficeCheckBox->Checked()) {
    // Each half is rounded down by itself: a text 301 wide on a picture of 1000 starts at 500 -
    // 150 = 350. A text wider than the picture starts below zero, 150 - 250 = -100 for 500 on 300.
    text.PosX = layers[0].Bitmap().Width() / 2 - text.Bitmap().Width() / 2;
    text.PosY = layers[0].Bitmap().Height() / 2 - text.Bitmap().Height() / 2;
  } else {
    text.PosX = last_.x();
    text.PosY = last_.y();
  }
  last_ = QPoint(text.PosX, text.PosY);
  // The new layer is made current because the opacity slider changes CurrentLayer().
  layers.SetLayersCurrent(layers.LayersAdd(text));
  ImageEnView1->UnlockPaint();
  ImageEnView1->SetMouseInteractLayers(mlMoveLayers);
  ImageEnView1->Update();
}

// Moves the existing text layer without rendering it again. Ticked, it goes to the middle plus 15
// pixels to the right, 500 - 150 + 15 = 365 for a text of 300 on 1000; unticked, it goes to last_.
void TAntialiasTxt_Form::centreClick() {
  TIELayerList& layers = ImageEnView1->LayerList();
  if (layers.LayersCount() < 2) return;
  TIELayer& text = layers[layers.LayersCount() - 1];
  if (Center_AdvOfficeCheckBox->Checked()) {
    text.PosX = layers[0].Bitmap().Width() / 2 - text.Bitmap().Width() / 2 + 15;
    text.PosY = layers[0].Bitmap().Height() / 2 - text.Bitmap().Height() / 2;
  } else {
    text.PosX = last_.x();
    text.PosY = last_.y();
  }
  last_ = QPoint(text.PosX, text.PosY);
  ImageEnView1->Update();
  // Lets the repaint happen before the handler returns instead of at the next turn of the event
  // loop.
  QCoreApplication::processEvents();
}

// At ScaleFactor 1 the layers already have full size and go straight to the base handler. At 2 the
// unreduced picture replaces the half-size one, and the text is rendered again because enlarging
// the small layer would blur it.
void TAntialiasTxt_Form::OK_AdvGlowButtonClick() {
  TIELayerList& layers = ImageEnView1->LayerList();
  const TIELayer* work = WorkLayer();
  if (ScaleFactor == 2 && work && layers.LayersCount() > 1) {
    // The text again at full size, where the user left it (in half-size pixels).
    const TIELayer& shown = layers[layers.LayersCount() - 1];
    // Copied out because shown refers into the layer list, whose contents Reset() replaces below.
    const QPoint at(shown.PosX, shown.PosY);
    TIEBitmap picture = work->Bitmap();
    if (picture.HasAlphaChannel()) picture.FillAlpha(255);
    layers.Reset(picture);
    workWidth_ = picture.Width();
    workHeight_ = picture.Height();
    drawAt(2);
    // After a failed drawAt() the picture is alone in the list. After a successful one the text
    // stands where drawAt() put it, so the place read from the former layer is written over that.
    if (layers.LayersCount() > 1) {
      layers[layers.LayersCount() - 1].PosX = at.x();
      layers[layers.LayersCount() - 1].PosY = at.y();
    }
    last_ = at;
  }
  EffectDialog::OK_AdvGlowButtonClick();
}
