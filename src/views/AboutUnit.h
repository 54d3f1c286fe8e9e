#pragma once
// The About window, which is also the start-up splash: the start drives its
// progress bar and status text while it creates the long-lived windows, and
// the window closes itself through its two timers.
#include <QLabel>
#include <QWidget>
#include <functional>

#include "vcl/Controls.h"
#include "vcl/Timers.h"

class TAboutForm : public QWidget {
  Q_OBJECT
public:
  explicit TAboutForm(QWidget* parent = nullptr);

  // Main-window facts the page shows: the program's version (the window
  // knows none of its own) and the system mark.
  void SetVersion(const QString& version);
  void SetSystemText(const QString& os);
  // The maker's web page and mail address (settings; empty: none shown).
  // A click on the address runs onMail (the main window's mail help).
  void SetLinks(const QString& url, const QString& mail, std::function<void()> onMail);
  // The own picture of the right pane: its box and file ([Ver] Aboutpicture,
  // Aboutpicturename); onChange hears the user's new choice.
  void SetOwnPicture(bool shown, const QString& file, std::function<void(bool, const QString&)> onChange);
  // The start's parameters (without the program): two or more, the second
  // not "/C", close the window soon after it is shown.
  QStringList Params;
  // "yymmdd" of a file's date; the running program's when file is missing.
  static QString BuildStamp(const QString& file);
  void FormActivate();
  // Shown by the start: in front of every window of the program, painted at
  // once, until its timers (or a key) close it.
  void ShowAsSplash();
  void Timer1Timer();
  void Timer2Timer();

  vcl::TPageControl* AdvPageControl;
  vcl::TLabel *VersionLabelFX, *Build_Label, *BSAufl_Txt, *OptBS_Aufl_Text, *BSSchr_Grad_Text, *Core_Label,
      *CPU_Label, *URL_Label, *MailTo_Label, *ESC_StaticText, *StaticText, *Label1;
  vcl::TLabel* Rights_Label;  // "no administrator rights": never shown, rights always count as granted
  QLabel* Info_AdvPicture;
  vcl::TCheckBox *About_CheckBox, *AboutPicture_CheckBox;
  vcl::TProgressBar* ProgressBar1;
  vcl::TTimer* Timer1;  // closes the window
  vcl::TTimer* Timer2;  // advances the progress bar

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  void choosePicture(bool on);
  QString os_;
  std::function<void()> onMail_;
  std::function<void(bool, const QString&)> onPicture_;
};

extern TAboutForm* AboutForm;
