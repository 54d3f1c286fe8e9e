/*
 * Builds a text with colour, shadow and 3D effects as a movable layer above the picture in the
 * preview. The controls are copied into RotateLabelFX1, which renders the text; BuildLayer then
 * replaces the old text layer with the new picture at the old position. Fill styles, bitmaps and
 * gradients have their own paths, which set the parts ApplyAll leaves alone and mostly end in it.
 * The angle is applied after a short countdown. A double click merges the text into the
 * background, and the next change starts a new text layer above it.
 */
#include "text/FXUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QLineEdit>

#include "imagepack/view/TImageEnView.h"
#include "layers/GradientUnit.h"
#include "platform/Paths.h"
#include "vcl/AtomicFile.h"
#include "vcl/ControlMakers.h"
#include "vcl/Dialogs.h"

using namespace fxlabel;

namespace {

// Of the dialog's unit: they outlive the dialog.
QString RememberedFontBitmap, RememberedBackBitmap;
// Where the text layer last stood. BuildLayer writes it before it removes the old layer and reads
// it for the new one. The separate flag is needed because a point of 0, 0 is also a valid place
// for the text.
QPoint RememberedPosition;
bool PositionRemembered = false;

// The index has a fixed meaning in several methods: 0 switches the fill off, 5 is the gradient
// picture and 6 the bitmap. FontStyleChange, LoadBitmap, EditGradient and the limit of the
// FontStyle setting rely on it.
const char* const kFontStyles[] = {"Normal", "Circle", "Diagonal", "Horizontal", "Vertical", "Gradient", "Bitmap"};
// Here 3 is the gradient picture and 4 the bitmap, since this list lacks the circle and the
// diagonal.
const char* const kBackStyles[] = {"Normal", "Horizontal", "Vertical", "Gradient", "Bitmap"};
const char* const kDirections[] = {"Norden/North",  "Nordost/Northeast", "Osten(East",  "SuedOsten/Southeast",
                                   "Sueden/South", "Suedwest/Southwest", "Westen/West", "Nordwesten/Northwest"};
// The shadow kinds in the order of the direction list.
const int kDirectionKinds[] = {fstN, fstNE, fstE, fstSE, fstS, fstSW, fstW, fstNW};

// One fixed file each for the text and the background. EditGradient writes it and the constructor
// reads it at the next opening.
QString gradientPicture(bool font) {
  return platform::ProgramFolder() + (font ? QStringLiteral("Gradients/Fg_Grad.png") : QStringLiteral("Gradients/Bg_Grad.png"));
}

vcl::TComboBox* list(QWidget* parent, const char* name, std::initializer_list<const char*> items, int index) {
  auto* c = vcl::Named(new vcl::TComboBox(parent), name);
  for (const char* i : items) c->addItem(QString::fromUtf8(i));
  c->SetItemIndex(index);
  return c;
}

// The small views are more than a display: the gradient ones also hold the picture that pictureOf
// reads back when the gradient style is chosen.
TImageEnView* smallView(QWidget* parent, const char* name) {
  auto* v = vcl::Named(new TImageEnView(parent), name);
  v->setFixedSize(64, 48);
  return v;
}

// Gives a null image when there is no view or no layer in it.
QImage pictureOf(TImageEnView* v) {
  return v && v->LayerList().LayersCount() > 0 ? v->LayerList()[0].Bitmap().ToQImage() : QImage();
}

}  // namespace

// Controls come first, then the settings that bind to them, then Init. The stored gradient
// pictures go into the small views here, so that FontStyleChange finds them when the first
// activation applies the stored style. The gradient dialog is created once and reused by
// EditGradient.
TFXForm::TFXForm(QWidget* owner) : EffectDialog(owner, QStringLiteral("FXForm"), QStringLiteral("Text")) {
  setWindowTitle(QStringLiteral("FX_Text"));
  UsePreviewRule(QStringLiteral("FXText"));  // no countdown of the base: the angle has its own
  Reset_AdvGlowButton->hide();
  OK_AdvGlowButton->SetCaption(QStringLiteral("Anwenden"));
  buildControls();
  addSettings();
  Init();
  // The pictures of the last gradients, when there are any.
  for (const bool font : {true, false})
    if (QFileInfo::exists(gradientPicture(font))) {
      const QImage img(gradientPicture(font));
      // A file that exists but cannot be read leaves the small view as it is, without a message.
      if (!img.isNull()) (font ? FG_ImageEnView : BG_ImageEnView)->LayerList().Reset(TIEBitmap::FromQImage(img));
    }
  gradient_ = new TGradientForm(this);
}

