/*
 * Runs the dialog that builds an effect text as layer 1 over a preview of the picture. The
 * controls hold the state: Record gathers them, the renderer makes a bitmap of the record, and
 * Controls2Text puts it on the layer. Edits get there at once or through a countdown on Timer1, so
 * that typing does not render at each key. FirstActivation holds rendering back until FormActivate
 * has filled the controls, and rendering_ stops countdowns while code sets them. A text's key
 * names the files of its fills, so it is settled before they are loaded.
 */
#include "layers/TextLayer_Unit.h"

#include "layers/LayerPages.h"

#include <QApplication>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "imagepack/IEResample.h"
#include "imagepack/TIELayer.h"
#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnVect.h"
#include "vcl/Numbers.h"

using layers::TTxtLyrData;

// Static, so it outlives a single dialog. The layer notification writes it when the text is moved
// or resized, and Controls2Text falls back on it when no text layer is there to give a place.
QPoint TTextLayer_Form::StoredPos;

namespace {

// Two texts made in the same second still get keys of their own.
QString freshKey() {
  static QString last;
  static int serial = 0;
  QString key = layers::MakeTxtLyrKey();
  // last may carry a serial, so just its front part is compared. With a base key K made three
  // times in a row the results are K, K1 and K2; comparing the whole of last would hand out K
  // again after K1.
  if (key == last.left(key.size())) key += QString::number(++serial);
  else serial = 0;
  last = key;
  return key;
}

bool loadPicture(const QString& path, TIEBitmap& into) {
  if (path.isEmpty() || !QFile::exists(path)) return false;
  // The file is read into a bitmap of its own and copied after success, so a missing or unreadable
  // file leaves the target as it was. FormActivate ignores the result: a fill that was empty stays
  // empty, and the renderer skips it.
  TIEBitmap b;
  TImageEnIO io(&b);
  if (!io.LoadFromFile(path)) return false;
  into = b;
  return true;
}

}  // namespace

QString TTextLayer_Form::InsertCharacters() {
  // build() makes one list entry per QChar, so each character here must fit a single UTF-16 unit;
  // one that needs two, such as an emoji, would be split into two useless halves.
  return QString::fromUtf8("©ª™•”<>") + QChar(0x0090) + QString::fromUtf8("£$");
}

