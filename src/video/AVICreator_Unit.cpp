// The slide-show video creator's window: its controls and settings, the
// picture list with its texts and rotation marks, projects and the previews.
#include "video/AVICreator_Unit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "video/Transitions.h"
#include "video/VideoProject.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

const QStringList kFrameSizes = {"640x480 - TV-Qualität",   "704x576 - Mobile Qualität", "720x576 - DV-Qualität",
                                 "800x600 - TV-Qualität",   "1024x768 - TV-Qualität",    "1280x720 - HD 720p",
                                 "1920x1080 - HD 1080p",    "2560x1440 - 4K 1440p"};
const QString kProjectFilter = QStringLiteral("MV_Video_Projekt|*.mvp");

// The length of a media file through libavformat; negative when it has none.
double ProbeSeconds(const QString& file) {
  AVFormatContext* fmt = nullptr;
  if (!QFileInfo(file).isFile() || avformat_open_input(&fmt, QFile::encodeName(file).constData(), nullptr, nullptr) < 0)
    return -1;
  double s = -1;
  if (avformat_find_stream_info(fmt, nullptr) >= 0 && fmt->duration > 0) s = double(fmt->duration) / AV_TIME_BASE;
  avformat_close_input(&fmt);
  return s;
}

vcl::TAdvGlowButton* Button(QWidget* p, const char* name, const char* caption) {
  return vcl::Named(new vcl::TAdvGlowButton(p, QString::fromUtf8(caption)), name);
}
vcl::TCheckBox* Check(QWidget* p, const char* name, const char* caption, bool on = false) {
  auto* c = vcl::Named(new vcl::TCheckBox(p, QString::fromUtf8(caption)), name);
  c->SetChecked(on);
  return c;
}
vcl::TRadioGroup* Radio(QWidget* p, const char* name, const char* caption, const QStringList& items) {
  auto* g = vcl::Named(new vcl::TRadioGroup(p, QString::fromUtf8(caption)), name);
  g->SetItems(items);
  g->SetItemIndex(0);
  return g;
}
QString WithSlash(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// A text edit's value as a setting.
forms::TBinding BindText(vcl::TEdit* edit, std::function<QString(const QString&)> accept = {}) {
  return {[edit] { return QVariant(edit->text()); },
          [edit, accept](const QVariant& v) { edit->setText(accept ? accept(v.toString()) : v.toString()); }};
}

}  // namespace