TFXForm::~TFXForm() = default;

// Creates the controls in grid rows, then the preview and the timer, and connects the signals
// last. Most changes go to ApplyAll, the two style lists to their own methods, and the angle to
// the countdown.
void TFXForm::buildControls() {
  auto* bar = new QWidget(Body());
  Body()->layout()->addWidget(bar);
  auto* g = new QGridLayout(bar);
  FXText_Edit = vcl::Named(new vcl::TEdit(bar, QStringLiteral("Gradient Text")), "FXText_Edit");
  Font_AdvGlowButton = vcl::NewButton(bar, "Font_AdvGlowButton", "Font");
  FontColor_ColorBox = vcl::NewColor(bar, "FontColor_ColorBox", 0, "Textfarbe");
  FontStyle_ComboBox = list(bar, "FontStyle_ComboBox",
                            {kFontStyles[0], kFontStyles[1], kFontStyles[2], kFontStyles[3], kFontStyles[4],
                             kFontStyles[5], kFontStyles[6]},
                            4);
  FontFromColor_ColorBox = vcl::NewColor(bar, "FontFromColor_ColorBox", vcl::RGBColor(255, 0, 0));
  FontToColor_ColorBox = vcl::NewColor(bar, "FontToColor_ColorBox", vcl::RGBColor(255, 255, 0));
  Colors_SpinEdit = vcl::NewSpin(bar, "Colors_SpinEdit", 2, 255, 128);
  FGr_AdvGlowButton = vcl::NewButton(bar, "FGr_AdvGlowButton", "FontGradient");
  FBmp_AdvGlowButton = vcl::NewButton(bar, "FBmp_AdvGlowButton", "FontBitmap");
  Font_Bmp_Edit = vcl::Named(new vcl::TEdit(bar, QStringLiteral("???")), "Font_Bmp_Edit");
  BackStyle_ComboBox = list(bar, "BackStyle_ComboBox",
                            {kBackStyles[0], kBackStyles[1], kBackStyles[2], kBackStyles[3], kBackStyles[4]}, 4);
  BackFromColor_ColorBox = vcl::NewColor(bar, "BackFromColor_ColorBox", vcl::RGBColor(0, 0, 255));
  BackToColor_ColorBox = vcl::NewColor(bar, "BackToColor_ColorBox", 0);
  BackGr_AdvGlowButton = vcl::NewButton(bar, "BackGr_AdvGlowButton", "BackGradient");
  BackBmp_AdvGlowButton = vcl::NewButton(bar, "BackBmp_AdvGlowButton", "BackBitmap");
  Back_bmp_Edit = vcl::Named(new vcl::TEdit(bar, QStringLiteral("???")), "Back_bmp_Edit");
  // Read-only, because the content is the name of the loaded file and the marker for none.
  for (auto* e : {Font_Bmp_Edit, Back_bmp_Edit}) e->setReadOnly(true);
  Tr_CheckBox = vcl::NewCheck(bar, "Tr_CheckBox", "Transparent");
  OutlFont_CheckBox = vcl::NewCheck(bar, "OutlFont_CheckBox", "Outline");
  FrameWidth_SpinEdit = vcl::NewSpin(bar, "FrameWidth_SpinEdit", 0, 25, 0);
  FrameColor_ColorBox = vcl::NewColor(bar, "FrameColor_ColorBox", 0);
  Shadow_CheckBox = vcl::NewCheck(bar, "Shadow_CheckBox", "Schatten");
  Stretch_CheckBox = vcl::NewCheck(bar, "Stretch_CheckBox", "stretch");
  ShadowWidth_SpinEdit = vcl::NewSpin(bar, "ShadowWidth_SpinEdit", 1, 25, 3);
  ShadowColor_ColorBox = vcl::NewColor(bar, "ShadowColor_ColorBox", vcl::RGBColor(128, 128, 128));
  ComboBox1 = list(bar, "ComboBox1",
                   {kDirections[0], kDirections[1], kDirections[2], kDirections[3], kDirections[4], kDirections[5],
                    kDirections[6], kDirections[7]},
                   3);
  Style_CheckBox = vcl::NewCheck(bar, "Style_CheckBox", "sharp/diffuse");
  Style_CheckBox->setEnabled(false);
  FX3DOn_CheckBox = vcl::NewCheck(bar, "FX3DOn_CheckBox", "FX3Don/off");
  FX3DStrong_CheckBox = vcl::NewCheck(bar, "FX3DStrong_CheckBox", "FX3Dstark");
  FX3DTyp_CheckBox = vcl::NewCheck(bar, "FX3DTyp_CheckBox", "FX3Dtyp");
  Angle_SpinEdit = vcl::NewSpin(bar, "Angle_SpinEdit", -360, 360, 0);
  FG_ImageEnView = smallView(bar, "FG_ImageEnView");
  BG_ImageEnView = smallView(bar, "BG_ImageEnView");
  FBmp_ImageEnView = smallView(bar, "FBmp_ImageEnView");
  Bbmp_ImageEnView = smallView(bar, "Bbmp_ImageEnView");
  int r = 0;
  g->addWidget(FXText_Edit, r, 0, 1, 3);
  g->addWidget(Font_AdvGlowButton, r, 3);
  g->addWidget(FontColor_ColorBox, r, 4);
  g->addWidget(Angle_SpinEdit, r++, 5);
  // The column counter starts again at 0 for each grid row below.
  int c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{FontStyle_ComboBox, FontFromColor_ColorBox, FontToColor_ColorBox,
                                                    Colors_SpinEdit, FGr_AdvGlowButton, FG_ImageEnView,
                                                    FBmp_AdvGlowButton, Font_Bmp_Edit, FBmp_ImageEnView})
    g->addWidget(w, r, c++);
  ++r;
  c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{BackStyle_ComboBox, BackFromColor_ColorBox, BackToColor_ColorBox,
                                                    Tr_CheckBox, BackGr_AdvGlowButton, BG_ImageEnView,
                                                    BackBmp_AdvGlowButton, Back_bmp_Edit, Bbmp_ImageEnView})
    g->addWidget(w, r, c++);
  ++r;
  c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{OutlFont_CheckBox, FrameWidth_SpinEdit, FrameColor_ColorBox,
                                                    Shadow_CheckBox, Stretch_CheckBox, ShadowWidth_SpinEdit,
                                                    ShadowColor_ColorBox, ComboBox1, Style_CheckBox})
    g->addWidget(w, r, c++);
  ++r;
  c = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{FX3DOn_CheckBox, FX3DStrong_CheckBox, FX3DTyp_CheckBox})
    g->addWidget(w, r, c++);

  ImageEnView1 = AddPreviewView(QStringLiteral("ImageEnView1"));
  ImageEnView1->setMinimumSize(480, 300);
  View = ImageEnView1;
  ImageEnView1->OnDblClick = [this] { MergeIntoBackground(); };
  // Created switched off; a change of the angle starts it, and angleTick stops it.
  Angle_Timer = new vcl::TTimer(this, 150, false);
  Angle_Timer->setObjectName(QStringLiteral("Angle_Timer"));
  Angle_Timer->OnTimer = [this] { angleTick(); };

  // Changes rebuild the layer; the angle waits for its countdown.
  auto all = [this] { ApplyAll(); };
  // The handler also runs when the program changes a control. The guard against building a layer
  // too early is in BuildLayer, not here.
  connect(FXText_Edit, &QLineEdit::textChanged, this, all);
  for (auto* b : {Tr_CheckBox, OutlFont_CheckBox, Shadow_CheckBox, Stretch_CheckBox, FX3DOn_CheckBox,
                  FX3DStrong_CheckBox, FX3DTyp_CheckBox})
    connect(b, &QCheckBox::toggled, this, all);
  for (auto* s : {FrameWidth_SpinEdit, ShadowWidth_SpinEdit, Colors_SpinEdit})
    connect(s, qOverload<int>(&QSpinBox::valueChanged), this, all);
  for (auto* cb : {FontColor_ColorBox, FontFromColor_ColorBox, FontToColor_ColorBox, BackFromColor_ColorBox,
                   BackToColor_ColorBox, FrameColor_ColorBox, ShadowColor_ColorBox})
    connect(cb, &vcl::TColorSelector::ColorSelected, this, all);
  connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, all);
  // activated is not sent when the program sets the index. LoadBitmap and EditGradient therefore
  // call the style method themselves after they move the list.
  connect(FontStyle_ComboBox, qOverload<int>(&QComboBox::activated), this, [this] { FontStyleChange(); });
  connect(BackStyle_ComboBox, qOverload<int>(&QComboBox::activated), this, [this] { BackStyleChange(); });
  connect(Angle_SpinEdit, qOverload<int>(&QSpinBox::valueChanged), this, [this](int a) {
    // A full turn counts as 0. Setting 0 sends valueChanged again, and that second call starts the
    // countdown, so this one can stop here.
    if (a == 360 || a == -360) {
      Angle_SpinEdit->setValue(0);
      return;
    }
    // Each change puts the counter back to 1. While the user keeps turning the value, the costly
    // rebuild waits; it comes at the second tick, about 300 ms after a single change.
    AngleCountdown = 1;
    Angle_Timer->SetEnabled(true);
  });
  connect(Font_AdvGlowButton, &QToolButton::clicked, this, [this] {
    QFontDialog dlg(font_, this);
    // Cancelling leaves the current font and the layer untouched.
    if (vcl::ShowModal(&dlg) != vcl::mrOk) return;
    font_ = dlg.selectedFont();
    ApplyAll();
  });
  for (const bool font : {true, false}) {
    // The flag is captured by value, because the loop variable is gone by the time the button is
    // pressed.
    connect(font ? FBmp_AdvGlowButton : BackBmp_AdvGlowButton, &QToolButton::clicked, this, [this, font] {
      QString file;
      if (vcl::PromptOpenFile(QStringLiteral("Bitmap"), QStringLiteral("Bitmap|*.bmp"), file, nullptr, QString()))
        LoadBitmap(font, file);
    });
    connect(font ? FGr_AdvGlowButton : BackGr_AdvGlowButton, &QToolButton::clicked, this,
            [this, font] { EditGradient(font); });
  }
}