TTextLayer_Form::TTextLayer_Form(QWidget* owner, bool hasDocument)
    : TDialogForm(owner, QStringLiteral("TextEbene"), QStringLiteral("TextLayer")), hasDocument_(hasDocument) {
  setWindowTitle(QStringLiteral("TextEbene"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // The settings bind to the control pointers, so build() has to create the controls first.
  build();
  buildSettings();
  Timer1 = new vcl::TTimer(this, 100, false);
  Timer1->OnTimer = [this] { Timer1Timer(); };
  // Without a document the dialog is just its controls and settings: delayed and Controls2Text
  // return at once, and FormActivate does nothing.
  if (!hasDocument_) return;
  ImageEnVect->SetZoomFilter(rfLanczos3);
  Init();
  aspectRatio_ = true;
}

// Creates the controls with their start values first and connects the signals last, so that
// setting up triggers no rendering. The rendering handlers fall into two groups: spin edits and
// the text field start a countdown, while buttons, lists and colours render directly.
void TTextLayer_Form::build() {
  auto* col = new QHBoxLayout(this);
  ImageEnVect = vcl::Named(new TImageEnVect(this), "ImageEnVect");
  ImageEnVect->setMinimumSize(400, 300);
  col->addWidget(ImageEnVect, 1);
  auto* side = new QVBoxLayout;
  col->addLayout(side);
  auto* pages = vcl::Named(new vcl::TPageControl(this), "AdvOfficePager");
  side->addWidget(pages, 1);
  vcl::TTabSheet* p1 = pages->AddPage(QStringLiteral("Texteigenschaften"));
  vcl::TTabSheet* p2 = pages->AddPage(QStringLiteral("Texteffekte"));
  auto* f1 = new QFormLayout(p1);
  auto* f2 = new QFormLayout(p2);
  auto spin = [](QWidget* parent, const char* name, int min, int max, int v) {
    return vcl::Named(new vcl::TAdvSpinEdit(parent, min, max, v), name);
  };
  auto colour = [](QWidget* parent, const char* name, vcl::TColor c) { return vcl::Named(new vcl::TColorSelector(parent, c), name); };

  Text_Edit = vcl::Named(new vcl::TEdit(p1, QStringLiteral("Your Text!")), "Text_Edit");
  AdvOfficeCharacterSelector = vcl::Named(new vcl::TComboBox(p1), "AdvOfficeCharacterSelector");
  // Entry 0 is the prompt; the handler below ignores it and goes back to it after an insertion, so
  // the list does not seem to hold a lasting choice.
  AdvOfficeCharacterSelector->addItem(QStringLiteral("Sonderzeichen einfügen"));
  for (const QChar c : InsertCharacters()) AdvOfficeCharacterSelector->addItem(QString(c));
  AdvOfficeFontSelector = vcl::Named(new vcl::TFontSelector(p1), "AdvOfficeFontSelector");
  Fontsize_AdvSpinEdit = spin(p1, "Fontsize_AdvSpinEdit", 3, 300, 80);
  auto* styles = new QWidget(p1);
  auto* sl = new QHBoxLayout(styles);
  sl->setContentsMargins(0, 0, 0, 0);
  Bold_AdvGlowButton = layerdlg::ToggleButton(styles, "Bold_AdvGlowButton", QStringLiteral("B"));
  Italic_AdvGlowButton = layerdlg::ToggleButton(styles, "Italic_AdvGlowButton", QStringLiteral("I"));
  Underline_AdvGlowButton = layerdlg::ToggleButton(styles, "Underline_AdvGlowButton", QStringLiteral("U"));
  Text_AdvOfficeTextColorSelector = colour(styles, "Text_AdvOfficeTextColorSelector", 0);
  Gradient_AdvGlowButton = layerdlg::ToggleButton(styles, "Gradient_AdvGlowButton", QStringLiteral("Verlauf"));
  Pic_AdvGlowButton = layerdlg::ToggleButton(styles, "Pic_AdvGlowButton", QStringLiteral("Bild"));
  for (QWidget* w : std::initializer_list<QWidget*>{Bold_AdvGlowButton, Italic_AdvGlowButton, Underline_AdvGlowButton,
                                                    Text_AdvOfficeTextColorSelector, Gradient_AdvGlowButton,
                                                    Pic_AdvGlowButton})
    sl->addWidget(w);
  auto* back = new QWidget(p1);
  auto* bl = new QHBoxLayout(back);
  bl->setContentsMargins(0, 0, 0, 0);
  Transparent_CheckBox = vcl::Named(new vcl::TCheckBox(back, QStringLiteral("Transparent")), "Transparent_CheckBox");
  Back_AdvOfficeColorSelector = colour(back, "Back_AdvOfficeColorSelector", 15066597);
  BackGradient_AdvGlowButton = layerdlg::ToggleButton(back, "BackGradient_AdvGlowButton", QStringLiteral("Verlauf"));
  for (QWidget* w : std::initializer_list<QWidget*>{Transparent_CheckBox, Back_AdvOfficeColorSelector, BackGradient_AdvGlowButton})
    bl->addWidget(w);
  Angle_AdvSpinEdit = spin(p1, "Angle_AdvSpinEdit", -90, 90, 0);
  Outline_AdvSpinEdit = spin(p1, "Outline_AdvSpinEdit", 0, 50, 0);
  FrameSize_AdvSpinEdit = spin(p1, "FrameSize_AdvSpinEdit", 0, 25, 0);
  Frame_AdvOfficeTextColorSelector = colour(p1, "Frame_AdvOfficeTextColorSelector", 8421504);
  Schrift_Form_ComboBox = vcl::Named(new vcl::TComboBox(p1), "Schrift_Form_ComboBox");
  // Record stores the index as TextShape and the settings store it as SchriftForm, so the order of
  // these entries is part of saved data. A new shape belongs at the end, and the limit 5 of
  // SchriftForm has to grow with it.
  Schrift_Form_ComboBox->SetItems({QStringLiteral("Normal"), QStringLiteral("Ellipse"), QStringLiteral("Cosine"),
                                   QStringLiteral("Vertical"), QStringLiteral("Horizontal"), QStringLiteral("Arc")});
  Schrift_Form_ComboBox->SetItemIndex(0);
  Forward_CheckBox = vcl::Named(new vcl::TCheckBox(p1, QStringLiteral("Richtung")), "Forward_CheckBox");
  Richtung_AdvSpinEdit = spin(p1, "Richtung_AdvSpinEdit", -1, 362, 0);
  Richtung_AdvSpinEdit->setToolTip(QStringLiteral("Buchstabenwinkel"));
  Phase_SpinEdit = spin(p1, "Phase_SpinEdit", -365, 365, 0);
  Offsxy_AdvSpinEdit = spin(p1, "Offsxy_AdvSpinEdit", -15, 15, 2);
  Opacity_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(p1, 0, 100, 100), "Opacity_AdvTrackBar");
  // The bar holds the distance from 100 percent: -99 shows the picture at 1 percent, 0 at 100 and
  // 100 at 200.
  Zoom_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(p1, -99, 100, 0), "Zoom_AdvTrackBar");
  Zoom_Label = vcl::Named(new vcl::TLabel(p1, QStringLiteral("Zoom: 100")), "Zoom_Label");
  f1->addRow(QStringLiteral("Text"), Text_Edit);
  f1->addRow(QString(), AdvOfficeCharacterSelector);
  f1->addRow(QStringLiteral("Schrift"), AdvOfficeFontSelector);
  f1->addRow(QStringLiteral("Fontsize"), Fontsize_AdvSpinEdit);
  f1->addRow(QStringLiteral("Text Farbe"), styles);
  f1->addRow(QStringLiteral("Hintergrund  Farbe"), back);
  f1->addRow(QStringLiteral("Textwinkel"), Angle_AdvSpinEdit);
  f1->addRow(QStringLiteral("Umriss"), Outline_AdvSpinEdit);
  f1->addRow(QStringLiteral("Rahmen"), FrameSize_AdvSpinEdit);
  f1->addRow(QStringLiteral("Frame Color"), Frame_AdvOfficeTextColorSelector);
  f1->addRow(QStringLiteral("Schriftform"), Schrift_Form_ComboBox);
  f1->addRow(QString(), Forward_CheckBox);
  f1->addRow(QStringLiteral("Winkel"), Richtung_AdvSpinEdit);
  f1->addRow(QStringLiteral("Phase"), Phase_SpinEdit);
  f1->addRow(QStringLiteral("OffsXY"), Offsxy_AdvSpinEdit);
  f1->addRow(QStringLiteral("Deckung Text"), Opacity_AdvTrackBar);
  f1->addRow(Zoom_Label, Zoom_AdvTrackBar);
  Zoom_AdvTrackBar->setToolTip(QStringLiteral("Bildansicht zoomen"));

  // The members are still unset when the table is built, so each row holds the address of its
  // pointer. The loop below creates the control and stores it there; code that reads *r.spin must
  // come after that loop.
  struct EffectRow {
    vcl::TAdvSpinEdit** spin;
    const char* name;
    const char* caption;
    int min, max, value;
  };
  const EffectRow effects[] = {
      {&GlowSize1_AdvSpinEdit, "GlowSize1_AdvSpinEdit", "Schatten1 innen", 0, 100, 0},
      {&GlowOffset1_AdvSpinEdit, "GlowOffset1_AdvSpinEdit", "Schatten1 Abstand", 0, 150, 0},
      {&GlowAngle1_AdvSpinEdit, "GlowAngle1_AdvSpinEdit", "Schatten1 Winkel°", 0, 360, 45},
      {&GlowSize2_AdvSpinEdit, "GlowSize2_AdvSpinEdit", "Schatten2 innen", 0, 100, 0},
      {&GlowOffset2_AdvSpinEdit, "GlowOffset2_AdvSpinEdit", "Schatten2 Abstand", 0, 10000, 0},
      {&GlowAngle2_AdvSpinEdit, "GlowAngle2_AdvSpinEdit", "Schatten2 Winkel°", 0, 360, 225},
      {&ShadowSize_AdvSpinEdit, "ShadowSize_AdvSpinEdit", "Schatten aussen", 0, 100, 3},
      {&SWinkel_AdvSpinEdit, "SWinkel_AdvSpinEdit", "Schatten Winkel°", 0, 360, 45},
      {&SAbstand_AdvSpinEdit, "SAbstand_AdvSpinEdit", "Schatten Abstand", 0, 150, 0},
      {&GlowSizeOut_AdvSpinEdit, "GlowSizeOut_AdvSpinEdit", "Glanz aussen", 0, 100, 0},
      {&GlowOutOverflow_AdvSpinEdit, "GlowOutOverflow_AdvSpinEdit", "Überlauf auss.", 0, 100, 0},
      {&GlowSizeIn_AdvSpinEdit, "GlowSizeIn_AdvSpinEdit", "Glanz innen", 0, 100, 0},
      {&GlowInOverflow_AdvSpinEdit, "GlowInOverflow_AdvSpinEdit", "Überlauf inn.", 0, 100, 0},
  };
  for (const EffectRow& r : effects) {
    *r.spin = spin(p2, r.name, r.min, r.max, r.value);
    f2->addRow(QString::fromUtf8(r.caption), *r.spin);
  }
  InnerGlow1_AdvColorSelector = colour(p2, "InnerGlow1_AdvColorSelector", 255);
  InnerGlow2_AdvColorSelector = colour(p2, "InnerGlow2_AdvColorSelector", 16777215);
  Shadow_AdvOfficeTextColorSelector = colour(p2, "Shadow_AdvOfficeTextColorSelector", 0);
  GlowOut_AdvColorSelector = colour(p2, "GlowOut_AdvColorSelector", 65535);
  GlowIn_AdvColorSelector = colour(p2, "GlowIn_AdvColorSelector", 65535);
  f2->addRow(QStringLiteral("Schatten1 Farbe"), InnerGlow1_AdvColorSelector);
  f2->addRow(QStringLiteral("Schatten2 Farbe"), InnerGlow2_AdvColorSelector);
  f2->addRow(QStringLiteral("Schatten Farbe"), Shadow_AdvOfficeTextColorSelector);
  f2->addRow(QStringLiteral("Glanz aussen Farbe"), GlowOut_AdvColorSelector);
  f2->addRow(QStringLiteral("Glanz innen Farbe"), GlowIn_AdvColorSelector);
  Text3D_CheckBox = vcl::Named(new vcl::TCheckBox(p2, QStringLiteral("3D Beispiel")), "Text3D_CheckBox");
  f2->addRow(QString(), Text3D_CheckBox);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(MakeOkButton());
  side->addLayout(buttons);
  OK_AdvGlowButton->setEnabled(false);  // until the first rendering

  // Delayed renderings: 5 ticks for the size and the effects, 8 for the text and the form.
  connect(Fontsize_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] { delayed(5); });
  for (const EffectRow& r : effects) connect(*r.spin, &QSpinBox::valueChanged, this, [this] { delayed(5); });
  connect(Text_Edit, &QLineEdit::textChanged, this, [this] { delayed(8); });
  for (vcl::TAdvSpinEdit* s : {Angle_AdvSpinEdit, Outline_AdvSpinEdit, FrameSize_AdvSpinEdit, Richtung_AdvSpinEdit,
                               Phase_SpinEdit, Offsxy_AdvSpinEdit})
    connect(s, &QSpinBox::valueChanged, this, [this] { delayed(8); });
  // At once.
  auto now = [this] { Controls2Text(); };
  // SetRecord stores the font name itself and then moves this list; the test keeps that move from
  // replacing the name or rendering half-filled controls.
  connect(AdvOfficeFontSelector, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
    if (rendering_) return;
    fontName_ = f.family();
    Controls2Text();
  });
  // Qt emits clicked for the user's press but not for setChecked, so checking a button from code
  // does not come through here.
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(Bold_AdvGlowButton), static_cast<QAbstractButton*>(Italic_AdvGlowButton),
                             static_cast<QAbstractButton*>(Underline_AdvGlowButton), static_cast<QAbstractButton*>(Transparent_CheckBox),
                             static_cast<QAbstractButton*>(Forward_CheckBox)})
    connect(b, &QAbstractButton::clicked, this, now);
  // Unlike clicked, currentIndexChanged also fires when code changes the index; while FormActivate
  // fills the controls, the first-activation test in Controls2Text holds the rendering back.
  connect(Schrift_Form_ComboBox, &QComboBox::currentIndexChanged, this, now);
  connect(AdvOfficeCharacterSelector, &QComboBox::activated, this, [this](int i) {
    if (i <= 0) return;
    Text_Edit->setText(Text_Edit->text() + AdvOfficeCharacterSelector->itemText(i));
    AdvOfficeCharacterSelector->SetItemIndex(0);
  });
  // Opacity belongs to the layer and not to the rendered bitmap, so the change shows without a new
  // rendering. Layer 0 is the background and is left alone.
  connect(Opacity_AdvTrackBar, &QSlider::valueChanged, this, [this](int p) {
    TIELayerList& l = ImageEnVect->LayerList();
    if (l.LayersCurrent() > 0) l.CurrentLayer().Transparency = vcl::PercentToOpacity(p);
    ImageEnVect->Update();
  });
  connect(Zoom_AdvTrackBar, &QSlider::valueChanged, this, [this](int p) {
    ImageEnVect->SetZoom(p + 100);
    Zoom_Label->setText(QStringLiteral("Zoom: %1").arg(p + 100));
  });
  connect(Gradient_AdvGlowButton, &QAbstractButton::clicked, this, [this] { Gradient_AdvGlowButtonClick(); });
  connect(BackGradient_AdvGlowButton, &QAbstractButton::clicked, this, [this] { BackGradient_AdvGlowButtonClick(); });
  connect(Pic_AdvGlowButton, &QAbstractButton::clicked, this, [this] { Pic_AdvGlowButtonClick(); });
  connect(Text3D_CheckBox, &QAbstractButton::clicked, this, [this] { Text3D_CheckBoxClick(); });
  for (vcl::TColorSelector* c : {Text_AdvOfficeTextColorSelector, Back_AdvOfficeColorSelector, InnerGlow1_AdvColorSelector,
                                 InnerGlow2_AdvColorSelector, Shadow_AdvOfficeTextColorSelector, GlowOut_AdvColorSelector,
                                 GlowIn_AdvColorSelector, Frame_AdvOfficeTextColorSelector})
    connect(c, &vcl::TColorSelector::ColorSelected, this, [this, c] { ColourChosen(c); });

  ImageEnVect->OnDblClick = [this] { ImageEnVectDblClick(); };
  // A right click while the background is current selects the text layer and moves it to the
  // clicked point, converted from screen to picture coordinates. It needs two layers, as layer 1
  // is addressed directly.
  ImageEnVect->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
    TIELayerList& l = ImageEnVect->LayerList();
    if (b != Qt::RightButton || l.LayersCurrent() != 0 || l.LayersCount() < 2) return;
    ImageEnVect->SetLayersCurrent(1);
    l[1].PosX = int(ImageEnVect->XScr2Bmp(x));
    l[1].PosY = int(ImageEnVect->YScr2Bmp(y));
    ImageEnVect->Update();
  };
  // Layer 0 and events other than moving and resizing are ignored. The position is noted for a
  // text that later has no layer to replace. With a transparent background the text is also
  // rendered again, and Controls2Text keeps the place the layer has now.
  ImageEnVect->OnLayerNotify = [this](int layer, TIELayerEvent e) {
    if (layer < 1 || (e != ielMoved && e != ielResized)) return;
    const TIELayer& l = ImageEnVect->LayerList()[layer];
    StoredPos = QPoint(l.PosX, l.PosY);
    if (Transparent_CheckBox->Checked()) Controls2Text();
  };
  // A double click on a spin edit empties it.
  for (vcl::TAdvSpinEdit* s : findChildren<vcl::TAdvSpinEdit*>())
    if (auto* edit = s->findChild<QLineEdit*>()) edit->installEventFilter(this);
}

