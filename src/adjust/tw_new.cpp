/*
 * Runs the levels window: black point, white point, gamma and output range become three 256-entry
 * channel tables, which map a work copy into the preview. Col_Change() and colorTone() restart
 * from the work copy each time, so corrections do not pile up in the pixels. The counts in hist_
 * come from the document's picture, and the automatic search reads its points from them. busy_
 * tells the handlers that code is setting a control, and closedByOk_ separates a running session
 * from an ended one. ShowFor() loads both pictures before activation; OK hands over the preview
 * before closing empties it.
 */
#include "adjust/tw_new.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "forms/EffectDialog.h"
#include "imagepack/view/THistogramBox.h"
#include "imagepack/view/TImageEnView.h"
#include "vcl/Dialogs.h"
#include "vcl/Numbers.h"
#include "vcl/RangeSlider.h"
#include "vcl/Timers.h"

// Points to the first window built while no other is registered. The destructor clears it only for
// that window, so destroying a second one leaves the pointer intact.
TTW_Form* TW_Form = nullptr;

namespace tone {
// One shared set of hooks, created at first use, so it does not depend on the order in which
// static objects are initialised. Callers test each hook before calling it, as it may be unset.
THooks& Hooks() {
  static THooks h;
  return h;
}
}  // namespace tone

// ---------------------------------------------------------------------------
// The marker strip

TLevelsMarkerImage::TLevelsMarkerImage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  setFixedSize(256, 110);
  // Without tracking, Qt sends moves only while a button is held, and the read-out would not
  // follow a plain hover.
  setMouseTracking(true);
  setToolTip(QStringLiteral("Original Tonwertverlauf"));
  draw();
}

void TLevelsMarkerImage::SetMarkers(int black, int white) {
  black_ = black;
  white_ = white;
  draw();
  update();
}

// Draws into img_ and leaves the copy to the screen to paintEvent(). One pixel stands for one
// level, so a marker's x is its level; at the fixed height of 110 the lines run from 5 to 105.
void TLevelsMarkerImage::draw() {
  img_ = QImage(256, height(), QImage::Format_RGB32);
  img_.fill(QColor(228, 228, 228));
  QPainter p(&img_);
  // Each marker 100 pixels high, ending 5 pixels above the bottom.
  const int bottom = img_.height() - 5, top = bottom - 100;
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.drawLine(black_, top, black_, bottom);
  p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
  p.drawLine(white_, top, white_, bottom);
}

void TLevelsMarkerImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, img_);
}

void TLevelsMarkerImage::resizeEvent(QResizeEvent*) { draw(); }

void TLevelsMarkerImage::mousePressEvent(QMouseEvent* e) {
  emit Clicked(e->button(), std::clamp(int(e->position().x()), 0, 255));
}

// While a button is held Qt also reports positions outside the widget. The clamp matters because
// markerMoved() uses the value as an index into 256 counts.
void TLevelsMarkerImage::mouseMoveEvent(QMouseEvent* e) { emit Moved(std::clamp(int(e->position().x()), 0, 255)); }

// ---------------------------------------------------------------------------
// The window

namespace {
// A control of the window with its name, caption and hint.
template <class C>
C* control(QWidget* parent, const char* name, const char* caption, const char* hint = "") {
  auto* c = new C(parent, QString::fromUtf8(caption));
  c->setObjectName(QString::fromLatin1(name));
  // The first character is read here, so a control without a hint needs an empty string and not a
  // null pointer.
  if (*hint) c->SetHint(QString::fromUtf8(hint));
  return c;
}
vcl::TAdvGlowButton* glow(QWidget* parent, const char* name, const char* caption, const char* hint) {
  return control<vcl::TAdvGlowButton>(parent, name, caption, hint);
}
vcl::TLabel* label(QWidget* parent, const char* name, const char* caption) {
  return control<vcl::TLabel>(parent, name, caption);
}
vcl::TAdvOfficeCheckBox* box(QWidget* parent, const char* name, const char* caption, const char* hint) {
  return control<vcl::TAdvOfficeCheckBox>(parent, name, caption, hint);
}
vcl::TAdvRangeSlider* range(QWidget* parent, const char* name, const char* hint) {
  auto* s = new vcl::TAdvRangeSlider(parent, 0, 255, 0, 255);
  s->setObjectName(QString::fromLatin1(name));
  s->SetCaption(QString());
  s->SetHint(QString::fromUtf8(hint));
  s->SetDefaults(0, 255);
  return s;
}
vcl::TAdvFloatSpinEdit* percent(QWidget* parent, const char* name, double min, double max, double value) {
  auto* s = new vcl::TAdvFloatSpinEdit(parent, min, max, value, 1);
  s->setObjectName(QString::fromLatin1(name));
  s->setSingleStep(0.1);
  return s;
}

// The channel lists of the three colour models; entry 0 edits all three tables.
const QStringList& channelNames(int model) {
  // The positions matter more than the names: entries 1, 2 and 3 select the R, G and B tables in
  // tableOf() and the matching counts, in all three models. Reordering a list would edit the wrong
  // channel.
  static const QStringList rgb{"RGB", "Red", "Green", "Blue"};
  static const QStringList cmyk{"CMYK", "Cyan", "Magenta", "Yellow"};
  static const QStringList lab{"Lab", "Helligkeit", "a", "b"};
  return model == 1 ? cmyk : model == 2 ? lab : rgb;
}

// The range slider's width on the panel: the 256 positions between the thumbs' halves.
constexpr int kRangeX = 10, kRangeWidth = 276;

// Returns a reference into the view's first layer, so writing to it changes the picture the view
// holds. The view must have at least one layer.
TIEBitmap& picture(TImageEnView* v) { return v->LayerList()[0].Bitmap(); }
}  // namespace