// Lists the stored keys with default, range rule and binding. Most rows bind a control; the bitmap
// names bind variables that outlive the dialog, and the font parts bind members from which
// FormActivate puts font_ together. The limits repeat those of the spin edits and lists and have
// to be changed with them.
void TFXForm::addSettings() {
  using forms::TKeyType;
  // Pairs a getter with a setter that ignores its value, so the key is written but has no effect
  // when it is read.
  auto writeOnly = [](std::function<QVariant()> get) { return forms::TBinding{std::move(get), [](const QVariant&) {}}; };
  Settings().Add({
      {"fx_text", TKeyType::Text, QStringLiteral("GradientText"), {}, forms::BindText(FXText_Edit)},
      {"fxfbmp_name", TKeyType::Text, QString(), {}, forms::Bind(RememberedFontBitmap)},
      {"fxbbmp_name", TKeyType::Text, QString(), {}, forms::Bind(RememberedBackBitmap)},
      {"fxFont_name", TKeyType::Text, QStringLiteral("Book Antiqua"), {}, forms::Bind(fontName_)},
      {"fxFontSize", TKeyType::Int, 28, forms::Clamped(1, 500), forms::Bind(fontSize_)},
      {"fxFontColor", TKeyType::Color, 0, {}, forms::Bind(FontColor_ColorBox)},
      {"fxFontBold", TKeyType::Bool, false, {}, forms::Bind(fontBold_)},
      {"fxFontItalic", TKeyType::Bool, false, {}, forms::Bind(fontItalic_)},
      {"fxFontUnderLine", TKeyType::Bool, false, {}, forms::Bind(fontUnderline_)},
      {"fxFontStrikeOut", TKeyType::Bool, false, {}, forms::Bind(fontStrikeOut_)},
      {"fxOutline", TKeyType::Bool, false, {}, forms::Bind(OutlFont_CheckBox)},
      {"fxTransparent", TKeyType::Bool, false, {}, forms::Bind(Tr_CheckBox)},
      // Written, never applied: the dialog always opens at angle 0.
      {"fxAngle", TKeyType::Int, 0, {}, writeOnly([this] { return QVariant(Angle_SpinEdit->Value()); })},
      {"fxColors", TKeyType::Int, 128, forms::Clamped(2, 255), forms::Bind(Colors_SpinEdit)},
      {"fxShadow", TKeyType::Bool, false, {}, forms::Bind(Shadow_CheckBox)},
      {"fxStretch", TKeyType::Bool, false, {}, forms::Bind(Stretch_CheckBox)},
      {"fxShadowWidth", TKeyType::Int, 3, forms::Clamped(1, 25), forms::Bind(ShadowWidth_SpinEdit)},
      {"ShadowColor", TKeyType::Color, 8421504, {}, forms::Bind(ShadowColor_ColorBox)},
      {"fx3DOn", TKeyType::Bool, false, {}, forms::Bind(FX3DOn_CheckBox)},
      {"fx3DStrong", TKeyType::Bool, false, {}, forms::Bind(FX3DStrong_CheckBox)},
      {"fx3DTyp", TKeyType::Bool, false, {}, forms::Bind(FX3DTyp_CheckBox)},
      {"fxFrameWidth", TKeyType::Int, 0, forms::Clamped(0, 25), forms::Bind(FrameWidth_SpinEdit)},
      {"FrameColor", TKeyType::Color, 0, {}, forms::Bind(FrameColor_ColorBox)},
      {"FontFromColor", TKeyType::Color, 255, {}, forms::Bind(FontFromColor_ColorBox)},
      {"FontToColor", TKeyType::Color, 65535, {}, forms::Bind(FontToColor_ColorBox)},
      {"FontStyle", TKeyType::Int, 4, forms::Clamped(0, 6), forms::Bind(FontStyle_ComboBox)},
      {"BackFromColor", TKeyType::Color, 16711680, {}, forms::Bind(BackFromColor_ColorBox)},
      {"BackToColor", TKeyType::Color, 0, {}, forms::Bind(BackToColor_ColorBox)},
      {"BackStyle", TKeyType::Int, 4, forms::Clamped(0, 4), forms::Bind(BackStyle_ComboBox)},
  });
}