TAVICreator_Form::TAVICreator_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("Avicreator_Form"), QStringLiteral("Video")) {
  setWindowTitle(QStringLiteral("Mervalo_Video_Creator"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  HelpTopic = QStringLiteral("video.htm");
  AudioLength = ProbeSeconds;
  buildControls();
  buildSettings();
  Init();
  AVI_PageControl->SetActivePageIndex(1);  // "Video erzeugen" at creation
  State.framesCurrent = false;
}

TAVICreator_Form::~TAVICreator_Form() = default;

void TAVICreator_Form::buildControls() {
  AVI_PageControl = vcl::Named(new vcl::TPageControl(this), "AVI_PageControl");
  QWidget* pictures = AVI_PageControl->AddPage(QStringLiteral("Bilder einfügen"));
  QWidget* video = AVI_PageControl->AddPage(QStringLiteral("Video erzeugen"));

  // ---- page 1: the pictures, their marks and the audio ----
  ImageEnMView1 = vcl::Named(new TImageEnMView(pictures), "ImageEnMView1");
  ImageEnMView1->setToolTip(QStringLiteral("Picture for the Video"));
  Effekt_ColumnListBox = vcl::Named(new QTreeWidget(pictures), "Effekt_ColumnListBox");
  Effekt_ColumnListBox->setColumnCount(4);
  Effekt_ColumnListBox->setHeaderLabels({"Bild", "Effect", "Nr", ""});
  Effekt_ColumnListBox->setRootIsDecorated(false);
  Effekt_ColumnListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Count_Label = vcl::Named(new vcl::TLabel(pictures), "Count_Label");
  AudioTime_Label = vcl::Named(new vcl::TLabel(pictures, QStringLiteral("Audio Länge:")), "AudioTime_Label");
  VideoTime_Label = vcl::Named(new vcl::TLabel(pictures, QStringLiteral("Video Länge:")), "VideoTime_Label");
  Bild_edit = vcl::Named(new vcl::TAdvSpinEdit(pictures, 0, 100000, 0), "Bild_edit");
  AddPicture_Button = Button(pictures, "AddPicture_Button", "add Picture");
  Del_Button = Button(pictures, "Del_Button", "del");
  MoveLeft_Button = Button(pictures, "MoveLeft_Button", "<");
  MoveRight_Button = Button(pictures, "MoveRight_Button", ">");
  Rotate90_Button = Button(pictures, "Rotate90_Button", "Bild drehen 90°");
  Rotate180_Button = Button(pictures, "Rotate180_Button", "Bild drehen 180°");
  Rotate270_Button = Button(pictures, "Rotate270_Button", "Bild drehen 270°");
  EffektDel_Button = Button(pictures, "EffektDel_Button", "Effekt löschen");
  SaveProject_Button = Button(pictures, "SaveProject_Button", "Save Projekt");
  OpenProject_Button = Button(pictures, "OpenProject_Button", "Open Projekt");
  Fin_AdvGlowButton = Button(pictures, "Fin_AdvGlowButton", "Video");
  Close1_Button = Button(pictures, "Close1_Button", "Beenden");
  Audio_FileNameEdit = vcl::Named(new vcl::TEdit(pictures), "Audio_FileNameEdit");
  Audio_FileNameEdit->SetHint(QStringLiteral("Audiodatei"));
  Audio_FileNameEdit->setReadOnly(true);
  AddAudio_Button = Button(pictures, "AddAudio_Button", "add Audio");
  DelAudio_Button = Button(pictures, "DelAudio_Button", "X");
  AudioPlay_Button = Button(pictures, "AudioPlay_Button", "Audio anhören");
  Stop_Button = Button(pictures, "Stop_Button", "Stop");
  Audio_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(pictures, 0, 512, 256), "Audio_AdvTrackBar");
  Audio_AdvTrackBar->SetDefaultPosition(256);
  Volume_Label = vcl::Named(new vcl::TLabel(pictures), "Volume_Label");
  Startbild_CheckBox = Check(pictures, "Startbild_CheckBox", "Startbild hinzufügen");
  StandbildNr_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(pictures, 0, 0, 0), "StandbildNr_AdvSpinEdit");
  StandbildNr_AdvSpinEdit->SetCaption(QStringLiteral("Bild Nr.: "));
  AdvFileNameEdit1 = vcl::Named(new vcl::TEdit(pictures), "AdvFileNameEdit1");
  AdvFileNameEdit1->SetHint(QStringLiteral("Extra Startbild laden"));
  // The start picture and its text come with their own part of the creator.
  for (QWidget* w : std::initializer_list<QWidget*>{Startbild_CheckBox, StandbildNr_AdvSpinEdit, AdvFileNameEdit1})
    w->setEnabled(false);

  auto* listButtons = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{AddPicture_Button, Del_Button, MoveLeft_Button, MoveRight_Button,
                                                    Bild_edit, Rotate90_Button, Rotate180_Button, Rotate270_Button,
                                                    EffektDel_Button, SaveProject_Button, OpenProject_Button,
                                                    Fin_AdvGlowButton, Close1_Button})
    listButtons->addWidget(w);
  auto* audioRow = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Audio_FileNameEdit, AddAudio_Button, DelAudio_Button,
                                                    AudioPlay_Button, Stop_Button, Audio_AdvTrackBar, Volume_Label})
    audioRow->addWidget(w);
  auto* startRow = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{Startbild_CheckBox, StandbildNr_AdvSpinEdit, AdvFileNameEdit1,
                                                    Count_Label, AudioTime_Label, VideoTime_Label})
    startRow->addWidget(w);
  auto* p1 = new QGridLayout(pictures);
  p1->addWidget(ImageEnMView1, 0, 0);
  p1->addWidget(Effekt_ColumnListBox, 0, 1);
  p1->setColumnStretch(0, 3);
  p1->addLayout(listButtons, 1, 0, 1, 2);
  p1->addLayout(audioRow, 2, 0, 1, 2);
  p1->addLayout(startRow, 3, 0, 1, 2);

  // ---- page 2: times, treatment, transitions and the output ----
  seframetime = vcl::Named(new vcl::TAdvFloatSpinEdit(video, 1, 1000, 5, 2), "seframetime");
  seframetime->setSingleStep(0.5);
  seframetime->SetCaption(QStringLiteral("Zeit pro Bild (sek.) "));
  seFramerate = vcl::Named(new vcl::TAdvSpinEdit(video, 1, 30, 5), "seFramerate");
  seFramerate->setReadOnly(true);
  seFramerate->SetCaption(QStringLiteral("Frames/s "));
  Anpassen_AdvOfficeCheckBox = Check(video, "Anpassen_AdvOfficeCheckBox", "Anzeigedauer berechnen");
  AdjustAudio_CheckBox = Check(video, "AdjustAudio_CheckBox", "anpassen Audio länge");
  FadeIn_CheckBox = Check(video, "FadeIn_CheckBox", "Einblenden");
  FadeOut_CheckBox = Check(video, "FadeOut_CheckBox", "Ausblenden");
  VideoAging_CheckBox = Check(video, "VideoAging_CheckBox", "Video altern");
  Aging_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(video, 1, 100, 10), "Aging_AdvSpinEdit");
  Tran_AdvOfficeCheckBox = Check(video, "Tran_AdvOfficeCheckBox", "with Transition");
  TransDur_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(video, 1, 10, 3), "TransDur_AdvSpinEdit");
  Random_AdvOfficeCheckBox = Check(video, "Random_AdvOfficeCheckBox", "Random", true);
  TansId_AdvComboBox = vcl::Named(new vcl::TComboBox(video), "TansId_AdvComboBox");
  TansId_AdvComboBox->SetItems(transitions::Names());
  TansId_AdvComboBox->SetHint(QStringLiteral("Transition Type"));
  Quality_AdvOfficeCheckBox = Check(video, "Quality_AdvOfficeCheckBox", "high Quality", true);
  Soft_AdvOfficeCheckBox = Check(video, "Soft_AdvOfficeCheckBox", "Picture soften");
  Sharp_AdvOfficeCheckBox = Check(video, "Sharp_AdvOfficeCheckBox", "Picture sharpen");
  SoftEdge_AdvOfficeCheckBox = Check(video, "SoftEdge_AdvOfficeCheckBox", "soft Edge Pic", true);
  Softwidth_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(video, 1, 100, 5), "Softwidth_AdvSpinEdit");
  cbAutofit = Check(video, "cbAutofit", "Autofit", true);
  cbstretch = Check(video, "cbstretch", "Stretch");
  Format_ComboBox = vcl::Named(new vcl::TComboBox(video), "Format_ComboBox");
  Format_ComboBox->SetItems(kFrameSizes);
  Format_ComboBox->SetItemIndex(5);
  Format_ComboBox->SetHint(QStringLiteral("Frame Size"));
  Video_AdvOfficeRadioGroup = Radio(video, "Video_AdvOfficeRadioGroup", " Video Type ", {"AVI", "MOV", "MP4", "WMV"});
  VQualitaet_RadioGroup = Radio(video, "VQualitaet_RadioGroup", " Video Quality ", {"low", "medium", "default", "high"});
  Preset_RadioGroup = Radio(video, "Preset_RadioGroup", " Video Preset ", {"veryfast", "fast", "medium", "slow"});
  AudioChannel_RadioGroup = Radio(video, "AudioChannel_RadioGroup", " Audio Channel ", {"without", "Mono", "Stereo"});
  AudioSample_RadioGroup =
      Radio(video, "AudioSample_RadioGroup", " Audio Sample Rate (Hz) ", {"Auto", "8000", "11025", "22050", "44100"});
  VBufferSize_ComboBox = vcl::Named(new vcl::TComboBox(video), "VBufferSize_ComboBox");
  VBufferSize_ComboBox->SetItems({"512", "1024", "2048", "3072", "4096", "6020"});
  VBufferSize_ComboBox->setEditable(true);
  VBufferSize_ComboBox->SetHint(QStringLiteral("Videobuffer Size"));
  AudioDev_ComboBox = vcl::Named(new vcl::TComboBox(video), "AudioDev_ComboBox");
  AudioDev_ComboBox->SetItems({"Standard"});
  AudioDev_ComboBox->SetHint(QStringLiteral("Audio Device"));
  Video_AdvDirectoryEdit = vcl::Named(new vcl::TEdit(video), "Video_AdvDirectoryEdit");
  Video_AdvDirectoryEdit->SetHint(QStringLiteral("Workdirectory"));
  saveavi_BitBtn = Button(video, "saveavi_BitBtn", "create Video");
  saveavi_BitBtn->SetHint(QStringLiteral("Das Erzeugen der Videodatei ist noch nicht eingebaut"));
  PlayVideo_Button = Button(video, "PlayVideo_Button", "Play Video");
  StopVideo_Button = Button(video, "StopVideo_Button", "stop Video");
  ShowLog_Button = Button(video, "ShowLog_Button", "Show Log");
  Close2_Button = Button(video, "Close2_Button", "Beenden");
  MemoLog = vcl::Named(new vcl::TMemo(video), "MemoLog");
  MemoLog->setReadOnly(true);
  MemoLog->hide();
  auto* p2 = new QGridLayout(video);
  int row = 0;
  auto line = [&](std::initializer_list<QWidget*> ws) {
    auto* h = new QHBoxLayout;
    for (QWidget* w : ws) h->addWidget(w);
    h->addStretch(1);
    p2->addLayout(h, row++, 0, 1, 3);
  };
  line({seframetime, seFramerate, Anpassen_AdvOfficeCheckBox, AdjustAudio_CheckBox});
  line({FadeIn_CheckBox, FadeOut_CheckBox, VideoAging_CheckBox, Aging_AdvSpinEdit});
  line({Tran_AdvOfficeCheckBox, TransDur_AdvSpinEdit, Random_AdvOfficeCheckBox, TansId_AdvComboBox});
  line({Quality_AdvOfficeCheckBox, Soft_AdvOfficeCheckBox, Sharp_AdvOfficeCheckBox, SoftEdge_AdvOfficeCheckBox,
        Softwidth_AdvSpinEdit, cbAutofit, cbstretch, Format_ComboBox});
  line({Video_AdvOfficeRadioGroup, VQualitaet_RadioGroup, Preset_RadioGroup, AudioChannel_RadioGroup,
        AudioSample_RadioGroup});
  line({VBufferSize_ComboBox, AudioDev_ComboBox, Video_AdvDirectoryEdit});
  line({saveavi_BitBtn, PlayVideo_Button, StopVideo_Button, ShowLog_Button, Close2_Button});
  p2->addWidget(MemoLog, row++, 0, 1, 3);

  AVI_StatusBar = vcl::Named(new vcl::TStatusBar(this, 2), "AVI_StatusBar");
  ProgressBar1 = vcl::Named(new vcl::TProgressBar(this), "ProgressBar1");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AVI_PageControl, 1);
  layout->addWidget(ProgressBar1);
  layout->addWidget(AVI_StatusBar);
  resize(1000, 700);

  // ---- what the controls do ----
  saveavi_BitBtn->setEnabled(false);  // rendering and encoding are not built yet
  StopVideo_Button->setEnabled(false);
  Stop_Button->setEnabled(false);
  Fin_AdvGlowButton->setEnabled(false);
  connect(AddPicture_Button, &QToolButton::clicked, this, [this] { AddPicture_ButtonClick(); });
  connect(Del_Button, &QToolButton::clicked, this, [this] { Del_ButtonClick(false); });
  vcl::OnRightPress(Del_Button, [this] { Del_ButtonClick(true); });
  auto shiftStep = [] { return QApplication::keyboardModifiers() & Qt::ShiftModifier ? 5 : 1; };
  connect(MoveLeft_Button, &QToolButton::clicked, this, [this, shiftStep] { MoveSelected(-shiftStep()); });
  connect(MoveRight_Button, &QToolButton::clicked, this, [this, shiftStep] { MoveSelected(shiftStep()); });
  connect(Rotate90_Button, &QToolButton::clicked, this, [this] { AddRotation(90); });
  connect(Rotate180_Button, &QToolButton::clicked, this, [this] { AddRotation(180); });
  connect(Rotate270_Button, &QToolButton::clicked, this, [this] { AddRotation(270); });
  connect(EffektDel_Button, &QToolButton::clicked, this, [this] { EffektDel_ButtonClick(); });
  connect(AddAudio_Button, &QToolButton::clicked, this, [this] { AddAudio_ButtonClick(); });
  connect(DelAudio_Button, &QToolButton::clicked, this, [this] { DelAudio_ButtonClick(); });
  connect(AudioPlay_Button, &QToolButton::clicked, this, [this] { AudioPlay_ButtonClick(); });
  connect(PlayVideo_Button, &QToolButton::clicked, this, [this] { PlayVideo_ButtonClick(); });
  connect(Stop_Button, &QToolButton::clicked, this, [this] { Stop_AdvGlowButtonClick(Stop_Button); });
  connect(StopVideo_Button, &QToolButton::clicked, this, [this] { Stop_AdvGlowButtonClick(StopVideo_Button); });
  connect(SaveProject_Button, &QToolButton::clicked, this, [this] { SaveProject_ButtonClick(); });
  connect(OpenProject_Button, &QToolButton::clicked, this, [this] { OpenProject_ButtonClick(); });
  connect(ShowLog_Button, &QToolButton::clicked, this, [this] { MemoLog->setVisible(!MemoLog->isVisible()); });
  connect(Fin_AdvGlowButton, &QToolButton::clicked, this, [this] { State.loading = false; });
  for (auto* b : {Close1_Button, Close2_Button}) connect(b, &QToolButton::clicked, this, [this] { reject(); });
  ImageEnMView1->OnImageSelect = [this](int index) {
    // The picture's number, and its rotation marks with the header.
    Bild_edit->SetValue(index + 1);
    Effekt_ColumnListBox->clearSelection();
    for (int r = 0; r < Effekt_ColumnListBox->topLevelItemCount(); ++r) {
      QTreeWidgetItem* it = Effekt_ColumnListBox->topLevelItem(r);
      it->setSelected(it->text(0).toInt() == index + 1);
    }
  };
  // The exclusive pairs, and the changes that make rendered frames stale.
  connect(seframetime, &QDoubleSpinBox::valueChanged, this, [this] {
    if (!State.activating) Anpassen_AdvOfficeCheckBox->SetChecked(false);
    frameTimeChanged();
  });
  // Pairs that exclude each other: switching one on switches the other off;
  // the time options recompute the lengths, the treatments make frames stale.
  const struct {
    vcl::TCheckBox *one, *other;
    bool treatment;
  } exclusive[] = {{Anpassen_AdvOfficeCheckBox, AdjustAudio_CheckBox, false},
                   {AdjustAudio_CheckBox, Anpassen_AdvOfficeCheckBox, false},
                   {Soft_AdvOfficeCheckBox, Sharp_AdvOfficeCheckBox, true},
                   {Sharp_AdvOfficeCheckBox, Soft_AdvOfficeCheckBox, true}};
  for (const auto& x : exclusive)
    connect(x.one, &QCheckBox::toggled, this, [this, other = x.other, treatment = x.treatment](bool on) {
      if (on) other->SetChecked(false);
      if (treatment)
        listChanged();
      else
        Get_Audiotime();
    });
  connect(cbAutofit, &QCheckBox::toggled, this, [this](bool on) {
    cbstretch->SetChecked(!on);
    listChanged();
  });
  connect(cbstretch, &QCheckBox::toggled, this, [this](bool on) { cbAutofit->SetChecked(!on); });
  for (vcl::TCheckBox* c : {Quality_AdvOfficeCheckBox, SoftEdge_AdvOfficeCheckBox, FadeIn_CheckBox, FadeOut_CheckBox,
                            VideoAging_CheckBox})
    connect(c, &QCheckBox::toggled, this, [this] { listChanged(); });
  connect(Format_ComboBox, &QComboBox::currentIndexChanged, this, [this] { listChanged(); });
  connect(Video_AdvOfficeRadioGroup, &vcl::TRadioGroup::Changed, this, [this] { State.framesCurrent = false; });
  connect(Audio_AdvTrackBar, &QSlider::valueChanged, this, [this] { updateVolumeLabel(); });
  connect(Video_AdvDirectoryEdit, &QLineEdit::editingFinished, this,
          [this] { Video_AdvDirectoryEdit->setText(WithSlash(Video_AdvDirectoryEdit->text())); });
  updateVolumeLabel();
  updateCount();
}