TTW_Form::TTW_Form(QWidget* parent) : TDialogForm(parent, QStringLiteral("TW_Form"), QStringLiteral("TW")) {
  setWindowTitle(QStringLiteral("Tonwertkorrektur"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(false);
  resize(794, 576);
  HelpTopic = QStringLiteral("farbkorrekturhistogramm.htm");
  if (!TW_Form) TW_Form = this;

  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(right);

  View_ImageEnView = new TImageEnView(this);
  View_ImageEnView->setObjectName(QStringLiteral("View_ImageEnView"));
  View_ImageEnView->setFixedSize(500, 390);
  View_ImageEnView->SetAutoFit(true);
  View_ImageEnView->setToolTip(QStringLiteral("li MB Weisspunkt, re MVB Schwarzpunkt"));
  left->addWidget(View_ImageEnView);
  Work_ImageEnView = new TImageEnView(this);
  Work_ImageEnView->setObjectName(QStringLiteral("Work_ImageEnView"));
  Work_ImageEnView->hide();

  // The sliders sit on a panel of their own: the gamma slider spans the input range.
  sliderPanel_ = new QWidget(this);
  sliderPanel_->setFixedSize(kRangeWidth + 2 * kRangeX, 150);
  TWSpreizung_Trackbar = range(sliderPanel_, "TWSpreizung_Trackbar",
                               "Einstellung für Tonwertspriezung Minimum und Maximum\n"
                               "je kleiner desto höher der Kontrast (aber vorsicht)");
  TWSpreizung_Trackbar->setGeometry(kRangeX, 0, kRangeWidth, 30);
  auto* gammaLabel = label(sliderPanel_, "GammaLabel", "Gammakorrektur");
  gammaLabel->setGeometry(kRangeX, 34, 120, 16);
  Gamma_TrackBar = new vcl::TAdvTrackBar(sliderPanel_, 0, 100, 50);
  Gamma_TrackBar->setObjectName(QStringLiteral("Gamma_TrackBar"));
  Gamma_TrackBar->setOrientation(Qt::Horizontal);
  Gamma_TrackBar->SetDefaultPosition(50);
  Gamma_TrackBar->ResetTest = vcl::TAdvTrackBar::TResetTest::ShiftState;
  Gamma_TrackBar->SetHint(QStringLiteral("Mitten abdunkeln oder\nMitten aufhellen"));
  Gamma_Edit = new vcl::TEdit(sliderPanel_, QStringLiteral("1.00"));
  Gamma_Edit->setObjectName(QStringLiteral("Gamma_Edit"));
  Gamma_Edit->setReadOnly(true);
  Gamma_Edit->setToolTip(QStringLiteral("Gamma value"));
  Gamma_Edit->setGeometry(kRangeX + 130, 32, 50, 20);
  TWUmfang_Trackbar = range(sliderPanel_, "TWUmfang_Trackbar",
                            "Einstellung für Tonwertumfang von und bis\n"
                            "je kleiner der Abstand desto geringer der Kontrast");
  TWUmfang_Trackbar->setGeometry(kRangeX, 100, kRangeWidth, 30);
  // Reads the position and width of the input slider, so that slider has to be placed first.
  placeGamma();
  left->addWidget(sliderPanel_);

  auto* rightGrid = new QGridLayout;
  right->addLayout(rightGrid);
  RGB_ComboBox = new vcl::TComboBox(this);
  RGB_ComboBox->setObjectName(QStringLiteral("RGB_ComboBox"));
  RGB_ComboBox->SetHint(QStringLiteral("Farbkanal"));
  RGB_ComboBox->SetItems(channelNames(0));
  rightGrid->addWidget(RGB_ComboBox, 0, 0, 1, 3);
  BPipette_BitBtn = glow(this, "BPipette_BitBtn", "", "definiere Schwarzwert aus Original");
  GPipette_BitBtn = glow(this, "GPipette_BitBtn", "", "selektiere graue Farbe\nzwecks Entfernung von Farbstich");
  WPipette_BitBtn = glow(this, "WPipette_BitBtn", "", "definiere Weisswert aus Original");
  GPipette_BitBtn->setEnabled(false);
  int col = 0;
  for (auto* b : {BPipette_BitBtn, GPipette_BitBtn, WPipette_BitBtn}) {
    b->setCheckable(true);
    b->setIcon(QIcon::fromTheme(QStringLiteral("color-picker")));
    rightGrid->addWidget(b, 1, col++);
  }
  Autom_AdvGlowButton = glow(this, "Autom_AdvGlowButton", "Auto", "autom. Tonwertkorrektur ");
  rightGrid->addWidget(Autom_AdvGlowButton, 2, 0);
  Farbstich_korr = box(this, "Farbstich_korr", "korr. Farbstich", "mit Farbstich Korrektur");
  rightGrid->addWidget(Farbstich_korr, 2, 1, 1, 2);
  Spitzlicht_AdvOfficeCheckBox =
      box(this, "Spitzlicht_AdvOfficeCheckBox", "Spitzlichter", "evtl. Spitzlichter unterdrücken");
  rightGrid->addWidget(Spitzlicht_AdvOfficeCheckBox, 3, 0, 1, 3);
  Tiefen_Beschneiden = percent(this, "Tiefen_Beschneiden", 0, 90, 0.5);
  Lichter_Beschneiden = percent(this, "Lichter_Beschneiden", 0, 90, 0.5);
  Tonwertkorrektur_ab = percent(this, "Tonwertkorrektur_ab", 0.1, 50, 0.1);
  const char* const percentTexts[] = {"Tiefen beschneiden %", "Lichter beschneiden %", "Tonwertkorrektur bis < %"};
  // The grid row also selects the text through row - 4, so the start value and that offset must
  // change together.
  int row = 4;
  for (auto* s : {Tiefen_Beschneiden, Lichter_Beschneiden, Tonwertkorrektur_ab}) {
    rightGrid->addWidget(new vcl::TLabel(this, QString::fromUtf8(percentTexts[row - 4])), row, 0, 1, 2);
    rightGrid->addWidget(s, row++, 2);
  }
  rightGrid->addWidget(new vcl::TLabel(this, QStringLiteral("+warm / -kalt ")), row, 0, 1, 2);
  SpinEdit1 = new vcl::TAdvSpinEdit(this, -10, 10, 0);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->SetHint(QStringLiteral("Farbton"));
  rightGrid->addWidget(SpinEdit1, row++, 2);
  Style_AdvOfficeCheckBox = box(this, "Style_AdvOfficeCheckBox", "Balken/Kurven", "Anzeige Balken oder Kurve");
  rightGrid->addWidget(Style_AdvOfficeCheckBox, row++, 0, 1, 3);

  HistogramBox1 = new THistogramBox(this);
  HistogramBox1->setObjectName(QStringLiteral("HistogramBox1"));
  HistogramBox1->setToolTip(QStringLiteral("neuer Tonwertverlauf"));
  HistogramBox1->setFixedSize(256, 110);
  Image1 = new TLevelsMarkerImage(this);
  HistogramBox = new THistogramBox(this);
  HistogramBox->setObjectName(QStringLiteral("HistogramBox"));
  HistogramBox->setToolTip(QStringLiteral("neuer Tonwertverlauf"));
  HistogramBox->setFixedSize(256, 110);
  right->addWidget(HistogramBox1);
  right->addWidget(Image1);
  auto* readouts = new QGridLayout;
  right->addLayout(readouts);
  Label1 = label(this, "Label1", "Farbe");
  Label2 = label(this, "Label2", "Anzahl");
  Label5 = label(this, "Label5", "Prozent");
  Label10 = label(this, "Label10", "Mittelwert");
  Label11 = label(this, "Label11", "neuer Mittelwert");
  Label3 = label(this, "Label3", "Max:");
  Label4 = label(this, "Label4", "ColorMin:");
  readouts->addWidget(Label1, 0, 0);
  readouts->addWidget(Label2, 0, 1);
  readouts->addWidget(Label5, 0, 2);
  readouts->addWidget(Label3, 1, 0);
  readouts->addWidget(Label4, 1, 1);
  readouts->addWidget(Label10, 2, 0, 1, 2);
  right->addWidget(HistogramBox);
  right->addWidget(Label11);
  auto* buttons = new QHBoxLayout;
  right->addLayout(buttons);
  Reset_AdvGlowButton = glow(this, "Reset_AdvGlowButton", "Reset", "zurücksetzen");
  buttons->addWidget(Reset_AdvGlowButton);
  buttons->addWidget(MakeOkButton());
  OK_AdvGlowButton->SetTag(545);
  buttons->addWidget(MakeHelpButton());
  right->addStretch();

  Timer1 = new vcl::TTimer(this, 100, false);
  Timer1->OnTimer = [this] {
    // Three ticks after the last move of the gamma slider.
    if (--tz > 0) return;
    // Gamma_TrackBarChange() sets tz to 3 at each move, so the ticks count 2, 1, 0 and a further
    // move starts the count again. Switching off before apply() gives one recompute per series of
    // moves.
    Timer1->SetEnabled(false);
    apply();
  };

  // Qt sends this signal for index changes made in code too; busy_ keeps those from resetting the
  // input range.
  connect(RGB_ComboBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!busy_) RGB_ComboBoxChange();
  });
  connect(TWSpreizung_Trackbar, &vcl::TAdvRangeSlider::Changed, this,
          [this](vcl::TAdvRangeSlider::TThumb t) { inputChanged(t == vcl::TAdvRangeSlider::TThumb::Left); });
  connect(TWUmfang_Trackbar, &vcl::TAdvRangeSlider::Changed, this, [this] { outputChanged(); });
  // Dragging a range slider only stores values and moves markers. The picture is recomputed on
  // release, through the same handler as gamma.
  for (auto* s : {TWSpreizung_Trackbar, TWUmfang_Trackbar})
    connect(s, &vcl::TAdvRangeSlider::Released, this, [this] { Gamma_TrackBarRelease(); });
  connect(Gamma_TrackBar, &QSlider::valueChanged, this, [this] { Gamma_TrackBarChange(); });
  connect(Gamma_TrackBar, &vcl::TAdvTrackBar::Released, this, [this] { Gamma_TrackBarRelease(); });
  connect(BPipette_BitBtn, &QToolButton::clicked, this, [this] { ArmPipette(0); });
  connect(GPipette_BitBtn, &QToolButton::clicked, this, [this] { ArmPipette(1); });
  connect(WPipette_BitBtn, &QToolButton::clicked, this, [this] { ArmPipette(2); });
  connect(Autom_AdvGlowButton, &QToolButton::clicked, this, [this] { Autom_AdvGlowButtonClick(); });
  for (auto* b : {Farbstich_korr, Spitzlicht_AdvOfficeCheckBox})
    connect(b, &QCheckBox::clicked, this, [this] { Autom_AdvGlowButtonClick(); });
  // A clip percentage above 0 takes the place of the highlight skip.
  for (auto* s : {Tiefen_Beschneiden, Lichter_Beschneiden})
    connect(s, &QDoubleSpinBox::valueChanged, this, [this] {
      if (busy_) return;
      // The automatic run follows only when the box has to flip. With the box unticked, going from
      // 0.5 to 0.7 percent changes nothing here, while bringing both values to 0 ticks it and runs
      // the correction.
      const bool skip = Tiefen_Beschneiden->value() + Lichter_Beschneiden->value() <= 0;
      if (Spitzlicht_AdvOfficeCheckBox->Checked() != skip) {
        Spitzlicht_AdvOfficeCheckBox->SetChecked(skip);
        Autom_AdvGlowButtonClick();
      }
    });
  connect(Tonwertkorrektur_ab, &QDoubleSpinBox::valueChanged, this, [this](double v) { autom_wert = v; });
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { SpinEdit1Change(); });
  connect(Style_AdvOfficeCheckBox, &QCheckBox::toggled, this, [this](bool lines) {
    for (auto* h : {HistogramBox, HistogramBox1}) h->SetHistogramStyle(lines ? hsFilledLines : hsBars);
  });
  connect(Reset_AdvGlowButton, &QToolButton::clicked, this, [this] { Orig_BitBtnClick(); });
  connect(Image1, &TLevelsMarkerImage::Clicked, this, [this](Qt::MouseButton b, int x) {
    // The left button sets the white point and the right one the black point, each kept a level
    // away from the other: with black at 40, a left click at 30 gives white 41.
    if (b == Qt::LeftButton) setPoints(schatten, std::max(x, schatten + 1));
    else if (b == Qt::RightButton) setPoints(std::min(x, lichter - 1), lichter);
    else return;
    apply();
  });
  connect(Image1, &TLevelsMarkerImage::Moved, this, [this](int x) { markerMoved(x); });

  Settings().Add({
      {"Form_Top", forms::TKeyType::Int, 100, {}, forms::FormTop(this)},
      {"Form_Left", forms::TKeyType::Int, 300, {}, forms::FormLeft(this)},
      {"CurveStyle", forms::TKeyType::Bool, true, {}, forms::Bind(Style_AdvOfficeCheckBox)},
  });
  Init();
  // Set here as well as in the toggled handler, because Qt sends toggled only on a change; a box
  // that Init() leaves as it was would not pass its style on.
  for (auto* h : {HistogramBox, HistogramBox1}) {
    h->SetHistogramKind(hkRed | hkGreen | hkBlue | hkGray);
    h->SetHistogramStyle(Style_AdvOfficeCheckBox->Checked() ? hsFilledLines : hsBars);
  }
  HistogramBox1->SetGridLines({{64, 1, 165, 0x505050}, {128, 1, 165, 0x505050}, {192, 1, 165, 0x505050}});
}

