// The video converter's editing page: the frame view with its corrections,
// the position bar and the range slider, the per-video edits and the cut
// commands, the watermark and the own text; and the cut-out joining phase.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "vcl/Timers.h"
#include "video/ConverterPreview.h"
#include "video/Converter_Unit.h"
#include "vcl/ControlMakers.h"
#include "video/EncoderRunner.h"
#include "video/RangeSlider.h"

using namespace video;

namespace {

// Colour pairs for the range slider, the marked range first and the rest second. Trimming keeps
// the range and cutting out keeps the rest, and as the second pair is the first one swapped, the
// part that stays has the same colour in both.
constexpr int kCutRange = 65280, kCutRest = 128, kCutOutRange = 128, kCutOutRest = 65280, kClipRest = 65456;
// The shortest clip length, in microseconds like the cut times; clip mode refuses a CutStart below
// it.
constexpr int kFourSeconds = 4000000;
// The view's minimum is half of this; the full size goes to the decoder's Open in
// LoadVideo2Decoder.
const QSize kViewSize(640, 360);

vcl::TAdvTrackBar* Slider(QWidget* p, const char* name, int lo, int hi) {
  auto* s = vcl::Named(new vcl::TAdvTrackBar(p, lo, hi, 0), name);
  s->SetDefaultPosition(0);
  return s;
}
QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

// Creates the controls group by group, then lays them out, then wires them. The layouts take
// pointers the builders have just set, and updateSliderLabels reads the sliders, so neither may
// move up. wireEditPage comes last: the initial values set during building then reach no handler,
// which could otherwise act on timers or controls that do not exist yet.
void TfrmConverter::buildEditPage(QWidget* edit) {
  buildFramePosition(edit);
  vcl::TGroupBox* colours = buildColoursGroup(edit);
  buildTurnAndSpeed(edit);
  vcl::TGroupBox* audio = buildAudioGroup(edit);
  buildCutButtons(edit);
  vcl::TGroupBox* marks = buildMarksGroup(edit);
  WorkOK_AdvGlowButton = vcl::NewButton(edit, "WorkOK_AdvGlowButton", "OK");

  auto* nav = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{KeyBack_Button, FrameBack_Button, Play_Button, FrameNext_Button,
                                                    KeyNext_Button, AutoPlay_CheckBox, SetLeft_Button, SetRight_Button,
                                                    new QLabel(QStringLiteral("Play Pos. "), edit), Pos_Edit,
                                                    new QLabel(QStringLiteral("von "), edit), StartTime_Edit,
                                                    new QLabel(QStringLiteral("bis  "), edit), EndeTime_Edit})
    nav->addWidget(w);
  auto* cuts = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{SetStartEnd_AdvGlowButton, setCutOut_AdvGlowButton, ClipTime_AdvGlowButton,
                                                    cut_CheckBox, cutout_CheckBox, DeleteTime_AdvGlowButton, WorkOK_AdvGlowButton})
    cuts->addWidget(w);
  auto* side = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{colours, Turn_RadioGroup, Spiegeln_CheckBox, Speed_RadioGroup, audio})
    side->addWidget(w);
  auto* grid = new QGridLayout(edit);
  grid->addWidget(ImageEnView1, 0, 0);
  grid->addLayout(side, 0, 1, 5, 1);
  grid->addWidget(marks, 0, 2, 5, 1);
  grid->addWidget(Pos_TrackBar, 1, 0);
  grid->addWidget(MinMax_RangeSlider, 2, 0);
  grid->addLayout(nav, 3, 0);
  grid->addLayout(cuts, 4, 0);
  grid->setRowStretch(0, 1);
  buildEditTimers();
  updateSliderLabels();
  wireEditPage();
}

// The frame view, the position bar with the range slider, the frame steps and the times.
void TfrmConverter::buildFramePosition(QWidget* edit) {
  ImageEnView1 = vcl::Named(new QLabel(edit), "ImageEnView1");
  ImageEnView1->setMinimumSize(kViewSize / 2);
  ImageEnView1->setAlignment(Qt::AlignCenter);
  ImageEnView1->installEventFilter(this);
  Pos_TrackBar = vcl::Named(new QSlider(Qt::Horizontal, edit), "Pos_TrackBar");
  Pos_TrackBar->setRange(0, 100);
  MinMax_RangeSlider = vcl::Named(new TRangeSlider(edit), "MinMax_RangeSlider");
  KeyBack_Button = vcl::NewButton(edit, "KeyBack_Button", "<- Key-Frame");
  FrameBack_Button = vcl::NewButton(edit, "FrameBack_Button", "<- Frame");
  FrameNext_Button = vcl::NewButton(edit, "FrameNext_Button", "Frame ->");
  KeyNext_Button = vcl::NewButton(edit, "KeyNext_Button", "Key-Frame ->");
  Play_Button = vcl::NewButton(edit, "Play_Button", "Play");
  Play_Button->setCheckable(true);
  AutoPlay_CheckBox = vcl::NewCheck(edit, "AutoPlay_CheckBox", "auto play");
  AutoPlay_CheckBox->SetChecked(true);
  SetLeft_Button = vcl::NewButton(edit, "SetLeft_Button", "[", "setze Markierungsanfang");
  SetRight_Button = vcl::NewButton(edit, "SetRight_Button", "]", "setze Markierungsende");
  Pos_Edit = vcl::Named(new vcl::TEdit(edit, QStringLiteral("00:00:00.000")), "Pos_Edit");
  StartTime_Edit = vcl::Named(new vcl::TEdit(edit, QStringLiteral("00:00:00.000")), "StartTime_Edit");
  EndeTime_Edit = vcl::Named(new vcl::TEdit(edit, QStringLiteral("00:00:00.000")), "EndeTime_Edit");
  // These fields only show times. The working values are FCurrentPTS, CutStart and CutEnd in
  // microseconds, so code that changes one of them must also write the text with Time_ToText.
  for (vcl::TEdit* e : {Pos_Edit, StartTime_Edit, EndeTime_Edit}) e->setReadOnly(true);
}

// " Farben anpassen ": hue, saturation, brightness, contrast, gamma and the negative.
vcl::TGroupBox* TfrmConverter::buildColoursGroup(QWidget* edit) {
  auto* colours = new vcl::TGroupBox(edit, QStringLiteral(" Farben anpassen "));
  Hue_AdvTrackBar = Slider(colours, "Hue_AdvTrackBar", -100, 100);
  Sat_AdvTrackBar = Slider(colours, "Sat_AdvTrackBar", -100, 100);
  Bright_AdvTrackBar = Slider(colours, "Bright_AdvTrackBar", -100, 100);
  Kontrast_AdvTrackBar = Slider(colours, "Kontrast_AdvTrackBar", -100, 100);
  Gamma_AdvTrackBar = Slider(colours, "Gamma_AdvTrackBar", -90, 90);
  Gamma_AdvTrackBar->SetHint(QStringLiteral("Gammawert 0.1 .. 10, 1=Normal"));
  Hue_Label = new vcl::TLabel(colours);
  Sat_Label = new vcl::TLabel(colours);
  Bright_Label = new vcl::TLabel(colours);
  Kontrast_Label = new vcl::TLabel(colours);
  Gamma_Label = new vcl::TLabel(colours);
  ColorReset_Button = vcl::NewButton(colours, "ColorReset_Button", "R");
  Negativ_CheckBox = vcl::NewCheck(colours, "Negativ_CheckBox", "Negativ");
  auto* cg = new QGridLayout(colours);
  int r = 0;
  for (auto [label, slider] : std::initializer_list<std::pair<vcl::TLabel*, vcl::TAdvTrackBar*>>{
           {Hue_Label, Hue_AdvTrackBar}, {Sat_Label, Sat_AdvTrackBar}, {Bright_Label, Bright_AdvTrackBar},
           {Kontrast_Label, Kontrast_AdvTrackBar}, {Gamma_Label, Gamma_AdvTrackBar}}) {
    cg->addWidget(label, r, 0);
    cg->addWidget(slider, r++, 1);
  }
  cg->addWidget(ColorReset_Button, r, 0);
  cg->addWidget(Negativ_CheckBox, r, 1);
  return colours;
}

// " Drehen/Spiegeln " with the mirror box, and " Geschwindigkeit * ".
void TfrmConverter::buildTurnAndSpeed(QWidget* edit) {
  Turn_RadioGroup = vcl::Named(new vcl::TRadioGroup(edit, QStringLiteral(" Drehen/Spiegeln")), "Turn_RadioGroup");
  // The item order is the stored code: the index goes into pcTurn and into TPreviewParams::turn,
  // where 1 is -90°, 2 is 90° and 3 is 180°. Reordering the items would change the meaning of
  // stored rows.
  Turn_RadioGroup->SetItems({QStringLiteral("0°"), QStringLiteral("-90°"), QStringLiteral("90°"), QStringLiteral("180°")});
  Turn_RadioGroup->SetItemIndex(0);
  Spiegeln_CheckBox = vcl::NewCheck(edit, "Spiegeln_CheckBox", "Spiegeln");
  Speed_RadioGroup = vcl::Named(new vcl::TRadioGroup(edit, QStringLiteral(" Geschwindigkeit * ")), "Speed_RadioGroup");
  Speed_RadioGroup->SetItems({"0.125", "0.25", "0.5", "0.75", "1", "2", "4", "6"});
  Speed_RadioGroup->SetColumns(4);
  // Index 4 is the factor 1. The auto play tick, the interval choice in wireEditPage and
  // concatChanged count on this index, so a new entry before it has to be followed up there.
  Speed_RadioGroup->SetItemIndex(4);
}