void TAVICreator_Form::buildSettings() {
  using forms::TKeyType;
  const QString temp = platform::ProgramFolder() + QStringLiteral("temp/");
  const QString prog = WithSlash(platform::ProgramFolder());
  auto existingFolder = [temp](const QString& d) { return QFileInfo(d).isDir() ? WithSlash(d) : temp; };
  auto existingFile = [](const QString& f) { return QFileInfo(f).isFile() ? f : QString(); };
  Settings().Add({
      {"Form_Top", TKeyType::Int, 50, {}, forms::FormTop(this)},
      {"Form_Left", TKeyType::Int, 60, {}, forms::FormLeft(this)},
      {"Directory", TKeyType::Text, temp, {}, BindText(Video_AdvDirectoryEdit, existingFolder)},
      {"Picture_Dir", TKeyType::Text, prog, {}, forms::Bind(pictureDir_)},
      {"Audio_Dir", TKeyType::Text, prog, {}, forms::Bind(audioDir_)},
      {"Audio_File", TKeyType::Text, QString(), {}, BindText(Audio_FileNameEdit)},
      {"PictureTime", TKeyType::Float, 5.0, {}, forms::Bind(seframetime)},
      {"FadeIn", TKeyType::Bool, false, {}, forms::Bind(FadeIn_CheckBox)},
      {"FadeOut", TKeyType::Bool, false, {}, forms::Bind(FadeOut_CheckBox)},
      {"Aging", TKeyType::Bool, false, {}, forms::Bind(VideoAging_CheckBox)},
      {"AgingValue", TKeyType::Int, 10, forms::Clamped(1, 100), forms::Bind(Aging_AdvSpinEdit)},
      {"CutAudio", TKeyType::Bool, false, {}, forms::Bind(AdjustAudio_CheckBox)},
      {"Startbild", TKeyType::Text, QString(), {}, BindText(AdvFileNameEdit1, existingFile)},
      {"Startpicture", TKeyType::Bool, false, {}, forms::Bind(Startbild_CheckBox), forms::kWriteOnly},
      {"StartbildNr", TKeyType::Int, 0, forms::AtLeast(0), forms::Bind(startNr_)},
      {"Save_Dir", TKeyType::Text, temp, {}, forms::Bind(saveDir_)},
      {"Format", TKeyType::Int, 2, forms::WithinOrDefault(0, 3), forms::Bind(Video_AdvOfficeRadioGroup)},
      {"Size", TKeyType::Int, 5, forms::WithinOr(0, 7, 5), forms::Bind(Format_ComboBox)},
      {"FrameRate", TKeyType::Int, 8, forms::Clamped(1, 30), forms::Bind(seFramerate)},
      {"VBuffer", TKeyType::Int, 1, forms::WithinOrDefault(0, 5), forms::Bind(VBufferSize_ComboBox)},
      {"VQuali", TKeyType::Int, 2, forms::WithinOrDefault(0, 3), forms::Bind(VQualitaet_RadioGroup)},
      {"VPreset", TKeyType::Int, 2, forms::WithinOrDefault(0, 3), forms::Bind(Preset_RadioGroup)},
      {"AudioSample", TKeyType::Int, 0, forms::WithinOrDefault(0, 4), forms::Bind(AudioSample_RadioGroup)},
      {"AudioCh", TKeyType::Int, 0, forms::WithinOrDefault(0, 2), forms::Bind(AudioChannel_RadioGroup)},
      {"AudioVol", TKeyType::Int, 256, forms::Clamped(0, 512), forms::Bind(Audio_AdvTrackBar)},
      {"AudioDevice", TKeyType::Text, QString(), {},
       {[this] { return QVariant(AudioDev_ComboBox->currentText()); },
        [this](const QVariant& v) {
          const int i = AudioDev_ComboBox->findText(v.toString());
          AudioDev_ComboBox->SetItemIndex(i < 0 ? 0 : i);
        }}},
      {"AudioDev", TKeyType::Int, 0, {}, forms::Bind(AudioDev_ComboBox), forms::kWriteOnly},
      {"Trans", TKeyType::Bool, false, {}, forms::Bind(Tran_AdvOfficeCheckBox)},
      {"TransRandom", TKeyType::Bool, true, {}, forms::Bind(Random_AdvOfficeCheckBox)},
      {"TransDur", TKeyType::Float, 3.0, {}, forms::Bind(TransDur_AdvSpinEdit)},
      {"TransId", TKeyType::Int, 0, forms::WithinOrDefault(0, transitions::kCount - 1), forms::Bind(TansId_AdvComboBox)},
      {"Soft", TKeyType::Bool, false, {}, forms::Bind(Soft_AdvOfficeCheckBox)},
      {"Sharp", TKeyType::Bool, false, {}, forms::Bind(Sharp_AdvOfficeCheckBox)},
      {"Quality", TKeyType::Bool, true, {}, forms::Bind(Quality_AdvOfficeCheckBox)},
      {"SoftEdge", TKeyType::Bool, true, {}, forms::Bind(SoftEdge_AdvOfficeCheckBox)},
      {"SoftWidth", TKeyType::Int, 5, forms::Clamped(1, 100), forms::Bind(Softwidth_AdvSpinEdit)},
  });
}