TTW_Form::~TTW_Form() {
  if (TW_Form == this) TW_Form = nullptr;
}

// A window already in use is only raised: its session goes on and the picture passed in is
// ignored.
void TTW_Form::ShowFor(const TIEBitmap& layerPicture) {
  if (InUse() && isVisible()) {
    raise();
    return;
  }
  View_ImageEnView->LayerList()[0].SetBitmap(layerPicture, true);
  Work_ImageEnView->LayerList()[0].SetBitmap(layerPicture, true);
  View_ImageEnView->Update();
  SetFirstActivation(true);
  show();
  raise();
}

// Activation also happens when the user returns to a running session. Starting over then would
// lose the settings, so only an ended session with no pipette armed gets through.
void TTW_Form::FormActivate() {
  if (!closedByOk_ || bpip || gpip || wpip) return;
  activate();
}

// Starts a session. The order counts: the work copy is split into its colour model and the
// controls are reset before the first table is built.
void TTW_Form::activate() {
  if (Target.spitzl) Spitzlicht_AdvOfficeCheckBox->SetChecked(*Target.spitzl);
  if (Target.automtwert) autom_wert = *Target.automtwert;
  // 1. The two histograms: the preview's and the document layer's.
  viewProc_.Attach(&View_ImageEnView->LayerList(), nullptr);
  HistogramBox->SetAttachedImageEnProc(&viewProc_);
  const effect::TDocument d = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  HistogramBox1->SetAttachedImageEnProc(d.Proc);
  // 2. and 3. In use; the work copy stays as it came (the preview is mapped from it).
  closedByOk_ = false;
  // 4. The channel list of the colour model; CMYK and Lab work on their bytes.
  model_ = Target.ColorModel ? std::clamp(Target.ColorModel(), 0, 2) : 0;
  // Holds back the handlers while the controls below are set; otherwise each reset would start
  // work on half-initialised values.
  busy_ = true;
  RGB_ComboBox->SetItems(channelNames(model_));
  // Only the work copy is split. The preview receives these bytes in Col_Change(), is mapped there
  // and then merged back for display.
  if (model_ != 0 && Target.SplitModel) Target.SplitModel(picture(Work_ImageEnView), model_);
  // 5. Everything at its start.
  SpinEdit1->SetValue(0);
  schatten = 0, lichter = 255, low_ = 0, high_ = 255, gamma_ = 1.0;
  Gamma_TrackBar->SetPosition(50);
  Gamma_Edit->setText(QStringLiteral("1.00"));
  TWSpreizung_Trackbar->SetPositions(0, 255);
  TWUmfang_Trackbar->SetPositions(0, 255);
  Tonwertkorrektur_ab->setValue(autom_wert);
  placeGamma();
  // 6. The composite: straight tables, then the preview.
  RGB_ComboBox->SetItemIndex(0);
  busy_ = false;
  // Called by hand, since busy_ has silenced the index change. It sets straight tables and reads
  // the histogram before Col_Change() draws the preview.
  RGB_ComboBoxChange();
  Col_Change();
}