void TTextLayer_Form::buildSettings() {
  using forms::TKeyType;
  // A row gives the key, its type, the default, the limits and the binding. Defaults and ranges of
  // the spin edits and bars repeat those of build(), such as 80 within 3 to 300 for the font size,
  // so both places must be changed together. Font and AspectRatio bind to members instead of
  // controls.
  Settings().Add({
      {"Caption", TKeyType::Text, QStringLiteral("Your Text!"), {}, forms::TBinding{[this] { return QVariant(Text_Edit->text()); },
                                                                                    [this](const QVariant& v) { Text_Edit->setText(v.toString()); }}},
      {"Font", TKeyType::Text, QStringLiteral("Arial"), {}, forms::Bind(fontName_)},
      {"FontSize", TKeyType::Int, 80, forms::Clamped(3, 300), forms::Bind(Fontsize_AdvSpinEdit)},
      {"FontBold", TKeyType::Bool, false, {}, forms::Bind(Bold_AdvGlowButton)},
      {"FontItalic", TKeyType::Bool, false, {}, forms::Bind(Italic_AdvGlowButton)},
      {"FontUnderLine", TKeyType::Bool, false, {}, forms::Bind(Underline_AdvGlowButton)},
      {"FontColor", TKeyType::Color, 0, {}, forms::Bind(Text_AdvOfficeTextColorSelector)},
      {"Gradient", TKeyType::Bool, false, {}, forms::Bind(Gradient_AdvGlowButton)},
      {"Picbmp", TKeyType::Bool, false, {}, forms::Bind(Pic_AdvGlowButton)},
      {"Transparent", TKeyType::Bool, true, {}, forms::Bind(Transparent_CheckBox)},
      {"BackColor", TKeyType::Color, 15066597, {}, forms::Bind(Back_AdvOfficeColorSelector)},
      {"BkGradient", TKeyType::Bool, false, {}, forms::Bind(BackGradient_AdvGlowButton)},
      {"Angle", TKeyType::Int, 0, forms::Clamped(-90, 90), forms::Bind(Angle_AdvSpinEdit)},
      {"Outline", TKeyType::Int, 0, forms::Clamped(0, 50), forms::Bind(Outline_AdvSpinEdit)},
      {"FrameSize", TKeyType::Int, 0, forms::Clamped(0, 25), forms::Bind(FrameSize_AdvSpinEdit)},
      {"FrameColor", TKeyType::Color, 8421504, {}, forms::Bind(Frame_AdvOfficeTextColorSelector)},
      {"SchriftForm", TKeyType::Int, 0, forms::WithinOrDefault(0, 5), forms::Bind(Schrift_Form_ComboBox)},
      {"Forward", TKeyType::Bool, true, {}, forms::Bind(Forward_CheckBox)},
      {"Richtung", TKeyType::Int, 0, forms::Clamped(-1, 362), forms::Bind(Richtung_AdvSpinEdit)},
      {"Phase", TKeyType::Int, 0, forms::Clamped(-365, 365), forms::Bind(Phase_SpinEdit)},
      {"OffsXY", TKeyType::Int, 2, forms::Clamped(-15, 15), forms::Bind(Offsxy_AdvSpinEdit)},
      {"Transparenz", TKeyType::Int, 100, forms::Clamped(0, 100), forms::Bind(Opacity_AdvTrackBar)},
      {"Zoom", TKeyType::Int, 0, forms::Clamped(-99, 100), forms::Bind(Zoom_AdvTrackBar)},
      {"GlowSize1", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(GlowSize1_AdvSpinEdit)},
      {"GlowOffset1", TKeyType::Int, 0, forms::Clamped(0, 150), forms::Bind(GlowOffset1_AdvSpinEdit)},
      {"GlowAngle1", TKeyType::Int, 45, forms::Clamped(0, 360), forms::Bind(GlowAngle1_AdvSpinEdit)},
      {"GlowColor1", TKeyType::Color, 255, {}, forms::Bind(InnerGlow1_AdvColorSelector)},
      {"GlowSize2", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(GlowSize2_AdvSpinEdit)},
      {"GlowOffset2", TKeyType::Int, 0, forms::Clamped(0, 10000), forms::Bind(GlowOffset2_AdvSpinEdit)},
      {"GlowAngle2", TKeyType::Int, 225, forms::Clamped(0, 360), forms::Bind(GlowAngle2_AdvSpinEdit)},
      {"GlowColor2", TKeyType::Color, 16777215, {}, forms::Bind(InnerGlow2_AdvColorSelector)},
      {"ShadowSize", TKeyType::Int, 3, forms::Clamped(0, 100), forms::Bind(ShadowSize_AdvSpinEdit)},
      {"SAngle", TKeyType::Int, 45, forms::Clamped(0, 360), forms::Bind(SWinkel_AdvSpinEdit)},
      {"SWide", TKeyType::Int, 0, forms::Clamped(0, 150), forms::Bind(SAbstand_AdvSpinEdit)},
      {"ShadowColor", TKeyType::Color, 0, {}, forms::Bind(Shadow_AdvOfficeTextColorSelector)},
      {"GlowSizeOut", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(GlowSizeOut_AdvSpinEdit)},
      {"GlowOutOverflow", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(GlowOutOverflow_AdvSpinEdit)},
      {"GlowOutColor", TKeyType::Color, 65535, {}, forms::Bind(GlowOut_AdvColorSelector)},
      {"GlowSizeIn", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(GlowSizeIn_AdvSpinEdit)},
      {"GlowInOverflow", TKeyType::Int, 0, forms::Clamped(0, 100), forms::Bind(GlowInOverflow_AdvSpinEdit)},
      {"GlowInColor", TKeyType::Color, 65535, {}, forms::Bind(GlowIn_AdvColorSelector)},
      {"Form_Top", TKeyType::Int, 50, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 100, {}, forms::FormLeft(this)},
      {"Form_Height", TKeyType::Int, 640, forms::AtLeast(300), forms::FormHeight(this)},
      {"Form_Width", TKeyType::Int, 1000, forms::AtLeast(400), forms::FormWidth(this)},
      {"AspectRatio", TKeyType::Bool, true, {}, forms::Bind(aspectRatio_), forms::kWriteOnly},
  });
}