// ---- showing, counting and the lengths ------------------------------------------------------

void TAVICreator_Form::FormActivate() {
  State.activating = true;
  AVI_PageControl->SetActivePageIndex(0);
  State.idle = true;
  updateCount();
  button_on();
  Get_Audiotime();
  ProgressBar1->SetPosition(0);
  ImageEnMView1->DeselectNone();
  State.activating = false;
}

void TAVICreator_Form::button_on() {
  const bool pictures = ImageEnMView1->ImageCount() > 0;
  for (auto* b : {Del_Button, MoveLeft_Button, MoveRight_Button}) b->setEnabled(pictures);
  Anpassen_AdvOfficeCheckBox->setEnabled(pictures && !Audio_FileNameEdit->text().isEmpty());
}

void TAVICreator_Form::updateCount() {
  const int n = ImageEnMView1->ImageCount();
  Count_Label->SetCaption(QStringLiteral("Bilder: %1").arg(n + (Startbild_CheckBox->Checked() ? 1 : 0)));
  StandbildNr_AdvSpinEdit->setMaximum(n);
}

void TAVICreator_Form::updateVolumeLabel() {
  Volume_Label->SetCaption(QStringLiteral("Lautstärke: %1%    ").arg(qRound(Audio_AdvTrackBar->Position() / 256.0 * 100)));
}