// Restores the former busy_ value instead of clearing it, so it can be called inside a section
// that is already busy.
void TTW_Form::setListIndexQuiet(int i) {
  const bool was = busy_;
  busy_ = true;
  RGB_ComboBox->SetItemIndex(i);
  busy_ = was;
}

// Null stands for the composite entry, which has no table of its own; callers must deal with entry
// 0 before dereferencing.
std::array<uint8_t, 256>* TTW_Form::tableOf(int channel) {
  switch (channel) {
    case 1: return &New_Filter.R;
    case 2: return &New_Filter.G;
    case 3: return &New_Filter.B;
    default: return nullptr;
  }
}

// Puts the input range back to 0..255 and leaves gamma, output range and preview pixels alone.
// Entry 0 also resets all three tables; a single channel leaves them, so edits made to several
// channels add up.
void TTW_Form::RGB_ComboBoxChange() {
  const bool was = busy_;
  busy_ = true;
  schatten = 0, lichter = 255;
  TWSpreizung_Trackbar->SetPositions(0, 255);
  placeGamma();
  busy_ = was;
  // ItemIndex() may be negative when nothing is selected; that is treated as the composite.
  const int i = std::max(0, RGB_ComboBox->ItemIndex());
  if (i == 0) {
    New_Filter = TIEChannelTables::Identity();
    Farbstich_korr->setEnabled(true);
    disarm();
  }
  const THistogramKind kinds[] = {hkRed | hkGreen | hkBlue | hkGray, hkRed, hkGreen, hkBlue};
  for (auto* h : {HistogramBox, HistogramBox1}) h->SetHistogramKind(kinds[i]);
  takeHistogram();
}