// ---- the record ----

TTxtLyrData TTextLayer_Form::Record() const {
  // A snapshot of the controls, used both for rendering and for storing in the layer. A field
  // added here needs its counterpart in SetRecord, or editing an existing text would lose it.
  TTxtLyrData d;
  d.TxtLyrKey = key_;
  d.FontName = fontName_;
  d.FontSize = Fontsize_AdvSpinEdit->Value();
  d.Text = Text_Edit->text();
  d.TextColor = Text_AdvOfficeTextColorSelector->SelectedColor();
  d.Bold = Bold_AdvGlowButton->Down();
  d.Italic = Italic_AdvGlowButton->Down();
  d.Underline = Underline_AdvGlowButton->Down();
  d.Transparent = Transparent_CheckBox->Checked();
  d.BackColor = Back_AdvOfficeColorSelector->SelectedColor();
  d.TextGradient = Gradient_AdvGlowButton->Down();
  d.BackGradient = BackGradient_AdvGlowButton->Down();
  d.PictureFill = Pic_AdvGlowButton->Down();
  d.ShadowSize = ShadowSize_AdvSpinEdit->Value();
  d.ShadowAngle = SWinkel_AdvSpinEdit->Value();
  d.ShadowDistance = SAbstand_AdvSpinEdit->Value();
  d.ShadowColor = Shadow_AdvOfficeTextColorSelector->SelectedColor();
  d.GlowSizeOut = GlowSizeOut_AdvSpinEdit->Value();
  d.GlowOutOverflow = GlowOutOverflow_AdvSpinEdit->Value();
  d.GlowOutColor = GlowOut_AdvColorSelector->SelectedColor();
  d.GlowSizeIn = GlowSizeIn_AdvSpinEdit->Value();
  d.GlowInOverflow = GlowInOverflow_AdvSpinEdit->Value();
  d.GlowInColor = GlowIn_AdvColorSelector->SelectedColor();
  d.GlowSize1 = GlowSize1_AdvSpinEdit->Value();
  d.GlowOffset1 = GlowOffset1_AdvSpinEdit->Value();
  d.GlowAngle1 = GlowAngle1_AdvSpinEdit->Value();
  d.GlowColor1 = InnerGlow1_AdvColorSelector->SelectedColor();
  d.GlowSize2 = GlowSize2_AdvSpinEdit->Value();
  d.GlowOffset2 = GlowOffset2_AdvSpinEdit->Value();
  d.GlowAngle2 = GlowAngle2_AdvSpinEdit->Value();
  d.GlowColor2 = InnerGlow2_AdvColorSelector->SelectedColor();
  d.FrameSize = FrameSize_AdvSpinEdit->Value();
  d.FrameColor = Frame_AdvOfficeTextColorSelector->SelectedColor();
  d.Angle = Angle_AdvSpinEdit->Value();
  d.Opacity = Opacity_AdvTrackBar->Position();
  d.Outline = Outline_AdvSpinEdit->Value();
  // With nothing selected the index is -1, which becomes 0, the entry "Normal".
  d.TextShape = std::max(0, Schrift_Form_ComboBox->ItemIndex());
  d.Forward = Forward_CheckBox->Checked();
  d.Phase = Phase_SpinEdit->Value();
  d.LetterAngle = Richtung_AdvSpinEdit->Value();
  d.OffsXY = Offsxy_AdvSpinEdit->Value();
  return d;
}