// Runs once, at the first activation. It turns the loaded settings into a font, loads the
// remembered bitmaps and builds the first text layer. The order matters: BuildLayer does nothing
// while busy_ is set, so the flag is cleared only when font and bitmaps are in place.
void TFXForm::FormActivate() {
  if (!FirstActivation()) return;
  SetFirstActivation(false);
  if (effect::Hooks().ApplyStyle) effect::Hooks().ApplyStyle(this, ImageEnView1);
  // The font as the settings left it, style bit by style bit.
  font_ = QFont(fontName_);
  // QFont accepts only point sizes above 0.
  font_.setPointSize(std::max(1, fontSize_));
  font_.setBold(fontBold_);
  font_.setItalic(fontItalic_);
  font_.setUnderline(fontUnderline_);
  font_.setStrikeOut(fontStrikeOut_);
  Angle_SpinEdit->setValue(0);
  RotateLabelFX1.SetAngle(0);
  ImageEnView1->SetAutoUndo(false);
  // A remembered file that no longer exists is skipped quietly; LoadBitmap would otherwise show
  // its error message at each opening.
  if (QFileInfo::exists(RememberedFontBitmap)) LoadBitmap(true, RememberedFontBitmap);
  if (QFileInfo::exists(RememberedBackBitmap)) LoadBitmap(false, RememberedBackBitmap);
  busy_ = false;
  FontStyleChange();  // the stored text fill applies at once; the background keeps its defaults
}

