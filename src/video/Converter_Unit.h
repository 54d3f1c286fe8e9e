#pragma once
// "MV VideoConverter": the video converter's window, modal and on top. The
// user lists videos (by an open dialog, or the picture browser's selection),
// picks one set of parameters for all of them (format, frame size, frame
// rate, quality, audio, codec mode) and converts every listed video into a
// new file next to it, or joins them all into one ("Videos nur verbinden").
// The tasks and their option texts come from EncoderOptions.h, the runs from
// EncoderRunner.h, the stream facts from VideoDecoder.h. The editing page
// ("Ansicht bearbeiten": cutting, clips, turning, colours, watermark, text)
// comes with its own part; until then it stays disabled and every row keeps
// the values of a new row.
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "forms/DialogForm.h"
#include "video/ConverterPreview.h"
#include "video/EncoderOptions.h"
#include "video/VideoDecoder.h"

class QLabel;
class QSlider;
class QTemporaryDir;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace vcl {
class TTimer;
}
namespace video {
class TEncoderRunner;
class TRangeSlider;
}

// What the converter reaches of the program around it.
struct TConverterTarget {
  // The picture browser's selection list (one full path a line) while the
  // browser window is visible; empty function otherwise.
  std::function<QStringList()> BrowserSelection;
};

class TfrmConverter : public TDialogForm {
  Q_OBJECT
public:
  explicit TfrmConverter(QWidget* owner = nullptr, TConverterTarget target = {});
  ~TfrmConverter() override;

  TConverterTarget Target;

  // One listed video: its row in the visible list, its parameter row and
  // what the decoder found in it.
  struct TRow {
    QString path;
    QString info;  // the stream text, the row's detail line
    int progress = 0;
    video::TParamRow param;
    video::TVideoInfo probe;
  };
  std::vector<TRow> Rows;
  int CurrentRow = -1;
  int RemainingTasks = 0;
  video::TConverterState State;
  std::vector<video::TEncoderTask> Tasks;  // the tasks of the run going on (or shown last)

  // ---- page "Video Auswahl" ----
  vcl::TPageControl* PageControl1;
  QTreeWidget* Video_AdvListView;
  QLabel* Show_ImageEnView;
  vcl::TAdvGlowButton *btnOpen, *Work_AdvGlowButton, *Top_AdvGlowButton, *Down_AdvGlowButton, *Del_AdvGlowButton,
      *btnStart_AdvGlowButton, *btnStop;
  vcl::TCheckBox *chkPreview, *concat_CheckBox, *ClearCutOut_CheckBox;
  vcl::TProgressBar* ProgressBar1;
  // ---- the shared parameters ("Video Parameter") ----
  vcl::TGroupBox* VideoParam_Page;
  vcl::TRadioGroup *VideoFormat_AdvRadioGroup, *Quali_RadioGroup, *Audio_RadioGroup, *Codec_RadioGroup;
  vcl::TComboBox *VSize_ComboBox, *FrRate_ComboBox;
  // ---- page "LogFile" ----
  vcl::TMemo* mmoLog;
  vcl::TTimer* Fin_Timer;
  video::TEncoderRunner* FFEncoder;

  // ---- page "Ansicht bearbeiten" (Converter_Edit.cpp) ----
  QLabel* ImageEnView1 = nullptr;
  QSlider* Pos_TrackBar;
  video::TRangeSlider* MinMax_RangeSlider;
  vcl::TAdvGlowButton *KeyBack_Button, *FrameBack_Button, *FrameNext_Button, *KeyNext_Button, *Play_Button,
      *SetLeft_Button, *SetRight_Button, *ColorReset_Button, *VolumeReset_Button, *AudioFile_Button, *Watermark_Button,
      *SetStartEnd_AdvGlowButton, *setCutOut_AdvGlowButton, *ClipTime_AdvGlowButton, *DeleteTime_AdvGlowButton,
      *Bold_Button, *Italic_Button, *Underline_Button, *WorkOK_AdvGlowButton;
  vcl::TCheckBox *AutoPlay_CheckBox, *Negativ_CheckBox, *Spiegeln_CheckBox, *AudioInsert_CheckBox, *AVCut_CheckBox,
      *cut_CheckBox, *cutout_CheckBox;
  vcl::TEdit *Pos_Edit, *StartTime_Edit, *EndeTime_Edit, *AudioFile_Edit, *Watermark_Edit, *My_TextEdit;
  vcl::TAdvTrackBar *Hue_AdvTrackBar, *Sat_AdvTrackBar, *Bright_AdvTrackBar, *Kontrast_AdvTrackBar, *Gamma_AdvTrackBar,
      *Volumen_AdvTrackBar;
  vcl::TLabel *Hue_Label, *Sat_Label, *Bright_Label, *Kontrast_Label, *Gamma_Label, *Volumen_Label;
  vcl::TRadioGroup *Turn_RadioGroup, *Speed_RadioGroup, *WatermarkPos_RadioGroup, *TextPos_RadioGroup;
  vcl::TFontSelector* Font_Selector;
  vcl::TAdvSpinEdit* FontSize_SpinEdit;
  vcl::TColorSelector* TextColor_Selector;
  QTimeEdit* Dauer_TimeEdit;
  vcl::TTimer *DrawCurFrame_Timer, *PosTrackbar_Timer, *Play_Timer, *SetCut_Timer, *addcutout_Timer;
  std::unique_ptr<video::TFrameStepper> Decoder;

