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

#include <SDL2/SDL.h>

#include "imagepack/io/TImageEnIO.h"
#include "imagepack/view/TImageEnMView.h"
#include "imagepack/view/TImageEnVect.h"
#include "layers/LayerDialogs.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "vcl/Numbers.h"
#include "video/AudioPreparation.h"
#include "video/ConsoleRunner.h"
#include "video/EncoderRunner.h"
#include "video/FrameRender.h"
#include "video/StartPicture.h"
#include "video/Transitions.h"
#include "video/VideoProject.h"

namespace {

// The chosen entry's whole text is what FrameSize() hands on to be read as a size, so the
// dimensions belong in it. Settings store the index, with 5 (1280x720) as the default and 0..7 as
// the range; inserting or reordering entries changes what a saved index selects.
const QStringList kFrameSizes = {"640x480 - TV-Qualität",   "704x576 - Mobile Qualität", "720x576 - DV-Qualität",
                                 "800x600 - TV-Qualität",   "1024x768 - TV-Qualität",    "1280x720 - HD 720p",
                                 "1920x1080 - HD 1080p",    "2560x1440 - 4K 1440p"};
const QString kProjectFilter = QStringLiteral("MV_Video_Projekt|*.mvp");

// The sound outputs SDL knows of; none when it has no sound here.
QStringList SdlOutputDevices() {
  QStringList names;
  // SDL counts the starts of a subsystem, so this start and the quit below leave audio running for
  // another user of it.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
  // SDL may answer -1 when it cannot list the devices; the loop then does not run and the list
  // stays empty.
  const int n = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < n; ++i)
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) names << QString::fromUtf8(name);
  // The names belong to SDL, so they have been copied into the list before the subsystem is
  // closed.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return names;
}

vcl::TAdvGlowButton* Button(QWidget* p, const char* name, const char* caption) {
  // Captions are read as UTF-8 because some hold umlauts or the degree sign.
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
  // An empty folder stays empty; with a slash added it would turn into the file system's root.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// A text edit's value as a setting.
forms::TBinding BindText(vcl::TEdit* edit, std::function<QString(const QString&)> accept = {}) {
  // accept filters just the way into the edit, when a stored value arrives; reading returns the
  // text as it stands. Without accept the value goes in unchanged. The binding keeps the bare
  // pointer, so the edit must outlive it.
  return {[edit] { return QVariant(edit->text()); },
          [edit, accept](const QVariant& v) { edit->setText(accept ? accept(v.toString()) : v.toString()); }};
}

}  // namespace

TAVICreator_Form::TAVICreator_Form(QWidget* owner)
    : TDialogForm(owner, QStringLiteral("Avicreator_Form"), QStringLiteral("Video")) {
  setWindowTitle(QStringLiteral("Mervalo_Video_Creator"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  HelpTopic = QStringLiteral("video.htm");
  Console = new video::TConsoleRunner(this);
  Encoder = new video::TEncoderRunner(this);
  // Both are held as callables and can be exchanged for another measurement or device list. An
  // empty AudioDevices makes Audio_FileNameEditChange leave the device list alone.
  AudioLength = [this](const QString& file) { return ProbeAudioLength(file); };
  AudioDevices = SdlOutputDevices;
  // The order matters: buildSettings binds controls that buildControls has created, and Init
  // follows when the table is filled.
  buildControls();
  buildSettings();
  Init();
  AVI_PageControl->SetActivePageIndex(1);  // "Video erzeugen" at creation
  // False means that frames on disk do not match the list and its options. Each change to either
  // clears the flag again.
  State.framesCurrent = false;
}

TAVICreator_Form::~TAVICreator_Form() = default;

void TAVICreator_Form::buildControls() {
  // The two pages come first because they are the parents of the controls built on them.
  // wireControls comes last, as it connects controls of both pages.
  AVI_PageControl = vcl::Named(new vcl::TPageControl(this), "AVI_PageControl");
  QWidget* pictures = AVI_PageControl->AddPage(QStringLiteral("Bilder einfügen"));
  QWidget* video = AVI_PageControl->AddPage(QStringLiteral("Video erzeugen"));
  buildPicturesPage(pictures);
  buildVideoPage(video);

  AVI_StatusBar = vcl::Named(new vcl::TStatusBar(this, 2), "AVI_StatusBar");
  ProgressBar1 = vcl::Named(new vcl::TProgressBar(this), "ProgressBar1");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AVI_PageControl, 1);
  layout->addWidget(ProgressBar1);
  layout->addWidget(AVI_StatusBar);
  resize(1000, 700);
  wireControls();
}

// "Bilder einfügen": the pictures, their marks and the audio.
void TAVICreator_Form::buildPicturesPage(QWidget* pictures) {
  ImageEnMView1 = vcl::Named(new TImageEnMView(pictures), "ImageEnMView1");
  ImageEnMView1->setToolTip(QStringLiteral("Picture for the Video"));
  Effekt_ColumnListBox = vcl::Named(new QTreeWidget(pictures), "Effekt_ColumnListBox");
  Effekt_ColumnListBox->setColumnCount(4);
  // Column 0 holds the picture's number counted from 1; OnImageSelect reads it back as a number to
  // find a picture's rows.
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
  // The path changes through SetAudioFile or the settings, not by typing, so no text signal is
  // wired for it.
  Audio_FileNameEdit->setReadOnly(true);
  AddAudio_Button = Button(pictures, "AddAudio_Button", "add Audio");
  DelAudio_Button = Button(pictures, "DelAudio_Button", "X");
  AudioPlay_Button = Button(pictures, "AudioPlay_Button", "Audio anhören");
  Stop_Button = Button(pictures, "Stop_Button", "Stop");
  // 256 is the neutral middle: the label shows it as 100 %, and 512 as 200 %.
  Audio_AdvTrackBar = vcl::Named(new vcl::TAdvTrackBar(pictures, 0, 512, 256), "Audio_AdvTrackBar");
  Audio_AdvTrackBar->SetDefaultPosition(256);
  Volume_Label = vcl::Named(new vcl::TLabel(pictures), "Volume_Label");
  Startbild_CheckBox = Check(pictures, "Startbild_CheckBox", "Startbild hinzufügen");
  // The range is 0..0 until updateCount raises the maximum to the number of pictures. 0 means that
  // no picture of the list is chosen.
  StandbildNr_AdvSpinEdit = vcl::Named(new vcl::TAdvSpinEdit(pictures, 0, 0, 0), "StandbildNr_AdvSpinEdit");
  StandbildNr_AdvSpinEdit->SetCaption(QStringLiteral("Bild Nr.: "));
  AdvFileNameEdit1 = vcl::Named(new vcl::TEdit(pictures), "AdvFileNameEdit1");
  AdvFileNameEdit1->SetHint(QStringLiteral("Extra Startbild laden"));
  AdvFileNameEdit1->setReadOnly(true);
  startFile_ = Button(pictures, "StartFile_Button", "...");
  StartBildText_GlowButton = Button(pictures, "StartBildText_GlowButton", "Text zum Startbild hinzufügen");
  StartBildText_GlowButton->setEnabled(false);
  StartBild_ImageEnVect = vcl::Named(new TImageEnVect(pictures), "StartBild_ImageEnVect");
  StartBild_ImageEnVect->SetBackground(0);
  StartBild_ImageEnVect->SetAutoFit(true);
  StartBild_ImageEnVect->setMinimumSize(240, 135);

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
                                                    startFile_, StartBildText_GlowButton, Count_Label, AudioTime_Label,
                                                    VideoTime_Label})
    startRow->addWidget(w);
  auto* p1 = new QGridLayout(pictures);
  p1->addWidget(ImageEnMView1, 0, 0);
  auto* side = new QVBoxLayout;
  side->addWidget(Effekt_ColumnListBox, 1);
  side->addWidget(StartBild_ImageEnVect, 1);
  p1->addLayout(side, 0, 1);
  // Just the first column has a stretch factor, so extra width goes to the picture list.
  p1->setColumnStretch(0, 3);
  p1->addLayout(listButtons, 1, 0, 1, 2);
  p1->addLayout(audioRow, 2, 0, 1, 2);
  p1->addLayout(startRow, 3, 0, 1, 2);
}

