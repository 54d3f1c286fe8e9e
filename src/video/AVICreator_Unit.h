#pragma once
// "Mervalo_Video_Creator": the slide-show video creator's window, modal and
// on top. The user collects pictures (from the browser's selection, an open
// dialog or a saved project), orders them, marks single pictures for
// rotation, picks an audio file, the time per picture, transitions, fades,
// a picture treatment and the output settings. The list, the projects and
// the settings live here; the project files and the rules of times and
// lengths are VideoProject.h, the transitions Transitions.h, the audio's
// ffmpeg steps ConsoleRunner.h and AudioPreparation.h, the start picture's
// fitting and property file StartPicture.h; "create Video" lives in
// AVICreator_Unit_render.cpp with its routines in FrameRender.h and
// SlideShowEncoding.h.
#include <QStringList>
#include <functional>
#include <vector>

#include "forms/DialogForm.h"

class QTreeWidget;
class TImageEnMView;
class TImageEnVect;
namespace video {
class TConsoleRunner;
class TEncoderRunner;
}

class TAVICreator_Form : public TDialogForm {
  Q_OBJECT
public:
  explicit TAVICreator_Form(QWidget* owner = nullptr);
  ~TAVICreator_Form() override;

  // ---- the picture list ----
  TImageEnMView* ImageEnMView1;
  QTreeWidget* Effekt_ColumnListBox;  // the rotation marks: picture, effect, time, "0"
  vcl::TLabel *Count_Label, *AudioTime_Label, *VideoTime_Label, *Volume_Label;
  vcl::TAdvSpinEdit* Bild_edit;       // the selected picture's number
  // ---- the settings ----
  vcl::TAdvFloatSpinEdit* seframetime;
  vcl::TAdvSpinEdit* seFramerate;
  vcl::TCheckBox *Anpassen_AdvOfficeCheckBox, *AdjustAudio_CheckBox, *FadeIn_CheckBox, *FadeOut_CheckBox,
      *VideoAging_CheckBox, *Startbild_CheckBox, *Tran_AdvOfficeCheckBox, *Random_AdvOfficeCheckBox,
      *Quality_AdvOfficeCheckBox, *Soft_AdvOfficeCheckBox, *Sharp_AdvOfficeCheckBox, *SoftEdge_AdvOfficeCheckBox,
      *cbAutofit, *cbstretch;
  vcl::TAdvSpinEdit *Aging_AdvSpinEdit, *StandbildNr_AdvSpinEdit, *TransDur_AdvSpinEdit, *Softwidth_AdvSpinEdit;
  vcl::TEdit *AdvFileNameEdit1, *Audio_FileNameEdit, *Video_AdvDirectoryEdit;
  vcl::TAdvTrackBar* Audio_AdvTrackBar;
  vcl::TComboBox *TansId_AdvComboBox, *Format_ComboBox, *VBufferSize_ComboBox, *AudioDev_ComboBox;
  vcl::TRadioGroup *Video_AdvOfficeRadioGroup, *VQualitaet_RadioGroup, *Preset_RadioGroup, *AudioChannel_RadioGroup,
      *AudioSample_RadioGroup;
  // ---- commands ----
  vcl::TAdvGlowButton *AddPicture_Button, *Del_Button, *MoveLeft_Button, *MoveRight_Button, *Rotate90_Button,
      *Rotate180_Button, *Rotate270_Button, *EffektDel_Button, *AddAudio_Button, *DelAudio_Button,
      *AudioPlay_Button, *PlayVideo_Button, *Stop_Button, *StopVideo_Button, *saveavi_BitBtn, *SaveProject_Button,
      *OpenProject_Button, *ShowLog_Button, *Fin_AdvGlowButton, *Close1_Button, *Close2_Button;
  vcl::TPageControl* AVI_PageControl;
  vcl::TStatusBar* AVI_StatusBar;
  vcl::TProgressBar* ProgressBar1;
  vcl::TMemo* MemoLog;
  vcl::TMemo* ffmpeg_Memo;  // hidden: the lines of the audio length probe
  // ---- the start picture ----
  TImageEnVect* StartBild_ImageEnVect;  // layer 0 the picture, layer 1 its text
  vcl::TAdvGlowButton* StartBildText_GlowButton;
  video::TConsoleRunner* Console;  // runs ffmpeg for the audio
  // ---- making the video ----
  TImageEnVect* ImageEnVect1;      // the frame view of "Video erzeugen"
  video::TEncoderRunner* Encoder;  // the two ffmpeg passes