// Counts the document's picture, not the preview, so the automatic search does not measure its own
// result. Without a document the histogram is a default one, and a zero count gives the mean 0.
void TTW_Form::takeHistogram() {
  const effect::TDocument d = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  hist_ = d.Proc ? d.Proc->GetHistogram() : TIEHistogram();
  max_ = 0;
  min_ = UINT32_MAX;
  long double weighted = 0, count = 0;
  for (int v = 0; v < 256; ++v) {
    const size_t i = size_t(v);
    // max_ and min_ are both taken over the tallest channel of each value: counts of 5, 9 and 2
    // enter as 9. min_ is 0 as soon as one value is empty in all three channels.
    const uint32_t m = std::max({hist_.R[i], hist_.G[i], hist_.B[i]});
    max_ = std::max(max_, m);
    min_ = std::min(min_, m);
    // Each value counts as often as it occurs: three pixels at 10 and one at 50 give (30 + 50) / 4
    // = 20.
    weighted += (long double)v * hist_.Gray[i];
    count += hist_.Gray[i];
  }
  pixel_ges = double(count);
  middl = count > 0 ? double(weighted / count) : 0;
  Label10->setText(QStringLiteral("Mittelwert=%1").arg(vcl::Round((long double)middl)));
  draw_histogramm();
}

void TTW_Form::draw_histogramm() {
  Label3->setText(QStringLiteral("Max:%1").arg(max_));
  Label4->setText(QStringLiteral("ColorMin:%1").arg(min_));
  Image1->SetMarkers(schatten, lichter);
  HistDraw();
}

// Both boxes are refreshed before the counts are read, so the new mean belongs to the preview just
// drawn.
void TTW_Form::HistDraw() {
  HistogramBox->Update();
  HistogramBox1->Update();
  // The preview's mean.
  const TIEHistogram& h = HistogramBox->Histogram();
  long double weighted = 0, count = 0;
  for (int v = 0; v < 256; ++v) {
    weighted += (long double)v * h.Gray[size_t(v)];
    count += h.Gray[size_t(v)];
  }
  Label11->setText(QStringLiteral("neuer Mittelwert=%1").arg(count > 0 ? vcl::Round(weighted / count) : 0));
}