void TTextLayer_Form::SetRecord(const TTxtLyrData& d) {
  // Filling the controls is no edit: no countdown starts.
  const bool wasRendering = rendering_;
  // The old value is put back at the end instead of false, so a caller that already holds the flag
  // keeps it.
  rendering_ = true;
  key_ = d.TxtLyrKey;
  fontName_ = d.FontName;
  AdvOfficeFontSelector->setCurrentFont(QFont(d.FontName));
  Fontsize_AdvSpinEdit->SetValue(d.FontSize);
  Text_Edit->setText(d.Text);
  Text_AdvOfficeTextColorSelector->SetSelectedColor(d.TextColor);
  Bold_AdvGlowButton->SetDown(d.Bold);
  Italic_AdvGlowButton->SetDown(d.Italic);
  Underline_AdvGlowButton->SetDown(d.Underline);
  Transparent_CheckBox->SetChecked(d.Transparent);
  Back_AdvOfficeColorSelector->SetSelectedColor(d.BackColor);
  Gradient_AdvGlowButton->SetDown(d.TextGradient);
  BackGradient_AdvGlowButton->SetDown(d.BackGradient);
  Pic_AdvGlowButton->SetDown(d.PictureFill);
  ShadowSize_AdvSpinEdit->SetValue(d.ShadowSize);
  SWinkel_AdvSpinEdit->SetValue(d.ShadowAngle);
  SAbstand_AdvSpinEdit->SetValue(d.ShadowDistance);
  Shadow_AdvOfficeTextColorSelector->SetSelectedColor(d.ShadowColor);
  GlowSizeOut_AdvSpinEdit->SetValue(d.GlowSizeOut);
  GlowOutOverflow_AdvSpinEdit->SetValue(d.GlowOutOverflow);
  GlowOut_AdvColorSelector->SetSelectedColor(d.GlowOutColor);
  GlowSizeIn_AdvSpinEdit->SetValue(d.GlowSizeIn);
  GlowInOverflow_AdvSpinEdit->SetValue(d.GlowInOverflow);
  GlowIn_AdvColorSelector->SetSelectedColor(d.GlowInColor);
  GlowSize1_AdvSpinEdit->SetValue(d.GlowSize1);
  GlowOffset1_AdvSpinEdit->SetValue(d.GlowOffset1);
  GlowAngle1_AdvSpinEdit->SetValue(d.GlowAngle1);
  InnerGlow1_AdvColorSelector->SetSelectedColor(d.GlowColor1);
  GlowSize2_AdvSpinEdit->SetValue(d.GlowSize2);
  GlowOffset2_AdvSpinEdit->SetValue(d.GlowOffset2);
  GlowAngle2_AdvSpinEdit->SetValue(d.GlowAngle2);
  InnerGlow2_AdvColorSelector->SetSelectedColor(d.GlowColor2);
  FrameSize_AdvSpinEdit->SetValue(d.FrameSize);
  Frame_AdvOfficeTextColorSelector->SetSelectedColor(d.FrameColor);
  Angle_AdvSpinEdit->SetValue(d.Angle);
  Opacity_AdvTrackBar->SetPosition(d.Opacity);
  Outline_AdvSpinEdit->SetValue(d.Outline);
  Schrift_Form_ComboBox->SetItemIndex(d.TextShape);
  Forward_CheckBox->SetChecked(d.Forward);
  Phase_SpinEdit->SetValue(d.Phase);
  Richtung_AdvSpinEdit->SetValue(d.LetterAngle);
  Offsxy_AdvSpinEdit->SetValue(d.OffsXY);
  rendering_ = wasRendering;
}