  // ---- the window's state ----
  struct TState {
    bool idle = true, stop = false, framesCurrent = false, loading = false, startAtHead = false, activating = true,
         creating = false;
  } State;
  double Audio_time = 0;  // the audio's measured length in seconds
  double time = 0;        // set to 0 whenever the audio file changes
  double TargetAudioLength = 10;  // seconds the prepared audio should last
  // Measures an audio file's length in seconds (negative when it cannot); the
  // program probes the file with the ffmpeg program, tests may answer.
  std::function<double(const QString& file)> AudioLength;
  // The sound outputs the previews may use (the system's default first is
  // added by the window); the program asks SDL, tests answer.
  std::function<QStringList()> AudioDevices;

  // ---- what the callers and the buttons do ----
  void FormActivate() override;
  void button_on();
  void Get_Audiotime();
  void AddBmp_List() {}
  // Appends the files as pictures (multi-frame files give one entry a
  // frame); fromProject keeps the first line whatever its extension.
  void AppendPictures(const QStringList& files, bool fromProject);
  // The browser's fill: one entry a frame or page of file, each with the
  // top text "-1" when the file is one picture, else 0, 1, 2, ... for its
  // frames. The count added; 0 when the file cannot be read.
  int AppendFramesOf(const QString& file);
  void AddPicture_ButtonClick();
  void Del_ButtonClick(bool all);
  void MoveSelected(int step);  // > 0: ">", < 0: "<"
  void AddRotation(int degrees);
  void EffektDel_ButtonClick();
  void SetAudioFile(const QString& file);
  // The audio-file handling: output devices, the length probe, the lengths.
  void Audio_FileNameEditChange();
  // The probe through the console runner: the seconds of the "Duration"
  // line, -1 when there is none (the log says so).
  double ProbeAudioLength(const QString& file);
  // Loops the audio when it is shorter than TargetAudioLength, then trims it
  // and sets its volume into PreparedFile(); each command line goes to the log
  // first. The prepared file, or empty when there is no audio or a step failed.
  QString AudioCutClick();
  // "create Video": the checks, the save dialog, the frames, the audio and
  // the two passes. Frames are rendered on a worker thread, one picture at a
  // time, while the window stays usable.
  void saveavi_BitBtnClick();
  // Renders the frame files into the work directory (or, with the
  // frames-current mark, takes those on disk); the last frame number, -1 when
  // stopped or ended at the question about too many frames.
  int RenderFrames();
  // The two passes into file; true when the video was made.
  bool EncodeVideo(const QString& file, const QString& audio);
  // The save dialog's filter and extension of the video type.
  QString VideoFilter() const;
  QString VideoExtension() const;
  // ---- the start picture ----
  void StandbildNr_AdvSpinEditChange();
  void Startbild_CheckBoxClick();
  void ExtraStartPictureChosen(const QString& file);
  void StartBildText_GlowButtonClick();
  // The pictures the user listed, without a start picture at the head.
  int PictureCount() const;
  void AddAudio_ButtonClick();
  void DelAudio_ButtonClick();
  void AudioPlay_ButtonClick();
  void PlayVideo_ButtonClick();
  void Stop_AdvGlowButtonClick(QObject* sender);
  void SaveProject_ButtonClick();
  void OpenProject_ButtonClick();
  bool LoadProject(const QString& file);
  // The frame size of the "Frame Size" box.
  QSize FrameSize() const;
  QString WorkDirectory() const;
  // Removes the frame files MV_VFrame0000.jpg … of the work directory.
  void DeleteFrameFiles();

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void FormClosing() override;

private:
  // The window is built page by page, then wired.
  void buildControls();
  void buildPicturesPage(QWidget* pictures);
  void buildVideoPage(QWidget* video);
  void wireControls();
  void buildSettings();
  void listChanged();  // the frames on disk no longer match
  void frameTimeChanged();
  void updateCount();
  void updateVolumeLabel();
  void removeStartPicture();
  void writeTextProperties();
  void startViewMouseMove();
  bool runPass(const QString& input, const QStringList& extra, const QString& inputOptions, const QString& output,
               const QString& outputOptions, QString* error);
  void endCreating();
  std::vector<double> measured_;  // one length per measured audio file
  QString lastVideo_;  // the video chosen in the save dialog last
  QString pictureDir_, audioDir_, saveDir_;
  int startNr_ = 0;
  vcl::TAdvGlowButton* startFile_ = nullptr;  // "..." beside the extra start picture
};