void TTW_Form::markerMoved(int x) {
  const int i = std::max(0, RGB_ComboBox->ItemIndex());
  const std::array<uint32_t, 256>* counts[] = {&hist_.Gray, &hist_.R, &hist_.G, &hist_.B};
  const uint32_t n = (*counts[i])[size_t(x)];
  Label1->setText(QStringLiteral("Farbe=%1").arg(x));
  // The percentage refers to the tallest bin and not to the number of pixels: 50 against a max_ of
  // 200 reads 25.00.
  Label2->setText(QStringLiteral("Anzahl=%1").arg(n));
  Label5->setText(QStringLiteral("Prozent=%1%").arg(max_ ? n * 100.0 / max_ : 0.0, 0, 'f', 2));
}

// The common way to a new preview. A colour tone comes last because colorTone() replaces the
// tables of Col_Change() with its own and maps the work copy again. Qt stacks override cursors, so
// a call from inside the automatic run stays balanced.
void TTW_Form::apply() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Auto = false;
  Col_Change();
  if (SpinEdit1->Value() != 0) colorTone();
  QApplication::restoreOverrideCursor();
}

// Builds the tables in one of two ways: from the picked grey while gpip is set, otherwise from the
// levels. Then it maps the work copy into the preview and refreshes the histograms.
void TTW_Form::Col_Change() {
  const int i = std::max(0, RGB_ComboBox->ItemIndex());
  if (gpip) {
    // A grey pick: the two channels off the median bend through it.
    const int c[3] = {twr, twg, twb};
    // Finds the channel whose value lies between the other two; it keeps its table. For 120, 100,
    // 90 that is green, and the others are mirrored about it: red passes 100 and 200 - 120 = 80 to
    // the curve, blue 100 and 200 - 90 = 110.
    int m = 0;
    for (int k = 0; k < 3; ++k) {
      const int a = c[(k + 1) % 3], b = c[(k + 2) % 3];
      if ((a <= c[k] && c[k] <= b) || (b <= c[k] && c[k] <= a)) m = k;
    }
    if (Target.PowerCurve)
      for (int k = 0; k < 3; ++k)
        if (k != m) *tableOf(k + 1) = Target.PowerCurve(c[m], std::clamp(2 * c[m] - c[k], 0, 255));
  } else {
    // The composite writes one curve to all three tables, a single channel only its own, which
    // keeps what was set for the others.
    const TToneCurve curve = LevelsCurve(schatten, lichter, low_, high_, gamma_);
    if (i == 0) New_Filter = SameTables(curve);
    else *tableOf(i) = curve;
  }
  // The preview starts from the work copy, so that outside a selection it
  // holds the same bytes as the work copy in every colour model.
  TIEBitmap& shown = picture(View_ImageEnView);
  shown = picture(Work_ImageEnView);
  if (!applyfilter(New_Filter, picture(Work_ImageEnView), shown)) return;
  // Must follow the mapping, as the tables apply to the bytes of the chosen model and not to RGB.
  if (model_ != 0 && Target.MergeModel) Target.MergeModel(shown, model_);
  View_ImageEnView->Update();
  takeHistogram();
}

void TTW_Form::colorTone() {
  // The tone bends all three channels over the current input range.
  New_Filter = LevelsColorTone(SpinEdit1->Value(), schatten, lichter);
  TIEBitmap& shown = picture(View_ImageEnView);
  shown = picture(Work_ImageEnView);
  if (applyfilter(New_Filter, picture(Work_ImageEnView), shown)) {
    if (model_ != 0 && Target.MergeModel) Target.MergeModel(shown, model_);
    View_ImageEnView->Update();
  }
  // The list stays where it was; its change puts the input range back.
  RGB_ComboBoxChange();
}

// busy_ is needed here: otherwise the gamma slider would start the timer and the output slider
// would put the colour tone back to 0.
void TTW_Form::resetGammaAndOutput(const QString& gammaText) {
  const bool was = busy_;
  busy_ = true;
  gamma_ = 1.0;
  Gamma_TrackBar->SetPosition(50);
  Gamma_Edit->setText(gammaText);
  low_ = 0, high_ = 255;
  TWUmfang_Trackbar->SetPositions(0, 255);
  busy_ = was;
}