void TTextLayer_Form::SetTxtLyrData(TIELayer& layer) const { layers::SetTxtLyrData(layer, Record()); }

// A layer without a record changes nothing, neither the controls nor key_; FormActivate counts on
// that when it tests for an empty key.
void TTextLayer_Form::GetTxtLyrData(const TIELayer& layer) {
  if (const auto d = layers::GetTxtLyrData(layer)) SetRecord(*d);
}

// ---- rendering ----

void TTextLayer_Form::delayed(int ticks) {
  // A call sets the count back to its full length, so a run of quick edits leads to one rendering
  // after the last of them. While rendering_ is set the change came from code and starts nothing.
  if (rendering_ || !hasDocument_) return;
  countdown_ = ticks;
  Timer1->SetEnabled(true);
}

void TTextLayer_Form::Timer1Timer() {
  if (rendering_) return;
  // With a count of 5 the first four ticks go 4, 3, 2, 1 and return; the fifth reaches 0 and
  // renders.
  --countdown_;
  if (countdown_ > 0) return;
  // The timer stops and rendering_ is set before the work, since a modal warning from
  // Controls2Text lets events through, and a further tick must not start a second rendering.
  Timer1->SetEnabled(false);
  rendering_ = true;
  // An edited value departs from the 3D sample, so its box is cleared; the values it set stay.
  Text3D_CheckBox->SetChecked(false);
  Controls2Text();
  rendering_ = false;
  OK_AdvGlowButton->setEnabled(true);
  // Controls2Text places the text at the corner of the view as long as this flag is set. It is
  // cleared after the first timed rendering, so later ones keep the text where the user put it.
  if (firstPlacement_) {
    firstPlacement_ = false;
    TIELayerList& l = ImageEnVect->LayerList();
    if (l.LayersCount() > 1) {
      l[1].PosX = ImageEnVect->ViewX() + 20;
      l[1].PosY = ImageEnVect->ViewY() + 20;
      ImageEnVect->Update();
    }
  }
}