void TAVICreator_Form::frameTimeChanged() {
  seFramerate->SetValue(videoproject::FramesPerPicture(seframetime->value(), seFramerate->Value()));
  if (!State.activating) Get_Audiotime();
}

void TAVICreator_Form::Get_Audiotime() {
  const int n = ImageEnMView1->ImageCount();
  AudioTime_Label->SetCaption(QStringLiteral("Audio Länge: ") + videoproject::MinutesText(Audio_time));
  if (n > 0) {
    if (Anpassen_AdvOfficeCheckBox->Checked() && Audio_time > 0) {
      const QSignalBlocker quiet(seframetime);  // the computed time does not switch the option off
      seframetime->setValue(std::max(1.0, videoproject::DisplayTime(Audio_time, n)));
      seFramerate->SetValue(videoproject::FramesPerPicture(seframetime->value(), seFramerate->Value()));
    }
    VideoTime_Label->SetCaption(QStringLiteral("Video Länge: %1min.").arg(n * seframetime->value() / 60, 0, 'f', 2));
  }
  if (Audio_time > 0 && !Audio_FileNameEdit->text().isEmpty()) {
    const QStringList texts = videoproject::AudioTexts(n, seframetime->value(), Audio_time,
                                                       QFileInfo(Audio_FileNameEdit->text()).fileName(),
                                                       AdjustAudio_CheckBox->Checked());
    for (int i = 0; i < n; ++i) ImageEnMView1->SetImageBottomText(i, texts[i]);
  }
}