// Copies the controls into the label and rebuilds the layer. Reading them all again lets one
// method serve many handlers, without tracking which control changed. Three things are not taken
// over here: the fill kinds and their switches belong to the style methods, the pictures to
// LoadBitmap and the style methods, and the angle to angleTick.
void TFXForm::ApplyAll() {
  TFontFX& fx = RotateLabelFX1.FontFX;
  RotateLabelFX1.Font = font_;
  RotateLabelFX1.FontColor = FontColor_ColorBox->SelectedColor();
  RotateLabelFX1.Caption = FXText_Edit->text();
  // The caption names the state the next click leads to: while the strong effect is on, it offers
  // the normal one.
  FX3DStrong_CheckBox->SetCaption(FX3DStrong_CheckBox->Checked() ? QStringLiteral("FX3Dnormal")
                                                                 : QStringLiteral("FX3Dstark"));
  fx.FX3dSize = FX3DStrong_CheckBox->Checked() ? fx3dsstrong : fx3dsnormal;
  fx.FX3dTyp = FX3DTyp_CheckBox->Checked() ? fx3dtSunken : fx3dtRaised;
  fx.ShadowWidth = std::max(1, ShadowWidth_SpinEdit->Value());
  fx.ShadowStyle = Style_CheckBox->Checked() ? fssDiffuse : fssSharp;
  // The clamp keeps an index of -1 from reading outside the table. Entry 3, the start value, is
  // fstSE.
  fx.ShadowTyp = kDirectionKinds[std::clamp(ComboBox1->ItemIndex(), 0, 7)];
  fx.FrameWidth = std::max(0, FrameWidth_SpinEdit->Value());
  fx.FX3D = FX3DOn_CheckBox->Checked();
  fx.ShadowStrech = Stretch_CheckBox->Checked();
  fx.Shadow = Shadow_CheckBox->Checked();
  fx.Outline = OutlFont_CheckBox->Checked();
  fx.Transparent = Tr_CheckBox->Checked();
  fx.FontGradientobj.BeginColor = FontFromColor_ColorBox->SelectedColor();
  fx.FontGradientobj.EndColor = FontToColor_ColorBox->SelectedColor();
  // At least two steps are needed for the begin and the end colour.
  fx.FontGradientobj.ColorStep = std::max(2, Colors_SpinEdit->Value());
  fx.BackGradientobj.BackBeginColor = BackFromColor_ColorBox->SelectedColor();
  fx.BackGradientobj.BackEndColor = BackToColor_ColorBox->SelectedColor();
  fx.ShadowColor = ShadowColor_ColorBox->SelectedColor();
  fx.FrameColor = FrameColor_ColorBox->SelectedColor();
  BuildLayer();
}