// " Audio ": the volume, another audio file and the A/V cut.
vcl::TGroupBox* TfrmConverter::buildAudioGroup(QWidget* edit) {
  auto* audio = new vcl::TGroupBox(edit, QStringLiteral(" Audio "));
  Volumen_AdvTrackBar = Slider(audio, "Volumen_AdvTrackBar", -100, 100);
  Volumen_Label = new vcl::TLabel(audio);
  VolumeReset_Button = vcl::NewButton(audio, "VolumeReset_Button", "R");
  AudioFile_Edit = vcl::Named(new vcl::TEdit(audio), "AudioFile_Edit");
  AudioFile_Edit->SetHint(QStringLiteral("Audiodatei"));
  AudioFile_Button = vcl::NewButton(audio, "AudioFile_Button", "...");
  AudioInsert_CheckBox = vcl::NewCheck(audio, "AudioInsert_CheckBox", "Audio einfügen");
  AVCut_CheckBox = vcl::NewCheck(audio, "AVCut_CheckBox", "A/V Schnitt");
  auto* ag = new QGridLayout(audio);
  ag->addWidget(Volumen_Label, 0, 0);
  ag->addWidget(Volumen_AdvTrackBar, 0, 1);
  ag->addWidget(VolumeReset_Button, 0, 2);
  ag->addWidget(AudioFile_Edit, 1, 0, 1, 2);
  ag->addWidget(AudioFile_Button, 1, 2);
  ag->addWidget(AudioInsert_CheckBox, 2, 0);
  ag->addWidget(AVCut_CheckBox, 2, 1);
  return audio;
}

// Trim, cut out, clip and reset, with the marks of what is set.
void TfrmConverter::buildCutButtons(QWidget* edit) {
  SetStartEnd_AdvGlowButton = vcl::NewButton(edit, "SetStartEnd_AdvGlowButton", "->| beschneiden |<-");
  SetStartEnd_AdvGlowButton->setCheckable(true);
  setCutOut_AdvGlowButton = vcl::NewButton(edit, "setCutOut_AdvGlowButton", "|<- ausschneiden ->|");
  setCutOut_AdvGlowButton->setCheckable(true);
  ClipTime_AdvGlowButton = vcl::NewButton(edit, "ClipTime_AdvGlowButton", "|-| schneiden |-|",
                                  "Video wird in gleiche Stücke aufgeteilt, Zeit/Länge mit linken Regler einstellen -> "
                                  "von Zeit = Cliplänge");
  ClipTime_AdvGlowButton->setCheckable(true);
  DeleteTime_AdvGlowButton = vcl::NewButton(edit, "DeleteTime_AdvGlowButton", "zurücksetzen");
  cut_CheckBox = vcl::NewCheck(edit, "cut_CheckBox", "cut ");
  cutout_CheckBox = vcl::NewCheck(edit, "cutout_CheckBox", "cutout ");
  // Disabled to the user, these boxes are set by code and hold the applied state:
  // SetEncoder_Params derives the row's mode from them, while the two buttons follow.
  cut_CheckBox->setEnabled(false);
  cutout_CheckBox->setEnabled(false);
}

// "Wasserzeichen / Text": the watermark picture and the own text.
vcl::TGroupBox* TfrmConverter::buildMarksGroup(QWidget* edit) {
  auto* marks = new vcl::TGroupBox(edit, QStringLiteral("Wasserzeichen / Text"));
  WatermarkPos_RadioGroup = vcl::Named(new vcl::TRadioGroup(marks, QStringLiteral(" Wasserzeichen Position ")), "WatermarkPos_RadioGroup");
  // The index is the position WatermarkPlace takes: 0 draws nothing, 1 to 5 run from top left to
  // bottom right.
  WatermarkPos_RadioGroup->SetItems({"ohne", "li oben", "re oben", "mittig", "li unten", "re unten"});
  WatermarkPos_RadioGroup->SetColumns(3);
  WatermarkPos_RadioGroup->SetItemIndex(0);
  WatermarkPos_RadioGroup->SetHint(QStringLiteral("Einfügen eines PNG-Bildes"));
  // The question mark stands for no picture chosen; previewParams and WatermarkPosition_Click
  // compare with it.
  Watermark_Edit = vcl::Named(new vcl::TEdit(marks, QStringLiteral("?")), "Watermark_Edit");
  Watermark_Button = vcl::NewButton(marks, "Watermark_Button", "?",
                            "Wasserzeichen (PNG-Datei) für Video Einblendung auswählen. Bitte auf die Größe achten !");
  My_TextEdit = vcl::Named(new vcl::TEdit(marks, QStringLiteral("Beispiel Text")), "My_TextEdit");
  Font_Selector = vcl::Named(new vcl::TFontSelector(marks), "Font_Selector");
  FontSize_SpinEdit = vcl::Named(new vcl::TAdvSpinEdit(marks, 5, 100, 35), "FontSize_SpinEdit");
  Bold_Button = vcl::NewButton(marks, "Bold_Button", "B");
  Italic_Button = vcl::NewButton(marks, "Italic_Button", "I");
  Underline_Button = vcl::NewButton(marks, "Underline_Button", "U");
  for (auto* b : {Bold_Button, Italic_Button, Underline_Button}) b->setCheckable(true);
  TextColor_Selector = vcl::Named(new vcl::TColorSelector(marks, vcl::TColor(65535)), "TextColor_Selector");
  Dauer_TimeEdit = vcl::Named(new QTimeEdit(marks), "Dauer_TimeEdit");
  Dauer_TimeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  Dauer_TimeEdit->setToolTip(QStringLiteral("Anzeigedauer bei Start beginnend"));
  TextPos_RadioGroup = vcl::Named(new vcl::TRadioGroup(marks, QStringLiteral(" Text Position ")), "TextPos_RadioGroup");
  // Index 0 is no text, 1 to 5 are fixed places, and 6 falls to the default branch of
  // PreviewTextPlace, the free place.
  TextPos_RadioGroup->SetItems({"ohne", "li_oben", "re_oben", "mittig", "li_unten", "re_unten", "variabel"});
  TextPos_RadioGroup->SetColumns(4);
  TextPos_RadioGroup->SetItemIndex(0);
  auto* mg = new QGridLayout(marks);
  mg->addWidget(WatermarkPos_RadioGroup, 0, 0, 1, 4);
  mg->addWidget(Watermark_Edit, 1, 0, 1, 3);
  mg->addWidget(Watermark_Button, 1, 3);
  mg->addWidget(My_TextEdit, 2, 0, 1, 4);
  mg->addWidget(Font_Selector, 3, 0, 1, 2);
  mg->addWidget(FontSize_SpinEdit, 3, 2);
  mg->addWidget(TextColor_Selector, 3, 3);
  mg->addWidget(Bold_Button, 4, 0);
  mg->addWidget(Italic_Button, 4, 1);
  mg->addWidget(Underline_Button, 4, 2);
  mg->addWidget(Dauer_TimeEdit, 4, 3);
  mg->addWidget(TextPos_RadioGroup, 5, 0, 1, 4);
  return marks;
}

// The redraw, position, play and cut countdowns of the editing page.
void TfrmConverter::buildEditTimers() {
  DrawCurFrame_Timer = new vcl::TTimer(this, 50, false);
  DrawCurFrame_Timer->OnTimer = [this] { RedrawTick(); };
  PosTrackbar_Timer = new vcl::TTimer(this, 40, false);
  PosTrackbar_Timer->OnTimer = [this] {
    // Auto play rests while a thumb is dragged and in clip mode, but the timer keeps running and
    // can pick up again by itself.
    if (SliderDragging || ClipTime_AdvGlowButton->isChecked() || !AutoPlay_CheckBox->Checked()) return;
    // Faster speeds move further per tick.
    const int extra = std::max(0, Speed_RadioGroup->ItemIndex() - 4);
    // At index 6 extra is 2: two frames are decoded undrawn and ShowNextFrame draws the third.
    for (int i = 0; i < extra; ++i) {
      QString e;
      if (Decoder) Decoder->StepForward(&e);
    }
    ShowNextFrame();
  };
  Play_Timer = new vcl::TTimer(this, 40, false);
  Play_Timer->OnTimer = [this] {
    if (!SliderDragging) ShowNextFrame();
  };
  SetCut_Timer = new vcl::TTimer(this, 500, false);
  SetCut_Timer->OnTimer = [this] {
    // Switched off before the handler because that one may open a dialog, whose event loop would
    // let the timer fire again. The pause of half a second lets the page change finish first.
    SetCut_Timer->SetEnabled(false);
    SetCut_TimerTimer();
  };
  addcutout_Timer = new vcl::TTimer(this, 500, false);
  addcutout_Timer->OnTimer = [this] {
    addcutout_Timer->SetEnabled(false);
    addcutout_TimerTimer();
  };
}

