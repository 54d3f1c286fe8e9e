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
#include <vector>

#include "forms/DialogForm.h"
#include "video/EncoderOptions.h"
#include "video/VideoDecoder.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace vcl {
class TTimer;
}
namespace video {
class TEncoderRunner;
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

  bool closeConfirmed_ = false;
  bool activated_ = false;
  bool stopped_ = false;
  QStringList failures_;
};