// Layer 0 is the background; what lies above it is the text of the last build and is replaced.
// Without a background there is nothing to build on and the method returns. The position is saved
// first, so a layer moved with the mouse stays where the user put it.
void TFXForm::BuildLayer() {
  if (busy_) return;
  TIELayerList& layers = ImageEnView1->LayerList();
  if (layers.LayersCount() == 0) return;
  if (layers.LayersCount() > 1) {
    RememberedPosition = QPoint(layers.CurrentLayer().PosX, layers.CurrentLayer().PosY);
    PositionRemembered = true;
  }
  // Rendered before the old layer is removed. When no image comes back, the user gets the message
  // and the previous text stays in the preview.
  const QImage big = RotateLabelFX1.TextOutFXLabel(RotateLabelFX1.Caption);
  if (big.isNull()) {
    vcl::MessageDlg(QStringLiteral("Der Text ist zu groß."), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  // Keeps the states without a text layer from being painted. Between this and UnlockPaint there
  // must be no early return, or the view would stay locked.
  ImageEnView1->LockPaint();
  while (layers.LayersCount() > 1) layers.LayersRemove(layers.LayersCount() - 1);
  TIELayer l(TIEBitmap::FromQImage(big.convertToFormat(QImage::Format_ARGB32)));
  l.Name = QStringLiteral("FXTextLayer");
  l.VisibleBox = false;
  l.Cropped = false;
  // The first text is placed 100 to the right of and below the visible corner: with the view
  // scrolled to 50, 20 it starts at 150, 120. Later builds use the saved position.
  const QPoint at = PositionRemembered ? RememberedPosition
                                       : QPoint(int(ImageEnView1->ViewX()) + 100, int(ImageEnView1->ViewY()) + 100);
  l.PosX = at.x();
  l.PosY = at.y();
  const int index = layers.LayersAdd(l);
  layers.SetLayersCurrent(index);
  layers.LayersFixBorders(index);
  // The 4x picture (its clear margins cropped) shown at the label's box.
  layers[index].Width = std::max(1, RotateLabelFX1.posxw);
  // Set after the borders are fixed, since this is the size of the cropped picture on display. A
  // side of 0 becomes 1.
  layers[index].Height = std::max(1, RotateLabelFX1.posyh);
  ImageEnView1->UnlockPaint();
  // Lets the user drag the text; the next build reads the new position from the layer.
  ImageEnView1->SetMouseInteractLayers(mlMoveLayers);
  ImageEnView1->Update();
}

// Applies the chosen text fill. Index 0 only switches the gradient off and leaves the kind as it
// was. The gradient takes its picture from the small view at this moment, and the bitmap asks for
// a file when none has been chosen yet. ApplyAll at the end copies the remaining controls and
// rebuilds the layer.
void TFXForm::FontStyleChange() {
  TFontGradient& g = RotateLabelFX1.FontFX.FontGradientobj;
  // Indexed by the list entry. The -1 for entry 0 is never assigned, because the kind is set only
  // for other entries.
  static const int kinds[] = {-1, fgkCircle, fgkDiagonal, fgkHorizontal, fgkVertical, fgkGradient, fgkBitmap};
  const int i = std::clamp(FontStyle_ComboBox->ItemIndex(), 0, 6);
  g.FontGradient = i != 0;
  if (i == 5) g.FontGradientBmp = pictureOf(FG_ImageEnView);
  // The list already stands on 6, so LoadBitmap does not call back into this method. After a
  // cancelled prompt the marker remains, and choosing the entry again asks again.
  if (i == 6 && Font_Bmp_Edit->text() == QLatin1String("???")) {
    QString file;
    if (vcl::PromptOpenFile(QStringLiteral("Bitmap"), QStringLiteral("Bitmap|*.bmp"), file, nullptr, QString()))
      LoadBitmap(true, file);
  }
  // Has to follow LoadBitmap, which sets the kind to fgkVertical; this line turns it into
  // fgkBitmap.
  if (i != 0) g.FontKind = kinds[i];
  ApplyAll();
}

// The same steps for the background, with 3 as the gradient and 4 as the bitmap.
void TFXForm::BackStyleChange() {
  TBackGradient& g = RotateLabelFX1.FontFX.BackGradientobj;
  static const int kinds[] = {-1, fbgkHorizontal, fbgkVertical, fbgkGradient, fbgkBitmap};
  const int i = std::clamp(BackStyle_ComboBox->ItemIndex(), 0, 4);
  g.Backgradient = i != 0;
  if (i == 3) g.BackGradientBmp = pictureOf(BG_ImageEnView);
  if (i == 4 && Back_bmp_Edit->text() == QLatin1String("???")) {
    QString file;
    if (vcl::PromptOpenFile(QStringLiteral("Bitmap"), QStringLiteral("Bitmap|*.bmp"), file, nullptr, QString()))
      LoadBitmap(false, file);
  }
  // As with the text, this comes after LoadBitmap so that the kind of the chosen entry wins.
  if (i != 0) g.BackKind = kinds[i];
  ApplyAll();
}

// Loads a picture as fill for the text or the background. An unreadable file gives a message and
// false, before anything has been changed. On success the label, the small view, the name field
// and the remembered name change together.
bool TFXForm::LoadBitmap(bool font, const QString& file) {
  const QImage img(file);
  if (img.isNull()) {
    vcl::MessageDlg(QStringLiteral("Das Bild kann nicht gelesen werden:\n%1").arg(file), vcl::TMsgDlgType::mtError,
                    vcl::mbOK);
    return false;
  }
  TFontFX& fx = RotateLabelFX1.FontFX;
  if (font) {
    fx.FontGradientobj.FontKind = fgkVertical;
    fx.FontGradientobj.FontBitMap = img;
    FBmp_ImageEnView->LayerList().Reset(TIEBitmap::FromQImage(img));
    Font_Bmp_Edit->setText(file);
    RememberedFontBitmap = file;
  } else {
    fx.BackGradientobj.BackKind = fbgkVertical;
    fx.BackGradientobj.BackBitMap = img;
    Bbmp_ImageEnView->LayerList().Reset(TIEBitmap::FromQImage(img));
    Back_bmp_Edit->setText(file);
    RememberedBackBitmap = file;
  }
  // The list shows "Bitmap" and takes it.
  if (font && FontStyle_ComboBox->ItemIndex() != 6) {
    // Reached when the bitmap was loaded while another style was selected. Setting the index sends
    // no activated signal, hence the direct call.
    FontStyle_ComboBox->SetItemIndex(6);
    FontStyleChange();
  } else if (!font && BackStyle_ComboBox->ItemIndex() != 4) {
    BackStyle_ComboBox->SetItemIndex(4);
    BackStyleChange();
  }
  return true;
}

// Lets the user edit a gradient, keeps its picture and selects the gradient style. Cancelling or
// an empty picture changes nothing. The small view gets the picture before the style method runs,
// because pictureOf reads it from there; a failed write therefore does not affect the current
// session.
void TFXForm::EditGradient(bool font) {
  gradient_->setWindowTitle(font ? QStringLiteral("Gradient for Font") : QStringLiteral("Gradient for Background"));
  gradient_->gradientname = font ? QStringLiteral("Mervalo_Fg.grd") : QStringLiteral("Mervalo_Bg.grd");
  if (vcl::ShowModal(gradient_) != vcl::mrOk || gradient_->GradientImage.IsEmpty()) return;
  const QImage img = gradient_->GradientImage.ToQImage();
  (font ? FG_ImageEnView : BG_ImageEnView)->LayerList().Reset(gradient_->GradientImage);
  // Kept for the next opening; a failed write only loses that.
  QByteArray png;
  {
    // The inner block ends the buffer before its bytes are written to the file.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
  }
  QString error;
  // Creates the folder if it is missing, so that the first save can succeed.
  QDir().mkpath(QFileInfo(gradientPicture(font)).absolutePath());
  if (!vcl::WriteFileAtomic(gradientPicture(font), png, &error))
    vcl::MessageDlg(error, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  if (font) {
    // Entry 5 is the gradient; the direct call is needed because setting the index does not send
    // activated.
    FontStyle_ComboBox->SetItemIndex(5);
    FontStyleChange();
  } else {
    BackStyle_ComboBox->SetItemIndex(3);
    BackStyleChange();
  }
}

// Called every 150 ms while the timer runs. After a change the counter is 1: the first tick lowers
// it to 0, the second finds 0, stops the timer and applies the angle. It ends at -1, and the next
// change sets it to 1 again.
void TFXForm::angleTick() {
  if (AngleCountdown == 0) {
    Angle_Timer->SetEnabled(false);
    RotateLabelFX1.SetAngle(Angle_SpinEdit->Value());
    ApplyAll();
  }
  --AngleCountdown;
}

// Draws the text layer into the background for good and selects the background. With one layer
// left, the next change does not remove the merged text but adds a new text layer at the
// remembered position. Without a text layer the call does nothing.
void TFXForm::MergeIntoBackground() {
  TIELayerList& layers = ImageEnView1->LayerList();
  if (layers.LayersCount() < 2) return;
  layers.LayersMerge(0, 1);
  layers.SetLayersCurrent(0);
  ImageEnView1->Update();
}