// "Video erzeugen": times, treatment, transitions and the output.
void TAVICreator_Form::buildVideoPage(QWidget* video) {
  seframetime = vcl::Named(new vcl::TAdvFloatSpinEdit(video, 1, 1000, 5, 2), "seframetime");
  seframetime->setSingleStep(0.5);
  seframetime->SetCaption(QStringLiteral("Zeit pro Bild (sek.) "));
  seFramerate = vcl::Named(new vcl::TAdvSpinEdit(video, 1, 30, 5), "seFramerate");
  // Read-only because the rate is derived: frameTimeChanged and Get_Audiotime compute it from the
  // time per picture.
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
  // The settings store the index and limit it to transitions::kCount - 1, so this list and that
  // count must stay in step.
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
  // Entry 0 is the fallback wherever a device name is not found. Audio_FileNameEditChange rebuilds
  // the list and keeps "Standard" in front.
  AudioDev_ComboBox->SetItems({"Standard"});
  AudioDev_ComboBox->SetHint(QStringLiteral("Audio Device"));
  Video_AdvDirectoryEdit = vcl::Named(new vcl::TEdit(video), "Video_AdvDirectoryEdit");
  Video_AdvDirectoryEdit->SetHint(QStringLiteral("Workdirectory"));
  saveavi_BitBtn = Button(video, "saveavi_BitBtn", "create Video");
  ImageEnVect1 = vcl::Named(new TImageEnVect(video), "ImageEnVect1");
  ImageEnVect1->SetBackground(0);
  ImageEnVect1->SetAutoFit(true);
  ImageEnVect1->setMinimumSize(320, 180);
  PlayVideo_Button = Button(video, "PlayVideo_Button", "Play Video");
  StopVideo_Button = Button(video, "StopVideo_Button", "stop Video");
  ShowLog_Button = Button(video, "ShowLog_Button", "Show Log");
  Close2_Button = Button(video, "Close2_Button", "Beenden");
  MemoLog = vcl::Named(new vcl::TMemo(video), "MemoLog");
  MemoLog->setReadOnly(true);
  MemoLog->hide();
  // Hidden and left out of the grid below; ProbeAudioLength adds the probe's output lines to it.
  ffmpeg_Memo = vcl::Named(new vcl::TMemo(video), "ffmpeg_Memo");
  ffmpeg_Memo->setReadOnly(true);
  ffmpeg_Memo->hide();
  auto* p2 = new QGridLayout(video);
  int row = 0;
  // Each call takes the next grid row, since row is captured by reference. The stretch at the end
  // keeps the controls to the left.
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
  p2->addWidget(ImageEnVect1, row++, 0, 1, 3);
  p2->addWidget(MemoLog, row++, 0, 1, 3);
}

