#pragma once
// "DesktopToAvi": the desktop recorder's window, modeless and always on top.
// It records the screen into an AVI file at an interval or after every mouse
// click, shows the frames of the last recording as thumbnails and hands a
// double-clicked frame to the editor. The recording itself is the engine of
// DesktopRecorder.h; this window owns its controls and its tick timer.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "vcl/Controls.h"
#include "vcl/Timers.h"
#include "video/DesktopRecorder.h"

class TImageEnMView;

// What the window reaches of the main window.
struct TRecorderTarget {
  std::function<QString()> AviFile;                  // avi_file
  std::function<void(const QString&)> SetAviFile;
  std::function<void(bool on)> RecordingLed;         // Rec_Timer and Record_LED
  std::function<void(const QString&)> RecordHint;    // the main window's record button
  std::function<void(const QImage& frame)> MakeDocument;  // "AVI_Picture"
  std::function<QString()> TempFolder;               // where the recording grows
  std::function<bool()> German;
  std::function<QString(int number)> Text;           // string-table text in the current language
  std::function<void(QWidget*, const QString& section, bool read)> FormPos;
};

class TDesktop_AVI_Form : public QWidget {
  Q_OBJECT
public:
  explicit TDesktop_AVI_Form(QWidget* parent = nullptr);
  ~TDesktop_AVI_Form() override;
  void SetTarget(TRecorderTarget target);

  // Seams: the desktop's screen, input and writer, and the platform's name.
  std::function<std::unique_ptr<recorder::IScreenSource>()> MakeScreen = recorder::MakeX11Screen;
  std::function<std::unique_ptr<recorder::IInputSource>()> MakeInput = recorder::MakeX11Input;
  std::function<std::unique_ptr<recorder::IAviSink>(const QString& tempFolder)> MakeSink;
  std::function<QString()> PlatformName;

  vcl::TEdit* AdvFileNameEdit;
  vcl::TAdvGlowButton *Record_Button, *Load_Button, *Play_Button, *Del_AdvGlowButton;
  vcl::TCheckBox *MB_CheckBox, *Add_Mousecursor_CheckBox, *Loop_CheckBox;
  vcl::TAdvSpinEdit *Recordtime_AdvSpinEdit, *Speed_AdvSpinEdit;
  vcl::TLabel* Wayland_Label;
  TImageEnMView* ImageEnMView1;
  vcl::TTimer* Record_Timer;  // the recording tick

  bool Recording() const { return recording_ != nullptr; }
  void FormActivate();
  void Record_ButtonClick();
  void Timer1Timer();
  // The main window saw a left click: in a recording it is drawn at once.
  void HookClick();
  void Load_ButtonClick();
  void Play_ButtonClick();
  void Del_AdvGlowButtonClick(bool all);
  void MB_CheckBoxClick();
  void ImageEnMView1DblClick();
  int SelectedFrame() const { return lastSelected_; }

protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void start();
  void stop(const QString& failure);
  void loadThumbnails();
  QString text(int number, const char* fallback) const;
  TRecorderTarget target_;
  std::unique_ptr<recorder::IScreenSource> screen_;
  std::unique_ptr<recorder::IInputSource> input_;
  std::unique_ptr<recorder::IAviSink> sink_;
  std::unique_ptr<recorder::TRecording> recording_;
  bool hookClick_ = false;
  int lastSelected_ = 0;
  int widthBefore_ = 0;
};

extern TDesktop_AVI_Form* Desktop_AVI_Form;