void TAVICreator_Form::listChanged() {
  State.framesCurrent = false;
  if (!State.activating) Get_Audiotime();
}

QSize TAVICreator_Form::FrameSize() const { return videoproject::FrameSize(Format_ComboBox->currentText()); }

QString TAVICreator_Form::WorkDirectory() const { return WithSlash(Video_AdvDirectoryEdit->text()); }

// ---- the picture list ------------------------------------------------------------------------

void TAVICreator_Form::AppendPictures(const QStringList& files, bool fromProject) {
  AVI_StatusBar->SetPanelText(0, QString());
  ImageEnMView1->DeselectNone();
  // Videos are no pictures; a project's first line stays whatever it names.
  QStringList take;
  for (int i = 0; i < files.size(); ++i) {
    const QString ext = QFileInfo(files[i]).suffix().toUpper();
    if ((fromProject && i == 0) || (ext != QLatin1String("AVI") && ext != QLatin1String("MPG"))) take << files[i];
  }
  State.loading = true;
  Fin_AdvGlowButton->setEnabled(true);
  State.framesCurrent = false;
  ProgressBar1->setMaximum(std::max<int>(1, int(take.size())));
  QStringList missing;
  for (int k = 0; k < take.size() && State.loading; ++k) {
    const QString& file = take[k];
    if (!QFileInfo(file).isFile()) {
      missing << QFileInfo(file).fileName();
      continue;
    }
    const int first = ImageEnMView1->ImageCount();
    const int pages = ImageEnMView1->AppendPagesOf(file);
    if (pages <= 0) {
      vcl::MessageDlg(QStringLiteral("wrong ") + file + QStringLiteral(" !"), vcl::TMsgDlgType::mtError, vcl::mbOK);
      continue;
    }
    for (int p = 0; p < pages; ++p)
      ImageEnMView1->SetImageBottomText(first + p, pages == 1 ? QStringLiteral("-1") : QString::number(p));
    updateCount();
    ProgressBar1->SetPosition(k + 1);
    QCoreApplication::processEvents();  // the "Video" button can stop the loading
  }
  if (!missing.isEmpty())
    vcl::MessageDlg(QStringLiteral("Nicht gefunden:\n") + missing.join(QLatin1Char('\n')),
                    vcl::TMsgDlgType::mtWarning, vcl::mbOK);
  State.loading = false;
  Get_Audiotime();
  updateCount();
  Fin_AdvGlowButton->setEnabled(false);
  ProgressBar1->setMaximum(100);
  ProgressBar1->SetPosition(0);
  button_on();
}