// What the controls do.
void TAVICreator_Form::wireControls() {
  // These buttons start disabled; button_on enables "create Video" once there are pictures, and
  // the preview handlers enable the stop buttons.
  saveavi_BitBtn->setEnabled(false);
  connect(saveavi_BitBtn, &QToolButton::clicked, this, [this] { saveavi_BitBtnClick(); });
  StopVideo_Button->setEnabled(false);
  Stop_Button->setEnabled(false);
  Fin_AdvGlowButton->setEnabled(false);
  connect(AddPicture_Button, &QToolButton::clicked, this, [this] { AddPicture_ButtonClick(); });
  // The lambda drops the signal's checked argument, which would otherwise arrive as "all". A left
  // click deletes the selection, a right press the whole list.
  connect(Del_Button, &QToolButton::clicked, this, [this] { Del_ButtonClick(false); });
  vcl::OnRightPress(Del_Button, [this] { Del_ButtonClick(true); });
  // The Shift key is read at the moment of the click: five places with it, one without.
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
  // Just lowers the flag that AppendPictures tests before each file. Pictures appended so far stay
  // in the list.
  connect(Fin_AdvGlowButton, &QToolButton::clicked, this, [this] { State.loading = false; });
  // The start picture: the option, its number and the extra file.
  connect(Startbild_CheckBox, &QCheckBox::clicked, this, [this] { Startbild_CheckBoxClick(); });
  connect(StandbildNr_AdvSpinEdit, &QSpinBox::valueChanged, this, [this] { StandbildNr_AdvSpinEditChange(); });
  connect(startFile_, &QToolButton::clicked, this, [this] {
    QString file = AdvFileNameEdit1->text();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // section takes the second field of the reader filter: from "A|*.x|B|*.y" it picks "*.x". The
    // patterns are put under one caption with two for videos added.
    const bool chosen = vcl::PromptOpenFile(
        QStringLiteral("Extra Startbild laden"),
        QStringLiteral("Bilder/Videos |") + TImageEnIO::ReaderFilter(true).section(QLatin1Char('|'), 1, 1) +
            QStringLiteral(";*mpg;*avi"),
        file, nullptr, pictureDir_);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (chosen && !file.isEmpty()) ExtraStartPictureChosen(file);
  });
  connect(StartBildText_GlowButton, &QToolButton::clicked, this, [this] { StartBildText_GlowButtonClick(); });
  StartBild_ImageEnVect->OnDblClick = [this] {
    // A blanked start view still has layer 0 with an empty bitmap, and there is nothing to put
    // text on then.
    if (!StartBild_ImageEnVect->LayerList()[0].Bitmap().IsEmpty()) StartBildText_GlowButtonClick();
  };
  StartBild_ImageEnVect->OnLayerNotify = [this](int, TIELayerEvent e) {
    // Just moving and resizing are saved from here; the properties dialog saves its own result.
    if (e == ielMoved || e == ielResized) writeTextProperties();
  };
  StartBild_ImageEnVect->OnClick = [this] { StartBild_ImageEnVect->Fit(); };
  StartBild_ImageEnVect->OnMouseMove = [this](Qt::KeyboardModifiers, int, int) { startViewMouseMove(); };
  // While a video is made the close buttons stop it first.
  for (auto* b : {Close1_Button, Close2_Button})
    connect(b, &QToolButton::clicked, this, [this] {
      if (State.creating)
        Stop_AdvGlowButtonClick(StopVideo_Button);
      else
        reject();
    });
  ImageEnMView1->OnImageSelect = [this](int index) {
    // The picture's number, and its rotation marks with the header.
    Bild_edit->SetValue(index + 1);
    Effekt_ColumnListBox->clearSelection();
    for (int r = 0; r < Effekt_ColumnListBox->topLevelItemCount(); ++r) {
      QTreeWidgetItem* it = Effekt_ColumnListBox->topLevelItem(r);
      // A picture can have several marks, so the scan goes through the whole list. The index
      // counts from 0 and the column from 1, hence the + 1.
      it->setSelected(it->text(0).toInt() == index + 1);
    }
  };
  // The exclusive pairs, and the changes that make rendered frames stale.
  connect(seframetime, &QDoubleSpinBox::valueChanged, this, [this] {
    // A time entered by hand contradicts a computed one, so the option goes off. Get_Audiotime
    // blocks this signal when it sets the time itself.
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
  // The lambda copies the pointers and the flag out of the row, because the array is gone when
  // this method returns.
  for (const auto& x : exclusive)
    connect(x.one, &QCheckBox::toggled, this, [this, other = x.other, treatment = x.treatment](bool on) {
      // The partner's own signal then arrives with on = false and switches nothing further, so the
      // pair cannot loop. Turning Soft on while Sharp is on therefore calls listChanged twice.
      if (on) other->SetChecked(false);
      if (treatment)
        listChanged();
      else
        Get_Audiotime();
    });
  connect(cbAutofit, &QCheckBox::toggled, this, [this](bool on) {
    // The two boxes are strict opposites. Each sets the other, and this ends because toggled is
    // sent only on a real change.
    cbstretch->SetChecked(!on);
    listChanged();
  });
  // No listChanged is needed here: switching cbAutofit sends its toggled signal, which calls it.
  connect(cbstretch, &QCheckBox::toggled, this, [this](bool on) { cbAutofit->SetChecked(!on); });
  for (vcl::TCheckBox* c : {Quality_AdvOfficeCheckBox, SoftEdge_AdvOfficeCheckBox, FadeIn_CheckBox, FadeOut_CheckBox,
                            VideoAging_CheckBox})
    connect(c, &QCheckBox::toggled, this, [this] { listChanged(); });
  connect(Format_ComboBox, &QComboBox::currentIndexChanged, this, [this] { listChanged(); });
  // The container type affects neither the lengths nor the start picture, so the flag alone is
  // cleared.
  connect(Video_AdvOfficeRadioGroup, &vcl::TRadioGroup::Changed, this, [this] { State.framesCurrent = false; });
  connect(Audio_AdvTrackBar, &QSlider::valueChanged, this, [this] { updateVolumeLabel(); });
  // Callers append file names straight to this text, so a folder typed without its final slash
  // gets one. setText does not send editingFinished again.
  connect(Video_AdvDirectoryEdit, &QLineEdit::editingFinished, this,
          [this] { Video_AdvDirectoryEdit->setText(WithSlash(Video_AdvDirectoryEdit->text())); });
  updateVolumeLabel();
  updateCount();
}

void TAVICreator_Form::buildSettings() {
  using forms::TKeyType;
  const QString temp = platform::ProgramFolder() + QStringLiteral("temp/");
  const QString prog = WithSlash(platform::ProgramFolder());
  // A stored working folder that no longer exists is replaced by the program's temp folder; a
  // stored picture file that is gone becomes empty.
  auto existingFolder = [temp](const QString& d) { return QFileInfo(d).isDir() ? WithSlash(d) : temp; };
  auto existingFile = [](const QString& f) { return QFileInfo(f).isFile() ? f : QString(); };
  // Each row ties a key to its type, default, optional check and the control or field that holds
  // the value. The index ranges follow the lists built above, such as 0..7 for eight frame sizes
  // or 0..3 for four video types, so a list that grows needs its range widened here. Reordering a
  // list changes the meaning of stored indices.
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
          // The device is looked up by name, as its index can shift when devices come and go. A
          // name that is not in the list at that moment selects entry 0.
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
  // While this flag is set, the handlers for the audio file and the start picture return at once
  // and a changed time does not recompute the lengths, so the reset runs without side effects. It
  // has to be cleared before the last call here, which would otherwise do nothing.
  State.activating = true;
  AVI_PageControl->SetActivePageIndex(0);
  State.idle = true;
  // Goes before updateCount, because PictureCount depends on whether a start picture stands at the
  // head.
  removeStartPicture();
  updateCount();
  // Forgetting the old length makes the next Get_Audiotime start from zero until the file is
  // measured again.
  measured_.clear();
  button_on();
  Get_Audiotime();
  ProgressBar1->SetPosition(0);
  ImageEnMView1->DeselectNone();
  State.activating = false;
  Audio_FileNameEditChange();  // measures the audio again
}

void TAVICreator_Form::button_on() {
  // Has to run after a change of the list or the audio file. Computing the display time needs both
  // pictures and audio; creating a video needs pictures and no run in progress.
  const bool pictures = ImageEnMView1->ImageCount() > 0;
  for (auto* b : {Del_Button, MoveLeft_Button, MoveRight_Button}) b->setEnabled(pictures);
  saveavi_BitBtn->setEnabled(pictures && !State.creating);
  Anpassen_AdvOfficeCheckBox->setEnabled(pictures && !Audio_FileNameEdit->text().isEmpty());
}

// The start picture in entry 0 is not one of the user's pictures: five entries with one at the
// head count as 4.
int TAVICreator_Form::PictureCount() const { return ImageEnMView1->ImageCount() - (State.startAtHead ? 1 : 0); }

void TAVICreator_Form::updateCount() {
  const int n = PictureCount();
  // The label counts the start picture by its option, not by its entry: 4 pictures with the box
  // ticked show 5.
  Count_Label->SetCaption(QStringLiteral("Bilder: %1").arg(n + (Startbild_CheckBox->Checked() ? 1 : 0)));
  const QSignalBlocker quiet(StandbildNr_AdvSpinEdit);  // a lower bound is no choice of the user
  // Qt pulls the value down with the maximum, so 6 becomes 4 when 4 pictures are left. Unblocked,
  // that would send valueChanged and rebuild the start picture.
  StandbildNr_AdvSpinEdit->setMaximum(n);
}

void TAVICreator_Form::updateVolumeLabel() {
  // A position of 128 shows 50 %, and 512 shows 200 %.
  Volume_Label->SetCaption(QStringLiteral("Lautstärke: %1%    ").arg(qRound(Audio_AdvTrackBar->Position() / 256.0 * 100)));
}

void TAVICreator_Form::frameTimeChanged() {
  // The rate is derived from the new time and the present rate, so the time must already be set
  // when this runs.
  seFramerate->SetValue(videoproject::FramesPerPicture(seframetime->value(), seFramerate->Value()));
  if (!State.activating) Get_Audiotime();
}

void TAVICreator_Form::Get_Audiotime() {
  // Recomputes what follows from the list, the time per picture and measured_; it does not measure
  // a file, which Audio_FileNameEditChange does. n counts a start picture at the head too, so that
  // takes its share of the time.
  const int n = ImageEnMView1->ImageCount();
  Audio_time = 0;
  for (double len : measured_) Audio_time += len;
  AudioTime_Label->SetCaption(QStringLiteral("Audio Länge: ") + videoproject::MinutesText(Audio_time));
  if (n > 0) {
    if (Anpassen_AdvOfficeCheckBox->Checked() && Audio_time > 0) {
      const QSignalBlocker quiet(seframetime);  // the computed time does not switch the option off
      // Never below one second, whatever the division of the audio among the pictures gives; the
      // spin box starts at the same limit.
      seframetime->setValue(std::max(1.0, videoproject::DisplayTime(Audio_time, n)));
      // With the signal blocked, frameTimeChanged does not run, so the rate has to be updated
      // here.
      seFramerate->SetValue(videoproject::FramesPerPicture(seframetime->value(), seFramerate->Value()));
    }
    // Twelve pictures of 5 seconds give 12 * 5 / 60 = 1.00 minutes.
    VideoTime_Label->SetCaption(QStringLiteral("Video Länge: %1min.").arg(n * seframetime->value() / 60, 0, 'f', 2));
  }
  if (Audio_time > 0 && !Audio_FileNameEdit->text().isEmpty()) {
    // Replaces the bottom text of each entry, including page numbers set when the pictures were
    // added. The loop reads one text per entry, so the list returned must have at least n.
    const QStringList texts = videoproject::AudioTexts(n, seframetime->value(), Audio_time,
                                                       QFileInfo(Audio_FileNameEdit->text()).fileName(),
                                                       AdjustAudio_CheckBox->Checked());
    for (int i = 0; i < n; ++i) ImageEnMView1->SetImageBottomText(i, texts[i]);
  }
}

void TAVICreator_Form::listChanged() {
  // The common answer to a change of picture treatment or frame size. The last call fits the start
  // picture anew to the present size and quality; during activation it returns at once, and the
  // lengths are left for later.
  State.framesCurrent = false;
  if (!State.activating) Get_Audiotime();
  StandbildNr_AdvSpinEditChange();
}

// Reads the size from the text of the selected entry, not from its index.
QSize TAVICreator_Form::FrameSize() const { return videoproject::FrameSize(Format_ComboBox->currentText()); }

// Ends in a slash so that file names can be appended directly. An empty folder stays empty, which
// DeleteFrameFiles relies on.
QString TAVICreator_Form::WorkDirectory() const { return WithSlash(Video_AdvDirectoryEdit->text()); }

// ---- the picture list ------------------------------------------------------------------------

int TAVICreator_Form::AppendFramesOf(const QString& file) {
  if (!QFileInfo(file).isFile()) return 0;
  // Taken before appending, because it is the index of the first new entry. With 3 entries
  // present, a file of two pages gets entries 3 and 4 and the top texts "0" and "1"; a single page
  // gets "-1".
  const int first = ImageEnMView1->ImageCount();
  const int frames = ImageEnMView1->AppendPagesOf(file);
  for (int p = 0; p < frames; ++p)
    ImageEnMView1->SetImageTopText(first + p, frames == 1 ? QStringLiteral("-1") : QString::number(p));
  updateCount();
  return frames;
}

void TAVICreator_Form::AppendPictures(const QStringList& files, bool fromProject) {
  AVI_StatusBar->SetPanelText(0, QString());
  ImageEnMView1->DeselectNone();
  // Videos are no pictures; a project's first line stays whatever it names.
  QStringList take;
  for (int i = 0; i < files.size(); ++i) {
    const QString ext = QFileInfo(files[i]).suffix().toUpper();
    // The suffix is compared in upper case, so "avi" and "AVI" are both left out, except in a
    // project's first line.
    if ((fromProject && i == 0) || (ext != QLatin1String("AVI") && ext != QLatin1String("MPG"))) take << files[i];
  }
  // Has to be set before the loop, which runs while it holds. Together with the enabled button it
  // lets the user break off between two files.
  State.loading = true;
  Fin_AdvGlowButton->setEnabled(true);
  State.framesCurrent = false;
  // At least 1 even for an empty list, as Qt shows a range of 0..0 as a busy bar.
  ProgressBar1->setMaximum(std::max<int>(1, int(take.size())));
  QStringList missing;
  for (int k = 0; k < take.size() && State.loading; ++k) {
    const QString& file = take[k];
    if (!QFileInfo(file).isFile()) {
      // Missing files are gathered and reported once after the loop; a file that exists but gives
      // no page is reported at once. Neither stops the rest.
      missing << QFileInfo(file).fileName();
      continue;
    }
    const int first = ImageEnMView1->ImageCount();
    const int pages = ImageEnMView1->AppendPagesOf(file);
    if (pages <= 0) {
      vcl::MessageDlg(QStringLiteral("wrong ") + file + QStringLiteral(" !"), vcl::TMsgDlgType::mtError, vcl::mbOK);
      continue;
    }
    // A file of several pages becomes several entries, numbered from 0 in their bottom text; a
    // single page is marked "-1".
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
  // Measures the audio and ends in Get_Audiotime, which overwrites the bottom texts set above when
  // there is audio with a known length.
  Audio_FileNameEditChange();
  // The list has grown, so a chosen number may now name a picture that was not there before.
  StandbildNr_AdvSpinEditChange();
}

void TAVICreator_Form::AddPicture_ButtonClick() {
  QStringList files;
  const QString filter = TImageEnIO::ReaderFilter(true);
  setWindowFlag(Qt::WindowStaysOnTopHint, false);  // the file dialog comes to the front
  const bool chosen = vcl::PromptOpenFiles(QStringLiteral("Bilder laden"), filter, files, pictureDir_);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!chosen || files.isEmpty()) return;
  // Taken from the dialog's last file, before the list is reversed. The field is bound to
  // "Picture_Dir", so the folder goes into the settings.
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
  static const QRegularExpression frameName(QStringLiteral("^MV_VFrame[0-9]{4,5}\\.jpg$"));
  for (int i : gone) {
    // The name comes from the entry's top text: "0007" gives MV_VFrame0007.jpg. The pattern wants
    // four or five digits, so a text such as "-1" ends the loop and no other file is removed.
    const QString name = QStringLiteral("MV_VFrame") + ImageEnMView1->ImageTopText(i) + QStringLiteral(".jpg");
    const QString path = WorkDirectory() + name;
    if (!frameName.match(name).hasMatch() || !QFileInfo(path).isFile()) break;
    QFile::remove(path);
  }
  // From the back, because each deletion shifts the entries behind it. Deleting 2 first out of 2
  // and 5 would turn the 5 into a 4.
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) ImageEnMView1->DeleteImage(*it);
  // Entry 0 was the start picture. If its option is still on and pictures are left,
  // StandbildNr_AdvSpinEditChange below can insert it again, which needs the flag cleared first.
  if (State.startAtHead && !gone.empty() && *std::min_element(gone.begin(), gone.end()) == 0) State.startAtHead = false;
  State.framesCurrent = false;
  updateCount();
  StandbildNr_AdvSpinEditChange();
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
  // bound is the last place still free at the end moved to. With 10 entries, 6 and 7 selected and
  // a step of 5, entry 7 goes to 9, bound becomes 8, and entry 6 goes to 8.
  int bound = step > 0 ? n - 1 : 0;
  std::vector<int> moved;
  for (int i : sel) {
    const int to = step > 0 ? std::min(i + step, bound) : std::max(i + step, bound);
    bound = step > 0 ? to - 1 : to + 1;
    // The entries passed over shift by one, but those still to be moved lie on the other side of
    // i, so their indices stay valid. This is why ">" starts from the last.
    ImageEnMView1->MoveImage(i, to);
    moved.push_back(to);
    // The number follows only a full step; an entry held back at an end leaves it unchanged.
    if (to == i + step) Bild_edit->SetValue(to + 1);
  }
  // Selects the entries at their new places, so a repeated click moves the same pictures on.
  ImageEnMView1->SetMultiSelected(moved);
  State.framesCurrent = false;
  Get_Audiotime();
}

void TAVICreator_Form::AddRotation(int degrees) {
  // Just records a mark in the list; the picture itself is not turned here. With nothing selected
  // there is nothing to mark.
  const int index = ImageEnMView1->SelectedImage();
  if (index < 0) return;
  const int number = index + 1;
  // Column 2 is the time in whole seconds multiplied by the number: 5.5 seconds and picture 3 give
  // 5 * 3 = 15.
  auto* row = new QTreeWidgetItem(QStringList{QString::number(number), QStringLiteral("Rotate %1°").arg(degrees),
                                              QString::number(int(seframetime->value()) * number),
                                              QStringLiteral("0")});
  Effekt_ColumnListBox->addTopLevelItem(row);
  Effekt_ColumnListBox->clearSelection();
  row->setSelected(true);
  State.framesCurrent = false;
}

void TAVICreator_Form::EffektDel_ButtonClick() {
  // selectedItems returns a list of its own, so deleting during the loop is possible; deleting an
  // item also takes it out of the tree.
  for (QTreeWidgetItem* it : Effekt_ColumnListBox->selectedItems()) delete it;
  State.framesCurrent = false;
}

// ---- audio and the previews ------------------------------------------------------------------

void TAVICreator_Form::SetAudioFile(const QString& file) {
  Audio_FileNameEdit->setText(file);
  // Called by hand, since setting the text is not connected to any handler.
  Audio_FileNameEditChange();
}

void TAVICreator_Form::Audio_FileNameEditChange() {
  if (State.activating) return;
  if (AudioDevices) {
    // Kept by name while the list is rebuilt, since its index may differ afterwards. A device that
    // has gone gives way to entry 0.
    const QString chosen = AudioDev_ComboBox->currentText();
    AudioDev_ComboBox->SetItems(QStringList{QStringLiteral("Standard")} + AudioDevices());
    const int i = AudioDev_ComboBox->findText(chosen);
    AudioDev_ComboBox->SetItemIndex(i < 0 ? 0 : i);
  }
  // The old length is dropped and the labels are refreshed before measuring, so no early return
  // leaves the last file's length on show.
  measured_.clear();
  Get_Audiotime();
  const QString file = Audio_FileNameEdit->text();
  if (file.isEmpty()) {
    button_on();
    return;
  }
  time = 0;
  // A file without a length counts nothing: the last file's length would be wrong here.
  const double len = AudioLength(file);
  // A negative result means that no length was found and adds nothing, so Audio_time stays 0.
  if (len >= 0) measured_.push_back(len);
  Get_Audiotime();
  button_on();
}

double TAVICreator_Form::ProbeAudioLength(const QString& file) {
  // Returns the length in seconds, or -1 for a missing file, a program that does not start or
  // output without a length; the log names the reason in each case.
  if (!QFileInfo(file).isFile()) {
    MemoLog->Add(file + QStringLiteral(": Datei nicht gefunden"));
    return -1;
  }
  Console->PlayLine = [this](const QString& line) { ffmpeg_Memo->Add(line); };
  const bool started = Console->Run(audioprep::ProbeArguments(file), audioprep::TempFolder(), QStringLiteral("Play"));
  // The line handler belongs to this one run; left in place, it would also collect the lines of
  // later ones.
  Console->PlayLine = nullptr;
  if (!started) {
    MemoLog->Add(Console->Program + QStringLiteral(": kann nicht gestartet werden"));
    return -1;
  }
  // Just the length found decides here; the exit code is not looked at.
  if (Console->MeasuredSeconds < 0) {
    MemoLog->Add(QFileInfo(file).fileName() + QStringLiteral(": keine Länge (\"Duration\") gefunden"));
    return -1;
  }
  return Console->MeasuredSeconds;
}

QString TAVICreator_Form::AudioCutClick() {
  QString audio = Audio_FileNameEdit->text();
  // Prepares the audio in up to two steps and returns the finished file's path. Empty means no
  // audio or a failed step, the latter explained in the log. TargetAudioLength and Audio_time must
  // be set before the call.
  if (audio.isEmpty()) return QString();
  QDir().mkpath(audioprep::TempFolder());
  auto run = [this](const QStringList& args) {
    MemoLog->Add(video::TConsoleRunner::CommandLine(Console->Program, args));
    Console->LogLine = [this](const QString& line) { MemoLog->Add(line); };
    // The bar advances by 5 for each step reported and waits at its maximum, as the total is not
    // known here.
    Console->Step = [this] { ProgressBar1->SetPosition(std::min(ProgressBar1->maximum(), ProgressBar1->Position() + 5)); };
    // The exit code is tested only after a successful start, so a code from an earlier run cannot
    // pass for this one's.
    const bool ok = Console->Run(args, audioprep::TempFolder(), QStringLiteral("all")) && Console->ExitCode == 0;
    Console->LogLine = nullptr;
    Console->Step = nullptr;
    ProgressBar1->SetPosition(0);
    if (!ok)
      MemoLog->Add(Console->Stopped ? QStringLiteral("*** gestoppt")
                                    : QStringLiteral("*** ffmpeg ist fehlgeschlagen (Code %1)").arg(Console->ExitCode));
    return ok;
  };
  // Audio shorter than the target is repeated first: 40 seconds for a target of 100 are looped,
  // while 120 seconds go straight to trimming. An unknown length of 0 skips the loop.
  if (Audio_time > 0 && Audio_time < TargetAudioLength) {
    if (!run(audioprep::LoopArguments(audio, audioprep::LoopCount(TargetAudioLength, Audio_time), audioprep::LoopedFile())))
      return QString();
    // Trimming has to work on the looped file from here on, not on the user's.
    audio = audioprep::LoopedFile();
  }
  // Round gives whole seconds with ties to even: 12.5 becomes 12 and 13.5 becomes 14. The volume
  // is passed on as the raw slider position, 0..512.
  if (!run(audioprep::TrimArguments(audio, vcl::Round(TargetAudioLength), AdjustAudio_CheckBox->Checked(),
                                    Audio_AdvTrackBar->Position(), audioprep::PreparedFile())))
    return QString();
  return audioprep::PreparedFile();
}

void TAVICreator_Form::AddAudio_ButtonClick() {
  // The present file is the starting value, and a cancelled dialog leaves the setting untouched.
  QString file = Audio_FileNameEdit->text();
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  const bool chosen = vcl::PromptOpenFile(QStringLiteral("Audiodatei"), QStringLiteral("Audio Media Files|*.mp3;*.wav"),
                                          file, nullptr, audioDir_);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!chosen || file.isEmpty()) return;
  audioDir_ = WithSlash(QFileInfo(file).absolutePath());
  SetAudioFile(file);
}