// What the editing page's controls do.
void TfrmConverter::wireEditPage() {
  connect(Pos_TrackBar, &QSlider::valueChanged, this, [this](int p) { PositionChanged(p); });
  connect(Pos_TrackBar, &QSlider::sliderReleased, this, [this] {
    // RedrawTick runs once at once and takes the count from 5 to 4, so the seek comes with the
    // fourth tick after it, about 200 ms after the release.
    redrawCountdown_ = 5;
    DrawCurFrame_Timer->SetEnabled(true);
    RedrawTick();
  });
  connect(MinMax_RangeSlider, &TRangeSlider::Changed, this, [this](int l, int r) { RangeChanged(l, r); });
  connect(MinMax_RangeSlider, &TRangeSlider::Pressed, this, [this](int) {
    stopPlaying();
    SliderDragging = true;
  });
  connect(MinMax_RangeSlider, &TRangeSlider::Released, this, [this] { RangeReleased(); });
  // The step buttons move a thumb of the range, not the bar; the bar and the frame follow through
  // RangeChanged.
  connect(FrameBack_Button, &QToolButton::clicked, this, [this] { moveActiveThumb(-1); });
  connect(FrameNext_Button, &QToolButton::clicked, this, [this] { moveActiveThumb(+1); });
  connect(KeyBack_Button, &QToolButton::clicked, this, [this] { moveActiveThumb(-KeyFrameStep); });
  connect(KeyNext_Button, &QToolButton::clicked, this, [this] { moveActiveThumb(+KeyFrameStep); });
  connect(SetLeft_Button, &QToolButton::clicked, this, [this] {
    ActiveThumb = 1;
    MinMax_RangeSlider->SetRange(Pos_TrackBar->value(), MinMax_RangeSlider->Right());
    RangeReleased();
  });
  connect(SetRight_Button, &QToolButton::clicked, this, [this] {
    ActiveThumb = 2;
    MinMax_RangeSlider->SetRange(MinMax_RangeSlider->Left(), Pos_TrackBar->value());
    RangeReleased();
  });
  connect(Play_Button, &QToolButton::toggled, this, [this](bool on) {
    PosTrackbar_Timer->SetEnabled(false);
    if (on) {
      // With FChanging set the jump of the bar to 0 does not reach PositionChanged, which could
      // start a delayed seek of its own. The frame at 0 is fetched directly instead.
      FChanging = true;
      Pos_TrackBar->setValue(0);
      FChanging = false;
      SeekAndShowFrame(0);
    }
    Play_Timer->SetEnabled(on);
  });
  connect(AutoPlay_CheckBox, &QCheckBox::toggled, this, [this](bool on) {
    // An enabled page 1 means that a row is being edited. RowToControls enables the page and
    // PageChanged disables it, and handlers such as this one test it before they start a timer or
    // write the row.
    PosTrackbar_Timer->SetEnabled(on && PageControl1->Page(1)->isEnabled());
    if (!on) Play_Timer->SetEnabled(false);
  });
  for (vcl::TAdvTrackBar* s : {Hue_AdvTrackBar, Sat_AdvTrackBar, Bright_AdvTrackBar, Kontrast_AdvTrackBar, Gamma_AdvTrackBar})
    connect(s, &QSlider::valueChanged, this, [this] {
      // The caption follows in any case, also while RowToControls loads a row and editChanged
      // returns at once.
      updateSliderLabels();
      editChanged(false);
    });
  connect(Volumen_AdvTrackBar, &QSlider::valueChanged, this, [this] {
    updateSliderLabels();
    editChanged(true);
  });
  connect(Negativ_CheckBox, &QCheckBox::toggled, this, [this] { editChanged(false); });
  // Each slider that moves sends valueChanged, so the row is stored without a further call. The
  // negative box keeps its state.
  connect(ColorReset_Button, &QToolButton::clicked, this, [this] {
    for (vcl::TAdvTrackBar* s : {Hue_AdvTrackBar, Sat_AdvTrackBar, Bright_AdvTrackBar, Kontrast_AdvTrackBar, Gamma_AdvTrackBar})
      s->setValue(0);
  });
  connect(VolumeReset_Button, &QToolButton::clicked, this, [this] { Volumen_AdvTrackBar->setValue(0); });
  connect(Turn_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { turnChanged(); });
  connect(Spiegeln_CheckBox, &QCheckBox::clicked, this, [this] { turnChanged(); });
  connect(Speed_RadioGroup, &vcl::TRadioGroup::Changed, this, [this](int i) {
    static constexpr double kSlow[] = {8, 4, 2, 1.33};
    // At 25 frames a second FrameInterval is 40 ms: index 0 gives 320 ms and index 3 gives 53 ms.
    // From index 4 on the interval stays, and from 5 on the tick skips frames instead.
    PosTrackbar_Timer->SetInterval(i < 4 ? int(FrameInterval * kSlow[i]) : FrameInterval);
    if (AutoPlay_CheckBox->Checked() && PageControl1->Page(1)->isEnabled()) PosTrackbar_Timer->SetEnabled(true);
    editChanged(true);
  });
  connect(AudioFile_Button, &QToolButton::clicked, this, [this] {
    QString file = AudioFile_Edit->text();
    if (vcl::PromptOpenFile(QStringLiteral("Audio Datei auswählen"), QStringLiteral("Audio Files|*.wav;*.mp3;*.aac;*.wma"), file))
      AudioFile_Edit->setText(file);
    AudioControls_Changed();
  });
  connect(AudioInsert_CheckBox, &QCheckBox::clicked, this, [this] { AudioControls_Changed(); });
  connect(AVCut_CheckBox, &QCheckBox::clicked, this, [this] { AudioControls_Changed(); });
  connect(SetStartEnd_AdvGlowButton, &QToolButton::clicked, this, [this] { SetStartEnd_AdvGlowButtonClick(false); });
  connect(setCutOut_AdvGlowButton, &QToolButton::clicked, this, [this] { SetStartEnd_AdvGlowButtonClick(true); });
  // clicked carries the new state of the checkable button, which tells switching clip mode on from
  // switching it off.
  connect(ClipTime_AdvGlowButton, &QToolButton::clicked, this, [this](bool down) { ClipTime_AdvGlowButtonClick(down); });
  connect(DeleteTime_AdvGlowButton, &QToolButton::clicked, this, [this] { DeleteTime_AdvGlowButtonClick(); });
  connect(WatermarkPos_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] { WatermarkPosition_Click(); });
  connect(Watermark_Button, &QToolButton::clicked, this, [this] {
    QString file = Watermark_Edit->text() == QLatin1String("?") ? QString() : Watermark_Edit->text();
    if (vcl::PromptOpenFile(QStringLiteral("Wasserzeichen"), QStringLiteral("Bilder(PNG-Format)|*.png;"), file))
      Watermark_Edit->setText(file);
  });
  connect(Watermark_Edit, &QLineEdit::textChanged, this, [this] {
    if (loadingRow_ || !PageControl1->Page(1)->isEnabled() || CurrentRow < 0) return;
    // A path that names no file, such as one half typed, is stored as the question mark, so
    // previewParams finds no picture to load.
    if (!QFileInfo(Watermark_Edit->text()).isFile()) Rows[size_t(CurrentRow)].param.values[pcWatermark] = QStringLiteral("?");
    else Rows[size_t(CurrentRow)].param.values[pcWatermark] = Watermark_Edit->text();
    startRedraw();
  });
  // textEdited reports typing alone; the setText in RowToControls does not come through here.
  connect(My_TextEdit, &QLineEdit::textEdited, this, [this] { TextControls_Changed(); });
  connect(Font_Selector, &QFontComboBox::currentFontChanged, this, [this] { TextControls_Changed(); });
  connect(FontSize_SpinEdit, &QSpinBox::valueChanged, this, [this] { TextControls_Changed(); });
  for (auto* b : {Bold_Button, Italic_Button, Underline_Button})
    connect(b, &QToolButton::clicked, this, [this] { TextControls_Changed(); });
  connect(TextColor_Selector, &vcl::TColorSelector::ColorSelected, this, [this] { TextControls_Changed(); });
  connect(TextPos_RadioGroup, &vcl::TRadioGroup::Changed, this, [this] {
    // Filling the controls from a row must not bring up the warning below.
    if (loadingRow_) return;
    if (TextPos_RadioGroup->ItemIndex() > 0 && Dauer_TimeEdit->time() == QTime(0, 0, 1))
      vcl::MessageDlg(QStringLiteral("Achtung die Anzeigezeit ist nur 1s, bitte anpassen !!!"), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    TextControls_Changed();
  });
  connect(Dauer_TimeEdit, &QTimeEdit::timeChanged, this, [this] {
    // No redraw follows, because the preview draws the text whatever its display time is.
    if (!loadingRow_ && CurrentRow >= 0 && PageControl1->Page(1)->isEnabled()) SetEncoder_Params();
  });
  connect(WorkOK_AdvGlowButton, &QToolButton::clicked, this, [this] { WorkOK_AdvGlowButtonClick(); });
  connect(Work_AdvGlowButton, &QToolButton::clicked, this, [this] { Work_AdvGlowButtonClick(); });
  connect(Video_AdvListView, &QTreeWidget::itemDoubleClicked, this, [this] { Work_AdvGlowButtonClick(); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { PageChanged(page); });
}

void TfrmConverter::updateSliderLabels() {
  Hue_Label->SetCaption(QStringLiteral("Farbton: %1°").arg(Hue_AdvTrackBar->value()));
  Sat_Label->SetCaption(QStringLiteral("Sättigung %1%").arg(Sat_AdvTrackBar->value()));
  Bright_Label->SetCaption(QStringLiteral("Helligkeit %1%").arg(Bright_AdvTrackBar->value()));
  Kontrast_Label->SetCaption(QStringLiteral("Kontrast %1%").arg(Kontrast_AdvTrackBar->value()));
  Gamma_Label->SetCaption(GammaText(Gamma_AdvTrackBar->value()));
  Volumen_Label->SetCaption(QStringLiteral("Lautstärke %1%").arg(Volumen_AdvTrackBar->value()));
}

// ---- the decoder and the view --------------------------------------------------------

long long TfrmConverter::TimeOf(int position) const {
  // A bar of 250 positions over 10 s maps position 100 to 4000000 microseconds. The lower bound of
  // 1 avoids a division by zero on an empty bar.
  const int max = std::max(1, Pos_TrackBar->maximum());
  return std::llround(double(position) / max * double(State.FDuration));
}

int TfrmConverter::PositionOf(long long us) const {
  if (State.FDuration <= 0) return 0;
  // The inverse of TimeOf, rounded to the nearest position. A time that lies between two positions
  // does not survive the way there and back, so the exact cut times must come from CutStart and
  // CutEnd, not from the thumbs.
  return int(std::llround(double(Pos_TrackBar->maximum()) * double(us) / double(State.FDuration)));
}

void TfrmConverter::ResetVideoState() {
  State.FDuration = 0;
  FFrames = 0;
  FCurrentPTS = 0;
  MinMax_RangeSlider->SetRange(0, MinMax_RangeSlider->Right(), false);
  SetupPositionBars();
}

bool TfrmConverter::LoadVideo2Decoder(const QString& file) {
  if (!ReEditMode) ResetVideoState();
  // Opened into a local first and moved to the member after both the decoder and the probe have
  // succeeded, so a failed load leaves the former decoder in place.
  auto decoder = std::make_unique<TFrameStepper>();
  const QString error = decoder->Open(file, kViewSize);
  const TVideoInfo info = ProbeVideo(file);
  if (!error.isEmpty() || !info.error.isEmpty()) {
    vcl::MessageDlg(QStringLiteral("Fehler beim laden, Videobearbeitung ist nicht möglich !"), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    log(QString());
    log(QStringLiteral("***File load error: ") + (error.isEmpty() ? info.error : error));
    log(QString());
    return false;
  }
  Decoder = std::move(decoder);
  log(QStringLiteral("***FFDecoder.FileInfoText"));
  log(info.Text().trimmed());
  log(QString());
  log(QStringLiteral("File Size: %1").arg(info.fileSize));
  log(info.lengthUs > 0 ? QStringLiteral("File Duration: ") + Time_ToText(info.lengthUs) : QStringLiteral("File Duration is not preseted"));
  State.SourceFrameRate = std::max(1, info.FrameRate());
  // Frame time in milliseconds, 40 at 25 frames a second. The rate was raised to at least 1 above,
  // which this division and the next need.
  FrameInterval = int(std::lround(1000.0 / State.SourceFrameRate));
  Fin_Timer->SetInterval(std::max(1, 1500 / State.SourceFrameRate));
  State.MaxFrameSide = std::max(info.width, info.height);
  if (info.lengthUs > 0) State.FDuration = info.lengthUs;
  const long long length = info.videoLengthUs > 0 ? info.videoLengthUs : info.lengthUs;
  // The video stream's own length comes before the container's, which may include a longer sound
  // track. 10 s at 30000 / 1001 frames a second give 299.7, rounded to 300 frames.
  FFrames = info.frameDen > 0 ? int(std::llround(double(length) / 1e6 * info.frameNum / info.frameDen)) : 0;
  // One second stands for the key-frame distance: ffmpeg's encoders put one
  // there or closer for the usual clips.
  KeyFrameStep = std::max(1, State.SourceFrameRate);
  // Needs FFrames, FDuration and FrameInterval from above, and has to run before the first frame
  // is drawn, since DrawCurrentFrame places the bar by its maximum.
  SetupPositionBars();
  QString why;
  if (Decoder->SeekAndShow(0, &why)) DrawCurrentFrame();
  return true;
}

void TfrmConverter::SetupPositionBars() {
  // Without a frame count the bars and the cut times stay as they are.
  if (FFrames <= 0) return;
  // One position per frame. Lowering the maximum can move the bar's value and send valueChanged,
  // which FChanging keeps from PositionChanged.
  FChanging = true;
  Pos_TrackBar->setMaximum(FFrames);
  FChanging = false;
  MinMax_RangeSlider->SetMaximum(FFrames);
  MinMax_RangeSlider->SetRange(0, FFrames, false);
  ActiveThumb = 1;
  PosTrackbar_Timer->SetInterval(FrameInterval);
  Play_Timer->SetInterval(FrameInterval);
  StartTime_Edit->setText(Time_ToText(0));
  EndeTime_Edit->setText(Time_ToText(State.FDuration));
  CutStart = 0;
  CutEnd = State.FDuration;
}

TPreviewParams TfrmConverter::previewParams() const {
  TPreviewParams p;
  p.hue = Hue_AdvTrackBar->value();
  p.saturation = Sat_AdvTrackBar->value();
  p.brightness = Bright_AdvTrackBar->value();
  p.contrast = Kontrast_AdvTrackBar->value();
  p.gamma = Gamma_AdvTrackBar->value();
  p.negative = Negativ_CheckBox->Checked();
  p.turn = Turn_RadioGroup->ItemIndex();
  p.flip = Spiegeln_CheckBox->Checked();
  // The colour values come from the controls, but the watermark file and the own text come from
  // the row. A change to those has to be stored in the row before DrawCurrentFrame, otherwise the
  // view shows the former state.
  if (CurrentRow >= 0 && CurrentRow < int(Rows.size())) {
    const TParamRow& row = Rows[size_t(CurrentRow)].param;
    if (row.Text(pcWatermark) != QLatin1String("?") && row.Number(pcSetWat) > 0) {
      // The picture is read from disk at each draw. An unreadable file gives a null image, which
      // PreviewFrame skips.
      p.watermark = QImage(row.Text(pcWatermark));
      p.watermarkPosition = WatermarkPos_RadioGroup->ItemIndex();
    }
    if (row.Number(pcTextPos) > 0) p.text = ownText(row);
  }
  return p;
}

TOwnText TfrmConverter::ownText(const TParamRow& row) const {
  TOwnText t;
  t.text = row.Text(pcText);
  t.font = row.Text(pcFont);
  t.size = int(row.Number(pcFontSize));
  t.bold = row.Flag(pcBold);
  t.italic = row.Flag(pcItalic);
  t.underline = row.Flag(pcUnderline);
  t.color = int(row.Number(pcColor));
  t.position = int(row.Number(pcTextPos));
  // The free place is not taken from the row: it comes from EditDefaults and so is the same for
  // all rows.
  t.free = QPoint(EditDefaults.posX, EditDefaults.posY);
  return t;
}

void TfrmConverter::DrawCurrentFrame() {
  if (!Decoder || !Decoder->HasFrame()) return;
  FCurrentPTS = Decoder->PtsUs();
  Pos_Edit->setText(Time_ToText(FCurrentPTS));
  // The bar follows the frame's own time unless the caller has set FChanging, as RedrawTick does;
  // then it stays where the user put it. FLastPosition is read back from the bar, so it holds the
  // value after the cap at the maximum.
  if (State.FDuration > 0 && !FChanging) {
    FChanging = true;
    Pos_TrackBar->setValue(std::min(Pos_TrackBar->maximum(), PositionOf(FCurrentPTS)));
    FLastPosition = Pos_TrackBar->value();
    FChanging = false;
  }
  ShownFrame = PageControl1->Page(1)->isEnabled() ? PreviewFrame(Decoder->Frame(), previewParams()) : Decoder->Frame();
  ImageEnView1->setPixmap(QPixmap::fromImage(ShownFrame));
}

void TfrmConverter::SeekAndShowFrame(long long us) {
  if (!Decoder) return;
  QString error;
  if (!Decoder->SeekAndShow(us, &error)) {
    log(QStringLiteral("***SeekFrame failed: ") + error);
    return;
  }
  DrawCurrentFrame();
}

void TfrmConverter::ShowNextFrame() {
  if (!Decoder) return;
  QString error;
  if (!Decoder->StepForward(&error)) {
    // StepForward can fail without a text; that case stops the timers but logs nothing.
    if (!error.isEmpty()) log(QStringLiteral("***Decode failed: ") + error);
    PosTrackbar_Timer->SetEnabled(false);
    Play_Timer->SetEnabled(false);
    return;
  }
  DrawCurrentFrame();
}

void TfrmConverter::stopPlaying() {
  PosTrackbar_Timer->SetEnabled(false);
  Play_Timer->SetEnabled(false);
}

void TfrmConverter::startRedraw() {
  redrawCountdown_ = 1;
  DrawCurFrame_Timer->SetEnabled(true);
}

void TfrmConverter::PositionChanged(int p) {
  if (FChanging || !Decoder) return;
  QString error;
  // Neighbouring positions are decoded directly: from 100, the positions 101 and 99 cost one step.
  // Any other jump is left to RedrawTick, so a quick drag over many positions does not seek for
  // each of them.
  if (p == FLastPosition + 1) {
    if (Decoder->StepForward(&error)) DrawCurrentFrame();
  } else if (p == FLastPosition - 1) {
    if (Decoder->StepBack(&error)) DrawCurrentFrame();
  } else {
    redrawCountdown_ = 1;
    PosTrackbar_Timer->SetEnabled(false);
    DrawCurFrame_Timer->SetEnabled(true);
  }
  if (!error.isEmpty()) log(QStringLiteral("***Decode failed: ") + error);
  FLastPosition = p;
}

void TfrmConverter::RedrawTick() {
  // A count of 1 draws at the first tick. Until then more changes can come in, and the bar's value
  // is read when the seek starts, so only the latest position is sought.
  if (--redrawCountdown_ >= 1) return;
  DrawCurFrame_Timer->SetEnabled(false);
  PosTrackbar_Timer->SetEnabled(false);
  const int p = Pos_TrackBar->value();
  FChanging = true;  // the frame found sets the bar itself
  SeekAndShowFrame(TimeOf(p));
  FChanging = false;
  FLastPosition = p;
  // Auto play was stopped for the seek and goes on from the frame found, unless a thumb is still
  // held.
  if (AutoPlay_CheckBox->Checked() && !SliderDragging && PageControl1->Page(1)->isEnabled()) PosTrackbar_Timer->SetEnabled(true);
}

void TfrmConverter::moveBarTo(int p) {
  Pos_TrackBar->setValue(p);
}

void TfrmConverter::RangeChanged(int left, int right) {
  if (FChanging) return;
  stopPlaying();
  // The signal brings both ends, so the last known ones tell which thumb moved. Code that sets the
  // range silently must refresh lastLeft_ and lastRight_ itself, or the next move is taken for the
  // wrong thumb.
  const bool rightMoved = right != lastRight_, leftMoved = left != lastLeft_;
  if (rightMoved) {
    if (ClipTime_AdvGlowButton->isChecked()) {
      // Clips run to the end: the right thumb stays there.
      FChanging = true;
      MinMax_RangeSlider->SetRange(left, MinMax_RangeSlider->Maximum(), false);
      FChanging = false;
      right = MinMax_RangeSlider->Maximum();
      moveBarTo(left);
    } else {
      ActiveThumb = 2;
      CutEnd = TimeOf(right);
      EndeTime_Edit->setText(Time_ToText(CutEnd));
      // Setting the bar runs PositionChanged, which brings the frame at the new cut end into view.
      moveBarTo(right);
    }
  }
  // Handled after the right end, so when both moved, the left thumb stays active and the bar ends
  // at the left.
  if (leftMoved) {
    ActiveThumb = 1;
    CutStart = TimeOf(left);
    StartTime_Edit->setText(Time_ToText(CutStart));
    moveBarTo(left);
  }
  lastLeft_ = left;
  lastRight_ = right;
}

void TfrmConverter::RangeReleased() {
  // Thumbs at both ends mean that nothing is cut, so an applied marking is taken back.
  const bool whole = CutStart == 0 && CutEnd == State.FDuration;
  if (whole) {
    cut_CheckBox->SetChecked(false);
    cutout_CheckBox->SetChecked(false);
    SetStartEnd_AdvGlowButton->setChecked(false);
    setCutOut_AdvGlowButton->setChecked(false);
  } else if (!ClipTime_AdvGlowButton->isChecked() && (cut_CheckBox->Checked() || cutout_CheckBox->Checked())) {
    // A marking already applied follows the thumbs.
    SetStartEnd_AdvGlowButtonClick(cutout_CheckBox->Checked());
  }
  ActiveThumb = 2;
  SliderDragging = false;
  if (AutoPlay_CheckBox->Checked() && PageControl1->Page(1)->isEnabled()) PosTrackbar_Timer->SetEnabled(true);
}

void TfrmConverter::moveActiveThumb(int step) {
  stopPlaying();
  // Forgets the last position, so a target above 0 is sought by its time instead of by a single
  // decoder step from the frame shown.
  FLastPosition = -1;
  if (ActiveThumb == 1) MinMax_RangeSlider->SetRange(MinMax_RangeSlider->Left() + step, MinMax_RangeSlider->Right());
  else MinMax_RangeSlider->SetRange(MinMax_RangeSlider->Left(), MinMax_RangeSlider->Right() + step);
}

// ---- row <-> controls ------------------------------------------------------------------

void TfrmConverter::Work_AdvGlowButtonClick() {
  if (concat_CheckBox->Checked()) {
    vcl::MessageDlg(QStringLiteral("Wenn die Videos verbunden werden sollen, ist gleichzeitig keine Bearbeitung möglich !"),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return;
  }
  VideoParam_Page->setEnabled(true);
  if (CurrentRow < 0 || CurrentRow >= int(Rows.size())) return;
  const TRow& row = Rows[size_t(CurrentRow)];
  OpenDlgFile = row.path;
  // Re-editing keeps the decoder that is already open. A failed load ends here, before
  // RowToControls enables the editing page.
  if (!ReEditMode && !LoadVideo2Decoder(row.path)) return;
  MinMax_RangeSlider->setEnabled(true);
  RowToControls();
  AutoPlay_CheckBox->SetChecked(true);
  moveBarTo(MinMax_RangeSlider->Left());
}

void TfrmConverter::RowToControls() {
  QWidget* page = PageControl1->Page(1);
  // Must come before SetActivePageIndex at the end, since PageChanged answers a disabled page 1
  // with a hint instead of an edit.
  page->setEnabled(true);
  Play_Button->setChecked(false);
  const TParamRow& row = Rows[size_t(CurrentRow)].param;
  // The setters below fire the same signals as the user's input. Without the flag the first of
  // them could run SetEncoder_Params and write half-loaded controls into this very row, and as row
  // is a reference, the values still to be read would be lost.
  loadingRow_ = true;
  cut_CheckBox->SetChecked(row.mode == QLatin1String("1"));
  cutout_CheckBox->SetChecked(row.mode == QLatin1String("3"));
  ClipTime_AdvGlowButton->setChecked(row.mode == QLatin1String("4"));
  SetStartEnd_AdvGlowButton->setChecked(cut_CheckBox->Checked());
  setCutOut_AdvGlowButton->setChecked(cutout_CheckBox->Checked());
  // Trim and cut-out take both times from the row. A clip row uses pcStart as the clip length and
  // runs to the end of the video. When re-editing without an applied marking, CutStart and CutEnd
  // keep what the thumbs last gave.
  if (cut_CheckBox->Checked() || cutout_CheckBox->Checked()) {
    CutStart = row.Number(pcStart);
    CutEnd = row.Number(pcEnd);
  } else if (!ReEditMode) {
    CutStart = row.mode == QLatin1String("4") ? row.Number(pcStart) : 0;
    CutEnd = State.FDuration;
  }
  StartTime_Edit->setText(Time_ToText(CutStart));
  EndeTime_Edit->setText(Time_ToText(CutEnd));
  Spiegeln_CheckBox->SetChecked(row.Flag(pcFlip));
  // Stored numbers are clamped to the items there are, so a row with an odd value still selects
  // something.
  Turn_RadioGroup->SetItemIndex(int(std::clamp<long long>(row.Number(pcTurn), 0, 3)));
  Speed_RadioGroup->SetItemIndex(int(std::clamp<long long>(row.Number(pcSpeed), 0, 7)));
  AudioFile_Edit->setText(row.Text(pcAudioFile));
  AudioInsert_CheckBox->SetChecked(row.Flag(pcAudio));
  AVCut_CheckBox->SetChecked(row.Flag(pcAVCut));
  Bright_AdvTrackBar->setValue(int(row.Number(pcBright)));
  Sat_AdvTrackBar->setValue(int(row.Number(pcSat)));
  Hue_AdvTrackBar->setValue(int(row.Number(pcHue)));
  Negativ_CheckBox->SetChecked(row.Flag(pcNegative));
  WatermarkPos_RadioGroup->SetItemIndex(int(std::clamp<long long>(row.Number(pcSetWat), 0, 5)));
  Watermark_Edit->setText(row.Text(pcWatermark));
  Volumen_AdvTrackBar->setValue(int(row.Number(pcVolume)));
  TextPos_RadioGroup->SetItemIndex(int(std::clamp<long long>(row.Number(pcTextPos), 0, 6)));
  My_TextEdit->setText(row.Text(pcText));
  // The first eight characters are the clock; what follows them would make fromString fail.
  Dauer_TimeEdit->setTime(QTime::fromString(row.Text(pcTextTime).left(8), QStringLiteral("hh:mm:ss")));
  Font_Selector->SetCaption(row.Text(pcFont));
  FontSize_SpinEdit->setValue(int(row.Number(pcFontSize)));
  Bold_Button->setChecked(row.Flag(pcBold));
  Italic_Button->setChecked(row.Flag(pcItalic));
  Underline_Button->setChecked(row.Flag(pcUnderline));
  TextColor_Selector->SetSelectedColor(vcl::TColor(row.Number(pcColor)));
  State.SourceFrameRate = int(std::max(1LL, row.Number(pcOrgFrame)));
  Kontrast_AdvTrackBar->setValue(int(row.Number(pcContrast)));
  Gamma_AdvTrackBar->setValue(int(row.Number(pcGamma)));
  const bool join = concat_CheckBox->Checked();
  for (QWidget* w : std::initializer_list<QWidget*>{AudioInsert_CheckBox, SetStartEnd_AdvGlowButton, AudioFile_Edit})
    w->setEnabled(!join);
  // The thumbs at the stored times (64-bit), without a redraw.
  FChanging = true;
  if (cut_CheckBox->Checked() || cutout_CheckBox->Checked() || ClipTime_AdvGlowButton->isChecked())
    MinMax_RangeSlider->SetRange(PositionOf(CutStart),
                                 ClipTime_AdvGlowButton->isChecked() ? MinMax_RangeSlider->Maximum() : PositionOf(CutEnd), false);
  else if (!ReEditMode)
    MinMax_RangeSlider->SetRange(0, MinMax_RangeSlider->Maximum(), false);
  FChanging = false;
  // The silent SetRange skipped RangeChanged, so the last known ends are set by hand.
  lastLeft_ = MinMax_RangeSlider->Left();
  lastRight_ = MinMax_RangeSlider->Right();
  if (!ReEditMode) {
    if (ClipTime_AdvGlowButton->isChecked()) MinMax_RangeSlider->SetColors(kCutOutRange, kClipRest);
    else if (cutout_CheckBox->Checked()) MinMax_RangeSlider->SetColors(kCutOutRange, kCutOutRest);
    else MinMax_RangeSlider->SetColors(kCutRange, kCutRest);
  }
  loadingRow_ = false;
  if (!(cut_CheckBox->Checked() || cutout_CheckBox->Checked())) SeekAndShowFrame(0);
  else SeekAndShowFrame(CutStart);
  MinMax_RangeSlider->setEnabled(true);
  PageControl1->SetActivePageIndex(1);
}

void TfrmConverter::SetEncoder_Params() {
  if (CurrentRow < 0 || CurrentRow >= int(Rows.size())) return;
  TParamRow& row = Rows[size_t(CurrentRow)].param;
  // The later tests win: clip mode over cut-out over trim. The mode is 0 for the whole video, 1
  // for a trim, 3 for a cut-out and 4 for clips; RowToControls reads it back.
  row.mode = cut_CheckBox->Checked() ? QStringLiteral("1") : QStringLiteral("0");
  if (cutout_CheckBox->Checked()) row.mode = QStringLiteral("3");
  if (ClipTime_AdvGlowButton->isChecked()) row.mode = QStringLiteral("4");
  // Zero means that no range was set, and the whole length stands in. The cut handlers set
  // RangeLength before they call this method, because it goes into pcTimeout below.
  if (State.RangeLength == 0) State.RangeLength = State.FDuration;
  QStringList& v = row.values;
  v[pcStart] = QString::number(CutStart);
  v[pcEnd] = QString::number(CutEnd);
  v[pcFlip] = Flag(Spiegeln_CheckBox->Checked());
  v[pcTurn] = QString::number(Turn_RadioGroup->ItemIndex());
  v[pcSpeed] = QString::number(Speed_RadioGroup->ItemIndex());
  v[pcAudioFile] = AudioFile_Edit->text();
  v[pcAudio] = Flag(AudioInsert_CheckBox->Checked());
  v[pcAVCut] = Flag(AVCut_CheckBox->Checked());
  v[pcBright] = QString::number(Bright_AdvTrackBar->value());
  v[pcSat] = QString::number(Sat_AdvTrackBar->value());
  v[pcHue] = QString::number(Hue_AdvTrackBar->value());
  v[pcNegative] = Flag(Negativ_CheckBox->Checked());
  v[pcTimeout] = QString::number(State.RangeLength);
  v[pcSetWat] = QString::number(WatermarkPos_RadioGroup->ItemIndex());
  v[pcWatermark] = Watermark_Edit->text().isEmpty() ? QStringLiteral("?") : Watermark_Edit->text();
  v[pcVolume] = QString::number(Volumen_AdvTrackBar->value());
  v[pcTextPos] = QString::number(TextPos_RadioGroup->ItemIndex());
  v[pcText] = My_TextEdit->text();
  v[pcTextTime] = Dauer_TimeEdit->time().toString(QStringLiteral("hh:mm:ss"));
  v[pcFont] = Font_Selector->Caption();
  v[pcFontSize] = QString::number(FontSize_SpinEdit->value());
  v[pcBold] = Flag(Bold_Button->isChecked());
  v[pcItalic] = Flag(Italic_Button->isChecked());
  v[pcUnderline] = Flag(Underline_Button->isChecked());
  v[pcColor] = QString::number(int(TextColor_Selector->SelectedColor()));
  v[pcOrgFrame] = QString::number(State.SourceFrameRate);
  v[pcContrast] = QString::number(Kontrast_AdvTrackBar->value());
  v[pcGamma] = QString::number(Gamma_AdvTrackBar->value());
  // [Converter] keeps the page's last values for the next rows.
  EditDefaults.audioFile = v[pcAudioFile];
  EditDefaults.watermark = v[pcWatermark];
  EditDefaults.ownText = v[pcText];
  EditDefaults.textTime = v[pcTextTime];
  EditDefaults.font = v[pcFont];
  EditDefaults.fontSize = FontSize_SpinEdit->value();
  EditDefaults.bold = Bold_Button->isChecked();
  EditDefaults.italic = Italic_Button->isChecked();
  EditDefaults.underline = Underline_Button->isChecked();
  EditDefaults.color = int(TextColor_Selector->SelectedColor());
  EditDefaults.ownTextPos = TextPos_RadioGroup->ItemIndex();
}

// A change of an edit: stored into the row, the frame redrawn, the options
// rebuilt when they depend on it.
void TfrmConverter::editChanged(bool rebuild) {
  // SetEncoder_Params tests the row index itself but not the loading flag, so this guard is what
  // keeps a loading row intact.
  if (loadingRow_ || !PageControl1->Page(1)->isEnabled() || CurrentRow < 0) return;
  SetEncoder_Params();
  startRedraw();
  if (rebuild) VideoFormat_AdvRadioGroupRadioButtonClick();
  else BuildTasks();
}

void TfrmConverter::turnChanged() {
  if (loadingRow_) return;
  // A copied stream passes through ffmpeg without filters, so it cannot be mirrored. The box is
  // wired to clicked, which a change made by code does not send, so clearing it does not come back
  // here.
  if (Spiegeln_CheckBox->Checked() && Codec_RadioGroup->ItemIndex() == cmAsSource) {
    Spiegeln_CheckBox->SetChecked(false);
    vcl::MessageDlg(QStringLiteral("Bei \"A/V Codec = wie Quelle\" ist Spiegeln nicht möglich !\"\n"
                                   "Bitte \"A/VCodec = Autom. oder Vorgabe\" benutzen."),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  }
  mmoLog->clear();
  editChanged(true);
}

void TfrmConverter::AudioControls_Changed() {
  if (loadingRow_ || CurrentRow < 0) return;
  // Added audio needs an existing file and an encoded sound track. With a refusal the box is
  // cleared and the method ends before the row or the options are touched.
  if (AudioInsert_CheckBox->Checked()) {
    QString refusal;
    if (!QFileInfo(AudioFile_Edit->text()).isFile()) refusal = QStringLiteral("Audio Datei nicht vorhanden oder nicht ausgewählt !");
    else if (Codec_RadioGroup->ItemIndex() == cmAsSource || Audio_RadioGroup->ItemIndex() == acSource)
      refusal = QStringLiteral("Bei \"A/V Codec = wie Quelle\" wird nur kopiert, oder \"kein Ton\"\n"
                               "dann können keine Audio Daten hinzugefügt werden !");
    if (!refusal.isEmpty()) {
      vcl::MessageDlg(refusal, vcl::TMsgDlgType::mtWarning, vcl::mbOK);
      AudioInsert_CheckBox->SetChecked(false);
      return;
    }
  }
  mmoLog->clear();
  if (PageControl1->Page(1)->isEnabled()) SetEncoder_Params();
  VideoFormat_AdvRadioGroupRadioButtonClick();
}

void TfrmConverter::WatermarkPosition_Click() {
  if (loadingRow_ || CurrentRow < 0) return;
  const QString file = Watermark_Edit->text();
  if (WatermarkPos_RadioGroup->ItemIndex() > 0 && (file == QLatin1String("?") || !QFileInfo(file).isFile())) {
    // Resetting the index can fire Changed again; the flag stops that second round. The code then
    // goes on and stores the 0.
    loadingRow_ = true;
    WatermarkPos_RadioGroup->SetItemIndex(0);
    loadingRow_ = false;
    vcl::MessageDlg(QStringLiteral("Noch kein PNG-Bild für Wasserzeichen ausgewählt, oder Datei nicht vorhanden !"),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  }
  // Stored first, as previewParams reads pcSetWat from the row.
  Rows[size_t(CurrentRow)].param.values[pcSetWat] = QString::number(WatermarkPos_RadioGroup->ItemIndex());
  DrawCurrentFrame();
  VideoFormat_AdvRadioGroupRadioButtonClick();
}

void TfrmConverter::TextControls_Changed() {
  if (loadingRow_ || !PageControl1->Page(1)->isEnabled() || CurrentRow < 0) return;
  // The text is drawn from the row, so it is stored before the redraw.
  SetEncoder_Params();
  DrawCurrentFrame();
  BuildTasks();
}

void TfrmConverter::WorkOK_AdvGlowButtonClick() {
  // Stores the edits while the page still holds them. The change to page 0 then runs PageChanged,
  // which disables the editing page and starts the check for times not taken over.
  SetEncoder_Params();
  stopPlaying();
  PageControl1->Page(0)->setEnabled(true);
  PageControl1->SetActivePageIndex(0);
}

void TfrmConverter::PageChanged(int page) {
  ActiveThumb = 1;
  if (page == 0) {
    stopPlaying();
    if (PageControl1->Page(1)->isEnabled()) {
      // An enabled page tells that an edit was open. Disabling it here means that the check in
      // SetCut_TimerTimer is started once per edit.
      PageControl1->Page(1)->setEnabled(false);
      SetCut_Timer->SetEnabled(true);
    }
    MinMax_RangeSlider->setEnabled(false);
  } else if (page == 2) {
    stopPlaying();
    PageControl1->Page(1)->setEnabled(false);
    MinMax_RangeSlider->setEnabled(false);
  } else if (page == 1 && !PageControl1->Page(1)->isEnabled()) {
    vcl::MessageDlg(QStringLiteral("Bearbeiten mit Klick auf Bearbeiten Button oder \n"
                                   "mit Doppelklick auf eine Zeile mit Dateinamen.\n"
                                   "Sonst ist keine Bearbeitung möglich !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  }
}

// ---- cutting and clipping --------------------------------------------------------------

void TfrmConverter::SetStartEnd_AdvGlowButtonClick(bool cutOut) {
  if (CurrentRow < 0) return;
  const long long length = State.FDuration;
  // A trim needs one end moved: 0 s to 20 s of a 60 s video is accepted here, the full 0 to 60 is
  // refused.
  if (!cutOut && CutEnd == length && CutStart == 0) {
    vcl::MessageDlg(QStringLiteral("Startzeit muß > 0 oder Endezeit < Max sein !"), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    cut_CheckBox->SetChecked(false);
    SetStartEnd_AdvGlowButton->setChecked(false);
    return;
  }
  // A cut-out needs both ends moved, because it leaves a piece before and a piece after, and
  // Connect_CutFiles joins exactly two. In a 60 s video 0 s to 20 s is refused here, 10 s to 20 s
  // is accepted.
  if (cutOut && (CutEnd == length || CutStart == 0)) {
    vcl::MessageDlg(QStringLiteral("Startzeit muß > 0 und Endezeit < Max sein !"), vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    cutout_CheckBox->SetChecked(false);
    setCutOut_AdvGlowButton->setChecked(false);
    return;
  }
  // RangeReleased calls this too, without a click, so the buttons and boxes are set here and not
  // left to the click.
  SetStartEnd_AdvGlowButton->setChecked(!cutOut);
  setCutOut_AdvGlowButton->setChecked(cutOut);
  ClipTime_AdvGlowButton->setChecked(false);
  cut_CheckBox->SetChecked(!cutOut);
  cutout_CheckBox->SetChecked(cutOut);
  if (cutOut) MinMax_RangeSlider->SetColors(kCutOutRange, kCutOutRest);
  else MinMax_RangeSlider->SetColors(kCutRange, kCutRest);
  StartTime_Edit->setText(Time_ToText(CutStart));
  EndeTime_Edit->setText(Time_ToText(CutEnd));
  // With 10 s to 20 s this is 10 s: the part kept by a trim, the part removed by a cut-out.
  // SetEncoder_Params writes it to the row, so it must be set before.
  State.RangeLength = CutEnd - CutStart;
  if (cutOut && concat_CheckBox->Checked()) {
    vcl::MessageDlg(QStringLiteral("Ausschneiden/Clips und Videos verbinden kann nicht gleichzeitig benutzt werden !\n"
                                   "Videos verbinden wird zurück gesetzt !"),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    concat_CheckBox->SetChecked(false);
    // With the box now clear, concatChanged leaves the cut times alone, so the marking just made
    // survives.
    concatChanged();
  }
  SetEncoder_Params();
  VideoFormat_AdvRadioGroupRadioButtonClick();
}

void TfrmConverter::ClipTime_AdvGlowButtonClick(bool down) {
  if (CurrentRow < 0) return;
  if (!down) {
    MinMax_RangeSlider->SetColors(kCutRange, kCutOutRest);
    // The button is up again and the cut boxes were cleared when it went down, so the row's mode
    // becomes 0.
    SetEncoder_Params();
    VideoFormat_AdvRadioGroupRadioButtonClick();
    return;
  }
  SetStartEnd_AdvGlowButton->setChecked(false);
  setCutOut_AdvGlowButton->setChecked(false);
  cut_CheckBox->SetChecked(false);
  cutout_CheckBox->SetChecked(false);
  // In clip mode CutStart is the length of a clip, not a start time, and the range runs to the
  // end.
  CutEnd = State.FDuration;
  State.RangeLength = State.FDuration;
  FChanging = true;
  MinMax_RangeSlider->SetRange(MinMax_RangeSlider->Left(), MinMax_RangeSlider->Maximum(), false);
  FChanging = false;
  lastRight_ = MinMax_RangeSlider->Right();
  MinMax_RangeSlider->SetColors(kCutOutRange, kClipRest);
  StartTime_Edit->setText(Time_ToText(CutStart));
  // The search wants a position whose time is exactly 4000000: with 250 positions over 10 s that
  // is 100. At other lengths there may be none, and the thumb stays. In both cases clip mode is
  // switched off below and has to be chosen again.
  if (CutStart < kFourSeconds) {
    // The first position of exactly four seconds takes the left thumb.
    for (int p = 10; p <= MinMax_RangeSlider->Maximum() - 10; ++p)
      if (TimeOf(p) == kFourSeconds) {
        MinMax_RangeSlider->SetRange(p, MinMax_RangeSlider->Right());
        moveBarTo(p);
        break;
      }
    vcl::MessageDlg(QStringLiteral("Startzeit(von) = Clipzeit muß > 00:00:04s sein (Linker Regler) !"), vcl::TMsgDlgType::mtWarning,
                    vcl::mbOK);
    ClipTime_AdvGlowButton->setChecked(false);
    SetEncoder_Params();
    return;
  }
  stopPlaying();
  State.RangeLength = CutStart;
  // Rounded to whole seconds for the message: 4600000 gives 5. The row keeps the exact length.
  vcl::MessageDlg(QStringLiteral("Cliplänge = %1s").arg((CutStart + 500000) / 1000000), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
  SetEncoder_Params();
  VideoFormat_AdvRadioGroupRadioButtonClick();
}

void TfrmConverter::DeleteTime_AdvGlowButtonClick() {
  if (CurrentRow < 0) return;
  StartTime_Edit->setText(Time_ToText(0));
  // Both texts at zero are the sign for no times set, which concatAllowed tests, although CutEnd
  // itself goes to the full length.
  EndeTime_Edit->setText(Time_ToText(0));
  State.RangeLength = State.FDuration;
  cut_CheckBox->SetChecked(false);
  cutout_CheckBox->SetChecked(false);
  ClipTime_AdvGlowButton->setChecked(false);
  SetStartEnd_AdvGlowButton->setChecked(false);
  setCutOut_AdvGlowButton->setChecked(false);
  concat_CheckBox->setEnabled(Rows.size() >= 2);
  CutStart = 0;
  CutEnd = State.FDuration;
  FChanging = true;
  MinMax_RangeSlider->SetRange(0, MinMax_RangeSlider->Maximum(), false);
  FChanging = false;
  lastLeft_ = 0;
  lastRight_ = MinMax_RangeSlider->Maximum();
  MinMax_RangeSlider->SetColors(kCutRange, kCutRest);
  SetEncoder_Params();
  // SetEncoder_Params has just written CutEnd, the full length, into pcEnd. The zeros therefore
  // have to follow it, not precede it.
  TParamRow& row = Rows[size_t(CurrentRow)].param;
  row.mode = QStringLiteral("0");
  row.values[pcStart] = QStringLiteral("0");
  row.values[pcEnd] = QStringLiteral("0");
  row.values[pcTimeout] = QString::number(State.FDuration);
  VideoFormat_AdvRadioGroupRadioButtonClick();
}

// Runs shortly after the editing page was left, while its controls still hold the last state, and
// offers to go back when that state was not taken over. A yes reopens the same row.
void TfrmConverter::SetCut_TimerTimer() {
  if (!Decoder || CurrentRow < 0 || CurrentRow >= int(Rows.size())) return;
  const TParamRow& row = Rows[size_t(CurrentRow)].param;
  auto reopen = [this] {
    // ReEditMode makes the click handler keep the loaded file; RowToControls then keeps the thumbs
    // and times too when no marking is applied.
    ReEditMode = true;
    Work_AdvGlowButtonClick();
    ReEditMode = false;
  };
  if (ClipTime_AdvGlowButton->isChecked()) {
    if (CutStart < kFourSeconds) {
      const bool yes = askYes(QStringLiteral("Achtung, Cliplänge < 4s ist bei Cliperstellung nicht möglich !\n"
                                             "Soll das jetzt noch korrigiert werden ?"));
      ClipTime_AdvGlowButton->setChecked(false);
      // The mode goes back to 0 whatever the answer, so a clip length under four seconds does not
      // stay in the row as a clip job.
      Rows[size_t(CurrentRow)].param.mode = QStringLiteral("0");
      if (yes) reopen();
      return;
    }
    VideoFormat_AdvRadioGroupRadioButtonClick();
    return;
  }
  const bool marked = MinMax_RangeSlider->Left() > 0 || MinMax_RangeSlider->Right() < MinMax_RangeSlider->Maximum();
  const bool boxed = cut_CheckBox->Checked() || cutout_CheckBox->Checked();
  // Two cases ask: thumbs moved but no marking applied, and a marking applied whose stored times
  // differ from the current ones, such as a stored end of 20 s with the thumb now at 25 s.
  if ((marked && !boxed) || (boxed && (row.Number(pcStart) != CutStart || row.Number(pcEnd) != CutEnd))) {
    const bool yes = askYes(QStringLiteral("Achtung, Start oder Endzeit wurde geändert, aber nicht zum Zuschneiden/Löschen übernommen !\n"
                                           "Soll das jetzt noch korrigiert werden ?"));
    setCutOut_AdvGlowButton->setChecked(false);
    if (yes) {
      SetStartEnd_AdvGlowButton->setChecked(false);
      reopen();
    }
  }
}

// ---- joining -----------------------------------------------------------------------------

// "Videos nur verbinden" checked or unchecked (by the user or a rule).
bool TfrmConverter::concatAllowed() {
  if (Rows.size() < 2) return false;
  if (std::any_of(Rows.begin(), Rows.end(), [](const TRow& r) { return r.param.mode == QLatin1String("3"); })) {
    vcl::MessageDlg(QStringLiteral("Von einem oder mehr Videos werden Bereiche ausgeschnitten, deshalb ist kein verbinden "
                                   "aller Videos möglich !!!"),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
    return false;
  }
  // The question comes last in the chain, so it appears only when times are shown and they mark a
  // real part of the video. With CutOutJoinPending set the joining of cut-out pieces goes through
  // unasked.
  if (!CutOutJoinPending && (StartTime_Edit->text() != Time_ToText(0) || EndeTime_Edit->text() != Time_ToText(0)) &&
      (CutStart > 0 || (CutEnd > 0 && CutEnd < State.FDuration)) &&
      !askYes(QStringLiteral("Achtung bei \"Videos verbinden\" werden Start und Endzeit gelöscht !!! \n"
                             "Trotzdem jetzt \"Videos verbinden\" wählen ?")))
    return false;
  return true;
}

void TfrmConverter::concatChanged() {
  const bool on = concat_CheckBox->Checked();
  // Switching off restores nothing: the modes, times, codec and speed changed by switching on stay
  // as they are.
  if (on) {
    Codec_RadioGroup->SetItemIndex(cmAuto);
    AudioInsert_CheckBox->SetChecked(false);
    Speed_RadioGroup->SetItemIndex(4);
    // Mode 3 is not reset here; concatAllowed refuses a list that holds it.
    for (TRow& r : Rows) {
      // Joining keeps every video whole.
      if (r.param.mode == QLatin1String("1") || r.param.mode == QLatin1String("4")) r.param.mode = QStringLiteral("0");
      r.param.values[pcStart] = QStringLiteral("0");
      r.param.values[pcEnd] = QStringLiteral("0");
    }
    StartTime_Edit->setText(Time_ToText(0));
    EndeTime_Edit->setText(Time_ToText(0));
    CutStart = 0;
    CutEnd = State.FDuration;
  }
  AudioInsert_CheckBox->setEnabled(!on);
  FrRate_ComboBox->setEnabled(true);
  Video_AdvListView->setStyleSheet(on ? QStringLiteral("QTreeWidget { background: #C0DCC0; }") : QString());
}

void TfrmConverter::addcutout_TimerTimer() {
  if (!joinConfirmed_) {
    // joinConfirmed_ keeps the yes for the following rounds, as Connect_CutFiles handles one video
    // per call. It falls back to false when the last one is done, so the next job asks again.
    joinConfirmed_ = askYes(QStringLiteral("Sollen die ausgeschnittenen Teile jetzt verbunden werden ?\n"
                                           "Korrekturen der Bearbeitung sind dann nicht mehr möglich !"));
    if (!joinConfirmed_) {
      CutOutJoinPending = false;
      return;
    }
  }
  Connect_CutFiles();
}

void TfrmConverter::Connect_CutFiles() {
  // The list is saved in the first round alone, because from then on Rows holds the two pieces and
  // not the user's videos. JoinResumeRow of 0 marks that first round. With one cut-out in saved
  // row 1, the first call joins it and sets 2, and the second finds none left and restores the
  // list.
  if (JoinResumeRow == 0) savedRows_ = Rows;
  Decoder.reset();
  Rows.clear();
  Tasks.clear();
  CurrentRow = -1;
  refreshList();
  blankThumbnail();
  // The next cut-out video of the saved list: its two pieces are joined.
  for (int z = JoinResumeRow; z < int(savedRows_.size()); ++z) {
    const TRow& source = savedRows_[size_t(z)];
    if (source.param.mode != QLatin1String("3")) continue;
    const auto named = cutPieces_.find(z);
    // Rows without exactly two recorded pieces are passed over.
    if (named == cutPieces_.end() || named->second.size() != 2) continue;
    const QStringList pieces = named->second;
    // Remembered for the clean-up at the end; the pieces are still needed by the join started
    // below.
    ClearList << pieces;
    // Set before the run starts, so that the next call goes on behind this video.
    JoinResumeRow = z + 1;
    SetNew_ParamList(pieces, false);
    concat_CheckBox->SetChecked(true);
    concatChanged();
    BuildTasks();
    runTasks(QStringLiteral("MV Concat -> ") + pieces.first());
    // Leaves after one join with CutOutJoinPending untouched; the method has to be called again
    // for the next video or for the restoring below.
    return;
  }
  // None left: the list as it was, the pieces gone when asked.
  CutOutJoinPending = false;
  joinConfirmed_ = false;
  // Back to 0, or the next job would skip saving its list.
  JoinResumeRow = 0;
  concat_CheckBox->SetChecked(false);
  concatChanged();
  // Without the box the pieces stay on disk, but the list of them is emptied either way.
  if (ClearCutOut_CheckBox->Checked())
    for (const QString& f : ClearList) QFile::remove(f);
  ClearList.clear();
  cutPieces_.clear();
  Rows = savedRows_;
  savedRows_.clear();
  CurrentRow = Rows.empty() ? -1 : 0;
  refreshList();
  if (CurrentRow >= 0) OpenDlgFile = Rows.front().path;
  enableCommands();
  vcl::MessageDlg(QStringLiteral("Konvertierung abgeschlossen, die Videos befinden sich\n"
                                 "im gleichen Verzeichnis wie die Originalvideos."),
                  vcl::TMsgDlgType::mtInformation, vcl::mbOK);
}