void TAVICreator_Form::AddPicture_ButtonClick() {
  QStringList files;
  const QString filter = TImageEnIO::ReaderFilter(true);
  setWindowFlag(Qt::WindowStaysOnTopHint, false);  // the file dialog comes to the front
  const bool chosen = vcl::PromptOpenFiles(QStringLiteral("Bilder laden"), filter, files, pictureDir_);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!chosen || files.isEmpty()) return;
  pictureDir_ = WithSlash(QFileInfo(files.last()).absolutePath());
  std::reverse(files.begin(), files.end());  // the dialog's list is appended from its last file
  AppendPictures(files, false);
}

void TAVICreator_Form::Del_ButtonClick(bool all) {
  if (ImageEnMView1->ImageCount() == 0) return;
  const QString question = all ? QStringLiteral("All picture delete now ?") : QStringLiteral("Selected picture delete now ?");
  if (vcl::MessageDlg(question, vcl::TMsgDlgType::mtConfirmation, vcl::mbYesNo) != vcl::mrYes) return;
  std::vector<int> gone = all ? std::vector<int>() : ImageEnMView1->SelectedInDisplayOrder();
  if (all)
    for (int i = 0; i < ImageEnMView1->ImageCount(); ++i) gone.push_back(i);
  // Each entry's frame file goes with it, up to the first that is not there.
  static const QRegularExpression frameName(QStringLiteral("^MV_VFrame[0-9]{4}\\.jpg$"));
  for (int i : gone) {
    const QString name = QStringLiteral("MV_VFrame") + ImageEnMView1->ImageTopText(i) + QStringLiteral(".jpg");
    const QString path = WorkDirectory() + name;
    if (!frameName.match(name).hasMatch() || !QFileInfo(path).isFile()) break;
    QFile::remove(path);
  }
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) ImageEnMView1->DeleteImage(*it);
  State.framesCurrent = false;
  updateCount();
  button_on();
  Get_Audiotime();
}

void TAVICreator_Form::MoveSelected(int step) {
  std::vector<int> sel = ImageEnMView1->SelectedInDisplayOrder();
  if (sel.empty() || step == 0) return;
  const int n = ImageEnMView1->ImageCount();
  // ">" moves the last selected first, "<" the first; at the ends the moved
  // entries close up in their order instead of passing each other.
  if (step > 0) std::reverse(sel.begin(), sel.end());
  int bound = step > 0 ? n - 1 : 0;
  std::vector<int> moved;
  for (int i : sel) {
    const int to = step > 0 ? std::min(i + step, bound) : std::max(i + step, bound);
    bound = step > 0 ? to - 1 : to + 1;
    ImageEnMView1->MoveImage(i, to);
    moved.push_back(to);
    if (to == i + step) Bild_edit->SetValue(to + 1);
  }
  ImageEnMView1->SetMultiSelected(moved);
  State.framesCurrent = false;
  Get_Audiotime();
}

void TAVICreator_Form::AddRotation(int degrees) {
  const int index = ImageEnMView1->SelectedImage();
  if (index < 0) return;
  const int number = index + 1;
  auto* row = new QTreeWidgetItem(QStringList{QString::number(number), QStringLiteral("Rotate %1°").arg(degrees),
                                              QString::number(int(seframetime->value()) * number),
                                              QStringLiteral("0")});
  Effekt_ColumnListBox->addTopLevelItem(row);
  Effekt_ColumnListBox->clearSelection();
  row->setSelected(true);
  State.framesCurrent = false;
}

void TAVICreator_Form::EffektDel_ButtonClick() {
  for (QTreeWidgetItem* it : Effekt_ColumnListBox->selectedItems()) delete it;
  State.framesCurrent = false;
}

// ---- audio and the previews ------------------------------------------------------------------

void TAVICreator_Form::SetAudioFile(const QString& file) {
  Audio_FileNameEdit->setText(file);
  time = 0;
  const double len = file.isEmpty() ? 0 : AudioLength(file);
  if (file.isEmpty()) {
    Audio_time = 0;
  } else if (len >= 0) {
    Audio_time = len;  // no length found: the last measured one stays
  }
  if (file.isEmpty())
    for (int i = 0; i < ImageEnMView1->ImageCount(); ++i) ImageEnMView1->SetImageBottomText(i, QString());
  Get_Audiotime();
  button_on();
}