void TTW_Form::SpinEdit1Change() {
  if (busy_) return;
  resetGammaAndOutput();
  if (Farbstich_korr->Checked()) {
    // Unticked before the automatic run, because with the box ticked and the composite selected
    // that run would put this very spin box back to 0.
    Farbstich_korr->SetChecked(false);
    Autom_AdvGlowButtonClick();
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  colorTone();
  QApplication::restoreOverrideCursor();
}

void TTW_Form::Gamma_TrackBarChange() {
  if (busy_) return;
  // The ends are kept out: position 0 is moved to 1 and 100 to 99, and the handler called by that
  // change does the rest.
  const int p = std::clamp(Gamma_TrackBar->Position(), 1, 99);
  if (p != Gamma_TrackBar->Position()) {
    Gamma_TrackBar->SetPosition(p);  // comes back here
    return;
  }
  gamma_ = LevelsGamma(p);
  Gamma_Edit->setText(QString::number(gamma_, 'f', 2));
  tz = 3;
  Timer1->SetEnabled(true);
}

void TTW_Form::Gamma_TrackBarRelease() {
  if (!InUse()) return;
  // Stops a pending countdown, which would repeat the recompute done below.
  Timer1->SetEnabled(false);
  gamma_ = LevelsGamma(Gamma_TrackBar->Position());
  Gamma_Edit->setText(QString::number(gamma_, 'f', 2));
  // Has to come before apply(): with gpip still set, Col_Change() would use the picked grey and
  // ignore the sliders.
  disarm();
  apply();
}

void TTW_Form::inputChanged(bool leftMoved) {
  if (busy_) return;
  int l = TWSpreizung_Trackbar->PositionLeft(), r = TWSpreizung_Trackbar->PositionRight();
  // Keeps the points one level apart. A left thumb moved to 105 with the right at 100 becomes 99;
  // at the ends both give way, so 0 and 0 become 0 and 1, and 255 and 255 become 254 and 255 if
  // the right thumb moved.
  if (l >= r) {
    // The thumb that moved steps back off the other one.
    if (leftMoved || l != schatten) l = std::max(0, r - 1), r = l + 1;
    else r = std::min(255, l + 1), l = r - 1;
    busy_ = true;
    TWSpreizung_Trackbar->SetPositions(l, r);
    busy_ = false;
  }
  schatten = l, lichter = r;
  placeGamma();
  draw_histogramm();
}

void TTW_Form::outputChanged() {
  if (busy_) return;
  int l = TWUmfang_Trackbar->PositionLeft(), r = TWUmfang_Trackbar->PositionRight();
  if (l >= r) {
    l = std::max(0, r - 1), r = l + 1;
    busy_ = true;
    TWUmfang_Trackbar->SetPositions(l, r);
    busy_ = false;
  }
  low_ = l, high_ = r;
  // The tone goes to 0 because its tables would replace the output range in apply(). Without
  // busy_, SpinEdit1Change() would put the range just stored back to 0..255.
  busy_ = true;
  SpinEdit1->SetValue(0);
  busy_ = false;
}

// Example: points 50 and 200 on a slider at x 10 and 276 wide give x 60 and a width of 276 + 150 -
// 255 = 171. The full range gives the slider's own width.
void TTW_Form::placeGamma() {
  // Left edge at the black point, right edge at the white point.
  const int x = TWSpreizung_Trackbar->x() + schatten;
  const int w = std::max(20, TWSpreizung_Trackbar->width() + lichter - schatten - 255);
  Gamma_TrackBar->setGeometry(x, 54, w, 24);
}

void TTW_Form::setPoints(int black, int white) {
  // Black stops at 254 to leave room for white above it. This also keeps the bounds of the next
  // clamp in order, which std::clamp requires.
  black = std::clamp(black, 0, 254);
  white = std::clamp(white, black + 1, 255);
  schatten = black, lichter = white;
  const bool was = busy_;
  busy_ = true;
  TWSpreizung_Trackbar->SetPositions(black, white);
  busy_ = was;
  placeGamma();
  draw_histogramm();
}

// Relies on hist_ and max_ from the last takeHistogram() and only sets the points; the caller
// still has to run Col_Change().
void TTW_Form::findPoints(int channel) {
  const std::array<uint32_t, 256>* counts[] = {&hist_.Gray, &hist_.R, &hist_.G, &hist_.B};
  const TLevelsPoints p =
      AutoLevelsPoints(*counts[std::clamp(channel, 0, 3)], hist_.R, max_, autom_wert, Tiefen_Beschneiden->value(),
                       Lichter_Beschneiden->value(), Spitzlicht_AdvOfficeCheckBox->Checked());
  setPoints(p.Black, p.White);
}

// Finds the points, builds the tables and draws the preview. Normally it works on the selected
// entry; with the cast box ticked and the composite selected it stretches red, green and blue one
// after the other.
void TTW_Form::Autom_AdvGlowButtonClick() {
  if (!InUse()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // 1. Gamma and output back to their start.
  Auto = true;
  resetGammaAndOutput(QStringLiteral("1,0"));
  savedIndex_ = std::max(0, RGB_ComboBox->ItemIndex());
  // 2. and 3. Against a colour cast each colour channel on its own.
  const bool perChannel = savedIndex_ == 0 && Farbstich_korr->Checked();
  std::vector<int> channels{savedIndex_};
  if (perChannel) {
    channels = {1, 2, 3};
    busy_ = true;
    SpinEdit1->SetValue(0);
    busy_ = false;
    Farbstich_korr->setEnabled(false);
  }
  // The list has to show the channel at each step, because Col_Change() picks the table to write
  // from it. RGB_ComboBoxChange() must precede findPoints(), as it would reset the points just
  // found.
  for (int c : channels) {
    setListIndexQuiet(c);
    RGB_ComboBoxChange();
    findPoints(c);
    Col_Change();
  }
  // 4. The result, the list as it was.
  apply();
  // Goes back only after apply(). With the composite selected earlier, Col_Change() would
  // overwrite the three separate tables with one curve.
  setListIndexQuiet(savedIndex_);
  if (Farbstich_korr->Checked()) RGB_ComboBoxChange();
  Farbstich_korr->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TTW_Form::Orig_BitBtnClick() {
  // The index change is silenced and its handler called once below, which also covers the case
  // where entry 0 was already selected.
  busy_ = true;
  RGB_ComboBox->SetItemIndex(0);
  SpinEdit1->SetValue(0);
  busy_ = false;
  resetGammaAndOutput();
  RGB_ComboBoxChange();
  apply();
}

void TTW_Form::ArmPipette(int which) {
  // Remembered before disarm() clears the flags, so a second click on an armed pipette switches it
  // off. The numbers are 0 for black, 1 for grey and 2 for white.
  const bool on[3] = {bpip, gpip, wpip};
  const bool arm = !on[which];
  disarm();
  if (!arm) return;
  bpip = which == 0, gpip = which == 1, wpip = which == 2;
  vcl::TAdvGlowButton* buttons[] = {BPipette_BitBtn, GPipette_BitBtn, WPipette_BitBtn};
  buttons[which]->setChecked(true);
  if (Target.PipetteArmed) Target.PipetteArmed(true);
}

void TTW_Form::disarm() {
  const bool was = bpip || gpip || wpip;
  bpip = gpip = wpip = false;
  // Done even when no pipette was armed, since a checkable button ticks itself on a click. The
  // hook below is told only about a real change.
  for (auto* b : {BPipette_BitBtn, GPipette_BitBtn, WPipette_BitBtn}) b->setChecked(false);
  if (!was) return;
  if (Target.PipetteArmed) Target.PipetteArmed(false);
}

// Takes channel sums over count pixels and works with their averages: 900, 1080 and 1260 over nine
// pixels are 100, 120 and 140, and v is 120. A count of 0 is refused before the divisions.
void TTW_Form::LevelsPick(int sumR, int sumG, int sumB, int count) {
  if (count <= 0 || !InUse()) return;
  // The design sums nine pixels; at the picture's edge fewer are read.
  if (gpip) {
    // The grey correction starts from a full reset. That reset disarms the pipettes, so gpip is
    // set again afterwards for Col_Change() to see.
    Orig_BitBtnClick();
    gpip = true;
    twr = uint8_t(sumR / count), twg = uint8_t(sumG / count), twb = uint8_t(sumB / count);
  }
  const int v = (sumR + sumG + sumB) / (3 * count);
  // A black pick that is not darker than the white point is ignored, and likewise a white pick
  // that is not lighter than the black point.
  if (bpip && v < lichter) setPoints(v, lichter);
  if (wpip && schatten < v) setPoints(schatten, v);
  apply();
}

void TTW_Form::OK_AdvGlowButtonClick() {
  hide();
  // Set before the base class call, so that FormClosing() can report a close by OK. The picture is
  // also handed over before that call, because FormClosing() empties both views.
  closedByOk_ = true;
  const bool applied = Target.Apply && Target.Apply(picture(View_ImageEnView));
  (void)applied;  // the main window tells the user when the layer could not take it
  disarm();
  if (Target.spitzl) *Target.spitzl = Spitzlicht_AdvOfficeCheckBox->Checked();
  if (Target.automtwert) *Target.automtwert = autom_wert;
  TDialogForm::OK_AdvGlowButtonClick();
}

void TTW_Form::FormClosing() {
  // A tick still pending would otherwise run apply() on the emptied pictures.
  Timer1->SetEnabled(false);
  if (Target.spitzl) *Target.spitzl = Spitzlicht_AdvOfficeCheckBox->Checked();
  disarm();
  // Read before the flag is set: up to here it tells how the window was closed, afterwards only
  // that the session has ended and the next activation may start afresh.
  const bool byOk = closedByOk_;
  closedByOk_ = true;
  // The processor belongs to the document, so the box lets go of it when the session ends.
  HistogramBox1->SetAttachedImageEnProc(nullptr);
  if (Target.Closed) Target.Closed(byOk);
  View_ImageEnView->LayerList()[0].SetBitmap(TIEBitmap(), true);
  Work_ImageEnView->LayerList()[0].SetBitmap(TIEBitmap(), true);
  View_ImageEnView->Update();
}

void TTW_Form::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) disarm();
  TDialogForm::keyPressEvent(e);
}

void TTW_Form::moveEvent(QMoveEvent* e) {
  TDialogForm::moveEvent(e);
  // Moved while in use: the input range goes back to 0..255, the preview stays.
  if (InUse() && isVisible() && !busy_) RGB_ComboBoxChange();
}

// Maps frombitmap into tobitmap, within the selection if there is one. It returns false when the
// tables could not be applied, and callers then skip the merge and the redraw.
bool TTW_Form::applyfilter(const TIEChannelTables& filter, const TIEBitmap& frombitmap, TIEBitmap& tobitmap) {
  // Clears the clipping display first, so a failed mapping does not leave the marks of the
  // previous one.
  if (tone::Hooks().Clipping) tone::Hooks().Clipping(false, false);
  const effect::TDocument d = effect::Hooks().CurrentDocument ? effect::Hooks().CurrentDocument() : effect::TDocument();
  const TIEMask* sel = d.Canvas && d.Canvas->Selected() ? &d.Canvas->SelectionPlane() : nullptr;
  // A selection of another size than the pictures (another document's) is no region of theirs.
  if (sel && (sel->Width() != tobitmap.Width() || sel->Height() != tobitmap.Height())) sel = nullptr;
  TToneReport report;
  if (!ApplyToneTables(frombitmap, tobitmap, filter, sel, &report)) {
    // The whole map or nothing: a picture that cannot be mapped stays as it is.
    vcl::MessageDlg(QStringLiteral("Die Tonwerttabelle kann auf dieses Bild nicht angewendet werden."),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return false;
  }
  if (tone::Hooks().Clipping) tone::Hooks().Clipping(report.raised, report.lowered);
  return true;
}