  // The editing page's state.
  int FFrames = 0;           // frames of the video on the page
  bool FChanging = false;    // the position bar is being set by the program
  long long FCurrentPTS = 0;
  int FLastPosition = 0;
  long long CutStart = 0, CutEnd = 0;  // the marked range, microseconds
  int ActiveThumb = 1;
  int KeyFrameStep = 25;     // positions from one key frame to the next
  int FrameInterval = 40;    // ms
  bool ReEditMode = false, SliderDragging = false;
  bool CutOutJoinPending = false;
  int JoinResumeRow = 0;
  QStringList ClearList;     // the cut-out pieces this run wrote

  // Opens the current row on the editing page (double click, "Video Bearbeiten").
  void Work_AdvGlowButtonClick();
  // Loads the file into the editing view's decoder; false (and the message) when it cannot.
  bool LoadVideo2Decoder(const QString& file);
  void ResetVideoState();
  void SetupPositionBars();
  void DrawCurrentFrame();
  void SeekAndShowFrame(long long us);
  void ShowNextFrame();
  // The editing page's values into the current row.
  void SetEncoder_Params();
  // A position of the bars as time, and back: round(p / max x length).
  long long TimeOf(int position) const;
  int PositionOf(long long us) const;
  // The user moved the position bar to p.
  void PositionChanged(int p);
  void RedrawTick();
  void RangeChanged(int left, int right);
  void RangeReleased();
  // "->| beschneiden |<-" (cutOut false) and "|<- ausschneiden ->|".
  void SetStartEnd_AdvGlowButtonClick(bool cutOut);
  void ClipTime_AdvGlowButtonClick(bool down);
  void DeleteTime_AdvGlowButtonClick();
  void SetCut_TimerTimer();
  void WatermarkPosition_Click();
  void TextControls_Changed();
  // "Audio einfügen" and "A/V Schnitt".
  void AudioControls_Changed();
  void WorkOK_AdvGlowButtonClick();
  void PageChanged(int page);
  // The cut-out pieces of the run joined one video at a time.
  void addcutout_TimerTimer();
  void Connect_CutFiles();
  // Copies the current row into the page's controls.
  void RowToControls();
  QImage ShownFrame;  // what the editing view shows

  // The editing page's values kept in [Converter]; new rows start with them.
  struct TEditDefaults {
    QString audioFile, watermark = QStringLiteral("?"), ownText = QStringLiteral("Beispiel Text"),
                       textTime = QStringLiteral("00:00:01"), font = QStringLiteral("Arial");
    int posX = 350, posY = 350, fontSize = 35, ownTextPos = 0;
    int color = 65535;
    bool bold = false, italic = false, underline = false, play = false;
  } EditDefaults;
  QString OpenDlgFile;  // the file name of the open dialog

  // ---- commands ----
  void FormActivate() override;
  // "Video hinzufügen": the browser's selection, or the open dialog when the
  // button itself was pressed.
  void btnOpenClick(bool byButton = true);
  // Lists the files (the duplicate question for a listed one), then shows
  // every row's options.
  void SetNew_ParamList(const QStringList& files, bool askDuplicates = true);
  // The shared parameters changed: their rules, then every row's options.
  void VideoFormat_AdvRadioGroupRadioButtonClick();
  void btnStartClick();
  void btnStopClick();
  // "v" (towards the end) and " ^" (towards the start).
  void MoveCurrentRow(int step);
  // Mouse down on the list: left selects and shows the first frame, right
  // moves the row up (with Shift down).
  void ListMouseDown(int row, Qt::MouseButton button, Qt::KeyboardModifiers mods);
  // "Löschen": with Shift every row, else the selected ones, each after a question.
  void Del_AdvGlowButtonClick(Qt::KeyboardModifiers mods);
  void concat_CheckBoxClick();

  video::TVideoParameters Parameters() const;
  // The tasks of every row (or the one join task); shown in the log. False
  // when a row could not be built.
  bool BuildTasks();
  bool Running() const;

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void FormClosing() override;
  bool eventFilter(QObject* o, QEvent* e) override;

public:
  void done(int r) override;

private:
  void buildControls();
  void buildSettings();
  void refreshList();
  void setRowProgress(int row, int value);
  void selectRow(int row);
  void showThumbnail(int row);
  void blankThumbnail();
  void enableCommands();
  void log(const QString& line);
  void runTasks(const QString& caption);
  void onProgress(int task, long long doneUs, long long totalUs);
  void onTaskEnd(int task, const QString& output, bool ok, const QString& error);
  void onRunEnd();
  void stopAndWait();
  void clearList();
  bool askYes(const QString& text) const;
  QString questionTail() const;

  void buildEditPage(QWidget* page);
  void buildFramePosition(QWidget* edit);
  vcl::TGroupBox* buildColoursGroup(QWidget* edit);
  void buildTurnAndSpeed(QWidget* edit);
  vcl::TGroupBox* buildAudioGroup(QWidget* edit);
  void buildCutButtons(QWidget* edit);
  vcl::TGroupBox* buildMarksGroup(QWidget* edit);
  void buildEditTimers();
  void wireEditPage();
  void updateSliderLabels();
  video::TPreviewParams previewParams() const;
  video::TOwnText ownText(const video::TParamRow& row) const;
  void stopPlaying();
  void startRedraw();
  void moveBarTo(int p);
  void moveActiveThumb(int step);
  void editChanged(bool rebuild);
  void turnChanged();
  bool concatAllowed();
  void concatChanged();
  int redrawCountdown_ = 0, lastLeft_ = 0, lastRight_ = 0;
  bool loadingRow_ = false, joinConfirmed_ = false;
  std::vector<TRow> savedRows_;              // the list while the cut-out pieces are joined
  std::map<int, QStringList> cutPieces_;     // a cut-out row's two pieces, as the run named them
  std::unique_ptr<QTemporaryDir> textDir_;   // the own texts' pictures
  bool closeConfirmed_ = false;
  bool activated_ = false;
  bool stopped_ = false;
  QStringList failures_;
};