void TAVICreator_Form::AddAudio_ButtonClick() {
  QString file = Audio_FileNameEdit->text();
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  const bool chosen = vcl::PromptOpenFile(QStringLiteral("Audiodatei"), QStringLiteral("Audio Media Files|*.mp3;*.wav"),
                                          file, nullptr, audioDir_);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!chosen || file.isEmpty()) return;
  audioDir_ = WithSlash(QFileInfo(file).absolutePath());
  SetAudioFile(file);
}

void TAVICreator_Form::DelAudio_ButtonClick() { SetAudioFile(QString()); }

void TAVICreator_Form::AudioPlay_ButtonClick() {
  const QString file = Audio_FileNameEdit->text();
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    vcl::MessageDlg(QStringLiteral("Keine Audio Datei ausgewählt !"), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  Stop_AdvGlowButtonClick(nullptr);
  // The desktop's player plays it; nothing is rendered, so the frames on
  // disk stay as stale as they were.
  if (!platform::ShellOpen(file)) MemoLog->Add(QStringLiteral("%1: kein Programm zum Abspielen").arg(file));
  State.idle = false;
  Stop_Button->setEnabled(true);
}

void TAVICreator_Form::PlayVideo_ButtonClick() {
  Stop_AdvGlowButtonClick(nullptr);
  MemoLog->hide();
  QString file = lastVideo_;
  if (file.isEmpty() &&
      !vcl::PromptOpenFile(QStringLiteral("Video"),
                           QStringLiteral("Video Files|*.avi;*.mp4;*3gp;*.flv;*.mov;*.ogg;*.swf;*.wmv"), file))
    return;
  if (file.isEmpty()) return;
  AVI_StatusBar->SetPanelText(0, QStringLiteral("Play Video \"%1\"").arg(QFileInfo(file).fileName()));
  if (!platform::ShellOpen(file)) {
    MemoLog->Add(QStringLiteral("%1: kein Programm zum Abspielen").arg(file));
    MemoLog->show();
    return;
  }
  State.idle = false;
  PlayVideo_Button->setEnabled(false);
  StopVideo_Button->setEnabled(true);
}

void TAVICreator_Form::Stop_AdvGlowButtonClick(QObject* sender) {
  Stop_Button->setEnabled(false);
  StopVideo_Button->setEnabled(false);
  State.stop = State.idle = true;
  ProgressBar1->SetPosition(0);
  if (sender == StopVideo_Button) AVI_StatusBar->SetPanelText(0, QStringLiteral("Video gestoppt !"));
  PlayVideo_Button->setEnabled(true);
}

// ---- projects --------------------------------------------------------------------------------

void TAVICreator_Form::SaveProject_ButtonClick() {
  QString file;
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  const bool chosen = vcl::PromptSaveFile(QStringLiteral("Save Projekt"), kProjectFilter, file, nullptr,
                                          platform::ProgramFolder());
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!chosen || file.isEmpty()) return;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".mvp");
  QStringList pictures;
  for (int i = 0; i < ImageEnMView1->ImageCount(); ++i) pictures << ImageEnMView1->ImageFileName(i);
  QString why;
  if (!videoproject::Write(file, pictures, Audio_FileNameEdit->text(), &why))
    vcl::MessageDlg(QFileInfo(file).fileName() + QStringLiteral(": ") + why, vcl::TMsgDlgType::mtError, vcl::mbOK);
}

void TAVICreator_Form::OpenProject_ButtonClick() {
  QString file;
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  const bool chosen = vcl::PromptOpenFile(QStringLiteral("Open Projekt"), kProjectFilter, file, nullptr,
                                          platform::ProgramFolder());
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (chosen && !file.isEmpty()) LoadProject(file);
}

bool TAVICreator_Form::LoadProject(const QString& file) {
  videoproject::TProject p;
  QString why;
  if (!videoproject::Read(file, &p, &why)) {
    vcl::MessageDlg(QFileInfo(file).fileName() + QStringLiteral(": ") + why, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  if (p.audio) SetAudioFile(*p.audio);
  ImageEnMView1->Clear();
  Effekt_ColumnListBox->clear();
  State.framesCurrent = false;
  AppendPictures(p.pictures, true);
  return true;
}

// ---- closing ---------------------------------------------------------------------------------

void TAVICreator_Form::DeleteFrameFiles() {
  const QDir dir(WorkDirectory());
  if (WorkDirectory().isEmpty() || !dir.exists()) return;
  static const QRegularExpression frameName(QStringLiteral("^MV_VFrame[0-9]{4}\\.jpg$"));
  for (const QString& name : dir.entryList({QStringLiteral("MV_VFrame*.jpg")}, QDir::Files))
    if (frameName.match(name).hasMatch()) QFile::remove(dir.filePath(name));
}

void TAVICreator_Form::keyPressEvent(QKeyEvent* e) {
  // Esc closes when nothing runs, and otherwise stops what runs.
  if (e->key() == Qt::Key_Escape && !State.idle) {
    Stop_AdvGlowButtonClick(nullptr);
    return;
  }
  TDialogForm::keyPressEvent(e);
}

void TAVICreator_Form::FormClosing() {
  Stop_AdvGlowButtonClick(nullptr);
  State.activating = true;
  State.framesCurrent = false;
  DeleteFrameFiles();
}