void TAVICreator_Form::DelAudio_ButtonClick() {
  SetAudioFile(QString());
  // Without audio Get_Audiotime no longer writes bottom texts, so the old ones have to be cleared
  // here.
  for (int i = 0; i < ImageEnMView1->ImageCount(); ++i) ImageEnMView1->SetImageBottomText(i, QString());
}

void TAVICreator_Form::AudioPlay_ButtonClick() {
  const QString file = Audio_FileNameEdit->text();
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    vcl::MessageDlg(QStringLiteral("Keine Audio Datei ausgewählt !"), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  // A null sender stops what runs without the extra work tied to either stop button: no status
  // text and no new start picture.
  Stop_AdvGlowButtonClick(nullptr);
  // The desktop's player plays it; nothing is rendered, so the frames on
  // disk stay as stale as they were.
  if (!platform::ShellOpen(file)) MemoLog->Add(QStringLiteral("%1: kein Programm zum Abspielen").arg(file));
  // Has to follow the stop above, which sets idle to true. While it is false, Esc stops instead of
  // closing.
  State.idle = false;
  Stop_Button->setEnabled(true);
}

void TAVICreator_Form::PlayVideo_ButtonClick() {
  Stop_AdvGlowButtonClick(nullptr);
  MemoLog->hide();
  // The last video made is played straight away; the user is asked for a file only when there is
  // none.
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
  // Set after the player was started. On failure the method has returned with the buttons as the
  // stop above left them.
  State.idle = false;
  PlayVideo_Button->setEnabled(false);
  StopVideo_Button->setEnabled(true);
}

void TAVICreator_Form::Stop_AdvGlowButtonClick(QObject* sender) {
  Console->Stop();
  Encoder->Stop();
  // Shared by both stop buttons, the close buttons during a run, Esc, the previews and closing;
  // the sender chooses the extras. The audio stop button also refreshes the start picture.
  if (sender == Stop_Button) StandbildNr_AdvSpinEditChange();
  Stop_Button->setEnabled(false);
  StopVideo_Button->setEnabled(false);
  State.stop = State.idle = true;
  ProgressBar1->SetPosition(0);
  if (sender == StopVideo_Button) AVI_StatusBar->SetPanelText(0, QStringLiteral("Video gestoppt !"));
  PlayVideo_Button->setEnabled(true);
  // The same rule as in button_on: pictures are needed and no video may be in the making.
  saveavi_BitBtn->setEnabled(ImageEnMView1->ImageCount() > 0 && !State.creating);
}

// ---- projects --------------------------------------------------------------------------------

void TAVICreator_Form::SaveProject_ButtonClick() {
  QString file;
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  const bool chosen = vcl::PromptSaveFile(QStringLiteral("Save Projekt"), kProjectFilter, file, nullptr,
                                          platform::ProgramFolder());
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!chosen || file.isEmpty()) return;
  // A name without a suffix gets one, so "tour" is saved as tour.mvp; a suffix typed by the user
  // is kept.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".mvp");
  QStringList pictures;
  // One name per entry in list order, a start picture at the head included. Rotation marks and
  // settings are not part of what is written.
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
  // Read into a local project first, so a file that cannot be read leaves the window as it was.
  if (!videoproject::Read(file, &p, &why)) {
    vcl::MessageDlg(QFileInfo(file).fileName() + QStringLiteral(": ") + why, vcl::TMsgDlgType::mtError, vcl::mbOK);
    return false;
  }
  // A project without an audio entry keeps the present audio file; an entry that is there replaces
  // it, even when empty.
  if (p.audio) SetAudioFile(*p.audio);
  ImageEnMView1->Clear();
  // The cleared list has no start picture. With the flag left on, PictureCount would be one short
  // and the next start picture would overwrite the first loaded entry.
  State.startAtHead = false;
  Effekt_ColumnListBox->clear();
  State.framesCurrent = false;
  AppendPictures(p.pictures, true);
  return true;
}