void TTextLayer_Form::Controls2Text() {
  // Renders the controls and shows the result on layer 1. It does not test rendering_, because
  // Timer1Timer calls it with the flag set; callers that change several controls must therefore
  // call it after the last one.
  if (FirstActivation() || !hasDocument_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString why;
  TIEBitmap bmp = textlayer::RenderTextLayer(Record(), fills_, &info_, &why);
  // Restored before the warning, which would otherwise appear under a wait cursor.
  QApplication::restoreOverrideCursor();
  if (bmp.IsEmpty()) {
    // Too large to draw: said once per attempt, the dialog stays open with the last text.
    lastError_ = why;
    vcl::MessageDlg(why, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  lastError_.clear();
  TIELayerList& l = ImageEnVect->LayerList();
  // The text keeps its place when it is made anew.
  const QPoint place = l.LayersCount() > 1 ? QPoint(l[1].PosX, l[1].PosY) : StoredPos;
  // With an outline the text layer is dropped and added anew; place was read above and so survives
  // the removal.
  if (Outline_AdvSpinEdit->Value() > 0 && l.LayersCount() > 1) l.LayersRemove(1);
  if (l.LayersCount() < 2) l.LayersAdd(ielkImage);
  l.SetLayersCurrent(1);
  TIELayer& t = l[1];
  t.AspectRatioLocked = true;
  t.Name = QStringLiteral("FXTextLayer");
  t.SetBitmap(bmp, true);
  t.Transparency = vcl::PercentToOpacity(Opacity_AdvTrackBar->Position());
  // The first placement starts from the corner of the visible area, 20 further in both ways, so
  // that the text comes into sight even when the view is scrolled.
  if (firstPlacement_) {
    t.PosX = ImageEnVect->ViewX() + 20;
    t.PosY = ImageEnVect->ViewY() + 20;
  } else {
    t.PosX = place.x();
    t.PosY = place.y();
  }
  ImageEnVect->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers);
  ImageEnVect->Update();
}

void TTextLayer_Form::Text3D_CheckBoxClick() {
  // Unchecking runs the same steps with 0, which takes both inner shadows away; their colours and
  // angles are set in either case.
  const int v = Text3D_CheckBox->Checked() ? 5 : 0;
  const bool was = rendering_;
  rendering_ = true;  // one rendering below, no countdown
  GlowSize1_AdvSpinEdit->SetValue(v);
  GlowOffset1_AdvSpinEdit->SetValue(v);
  // The sample sets a black shadow at 45 degrees against a white one at 225. PolarToXY cuts the
  // distance 5 to (3, 3) and (-3, -3), so the two lie on opposite sides.
  GlowAngle1_AdvSpinEdit->SetValue(45);
  InnerGlow1_AdvColorSelector->SetSelectedColor(0);
  GlowSize2_AdvSpinEdit->SetValue(v);
  GlowOffset2_AdvSpinEdit->SetValue(v);
  GlowAngle2_AdvSpinEdit->SetValue(225);
  InnerGlow2_AdvColorSelector->SetSelectedColor(0xFFFFFF);
  GlowSizeIn_AdvSpinEdit->SetValue(0);
  GlowSizeOut_AdvSpinEdit->SetValue(0);
  rendering_ = was;
  Controls2Text();
}

void TTextLayer_Form::ImageEnVectDblClick() {
  // The text is stamped into the preview's background and made again on top, for trying out.
  ImageEnVect->LayersMergeAll();
  // After the merge the text layer is gone, so Controls2Text adds a new one. Once the first
  // placement is over it lands at StoredPos, the position last noted from a move or resize.
  Controls2Text();
}

// A plain text colour would stay hidden under a gradient or picture, and the background colour is
// drawn just when Transparent is off, so choosing a colour releases whatever would cover it.
void TTextLayer_Form::ColourChosen(vcl::TColorSelector* which) {
  if (which == Text_AdvOfficeTextColorSelector) {
    Gradient_AdvGlowButton->SetDown(false);
    Pic_AdvGlowButton->SetDown(false);
  } else if (which == Back_AdvOfficeColorSelector) {
    BackGradient_AdvGlowButton->SetDown(false);
    Transparent_CheckBox->SetChecked(false);
  }
  if (which != Frame_AdvOfficeTextColorSelector) Text3D_CheckBox->SetChecked(false);
  Controls2Text();
}

// ChooseGradient may be unset. A chosen gradient is adopted and saved under the text's key, and
// the picture button is released because the renderer lays the picture over the gradient. After a
// cancelled choice the button stays down and the gradient held so far is used.
void TTextLayer_Form::Gradient_AdvGlowButtonClick() {
  TIEBitmap picture;
  if (Gradient_AdvGlowButton->Down() && ChooseGradient && ChooseGradient(QStringLiteral("Gradient"), picture)) {
    fills_.TextGradient = picture;
    const QString file = layers::TextGradientFile(key_);
    if (!file.isEmpty()) TImageEnIO(&picture).SaveToFile(file);
    Pic_AdvGlowButton->SetDown(false);
  }
  Controls2Text();
}

void TTextLayer_Form::BackGradient_AdvGlowButtonClick() {
  TIEBitmap picture;
  if (BackGradient_AdvGlowButton->Down()) {
    // The gradient is drawn on the background rectangle, which exists just when Transparent is
    // off. A chosen gradient therefore clears that box, and a cancelled choice sets it, leaving no
    // background.
    if (ChooseGradient && ChooseGradient(QStringLiteral("BackGradient"), picture)) {
      fills_.BackGradient = picture;
      const QString file = layers::BackGradientFile(key_);
      if (!file.isEmpty()) TImageEnIO(&picture).SaveToFile(file);
      Transparent_CheckBox->SetChecked(false);
    } else {
      Transparent_CheckBox->SetChecked(true);
    }
  }
  Controls2Text();
}

void TTextLayer_Form::Pic_AdvGlowButtonClick() {
  if (Pic_AdvGlowButton->Down()) {
    TIEBitmap picture;
    if (ChoosePicture && ChoosePicture(picture) && !picture.IsEmpty()) {
      // Wide pictures are reduced to 1024: 4000 x 3000 becomes 1024 x 768. The product is taken in
      // 64 bits so that a great height cannot overflow it, and a very flat picture keeps at least
      // one row.
      if (picture.Width() > 1024)
        picture = IEResample(picture, 1024, std::max(1, int(qint64(picture.Height()) * 1024 / picture.Width())), rfFastLinear);
      fills_.Picture = picture;
      const QString file = layers::PictureFillFile(key_);
      if (!file.isEmpty()) {
        TImageEnIO io(&picture);
        io.Params().PNG_Compression = 8;
        io.SaveToFile(file);
      }
      Gradient_AdvGlowButton->SetDown(false);
    } else {
      Pic_AdvGlowButton->SetDown(false);
    }
  }
  Controls2Text();
}

// ---- showing and closing ----

void TTextLayer_Form::FormActivate() {
  // Sets the dialog up once, on its first activation. The order matters: record, key, fills, view,
  // and the first-activation flag last, because clearing it lets Controls2Text draw.
  if (!FirstActivation() || !hasDocument_) return;
  TIELayerList& l = ImageEnVect->LayerList();
  // The key of this text: a new one, or the edited layer's (a new one when it has none).
  if (!new_layer && l.LayersCount() > 1) GetTxtLyrData(l[1]);
  // The key names the fill files, so a new text must not share one with an older text. No picture
  // has been saved under the fresh key yet, hence the picture button is released.
  if (new_layer || key_.isEmpty()) {
    key_ = freshKey();
    Pic_AdvGlowButton->SetDown(false);
  }
  l.SetLayersCurrent(l.LayersCount() - 1);
  // Full opacity holds until the first rendering, which takes the value of the opacity bar again.
  if (l.LayersCurrent() > 0) l.CurrentLayer().Transparency = 255;
  // The fills of this key that are on.
  if (Gradient_AdvGlowButton->Down()) loadPicture(layers::TextGradientFile(key_), fills_.TextGradient);
  if (BackGradient_AdvGlowButton->Down()) loadPicture(layers::BackGradientFile(key_), fills_.BackGradient);
  if (Pic_AdvGlowButton->Down()) loadPicture(layers::PictureFillFile(key_), fills_.Picture);
  // A document shown at 250 percent gives 150 and is held to 100, so the preview shows 200
  // percent; 100 percent gives 0.
  Zoom_AdvTrackBar->SetPosition(std::clamp(int(vcl::Trunc(DocumentZoom - 100)), -99, 100));
  // Called directly as well, because the bar sends no change signal when it already stands at the
  // value.
  ImageEnVect->SetZoom(Zoom_AdvTrackBar->Position() + 100);
  ImageEnVect->SetViewXY(DocumentOrigin.x(), DocumentOrigin.y());
  QApplication::processEvents();
  SetFirstActivation(false);
  Timer1->SetEnabled(true);
}

void TTextLayer_Form::FormClosing() {
  // A countdown still running would render for a dialog that is closing, with its fills already
  // dropped.
  Timer1->SetEnabled(false);
  fills_ = textlayer::TTextFills();
  // Editing an existing layer never changes the defaults.
  if (!new_layer) Settings().SetSection(QString());
}

// The filter sits on the line edit inside a spin edit, so the parent of the watched object is the
// spin edit. The value becomes 0, or the nearest limit where 0 is out of range: a font size goes
// to 3. The event is passed on afterwards.
bool TTextLayer_Form::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick)
    if (auto* s = qobject_cast<vcl::TAdvSpinEdit*>(watched->parent())) s->SetValue(0);
  return TDialogForm::eventFilter(watched, e);
}