// ---- the start picture -----------------------------------------------------------------------

void TAVICreator_Form::removeStartPicture() {
  // The flag is what tells entry 0 from an ordinary picture; without it the user's first picture
  // would be deleted.
  if (State.startAtHead && ImageEnMView1->ImageCount() > 0) ImageEnMView1->DeleteImage(0);
  State.startAtHead = false;
  // The start view is blanked: no picture, no text layer.
  StartBild_ImageEnVect->LayerList().Reset(TIEBitmap());
  StartBild_ImageEnVect->Update();
}

void TAVICreator_Form::StandbildNr_AdvSpinEditChange() {
  // Brings entry 0 and the start view in line with the option, the number and the extra file. It
  // can be called repeatedly, since an existing start picture is replaced and not doubled.
  if (State.activating) return;
  StartBildText_GlowButton->setEnabled(false);
  // An extra file that has disappeared is dropped first, so that the tests below treat it as not
  // chosen.
  if (!AdvFileNameEdit1->text().isEmpty() && !QFileInfo(AdvFileNameEdit1->text()).isFile()) AdvFileNameEdit1->clear();
  const int N = StandbildNr_AdvSpinEdit->Value();
  if (ImageEnMView1->ImageCount() == 0) {
    if (Startbild_CheckBox->Checked() && startNr_ > 0)
      vcl::MessageDlg(QStringLiteral("Keine Bilder für Video vorhanden !"), vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    return;
  }
  // No start picture is wanted when the option is off, or when neither a file nor a number is
  // given.
  if (!Startbild_CheckBox->Checked() || (AdvFileNameEdit1->text().isEmpty() && N == 0)) {
    removeStartPicture();
    updateCount();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString file;
  int page = 0;
  // A number above 0 takes precedence over the extra file, which is why ExtraStartPictureChosen
  // sets the number to 0.
  if (N > 0) {
    startNr_ = N;
    // With a start picture at the head the list is shifted by one: number 3 is entry 3, and entry
    // 2 without it.
    const int entry = N - 1 + (State.startAtHead ? 1 : 0);
    if (entry < ImageEnMView1->ImageCount()) {
      file = ImageEnMView1->ImageFileName(entry);
      page = ImageEnMView1->ImagePage(entry);
    }
  } else {
    file = AdvFileNameEdit1->text();
  }
  TIEBitmap picture;
  TImageEnIO io(&picture);
  // The page has to be chosen before loading, so that an entry from a file of several pages shows
  // its own page.
  io.Params().ImageIndex = page;
  // This return has to undo the wait cursor itself, since Qt stacks override cursors. An earlier
  // start picture stays in place on failure, and a number beyond the list gives an empty name and
  // no message.
  if (file.isEmpty() || !io.LoadFromFile(file)) {
    QApplication::restoreOverrideCursor();
    if (!file.isEmpty())
      vcl::MessageDlg(QStringLiteral("wrong ") + file + QStringLiteral(" !"), vcl::TMsgDlgType::mtError, vcl::mbOK);
    return;
  }
  // The picture takes the head of the list, once: an earlier start picture is replaced.
  if (!State.startAtHead) {
    ImageEnMView1->InsertImage(0);
    State.startAtHead = true;
  }
  ImageEnMView1->SetImageFileName(0, file, page);
  ImageEnMView1->SetImageBottomText(0, QStringLiteral("-1"));
  State.framesCurrent = false;
  const TIEBitmap fitted = startpicture::FitToFrame(picture, FrameSize(),
                                                    Quality_AdvOfficeCheckBox->Checked() ? rfBicubic : rfLinear,
                                                    cbAutofit->Checked());
  TIELayerList& layers = StartBild_ImageEnVect->LayerList();
  // With a text layer on top just the picture beneath is exchanged, so the text survives;
  // otherwise the layers start afresh.
  if (layers.LayersCount() > 1) {
    layers[0].SetBitmap(fitted);
  } else {
    layers.Reset(fitted);
  }
  StartBild_ImageEnVect->Update();
  // An extra file has N = 0 and leaves the button off here; Startbild_CheckBoxClick and
  // ExtraStartPictureChosen set it again after this call.
  StartBildText_GlowButton->setEnabled(N > 0);
  QApplication::restoreOverrideCursor();
  updateCount();
  Get_Audiotime();
}

void TAVICreator_Form::Startbild_CheckBoxClick() {
  const bool on = Startbild_CheckBox->Checked();
  if (on && AdvFileNameEdit1->text().isEmpty() && StandbildNr_AdvSpinEdit->Value() <= 0) {
    vcl::MessageDlg(QStringLiteral("Standbild nicht ausgewählt !\nEs muss, Nr > 0, oder Extra Startbil Dateiname <> leer sein !"),
                    vcl::TMsgDlgType::mtInformation, vcl::mbOK);
    // Setting the box by program does not send clicked, so this handler is not entered again.
    Startbild_CheckBox->SetChecked(false);
    return;
  }
  StandbildNr_AdvSpinEditChange();
  updateCount();
  // startAtHead shows whether the call above really placed a picture; the option alone does not.
  StartBildText_GlowButton->setEnabled(on && State.startAtHead);
}

void TAVICreator_Form::ExtraStartPictureChosen(const QString& file) {
  AdvFileNameEdit1->setText(file);
  if (file.isEmpty()) return;
  {
    // Blocked because the value 0 would otherwise rebuild the start picture once before the box is
    // ticked and again below.
    const QSignalBlocker quiet(StandbildNr_AdvSpinEdit);
    StandbildNr_AdvSpinEdit->SetValue(0);
  }
  // Has to come before the call below, which removes the start picture while the box is off.
  Startbild_CheckBox->SetChecked(true);
  StandbildNr_AdvSpinEditChange();
  updateCount();
  StartBildText_GlowButton->setEnabled(State.startAtHead);
}

void TAVICreator_Form::writeTextProperties() {
  TIELayerList& layers = StartBild_ImageEnVect->LayerList();
  // Layer 0 is the picture, so fewer than two layers means there is no text. Only a current layer
  // of the text kind is written.
  if (layers.LayersCount() < 2 || layers.CurrentLayer().Kind() != ielkText) return;
  QString why;
  // A failure goes to the log; this also runs while the user moves or resizes the layer, where a
  // message box would interrupt.
  if (!startpicture::Write(startpicture::PropertyFile(), layers.CurrentLayer(), &why))
    MemoLog->Add(startpicture::PropertyFile() + QStringLiteral(": ") + why);
}

void TAVICreator_Form::StartBildText_GlowButtonClick() {
  TImageEnVect* view = StartBild_ImageEnVect;
  TIELayerList& layers = view->LayerList();
  if (layers.LayersCount() == 0 || layers[0].Bitmap().IsEmpty()) return;
  view->EndTextEdit();
  view->SetMouseInteractLayers(mlMoveLayers | mlResizeLayers | mlRotateLayers);
  const QString file = startpicture::PropertyFile();
  const bool saved = QFileInfo(file).isFile();
  if (layers.LayersCount() > 1) {
    // The text always sits in layer 1 above the picture: an existing one is edited again,
    // otherwise one is added first.
    view->SetLayersCurrent(1);
  } else {
    // With a saved property file a bare text layer is enough, as Read fills it below. Without one
    // the default layer is made for the picture's size.
    TIELayer text = saved ? TIELayer(ielkText) : startpicture::DefaultTextLayer(QSize(layers.Width(), layers.Height()));
    if (saved) text.Vector().Text = QStringLiteral("- Startbild Text -");
    layers.LayersAdd(text);
    view->SetLayersCurrent(1);
  }
  // Reading saved text properties into a layer of another kind is avoided by stopping here.
  if (layers.CurrentLayer().Kind() != ielkText) return;
  if (saved) startpicture::Read(file, layers.CurrentLayer());
  view->Update();
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  layerdlg::TLayerDialogTarget target;
  target.View = view;
  const bool ok = layerdlg::LayerPropertiesDialog(target, 1);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!ok) {
    // Cancelling removes the text layer, also one that was there before. The next click builds it
    // again from the saved file.
    layers.LayersRemove(1);  // the file stays as it was
    view->Update();
    return;
  }
  writeTextProperties();
}

void TAVICreator_Form::startViewMouseMove() {
  StartBild_ImageEnVect->setToolTip(QStringLiteral("%1  %2").arg(qRound(StartBild_ImageEnVect->Zoom()))
                                        .arg(StartBild_ImageEnVect->LayerList().Width()));
}

// ---- closing ---------------------------------------------------------------------------------

void TAVICreator_Form::DeleteFrameFiles() {
  const QDir dir(WorkDirectory());
  // An empty name has to be caught, because QDir would take it for the current folder and matching
  // files there would be deleted.
  if (WorkDirectory().isEmpty() || !dir.exists()) return;
  for (const QString& name : framerender::FrameFilesIn(dir.path())) QFile::remove(dir.filePath(name));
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
  // Stops the programs first, so that none of them still writes into the folder whose frames are
  // deleted below.
  Stop_AdvGlowButtonClick(nullptr);
  // Left on after closing, so late control signals start no new work; FormActivate clears it when
  // the window is used again.
  State.activating = true;
  State.framesCurrent = false;
  DeleteFrameFiles();
}
